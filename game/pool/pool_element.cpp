/*
 * Ties a pooled object to its manager, so that switching the object off leads through OnDisable to
 * the queue; PooledEffect takes the same path once its age reaches lifetime.
 */
#include "game/pool/pool_element.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/scene/scene_effects.h"
#include "game/pool/pooling_manager.h"

namespace Corvanta::Managers::Pool {

void PoolElement::Initialize(bool gBackOnDisable, PoolID id) {
    goBackOnDisable = gBackOnDisable;
    poolId = id;
}

// Only queues the object and leaves its active state alone; Deactivator is the call that switches
// it off.
void PoolElement::GoBackToPool() {
    if (PoolingManager* manager = owner.Get()) manager->GoBackToPool(*this);
}

void PoolElement::Deactivator() {
    GetGameObject().SetActive(false);
}

void PoolElement::OnDisable() {
    // An object being destroyed (a scene unload, the end of the run) is not coming back.
    if (isApplicationQuitting || !goBackOnDisable || IsDestroyRequested() ||
        GetGameObject().IsDestroyRequested())
        return;
    PoolingManager* manager = owner.Get();
    if (!manager || manager->IsDestroyRequested()) return;
    manager->GoBackToPool(*this);
}

void PooledEffect::OnEnable() {
    // A reused copy still holds the age from its last use, and would otherwise switch off again on
    // its first Update.
    age_ = 0.0f;
    if (auto* emitter = GetComponent<Engine::ParticleEmitter>()) emitter->Play();
}

void PooledEffect::Update() {
    age_ += Engine::Application::Current().Time().deltaTime;
    if (age_ >= lifetime) GetGameObject().SetActive(false);
}

}  // namespace Corvanta::Managers::Pool
