/*
 * Implements the platform interface without a window: graphics calls report nothing or do nothing,
 * and sound and vibration are stubs. The one piece of state is a pixel size, set by Open, updated
 * as resize events are polled and read by DrawableSize.
 */
#include "engine/platform/headless/headless_platform.h"

namespace Engine {

namespace {

class HeadlessPlatform final : public Platform {
public:
    bool Open(const WindowConfig& config, std::string& error) override {
        // A size such as 640x0 fails here with the numbers in the message, and size_ keeps its
        // previous value.
        if (config.width <= 0 || config.height <= 0) {
            error = "headless platform: window size must be positive, got " + std::to_string(config.width) +
                    "x" + std::to_string(config.height);
            return false;
        }
        size_ = {config.width, config.height};
        return true;
    }
    void Close() override {}
    bool HasGraphics() const override { return false; }
    GlProcLoader GlLoader() const override { return nullptr; }
    PixelSize DrawableSize() const override { return size_; }
    void SwapBuffers() override {}
    void PumpEvents() override {}
    std::string DataDirectory() const override { return ExecutableDirectory() + "data/"; }

    bool PollEvent(Event& out) override {
        // The base class supplies the event; the size changes when a resize is polled, so
        // DrawableSize reports the old one until then.
        if (!Platform::PollEvent(out)) return false;
        // An injected resize stands for the system resizing the window.
        if (out.type == EventType::WindowResized) size_ = {out.resize.width, out.resize.height};
        return true;
    }

private:
    PixelSize size_;
};

}  // namespace

std::unique_ptr<Platform> CreateHeadlessPlatform() {
    return std::make_unique<HeadlessPlatform>();
}

}  // namespace Engine

namespace Engine {

std::unique_ptr<AudioOutput> OpenHeadlessAudioOutput(const AudioOutputConfig&, AudioRenderCallback, void*,
                                                     std::string& error) {
    error = "the headless build has no sound device";
    return nullptr;
}

void HeadlessVibrate(const int*, int) {}

}  // namespace Engine
