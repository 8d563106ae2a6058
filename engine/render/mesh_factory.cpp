/*
 * Builds closed solids and simple primitives as indexed triangles with outward normals. Outline
 * helpers produce counter-clockwise contours, which Extrude turns into side walls with rounded
 * rims and then closes with two flat caps. Slab only forwards its style to Extrude. The wall of
 * each contour is a stack of rings, and the caps reuse the inset of the outermost rings so that
 * the edges meet. Winding and normals must agree throughout, so a change to point order needs a
 * matching change to the indices.
 */
#include "engine/render/mesh_factory.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/polygon.h"

namespace Engine::MeshFactory {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

std::vector<glm::vec2> RoundedRectOutline(glm::vec2 size, float radius, int cornerSegments) {
    const glm::vec2 h = size * 0.5f;
    // Listed counter-clockwise from the bottom left, the direction Extrude expects of an outline.
    const std::vector<glm::vec2> box{{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    return Polygon::RoundCorners(box, radius, cornerSegments);
}

std::vector<glm::vec2> EllipseOutline(float rx, float ry, int segments) {
    std::vector<glm::vec2> out;
    for (int i = 0; i < segments; ++i) {
        // The closing point at a full turn is not repeated. Four segments give (rx, 0), (0, ry),
        // (-rx, 0) and (0, -ry); zero or fewer give an empty outline.
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        out.emplace_back(rx * std::cos(a), ry * std::sin(a));
    }
    return out;
}

Mesh Extrude(const std::vector<glm::vec2>& outline, const std::vector<std::vector<glm::vec2>>& holes,
             float depth, float bevel, int bevelSegments, float holeBevel) {
    Mesh mesh;
    const float h = depth * 0.5f;
    // A rim cannot be wider than half the depth, where front and back rims meet at z = 0.
    // std::clamp needs low <= high, so depth must not be negative.
    bevel = std::clamp(bevel, 0.0f, h);
    // A negative value takes the outer bevel, already clamped by the line above.
    holeBevel = std::clamp(holeBevel < 0.0f ? bevel : holeBevel, 0.0f, h);
    const int k = std::max(bevelSegments, 1);

    // Every contour walks with the solid on its left: the outline as given,
    // holes reversed. Then "outward" means away from the material for both.
    std::vector<std::vector<glm::vec2>> contours{outline};
    for (const auto& hole : holes) contours.emplace_back(hole.rbegin(), hole.rend());

    // One step of the rim: how far the contour moves into the solid, its z, and the weights of the
    // sideways and z parts of its normal.
    struct Ring {
        float inset, z, cosA, sinA;
    };
    // Quarter-circle profile from the back face round to the front face.
    auto profile = [&](float radius) {
        std::vector<Ring> rings;
        // Runs from the back cap edge (inset = radius, z = -h) to the start of the straight wall
        // (inset 0). Depth 0.35 and bevel 0.06 put that wall between z = -0.115 and 0.115.
        for (int i = k; i >= 0; --i) {
            const float a = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(k);
            rings.push_back({radius * (1.0f - std::cos(a)), -(h - radius + radius * std::sin(a)), std::cos(a),
                             -std::sin(a)});
        }
        // Mirrors the first half, giving 2 * (k + 1) rings, or 8 for three segments. Both middle
        // rings have sideways normals, so the wall between them shades flat.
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
        // Computed once from the contour before insetting; each ring only tilts these normals
        // towards its z direction.
        const std::vector<glm::vec2> normals = Polygon::VertexNormals(contour);
        const auto base = static_cast<uint32_t>(mesh.positions.size());
        for (const Ring& ring : rings) {
            // The code pairs inset[i] with normals[i], so the inset must keep the number and order
            // of the contour's points.
            const std::vector<glm::vec2> inset = Polygon::Inset(contour, ring.inset);
            for (size_t i = 0; i < n; ++i) {
                mesh.positions.emplace_back(inset[i], ring.z);
                mesh.normals.push_back(glm::normalize(glm::vec3(normals[i] * ring.cosA, ring.sinA)));
            }
        }
        for (size_t r = 0; r + 1 < rings.size(); ++r) {
            for (size_t i = 0; i < n; ++i) {
                // Joins point i and its neighbour on ring r to the same points on ring r + 1, n
                // vertices later. The modulo links the last point back to the first. Back-to-front
                // rings and solid on the left make both triangles face outwards.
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
        // Undoes the earlier reversal, so the holes reach Triangulate counter-clockwise, as the
        // caller gave them.
        std::reverse(grown.begin(), grown.end());
        capHoles.push_back(std::move(grown));
    }
    std::vector<glm::vec2> capPoints;
    const std::vector<uint32_t> cap = Polygon::Triangulate(capOuter, capHoles, capPoints);
    // Both caps share one triangulation but get their own vertices, with normals straight along Z.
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
                // Swapping two corners reverses the winding, so the back cap faces -Z.
                mesh.indices.insert(mesh.indices.end(),
                                    {base + cap[t], base + cap[t + 2], base + cap[t + 1]});
            }
        }
    }
    return mesh;
}

Mesh Slab(const std::vector<glm::vec2>& outline, const std::vector<std::vector<glm::vec2>>& holes,
          const SlabStyle& style) {
    return Extrude(outline, holes, style.thickness, style.bevel, style.bevelSegments, style.holeBevel);
}

Mesh Quad(glm::vec2 size) {
    Mesh quad;
    const glm::vec2 h = size * 0.5f;
    quad.positions = {{-h.x, -h.y, 0}, {h.x, -h.y, 0}, {h.x, h.y, 0}, {-h.x, h.y, 0}};
    quad.normals.assign(4, glm::vec3(0, 0, -1));
    // The corners run counter-clockwise seen from +Z, so the indices go the other way round to
    // match the -Z normals.
    quad.indices = {0, 2, 1, 0, 3, 2};
    return quad;
}

Mesh Sphere(float radius, int rings, int segments) {
    Mesh sphere;
    // Fewer than two rings or three segments would enclose no volume.
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    for (int r = 0; r <= rings; ++r) {
        const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings) - 0.5f * kPi;
        // The seam column is stored twice, at angle 0 and at a full turn, so each row has segments
        // + 1 vertices. The defaults give 17 * 25 = 425.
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
            // At the bottom pole a and b coincide, and at the top c and d do, so those zero-area
            // triangles are left out. The defaults leave 2 * 24 * 15 = 720 triangles.
            if (r != 0) sphere.indices.insert(sphere.indices.end(), {a, c, b});
            if (r + 1 != static_cast<uint32_t>(rings)) sphere.indices.insert(sphere.indices.end(), {b, c, d});
        }
    }
    return sphere;
}

}  // namespace Engine::MeshFactory
