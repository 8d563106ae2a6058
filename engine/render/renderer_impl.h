/*
 * Keeps the renderer's GL names, CPU-side scratch geometry and per-frame counters in one struct,
 * so that passes in separate source files can share them. The particle and UI passes each refill a
 * vertex vector, stream it through a vertex array they create on first use, and add to the same
 * stats. A GL name of 0 means that the object has not been created yet.
 */
#pragma once
// Private state of Renderer, shared by renderer.cpp (scene passes) and
// renderer_overlay.cpp (particles and UI). Internal to engine/render.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/gl_program.h"
#include "engine/render/renderer.h"

namespace Engine {

/// GPU copy of a Mesh.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint32_t revision = 0;
    Bounds bounds;
    uint64_t lastUsedFrame = 0;
};

/// Uniform locations of the lit and unlit programs (unlit uses a subset).
struct SurfaceUniforms {
    // GL silently ignores writes to location -1, so a program that lacks one of these uniforms
    // needs no special case.
    GLint model = -1, normalMatrix = -1, viewProj = -1, lightViewProj = -1;
    GLint baseColor = -1, hColor = -1, smoothness = -1, rim = -1, shadowStrength = -1;
    GLint lightDir = -1, lightColor = -1, ambientSky = -1, ambientGround = -1, cameraPos = -1;
    GLint shadowMap = -1, shadowTexel = -1, shadowEnabled = -1;
};

// Four of these make one particle and differ only in corner, which is ±1 on each axis.
// DrawParticles passes the field offsets to GL as attributes 0 to 3.
struct ParticleVertex {
    glm::vec3 center;
    glm::vec2 corner;
    glm::vec4 color;
    float size;
};

// Six of these make one quad. position is in pixels and local is the offset from the shape's
// centre. shape packs half width, half height, corner radius and softness; uvMode.z is 0 for a
// shape, 1 for text and 2 for a hole.
struct UiVertex {
    glm::vec2 position;
    glm::vec2 local;
    glm::vec4 color;
    glm::vec4 shape;
    glm::vec3 uvMode;
};

struct Renderer::Impl {
    bool ready = false;
    RendererConfig config;
    int samples = 0;
    RenderStats stats;
    uint64_t frameIndex = 0;

    GlProgram lit, unlit, shadow, composite, particle, ui;
    SurfaceUniforms litUniforms, unlitUniforms;
    GLuint emptyVao = 0;

    int targetWidth = 0, targetHeight = 0;
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    GLuint resolveFbo = 0, resolveTexture = 0, resolveDepth = 0;
    int lastWidth = 0, lastHeight = 0;

    int shadowSize = 1;
    GLuint shadowFbo = 0, shadowTexture = 0;
    glm::mat4 lightViewProj{1.0f};
    bool shadowValid = false;

    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::vector<std::pair<const DrawItem*, GpuMesh*>> opaque, transparent;
    std::vector<float> transparentDepth;

    GLuint particleVao = 0, particleVbo = 0, particleIbo = 0;
    // Counted in particles, not vertices or bytes: how many quads particleIbo has indices for.
    size_t particleCapacity = 0;
    std::vector<ParticleVertex> particleVertices;

    GLuint uiVao = 0, uiVbo = 0, atlasTexture = 0;
    // Starts at the largest value so that a font's first revision differs from it and triggers an
    // upload.
    uint32_t atlasRevision = UINT32_MAX;
    std::shared_ptr<Font> font;
    std::vector<Font::Quad> glyphQuads;
    std::vector<UiVertex> uiVertices;

    bool BuildPrograms(std::string& error);
    void EnsureTargets(int width, int height);
    void DestroyTargets();
    GpuMesh* Acquire(const Mesh& mesh);
    void RenderShadows(const FrameDescription& frame);
    void DrawSurface(const FrameDescription& frame, const DrawItem& item, const GpuMesh& gpu);
    void DrawParticles(const FrameDescription& frame);
    void DrawUi(const FrameDescription& frame, int width, int height);
    void Destroy();
};

}  // namespace Engine
