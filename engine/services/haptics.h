#pragma once
// Stand-in for the phone's haptic feedback service. It keeps the pulses it is
// asked for, so tests and tools can read what a device would have felt.

#include <array>
#include <cstddef>
#include <deque>

#include "engine/core/application.h"

namespace Engine {

/// One per application (Application::Statics); main thread only.
class Haptics {
public:
    /// The kinds of pulse the game asks for.
    enum class Pulse { Failure, Success, Light };
    /// One pulse that was played.
    struct Record {
        Pulse kind;
        long frame;
    };

    /// The haptics of the current application.
    static Haptics& Current() { return Application::Current().Statics<Haptics>(); }

    /// Plays a pulse; does nothing while haptics are switched off.
    void Play(Pulse kind) {
        if (!enabled_) return;
        if (records_.size() == kHistory) records_.pop_front();
        records_.push_back({kind, Application::Current().GetTime().frameCount});
        ++counts_[static_cast<size_t>(kind)];
    }
    /// The global switch (the settings panel's vibration toggle); on at start-up.
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    /// True while pulses are played.
    bool Enabled() const { return enabled_; }

    /// How many recent pulses Records() keeps; older ones are dropped, so a long session
    /// does not grow in memory.
    static constexpr size_t kHistory = 256;
    /// The most recent pulses (at most kHistory), oldest first.
    const std::deque<Record>& Records() const { return records_; }
    /// How many pulses of `kind` were played since start.
    size_t Count(Pulse kind) const { return counts_[static_cast<size_t>(kind)]; }

private:
    bool enabled_ = true;
    std::deque<Record> records_;
    std::array<size_t, 3> counts_{};
};

}  // namespace Engine
