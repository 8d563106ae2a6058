#pragma once
// The HUD shown during play: level numbers, coin counters, the settings
// button, the countdown and the bottom panel that holds the booster buttons.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_handle.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/assets.h"
#include "game/ui/panel_manager.h"
#include "game/ui/screen_helpers.h"

class TimeController;

namespace Corvanta::Managers::Menu {

/// A text that counts from one number to another with an ease, in real time.
class IncrementText : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Text> myText;
    /// Seconds of real time.
    float duration = 0.8f;
    Engine::Ease ease = Engine::Ease::OutQuad;
    /// Written before and after the number.
    std::string before;
    std::string after;
    Engine::TweenHandle incrementTween;

    /// Kills the running count (without completing it) and counts from `from`
    /// to `to`; the text shows `before`, the value truncated toward zero, `after`.
    void SetValue(float from, float to);

private:
    float shown_ = 0.0f;
};

/// A balance as its counter shows it: up to four digits in full, larger ones shortened to
/// three characters and a unit, cut down: 9999, 12K, 123K, 1.2M, 2.1B (negative ones with a '-').
std::string ShortAmount(int64_t amount);

/// One currency's counter: an icon and an amount that jumps with a punch or counts up.
class CurrencyUI : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Text> currencyAmountText;
    /// The coin's look; `currencySprite` is the currency's authored icon.
    Engine::Handle<Engine::UI::Image> currencyImage;
    std::shared_ptr<Sprite> currencySprite;
    /// Where flying coins land.
    Engine::Handle<Engine::GameObject> flyCurrencyTargetTransform;
    float punch = 0.2f;
    /// Seconds of game time.
    float punchDuration = 0.5f;
    int vibrato = 6;
    /// The node whose scale is punched.
    Engine::Handle<Engine::GameObject> punchAnimationParent;
    std::string currencySign;
    /// The amount shown now.
    int32_t currencyAmount = 0;
    Engine::RoutineHandle incrementRoutine;
    Engine::TweenHandle punchTween;

    /// Sets the icon, the sign and shows `amount` (punching when it is not 0).
    void Initialize(std::shared_ptr<Sprite> currencyIcon, std::string sign, int32_t amount);
    /// Jumps to `nextAmount`, punching when it differs from the amount shown; a
    /// count-up still running stops there.
    void SetCurrency(int32_t nextAmount);
    /// Punches and counts to `nextAmount` over about half a second of game time.
    void SetCurrencyIncremental(int32_t nextAmount);
    Engine::Routine MoneyChangeRoutine(int32_t nextAmount);
    /// Punches the scale of `punchAnimationParent` (a running punch is completed first).
    void PunchAnimation();

private:
    void ShowAmount(int32_t amount);
};

/// The HUD panel.
class GamePanel : public PanelManager {
public:
    /// Opens the settings panel; hidden at a level's end, shown at the next level's load.
    Engine::Handle<Engine::GameObject> settingsButton;
    /// "Level " and the current level's number; the next level's number alone. Both optional.
    Engine::Handle<Engine::UI::Text> levelText;
    Engine::Handle<Engine::UI::Text> nextLevelText;
    /// One counter per currency, in the currency store's order.
    std::vector<Engine::Handle<CurrencyUI>> currencyPanels;
    /// A bar between the two level numbers; nothing drives it.
    Engine::Handle<FillPanel> progressBarFillImage;
    /// Where the counters are created.
    Engine::Handle<Engine::GameObject> currencyParent;
    /// From a level's finish or restart until the next level has loaded; nothing reads it.
    bool restartCooldown = true;
    Engine::RoutineHandle restartCooldownRoutine;
    /// The countdown's object (Part of the level flow switches it on at every load).
    Engine::Handle<Engine::GameObject> TimeOut;
    /// The lower part of the HUD with the booster buttons; hidden at a level's end.
    Engine::Handle<Engine::GameObject> bottompanel;
    /// Starts today's daily puzzle; hidden while a daily level plays (optional).
    Engine::Handle<Engine::GameObject> dailyButton;

    /// Finds the group, fades in, registers with the bus and builds the counters.
    void Initialize() override;
    /// CurrencySpent and CurrencyEarned: the counter shows the new balance.
    void SpendMoney(Events::EventArgs* cData);
    /// LevelFinish and LevelRestart.
    void LevelRestart(Events::EventArgs* args);
    /// LevelLoaded: bottom panel, level texts (a daily level's name), settings and Daily buttons, balances.
    void LevelLoaded(Events::EventArgs* args);
    /// The Daily button: leaves the level (as Restart does) for today's daily
    /// puzzle. Nothing between a level's end and the next load, nor once the
    /// level is won.
    void HandleDaily();

private:
    void ClosePanel(Events::EventArgs* args);
    /// The level text's authored size; a daily level's longer name is set smaller.
    float levelTextSize_ = 0.0f;
    /// LevelContinue: the bottom panel is back with the level.
    void OpenPanel(Events::EventArgs* args);
};

}  // namespace Corvanta::Managers::Menu
