#pragma once
// A particle effect drawn on the canvas (the freeze sparkle around the countdown).

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace Engine::UI {

/// Small round sparks that rise and fade inside a box around the element's
/// centre while playing. Put it on an element with a RectTransform: the sparks
/// are child elements it makes at the first Play and hides at Stop. Sparks
/// move in game time and draw their places from a generator of their own, so
/// playing the effect changes no other random draw. Main thread only.
class UIParticleEffect : public Component {
public:
    /// Sparks alive at once.
    int count = 14;
    /// Diameter in canvas pixels.
    float size = 14.0f;
    /// Straight RGBA at birth; the alpha fades to 0 over a spark's life.
    glm::vec4 color{1.0f, 1.0f, 1.0f, 0.9f};
    /// Width and height of the box sparks are born in, canvas pixels.
    glm::vec2 spread{360.0f, 120.0f};
    /// Rise in canvas pixels per second.
    float speed = 45.0f;
    /// Seconds of one spark's life.
    float lifetime = 1.2f;

    /// Starts emitting (again, if it was playing).
    void Play();
    /// Stops emitting and clears what was shown.
    void Stop();
    /// True between Play and Stop.
    bool IsPlaying() const { return playing_; }
    /// How many times Play was called.
    int PlayCount() const { return plays_; }
    /// Sparks showing now.
    int VisibleCount() const;

    void Update() override;

private:
    struct Spark {
        Handle<GameObject> object;
        float age = 0.0f;
    };
    float Next01();
    void Respawn(Spark& spark);

    bool playing_ = false;
    int plays_ = 0;
    uint32_t seed_ = 0x9E3779B9u;
    std::vector<Spark> sparks_;
};

}  // namespace Engine::UI
