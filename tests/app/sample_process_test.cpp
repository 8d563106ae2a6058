// `socketfall --sample` as a developer uses it: list, run headless, bad names and bad data.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Outcome of one run with its complete output, unfiltered, so that failed checks can print it. An
// exitCode of -1 means the program did not start or did not exit normally.
struct SampleRun {
    int exitCode = -1;
    std::string output;
};

SampleRun Socketfall(const std::string& args) {
    const std::string command = std::string(SOCKETFALL_EXE) + " " + args + " 2>&1";
    SampleRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
    // The status needs decoding: WEXITSTATUS has a meaning only if WIFEXITED holds, so death by a
    // signal becomes -1.
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Kept in the order the program lists them. The same array supplies the headless test's
// parameters, so a new sample needs an entry here.
const char* const kSamples[] = {"runner", "swerve", "stack", "debug"};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(SampleCommand, AloneItListsEverySampleOnALineOfItsOwn) {
    const SampleRun run = Socketfall("--sample");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const auto lines = Lines(run.output);
    // Must hold before the loop, which uses the same index for both lists.
    ASSERT_EQ(lines.size(), std::size(kSamples)) << run.output;
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind(std::string(kSamples[i]) + "  ", 0), 0u) << lines[i];
    EXPECT_EQ(run.output.find("upgrades"), std::string::npos) << "listed only once it exists";
}

TEST(SampleCommand, AnUnknownNamePrintsTheListAndExits2) {
    const SampleRun run = Socketfall("--sample nonesuch --headless --frames 1");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("unknown sample 'nonesuch'"), std::string::npos) << run.output;
    // The leading newline requires each name to start a line that follows another one.
    for (const char* name : kSamples)
        EXPECT_NE(run.output.find(std::string("\n") + name + "  "), std::string::npos) << name;
}

class SampleHeadless : public ::testing::TestWithParam<const char*> {};

// Under the sanitizers a finding makes the process fail, so exit 0 also means a clean run.
TEST_P(SampleHeadless, RunsThreeHundredFramesCleanly) {
    const SampleRun run =
        Socketfall(std::string("--sample ") + GetParam() + " --headless --frames 300 --seed 3");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // A run can log an error and still exit with 0, so the output is searched as well.
    EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Every, SampleHeadless, ::testing::ValuesIn(kSamples));

TEST(SampleCommand, ADamagedSampleFileIsNamedWithItsField) {
    // The process id keeps test processes running side by side out of each other's directories.
    const fs::path dir = fs::temp_directory_path() / ("socketfall-sample-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The damage is done to a copy, leaving the source data as it was.
    fs::copy(SOCKETFALL_DATA, dir / "data", fs::copy_options::recursive);
    {
        std::ifstream in(dir / "data/samples/runner.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string json = text.str();
        // The quoted key is 7 characters long. Renaming it leaves the JSON well formed, so the run
        // fails over the missing field and not over syntax. If the key were not found, replace
        // would throw.
        json.replace(json.find("\"Speed\""), 7, "\"Sped\"");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the program reads it.
        std::ofstream(dir / "data/samples/runner.json") << json;
    }
    const SampleRun run =
        Socketfall("--sample runner --headless --frames 5 --data-dir " + (dir / "data").string());
    fs::remove_all(dir);
    // Bad data counts as a failed run, 1, unlike the 2 for an unknown name.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("data/samples/runner.json"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Speed"), std::string::npos) << run.output;
}

}  // namespace
