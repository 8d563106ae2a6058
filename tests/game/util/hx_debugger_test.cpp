// The debug overlay: elements drawn, found, updated and removed by name.

#include "engine/core/game_object.h"
#include "engine/scene/camera_component.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/util/hx_debugger_canvas.h"
#include "game/util/hx_debugger_progress.h"
#include "tests/game/game_test_support.h"

using namespace GameTest;
using Corvanta::Utility::Anchors;
using Corvanta::Utility::HXDebuggerCanvas;
using Corvanta::Utility::HXDebuggerProgress;

namespace {

class DebugOverlayTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine::Application> app;
    Engine::Handle<HXDebuggerCanvas> canvas_;

    void SetUp() override {
        app = std::make_unique<SessionApp>(QuietConfig());
        app->Log().SetCapture(true);
        app->Scenes().Register("Overlay", "Scenes/Overlay.scene", [this](Engine::Scene& scene) {
            auto& canvas = scene.CreateObject("HXDebuggerCanvas").AddComponent<HXDebuggerCanvas>();
            canvas.progressPrefab = HXDebuggerProgress::MakeTemplate();
            canvas_ = &canvas;
        });
        app->Scenes().LoadScene("Overlay");
    }
    HXDebuggerCanvas& Canvas() { return *canvas_.Get(); }
    size_t Children() { return Canvas().GetGameObject().ChildCount(); }
    void EndFrame() { app->Step(kFrame); }
    const std::vector<std::string>& Log() { return app->Log().Captured(); }
};

TEST_F(DebugOverlayTest, DrawingALabelTwiceUpdatesItsLooksButKeepsItsPlace) {
    Canvas().DrawText("fps", {10, -10, 120, 30}, Anchors::TopLeft, "60", {1, 0, 0, 1}, 20.0f);
    Canvas().DrawText("fps", {300, 300, 10, 10}, Anchors::BottomRight, "59", {0, 1, 0, 1}, 32.0f,
                      Engine::UI::FontStyle::Bold);
    ASSERT_EQ(Canvas().texts.size(), 1u);
    EXPECT_EQ(Children(), 1u);
    Engine::UI::Text* label = Canvas().FindText("fps");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetGameObject().Name(), "fps");
    EXPECT_EQ(label->text, "59");
    EXPECT_EQ(label->color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(label->fontSize, 32.0f);
    EXPECT_EQ(label->fontStyle, Engine::UI::FontStyle::Bold);
    const auto* rect = label->GetGameObject().GetComponent<Engine::UI::RectTransform>();
    EXPECT_EQ(rect->anchorMin, glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(10.0f, -10.0f));
    EXPECT_EQ(rect->size, glm::vec2(120.0f, 30.0f));
    EXPECT_EQ(Canvas().FindText("FPS"), nullptr) << "names compare exactly";
}

TEST_F(DebugOverlayTest, RemovingByNameDestroysOnlyThatElementAndAnUnknownNameOnlyLogs) {
    Canvas().DrawText("a", {0, 0, 50, 20}, Anchors::Middle, "A", glm::vec4(1), 20.0f);
    Canvas().DrawText("b", {0, 0, 50, 20}, Anchors::Middle, "B", glm::vec4(1), 20.0f);
    Canvas().DrawProgress("load", {0, 0, 200, 20}, Anchors::BottomMid, 1, 4, false);
    Canvas().RemoveText("a");
    Canvas().RemoveText("a");
    Canvas().RemoveText("never drawn");
    Canvas().RemoveProgress("load");
    Canvas().RemoveProgress("load");
    EndFrame();
    EXPECT_EQ(Canvas().FindText("a"), nullptr);
    ASSERT_NE(Canvas().FindText("b"), nullptr);
    EXPECT_EQ(Canvas().FindProgress("load"), nullptr);
    EXPECT_EQ(Canvas().texts.size(), 1u);
    EXPECT_TRUE(Canvas().progressBars.empty());
    EXPECT_EQ(Children(), 1u) << "the removed objects are gone at the end of the frame";
    EXPECT_EQ(Log(), (std::vector<std::string>{"'a' text not founded!", "'never drawn' text not founded!",
                                               "'load' progress not founded!"}));
    // The name is free again.
    Canvas().DrawText("a", {0, 0, 50, 20}, Anchors::Middle, "A again", glm::vec4(1), 20.0f);
    EXPECT_EQ(Canvas().FindText("a")->text, "A again");
}

TEST_F(DebugOverlayTest, AProgressBarsTitleShowsOnlyWhenAskedWithTheNameAndAColon) {
    Canvas().DrawProgress("Loading", {0, 40, 300, 20}, Anchors::BottomMid, 3, 4, false);
    HXDebuggerProgress* bar = Canvas().FindProgress("Loading");
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->title->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(bar->slider->Value(), 3.0f);
    EXPECT_FLOAT_EQ(bar->slider->maxValue, 4.0f);
    Canvas().DrawProgress("Loading", {}, Anchors::BottomMid, 7, 10, true);
    EXPECT_EQ(Canvas().progressBars.size(), 1u);
    EXPECT_TRUE(bar->title->GetGameObject().ActiveSelf());
    EXPECT_EQ(bar->title->text, "Loading :");
    EXPECT_FLOAT_EQ(bar->slider->Value(), 7.0f) << "the maximum is raised before the value is set";
    EXPECT_FLOAT_EQ(bar->slider->NormalizedValue(), 0.7f);
}

TEST_F(DebugOverlayTest, ACheckBoxShowsItsMarkWhenOnAndCarriesItsLabel) {
    Canvas().DrawToggle("god", {10, 0, 200, 30}, Anchors::MidLeft, true, "god mode");
    auto* toggle = Canvas().FindToggle("god");
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(toggle->graphic->Enabled());
    std::vector<Engine::UI::Text*> labels;
    toggle->GetGameObject().GetComponentsInChildren<Engine::UI::Text>(labels);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->text, "god mode");
    Canvas().DrawToggle("god", {}, Anchors::Middle, false, "god mode off");
    EXPECT_EQ(Canvas().toggles.size(), 1u);
    EXPECT_FALSE(toggle->graphic->Enabled());
    EXPECT_EQ(labels[0]->text, "god mode off");
}

TEST_F(DebugOverlayTest, AProgressBarWithoutATemplateIsReportedNamingTheField) {
    Canvas().progressPrefab = nullptr;
    try {
        Canvas().DrawProgress("x", {}, Anchors::Middle, 0, 1, false);
        FAIL() << "expected an error";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("progressPrefab"), std::string::npos) << e.what();
    }
}

struct AnchorCase {
    int value;
    glm::vec2 point;
};
void PrintTo(const AnchorCase& c, std::ostream* os) {
    *os << "anchor " << c.value;
}

class DebugOverlayAnchor : public DebugOverlayTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(DebugOverlayAnchor, PutsTheElementsPivotOnItsAnchorPointOfTheScreen) {
    const AnchorCase& c = GetParam();
    const auto anchor = static_cast<Anchors>(c.value);
    const auto a = HXDebuggerCanvas::GetAnchor(anchor);
    EXPECT_EQ(a.min, c.point);
    EXPECT_EQ(a.max, c.point);
    EXPECT_EQ(a.pivot, c.point);
    Canvas().DrawText("label", {0, 0, 100, 40}, anchor, "x", glm::vec4(1), 20.0f);
    const Engine::UI::ScreenRect r = Engine::UI::RectOf(Canvas().FindText("label")->GetGameObject());
    const glm::vec2 screen(Engine::Screen::Width(), Engine::Screen::Height());
    EXPECT_EQ(r.lowerLeft + c.point * r.size, c.point * screen);
}

INSTANTIATE_TEST_SUITE_P(NineAndBeyond, DebugOverlayAnchor,
                         ::testing::Values(AnchorCase{0, {0, 1}}, AnchorCase{1, {0.5f, 1}},
                                           AnchorCase{2, {1, 1}}, AnchorCase{3, {0, 0.5f}},
                                           AnchorCase{4, {0.5f, 0.5f}}, AnchorCase{5, {1, 0.5f}},
                                           AnchorCase{6, {0, 0}}, AnchorCase{7, {0.5f, 0}},
                                           AnchorCase{8, {1, 0}}, AnchorCase{9, {0, 0}},
                                           AnchorCase{-1, {0, 0}}));

}  // namespace
