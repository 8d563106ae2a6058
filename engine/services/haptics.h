#pragma once
// The phone's haptic feedback service. Each pulse goes to the device's
// vibration through the platform call the program installs (Engine::Vibrate:
// the web's navigator.vibrate, nothing on desktop), and is kept in a record,
// so tests and tools can read what a device would have felt.

#include <array>
#include <cstddef>
#include <deque>

#include "engine/core/application.h"

namespace Engine {

/// A frame system without hooks: added by the game session, reached as
/// `Engine::System<Haptics>()`; main thread only.
class Haptics final : public FrameSystem {
public:
    /// The kinds of pulse the game asks for.
    enum class Pulse { Failure, Success, Light };
    /// One pulse that was played.
    struct Record {
        Pulse kind;
        long frame;
    };

    const char* Name() const override { return "Haptics"; }

    /// The platform's vibration call: `pattern` alternates on and off milliseconds.
    using Device = void (*)(const int* pattern, int count);

    /// Where pulses go; nullptr (the default) keeps them in the record only.
    void SetDevice(Device device) { device_ = device; }

    /// Plays a pulse; does nothing while haptics are switched off.
    void Play(Pulse kind) {
        if (!enabled_) return;
        if (records_.size() == kHistory) records_.pop_front();
        records_.push_back({kind, Application::Current().Time().frameCount});
        ++counts_[static_cast<size_t>(kind)];
        if (!device_) return;
        // A failure is felt as a double knock, a success as one firm tap, a touch as a tick.
        static constexpr int kFailure[] = {40, 60, 40};
        static constexpr int kSuccess[] = {25};
        static constexpr int kLight[] = {8};
        switch (kind) {
            case Pulse::Failure:
                device_(kFailure, 3);
                break;
            case Pulse::Success:
                device_(kSuccess, 1);
                break;
            case Pulse::Light:
                device_(kLight, 1);
                break;
        }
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
    Device device_ = nullptr;
    std::deque<Record> records_;
    std::array<size_t, 3> counts_{};
};

}  // namespace Engine
