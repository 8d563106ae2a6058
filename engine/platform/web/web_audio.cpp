// Sound in the browser: a Web Audio context whose script processor pulls each
// block from the game's mixer. Browsers start every context suspended until
// the page is touched, so the first touch, click or key resumes it; a hidden
// page suspends it and a shown page resumes it. Until the first touch the
// page's animation frames render the mixer into nothing, so the music keeps
// its place and the sounds of that silent time are not all heard at once on
// the touch.

#include <emscripten/emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/web/web_platform.h"

namespace Engine {

namespace {

// The output the page's audio callback renders into; one per page.
struct WebAudioState {
    AudioRenderCallback render = nullptr;
    void* user = nullptr;
    std::vector<float> block;
};
WebAudioState* gAudio = nullptr;

// clang-format off
// Returns the context's rate, or 0 when the page has no Web Audio.
EM_JS(int, JsOpenAudio, (int rate, int frames), {
    var AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return 0;
    var ctx;
    try { ctx = new AC({latencyHint: "interactive", sampleRate: rate}); }
    catch (e) { try { ctx = new AC(); } catch (e2) { return 0; } }
    var node = ctx.createScriptProcessor(frames, 0, 2);
    node.onaudioprocess = function(e) {
        var out = e.outputBuffer, n = out.length;
        var at = Module["_socketfall_web_audio_render"](n) >> 2;
        var l = out.getChannelData(0), r = out.getChannelData(1);
        if (!at) { l.fill(0); r.fill(0); return; }
        var peak = 0;
        for (var i = 0; i < n; ++i) {
            var a = HEAPF32[at + 2 * i], b = HEAPF32[at + 2 * i + 1];
            l[i] = a; r[i] = b;
            peak = Math.max(peak, Math.abs(a), Math.abs(b));
        }
        // What the page has played so far, for tests: blocks and the loudest sample.
        var st = Module["socketfallAudio"];
        st.blocks++;
        st.peak = Math.max(st.peak, peak);
    };
    node.connect(ctx.destination);
    // While the page is shown but the context is not running, the mixer is rendered and dropped.
    var last = 0, owed = 0;
    var silent = function(now) {
        var st = Module["socketfallAudio"];
        if (!st || st.ctx !== ctx) return;
        if (ctx.state !== "running" && !document.hidden && last) {
            // A quarter of a second at most: a long gap (a stalled tab) is not caught up.
            owed = Math.min(owed + (now - last) * rate / 1000, rate / 4);
            while (owed >= 1) {
                var n = Math.min(Math.floor(owed), frames);
                Module["_socketfall_web_audio_render"](n);
                owed -= n;
                st.silentFrames += n;
            }
        } else {
            owed = 0;
        }
        last = now;
        requestAnimationFrame(silent);
    };
    requestAnimationFrame(silent);
    var events = ["touchstart", "touchend", "mousedown", "keydown"];
    var wake = function() {
        if (ctx.state !== "running" && !document.hidden) ctx.resume();
        if (ctx.state === "running") events.forEach(function(t) { document.removeEventListener(t, wake, true); });
    };
    events.forEach(function(t) { document.addEventListener(t, wake, true); });
    var visibility = function() { if (document.hidden) ctx.suspend(); else if (ctx.state === "suspended") ctx.resume(); };
    document.addEventListener("visibilitychange", visibility);
    Module["socketfallAudio"] = {ctx: ctx, node: node, wake: wake, events: events, visibility: visibility, blocks: 0, peak: 0, silentFrames: 0};
    return ctx.sampleRate | 0;
});

EM_JS(void, JsCloseAudio, (), {
    var a = Module["socketfallAudio"];
    if (!a) return;
    a.node.onaudioprocess = null;
    a.node.disconnect();
    a.events.forEach(function(t) { document.removeEventListener(t, a.wake, true); });
    document.removeEventListener("visibilitychange", a.visibility);
    a.ctx.close();
    Module["socketfallAudio"] = null;
});
// clang-format on

class WebAudioOutput final : public AudioOutput {
public:
    WebAudioOutput(int rate, WebAudioState state) : rate_(rate), state_(std::move(state)) {
        gAudio = &state_;
    }
    ~WebAudioOutput() override {
        JsCloseAudio();
        gAudio = nullptr;
    }
    int SampleRate() const override { return rate_; }
    std::string DriverName() const override { return "webaudio"; }

private:
    int rate_;
    WebAudioState state_;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenWebAudioOutput(const AudioOutputConfig& config, AudioRenderCallback render,
                                                void* user, std::string& error) {
    if (gAudio) {
        error = "the page's sound is already open";
        return nullptr;
    }
    // Script processors take powers of two from 256 to 16384; phones want the larger blocks.
    int frames = 256;
    while (frames < config.bufferFrames && frames < 16384) frames *= 2;
    if (frames < 2048) frames = 2048;
    const int rate = JsOpenAudio(config.sampleRate, frames);
    if (rate <= 0) {
        error = "this browser has no Web Audio";
        return nullptr;
    }
    if (rate != config.sampleRate) {
        JsCloseAudio();
        error =
            "the browser plays at " + std::to_string(rate) + " Hz, not " + std::to_string(config.sampleRate);
        return nullptr;
    }
    WebAudioState state{render, user, std::vector<float>(static_cast<size_t>(frames) * 2)};
    return std::make_unique<WebAudioOutput>(rate, std::move(state));
}

}  // namespace Engine

// Called by the page's audio callback: renders `frames` stereo frames and returns where they are.
extern "C" EMSCRIPTEN_KEEPALIVE float* socketfall_web_audio_render(int frames) {
    Engine::WebAudioState* a = Engine::gAudio;
    if (!a || !a->render || frames <= 0) return nullptr;
    if (a->block.size() < static_cast<size_t>(frames) * 2) a->block.resize(static_cast<size_t>(frames) * 2);
    a->render(a->user, a->block.data(), frames);
    return a->block.data();
}
