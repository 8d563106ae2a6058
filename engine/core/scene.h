#pragma once
// A loaded scene: a named set of root objects.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace Engine {

/// Owned by the SceneManager while loaded; a pointer to it is valid until the
/// scene is unloaded.
class Scene {
public:
    Scene(std::string name, std::string path) : name_(std::move(name)), path_(std::move(path)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    /// The scene's path as authored (folder, file name, extension); "" when it has none.
    const std::string& Path() const { return path_; }
    /// True once its builder has run; false while building and after unloading began.
    bool IsLoaded() const { return loaded_; }

    /// Creates a root object. While the scene is being built its hooks wait
    /// until the build is over; afterwards the object is live at once.
    GameObject& CreateObject(std::string name);
    /// Takes ownership of a detached object tree as a root.
    GameObject& Adopt(std::unique_ptr<GameObject> object);
    size_t RootCount() const { return roots_.size(); }
    GameObject& Root(size_t index) const { return *roots_[index]; }
    /// The first root with this name, or nullptr.
    GameObject* FindRoot(std::string_view name) const;

private:
    friend class SceneManager;
    friend class GameObject;
    std::unique_ptr<GameObject> Detach(GameObject& root);

    std::string name_;
    std::string path_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

/// A reusable object tree: creating a copy runs the builder, which makes a
/// fresh, detached tree (no hooks run until it is placed in a scene).
struct Template {
    std::string name;
    std::function<std::unique_ptr<GameObject>()> build;
    bool IsValid() const { return static_cast<bool>(build); }
};

}  // namespace Engine
