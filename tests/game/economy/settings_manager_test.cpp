/*
 * Checks that SettingsManager loads its flags from the store at start-up, and that each switch is
 * stored and passed on: vibration to the bus and the haptics, sound and music to the mixer
 * volumes. Values to be loaded at start-up are seeded before Boot, which brings up the hub. Bus
 * listeners are registered after Boot, because the bus is reached through the hub.
 */
#include "tests/game/game_test_support.h"

#include "engine/services/haptics.h"

using namespace GameTest;
using Corvanta::Managers::Events::BoolArgs;

namespace {

class Settings : public HubTest {
protected:
    /// Registers a VibrationChange listener that records each announced flag.
    void ListenForVibration() {
        // The reference cast throws std::bad_cast if the event carries another argument type, so a
        // wrong payload cannot be recorded as a flag.
        vibration.onCall = [this](EventArgs* args) {
            announced.push_back(dynamic_cast<BoolArgs&>(*args).value);
        };
        Bus().Register(EventTypes::VibrationChange, vibration.Handler(), false);
    }
    // The handler is bound to this probe's address. As a fixture member it outlives the
    // application, which TearDown destroys first.
    Probe vibration;
    std::vector<bool> announced;
};

TEST_F(Settings, FirstRunHasEverythingOnAndWritesNothing) {
    Boot();
    EXPECT_TRUE(settingsManager.SoundFx());
    EXPECT_TRUE(settingsManager.Music());
    EXPECT_TRUE(settingsManager.VibOn());
    // Counts are never negative, so a sum of 0 means that none of the three keys was written.
    EXPECT_EQ(store->Writes("SoundFxState") + store->Writes("MusicState") + store->Writes("VibrationState"),
              0);
}

struct StoredFlags {
    const char* name;
    int vibration, sound, music;
    bool vibOn, soundOn, musicOn;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in place of
// raw bytes.
void PrintTo(const StoredFlags& c, std::ostream* os) {
    *os << c.name;
}

class StoredSettings : public Settings, public ::testing::WithParamInterface<StoredFlags> {};

TEST_P(StoredSettings, OnlyAStoredOneReadsAsOn) {
    const auto& c = GetParam();
    store->SetInt("VibrationState", c.vibration);
    store->SetInt("SoundFxState", c.sound);
    store->SetInt("MusicState", c.music);
    Boot();
    EXPECT_EQ(settingsManager.VibOn(), c.vibOn);
    EXPECT_EQ(settingsManager.SoundFx(), c.soundOn);
    EXPECT_EQ(settingsManager.Music(), c.musicOn);
    // Boot steps a single frame, so the stored state must reach the mixer directly and not through
    // the half-second fade used for later switches.
    EXPECT_EQ(Audio().Parameter("SoundVolume"), c.soundOn ? 0.0f : -80.0f);
    EXPECT_EQ(Audio().Parameter("MusicVolume"), c.musicOn ? 0.0f : -80.0f);
}

// The 2 and -1 rows rule out a plain non-zero test: only exactly 1 reads as on.
INSTANTIATE_TEST_SUITE_P(Flags, StoredSettings,
                         ::testing::Values(StoredFlags{"AllOn", 1, 1, 1, true, true, true},
                                           StoredFlags{"AllOff", 0, 0, 0, false, false, false},
                                           StoredFlags{"TwoReadsOff", 2, 1, 2, false, true, false},
                                           StoredFlags{"NegativeReadsOff", 1, -1, 1, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, InitializeAnnouncesTheStoredVibrationFlagOnce) {
    store->SetInt("VibrationState", 0);
    Boot();
    ListenForVibration();
    // The run inside Boot came before the listener, so this second one is the only announcement
    // recorded.
    settingsManager.Initialize();
    EXPECT_EQ(announced, (std::vector<bool>{false}));
}

TEST_F(Settings, ChangeVibStoresAndAnnouncesOncePerCall) {
    Boot();
    ListenForVibration();
    settingsManager.ChangeVib(false);
    EXPECT_FALSE(settingsManager.VibOn());
    // The fallback -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(store->GetInt("VibrationState", -1), 0);
    settingsManager.ChangeVib(true);
    EXPECT_EQ(store->GetInt("VibrationState", -1), 1);
    EXPECT_EQ(announced, (std::vector<bool>{false, true}));
}

TEST_F(Settings, SwitchingSoundAndMusicStoresTheFlagAndFadesItsGroupOverHalfASecond) {
    Boot();
    settingsManager.SetSoundFx(false);
    EXPECT_FALSE(settingsManager.SoundFx());
    EXPECT_EQ(store->GetInt("SoundFxState", -1), 0);
    Step(15);  // a quarter of a second: on its way down
    const float halfway = Audio().Parameter("SoundVolume");
    // The range is wide so as not to fix the curve; a linear fade would be at -40 here.
    EXPECT_LT(halfway, -20.0f);
    EXPECT_GT(halfway, -80.0f);
    // 31 frames in all, 0.517 s, just past the half-second fade.
    Step(16);
    EXPECT_EQ(Audio().Parameter("SoundVolume"), -80.0f);
    EXPECT_EQ(Audio().Parameter("MusicVolume"), 0.0f);

    settingsManager.SetSoundFx(true);
    EXPECT_EQ(store->GetInt("SoundFxState", -1), 1);
    Step(31);
    EXPECT_EQ(Audio().Parameter("SoundVolume"), 0.0f);

    settingsManager.SetMusic(false);
    EXPECT_FALSE(settingsManager.Music());
    EXPECT_EQ(store->GetInt("MusicState", -1), 0);
    Step(31);
    EXPECT_EQ(Audio().Parameter("MusicVolume"), -80.0f);
    EXPECT_TRUE(settingsManager.SoundFx());
}

TEST_F(Settings, TheTimerFlagDefaultsOnAndIsStoredWhenSwitched) {
    Boot();
    EXPECT_TRUE(settingsManager.TimerOn());
    EXPECT_EQ(store->Writes("TimerOn"), 0);
    settingsManager.SetTimerOn(false);
    EXPECT_EQ(store->GetInt("TimerOn", -1), 0);
    store->SetInt("TimerOn", 2);
    settingsManager.Initialize();
    EXPECT_FALSE(settingsManager.TimerOn());
}

TEST_F(Settings, TheStoredVibrationFlagGatesTheHapticsFromStartUp) {
    store->SetInt("VibrationState", 0);
    Boot();
    auto& haptics = Engine::System<Engine::Haptics>();
    EXPECT_FALSE(haptics.Enabled());
    haptics.Play(Engine::Haptics::Pulse::Failure);
    EXPECT_TRUE(haptics.Records().empty());
    settingsManager.ChangeVib(true);
    haptics.Play(Engine::Haptics::Pulse::Failure);
    // One and not two: the pulse played while vibration was off was dropped, not queued.
    EXPECT_EQ(haptics.Count(Engine::Haptics::Pulse::Failure), 1u);
}

}  // namespace
