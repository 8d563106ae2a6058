#pragma once
// A bus callback: a receiver bound to one of its member functions.
//
// Two handlers are equal when they bind the same receiver and the same member
// function, even when built separately — unregistering relies on that:
//     bus.Register(EventTypes::LevelStart, Bind(this, &Hud::OnLevelStart), true);
//     bus.Unregister(EventTypes::LevelStart, Bind(this, &Hud::OnLevelStart));

#include <cstring>
#include <type_traits>

#include "engine/core/object.h"
#include "game/core/event_args.h"
#include "game/core/event_types.h"

namespace Corvanta::Managers::Events {

class EventHandler {
public:
    EventHandler() = default;

    template <class R>
    static EventHandler Bind(R* receiver, void (R::*method)(EventArgs*)) {
        static_assert(sizeof(method) <= kMethodSize, "member function pointer larger than expected");
        EventHandler h;
        h.receiver_ = receiver;
        h.thunk_ = &Call<R>;
        std::memcpy(h.method_, &method, sizeof(method));
        if constexpr (std::is_base_of_v<Engine::Object, R>) h.receiverId_ = static_cast<Engine::Object*>(receiver)->Id();
        return h;
    }

    /// Calls the bound member function.
    void operator()(EventArgs* args) const { thunk_(*this, args); }
    /// False once the receiver (an engine object) has been destroyed; plain receivers are always alive.
    bool IsReceiverAlive() const { return receiverId_.IsNone() || Engine::CurrentRegistry().IsAlive(receiverId_); }
    bool IsBound() const { return thunk_ != nullptr; }
    const void* Receiver() const { return receiver_; }

    friend bool operator==(const EventHandler& a, const EventHandler& b) {
        return a.receiver_ == b.receiver_ && a.thunk_ == b.thunk_ && std::memcmp(a.method_, b.method_, kMethodSize) == 0;
    }

private:
    static constexpr size_t kMethodSize = 2 * sizeof(void*);
    using Thunk = void (*)(const EventHandler&, EventArgs*);

    template <class R>
    static void Call(const EventHandler& self, EventArgs* args) {
        void (R::*method)(EventArgs*);
        std::memcpy(&method, self.method_, sizeof(method));
        (static_cast<R*>(self.receiver_)->*method)(args);
    }

    void* receiver_ = nullptr;
    Thunk thunk_ = nullptr;
    alignas(void*) unsigned char method_[kMethodSize] = {};
    Engine::ObjectId receiverId_;
};

/// Shorthand for EventHandler::Bind.
template <class R>
EventHandler Bind(R* receiver, void (R::*method)(EventArgs*)) {
    return EventHandler::Bind(receiver, method);
}

/// A registration remembered for the automatic sweep.
struct EventCallback {
    EventCallback(EventTypes type, EventHandler handler) : eventType(type), callback(handler) {}
    EventTypes eventType;
    EventHandler callback;
};

}  // namespace Corvanta::Managers::Events
