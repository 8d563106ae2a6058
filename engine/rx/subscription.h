#pragma once
// RAII ownership of a running timer.

#include <cstdint>
#include <memory>

#include "engine/core/handle.h"

namespace Engine {

namespace RxInternal {
struct TimerTable;
}

/// Names a running timer without owning it: Dispose stops the timer, letting
/// the handle go does not. Copyable. Safe to outlive the timer and its service
/// (it then reads as disposed). Main thread only.
class TimerHandle {
public:
    /// Names nothing (reads as disposed).
    TimerHandle() = default;
    /// Stops the timer; its action never runs again. Idempotent.
    void Dispose();
    /// True once the timer stopped (disposed, a one-shot that fired, its owner destroyed, its service gone).
    bool IsDisposed() const;

private:
    friend class Subscription;
    TimerHandle(std::weak_ptr<RxInternal::TimerTable> table, uint32_t index, uint32_t generation)
        : table_(std::move(table)), index_(index), generation_(generation) {}

    std::weak_ptr<RxInternal::TimerTable> table_;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

/// Owns one timer of a TimerService: destroying or disposing it stops the
/// timer. Move-only. Safe to outlive its service (it then reads as disposed)
/// and safe to dispose from inside the timer's own action. Main thread only.
class Subscription {
public:
    /// Owns nothing (reads as disposed).
    Subscription() = default;
    /// Disposes the timer it still owns.
    ~Subscription() { Dispose(); }
    /// Takes over the timer; `other` is left empty.
    Subscription(Subscription&& other) noexcept;
    /// Disposes the timer this one owned, then takes over `other`'s.
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    /// Stops the timer; its action never runs again. Idempotent.
    void Dispose();
    /// True once the timer stopped: disposed, a one-shot that fired, its owner
    /// destroyed, its service gone, or a default/moved-from subscription.
    bool IsDisposed() const;
    /// Hands the timer to `owner`: it now stops when that object is destroyed
    /// (or the service goes away), and this subscription is left empty, so
    /// `timers.Every(1.0f, f).AddTo(Id());` keeps running after the statement.
    /// The returned handle can still stop it early.
    TimerHandle AddTo(ObjectId owner);
    /// Also stops the timer when `owner` is destroyed, while this subscription
    /// keeps owning it (disposing it still stops the timer).
    Subscription& BindOwner(ObjectId owner) &;
    /// The same on a fresh subscription: `Subscription s = timers.After(1.0f, f).BindOwner(Id());`.
    Subscription BindOwner(ObjectId owner) &&;

private:
    friend class TimerService;
    Subscription(std::weak_ptr<RxInternal::TimerTable> table, uint32_t index, uint32_t generation)
        : table_(std::move(table)), index_(index), generation_(generation) {}

    std::weak_ptr<RxInternal::TimerTable> table_;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace Engine
