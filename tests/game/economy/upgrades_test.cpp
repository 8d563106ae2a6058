// Incremental upgrades: what a level costs, what the buttons show, and what survives a relaunch.

#include <climits>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/event_runner.h"
#include "game/economy/upgrades.h"
#include "tests/game/game_test_support.h"

using namespace GameTest;
using namespace HX::GameMechanics::IncrementalIdle;
using Corvanta::Managers::Events::EventRunner;

namespace {

// Builds upgrade items and buttons on top of the booted hub. Items made here share the name Speed
// and therefore the same save keys, which is how a second item can play the part of a relaunch.
class Upgrades : public HubTest {
protected:
    std::shared_ptr<UpgradeItemData> Item(int maxLevel = 5) {
        auto item = std::make_shared<UpgradeItemData>();
        item->name = "Speed";
        item->minValue = 10.0f;
        item->maxValue = 20.0f;
        item->maxLevel = maxLevel;
        item->startPrice = 100.0f;
        item->costPerUpdate = 50.0f;
        // Runs after the authored fields are set, because it derives the level, price and value
        // from them and from the save under the item's name.
        item->Initialize();
        return item;
    }
    int Coins() { return currencyManager.currencies[0].currencyAmount; }
    UpgradeButton& Button(std::shared_ptr<UpgradeItemData> item) {
        // The button lives in the first loaded scene, so Boot must have run; the scene owns it and
        // the caller gets only a reference.
        Engine::GameObject& object = app->Scenes().SceneAt(0).CreateObject("UpgradeButton");
        object.AddComponent<Engine::UI::RectTransform>();
        // The button's group is not assigned here; the button picks up this CanvasGroup itself, so
        // the component has to be present.
        object.AddComponent<Engine::UI::CanvasGroup>();
        auto& button = object.AddComponent<UpgradeButton>();
        button.item = std::move(item);
        button.inactiveAlpha = 0.4f;
        button.level = &object.AddChild("Level").AddComponent<Engine::UI::Text>();
        button.price = &object.AddChild("Price").AddComponent<Engine::UI::Text>();
        button.currentValue = &object.AddChild("Value").AddComponent<Engine::UI::Text>();
        button.Initialize();
        return button;
    }
};

TEST_F(Upgrades, EachLevelAddsItsPriceTermAndTheLevelAndPriceSurviveARelaunch) {
    store->SetInt("Currency0", 1000);
    Boot();
    auto item = Item();
    EXPECT_EQ(item->CurrentPrice(), 100);
    EXPECT_FLOAT_EQ(item->value, 10.0f);
    // The price rises by 150, 200 and 250, each step being costPerUpdate (50) larger than the
    // last. The value moves a fifth of the range per level: 10 + (20 - 10) * 3 / 5 = 16.
    ASSERT_TRUE(item->Upgrade());
    ASSERT_TRUE(item->Upgrade());
    ASSERT_TRUE(item->Upgrade());
    EXPECT_EQ(item->CurrentPrice(), 700) << "100, 250, 450, 700";
    EXPECT_EQ(Coins(), 1000 - 100 - 250 - 450);
    EXPECT_FLOAT_EQ(item->value, 16.0f);
    EXPECT_FLOAT_EQ(item->Progression(), 0.6f);
    EXPECT_EQ(store->GetInt("Speedlvl"), 3);
    EXPECT_FLOAT_EQ(store->GetFloat("SpeedPrice"), 700.0f);
    EXPECT_FALSE(item->Upgrade()) << "700 is beyond a balance of 200";
    EXPECT_EQ(Coins(), 200);
    EXPECT_EQ(item->currentLevel, 3);

    auto relaunched = Item();
    EXPECT_EQ(relaunched->currentLevel, 3);
    EXPECT_EQ(relaunched->CurrentPrice(), 700);
    EXPECT_FLOAT_EQ(relaunched->value, 16.0f) << "recomputed, not stored";
    relaunched->ResetData();
    // The -1 fallback shows that a reset stores level 0 instead of deleting the key.
    EXPECT_EQ(store->GetInt("Speedlvl", -1), 0);
    EXPECT_FLOAT_EQ(store->GetFloat("SpeedPrice"), 100.0f);
}

// Needs no fixture, as the function is static. Ties go to the even neighbour, so 2.5 gives 2 and
// 3.5 gives 4. The limits matter because C++ leaves converting an out-of-range float to an integer
// undefined.
TEST(UpgradePriceTerm, RoundsHalvesToEvenAndSaturatesAtThe32BitLimits) {
    const std::pair<float, int32_t> cases[] = {
        {2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}, {1.0e10f, INT_MAX}, {-1.0e10f, INT_MIN},
    };
    for (const auto& [x, expected] : cases) EXPECT_EQ(UpgradeItemData::RoundPriceTerm(x), expected) << x;
}

TEST_F(Upgrades, ThePriceTermBeyondThe32BitRangeAddsTheLargestInt) {
    store->SetInt("Currency0", 100);
    Boot();
    auto item = Item();
    item->costPerUpdate = 1.0e12f;
    ASSERT_TRUE(item->Upgrade());
    // The sum is made in float, so it cannot overflow an int. Near 2147483648 floats lie at least
    // 128 apart, so the added 100 is lost in rounding on both sides.
    EXPECT_FLOAT_EQ(item->currentPrice, 100.0f + float(INT_MAX));
}

TEST_F(Upgrades, TheLastLevelShowsMaxAndGreysTheButtonOut) {
    store->SetInt("Currency0", 1000);
    Boot();
    // Two levels cost 100 and 250, leaving 650 coins. That would still cover a next price of 450,
    // so the button greys out because of the maximum and not for lack of money.
    UpgradeButton& button = Button(Item(2));
    EXPECT_TRUE(button.group->interactable);
    EXPECT_EQ(button.price->text, "100");
    button.Upgrade();
    button.Upgrade();
    EXPECT_EQ(button.level->text, "2");
    EXPECT_EQ(button.price->text, "Max");
    EXPECT_FALSE(button.group->interactable);
    EXPECT_FLOAT_EQ(button.group->Alpha(), 0.4f);
    const int coins = Coins();
    button.Upgrade();
    EXPECT_EQ(Coins(), coins) << "nothing is bought past the maximum";
}

TEST_F(Upgrades, AButtonRefreshesOnSpendsNotOnEarnings) {
    store->SetInt("Currency0", 90);
    Boot();
    UpgradeButton& button = Button(Item());
    EXPECT_FALSE(button.group->interactable);
    // The balance becomes 110, enough for the price of 100, yet the button keeps its old state.
    EventRunner::EarnCurrency(0, 20, false);
    EXPECT_FALSE(button.group->interactable) << "earnings do not refresh it";
    // Spending nothing leaves the balance at 110 but still announces a spend, which makes the
    // button look again.
    EventRunner::SpendCurrency(0, 0, false);
    EXPECT_TRUE(button.group->interactable);
}

TEST_F(Upgrades, AButtonInitializedAtEveryLevelLoadListensOnceAndStopsWhenDestroyed) {
    Boot();
    // Other parts of the hub may listen too, so the test compares against this count and not
    // against zero.
    const size_t before = Bus().HandlerCount(EventTypes::CurrencySpent);
    UpgradeButton& button = Button(Item());
    // The Button helper has already initialized it once, so this makes three calls for a single
    // registration.
    button.Initialize();
    button.Initialize();
    EXPECT_EQ(Bus().HandlerCount(EventTypes::CurrencySpent), before + 1);
    app->Scenes().Destroy(button.GetGameObject());
    // A frame passes before counting, so that the destruction has been carried out; the button
    // reference must not be used after this.
    Step();
    EXPECT_EQ(Bus().HandlerCount(EventTypes::CurrencySpent), before);
}

}  // namespace
