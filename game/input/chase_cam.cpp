#include "game/input/chase_cam.h"

#include <limits>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "game/util/smooth_damp.h"

namespace Corvanta::Utility {

namespace {
constexpr float kNoSpeedLimit = std::numeric_limits<float>::infinity();

glm::vec3 InsideUnitSphere(Engine::Random& rng) {
    // Rejection sampling: uniform in the ball, and as reproducible as the generator.
    for (;;) {
        const glm::vec3 p(rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}
}  // namespace

void ChaseCam::Awake() {
    chaseTimeReserve = chaseTime;
}

Engine::GameObject* ChaseCam::Anchor() const {
    if (cameraMode < 0 || static_cast<size_t>(cameraMode) >= moveTo.size()) return nullptr;
    return moveTo[static_cast<size_t>(cameraMode)].Get();
}

glm::vec3 ChaseCam::AnchorInParentSpace() const {
    const Engine::GameObject* anchor = Anchor();
    if (!anchor) return glm::vec3(0.0f);
    const glm::vec3 world = anchor->GetTransform().Position();
    const Engine::Transform* parent = GetTransform().Parent();
    return parent ? parent->InverseTransformPoint(world) : world;
}

void ChaseCam::LateUpdate() {
    auto& app = Engine::Application::Current();
    const float dt = app.Time().deltaTime;
    Engine::Transform& transform = GetTransform();
    if (shakeDuration > 0.0f) {
        // Around the anchor as it is now, so a shake never drifts the camera away.
        transform.SetLocalPosition(shakeMoveTo + AnchorInParentSpace() +
                                   InsideUnitSphere(app.Rng()) * shakeAmount);
        shakeDuration -= dt * decreaseFactor;
        return;
    }
    if (const Engine::GameObject* anchor = Anchor())
        transform.SetPosition(SmoothDamp(transform.Position(), anchor->GetTransform().Position(), mVelocity,
                                         chaseTime, kNoSpeedLimit, dt));
    const Engine::GameObject* target = lookAt.Get();
    if (!target) return;
    const glm::vec3 forward = target->GetTransform().Position() - transform.Position();
    glm::vec3 up(0.0f, 1.0f, 0.0f);
    if (const Engine::GameObject* roll = rollTo.Get())
        up = SmoothDamp(transform.Up(), roll->GetTransform().Up(), mRollVelocity, chaseTime, kNoSpeedLimit,
                        dt);
    if (glm::dot(forward, forward) > 1e-12f) transform.SetRotation(LookRotation(forward, up));
}

void ChaseCam::SetCameraMode(int cMode) {
    if (cMode >= 0 && static_cast<size_t>(cMode) < moveTo.size()) cameraMode = cMode;
}

void ChaseCam::Shake() {
    shakeMoveTo = GetTransform().LocalPosition() - AnchorInParentSpace();
    shakeDuration = 0.5f;
}

void ChaseCam::Finish() {
    if (Engine::GameObject* anchor = Anchor())
        anchor->GetTransform().SetLocalPosition(glm::vec3(-6.0f, 0.0f, 0.0f));
}

void ChaseCam::DisableRotation() {
    chaseTime = 4.0f * chaseTimeReserve;
}

void ChaseCam::EnableRotation() {
    chaseTime = chaseTimeReserve;
}

}  // namespace Corvanta::Utility
