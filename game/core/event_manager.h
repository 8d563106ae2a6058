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
    /// Allocates nothing unless a handler changes the chain it is called from.
    void InvokeEvent(EventTypes eventType, EventArgs* eventArgs) {
        if (!initialized_ || raiseObserver_ || registry_->ReleaseCount() != seenReleases_) [[unlikely]]
            PrepareRaise(eventType, eventArgs);
        Deliver(eventType, *events[static_cast<size_t>(eventType)], eventArgs);
    }
    /// The sweep handler: drops every registration made with the flag.
    void AutoUnregister(EventArgs* args);

    /// The fast chain; like the table, throws std::logic_error before Initialize().
    void RegisterOnStationary(EventHandler callback, bool autoUnregister);
    /// Removes the last entry equal to `callback` from the fast chain, then the
    /// first entry of the fast sweep list whatever callback it records.
    void UnregisterOnStationary(EventHandler callback);
    void RunOnStationary(Vector3Args* args) {
        RequireInitialized();
        if (registry_->ReleaseCount() != seenReleases_) [[unlikely]]
            DropDeadReceivers();
        Deliver(EventTypes::OnStationary, *onStationary, args);
    }

    /// Handlers currently in the chain of `eventType` (for tests and tools).
    size_t HandlerCount(EventTypes eventType) const;
    size_t StationaryHandlerCount() const { return onStationary ? onStationary->handlers.size() : 0; }
    const std::vector<EventCallback>& AutoUnregisterEvents() const { return autoUnregisterEvents; }
    const std::vector<EventCallback>& FastEvents() const { return fastEvents; }

    using RaiseObserver = std::function<void(EventTypes, EventArgs*)>;
    /// Every raise is also reported here (event, payload) before delivery; for the events log.
    void SetRaiseObserver(RaiseObserver observer) { raiseObserver_ = std::move(observer); }
    /// True when raises are reported to an observer (they then take the slower path).
    bool HasRaiseObserver() const { return static_cast<bool>(raiseObserver_); }
    /// The observer every bus of the current application gets when it is initialized.
    static void SetDefaultRaiseObserver(RaiseObserver observer);

    std::vector<EventCallback> autoUnregisterEvents;
    std::vector<EventCallback> fastEvents;

private:
    /// One handler chain. A delivery walks the block in place; a change to a
    /// block under delivery goes to a fresh copy, and the old block is retired
    /// until the last delivery walking it ends. So a raise copies nothing and
    /// allocates nothing unless a handler changes the chain it is called from.
    struct Block {
        Chain handlers;
        /// Deliveries walking this block right now (raises may nest).
        int delivering = 0;
        /// Replaced in the table while deliveries still walk it; freed after the last.
        bool retired = false;
    };
    using BlockPtr = std::unique_ptr<Block>;
    /// Marks one delivery of `block`; a retired block goes when its last delivery ends.
    class Delivery {
    public:
        Delivery(EventManager& bus, Block& block) : bus_(bus), block_(block) { ++block_.delivering; }
        ~Delivery() {
            if (--block_.delivering == 0 && block_.retired) [[unlikely]]
                bus_.FreeRetired(block_);
        }
        Delivery(const Delivery&) = delete;
        Delivery& operator=(const Delivery&) = delete;

    private:
        EventManager& bus_;
        Block& block_;
    };
    /// The chain, first moved to a copy if a delivery is walking it.
    Chain& Writable(BlockPtr& block);
    /// Frees a retired block no delivery walks any more.
    void FreeRetired(const Block& block);
    /// Registrations of dead receivers are dropped before a delivery starts,
    /// so receivers are known alive then; only an object freed by a handler of
    /// this very delivery makes per-handler checks needed.
    /// A handler's exception ends the delivery and reaches the raiser as an
    /// EventHandlerError naming `eventType` (the try costs nothing until a throw).
    void Deliver(EventTypes eventType, Block& block, EventArgs* args) {
        const Chain& chain = block.handlers;
        if (chain.empty()) return;
        const Engine::ObjectRegistry& registry = *registry_;
        const uint64_t releases = seenReleases_;
        try {
            const Delivery delivery(*this, block);
            for (const EventHandler& handler : chain) {
                if (registry.ReleaseCount() != releases && !handler.IsReceiverAlive(registry)) [[unlikely]]
                    continue;
                handler(args);
            }
        } catch (...) {
            RethrowNamed(eventType);
        }
        if (registry.ReleaseCount() != releases) [[unlikely]]
            DropDeadReceivers();
    }
    /// The slow part of a raise: checks, the observer, dropping dead receivers.
    void PrepareRaise(EventTypes eventType, EventArgs* eventArgs);
    /// Inside a catch block: rethrows the failure as an EventHandlerError for `eventType`.
    [[noreturn]] static void RethrowNamed(EventTypes eventType);
    void RequireInitialized() const {
        if (!initialized_) [[unlikely]]
            ThrowNotInitialized();
    }
    [[noreturn]] static void ThrowNotInitialized();
    /// Drops the registrations of receivers freed since the last look.
    void DropDeadReceivers();
    void RemoveLast(BlockPtr& block, const EventHandler& handler);

    std::array<BlockPtr, kEventTypeCount> events;
    BlockPtr onStationary;
    /// Blocks replaced while a delivery still walks them.
    std::vector<BlockPtr> retired_;
    const Engine::ObjectRegistry* registry_ = nullptr;
    /// The registry's release count when dead receivers were last dropped.
    uint64_t seenReleases_ = 0;
    bool initialized_ = false;
    RaiseObserver raiseObserver_;
};

}  // namespace Corvanta::Managers::Events
