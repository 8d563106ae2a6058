#pragma once
// The phone's haptic feedback service. Each pulse goes to the device's
// vibration through the platform call the program installs (Engine::Vibrate:
// the web's navigator.vibrate, nothing on desktop), and is kept in a record,
// so tests and tools can read what a device would have felt.

#include <cstddef>
#include <vector>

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

    /// The platform's vibration call: `pattern` alternates on and off milliseconds.
    using Device = void (*)(const int* pattern, int count);

    /// Where pulses go; nullptr (the default) keeps them in the record only.
    void SetDevice(Device device) { device_ = device; }

    /// Plays a pulse; does nothing while haptics are switched off.
    void Play(Pulse kind) {
        if (!enabled_) return;
        records_.push_back({kind, Application::Current().GetTime().frameCount});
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

    /// Every pulse played so far, oldest first.
    const std::vector<Record>& Records() const { return records_; }
    /// How many pulses of `kind` were played.
    size_t Count(Pulse kind) const {
        size_t n = 0;
        for (const Record& r : records_) n += r.kind == kind ? 1 : 0;
        return n;
    }

private:
    bool enabled_ = true;
    Device device_ = nullptr;
    std::vector<Record> records_;
};

}  // namespace Engine
