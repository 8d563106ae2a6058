// The entry point of the link checks: linking is the whole test.
int main() {
    return 0;
}
