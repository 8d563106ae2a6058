#pragma once
// Routines: C++20 coroutines that resume once per frame from the frame loop.
//
//   Engine::Routine Blink(Light& light) {
//       co_await Engine::Seconds(1.0f);     // game time
//       light.on = false;
//       co_await Engine::NextFrame();
//   }

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "engine/core/coroutine_compat.h"
#include "engine/core/handle.h"

namespace Engine {

class RoutineScheduler;
struct AsyncOperation;

/// What a suspended routine waits for; set by the awaitables below.
struct RoutineWait {
    enum class Kind { NextFrame, GameTime, RealTime, Predicate, Async };
    RoutineWait() = default;
    explicit RoutineWait(Kind k) : kind(k) {}
    Kind kind = Kind::NextFrame;
    double until = 0.0;
    std::function<bool()> predicate;
    std::shared_ptr<AsyncOperation> operation;
};

/// The coroutine type of a routine. Move-only; started with Component::StartRoutine
/// or RoutineScheduler::Start, which take ownership of the coroutine frame.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        RoutineScheduler* scheduler = nullptr;
        std::exception_ptr failure;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    bool IsValid() const { return static_cast<bool>(handle_); }

private:
    Handle handle_{};
};

/// Identifies a started routine; stays safe to use after the routine ended.
struct RoutineHandle {
    uint64_t id = 0;
    bool IsNone() const { return id == 0; }
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
double CurrentGameTime();
double CurrentRealTime();
}  // namespace detail

/// Resume on the next frame.
inline detail::WaitAwaiter NextFrame() {
    return {RoutineWait{RoutineWait::Kind::NextFrame}};
}
/// Resume once `seconds` of game (scaled) time have passed; stands still while the time scale is 0.
detail::WaitAwaiter Seconds(float seconds);
/// Resume once `seconds` of real (unscaled) time have passed.
detail::WaitAwaiter RealSeconds(float seconds);
/// Resume on the first frame at which `predicate` returns true (tested once per frame).
detail::WaitAwaiter Until(std::function<bool()> predicate);
/// Resume once an asynchronous scene load or unload is done (tested once per frame).
detail::WaitAwaiter Wait(std::shared_ptr<AsyncOperation> operation);

}  // namespace Engine
