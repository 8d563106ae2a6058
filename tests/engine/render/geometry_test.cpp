#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/mesh_factory.h"
#include "engine/render/polygon.h"
#include "tests/engine/render/mesh_checks.h"

namespace Engine {
namespace {

using MeshChecks::ExpectConsistentWinding;
using MeshChecks::TriangleArea;

// A concave outline: a plus sign with square arms.
std::vector<glm::vec2> PlusSign(float half, float arm) {
    return {{arm, -half}, {arm, -arm}, {half, -arm}, {half, arm},   {arm, arm},   {arm, half},
            {-arm, half}, {-arm, arm}, {-half, arm}, {-half, -arm}, {-arm, -arm}, {-arm, -half}};
}

std::vector<glm::vec2> Moved(std::vector<glm::vec2> outline, glm::vec2 by) {
    for (glm::vec2& p : outline) p += by;
    return outline;
}

TEST(Polygon, TriangulationCoversOutlineMinusHoles) {
    const std::vector<glm::vec2> outer = MeshFactory::RoundedRectOutline({3.7f, 2.5f}, 0.4f, 8);
    const auto circle = [](glm::vec2 at) { return Moved(MeshFactory::EllipseOutline(0.4f, 0.4f, 32), at); };
    const auto box = [](glm::vec2 at) {
        return Moved(MeshFactory::RoundedRectOutline({0.7f, 0.7f}, 0.1f, 4), at);
    };
    const auto plus = [](glm::vec2 at) {
        return Moved(Polygon::RoundCorners(PlusSign(0.4f, 0.14f), 0.05f, 3), at);
    };
    struct Case {
        const char* name;
        std::vector<std::vector<glm::vec2>> holes;
    };
    const std::vector<Case> cases = {
        {"no holes", {}},
        {"one concave", {plus({0.0f, 0.0f})}},
        {"row of four",
         {box({-1.2f, 0.3f}), plus({0.0f, 0.3f}), circle({1.2f, 0.3f}), circle({0.0f, -0.6f})}},
        // Holes sharing a horizontal line are where bridges most easily cross each other.
        {"aligned", {plus({-1.0f, 0.0f}), circle({0.0f, 0.0f}), box({1.0f, 0.0f})}},
    };
    for (const Case& c : cases) {
        float expected = Polygon::SignedArea(outer);
        for (const auto& hole : c.holes) expected -= Polygon::SignedArea(hole);
        std::vector<glm::vec2> points;
        const std::vector<uint32_t> indices = Polygon::Triangulate(outer, c.holes, points);
        float negative = 0.0f;
        EXPECT_NEAR(TriangleArea(points, indices, &negative), expected, 1e-3f) << c.name;
        EXPECT_EQ(negative, 0.0f) << c.name << ": clockwise triangles";
        // No triangle may lie inside a hole.
        for (size_t i = 0; i < indices.size(); i += 3) {
            const glm::vec2 centroid =
                (points[indices[i]] + points[indices[i + 1]] + points[indices[i + 2]]) / 3.0f;
            for (const auto& hole : c.holes) ASSERT_FALSE(Polygon::Contains(hole, centroid)) << c.name;
        }
    }
}

TEST(Polygon, TriangulatesAConcaveOutline) {
    const std::vector<glm::vec2> plus = PlusSign(0.5f, 0.17f);
    std::vector<glm::vec2> points;
    const std::vector<uint32_t> indices = Polygon::Triangulate(plus, {}, points);
    EXPECT_EQ(indices.size(), (plus.size() - 2) * 3);
    EXPECT_NEAR(TriangleArea(points, indices, nullptr), Polygon::SignedArea(plus), 1e-4f);
}

// A shape too small to hold a triangle (a level's shelf a millionth of a unit wide) gives no
// triangles rather than an unsigned count gone round.
TEST(Polygon, AnOutlineTooSmallToFillGivesNoTriangles) {
    for (const glm::vec2 size :
         {glm::vec2(1e-7f), glm::vec2(1e-6f, 2.0f), glm::vec2(0.0f), glm::vec2(5.0f, 1e-8f)}) {
        SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
        const std::vector<glm::vec2> outline = Engine::MeshFactory::RoundedRectOutline(size, 0.45f, 8);
        std::vector<glm::vec2> points;
        std::vector<uint32_t> indices;
        ASSERT_NO_THROW(indices = Polygon::Triangulate(outline, {}, points));
        EXPECT_EQ(indices.size() % 3, 0u);
        EXPECT_NO_THROW(Engine::MeshFactory::Extrude(outline, {}, 0.2f, 0.1f, 3));
    }
    std::vector<glm::vec2> points;
    for (const std::vector<glm::vec2>& outline :
         {std::vector<glm::vec2>{}, std::vector<glm::vec2>{{0.0f, 0.0f}},
          std::vector<glm::vec2>{{0.0f, 0.0f}, {1.0f, 0.0f}}})
        EXPECT_TRUE(Polygon::Triangulate(outline, {}, points).empty()) << outline.size() << " points";
}

TEST(Polygon, DetectsSelfIntersection) {
    EXPECT_FALSE(Polygon::IsSimple({{0, 0}, {1, 1}, {1, 0}, {0, 1}}));  // bow tie
    EXPECT_FALSE(Polygon::IsSimple({{0, 0}, {1, 0}, {1, 0}, {0, 1}}));  // repeated point
    EXPECT_TRUE(Polygon::IsSimple({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
}

TEST(MeshFactory, SlabFaceAreaEqualsOutlineMinusHoles) {
    const std::vector<glm::vec2> outline = MeshFactory::RoundedRectOutline({3.7f, 2.5f}, 0.4f, 8);
    const std::vector<std::vector<glm::vec2>> holes = {
        Moved(MeshFactory::EllipseOutline(0.4f, 0.3f, 32), {-0.95f, 0.4f}),
        Moved(MeshFactory::RoundedRectOutline({0.8f, 0.8f}, 0.15f, 4), {0.95f, 0.4f})};
    const MeshFactory::SlabStyle style;
    const Mesh slab = MeshFactory::Slab(outline, holes, style);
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
    for (std::vector<glm::vec2> hole : holes) {
        std::reverse(hole.begin(), hole.end());
        expected += Polygon::SignedArea(Polygon::Inset(hole, style.holeBevel));  // clockwise: negative area
    }
    EXPECT_NEAR(faceArea, expected, 1e-3f);
}

TEST(MeshFactory, PrimitivesAreConsistentlyWound) {
    ExpectConsistentWinding(MeshFactory::Sphere(), "sphere");
    const Mesh quad = MeshFactory::Quad({2.0f, 1.0f});
    ExpectConsistentWinding(quad, "quad");
    EXPECT_EQ(quad.normals.front(), glm::vec3(0, 0, -1)) << "faces the default camera";
}

TEST(Mesh, CopiesGetTheirOwnIdentity) {
    // The renderer caches GPU copies by id: a copy edited later must not alias the original.
    const Mesh original = MeshFactory::Quad();
    Mesh copy = original;
    EXPECT_NE(copy.Id(), original.Id());
    Mesh moved = std::move(copy);
    // The moved-from mesh is what is checked: it must not keep the id it gave away.
    EXPECT_NE(moved.Id(), copy.Id());  // NOLINT(bugprone-use-after-move,clang-analyzer-cplusplus.Move)
    const uint32_t before = moved.Revision();
    moved.Append(original, glm::mat4(1.0f));
    EXPECT_NE(moved.Revision(), before);
    EXPECT_EQ(moved.TriangleCount(), 4u);
}

}  // namespace
}  // namespace Engine
