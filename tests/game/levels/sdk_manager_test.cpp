/*
 * Checks what reaches the publisher SDK when levels are won, lost or restarted. The fixture boots
 * the hub, stores a five-level order and raises LevelLoaded, so a win can advance the counter; the
 * tests then raise events and read the recorded reports. Wins and losses are reported with the
 * level being played, while a level start through the bus is not.
 */
#include "engine/services/haptics.h"
#include "engine/services/publisher_sdk.h"
#include "game/core/event_runner.h"
#include "game/levels/level_list.h"
#include "tests/game/game_test_support.h"

using namespace GameTest;
using Corvanta::Managers::Events::EventRunner;
using Kind = Engine::PublisherSdk::ReportKind;

namespace {

class SdkBridge : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        Boot();
        store->SetString("LevelList", R"({"levels":[0,1,2,3,4]})");
        Corvanta::Managers::Events::LevelLoadedArgs args(1, 5, false, true, true);
        Bus().InvokeEvent(EventTypes::LevelLoaded, &args);
    }
    const std::deque<Engine::PublisherSdk::Report>& Reports() {
        return Engine::System<Engine::PublisherSdk>().Reports();
    }
};

// The report carries 0 although the store holds 1 afterwards, so the report has to be made before
// the counter moves.
TEST_F(SdkBridge, FirstWinReportsLevelZeroBeforeTheStoredLevelAdvances) {
    EventRunner::LevelSuccess();
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].kind, Kind::LevelCompleted);
    EXPECT_EQ(Reports()[0].level, 0);
    EXPECT_EQ(Reports()[0].customText, "");
    EXPECT_EQ(store->GetInt("Level"), 1);
}

// Two wins report levels 0 and 1 and leave the counter at 2; the restart adds no report and does
// not move it, so both losses report 2.
TEST_F(SdkBridge, LossesReportTheLevelBeingPlayedAgainAfterARestart) {
    EventRunner::LevelSuccess();
    EventRunner::LevelSuccess();
    EventRunner::LevelFail();
    EventRunner::LevelRestart();
    EventRunner::LevelFail();
    ASSERT_EQ(Reports().size(), 4u);
    EXPECT_EQ(Reports()[1].level, 1);
    EXPECT_EQ(Reports()[2].kind, Kind::LevelFailed);
    EXPECT_EQ(Reports()[2].level, 2);
    EXPECT_EQ(Reports()[3].kind, Kind::LevelFailed);
    EXPECT_EQ(Reports()[3].level, 2);
}

TEST_F(SdkBridge, LevelStartIsNotReported) {
    EventRunner::LevelStart();
    EXPECT_TRUE(Reports().empty());
}

// A second registration would double the reports, giving four for one loss and one win instead of
// two.
TEST_F(SdkBridge, SecondInitializeRegistersNothing) {
    const size_t starts = Bus().HandlerCount(EventTypes::LevelStart);
    Sdk().Initialize();
    EventRunner::LevelFail();
    EventRunner::LevelSuccess();
    EXPECT_EQ(Reports().size(), 2u);
    EXPECT_EQ(Bus().HandlerCount(EventTypes::LevelStart), starts);
}

}  // namespace

// A long session must not grow in memory: the stand-ins keep recent history and totals.
TEST_F(SdkBridge, ReportAndPulseHistoriesStayBoundedWhileTotalsCount) {
    // Going 300 past the limit forces old reports out, so the history stops at its limit while the
    // total still counts every one.
    const size_t many = Engine::PublisherSdk::kReportHistory + 300;
    for (size_t i = 0; i < many; ++i) EventRunner::LevelFail();
    auto& haptics = Engine::System<Engine::Haptics>();
    for (size_t i = 0; i < many; ++i) haptics.Play(Engine::Haptics::Pulse::Light);
    EXPECT_EQ(Reports().size(), Engine::PublisherSdk::kReportHistory);
    EXPECT_EQ(Engine::System<Engine::PublisherSdk>().ReportCount(), many);
    EXPECT_EQ(Reports().back().kind, Kind::LevelFailed);
    EXPECT_EQ(haptics.Records().size(), Engine::Haptics::kHistory);
    EXPECT_GE(haptics.Count(Engine::Haptics::Pulse::Light), many);
}
