#include "engine/render/mesh_factory.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/polygon.h"

namespace Engine::MeshFactory {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

std::vector<glm::vec2> RegularPolygon(int sides, float radius, float startAngle) {
    std::vector<glm::vec2> out;
    for (int i = 0; i < sides; ++i) {
        const float a = startAngle + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        out.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return out;
}

std::vector<glm::vec2> Ellipse(float rx, float ry, int segments) {
    std::vector<glm::vec2> out;
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        out.emplace_back(rx * std::cos(a), ry * std::sin(a));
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

std::vector<glm::vec2> RoundedRectOutline(glm::vec2 size, float radius, int cornerSegments) {
    const glm::vec2 h = size * 0.5f;
    const std::vector<glm::vec2> box{{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    return Polygon::RoundCorners(box, radius, cornerSegments);
}

std::vector<glm::vec2> ShapeOutline(ShapeType shape, float size) {
    // Every convex corner is rounded by more than the default bevel, so the
    // bevel rings inset from these outlines never fold over.
    switch (shape) {
        case ShapeType::Cube:
            return RoundedRectOutline(glm::vec2(0.9f * size), 0.16f * size, 6);
        case ShapeType::Circle:
            return Ellipse(0.5f * size, 0.5f * size, 48);
        case ShapeType::Hearth:
            return FitToBox(HeartOutline(), size);
        case ShapeType::Plus:
            return Scaled(Polygon::RoundCorners(PlusOutline(), 0.075f, 4), size);
        case ShapeType::Octagon:
            return Scaled(Polygon::RoundCorners(RegularPolygon(8, 0.5f, kPi / 8.0f), 0.08f, 3), size);
        case ShapeType::Hexagon:
            return Scaled(Polygon::RoundCorners(RegularPolygon(6, 0.5f, kPi / 2.0f), 0.08f, 4), size);
        case ShapeType::Star:
            return FitToBox(Polygon::RoundCorners(StarOutline(), 0.065f, 4), size);
        case ShapeType::Elips:
            return Ellipse(0.5f * size, 0.32f * size, 48);
    }
    return Ellipse(0.5f * size, 0.5f * size, 48);
}

Mesh Extrude(const std::vector<glm::vec2>& outline, const std::vector<std::vector<glm::vec2>>& holes,
             float depth, float bevel, int bevelSegments, float holeBevel) {
    Mesh mesh;
    const float h = depth * 0.5f;
    bevel = std::clamp(bevel, 0.0f, h);
    holeBevel = std::clamp(holeBevel < 0.0f ? bevel : holeBevel, 0.0f, h);
    const int k = std::max(bevelSegments, 1);

    // Every contour walks with the solid on its left: the outline as given,
    // holes reversed. Then "outward" means away from the material for both.
    std::vector<std::vector<glm::vec2>> contours{outline};
    for (const auto& hole : holes) contours.emplace_back(hole.rbegin(), hole.rend());

    struct Ring {
        float inset, z, cosA, sinA;
    };
    // Quarter-circle profile from the back face round to the front face.
    auto profile = [&](float radius) {
        std::vector<Ring> rings;
        for (int i = k; i >= 0; --i) {
            const float a = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(k);
            rings.push_back({radius * (1.0f - std::cos(a)), -(h - radius + radius * std::sin(a)), std::cos(a),
                             -std::sin(a)});
        }
        for (int i = 0; i <= k; ++i) {
            const float a = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(k);
            rings.push_back(
                {radius * (1.0f - std::cos(a)), h - radius + radius * std::sin(a), std::cos(a), std::sin(a)});
        }
        return rings;
    };

    for (size_t c = 0; c < contours.size(); ++c) {
        const auto& contour = contours[c];
        const std::vector<Ring> rings = profile(c == 0 ? bevel : holeBevel);
        const size_t n = contour.size();
        const std::vector<glm::vec2> normals = Polygon::VertexNormals(contour);
        const auto base = static_cast<uint32_t>(mesh.positions.size());
        for (const Ring& ring : rings) {
            const std::vector<glm::vec2> inset = Polygon::Inset(contour, ring.inset);
            for (size_t i = 0; i < n; ++i) {
                mesh.positions.emplace_back(inset[i], ring.z);
                mesh.normals.push_back(glm::normalize(glm::vec3(normals[i] * ring.cosA, ring.sinA)));
            }
        }
        for (size_t r = 0; r + 1 < rings.size(); ++r) {
            for (size_t i = 0; i < n; ++i) {
                const auto a0 = static_cast<uint32_t>(base + r * n + i);
                const auto b0 = static_cast<uint32_t>(base + r * n + (i + 1) % n);
                const auto a1 = static_cast<uint32_t>(a0 + n), b1 = static_cast<uint32_t>(b0 + n);
                mesh.indices.insert(mesh.indices.end(), {a0, b0, b1, a0, b1, a1});
            }
        }
    }

    // Caps sit inside the rims: the outline shrinks and the holes grow by the bevel.
    const std::vector<glm::vec2> capOuter = Polygon::Inset(outline, bevel);
    std::vector<std::vector<glm::vec2>> capHoles;
    for (size_t c = 1; c < contours.size(); ++c) {
        std::vector<glm::vec2> grown = Polygon::Inset(contours[c], holeBevel);
        std::reverse(grown.begin(), grown.end());
        capHoles.push_back(std::move(grown));
    }
    std::vector<glm::vec2> capPoints;
    const std::vector<uint32_t> cap = Polygon::Triangulate(capOuter, capHoles, capPoints);
    for (const float side : {1.0f, -1.0f}) {
        const auto base = static_cast<uint32_t>(mesh.positions.size());
        for (const glm::vec2 p : capPoints) {
            mesh.positions.emplace_back(p, side * h);
            mesh.normals.emplace_back(0.0f, 0.0f, side);
        }
        for (size_t t = 0; t < cap.size(); t += 3) {
            if (side > 0) {
                mesh.indices.insert(mesh.indices.end(),
                                    {base + cap[t], base + cap[t + 1], base + cap[t + 2]});
            } else {
                mesh.indices.insert(mesh.indices.end(),
                                    {base + cap[t], base + cap[t + 2], base + cap[t + 1]});
            }
        }
    }
    return mesh;
}

float PlugBevel(const PlugStyle& style) {
    return std::min(style.bevel, kMaxBevelPerSize * style.size);
}

Mesh Plug(ShapeType shape, const PlugStyle& style) {
    return Extrude(ShapeOutline(shape, style.size), {}, style.depth, PlugBevel(style), style.bevelSegments);
}

Mesh Slab(const std::vector<glm::vec2>& outline, const std::vector<Socket>& sockets, const SlabStyle& style) {
    std::vector<std::vector<glm::vec2>> holes;
    float holeBevel = style.holeBevel;
    for (const Socket& socket : sockets) {
        holeBevel = std::min(holeBevel, kMaxBevelPerSize * socket.size);
        std::vector<glm::vec2> hole = ShapeOutline(socket.shape, socket.size);
        for (glm::vec2& p : hole) p += socket.position;
        holes.push_back(std::move(hole));
    }
    return Extrude(outline, holes, style.thickness, style.bevel, style.bevelSegments, holeBevel);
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
    hammer.Append(Extrude(Ellipse(0.075f, 0.075f, 20), {}, handleLength, 0.03f, 2), handle);
    for (glm::vec3& p : hammer.positions) p *= scale;
    hammer.MarkChanged();
    return hammer;
}

Mesh Quad(glm::vec2 size) {
    Mesh quad;
    const glm::vec2 h = size * 0.5f;
    quad.positions = {{-h.x, -h.y, 0}, {h.x, -h.y, 0}, {h.x, h.y, 0}, {-h.x, h.y, 0}};
    quad.normals.assign(4, glm::vec3(0, 0, -1));
    quad.indices = {0, 2, 1, 0, 3, 2};
    return quad;
}

Mesh Sphere(float radius, int rings, int segments) {
    Mesh sphere;
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    for (int r = 0; r <= rings; ++r) {
        const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings) - 0.5f * kPi;
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 n(std::cos(phi) * std::cos(theta), std::sin(phi),
                              std::cos(phi) * std::sin(theta));
            sphere.positions.push_back(n * radius);
            sphere.normals.push_back(n);
        }
    }
    const auto stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t a = r * stride + s, b = a + 1, c = a + stride, d = c + 1;
            if (r != 0) sphere.indices.insert(sphere.indices.end(), {a, c, b});
            if (r + 1 != static_cast<uint32_t>(rings)) sphere.indices.insert(sphere.indices.end(), {b, c, d});
        }
    }
    return sphere;
}

}  // namespace Engine::MeshFactory
