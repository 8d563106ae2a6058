#pragma once
// The chaos side of the autoplay bot: at moments drawn from a seed of its own,
// it does something ordinary at an unusual time — a tap anywhere, a plug
// dragged somewhere odd, a finger held on a seated plug, a booster bought, the
// settings card opened with its switches flipped, a restart, the window
// losing the focus — all through input events, as a player's fingers and
// window would, so a recording of the run replays it.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/application.h"
#include "engine/core/random.h"
#include "engine/input/input.h"

namespace Socketfall {

class ChaosMonkey {
public:
    /// What the monkey can do; one is drawn for each moment.
    enum class Action { Tap, DragPlug, HoldSeated, Booster, Settings, Restart, Focus, Count };

    /// Frames between two moments at most, and at least.
    static constexpr int kMinGapFrames = 20;
    static constexpr int kMaxGapFrames = 240;
    /// Coins the monkey makes sure the balance holds before it buys a booster.
    static constexpr int kTopUpTo = 260;
    /// Coins one top-up earns (the game's own earn on the M key).
    static constexpr int kTopUpCoins = 150;
    /// Frames a step waits for what it needs (a settled card) before the action is dropped.
    static constexpr int kStepPatience = 180;

    ChaosMonkey(Engine::Application& app, Engine::Input& input, uint32_t seed);

    /// True when it is time for a new action (the bot lets go of its plug first).
    bool Due() const;
    /// True while an action is under way: the bot does nothing else then.
    bool Acting() const { return !steps_.empty(); }
    /// Draws an action and queues its steps.
    void Start();
    /// Runs this frame's step of the action under way.
    void Continue();

    /// Actions started so far, and their names in order (for a failure's report).
    int Actions() const { return actions_; }
    const std::string& LastAction() const { return last_; }
    static const char* Name(Action action);
    /// Told the name of each action as it starts (the recording notes it).
    void OnAction(std::function<void(const char*)> observer) { observer_ = std::move(observer); }

private:
    struct Step {
        /// Frames to wait before the step runs.
        int delay = 0;
        /// The step may run (nullptr: always); polled each frame up to kStepPatience.
        std::function<bool()> ready;
        std::function<void()> run;
    };

    void Queue(int delay, std::function<void()> run, std::function<bool()> ready = nullptr);
    void Push(Engine::EventType type, glm::vec2 pixel);
    void Key(Engine::EventType type);
    void QueueTap(int delay, const std::function<const Engine::GameObject*()>& button,
                  std::function<bool()> ready = nullptr);
    void QueueTapAt(int delay, glm::vec2 pixel);
    void QueueOpenSettings();
    bool SettingsSettled() const;
    void Schedule();

    void PlanTap();
    void PlanDragPlug();
    void PlanHoldSeated();
    void PlanBooster();
    void PlanSettings(bool restart);
    void PlanFocus();

    Engine::Application& app_;
    Engine::Input& input_;
    // The monkey's own dice: the game's generator and the bot's must not depend on it.
    Engine::Random dice_;
    long nextAt_ = 0;
    std::deque<Step> steps_;
    int patience_ = 0;
    int actions_ = 0;
    std::string last_;
    std::function<void(const char*)> observer_;
};

}  // namespace Socketfall
