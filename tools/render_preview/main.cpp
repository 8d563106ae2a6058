// render_preview: renders the sample level offscreen and writes it as a PNG.
// Also a smoke test of the platform and renderer, and their frame timer.
//
//   render_preview --out FILE.png [--width 540 --height 960] [--frames N] [--font FILE.ttf]
//                  [--msaa SAMPLES] [--shadow-map SIZE]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "tools/render_preview/preview_scene.h"

namespace {

// Where Debian's fonts-comfortaa puts the game's font; the game itself loads its own copy from data/.
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

// Command-line values over their defaults. out has no default and must be given; renderer keeps
// the engine's own defaults unless --msaa or --shadow-map changes them.
struct Options {
    std::string out;
    std::string font = kDefaultFont;
    int width = 540;
    int height = 960;
    int frames = 1;
    Engine::RendererConfig renderer;
};

// Returns 2 so that a caller can print and leave in one statement.
int Usage(const char* message) {
    std::fprintf(
        stderr,
        "render_preview: %s\n"
        "usage: render_preview --out FILE.png [--width 540 --height 960] [--frames N] [--font FILE.ttf]\n"
        "                      [--msaa SAMPLES] [--shadow-map SIZE (0 = no shadows)]\n",
        message);
    return 2;
}

// Takes a copy, so sorting leaves the caller's samples in order. With an even count it picks the
// upper of the two middle values: 1, 2, 3, 4 gives index 2, which is 3. No samples give 0.
double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Steps i on to the option's value, or gives null at the end of the line. The && in each
        // branch calls it only after the name has matched, so a failed comparison swallows
        // nothing, and an option without its value drops through to the last branch.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* value = nullptr;
        if (arg == "--out" && (value = next())) {
            options.out = value;
        } else if (arg == "--font" && (value = next())) {
            options.font = value;
        } else if (arg == "--width" && (value = next())) {
            options.width = std::atoi(value);
        } else if (arg == "--height" && (value = next())) {
            options.height = std::atoi(value);
        } else if (arg == "--frames" && (value = next())) {
            options.frames = std::atoi(value);
        } else if (arg == "--msaa" && (value = next())) {
            options.renderer.msaaSamples = std::atoi(value);
        } else if (arg == "--shadow-map" && (value = next())) {
            options.renderer.shadowMapSize = std::atoi(value);
        } else {
            return Usage(("unknown or incomplete argument '" + arg + "'").c_str());
        }
    }
    if (options.out.empty()) return Usage("--out is required");
    // atoi turns text that is not a number into 0, so '--width abc' is turned away here too.
    if (options.width <= 0 || options.height <= 0 || options.frames <= 0) {
        return Usage("--width, --height and --frames must be positive");
    }

    std::unique_ptr<Engine::Platform> platform = Engine::CreatePlatform();
    Engine::WindowConfig window;
    window.title = "Socketfall preview";
    window.width = options.width;
    window.height = options.height;
    window.hidden = true;
    window.offscreenWithoutDisplay = true;
    std::string error;
    // The window has to be open before the renderer starts, which gets its GL functions from the
    // platform.
    if (!platform->Open(window, error)) {
        std::fprintf(stderr, "render_preview: %s\n", error.c_str());
        return 1;
    }
    Engine::Renderer renderer;
    if (!renderer.Initialize(platform->GlLoader(), error, options.renderer)) {
        std::fprintf(stderr, "render_preview: renderer: %s\n", error.c_str());
        return 1;
    }
    // A font that fails to load does not end the run, unlike the window and the renderer above.
    if (auto font = Engine::Font::Load(options.font, error)) {
        renderer.SetFont(std::move(font));
    } else {
        std::fprintf(stderr, "render_preview: %s; drawing without text\n", error.c_str());
    }

    // The scene is sized from the drawable and not from the options, since the two can differ, as
    // on high-density displays.
    const Engine::PixelSize drawable = platform->DrawableSize();
    Engine::Preview::PreviewScene scene(drawable.width, drawable.height);

    std::vector<double> frameMs, buildMs, submitMs;
    for (int frame = 0; frame < options.frames; ++frame) {
        // t0 to t1 is the scene update, t1 to t2 the rendering. Frame 0 shows the scene as
        // constructed, and the fixed step ties scene time to the frame count and not to the
        // machine's speed: 61 frames end at 1.0 s.
        const auto t0 = std::chrono::steady_clock::now();
        if (frame > 0) scene.Update(1.0f / 60.0f);
        const auto t1 = std::chrono::steady_clock::now();
        renderer.Render(scene.Frame());
        // Without this wait t2 could be taken while the GPU is still working, and the frame time
        // would miss part of the cost.
        renderer.Finish();
        const auto t2 = std::chrono::steady_clock::now();
        // The first frame uploads meshes and glyphs; it is not a steady-state frame.
        if (frame > 0 || options.frames == 1) {
            // Ten frames give nine samples; a single-frame run keeps its only one, so the medians
            // have something to work on.
            buildMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            submitMs.push_back(renderer.LastStats().cpuMilliseconds);
            frameMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        }
    }
    const Engine::Image image = renderer.ReadPixels();
    if (!Engine::WritePng(options.out, image.width, image.height, image.rgba, error)) {
        std::fprintf(stderr, "render_preview: %s\n", error.c_str());
        return 1;
    }
    const Engine::RenderStats& stats = renderer.LastStats();
    std::printf("render_preview: wrote %s (%dx%d) on %s\n", options.out.c_str(), image.width, image.height,
                renderer.DeviceDescription().c_str());
    std::printf("  %d draw calls, %d triangles, %d meshes cached\n", stats.drawCalls, stats.triangles,
                stats.cachedMeshes);
    std::printf(
        "  median over %zu frames: frame %.2f ms (render + GPU finish), draw-list build %.3f ms, "
        "Render() CPU %.3f ms\n",
        frameMs.size(), Median(frameMs), Median(buildMs), Median(submitMs));
    // The renderer goes first, while the GL context its resources live in still exists.
    renderer.Shutdown();
    platform->Close();
    return 0;
}
