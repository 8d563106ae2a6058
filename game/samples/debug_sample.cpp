// debug: the overlay with a label at each anchor, a check box that shows a cube, a progress bar filling.

#include <cmath>
#include <cstdio>

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/ui/canvas_renderer.h"
#include "game/samples/samples.h"
#include "game/util/hx_debugger_canvas.h"
#include "game/util/hx_debugger_progress.h"

namespace Socketfall::Samples {

namespace {

using Corvanta::Utility::Anchors;
using Corvanta::Utility::HXDebuggerCanvas;

constexpr const char* kAnchorNames[] = {"TopLeft",  "TopMid",     "TopRight",  "MidLeft",    "Middle",
                                        "MidRight", "BottomLeft", "BottomMid", "BottomRight"};

// Fills the bar over time, keeps the clock label current, and flips the check box on T or a click on it.
class DebugSampleDriver : public Engine::Component {
public:
    Engine::Handle<HXDebuggerCanvas> canvas;
    Engine::Handle<Engine::GameObject> cube;
    glm::vec4 toggleRect{0.0f}, progressRect{0.0f};
    float fillSeconds = 5.0f;
    glm::vec4 labelColor{1.0f};
    bool cubeShown = true;

    static constexpr const char* kToggle = "ShowCube";
    static constexpr const char* kProgress = "Filling";

    void Start() override {
        if (!canvas) return;
        canvas->DrawToggle(kToggle, toggleRect, Anchors::MidLeft, cubeShown, "show the cube (T)");
        canvas->DrawProgress(kProgress, progressRect, Anchors::BottomMid, 0.0f, fillSeconds, true);
    }

    void Update() override {
        HXDebuggerCanvas* overlay = canvas.Get();
        if (!overlay) return;
        const auto& time = Engine::Application::Current().Time();
        const Engine::Input* input = Engine::FindSystem<Engine::Input>();
        bool flip = input && input->GetKeyDown(Engine::Key::T);
        if (input && input->GetMouseButtonDown(0))
            if (auto* toggle = overlay->FindToggle(kToggle))
                flip = flip || Engine::UI::RectOf(toggle->GetGameObject()).Contains(input->MousePosition());
        if (flip) {
            cubeShown = !cubeShown;
            overlay->DrawToggle(kToggle, toggleRect, Anchors::MidLeft, cubeShown, "show the cube (T)");
        }
        if (Engine::GameObject* c = cube.Get()) {
            c->SetActive(cubeShown);
            c->GetTransform().SetRotation(
                glm::angleAxis(static_cast<float>(time.time) * 0.8f, glm::vec3(0, 1, 0)) *
                glm::angleAxis(0.5f, glm::vec3(1, 0, 0)));
        }
        overlay->DrawProgress(kProgress, progressRect, Anchors::BottomMid,
                              static_cast<float>(std::fmod(time.time, static_cast<double>(fillSeconds))),
                              fillSeconds, true);
        char clock[48];
        std::snprintf(clock, sizeof clock, "Middle  %.1f s", time.time);
        overlay->DrawText("Middle", {}, Anchors::Middle, clock, labelColor, 28.0f);
    }
};

Corvanta::Utility::UISprite SpriteFrom(const JsonFields& f, const char* key) {
    const JsonFields s = f.Object(key);
    return {s.Color("color"), s.Float("cornerRadius", 0.0f)};
}

}  // namespace

void BuildDebug(Engine::Scene& scene, const SampleContext& context) {
    SampleData data(context, "debug");
    const JsonFields& f = data.fields;
    AddBackground(scene, f.Color("skyBottom"), f.Color("skyTop"));
    AddCamera(scene, {0.0f, 1.5f, -9.0f}, {0.0f, 0.3f, 0.0f});
    Engine::GameObject& cube =
        AddBox(scene, "Cube", {0.0f, 1.2f, 0.0f}, glm::vec3(1.2f), f.Color("cubeColor"), false);

    Engine::GameObject& overlayObject = scene.CreateObject("HXDebuggerCanvas");
    auto& overlay = overlayObject.AddComponent<HXDebuggerCanvas>();
    const JsonFields sprites = f.Object("sprites");
    overlay.SetupResources(SpriteFrom(sprites, "background"), SpriteFrom(sprites, "standard"),
                           SpriteFrom(sprites, "checkmark"), SpriteFrom(sprites, "knob"));
    overlay.progressPrefab = Corvanta::Utility::HXDebuggerProgress::MakeTemplate(f.Color("labelColor"));

    // Each label a margin inside its corner or edge, so all nine are on screen.
    const JsonFields labels = f.Object("labels");
    const float margin = labels.Float("margin"), fontSize = labels.Float("fontSize");
    const glm::vec2 size = labels.Vec2("size");
    for (int i = 0; i < 9; ++i) {
        const auto anchor = static_cast<Anchors>(i);
        const glm::vec2 point = HXDebuggerCanvas::GetAnchor(anchor).pivot;
        const glm::vec2 inward = (glm::vec2(0.5f) - point) * 2.0f * margin;
        overlay.DrawText(kAnchorNames[i], {inward.x, inward.y, size.x, size.y}, anchor, kAnchorNames[i],
                         f.Color("labelColor"), fontSize);
    }

    auto& driver = overlayObject.AddComponent<DebugSampleDriver>();
    driver.canvas = &overlay;
    driver.cube = &cube;
    driver.toggleRect = {margin, -90.0f, 300.0f, 40.0f};
    driver.progressRect = {0.0f, 150.0f, 360.0f, 22.0f};
    driver.fillSeconds = f.Float("fillSeconds");
    driver.labelColor = f.Color("labelColor");
    AddHub(scene, nullptr);
}

}  // namespace Socketfall::Samples
