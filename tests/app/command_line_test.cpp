#include <gtest/gtest.h>

#include <memory>

#include "app/command_line.h"
#include "engine/core/handler_failure.h"
#include "game/util/config_error.h"

using Socketfall::CommandLine;
using Socketfall::ExitCodeFor;
using Socketfall::ParseCommandLine;
using Socketfall::UsageError;

TEST(CommandLineParsing, ReadsEveryOption) {
    const CommandLine cl =
        ParseCommandLine({"--headless", "--frames", "120", "--frame-time", "0.02", "--seed", "7",
                          "--save-file", "s.sqlite", "--data-dir", "d", "--events-log", "e.jsonl"});
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.frames, 120);
    EXPECT_DOUBLE_EQ(cl.frameTime, 0.02);
    EXPECT_EQ(cl.seed, 7u);
    EXPECT_EQ(cl.saveFile, "s.sqlite");
    EXPECT_EQ(cl.dataDir, "d/");  // a folder given without its slash still names files inside it
    EXPECT_EQ(cl.eventsLog, "e.jsonl");
    EXPECT_EQ(ParseCommandLine({"--set-save", "A=int:1", "--set-save", "B=delete"}).setSave.size(), 2u);
    EXPECT_EQ(ParseCommandLine({}).quality, Engine::RenderQuality::Auto);
    EXPECT_EQ(ParseCommandLine({"--quality", "low"}).quality, Engine::RenderQuality::Low);
    EXPECT_EQ(ParseCommandLine({"--quality", "high"}).quality, Engine::RenderQuality::High);
}

TEST(CommandLineParsing, RejectsBadArgumentsWithOneLine) {
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},
        {"--frames", "ten"},
        {"--frames", "-3"},
        {"--frame-time", "0"},
        {"--seed", "-1"},
        {"--wat"},
        {"--memory-store", "--save-file", "x"},
        {"--print-save", "--set-save", "A=int:1"},
        {"--frame-time", "nan"},
        {"--quality", "medium"},
        {"--quality"},
        {"--frame-time", "1e-300"},
        {"--save-file", ""},
        {"--data-dir", ""},
        {"--events-log", ""},
    };
    for (const auto& args : bad) {
        try {
            ParseCommandLine(args);
            ADD_FAILURE() << "accepted: " << args.front();
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
        }
    }
}

TEST(CommandLineParsing, AutoplayTakesALevelCountHeadlessOrInAWindow) {
    EXPECT_EQ(ParseCommandLine({"--headless", "--autoplay", "8"}).autoplay, 8);
    EXPECT_EQ(ParseCommandLine({"--autoplay", "1", "--screenshot", "w.png"}).autoplay, 1);
    EXPECT_FALSE(ParseCommandLine({"--headless"}).autoplay.has_value());
    EXPECT_EQ(ParseCommandLine({"--headless", "--autoplay", "3", "--chaos", "42"}).chaos, 42u);
    EXPECT_FALSE(ParseCommandLine({"--autoplay", "3"}).chaos.has_value());
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--headless", "--autoplay", "0"},
                                               {"--headless", "--autoplay", "x"},
                                               {"--headless", "--chaos", "1"},
                                               {"--headless", "--autoplay", "3", "--chaos", "-1"},
                                               {"--autoplay", "3", "--chaos", "1"},
                                               {"--headless", "--autoplay", "3", "--chaos"}}) {
        EXPECT_THROW(ParseCommandLine(bad), UsageError) << bad.back();
    }
}

TEST(CommandLineParsing, ScreenOptionsReadANotchAWindowSizeAndWhenToShoot) {
    const CommandLine cl = ParseCommandLine({"--safe-area", "88,34,0,0", "--window-size", "540x1170",
                                             "--screenshot", "w.png", "--screenshot-at", "LevelSuccess+1.5"});
    ASSERT_TRUE(cl.safeArea);
    EXPECT_EQ(cl.safeArea->top, 88.0f);
    EXPECT_EQ(cl.safeArea->bottom, 34.0f);
    EXPECT_EQ(cl.windowSize, std::make_pair(540, 1170));
    ASSERT_TRUE(cl.screenshotAt);
    EXPECT_EQ(cl.screenshotAt->event, "LevelSuccess");
    EXPECT_DOUBLE_EQ(cl.screenshotAt->delay, 1.5);
    EXPECT_DOUBLE_EQ(
        ParseCommandLine({"--screenshot", "f.png", "--screenshot-at", "LevelFail"}).screenshotAt->delay, 0.0);
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--safe-area", "1,2,3"},
             {"--safe-area", "1,2,3,-4"},
             {"--window-size", "540"},
             {"--window-size", "10x10"},
             {"--screenshot-at", "LevelSuccess"},
             {"--screenshot", "f.png", "--screenshot-at", "LevelWon+1"},
             {"--screenshot", "f.png", "--screenshot-at", "LevelFail+soon"}}) {
        try {
            ParseCommandLine(bad);
            ADD_FAILURE() << "accepted: " << bad.back();
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
        }
    }
}

TEST(CommandLineParsing, DailyTakesARealDayAsYearMonthDay) {
    EXPECT_EQ(ParseCommandLine({"--daily", "2027-01-03"}).daily, "2027-01-03");
    EXPECT_EQ(ParseCommandLine({"--headless", "--daily", "2028-02-29", "--autoplay", "1"}).daily,
              "2028-02-29");
    EXPECT_EQ(ParseCommandLine({}).daily, "") << "without it the stored level plays";
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--daily"},
                                               {"--daily", "2027-02-29"},
                                               {"--daily", "2027-1-3"},
                                               {"--daily", "today"},
                                               {"--daily", "2027-01-03..2027-01-04"},
                                               {"--daily", "2027-01-03", "--sample", "stack"}}) {
        try {
            ParseCommandLine(bad);
            ADD_FAILURE() << "accepted: " << bad.back();
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
        }
    }
}

TEST(ExitCodes, TwoMeansBadArgumentsAndNothingElse) {
    EXPECT_EQ(ExitCodeFor(UsageError("--frames needs a value")), 2);
    // Errors that reach main from a run, whatever their type, are failures of the run.
    const std::vector<std::shared_ptr<std::exception>> others = {
        std::make_shared<std::invalid_argument>("scene 'X' is not registered"),
        std::make_shared<std::logic_error>("no active LevelLoader"),
        std::make_shared<std::runtime_error>("cannot write the events log"),
        std::make_shared<Engine::HandlerFailure>("LevelStart handler failed: boom"),
        std::make_shared<Socketfall::ConfigError>("data/levels/01.json: field 'name' is missing"),
    };
    for (const auto& error : others) EXPECT_EQ(ExitCodeFor(*error), 1) << error->what();
}
