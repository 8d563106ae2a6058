#pragma once
// The mark every pooled object carries: which pool it belongs to and whether
// switching it off hands it back.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/pool/pool_id.h"

namespace Corvanta::Managers {
class PoolingManager;
}

namespace Corvanta::Managers::Pool {

class PoolElement : public Engine::Component {
public:
    /// The queue the object belongs to.
    PoolID poolId = PoolID::Currency;
    /// Switching the object off queues it again.
    bool goBackOnDisable = false;
    /// Set while the application quits, so the mass switch-off queues nothing.
    bool isApplicationQuitting = false;

    PoolID PoolId() const { return poolId; }
    void SetPoolId(PoolID id) { poolId = id; }
    /// Sets the return flag and the pool.
    void Initialize(bool gBackOnDisable, PoolID id);
    /// Queues this element again through its manager.
    void GoBackToPool();
    /// Switches its own object off (and so returns it when goBackOnDisable is set).
    void Deactivator();
    /// Returns to the queue when switched off with goBackOnDisable set.
    void OnDisable() override;

    /// The manager that made this element; set by the pool.
    Engine::Handle<PoolingManager> owner;
};

/// Switches its pooled effect off after `lifetime` seconds of game time, which returns it.
class PooledEffect : public Engine::Component {
public:
    float lifetime = 0.6f;
    /// Restarts the clock and plays the object's particle emitter, if any.
    void OnEnable() override;
    void Update() override;

private:
    float age_ = 0.0f;
};

}  // namespace Corvanta::Managers::Pool
