/*
 * Builds scenes from registered builders and drives the life of their objects, from Awake and
 * OnEnable through OnDisable to OnDestroy. Loads fill a scene first and activate its roots
 * afterwards; asynchronous requests and deferred destroys wait in queues that ProcessPending and
 * FlushDestroyed empty. Hooks can call back into this class at nearly any point, so the code walks
 * handles instead of raw pointers, sets state flags before calling a hook, and swaps a queue out
 * before working through it.
 */
#include "engine/core/scene_manager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/handler_failure.h"

namespace Engine {

namespace {

// Lists an object's own components before those of its children, which gives the parent-first hook
// order. Handles are collected because a hook may destroy components further down the list. With
// activeOnly, an inactive object cuts off its whole subtree.
void CollectTree(GameObject& root, std::vector<Handle<Component>>& out, bool activeOnly) {
    if (activeOnly && !root.ActiveInHierarchy()) return;
    for (size_t i = 0; i < root.ComponentCount(); ++i) out.emplace_back(&root.ComponentAt(i));
    for (size_t i = 0; i < root.ChildCount(); ++i) CollectTree(root.Child(i), out, activeOnly);
}

void CollectObjects(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (size_t i = 0; i < root.ChildCount(); ++i) CollectObjects(root.Child(i), out);
}

}  // namespace

SceneManager::~SceneManager() {
    while (!scenes_.empty()) UnloadAt(scenes_.size() - 1);
}

void SceneManager::Register(std::string name, std::string path, SceneBuilder builder) {
    registry_.push_back(Entry{std::move(name), std::move(path), std::move(builder)});
}

// The first registration wins when two share a name or path. An empty path is skipped, so an empty
// search string cannot match a scene merely because it has no path.
const SceneManager::Entry* SceneManager::FindEntry(std::string_view nameOrPath) const {
    for (const auto& e : registry_)
        if (e.name == nameOrPath || (!e.path.empty() && e.path == nameOrPath)) return &e;
    return nullptr;
}

bool SceneManager::IsRegistered(std::string_view nameOrPath) const {
    return FindEntry(nameOrPath) != nullptr;
}

Scene& SceneManager::LoadScene(std::string_view nameOrPath, LoadSceneMode mode) {
    const Entry* entry = FindEntry(nameOrPath);
    if (!entry)
        throw std::invalid_argument(
            "scene '" + std::string(nameOrPath) +
            "' is not registered; register a builder for it with SceneManager::Register");
    // Copy what we need: a builder may register further scenes and move the registry.
    std::string name = entry->name, path = entry->path;
    SceneBuilder builder = entry->builder;
    if (mode == LoadSceneMode::Single)
        while (!scenes_.empty()) UnloadAt(scenes_.size() - 1);

    scenes_.push_back(std::make_unique<Scene>(name, path));
    Scene& scene = *scenes_.back();
    // A Single load has emptied the list and thereby cleared active_, so the new scene becomes
    // active; an additive load keeps the current one. This happens before the builder runs, so an
    // Instantiate without a scene already has a target.
    if (!active_) active_ = &scene;
    try {
        builder(scene);
    } catch (...) {
        // The scene's index is looked up again because the builder may itself have loaded or
        // unloaded scenes and shifted the list.
        for (size_t i = 0; i < scenes_.size(); ++i)
            if (scenes_[i].get() == &scene) UnloadAt(i);
        throw;
    }
    // From here on Adopt activates new objects itself, so the list below only needs the roots that
    // the builder made.
    scene.loaded_ = true;
    std::vector<GameObject*> roots;
    for (auto& r : scene.roots_) roots.push_back(r.get());
    // The hooks of one root may destroy another or add to roots_, so the loop runs over a separate
    // list of handles.
    std::vector<Handle<GameObject>> rootHandles(roots.begin(), roots.end());
    for (auto& h : rootHandles)
        if (GameObject* root = h.Get(); root && root->ActiveInHierarchy()) Activate(*root);
    return scene;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view nameOrPath,
                                                             LoadSceneMode mode) {
    if (!FindEntry(nameOrPath))
        throw std::invalid_argument(
            "scene '" + std::string(nameOrPath) +
            "' is not registered; register a builder for it with SceneManager::Register");
    auto op = std::make_shared<AsyncOperation>();
    // The frame count is fixed at the time of the request, and the target is kept as text, to be
    // looked up again when the operation is due.
    pending_.push_back(Pending{Pending::Kind::Load, std::string(nameOrPath), mode, op, asyncFrames_});
    return op;
}

bool SceneManager::UnloadScene(std::string_view nameOrPath) {
    for (size_t i = 0; i < scenes_.size(); ++i) {
        if (scenes_[i]->Name() == nameOrPath ||
            (!scenes_[i]->Path().empty() && scenes_[i]->Path() == nameOrPath)) {
            UnloadAt(i);
            return true;
        }
    }
    return false;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view nameOrPath) {
    auto op = std::make_shared<AsyncOperation>();
    if (!Find(nameOrPath)) {
        op->isDone = true;
        return op;
    }
    pending_.push_back(
        Pending{Pending::Kind::Unload, std::string(nameOrPath), LoadSceneMode::Additive, op, asyncFrames_});
    return op;
}

void SceneManager::ProcessPending() {
    // Operations started while these run (by the hooks of a scene that just
    // loaded) complete on the next frame, like any other.
    std::vector<Pending> now;
    now.swap(pending_);
    for (auto& p : now) {
        // With asyncFrames_ at 3, the first call leaves 2 and the second leaves 1, both
        // requeueing; the third reaches 0 and runs the operation.
        if (--p.framesLeft > 0) {
            pending_.push_back(std::move(p));
            continue;
        }
        // A handler failing in a loaded scene's hooks leaves that scene loaded;
        // the operation still completes, so nobody waits for it forever.
        RunContained([&] {
            if (p.kind == Pending::Kind::Load)
                p.operation->scene = &LoadScene(p.target, p.mode);
            else
                UnloadScene(p.target);
        });
        // If a hook threw after the build, LoadScene never returned its reference although the
        // scene stayed loaded, so it is looked up by name.
        if (p.kind == Pending::Kind::Load && !p.operation->scene) p.operation->scene = Find(p.target);
        p.operation->isDone = true;
    }
}

Scene* SceneManager::Find(std::string_view nameOrPath) const {
    for (const auto& s : scenes_)
        if (s->Name() == nameOrPath || (!s->Path().empty() && s->Path() == nameOrPath)) return s.get();
    return nullptr;
}

// The pointer is compared with the list before it is dereferenced, so nullptr or a scene that is
// no longer listed just yields false. A scene still being built is refused too.
bool SceneManager::SetActiveScene(Scene* scene) {
    for (const auto& s : scenes_)
        if (s.get() == scene && scene->IsLoaded()) {
            active_ = scene;
            return true;
        }
    return false;
}

void SceneManager::MoveGameObjectToScene(GameObject& object, Scene& scene) {
    if (object.Parent())
        throw std::logic_error("MoveGameObjectToScene: '" + object.Name() + "' is not a root object");
    Scene* from = object.GetScene();
    if (from == &scene) return;
    std::unique_ptr<GameObject> owned = from ? from->Detach(object) : nullptr;
    if (!owned)
        throw std::logic_error("MoveGameObjectToScene: '" + object.Name() + "' is not in a loaded scene");
    // Added directly and not through Adopt, so the move does not run Activate on the tree.
    scene.roots_.push_back(std::move(owned));
    object.SetSceneRecursive(&scene);
}

GameObject& SceneManager::Instantiate(const Template& tmpl, Scene* scene) {
    if (!tmpl.IsValid())
        throw std::invalid_argument("Instantiate: template '" + tmpl.name + "' has no builder");
    Scene* target = scene ? scene : active_;
    if (!target) throw std::logic_error("Instantiate: no scene is loaded to place '" + tmpl.name + "' in");
    return target->Adopt(tmpl.build());
}

GameObject& SceneManager::Instantiate(const Template& tmpl, GameObject& parent) {
    if (!tmpl.IsValid())
        throw std::invalid_argument("Instantiate: template '" + tmpl.name + "' has no builder");
    return parent.AdoptChild(tmpl.build(), false);
}

// Each component gets its Awake and then its OnEnable before the next one's turn. Awake runs once
// per component, even a disabled one; OnEnable needs enabled_ and is paired with OnDisable through
// onEnableCalled_. Both flags are set before the call, so a nested Activate does not repeat the
// hook.
void SceneManager::Activate(GameObject& object) {
    std::vector<Handle<Component>> components;
    CollectTree(object, components, true);
    for (auto& h : components) {
        Component* c = h.Get();
        // Hooks of earlier components may have destroyed, detached or deactivated this one since
        // the list was made.
        if (!c || c->destroying_ || !c->owner_->InPlay() || !c->owner_->ActiveInHierarchy()) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        // Awake may have destroyed its own component, so the handle is read again before c is
        // used.
        if (h.Get() && c->enabled_ && !c->onEnableCalled_ && c->owner_->ActiveInHierarchy()) {
            c->onEnableCalled_ = true;
            c->OnEnable();
        }
    }
}

void SceneManager::Deactivate(GameObject& object) {
    std::vector<Handle<Component>> components;
    // The tree is already inactive at this point, so an active-only walk would collect nothing.
    CollectTree(object, components, false);
    auto& routines = Application::Current().Routines();
    for (auto& h : components) {
        Component* c = h.Get();
        if (!c || c->owner_->ActiveInHierarchy()) continue;
        routines.StopAll(c->Id());
        if (c->onEnableCalled_) {
            c->onEnableCalled_ = false;
            c->OnDisable();
        }
    }
}

void SceneManager::Destroy(GameObject& object) {
    if (object.destroyRequested_) return;
    object.destroyRequested_ = true;
    // An id is queued instead of a pointer because the object may be destroyed by other means
    // before the flush.
    destroyQueue_.push_back(object.Id());
}

void SceneManager::Destroy(Component& component) {
    if (component.destroyRequested_) return;
    component.destroyRequested_ = true;
    componentDestroyQueue_.push_back(component.Id());
}

void SceneManager::RunDestroyHooks(GameObject& object) {
    std::vector<Handle<Component>> components;
    CollectTree(object, components, false);
    std::vector<GameObject*> objects;
    CollectObjects(object, objects);
    // The whole tree is marked before the first hook, so a hook that calls DestroyImmediate on an
    // object in it returns at once and cannot free the tree during the walk.
    for (GameObject* o : objects) o->destroying_ = o->destroyRequested_ = true;
    auto& routines = Application::Current().Routines();
    for (auto& h : components) {
        Component* c = h.Get();
        if (!c || c->destroying_) continue;
        c->destroying_ = c->destroyRequested_ = true;
        routines.StopAll(c->Id());
        if (c->onEnableCalled_) {
            c->onEnableCalled_ = false;
            c->OnDisable();
        }
        // A component that never awoke gets no OnDestroy.
        if (c->awoken_) c->OnDestroy();
    }
}

std::unique_ptr<GameObject> SceneManager::DetachFromOwner(GameObject& object) {
    if (GameObject* parent = object.parent_) {
        auto& siblings = parent->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == &object; });
        if (it == siblings.end()) return nullptr;
        std::unique_ptr<GameObject> owned = std::move(*it);
        siblings.erase(it);
        return owned;
    }
    if (object.scene_) return object.scene_->Detach(object);
    return nullptr;
}

// Hooks run while the object is still attached, so they can reach its parent and scene. Only then
// is it taken from its owner and freed along with its children.
void SceneManager::DestroyImmediate(GameObject& object) {
    if (object.destroying_) return;
    Handle<GameObject> handle(&object);
    RunDestroyHooks(object);
    if (GameObject* o = handle.Get()) {
        // A detached object (no scene, no parent) is owned by whoever made it.
        std::unique_ptr<GameObject> owned = DetachFromOwner(*o);
        owned.reset();
    }
}

void SceneManager::DestroyImmediate(Component& component) {
    if (component.destroying_) return;
    component.destroying_ = component.destroyRequested_ = true;
    Handle<Component> handle(&component);
    Application::Current().Routines().StopAll(component.Id());
    if (component.onEnableCalled_) {
        component.onEnableCalled_ = false;
        component.OnDisable();
    }
    if (component.awoken_) component.OnDestroy();
    // The handle is read again because a hook may have led to the component being freed already.
    if (Component* c = handle.Get()) {
        auto& list = c->owner_->components_;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
        if (it != list.end()) list.erase(it);
    }
}

void SceneManager::FlushDestroyed() {
    auto& registry = Application::Current().Registry();
    // Hooks may queue further destroys, so rounds repeat until both queues are empty. If
    // destroying A queues B, the first round frees A and the second frees B, still within the same
    // flush.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<ObjectId> components;
        components.swap(componentDestroyQueue_);
        for (ObjectId id : components)
            if (auto* c = dynamic_cast<Component*>(registry.Find(id))) DestroyImmediate(*c);
        std::vector<ObjectId> objects;
        objects.swap(destroyQueue_);
        for (ObjectId id : objects)
            if (auto* o = dynamic_cast<GameObject*>(registry.Find(id))) DestroyImmediate(*o);
    }
}

void SceneManager::UnloadAt(size_t index) {
    // The scene leaves the list before any hook runs, so Find and nested unloads no longer see it,
    // while this local pointer keeps it alive for its objects.
    std::unique_ptr<Scene> scene = std::move(scenes_[index]);
    scenes_.erase(scenes_.begin() + static_cast<long>(index));
    // With scenes A, B and C loaded and A active, unloading A makes B active.
    if (active_ == scene.get()) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
    // DestroyImmediate removes each root from roots_, so iterating that vector directly would
    // break.
    std::vector<Handle<GameObject>> roots;
    for (auto& r : scene->roots_) roots.emplace_back(r.get());
    for (auto& h : roots)
        if (GameObject* root = h.Get()) DestroyImmediate(*root);
    scene->loaded_ = false;
    scene->roots_.clear();
}

}  // namespace Engine
