#pragma once
// One platform of the level: holds its sockets, drops away once all of them
// hold a pin, and shows whether it is the front stage.

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/mesh_renderer.h"
#include "game/core/event_args.h"

class DetectionPoint;
class PlugMover;
class StageController;

/// The stage list of the level's in-game manager, as a stage sees it: a stage
/// joins it when it wakes. The manager installs the way to find it when it is
/// created, so a stage needs to know nothing of it. Like all the game's state,
/// the installed finder belongs to the running application.
class StageRoster {
public:
    /// Adds a stage that just woke and re-orders the list.
    virtual void Join(StageController& stage) = 0;
    /// Makes `find` the way the running application's stages find their roster.
    static void Install(StageRoster* (*find)());
    /// The running application's roster, or null when there is none (no
    /// application, no finder installed in it yet, or the finder finds none).
    static StageRoster* Current();

protected:
    ~StageRoster() = default;
};

class StageController : public Engine::Component {
public:
    /// The stage's own rigid body; holds it in place until the drop.
    Engine::Handle<Engine::Rigidbody> rb;
    /// The solid collider of the stage body.
    Engine::Handle<Engine::MeshCollider> stageCollider;
    /// The sockets that are direct children, in child order.
    std::vector<Engine::Handle<DetectionPoint>> _detectionPoints;
    /// Renderer of the stage body; its material SelectedColorindex takes every colour change.
    Engine::Handle<Engine::MeshRenderer> bodymesh;
    /// Index into bodymesh's materials of the colour material.
    int32_t SelectedColorindex = 0;
    /// Random 0..1199; the id of this stage's highlight tweens.
    int32_t id = 0;
    /// Plugs carried along when the stage drops.
    std::vector<Engine::Handle<PlugMover>> plugs;
    /// The point the hammer strikes.
    Engine::Handle<Engine::GameObject> HitPos;

    /// Dimmed highlight colour text (a stage behind the front one).
    static constexpr std::string_view kGreyOutColor = "444444";
    /// Front highlight colour text.
    static constexpr std::string_view kColorfulColor = "B4B4B4";
    /// Seconds of every colour change.
    static constexpr float kColorTime = 0.45f;
    /// Game seconds from a drop through CheckPins to the stage switching off.
    static constexpr float kDeactivateDelay = 6.0f;
    /// Metres per second a dropped stage tips away from the player: it falls
    /// behind the shelf instead of down through it.
    static constexpr float kFallBackSpeed = 2.5f;

    /// Draws the id, finds the rigid body, joins the in-game manager and collects the sockets.
    void Awake() override;
    /// Listens to CheckPins until the level finishes or restarts.
    void Start() override;

    /// The marker the hammer strikes.
    Engine::GameObject* GetHitPos() const { return HitPos.Get(); }
    /// Dims the highlight (a stage behind the front one).
    void GreyOut();
    /// Brightens the highlight (the front stage).
    void Colorful();
    /// Bus handler: drops the stage, reports it and switches it off later once every socket holds a pin.
    void CheckPins(Corvanta::Managers::Events::EventArgs* args);
    /// Lets the stage fall away with its plugs, passing through everything.
    void DropStage();
    /// Switches off every collider of the stage and everything under it.
    void HandleCollisions();
    /// True when every socket is closed (a stage without sockets counts as complete).
    bool AreAllDetectionPointsClosed() const;
    /// True once DropStage ran.
    bool IsFalling() const { return falling_; }

    /// "RRGGBB" as an opaque colour; channels that do not parse read as 0.
    static glm::vec4 ColorFromHex(std::string_view hex);

private:
    void Highlight(std::string_view hex);

    bool falling_ = false;
};
