#pragma once
// Random pushes for rigid bodies, drawn from the shared generator.

#include <glm/vec3.hpp>

#include "engine/core/application.h"
#include "engine/physics/rigidbody.h"

namespace Corvanta::Extensions {

struct RigidbodyExtension {
    /// A magnitude in [minForce, maxForce] with a random sign (two draws: the
    /// magnitude, then the sign as 0 or 1, 0 meaning negative).
    static float GetRandomValue(float minForce, float maxForce) {
        auto& rng = Engine::Application::Current().Rng();
        const float magnitude = rng.Range(minForce, maxForce);
        return rng.Range(0, 2) == 0 ? -magnitude : magnitude;
    }

    /// Adds a force (newtons, for the coming physics step) whose x, y and z are
    /// three GetRandomValue draws, in that order.
    static void RandomDash(Engine::Rigidbody& rigidbody, float minForce, float maxForce) {
        // Drawn one by one: the order of a constructor's arguments is unspecified.
        const float x = GetRandomValue(minForce, maxForce);
        const float y = GetRandomValue(minForce, maxForce);
        const float z = GetRandomValue(minForce, maxForce);
        rigidbody.AddForce(glm::vec3(x, y, z));
    }
};

}  // namespace Corvanta::Extensions
