// The countdown: 02:00 until the first touch, a lost level at 0.1 s left,
// a fresh attempt after a restart, the freeze's pause, and the last ten
// seconds' red clock and ticks.

#include "tests/game/gameplay/play_fixture.h"

#include "engine/render/ui_list.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/audio/audio_manager.h"
#include "game/core/event_runner.h"
#include "game/economy/settings_manager.h"
#include "game/scenes/ui_widgets.h"
#include "game/ui/settings_panel.h"

namespace GameplayTest {
namespace {

using Corvanta::Managers::Audio::AudioID;
using Corvanta::Managers::Events::EventRunner;
using Engine::EventType;
namespace Colors = Socketfall::Ui::Colors;

// Seconds are cut, not rounded: 119.5 shows 01:59 and 59.99 shows 00:59. A time below zero shows
// 00:00, so -61 gives no minus sign and no stray minute.
TEST(CountdownFormat, WholeMinutesAndSecondsZeroPadded) {
    const std::pair<float, const char*> cases[] = {{120.0f, "02:00"}, {119.5f, "01:59"}, {61.0f, "01:01"},
                                                   {59.99f, "00:59"}, {0.5f, "00:00"},   {0.05f, "00:00"},
                                                   {-0.15f, "00:00"}, {-61.0f, "00:00"}};
    for (auto [seconds, text] : cases) EXPECT_EQ(TimeController::Format(seconds), text) << seconds;
}

class CountdownTest : public PlayTest {
protected:
    void SetUp() override {
        Start(OneStage({{ShapeType::Cube, {-0.9f, 0.0f}}}, {OnShelf(ShapeType::Cube, 0.0f)}));
        WaitForIris();
    }
    std::string Text() { return Countdown().countdownText->text; }
    using PlayTest::Tap;
    // A tap on empty sky, which reaches no plug.
    void Tap() {
        Pointer(EventType::PointerDown, {270.0f, 940.0f});
        Step();
        Pointer(EventType::PointerUp, {270.0f, 940.0f});
        Step();
    }
};

TEST_F(CountdownTest, AFreshAttemptWaitsAtTwoMinutesUntilTheFirstTouch) {
    StepSeconds(3.0);
    EXPECT_EQ(Text(), "02:00");
    EXPECT_FALSE(Countdown().started);
    Tap();
    EXPECT_TRUE(Countdown().started);
    StepSeconds(0.5);
    EXPECT_EQ(Text(), "01:59");
    // A clock started afresh would stand near 120 again, above this value.
    const float left = Countdown().currentTime;
    Tap();
    EXPECT_LT(Countdown().currentTime, left) << "later touches do not restart it";
}

TEST_F(CountdownTest, TimeRunningOutFailsTheLevelOnceAndARestartBringsAFreshAttempt) {
    Tap();
    // Stops at the first value under 0.12. A frame takes about 0.017 s, so that value is above
    // 0.103 and the level is not lost yet; three more frames take off 0.05 s and cross 0.1.
    for (int i = 0; i < 120 * 60 + 120 && Countdown().currentTime >= 0.12f; ++i) Step();
    EXPECT_EQ(raised[EventTypes::LevelFail], 0);
    Step(3);  // the count passes 0.1 s left within these frames
    ASSERT_EQ(raised[EventTypes::LevelFail], 1) << "the level is lost at 0.1 s left, not at zero";
    EXPECT_EQ(Hub().audioManager->PlayCount(Corvanta::Managers::Audio::AudioID::Fail), 1);
    EXPECT_EQ(Text(), "00:00");
    EXPECT_FALSE(Countdown().GetGameObject().ActiveSelf());
    EXPECT_FALSE(GameState());
    EXPECT_NEAR(Countdown().currentTime, 0.0f, 1e-6f);
    StepSeconds(2.0);
    EXPECT_EQ(raised[EventTypes::LevelFail], 1);

    EventRunner::LevelRestart();
    EXPECT_EQ(Text(), "02:00");
    EXPECT_FALSE(Countdown().clicked);
    EXPECT_TRUE(Countdown().GetGameObject().ActiveSelf()) << "the level flow switches it back on";
    // The first load finish came from SetUp, so the second one marks the restarted level as open.
    for (int i = 0; i < 200 && raised[EventTypes::LoadSceneFinish] < 2; ++i) Step();
    StepSeconds(1.0);
    EXPECT_EQ(Text(), "02:00");
    Tap();
    EXPECT_TRUE(Countdown().started);

    // The new attempt is in play: a freeze in it ends by resuming the clock.
    const int unfreezes = raised[EventTypes::TimeUnfreeze];
    EventRunner::TimeFreeze();
    StepSeconds(5.2);
    EXPECT_EQ(raised[EventTypes::TimeUnfreeze], unfreezes + 1);
    EXPECT_TRUE(Countdown().started) << "the restart cleared the last attempt's end";

    // A frame longer than the time left shows 00:00, never a negative time.
    for (int i = 0; i < 120 * 60 && Countdown().currentTime >= 0.3f; ++i) Step();
    // With less than 0.3 s left, a frame of a third of a second would carry the count below zero,
    // down to about -0.05 s, and the text has to stay at 00:00.
    app->Step(1.0 / 3.0);
    EXPECT_EQ(Text(), "00:00");
    Step();
    EXPECT_EQ(raised[EventTypes::LevelFail], 2);
}

TEST_F(CountdownTest, AfterTheLevelHasEndedAPressStartsNoClock) {
    EventRunner::LevelSuccess();  // won before the first touch, as the debug key does
    // On a level in play this tap would start the clock; here the end of the level has to hold it
    // back.
    Tap();
    StepSeconds(1.0);
    EXPECT_FALSE(Countdown().started);
    EXPECT_EQ(Text(), "02:00");
    EXPECT_FLOAT_EQ(Countdown().currentTime, TimeController::kAttemptLength);
}

// What the canvas draws within the countdown's pill and the freeze bar under
// it: the pill, the clock icon, the digits, the bar and its sparks.
int DrawnAtTheClock(const Engine::GameObject& timeOut) {
    Engine::UI::ScreenRect area = Engine::UI::RectOf(timeOut);
    area.lowerLeft -= glm::vec2(40.0f, 60.0f);
    area.size += glm::vec2(80.0f, 100.0f);
    Engine::UiList list;
    Engine::UI::DrawCanvas(list);
    int drawn = 0;
    for (const Engine::UiItem& item : list.Items()) {
        if (item.color.a <= 0.001f) continue;
        const bool sized = item.kind == Engine::UiItem::Kind::Rect;
        if (area.Contains(item.position) && (!sized || area.Contains(item.position + item.size))) ++drawn;
    }
    return drawn;
}

TEST_F(CountdownTest, WithTheTimerSwitchedOffTheCountdownIsHiddenAndNeverFails) {
    ASSERT_GE(DrawnAtTheClock(*Hub().menuManager->gamePanel->TimeOut), 3) << "pill, clock and digits";
    Hub().settingsManager->SetTimerOn(false);
    Tap();
    Step();
    EXPECT_EQ(DrawnAtTheClock(*Hub().menuManager->gamePanel->TimeOut), 0) << "nothing of the clock shows";
    StepSeconds(125.0);
    EXPECT_EQ(raised[EventTypes::LevelFail], 0);
    EXPECT_EQ(Text(), "02:00");
    EXPECT_TRUE(GameState());
    // A freeze bought in relaxed mode shows no bar or sparks at the hidden clock either.
    EventRunner::TimeFreeze();
    StepSeconds(1.0);
    EXPECT_EQ(DrawnAtTheClock(*Hub().menuManager->gamePanel->TimeOut), 0);
    StepSeconds(4.5);

    // Switched back on, it shows again and runs from where it stood.
    Hub().settingsManager->SetTimerOn(true);
    StepSeconds(1.5);
    EXPECT_GE(DrawnAtTheClock(*Hub().menuManager->gamePanel->TimeOut), 3);
    EXPECT_EQ(Text(), "01:58");
}

TEST_F(CountdownTest, AFreezePausesTheCountdownWhileTheSliderDrains) {
    Tap();
    StepSeconds(2.0);
    EventRunner::TimeFreeze();
    const float frozenAt = Countdown().currentTime;
    Engine::UI::Slider& slider = *Countdown().freezeSlider;
    EXPECT_TRUE(slider.GetGameObject().ActiveSelf());
    // The slider holds the seconds of freeze left: 5 at the start, 2.5 after half of it.
    EXPECT_NEAR(slider.Value(), 5.0f, 1e-6f);
    EXPECT_TRUE(Countdown().FreezeFX->IsPlaying());
    StepSeconds(2.5);
    EXPECT_NEAR(slider.Value(), 2.5f, 0.05f);
    EXPECT_NEAR(Countdown().currentTime, frozenAt, 1e-6f);
    // 5.1 s since the freeze began, 0.1 s after its end. With the second below the clock has run
    // 1.1 s, the amount taken off at the end.
    StepSeconds(2.6);
    EXPECT_EQ(raised[EventTypes::TimeUnfreeze], 1);
    EXPECT_FALSE(slider.GetGameObject().ActiveSelf());
    EXPECT_FALSE(Countdown().FreezeFX->IsPlaying());
    EXPECT_TRUE(Countdown().started);
    // Resumed 0.1 s before the check above, then a second more.
    StepSeconds(1.0);
    EXPECT_NEAR(Countdown().currentTime, frozenAt - 1.1f, 0.05f);
}

TEST_F(CountdownTest, AWinDuringAFreezeEndsItOnceAndTheClockStaysStopped) {
    Tap();
    EventRunner::TimeFreeze();
    StepSeconds(1.0);
    EventRunner::LevelSuccess();
    EXPECT_EQ(raised[EventTypes::TimeUnfreeze], 1);
    EXPECT_FALSE(Countdown().freezeSlider->GetGameObject().ActiveSelf());
    EXPECT_FALSE(Countdown().started);
    const float left = Countdown().currentTime;
    StepSeconds(4.5);
    EXPECT_EQ(raised[EventTypes::TimeUnfreeze], 1) << "the win ended the freeze; its own end was cancelled";
    EXPECT_FALSE(Countdown().started);
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(Countdown().currentTime, left);
    EXPECT_EQ(Text(), TimeController::Format(left)) << "the text keeps the time left";
}

class LowTime : public CountdownTest {
protected:
    int Ticks() { return Hub().audioManager->PlayCount(AudioID::Tick); }
    glm::vec4 DigitsColor() { return Countdown().countdownText->color; }
    glm::vec4 IconColor() { return Countdown().clockIcon->color; }
    float Scale() { return Countdown().GetTransform().LocalScale().x; }
    /// From the first touch, frames of `frame` seconds until `left` seconds remain.
    void RunDownTo(float left, double frame = kFrame) {
        Tap();
        while (Countdown().currentTime > left) app->Step(frame);
    }
    const Engine::GameObject& SettingsButton(const char* name) {
        std::vector<Engine::UI::Button*> buttons;
        Hub().menuManager->settingsPanel->GetGameObject().GetComponentsInChildren<Engine::UI::Button>(buttons,
                                                                                                      true);
        for (auto* button : buttons)
            if (button->GetGameObject().Name() == name) return button->GetGameObject();
        throw std::runtime_error(std::string("no button ") + name);
    }
};

class TickRhythm : public LowTime, public ::testing::WithParamInterface<double> {};

// Whatever the frame length, one tick for each of the last ten whole seconds
// the clock shows (00:09 down to 00:00), none before and none with the fail;
// the digits and the icon are red exactly while under ten seconds, and the
// clock swells right after each tick.
TEST_P(TickRhythm, TheLastTenSecondsTickOnceEachInRedAndTheClockBeatsWithThem) {
    const double frame = GetParam();
    RunDownTo(10.6f, frame);
    EXPECT_EQ(Ticks(), 0);
    EXPECT_FALSE(Countdown().Warning());
    EXPECT_EQ(DigitsColor(), Colors::kInk);
    EXPECT_EQ(IconColor(), Colors::kSoftInk);
    std::vector<std::string> tickedAt;
    std::vector<double> tickTimes;
    float peakScaleAfterTicks = 0.0f;
    double lastTickAt = -1.0;
    while (raised[EventTypes::LevelFail] == 0 && tickedAt.size() < 20) {
        const int before = Ticks();
        app->Step(frame);
        const float left = Countdown().currentTime;
        if (raised[EventTypes::LevelFail] == 0) {
            ASSERT_EQ(Countdown().Warning(), left < 10.0f) << left;
            ASSERT_EQ(DigitsColor(), left < 10.0f ? Colors::kAlarm : Colors::kInk) << left;
            ASSERT_EQ(IconColor(), left < 10.0f ? Colors::kAlarm : Colors::kSoftInk) << left;
        }
        if (Ticks() > before) {
            ASSERT_EQ(Ticks(), before + 1) << "one tick in a frame";
            tickedAt.push_back(Text());
            tickTimes.push_back(app->Time().time);
            lastTickAt = app->Time().time;
        }
        if (lastTickAt >= 0.0 && app->Time().time - lastTickAt <= 0.1)
            peakScaleAfterTicks = std::max(peakScaleAfterTicks, Scale());
    }
    ASSERT_EQ(raised[EventTypes::LevelFail], 1);
    EXPECT_EQ(tickedAt, (std::vector<std::string>{"00:09", "00:08", "00:07", "00:06", "00:05", "00:04",
                                                  "00:03", "00:02", "00:01", "00:00"}));
    for (size_t i = 1; i < tickTimes.size(); ++i)
        EXPECT_NEAR(tickTimes[i] - tickTimes[i - 1], 1.0, frame + 1e-6) << "tick " << i;
    EXPECT_GT(peakScaleAfterTicks, 1.05f) << "the clock beats";
    const int ticks = Ticks();
    StepSeconds(3.0);
    EXPECT_EQ(Ticks(), ticks) << "nothing ticks once the level is lost";

    // The restart brings back the calm clock.
    EventRunner::LevelRestart();
    EXPECT_FALSE(Countdown().Warning());
    EXPECT_EQ(DigitsColor(), Colors::kInk);
    EXPECT_EQ(IconColor(), Colors::kSoftInk);
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, TickRhythm, ::testing::Values(1.0 / 60.0, 1.0 / 7.0, 1.0 / 3.0),
                         [](const auto& info) { return "Frame" + std::to_string(info.index); });

enum class Interruption { Freeze, SettingsOpen, TimerOff, Won };

struct InterruptionCase {
    const char* name;
    Interruption what;
    /// The red stays on while the clock is interrupted.
    bool staysRed;
};
void PrintTo(const InterruptionCase& c, std::ostream* os) {
    *os << c.name;
}

class Interrupted : public LowTime, public ::testing::WithParamInterface<InterruptionCase> {
protected:
    void Begin(Interruption what) {
        switch (what) {
            case Interruption::Freeze:
                EventRunner::TimeFreeze();
                break;
            case Interruption::SettingsOpen:
                Tap(*Hub().menuManager->gamePanel->settingsButton);
                break;
            case Interruption::TimerOff:
                Hub().settingsManager->SetTimerOn(false);
                break;
            case Interruption::Won:
                EventRunner::LevelSuccess();
                break;
        }
    }
    /// False when nothing brings the clock back (a won level).
    bool End(Interruption what) {
        switch (what) {
            case Interruption::Freeze:
                StepSeconds(1.2);
                return true;  // the freeze's five seconds end
            case Interruption::SettingsOpen:
                Tap(SettingsButton("CloseButton"));
                StepSeconds(0.4);  // the time scale glides back up
                return true;
            case Interruption::TimerOff:
                Hub().settingsManager->SetTimerOn(true);
                return true;
            case Interruption::Won:
                return false;
        }
        return false;
    }
};

// Just above 8 s left, with 00:09 and 00:08 ticked: four seconds of a freeze,
// an open settings panel (whose glide to a stop still takes the clock past
// 8 s), relaxed mode or a won level tick nothing; afterwards the clock ticks
// on, once for each whole second it reaches.
TEST_P(Interrupted, NothingTicksWhileTheClockIsNotRunningOut) {
    const InterruptionCase& c = GetParam();
    RunDownTo(8.06f);
    const int ticks = Ticks();
    ASSERT_EQ(ticks, 2);
    Begin(c.what);
    StepSeconds(4.0);
    EXPECT_EQ(Ticks(), ticks);
    if (c.what == Interruption::SettingsOpen) {
        EXPECT_LT(Countdown().currentTime, 8.0f) << "00:07 came paused";
    }
    EXPECT_EQ(Countdown().Warning(), c.staysRed);
    EXPECT_EQ(DigitsColor(), c.staysRed ? Colors::kAlarm : Colors::kInk);
    if (!End(c.what)) {
        StepSeconds(6.0);
        EXPECT_EQ(Ticks(), ticks);
        return;
    }
    const float resumed = Countdown().currentTime;
    const int resumedTicks = Ticks();
    ASSERT_GT(resumed, 7.0f) << "the clock stood still";
    StepSeconds(2.0);
    const auto crossed = static_cast<int>(std::floor(resumed) - std::floor(Countdown().currentTime));
    EXPECT_EQ(crossed, 2);
    EXPECT_EQ(Ticks() - resumedTicks, crossed);
    EXPECT_TRUE(Countdown().Warning());
    EXPECT_EQ(DigitsColor(), Colors::kAlarm);
}

INSTANTIATE_TEST_SUITE_P(Cases, Interrupted,
                         ::testing::Values(InterruptionCase{"Freeze", Interruption::Freeze, false},
                                           InterruptionCase{"SettingsOpen", Interruption::SettingsOpen, true},
                                           InterruptionCase{"TimerOff", Interruption::TimerOff, true},
                                           InterruptionCase{"Won", Interruption::Won, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace GameplayTest
