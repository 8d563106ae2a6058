/*
 * Keeps one queue of object handles per PoolID and hands the objects out placed and switched on.
 * The GetGameObjectById and GetParticleById overloads end in Take, which pops the oldest live
 * object or builds a copy from the row of the matching name. Switching a copy off sends it through
 * its PoolElement back to Enqueue. ResetPool forces that return for copies still in use.
 * Initialize needs the hub and its event manager to exist already, because it registers ResetPool
 * there.
 */
#include "game/pool/pooling_manager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/scene/scene_effects.h"
#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/main_manager.h"

namespace Corvanta::Managers {

using Events::EventTypes;

// A poolParent that has since been destroyed falls back to the manager's own object too, so
// callers can hold the result as a reference.
Engine::GameObject& PoolingManager::Parent() {
    if (Engine::GameObject* parent = poolParent.Get()) return *parent;
    return GetGameObject();
}

void PoolingManager::Enqueue(PoolID poolId, Engine::GameObject& object) {
    auto& queue = objectPools[poolId];
    // An object sits in its queue at most once, however it came back.
    const Engine::Handle<Engine::GameObject> handle(&object);
    if (std::find(queue.begin(), queue.end(), handle) == queue.end()) queue.push_back(handle);
}

// Leaves goBackOnDisable to the caller: Initialize and Take each copy it from the row afterwards.
// The row must have a valid template, or this throws before anything is built.
Engine::GameObject& PoolingManager::MakeCopy(const Pool::PoolObject& row, PoolID poolId) {
    if (!row.objectPrefab || !row.objectPrefab->IsValid())
        throw std::runtime_error("PoolingManager: pool row '" + row.poolName + "' has no template");
    std::unique_ptr<Engine::GameObject> built = row.objectPrefab->build();
    // Built switched off, so the copy runs no hooks until it is handed out.
    built->SetActive(false);
    Engine::GameObject& copy = Parent().AdoptChild(std::move(built), false);
    // The template may already carry a PoolElement; reusing it keeps its owner and pool id in the
    // one component that GetComponent finds.
    Pool::PoolElement* element = copy.GetComponent<Pool::PoolElement>();
    if (!element) element = &copy.AddComponent<Pool::PoolElement>();
    // Without an owner, OnDisable finds no manager and the copy would never be queued again.
    element->owner = this;
    element->SetPoolId(poolId);
    // This list also reaches copies that are handed out or parked under other parents, which the
    // queues do not hold; ResetPool and the quit listener rely on it.
    allElements_.emplace_back(element);
    return copy;
}

void PoolingManager::Initialize() {
    if (poolingData) {
        for (size_t i = 0; i < poolingData->poolObjects.size(); ++i) {
            // Here the row's index picks the pool, while Take later finds its row by name. Row 3
            // fills the queue of PoolID::Poke, so it must also be named "Poke" for both lookups to
            // agree.
            const auto id = static_cast<PoolID>(i);
            const Pool::PoolObject& row = poolingData->poolObjects[i];
            // Creates the queue even when objectCount is 0, so that GoBackToPool finds the pool
            // later and does not throw.
            objectPools[id];
            for (int n = 0; n < row.objectCount; ++n) {
                Engine::GameObject& copy = MakeCopy(row, id);
                copy.GetComponent<Pool::PoolElement>()->goBackOnDisable = row.goBackOnDisable;
                Enqueue(id, copy);
            }
        }
    }
    auto* bus = MainManager::Instance()->eventManager.get();
    bus->Register(EventTypes::LevelRestart, Events::Bind<&PoolingManager::ResetPool>(this), false);
    bus->Register(EventTypes::LevelFinish, Events::Bind<&PoolingManager::ResetPool>(this), false);
    // The listener captures a handle, not this, so it does nothing if the manager is gone by the
    // time the application quits.
    Engine::Handle<PoolingManager> self(this);
    Engine::Application::Current().AddQuitListener([self] {
        if (PoolingManager* manager = self.Get())
            for (auto& handle : manager->allElements_)
                if (Pool::PoolElement* element = handle.Get()) element->isApplicationQuitting = true;
    });
}

Engine::GameObject& PoolingManager::GetGameObjectById(PoolID poolId) {
    return GetGameObjectById(poolId, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

Engine::GameObject& PoolingManager::GetGameObjectById(PoolID poolId, glm::vec3 position) {
    return GetGameObjectById(poolId, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

Engine::GameObject& PoolingManager::GetGameObjectById(PoolID poolId,
                                                      const Engine::Transform& objectTransform) {
    return GetGameObjectById(poolId, objectTransform.Position(), objectTransform.Rotation());
}

Engine::GameObject& PoolingManager::GetGameObjectById(PoolID poolId, glm::vec3 position, glm::quat rotation,
                                                      glm::vec3 targetScale) {
    Engine::GameObject& object = Take(poolId, position, rotation);
    // Take sets only position and rotation. The scale follows while the object is still off, so
    // OnEnable hooks already see it.
    object.GetTransform().SetLocalScale(targetScale);
    object.SetActive(true);
    return object;
}

Engine::GameObject& PoolingManager::GetParticleById(PoolID poolId, glm::vec3 position, glm::vec3 targetScale,
                                                    const Engine::Transform* parentInfo) {
    Engine::GameObject& object =
        GetGameObjectById(poolId, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), targetScale);
    // The object becomes a sibling of parentInfo's owner, not its child; if that owner has no
    // parent, the object stays where it is. ResetPool later brings it back under the pool parent.
    if (parentInfo)
        if (Engine::GameObject* parent = parentInfo->Owner().Parent()) object.SetParent(parent, true);
    // PooledEffect::OnEnable has already started the emitter of objects that carry it; this call
    // covers those that do not.
    if (auto* emitter = object.GetComponent<Engine::ParticleEmitter>()) emitter->Play();
    return object;
}

Engine::GameObject& PoolingManager::GetParticleById(PoolID poolId, const Engine::Transform& referance) {
    return GetParticleById(poolId, referance.Position(), glm::vec3(1.0f), nullptr);
}

Engine::GameObject& PoolingManager::GetParticleById(PoolID poolId, const Engine::Transform& referance,
                                                    glm::vec3 targetScale) {
    return GetParticleById(poolId, referance.Position(), targetScale, nullptr);
}

Engine::GameObject& PoolingManager::GetGameObjectById(PoolID poolId, glm::vec3 position, glm::quat rotation) {
    Engine::GameObject& object = Take(poolId, position, rotation);
    object.SetActive(true);
    return object;
}

Engine::GameObject& PoolingManager::Take(PoolID poolId, glm::vec3 position, glm::quat rotation) {
    // Also creates a missing queue, so a copy built below can come back even if Initialize made no
    // queue for this id.
    auto& queue = objectPools[poolId];
    Engine::GameObject* object = nullptr;
    // Handles of destroyed objects are dropped on the way. With a queue of dead, A, B the loop
    // pops two entries, returns A and leaves B waiting.
    while (!queue.empty() && !object) {
        object = queue.front().Get();
        queue.pop_front();
    }
    if (object) {
        object->GetTransform().SetPosition(position);
        object->GetTransform().SetRotation(rotation);
    } else {
        const std::string_view name = PoolIdName(poolId);
        const Pool::PoolObject* row = nullptr;
        if (poolingData)
            for (const auto& candidate : poolingData->poolObjects)
                if (candidate.poolName == name) {
                    row = &candidate;
                    break;
                }
        if (!row)
            throw std::runtime_error("PoolingManager: no pool row is named '" + std::string(name) +
                                     "'; the pool data must list every pool in PoolID order");
        object = &MakeCopy(*row, poolId);
        object->GetTransform().SetPosition(position);
        object->GetTransform().SetRotation(rotation);
        // The new copy never enters the queue here; it joins the first time it is returned, so the
        // pool grows with demand.
        object->GetComponent<Pool::PoolElement>()->Initialize(row->goBackOnDisable, poolId);
    }
    return *object;
}

void PoolingManager::GoBackToPool(Engine::GameObject& poolObject) {
    Pool::PoolElement* element = poolObject.GetComponent<Pool::PoolElement>();
    // Checked before the move, so an object that makes this throw keeps its parent.
    if (!element)
        throw std::runtime_error("PoolingManager: '" + poolObject.Name() + "' carries no PoolElement");
    poolObject.SetParent(&Parent(), true);
    GoBackToPool(*element);
}

void PoolingManager::GoBackToPool(Pool::PoolElement& elementToGoBackToPool) {
    // Uses contains because operator[] would silently create a queue for an unknown id.
    if (!objectPools.contains(elementToGoBackToPool.poolId))
        throw std::runtime_error("PoolingManager: no pool for '" +
                                 elementToGoBackToPool.GetGameObject().Name() + "'");
    Enqueue(elementToGoBackToPool.poolId, elementToGoBackToPool.GetGameObject());
}

void PoolingManager::GoBackToPool(PoolID poolId, Engine::GameObject& objectToAddPool) {
    // With goBackOnDisable set, this already queues the object through OnDisable; when both ids
    // match, the duplicate test in Enqueue turns the second request into nothing.
    objectToAddPool.SetActive(false);
    Enqueue(poolId, objectToAddPool);
}

void PoolingManager::ResetPool(Events::EventArgs*) {
    Engine::GameObject& parent = Parent();
    // The loop runs on a copy because PoolElementParentChanged appends to the member, which would
    // invalidate the iteration if a move led to it. Repeated entries do no harm: the second time,
    // the parent already matches.
    auto moved = parentsChangedPoolObjects;
    // Effects parked under level objects are found too, not only those reported.
    moved.insert(moved.end(), allElements_.begin(), allElements_.end());
    for (auto& handle : moved)
        if (Pool::PoolElement* element = handle.Get();
            element && element->GetGameObject().Parent() != &parent)
            element->GetGameObject().SetParent(&parent, true);
    parentsChangedPoolObjects.clear();
    std::vector<Pool::PoolElement*> visible;
    // Has to follow the moves above, since the search covers only what is under the pool parent by
    // now.
    parent.GetComponentsInChildren<Pool::PoolElement>(visible, false);
    // Switching off runs OnDisable hooks, which may affect other objects in the list, so each one
    // is looked up again through a handle before use.
    std::vector<Engine::Handle<Engine::GameObject>> toSwitchOff;
    for (Pool::PoolElement* element : visible) toSwitchOff.emplace_back(&element->GetGameObject());
    for (auto& handle : toSwitchOff)
        if (Engine::GameObject* object = handle.Get()) object->SetActive(false);
}

void PoolingManager::PoolElementParentChanged(Pool::PoolElement& parentChangedObject) {
    parentsChangedPoolObjects.emplace_back(&parentChangedObject);
}

void PoolingManager::OnPoolElementDestroyed(Pool::PoolElement& destroyedPoolElement) {
    Engine::Application::Current().Log().Info("element Destroyed : " +
                                              destroyedPoolElement.GetGameObject().Name());
    const Engine::Handle<Pool::PoolElement> handle(&destroyedPoolElement);
    if (auto it = std::find(parentsChangedPoolObjects.begin(), parentsChangedPoolObjects.end(), handle);
        it != parentsChangedPoolObjects.end())
        parentsChangedPoolObjects.erase(it);
    auto pool = objectPools.find(destroyedPoolElement.poolId);
    if (pool == objectPools.end()) return;
    const Engine::Handle<Engine::GameObject> gone(&destroyedPoolElement.GetGameObject());
    // Sweeps out other dead handles in the same queue too. The entry in allElements_ stays, which
    // is why loops over that list test each handle.
    std::erase_if(pool->second, [&](const auto& h) { return !h.IsValid() || h == gone; });
}

Engine::GameObject& PoolingManager::GetTestGameObject() {
    return GetGameObjectById(testPoolId);
}

// May count handles of destroyed objects, as Take discards those only when it reaches them.
size_t PoolingManager::QueuedCount(PoolID poolId) const {
    auto it = objectPools.find(poolId);
    return it == objectPools.end() ? 0 : it->second.size();
}

}  // namespace Corvanta::Managers
