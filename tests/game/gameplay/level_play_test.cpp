// Whole levels won by touch alone, the way a player (or the autoplay bot) does.

#include "tests/game/gameplay/play_fixture.h"

#include "engine/services/publisher_sdk.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/canvas_renderer.h"
#include "game/audio/audio_manager.h"
#include "game/autoplay/autoplay_player.h"
#include "game/gameplay/drag_hint.h"

namespace GameplayTest {
namespace {

using LevelPlayTest = PlayTest;

// Checks the whole chain of a win with exact counts: two seats give two pin checks, one dropped
// stage, one success and two rewards.
TEST_F(LevelPlayTest, DraggingEachPlugToItsSocketWinsASmallLevelOnce) {
    Start(OneStage({{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}},
                   {OnShelf(ShapeType::Circle, -0.42f), OnShelf(ShapeType::Cube, 0.42f)}));
    WaitForIris();
    for (DetectionPoint* socket : Sockets()) {
        PlugMover* match = nullptr;
        // The shelf order is the reverse of the socket order, so plugs are paired by shape and not
        // by index. Each shape occurs once, which leaves one possible match.
        for (PlugMover* plug : Plugs())
            if (plug->GetComponent<PlugStylecontroller>()->_selectedShape == socket->_requiredType)
                match = plug;
        ASSERT_NE(match, nullptr);
        Drag(ScreenPoint(*match), ScreenPoint(*socket));
        EXPECT_TRUE(socket->closed);
    }
    // Long enough for the last pin to settle and the win to be raised; the coins are given a
    // further second below before they are counted.
    StepSeconds(0.6);
    EXPECT_EQ(raised[EventTypes::CheckPins], 2);
    EXPECT_EQ(raised[EventTypes::StageDropped], 1);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
    EXPECT_EQ(Hub().audioManager->PlayCount(Corvanta::Managers::Audio::AudioID::Win), 1);
    EXPECT_EQ(app->Store().GetInt("Level", 0), 1);
    EXPECT_FALSE(Countdown().started) << "a won level stops the clock";
    StepSeconds(1.0);
    // Two seats at 10 coins each.
    EXPECT_EQ(Coins(), 20);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
    using Corvanta::Managers::Audio::AudioID;
    const auto& audio = *Hub().audioManager;
    EXPECT_EQ(audio.PlayCount(AudioID::Collect), 2) << "a chime as each reward sets off";
    EXPECT_EQ(audio.PlayCount(AudioID::Coin), 2) << "a clink as each coin lands";
    EXPECT_EQ(audio.PlayCount(AudioID::Throw), 1) << "a whoosh as the stage drops";
}

TEST_F(LevelPlayTest, OnTheFirstLevelAHandShowsAPlugGoingIntoItsSocketUntilTheFirstPlugIsSeated) {
    Start(OneStage({{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}},
                   {OnShelf(ShapeType::Circle, -0.42f), OnShelf(ShapeType::Cube, 0.42f)}));
    WaitForIris();
    DragHint& hint = *app->Scenes().FindObjectOfType<DragHint>();
    Step();
    ASSERT_TRUE(hint.Showing());
    // The hint may pick either pair, so its target is compared with the Cube socket's screen point
    // to learn which one it shows. The two checks after this then hold it to that same pair at
    // both ends.
    const DetectionPoint& socket =
        SocketFor(hint.To() == ScreenPoint(SocketFor(ShapeType::Cube)) ? ShapeType::Cube : ShapeType::Circle);
    EXPECT_EQ(hint.To(), ScreenPoint(socket));
    EXPECT_EQ(hint.From(), ScreenPoint(PlugOf(socket._requiredType))) << "from the plug of that shape";
    // Over one glide and rest the fingertip (the hand's pivot) touches the plug and then the socket.
    float nearFrom = 1e9f, nearTo = 1e9f;
    // 110 frames are about 1.8 seconds. Only the closest approach to each end is kept, so it does
    // not matter where in its glide the hand is when the loop starts.
    for (int i = 0; i < 110; ++i) {
        Step();
        const auto rect = Engine::UI::RectOf(*hint.hand);
        // The pivot is a fraction of the rectangle: with a pivot of (0.25, 1) and a size of 100 by
        // 80, the tip lies 25 across and 80 up from the lower left corner.
        const glm::vec2 tip =
            rect.lowerLeft + rect.size * hint.hand->GetComponent<Engine::UI::RectTransform>()->pivot;
        nearFrom = std::min(nearFrom, glm::distance(tip, hint.From()));
        nearTo = std::min(nearTo, glm::distance(tip, hint.To()));
    }
    EXPECT_LT(nearFrom, 6.0f);
    EXPECT_LT(nearTo, 1.0f);

    // Pressed and released on the same spot, the Circle is not seated, so the hint has to come
    // back afterwards.
    Pointer(Engine::EventType::PointerDown, ScreenPoint(PlugOf(ShapeType::Circle)));
    Step();
    EXPECT_FALSE(hint.Showing()) << "out of the way while a finger is down";
    Pointer(Engine::EventType::PointerUp, ScreenPoint(PlugOf(ShapeType::Circle)));
    StepSeconds(0.5);
    EXPECT_TRUE(hint.Showing());
    // Seating one plug ends the hint for good, even with the Circle still free.
    DragUntilTaken(PlugOf(ShapeType::Cube), SocketFor(ShapeType::Cube));
    StepSeconds(1.0);
    EXPECT_FALSE(hint.Showing()) << "a first plug seated: the player knows the move";
}

TEST_F(LevelPlayTest, TheCountdownTextStandsStillWhileTheSettingsPanelIsOpen) {
    Start(OneStage({{ShapeType::Cube, {-0.9f, 0.0f}}}, {OnShelf(ShapeType::Cube, 0.42f)}));
    // The cog is a UI button, so presses have to be tested against the UI to reach it.
    input->SetUiHitTest(Engine::UI::HitTest);
    WaitForIris();
    Pointer(Engine::EventType::PointerDown, {5.0f, 5.0f});  // the first touch starts the clock
    Step();
    Pointer(Engine::EventType::PointerUp, {5.0f, 5.0f});
    StepSeconds(2.0);
    auto& menu = *Hub().menuManager;
    const Engine::UI::Text& text = *Countdown().countdownText;
    EXPECT_NE(text.text, "02:00") << "counting";
    const glm::vec2 cog = Engine::UI::RectOf(*menu.gamePanel->settingsButton).Center();
    Pointer(Engine::EventType::PointerDown, cog);
    Step();
    Pointer(Engine::EventType::PointerUp, cog);
    StepSeconds(0.4);
    ASSERT_TRUE(menu.settingsPanel->IsOpen());
    // Both the text and the time behind it are kept: the text shows whole seconds and would hide a
    // smaller drift, while the time must match exactly after five seconds.
    const std::string shown = text.text;
    const float remaining = Countdown().currentTime;
    StepSeconds(5.0);
    EXPECT_EQ(text.text, shown);
    EXPECT_EQ(Countdown().currentTime, remaining);
    menu.settingsPanel->Exit();
    StepSeconds(2.0);
    // Two seconds pass but only 1.5 are asked for, which leaves room for the panel to close.
    EXPECT_LT(Countdown().currentTime, remaining - 1.5f) << "running again once closed";
}

TEST_F(LevelPlayTest, TheBotWinsAStackedLevelThroughPointerEventsOnly) {
    Socketfall::LevelData level =
        OneStage({{ShapeType::Star, {-0.9f, 0.0f}}, {ShapeType::Hearth, {0.9f, 0.0f}}},
                 {OnShelf(ShapeType::Octagon, -0.84f), OnShelf(ShapeType::Hearth, 0.0f),
                  OnShelf(ShapeType::Star, 0.84f)});
    // The back stage starts as a copy of the front one, so just its depth, height and sockets are
    // set. The Octagon comes first on the shelf but fits only here, so the bot has to clear the
    // front stage before it can use that plug.
    Socketfall::StageData back = level.stages[0];
    back.depth = 0.6f;
    back.height = 0.96f;
    back.sockets = {{ShapeType::Octagon, {0.0f, 0.0f}}};
    level.stages.push_back(back);
    Start(level);
    std::vector<std::string> lines;
    Socketfall::AutoplayPlayer bot(*app, *input, 1, [&](const std::string& l) { lines.push_back(l); });
    // The bot is made right after the start, with no wait for the iris here, so waiting until play
    // is possible is left to it.
    bot.OnLevelStart(nullptr);
    for (int i = 0; i < 60 * 30 && !bot.Done(); ++i) {
        bot.BeforeFrame();
        Step();
    }
    ASSERT_EQ(lines.size(), 1u);
    // A prefix match: on a clock that starts at 02:00, a time_left of 112 passes and one of 95
    // does not.
    EXPECT_EQ(lines[0].rfind("level 1 won time_left=1", 0), 0u) << lines[0];
    // The spaces on both sides make it exactly 3, not the start of 30.
    EXPECT_NE(lines[0].find(" pins=3 "), std::string::npos) << lines[0];
    EXPECT_EQ(bot.Summary(), "autoplay: 1/1 won");
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
}

TEST_F(LevelPlayTest, TheBotClosesTheSettingsCardALostFocusOpenedAndStillWins) {
    // A window that loses the focus mid-level opens the settings card and pauses the game; the bot
    // lets go of its plug and taps the card's close button, as a player coming back would.
    Start(OneStage({{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}},
                   {OnShelf(ShapeType::Circle, -0.42f), OnShelf(ShapeType::Cube, 0.42f)}));
    input->SetUiHitTest(Engine::UI::HitTest);
    std::vector<std::string> lines;
    Socketfall::AutoplayPlayer bot(*app, *input, 1, [&](const std::string& l) { lines.push_back(l); });
    bot.OnLevelStart(nullptr);
    auto& settings = *Hub().menuManager->settingsPanel;
    bool opened = false, sawOpen = false;
    for (int i = 0; i < 60 * 30 && !bot.Done(); ++i) {
        // The focus is lost once only, and not before the bot holds a plug, so the card opens in
        // the middle of a drag.
        if (!opened && bot.Dragging()) {
            Engine::Event lost;
            lost.type = Engine::EventType::FocusLost;
            input->Push(lost);
            opened = true;
        }
        bot.BeforeFrame();
        Step();
        // Remembered frame by frame, because the bot has closed the card again by the time the
        // loop ends.
        sawOpen = sawOpen || settings.IsOpen();
    }
    ASSERT_TRUE(sawOpen) << "the lost focus opened the card";
    EXPECT_FALSE(settings.IsOpen());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("level 1 won", 0), 0u) << lines[0];
}

TEST_F(LevelPlayTest, WithBoostersTheLevelLineCountsTheCoinOfTheSeatThatWonIt) {
    // Two seats at 10 coins each from an empty purse (the freeze press is refused): the line says
    // 20, the balance once both coins have landed, though the second set off as the level was won.
    Start(OneStage({{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}},
                   {OnShelf(ShapeType::Circle, -0.42f), OnShelf(ShapeType::Cube, 0.42f)}));
    std::vector<std::string> lines;
    Socketfall::AutoplayPlayer bot(*app, *input, 1, [&](const std::string& l) { lines.push_back(l); });
    bot.SetBoosters(true);
    bot.OnLevelStart(nullptr);
    for (int i = 0; i < 60 * 30 && !bot.Done(); ++i) {
        bot.BeforeFrame();
        Step();
    }
    // The bot may be done while the last coin is still flying; the purse is read after it has
    // landed.
    StepSeconds(2.0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("level 1 won", 0), 0u) << lines[0];
    EXPECT_EQ(Coins(), 20);
    const std::string tail = " coins=" + std::to_string(Coins());
    // Compares the end of the line with the tail, here the 9 characters of " coins=20". Taking the
    // smaller length keeps the unsigned subtraction from wrapping on a line shorter than the tail,
    // so such a line fails the check instead of throwing.
    EXPECT_EQ(lines[0].substr(lines[0].size() - std::min(lines[0].size(), tail.size())), tail) << lines[0];
}

TEST_F(LevelPlayTest, APinTakenJustBeforeTheTimeRunsOutSettlesAfterTheLossAndWinsNothing) {
    // Two mirrored plugs and sockets: the first drag shows how long the second will take.
    Start(OneStage({{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}},
                   {OnShelf(ShapeType::Cube, -0.9f), OnShelf(ShapeType::Circle, 0.9f)}));
    WaitForIris();
    // The frames this drag took set when the mirrored one begins: 30 frames would mean starting
    // with 0.35 + 30 / 60 = 0.85 seconds on the clock.
    const int dragFrames = DragUntilTaken(PlugOf(ShapeType::Cube), SocketFor(ShapeType::Cube));
    ASSERT_TRUE(SocketFor(ShapeType::Cube).closed);
    ASSERT_TRUE(Countdown().started) << "the first press started the clock";
    // The last pin is taken with about 0.35 s left: the fail comes at 0.1 s, while it is being seated.
    const float startAt = 0.35f + static_cast<float>(dragFrames) / 60.0f;
    // The limit of 130 seconds is longer than the two-minute clock, so the wait is reached in time
    // but still ends if the clock stands still.
    for (int i = 0; i < 130 * 60 && Countdown().currentTime > startAt; ++i) Step();
    DetectionPoint& last = SocketFor(ShapeType::Circle);
    DragUntilTaken(PlugOf(ShapeType::Circle), last);
    ASSERT_TRUE(last.closed);
    // A socket closes as soon as it takes the plug, while the pin check is raised only when the
    // pin has settled. The test needs the time to run out between the two.
    ASSERT_EQ(raised[EventTypes::CheckPins], 1) << "the last pin is still on its way in";
    StepSeconds(1.0);
    ASSERT_EQ(raised[EventTypes::LevelFail], 1);
    EXPECT_EQ(raised[EventTypes::CheckPins], 2) << "the pin settled after the loss";
    EXPECT_EQ(raised[EventTypes::StageDropped], 1) << "the full stage still falls away";
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 0) << "a lost level stays lost";
    // The stored level does not move on, unlike after a win, where it goes from 0 to 1.
    EXPECT_EQ(app->Store().GetInt("Level", 0), 0);
    for (const auto& report : Engine::System<Engine::PublisherSdk>().Reports())
        EXPECT_NE(report.kind, Engine::PublisherSdk::ReportKind::LevelCompleted);
}

}  // namespace
}  // namespace GameplayTest
