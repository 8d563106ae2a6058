#pragma once
// A bus callback: a receiver bound to one of its member functions.
//
// Two handlers are equal when they bind the same receiver and the same member
// function, even when built separately — unregistering relies on that:
//     bus.Register(EventTypes::LevelStart, Bind<&Hud::OnLevelStart>(this), true);
//     bus.Unregister(EventTypes::LevelStart, Bind<&Hud::OnLevelStart>(this));
// The member function is a template argument, so a call is one indirect jump
// straight into it, as cheap as a plain function pointer.

#include <type_traits>

#include "engine/core/object.h"
#include "game/core/event_args.h"
#include "game/core/event_types.h"

namespace Corvanta::Managers::Events {

namespace detail {
template <class M>
struct MemberOf;
template <class R>
struct MemberOf<void (R::*)(EventArgs*)> {
    using Receiver = R;
};
}  // namespace detail

class EventHandler {
public:
    EventHandler() = default;

    template <auto Method>
    static EventHandler Bind(typename detail::MemberOf<decltype(Method)>::Receiver* receiver) {
        using R = typename detail::MemberOf<decltype(Method)>::Receiver;
        EventHandler h;
        h.receiver_ = receiver;
        h.thunk_ = &Call<R, Method>;
        h.identity_ = &Identity<R, Method>::tag;
        if constexpr (std::is_base_of_v<Engine::Object, R>)
            h.receiverId_ = static_cast<Engine::Object*>(receiver)->Id();
        return h;
    }

    /// Calls the bound member function.
    void operator()(EventArgs* args) const { thunk_(receiver_, args); }
    /// False once the receiver (an engine object) has been destroyed; plain receivers are always alive.
    bool IsReceiverAlive() const { return IsReceiverAlive(Engine::CurrentRegistry()); }
    bool IsReceiverAlive(const Engine::ObjectRegistry& registry) const {
        return receiverId_.IsNone() || registry.IsAlive(receiverId_);
    }
    bool IsBound() const { return thunk_ != nullptr; }
    const void* Receiver() const { return receiver_; }

    friend bool operator==(const EventHandler& a, const EventHandler& b) {
        return a.receiver_ == b.receiver_ && a.identity_ == b.identity_;
    }

private:
    template <class R, auto Method>
    static void Call(void* receiver, EventArgs* args) {
        (static_cast<R*>(receiver)->*Method)(args);
    }
    // A variable per bound member function: its address tells operations apart
    // even if the linker folds identical thunks into one.
    template <class R, auto Method>
    struct Identity {
        static constexpr char tag = 0;
    };

    void* receiver_ = nullptr;
    void (*thunk_)(void*, EventArgs*) = nullptr;
    const void* identity_ = nullptr;
    Engine::ObjectId receiverId_;
};

/// Shorthand: Bind<&Type::Method>(receiver).
template <auto Method>
EventHandler Bind(typename detail::MemberOf<decltype(Method)>::Receiver* receiver) {
    return EventHandler::Bind<Method>(receiver);
}

/// A registration remembered for the automatic sweep.
struct EventCallback {
    EventCallback(EventTypes type, EventHandler handler) : eventType(type), callback(handler) {}
    EventTypes eventType;
    EventHandler callback;
};

}  // namespace Corvanta::Managers::Events
