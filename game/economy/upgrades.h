#pragma once
// Incremental upgrades: a level from 0 to a maximum bought with coins, a price
// that grows with every level, and an effect value read from a curve. Levels
// and prices persist under keys made from the upgrade's name.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/tween/animation_curve.h"
#include "engine/tween/tween_handle.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/event_args.h"
#include "game/core/hx_behaviour.h"

namespace HX::GameMechanics::IncrementalIdle {

/// One upgrade: an authored record whose runtime fields live for the whole run.
class UpgradeItemData {
public:
    /// Prefix of the two store keys: name + "lvl" (int) and name + "Price" (float).
    std::string name;
    /// The effect value, derived from the level through the curve.
    float value = 0.0f;
    /// Progress 0..1 to a blend factor between minValue and maxValue.
    Engine::AnimationCurve valueCurve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float minValue = 0.0f;
    float maxValue = 1.0f;
    int32_t currentLevel = 0;
    int32_t maxLevel = 1;
    /// Coins for the first level.
    float startPrice = 100.0f;
    /// Growth of the price term per level bought.
    float costPerUpdate = 50.0f;
    /// Coins for the next level.
    float currentPrice = 100.0f;
    /// Run after each level bought; may be empty.
    std::vector<std::function<void()>> OnLevelUp;

    /// Reads level and price from the store and derives the value.
    void Initialize();
    /// Buys one level with coins; false (and nothing changed) at the maximum or beyond the balance.
    bool Upgrade();
    /// Writes the level to the store.
    void SetLevel();
    /// Writes level 0 and the start price to the store; the fields in memory keep their values.
    void ResetData();
    /// currentLevel / maxLevel clamped to 0..1; 0 when maxLevel is 0.
    float Progression() const;
    /// The next price truncated toward zero.
    int32_t CurrentPrice() const { return static_cast<int32_t>(currentPrice); }

    /// Nearest integer, halves to the even neighbour, saturated to the 32-bit range.
    static int32_t RoundPriceTerm(float x);

private:
    void ComputeValue();
};

/// The button of one upgrade: level, price and value texts, greyed out when it cannot buy.
class UpgradeButton : public Engine::Component {
public:
    std::shared_ptr<UpgradeItemData> item;
    glm::vec2 punch{0.1f, 0.1f};
    int32_t punchVibrato = 6;
    /// Seconds of real time.
    float punchDuration = 0.3f;
    float inactiveAlpha = 0.5f;
    Engine::Handle<Engine::UI::Text> level;
    Engine::Handle<Engine::UI::Text> price;
    Engine::Handle<Engine::UI::Text> currentValue;
    Engine::Handle<Engine::UI::CanvasGroup> group;
    Engine::TweenHandle punchTween;

    /// Takes the group, listens to LevelLoaded and CurrencySpent (once, however
    /// often it is called) and refreshes.
    void Initialize();
    /// Availability, level and price texts.
    void SetupUI();
    void UpdateButton() { SetupUI(); }
    /// LevelLoaded and CurrencySpent handler.
    void Refresh(Corvanta::Managers::Events::EventArgs* args) { SetupUI(); }
    /// The press: buys one level, punches and refreshes; nothing when the item refuses.
    void Upgrade();
    /// The value text changes only here.
    void OnEnable() override;
    /// Removes the two registrations.
    void OnDestroy() override;

private:
    bool registered_ = false;
};

/// A level component: initializes the upgrades and their buttons after each level load.
class UpgradePanel : public Corvanta::Managers::Game::HXBehaviour {
public:
    std::vector<std::shared_ptr<UpgradeItemData>> itemDatas;
    std::vector<Engine::Handle<UpgradeButton>> upgradeButtons;

    std::vector<std::shared_ptr<UpgradeItemData>>& ItemDatas() { return itemDatas; }

    void OnSceneLoadComplete() override { InitializeUpgrade(); }
    void InitializeUpgrade();
    void InitializeItems();
    void InitializeButtons();
};

}  // namespace HX::GameMechanics::IncrementalIdle
