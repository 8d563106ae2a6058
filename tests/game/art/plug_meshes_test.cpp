#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/polygon.h"
#include "game/art/plug_meshes.h"
#include "tests/engine/render/mesh_checks.h"

namespace Socketfall::Art {
namespace {

using Engine::Bounds;
using Engine::Mesh;
namespace Polygon = Engine::Polygon;

using Engine::MeshChecks::ExpectConsistentWinding;
using Engine::MeshChecks::TriangleArea;

class ShapeOutlineTest : public ::testing::TestWithParam<ShapeType> {};

// Level sizes range from small holes to big plugs; the rims must hold at all of them.
constexpr float kSizes[] = {0.5f, 0.78f, 1.0f, 1.6f};

TEST_P(ShapeOutlineTest, IsSimpleCounterClockwiseAndFitsItsBox) {
    const std::vector<glm::vec2> outline = ShapeOutline(GetParam(), 2.0f);
    ASSERT_GE(outline.size(), 8u);
    EXPECT_TRUE(Polygon::IsSimple(outline));
    EXPECT_GT(Polygon::SignedArea(outline), 0.0f);
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const glm::vec2 p : outline) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    EXPECT_NEAR(std::max(hi.x - lo.x, hi.y - lo.y), 2.0f, 0.21f) << "size is the larger extent";
    EXPECT_LT(glm::length((lo + hi) * 0.5f), 0.02f) << "centred on the origin";
    EXPECT_TRUE(Polygon::Contains(outline, {0.0f, 0.0f}) || GetParam() == ShapeType::Hearth);
}

TEST_P(ShapeOutlineTest, BevelRingsStaySimple) {
    // Plug caps and slab hole rims are offsets of the outline; a fold would tear the mesh.
    for (const float size : kSizes) {
        std::vector<glm::vec2> outline = ShapeOutline(GetParam(), size);
        PlugStyle style;
        style.size = size;
        EXPECT_TRUE(Polygon::IsSimple(Polygon::Inset(outline, PlugBevel(style)))) << size;
        std::reverse(outline.begin(), outline.end());
        const float holeBevel = std::min(Engine::MeshFactory::SlabStyle{}.holeBevel, kMaxBevelPerSize * size);
        EXPECT_TRUE(Polygon::IsSimple(Polygon::Inset(outline, holeBevel))) << size;
    }
}

TEST_P(ShapeOutlineTest, PlugIsClosedAndConsistentlyWound) {
    for (const float size : kSizes) {
        PlugStyle style;
        style.size = size;
        const Mesh plug = Plug(GetParam(), style);
        ExpectConsistentWinding(plug,
                                std::string(ShapeTypeName(GetParam())) + " at size " + std::to_string(size));
        const Bounds b = plug.ComputeBounds();
        EXPECT_NEAR(b.Size().z, style.depth, 1e-4f);
        EXPECT_NEAR(b.Center().z, 0.0f, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(AllShapes, ShapeOutlineTest, ::testing::ValuesIn(kAllShapes),
                         [](const auto& info) { return std::string(ShapeTypeName(info.param)); });

TEST(ShapeHoles, TriangulationCoversOutlineMinusHoles) {
    const std::vector<glm::vec2> outer = Engine::MeshFactory::RoundedRectOutline({3.7f, 2.5f}, 0.4f, 8);
    struct Case {
        const char* name;
        std::vector<Socket> sockets;
    };
    const std::vector<Case> cases = {
        {"no holes", {}},
        {"one star", {{ShapeType::Star, {0.0f, 0.0f}, 0.8f}}},
        {"row of four",
         {{ShapeType::Cube, {-1.2f, 0.3f}, 0.8f},
          {ShapeType::Plus, {0.0f, 0.3f}, 0.8f},
          {ShapeType::Hexagon, {1.2f, 0.3f}, 0.8f},
          {ShapeType::Elips, {0.0f, -0.6f}, 0.8f}}},
        // Holes sharing a horizontal line are where bridges most easily cross each other.
        {"aligned",
         {{ShapeType::Hearth, {-1.0f, 0.0f}, 0.8f},
          {ShapeType::Circle, {0.0f, 0.0f}, 0.8f},
          {ShapeType::Octagon, {1.0f, 0.0f}, 0.8f}}},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<glm::vec2>> holes;
        float expected = Polygon::SignedArea(outer);
        for (const auto& socket : c.sockets) {
            std::vector<glm::vec2> hole = ShapeOutline(socket.shape, socket.size);
            for (glm::vec2& p : hole) p += socket.position;
            expected -= Polygon::SignedArea(hole);
            holes.push_back(std::move(hole));
        }
        std::vector<glm::vec2> points;
        const std::vector<uint32_t> indices = Polygon::Triangulate(outer, holes, points);
        float negative = 0.0f;
        EXPECT_NEAR(TriangleArea(points, indices, &negative), expected, 1e-3f) << c.name;
        EXPECT_EQ(negative, 0.0f) << c.name << ": clockwise triangles";
        // No triangle may lie inside a hole.
        for (size_t i = 0; i < indices.size(); i += 3) {
            const glm::vec2 centroid =
                (points[indices[i]] + points[indices[i + 1]] + points[indices[i + 2]]) / 3.0f;
            for (const auto& hole : holes) ASSERT_FALSE(Polygon::Contains(hole, centroid)) << c.name;
        }
    }
}

TEST(StageSlab, FaceAreaEqualsOutlineMinusSocketHoles) {
    const std::vector<glm::vec2> outline = Engine::MeshFactory::RoundedRectOutline({3.7f, 2.5f}, 0.4f, 8);
    const std::vector<Socket> sockets = {{ShapeType::Star, {-0.95f, 0.4f}, 0.83f},
                                         {ShapeType::Hearth, {0.95f, 0.4f}, 0.83f},
                                         {ShapeType::Circle, {0.0f, -0.55f}, 0.83f}};
    const Engine::MeshFactory::SlabStyle style;
    const Mesh slab = Slab(outline, sockets, style);
    ExpectConsistentWinding(slab, "slab");

    // The front face is the +Z cap, inset by the rims.
    float faceArea = 0.0f;
    for (size_t i = 0; i < slab.indices.size(); i += 3) {
        const glm::vec3 a = slab.positions[slab.indices[i]], b = slab.positions[slab.indices[i + 1]],
                        c = slab.positions[slab.indices[i + 2]];
        const float h = style.thickness * 0.5f;
        if (std::abs(a.z - h) < 1e-5f && std::abs(b.z - h) < 1e-5f && std::abs(c.z - h) < 1e-5f) {
            faceArea += 0.5f * glm::cross(b - a, c - a).z;
        }
    }
    float expected = Polygon::SignedArea(Polygon::Inset(outline, style.bevel));
    for (const auto& socket : sockets) {
        std::vector<glm::vec2> hole = ShapeOutline(socket.shape, socket.size);
        std::reverse(hole.begin(), hole.end());
        expected += Polygon::SignedArea(Polygon::Inset(hole, style.holeBevel));  // clockwise: negative area
    }
    EXPECT_NEAR(faceArea, expected, 1e-3f);
}

TEST(Hammer, IsConsistentlyWoundAndStandsOnItsHandle) {
    ExpectConsistentWinding(Hammer(), "hammer");
    const Bounds hammer = Hammer(1.4f).ComputeBounds();
    EXPECT_NEAR(hammer.min.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hammer.max.y, 1.4f, 0.05f);
}

}  // namespace
}  // namespace Socketfall::Art
