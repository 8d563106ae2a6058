#pragma once
// A bot that plays levels the way a person does: it only touches the screen.
// For each open socket of the front stage it presses a plug of that shape,
// drags it in finger-sized steps to the socket and lets go; between levels it
// taps the win panel's Next or the fail panel's Retry button once the panel
// is up, like a player.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/application.h"
#include "engine/core/handle.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "game/autoplay/holding_planner.h"
#include "game/autoplay/human_model.h"
#include "game/core/event_args.h"

class DetectionPoint;
class PlugMover;
class TimeController;

namespace Corvanta::Managers {
class MainManager;
}
namespace Corvanta::Managers::Menu {
class PanelManager;
}
namespace Engine::UI {
class Animator;
}

namespace Socketfall {

class ChaosMonkey;

/// A panel fully faded in and taking presses, its card's animation (if any) at
/// rest: what an eye waits for before tapping one of its buttons.
bool PanelSettled(const Corvanta::Managers::Menu::PanelManager& panel, const Engine::UI::Animator* animation);

/// The win panel's Next (`won`) or the fail panel's Retry button once its
/// panel is fully shown and settled and the button can be pressed, else nullptr.
const Engine::GameObject* SettledResultButton(Engine::Application& app, bool won);

/// How the bot plays: as fast as a finger can move, like a median person, or
/// like a slower, error-prone one (game/autoplay/human_model.h).
enum class AutoplayPace { Fast, Human, HumanSlow };

class AutoplayPlayer {
public:
    /// Longest pointer step per frame, in screen pixels.
    static constexpr float kMaxStepPixels = 40.0f;
    /// Frames a plug is held over its socket waiting to be taken before the bot lets go and retries.
    static constexpr int kHoldFrames = 45;
    /// Game seconds after which a level counts as lost: the countdown plus a margin.
    static constexpr double kLevelTimeout = 125.0;
    /// World width of a socket's hole: a person aims at the hole they see.
    static constexpr float kHoleWidth = 0.76f;

    /// Frames that cover `seconds` of game time at `frameTime` a frame. The engine advances at
    /// most `maxStep` a frame however long the frame is, so a longer frame counts as `maxStep`;
    /// the count stops at the largest long rather than wrapping round.
    static long FrameBudget(double seconds, double frameTime, double maxStep);

    /// Plays `levels` levels on `app` through `input`; each result line goes to `print`.
    AutoplayPlayer(Engine::Application& app, Engine::Input& input, int levels,
                   std::function<void(const std::string&)> print, AutoplayPace pace = AutoplayPace::Fast);
    ~AutoplayPlayer();
    AutoplayPlayer(const AutoplayPlayer&) = delete;
    AutoplayPlayer& operator=(const AutoplayPlayer&) = delete;

    /// With boosters the bot also presses the booster buttons by a fixed rule:
    /// on every level, once its first drag has seated a plug, the freeze button
    /// once, then on a level of three or more stages the hammer button once,
    /// then on a level of four or more stages the magnet button once;
    /// a press it cannot afford is made all the same. Each level line then
    /// ends in `coins=<balance>`, the balance once every coin started has landed.
    void SetBoosters(bool on) { boosters_ = on; }
    /// At a human pace: a different person's dice for each seed (the game's
    /// own generator is left alone, so the level plays out the same).
    void SetPersonSeed(uint32_t seed);
    /// With a monkey the bot lets it act whenever it is due (letting go of its
    /// plug first) and plays on around it; a level is given up only after
    /// kChaosLevelTimeout. Not owned; must outlive the bot's frames.
    void SetChaos(ChaosMonkey* monkey) { chaos_ = monkey; }
    /// Game seconds after which a level counts as lost when a monkey plays along.
    static constexpr double kChaosLevelTimeout = 400.0;

    /// Runs before each frame: follows the level flow and queues this frame's pointer events.
    void BeforeFrame();
    /// True while the bot holds a plug.
    bool Dragging() const { return drag_.has_value(); }
    /// True once every level has been reported.
    bool Done() const { return played_ >= levels_ && !pendingLine_; }
    /// Prints the level line held back by Finish with the coins (BeforeFrame does once
    /// every seat has paid; call it before the summary of a run cut short).
    void FlushLine();
    /// Levels reported so far and how many of them were won.
    int Played() const { return played_; }
    int Won() const { return won_; }
    /// Plugs taken in by a socket in the level on screen.
    int SeatedPins() const;
    /// The closing line: "autoplay: <won>/<N> won".
    std::string Summary() const;
    /// Countdown seconds the last finished level took (120 minus what was left).
    float LastLevelSeconds() const { return lastSeconds_; }
    /// Drops aimed off so far (one that still misses is retried).
    int Misses() const { return misses_; }
    /// Plugs of the wrong shape a person took by mistake so far.
    int WrongPicks() const { return wrongPicks_; }

    /// Bus handlers.
    void OnLevelStart(Corvanta::Managers::Events::EventArgs* args);
    void OnLoadSceneFinish(Corvanta::Managers::Events::EventArgs* args);
    void OnLevelSuccess(Corvanta::Managers::Events::EventArgs* args);
    void OnLevelFail(Corvanta::Managers::Events::EventArgs* args);
    /// A seat has settled and paid its coin.
    void OnCheckPins(Corvanta::Managers::Events::EventArgs* args);
    /// Game seconds a level line waits for its seats to pay (a seating move takes two kMoveTime).
    static constexpr double kSeatPaySeconds = 1.0;

private:
    enum class Phase { WaitingForLevel, WaitingForIris, Playing, Ended };
    struct Drag {
        Engine::Handle<PlugMover> plug;
        Engine::Handle<DetectionPoint> socket;
        glm::vec2 pointer{0.0f};
        int heldFrames = 0;
        /// Where the drop is aimed relative to the socket (zero for a true aim).
        glm::vec2 aimOff{0.0f};
        /// At a human pace: where the finger started, when, and how long the drag takes.
        glm::vec2 from{0.0f};
        double startedAt = 0.0;
        double duration = 0.0;
        /// At a human pace: the drop aimed outside the hole, or a plug of the
        /// wrong shape taken; the player lets go once they see it did not take.
        bool expectMiss = false;
        double letGoAt = -1.0;
        /// Parking the plug on the holding place at `parkAt` (world) rather than seating it:
        /// lifted over the plugs standing between, along `parkPath` (world), pixels `travelled` so far.
        bool parking = false;
        glm::vec3 parkAt{0.0f};
        std::vector<glm::vec3> parkPath{};
        float travelled = 0.0f;
    };

    Corvanta::Managers::MainManager* Hub() const;
    bool Hook();
    void Unhook();
    void Play();
    void StartDrag();
    /// A move the holding-tray planner chose (holding_planner.h).
    void StartPlannedDrag(const PlannedMove& move);
    void ContinueDrag();
    /// Carries a plug to its holding place and lets go once it is over it.
    void ContinueParkDrag();
    void Release();
    void Finish(bool won);
    void Push(Engine::EventType type, glm::vec2 pixel);
    std::optional<glm::vec2> ScreenPoint(const Engine::GameObject& object) const;
    /// The result panel's button once the panel is fully shown and settled, else nullptr.
    const Engine::GameObject* ResultButton() const;
    /// Taps the result panel's button: down this frame, up the next. True once released.
    bool TapResultButton();
    float TimeLeft() const;
    /// The HUD's countdown, or null while there is none.
    const TimeController* Countdown() const;
    /// The booster presses of the fixed rule; true while one is under way (the bot does nothing else then).
    bool PressBoosters();
    /// A tap on `button`: down this frame, up the next. True once released.
    bool Tap(const Engine::GameObject* button);
    /// Closes the settings card when it has paused the game (a window that lost
    /// the focus opens it), as a player coming back does; true while it is up.
    bool ClosePauseCard();
    int Coins() const;
    bool HumanPace() const { return human_.has_value(); }
    /// At a human pace: plans the time the player looks before the next move.
    void PlanThink();
    /// What the player sees when choosing a move for `socket`.
    MoveScene SceneFor(const DetectionPoint& socket) const;
    /// Locked sockets of the level whose padlocks have sprung so far.
    int OpenedLocks() const;
    /// Screen width of a socket's hole, pixels.
    float HoleWidth(const DetectionPoint& socket) const;
    /// Continues a human drag: a minimum-jerk path from the start to the spot.
    void ContinueHumanDrag(glm::vec2 spot);

    Engine::Application& app_;
    /// The hub once found (Hub()).
    mutable Engine::Handle<Corvanta::Managers::MainManager> hub_;
    Engine::Input& input_;
    int levels_;
    std::function<void(const std::string&)> print_;
    bool hooked_ = false;
    Phase phase_ = Phase::WaitingForLevel;
    std::optional<Drag> drag_;
    int64_t shownLevel_ = 0;
    /// The daily level's date when the level playing is one ("daily 2027-01-03 won ...").
    std::string shownDaily_;
    long startFrame_ = 0;
    double startTime_ = 0.0;
    /// Game seconds of this level the countdown stood still (before the first press, frozen).
    double heldSeconds_ = 0.0;
    int pins_ = 0;
    int played_ = 0;
    int won_ = 0;
    bool lastWon_ = false;
    /// The level ended through the game's own LevelSuccess or LevelFail (not the bot's time limit).
    bool endedByGame_ = false;
    double nextFlowAt_ = -1.0;
    AutoplayPace pace_;
    double thinkUntil_ = 0.0;
    /// The stepping stack last looked at and how many steps it had taken then.
    const void* stackSeen_ = nullptr;
    int stepsSeen_ = 0;
    float lastSeconds_ = 0.0f;
    int misses_ = 0;
    int wrongPicks_ = 0;
    // The person's own dice: the game's generator must not depend on how the bot plays.
    std::optional<HumanModel> human_;
    /// A tap on the result panel's button is held down here.
    std::optional<glm::vec2> tapAt_;
    bool boosters_ = false;
    /// Booster presses made this level (0, 1 freeze, 2 hammer too, 3 magnet too).
    int boosterPresses_ = 0;
    /// Stages the level started with.
    int stagesAtStart_ = -1;
    ChaosMonkey* chaos_ = nullptr;
    /// A level line waiting for the frame to end, so the coins of its last seat are counted.
    std::optional<std::string> pendingLine_;
    double pendingUntil_ = 0.0;
    /// Seats that have paid their coin this level (one CheckPins each).
    int paidSeats_ = 0;
    /// OpenedLocks as the bot last saw it.
    int openedLocks_ = 0;
    /// Covered plugs seen come free this level (PlugCover), for a person's notice of each.
    int uncovered_ = 0;
};

}  // namespace Socketfall
