// The autoplay bot run as a tester would: the shipped levels, twice, the same lines.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// Outcome of one run of the program. exitCode stays -1 when the pipe cannot be opened or the child
// does not exit normally, so a check for 0 or 1 fails in both cases.
struct BotRun {
    int exitCode = -1;
    std::vector<std::string> lines;
};

BotRun Autoplay(const std::string& args, const std::string& save = "") {
    const std::string store = save.empty() ? " --memory-store " : " --save-file " + save + " ";
    const std::string command = std::string(SOCKETFALL_EXE) + " --headless" + store + args + " 2>&1";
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
    const BotRun first = Autoplay("--autoplay 30 --seed 1");
    const BotRun second = Autoplay("--autoplay 30 --seed 1");
    EXPECT_EQ(first.exitCode, 0);
    // Thirty level lines and the summary. It is an ASSERT because the loop below indexes the
    // lines.
    ASSERT_EQ(first.lines.size(), 31u);
    for (int i = 0; i < 30; ++i) {
        const std::string prefix = "level " + std::to_string(i + 1) + " won time_left=";
        EXPECT_EQ(first.lines[static_cast<size_t>(i)].rfind(prefix, 0), 0u)
            << first.lines[static_cast<size_t>(i)];
    }
    EXPECT_EQ(first.lines.back(), "autoplay: 30/30 won");
    // Equality here also covers the time_left values, which the prefix check above leaves open.
    EXPECT_EQ(first.lines, second.lines);
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The coins the save holds, read back by another run as a player's next start would.
int SavedCoins(const std::string& save) {
    FILE* pipe = popen((std::string(SOCKETFALL_EXE) + " --save-file " + save + " --print-save").c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 4096> buffer{};
    std::string saved(buffer.data(), fread(buffer.data(), 1, buffer.size(), pipe));
    pclose(pipe);
    const size_t at = saved.find("\"Currency0\":{\"int\":");
    return at == std::string::npos ? -1 : std::stoi(saved.substr(at + 19));
}

// The pins the bot reports as seated, over all its level lines.
int SeatedPins(const BotRun& run) {
    int pins = 0;
    for (const std::string& line : run.lines)
        if (const size_t at = line.find(" pins="); at != std::string::npos)
            pins += std::stoi(line.substr(at + 6));
    return pins;
}

class AutoplaySave : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("socketfall-coins-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    /// A save holding `coins`, written by the game itself.
    std::string SaveWith(int coins) {
        std::string save = (dir_ / "save.db").string();
        const std::string command = std::string(SOCKETFALL_EXE) + " --save-file " + save +
                                    " --set-save Currency0=int:" + std::to_string(coins) + " >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return save;
    }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

// Every seated pin pays 10, every freeze bought costs 50, every hammer 200 and every magnet 250,
// and a press the balance cannot cover costs nothing. The run ends on the frame
// of its last win, while the last pin is still going into its seat.
struct CoinRun {
    int levels;
    bool boosters;
    /// The balance the save starts with.
    int coins = 1000;
};

void PrintTo(const CoinRun& run, std::ostream* os) {
    *os << run.levels << " levels" << (run.boosters ? " with boosters" : "") << " from " << run.coins;
}

class FinalBalance : public AutoplaySave, public ::testing::WithParamInterface<CoinRun> {};

TEST_P(FinalBalance, IsTheStartPlusEverySeatedPinLessTheBoostersBought) {
    const CoinRun& param = GetParam();
    const std::string save = SaveWith(param.coins), events = Path("events.jsonl");
    const BotRun run = Autoplay("--autoplay " + std::to_string(param.levels) + " --seed 1" +
                                    (param.boosters ? " --boosters" : "") + " --events-log " + events,
                                save);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), static_cast<size_t>(param.levels + 1));
    const std::string log = Slurp(events);
    const int pins = SeatedPins(run), freezes = Count(log, "\"TimeFreeze\""),
              hammers = Count(log, "\"CrashTime\""), magnets = Count(log, "\"MagnetPull\"");
    if (!param.boosters) {
        EXPECT_EQ(freezes + hammers + magnets, 0);
    }
    // Levels 13 and 15 have four stages, where the bot presses the magnet.
    if (param.boosters && param.levels >= 15 && param.coins >= 5000) {
        EXPECT_EQ(magnets, 2);
    }
    EXPECT_EQ(SavedCoins(save), param.coins + 10 * pins - 50 * freezes - 200 * hammers - 250 * magnets)
        << pins << " pins, " << freezes << " freezes, " << hammers << " hammers, " << magnets << " magnets";
}

INSTANTIATE_TEST_SUITE_P(Runs, FinalBalance,
                         ::testing::Values(CoinRun{1, false}, CoinRun{3, false}, CoinRun{6, false},
                                           CoinRun{1, true}, CoinRun{3, true}, CoinRun{6, true},
                                           CoinRun{15, true, 5000}),
                         [](const auto& info) {
                             return std::to_string(info.param.levels) + "Levels" +
                                    (info.param.boosters ? "WithBoosters" : "");
                         });

TEST_F(AutoplaySave, WithBoostersTheFinalBalanceIsTheStartPlusThePinsLessTheBoostersBought) {
    const std::string save = SaveWith(300), events = Path("events.jsonl");
    const BotRun run = Autoplay("--autoplay 8 --seed 1 --boosters --events-log " + events, save);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 9u);
    for (size_t i = 0; i < 8; ++i) EXPECT_NE(run.lines[i].find(" coins="), std::string::npos) << run.lines[i];
    const std::string log = Slurp(events);
    const int pins = SeatedPins(run), freezes = Count(log, "\"TimeFreeze\""),
              hammers = Count(log, "\"CrashTime\"");
    EXPECT_GE(freezes, 1);
    EXPECT_LE(freezes, 8) << "one press a level at most";
    EXPECT_GE(hammers, 1) << "a shipped level has three stages or more";
    EXPECT_EQ(SavedCoins(save), 300 + 10 * pins - 50 * freezes - 200 * hammers)
        << pins << " pins, " << freezes << " freezes, " << hammers << " hammers";
}

// A lost level fails the run in a window with a screenshot as it does headless; a screenshot
// taken before the bot is done (--screenshot-at during a level) is no loss.
TEST(AutoplayProcess, ALostLevelExitsOneHeadlessAndWithAScreenshot) {
    const fs::path data = fs::temp_directory_path() / ("socketfall-unwinnable-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::copy(SOCKETFALL_BUILD_DATA, data, fs::copy_options::recursive);
    // No plug fits the first socket of level 1 any more: the countdown runs out.
    const fs::path level = data / "levels/01.json";
    nlohmann::json doc = nlohmann::json::parse(std::ifstream(level));
    doc["stages"][0]["sockets"][0]["shape"] = "Star";
    std::ofstream(level) << doc.dump();
    // Beside the data, not in it: the game refuses to write a picture among its own files.
    const std::string shot = data.string() + "-shot.png";
    fs::remove(shot);
    const std::string window = " --window-size 96x170 --screenshot " + shot;
    // Closing a window unloads Mesa's drivers before the exit-time leak check (see render_preview_smoke).
    const std::string quiet = "ASAN_OPTIONS=detect_leaks=0 ";
    struct Case {
        std::string args;
        int exitCode;
        const char* summary;
    };
    const Case cases[] = {
        {"--headless --data-dir " + data.string(), 1, "autoplay: 0/1 won"},
        {window + " --data-dir " + data.string(), 1, "autoplay: 0/1 won"},
        {window + " --screenshot-at CheckPins+0.1", 0, "autoplay: 0/1 won"},
    };
    for (const Case& c : cases) {
        const bool windowed = c.args.find("--screenshot") != std::string::npos;
        const std::string command = (windowed ? quiet : std::string()) + SOCKETFALL_EXE +
                                    " --memory-store --seed 1 --autoplay 1 --frame-time 0.25 " + c.args +
                                    " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        std::array<char, 4096> buffer{};
        while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
        const int status = pclose(pipe);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.exitCode) << c.args << "\n" << output;
        EXPECT_NE(output.find(c.summary), std::string::npos) << c.args << "\n" << output;
    }
    EXPECT_TRUE(fs::exists(shot));
    fs::remove(shot);
    fs::remove_all(data);
}

TEST(AutoplayProcess, AFrameLimitThatCutsTheRunShortReportsTheLevelsNotWon) {
    // The limit lets the first level finish but not the second, hence exit code 1 and a summary of
    // 1/2.
    const BotRun run = Autoplay("--autoplay 2 --seed 1 --frames 150");
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), "autoplay: 1/2 won");
}

// A file that cannot be opened gives an empty vector, which the size checks in the caller then
// catch.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(AutoplayProcess, ARecordedPlayReplaysToTheSameEventsAndTheLayoutLogAimsAtEveryPlugAndSocket) {
    const std::string dir = ::testing::TempDir();
    const std::string rec = dir + "play.jsonl", played = dir + "played.log", layout = dir + "layout.jsonl";
    const BotRun bot = Autoplay("--autoplay 3 --pace human --seed 5 --record-input " + rec +
                                " --events-log " + played + " --layout-log " + layout);
    ASSERT_EQ(bot.exitCode, 0);
    const auto recording = Lines(rec);
    ASSERT_GT(recording.size(), 10u);
    const auto header = nlohmann::json::parse(recording[0]);
    const int width = header["window"]["width"], height = header["window"]["height"];
    for (size_t i = 1; i < recording.size(); ++i) {
        const auto event = nlohmann::json::parse(recording[i]);
        // A headless run's frames are all as long: one line gives their length.
        if (event.contains("dt")) {
            EXPECT_EQ(i, 1u) << recording[i];
            EXPECT_DOUBLE_EQ(event["dt"].get<double>(), 1.0 / 60.0);
            continue;
        }
        ASSERT_TRUE(event["type"] == "down" || event["type"] == "move" || event["type"] == "up")
            << recording[i];
        EXPECT_GE(event["x"].get<float>(), 0.0f);
        EXPECT_LE(event["y"].get<float>(), static_cast<float>(height));
    }
    const long lastFrame = nlohmann::json::parse(recording.back())["frame"];

    // Played back twice without the bot: the same bus events, frame for frame, as the bot's run.
    const std::string frames = " --frames " + std::to_string(lastFrame + 60);
    std::vector<std::vector<std::string>> replays;
    for (const char* name : {"replay1.log", "replay2.log"}) {
        std::string args = "--seed 5 --replay " + rec;
        args += " --events-log ";
        args += dir;
        args += name;
        args += frames;
        const BotRun replay = Autoplay(args);
        ASSERT_EQ(replay.exitCode, 0);
        replays.push_back(Lines(dir + name));
    }
    EXPECT_EQ(replays[0], replays[1]);
    const auto original = Lines(played);
    ASSERT_GE(replays[0].size(), original.size());
    EXPECT_TRUE(std::equal(original.begin(), original.end(), replays[0].begin()))
        << "the replay went another way";
    EXPECT_EQ(std::count(replays[0].begin(), replays[0].end(), original.back()), 1) << original.back();

    // One line at each of the three level starts and after each stage drop.
    const auto lines = Lines(layout);
    const auto count = [&](const char* event) {
        return std::count_if(original.begin(), original.end(),
                             [&](const std::string& l) { return l.find(event) != std::string::npos; });
    };
    EXPECT_EQ(static_cast<long>(lines.size()), count("\"LevelStart\"") + count("\"StageDropped\""));
    const auto first = nlohmann::json::parse(lines.at(0));
    EXPECT_EQ(first["window"]["width"], width);
    ASSERT_EQ(first["plugs"].size(), 2u) << lines[0];
    ASSERT_EQ(first["sockets"].size(), 2u) << lines[0];
    for (const auto* list : {&first["plugs"], &first["sockets"]})
        for (const auto& item : *list) {
            EXPECT_TRUE(item.contains("shape"));
            EXPECT_GT(item["x"].get<float>(), 0.0f);
            EXPECT_LT(item["x"].get<float>(), static_cast<float>(width));
            EXPECT_GT(item["y"].get<float>(), 0.0f);
            EXPECT_LT(item["y"].get<float>(), static_cast<float>(height));
        }
    // Plugs lie on the shelf, below the sockets (origin top-left).
    EXPECT_GT(first["plugs"][0]["y"].get<float>(), first["sockets"][0]["y"].get<float>());
}

// A window's frames last as long as the machine takes; its recording keeps their lengths, so a
// headless replay raises the same events on the same frames as the window did.
TEST(AutoplayProcess, AWindowRecordingReplaysHeadlessToTheSameEvents) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "a window needs a display (scripts/run-tests.sh starts Xvfb)";
    const std::string dir = ::testing::TempDir();
    const std::string bot = dir + "bot.jsonl", input = dir + "bot-input.jsonl", window = dir + "window.jsonl",
                      windowLog = dir + "window.log", headlessLog = dir + "headless.log";
    ASSERT_EQ(Autoplay("--autoplay 1 --seed 2 --record-input " + bot).exitCode, 0);
    // The bot's drags without its frame lengths, for the window to play at its own pace.
    long lastFrame = 0;
    {
        std::ofstream out(input);
        for (const std::string& line : Lines(bot)) {
            const auto event = nlohmann::json::parse(line);
            if (event.contains("dt")) continue;
            if (event.contains("frame")) lastFrame = event["frame"];
            out << line << "\n";
        }
    }
    const std::string frames = " --frames " + std::to_string(lastFrame + 90);
    // Closing a window unloads Mesa's drivers before the exit-time leak check (see render_preview_smoke).
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(SOCKETFALL_EXE) +
                                " --memory-store --seed 2 --replay " + input + " --record-input " + window +
                                " --events-log " + windowLog + frames + " >" + dir + "window.out 2>&1";
    const auto tail = [](const std::string& file) {
        const auto lines = Lines(file);
        return lines.empty() ? std::string("(no output)") : lines.back();
    };
    ASSERT_EQ(std::system(command.c_str()), 0) << tail(dir + "window.out");
    int lengths = 0, focusLosses = 0;
    for (const std::string& line : Lines(window)) {
        lengths += line.find("\"dt\":") != std::string::npos;
        focusLosses += line.find("focus_lost") != std::string::npos;
    }
    EXPECT_GT(lengths, 10) << "the window's frames were all as long";

    const std::string headless = std::string(SOCKETFALL_EXE) +
                                 " --headless --memory-store --seed 2 --replay " + window + " --events-log " +
                                 headlessLog + frames + " >" + dir + "headless.out 2>&1";
    ASSERT_EQ(std::system(headless.c_str()), 0) << tail(dir + "headless.out");
    const auto played = Lines(windowLog), replayed = Lines(headlessLog);
    // Another test's window on the same display can take the focus, which pauses the level
    // under the recorded drags: the replay must still match, but the level need not be won.
    if (focusLosses == 0) {
        ASSERT_GT(played.size(), 5u) << "the window did not play the level";
    }
    EXPECT_EQ(replayed, played);
}

// The chaos bot's recording holds its focus losses and key presses beside the pointer,
// and played back without the bot it gives the same bus events, frame for frame.
TEST(AutoplayProcess, AChaosRunEndsEveryLevelAndItsRecordingWithFocusAndKeysReplaysTheSameEvents) {
    const std::string dir = ::testing::TempDir();
    const std::string rec = dir + "chaos.jsonl", played = dir + "chaos-played.log",
                      again = dir + "chaos-again.log";
    const BotRun bot =
        Autoplay("--autoplay 3 --chaos 3 --seed 3 --record-input " + rec + " --events-log " + played);
    EXPECT_EQ(bot.exitCode, 0);
    ASSERT_FALSE(bot.lines.empty());
    EXPECT_EQ(bot.lines.back(), "autoplay: 3/3 won");
    const auto recording = Lines(rec);
    ASSERT_GT(recording.size(), 2u);
    const auto note = nlohmann::json::parse(recording[1]);
    EXPECT_EQ(note["run"]["chaos"], 3);
    EXPECT_EQ(note["run"]["seed"], 3);
    const auto count = [&](const char* what) {
        return std::count_if(recording.begin(), recording.end(),
                             [&](const std::string& l) { return l.find(what) != std::string::npos; });
    };
    EXPECT_GT(count("\"focus_lost\""), 0);
    EXPECT_EQ(count("\"focus_lost\""), count("\"focus_gained\""));
    EXPECT_GT(count("\"key_down\""), 0);
    EXPECT_GT(count("\"chaos\":"), 0);
    long lastFrame = 0;
    for (const std::string& line : recording)
        if (const auto event = nlohmann::json::parse(line); event.contains("frame"))
            lastFrame = event["frame"];
    const BotRun replay = Autoplay("--seed 3 --debug-keys --replay " + rec + " --events-log " + again +
                                   " --frames " + std::to_string(lastFrame + 60));
    ASSERT_EQ(replay.exitCode, 0);
    const auto original = Lines(played), replayed = Lines(again);
    ASSERT_GE(replayed.size(), original.size());
    EXPECT_TRUE(std::equal(original.begin(), original.end(), replayed.begin()))
        << "the replay went another way";
}

// A plug riding on a stage leaves with it when it drops: the chaos bot's watch counts it as
// carried off, not as a plug lost out of play. The ten-stage stack carries one on its fourth
// stage; its six stages behind take the chaos well over the watch's four seconds.
TEST(AutoplayProcess, AChaosRunOnAStackWithAPlugRidingAwayBreaksNoInvariant) {
    // A folder of its own: another run of the suite (another build) must not share it.
    const fs::path data =
        fs::path(::testing::TempDir()) / ("socketfall-rider-data-" + std::to_string(getpid()));
    fs::remove_all(data);
    fs::copy(SOCKETFALL_BUILD_DATA, data, fs::copy_options::recursive);
    fs::copy_file(fs::path(SOCKETFALL_TEST_LEVELS) / "tall_stack.json", data / "levels" / "tall_stack.json");
    {
        std::ifstream in(data / "config" / "levels.json");
        nlohmann::json list = nlohmann::json::parse(in);
        list["levelPrefabs"] = {"levels/tall_stack.json"};
        list["introductionLevels"] = nlohmann::json::array();
        list["loopStartIndex"] = 0;
        in.close();
        std::ofstream(data / "config" / "levels.json") << list.dump();
    }
    for (const char* seed : {"1", "7"}) {
        const BotRun run =
            Autoplay(std::string("--data-dir ") + data.string() + " --autoplay 1 --chaos " + seed +
                     " --seed " + seed + " --record-input " + (data / "chaos.jsonl").string());
        EXPECT_EQ(run.exitCode, 0) << "seed " << seed;
        ASSERT_FALSE(run.lines.empty()) << "seed " << seed;
        EXPECT_EQ(run.lines.back(), "autoplay: 1/1 won") << "seed " << seed;
    }
    fs::remove_all(data);
}

}  // namespace
