#pragma once
// Stand-in for the phone's haptic feedback service. It keeps the pulses it is
// asked for, so tests and tools can read what a device would have felt.

#include <cstddef>
#include <vector>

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

    /// Plays a pulse; does nothing while haptics are switched off.
    void Play(Pulse kind) {
        if (!enabled_) return;
        records_.push_back({kind, Application::Current().GetTime().frameCount});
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
    std::vector<Record> records_;
};

}  // namespace Engine
