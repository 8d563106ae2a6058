#pragma once
// Everything the renderer draws in one frame. The game rebuilds it every
// frame; pointers inside must stay valid until Renderer::Render returns.

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/ui_list.h"

namespace Engine {

/// Sun-like light shining in one direction over the whole scene.
struct DirectionalLight {
    /// Direction the light travels (from the light into the scene); need not be unit length.
    glm::vec3 direction{0.5f, -0.75f, 0.45f};
    /// Colour times intensity, 0..1 per channel for ordinary light.
    glm::vec3 color{1.0f, 0.96f, 0.9f};
};

/// One mesh drawn with one material.
struct DrawItem {
    /// Not owned. Uploaded on first use and cached by Mesh::Id.
    const Mesh* mesh = nullptr;
    /// Not owned.
    const Material* material = nullptr;
    /// Model to world.
    glm::mat4 model{1.0f};
    /// Whether it darkens what lies beyond it from the light.
    bool castShadows = true;
};

/// A complete frame.
struct FrameDescription {
    /// Also gives the output size: the camera's viewport in pixels.
    Camera camera;
    DirectionalLight light;
    /// Ambient light from above and from below; surfaces blend between them by their normal.
    glm::vec3 ambientSky{0.55f, 0.58f, 0.66f};
    glm::vec3 ambientGround{0.36f, 0.32f, 0.36f};
    /// Gradient material (_BottomColor, _TopColor) behind everything; nullptr clears to `clearColor`.
    const Material* background = nullptr;
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    /// Opaque and transparent items in any order; transparent ones are sorted back to front.
    std::vector<DrawItem> items;
    /// Not owned.
    std::vector<const ParticleSystem*> particles;
    /// Darkening of the screen edges, 0 (none) to 1 (strong).
    float vignette = 0.25f;
    /// Colour the edges darken towards.
    glm::vec3 vignetteColor{0.12f, 0.06f, 0.18f};
    /// Drawn last, on top of everything, unaffected by the vignette.
    UiList ui;

    /// Empties the lists for the next frame, keeping their memory.
    void Clear() {
        items.clear();
        particles.clear();
        ui.Clear();
    }
};

}  // namespace Engine
