#pragma once
// Ready-made scene objects handed out placed and switched on, taken back when
// they are switched off, and pulled back at every level end or restart.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/core/event_args.h"
#include "game/pool/currency_drop_manager.h"
#include "game/pool/pool_element.h"
#include "game/pool/pool_id.h"

namespace Corvanta::Managers::Pool {

/// One row of pool data.
struct PoolObject {
    /// The template copied for this pool.
    std::shared_ptr<Engine::Template> objectPrefab;
    /// Must equal the name of the PoolID member the row serves.
    std::string poolName;
    /// Copies made at start-up.
    int objectCount = 0;
    /// Copied into every PoolElement of the pool.
    bool goBackOnDisable = true;
};

/// The authored pool data: row i serves the PoolID of value i.
struct ScriptablePooling {
    std::vector<PoolObject> poolObjects;
};

}  // namespace Corvanta::Managers::Pool

namespace Corvanta::Managers {

/// A scene component of the manager scene, reached through the hub.
class PoolingManager : public Engine::Component {
public:
    /// The pool data; not owned (an authored asset that outlives the run).
    const Pool::ScriptablePooling* poolingData = nullptr;
    /// Where pooled objects live; the manager's own object when unset.
    Engine::Handle<Engine::GameObject> poolParent;
    /// The pool GetTestGameObject asks for.
    PoolID testPoolId = PoolID::Poke;
    /// Elements moved under another parent since the last reset (may repeat).
    std::vector<Engine::Handle<Pool::PoolElement>> parentsChangedPoolObjects;

    /// Fills every queue from the pool data and registers the level-end reset.
    void Initialize();

    /// At the origin, identity rotation.
    Engine::GameObject& GetGameObjectById(PoolID poolId);
    /// At `position`, identity rotation.
    Engine::GameObject& GetGameObjectById(PoolID poolId, glm::vec3 position);
    /// At the world position and rotation of `objectTransform`.
    Engine::GameObject& GetGameObjectById(PoolID poolId, const Engine::Transform& objectTransform);
    /// The core request: the oldest queued object (or a new copy when the queue
    /// is empty) placed at `position` and `rotation`, switched on. Throws
    /// std::runtime_error when the queue is empty and no row serves the pool.
    Engine::GameObject& GetGameObjectById(PoolID poolId, glm::vec3 position, glm::quat rotation);
    /// As the core request, with the local scale set before it is switched on.
    Engine::GameObject& GetGameObjectById(PoolID poolId, glm::vec3 position, glm::quat rotation,
                                          glm::vec3 targetScale);

    /// An effect: the core request at `position` with identity rotation and
    /// local scale `targetScale`; with `parentInfo` the object then moves under
    /// parentInfo's parent keeping its world placement; then its particles play.
    Engine::GameObject& GetParticleById(PoolID poolId, glm::vec3 position, glm::vec3 targetScale,
                                        const Engine::Transform* parentInfo);
    /// An effect at the world position of `referance`, scale 1, parent unchanged.
    Engine::GameObject& GetParticleById(PoolID poolId, const Engine::Transform& referance);
    /// An effect at the world position of `referance` with local scale `targetScale`.
    Engine::GameObject& GetParticleById(PoolID poolId, const Engine::Transform& referance,
                                        glm::vec3 targetScale);

    /// Moves the object under poolParent and queues it (it is not switched off here).
    void GoBackToPool(Engine::GameObject& poolObject);
    /// Queues the element's object; the path a switched-off element takes by itself.
    void GoBackToPool(Pool::PoolElement& elementToGoBackToPool);
    /// Switches the object off and queues it under `poolId`.
    void GoBackToPool(PoolID poolId, Engine::GameObject& objectToAddPool);
    /// Level end or restart: every pooled object back under poolParent, the visible ones switched off.
    void ResetPool(Events::EventArgs* args);
    /// Notes an element moved under a parent other than poolParent.
    void PoolElementParentChanged(Pool::PoolElement& parentChangedObject);
    /// Drops a destroyed object from the records.
    void OnPoolElementDestroyed(Pool::PoolElement& destroyedPoolElement);
    /// One object of testPoolId at the default placement.
    Engine::GameObject& GetTestGameObject();

    /// Objects waiting in the queue of `poolId`.
    size_t QueuedCount(PoolID poolId) const;

private:
    Engine::GameObject& Parent();
    /// The object a request hands out, placed but not yet switched on.
    Engine::GameObject& Take(PoolID poolId, glm::vec3 position, glm::quat rotation);
    void Enqueue(PoolID poolId, Engine::GameObject& object);
    Engine::GameObject& MakeCopy(const Pool::PoolObject& row, PoolID poolId);

    std::map<PoolID, std::deque<Engine::Handle<Engine::GameObject>>> objectPools;
    std::vector<Engine::Handle<Pool::PoolElement>> allElements_;
};

}  // namespace Corvanta::Managers
