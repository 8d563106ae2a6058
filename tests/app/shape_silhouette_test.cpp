// Every shape, plug and hole, rendered through the game's camera and told
// apart from every other by its silhouette alone.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>
#include "engine/platform/platform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_factory.h"
#include "engine/render/renderer.h"
#include "game/art/plug_meshes.h"
#include "game/levels/level_layout.h"

namespace {

using Engine::Image;

constexpr int kWidth = 540, kHeight = 960;
// Silhouettes are compared on this grid, each scaled (keeping its aspect) to fill it.
constexpr int kGrid = 128;
using Mask = std::vector<uint8_t>;

class ShapeSilhouette : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        platform = Engine::CreatePlatform().release();
        Engine::WindowConfig config;
        config.width = kWidth;
        config.height = kHeight;
        config.hidden = true;
        if (!platform->Open(config, skipReason)) return;
        renderer = new Engine::Renderer();
        if (!renderer->Initialize(platform->GlLoader(), skipReason, {4, 0})) return;
        skipReason.clear();
    }
    void SetUp() override {
        if (!renderer || !renderer->IsReady()) GTEST_SKIP() << "no GL context for rendering: " << skipReason;
    }

    // White on black through the game's camera: `mesh` placed at `at`.
    static Image Render(const Engine::Mesh& mesh, glm::vec3 at) {
        Engine::FrameDescription frame;
        frame.camera.SetViewportSize(platform->DrawableSize().width, platform->DrawableSize().height);
        frame.camera.SetPosition(LevelLayout::kCameraPosition);
        frame.camera.LookAt(LevelLayout::kCameraTarget);
        frame.camera.SetFieldOfView(LevelLayout::kCameraFieldOfView);
        frame.vignette = 0.0f;
        frame.clearColor = {0.0f, 0.0f, 0.0f, 1.0f};
        Engine::Material white(Engine::ShaderKind::Unlit);
        white.SetColor("_BaseColor", {1.0f, 1.0f, 1.0f, 1.0f});
        frame.items.push_back({&mesh, &white, glm::translate(glm::mat4(1.0f), at), false});
        renderer->Render(frame);
        return renderer->ReadPixels();
    }

    // The pixels where `inside` holds, cropped to their box and scaled to fill the grid.
    template <typename Inside>
    static Mask Normalised(const Image& image, Inside inside) {
        int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (inside(x, y)) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        Mask mask(kGrid * kGrid, 0);
        if (x1 < x0) return mask;
        const float side = static_cast<float>(std::max(x1 - x0, y1 - y0) + 1);
        const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
        for (int gy = 0; gy < kGrid; ++gy)
            for (int gx = 0; gx < kGrid; ++gx) {
                const int x = static_cast<int>(std::lround(cx + ((gx + 0.5f) / kGrid - 0.5f) * side));
                const int y = static_cast<int>(std::lround(cy + ((gy + 0.5f) / kGrid - 0.5f) * side));
                if (x >= 0 && y >= 0 && x < image.width && y < image.height && inside(x, y))
                    mask[static_cast<size_t>(gy) * kGrid + static_cast<size_t>(gx)] = 1;
            }
        return mask;
    }

    // The triangles that face the player: the face whose outline is the shape.
    // The sides a plug or hole also shows from above look alike for every shape.
    static Engine::Mesh FrontFace(const Engine::Mesh& mesh) {
        Engine::Mesh face;
        face.positions = mesh.positions;
        face.normals = mesh.normals;
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            bool front = true;
            for (size_t k = 0; k < 3; ++k) front = front && mesh.normals[mesh.indices[t + k]].z < -0.9f;
            if (front)
                for (size_t k = 0; k < 3; ++k) face.indices.push_back(mesh.indices[t + k]);
        }
        return face;
    }

    static Mask PlugSilhouette(ShapeType shape) {
        const Engine::Mesh plug = FrontFace(
            Socketfall::Art::Plug(shape, {LevelLayout::kPlugSize, LevelLayout::kPlugDepth, 0.06f, 3}));
        const Image image = Render(plug, {0.0f, -2.0f, -1.25f});
        return Normalised(image, [&](int x, int y) { return image.PixelFromBottom(x, y).r > 0.5f; });
    }

    // The opening a player sees through: dark pixels inside the slab's outer box.
    static Mask HoleSilhouette(ShapeType shape) {
        const glm::vec2 size(1.6f, 1.6f);
        // The slab's face with the ring the game draws around the hole: the ring's inner edge is the hole.
        Engine::Mesh slab = FrontFace(Socketfall::Art::Slab(
            Engine::MeshFactory::RoundedRectOutline(size, 0.2f, 6),
            {{shape, {0.0f, 0.0f}, LevelLayout::kHoleSize}}, {LevelLayout::kStageThickness, 0.04f, 2}));
        slab.Append(FrontFace(Socketfall::Art::SocketRim(shape, LevelLayout::kHoleSize,
                                                         LevelLayout::kStageThickness)),
                    glm::mat4(1.0f));
        const Image image = Render(slab, {0.0f, 0.0f, 0.0f});
        // Rows and columns the slab covers at all, then the dark pixels among them away from its rim.
        int x0 = image.width, x1 = -1, y0 = image.height, y1 = -1;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.PixelFromBottom(x, y).r > 0.5f) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        const int margin = 8;
        return Normalised(image, [&](int x, int y) {
            return x > x0 + margin && x < x1 - margin && y > y0 + margin && y < y1 - margin &&
                   image.PixelFromBottom(x, y).r < 0.5f;
        });
    }

    static float IoU(const Mask& a, const Mask& b) {
        int both = 0, either = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            both += a[i] && b[i];
            either += a[i] || b[i];
        }
        return either ? static_cast<float>(both) / static_cast<float>(either) : 1.0f;
    }

    // The silhouette's edge: pixels inside with a neighbour outside.
    static Mask Outline(const Mask& m) {
        Mask edge(m.size(), 0);
        auto at = [&](const Mask& mask, int x, int y) {
            return x >= 0 && y >= 0 && x < kGrid && y < kGrid &&
                   mask[static_cast<size_t>(y) * kGrid + static_cast<size_t>(x)];
        };
        for (int y = 0; y < kGrid; ++y)
            for (int x = 0; x < kGrid; ++x)
                if (at(m, x, y) &&
                    (!at(m, x - 1, y) || !at(m, x + 1, y) || !at(m, x, y - 1) || !at(m, x, y + 1)))
                    edge[static_cast<size_t>(y) * kGrid + static_cast<size_t>(x)] = 1;
        return edge;
    }

    static void ExpectAllDistinct(const std::vector<Mask>& masks, const char* what) {
        float highest = 0.0f;
        for (size_t a = 0; a < masks.size(); ++a) {
            int filled = 0;
            for (uint8_t v : masks[a]) filled += v;
            ASSERT_GT(filled, kGrid * kGrid / 5)
                << what << " of " << ShapeTypeName(static_cast<ShapeType>(a));
            for (size_t b = a + 1; b < masks.size(); ++b) {
                const auto sa = static_cast<ShapeType>(a), sb = static_cast<ShapeType>(b);
                const float filledIoU = IoU(masks[a], masks[b]);
                // A regular octagon is within a few percent of its inscribed circle
                // everywhere, so their areas always overlap by about 0.95; what
                // tells them apart is the outline, eight corners against an arc.
                const bool roundPair = (sa == ShapeType::Circle && sb == ShapeType::Octagon);
                if (roundPair)
                    EXPECT_LT(IoU(Outline(masks[a]), Outline(masks[b])), 0.6f)
                        << what << ": " << ShapeTypeName(sa) << " and " << ShapeTypeName(sb) << " outlines";
                else
                    EXPECT_LT(filledIoU, 0.85f)
                        << what << ": " << ShapeTypeName(sa) << " and " << ShapeTypeName(sb);
                if (!roundPair) highest = std::max(highest, filledIoU);
            }
        }
        const auto& circle = masks[static_cast<size_t>(ShapeType::Circle)];
        const auto& octagon = masks[static_cast<size_t>(ShapeType::Octagon)];
        std::printf("%s: highest IoU of two silhouettes %.3f; circle and octagon outlines %.3f\n", what,
                    static_cast<double>(highest),
                    static_cast<double>(IoU(Outline(circle), Outline(octagon))));
    }

    static inline Engine::Platform* platform = nullptr;
    static inline Engine::Renderer* renderer = nullptr;
    static inline std::string skipReason;
};

TEST_F(ShapeSilhouette, EveryPlugIsToldApartFromEveryOtherAtTheGamesCameraAngle) {
    std::vector<Mask> masks;
    for (size_t i = 0; i < kShapeCount; ++i) masks.push_back(PlugSilhouette(static_cast<ShapeType>(i)));
    ExpectAllDistinct(masks, "plugs");
}

TEST_F(ShapeSilhouette, EveryHoleIsToldApartFromEveryOtherAtTheGamesCameraAngle) {
    std::vector<Mask> masks;
    for (size_t i = 0; i < kShapeCount; ++i) masks.push_back(HoleSilhouette(static_cast<ShapeType>(i)));
    ExpectAllDistinct(masks, "holes");
}

}  // namespace
