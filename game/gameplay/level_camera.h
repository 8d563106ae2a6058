#pragma once
// Frames the level for the screen it is shown on: every plug and every open
// socket inside the part of the screen the HUD leaves free, on any phone
// shape, and follows the stack down as stages drop.

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/tween/tween_handle.h"
#include "game/core/event_args.h"
#include "game/core/hx_behaviour.h"

namespace Socketfall {

/// The part of the screen content must stay in, in normalized device
/// coordinates (-1 left/bottom to 1 right/top).
struct ViewBox {
    float left = -1.0f, right = 1.0f, bottom = -1.0f, top = 1.0f;
    friend bool operator==(const ViewBox&, const ViewBox&) = default;
};

/// Where a camera of `rotation` and vertical field of view `fovDegrees` must
/// stand, `distance` units back along its view from `centre`, so that every
/// point projects inside `box` centred in it; nullopt-like when impossible
/// (returns `feasible` false). Pure; used by LevelCamera and the layout tests.
struct CameraFit {
    glm::vec3 position{0.0f};
    float distance = 0.0f;
    bool feasible = false;
};
/// The nearest distance (above `minDistance`) at which all points fit, and the position there.
CameraFit FitCamera(const std::vector<glm::vec3>& points, glm::quat rotation, float fovDegrees, float aspect,
                    const ViewBox& box, float minDistance = 4.0f);
/// The position at a fixed `distance` (content centred in the box as far as the distance allows).
CameraFit PlaceCamera(const std::vector<glm::vec3>& points, glm::quat rotation, float fovDegrees,
                      float aspect, const ViewBox& box, float distance);

/// A level component on the level's root. After the level loads it moves the
/// main camera (keeping its angle and field of view) so the shelf and every
/// standing stage's sockets fit between the HUD's top row and its bottom
/// panel, inside the safe area; each StageDropped eases the camera (not the
/// stages) to frame what is left at the same zoom, so the next front stage
/// comes to about where the first one was. Refits at once when the screen's
/// size or the HUD's free area changes.
class LevelCamera : public Corvanta::Managers::Game::HXBehaviour {
public:
    /// Seconds of game time the camera takes to follow a dropped stage.
    float followTime = 0.8f;
    /// The points that must be on screen, by state: state k has stages k.. standing.
    std::vector<std::vector<glm::vec3>> statePoints;
    /// Stages dropped so far.
    int state = 0;

    void OnSceneLoadComplete() override;
    void Update() override;
    void StageDropped(Corvanta::Managers::Events::EventArgs* args);
    /// The free part of the screen now: the safe area minus the HUD's top row and bottom panel.
    static ViewBox FreeArea();
    /// Collects the level's points (plugs and sockets of every stage) from the objects under this one.
    void CollectPoints();

private:
    void Refit(bool ease);
    ViewBox box_;
    int width_ = 0, height_ = 0;
    Engine::TweenHandle move_;
};

}  // namespace Socketfall
