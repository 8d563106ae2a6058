/*
 * Runs the decorative components frame by frame in a bare scene, without the manager hub. The
 * colour controller blends a shuffled palette into a material, and the tests read the result back
 * from the material's colour properties. The motion components are checked through their
 * transforms after a known number of 60 Hz frames, so the expected positions and angles follow
 * from elapsed time and speed. Components that need their settings at start-up are configured on
 * an inactive object and then activated.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "game/gameplay/color_controller.h"
#include "game/gameplay/decorative_motions.h"
#include "tests/game/game_test_support.h"

namespace {

// With equal channels, one number identifies a colour in the comparisons.
glm::vec4 Gray(float v) {
    return {v, v, v, 1.0f};
}

class Decor : public ::testing::Test {
protected:
    void SetUp() override {
        app.Scenes().Register("Main", "", [](Engine::Scene&) {});
        scene = &app.Scenes().LoadScene("Main");
    }
    void Step(int frames, double dt = GameTest::kFrame) {
        for (int i = 0; i < frames; ++i) app.Step(dt);
    }
    ColorController& Controller(int entries, float speed) {
        auto palette = std::make_shared<ColorPalette>();
        // The second colour of an entry is its top and the third its bottom: entry 0 has 0.05 and
        // 0.01, entry 1 has 0.15 and 0.11. No two entries share a value in the same place, so a
        // move is always visible.
        for (int i = 0; i < entries; ++i)
            palette->colors.push_back(
                ColorBP{Gray(0.1f * i), Gray(0.1f * i + 0.05f), Gray(0.1f * i + 0.01f)});
        Engine::GameObject& object = scene->CreateObject("Background");
        // Inactive while the palette, speed and material are set, so the controller starts with
        // all of them in place.
        object.SetActive(false);
        auto& c = object.AddComponent<ColorController>();
        c.colorPalette = palette;
        c.bgTransitionSpeed = speed;
        c.backgroundMat = std::make_shared<Engine::Material>();
        object.SetActive(true);
        return c;
    }
    GameTest::SessionApp app{GameTest::QuietConfig()};
    Engine::Scene* scene = nullptr;
};

TEST_F(Decor, ShuffleMovesEveryEntryOffItsPlace) {
    // Starts at two, since a single entry has no other place to go.
    for (int entries : {2, 3, 5, 8}) {
        ColorController& c = Controller(entries, 1.0f);
        for (int round = 0; round < 20; ++round) {
            // A copy, because Shuffle reorders the controller's own list.
            std::vector<ColorBP> before = c.colors;
            c.Shuffle();
            for (int i = 0; i < entries; ++i)
                EXPECT_NE(c.colors[i].TopColor, before[i].TopColor) << entries << " entries, index " << i;
        }
    }
}

TEST_F(Decor, OneEntryShowsItsColoursForEver) {
    ColorController& c = Controller(1, 50.0f);
    // Long enough at this speed for many transitions, so advancing must cope with having no other
    // entry to move to.
    Step(400);
    EXPECT_EQ(c.backgroundMat->GetColor("_TopColor"), Gray(0.05f));
    EXPECT_EQ(c.backgroundMat->GetColor("_BottomColor"), Gray(0.01f));
}

TEST_F(Decor, TwoEntriesAlternateAndAnInstantSpeedAdvancesEveryFrame) {
    // At 1e6 per second a 1/60 s frame covers far more than a whole transition, so each frame ends
    // on the next entry.
    ColorController& c = Controller(2, 1e6f);
    // The first advance after a reset lands on the entry already targeted.
    Step(2);
    glm::vec4 previous = c.backgroundMat->GetColor("_BottomColor");
    for (int frame = 0; frame < 6; ++frame) {
        Step(1);
        const glm::vec4 now = c.backgroundMat->GetColor("_BottomColor");
        EXPECT_NE(now, previous) << "frame " << frame;
        previous = now;
    }
}

TEST_F(Decor, RotateAnimationHoldsAtSpeedZeroAndOffsetsRunOutOfPhase) {
    auto make = [&](float speed, float offset) -> RotateAnimation& {
        Engine::GameObject& o = scene->CreateObject("Swing");
        o.SetActive(false);
        auto& r = o.AddComponent<RotateAnimation>();
        r.speed = speed;
        r.offset = offset;
        r.from = {0, 0, 0};
        r.to = {0, 0, 90};
        r.ease = Engine::AnimationCurve::Linear(0, 0, 1, 1);
        o.SetActive(true);
        return r;
    };
    // The offset has no effect at speed zero, so this one stays at its starting angle.
    RotateAnimation& still = make(0.0f, 0.7f);
    RotateAnimation& a = make(0.5f, 0.0f);
    RotateAnimation& b = make(0.5f, 0.5f);
    // After 0.5 s, a has covered 0.5 * 0.5 = 0.25 of 90 degrees, or 22.5. The offset counts as
    // extra time before the speed is applied, so b is at (0.5 + 0.5) * 0.5 = 0.5, or 45. One frame
    // turns 0.75 degrees, within the tolerance of 1.
    Step(30);
    EXPECT_NEAR(still.GetTransform().LocalEulerAngles().z, 0.0f, 1e-3f);
    EXPECT_NEAR(a.GetTransform().LocalEulerAngles().z, 22.5f, 1.0f);
    EXPECT_NEAR(b.GetTransform().LocalEulerAngles().z, 45.0f, 1.0f);
}

TEST_F(Decor, SineMoveStopsForGoodOnceDisabledAndRotatorTurnsAQuarterPerSecond) {
    Engine::GameObject& mover = scene->CreateObject("Slide");
    auto& m = mover.AddComponent<SineMoveAnimation>();
    m.speed = 1.0f;
    m.endPos = {2, 0, 0};
    m.ease = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    Step(30);
    EXPECT_GT(mover.GetTransform().LocalPosition().x, 0.5f);
    // Disabling ends the motion itself, so enabling it again, even with no frame between, does not
    // resume it.
    m.SetEnabled(false);
    m.SetEnabled(true);
    const glm::vec3 parked = mover.GetTransform().LocalPosition();
    Step(30);
    EXPECT_EQ(mover.GetTransform().LocalPosition(), parked);

    auto& spin = scene->CreateObject("Spin").AddComponent<SimpleRotator>();
    spin.rotationSpeed = {0, 90, 0};
    // Sixty frames are one second, so 90 degrees about y swings forward from +z to +x.
    Step(60);
    const glm::vec3 forward = spin.GetTransform().Forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-3f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-3f);
}

}  // namespace
