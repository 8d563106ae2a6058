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

/// GPU copies of meshes: uploaded when first drawn or changed, dropped after
/// some seconds unused (a mesh drawn again is simply uploaded again).
class MeshCache {
public:
    /// The mesh's GPU copy, uploaded now if it is new or changed; nullptr for a mesh that cannot be drawn.
    GpuMesh* Acquire(const Mesh& mesh, uint64_t frameIndex, RenderStats& stats);
    /// Drops the copies not drawn for a while.
    void EvictUnused(uint64_t frameIndex);
    size_t Size() const { return meshes_.size(); }
    void Destroy();

private:
    std::unordered_map<uint64_t, GpuMesh> meshes_;
};

/// The frame's surfaces with their GPU meshes: opaque in the frame's order,
/// transparent from far to near.
class DrawLists {
public:
    using Entry = std::pair<const DrawItem*, GpuMesh*>;
    void Sort(const FrameDescription& frame, MeshCache& meshes, uint64_t frameIndex, RenderStats& stats);
    const std::vector<Entry>& Opaque() const { return opaque_; }
    const std::vector<Entry>& Transparent() const { return transparent_; }

private:
    std::vector<Entry> opaque_, transparent_, unsorted_;
    std::vector<float> depth_;
    std::vector<size_t> order_;
};

/// Depth from the light into a square map, sampled by the lit surfaces.
struct ShadowPass {
    GlProgram program;
    /// Texels per side; a 1x1 map stands in when shadows are off, so the lit
    /// shader always samples a complete texture.
    int size = 1;
    bool enabled = false;
    GLuint fbo = 0, texture = 0;
    glm::mat4 lightViewProj{1.0f};
    /// The map holds this frame's depth.
    bool valid = false;

    /// Makes the map (`mapSize` 0: shadows off); false and `error` when the GPU refuses it.
    bool Create(int mapSize, std::string& error);
    void Render(const FrameDescription& frame, const DrawLists& lists, RenderStats& stats);
    void Destroy();
};

/// Camera-facing quads streamed every frame, drawn into the scene target.
struct ParticlePass {
    GlProgram program;
    GLuint vao = 0, vbo = 0, ibo = 0;
    size_t capacity = 0;
    std::vector<ParticleVertex> vertices;

    void Draw(const FrameDescription& frame, RenderStats& stats);
    void Destroy();
};

/// The lit and unlit surfaces and the particles into the scene's own target
/// (multisampled when asked), resolved into a texture for the composite.
struct ScenePass {
    GlProgram lit, unlit;
    SurfaceUniforms litUniforms, unlitUniforms;
    int samples = 0;
    int width = 0, height = 0;
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    GLuint resolveFbo = 0, resolveTexture = 0, resolveDepth = 0;

    void Render(const FrameDescription& frame, const DrawLists& lists, const ShadowPass& shadow,
                ParticlePass& particles, int targetWidth, int targetHeight, RenderStats& stats);
    /// The same straight into the window (which has depth), over `composite`'s
    /// backdrop, every program laying on the vignette itself: the composite then adds nothing.
    void RenderIntoWindow(const FrameDescription& frame, const DrawLists& lists, const ShadowPass& shadow,
                          ParticlePass& particles, struct CompositePass& composite, int windowWidth,
                          int windowHeight, RenderStats& stats);
    void Destroy();

private:
    /// Opaque surfaces, then transparent ones and the particles, into the bound
    /// target of `viewWidth` x `viewHeight`; with `vignette` each lays it on.
    void DrawSurfaces(const FrameDescription& frame, const DrawLists& lists, const ShadowPass& shadow,
                      ParticlePass& particles, bool vignette, int viewWidth, int viewHeight,
                      RenderStats& stats);
    void EnsureTargets(int targetWidth, int targetHeight);
    void DestroyTargets();
    void DrawSurface(const FrameDescription& frame, const DrawItem& item, const GpuMesh& gpu,
                     const ShadowPass& shadow, RenderStats& stats);
    void Resolve();
};

/// The scene texture laid over the backdrop gradient and vignetted, into the window.
struct CompositePass {
    GlProgram program;
    /// The same program without the scene: the backdrop and its vignette alone.
    GlProgram backdrop;
    GLuint emptyVao = 0;

    /// The backdrop into the bound target, under a scene drawn straight into the window.
    void DrawBackdrop(const FrameDescription& frame, RenderStats& stats);

    void Render(const FrameDescription& frame, GLuint sceneTexture, int width, int height,
                RenderStats& stats);
    void Destroy();
};

/// The UI and its text, rebuilt on the CPU every frame, over the composite at full resolution.
struct UiPass {
    GlProgram program;
    GLuint vao = 0, vbo = 0, atlasTexture = 0;
    uint32_t atlasRevision = UINT32_MAX;
    std::shared_ptr<Font> font;
    std::vector<Font::Quad> glyphQuads;
    std::vector<UiVertex> vertices;

    void Draw(const FrameDescription& frame, int width, int height, RenderStats& stats);
    void Destroy();
};

struct Renderer::Impl {
    bool ready = false;
    RendererConfig config;
    RenderStats stats;
    uint64_t frameIndex = 0;
    /// The size of the frame last drawn (what ReadPixels reads).
    int lastWidth = 0, lastHeight = 0;
    /// Pixels per side of the scene against the window's (SetSceneScale).
    float sceneScale = 1.0f;
    /// The window has a depth buffer, so the scene can be drawn straight into it.
    bool windowHasDepth = false;

    MeshCache meshes;
    DrawLists lists;
    ShadowPass shadow;
    ScenePass scene;
    ParticlePass particles;
    CompositePass composite;
    UiPass ui;

    bool BuildPrograms(std::string& error);
    void Destroy();
};

}  // namespace Engine
