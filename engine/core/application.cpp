#include "engine/core/application.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "engine/core/handler_failure.h"
#include "engine/storage/key_value_store.h"

namespace Engine {

namespace {
Application* gCurrent = nullptr;

void CollectLive(GameObject& object, std::vector<Handle<Component>>& out) {
    if (!object.ActiveSelf()) return;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& c = object.ComponentAt(i);
        if (c.Enabled() && !c.IsDestroyRequested()) out.emplace_back(&c);
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) CollectLive(object.Child(i), out);
}
}  // namespace

void ReportHandlerFailure(const HandlerFailure& failure) {
    if (gCurrent)
        gCurrent->Log().Error(failure.what());
    else
        std::fprintf(stderr, "%s\n", failure.what());
}

Application::Application(ApplicationConfig config) : previous_(gCurrent) {
    previousRegistry_ = SetCurrentRegistry(&registry_);
    gCurrent = this;
    if (config.seeded) random_.Seed(config.seed);
    log_.SetConsole(config.consoleLog);
    frameComponents_.reserve(256);
}

Application::~Application() {
    // Scene objects go first: their OnDestroy hooks may still reach systems,
    // the store and the per-run statics.
    while (scenes_.SceneCount() > 0) scenes_.UnloadScene(scenes_.SceneAt(scenes_.SceneCount() - 1).Name());
    scenes_.FlushDestroyed();
    statics_.clear();
    // Systems go in the reverse of the order they were added.
    systemsByType_.clear();
    while (!systems_.empty()) systems_.pop_back();
    store_.reset();
    gCurrent = previous_;
    SetCurrentRegistry(previousRegistry_);
}

Application& Application::Current() {
    if (!gCurrent) throw std::logic_error("no Engine::Application is running");
    return *gCurrent;
}

Application* Application::CurrentOrNull() {
    return gCurrent;
}

KeyValueStore& Application::Store() {
    if (!store_) throw std::logic_error("the application has no key-value store; call SetStore first");
    return *store_;
}

void Application::SetStore(std::unique_ptr<KeyValueStore> store) {
    store_ = std::move(store);
    // A save the disk refuses never stops play: the store tells the player once, in the log
    // and (through StoreNotice) on screen.
    if (store_)
        store_->SetNotice([this](const std::string& line) {
            log_.Warning(line);
            storeNotice_ = line;
            ++storeNotices_;
        });
}

void Application::AddSystemEntry(std::type_index type, std::unique_ptr<FrameSystem> system) {
    if (systemsByType_.count(type))
        throw std::logic_error(std::string("the application already has a ") + system->Name() + " system");
    systemsByType_.emplace(type, system.get());
    systems_.push_back(std::move(system));
}

void Application::ThrowMissingSystem(const char* typeName) {
    throw std::logic_error(std::string("the application has no system of type ") + typeName +
                           "; the game session adds every system (AddEngineSystems)");
}

void Application::Trace(const char* phase, const FrameSystem* system) {
    if (!trace_) return;
    trace_(system ? std::string(phase) + " " + system->Name() : std::string(phase));
}

void Application::Quit() {
    if (quitting_) return;
    quitting_ = true;
    for (auto& listener : quitListeners_) listener();
}

void Application::CollectLiveComponents() {
    frameComponents_.clear();
    for (size_t s = 0; s < scenes_.SceneCount(); ++s) {
        Scene& scene = scenes_.SceneAt(s);
        if (!scene.IsLoaded()) continue;
        for (size_t i = 0; i < scene.RootCount(); ++i) CollectLive(scene.Root(i), frameComponents_);
    }
}

void Application::ForEachLiveComponent(const std::function<void(Component&)>& fn) {
    CollectLiveComponents();
    for (size_t i = 0; i < frameComponents_.size(); ++i) {
        Component* c = frameComponents_[i].Get();
        if (c && !c->IsDestroyRequested() && c->IsActiveAndEnabled() && c->awoken_)
            RunContained([&] { fn(*c); });
    }
}

void Application::Step(double realSeconds) {
    const float unscaled = static_cast<float>(std::clamp(realSeconds, 0.0, double(time_.maximumDeltaTime)));
    const float scaled = unscaled * time_.timeScale;
    ++time_.frameCount;
    time_.unscaledDeltaTime = unscaled;
    time_.unscaledTime += unscaled;

    // Each system contains its own callbacks; these catch what a system lets through.
    for (auto& system : systems_) {
        Trace("BeginFrame", system.get());
        RunContained([&] { system->BeginFrame(); });
    }
    Trace("SceneOperations");
    scenes_.ProcessPending();

    physicsAccumulator_ += scaled;
    const float fixed = time_.fixedDeltaTime;
    while (fixed > 0.0f && physicsAccumulator_ >= fixed) {
        physicsAccumulator_ -= fixed;
        time_.deltaTime = fixed;
        time_.time += fixed;
        Trace("FixedUpdate");
        ForEachLiveComponent([](Component& c) { c.FixedUpdate(); });
        for (auto& system : systems_) {
            Trace("PhysicsStep", system.get());
            RunContained([&] { system->PhysicsStep(fixed); });
        }
    }
    // Game time advances by whole physics steps plus the part of the frame left
    // in the accumulator, so it always equals the sum of scaled frame times.
    time_.time = time_.time + physicsAccumulator_ - lastRemainder_;
    lastRemainder_ = physicsAccumulator_;
    time_.deltaTime = scaled;

    Trace("Update");
    ForEachLiveComponent([](Component& c) {
        if (!c.started_) {
            c.started_ = true;
            c.Start();
            if (!c.IsActiveAndEnabled()) return;
        }
        c.Update();
    });
    Trace("Routines");
    routines_.Tick();
    for (auto& system : systems_) {
        Trace("Animate", system.get());
        RunContained([&] { system->Animate(scaled, unscaled); });
    }
    Trace("LateUpdate");
    ForEachLiveComponent([](Component& c) {
        if (c.started_) c.LateUpdate();
    });
    for (auto& system : systems_) {
        Trace("Render", system.get());
        RunContained([&] { system->Render(); });
    }
    Trace("DeferredDestroys");
    scenes_.FlushDestroyed();
}

}  // namespace Engine
