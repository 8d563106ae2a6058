#pragma once
// The running game: owns every piece of process-wide state and steps frames.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"

namespace Engine {

class KeyValueStore;

/// One engine system (input, physics, tweens, timers, services, rendering)
/// plugged into the frame. The game session adds every system explicitly, in
/// frame order (engine/systems/engine_systems.h lists it), and code reaches a
/// system one way only: `Engine::System<T>()` (or `FindSystem<T>()` where a
/// system is optional). Nothing is created on first use. Within each hook the
/// systems run in the order they were added; each hook defaults to nothing.
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    /// Name in the frame trace.
    virtual const char* Name() const = 0;
    /// Before anything else in the frame: poll input, ...
    virtual void BeginFrame() {}
    /// One physics step of `dt` game seconds, after the components' FixedUpdate.
    virtual void PhysicsStep(float dt) {}
    /// After routines resumed: tweens and timers advance here.
    virtual void Animate(float scaledDt, float unscaledDt) {}
    /// After LateUpdate: draw the frame.
    virtual void Render() {}
};

/// Settings fixed when the application is created.
struct ApplicationConfig {
    /// Seed of the shared generator; unset means seeded from entropy.
    bool seeded = false;
    uint32_t seed = 0;
    /// Echo log lines to the console.
    bool consoleLog = true;
};

/// The application. Exactly one is current at a time (the newest alive);
/// everything the game keeps "static" lives in it, so a new Application starts
/// from a clean slate — tests rely on that.
///
/// A frame, in order: BeginFrame → pending scene operations → physics steps of
/// fixedDeltaTime game seconds (FixedUpdate, then PhysicsStep) → Start of new
/// components and Update → routines → Animate → LateUpdate → Render →
/// deferred destroys.
class Application {
public:
    explicit Application(ApplicationConfig config = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The current application; throws std::logic_error when there is none.
    static Application& Current();
    static Application* CurrentOrNull();

    /// Runs exactly one frame that took `realSeconds` of real time.
    void Step(double realSeconds);

    Engine::Time& Time() { return time_; }
    SceneManager& Scenes() { return scenes_; }
    Random& Rng() { return random_; }
    Engine::Log& Log() { return log_; }
    RoutineScheduler& Routines() { return routines_; }
    ObjectRegistry& Registry() { return registry_; }

    /// The persistent key-value store; throws std::logic_error when none was set.
    KeyValueStore& Store();
    void SetStore(std::unique_ptr<KeyValueStore> store);
    /// The store's last word to the player ("Progress can't be saved: the disk is full"),
    /// and how many it has said, so the game can show each one on screen.
    const std::string& StoreNotice() const { return storeNotice_; }
    uint64_t StoreNotices() const { return storeNotices_; }

    /// Adds a frame system; the application owns it. Throws std::logic_error
    /// when a system of the same type was added before. Returns a reference to it.
    template <class T>
    T& AddSystem(std::unique_ptr<T> system) {
        static_assert(std::is_base_of_v<FrameSystem, T>, "systems derive from Engine::FrameSystem");
        T& ref = *system;
        AddSystemEntry(std::type_index(typeid(T)), std::move(system));
        return ref;
    }
    /// The system of type T; throws std::logic_error (naming it) when none was added.
    template <class T>
    T& System() const {
        if (T* found = FindSystem<T>()) return *found;
        ThrowMissingSystem(typeid(T).name());
    }
    /// The system of type T, or nullptr when none was added (optional systems).
    template <class T>
    T* FindSystem() const {
        auto it = systemsByType_.find(std::type_index(typeid(T)));
        return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }

    /// One entry per hook call of a frame ("Update", "Animate Tweens", ...),
    /// while set; for the frame-order test. Empty function: no trace.
    void SetFrameTrace(std::function<void(const std::string&)> trace) { trace_ = std::move(trace); }

    /// State that the game keeps per run (singleton instances, lists of
    /// cancelled delays, ...): created on first use, freed with the application.
    template <class T>
    T& Statics() {
        auto it = statics_.find(std::type_index(typeid(T)));
        if (it == statics_.end()) {
            auto holder = std::make_unique<Holder<T>>();
            T& ref = holder->value;
            statics_.emplace(std::type_index(typeid(T)), std::move(holder));
            return ref;
        }
        return static_cast<Holder<T>*>(it->second.get())->value;
    }

    /// Asks the platform loop to stop after this frame; sets the quitting flag.
    void Quit();
    bool IsQuitting() const { return quitting_; }
    /// Called when the application is about to quit (before Quit returns).
    void AddQuitListener(std::function<void()> listener) { quitListeners_.push_back(std::move(listener)); }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class T>
    struct Holder : HolderBase {
        T value{};
    };

    void AddSystemEntry(std::type_index type, std::unique_ptr<FrameSystem> system);
    [[noreturn]] static void ThrowMissingSystem(const char* typeName);
    void Trace(const char* phase, const FrameSystem* system = nullptr);
    void ForEachLiveComponent(const std::function<void(Component&)>& fn);
    void CollectLiveComponents();

    ObjectRegistry registry_;
    ObjectRegistry* previousRegistry_ = nullptr;
    Application* previous_ = nullptr;
    Engine::Time time_;
    Random random_;
    Engine::Log log_;
    RoutineScheduler routines_;
    SceneManager scenes_;
    std::unique_ptr<KeyValueStore> store_;
    std::string storeNotice_;
    uint64_t storeNotices_ = 0;
    std::vector<std::unique_ptr<FrameSystem>> systems_;
    std::unordered_map<std::type_index, FrameSystem*> systemsByType_;
    std::function<void(const std::string&)> trace_;
    std::unordered_map<std::type_index, std::unique_ptr<HolderBase>> statics_;
    std::vector<std::function<void()>> quitListeners_;
    std::vector<Handle<Component>> frameComponents_;
    double physicsAccumulator_ = 0.0;
    double lastRemainder_ = 0.0;
    bool quitting_ = false;
};

/// The current application's system of type T; throws std::logic_error when
/// there is no application or it has no such system. Main thread only.
template <class T>
T& System() {
    return Application::Current().System<T>();
}
/// Same, or nullptr when there is no application or no such system.
template <class T>
T* FindSystem() {
    Application* app = Application::CurrentOrNull();
    return app ? app->FindSystem<T>() : nullptr;
}

}  // namespace Engine
