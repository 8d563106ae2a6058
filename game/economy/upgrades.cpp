/*
 * Sells upgrade levels for coins and shows them on buttons. The panel loads the items from the
 * store, then sets up the buttons that display them. A press goes from the button to its item,
 * which checks the level limit and the balance, spends the coins, raises the level, derives the
 * new value and price and runs its listeners; the button then punches and redraws. Buttons also
 * redraw when a level loads or currency is spent, so one purchase can grey out others.
 */
#include "game/economy/upgrades.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/storage/key_value_store.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/event_runner.h"
#include "game/core/game_save.h"
#include "game/core/main_manager.h"

namespace HX::GameMechanics::IncrementalIdle {

using Corvanta::Managers::MainManager;
using Corvanta::Managers::Store;
namespace Events = Corvanta::Managers::Events;

namespace {
// Coins are currency 0. Until the currency manager has set the balance function it is empty, and
// calling it would throw, so the balance counts as 0.
int32_t Coins() {
    const auto& balance = MainManager::Instance()->currencyBalance;
    return balance ? balance(0) : 0;
}
}  // namespace

int32_t UpgradeItemData::RoundPriceTerm(float x) {
    // The default rounding mode sends halves to the even neighbour.
    const float r = std::nearbyint(x);
    // Converting a float outside the int32_t range is undefined, so the ends are tested first.
    // 2147483648 is 2^31, one above the maximum and exact as a float, hence >=; -2^31 itself fits,
    // hence < below. NaN becomes the maximum. Within range, 2.5 gives 2 and 3.5 gives 4.
    if (std::isnan(r) || r >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (r < -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

void UpgradeItemData::ComputeValue() {
    // With no levels to buy there is no progress to read the curve at.
    const float progress = maxLevel > 0 ? float(currentLevel) / float(maxLevel) : 0.0f;
    // With minValue 1, maxValue 3 and the linear curve, level 2 of 4 gives 1 + 2 * 0.5 = 2. The
    // clamp keeps a curve that overshoots from leaving the two bounds.
    value = minValue + (maxValue - minValue) * std::clamp(valueCurve.Evaluate(progress), 0.0f, 1.0f);
}

void UpgradeItemData::Initialize() {
    currentLevel = Store().GetInt(name + "lvl", 0);
    // The price is a running sum kept beside the level, not worked out from it, so the two keys
    // have to be written and reset together.
    currentPrice = Store().GetFloat(name + "Price", startPrice);
    ComputeValue();
}

bool UpgradeItemData::Upgrade() {
    if (currentLevel >= maxLevel) return false;
    if (currentPrice > float(Coins())) return false;
    Events::EventRunner::SpendCurrency(0, static_cast<int32_t>(currentPrice), false);
    ++currentLevel;
    SetLevel();
    ComputeValue();
    // Uses the level just reached, so the increment must come first. With startPrice 100 and
    // costPerUpdate 50, the first level costs 100; the term is then 150 and the price 250. After
    // the second level the term is 200 and the price 450.
    const float term = startPrice + costPerUpdate * float(currentLevel);
    currentPrice += float(RoundPriceTerm(term));
    Store().SetFloat(name + "Price", currentPrice);
    // Listeners run last and so see the new level, value and price. They must not add to
    // OnLevelUp, as that could invalidate this loop.
    for (const auto& listener : OnLevelUp)
        if (listener) listener();
    return true;
}

void UpgradeItemData::SetLevel() {
    Store().SetInt(name + "lvl", currentLevel);
}

// Memory catches up at the next Initialize; an Upgrade before that would write the old progress
// back.
void UpgradeItemData::ResetData() {
    Store().SetInt(name + "lvl", 0);
    Store().SetFloat(name + "Price", startPrice);
}

float UpgradeItemData::Progression() const {
    if (maxLevel == 0) return 0.0f;
    // The clamp matters when a saved level exceeds the maximum: 7 of 5 gives 1, not 1.4.
    return std::clamp(float(currentLevel) / float(maxLevel), 0.0f, 1.0f);
}

void UpgradeButton::Initialize() {
    group = GetGameObject().GetComponent<Engine::UI::CanvasGroup>();
    // A button that lives across levels is initialized at every load: it
    // listens once, and stops listening when it goes.
    if (!registered_) {
        auto* bus = MainManager::Instance()->eventManager.get();
        bus->Register(Events::EventTypes::LevelLoaded, Events::Bind<&UpgradeButton::Refresh>(this), false);
        bus->Register(Events::EventTypes::CurrencySpent, Events::Bind<&UpgradeButton::Refresh>(this), false);
        registered_ = true;
    }
    SetupUI();
}

void UpgradeButton::OnDestroy() {
    if (!registered_) return;
    registered_ = false;
    // Found, never created: the hub may already be gone when the game closes.
    auto* hub = MainManager::Find();
    auto* bus = hub ? hub->eventManager.get() : nullptr;
    if (!bus) return;
    bus->Unregister(Events::EventTypes::LevelLoaded, Events::Bind<&UpgradeButton::Refresh>(this));
    bus->Unregister(Events::EventTypes::CurrencySpent, Events::Bind<&UpgradeButton::Refresh>(this));
}

void UpgradeButton::SetupUI() {
    if (!item) return;
    const bool below = item->currentLevel < item->maxLevel;
    // At the maximum level the button is unavailable whatever the balance, and the price text
    // reads "Max". Text and group handles may be unset; those parts are then skipped.
    const bool available = Coins() >= item->CurrentPrice() && below;
    if (Engine::UI::CanvasGroup* g = group.Get()) {
        g->interactable = available;
        g->SetAlpha(available ? 1.0f : inactiveAlpha);
    }
    if (Engine::UI::Text* t = level.Get()) t->text = std::to_string(item->currentLevel);
    if (Engine::UI::Text* t = price.Get()) t->text = below ? std::to_string(item->CurrentPrice()) : "Max";
}

void UpgradeButton::OnEnable() {
    if (!item) return;
    char text[32];
    // Shows no decimals: 12.6 appears as "13". snprintf cuts longer text to fit the buffer and
    // still terminates it.
    std::snprintf(text, sizeof text, "%.0f", double(item->value));
    if (Engine::UI::Text* t = currentValue.Get()) t->text = text;
}

void UpgradeButton::Upgrade() {
    if (!item || !item->Upgrade()) return;
    // Completes a punch still running, so that quick presses start from the resting scale instead
    // of adding up.
    punchTween.Kill(true);
    punchTween = Engine::PunchScale(Engine::System<Engine::TweenSystem>(), GetTransform(),
                                    glm::vec3(punch.x, punch.y, 0.0f), punchDuration, punchVibrato, 1.0f)
                     .SetUpdate(true);
    // Redrawn after the purchase, because a refresh caused by the spending itself can come before
    // the level and price have changed.
    SetupUI();
}

void UpgradePanel::InitializeUpgrade() {
    // Items go first: a button draws its item's level and price during its own setup and would
    // otherwise show values not yet loaded.
    InitializeItems();
    InitializeButtons();
}

void UpgradePanel::InitializeItems() {
    for (const auto& item : itemDatas)
        if (item) item->Initialize();
}

void UpgradePanel::InitializeButtons() {
    for (const auto& button : upgradeButtons)
        if (UpgradeButton* b = button.Get()) b->Initialize();
}

}  // namespace HX::GameMechanics::IncrementalIdle
