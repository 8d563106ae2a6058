// The settings panel and the tutorial hint on the game's real canvas, with the
// sounds the build synthesises: the cog pressed with the pointer, the switches
// flipped the same way, and what that does to the save, the clock and the
// mixer's real output.

#include "tests/game/game_test_support.h"

#include "engine/input/input.h"
#include "engine/services/haptics.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_renderer.h"
#include "game/core/event_runner.h"
#include "game/scenes/game_config.h"
#include "game/scenes/template_library.h"
#include "game/ui/game_panel.h"
#include "game/ui/settings_panel.h"
#include "tests/engine/audio/signal.h"

namespace GameTest {
namespace {

using Corvanta::Extensions::HXToggle;
using Corvanta::InputSystem::ControllerType;
using Corvanta::Managers::Audio::AudioID;
using Corvanta::Managers::Events::EventRunner;
using namespace Corvanta::Managers::Menu;
using namespace SignalTest;

// This is the length for one channel. The buffers hold twice as many floats, because the mixer's
// output has two interleaved channels.
constexpr int kFramesPerStep = 800;  // 48 kHz at 60 frames a second

// Plays the game's real sounds through the mixer while driving the settings panel by pointer, keys
// and focus events. SetUp stops short of booting, so a test can first put switches in the store or
// choose a control scheme; Play then boots and loads a level. From there time moves through
// Listen, which steps the game and renders the same stretch of sound, so fades in the mixer and on
// the canvas advance together.
class Pause : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        realCanvas = true;
        config_ = Socketfall::GameConfig::Load(SOCKETFALL_BUILD_DATA);
        // The sounds are decoded before the table is handed over, since the tests render the clips
        // and also read their samples to work out the expected loudness.
        config_.DecodeSounds();
        soundTable = config_.sounds;
        assetManager.prefabData.push_back({"CurrencyUI", Socketfall::FindTemplate("CurrencyUI")});
        input = &app->System<Engine::Input>();
        input->SetUiHitTest(Engine::UI::HitTest);
    }
    /// Boots, loads a level and lets the HUD fade in.
    void Play() {
        Boot();
        // Set after Boot, so the counts begin with the LevelLoaded raised just below.
        Bus().SetRaiseObserver([this](EventTypes type, EventArgs*) {
            ++raised[type];
            order.emplace_back(Corvanta::Managers::Events::EventTypeName(type));
        });
        Bus().InvokeEvent(EventTypes::LevelLoaded, nullptr);  // level progression raises LevelStart
        Listen(30);
    }
    /// Steps one frame per entry of `frames`, rendering the mixer after each.
    std::vector<float> Listen(int frames) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            Step();
            // The write position is kept as an index and the pointer is fetched again after the
            // resize, because growing the vector can move its storage. Each frame adds 1600
            // floats, so Listen(30) returns 48000 of them: half a second in two channels.
            const size_t at = out.size();
            out.resize(at + 2 * kFramesPerStep);
            app->FindSystem<Engine::Audio::AudioSystem>()->RenderNow(out.data() + at, kFramesPerStep);
        }
        return out;
    }
    // Focus and key events do not come through here; this one fills in the pointer part, with the
    // pressed flag set just for PointerDown.
    void Push(Engine::EventType type, glm::vec2 at = {}) {
        Engine::Event e;
        e.type = type;
        e.pointer = Engine::PointerEvent{1, at.x, at.y, type == Engine::EventType::PointerDown};
        input->Push(e);
    }
    // A tap where a player would tap: the centre of the element on screen.
    void Tap(const Engine::GameObject& object) {
        const glm::vec2 at = Engine::UI::RectOf(object).Center();
        // Uses Listen for its two frames, not a bare Step, so the mixer does not fall behind the
        // game during a tap. The samples of those frames are dropped.
        Push(Engine::EventType::PointerDown, at);
        Listen(1);
        Push(Engine::EventType::PointerUp, at);
        Listen(1);
    }
    void Tap(const Engine::Component& c) { Tap(c.GetGameObject()); }
    MenuManager& Menu() { return *Hub().menuManager; }
    GamePanel& Hud() { return *Menu().gamePanel; }
    SettingsPanel& Settings() { return *Menu().settingsPanel; }
    // Searches the settings panel's buttons, hidden ones included, and returns the first with this
    // name. A missing name throws with the name in the message, so the test fails there and not on
    // a null pointer later.
    const Engine::GameObject& Named(const char* name) {
        std::vector<Engine::UI::Button*> buttons;
        Settings().GetGameObject().GetComponentsInChildren<Engine::UI::Button>(buttons, true);
        for (auto* button : buttons)
            if (button->GetGameObject().Name() == name) return button->GetGameObject();
        throw std::runtime_error(std::string("no button ") + name);
    }
    /// Opens the panel with the cog and waits for its fade and the time-scale glide.
    void OpenWithTheCog() {
        Tap(*Hud().settingsButton);
        // 30 frames is 0.5 s, comfortably more than the 18 frames of the 0.3 s time-scale glide.
        Listen(30);
    }
    static glm::vec2 Knob(const HXToggle& toggle) {
        return toggle.icon->GetComponent<Engine::UI::RectTransform>()->anchoredPosition;
    }
    double TimeScale() const { return app->Time().timeScale; }
    // Only queues the event. It takes effect in the next frame, which is why the callers follow it
    // with Listen(1).
    void Focus(bool gained) {
        Engine::Event e;
        e.type = gained ? Engine::EventType::FocusGained : Engine::EventType::FocusLost;
        input->Push(e);
    }

    Socketfall::GameConfig config_;
    Engine::Input* input = nullptr;
    // A lookup of a type not yet present inserts it with 0. A check that the map is empty
    // therefore holds only if nothing was looked up since the last clear.
    std::map<EventTypes, int> raised;
    std::vector<std::string> order;
};

TEST_F(Pause, TheCogOpensThePanelWhichStopsGameTimeInAThirdOfASecondAndItsCloseButtonResumes) {
    Play();
    EXPECT_FALSE(Settings().GetGameObject().ActiveSelf()) << "built hidden";
    order.clear();
    Tap(*Hud().settingsButton);
    EXPECT_EQ(order, std::vector<std::string>{"OnPause"});
    EXPECT_TRUE(Settings().IsOpen());
    EXPECT_GT(TimeScale(), 0.0) << "gliding, not stopped at once";
    // The glide takes 18 frames, so with the tap's own frames 19 are enough for the scale to
    // arrive at exactly 0, not merely near it.
    Listen(19);
    EXPECT_EQ(TimeScale(), 0.0) << "0.3 s of real time";
    EXPECT_EQ(Settings().canvasGroup->Alpha(), 1.0f) << "the fade ran in real time";
    // Noted once the scale is 0. Two seconds of frames must then leave it unchanged, and after the
    // resume it has to grow again.
    const double gameTime = app->Time().time;
    Listen(120);
    EXPECT_EQ(app->Time().time, gameTime) << "game time stands still while the panel is open";

    // Aims at the cog's place on screen, where the open panel now lies on top and takes the press.
    Tap(*Hud().settingsButton);
    EXPECT_EQ(raised[EventTypes::OnPause], 1) << "the dimmed screen keeps presses from the cog";
    order.clear();
    Tap(Named("CloseButton"));
    EXPECT_EQ(order, std::vector<std::string>{"OnResume"});
    Listen(20);
    EXPECT_EQ(TimeScale(), 1.0);
    EXPECT_FALSE(Settings().GetGameObject().ActiveSelf());
    EXPECT_GT(app->Time().time, gameTime);
}

TEST_F(Pause, SwitchingSoundAndMusicOffStoresZerosAndTheMixerFallsSilentInHalfASecond) {
    Play();
    Audio().PlayAudio(AudioID::Put);
    EXPECT_GT(Db(Rms(Channel(Listen(20), 0))), -40.0) << "music and a put click to begin with";
    OpenWithTheCog();
    Tap(*Settings().soundToggle);
    Tap(*Settings().musicToggle);
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(store->GetInt("SoundFxState", -1), 0);
    EXPECT_EQ(store->GetInt("MusicState", -1), 0);
    EXPECT_FALSE(settingsManager.SoundFx());
    // Half a second, the time the volume fade needs to reach -80 dB. The effects played next would
    // otherwise be heard while it is still running.
    Listen(30);
    Audio().PlayAudio(AudioID::Put);
    Audio().PlayAudio(AudioID::Win);
    const auto off = Listen(30);
    EXPECT_LT(Db(Rms(Channel(off, 0))), -80.0) << "effects still play, into groups at -80 dB";
    EXPECT_EQ(Audio().Parameter("SoundVolume"), -80.0f);

    Tap(*Settings().soundToggle);
    EXPECT_EQ(store->GetInt("SoundFxState", -1), 1);
    // The fade is 30 frames long; one extra frame makes sure its last step has been applied before
    // the exact comparison with 0 dB.
    Listen(31);
    EXPECT_EQ(Audio().Parameter("SoundVolume"), 0.0f) << "faded back to 0 dB within 0.5 s while paused";
    // The table is indexed by the audio id, so its rows have to stay in the order of that enum.
    const auto& put = soundTable.audioData[static_cast<size_t>(AudioID::Put)];
    Audio().PlayAudio(AudioID::Put);
    const auto on = Listen(20);
    // Measured over the clip's own length, since the silence after it would pull the average down.
    // The table's volume counts twice in the expected level: a volume of 0.5 leaves a quarter of
    // the amplitude, about 12 dB less. With the music still off, nothing else adds to the reading.
    EXPECT_NEAR(Db(Rms(Channel(on, 0, 0, put.clip->Frames()))),
                Db(Rms(put.clip->ToFloat()) * put.volume * put.volume), 1.0)
        << "the effect at its own level again, the music still off";
}

TEST_F(Pause, TheVibrationSwitchStoresTheFlagAnnouncesItTwiceAndSwitchesTheHaptics) {
    Play();
    OpenWithTheCog();
    // Confirms that the haptics start switched on, so the false read after the tap is a real
    // change.
    EXPECT_TRUE(Engine::System<Engine::Haptics>().Enabled());
    // Opening the panel has raised events of its own; they are dropped so that the count of two
    // belongs to this one tap.
    raised.clear();
    Tap(*Settings().vibToggle);
    EXPECT_EQ(store->GetInt("VibrationState", -1), 0);
    EXPECT_EQ(raised[EventTypes::VibrationChange], 2) << "once from the settings store, once from the panel";
    EXPECT_FALSE(Engine::System<Engine::Haptics>().Enabled());
    Tap(*Settings().timerToggle);
    EXPECT_EQ(store->GetInt("TimerOn", -1), 0) << "relaxed mode";
    EXPECT_FALSE(settingsManager.TimerOn());
}

TEST_F(Pause, TheKnobSlidesInRealTimeWhilePausedAndAFlipMidSlideTurnsBackFromWhereItIs) {
    Play();
    OpenWithTheCog();
    HXToggle& sound = *Settings().soundToggle;
    EXPECT_TRUE(sound.value);
    EXPECT_EQ(Knob(sound), sound.enabledPosition) << "Setup shows the stored flag without a slide";
    Tap(sound);
    // Stops the slide partway, which the next two checks confirm by ruling out both end positions.
    Listen(8);
    const glm::vec2 midway = Knob(sound);
    EXPECT_NE(midway, sound.enabledPosition);
    EXPECT_NE(midway, sound.disablePosition);
    Tap(sound);
    EXPECT_TRUE(sound.value);
    // The tap itself ran two frames, so the knob has already left the midway point when it is read
    // here. The 20 units leave room for that movement.
    const glm::vec2 turned = Knob(sound);
    EXPECT_LT(glm::distance(turned, midway), 20.0f) << "the new slide starts where the knob was";
    Listen(30);
    // The value flips at the tap while the knob follows over the next frames, so its position is
    // compared only after the slide has had time to end.
    EXPECT_EQ(Knob(sound), sound.enabledPosition);
    EXPECT_EQ(store->GetInt("SoundFxState", -1), 1);
}

TEST_F(Pause, StoredSwitchesShowOnThePanelAfterAStartAndTheToggleDoesNotWriteThem) {
    // Written before Play because the panel takes its first state from the store during start-up.
    // VibrationState is left out on purpose, to cover the missing key.
    store->SetInt("SoundFxState", 0);
    store->SetInt("MusicState", 2);  // anything but 1 reads as off
    store->SetInt("TimerOn", 0);
    Play();
    SettingsPanel& panel = Settings();
    EXPECT_FALSE(panel.soundToggle->value);
    EXPECT_FALSE(panel.musicToggle->value);
    EXPECT_TRUE(panel.vibToggle->value) << "a missing key reads as on";
    EXPECT_FALSE(panel.timerToggle->value);
    EXPECT_EQ(Knob(*panel.soundToggle), panel.soundToggle->disablePosition);
    EXPECT_EQ(store->Writes("VibrationState"), 0) << "showing a flag writes nothing";
    EXPECT_LT(Db(Rms(Channel(Listen(30), 0))), -80.0) << "the stored off switches keep the mixer silent";
}

// A player who closes the card and at once presses a plug where the Restart
// button was must not restart the level: a fading card takes no presses.
TEST_F(Pause, AClosingPanelTakesNoPressOnItsButtonsWhileItFadesOut) {
    Play();
    OpenWithTheCog();
    // Read while the panel is fully open, so that the press below goes to the place where the
    // player last saw the button.
    const glm::vec2 restartAt = Engine::UI::RectOf(Named("RestartButton")).Center();
    Tap(Named("CloseButton"));
    // If the panel were already inactive, the press could not reach the button anyway and the test
    // would prove nothing.
    ASSERT_TRUE(Settings().GetGameObject().ActiveSelf()) << "still fading out";
    Push(Engine::EventType::PointerDown, restartAt);
    Listen(1);
    Push(Engine::EventType::PointerUp, restartAt);
    // Waits out the fade, so that a restart coming late would show up in the counts too.
    Listen(30);
    EXPECT_EQ(raised[EventTypes::OnRestartClick], 0);
    EXPECT_EQ(raised[EventTypes::LoadSceneStart], 0);
}

TEST_F(Pause, RestartRaisesOnRestartClickThenTheLoadThenOnResumeAndTheLevelRestartsBehindTheIris) {
    Play();
    OpenWithTheCog();
    order.clear();
    Tap(Named("RestartButton"));
    EXPECT_EQ(order, (std::vector<std::string>{"OnRestartClick", "LoadSceneStart", "OnResume"}));
    // 20 frames cover the 18-frame glide back to full speed but not the iris, which needs 27; the
    // restart is looked for after another 20.
    Listen(20);
    EXPECT_EQ(TimeScale(), 1.0) << "the time scale is back while the iris closes";
    EXPECT_FALSE(Settings().GetGameObject().ActiveSelf());
    Listen(20);
    EXPECT_EQ(raised[EventTypes::LevelRestart], 1);
    // 61 frames after the tap, just over a second, the filter is read once it has settled. Both
    // events start a fade on the same parameter, and the later one has to win.
    Listen(21);
    EXPECT_EQ(Audio().Parameter("MusicLowpass"), 5000.0f) << "OnResume's fade replaced OnRestartClick's";
}

TEST_F(Pause, LosingTheFocusMidLevelOpensThePanelAndStopsTheSoundWhichComesBackWithTheFocus) {
    Play();
    Listen(60);
    Focus(false);
    Listen(1);
    EXPECT_TRUE(Settings().IsOpen());
    EXPECT_EQ(raised[EventTypes::OnPause], 1);
    Audio().PlayAudio(AudioID::Put);
    // Exactly zero, unlike the -80 dB of a sound that is switched off: no samples are produced at
    // all. The put click asked for meanwhile is held and plays once the focus is back.
    EXPECT_EQ(Peak(Channel(Listen(30), 0)), 0.0) << "nothing sounds while the window is away";
    Listen(30);
    Focus(true);
    Listen(1);
    EXPECT_GT(Db(Rms(Channel(Listen(20), 0))), -40.0) << "the music and the held put click go on";
    EXPECT_TRUE(Settings().IsOpen()) << "the level waits for the player under the panel";
    EXPECT_EQ(TimeScale(), 0.0);

    Tap(Named("CloseButton"));
    Listen(30);
    // The level ends while the panel is closed, so the next loss of focus finds nothing to pause
    // and the OnPause count stays at 1.
    EventRunner::LevelSuccess();
    Focus(false);
    Listen(1);
    EXPECT_FALSE(Settings().IsOpen()) << "a level that has ended has nothing to pause";
    EXPECT_EQ(raised[EventTypes::OnPause], 1);
    Focus(true);
    Listen(1);
}

// Esc does what the cog and the close button do, and nothing once the level has ended.
TEST_F(Pause, EscPausesALevelInPlayAndResumesItAndDoesNothingOnAResultPanel) {
    Play();
    // Press and release take a frame each, so two calls in a row read as two separate presses.
    const auto esc = [this] {
        Engine::Event key;
        key.type = Engine::EventType::KeyDown;
        key.key.key = Engine::Key::Escape;
        input->Push(key);
        Listen(1);
        key.type = Engine::EventType::KeyUp;
        input->Push(key);
        Listen(1);
    };
    order.clear();
    esc();
    EXPECT_EQ(order, std::vector<std::string>{"OnPause"});
    EXPECT_TRUE(Settings().IsOpen());
    Listen(30);
    esc();
    // IsOpen turns false as soon as the panel is told to close, while the object stays active
    // until its fade is over.
    EXPECT_FALSE(Settings().IsOpen());
    EXPECT_EQ(raised[EventTypes::OnResume], 1);
    Listen(30);
    EXPECT_EQ(TimeScale(), 1.0);

    // From here on Esc must be ignored; the OnPause count still stands at the 1 from the first
    // press.
    EventRunner::LevelSuccess();
    Listen(150);  // the win panel is up
    esc();
    Listen(30);
    EXPECT_FALSE(Settings().IsOpen()) << "a level that has ended has nothing to pause";
    EXPECT_EQ(raised[EventTypes::OnPause], 1);
}

TEST_F(Pause, TheWinAndFailStingersSoundOncePerLevelEndWhateverEndedIt) {
    Play();
    Menu().debugKeys = true;
    Engine::Event key;
    key.type = Engine::EventType::KeyDown;
    key.key.key = Engine::Key::W;
    input->Push(key);
    Listen(1);
    key.type = Engine::EventType::KeyUp;
    input->Push(key);
    Listen(1);
    EXPECT_EQ(Audio().PlayCount(AudioID::Win), 1) << "the debug key's win";
    // Two more endings raised after the first must not play anything: neither a second win sound
    // nor a fail on top of it.
    EventRunner::LevelSuccess();
    EventRunner::LevelFail();
    EXPECT_EQ(Audio().PlayCount(AudioID::Win), 1);
    EXPECT_EQ(Audio().PlayCount(AudioID::Fail), 0) << "the first ending only";
}

TEST_F(Pause, EveryPanelButtonPressClicksAudiblyAndPrivacyAndRatingDoNothingElse) {
    Play();
    Tap(*Hud().settingsButton);
    EXPECT_EQ(Audio().PlayCount(AudioID::Button), 1);
    Listen(30);
    Tap(*Settings().musicToggle);
    // Taken after the music switch, which writes its flag to the store, so only writes caused by
    // the next two buttons would change the total.
    const int writes = store->TotalWrites();
    raised.clear();
    Tap(Named("PrivacyButton"));
    Tap(Named("RatingButton"));
    // The four clicks are the cog, the music switch, privacy and rating.
    EXPECT_EQ(Audio().PlayCount(AudioID::Button), 4);
    EXPECT_EQ(store->TotalWrites(), writes) << "privacy and rating change nothing";
    EXPECT_TRUE(raised.empty());
    EXPECT_TRUE(Settings().IsOpen());
}

// The hint of each control scheme, shown before a level begins.
class Tutorial : public Pause, public ::testing::WithParamInterface<ControllerType> {};

TEST_P(Tutorial, ShowsOnlyTheConfiguredHintFromStartUpToLevelStartAndAgainAfterEachFinishOrRestart) {
    // Has to be set before Boot, which picks the hint. Play is not used here because it loads a
    // level, and the hint must be seen before any level starts.
    editorGameSettings.controllerType = GetParam();
    Boot();
    TutorialPanel& tutorial = *Menu().tutorialPanel;
    // The hints leave out None, which is 0, so each scheme's hint sits one place lower: Tap is 1
    // and shows hint 0. None gives -1, which matches no index, so all five stay hidden.
    const int n = static_cast<int>(GetParam());
    EXPECT_EQ(tutorial.tutorialId, n - 1);
    ASSERT_EQ(tutorial.tutorialPanels.size(), 5u) << "one hint per scheme after None";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tutorial.tutorialPanels[size_t(i)]->ActiveSelf(), i == n - 1) << "hint " << i;
    EXPECT_TRUE(tutorial.GetGameObject().ActiveSelf()) << "visible from start-up";
    EventRunner::LevelStart();
    EXPECT_FALSE(tutorial.GetGameObject().ActiveSelf());
    // LevelStart hid the panel in the middle of its fade-in; coming back, it has to be fully
    // opaque at once and not left at the alpha where the fade stopped.
    EventRunner::LevelFinish();
    EXPECT_TRUE(tutorial.GetGameObject().ActiveSelf());
    EXPECT_EQ(tutorial.canvasGroup->Alpha(), 1.0f) << "whole, though the start cut its first fade short";
    EventRunner::LevelStart();
    EventRunner::LevelRestart();
    EXPECT_TRUE(tutorial.GetGameObject().ActiveSelf());
}

// Names the test cases. The array is indexed by the enum's value, so a scheme added or moved there
// needs the same change here. Test names allow only letters, digits and underscores.
std::string SchemeName(const ::testing::TestParamInfo<ControllerType>& info) {
    constexpr const char* kNames[] = {"None", "Tap", "HoldDown", "Swipe", "Swerve", "HorizontalSwerve"};
    return kNames[static_cast<int>(info.param)];
}

// None is among the values to cover the id of -1, with the panel active but no hint in it.
INSTANTIATE_TEST_SUITE_P(Schemes, Tutorial,
                         ::testing::Values(ControllerType::None, ControllerType::Tap, ControllerType::Swerve,
                                           ControllerType::HorizontalSwerve),
                         SchemeName);

}  // namespace
}  // namespace GameTest
