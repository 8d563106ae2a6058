/*
 * Geometry on closed 2D outlines: area, validity and containment tests, insetting, corner
 * rounding, and triangulation of a face with holes. Nearly everything rests on the sign of a cross
 * product, so winding matters: counter-clockwise outlines have positive area and outward edge
 * normals. Triangulate first splices each hole into the outer loop through a bridge, which leaves
 * a single ring, and then clips ears off that ring. The functions keep no state between calls, and
 * an outline's last point joins its first implicitly.
 */
#include "engine/render/polygon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Engine::Polygon {

namespace {

float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Twice the signed area of abc: positive when c lies left of the line from a to b. For (0,0),
// (1,0), (0,1) it is 1.
float Orient(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return Cross(b - a, c - a);
}

// Proper or touching intersection of segments ab and cd.
bool SegmentsIntersect(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    const float d1 = Orient(c, d, a), d2 = Orient(c, d, b), d3 = Orient(a, b, c), d4 = Orient(a, b, d);
    // Strictly opposite signs on both segments mean a proper crossing; a zero falls through to the
    // touching tests below.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    auto onSegment = [](glm::vec2 p, glm::vec2 q, glm::vec2 r) {
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
               r.y <= std::max(p.y, q.y);
    };
    // A zero says the point is on the segment's line, so a bounding box test is enough to tell
    // whether it is on the segment itself.
    return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) ||
           (d3 == 0 && onSegment(a, b, c)) || (d4 == 0 && onSegment(a, b, d));
}

// Needs abc counter-clockwise; points on an edge count as inside.
bool InTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return Orient(a, b, p) >= 0 && Orient(b, c, p) >= 0 && Orient(c, a, p) >= 0;
}

// Unit normal to the right of a to b, which is outward on a counter-clockwise outline: direction
// (1,0) gives (0,-1). Coincident points give zero instead of a division by zero.
glm::vec2 EdgeNormal(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = b - a;
    const float len = glm::length(d);
    return len > 0 ? glm::vec2(d.y, -d.x) / len : glm::vec2(0);
}

// Joins `hole` (clockwise, as indices into `points`) into the working polygon
// `ring` with a two-way bridge from the hole's rightmost vertex to the
// nearest ring vertex it can see without crossing any edge.
void BridgeHole(std::vector<uint32_t>& ring, const std::vector<uint32_t>& hole,
                const std::vector<std::vector<uint32_t>>& pending, const std::vector<glm::vec2>& points) {
    size_t start = 0;
    for (size_t i = 1; i < hole.size(); ++i) {
        if (points[hole[i]].x > points[hole[start]].x) start = i;
    }
    const uint32_t m = hole[start];
    const glm::vec2 pm = points[m];

    // Tells whether the bridge a-b hits an edge of the loop. Edges that meet an end of the bridge
    // are skipped, by index and also by position, because they touch it by construction and would
    // block every bridge.
    auto crossesLoop = [&](const std::vector<uint32_t>& loop, uint32_t a, uint32_t b) {
        for (size_t i = 0; i < loop.size(); ++i) {
            const uint32_t c = loop[i], d = loop[(i + 1) % loop.size()];
            if (c == a || c == b || d == a || d == b) continue;
            if (points[c] == points[a] || points[d] == points[a] || points[c] == points[b] ||
                points[d] == points[b])
                continue;
            if (SegmentsIntersect(points[a], points[b], points[c], points[d])) return true;
        }
        return false;
    };

    std::vector<size_t> order(ring.size());
    for (size_t i = 0; i < ring.size(); ++i) order[i] = i;
    // Nearest first, so the first candidate to pass all the tests is also the shortest usable
    // bridge.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return glm::distance(points[ring[a]], pm) < glm::distance(points[ring[b]], pm);
    });
    // Stays in force when no candidate passes, so the hole is joined to the nearest vertex in that
    // case.
    size_t chosen = order.front();
    for (size_t candidate : order) {
        const uint32_t p = ring[candidate];
        // The bridge must leave p into the polygon's interior, not along its outside.
        const uint32_t prev = ring[(candidate + ring.size() - 1) % ring.size()];
        const uint32_t next = ring[(candidate + 1) % ring.size()];
        const glm::vec2 pp = points[p];
        const bool convex = Orient(points[prev], pp, points[next]) >= 0;
        const float s1 = Orient(points[prev], pp, pm), s2 = Orient(pp, points[next], pm);
        // At a convex corner the interior is left of both edges; at a reflex corner, left of
        // either one is enough.
        const bool inside = convex ? (s1 > 0 && s2 > 0) : (s1 > 0 || s2 > 0);
        if (!inside) continue;
        if (crossesLoop(ring, p, m) || crossesLoop(hole, p, m)) continue;
        bool blocked = false;
        for (const auto& other : pending) blocked = blocked || crossesLoop(other, p, m);
        if (blocked) continue;
        chosen = candidate;
        break;
    }

    // The hole's start and the chosen ring vertex both appear twice, once for each direction of
    // the bridge. With ring r0..r3, hole h0..h2, chosen 1 and start 0 the result is r0 r1 h0 h1 h2
    // h0 r1 r2 r3: 4 + 3 + 2 = 9 entries.
    std::vector<uint32_t> merged;
    merged.reserve(ring.size() + hole.size() + 2);
    merged.insert(merged.end(), ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(chosen) + 1);
    for (size_t i = 0; i <= hole.size(); ++i) merged.push_back(hole[(start + i) % hole.size()]);
    merged.push_back(ring[chosen]);
    merged.insert(merged.end(), ring.begin() + static_cast<std::ptrdiff_t>(chosen) + 1, ring.end());
    ring = std::move(merged);
}

}  // namespace

// Shoelace sum, positive for counter-clockwise outlines. It is summed in double to limit
// cancellation between large products.
float SignedArea(const std::vector<glm::vec2>& outline) {
    double area = 0.0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return static_cast<float>(area * 0.5);
}

bool IsSimple(const std::vector<glm::vec2>& outline) {
    const size_t n = outline.size();
    if (n < 3) return false;
    for (size_t i = 0; i < n; ++i) {
        if (outline[i] == outline[(i + 1) % n]) return false;
    }
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            // Neighbouring edges share a vertex and would count as touching; the first and last
            // edges are neighbours too.
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;
            if (SegmentsIntersect(outline[i], outline[(i + 1) % n], outline[j], outline[(j + 1) % n]))
                return false;
        }
    }
    return true;
}

// Even-odd rule: counts the edges crossed by a ray from p towards +X, so winding does not matter.
// An empty outline never enters the loop and gives false.
bool Contains(const std::vector<glm::vec2>& outline, glm::vec2 p) {
    bool inside = false;
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const glm::vec2 a = outline[i], b = outline[j];
        // Treating one end of the y range as open counts a vertex at the ray's height once, not
        // twice, where the outline passes through it. It also rules out a.y == b.y before the
        // division.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

std::vector<glm::vec2> VertexNormals(const std::vector<glm::vec2>& outline) {
    const size_t n = outline.size();
    std::vector<glm::vec2> normals(n);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 prev = outline[(i + n - 1) % n], here = outline[i], next = outline[(i + 1) % n];
        const glm::vec2 sum = EdgeNormal(prev, here) + EdgeNormal(here, next);
        const float len = glm::length(sum);
        // On a spike that folds straight back the two edge normals cancel, so the outgoing edge's
        // normal stands in.
        normals[i] = len > 1e-6f ? sum / len : EdgeNormal(here, next);
    }
    return normals;
}

// Moves a counter-clockwise outline inwards for a positive distance and keeps one output point per
// input point, so indices still correspond.
std::vector<glm::vec2> Inset(const std::vector<glm::vec2>& outline, float distance) {
    const size_t n = outline.size();
    std::vector<glm::vec2> out(n);
    const std::vector<glm::vec2> normals = VertexNormals(outline);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 edge = EdgeNormal(outline[i], outline[(i + 1) % n]);
        // Mitre so both neighbouring edges move by exactly `distance`; capped
        // because needle-sharp corners would shoot the vertex far away.
        const float cosHalf = std::max(glm::dot(normals[i], edge), 0.25f);
        // At a square corner cosHalf is about 0.707, so a distance of 0.1 moves the vertex 0.141
        // along the diagonal and each edge 0.1. The floor of 0.25 limits the move to four times
        // the distance.
        out[i] = outline[i] - normals[i] * (distance / cosHalf);
    }
    return out;
}

std::vector<glm::vec2> RoundCorners(const std::vector<glm::vec2>& outline, float radius, int segments,
                                    float minTurn) {
    const size_t n = outline.size();
    std::vector<glm::vec2> out;
    out.reserve(n * static_cast<size_t>(segments + 1));
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 a = outline[(i + n - 1) % n], p = outline[i], b = outline[(i + 1) % n];
        const float la = glm::length(a - p), lb = glm::length(b - p);
        // Neighbouring points must differ, since both edge lengths are divisors here.
        const glm::vec2 d1 = (a - p) / la, d2 = (b - p) / lb;
        const float angle = std::acos(std::clamp(glm::dot(d1, d2), -1.0f, 1.0f));
        // The angle between the two edges is pi on a straight run, so corners that turn by less
        // than minTurn stay as they are.
        if (angle > std::numbers::pi_v<float> - minTurn || segments < 1) {
            out.push_back(p);
            continue;
        }
        const float half = angle * 0.5f;
        // Distance from the corner to where the arc touches each edge. A square corner with radius
        // 0.1 gives t = 0.1; a 60 degree one gives about 0.173.
        float t = radius / std::tan(half);
        float r = radius;
        // Each corner may use at most half of its shorter edge, so arcs at both ends of an edge
        // cannot overlap. The radius shrinks to match: a square corner on edges of length 1 with
        // radius 1 gets t = 0.5 and r = 0.5.
        const float maxT = 0.5f * std::min(la, lb);
        if (t > maxT) {
            t = maxT;
            r = t * std::tan(half);
        }
        const glm::vec2 t1 = p + d1 * t, t2 = p + d2 * t;
        const glm::vec2 center = p + glm::normalize(d1 + d2) * (r / std::sin(half));
        const float a1 = std::atan2(t1.y - center.y, t1.x - center.x);
        // Wrapped into -pi..pi below so that the arc takes the short way round; its sign lets
        // convex and reflex corners share the same code.
        float delta = std::atan2(t2.y - center.y, t2.x - center.x) - a1;
        while (delta > std::numbers::pi_v<float>) delta -= 2 * std::numbers::pi_v<float>;
        while (delta < -std::numbers::pi_v<float>) delta += 2 * std::numbers::pi_v<float>;
        for (int k = 0; k <= segments; ++k) {
            const float ang = a1 + delta * static_cast<float>(k) / static_cast<float>(segments);
            out.push_back(center + r * glm::vec2(std::cos(ang), std::sin(ang)));
        }
    }
    // Arcs meeting in the middle of an edge leave coincident points behind.
    std::vector<glm::vec2> unique;
    unique.reserve(out.size());
    for (const glm::vec2 q : out) {
        if (unique.empty() || glm::distance(unique.back(), q) > 1e-6f) unique.push_back(q);
    }
    while (unique.size() > 1 && glm::distance(unique.front(), unique.back()) <= 1e-6f) unique.pop_back();
    return unique;
}

// Returns index triples into `points`, which is overwritten with the outer outline followed by the
// holes in their given order. The outer outline and the holes must be counter-clockwise, as ears
// are recognised by a left turn.
std::vector<uint32_t> Triangulate(const std::vector<glm::vec2>& outer,
                                  const std::vector<std::vector<glm::vec2>>& holes,
                                  std::vector<glm::vec2>& points) {
    points = outer;
    // Fewer than three corners (a shape rounded away to nothing) enclose no area.
    if (outer.size() < 3) return {};
    std::vector<uint32_t> ring(outer.size());
    for (uint32_t i = 0; i < ring.size(); ++i) ring[i] = i;

    std::vector<std::vector<uint32_t>> holeLoops;
    for (const auto& hole : holes) {
        std::vector<uint32_t> loop;
        // With 4 outer points and a first hole of 3, base is 4 and the loop becomes 6, 5, 4.
        const auto base = static_cast<uint32_t>(points.size());
        points.insert(points.end(), hole.begin(), hole.end());
        // Holes walk clockwise inside the merged outline.
        for (size_t i = hole.size(); i-- > 0;) loop.push_back(base + static_cast<uint32_t>(i));
        holeLoops.push_back(std::move(loop));
    }
    // Rightmost holes first, so each bridge only has to avoid holes not yet merged.
    std::sort(holeLoops.begin(), holeLoops.end(), [&](const auto& a, const auto& b) {
        auto maxX = [&](const std::vector<uint32_t>& loop) {
            float x = -std::numeric_limits<float>::max();
            for (uint32_t i : loop) x = std::max(x, points[i].x);
            return x;
        };
        return maxX(a) > maxX(b);
    });
    for (size_t h = 0; h < holeLoops.size(); ++h) {
        // Holes merged earlier are already part of the ring, so only the later ones need a
        // separate crossing test.
        const std::vector<std::vector<uint32_t>> pending(
            holeLoops.begin() + static_cast<std::ptrdiff_t>(h) + 1, holeLoops.end());
        BridgeHole(ring, holeLoops[h], pending, points);
    }

    std::vector<uint32_t> triangles;
    // A ring of n corners yields at most n - 2 triangles; the 9-entry ring of a square with one
    // triangular hole gives 7, or 21 indices.
    triangles.reserve((ring.size() - 2) * 3);
    size_t guard = 0;
    size_t i = 0;
    while (ring.size() > 3) {
        const size_t n = ring.size();
        const uint32_t ia = ring[(i + n - 1) % n], ib = ring[i % n], ic = ring[(i + 1) % n];
        const glm::vec2 a = points[ia], b = points[ib], c = points[ic];
        const float turn = Orient(a, b, c);
        bool ear = false;
        // A corner with practically no area is dropped from the ring without emitting a triangle.
        bool degenerate = std::abs(turn) <= 1e-9f;
        if (!degenerate && turn > 0) {
            ear = true;
            for (size_t k = 0; k < n && ear; ++k) {
                const uint32_t q = ring[k];
                if (q == ia || q == ib || q == ic) continue;
                const glm::vec2 pq = points[q];
                // Bridge ends occur twice in the ring, and separate points may coincide; such
                // copies of a corner must not block its ear.
                if (pq == a || pq == b || pq == c) continue;
                if (InTriangle(pq, a, b, c)) ear = false;
            }
        }
        // After a full lap without an ear the outline is self-touching from
        // rounding; clipping anyway keeps the face closed instead of stalling.
        if (ear || degenerate || guard > n) {
            if (!degenerate) triangles.insert(triangles.end(), {ia, ib, ic});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i % n));
            guard = 0;
            // Steps back because removing the vertex changed the corner before it, which may now
            // be an ear.
            if (i > 0) --i;
        } else {
            ++i;
            ++guard;
        }
        // Erasing the last entry or stepping past it leaves i at the ring's size, so it wraps to
        // 0.
        i %= ring.size();
    }
    // The last three corners need no ear test, only enough area; an outer triangle without holes
    // comes straight here.
    if (ring.size() == 3 && Orient(points[ring[0]], points[ring[1]], points[ring[2]]) > 1e-9f) {
        triangles.insert(triangles.end(), {ring[0], ring[1], ring[2]});
    }
    return triangles;
}

}  // namespace Engine::Polygon
