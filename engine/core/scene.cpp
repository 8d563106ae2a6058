/*
 * Owns a scene's root objects and passes that ownership in and out: Adopt takes a tree in and
 * starts it if the scene is live, Detach hands it back.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/application.h"

namespace Engine {

Scene::~Scene() = default;

GameObject& Scene::CreateObject(std::string name) {
    return Adopt(std::make_unique<GameObject>(std::move(name)));
}

GameObject& Scene::Adopt(std::unique_ptr<GameObject> object) {
    GameObject& ref = *object;
    roots_.push_back(std::move(object));
    ref.parent_ = nullptr;
    ref.SetSceneRecursive(this);
    // loaded_ is false while the builder runs, so no hook starts here; SceneManager::LoadScene
    // activates those roots once the build is over.
    if (loaded_ && ref.ActiveInHierarchy()) Application::Current().Scenes().Activate(ref);
    return ref;
}

GameObject* Scene::FindRoot(std::string_view name) const {
    for (const auto& root : roots_)
        if (root->Name() == name && !root->IsDestroyRequested()) return root.get();
    return nullptr;
}

// Returns nullptr when the object is not a root of this scene.
std::unique_ptr<GameObject> Scene::Detach(GameObject& root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == &root; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

}  // namespace Engine
