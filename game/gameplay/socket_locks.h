#pragma once
// Padlocks on a stage's locked sockets. A locked socket takes no plug: a
// padlock stands in front of its hole and a dark plate shuts the hole. Once
// every unlocked socket of the stage has been seated the padlocks spring
// open: the shackle pops up, the padlock hops off and shrinks away with a
// click, the plate sinks and the hole opens, and from then on the sockets
// take plugs like any other.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/core/event_args.h"

class DetectionPoint;

namespace Socketfall {
struct StageData;
}

class SocketLocks : public Engine::Component {
public:
    /// One locked socket and the objects that show its lock.
    struct Lock {
        Engine::Handle<DetectionPoint> socket;
        /// The padlock in front of the hole (body, shackle and keyhole are its children).
        Engine::Handle<Engine::GameObject> padlock;
        Engine::Handle<Engine::GameObject> shackle;
        /// The dark plate filling the hole while it is locked.
        Engine::Handle<Engine::GameObject> plate;
    };
    /// The stage's locked sockets, in socket order.
    std::vector<Lock> locks;
    /// Every socket of the stage, locked or not, in socket order.
    std::vector<Engine::Handle<DetectionPoint>> sockets;

    /// Seconds the shackle takes to pop, and the padlock to hop off and shrink away.
    static constexpr float kPopTime = 0.12f;
    static constexpr float kFlyTime = 0.4f;
    /// How high the padlock hops as it leaves, world units.
    static constexpr float kHopHeight = 0.55f;

    /// Puts padlocks on the locked sockets of `data` (whose sockets are
    /// `points`, in order) and a SocketLocks on `stage`; nothing when no socket is locked.
    static void Build(Engine::GameObject& stage, const Socketfall::StageData& data,
                      const std::vector<DetectionPoint*>& points);

    /// Listens to CheckPins until the level finishes or restarts; opens the
    /// locks at once when the stage has no unlocked socket.
    void Start() override;
    /// Bus handler: a seat settled; opens the locks once every unlocked socket is seated.
    void CheckPins(Corvanta::Managers::Events::EventArgs* args);
    /// True once the locks have opened (or there were none).
    bool Opened() const { return opened_; }
    /// Every unlocked socket of the stage holds a plug.
    bool UnlockedAllSeated() const;

private:
    void Open();
    void TakeHeldPlugs();
    bool opened_ = false;
};
