#include "game/core/event_manager.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/application.h"

namespace Corvanta::Managers::Events {

namespace {
struct DefaultObserver {
    EventManager::RaiseObserver observer;
};
}  // namespace

EventHandlerError::EventHandlerError(EventTypes type, const std::string& cause)
    : Engine::HandlerFailure(std::string(EventTypeName(type)) + " handler failed: " + cause),
      eventType(type) {}

void EventManager::SetDefaultRaiseObserver(RaiseObserver observer) {
    Engine::Application::Current().Statics<DefaultObserver>().observer = std::move(observer);
}

EventManager::EventManager() : onStationary(new SharedChain) {}

EventManager::~EventManager() {
    for (SharedChain* chain : events)
        if (chain) Release(chain);
    Release(onStationary);
}

void EventManager::Initialize() {
    for (SharedChain*& chain : events) {
        if (chain) Release(chain);
        chain = new SharedChain;
    }
    // The table's OnStationary chain and the fast chain start out alike (empty)
    // and are separate from here on.
    Release(onStationary);
    onStationary = new SharedChain;
    initialized_ = true;
    auto& app = Engine::Application::Current();
    registry_ = &app.Registry();
    raiseObserver_ = app.Statics<DefaultObserver>().observer;
    seenReleases_ = registry_->ReleaseCount();
    Register(EventTypes::LevelFinish, Bind<&EventManager::AutoUnregister>(this), false);
    Register(EventTypes::LevelRestart, Bind<&EventManager::AutoUnregister>(this), false);
}

EventManager::Chain& EventManager::Writable(SharedChain*& chain) {
    if (chain->refs > 1) {
        auto* copy = new SharedChain{1, chain->handlers};
        Release(chain);
        chain = copy;
    }
    return chain->handlers;
}

void EventManager::RemoveLast(SharedChain*& chain, const EventHandler& handler) {
    const Chain& handlers = chain->handlers;
    auto it = std::find(handlers.rbegin(), handlers.rend(), handler);
    if (it == handlers.rend()) return;
    const auto index = std::distance(it, handlers.rend()) - 1;
    Chain& writable = Writable(chain);
    writable.erase(writable.begin() + index);
}

void EventManager::ThrowNotInitialized() {
    throw std::logic_error("EventManager used before Initialize()");
}

void EventManager::Register(EventTypes eventType, EventHandler callback, bool autoUnregister) {
    RequireInitialized();
    Writable(events.at(static_cast<size_t>(eventType))).push_back(callback);
    if (autoUnregister) autoUnregisterEvents.emplace_back(eventType, callback);
}

void EventManager::Unregister(EventTypes eventType, EventHandler callback) {
    RequireInitialized();
    RemoveLast(events.at(static_cast<size_t>(eventType)), callback);
}

void EventManager::Deliver(EventTypes eventType, const Chain& chain, EventArgs* args) {
    // Receivers are known alive when the delivery starts (see SkipDead); only
    // an object freed by a handler of this very delivery makes checks needed.
    const uint64_t releases = registry_->ReleaseCount();
    try {
        for (const EventHandler& handler : chain) {
            if (registry_->ReleaseCount() != releases && !handler.IsReceiverAlive(*registry_)) continue;
            handler(args);
        }
    } catch (const Engine::HandlerFailure&) {
        throw;  // a raise nested in a handler failed and already names its event
    } catch (const std::exception& e) {
        std::throw_with_nested(EventHandlerError(eventType, e.what()));
    } catch (...) {
        std::throw_with_nested(EventHandlerError(eventType, "an exception of unknown type"));
    }
}

void EventManager::SkipDead() {
    // Objects can be freed anywhere (a scene unload, a detached tree dropped by
    // its owner); the registry counts every release, so a changed count is the
    // one sign that some receiver may have gone.
    if (registry_->ReleaseCount() != seenReleases_) DropDeadReceivers();
}

void EventManager::InvokeEvent(EventTypes eventType, EventArgs* eventArgs) {
    RequireInitialized();
    if (raiseObserver_) raiseObserver_(eventType, eventArgs);
    SkipDead();
    SharedChain* chain = events[static_cast<size_t>(eventType)];
    if (chain->handlers.empty()) return;
    {
        const ChainRef snapshot(chain);
        Deliver(eventType, *snapshot, eventArgs);
    }
    SkipDead();
}

void EventManager::AutoUnregister(EventArgs*) {
    for (const EventCallback& entry : autoUnregisterEvents) Unregister(entry.eventType, entry.callback);
    for (const EventCallback& entry : fastEvents) RemoveLast(onStationary, entry.callback);
    autoUnregisterEvents.clear();
}

// The fast chain follows the table's rule: before Initialize there is no
// registry to check receivers against, so using it is the same error.
void EventManager::RegisterOnStationary(EventHandler callback, bool autoUnregister) {
    RequireInitialized();
    Writable(onStationary).push_back(callback);
    if (autoUnregister) fastEvents.emplace_back(EventTypes::OnStationary, callback);
}

void EventManager::UnregisterOnStationary(EventHandler callback) {
    RequireInitialized();
    RemoveLast(onStationary, callback);
    // Every entry of the fast sweep list is an OnStationary one, so this drops
    // the oldest, whichever callback it records.
    if (!fastEvents.empty()) fastEvents.erase(fastEvents.begin());
}

void EventManager::RunOnStationary(Vector3Args* args) {
    RequireInitialized();
    SkipDead();
    if (onStationary->handlers.empty()) return;
    {
        const ChainRef snapshot(onStationary);
        Deliver(EventTypes::OnStationary, *snapshot, args);
    }
    SkipDead();
}

size_t EventManager::HandlerCount(EventTypes eventType) const {
    const SharedChain* chain = events.at(static_cast<size_t>(eventType));
    return chain ? chain->handlers.size() : 0;
}

void EventManager::DropDeadReceivers() {
    seenReleases_ = registry_->ReleaseCount();
    const auto& registry = *registry_;
    auto dead = [&registry](const EventHandler& h) { return !h.IsReceiverAlive(registry); };
    auto prune = [&](SharedChain*& chain) {
        if (!chain || std::none_of(chain->handlers.begin(), chain->handlers.end(), dead)) return;
        std::erase_if(Writable(chain), dead);
    };
    for (SharedChain*& chain : events) prune(chain);
    prune(onStationary);
    std::erase_if(autoUnregisterEvents, [&](const EventCallback& e) { return dead(e.callback); });
    std::erase_if(fastEvents, [&](const EventCallback& e) { return dead(e.callback); });
}

}  // namespace Corvanta::Managers::Events
