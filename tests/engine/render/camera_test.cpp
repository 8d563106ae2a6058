#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {
namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The game's camera: in front of the stages, slightly above, portrait viewport.
Camera GameCamera() {
    Camera camera;
    camera.SetViewportSize(540, 960);
    camera.SetFieldOfView(38.0f);
    camera.SetPosition({0.0f, 3.9f, -13.0f});
    camera.LookAt({0.0f, 0.45f, 1.0f});
    return camera;
}

TEST(Camera, ScreenConventions) {
    Camera camera;
    camera.SetViewportSize(540, 960);
    camera.SetPosition({0.0f, 0.0f, -10.0f});
    // Straight ahead lands in the middle, at the distance along the view.
    ExpectNear(camera.WorldToScreenPoint({0.0f, 0.0f, 0.0f}), {270.0f, 480.0f, 10.0f}, 1e-3f);
    const glm::vec3 right = camera.WorldToScreenPoint({1.0f, 0.0f, 0.0f});
    const glm::vec3 up = camera.WorldToScreenPoint({0.0f, 1.0f, 0.0f});
    EXPECT_GT(right.x, 270.0f) << "world +X must be screen right";
    EXPECT_GT(up.y, 480.0f) << "world +Y must be screen up (origin at the lower-left)";
    // Top edge of the view at distance d is d * tan(fov/2) above the axis.
    const float top = 10.0f * std::tan(glm::radians(30.0f));
    EXPECT_NEAR(camera.WorldToScreenPoint({0.0f, top, 0.0f}).y, 960.0f, 1e-2f);
    EXPECT_LT(camera.WorldToScreenPoint({0.0f, 0.0f, -20.0f}).z, 0.0f)
        << "behind the camera has negative depth";
}

TEST(Camera, WorldScreenWorldRoundTrip) {
    const Camera camera = GameCamera();
    const glm::vec3 points[] = {
        {0.0f, 1.95f, 0.0f}, {-1.6f, -0.6f, -1.0f}, {2.0f, 3.0f, 3.4f}, {0.3f, -1.75f, -2.6f}};
    for (const glm::vec3 p : points) {
        const glm::vec3 screen = camera.WorldToScreenPoint(p);
        ExpectNear(camera.ScreenToWorldPoint(screen), p, 1e-3f);
    }
}

TEST(Camera, ScreenPointToRayPassesThroughTheProjectedPoint) {
    const Camera camera = GameCamera();
    const glm::vec3 target(1.1f, -0.4f, -1.0f);
    const glm::vec3 screen = camera.WorldToScreenPoint(target);
    const Ray ray = camera.ScreenPointToRay({screen.x, screen.y});
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(ray.origin - camera.Position(), camera.Forward()), camera.NearClip(), 1e-3f);
    const float along = glm::dot(target - ray.origin, ray.direction);
    ExpectNear(ray.GetPoint(along), target, 1e-3f);
}

TEST(Camera, MatchesTheGpuProjection) {
    // The shaders use ViewProjection; the pixel maths must agree with it.
    const Camera camera = GameCamera();
    const glm::vec3 p(-0.9f, 2.3f, 0.0f);
    const glm::vec4 clip = camera.ViewProjection() * glm::vec4(p, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const glm::vec3 screen = camera.WorldToScreenPoint(p);
    EXPECT_NEAR(screen.x, (ndc.x * 0.5f + 0.5f) * 540.0f, 1e-2f);
    EXPECT_NEAR(screen.y, (ndc.y * 0.5f + 0.5f) * 960.0f, 1e-2f);
    EXPECT_NEAR(screen.z, clip.w, 1e-3f) << "depth is the eye-space distance";
}

TEST(Camera, LookAtFacesTheTargetWithUpright) {
    Camera camera;
    camera.SetPosition({3.0f, 5.0f, -4.0f});
    camera.LookAt({0.0f, 0.0f, 0.0f});
    ExpectNear(camera.Forward(), glm::normalize(glm::vec3(-3.0f, -5.0f, 4.0f)), 1e-5f);
    EXPECT_NEAR(camera.Right().y, 0.0f, 1e-5f) << "no roll";
    EXPECT_GT(camera.Up().y, 0.0f);
    camera.LookAt(camera.Position() + glm::vec3(0.0f, -1.0f, 0.0f));  // straight down: up is degenerate
    ExpectNear(camera.Forward(), {0.0f, -1.0f, 0.0f}, 1e-5f);
}

}  // namespace
}  // namespace Engine
