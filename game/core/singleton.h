#pragma once
// One-instance-per-type access to scene components.
//
// SceneSingleton<T>::Instance() finds the active T in the loaded scenes or, if
// there is none, creates one on a new object named "<full type name> (Singleton)".
// Singleton<T>::Instance() only finds. Both treat a destroyed instance as none.
// Their state belongs to the running application, so a new one starts clean.

#include <mutex>

#include "engine/core/application.h"
#include "engine/core/component.h"
#include "game/core/type_name.h"

namespace Corvanta {

template <class T>
class SceneSingleton : public Engine::Component {
public:
    /// The instance; never null (creates one when needed). Main thread.
    /// A request made while the instance is being created (from its own Awake
    /// or OnEnable) gets that instance: it is stored before its hooks run.
    static T* Instance() {
        State& state = GetState();
        std::lock_guard<std::recursive_mutex> lock(state.m_Lock);
        if (!state.m_Instance.IsValid() || state.m_ShuttingDown) {
            state.m_Instance = Engine::Application::Current().Scenes().FindObjectOfType<T>();
        }
        if (!state.m_Instance.IsValid()) {
            Engine::Scene* scene = Engine::Application::Current().Scenes().ActiveScene();
            if (!scene)
                throw std::logic_error("SceneSingleton<" + Utility::FullTypeName<T>() +
                                       ">::Instance: no scene is loaded to create the instance in");
            // The holder starts switched off, so the component's hooks wait until it is stored.
            Engine::GameObject& holder = scene->CreateObject(Utility::FullTypeName<T>() + " (Singleton)");
            holder.SetActive(false);
            state.m_Instance = &holder.AddComponent<T>();
            state.m_ShuttingDown = false;
            holder.SetActive(true);
        }
        return state.m_Instance.Get();
    }
    /// Whether the shutting-down flag is set (after quitting or after an instance was destroyed).
    static bool IsShuttingDown() { return GetState().m_ShuttingDown; }

    ~SceneSingleton() override {
        if (auto* app = Engine::Application::CurrentOrNull()) GetState(*app).m_ShuttingDown = true;
    }

private:
    struct State {
        bool m_ShuttingDown = false;
        /// Recursive: the instance's own hooks may ask for it while it is being created.
        std::recursive_mutex m_Lock;
        Engine::Handle<T> m_Instance;
        bool quitHooked = false;
    };
    static State& GetState() { return GetState(Engine::Application::Current()); }
    static State& GetState(Engine::Application& app) {
        State& state = app.Statics<State>();
        if (!state.quitHooked) {
            state.quitHooked = true;
            app.AddQuitListener([&state] { state.m_ShuttingDown = true; });
        }
        return state;
    }
};

template <class T>
class Singleton : public Engine::Component {
public:
    /// The active instance, or null; searches again on every call while there is none.
    static T* Instance() {
        State& state = Engine::Application::Current().Statics<State>();
        std::lock_guard<std::mutex> lock(state._lock);
        if (!state._instance.IsValid())
            state._instance = Engine::Application::Current().Scenes().FindObjectOfType<T>();
        return state._instance.Get();
    }

private:
    struct State {
        std::mutex _lock;
        Engine::Handle<T> _instance;
    };
};

}  // namespace Corvanta
