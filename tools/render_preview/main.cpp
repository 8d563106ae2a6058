// render_preview: renders the sample level offscreen and writes it as a PNG.
// Also a smoke test of the platform and renderer, and their frame timer.
//
//   render_preview --out FILE.png [--width 540 --height 960] [--frames N] [--font FILE.ttf]
//                  [--msaa SAMPLES] [--shadow-map SIZE]
//   render_preview --icon SIZE --out FILE.png|FILE.bmp
//
// --icon draws the game's icon: the sample level's front stage close up, a
// square of SIZE pixels without the HUD; a .bmp is what SDL loads for the
// window's icon.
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

// Defaults that main's argument loop overwrites, so a run with only --out draws one 540 x 960
// frame. The renderer's own defaults stay unless --msaa or --shadow-map is given.
struct Options {
    std::string out;
    std::string font = kDefaultFont;
    int width = 540;
    int height = 960;
    int frames = 1;
    bool icon = false;
    Engine::RendererConfig renderer;
};

// A 32-bit BMP, bottom row first, as SDL_LoadBMP reads it with its alpha.
bool WriteBmp(const std::string& path, const Engine::Image& image) {
    // A byte count, not a pixel count: 540 x 960 gives 518400 * 4 = 2073600.
    const uint32_t pixels = static_cast<uint32_t>(image.width * image.height) * 4;
    // 122 is the 14-byte file header plus the 108-byte info header. The zero fill supplies every
    // header field not set below, and rows of 4-byte pixels need no padding.
    std::vector<uint8_t> file(122 + pixels, 0);
    // Stores the low byte first, as BMP requires, whatever the host's byte order: 122 becomes 7a
    // 00 00 00.
    auto put32 = [&file](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 122);
    put32(14, 108);  // BITMAPV4HEADER, which carries the channel masks
    put32(18, static_cast<uint32_t>(image.width));
    // A positive height declares the rows bottom-up, which the row flip in the pixel loop has to
    // match.
    put32(22, static_cast<uint32_t>(image.height));
    // Planes and bits per pixel are 16-bit fields; their high bytes stay zero from the fill.
    file[26] = 1;
    file[28] = 32;
    put32(30, 3);  // BI_BITFIELDS
    put32(34, pixels);
    // Masks for red, green, blue and alpha. Read as a little-endian word, they put the bytes in
    // the order blue, green, red, alpha, so they must change together with the swizzle below.
    put32(54, 0x00ff0000u);
    put32(58, 0x0000ff00u);
    put32(62, 0x000000ffu);
    put32(66, 0xff000000u);
    put32(70, 0x73524742u);  // "sRGB"
    // ReadPixels gives rows top first.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* in = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            // Flips the rows: with a height of 960, input row 0 lands in file row 959.
            uint8_t* out = &file[122 + (static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4];
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = in[3];
        }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // fclose comes first in the condition so the file is closed even after a short write, and an
    // error while flushing the last bytes also counts as failure.
    return std::fclose(f) == 0 && written;
}

// Returns the exit code, so that main can print the message and leave in one statement.
int Usage(const char* message) {
    std::fprintf(
        stderr,
        "render_preview: %s\n"
        "usage: render_preview --out FILE.png [--width 540 --height 960] [--frames N] [--font FILE.ttf]\n"
        "                      [--msaa SAMPLES] [--shadow-map SIZE (0 = no shadows)]\n"
        "       render_preview --icon SIZE --out FILE.png|FILE.bmp   (the game's icon)\n",
        message);
    return 2;
}

// Takes a copy because sorting would reorder the caller's samples. An even count yields the upper
// of the two middle values: {1, 2, 3, 4} gives 3. No samples give 0.
double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

// Exits with 2 for bad arguments and 1 for an error in a later step. The platform has to be open
// before the renderer starts, since the renderer gets its GL functions through the platform's
// loader.
int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Consumes the following argument by advancing i. At the end of the list it returns null,
        // which fails the option's condition, so the chain falls through to the usage error.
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
        } else if (arg == "--icon" && (value = next())) {
            options.icon = true;
            // Sets both sides, so --icon 256 means 256 x 256. Options apply in order, and a later
            // --width or --height replaces its side again.
            options.width = options.height = std::atoi(value);
        } else if (arg == "--shadow-map" && (value = next())) {
            options.renderer.shadowMapSize = std::atoi(value);
        } else {
            return Usage(("unknown or incomplete argument '" + arg + "'").c_str());
        }
    }
    if (options.out.empty()) return Usage("--out is required");
    // atoi returns 0 for text without a leading number, so "--width abc" is caught here too.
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
    if (!platform->Open(window, error)) {
        std::fprintf(stderr, "render_preview: %s\n", error.c_str());
        return 1;
    }
    Engine::Renderer renderer;
    if (!renderer.Initialize(platform->GlLoader(), error, options.renderer)) {
        std::fprintf(stderr, "render_preview: renderer: %s\n", error.c_str());
        return 1;
    }
    if (auto font = Engine::Font::Load(options.font, error)) {
        renderer.SetFont(std::move(font));
    } else {
        std::fprintf(stderr, "render_preview: %s; drawing without text\n", error.c_str());
    }

    // The scene is laid out for the pixels really drawn to, which can differ from the requested
    // window size on high-density displays.
    const Engine::PixelSize drawable = platform->DrawableSize();
    Engine::Preview::PreviewScene scene(drawable.width, drawable.height);
    // Has to precede the first Render, because it replaces the camera and rebuilds the draw list.
    if (options.icon) scene.FrameAsIcon();

    std::vector<double> frameMs, buildMs, submitMs;
    for (int frame = 0; frame < options.frames; ++frame) {
        const auto t0 = std::chrono::steady_clock::now();
        // Frame 0 shows the scene as constructed. The step is fixed, so the scene time in the
        // picture depends on --frames and not on the machine's speed: 61 frames end one second in.
        if (frame > 0) scene.Update(1.0f / 60.0f);
        const auto t1 = std::chrono::steady_clock::now();
        renderer.Render(scene.Frame());
        // Waits for the GPU before t2 is taken, so the frame time covers drawing and not just
        // submitting.
        renderer.Finish();
        const auto t2 = std::chrono::steady_clock::now();
        // The first frame uploads meshes and glyphs; it is not a steady-state frame.
        if (frame > 0 || options.frames == 1) {
            // Ten frames give nine samples. A single frame is sampled itself, and its build time
            // is close to zero because no Update ran.
            buildMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            submitMs.push_back(renderer.LastStats().cpuMilliseconds);
            frameMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        }
    }
    const Engine::Image image = renderer.ReadPixels();
    // The match is case-sensitive and needs at least one character before the extension; any other
    // name selects PNG.
    const bool bmp = options.out.size() > 4 && options.out.compare(options.out.size() - 4, 4, ".bmp") == 0;
    if (bmp && !WriteBmp(options.out, image)) error = "cannot write '" + options.out + "'";
    if (bmp ? !error.empty() : !Engine::WritePng(options.out, image.width, image.height, image.rgba, error)) {
        std::fprintf(stderr, "render_preview: %s\n", error.c_str());
        return 1;
    }
    // These counts describe the last frame only, while the medians below cover all sampled frames.
    const Engine::RenderStats& stats = renderer.LastStats();
    std::printf("render_preview: wrote %s (%dx%d) on %s\n", options.out.c_str(), image.width, image.height,
                renderer.DeviceDescription().c_str());
    std::printf("  %d draw calls, %d triangles, %d meshes cached\n", stats.drawCalls, stats.triangles,
                stats.cachedMeshes);
    std::printf(
        "  median over %zu frames: frame %.2f ms (render + GPU finish), draw-list build %.3f ms, "
        "Render() CPU %.3f ms\n",
        frameMs.size(), Median(frameMs), Median(buildMs), Median(submitMs));
    // GL objects can be released only while their context exists, so the renderer goes before the
    // platform.
    renderer.Shutdown();
    platform->Close();
    return 0;
}
