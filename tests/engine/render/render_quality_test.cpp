#include <gtest/gtest.h>

#include <string>

#include "engine/render/renderer.h"

namespace Engine {
namespace {

// The knobs each quality gives on a CPU rasteriser and on a GPU: Auto follows
// the renderer's name, an explicit choice wins either way.
TEST(RenderQuality, AutoIsLowOnlyOnACpuRasteriserAndAnExplicitChoiceWins) {
    struct Case {
        RenderQuality quality;
        const char* renderer;
        int msaa;
        int shadow;
    };
    const Case cases[] = {
        {RenderQuality::Auto, "llvmpipe (LLVM 15.0.6, 256 bits)", 0, 512},
        {RenderQuality::Auto, "Google SwiftShader", 0, 512},
        {RenderQuality::Auto, "Software Rasterizer", 0, 512},
        {RenderQuality::Auto, "softpipe", 0, 512},
        {RenderQuality::Auto, "Mali-G78", 4, 1024},
        {RenderQuality::Auto, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 4, 1024},
        {RenderQuality::Auto, "", 4, 1024},
        {RenderQuality::High, "llvmpipe (LLVM 15.0.6, 256 bits)", 4, 1024},
        {RenderQuality::Low, "Adreno (TM) 650", 0, 512},
    };
    for (const Case& c : cases) {
        const RendererConfig config = RendererConfigFor(c.quality, c.renderer);
        EXPECT_EQ(config.msaaSamples, c.msaa) << c.renderer << " quality " << static_cast<int>(c.quality);
        EXPECT_EQ(config.shadowMapSize, c.shadow) << c.renderer << " quality " << static_cast<int>(c.quality);
        EXPECT_EQ(config.cheapLighting, c.msaa == 0)
            << c.renderer << " lights cheaply exactly when it is Low";
    }
    // High is exactly the renderer's own defaults: the look on a GPU is unchanged.
    EXPECT_EQ(RendererConfigFor(RenderQuality::High, "").msaaSamples, RendererConfig{}.msaaSamples);
    EXPECT_EQ(RendererConfigFor(RenderQuality::High, "").shadowMapSize, RendererConfig{}.shadowMapSize);
    EXPECT_EQ(RendererConfigFor(RenderQuality::High, "").cheapLighting, RendererConfig{}.cheapLighting);
}

}  // namespace
}  // namespace Engine
