// The autoplay bot run as a tester would: the shipped levels, twice, the same lines.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct BotRun {
    int exitCode = -1;
    std::vector<std::string> lines;
};

BotRun Autoplay(const std::string& args) {
    const std::string command = std::string(SOCKETFALL_EXE) + " --headless --memory-store " + args + " 2>&1";
    BotRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::string output;
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("level ", 0) == 0 || line.rfind("autoplay:", 0) == 0) run.lines.push_back(line);
    return run;
}

TEST(AutoplayProcess, WinsEveryShippedLevelAndPrintsTheSameLinesEveryRun) {
    const BotRun first = Autoplay("--autoplay 8 --seed 1");
    const BotRun second = Autoplay("--autoplay 8 --seed 1");
    EXPECT_EQ(first.exitCode, 0);
    ASSERT_EQ(first.lines.size(), 9u);
    for (int i = 0; i < 8; ++i) {
        const std::string prefix = "level " + std::to_string(i + 1) + " won time_left=";
        EXPECT_EQ(first.lines[static_cast<size_t>(i)].rfind(prefix, 0), 0u)
            << first.lines[static_cast<size_t>(i)];
    }
    EXPECT_EQ(first.lines.back(), "autoplay: 8/8 won");
    EXPECT_EQ(first.lines, second.lines);
}

TEST(AutoplayProcess, AFrameLimitThatCutsTheRunShortReportsTheLevelsNotWon) {
    const BotRun run = Autoplay("--autoplay 2 --seed 1 --frames 150");
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), "autoplay: 1/2 won");
}

}  // namespace
