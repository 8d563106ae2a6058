#pragma once
// The GLES 3.0 renderer. Draws a FrameDescription into the current GL
// context's default framebuffer: shadow map, gradient background, lit meshes,
// particles, vignette post-process, then the UI.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/frame.h"
#include "engine/render/image_io.h"

namespace Engine {

class Font;

/// Resolves a GL entry point by name (the platform's GlLoader()).
using GlLoaderFunction = void* (*)(const char* name);

/// Quality knobs fixed at initialisation.
struct RendererConfig {
    /// Multisample anti-aliasing of the 3D scene; 0 turns it off. Clamped to what the GPU offers.
    int msaaSamples = 4;
    /// Side of the square shadow map in texels; 0 turns shadows off.
    int shadowMapSize = 1024;
    /// The cheaper lighting: one shadow-map tap instead of five and no pow per pixel.
    bool cheapLighting = false;
    /// Without multisampling, at full scale, into a window with depth: the
    /// scene straight into the window, with no composite. False keeps the composite.
    bool drawIntoWindow = true;
};

/// How much the 3D look may cost. High is the full look; Low drops MSAA,
/// halves the shadow map and lights more cheaply; Auto is High on a GPU and Low on a rasteriser that
/// runs on the CPU, where those two are most of a frame and of its memory.
enum class RenderQuality { Auto, Low, High };

/// True when `glRenderer` (GL_RENDERER) names a CPU rasteriser: llvmpipe,
/// softpipe, SwiftShader, a "Software Rasterizer" or "software" in any case.
bool IsSoftwareRasterizer(std::string_view glRenderer);
/// The knobs for `quality` on the implementation named `glRenderer`.
RendererConfig RendererConfigFor(RenderQuality quality, std::string_view glRenderer);

/// Counters of the last Render call.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    /// Glyphs of UI text drawn.
    int textGlyphs = 0;
    /// Meshes uploaded (new or changed) during the frame.
    int meshUploads = 0;
    /// Meshes currently held on the GPU.
    int cachedMeshes = 0;
    /// CPU time spent inside Render, milliseconds (GL may still be working afterwards).
    double cpuMilliseconds = 0.0;
};

/// Owns every GL object it creates; create, use and destroy it on the thread
/// whose GL context is current, and destroy it before the context goes away.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Loads GL through `loader` and builds shaders. On failure returns false and fills `error`.
    bool Initialize(GlLoaderFunction loader, std::string& error, const RendererConfig& config = {});
    /// True after a successful Initialize.
    bool IsReady() const;
    /// Releases every GL object; called by the destructor too.
    void Shutdown();

    /// The font for UI text (shared with the game for measuring). Text is skipped without one.
    void SetFont(std::shared_ptr<Font> font);
    const std::shared_ptr<Font>& GetFont() const;

    /// Draws one frame at the camera's viewport size. Does not swap buffers.
    void Render(const FrameDescription& frame);
    /// Pixels per side of the 3D scene against the window's, from 0.5 to 1
    /// (clamped; 1 to begin with): the scene is drawn at that size and laid
    /// over the window's, the UI and its text always at the window's own.
    void SetSceneScale(float scale);
    float SceneScale() const;
    /// Reads back the frame just rendered (before the swap), top row first.
    Image ReadPixels() const;
    /// Blocks until the GPU has finished every command so far (frame timing only).
    void Finish() const;
    /// Fills the current window with one colour, without any shader and before
    /// any renderer exists: the frame shown while the real frame's shaders are
    /// still being compiled. False when the loader lacks the entry points.
    static bool ClearScreen(GlLoaderFunction loader, int width, int height, glm::vec4 color);
    /// GL_RENDERER of the current context, read through `loader` before any
    /// renderer exists (to choose its RendererConfig); empty when unavailable.
    static std::string CurrentGlRenderer(GlLoaderFunction loader);
    /// Name of the GL implementation ("OpenGL ES 3.2 Mesa ... (llvmpipe)").
    std::string DeviceDescription() const;
    const RenderStats& LastStats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
