#include "engine/rx/timer_service.h"

#include <cmath>
#include <deque>
#include <vector>

#include "engine/core/handler_failure.h"
#include "engine/core/object.h"

namespace Engine {

namespace RxInternal {

enum class TimerKind : uint8_t { Once, Interval, Frame };

struct Timer {
    uint32_t generation = 1;
    TimerKind kind = TimerKind::Once;
    TimerClock clock = TimerClock::Game;
    bool inUse = false;
    bool disposed = false;
    /// Seconds to wait (Once) or between beats (Interval).
    float interval = 0.0f;
    /// Seconds counted since the last beat.
    float elapsed = 0.0f;
    ObjectId owner;
    std::function<void()> action;
    std::function<void(float)> frameAction;
};

struct TimerTable {
    ObjectRegistry* registry = nullptr;
    /// std::deque keeps timers in place when it grows, so an action may start
    /// timers while its own std::function is running.
    std::deque<Timer> timers;
    std::vector<uint32_t> free;
    /// Running timers in start order (plus disposed ones until the next sweep).
    std::vector<uint32_t> active;
    int ticking = 0;
    int stale = 0;

    Timer* Find(uint32_t index, uint32_t generation) {
        if (index >= timers.size()) return nullptr;
        Timer& t = timers[index];
        return t.inUse && !t.disposed && t.generation == generation ? &t : nullptr;
    }

    void Dispose(Timer& t) {
        if (t.disposed) return;
        t.disposed = true;
        ++stale;
        // Sweeping is linear in the running timers, so outside a Tick it waits for half of them to be stale.
        if (ticking == 0 && static_cast<size_t>(stale) * 2 >= active.size()) Sweep();
    }

    void Sweep() {
        size_t kept = 0;
        for (uint32_t index : active) {
            Timer& t = timers[index];
            if (!t.disposed) {
                active[kept++] = index;
                continue;
            }
            // Releasing the captures now frees whatever the action held on to.
            t.action = nullptr;
            t.frameAction = nullptr;
            t.inUse = false;
            if (++t.generation == 0) t.generation = 1;
            free.push_back(index);
        }
        active.resize(kept);
        stale = 0;
    }

    bool OwnerAlive(const Timer& t) const {
        if (t.owner.IsNone()) return true;
        return (registry ? *registry : CurrentRegistry()).IsAlive(t.owner);
    }
};

}  // namespace RxInternal

using RxInternal::Timer;
using RxInternal::TimerKind;
using RxInternal::TimerTable;

// ---- Subscription ----------------------------------------------------------

Subscription::Subscription(Subscription&& other) noexcept
    : table_(std::move(other.table_)), index_(other.index_), generation_(other.generation_) {
    other.table_.reset();
}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        Dispose();
        table_ = std::move(other.table_);
        index_ = other.index_;
        generation_ = other.generation_;
        other.table_.reset();
    }
    return *this;
}

void Subscription::Dispose() {
    if (auto table = table_.lock())
        if (Timer* t = table->Find(index_, generation_)) table->Dispose(*t);
    table_.reset();
}

bool Subscription::IsDisposed() const {
    auto table = table_.lock();
    return !table || !table->Find(index_, generation_);
}

TimerHandle Subscription::AddTo(ObjectId owner) {
    BindOwner(owner);
    TimerHandle handle(std::move(table_), index_, generation_);
    table_.reset();
    return handle;
}

Subscription& Subscription::BindOwner(ObjectId owner) & {
    if (auto table = table_.lock())
        if (Timer* t = table->Find(index_, generation_)) t->owner = owner;
    return *this;
}

Subscription Subscription::BindOwner(ObjectId owner) && {
    BindOwner(owner);
    return std::move(*this);
}

void TimerHandle::Dispose() {
    if (auto table = table_.lock())
        if (Timer* t = table->Find(index_, generation_)) table->Dispose(*t);
    table_.reset();
}

bool TimerHandle::IsDisposed() const {
    auto table = table_.lock();
    return !table || !table->Find(index_, generation_);
}

// ---- TimerService ----------------------------------------------------------

TimerService::TimerService(ObjectRegistry* registry) : table_(std::make_shared<TimerTable>()) {
    table_->registry = registry;
}

TimerService::~TimerService() = default;

Subscription TimerService::After(float seconds, std::function<void()> action, TimerClock clock) {
    return Start(static_cast<uint8_t>(TimerKind::Once), seconds, clock, std::move(action), nullptr);
}

Subscription TimerService::Every(float seconds, std::function<void()> action, TimerClock clock) {
    return Start(static_cast<uint8_t>(TimerKind::Interval), seconds, clock, std::move(action), nullptr);
}

Subscription TimerService::EveryFrame(std::function<void(float)> action, TimerClock clock) {
    return Start(static_cast<uint8_t>(TimerKind::Frame), 0.0f, clock, nullptr, std::move(action));
}

int TimerService::ActiveCount() const {
    int count = 0;
    for (uint32_t index : table_->active)
        if (!table_->timers[index].disposed) ++count;
    return count;
}

void TimerService::Tick(float scaledDt, float unscaledDt) {
    TimerTable& table = *table_;
    // Keeps the table alive even if an action destroys this service.
    const std::shared_ptr<TimerTable> keep = table_;
    ++table.ticking;
    const size_t count = table.active.size();
    for (size_t i = 0; i < count; ++i) {
        Timer& t = table.timers[table.active[i]];
        if (t.disposed) continue;
        if (!table.OwnerAlive(t)) {
            table.Dispose(t);
            continue;
        }
        const float dt = std::max(t.clock == TimerClock::Real ? unscaledDt : scaledDt, 0.0f);
        // A failed action ends only itself; the timer keeps its rhythm.
        switch (t.kind) {
            case TimerKind::Frame:
                RunContained([&] { t.frameAction(dt); });
                break;
            case TimerKind::Once:
                t.elapsed += dt;
                if (t.elapsed >= t.interval) {
                    // Disposed before running, so the action sees itself as done and may dispose freely.
                    table.Dispose(t);
                    RunContained([&] { t.action(); });
                }
                break;
            case TimerKind::Interval:
                t.elapsed += dt;
                if (t.elapsed >= t.interval) {
                    t.elapsed = t.interval > 0.0f ? std::fmod(t.elapsed - t.interval, t.interval) : 0.0f;
                    RunContained([&] { t.action(); });
                }
                break;
        }
    }
    if (--table.ticking == 0 && table.stale > 0) table.Sweep();
}

Subscription TimerService::Start(uint8_t kind, float interval, TimerClock clock, std::function<void()> action,
                                 std::function<void(float)> frameAction) {
    TimerTable* table = table_.get();
    if (!action && !frameAction) return Subscription();
    uint32_t index;
    if (!table->free.empty()) {
        index = table->free.back();
        table->free.pop_back();
    } else {
        index = static_cast<uint32_t>(table->timers.size());
        table->timers.emplace_back();
        if (table->free.capacity() < table->timers.size()) table->free.reserve(table->timers.size() * 2);
    }
    Timer& t = table->timers[index];
    t.kind = static_cast<TimerKind>(kind);
    t.clock = clock;
    t.inUse = true;
    t.disposed = false;
    t.interval = std::max(interval, 0.0f);
    t.elapsed = 0.0f;
    t.owner = ObjectId{};
    t.action = std::move(action);
    t.frameAction = std::move(frameAction);
    table->active.push_back(index);
    return Subscription(table_, index, t.generation);
}

}  // namespace Engine
