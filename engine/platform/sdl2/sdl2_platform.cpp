#include "engine/platform/sdl2/sdl2_platform.h"

#include <cstdlib>
#include <vector>

#include <SDL.h>

#include "engine/platform/sdl2/sdl2_gamepad.h"
#include "engine/platform/sdl2/sdl2_input.h"

namespace Engine {

namespace {

void* LoadGlProc(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

class Sdl2Platform final : public Platform {
public:
    ~Sdl2Platform() override { Close(); }

    bool Open(const WindowConfig& config, std::string& error) override {
        Close();
        // Without a display SDL would try Wayland and X and fail; its offscreen
        // driver still gives a real GLES context on Mesa.
        if (config.hidden && config.offscreenWithoutDisplay && !DisplayAvailable())
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("SDL_Init failed: ") + SDL_GetError();
            return false;
        }
        sdlStarted_ = true;
        // A game controller is a bonus: a machine where SDL cannot watch for
        // them still gets its window. Pads already plugged in arrive as
        // device-added events with the first poll.
        gamepadsStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        // Touch and mouse are translated separately; SDL's cross-synthesised
        // copies would arrive twice.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        // A hidden window (a screenshot) only receives the finished picture; a
        // shown one may have the scene drawn straight into it, so it has depth.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, config.hidden ? 0 : 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
        flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
        // The desktop's own mode: no mode switch, and F11 back to the window is instant.
        if (config.fullscreen && !config.hidden) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        windowed_ = {config.width, config.height};
        window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   config.width, config.height, flags);
        if (!window_) {
            error = std::string("SDL_CreateWindow failed (video driver '") + DriverName() +
                    "'): " + SDL_GetError();
            Close();
            return false;
        }
        if (SDL_Surface* icon = config.iconFile.empty() ? nullptr : SDL_LoadBMP(config.iconFile.c_str())) {
            SDL_SetWindowIcon(window_, icon);
            SDL_FreeSurface(icon);
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            error = std::string("could not create an OpenGL ES 3.0 context (video driver '") + DriverName() +
                    "'): " + SDL_GetError();
            Close();
            return false;
        }
        SDL_GL_MakeCurrent(window_, context_);
        SDL_GL_SetSwapInterval(0);
        return true;
    }

    void Close() override {
        for (SDL_GameController* pad : gamepads_) SDL_GameControllerClose(pad);
        gamepads_.clear();
        if (gamepadsStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        gamepadsStarted_ = false;
        if (context_) SDL_GL_DeleteContext(context_);
        context_ = nullptr;
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        // The sound device keeps SDL's audio subsystem on its own; SDL goes
        // when the last of them is done.
        if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (sdlStarted_ && SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        sdlStarted_ = false;
    }

    bool HasGraphics() const override { return context_ != nullptr; }
    GlProcLoader GlLoader() const override { return context_ ? &LoadGlProc : nullptr; }

    PixelSize DrawableSize() const override {
        PixelSize size;
        if (window_) SDL_GL_GetDrawableSize(window_, &size.width, &size.height);
        return size;
    }

    bool SetFullscreen(bool on) override {
        if (!window_) return false;
        if (on && !Fullscreen()) SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
        // Not every video driver gives the window its old size back by itself.
        if (!on) SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
        return true;
    }

    bool Fullscreen() const override {
        return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    }

    void SwapBuffers() override {
        if (window_) SDL_GL_SwapWindow(window_);
    }

    void PumpEvents() override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Translate(e);
    }

    std::string DataDirectory() const override {
        std::string base;
        if (char* path = SDL_GetBasePath()) {
            base = path;
            SDL_free(path);
        } else {
            base = ExecutableDirectory();
        }
        return base + "data/";
    }

private:
    static const char* DriverName() {
        const char* name = SDL_GetCurrentVideoDriver();
        return name ? name : "none";
    }

    PixelSize WindowSize() const {
        PixelSize size;
        if (window_) SDL_GetWindowSize(window_, &size.width, &size.height);
        return size;
    }

    void EnqueuePointer(EventType type, int id, float x, float y, bool pressed) {
        Event out;
        out.type = type;
        out.pointer = {id, x, y, pressed};
        Enqueue(out);
    }

    // Minimising also loses the focus: the game hears one FocusLost, not two.
    void EnqueueFocus(bool focused) {
        if (focused == focused_) return;
        focused_ = focused;
        Event out;
        out.type = focused ? EventType::FocusGained : EventType::FocusLost;
        Enqueue(out);
    }

    void Translate(const SDL_Event& e) {
        using namespace Sdl2Input;
        float x = 0.0f, y = 0.0f;
        switch (e.type) {
            case SDL_QUIT: {
                Event out;
                out.type = EventType::Quit;
                Enqueue(out);
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    Event out;
                    out.type = EventType::WindowResized;
                    const PixelSize size = DrawableSize();
                    out.resize = {size.width, size.height};
                    Enqueue(out);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                           e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                           e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                    EnqueueFocus(false);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                           e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    EnqueueFocus(true);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                WindowToPointer(static_cast<float>(e.button.x), static_cast<float>(e.button.y), WindowSize(),
                                DrawableSize(), x, y);
                mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
                EnqueuePointer(mouseDown_ ? EventType::PointerDown : EventType::PointerUp, kMousePointerId, x,
                               y, mouseDown_);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                WindowToPointer(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), WindowSize(),
                                DrawableSize(), x, y);
                EnqueuePointer(EventType::PointerMove, kMousePointerId, x, y, mouseDown_);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                int id = 0;
                EventType type = EventType::PointerMove;
                if (e.type == SDL_FINGERDOWN) {
                    id = fingers_.Press(e.tfinger.fingerId);
                    type = EventType::PointerDown;
                } else if (e.type == SDL_FINGERUP) {
                    id = fingers_.Release(e.tfinger.fingerId);
                    type = EventType::PointerUp;
                } else {
                    id = fingers_.Find(e.tfinger.fingerId);
                }
                if (id == 0) break;
                FingerToPointer(e.tfinger.x, e.tfinger.y, DrawableSize(), x, y);
                EnqueuePointer(type, id, x, y, e.type != SDL_FINGERUP);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                    gamepads_.push_back(pad);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                std::erase_if(gamepads_, [&](SDL_GameController* pad) {
                    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != e.cdevice.which)
                        return false;
                    SDL_GameControllerClose(pad);
                    return true;
                });
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                Event out;
                out.type = e.type == SDL_CONTROLLERBUTTONDOWN ? EventType::GamepadButtonDown
                                                              : EventType::GamepadButtonUp;
                out.gamepad.button = Sdl2Gamepad::ButtonFromSdl(e.cbutton.button);
                if (out.gamepad.button != GamepadButton::Unknown) Enqueue(out);
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                Event out;
                out.type = EventType::GamepadAxisMotion;
                out.gamepad.axis = Sdl2Gamepad::AxisFromSdl(e.caxis.axis);
                out.gamepad.value = Sdl2Gamepad::AxisValue(e.caxis.value);
                if (out.gamepad.axis != GamepadAxis::Unknown) Enqueue(out);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                Event out;
                out.type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
                out.key = {KeyFromKeycode(e.key.keysym.sym), e.key.repeat != 0};
                Enqueue(out);
                break;
            }
            default:
                break;
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool sdlStarted_ = false;
    bool gamepadsStarted_ = false;
    // The window's size before it went fullscreen, to go back to.
    PixelSize windowed_;
    std::vector<SDL_GameController*> gamepads_;
    bool mouseDown_ = false;
    bool focused_ = true;
    Sdl2Input::FingerIds fingers_;
};

}  // namespace

std::unique_ptr<Platform> CreateSdl2Platform() {
    return std::make_unique<Sdl2Platform>();
}

}  // namespace Engine
