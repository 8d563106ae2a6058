#pragma once
// A bare level for the template's input and camera pieces: a hub with its bus,
// the input system fed with pointer events the way the platform feeds it, and
// a journal of the three input signals.

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/input/input.h"
#include "engine/scene/camera_component.h"
#include "game/core/event_runner.h"
#include "game/core/hx_behaviour.h"
#include "tests/game/game_test_support.h"

namespace GameTest {

/// Records hold start, drag and hold finish with the payload's values at the time of the call.
class SignalJournal : public Engine::Component {
public:
    struct Entry {
        std::string signal;
        glm::vec2 value;
    };
    std::vector<Entry> entries;

    void Listen(EventManager& bus) {
        using Corvanta::Managers::Events::Bind;
        bus.Register(EventTypes::OnHoldStart, Bind<&SignalJournal::OnStart>(this), false);
        bus.Register(EventTypes::OnHoldFinish, Bind<&SignalJournal::OnFinish>(this), false);
        bus.RegisterOnStationary(Bind<&SignalJournal::OnDrag>(this), false);
    }
    std::vector<std::string> Signals() const {
        std::vector<std::string> out;
        for (const auto& e : entries) out.push_back(e.signal);
        return out;
    }
    glm::vec2 SumOfDrags() const {
        glm::vec2 sum(0.0f);
        for (const auto& e : entries)
            if (e.signal == "drag") sum += e.value;
        return sum;
    }

private:
    void Note(const char* signal, EventArgs* args) {
        const auto* v = dynamic_cast<Corvanta::Managers::Events::Vector3Args*>(args);
        entries.push_back({signal, v ? glm::vec2(v->x, v->y) : glm::vec2(NAN)});
    }
    void OnStart(EventArgs* args) { Note("start", args); }
    void OnDrag(EventArgs* args) { Note("drag", args); }
    void OnFinish(EventArgs* args) { Note("finish", args); }
};

class InputLevelTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine::Application> app;
    Engine::Input* input = nullptr;
    /// Builds the level's own objects into the scene before it starts.
    std::function<void(Engine::Scene&)> build;
    Engine::Handle<SignalJournal> journal_;
    Engine::Handle<Corvanta::Managers::MainManager> hub_;

    void SetUp() override {
        app = std::make_unique<SessionApp>(QuietConfig());
        Engine::Screen::SetSize(1080, 1920);
        app->SetStore(std::make_unique<Engine::MemoryStore>());
        app->Log().SetCapture(true);
        input = &app->System<Engine::Input>();
    }
    void TearDown() override { app.reset(); }

    /// Loads the level: hub, bus and journal, then `build`; the first frame
    /// initializes the input manager and the level components, then raises LevelStart.
    void Start(const std::function<Corvanta::InputSystem::InputControl*()>& pick = nullptr) {
        app->Scenes().Register("Level", "Scenes/Level.scene", [this, pick](Engine::Scene& scene) {
            using namespace Corvanta::Managers;
            Engine::GameObject& managers = scene.CreateObject("Managers");
            auto& hub = managers.AddComponent<MainManager>();
            hub.initializeOnSdkReady = false;
            hub.eventManager = std::make_unique<Events::EventManager>();
            hub.eventManager->Initialize();
            hub.inputManager = &managers.AddChild("InputManager").AddComponent<InputManager>();
            auto& journal = managers.AddComponent<SignalJournal>();
            journal.Listen(*hub.eventManager);
            hub_ = &hub;
            journal_ = &journal;
            if (build) build(scene);
            if (pick) hub.inputManager->controlSystem = pick();
        });
        app->Scenes().LoadScene("Level");
        Hub().inputManager->Initialize();
        Corvanta::Managers::Game::HXBehaviour::Initialize();
        Corvanta::Managers::Events::EventRunner::LevelStart();
    }

    Corvanta::Managers::MainManager& Hub() { return *hub_.Get(); }
    SignalJournal& Journal() { return *journal_.Get(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) app->Step(kFrame);
    }
    void Pointer(Engine::EventType type, glm::vec2 pixel) {
        Engine::Event event;
        event.type = type;
        event.pointer.x = pixel.x;
        event.pointer.y = pixel.y;
        event.pointer.pressed = type != Engine::EventType::PointerUp;
        input->Push(event);
    }
    void Press(glm::vec2 pixel) {
        Pointer(Engine::EventType::PointerDown, pixel);
        Step();
    }
    void MoveTo(glm::vec2 pixel) {
        Pointer(Engine::EventType::PointerMove, pixel);
        Step();
    }
    void Release(glm::vec2 pixel) {
        Pointer(Engine::EventType::PointerUp, pixel);
        Step();
    }
};

}  // namespace GameTest
