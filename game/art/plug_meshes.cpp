#include "game/art/plug_meshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/polygon.h"

namespace Socketfall::Art {

namespace {

using Engine::Mesh;
using Engine::MeshFactory::EllipseOutline;
using Engine::MeshFactory::Extrude;
using Engine::MeshFactory::RoundedRectOutline;
namespace Polygon = Engine::Polygon;

constexpr float kPi = std::numbers::pi_v<float>;

std::vector<glm::vec2> RegularPolygon(int sides, float radius, float startAngle) {
    std::vector<glm::vec2> out;
    for (int i = 0; i < sides; ++i) {
        const float a = startAngle + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        out.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return out;
}

// Centres the outline's bounding box on the origin and scales its larger side to `size`.
std::vector<glm::vec2> FitToBox(std::vector<glm::vec2> outline, float size) {
    glm::vec2 lo = outline.front(), hi = outline.front();
    for (const glm::vec2 p : outline) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const glm::vec2 extent = hi - lo;
    const float scale = size / std::max(extent.x, extent.y);
    const glm::vec2 centre = (lo + hi) * 0.5f;
    for (glm::vec2& p : outline) p = (p - centre) * scale;
    return outline;
}

std::vector<glm::vec2> Scaled(std::vector<glm::vec2> outline, float size) {
    for (glm::vec2& p : outline) p *= size;
    return outline;
}

// A square standing on one corner with a half disc on each upper side. The
// dip between the lobes gets a real fillet (a small circle touching both
// lobes), wide enough for the rim of a heart-shaped hole; the tip is rounded after.
std::vector<glm::vec2> HeartOutline() {
    const float s = 1.0f / std::numbers::sqrt2_v<float>;
    const float lobe = 0.5f, fillet = 0.12f;
    const glm::vec2 tip(0, 0), right(s, s), left(-s, s);
    const glm::vec2 rightCentre(0.5f * s, 1.5f * s), leftCentre(-0.5f * s, 1.5f * s);
    const float filletY =
        rightCentre.y + std::sqrt((lobe + fillet) * (lobe + fillet) - rightCentre.x * rightCentre.x);
    const glm::vec2 filletCentre(0.0f, filletY);
    const float touch = std::atan2(filletY - rightCentre.y, -rightCentre.x);

    std::vector<glm::vec2> raw{tip, right};
    auto arc = [&](glm::vec2 centre, float radius, float from, float to, int segments) {
        for (int i = 1; i <= segments; ++i) {
            const float t = from + (to - from) * static_cast<float>(i) / static_cast<float>(segments);
            raw.push_back(centre + radius * glm::vec2(std::cos(t), std::sin(t)));
        }
    };
    arc(rightCentre, lobe, -0.25f * kPi, touch, 16);
    arc(filletCentre, fillet, touch - kPi, -touch, 6);
    arc(leftCentre, lobe, kPi - touch, 1.25f * kPi, 16);
    raw.pop_back();  // the last lobe point is `left` itself
    raw.push_back(left);
    // Only the tip turns sharply; the arcs' own vertices turn by about 11 degrees.
    return Polygon::RoundCorners(raw, 0.16f, 6, 0.5f);
}

std::vector<glm::vec2> PlusOutline() {
    const float w = 0.17f, e = 0.5f;
    return {{w, -e}, {w, -w}, {e, -w}, {e, w},   {w, w},   {w, e},
            {-w, e}, {-w, w}, {-e, w}, {-e, -w}, {-w, -w}, {-w, -e}};
}

std::vector<glm::vec2> StarOutline() {
    std::vector<glm::vec2> out;
    for (int i = 0; i < 10; ++i) {
        const float a = 0.5f * kPi + kPi * static_cast<float>(i) / 5.0f;
        const float r = (i % 2 == 0) ? 0.5f : 0.25f;
        out.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return out;
}

}  // namespace

std::vector<glm::vec2> ShapeOutline(ShapeType shape, float size) {
    // Every convex corner is rounded by more than the default bevel, so the
    // bevel rings inset from these outlines never fold over.
    switch (shape) {
        case ShapeType::Cube:
            return RoundedRectOutline(glm::vec2(0.9f * size), 0.16f * size, 6);
        case ShapeType::Circle:
            return EllipseOutline(0.5f * size, 0.5f * size, 48);
        case ShapeType::Hearth:
            return FitToBox(HeartOutline(), size);
        case ShapeType::Plus:
            return Scaled(Polygon::RoundCorners(PlusOutline(), 0.075f, 4), size);
        case ShapeType::Octagon:
            return Scaled(Polygon::RoundCorners(RegularPolygon(8, 0.5f, kPi / 8.0f), 0.06f, 3), size);
        case ShapeType::Hexagon:
            // Flat top and bottom, points left and right: seen from above the
            // plug shows a top face, and its pointed ends tell it from the octagon.
            return Scaled(Polygon::RoundCorners(RegularPolygon(6, 0.5f, 0.0f), 0.06f, 4), size);
        case ShapeType::Star:
            return FitToBox(Polygon::RoundCorners(StarOutline(), 0.065f, 4), size);
        case ShapeType::Elips:
            return EllipseOutline(0.5f * size, 0.32f * size, 48);
    }
    return EllipseOutline(0.5f * size, 0.5f * size, 48);
}

float PlugBevel(const PlugStyle& style) {
    return std::min(style.bevel, kMaxBevelPerSize * style.size);
}

Mesh Plug(ShapeType shape, const PlugStyle& style) {
    return Extrude(ShapeOutline(shape, style.size), {}, style.depth, PlugBevel(style), style.bevelSegments);
}

Mesh SocketRim(ShapeType shape, float holeSize, float slabThickness) {
    constexpr float kRimWidth = 0.09f;
    constexpr float kRimDepth = 0.05f;
    const auto hole = ShapeOutline(shape, holeSize);
    const auto outer = ShapeOutline(shape, holeSize + 2.0f * kRimWidth);
    const auto lining = ShapeOutline(shape, holeSize - 0.04f);
    const Mesh ring = Extrude(outer, {hole}, kRimDepth, 0.02f, 2, 0.005f);
    // The sleeve stands inside the hole's wall, its front at the slab's face.
    const Mesh sleeve = Extrude(hole, {lining}, slabThickness, 0.005f, 1, 0.005f);
    Mesh mesh;
    glm::mat4 front(1.0f);
    front[3] = glm::vec4(0.0f, 0.0f, -slabThickness * 0.5f - kRimDepth * 0.5f + 0.01f, 1.0f);
    mesh.Append(ring, front);
    mesh.Append(sleeve, glm::mat4(1.0f));
    return mesh;
}

Mesh Slab(const std::vector<glm::vec2>& outline, const std::vector<Socket>& sockets,
          const Engine::MeshFactory::SlabStyle& style) {
    std::vector<std::vector<glm::vec2>> holes;
    float holeBevel = style.holeBevel;
    for (const Socket& socket : sockets) {
        holeBevel = std::min(holeBevel, kMaxBevelPerSize * socket.size);
        std::vector<glm::vec2> hole = ShapeOutline(socket.shape, socket.size);
        for (glm::vec2& p : hole) p += socket.position;
        holes.push_back(std::move(hole));
    }
    Engine::MeshFactory::SlabStyle capped = style;
    capped.holeBevel = holeBevel;
    return Engine::MeshFactory::Slab(outline, holes, capped);
}

Mesh Hammer(float length) {
    const float scale = length / 1.4f;
    const float handleLength = 1.0f, headHeight = 0.42f;
    Mesh hammer = Extrude(RoundedRectOutline({0.86f, headHeight}, 0.12f), {}, 0.42f, 0.07f, 3);
    // A band around the middle of the head, where the handle goes through.
    hammer.Append(Extrude(RoundedRectOutline({0.12f, 0.5f}, 0.05f), {}, 0.46f, 0.03f, 2), glm::mat4(1.0f));
    for (glm::vec3& p : hammer.positions) p.y += handleLength + headHeight * 0.5f - 0.06f;

    glm::mat4 handle = glm::translate(glm::mat4(1.0f), {0.0f, handleLength * 0.5f, 0.0f});
    handle = glm::rotate(handle, -0.5f * kPi, {1.0f, 0.0f, 0.0f});
    hammer.Append(Extrude(EllipseOutline(0.075f, 0.075f, 20), {}, handleLength, 0.03f, 2), handle);
    for (glm::vec3& p : hammer.positions) p *= scale;
    hammer.MarkChanged();
    return hammer;
}

}  // namespace Socketfall::Art
