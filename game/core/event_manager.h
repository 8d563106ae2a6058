#pragma once
// The game's event bus: one handler chain per event, plus the fast chain of the drag input.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/handler_failure.h"
#include "game/core/event_handler.h"
#include "game/core/event_types.h"

namespace Corvanta::Managers::Events {

/// What a raiser sees when a handler of its event failed: what() reads
/// "<event> handler failed: <cause>", and the handler's own exception is
/// nested inside (std::rethrow_if_nested gets it back). The frame loop logs it
/// and goes on, so a failing handler costs one delivery, not the game.
class EventHandlerError : public Engine::HandlerFailure {
public:
    EventHandlerError(EventTypes type, const std::string& cause);
    /// The event whose delivery the failure ended (the innermost one for nested raises).
    EventTypes eventType;
};

/// Owned by the hub for the whole run; main thread only.
///
/// A handler that throws ends the current delivery (the handlers after it are
/// not called) and the raiser gets an EventHandlerError naming the event.
///
/// Delivery takes a snapshot of the chain when a raise begins: a handler
/// registered during the delivery is first called by the next raise, one
/// unregistered during it is still called by this one. Raises may nest.
/// A handler whose receiver object has been destroyed is never called, and
/// its registrations are dropped when the receiver goes.
class EventManager {
public:
    using Chain = std::vector<EventHandler>;

    EventManager();
    ~EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    /// Seeds every chain empty and registers the sweep first on LevelFinish and LevelRestart.
    void Initialize();
    /// Appends `callback` to the chain of `eventType`; with `autoUnregister`
    /// it is dropped at the next LevelFinish or LevelRestart.
    void Register(EventTypes eventType, EventHandler callback, bool autoUnregister);
    /// Removes the last entry equal to `callback` from the chain; nothing if there is none.
    void Unregister(EventTypes eventType, EventHandler callback);
    /// Calls the chain's handlers in order with `eventArgs` (may be null).
    void InvokeEvent(EventTypes eventType, EventArgs* eventArgs);
    /// The sweep handler: drops every registration made with the flag.
    void AutoUnregister(EventArgs* args);

    /// The fast chain; like the table, throws std::logic_error before Initialize().
    void RegisterOnStationary(EventHandler callback, bool autoUnregister);
    /// Removes the last entry equal to `callback` from the fast chain, then the
    /// first entry of the fast sweep list whatever callback it records.
    void UnregisterOnStationary(EventHandler callback);
    void RunOnStationary(Vector3Args* args);

    /// Handlers currently in the chain of `eventType` (for tests and tools).
    size_t HandlerCount(EventTypes eventType) const;
    size_t StationaryHandlerCount() const { return onStationary ? onStationary->handlers.size() : 0; }
    const std::vector<EventCallback>& AutoUnregisterEvents() const { return autoUnregisterEvents; }
    const std::vector<EventCallback>& FastEvents() const { return fastEvents; }

    using RaiseObserver = std::function<void(EventTypes, EventArgs*)>;
    /// Every raise is also reported here (event, payload) before delivery; for the events log.
    void SetRaiseObserver(RaiseObserver observer) { raiseObserver_ = std::move(observer); }
    /// The observer every bus of the current application gets when it is initialized.
    static void SetDefaultRaiseObserver(RaiseObserver observer);

    std::vector<EventCallback> autoUnregisterEvents;
    std::vector<EventCallback> fastEvents;

private:
    /// A handler chain shared between the table and the raises delivering it.
    /// Counted by hand (main thread only): a raise costs two increments, no atomics.
    struct SharedChain {
        int refs = 1;
        Chain handlers;
    };
    /// Holds a chain for the length of one delivery.
    class ChainRef {
    public:
        explicit ChainRef(SharedChain* chain) : chain_(chain) { ++chain_->refs; }
        ~ChainRef() { Release(chain_); }
        ChainRef(const ChainRef&) = delete;
        ChainRef& operator=(const ChainRef&) = delete;
        const Chain& operator*() const { return chain_->handlers; }

    private:
        SharedChain* chain_;
    };
    static void Release(SharedChain* chain) {
        if (--chain->refs == 0) delete chain;
    }
    /// The chain, made private to the table first if a delivery still holds it.
    static Chain& Writable(SharedChain*& chain);
    void Deliver(EventTypes eventType, const Chain& chain, EventArgs* args);
    void RequireInitialized() const {
        if (!initialized_) [[unlikely]]
            ThrowNotInitialized();
    }
    [[noreturn]] static void ThrowNotInitialized();
    /// Drops the registrations of receivers freed since the last look.
    void SkipDead();
    void DropDeadReceivers();
    static void RemoveLast(SharedChain*& chain, const EventHandler& handler);

    std::array<SharedChain*, kEventTypeCount> events{};
    SharedChain* onStationary = nullptr;
    const Engine::ObjectRegistry* registry_ = nullptr;
    /// The registry's release count when dead receivers were last dropped.
    uint64_t seenReleases_ = 0;
    bool initialized_ = false;
    RaiseObserver raiseObserver_;
};

}  // namespace Corvanta::Managers::Events
