#pragma once
// The panels of the game's UI: the base with its real-time fades, and the
// three small panels of a level's end (loading/iris, win, fail).

#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/event_args.h"

namespace Corvanta::Managers::Menu {

class LooneyToonsScript;
class IncrementText;

/// Base of every UI panel. Put it on an object with a CanvasGroup. Appear
/// fades the group in, Disappear fades it out and then deactivates the
/// object; both count real time, so they run while the game is paused.
/// A panel runs at most one fade: a new request stops the running one, and a
/// fade starts from whatever alpha the panel has. `interactable` and
/// `blocksRaycasts` come on at a fade-in's end and go off as a fade-out
/// starts (a panel on its way out takes no presses). Main thread only.
class PanelManager : public Engine::Component {
public:
    /// Found on the panel's own object by Initialize.
    Engine::Handle<Engine::UI::CanvasGroup> canvasGroup;
    /// Seconds of real time for a fade from alpha 0 to 1, and from 1 to 0.
    float appearTime = 0.3f;
    float disappearTime = 0.3f;
    /// The fade running now (none when IsNone()).
    Engine::RoutineHandle appearDisappearCoroutine;

    /// Finds the canvas group; does not change visibility.
    virtual void Initialize();
    /// Activates the object and fades in. The base ignores `eventArgs`.
    virtual void Appear(Events::EventArgs* eventArgs);
    /// Fades out, then deactivates the object; a panel whose own object is inactive ignores it.
    virtual void Disappear();

    /// Adds real frame time ÷ appearTime to the alpha each frame (the first step
    /// at once) until it is 1, then makes the panel take input.
    Engine::Routine AppearRoutine();
    /// The reverse; ends by making the panel ignore input and deactivating it.
    Engine::Routine DisappearRoutine();

private:
    void StopAppearDisappearCoroutine();
};

/// Drives the iris instead of fading: Appear closes it, Disappear opens it.
class LoadingPanel : public PanelManager {
public:
    Engine::Handle<LooneyToonsScript> looneyToons;

    /// Closes the iris over `appearTime`; a BoolArgs payload of true goes on
    /// to the next level when it has closed, anything else restarts the level.
    void Appear(Events::EventArgs* args) override;
    /// Opens the iris over `disappearTime`.
    void Disappear() override;
    /// Deactivates the panel's object (for scene bindings; no code calls it).
    void Close();
};

/// What a win earned, for the win panel to show.
struct WinResult {
    /// The win was timed: false when the timer was switched off (no stars, no record).
    bool rated = false;
    /// 1 to 3 when rated.
    int stars = 0;
    /// Countdown seconds the win used.
    float secondsUsed = 0.0f;
    /// The level's best time after this win, and whether this win set it.
    std::optional<float> bestTime;
    bool newBestTime = false;
};

/// The win panel: "Level " and the stored level number (the level just won),
/// the stars the win earned popping in one by one, the coins gained in the
/// level counted up, the win's time beside the level's best, and the
/// next-level button.
class WinPanel : public PanelManager {
public:
    Engine::Handle<Engine::UI::Text> levelText;
    /// "Level Complete!", or "Daily Complete!" after the daily puzzle (optional).
    Engine::Handle<Engine::UI::Text> titleText;
    /// Counts the level's coins up from 0 when the panel appears (optional).
    Engine::Handle<IncrementText> coinsText;
    /// Its "Appear" trigger is set when the panel appears: the card's entrance (optional).
    Engine::Handle<Engine::UI::Animator> entrance;
    /// The gold of each star, left to right, over its grey slot; hidden while
    /// not earned, popped in from scale 0 when earned (optional).
    std::array<Engine::Handle<Engine::GameObject>, 3> starFills;
    /// The win's time and the level's best, or why there are no stars (optional).
    Engine::Handle<Engine::UI::Text> timeText;
    /// Seconds of real time from Appear to the first star's pop, between two
    /// stars, and of one pop.
    float firstStarDelay = 0.35f;
    float starInterval = 0.3f;
    float starPopTime = 0.35f;

    /// The result the next Appear shows; a level that sets none shows no stars.
    void SetResult(const WinResult& result) { result_ = result; }
    const WinResult& Result() const { return result_; }
    void Appear(Events::EventArgs* eventArgs) override;
    /// The next-level button: fades the panel out and raises LoadSceneStart(true).
    /// After a daily level that is the player's own level again.
    void HandleNextLevel();
    /// The Daily button's label and icon: "Daily" with the calendar, or
    /// "Retry" after a daily level's win (optional).
    Engine::Handle<Engine::UI::Text> dailyLabel;
    Engine::Handle<Engine::UI::Text> dailyIcon;
    /// The Daily button: today's daily puzzle (after a daily level's win the
    /// same day's again); fades the panel out and raises LoadSceneStart(false).
    void HandleDaily();
    /// A time as the panel writes it, to a tenth: "41.3 s" (negative shows as 0.0 s).
    static std::string Seconds(float seconds);

private:
    void PopStars();
    WinResult result_;
};

/// The fail panel: "Level " and the stored level number plus one, the
/// restart button, and after a loss by time the second chance beside it: the
/// countdown back at a few seconds for a price in coins, once per attempt.
/// Main thread only.
class FailPanel : public PanelManager {
public:
    Engine::Handle<Engine::UI::Text> levelText;
    /// Its "Appear" trigger is set when the panel appears (optional).
    Engine::Handle<Engine::UI::Animator> entrance;
    /// The second chance's button (optional: without it none is offered); its
    /// object is hidden while the offer does not stand.
    Engine::Handle<Engine::UI::Button> secondChanceButton;
    /// Shown over that button while the balance is short of the price.
    Engine::Handle<Engine::GameObject> secondChanceLock;
    /// "+20 s" and the price, written from the game settings when the panel appears.
    Engine::Handle<Engine::UI::Text> secondChanceLabel;
    Engine::Handle<Engine::UI::Text> secondChancePrice;
    /// The retry button's rectangle: centred alone, at `retryBesideX` beside the offer.
    Engine::Handle<Engine::UI::RectTransform> retryRect;
    float retryBesideX = 0.0f;

    /// Finds the canvas group; listens to the balance (CurrencyEarned,
    /// CurrencySpent, CheckBuy) and to LevelLoaded, which gives a new attempt
    /// its second chance back.
    void Initialize() override;
    /// A LevelFailArgs payload of FailReason::TimeUp offers the second chance
    /// if this attempt has not used it; any other payload, or none, offers only Retry.
    void Appear(Events::EventArgs* eventArgs) override;
    /// The restart button: fades the panel out and raises LoadSceneStart(false).
    void HandleRestartButton();
    /// Shown only while a daily level plays: the way back to the player's own
    /// level (optional).
    Engine::Handle<Engine::GameObject> leaveDailyButton;
    /// That button: fades the panel out and raises LoadSceneStart(true), whose
    /// LevelFinish ends the daily puzzle; nothing outside a daily level.
    void HandleLeaveDaily();
    /// The second chance's button: pays the price through
    /// EventRunner::SpendCurrency, fades the panel out and raises
    /// LevelContinue with the seconds. Nothing while the offer does not stand
    /// or the balance is short of the price.
    void HandleSecondChance();
    /// The offer shows on the panel now.
    bool SecondChanceOffered() const { return offered_; }
    /// This attempt has had its second chance.
    bool SecondChanceUsed() const { return used_; }
    /// From the game settings (EditorGameSettings).
    static int32_t SecondChancePrice();
    static int32_t SecondChanceSeconds();

private:
    /// Unlocked exactly when the balance covers the price, as the boosters are.
    void CheckBuy(Events::EventArgs* args);
    void NewAttempt(Events::EventArgs* args);
    void ShowOffer(bool shown);
    bool offered_ = false;
    bool used_ = false;
};

}  // namespace Corvanta::Managers::Menu
