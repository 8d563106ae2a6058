#pragma once
// The sample level used by render_preview and by the renderer's image tests:
// three stages one behind the other, the eight plugs on a shelf in front.

#include <array>
#include <memory>
#include <vector>

#include "engine/render/frame.h"
#include "engine/render/mesh.h"
#include "game/art/shape_type.h"

namespace Engine::Preview {

/// Colours the gradient background starts from.
inline constexpr glm::vec4 kBottomColor{0.99f, 0.74f, 0.70f, 1.0f};
inline constexpr glm::vec4 kTopColor{0.40f, 0.58f, 0.97f, 1.0f};

/// Meshes, materials and the frame that references them. Not copyable: the
/// frame points into the other members.
class PreviewScene {
public:
    /// Builds the level for a `width` x `height` pixel viewport.
    PreviewScene(int width, int height);
    PreviewScene(const PreviewScene&) = delete;
    PreviewScene& operator=(const PreviewScene&) = delete;

    /// Advances the particles and the gentle plug bobbing by `dt` seconds and
    /// rebuilds the frame's draw list, as the game does every frame.
    void Update(float dt);
    /// The game's icon: the front stage close up, its plugs and their sockets, no HUD.
    void FrameAsIcon();
    /// Leaves the plug of `shape` out of the draw list from the next Update on.
    void HidePlug(ShapeType shape, bool hidden);

    FrameDescription& Frame() { return frame_; }
    Material& Background() { return background_; }
    /// Model matrix of the loose plug of `shape` (the one on the shelf).
    const glm::mat4& PlugModel(ShapeType shape) const { return plugModels_[static_cast<size_t>(shape)]; }
    /// Plug outline size and depth, world units.
    static constexpr float kPlugSize = 0.78f;
    static constexpr float kPlugDepth = 0.4f;

private:
    void BuildDrawList();

    std::vector<std::unique_ptr<Mesh>> meshes_;
    std::vector<std::unique_ptr<Material>> materials_;
    Material background_{ShaderKind::Gradient};
    ParticleSystem particles_{7};
    FrameDescription frame_;
    std::vector<DrawItem> staticItems_;
    std::array<const Mesh*, kShapeCount> plugMeshes_{};
    std::array<const Material*, kShapeCount> plugMaterials_{};
    std::array<glm::mat4, kShapeCount> plugBase_{};
    std::array<glm::mat4, kShapeCount> plugModels_{};
    std::array<bool, kShapeCount> hidden_{};
    float time_ = 0.0f;
    float nextBurst_ = 0.0f;
};

}  // namespace Engine::Preview
