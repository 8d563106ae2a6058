/*
 * Turns queued platform events into the input state the game reads for one frame. BeginFrame
 * clears the one-frame flags, ages the touches, then sends the queued events and after them the
 * gamepad cursor's own through Apply, so pointers share one path. The first pointer down becomes
 * the primary one: it sets the mouse position and picks an object, by the UI test or else a
 * physics ray, and that object later gets the release too.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/handler_failure.h"
#include "engine/input/pointer_event.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"

namespace Engine {

namespace {

bool Contains(const std::vector<Key>& keys, Key key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void AddOnce(std::vector<Key>& keys, Key key) {
    if (!Contains(keys, key)) keys.push_back(key);
}

glm::vec2 PositionOf(const PointerEvent& pointer) {
    return {pointer.x, pointer.y};
}

// Every live component of the object hears the pointer; one of them may
// destroy the object or its siblings, so each is looked up again.
template <class Fn>
void Dispatch(const Handle<GameObject>& target, Fn&& fn) {
    GameObject* object = target.Get();
    if (!object) return;
    // A snapshot of handles, so components added by a callback aren't called for this event and
    // destroyed ones read as empty.
    std::vector<Handle<Component>> receivers;
    receivers.reserve(object->ComponentCount());
    for (size_t i = 0; i < object->ComponentCount(); ++i) receivers.emplace_back(&object->ComponentAt(i));
    for (const Handle<Component>& handle : receivers) {
        GameObject* still = target.Get();
        if (!still) return;
        Component* receiver = handle.Get();
        if (!receiver || receiver->IsDestroyRequested() || !receiver->IsActiveAndEnabled()) continue;
        RunContained([&] { fn(*receiver, *still); });
    }
}

}  // namespace

Input::Input(Application& app) : app_(app) {}

Input::~Input() = default;

void Input::Push(const Event& event) {
    queue_.push_back(event);
}

bool Input::GetKeyDown(Key key) const {
    return Contains(keysDown_, key);
}
bool Input::GetKey(Key key) const {
    return Contains(keysHeld_, key);
}
bool Input::GetKeyUp(Key key) const {
    return Contains(keysUp_, key);
}

bool Input::GetGamepadButtonDown(GamepadButton button) const {
    return std::find(gamepadDown_.begin(), gamepadDown_.end(), button) != gamepadDown_.end();
}

GameObject* Input::PressedObject() const {
    return pressed_.Get();
}

// Lifted touches are passed over, so a finger id that comes down again in the same frame gets an
// entry of its own: down, up, down for id 3 leaves two entries, the first with its lift pending.
Input::TouchState* Input::FindTouch(int fingerId) {
    for (TouchState& state : touches_)
        if (state.touch.fingerId == fingerId && state.touch.phase != TouchPhase::Ended && !state.liftPending)
            return &state;
    return nullptr;
}

void Input::BeginFrame() {
    primaryDown_ = primaryUp_ = false;
    focusLost_ = focusGained_ = false;
    keysDown_.clear();
    keysUp_.clear();
    gamepadDown_.clear();
    // Ended touches have been seen for a frame and go before the pending lifts turn into Ended, or
    // those would vanish unseen. A tap within frame 1 reads Began there, Ended in frame 2 and is
    // gone in frame 3.
    std::erase_if(touches_, [](const TouchState& s) { return s.touch.phase == TouchPhase::Ended; });
    for (TouchState& state : touches_) {
        state.touch.phase = state.liftPending ? TouchPhase::Ended : TouchPhase::Stationary;
        state.liftPending = false;
        state.touch.deltaPosition = glm::vec2(0.0f);
        // Deltas are measured from here, so several moves add up: x going 10, 14, 20 in one frame
        // gives 10, not 6.
        state.frameStart = state.touch.position;
    }

    if (eventSource_) {
        Event event;
        while (eventSource_(event)) queue_.push_back(event);
    }
    // A callback may push further events; they wait for the next frame.
    std::deque<Event> now;
    now.swap(queue_);
    for (const Event& event : now) {
        // The mouse or a finger taking over puts the pad's cursor away.
        if (event.type == EventType::PointerDown || event.type == EventType::PointerMove ||
            event.type == EventType::PointerUp)
            gamepad_.Hide();
        Apply(event);
    }
    // The pad's cursor presses and moves as a mouse would, after the frame's other input.
    const glm::vec2 screen = screenSize_ ? screenSize_() : glm::vec2(0.0f);
    // These go straight to Apply, since Hide in the loop above would put the cursor away on its
    // own events. Real time keeps it moving while the time scale is 0.
    for (const Event& event : gamepad_.Advance(static_cast<float>(app_.Time().unscaledDeltaTime), screen))
        Apply(event);
}

void Input::Apply(const Event& event) {
    const bool gamepad = event.type == EventType::GamepadButtonDown ||
                         event.type == EventType::GamepadButtonUp ||
                         event.type == EventType::GamepadAxisMotion;
    // The pad is heard through the pointer events its cursor makes.
    if (inputObserver_ && event.type != EventType::WindowResized && event.type != EventType::Quit && !gamepad)
        inputObserver_(event);
    switch (event.type) {
        case EventType::PointerDown:
            OnPointerDown(event.pointer);
            break;
        case EventType::PointerMove:
            OnPointerMove(event.pointer);
            break;
        case EventType::PointerUp:
            OnPointerUp(event.pointer);
            break;
        case EventType::KeyDown:
            // Only the first press counts as down, not repeats. A tap within one frame shows in
            // both keysDown_ and keysUp_, though GetKey is already false.
            if (!event.key.repeat && !GetKey(event.key.key)) AddOnce(keysDown_, event.key.key);
            AddOnce(keysHeld_, event.key.key);
            break;
        case EventType::KeyUp:
            if (GetKey(event.key.key)) AddOnce(keysUp_, event.key.key);
            std::erase(keysHeld_, event.key.key);
            break;
        case EventType::FocusLost:
            if (hasFocus_) focusLost_ = true;
            hasFocus_ = false;
            break;
        case EventType::FocusGained:
            if (!hasFocus_) focusGained_ = true;
            hasFocus_ = true;
            break;
        case EventType::GamepadButtonDown:
            if (std::find(gamepadDown_.begin(), gamepadDown_.end(), event.gamepad.button) ==
                gamepadDown_.end())
                gamepadDown_.push_back(event.gamepad.button);
            gamepad_.OnEvent(event);
            break;
        case EventType::GamepadButtonUp:
        case EventType::GamepadAxisMotion:
            gamepad_.OnEvent(event);
            break;
        case EventType::WindowResized:
        case EventType::Quit:
            break;
    }
}

void Input::OnPointerDown(const PointerEvent& pointer) {
    const glm::vec2 position = PositionOf(pointer);
    // Fingers are tracked even when another pointer is primary; the mouse makes no touch, and a
    // second down for a tracked finger adds nothing.
    if (pointer.id != kMousePointerId && !FindTouch(pointer.id)) {
        TouchState state;
        state.touch = Touch{pointer.id, position, glm::vec2(0.0f), TouchPhase::Began};
        state.frameStart = position;
        touches_.push_back(state);
    }
    if (primaryId_ >= 0) return;
    primaryId_ = pointer.id;
    primaryDown_ = true;
    mousePosition_ = position;
    // Cleared before the search, since the returns below leave a press that hit nothing.
    pressed_ = nullptr;

    if (GameObject* ui = uiHitTest_ ? uiHitTest_(position) : nullptr) {
        pressed_ = ui;
    } else {
        PhysicsSystem* physics = app_.FindSystem<PhysicsSystem>();
        if (!screenRay_ || !physics) return;
        const PointerRay ray = screenRay_(position);
        const std::optional<ColliderHit> hit =
            physics->Raycast(ray.origin, ray.direction, pickDistance_, false);
        if (!hit) return;
        pressed_ = &hit->collider->GetGameObject();
    }
    Dispatch(pressed_, [&](Component& c, GameObject& object) {
        c.OnPointerDown(PointerEventData{position, pointer.id, &object});
    });
}

void Input::OnPointerMove(const PointerEvent& pointer) {
    const glm::vec2 position = PositionOf(pointer);
    if (TouchState* state = FindTouch(pointer.id)) {
        state->touch.position = position;
        state->touch.deltaPosition = position - state->frameStart;
        // A new touch stays Began for its whole first frame, even when it moves, so its start
        // isn't missed.
        if (state->touch.phase == TouchPhase::Stationary) state->touch.phase = TouchPhase::Moved;
    }
    // A hovering mouse still moves the pointer, unless a finger holds it.
    if (pointer.id == primaryId_ || (primaryId_ < 0 && pointer.id == kMousePointerId))
        mousePosition_ = position;
}

void Input::OnPointerUp(const PointerEvent& pointer) {
    const glm::vec2 position = PositionOf(pointer);
    if (TouchState* state = FindTouch(pointer.id)) {
        state->touch.deltaPosition = position - state->frameStart;
        state->touch.position = position;
        // A touch has one phase per frame, so a lift in its first frame waits for the next
        // BeginFrame to show as Ended.
        if (state->touch.phase == TouchPhase::Began)
            state->liftPending = true;
        else
            state->touch.phase = TouchPhase::Ended;
    }
    // Other fingers end only their touch. One still down doesn't take over as primary afterwards;
    // that takes a new PointerDown.
    if (pointer.id != primaryId_) return;
    primaryId_ = -1;
    primaryUp_ = true;
    mousePosition_ = position;
    // Copied and cleared before the callbacks, so PressedObject is already null in them. The
    // object pressed gets the release even if the pointer has left it.
    const Handle<GameObject> released = pressed_;
    pressed_ = nullptr;
    Dispatch(released, [&](Component& c, GameObject& object) {
        c.OnPointerUp(PointerEventData{position, pointer.id, &object});
    });
}

}  // namespace Engine
