#include "game/core/event_manager.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/application.h"

namespace Corvanta::Managers::Events {

namespace {
const std::shared_ptr<const EventManager::Chain>& EmptyChain() {
    static const auto empty = std::make_shared<const EventManager::Chain>();
    return empty;
}
struct DefaultObserver {
    EventManager::RaiseObserver observer;
};
}  // namespace

void EventManager::SetDefaultRaiseObserver(RaiseObserver observer) {
    Engine::Application::Current().Statics<DefaultObserver>().observer = std::move(observer);
}

EventManager::EventManager() : onStationary(EmptyChain()) {}

EventManager::~EventManager() {
    if (destroyListener_ != 0)
        if (auto* app = Engine::Application::CurrentOrNull()) app->Scenes().RemoveAfterDestroyListener(destroyListener_);
}

void EventManager::Initialize() {
    for (auto& chain : events) chain = EmptyChain();
    // The table's OnStationary chain and the fast chain are separate from here on.
    onStationary = events[static_cast<size_t>(EventTypes::OnStationary)];
    initialized_ = true;
    raiseObserver_ = Engine::Application::Current().Statics<DefaultObserver>().observer;
    if (destroyListener_ == 0)
        destroyListener_ = Engine::Application::Current().Scenes().AddAfterDestroyListener([this] { DropDeadReceivers(); });
    Register(EventTypes::LevelFinish, Bind(this, &EventManager::AutoUnregister), false);
    Register(EventTypes::LevelRestart, Bind(this, &EventManager::AutoUnregister), false);
}

EventManager::SharedChain EventManager::WithAdded(const SharedChain& chain, const EventHandler& handler) {
    auto next = std::make_shared<Chain>(*chain);
    next->push_back(handler);
    return next;
}

EventManager::SharedChain EventManager::WithLastRemoved(const SharedChain& chain, const EventHandler& handler) {
    auto it = std::find(chain->rbegin(), chain->rend(), handler);
    if (it == chain->rend()) return chain;
    auto next = std::make_shared<Chain>(*chain);
    next->erase(next->begin() + (std::distance(it, chain->rend()) - 1));
    return next;
}

void EventManager::Register(EventTypes eventType, EventHandler callback, bool autoUnregister) {
    if (!initialized_) throw std::logic_error("EventManager used before Initialize()");
    auto& chain = events.at(static_cast<size_t>(eventType));
    chain = WithAdded(chain, callback);
    if (autoUnregister) autoUnregisterEvents.emplace_back(eventType, callback);
}

void EventManager::Unregister(EventTypes eventType, EventHandler callback) {
    if (!initialized_) throw std::logic_error("EventManager used before Initialize()");
    auto& chain = events.at(static_cast<size_t>(eventType));
    chain = WithLastRemoved(chain, callback);
}

void EventManager::Deliver(const SharedChain& chain, EventArgs* args, bool& sawDead) {
    for (const EventHandler& handler : *chain) {
        if (!handler.IsReceiverAlive()) {
            sawDead = true;
            continue;
        }
        handler(args);
    }
}

void EventManager::InvokeEvent(EventTypes eventType, EventArgs* eventArgs) {
    if (!initialized_) throw std::logic_error("EventManager used before Initialize()");
    if (raiseObserver_) raiseObserver_(eventType, eventArgs);
    // Holding the chain keeps this delivery's snapshot alive whatever the handlers change.
    const SharedChain chain = events.at(static_cast<size_t>(eventType));
    if (chain->empty()) return;
    bool sawDead = false;
    Deliver(chain, eventArgs, sawDead);
    if (sawDead) DropDeadReceivers();
}

void EventManager::AutoUnregister(EventArgs*) {
    for (const EventCallback& entry : autoUnregisterEvents) Unregister(entry.eventType, entry.callback);
    for (const EventCallback& entry : fastEvents) onStationary = WithLastRemoved(onStationary, entry.callback);
    autoUnregisterEvents.clear();
}

void EventManager::RegisterOnStationary(EventHandler callback, bool autoUnregister) {
    onStationary = WithAdded(onStationary, callback);
    if (autoUnregister) fastEvents.emplace_back(EventTypes::OnStationary, callback);
}

void EventManager::UnregisterOnStationary(EventHandler callback) {
    onStationary = WithLastRemoved(onStationary, callback);
    // Every entry of the fast sweep list is an OnStationary one, so this drops
    // the oldest, whichever callback it records.
    if (!fastEvents.empty()) fastEvents.erase(fastEvents.begin());
}

void EventManager::RunOnStationary(Vector3Args* args) {
    const SharedChain chain = onStationary;
    if (chain->empty()) return;
    bool sawDead = false;
    Deliver(chain, args, sawDead);
    if (sawDead) DropDeadReceivers();
}

size_t EventManager::HandlerCount(EventTypes eventType) const {
    const auto& chain = events.at(static_cast<size_t>(eventType));
    return chain ? chain->size() : 0;
}

void EventManager::DropDeadReceivers() {
    auto prune = [](SharedChain& chain) {
        if (!chain || std::all_of(chain->begin(), chain->end(), [](auto& h) { return h.IsReceiverAlive(); })) return;
        auto next = std::make_shared<Chain>(*chain);
        std::erase_if(*next, [](auto& h) { return !h.IsReceiverAlive(); });
        chain = next;
    };
    for (auto& chain : events) prune(chain);
    prune(onStationary);
    std::erase_if(autoUnregisterEvents, [](auto& e) { return !e.callback.IsReceiverAlive(); });
    std::erase_if(fastEvents, [](auto& e) { return !e.callback.IsReceiverAlive(); });
}

}  // namespace Corvanta::Managers::Events
