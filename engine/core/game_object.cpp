#include "engine/core/game_object.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/scene.h"

namespace Engine {

GameObject::GameObject(std::string name) : Object(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Children and components go before the object itself, so their handles
    // are already empty when anyone observes this object's id being released.
    components_.clear();
    children_.clear();
}

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

bool GameObject::InPlay() const {
    return scene_ && scene_->IsLoaded();
}

Scene* GameObject::GetScene() const {
    return scene_;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool parentActive = !parent_ || parent_->ActiveInHierarchy();
    activeSelf_ = active;
    if (!InPlay() || !parentActive) return;
    auto& scenes = Application::Current().Scenes();
    if (active)
        scenes.Activate(*this);
    else
        scenes.Deactivate(*this);
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (const auto& child : children_)
        if (child->Name() == name && !child->IsDestroyRequested()) return child.get();
    return nullptr;
}

GameObject& GameObject::AddChild(std::string name) {
    return AdoptChild(std::make_unique<GameObject>(std::move(name)), false);
}

GameObject& GameObject::AdoptChild(std::unique_ptr<GameObject> child, bool worldPositionStays) {
    GameObject& ref = *child;
    if (child->parent_ || child->scene_)
        throw std::logic_error("AdoptChild: '" + child->Name() + "' is still attached; detach it first");
    const glm::vec3 worldPos = ref.transform_.Position();
    const glm::quat worldRot = ref.transform_.Rotation();
    child->parent_ = this;
    children_.push_back(std::move(child));
    ref.SetSceneRecursive(scene_);
    if (worldPositionStays) {
        ref.transform_.SetPosition(worldPos);
        ref.transform_.SetRotation(worldRot);
    }
    if (InPlay() && ref.ActiveInHierarchy()) Application::Current().Scenes().Activate(ref);
    return ref;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this)
            throw std::logic_error("SetParent: '" + Name() + "' cannot become a child of its own descendant");
    const glm::vec3 worldPos = transform_.Position();
    const glm::quat worldRot = transform_.Rotation();
    const glm::vec3 worldScale = transform_.LossyScale();
    const bool wasActive = InPlay() && ActiveInHierarchy();

    std::unique_ptr<GameObject> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
        self = std::move(*it);
        siblings.erase(it);
    } else if (scene_) {
        self = scene_->Detach(*this);
    } else {
        throw std::logic_error("SetParent: '" + Name() +
                               "' is detached; place it with AdoptChild or Scene::Adopt");
    }
    Scene* scene = newParent ? newParent->scene_ : scene_;
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(std::move(self));
        SetSceneRecursive(newParent->scene_);
    } else {
        scene->roots_.push_back(std::move(self));
        SetSceneRecursive(scene);
    }
    if (worldPositionStays) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
        const glm::vec3 parentScale = newParent ? newParent->transform_.LossyScale() : glm::vec3(1.0f);
        transform_.SetLocalScale(worldScale / parentScale);
    }
    const bool nowActive = InPlay() && ActiveInHierarchy();
    auto& scenes = Application::Current().Scenes();
    if (nowActive && !wasActive) scenes.Activate(*this);
    if (!nowActive && wasActive) scenes.Deactivate(*this);
}

void GameObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& child : children_) child->SetSceneRecursive(scene);
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref.owner_ = this;
    components_.push_back(std::move(component));
    if (InPlay() && ActiveInHierarchy()) {
        ref.awoken_ = true;
        ref.Awake();
        if (ref.enabled_ && !ref.onEnableCalled_ && ActiveInHierarchy()) {
            ref.onEnableCalled_ = true;
            ref.OnEnable();
        }
    }
}

}  // namespace Engine
