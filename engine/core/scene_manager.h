#pragma once
// Named scenes built by registered builders; replacing and additive loads,
// immediate or asynchronous; unloads; the active scene; finding components.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"

namespace Engine {

enum class LoadSceneMode { Single, Additive };

/// An asynchronous scene load or unload, polled for completion once per frame.
struct AsyncOperation {
    bool isDone = false;
    /// The scene a load produced (valid while it stays loaded), or nullptr.
    Scene* scene = nullptr;
};

/// Fills a freshly created scene with its objects.
using SceneBuilder = std::function<void(Scene&)>;

/// Owned by the Application; main thread only.
class SceneManager {
public:
    SceneManager() = default;
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    /// Makes a scene loadable by its name or its path.
    void Register(std::string name, std::string path, SceneBuilder builder);
    bool IsRegistered(std::string_view nameOrPath) const;

    /// Loads at once; Single unloads every other scene first. Throws
    /// std::invalid_argument naming the scene when nothing is registered under it.
    Scene& LoadScene(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
    /// Starts a load that completes on the next frame.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view nameOrPath,
                                                   LoadSceneMode mode = LoadSceneMode::Additive);
    /// Unloads at once, destroying its objects; false when no such scene is loaded.
    bool UnloadScene(std::string_view nameOrPath);
    /// Starts an unload that completes on the next frame (done at once if the scene isn't loaded).
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view nameOrPath);

    size_t SceneCount() const { return scenes_.size(); }
    Scene& SceneAt(size_t index) const { return *scenes_[index]; }
    /// A loaded scene by name or path, or nullptr.
    Scene* Find(std::string_view nameOrPath) const;
    /// The scene new objects go to; nullptr when nothing is loaded.
    Scene* ActiveScene() const { return active_; }
    bool SetActiveScene(Scene* scene);
    /// Moves a root object (and its tree) into another loaded scene.
    void MoveGameObjectToScene(GameObject& object, Scene& scene);

    /// Places a copy of a template as a root of `scene` (the active scene when null).
    GameObject& Instantiate(const Template& tmpl, Scene* scene = nullptr);
    /// Places a copy of a template as the last child of `parent`.
    GameObject& Instantiate(const Template& tmpl, GameObject& parent);

    /// Every component of type T in all loaded scenes, scene by scene, depth first.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& scene : scenes_)
            for (size_t i = 0; i < scene->RootCount(); ++i)
                scene->Root(i).GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    /// The first component of type T on an active object, or nullptr.
    template <class T>
    T* FindObjectOfType() const {
        auto all = FindObjectsOfType<T>(false);
        return all.empty() ? nullptr : all.front();
    }

    /// Runs the pending asynchronous operations that are due; called by the frame loop.
    void ProcessPending();
    /// Frames an asynchronous load or unload takes (at least 1). Real devices
    /// take longer than one frame to stream a level; tests use this to be sure
    /// nothing depends on a load finishing quickly.
    void SetAsyncFrames(int frames) { asyncFrames_ = frames < 1 ? 1 : frames; }

    /// Destroys an object (and its tree) at the end of the frame.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    /// Destroys at once: hooks run, the memory is freed, handles read empty.
    void DestroyImmediate(GameObject& object);
    void DestroyImmediate(Component& component);
    /// Frees what Destroy queued; called at the end of the frame.
    void FlushDestroyed();

    /// Runs hooks for an object tree that became live or active (parent first).
    void Activate(GameObject& object);
    /// Runs OnDisable for a tree that became inactive, and stops its routines.
    void Deactivate(GameObject& object);

private:
    struct Entry {
        std::string name;
        std::string path;
        SceneBuilder builder;
    };
    struct Pending {
        enum class Kind { Load, Unload } kind;
        std::string target;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> operation;
        int framesLeft = 1;
    };
    const Entry* FindEntry(std::string_view nameOrPath) const;
    void UnloadAt(size_t index);
    void DestroyTree(GameObject& object);
    void RunDestroyHooks(GameObject& object);
    std::unique_ptr<GameObject> DetachFromOwner(GameObject& object);

    std::vector<Entry> registry_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    std::vector<Pending> pending_;
    int asyncFrames_ = 1;
    std::vector<ObjectId> destroyQueue_;
    std::vector<ObjectId> componentDestroyQueue_;
};

}  // namespace Engine
