/*
 * Checks how command line arguments become a CommandLine, how the option table stays in step with
 * the parser and its help texts, and how an exception becomes an exit code. The parsing tests pass
 * argument lists without a program name straight to ParseCommandLine, then read the fields of the
 * result or expect a UsageError. The table tests walk Options(), feed its rows back through the
 * same parser and compare them with the help and Markdown texts. The tests share no state, so they
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>

#include "app/command_line.h"
#include "app/option_table.h"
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
    // A repeated --set-save adds an entry each time instead of replacing the one before, so two
    // uses give a list of two.
    EXPECT_EQ(ParseCommandLine({"--set-save", "A=int:1", "--set-save", "B=delete"}).setSave.size(), 2u);
    // Auto is what a command line without --quality gives; the two named levels below replace it.
    EXPECT_EQ(ParseCommandLine({}).quality, Engine::RenderQuality::Auto);
    EXPECT_EQ(ParseCommandLine({"--quality", "low"}).quality, Engine::RenderQuality::Low);
    EXPECT_EQ(ParseCommandLine({"--quality", "high"}).quality, Engine::RenderQuality::High);
}

TEST(CommandLineParsing, RejectsBadArgumentsWithOneLine) {
    // The rows cover a missing value, text that is no number, numbers out of range, an unknown
    // option, empty paths and pairs that exclude each other. Two frame times need care: nan
    // compares false with everything, so a plain test for zero or less lets it through, and 1e-300
    // is above zero yet still has to be refused.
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
        // Another exception type is not caught here and fails the test, so a bad argument has to
        // surface as UsageError. ADD_FAILURE does not end the test, and the remaining rows are
        // still tried.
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
    // --chaos needs both --autoplay and --headless: the rows below drop one of the two in turn and
    // must be refused, as must a negative or missing chaos value.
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
    // ASSERT ends the test here if the optional is empty, because the lines below dereference it.
    ASSERT_TRUE(cl.safeArea);
    // The first number is the top inset and the second the bottom one, so 88,34,0,0 gives top 88
    // and bottom 34.
    EXPECT_EQ(cl.safeArea->top, 88.0f);
    EXPECT_EQ(cl.safeArea->bottom, 34.0f);
    EXPECT_EQ(cl.windowSize, std::make_pair(540, 1170));
    ASSERT_TRUE(cl.screenshotAt);
    // The text splits at the plus sign: LevelSuccess+1.5 gives the event LevelSuccess and a delay
    // of 1.5. Without a plus, as in the LevelFail case below, the delay is 0.
    EXPECT_EQ(cl.screenshotAt->event, "LevelSuccess");
    EXPECT_DOUBLE_EQ(cl.screenshotAt->delay, 1.5);
    EXPECT_DOUBLE_EQ(
        ParseCommandLine({"--screenshot", "f.png", "--screenshot-at", "LevelFail"}).screenshotAt->delay, 0.0);
    // 10x10 is well formed but still refused. --screenshot-at is an error without --screenshot,
    // and its event name is checked while parsing, so the unknown LevelWon fails here and not
    // during a run.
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
    // 2028 is a leap year, so February 29 exists; the same day in 2027 is among the refused rows.
    EXPECT_EQ(ParseCommandLine({"--headless", "--daily", "2028-02-29", "--autoplay", "1"}).daily,
              "2028-02-29");
    EXPECT_EQ(ParseCommandLine({}).daily, "") << "without it the stored level plays";
    // Month and day need two digits each, a range of days is not taken, and --daily cannot be
    // combined with --sample.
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

TEST(CommandLineParsing, OptEqualsValueReadsAsOptSpaceValue) {
    const CommandLine spaced = ParseCommandLine({"--frames", "120", "--set-save", "Level=int:5", "--data-dir",
                                                 "d", "--window-size", "1280x720", "--pace", "human:slow"});
    // Here --set-save=Level=int:5 has to yield the option --set-save with the value Level=int:5,
    // the second equals sign being part of the value.
    const CommandLine joined = ParseCommandLine({"--frames=120", "--set-save=Level=int:5", "--data-dir=d",
                                                 "--window-size=1280x720", "--pace=human:slow"});
    EXPECT_EQ(joined.frames, spaced.frames);
    EXPECT_EQ(joined.setSave, spaced.setSave) << "only the first '=' ends the option's name";
    EXPECT_EQ(joined.dataDir, spaced.dataDir);
    EXPECT_EQ(joined.windowSize, spaced.windowSize);
    EXPECT_EQ(joined.pace, spaced.pace);
    // The value of --sample may be left out: with one it names the sample, without one it sets
    // listSamples. --help takes an optional format in the same way, and -h leaves helpFormat
    // empty.
    EXPECT_EQ(ParseCommandLine({"--sample=runner"}).sample, "runner");
    EXPECT_TRUE(ParseCommandLine({"--sample"}).listSamples);
    EXPECT_EQ(ParseCommandLine({"--help=man"}).helpFormat, "man");
    EXPECT_EQ(ParseCommandLine({"-h"}).helpFormat, "");
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--headless=1"},  // a flag takes no value
                                               {"--frames="},     // an empty number
                                               {"--save-file="},  // an empty path
                                               {"--wat=3"},       // not an option
                                               {"frames=3"},      // not an option either
                                               {"--help=html"},   // not a format
                                               {"--version=2"}}) {
        try {
            ParseCommandLine(bad);
            ADD_FAILURE() << "accepted: " << bad.front();
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
        }
    }
}

// Each option of the table with a value it takes and what else it needs: a row
// the parser does not read, or one this list lacks, fails here.
TEST(OptionTable, EveryListedOptionIsRead) {
    // The key is the option under test and the list is what follows it: its own value first, if it
    // takes one, then the options it depends on. The --pace row thus becomes --pace human
    // --autoplay 1. A new table row needs an entry here.
    const std::map<std::string, std::vector<std::string>> uses = {
        {"--headless", {}},
        {"--frames", {"1"}},
        {"--frame-time", {"0.02"}},
        {"--save-file", {"s.sqlite"}},
        {"--memory-store", {}},
        {"--seed", {"1"}},
        {"--print-save", {}},
        {"--set-save", {"A=int:1"}},
        {"--data-dir", {"d"}},
        {"--events-log", {"e.jsonl"}},
        {"--start-from-empty-scene", {}},
        {"--daily", {"2027-01-03"}},
        {"--autoplay", {"1"}},
        {"--pace", {"human", "--autoplay", "1"}},
        {"--record-input", {"r.jsonl"}},
        {"--replay", {"r.jsonl"}},
        {"--layout-log", {"l.jsonl"}},
        {"--boosters", {"--autoplay", "1"}},
        {"--chaos", {"7", "--autoplay", "1", "--headless"}},
        {"--report-startup", {}},
        {"--quality", {"low"}},
        {"--audio-out", {"a.wav"}},
        {"--sample", {"runner"}},
        {"--screenshot", {"s.png"}},
        {"--screenshot-at", {"LevelFail", "--screenshot", "s.png"}},
        {"--safe-area", {"1,2,3,4"}},
        {"--window-size", {"540x960"}},
        {"--fullscreen", {}},
        {"--debug-keys", {}},
        {"--probe-display", {}},
        {"--help", {"markdown"}},
        {"--version", {}},
    };
    for (const Socketfall::OptionInfo& option : Socketfall::Options()) {
        const auto use = uses.find(option.name);
        if (use == uses.end()) {
            ADD_FAILURE() << option.name << " is in the table but not in this test";
            // There is no entry to read past this point; going on would dereference the end
            // iterator.
            continue;
        }
        std::vector<std::string> args = {option.name};
        args.insert(args.end(), use->second.begin(), use->second.end());
        EXPECT_NO_THROW(ParseCommandLine(args)) << option.name;
        // This compares addresses, not contents: FindOption has to return the very row that
        // Options() holds, not a copy of it.
        EXPECT_EQ(Socketfall::FindOption(option.name), &option);
    }
    // The loop finds table rows that the map lacks; the equal sizes catch the opposite case, an
    // entry left behind after its option was removed.
    EXPECT_EQ(uses.size(), Socketfall::Options().size()) << "this test lists options the table lacks";
}

TEST(OptionTable, HelpHasOneLinePerOptionAndTheReadmeOneRow) {
    std::istringstream help(Socketfall::HelpText());
    std::vector<std::string> optionLines;
    // An option line is known by two spaces and a dash at its start. Other help text is skipped,
    // so a continuation line that began the same way would upset the count below.
    for (std::string line; std::getline(help, line);)
        if (line.rfind("  -", 0) == 0) optionLines.push_back(line);
    ASSERT_EQ(optionLines.size(), Socketfall::Options().size());
    std::istringstream markdown(Socketfall::OptionsMarkdown());
    std::vector<std::string> rows;
    for (std::string line; std::getline(markdown, line);) rows.push_back(line);
    // The two extra rows are the Markdown table's heading and its separator, which is why option i
    // is read from row i + 2 below. Both size checks are fatal because the loop indexes the lists
    // without further tests.
    ASSERT_EQ(rows.size(), Socketfall::Options().size() + 2);
    for (size_t i = 0; i < optionLines.size(); ++i) {
        const std::string name = Socketfall::Options()[i].name;
        // The space after the name keeps --screenshot from matching the line of --screenshot-at,
        // so the help must list options in table order.
        EXPECT_EQ(optionLines[i].find("  " + name + " "), 0u) << optionLines[i];
        EXPECT_LE(optionLines[i].size(), 110u) << "a --help line fits a wide terminal: " << optionLines[i];
        // No closing backtick is expected after the name, since a value can follow inside the same
        // code span, as in the --quality cell checked below.
        EXPECT_EQ(rows[i + 2].find("| `" + name), 0u) << rows[i + 2];
    }
    // A value with "|" in it stays inside its Markdown cell.
    EXPECT_NE(Socketfall::OptionsMarkdown().find("`--quality low\\|high`"), std::string::npos);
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
