/*
 * Turns a ShapeDef into the Bullet shapes of one body and throws std::invalid_argument for sizes,
 * points or offsets that fail its checks. BuildCollisionShapes checks the offset, BuildPrimitive
 * checks and makes the shape, and hulls come from HullCache so that equal point lists share one. A
 * non-zero offset wraps the shape in a compound, and the returned CollisionShapes owns both parts.
 */
#include "engine/physics/collision_shapes.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include <btBulletCollisionCommon.h>

namespace Engine {

namespace {

// Bullet inflates hulls by their margin. Its 4 cm default is most of a plug,
// so hulls get a thin skin instead; boxes and cylinders keep the margin inside.
constexpr float kHullMargin = 0.005f;

// NaN and infinity are refused along with zero and negative values, which is how a shape flattened
// by a zero scale gets caught.
bool Positive(float v) {
    return std::isfinite(v) && v > 0.0f;
}

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

[[noreturn]] void Fail(const std::string& what) {
    throw std::invalid_argument("PhysicsWorld::CreateBody: " + what);
}

// Mixes in the raw bytes in sequence, so the order of the points counts: the same points listed
// differently are cached as a separate hull.
uint64_t HashPoints(const std::vector<glm::vec3>& points) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const glm::vec3& p : points) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&p);
        for (size_t i = 0; i < sizeof p; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    }
    return hash;
}

std::shared_ptr<btCollisionShape> BuildPrimitive(const ShapeDef& shape, HullCache& hulls) {
    switch (shape.kind) {
        case ShapeKind::Box:
        case ShapeKind::Cylinder: {
            const glm::vec3 h = shape.halfExtents;
            if (!Positive(h.x) || !Positive(h.y) || !Positive(h.z)) {
                Fail("halfExtents must be finite and > 0 on every axis");
            }
            const btVector3 extents(h.x, h.y, h.z);
            if (shape.kind == ShapeKind::Box) return std::make_shared<btBoxShape>(extents);
            return std::make_shared<btCylinderShape>(extents);
        }
        case ShapeKind::Sphere:
            if (!Positive(shape.radius)) Fail("sphere radius must be finite and > 0");
            return std::make_shared<btSphereShape>(shape.radius);
        // Radius 0.5 and height 2.0 leave 1.0 between the cap centres. Height 1.0 leaves 0, in
        // effect a sphere, and is still accepted.
        case ShapeKind::Capsule: {
            if (!Positive(shape.radius)) Fail("capsule radius must be finite and > 0");
            // The separate finiteness test is needed because a NaN height would slip past the
            // comparison.
            if (!std::isfinite(shape.height) || shape.height < 2.0f * shape.radius) {
                Fail("capsule height (caps included) must be at least 2 * radius");
            }
            // Bullet's height is the distance between the cap centres.
            return std::make_shared<btCapsuleShape>(shape.radius, shape.height - 2.0f * shape.radius);
        }
        case ShapeKind::ConvexHull: {
            if (shape.points.empty()) Fail("convex hull needs at least one point");
            for (const glm::vec3& p : shape.points)
                if (!Finite(p)) Fail("convex hull point is not finite");
            return hulls.Get(shape.points);
        }
    }
    // Reached only when kind holds a value outside the enumeration, since every case above returns
    // or throws.
    Fail("unknown shape kind " + std::to_string(static_cast<int>(shape.kind)));
}

}  // namespace

HullCache::HullCache() = default;
HullCache::~HullCache() = default;

size_t HullCache::Size() const {
    return entries_.size();
}

std::shared_ptr<btConvexHullShape> HullCache::Get(const std::vector<glm::vec3>& points) {
    const uint64_t key = HashPoints(points);
    // The key only narrows the search; different point lists may share one, so the points
    // themselves decide.
    auto [first, last] = entries_.equal_range(key);
    for (auto it = first; it != last; ++it)
        if (it->second.points == points) return it->second.hull;
    auto hull = std::make_shared<btConvexHullShape>();
    // Passing false puts off the bounds update, which recalcLocalAabb then does once for all
    // points.
    for (const glm::vec3& p : points) hull->addPoint(btVector3(p.x, p.y, p.z), false);
    hull->recalcLocalAabb();
    hull->setMargin(kHullMargin);
    // The cache keeps its own reference, so a hull remains available after the last body using it
    // is gone.
    entries_.emplace(key, Entry{points, hull});
    return hull;
}

CollisionShapes::CollisionShapes() = default;
// A move leaves the shapes at their heap addresses, so the compound's plain pointer to its child
// stays valid.
CollisionShapes::CollisionShapes(CollisionShapes&&) noexcept = default;
CollisionShapes& CollisionShapes::operator=(CollisionShapes&&) noexcept = default;
CollisionShapes::~CollisionShapes() {
    // The compound refers to the child, so it must go first.
    root.reset();
    child.reset();
}

CollisionShapes BuildCollisionShapes(const ShapeDef& shape, glm::vec3 offset, HullCache& hulls) {
    if (!Finite(offset)) Fail("shapeOffset is not finite");
    CollisionShapes out;
    std::shared_ptr<btCollisionShape> primitive = BuildPrimitive(shape, hulls);
    // Without an offset the shape itself is the root and child stays empty.
    if (offset == glm::vec3(0.0f)) {
        out.root = std::move(primitive);
        return out;
    }
    // A single child needs no bounding tree of its own, hence false; the 1 reserves room for that
    // child.
    auto compound = std::make_shared<btCompoundShape>(false, 1);
    btTransform local = btTransform::getIdentity();
    local.setOrigin(btVector3(offset.x, offset.y, offset.z));
    // The compound does not own what it is given, so out.child must keep the shape alive for as
    // long as root uses it.
    compound->addChildShape(local, primitive.get());
    out.child = std::move(primitive);
    out.root = std::move(compound);
    return out;
}

}  // namespace Engine
