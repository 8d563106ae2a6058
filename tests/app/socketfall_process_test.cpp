// The socketfall executable driven as a tester would: real processes, real save files.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/storage/save_tools.h"
#include "engine/storage/sqlite_store.h"

namespace fs = std::filesystem;

namespace {

// Levels listed in the shipped catalogue.
constexpr int kShippedLevels = 120;

// The result of one finished run. Standard output and standard error arrive merged in output, so
// an exact comparison on it also proves that no stray diagnostic was printed.
struct ProcessRun {
    // Stays -1 when the pipe could not be opened or the shell did not exit normally. No test
    // expects -1, so either case fails the exit code check instead of passing by accident.
    int exitCode = -1;
    std::string output;
    // A plain, case-sensitive substring search. A needle that contains a newline can therefore tie
    // text to the start or end of a line.
    bool Has(const std::string& text) const { return output.find(text) != std::string::npos; }
};

// Runs the executable through popen, which hands the text to the shell, and blocks until it ends.
// Args are shell source: a path with spaces needs quotes and a double quote needs a backslash. The
// environment text goes in front of the executable, so it may be VAR=value assignments or a whole
// "env -u NAME" prefix.
ProcessRun Socketfall(const std::string& args, const std::string& environment = "") {
    const std::string command = environment + " " + std::string(SOCKETFALL_EXE) + " " + args + " 2>&1";
    ProcessRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    // The pipe is drained to end of file before pclose. Closing it early could leave the game
    // writing to a broken pipe and change the exit code being tested. Appending by byte count
    // keeps any NUL bytes in the output.
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not an exit code. WEXITSTATUS means something only when
    // WIFEXITED holds, so any other ending becomes -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Builds oversized inputs, such as 100000 opening brackets or 70 extra plug entries. Zero or
// negative times gives an empty string.
std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Counts occurrences so that a test can demand exactly one message where Has would also accept
// repeats.
size_t Count(const std::string& text, const std::string& needle) {
    size_t n = 0;
    // The search resumes one character after the last match, so overlapping matches count: "aa"
    // occurs twice in "aaa". For the usual needles, a newline or a whole message, this equals the
    // number of separate occurrences.
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// Gives each test its own scratch folder and a save path inside it. The runs of one test share
// state only through the files there, which is how a later process can check what an earlier one
// stored.
class SocketfallProcess : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test binaries running at the same time apart, and the test name
        // separates tests within one binary.
        dir = fs::temp_directory_path() / ("socketfall-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by an interrupted run could carry the same
        // name. Removing it first ensures that no old save is picked up.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Only the path is made here. The file does not exist until a run or the test itself
        // creates it, so each test starts with a fresh save.
        save = (dir / "save.sqlite").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    /// A copy of the shipped data to damage: the authored files and the sounds the build made.
    std::string CopyData() {
        // The destination is the same on every call. The copies below do not ask to overwrite, so
        // a second call throws if the folder still holds files. Callers that loop must remove or
        // rename the previous copy first.
        const fs::path data = dir / "data";
        fs::copy(SOCKETFALL_DATA, data, fs::copy_options::recursive);
        // The sounds come from the build folder, not from the authored data. This copy comes
        // second because its target is a subfolder of the folder the first copy creates.
        fs::copy(fs::path(SOCKETFALL_BUILD_DATA) / "sounds", data / "sounds", fs::copy_options::recursive);
        return data.string();
    }
    // Changes only the first occurrence of the text in the file. It works on raw characters rather
    // than parsed JSON, so it can also produce files that are not valid JSON or that hold
    // duplicate keys.
    static void Replace(const fs::path& file, const std::string& from, const std::string& to) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        const auto at = s.find(from);
        // A case whose original text has disappeared from the shipped data fails here, instead of
        // running undamaged data. The fatal assertion needs a function returning void.
        ASSERT_NE(at, std::string::npos) << from << " not in " << file;
        s.replace(at, from.size(), to);
        // The whole file is already in memory, so truncating it now loses nothing. The temporary
        // stream closes at the end of the statement, which flushes the text before the game is
        // started.
        std::ofstream(file) << s;
    }

    // The scratch folder, removed with everything in it by TearDown.
    fs::path dir;
    // Kept as a string because it is mostly joined into command lines. It is not quoted there, so
    // it relies on a temporary folder whose path has no spaces.
    std::string save;
};

// The play order of a fresh install: every shipped level in catalogue order.
std::string NaturalOrder() {
    // Gives "[0,1,2,...,119]" for 120 levels. The comma goes before every index except 0, and
    // there are no spaces because the result is compared with the game's printed text.
    std::string list = "[";
    for (int i = 0; i < kShippedLevels; ++i) list += (i ? "," : "") + std::to_string(i);
    return list + "]";
}

}  // namespace

TEST_F(SocketfallProcess, HeadlessRunOnAFreshSaveCreatesTheNaturalOrderAndNoLevel) {
    const ProcessRun run = Socketfall("--headless --frames 300 --seed 1 --save-file " + save);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Counted rather than merely found: the play order must be made once in the run, not again in
    // later frames.
    EXPECT_EQ(Count(run.output, "Create level List\n"), 1u);
    EXPECT_TRUE(run.Has("Initalized Level: Level 1\n"));
    // A separate process does the reading, so the order must have reached the file and not just
    // the first run's memory.
    const ProcessRun printed = Socketfall("--print-save --save-file " + save);
    // The stored value is a string that itself holds JSON, hence the escaped quotes. Comparing the
    // whole output also shows that no other key, such as Level, was written by a run that won
    // nothing.
    EXPECT_EQ(printed.output, "{\"LevelList\":{\"string\":\"{\\\"levels\\\":" + NaturalOrder() + "}\"}}\n");
}

TEST_F(SocketfallProcess, MemoryStoreRunExitsZeroAndKeepsNothing) {
    const ProcessRun run = Socketfall("--headless --frames 120 --memory-store");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(fs::exists(save));
}

TEST_F(SocketfallProcess, SaveEditsAreReadBackByTheNextRun) {
    // Two edits in one command; both must be stored. The later commands are separate processes, so
    // each depends on what the one before saved.
    ASSERT_EQ(
        Socketfall("--save-file " + save + " --set-save Level=int:3 --set-save Currency0=int:40").exitCode,
        0);
    // The value "a=b:c" contains both separators. Only the first '=' ends the key and only the
    // next ':' ends the type; the rest belongs to the string unchanged.
    ASSERT_EQ(
        Socketfall("--save-file " + save + " --set-save Vol=float:0.5 --set-save Name=string:a=b:c").exitCode,
        0);
    // "delete" takes the place of type and value and removes the key, which is why Vol is absent
    // from the print below.
    ASSERT_EQ(Socketfall("--save-file " + save + " --set-save Vol=delete").exitCode, 0);
    // Keys print in sorted order: Currency0 comes before Level although Level was set first.
    const ProcessRun printed = Socketfall("--print-save --save-file " + save);
    EXPECT_EQ(printed.output,
              "{\"Currency0\":{\"int\":40},\"Level\":{\"int\":3},\"Name\":{\"string\":\"a=b:c\"}}\n");
    // The letter x is not a number. Exit code 2 marks a command line the game refuses; failures
    // met while carrying out a valid command give 1.
    const ProcessRun bad = Socketfall("--save-file " + save + " --set-save Level=int:x");
    EXPECT_EQ(bad.exitCode, 2);
}

TEST_F(SocketfallProcess, DamagedLevelListIsRepairedWithOneLineAndLosesNothingElse) {
    // Each backslash and quote pair reaches the shell as \" and the game as a plain quote. The
    // stored text is {"levels":[} with its array left open, so it cannot be parsed.
    ASSERT_EQ(Socketfall("--save-file " + save + " --set-save LevelList=string:{\\\"levels\\\":[}" +
                         " --set-save Level=int:2 --set-save Currency0=int:70")
                  .exitCode,
              0);
    const ProcessRun run = Socketfall("--headless --frames 100 --seed 1 --save-file " + save);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The quoted key name appears once in the whole output, so the repair is reported by a single
    // line.
    EXPECT_EQ(Count(run.output, "\"LevelList\""), 1u) << run.output;
    // Level counts from 0 while the names count from 1: index 2 in the natural order is the entry
    // named "Level 3".
    EXPECT_TRUE(run.Has("Initalized Level: Level 3"))
        << "Level 2 with the natural order plays catalogue level 2";
    const ProcessRun printed = Socketfall("--print-save --save-file " + save);
    // The match starts at the opening brace and runs through both keys, so their neighbours and
    // values are pinned. The repair must replace the list without touching coins or progress.
    EXPECT_TRUE(printed.Has("{\"Currency0\":{\"int\":70},\"Level\":{\"int\":2},"));
    EXPECT_TRUE(printed.Has(NaturalOrder()));
}

// Each case damages one spot in a fresh copy of the data and expects a refusal naming the file or
// field. The run must end with exit code 1 and one short line.
TEST_F(SocketfallProcess, BadAuthoredDataStopsBeforeTheFirstFrameNamingFileAndField) {
    struct Case {
        // file is relative to the data folder, and from is replaced by to inside it. expected is
        // only a fragment of the message, because the full path contains a scratch folder that
        // differs between runs.
        std::string file, from, to, expected;
    };
    // Many values sit just past a limit. Levels are numbered 0 to 119, so a loopStartIndex of 120
    // is the first one outside. Putting 70 plugs before the level's own 2 gives the 72 in the
    // message, over the limit of 64. The number 1e400 does not fit a double, while 1e39 does but
    // exceeds a float, so the two take different refusals. 18446744073709551615 is the largest
    // unsigned 64-bit value and would become -1 if narrowed to a signed type.
    const std::vector<Case> cases = {
        {"config/levels.json", "\"loopStartIndex\": 15", "\"loopStartIndex\": 120",
         "data/config/levels.json: field 'loopStartIndex' is 120"},
        {"config/levels.json", "\"levels/01.json\"", "\"../../x.json\"",
         "field 'levelPrefabs[0]' leaves the data folder"},
        {"levels/01.json", "\"Cube\"", "\"Cubee\"",
         "data/levels/01.json: field 'stages[0].sockets[0].shape'"},
        {"levels/01.json", "\"name\"", "\"title\"", "data/levels/01.json: field 'name' is missing"},
        {"config/game_settings.json", "\"failPanelAppearTime\": 1.0", "\"failPanelAppearTime\": \"soon\"",
         "data/config/game_settings.json: field 'failPanelAppearTime' must be a number"},
        {"config/levels.json", "\"levelPrefabs\": [", "\"levelPrefabs\": [], \"x\": [",
         "field 'levelPrefabs' is empty"},
        // Numbers: each has a range, and one too large for a double names its field too.
        {"levels/01.json", "\"depth\": 0.0", "\"depth\": 1e400",
         "levels/01.json: field 'stages[0].depth' holds the number 1e400, too large for a number"},
        {"levels/01.json", "-0.42", "1e39",
         "data/levels/01.json: field 'plugs[0].position' must hold numbers between -1000 and 1000, not "
         "1e+39"},
        {"config/game_settings.json", "\"failPanelAppearTime\": 1.0", "\"failPanelAppearTime\": 1e39",
         "field 'failPanelAppearTime' must hold numbers between 0 and 60"},
        {"config/pool.json", "\"objectCount\": 4", "\"objectCount\": 2000000000",
         "data/config/pool.json: field 'poolObjects[0].objectCount' must be between 0 and 1000, not "
         "2000000000"},
        {"levels/01.json", "\"depth\": 0.0", "\"plugs\": [18446744073709551615], \"depth\": 0.0",
         "data/levels/01.json: field 'stages[0].plugs' element 0 is 18446744073709551615; it must be an "
         "index "
         "into the level's 2 plugs"},
        {"levels/01.json", "\"depth\": 0.0",
         "\"motion\": {\"type\": \"SimpleRotator\", \"rotationSpeed\": [0, 0, 1e39]}, \"depth\": 0.0",
         "data/levels/01.json: field 'stages[0].motion.rotationSpeed' must hold numbers between -1e+06 and "
         "1e+06"},
        // A key given twice, and a name that would write to the terminal.
        {"levels/01.json", "\"name\"", "\"name\": \"Twice\", \"name\"",
         "data/levels/01.json: field 'name' appears twice in one object"},
        {"config/game_settings.json", "\"failPanelAppearTime\": 1.0",
         "\"failPanelAppearTime\": 2.0, \"failPanelAppearTime\": 1.0",
         "data/config/game_settings.json: field 'failPanelAppearTime' appears twice in one object"},
        {"levels/01.json", "\"Level 1\"", "\"\\u001b[2JLevel 1\"",
         "data/levels/01.json: field 'name' holds a control character"},
        // Counts and nesting.
        {"levels/01.json", "\"plugs\": [",
         "\"plugs\": [" + Repeat("{\"shape\": \"Cube\", \"position\": [0, 0, 0]},", 70),
         "data/levels/01.json: field 'plugs' holds 72 entries; at most 64 are allowed"},
        {"levels/01.json", "\"Level 1\"", "\"Level 1\", \"x\": " + Repeat("[", 100000) + Repeat("]", 100000),
         "levels/01.json: field 'x[0][0][0][0]"},
        // Refusals that name the file, the field and what is wrong.
        {"config/pool.json",
         ",\n    {\"poolName\": \"Hammer\", \"template\": \"Hammer\", \"objectCount\": 1, "
         "\"goBackOnDisable\": true}",
         "",
         "data/config/pool.json: field 'poolObjects' holds 5 rows; it needs 6, one per pool in PoolID order "
         "(missing \"Hammer\")"},
        {"config/levels.json", "\"levels/01.json\"", "\"levels\"", "levels: is a folder, not a data file"},
        {"config/levels.json", "\"levels/01.json\"", "\"levels/01.json\\u0000x\"",
         "field 'levelPrefabs[0]' holds a control character (such as NUL) in the path \"levels/01.json?x\""},
        {"config/sounds.json", "\"audioName\": \"Put\"", "\"audioName\": \"Pot\"",
         "data/config/sounds.json: field 'audioData[1].audioName' is \"Pot\"; entry 1 is the sound \"Put\""},
        {"config/sounds.json", "\"volume\": 0.8", "\"volume\": 1e39",
         "data/config/sounds.json: field 'audioData[0].volume' must hold numbers between 0 and 1, not 1e+39"},
        {"config/sounds.json", "\"musicMixerGroup\": \"music\"", "\"musicMixerGroup\": \"radio\"",
         "field 'musicMixerGroup' names the group \"radio\""},
        // The authored data alone, without the sounds the build synthesises.
        {"sounds", "", "",
         "data/config/sounds.json: field 'audioData[0].clip' names \"sounds/collect.wav\", which cannot be "
         "played"},
    };
    for (const auto& c : cases) {
        // A fresh copy for every case, so that one case's damage cannot cause the refusal expected
        // by the next.
        const std::string data = CopyData();
        // This case has no text to replace: the folder itself is removed, leaving a sound table
        // that names missing clips.
        if (c.file == "sounds")
            fs::remove_all(fs::path(data) / c.file);
        else
            Replace(fs::path(data) / c.file, c.from, c.to);
        // Five frames are enough to reach the first level, and the memory store keeps these runs
        // away from any save file.
        const ProcessRun run = Socketfall("--headless --frames 5 --memory-store --data-dir " + data);
        EXPECT_EQ(run.exitCode, 1) << c.file;
        EXPECT_TRUE(run.Has(c.expected)) << run.output.substr(0, 2000);
        // A level file is read when its level is first played (here the first
        // level, in the first frame): the game has said that it made the play order by then.
        const size_t said = c.file.starts_with("levels/") ? Count(run.output, "Create level List\n") : 0;
        // One newline for the refusal itself. A level file case has one more for the play order
        // line, so a configuration case must print exactly 1 line and a level case exactly 2.
        EXPECT_EQ(Count(run.output, "\n"), 1u + said) << run.output.substr(0, 2000);
        // Matters most for the case with 100000 nested brackets, where echoing the field path or
        // the text in full would flood the terminal.
        EXPECT_LT(run.output.size(), 400u) << "a refusal quotes only a short prefix";
        // Clears the folder so that CopyData can fill it again for the next case.
        fs::remove_all(data);
    }
}

// A refusal names the level file under the folder given to --data-dir, whatever that folder is called.
TEST_F(SocketfallProcess, ABadLevelFieldIsNamedUnderTheDataDirGiven) {
    // The name contains a space and does not end in "data", so a message with a fixed folder name
    // would not match.
    const fs::path given = dir / "my levels";
    fs::rename(CopyData(), given);
    // Still valid JSON, but the name is now the number 3, so the refusal must come from the type
    // check and not from the parser.
    Replace(given / "levels/01.json", "\"Level 1\"", "3");
    const ProcessRun run =
        Socketfall("--headless --frames 5 --memory-store --data-dir '" + given.string() + "'");
    // The single quotes in the command above keep the folder with a space as one shell argument.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        run.Has("socketfall: " + (given / "levels/01.json").string() + ": field 'name' must be a string"))
        << run.output;
}

TEST_F(SocketfallProcess, DataFilesThatAreNotRegularOrTooLargeAreRefusedNamingTheFile) {
    struct Case {
        std::string name;
        // Creates the replacement at the given path, which the loop has already emptied.
        std::function<void(const fs::path&)> make;
        std::string expected;
    };
    // Opening a fifo for reading normally blocks until a writer appears, and none does here. The
    // game must therefore notice the file type without waiting, or this test would hang.
    const std::vector<Case> cases = {
        {"fifo", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
         "is not a regular file"},
        {"huge",
         [](const fs::path& file) {
             // 2 << 20 is 2097152 characters of x. The opening {"name": " adds 10 and the closing
             // quote and brace add 2, which makes the 2097164 bytes in the expected message, about
             // twice the limit of 1048576.
             std::ofstream(file) << "{\"name\": \"" << std::string(2 << 20, 'x') << "\"}";
         },
         "is 2097164 bytes; data files may be at most 1048576"},
    };
    for (const Case& c : cases) {
        const std::string data = CopyData();
        const fs::path level = fs::path(data) / "levels/01.json";
        // mkfifo fails if the path already exists, so the copied level has to go first.
        fs::remove(level);
        c.make(level);
        const ProcessRun run = Socketfall("--headless --frames 5 --memory-store --data-dir " + data);
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_TRUE(run.Has(level.string() + ": " + c.expected)) << c.name << ": " << run.output;
        fs::remove_all(data);
    }
}

TEST_F(SocketfallProcess, BadArgumentsPrintWhatIsWrongAndTheUsage) {
    const ProcessRun run = Socketfall("--frames");
    EXPECT_EQ(run.exitCode, 2);
    // A single needle across the line break checks that the usage follows directly after the
    // reason.
    EXPECT_TRUE(run.Has("socketfall: --frames needs a value\nusage: socketfall"));
}

TEST_F(SocketfallProcess, VersionAndHelpAnswerAndExit) {
    const ProcessRun version = Socketfall("--version");
    EXPECT_EQ(version.exitCode, 0);
    // The version macro is joined to its neighbours by string literal concatenation, so the build
    // must define it as a quoted string.
    EXPECT_EQ(version.output, "socketfall " SOCKETFALL_PROJECT_VERSION "\n");
    const ProcessRun help = Socketfall("--help");
    EXPECT_EQ(help.exitCode, 0);
    // The leading newline and two spaces pin the option to the start of a line in the option list,
    // not to a mention elsewhere.
    EXPECT_TRUE(help.Has("usage: socketfall") && help.Has("\n  --frames N ")) << help.output;
    const ProcessRun man = Socketfall("--help=man");
    EXPECT_EQ(man.exitCode, 0);
    // rfind with position 0 can only match at the very start, so this is a prefix test: the page
    // must open with its title line and have nothing before it.
    EXPECT_EQ(man.output.rfind(".TH SOCKETFALL 6", 0), 0u);
    // In manual page source a literal hyphen is written with a backslash, so the option appears as
    // \-\-frames.
    EXPECT_TRUE(man.Has(".B \\-\\-frames N\n")) << man.output.substr(0, 2000);
}

TEST_F(SocketfallProcess, EventsLogHasOneJsonLinePerRaise) {
    const std::string log = (dir / "events.jsonl").string();
    ASSERT_EQ(Socketfall("--headless --frames 120 --memory-store --events-log " + log).exitCode, 0);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string lines = text.str();
    // The brace directly after the name shows that the event is the last field of its object.
    EXPECT_TRUE(lines.find("\"event\":\"LevelLoaded\"}") != std::string::npos) << lines;
    // Compares the first occurrence of each: the level has to be loaded before it starts.
    EXPECT_LT(lines.find("\"event\":\"LevelLoaded\""), lines.find("\"event\":\"LevelStart\""));
    EXPECT_TRUE(lines.find("\"event\":\"LoadSceneFinish\"}") != std::string::npos);
}

TEST_F(SocketfallProcess, AudioOutWritesTheHeadlessMixOnTheFrameClock) {
    const std::string wav = (dir / "mix.wav").string();
    const ProcessRun run = Socketfall("--headless --frames 120 --memory-store --audio-out " + wav);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto clip = Engine::Audio::LoadClip(wav);
    // Headless sound is tied to the number of frames, not to real time, so the clip's format and
    // exact length can be checked however fast the machine is.
    EXPECT_EQ(clip->sampleRate, 48000);
    EXPECT_EQ(clip->channels, 2);
    // At 60 frames a second each game frame covers 48000 / 60 = 800 sample frames, so 120 of them
    // give 96000, or two seconds.
    EXPECT_EQ(clip->Frames(), 120u * 800u) << "two seconds at 60 frames a second";
    double sum = 0.0, peak = 0.0;
    for (float v : clip->samples) {
        // Squares are summed in double so that adding many small values does not lose precision.
        // The sum runs over the samples of both channels.
        sum += double(v) * v;
        peak = std::fmax(peak, std::fabs(v));
    }
    // The root mean square must exceed 0.01 of full scale, about -40 dB. A file of the right
    // length filled with silence would otherwise pass.
    EXPECT_GT(std::sqrt(sum / clip->samples.size()), 0.01) << "the music plays";
    EXPECT_LE(peak, 1.0);
    // The command line is well formed, but the folder for the output does not exist. That is a
    // failure of the run, so the code is 1 and not 2.
    EXPECT_EQ(
        Socketfall("--headless --frames 1 --memory-store --audio-out " + (dir / "no/such/dir.wav").string())
            .exitCode,
        1);
}

// The switches the player left off in the settings are off in the next run:
// a whole level played by the bot is silent, and with only the music off its effects are heard.
TEST_F(SocketfallProcess, SoundAndMusicSwitchedOffInTheSaveMakeTheNextRunSilent) {
    // Loudness as the root mean square of the samples. The divisor is at least 1, so an empty clip
    // gives 0 rather than a division by zero.
    auto rms = [](const std::string& wav) {
        const auto clip = Engine::Audio::LoadClip(wav);
        double sum = 0.0;
        for (float v : clip->samples) sum += double(v) * v;
        return std::sqrt(sum / std::max<size_t>(1, clip->samples.size()));
    };
    // Only the music is off at this point. The same save is used throughout, so the setting also
    // holds for the second recording.
    ASSERT_EQ(Socketfall("--save-file " + save + " --set-save MusicState=int:0").exitCode, 0);
    const std::string effects = (dir / "effects.wav").string();
    ASSERT_EQ(Socketfall("--headless --autoplay 1 --seed 1 --save-file " + save + " --audio-out " + effects)
                  .exitCode,
              0);
    // This run proves that effects can be heard with the music off. Without it, the silent result
    // below could come from a recording that never works.
    EXPECT_GT(rms(effects), 0.01) << "the put clicks, coins and the win stinger";
    // Adds the second switch to a save where MusicState is already 0, so both are off now.
    ASSERT_EQ(Socketfall("--save-file " + save + " --set-save SoundFxState=int:0").exitCode, 0);
    const std::string silent = (dir / "silent.wav").string();
    ASSERT_EQ(Socketfall("--headless --autoplay 1 --seed 1 --save-file " + save + " --audio-out " + silent)
                  .exitCode,
              0);
    EXPECT_LT(rms(silent), 1e-4) << "below -80 dBFS";
}

// A window and a sound device: the desktop path, with SDL's dummy driver where there is no sound card.
// The window is SDL's offscreen one: on a shared display another test's window can take the focus,
// and a game that loses the focus pauses its sound, as a phone game should.
TEST_F(SocketfallProcess, AudioOutRecordsWhatTheSoundDevicePlaysInAWindow) {
    const std::string wav = (dir / "device.wav").string();
    // A shown window's GL driver keeps a few allocations to the end that are not the game's.
    const ProcessRun run =
        Socketfall("--frames 90 --memory-store --audio-out " + wav,
                   "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto clip = Engine::Audio::LoadClip(wav);
    EXPECT_EQ(clip->channels, 2);
    // The length follows the device's clock, not the frame count, so it cannot be compared exactly
    // as in the headless test. 90 frames last 1.5 s at 60 a second, and a third of that is enough
    // to pass on a slow machine.
    EXPECT_GT(clip->Length(), 0.5) << "the device pulled in real time for the 1.5 s of frames";
    double sum = 0.0;
    for (float v : clip->samples) sum += double(v) * v;
    EXPECT_GT(std::sqrt(sum / clip->samples.size()), 0.01);
}

// The start-up report times the first frame that shows the level, which comes
// after the backdrop colour; each quality draws it.
TEST_F(SocketfallProcess, StartupReportNamesTheFirstDrawnGameFrameAtEitherQuality) {
    // The empty entry runs with no quality option, so the default is covered as well as low and
    // high.
    for (const char* quality : {"", "--quality low", "--quality high"}) {
        const ProcessRun run =
            Socketfall(std::string("--frames 10 --memory-store --report-startup ") + quality,
                       "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        double drawn = 0.0, backdrop = 0.0;
        // The report is found by its opening words because other lines may come before it; parsing
        // then starts at that offset.
        const size_t at = run.output.find("startup: first game frame drawn ");
        ASSERT_NE(at, std::string::npos) << quality << "\n" << run.output;
        // sscanf returns how many numbers it converted. Requiring 2 stops the test before it
        // compares the zeros the variables start with.
        ASSERT_EQ(std::sscanf(run.output.c_str() + at,
                              "startup: first game frame drawn %lf ms after the process started "
                              "(the backdrop colour at %lf ms",
                              &drawn, &backdrop),
                  2)
            << run.output;
        EXPECT_GT(backdrop, 0.0);
        // Strictly later: were the report to time the backdrop as the first game frame, the two
        // values would be equal.
        EXPECT_GT(drawn, backdrop) << quality;
    }
}

// A first run where a window cannot be shown, or sound cannot play: one line
// each, in the player's words. Without a display the game does not run
// invisibly; without a sound card (forced through ALSA, whatever this machine
// has) ALSA's own error lines stay out of the way.
TEST_F(SocketfallProcess, NoDisplayOrNoSoundCardIsOneLine) {
    // Unsetting the variables imitates a machine without a display even when the tests run on a
    // desktop. SDL_VIDEODRIVER goes too, since an inherited offscreen driver would let a window
    // open after all.
    const ProcessRun noDisplay =
        Socketfall("--frames 5 --memory-store", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(noDisplay.exitCode, 1) << noDisplay.output;
    EXPECT_EQ(Count(noDisplay.output, "\n"), 1u) << noDisplay.output;
    EXPECT_TRUE(noDisplay.Has("no display")) << noDisplay.output;
    EXPECT_TRUE(noDisplay.Has("--headless plays without one")) << noDisplay.output;

    // The offscreen driver lets the window open, so the missing sound card is the only thing wrong
    // in this run.
    const ProcessRun alsa = Socketfall("--frames 5 --memory-store",
                                       "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa AUDIODEV=no-such-card "
                                       "ASAN_OPTIONS=detect_leaks=0");
    // Lack of sound does not stop the game, unlike lack of a display: the run plays its frames and
    // exits 0.
    EXPECT_EQ(alsa.exitCode, 0) << alsa.output;
    EXPECT_EQ(Count(alsa.output, "ALSA lib"), 0u) << alsa.output;
    EXPECT_EQ(Count(alsa.output, "socketfall: no sound"), 1u) << alsa.output;
}

TEST_F(SocketfallProcess, EmptySceneStartPathStartsTheHubOnce) {
    // The run lasts 200 frames, long enough for a second start of the hub to show up as a repeated
    // line in the counts below.
    const ProcessRun run = Socketfall("--headless --frames 200 --memory-store --start-from-empty-scene");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Count(run.output, "Create level List\n"), 1u);
    EXPECT_EQ(Count(run.output, "Initalized Level: Level 1\n"), 1u);
}

// Runs a table of command lines against one scratch folder and checks exit code and message for
// each. A code of 2 means the command line was refused; 1 means it was accepted but the work
// failed.
TEST_F(SocketfallProcess, CommandLineFaultsAreRefusedOrReportedAndNothingIsWritten) {
    struct Case {
        std::string args;
        int exitCode;
        std::string expected;
    };
    // Its parent folder does not exist either. The check after the loop shows that the game does
    // not create that folder on the way to failing.
    const std::string missing = (dir / "missing" / "save.sqlite").string();
    const fs::path link = dir / "link-to-save";
    // The save has not been created yet, so the link points at nothing. The game must still
    // recognise that writing through it would land on the save.
    fs::create_symlink(save, link);
    // /dev/full is a Linux device that opens normally and then fails every write for lack of
    // space. It exercises errors found while writing or closing, which a check at opening would
    // miss. The "-wal" name is the write-ahead log SQLite keeps beside a database.
    const std::vector<Case> cases = {
        // Known keys are checked for their type when set.
        {"--save-file " + save + " --set-save Level=string:9", 2,
         "\"Level\" holds an int, but it holds the string \"9\", not an int"},
        {"--save-file " + save + " --set-save Stars2=int:7", 2, "outside 0 to 3 stars"},
        {"--headless --frames 5 --memory-store --set-save Level=int:3", 2, "--set-save edits the save file"},
        {"--sample '' --headless --frames 5", 2, "--sample needs a sample's name"},
        {"--save-file " + missing + " --set-save Currency0=int:1", 1, "does not exist; create it first"},
        // No output may land on the save, its log or copies, however it is named.
        {"--headless --frames 5 --save-file " + save + " --events-log " + save, 2,
         "would overwrite the save"},
        {"--headless --frames 5 --save-file " + save + " --record-input " + save + "-wal", 2,
         "would overwrite the save"},
        {"--headless --frames 5 --save-file " + save + " --layout-log " + link.string(), 2,
         "would overwrite the save"},
        {"--headless --frames 5 --save-file " + save + " --audio-out " + save + ".last-good", 2,
         "would overwrite the save"},
        {"--headless --frames 5 --memory-store --audio-out " + std::string(SOCKETFALL_BUILD_DATA) +
             "/config/levels.json",
         2, "would overwrite the game's data"},
        {"--headless --frames 5 --memory-store --events-log " + (dir / "a.log").string() + " --layout-log " +
             (dir / "a.log").string(),
         2, "both write"},
        // Every output says once that it could not be written, and the run exits 1.
        {"--headless --frames 60 --memory-store --record-input /dev/full", 1,
         "could not write the input recording '/dev/full'"},
        {"--headless --frames 60 --memory-store --layout-log /dev/full", 1,
         "could not write the layout log '/dev/full'"},
        {"--headless --frames 60 --memory-store --audio-out /dev/full", 1,
         "could not write the sound recording '/dev/full'"},
        {"--headless --frames 5 --save-file ''", 2, "--save-file needs a path, not an empty value\nusage:"},
        {"--headless --frames 5 --memory-store --data-dir ''", 2, "--data-dir needs a path"},
        {"--print-save --save-file " + missing, 1, "there is no save file at '" + missing + "'"},
        {"--save-file " + save + " --set-save Level=int:x", 2, "is not a valid int; use KEY=int:N"},
        {"--save-file " + save + " --set-save Level=int:5 --set-save Vol=nope", 2, "\nusage: socketfall"},
        {"--headless --frames 60 --memory-store --events-log /dev/full", 1,
         "could not write the events log '/dev/full'"},
        {"--headless --autoplay 1 --frame-time 1e-300 --memory-store", 2, "--frame-time must be"},
    };
    for (const Case& c : cases) {
        const ProcessRun run = Socketfall(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args << "\n" << run.output;
        EXPECT_TRUE(run.Has(c.expected)) << c.args << "\n" << run.output;
        // A failed write can come up again each time the file is flushed or closed, so these
        // counts allow one report at most.
        EXPECT_LE(Count(run.output, "could not write the events log"), 1u) << run.output;
        EXPECT_LE(Count(run.output, "could not write the input recording"), 1u) << run.output;
    }
    // Neither command that named the missing path may have made its folder. The check after this
    // one also accepts a save that was never created, because its && stops at the missing file.
    EXPECT_FALSE(fs::exists(dir / "missing"));
    // The half-valid --set-save list applied nothing.
    EXPECT_FALSE(fs::exists(save) && Socketfall("--print-save --save-file " + save).Has("Level"));
}

TEST_F(SocketfallProcess, ADamagedReplayIsRefusedNamingItsLine) {
    // line is the replay's content, which can span two lines, and expected is what follows the
    // file name in the message, starting with the number of the line at fault.
    struct Case {
        std::string line, expected;
    };
    // Numbers fail in different ways: 1e400 is too large for a double, 1e39 fits a double but not
    // a float, and 18446744073709551615 is a whole number too big to serve as a frame. The
    // thousand nested brackets check that deep input is refused with a short field path.
    const std::vector<Case> cases = {
        {"{\"window\": {\"width\": \"wide\", \"height\": 10}}", "line 1: \"window\" needs whole numbers"},
        {"{\"window\": 5}", "line 1: \"window\" needs whole numbers"},
        {"{\"frame\": 3, \"type\": \"down\", \"x\": 1e39, \"y\": 4}",
         "line 1: needs numbers \"x\" and \"y\""},
        {"{\"frame\": 3, \"type\": \"down\", \"x\": 1e400, \"y\": 4}",
         "line 1: field 'x' holds the number 1e400"},
        {"{\"frame\": 18446744073709551615, \"type\": \"down\", \"x\": 1, \"y\": 4}",
         "line 1: needs a whole, non-negative \"frame\""},
        {"{\"x\": " + std::string(1000, '[') + std::string(1000, ']') + "}", "line 1: field 'x[0][0][0]"},
        {"{\"frame\": 3, \"type\": 7, \"x\": 1, \"y\": 4}", "line 1: \"type\" must be a string"},
        // Earlier events would be rescaled by a second window size.
        {"{\"window\":{\"width\":10,\"height\":10}}\n{\"window\":{\"width\":20,\"height\":20}}",
         "line 2: a second \"window\" line"},
        // Read no further than the limit, however long the line.
        // NOLINTNEXTLINE(bugprone-string-constructor): a line far past the limit is the case.
        {std::string(50'000'000, ' ') + "{}", "line 1: longer than 4096 bytes"},
        {"{\"frame\": 3, \"dt\": -0.5}", "line 1: \"dt\" must be a number of seconds from 0 to 10"},
        {"{\"frame\": 3, \"dt\": \"soon\"}", "line 1: \"dt\" must be a number of seconds"},
        {"{\"frame\": -3, \"dt\": 0.02}", "line 1: needs a whole, non-negative \"frame\""},
    };
    const fs::path replay = dir / "replay.jsonl";
    for (const Case& c : cases) {
        // Opening the stream truncates the file, so each case replaces the one before. It closes
        // at the end of the statement, before the game reads it.
        std::ofstream(replay) << c.line << "\n";
        const ProcessRun run = Socketfall("--headless --frames 5 --memory-store --replay " + replay.string());
        // Lines are cut to 80 characters in failure messages because one case is 50 million
        // characters long.
        EXPECT_EQ(run.exitCode, 1) << c.line.substr(0, 80) << "\n" << run.output.substr(0, 400);
        EXPECT_TRUE(run.Has("replay '" + replay.string() + "', " + c.expected)) << run.output.substr(0, 400);
        EXPECT_LT(run.output.size(), 400u) << "a refusal quotes only a short prefix";
    }
    // mkfifo needs a free path. No process writes to the fifo, so a game that simply opened it for
    // reading would wait forever.
    fs::remove(replay);
    ASSERT_EQ(::mkfifo(replay.c_str(), 0644), 0);
    const ProcessRun fifo = Socketfall("--headless --frames 5 --memory-store --replay " + replay.string());
    EXPECT_EQ(fifo.exitCode, 1);
    EXPECT_TRUE(fifo.Has("it is not a regular file")) << fifo.output;
}

TEST_F(SocketfallProcess, AutoplayWithFramesLongerThanTheEngineStepStillFinishesItsLevels) {
    // Headless, and in a window when there is a display to open one on (with the sound device
    // and the leak check as for the other windowed run).
    std::vector<std::pair<std::string, std::string>> modes = {{"--headless", ""}};
    // The windowed mode is added only when DISPLAY is set, so the test also passes on machines
    // without a screen. This mode passes no option, as a window is the default.
    if (std::getenv("DISPLAY")) modes.push_back({"", "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0"});
    for (const auto& [mode, env] : modes) {
        // Two sizes, so that each frame has to be worked through in several engine steps, or many,
        // and the bot still wins.
        for (const char* frameTime : {"10", "100"}) {
            const ProcessRun run =
                Socketfall(mode + " --memory-store --seed 1 --autoplay 1 --frame-time " + frameTime, env);
            EXPECT_EQ(run.exitCode, 0) << mode << " " << frameTime << "\n" << run.output;
            EXPECT_TRUE(run.Has("level 1 won")) << mode << " " << frameTime << "\n" << run.output;
            EXPECT_TRUE(run.Has("autoplay: 1/1 won")) << mode << " " << frameTime << "\n" << run.output;
        }
    }
}

TEST_F(SocketfallProcess, ASecondCopyOnTheSameSaveSaysItIsInUseAndExits) {
    // The shell starts the game in the background and prints its process id. The game's own output
    // goes to /dev/null, both to keep the id alone in the pipe and so that the game does not hold
    // the pipe open. The large frame count keeps it running while the other copies are tried.
    const std::string command = std::string(SOCKETFALL_EXE) + " --headless --frames 2000000 --save-file " +
                                save + " >/dev/null 2>&1 & echo $!";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    long pid = 0;
    ASSERT_EQ(fscanf(pipe, "%ld", &pid), 1);
    // Waits for the shell, which ends after the echo, not for the game in the background.
    pclose(pipe);
    // The first copy holds the save once it has written the play order.
    for (int i = 0; i < 200 && !Socketfall("--print-save --save-file " + save).Has("LevelList"); ++i)
        ::usleep(20000);
    // Both attempts finish before the first copy is killed, so each meets a save that is still
    // held. One wants to play and the other only to edit; both must be turned away.
    const ProcessRun second = Socketfall("--headless --frames 5 --save-file " + save);
    const ProcessRun edit = Socketfall("--save-file " + save + " --set-save Level=int:50");
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    // The results are checked after the kill, so a failed expectation cannot leave the long run
    // behind.
    for (const ProcessRun& run : {second, edit}) {
        EXPECT_EQ(run.exitCode, 1) << run.output;
        // Compared in full: the message is the whole output, with no play order line or database
        // error around it.
        EXPECT_EQ(run.output, "socketfall: save file '" + save +
                                  "' is in use by another copy of the game; close "
                                  "that copy first\n");
    }
    // Level=int:50 must not have been stored by the refused edit, and the first copy is not
    // expected to have won a level.
    EXPECT_FALSE(Socketfall("--print-save --save-file " + save).Has("\"Level\""));
}

TEST_F(SocketfallProcess, ZeroPanelDelaysContinueToTheNextLevelSafely) {
    // One delay is set to zero at a time, leaving the other at its shipped value.
    for (const std::string key : {"successPanelAppearTime", "failPanelAppearTime"}) {
        const std::string data = CopyData();
        const fs::path settings = fs::path(data) / "config/game_settings.json";
        std::ifstream in(settings);
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        // Searches for the key with its quotes, colon and space, which is key.size() + 4
        // characters. Unlike Replace, this does not need to know the value being replaced.
        const auto at = s.find("\"" + key + "\": ");
        ASSERT_NE(at, std::string::npos);
        // The value ends at the next comma, line break or closing brace. For example,
        // "failPanelAppearTime": 1.0, becomes "failPanelAppearTime": 0, with its comma kept.
        const auto end = s.find_first_of(",\n}", at + key.size() + 4);
        s.replace(at, end - at, "\"" + key + "\": 0");
        std::ofstream(settings) << s;
        // Two levels are asked for because the second win is possible only if the game moves on
        // after the first with the changed delay.
        const ProcessRun run =
            Socketfall("--headless --memory-store --seed 1 --autoplay 2 --data-dir " + data);
        EXPECT_EQ(run.exitCode, 0) << key << "\n" << run.output;
        EXPECT_TRUE(run.Has("autoplay: 2/2 won")) << key << "\n" << run.output;
        fs::remove_all(data);
    }
}

TEST_F(SocketfallProcess, LevelAndCoinsStopAtTheirLargestValueInsteadOfWrapping) {
    struct Case {
        // An assignment as --set-save takes it, placed at or near the largest 32-bit signed value.
        std::string start;
        int levels;
        std::string expected;
    };
    // 2147483647 is the largest 32-bit signed integer. Level starts there, so one win would push
    // it over. The coins start 7 below it, and three wins must bring them to the limit and hold
    // them there.
    const std::vector<Case> cases = {
        {"Level=int:2147483647", 1, "\"Level\":{\"int\":2147483647}"},
        {"Currency0=int:2147483640", 3, "\"Currency0\":{\"int\":2147483647}"},
    };
    for (const Case& c : cases) {
        // Each case needs its own save; otherwise the second would start with the first one's
        // Level.
        fs::remove(save);
        ASSERT_EQ(Socketfall("--save-file " + save + " --set-save " + c.start).exitCode, 0);
        const ProcessRun run =
            Socketfall("--headless --seed 1 --autoplay " + std::to_string(c.levels) + " --save-file " + save);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const ProcessRun printed = Socketfall("--print-save --save-file " + save);
        EXPECT_TRUE(printed.Has(c.expected)) << c.start << "\n" << printed.output;
    }
}

TEST_F(SocketfallProcess, DamagedStoredValuesAreRepairedWithOneLineAndKeptAside) {
    // problem is part of the reason the game prints, and aside is a fragment of the old value as
    // it must appear in the save afterwards.
    struct Case {
        std::string key, assignment, problem, aside;
    };
    // 120000 characters of nested arrays, to show that the reader stops at a depth limit and does
    // not quote the whole value.
    const std::string deep = std::string(60000, '[') + std::string(60000, ']');
    // The cases cover each way a stored value can be wrong: type, range, repeated entries and
    // nesting. With 120 levels a list entry must be 0 to 119, so 500 and -1 are both outside,
    // while the second 6 is in range but repeated.
    const std::vector<Case> cases = {
        {"Level", "Level=string:seven", "it holds the string \"seven\", not an int",
         "{\"string\":\"seven\"}"},
        {"Level", "Level=int:-4", "below 0", "{\"int\":-4}"},
        {"Currency0", "Currency0=float:2.5", "it holds the float 2.5", "{\"float\":2.5}"},
        {"LevelList", "LevelList=int:3", "it is not a string", "{\"int\":3}"},
        {"LevelList", "LevelList=string:{\"levels\":[0,1,2,3,4,5,6,500]}", "holds 500, outside", "500]"},
        {"LevelList", "LevelList=string:{\"levels\":[0,1,2,3,4,5,6,6]}", "holds 6 twice", "6,6]"},
        {"LevelList", "LevelList=string:{\"levels\":[-1,1,2,3,4,5,6,7]}", "holds -1, outside", "[-1,"},
        {"LevelList", "LevelList=string:{\"levels\":[18446744073709551615]}",
         "holds 18446744073709551615, which is not a 32-bit integer", "615]"},
        {"LevelList", "LevelList=string:" + deep, "nests arrays and objects deeper than", "[[[["},
        {"Stars3", "Stars3=int:4", "it holds the int 4, outside 0 to 3 stars", "{\"int\":4}"},
        {"Stars3", "Stars3=string:three", "it holds the string \"three\", not an int",
         "{\"string\":\"three\"}"},
        {"BestTime3", "BestTime3=float:-2.5", "it holds the float -2.500000, below 0", "{\"float\":-2.5}"},
        {"BestTime3", "BestTime3=int:20", "it holds the int 20, not a float", "{\"int\":20}"},
    };
    for (const Case& c : cases) {
        fs::remove(save);
        // Written past the game's checks, as damage would be: --set-save refuses these values.
        {
            // The inner scope destroys the store before the game is started, since a save still
            // held elsewhere is refused as in use.
            Engine::SqliteStore store(save);
            // An unrelated value that every case must find unchanged after the repair.
            store.SetInt("Currency1", 5);
            Engine::ApplyAssignment(store, c.assignment);
        }
        const ProcessRun run = Socketfall("--headless --frames 30 --seed 1 --save-file " + save);
        EXPECT_EQ(run.exitCode, 0) << c.assignment.substr(0, 80) << "\n" << run.output.substr(0, 2000);
        // The key and the opening bracket are part of the needle, so the count covers reports
        // about this key only.
        const std::string line = "stored \"" + c.key + "\" is damaged (";
        EXPECT_EQ(Count(run.output, line), 1u) << run.output.substr(0, 2000);
        EXPECT_TRUE(run.Has(c.problem)) << run.output.substr(0, 2000);
        EXPECT_LT(run.output.size(), 2000u) << "messages quote only a short prefix";
        const ProcessRun printed = Socketfall("--print-save --save-file " + save);
        // The old value moves to a key of the same name with ".damaged" added, so nothing the
        // player had is thrown away.
        EXPECT_TRUE(printed.Has("\"" + c.key + ".damaged\":")) << printed.output.substr(0, 500);
        EXPECT_TRUE(printed.Has(c.aside)) << printed.output.substr(0, 500);
        EXPECT_TRUE(printed.Has("\"Currency1\":{\"int\":5}")) << "the rest of the save is untouched";
        // The repaired save starts without a word.
        EXPECT_FALSE(Socketfall("--headless --frames 5 --save-file " + save).Has("damaged ("));
    }
}

// A save from before the records loads without a word; the first wins start
// the records, which --print-save shows with the rest of the save.
TEST_F(SocketfallProcess, ASaveWithoutRecordsLoadsSilentlyAndItsWinsStartTheRecords) {
    // Sets progress and coins but no Stars or BestTime keys, which is the shape of a save without
    // records.
    ASSERT_EQ(
        Socketfall("--save-file " + save + " --set-save Level=int:0 --set-save Currency0=int:40").exitCode,
        0);
    const ProcessRun run = Socketfall("--headless --seed 1 --autoplay 2 --save-file " + save);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(run.Has("Stars")) << run.output;
    EXPECT_FALSE(run.Has("damaged")) << run.output;
    const ProcessRun printed = Socketfall("--print-save --save-file " + save);
    // Two wins from Level 0 fill records 0 and 1 and leave Level at 2. The best times are matched
    // only up to their type, since the exact seconds are not what is being checked.
    for (const char* key : {"\"Stars0\":{\"int\":3}", "\"Stars1\":{\"int\":3}", "\"BestTime0\":{\"float\":",
                            "\"BestTime1\":{\"float\":", "\"Level\":{\"int\":2}"})
        EXPECT_TRUE(printed.Has(key)) << key << "\n" << printed.output;
}

TEST_F(SocketfallProcess, RowsTheSaveCannotDecodeAreNamedInTheLogAndKeptAside) {
    // This run creates the database and its kv table, which the direct insert below needs.
    ASSERT_EQ(Socketfall("--save-file " + save + " --set-save Currency0=int:70").exitCode, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(save.c_str(), &db), SQLITE_OK);
    // Type 0 is the tag for an int, but the value is the text 'five'. The row goes in through
    // SQLite itself to get a tag and value that disagree.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO kv VALUES ('Level', 0, 'five')", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed before the game starts, so that the test's own connection cannot stand in the way of
    // the run.
    sqlite3_close(db);
    const ProcessRun run = Socketfall("--headless --frames 30 --seed 1 --save-file " + save);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Count(run.output,
                    "entry 'Level' is damaged (it is tagged int but its value is not an integer); its "
                    "old value is kept aside as 'Level.damaged'"),
              1u)
        << run.output;
    const ProcessRun printed = Socketfall("--print-save --save-file " + save);
    // The row has no usable typed value, so what is kept is a string describing its tag and its
    // raw content.
    EXPECT_TRUE(printed.Has("\"Level.damaged\":{\"string\":\"type 0, value 'five'\"}")) << printed.output;
    EXPECT_TRUE(printed.Has("\"Currency0\":{\"int\":70}")) << printed.output;
}

TEST_F(SocketfallProcess, DailyPlaysThatDaysLevelHeadlessAndKeepsItsRecordsBesideTheProgression) {
    // Progress is set to 2 so that the check at the end can tell whether the daily level moved it.
    ASSERT_EQ(Socketfall("--save-file " + save + " --set-save Level=int:2").exitCode, 0);
    const ProcessRun run =
        Socketfall("--headless --daily 2027-01-03 --autoplay 1 --seed 1 --save-file " + save);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Has("Initalized Level: Daily 3 Jan\n")) << run.output;
    EXPECT_TRUE(run.Has("\ndaily 2027-01-03 won ")) << run.output;
    EXPECT_TRUE(run.Has("autoplay: 1/1 won")) << run.output;
    const ProcessRun printed = Socketfall("--print-save --save-file " + save);
    // The record keys end in the date without its hyphens: 2027-01-03 becomes 20270103, so each
    // day has its own pair.
    EXPECT_TRUE(printed.Has("\"DailyBestTime20270103\":{\"float\":")) << printed.output;
    EXPECT_TRUE(printed.Has("\"DailyStars20270103\":{\"int\":")) << printed.output;
    EXPECT_TRUE(printed.Has("\"Level\":{\"int\":2}")) << printed.output;
    // The opening quote in the needle matters: "DailyStars20270103" contains Stars, but not
    // directly after a quote, so only catalogue records would match.
    EXPECT_FALSE(printed.Has("\"Stars")) << "no catalogue level was won";

    // 2027 is not a leap year, so 29 February does not exist. The text has the right shape, which
    // means the day must be checked against the calendar and not only the format.
    const ProcessRun bad = Socketfall("--headless --daily 2027-02-29 --memory-store");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.Has("--daily expects a date as YYYY-MM-DD")) << bad.output;
}
