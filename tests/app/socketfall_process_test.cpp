// The socketfall executable driven as a tester would: real processes, real save files.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/audio/audio_clip.h"

namespace fs = std::filesystem;

namespace {

// Levels listed in the shipped catalogue.
constexpr int kShippedLevels = 30;

struct ProcessRun {
    int exitCode = -1;
    std::string output;
    bool Has(const std::string& text) const { return output.find(text) != std::string::npos; }
};

ProcessRun Socketfall(const std::string& args, const std::string& environment = "") {
    const std::string command = environment + " " + std::string(SOCKETFALL_EXE) + " " + args + " 2>&1";
    ProcessRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

size_t Count(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

class SocketfallProcess : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("socketfall-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        save = (dir / "save.sqlite").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    /// A copy of the shipped data to damage.
    std::string CopyData() {
        const fs::path data = dir / "data";
        fs::copy(SOCKETFALL_DATA, data, fs::copy_options::recursive);
        return data.string();
    }
    static void Replace(const fs::path& file, const std::string& from, const std::string& to) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        const auto at = s.find(from);
        ASSERT_NE(at, std::string::npos) << from << " not in " << file;
        s.replace(at, from.size(), to);
        std::ofstream(file) << s;
    }

    fs::path dir;
    std::string save;
};

// The play order of a fresh install: every shipped level in catalogue order.
std::string NaturalOrder() {
    std::string list = "[";
    for (int i = 0; i < kShippedLevels; ++i) list += (i ? "," : "") + std::to_string(i);
    return list + "]";
}

}  // namespace

TEST_F(SocketfallProcess, HeadlessRunOnAFreshSaveCreatesTheNaturalOrderAndNoLevel) {
    const ProcessRun run = Socketfall("--headless --frames 300 --seed 1 --save-file " + save);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Count(run.output, "Create level List\n"), 1u);
    EXPECT_TRUE(run.Has("Initalized Level: Level 1\n"));
    const ProcessRun printed = Socketfall("--print-save --save-file " + save);
    EXPECT_EQ(printed.output, "{\"LevelList\":{\"string\":\"{\\\"levels\\\":" + NaturalOrder() + "}\"}}\n");
}

TEST_F(SocketfallProcess, MemoryStoreRunExitsZeroAndKeepsNothing) {
    const ProcessRun run = Socketfall("--headless --frames 120 --memory-store");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(fs::exists(save));
}

TEST_F(SocketfallProcess, SaveEditsAreReadBackByTheNextRun) {
    ASSERT_EQ(
        Socketfall("--save-file " + save + " --set-save Level=int:3 --set-save Currency0=int:40").exitCode,
        0);
    ASSERT_EQ(
        Socketfall("--save-file " + save + " --set-save Vol=float:0.5 --set-save Name=string:a=b:c").exitCode,
        0);
    ASSERT_EQ(Socketfall("--save-file " + save + " --set-save Vol=delete").exitCode, 0);
    const ProcessRun printed = Socketfall("--print-save --save-file " + save);
    EXPECT_EQ(printed.output,
              "{\"Currency0\":{\"int\":40},\"Level\":{\"int\":3},\"Name\":{\"string\":\"a=b:c\"}}\n");
    const ProcessRun bad = Socketfall("--save-file " + save + " --set-save Level=int:x");
    EXPECT_EQ(bad.exitCode, 2);
}

TEST_F(SocketfallProcess, DamagedLevelListIsRepairedWithOneLineAndLosesNothingElse) {
    ASSERT_EQ(Socketfall("--save-file " + save + " --set-save LevelList=string:{\\\"levels\\\":[}" +
                         " --set-save Level=int:2 --set-save Currency0=int:70")
                  .exitCode,
              0);
    const ProcessRun run = Socketfall("--headless --frames 100 --seed 1 --save-file " + save);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Count(run.output, "\"LevelList\""), 1u) << run.output;
    EXPECT_TRUE(run.Has("Initalized Level: Level 3"))
        << "Level 2 with the natural order plays catalogue level 2";
    const ProcessRun printed = Socketfall("--print-save --save-file " + save);
    EXPECT_TRUE(printed.Has("{\"Currency0\":{\"int\":70},\"Level\":{\"int\":2},"));
    EXPECT_TRUE(printed.Has(NaturalOrder()));
}

TEST_F(SocketfallProcess, BadAuthoredDataStopsBeforeTheFirstFrameNamingFileAndField) {
    struct Case {
        std::string file, from, to, expected;
    };
    const std::vector<Case> cases = {
        {"config/levels.json", "\"loopStartIndex\": 2", "\"loopStartIndex\": 30",
         "data/config/levels.json: field 'loopStartIndex' is 30"},
        {"config/levels.json", "\"levels/01.json\"", "\"../../x.json\"",
         "field 'levelPrefabs[0]' leaves the data folder"},
        {"levels/01.json", "\"Cube\"", "\"Cubee\"",
         "data/levels/01.json: field 'stages[0].sockets[0].shape'"},
        {"levels/02.json", "\"name\"", "\"title\"", "data/levels/02.json: field 'name' is missing"},
        {"config/game_settings.json", "\"failPanelAppearTime\": 1.0", "\"failPanelAppearTime\": \"soon\"",
         "data/config/game_settings.json: field 'failPanelAppearTime' must be a number"},
        {"config/levels.json", "\"levelPrefabs\": [", "\"levelPrefabs\": [], \"x\": [",
         "field 'levelPrefabs' is empty"},
        {"config/sounds.json", "\"audioName\": \"Put\"", "\"audioName\": \"Pot\"",
         "data/config/sounds.json: field 'audioData[1].audioName' is \"Pot\"; entry 1 is the sound \"Put\""},
        {"config/sounds.json", "\"musicMixerGroup\": \"music\"", "\"musicMixerGroup\": \"radio\"",
         "field 'musicMixerGroup' names the group \"radio\""},
        // The authored data alone, without the sounds the build synthesises.
        {"config/sounds.json", "", "",
         "data/config/sounds.json: field 'audioData[0].clip' names \"sounds/collect.wav\", which cannot be "
         "played"},
    };
    for (const auto& c : cases) {
        const std::string data = CopyData();
        Replace(fs::path(data) / c.file, c.from, c.to);
        const ProcessRun run = Socketfall("--headless --frames 5 --memory-store --data-dir " + data);
        EXPECT_EQ(run.exitCode, 1) << c.file;
        EXPECT_TRUE(run.Has(c.expected)) << run.output;
        EXPECT_EQ(Count(run.output, "\n"), 1u) << run.output;
        fs::remove_all(data);
    }
}

TEST_F(SocketfallProcess, BadArgumentsPrintWhatIsWrongAndTheUsage) {
    const ProcessRun run = Socketfall("--frames");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.Has("socketfall: --frames needs a value\nusage: socketfall"));
}

TEST_F(SocketfallProcess, EventsLogHasOneJsonLinePerRaise) {
    const std::string log = (dir / "events.jsonl").string();
    ASSERT_EQ(Socketfall("--headless --frames 120 --memory-store --events-log " + log).exitCode, 0);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string lines = text.str();
    EXPECT_TRUE(lines.find("\"event\":\"LevelLoaded\"}") != std::string::npos) << lines;
    EXPECT_LT(lines.find("\"event\":\"LevelLoaded\""), lines.find("\"event\":\"LevelStart\""));
    EXPECT_TRUE(lines.find("\"event\":\"LoadSceneFinish\"}") != std::string::npos);
}

TEST_F(SocketfallProcess, AudioOutWritesTheHeadlessMixOnTheFrameClock) {
    const std::string wav = (dir / "mix.wav").string();
    const ProcessRun run = Socketfall("--headless --frames 120 --memory-store --audio-out " + wav);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto clip = Engine::Audio::LoadClip(wav);
    EXPECT_EQ(clip->sampleRate, 48000);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->Frames(), 120u * 800u) << "two seconds at 60 frames a second";
    double sum = 0.0, peak = 0.0;
    for (float v : clip->samples) {
        sum += double(v) * v;
        peak = std::fmax(peak, std::fabs(v));
    }
    EXPECT_GT(std::sqrt(sum / clip->samples.size()), 0.01) << "the music plays";
    EXPECT_LE(peak, 1.0);
    EXPECT_EQ(
        Socketfall("--headless --frames 1 --memory-store --audio-out " + (dir / "no/such/dir.wav").string())
            .exitCode,
        1);
}

// The switches the player left off in the settings are off in the next run:
// a whole level played by the bot is silent, and with only the music off its effects are heard.
TEST_F(SocketfallProcess, SoundAndMusicSwitchedOffInTheSaveMakeTheNextRunSilent) {
    auto rms = [](const std::string& wav) {
        const auto clip = Engine::Audio::LoadClip(wav);
        double sum = 0.0;
        for (float v : clip->samples) sum += double(v) * v;
        return std::sqrt(sum / std::max<size_t>(1, clip->samples.size()));
    };
    ASSERT_EQ(Socketfall("--save-file " + save + " --set-save MusicState=int:0").exitCode, 0);
    const std::string effects = (dir / "effects.wav").string();
    ASSERT_EQ(Socketfall("--headless --autoplay 1 --seed 1 --save-file " + save + " --audio-out " + effects)
                  .exitCode,
              0);
    EXPECT_GT(rms(effects), 0.01) << "the put clicks, coins and the win stinger";
    ASSERT_EQ(Socketfall("--save-file " + save + " --set-save SoundFxState=int:0").exitCode, 0);
    const std::string silent = (dir / "silent.wav").string();
    ASSERT_EQ(Socketfall("--headless --autoplay 1 --seed 1 --save-file " + save + " --audio-out " + silent)
                  .exitCode,
              0);
    EXPECT_LT(rms(silent), 1e-4) << "below -80 dBFS";
}

// A window and a sound device: the desktop path, with SDL's dummy driver where there is no sound card.
TEST_F(SocketfallProcess, AudioOutRecordsWhatTheSoundDevicePlaysInAWindow) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
    const std::string wav = (dir / "device.wav").string();
    // A shown window's GL driver keeps a few allocations to the end that are not the game's.
    const ProcessRun run = Socketfall("--frames 90 --memory-store --audio-out " + wav,
                                      "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto clip = Engine::Audio::LoadClip(wav);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_GT(clip->Length(), 0.5) << "the device pulled in real time for the 1.5 s of frames";
    double sum = 0.0;
    for (float v : clip->samples) sum += double(v) * v;
    EXPECT_GT(std::sqrt(sum / clip->samples.size()), 0.01);
}

// The start-up report times the first frame that shows the level, which comes
// after the backdrop colour; each quality draws it.
TEST_F(SocketfallProcess, StartupReportNamesTheFirstDrawnGameFrameAtEitherQuality) {
    for (const char* quality : {"", "--quality low", "--quality high"}) {
        const ProcessRun run =
            Socketfall(std::string("--frames 10 --memory-store --report-startup ") + quality,
                       "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        double drawn = 0.0, backdrop = 0.0;
        const size_t at = run.output.find("startup: first game frame drawn ");
        ASSERT_NE(at, std::string::npos) << quality << "\n" << run.output;
        ASSERT_EQ(std::sscanf(run.output.c_str() + at,
                              "startup: first game frame drawn %lf ms after the process started "
                              "(the backdrop colour at %lf ms",
                              &drawn, &backdrop),
                  2)
            << run.output;
        EXPECT_GT(backdrop, 0.0);
        EXPECT_GT(drawn, backdrop) << quality;
    }
}

TEST_F(SocketfallProcess, EmptySceneStartPathStartsTheHubOnce) {
    const ProcessRun run = Socketfall("--headless --frames 200 --memory-store --start-from-empty-scene");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Count(run.output, "Create level List\n"), 1u);
    EXPECT_EQ(Count(run.output, "Initalized Level: Level 1\n"), 1u);
}
