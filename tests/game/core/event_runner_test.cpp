/*
 * Drives the static EventRunner raisers against a booted game and checks what listeners hear, in
 * what order, and what has been stored by then. The fixture boots the hub first and then registers
 * one probe for each of three event types. These probes write to one shared journal, so its
 * contents show the order of events across types. Tests attach an onCall hook to a probe to read
 * the payload or the balance at the moment of delivery, then compare the stored values after the
 * raiser returns.
 */
#include <stdexcept>

#include "game/core/event_runner.h"
#include "tests/game/game_test_support.h"

using namespace GameTest;
using Corvanta::Managers::Events::CurrencyArgs;
using Corvanta::Managers::Events::EventRunner;
using Corvanta::Managers::Events::IntArgs;

namespace {

class Raisers : public HubTest {
protected:
    // Boot comes before the registrations so that the managers' handlers are already in place and
    // the probes hear each event after them.
    void SetUp() override {
        HubTest::SetUp();
        Boot();
        for (auto type : {EventTypes::CurrencyEarned, EventTypes::CurrencySpent, EventTypes::CheckBuy})
            Bus().Register(
                type, Corvanta::Managers::Events::Bind<&Probe::On>(&probes[static_cast<int>(type)]), false);
    }
    // A type missing from the map would get a new, unregistered probe through operator[], and that
    // probe would hear nothing.
    Probe& On(EventTypes type) { return probes[static_cast<int>(type)]; }
    int Coins() const { return currencyManager.currencies[0].currencyAmount; }

    // Declared before probes, which hold its address, so it is built first and destroyed last.
    Journal journal;
    std::map<int, Probe> probes{
        {static_cast<int>(EventTypes::CurrencyEarned), Probe(&journal, "CurrencyEarned")},
        {static_cast<int>(EventTypes::CurrencySpent), Probe(&journal, "CurrencySpent")},
        {static_cast<int>(EventTypes::CheckBuy), Probe(&journal, "CheckBuy")}};
};

TEST_F(Raisers, LevelStartCarriesTheStoredLevelNumber) {
    Probe start;
    int seen = -1;
    // The reference form of dynamic_cast throws std::bad_cast if the raiser sends another argument
    // type.
    start.onCall = [&](EventArgs* args) { seen = dynamic_cast<IntArgs&>(*args).value; };
    Bus().Register(EventTypes::LevelStart, start.Handler(), false);

    EventRunner::LevelStart();  // fresh install
    EXPECT_EQ(seen, 0);
    store->SetInt("Level", 4);
    EventRunner::LevelStart();
    EXPECT_EQ(seen, 4);
}

TEST_F(Raisers, EarnCurrencyRaisesCurrencyEarnedThenCheckBuyAfterTheBalanceIsStored) {
    int storedWhenHeard = -1;
    On(EventTypes::CurrencyEarned).onCall = [&](EventArgs* args) {
        storedWhenHeard = store->GetInt("Currency0", -1);
        auto& currency = dynamic_cast<CurrencyArgs&>(*args);
        EXPECT_EQ(currency.currencyId, 0);
        EXPECT_EQ(currency.changeAmount, 10);
        EXPECT_TRUE(currency.addIncrementally);
    };
    EventRunner::EarnCurrency(0, 10, true);
    // The menu manager hears CurrencyEarned before the probe and raises its own CheckBuy inside it.
    EXPECT_EQ(journal, (Journal{"CheckBuy", "CurrencyEarned", "CheckBuy"}));
    EXPECT_EQ(storedWhenHeard, 10);
    EXPECT_EQ(Coins(), 10);
}

struct SpendCase {
    const char* name;
    int balance;
    int amount;
    bool accepted;
    int balanceAfter;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const SpendCase& c, std::ostream* os) {
    *os << c.name;
}

class SpendCurrency : public Raisers, public ::testing::WithParamInterface<SpendCase> {};

TEST_P(SpendCurrency, AcceptsWhenTheBalanceCoversTheAmountAndNeverRaisesCheckBuy) {
    const SpendCase& c = GetParam();
    // Set directly in memory, which writes nothing to the store, so the write counted below comes
    // from the spend alone.
    currencyManager.currencies[0].currencyAmount = c.balance;
    int balanceWhenHeard = -999;
    On(EventTypes::CurrencySpent).onCall = [&](EventArgs* args) {
        balanceWhenHeard = Coins();
        EXPECT_EQ(dynamic_cast<CurrencyArgs&>(*args).changeAmount, c.amount);
    };

    EXPECT_EQ(EventRunner::SpendCurrency(0, c.amount, false), c.accepted);
    EXPECT_EQ(Coins(), c.balanceAfter);
    if (c.accepted) {
        EXPECT_EQ(journal, (Journal{"CurrencySpent"}));
        EXPECT_EQ(balanceWhenHeard, c.balanceAfter);  // deducted before later listeners run
        EXPECT_EQ(store->GetInt("Currency0", -999), c.balanceAfter);
        EXPECT_EQ(store->Writes("Currency0"), 1);
    } else {
        EXPECT_TRUE(journal.empty());
        EXPECT_EQ(store->Writes("Currency0"), 0);
    }
}

// A spend is accepted when amount <= balance: 50 of 50 leaves 0, 51 of 50 is refused, and 0
// against -5 is refused because -5 is below 0. An accepted spend of 0 still raises the event and
// writes once. The names become test name suffixes, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Coins, SpendCurrency,
                         ::testing::Values(SpendCase{"ExactBalance", 50, 50, true, 0},
                                           SpendCase{"LessThanBalance", 250, 200, true, 50},
                                           SpendCase{"OneMoreThanBalance", 50, 51, false, 50},
                                           SpendCase{"ZeroRefreshesListeners", 30, 0, true, 30},
                                           SpendCase{"ZeroOnAnEmptyPurse", 0, 0, true, 0},
                                           SpendCase{"ZeroWithANegativeBalance", -5, 0, false, -5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Raisers, UnknownCurrencyIdFailsWithoutChangingAnyBalance) {
    currencyManager.currencies[0].currencyAmount = 20;
    EXPECT_THROW(EventRunner::SpendCurrency(3, 1, false), std::out_of_range);
    // The currency store's handler fails; the raiser hears it named after the event.
    EXPECT_THROW(EventRunner::EarnCurrency(-1, 5, false), Corvanta::Managers::Events::EventHandlerError);
    EXPECT_EQ(Coins(), 20);
    EXPECT_EQ(store->Writes("Currency0"), 0);
}

TEST_F(Raisers, StationaryWithoutFastHandlersDoesNothing) {
    Corvanta::Managers::Events::Vector3Args args(1.0f, 2.0f, 3.0f);
    EXPECT_NO_THROW(EventRunner::Stationary(&args));
    Probe drag;
    Bus().RegisterOnStationary(drag.Handler(), false);
    EventRunner::Stationary(&args);
    // Comparing addresses shows that the handler receives the caller's own object, not a copy.
    EXPECT_EQ(drag.last, &args);
}

}  // namespace
