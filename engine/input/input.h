#pragma once
// Per-frame input state built from platform events, and the pointer presses
// that reach objects in the world: press a plug, drag it, let go anywhere.

#include <deque>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/application.h"
#include "engine/core/handle.h"
#include "engine/input/gamepad_cursor.h"
#include "engine/platform/platform.h"

namespace Engine {

class GameObject;

/// A world-space ray from the camera through a pixel; `direction` may have any length.
struct PointerRay {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

/// Where a finger is in its life this frame.
enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended };

/// One finger on the screen.
struct Touch {
    /// Platform finger id (1..), stable while the finger is down.
    int fingerId = 1;
    /// Drawable pixels, origin lower-left.
    glm::vec2 position{0.0f};
    /// Movement since the previous frame, in pixels.
    glm::vec2 deltaPosition{0.0f};
    /// A touch stays listed, as Ended, for the frame it lifts; a tap that starts
    /// and lifts within one frame shows Began, then Ended the frame after.
    TouchPhase phase = TouchPhase::Began;
};

/// The input state of one Application. Add it with
/// `app.AddSystem(std::make_unique<Input>(app))`; events pushed (or drained
/// from the platform) between frames are applied in order at the start of
/// the next frame, so a press and release within one frame both register.
///
/// The mouse and the first finger down share one primary pointer, read
/// through the mouse calls (button 0). A primary press first asks the UI
/// hit test; the UI element it names is pressed instead of anything in the
/// world. Otherwise a ray from the camera through the pointer picks a
/// collider. Every component of the pressed object gets OnPointerDown, then
/// OnPointerUp on release wherever the pointer is.
class Input : public FrameSystem {
public:
    explicit Input(Application& app);
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    const char* Name() const override { return "Input"; }

    /// Queues an event for the next frame.
    void Push(const Event& event);
    /// Drained at every frame start until it returns false (nullptr: none).
    void SetEventSource(std::function<bool(Event&)> poll) { eventSource_ = std::move(poll); }
    /// Drains this platform at every frame start; not owned, must outlive the input or be unset.
    /// Inline so that only the caller, who has the backend, links the platform library.
    void SetPlatform(Platform* platform) {
        if (platform)
            SetEventSource([platform](Event& event) { return platform->PollEvent(event); });
        else
            SetEventSource(nullptr);
    }
    /// Told of every pointer, key and focus event as it is applied, at the start
    /// of the frame that sees it (recording a player's input); nullptr: nobody.
    void SetInputObserver(std::function<void(const Event&)> observer) {
        inputObserver_ = std::move(observer);
    }
    /// Names the UI element that takes a press at a pixel, or nullptr to leave it to the world.
    void SetUiHitTest(std::function<GameObject*(glm::vec2)> hitTest) { uiHitTest_ = std::move(hitTest); }
    /// Turns a pixel into a camera ray; without it presses reach no object.
    void SetScreenRay(std::function<PointerRay(glm::vec2)> screenRay) { screenRay_ = std::move(screenRay); }
    /// How far presses reach into the world, in metres.
    void SetPickDistance(float metres) { pickDistance_ = metres; }
    /// The screen's size in pixels, which the gamepad's cursor stays within;
    /// without it the cursor does not move.
    void SetScreenSize(std::function<glm::vec2()> screenSize) { screenSize_ = std::move(screenSize); }

    /// The primary pointer went down this frame. Only button 0 exists.
    bool GetMouseButtonDown(int button) const { return button == 0 && primaryDown_; }
    /// The primary pointer is held now.
    bool GetMouseButton(int button) const { return button == 0 && primaryId_ >= 0; }
    /// The primary pointer was released this frame.
    bool GetMouseButtonUp(int button) const { return button == 0 && primaryUp_; }
    /// Primary pointer (or hovering mouse) position in drawable pixels, origin lower-left.
    glm::vec2 MousePosition() const { return mousePosition_; }
    /// Id of the held primary pointer (0 mouse, 1.. finger), or -1 when none is held.
    int PrimaryPointerId() const { return primaryId_; }

    /// The key went down this frame (auto-repeats do not count).
    bool GetKeyDown(Key key) const;
    /// The key is held now.
    bool GetKey(Key key) const;
    /// The key was released this frame.
    bool GetKeyUp(Key key) const;

    /// The game controller's button went down this frame (A is the cursor's
    /// press and also reaches the pointer; the others are for the game to read).
    bool GetGamepadButtonDown(GamepadButton button) const;
    /// The game controller's cursor: where it is and whether to show it. Its
    /// moves and A presses arrive as the mouse's pointer events, at the end
    /// of the pad's events in each frame.
    const GamepadCursor& Gamepad() const { return gamepad_; }

    /// Fingers down this frame, plus those lifted this frame.
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    /// The touch at `index` (0 .. TouchCount()-1), in the order the fingers went down.
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)).touch; }

    /// False from the frame the window lost the focus or was minimised (or the
    /// page was hidden) until it is back; a game pauses on that.
    bool HasFocus() const { return hasFocus_; }
    /// The focus was lost this frame (once per loss).
    bool FocusLostThisFrame() const { return focusLost_; }
    /// The focus came back this frame.
    bool FocusGainedThisFrame() const { return focusGained_; }

    /// The object (UI element or collider's object) the held primary pointer pressed, or nullptr.
    GameObject* PressedObject() const;

    /// Applies the events queued since the last frame.
    void BeginFrame() override;

private:
    void Apply(const Event& event);
    void OnPointerDown(const PointerEvent& pointer);
    void OnPointerMove(const PointerEvent& pointer);
    void OnPointerUp(const PointerEvent& pointer);
    struct TouchState {
        Touch touch;
        glm::vec2 frameStart{0.0f};
        bool liftPending = false;
    };
    TouchState* FindTouch(int fingerId);

    Application& app_;
    std::function<bool(Event&)> eventSource_;
    std::function<void(const Event&)> inputObserver_;
    std::deque<Event> queue_;
    std::function<GameObject*(glm::vec2)> uiHitTest_;
    std::function<PointerRay(glm::vec2)> screenRay_;
    std::function<glm::vec2()> screenSize_;
    float pickDistance_ = 1000.0f;

    glm::vec2 mousePosition_{0.0f};
    int primaryId_ = -1;
    bool primaryDown_ = false;
    bool primaryUp_ = false;
    bool hasFocus_ = true;
    bool focusLost_ = false;
    bool focusGained_ = false;
    Handle<GameObject> pressed_;

    std::vector<Key> keysHeld_;
    std::vector<Key> keysDown_;
    std::vector<Key> keysUp_;
    std::vector<TouchState> touches_;
    GamepadCursor gamepad_;
    std::vector<GamepadButton> gamepadDown_;
};

}  // namespace Engine
