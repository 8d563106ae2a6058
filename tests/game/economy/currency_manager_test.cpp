/*
 * Checks currency balances against a save that counts its writes, with the hub booted by HubTest.
 * A test authors its records and seeds the store first, because Boot is where ids are assigned and
 * balances loaded. It then earns, spends or raises LevelLoaded on the bus and compares the balance
 * in memory with the stored one. Ordinary currencies take their balance from the save, while those
 * with resetOnLevelChange keep the authored amount until a level load sets them to zero.
 */
#include "game/core/event_runner.h"
#include "tests/game/game_test_support.h"

using namespace GameTest;
using Corvanta::Managers::Events::EventRunner;
using Corvanta::Managers::Events::LevelLoadedArgs;

namespace {

class Currencies : public HubTest {
protected:
    // Looked up afresh at each call, because resizing the vector can move its records.
    Corvanta::Managers::Currencies::Currency& Coins() { return currencyManager.currencies[0]; }
    void LevelLoaded() {
        LevelLoadedArgs args(0, 3, false, true, true);
        Bus().InvokeEvent(EventTypes::LevelLoaded, &args);
    }
};

TEST_F(Currencies, FirstRunStartsAtZeroAndCreatesTheKeyAtTheFirstChange) {
    Coins().currencyAmount = 70;  // an ordinary currency's authored value is replaced by the save
    Boot();
    EXPECT_EQ(Coins().currencyAmount, 0);
    EXPECT_EQ(Coins().CurrencyId(), 0);
    EXPECT_FALSE(store->HasKey("Currency0"));
    EventRunner::EarnCurrency(0, 10, false);
    EXPECT_EQ(store->GetInt("Currency0", -1), 10);
}

TEST_F(Currencies, BalancesAreReadFromTheSaveAndWrittenThroughAtEveryChange) {
    currencyManager.currencies.resize(3);
    store->SetInt("Currency0", 120);
    store->SetInt("Currency2", 7);
    Boot();
    EXPECT_EQ(currencyManager.currencies[2].CurrencyId(), 2);
    EXPECT_EQ(currencyManager.currencies[2].currencyAmount, 7);

    EventRunner::EarnCurrency(0, 150, true);
    // The stored 120 plus the 150 earned makes 270, so spending 200 succeeds and leaves 70.
    EXPECT_TRUE(EventRunner::SpendCurrency(0, 200, false));
    EXPECT_EQ(Coins().currencyAmount, 70);
    EXPECT_EQ(store->GetInt("Currency0"), 70);
    EXPECT_EQ(store->GetInt("Currency2"), 7);  // other balances untouched

    currencyManager.currencies[2].Earn(5);  // direct record operations persist without events
    currencyManager.currencies[2].Spend(2);
    EXPECT_EQ(store->GetInt("Currency2"), 10);
}

TEST_F(Currencies, PerLevelCurrencyKeepsItsAuthoredBalanceUntilTheFirstLevelLoad) {
    currencyManager.currencies.resize(2);
    auto& gems = currencyManager.currencies[1];
    gems.resetOnLevelChange = true;
    gems.currencyAmount = 25;
    store->SetInt("Currency1", 99);  // never read for a per-level currency
    Boot();
    EXPECT_EQ(gems.currencyAmount, 25);
    EXPECT_EQ(gems.CurrencyId(), 1);

    LevelLoaded();
    EXPECT_EQ(gems.currencyAmount, 0);
    EXPECT_EQ(store->GetInt("Currency1", -1), 0);

    EventRunner::EarnCurrency(1, 40, false);
    EXPECT_EQ(store->GetInt("Currency1"), 40);
    // Counted just before the second load, so that the reset must account for exactly one write.
    const int writes = store->Writes("Currency1");
    LevelLoaded();
    EXPECT_EQ(gems.currencyAmount, 0);
    EXPECT_EQ(store->Writes("Currency1"), writes + 1);
    EXPECT_EQ(store->GetInt("Currency1", -1), 0);
}

TEST_F(Currencies, PerLevelCurrencyIsResetBeforeLevelProgressionStartsTheLevel) {
    currencyManager.currencies.resize(2);
    currencyManager.currencies[1].resetOnLevelChange = true;
    currencyManager.currencies[1].currencyAmount = 5;
    Boot();
    Probe start;
    // No reset yields -1, so the final check also proves that the LevelStart handler ran while
    // LevelLoaded was being raised.
    int balanceAtStart = -1;
    start.onCall = [&](EventArgs*) { balanceAtStart = currencyManager.currencies[1].currencyAmount; };
    Bus().Register(EventTypes::LevelStart, start.Handler(), false);
    LevelLoaded();
    EXPECT_EQ(balanceAtStart, 0);
}

}  // namespace
