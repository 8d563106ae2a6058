/*
 * Plays one disruptive action at a time as a queue of delayed steps that push pointer, key and
 * window events into the input. Due tells when the next action may begin, Start draws one and lets
 * its Plan method fill steps_, and Continue must then be called each frame until the queue is
 * empty. Steps run strictly in order, so a press, its moves and its release stay together. Some
 * steps look up their target only when they run, and steps that need the settings card settled
 * wait for it until patience_ runs out, which drops the rest of the action.
 */
#include "game/autoplay/chaos_monkey.h"

#include "game/autoplay/screen_point.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/camera_component.h"
#include "engine/ui/canvas_renderer.h"
#include "game/autoplay/screen_point.h"
#include "game/core/main_manager.h"
#include "game/gameplay/detection_point.h"
#include "game/gameplay/hammer.h"
#include "game/gameplay/plug_mover.h"
#include "game/gameplay/time_freeze.h"
#include "game/ui/menu_manager.h"
#include "game/ui/settings_panel.h"

namespace Socketfall {

using Corvanta::Managers::MainManager;

namespace {

// The finger the monkey plays with: the bot's, which has let go first.
constexpr int kFinger = 1;

// Null when any link from the hub to the panel is missing, so callers test one pointer. It is
// fetched anew on each use because the queued steps run many frames after they were planned.
Corvanta::Managers::Menu::SettingsPanel* Settings() {
    MainManager* hub = MainManager::Find();
    return hub && hub->menuManager ? hub->menuManager->settingsPanel.Get() : nullptr;
}

// Searches the card's children by name, so the names passed here must match the scene's objects. A
// null result makes the tap do nothing rather than fail.
const Engine::GameObject* CardButton(const char* name) {
    const auto* settings = Settings();
    const Engine::GameObject* card = settings ? settings->card.Get() : nullptr;
    return card ? card->FindChild(name) : nullptr;
}

const Engine::GameObject* BottomPanel() {
    MainManager* hub = MainManager::Find();
    const auto* hud = hub && hub->menuManager ? hub->menuManager->GetGamePanel() : nullptr;
    return hud ? hud->bottompanel.Get() : nullptr;
}

// Without a hub or a balance function this reads as 0, which makes PlanBooster queue its full
// top-up.
int Coins() {
    MainManager* hub = MainManager::Find();
    return hub && hub->currencyBalance ? hub->currencyBalance(0) : 0;
}

}  // namespace

const char* ChaosMonkey::Name(Action action) {
    switch (action) {
        case Action::Tap:
            return "tap";
        case Action::DragPlug:
            return "drag-plug";
        case Action::HoldSeated:
            return "hold-seated";
        case Action::Booster:
            return "booster";
        case Action::Settings:
            return "settings";
        case Action::Restart:
            return "restart";
        case Action::Focus:
            return "focus";
        case Action::Count:
            break;
    }
    return "?";
}

ChaosMonkey::ChaosMonkey(Engine::Application& app, Engine::Input& input, uint32_t seed)
    : app_(app), input_(input), dice_(seed) {
    // The first action also waits a drawn gap; without this nextAt_ would stay 0 and Due would be
    // true at once.
    Schedule();
}

void ChaosMonkey::Schedule() {
    // The fraction is cut off, so a draw of 57.8 at frame 1000 sets the next action for frame
    // 1057.
    const float gap = dice_.Range(static_cast<float>(kMinGapFrames), static_cast<float>(kMaxGapFrames));
    nextAt_ = app_.Time().frameCount + static_cast<long>(gap);
}

// The gap counts from the start of an action, not its end. An action that outlasts its gap is
// therefore followed by the next one as soon as its steps are gone.
bool ChaosMonkey::Due() const {
    return steps_.empty() && app_.Time().frameCount >= nextAt_;
}

void ChaosMonkey::Start() {
    // Count is 7, so a draw of 0.5 gives 3.5, cut to 3, which is Booster. The min keeps a draw
    // that rounds up to 7 on the last real action. A new action must go before Count to be drawn,
    // and needs a case here and in Name.
    const int pick = std::min(static_cast<int>(dice_.Value() * static_cast<float>(Action::Count)),
                              static_cast<int>(Action::Count) - 1);
    const auto action = static_cast<Action>(pick);
    // Counted and reported before planning, so an action that finds nothing to act on and queues
    // no steps still appears in the count.
    ++actions_;
    last_ = Name(action);
    if (observer_) observer_(Name(action));
    switch (action) {
        case Action::Tap:
            PlanTap();
            break;
        case Action::DragPlug:
            PlanDragPlug();
            break;
        case Action::HoldSeated:
            PlanHoldSeated();
            break;
        case Action::Booster:
            PlanBooster();
            break;
        case Action::Settings:
            PlanSettings(false);
            break;
        case Action::Restart:
            PlanSettings(true);
            break;
        case Action::Focus:
            PlanFocus();
            break;
        case Action::Count:
            break;
    }
    // Schedule runs even when the plan queued nothing; otherwise Due would stay true and a new
    // action would be drawn on the next frame.
    patience_ = kStepPatience;
    Schedule();
    // The first step may be due at once.
    if (!steps_.empty()) Continue();
}

// Runs at most one step per call, as every path through the loop body returns. The loop only
// guards against an empty queue.
void ChaosMonkey::Continue() {
    while (!steps_.empty()) {
        Step& step = steps_.front();
        // A delay of 2 is used up by two calls and the step runs on the third. Only the front step
        // counts down, so each delay is measured from the step before it.
        if (step.delay > 0) {
            --step.delay;
            return;
        }
        // Polled only after the delay has run out, and each failed poll costs one unit of
        // patience. Only the press of a tap carries such a test, so dropping the action here
        // cannot leave the finger down.
        if (step.ready && !step.ready()) {
            // What the step waits for never came (the card closed, the level ended): drop the action.
            if (--patience_ <= 0) steps_.clear();
            return;
        }
        // The callable is moved out and its step popped before it runs, because it may clear
        // steps_ itself, as the step from QueueOpenSettings does. Run in place, it would destroy
        // itself while executing, and the reference to the front step would dangle.
        const auto run = std::move(step.run);
        steps_.pop_front();
        patience_ = kStepPatience;
        run();
        // One step a frame: each is a moment of its own.
        if (!steps_.empty() && steps_.front().delay == 0) steps_.front().delay = 1;
        return;
    }
}

void ChaosMonkey::Queue(int delay, std::function<void()> run, std::function<bool()> ready) {
    steps_.push_back(Step{delay, std::move(ready), std::move(run)});
}

void ChaosMonkey::Push(Engine::EventType type, glm::vec2 pixel) {
    Engine::Event event;
    event.type = type;
    // The last field is true for a press and for a move, and false only for a release.
    event.pointer = Engine::PointerEvent{kFinger, pixel.x, pixel.y, type != Engine::EventType::PointerUp};
    input_.Push(event);
}

void ChaosMonkey::Key(Engine::EventType type) {
    Engine::Event event;
    event.type = type;
    event.key.key = Engine::Key::M;
    input_.Push(event);
}

void ChaosMonkey::QueueTapAt(int delay, glm::vec2 pixel) {
    Queue(delay, [this, pixel] { Push(Engine::EventType::PointerDown, pixel); });
    Queue(1, [this, pixel] { Push(Engine::EventType::PointerUp, pixel); });
}

// The button is looked up when the tap comes, so it lands where the button is then.
void ChaosMonkey::QueueTap(int delay, const std::function<const Engine::GameObject*()>& button,
                           std::function<bool()> ready) {
    // Shared by the press and the release, so the finger lifts where it went down even if the
    // button has moved or vanished in between. It stays empty when no button was found, and then
    // neither event is sent.
    auto at = std::make_shared<std::optional<glm::vec2>>();
    Queue(
        delay,
        [this, button, at] {
            if (const Engine::GameObject* target = button()) *at = Engine::UI::RectOf(*target).Center();
            if (*at) Push(Engine::EventType::PointerDown, **at);
        },
        std::move(ready));
    Queue(1, [this, at] {
        if (*at) Push(Engine::EventType::PointerUp, **at);
    });
}

void ChaosMonkey::PlanTap() {
    const glm::vec2 pixel(dice_.Range(0.0f, static_cast<float>(Engine::Screen::Width())),
                          dice_.Range(0.0f, static_cast<float>(Engine::Screen::Height())));
    QueueTapAt(0, pixel);
}

void ChaosMonkey::PlanDragPlug() {
    // Plugs are gathered when the action is planned. The press has no delay, so Start runs it in
    // the same call and the position taken here is still current.
    std::vector<PlugMover*> plugs;
    for (PlugMover* plug : app_.Scenes().FindObjectsOfType<PlugMover>())
        if (plug->InPlay()) plugs.push_back(plug);
    const float w = static_cast<float>(Engine::Screen::Width()),
                h = static_cast<float>(Engine::Screen::Height());
    // Anywhere on the screen, or a little beyond its edges.
    const glm::vec2 to(dice_.Range(-0.1f * w, 1.1f * w), dice_.Range(-0.1f * h, 1.1f * h));
    const int hold = static_cast<int>(dice_.Range(0.0f, 40.0f));
    if (plugs.empty()) return;
    // Scales the draw to an index: 0.7 with 5 plugs gives 3. The min covers a product that rounds
    // up to the size, and the empty check above keeps size() - 1 from wrapping around.
    const size_t index =
        std::min(plugs.size() - 1, static_cast<size_t>(dice_.Value() * static_cast<float>(plugs.size())));
    const auto from = ScreenPoint(plugs[index]->GetGameObject());
    if (!from) return;
    Queue(0, [this, at = *from] { Push(Engine::EventType::PointerDown, at); });
    const float length = glm::length(to - *from);
    // Moves are at most 40 pixels apart: a drag of 100 pixels takes 3 moves of about 33 each. At
    // least one move is kept, so the division below never has a zero divisor.
    const int moves = std::max(1, static_cast<int>(std::ceil(length / 40.0f)));
    for (int i = 1; i <= moves; ++i) {
        // Each point is worked out from the start rather than added to the last one, so rounding
        // does not build up and the final move lands on the release point.
        const glm::vec2 at = *from + (to - *from) * (static_cast<float>(i) / static_cast<float>(moves));
        Queue(1, [this, at] { Push(Engine::EventType::PointerMove, at); });
    }
    Queue(hold, [this, to] { Push(Engine::EventType::PointerUp, to); });
}

void ChaosMonkey::PlanHoldSeated() {
    std::vector<glm::vec2> seated;
    // Only closed sockets that still hold a pin and whose pin has a place on the screen can be
    // chosen.
    for (const DetectionPoint* socket : app_.Scenes().FindObjectsOfType<DetectionPoint>())
        if (const Engine::GameObject* pin = socket->activePin.Get(); socket->closed && pin)
            if (const auto at = ScreenPoint(*pin)) seated.push_back(*at);
    const int hold = static_cast<int>(dice_.Range(10.0f, 150.0f));
    const float wiggle = dice_.Range(0.0f, 30.0f);
    if (seated.empty()) return;
    const glm::vec2 at = seated[std::min(
        seated.size() - 1, static_cast<size_t>(dice_.Value() * static_cast<float>(seated.size())))];
    Queue(0, [this, at] { Push(Engine::EventType::PointerDown, at); });
    // A finger that rests is never perfectly still.
    Queue(hold / 2,
          [this, at, wiggle] { Push(Engine::EventType::PointerMove, at + glm::vec2(wiggle, 0.0f)); });
    // The hold is split around the single move: a draw of 101 gives two waits of 50. The release
    // goes back to the pressed point, so the wiggle leaves no lasting offset.
    Queue(hold / 2, [this, at] { Push(Engine::EventType::PointerUp, at); });
}

// Taps the hammer or the time freeze with equal chance, whether or not the game will accept the
// purchase.
void ChaosMonkey::PlanBooster() {
    const bool hammer = dice_.Value() < 0.5f;
    // Coins through the game's own earn, pressed as a key, until the booster is affordable.
    for (int coins = Coins(); coins < kTopUpTo; coins += kTopUpCoins) {
        // The balance is read once and each press is assumed to earn kTopUpCoins. From 0 the loop
        // passes 0 and 150 and stops at 300, so two presses are queued; from 260 or more there are
        // none.
        Queue(0, [this] { Key(Engine::EventType::KeyDown); });
        Queue(1, [this] { Key(Engine::EventType::KeyUp); });
    }
    // The button shows as available a moment after the balance changes.
    const int wait = static_cast<int>(dice_.Range(0.0f, 40.0f));
    // The wait starts after the last key release. The controller is searched for when the tap
    // runs, and a missing panel or controller means no tap.
    QueueTap(wait, [hammer]() -> const Engine::GameObject* {
        const Engine::GameObject* bottom = BottomPanel();
        if (!bottom) return nullptr;
        if (hammer) {
            const auto* button = bottom->GetComponentInChildren<HammerController>();
            return button ? &button->GetGameObject() : nullptr;
        }
        const auto* button = bottom->GetComponentInChildren<TimeFreezeController>();
        return button ? &button->GetGameObject() : nullptr;
    });
}

// The test that taps on the card wait for. It is polled, so it must stay free of side effects.
bool ChaosMonkey::SettingsSettled() const {
    const auto* settings = Settings();
    if (!settings || !settings->IsOpen() || !settings->GetGameObject().ActiveInHierarchy()) return false;
    const auto* group = settings->canvasGroup.Get();
    if (!group || group->Alpha() < 1.0f || !group->interactable) return false;
    const Engine::UI::Animator* animation = settings->animator.Get();
    // A card without an animator counts as settled once it is fully opaque and interactable.
    return !animation || !animation->Running().IsActive();
}

// The first step of both card actions. If the button is missing or hidden, the whole queue is
// cleared, including this tap's own release and every tap planned after it.
void ChaosMonkey::QueueOpenSettings() {
    QueueTap(0, [this]() -> const Engine::GameObject* {
        MainManager* hub = MainManager::Find();
        const auto* hud = hub && hub->menuManager ? hub->menuManager->GetGamePanel() : nullptr;
        const Engine::GameObject* button = hud ? hud->settingsButton.Get() : nullptr;
        if (button && button->ActiveInHierarchy()) return button;
        // No button to open the card with (the level has ended): nothing else to do on it.
        steps_.clear();
        return nullptr;
    });
}

void ChaosMonkey::PlanSettings(bool restart) {
    QueueOpenSettings();
    const auto settled = [this] { return SettingsSettled(); };
    // The restart button is looked up only once the card has settled, as it may not be reachable
    // while the card opens.
    if (restart) {
        QueueTap(
            0, [] { return CardButton("RestartButton"); }, settled);
        return;
    }
    // Each switch flipped or not; the timer's too, which puts the level in relaxed mode.
    using Toggle = Engine::Handle<Corvanta::Extensions::HXToggle> Corvanta::Managers::Menu::SettingsPanel::*;
    // Pointers to members rather than the toggles themselves: the panel is fetched again when each
    // tap runs, so no toggle is held across frames.
    const Toggle toggles[] = {&Corvanta::Managers::Menu::SettingsPanel::soundToggle,
                              &Corvanta::Managers::Menu::SettingsPanel::musicToggle,
                              &Corvanta::Managers::Menu::SettingsPanel::vibToggle,
                              &Corvanta::Managers::Menu::SettingsPanel::timerToggle};
    for (const Toggle toggle : toggles) {
        // Drawn separately for each switch, so anything from none to all four may be flipped, in
        // the order of the array.
        if (dice_.Value() < 0.5f) continue;
        QueueTap(
            static_cast<int>(dice_.Range(0.0f, 10.0f)),
            [toggle]() -> const Engine::GameObject* {
                const auto* settings = Settings();
                const auto* control = settings ? (settings->*toggle).Get() : nullptr;
                return control ? &control->GetGameObject() : nullptr;
            },
            settled);
    }
    // Sometimes the card is closed while it is still opening.
    const bool hasty = dice_.Value() < 0.2f;
    // An empty function means no waiting. A switch tapped earlier has already waited for the
    // settled card, so skipping the test matters mainly when no switch was drawn.
    QueueTap(
        static_cast<int>(dice_.Range(0.0f, 30.0f)), [] { return CardButton("CloseButton"); },
        hasty ? std::function<bool()>(nullptr) : std::function<bool()>(settled));
}

void ChaosMonkey::PlanFocus() {
    const int away = static_cast<int>(dice_.Range(1.0f, 120.0f));
    Queue(0, [this] {
        Engine::Event event;
        event.type = Engine::EventType::FocusLost;
        input_.Push(event);
    });
    // Between 1 and 119 frames after the loss. The two events are queued as a pair with no ready
    // test, so a loss is not left without its gain while Continue keeps being called.
    Queue(away, [this] {
        Engine::Event event;
        event.type = Engine::EventType::FocusGained;
        input_.Push(event);
    });
}

}  // namespace Socketfall
