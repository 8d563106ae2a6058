/*
 * Runs the engine's platform layer inside a web page: sizes the canvas to the window, holds its
 * WebGL2 context and turns DOM events into engine events. The browser calls the static handlers
 * between frames with the platform object as user data; they convert CSS pixels to drawable pixels
 * with the origin at the lower left and pass the result to Enqueue. Those handlers hold a raw
 * pointer to the object, so they are registered only once a context exists and removed before it
 * is destroyed. The frame function, the page probe and the context-loss hooks live in
 * function-local statics instead, because plain C entry points have to reach them without an
 * object. The small JavaScript functions at the top carry what Emscripten's own calls do not
 * cover, and they skip page hooks that the page has not defined.
 */
#include "engine/platform/web/web_platform.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {

namespace {

// A CSS selector, used as the target of the context, the size calls and the canvas events.
// JsPlaceCanvas goes through Module.canvas, so both must lead to the same element.
constexpr const char* kCanvas = "#canvas";
// The one finger the game follows; further fingers are ignored.
constexpr int kFingerPointerId = 1;

// clang-format off
EM_JS(void, JsReadSafeArea, (double* out), {
    // env() only resolves inside CSS: a hidden probe element carries the insets as padding.
    var probe = document.getElementById("sf-safe-area");
    if (!probe) {
        probe = document.createElement("div");
        probe.id = "sf-safe-area";
        probe.style.cssText = "position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;" +
            "padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)";
        // The element stays in the page, so later calls find it by its id and only read its style
        // again.
        document.body.appendChild(probe);
    }
    var s = getComputedStyle(probe);
    HEAPF64[(out >> 3) + 0] = parseFloat(s.paddingLeft) || 0;
    HEAPF64[(out >> 3) + 1] = parseFloat(s.paddingTop) || 0;
    HEAPF64[(out >> 3) + 2] = parseFloat(s.paddingRight) || 0;
    HEAPF64[(out >> 3) + 3] = parseFloat(s.paddingBottom) || 0;
});

// The pattern arrives as a byte address in the module's memory; shifting it right by 2 gives the
// index into the 32-bit view, so address 1024 with i = 1 reads HEAP32[257]. The numbers are copied
// into a real array because navigator.vibrate takes no pointer. An exception ends here, as
// vibration is optional.
EM_JS(void, JsVibrate, (const int* pattern, int count), {
    try {
        if (!navigator.vibrate) return;
        var p = [];
        for (var i = 0; i < count; ++i) p.push(HEAP32[(pattern >> 2) + i]);
        navigator.vibrate(p);
    } catch (e) {}
});

// `out` must have room for two doubles and be 8-byte aligned, since the shift by 3 drops the low
// bits of the address.
EM_JS(void, JsWindowSize, (double* out), {
    HEAPF64[(out >> 3) + 0] = window.innerWidth;
    HEAPF64[(out >> 3) + 1] = window.innerHeight;
});

EM_JS(void, JsPlaceCanvas, (double left), {
    Module["canvas"].style.left = left + "px";
});

// UTF8ToString makes a JavaScript copy, so the C string need not outlive the call.
EM_JS(void, JsShowError, (const char* text), {
    if (typeof window["socketfallFailed"] === "function") window["socketfallFailed"](UTF8ToString(text));
});

EM_JS(void, JsShowNotice, (const char* text), {
    if (typeof window["socketfallNotice"] === "function") window["socketfallNotice"](UTF8ToString(text));
});

EM_JS(void, JsHideLoading, (), {
    if (typeof window["socketfallLoaded"] === "function") window["socketfallLoaded"]();
});

// Each state() call runs the C++ probe afresh, parses its JSON and adds the sound counters and a
// coordinate helper. The probe's text must therefore be a JSON object; with no probe set,
// socketfall_probe answers an empty one.
EM_JS(void, JsInstallProbe, (), {
    window["socketfall"] = {
        "state": function() {
            var text = UTF8ToString(Module["_socketfall_probe"]());
            var state = JSON.parse(text);
            // Drawable pixels (origin lower-left) to the page's CSS pixels (origin top-left).
            var canvas = Module["canvas"];
            // The rectangle and the two ratios are fixed when state() is called, so a toPage kept
            // across a resize gives old positions; call state() again after one.
            var r = canvas.getBoundingClientRect();
            var kx = r.width / canvas.width, ky = r.height / canvas.height;
            var audio = Module["socketfallAudio"];
            state["audio"] = audio ? {"state": audio.ctx.state, "blocks": audio.blocks, "peak": audio.peak, "silentFrames": audio.silentFrames} : null;
            // For an 800x1600 canvas shown at 400x800 from the page's corner both ratios are 0.5,
            // and the point [200, 1200] becomes x = 100, y = (1600 - 1200) * 0.5 = 200.
            state["toPage"] = function(p) { return {"x": r.left + p[0] * kx, "y": r.top + (canvas.height - p[1]) * ky}; };
            return state;
        }
    };
});

// A restored context has none of the lost one's extensions: the same ones are asked for again.
EM_JS(void, JsEnableExtensionsAgain, (int handle), {
    var context = GL.contexts[handle];
    if (!context) return;
    context.initExtensionsDone = false;
    GL.initExtensions(context);
});

// The || binds tighter than the ?:, so either flag gives 1; flags the page never set are undefined
// and give 0.
EM_JS(int, JsHoldsStill, (), {
    return window["socketfallHandedOver"] || window["socketfallTurnHint"] ? 1 : 0;
});

// Only the presence of the parameter counts: ?probe=0 asks for the probe just as ?probe does.
EM_JS(int, JsProbeRequested, (), {
    return new URLSearchParams(location.search).has("probe") ? 1 : 0;
});
// clang-format on

struct GraphicsLossSlots {
    // Both hooks start empty, and the context handlers test each one before calling it.
    std::function<void()> lost;
    std::function<void()> restored;
};
GraphicsLossSlots& GraphicsLoss() {
    static GraphicsLossSlots slots;
    return slots;
}

std::function<std::string()>& ProbeSlot() {
    static std::function<std::string()> probe;
    return probe;
}

// Works on the browser's `code`, which names the key's position and not the letter it types.
// "KeyC" gives 'C' - 'A' = 2, so Key::A + 2, and "Digit7" gives Key::Num0 + 7; this needs the
// letters and the digits to be consecutive in Key. The check for the closing zero keeps longer
// names from matching by their beginning.
Key MapKey(const char* code) {
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0')
        return static_cast<Key>(static_cast<int>(Key::A) + (code[3] - 'A'));
    if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == '\0')
        return static_cast<Key>(static_cast<int>(Key::Num0) + (code[5] - '0'));
    struct Named {
        const char* code;
        Key key;
    };
    static const Named kNamed[] = {
        {"Space", Key::Space},         {"Escape", Key::Escape}, {"Enter", Key::Enter},
        {"Backspace", Key::Backspace}, {"Tab", Key::Tab},       {"ArrowLeft", Key::Left},
        {"ArrowRight", Key::Right},    {"ArrowUp", Key::Up},    {"ArrowDown", Key::Down}};
    for (const Named& n : kNamed)
        if (std::strcmp(code, n.code) == 0) return n.key;
    return Key::Unknown;
}

// An open platform has a nonzero context_ and its callbacks registered; a closed one has neither.
// The callbacks keep `this`, so the object must stay at one address while open.
class WebPlatform final : public Platform {
public:
    ~WebPlatform() override { Close(); }

    // A second call on an open platform succeeds without doing anything. A failed call registers
    // no callbacks and leaves context_ at 0, so it can be tried again.
    bool Open(const WindowConfig& config, std::string& error) override {
        if (context_) return true;
        // Runs before the context is created, so the drawing buffer starts at its final size and
        // DrawableSize is right as soon as Open returns.
        FitCanvas();
        EmscriptenWebGLContextAttributes attributes;
        emscripten_webgl_init_context_attributes(&attributes);
        attributes.majorVersion = 2;
        attributes.minorVersion = 0;
        // Without alpha the canvas is opaque, so alpha values left by the renderer do not let the
        // page show through.
        attributes.alpha = EM_FALSE;
        // The scene has depth in the renderer's own targets; the canvas needs none.
        attributes.depth = EM_FALSE;
        attributes.stencil = EM_FALSE;
        attributes.antialias = EM_TRUE;
        attributes.premultipliedAlpha = EM_FALSE;
        // The canvas contents are not kept once presented, so a frame has to draw the whole
        // picture and not build on the last one.
        attributes.preserveDrawingBuffer = EM_FALSE;
        attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
        context_ = emscripten_webgl_create_context(kCanvas, &attributes);
        // Only a positive handle is a context. The value goes back to 0 because Close and
        // HasGraphics test for exactly that.
        if (context_ <= 0) {
            error = "this browser offers no WebGL2";
            context_ = 0;
            return false;
        }
        emscripten_webgl_make_context_current(context_);
        EmscriptenVisibilityChangeEvent status;
        // If the browser cannot tell, the page counts as visible; the || then also skips `status`,
        // which was not filled in.
        visible_ = emscripten_get_visibility_status(&status) != EMSCRIPTEN_RESULT_SUCCESS || !status.hidden;
        RegisterCallbacks(true);
        return true;
    }

    void Close() override {
        if (!context_) return;
        // The callbacks go first, so no event can reach this object with its context gone. The
        // destructor relies on this too.
        RegisterCallbacks(false);
        emscripten_webgl_destroy_context(context_);
        context_ = 0;
    }

    bool HasGraphics() const override { return context_ != 0; }
    GlProcLoader GlLoader() const override { return context_ ? &emscripten_webgl_get_proc_address : nullptr; }
    PixelSize DrawableSize() const override { return drawable_; }
    // The browser presents the canvas when the animation frame returns.
    void SwapBuffers() override {}
    // Browser events arrive through the callbacks between frames.
    void PumpEvents() override {}
    std::string DataDirectory() const override { return "/data/"; }

    SafeAreaInsets SafeArea() const override {
        double css[4] = {0, 0, 0, 0};
        JsReadSafeArea(css);
        // The insets come in CSS pixels and the engine works in drawable pixels: 47 CSS pixels at
        // scale 2 become 94. The order left, top, right, bottom must match what JsReadSafeArea
        // writes.
        const auto px = [this](double v) { return static_cast<float>(v * scale_); };
        SafeAreaInsets insets;
        insets.left = px(css[0]);
        insets.top = px(css[1]);
        insets.right = px(css[2]);
        insets.bottom = px(css[3]);
        return insets;
    }
    bool Visible() const override { return visible_; }

private:
    // Canvas at the page's size in CSS pixels, its backing store at the capped
    // pixel ratio. A wide window (a desktop browser, a phone turned sideways)
    // is filled too: the HUD keeps to the shorter side and the level takes the width.
    void FitCanvas() {
        double size[2] = {0, 0};
        JsWindowSize(size);
        // A page can report a size of 0; at least 1 keeps the canvas and the viewport from
        // becoming empty.
        const double pageWidth = std::max(1.0, size[0]);
        cssHeight_ = std::max(1.0, size[1]);
        cssWidth_ = pageWidth;
        left_ = std::floor((pageWidth - cssWidth_) / 2.0);
        // A ratio of 3 is held to 2, and one below 1, as on a zoomed-out page, is raised to 1. A
        // 393x852 page at ratio 3 thus gets a 786x1704 drawable.
        scale_ = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
        drawable_ = {static_cast<int>(std::lround(cssWidth_ * scale_)),
                     static_cast<int>(std::lround(cssHeight_ * scale_))};
        emscripten_set_element_css_size(kCanvas, cssWidth_, cssHeight_);
        JsPlaceCanvas(left_);
        // Setting the backing store's size clears the canvas, so its picture is gone until the
        // next frame draws.
        emscripten_set_canvas_element_size(kCanvas, drawable_.width, drawable_.height);
    }

    // Registering a null callback removes the old one, so one list serves both directions. An
    // event added here is also removed by Close, as long as its callback depends on `on`.
    void RegisterCallbacks(bool on) {
        void* self = on ? this : nullptr;
        const auto touch = on ? &WebPlatform::OnTouch : nullptr;
        emscripten_set_touchstart_callback(kCanvas, self, EM_TRUE, touch);
        emscripten_set_touchmove_callback(kCanvas, self, EM_TRUE, touch);
        emscripten_set_touchend_callback(kCanvas, self, EM_TRUE, touch);
        emscripten_set_touchcancel_callback(kCanvas, self, EM_TRUE, touch);
        const auto mouse = on ? &WebPlatform::OnMouse : nullptr;
        emscripten_set_mousedown_callback(kCanvas, self, EM_TRUE, mouse);
        // Moves and releases anywhere on the page, so a drag that leaves the canvas still ends.
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_TRUE, mouse);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_TRUE, mouse);
        const auto key = on ? &WebPlatform::OnKey : nullptr;
        // Keys are taken from the window, so the canvas need not have the focus.
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, key);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, key);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE,
                                       on ? &WebPlatform::OnResize : nullptr);
        emscripten_set_visibilitychange_callback(self, EM_FALSE, on ? &WebPlatform::OnVisibility : nullptr);
        emscripten_set_webglcontextlost_callback(kCanvas, self, EM_FALSE,
                                                 on ? &WebPlatform::OnContextLost : nullptr);
        emscripten_set_webglcontextrestored_callback(kCanvas, self, EM_FALSE,
                                                     on ? &WebPlatform::OnContextRestored : nullptr);
    }

    // Taken (EM_TRUE prevents the default): without that the browser never gives the context back.
    static EM_BOOL OnContextLost(int, const void*, void* user) {
        auto* self = static_cast<WebPlatform*>(user);
        Event event;
        // visible_ stays as it is, and OnContextRestored sends no matching FocusGained.
        event.type = EventType::FocusLost;
        self->Enqueue(event);
        if (GraphicsLoss().lost) GraphicsLoss().lost();
        return EM_TRUE;
    }

    static EM_BOOL OnContextRestored(int, const void*, void* user) {
        auto* self = static_cast<WebPlatform*>(user);
        // The order matters: the context must be current and its extensions back before the
        // `restored` hook runs, since that hook may create GL objects which need both. The handle
        // is the same as before the loss.
        emscripten_webgl_make_context_current(self->context_);
        JsEnableExtensionsAgain(static_cast<int>(self->context_));
        if (GraphicsLoss().restored) GraphicsLoss().restored();
        return EM_TRUE;
    }

    void PushPointer(EventType type, int id, double cssX, double cssY, bool pressed) {
        Event event;
        event.type = type;
        event.pointer.id = id;
        event.pointer.x = static_cast<float>(cssX * scale_);
        // Browser y grows downwards and engine y upwards. With cssHeight_ = 800 and scale_ = 2,
        // the CSS point (100, 200) becomes (200, 1200).
        event.pointer.y = static_cast<float>((cssHeight_ - cssY) * scale_);
        event.pointer.pressed = pressed;
        Enqueue(event);
    }

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
        auto* self = static_cast<WebPlatform*>(user);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            // The list also holds fingers that are merely still down; only the changed ones belong
            // to this event.
            if (!t.isChanged) continue;
            const double x = static_cast<double>(t.targetX), y = static_cast<double>(t.targetY);
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                // While one finger is followed, new ones are passed over. A second finger still
                // down when the first lifts is not taken up either: it has to touch again to get a
                // PointerDown.
                if (self->finger_ >= 0) continue;
                self->finger_ = t.identifier;
                self->PushPointer(EventType::PointerDown, kFingerPointerId, x, y, true);
            } else if (t.identifier == self->finger_) {
                if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                    self->PushPointer(EventType::PointerMove, kFingerPointerId, x, y, true);
                } else {
                    // Reached for touchend and touchcancel alike, so a touch the browser breaks
                    // off still ends with a PointerUp and no press stays stuck.
                    self->PushPointer(EventType::PointerUp, kFingerPointerId, x, y, false);
                    self->finger_ = -1;
                }
            }
        }
        // Taken: no page scroll, no zoom, no mouse events emulated after the touch.
        return EM_TRUE;
    }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
        auto* self = static_cast<WebPlatform*>(user);
        // Presses and releases count for the main button only; moves pass whatever the button
        // field holds.
        if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
        // Page coordinates; the canvas starts `left_` pixels in and at the top.
        const double x = static_cast<double>(e->clientX) - self->left_, y = static_cast<double>(e->clientY);
        switch (type) {
            case EMSCRIPTEN_EVENT_MOUSEDOWN:
                self->mouseDown_ = true;
                self->PushPointer(EventType::PointerDown, kMousePointerId, x, y, true);
                return EM_TRUE;
            case EMSCRIPTEN_EVENT_MOUSEMOVE:
                // Moves with no button held are sent as well, with `pressed` false. EM_FALSE
                // leaves the page's own handling of the move alone.
                self->PushPointer(EventType::PointerMove, kMousePointerId, x, y, self->mouseDown_);
                return EM_FALSE;
            case EMSCRIPTEN_EVENT_MOUSEUP:
                // Releases are heard on the whole document but presses only on the canvas, so a
                // release without a press of ours is dropped.
                if (!self->mouseDown_) return EM_FALSE;
                self->mouseDown_ = false;
                self->PushPointer(EventType::PointerUp, kMousePointerId, x, y, false);
                return EM_TRUE;
            default:
                return EM_FALSE;
        }
    }

    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
        auto* self = static_cast<WebPlatform*>(user);
        const Key key = MapKey(e->code);
        // Keys the game does not know stay with the browser, so F5 still reloads the page.
        if (key == Key::Unknown) return EM_FALSE;
        Event event;
        event.type = type == EMSCRIPTEN_EVENT_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
        event.key.key = key;
        // Auto-repeated presses are passed on with this flag set; telling them from a first press
        // is left to the receiver.
        event.key.repeat = e->repeat;
        self->Enqueue(event);
        return EM_TRUE;
    }

    static EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user) {
        auto* self = static_cast<WebPlatform*>(user);
        const PixelSize before = self->drawable_;
        self->FitCanvas();
        // The pixel size can stay the same while the scale changes: 1000 CSS pixels at ratio 1 and
        // 500 at ratio 2 both give 1000. FitCanvas has already updated scale_ for the pointers,
        // and the renderer has nothing to resize.
        if (self->drawable_.width == before.width && self->drawable_.height == before.height) return EM_FALSE;
        Event event;
        event.type = EventType::WindowResized;
        event.resize = {self->drawable_.width, self->drawable_.height};
        self->Enqueue(event);
        return EM_FALSE;
    }

    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        auto* self = static_cast<WebPlatform*>(user);
        const bool visible = !e->hidden;
        // A repeated report of the same state sends nothing, so a change of visibility gives
        // exactly one focus event.
        if (visible == self->visible_) return EM_FALSE;
        self->visible_ = visible;
        Event event;
        event.type = visible ? EventType::FocusGained : EventType::FocusLost;
        self->Enqueue(event);
        return EM_FALSE;
    }

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    PixelSize drawable_;
    double cssWidth_ = 1.0;
    double left_ = 0.0;
    double cssHeight_ = 1.0;
    // Drawable pixels per CSS pixel, from 1 to kMaxPixelRatio; pointers and insets must use the
    // same value as the canvas.
    double scale_ = 1.0;
    // The browser's identifier of the followed finger, or -1 for none; 0 is a valid identifier.
    // Events carry kFingerPointerId instead.
    long finger_ = -1;
    bool mouseDown_ = false;
    bool visible_ = true;
};

// emscripten_set_main_loop takes a plain function pointer, so the std::function waits here for
// LoopTrampoline to call it.
std::function<void()>& LoopSlot() {
    static std::function<void()> frame;
    return frame;
}

void LoopTrampoline() {
    LoopSlot()();
}

}  // namespace

std::unique_ptr<Platform> CreateWebPlatform() {
    return std::make_unique<WebPlatform>();
}

void RunBrowserLoop(std::function<void()> frame) {
    // Must be filled before the loop starts: with the last argument EM_TRUE the next call does not
    // return, so nothing placed after it would run.
    LoopSlot() = std::move(frame);
    // 0 fps: one frame per animation frame of the page, paced by the browser.
    emscripten_set_main_loop(&LoopTrampoline, 0, EM_TRUE);
}

bool PublishPageProbe(std::function<std::string()> probe) {
    if (!JsProbeRequested()) return false;
    // Stored before the page gets its state() function, so the first call already finds it.
    // Without the request the probe is dropped and window.socketfall stays undefined.
    ProbeSlot() = std::move(probe);
    JsInstallProbe();
    return true;
}

void OnGraphicsContextLoss(std::function<void()> lost, std::function<void()> restored) {
    // Both hooks are replaced together; an empty function switches its side off.
    GraphicsLoss() = {std::move(lost), std::move(restored)};
}

bool PageHoldsStill() {
    return JsHoldsStill() != 0;
}

void WebVibrate(const int* pattern, int count) {
    // An empty pattern would tell the browser to stop a running vibration; the check makes a count
    // of 0 do nothing instead.
    if (pattern && count > 0) JsVibrate(pattern, count);
}

void ShowPageError(const std::string& text) {
    JsShowError(text.c_str());
}

void ShowPageNotice(const std::string& text) {
    JsShowNotice(text.c_str());
}

void HideLoadingScreen() {
    JsHideLoading();
}

}  // namespace Engine

extern "C" EMSCRIPTEN_KEEPALIVE const char* socketfall_probe() {
    // Static, so the returned pointer stays valid until the next call; the page copies the text at
    // once.
    static std::string text;
    const auto& probe = Engine::ProbeSlot();
    text = probe ? probe() : std::string("{}");
    return text.c_str();
}
