// The least a headless start of the game can cost: a program that does
// nothing, linked with the same shared libraries as the game, so the dynamic
// loader maps and relocates the same code before main. The game's headless
// cold start is judged against this program's, measured in the same run.

int main() {
    return 0;
}
