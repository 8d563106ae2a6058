// The camera followers of the template through real frames.

#include "engine/core/game_object.h"
#include "game/input/camera_followers.h"
#include "game/input/chase_cam.h"
#include "tests/game/input/input_fixture.h"

using namespace GameTest;
using Corvanta::Utility::CameraController;
using Corvanta::Utility::ChaseCam;
using Corvanta::Utility::StackFollow;

namespace {

class ChaseCamTest : public InputLevelTest {
protected:
    Engine::Handle<ChaseCam> cam_;
    Engine::Handle<Engine::GameObject> target_, rig_;
    std::vector<Engine::Handle<Engine::GameObject>> anchors_;

    void StartChase(float shakeDuration = 0.0f, float chaseTime = 0.5f) {
        build = [=, this](Engine::Scene& scene) {
            Engine::GameObject& target = scene.CreateObject("Target");
            Engine::GameObject& rig = scene.CreateObject("Rig");
            for (int i = 0; i < 3; ++i) {
                Engine::GameObject& anchor = rig.AddChild("Anchor" + std::to_string(i));
                anchor.GetTransform().SetLocalPosition({2.0f * i, 5.0f, -8.0f});
                anchors_.emplace_back(&anchor);
            }
            Engine::GameObject& camera = scene.CreateObject("Camera");
            camera.GetTransform().SetPosition({10.0f, 10.0f, 10.0f});
            auto& cam = camera.AddComponent<ChaseCam>();
            cam.chaseTime = chaseTime;
            cam.shakeDuration = shakeDuration;
            cam.lookAt = &target;
            for (auto& a : anchors_) cam.moveTo.push_back(a);
            cam_ = &cam;
            target_ = &target;
            rig_ = &rig;
        };
        Start();
    }
    ChaseCam& Cam() { return *cam_.Get(); }
    glm::vec3 CamPosition() { return Cam().GetTransform().Position(); }
    glm::vec3 AnchorPosition(int i = 0) { return anchors_[i]->GetTransform().Position(); }
};

TEST_F(ChaseCamTest, ConvergesOnItsAnchorAndLooksAtItsTarget) {
    StartChase();
    Step(180);
    EXPECT_LT(glm::distance(CamPosition(), AnchorPosition()), 0.01f);
    const glm::vec3 towards = glm::normalize(target_->GetTransform().Position() - CamPosition());
    EXPECT_GT(glm::dot(Cam().GetTransform().Forward(), towards), 0.9999f);
}

TEST_F(ChaseCamTest, DisableRotationMakesTheChaseFourTimesSlowerUntilEnabled) {
    auto remainingAfter = [this](int frames) {
        const float start = glm::distance(CamPosition(), AnchorPosition());
        Step(frames);
        return glm::distance(CamPosition(), AnchorPosition()) / start;
    };
    StartChase();
    const float normal = remainingAfter(30);  // one chase time
    Cam().GetTransform().SetPosition({10.0f, 10.0f, 10.0f});
    Cam().mVelocity = glm::vec3(0.0f);
    Cam().DisableRotation();
    EXPECT_FLOAT_EQ(Cam().chaseTime, 2.0f);
    const float slow = remainingAfter(120);  // four chase times
    EXPECT_NEAR(slow, normal, 0.01f);
    Cam().EnableRotation();
    EXPECT_FLOAT_EQ(Cam().chaseTime, 0.5f);
}

TEST_F(ChaseCamTest, AShakeJittersAroundTheAnchorWithoutDriftingAndEndsByItself) {
    StartChase();
    Step(240);
    const glm::vec3 rest = CamPosition();
    Cam().Shake();
    EXPECT_FLOAT_EQ(Cam().shakeDuration, 0.5f);
    float largest = 0.0f;
    int shaking = 0;
    while (Cam().shakeDuration > 0.0f && shaking < 100) {
        Step();
        ++shaking;
        largest = std::max(largest, glm::distance(CamPosition(), rest));
        ASSERT_LE(glm::distance(CamPosition(), rest), Cam().shakeAmount + 0.01f) << "frame " << shaking;
    }
    EXPECT_NEAR(shaking, 30, 1) << "half a second at 60 frames per second";
    EXPECT_GT(largest, 0.1f) << "it did shake";
    Step(120);
    EXPECT_LT(glm::distance(CamPosition(), rest), 0.01f) << "back at the anchor once the shake is over";
}

TEST_F(ChaseCamTest, AShakeFollowsAMovingAnchor) {
    StartChase();
    Step(240);
    Cam().Shake();
    for (int i = 0; i < 25; ++i) {
        rig_->GetTransform().SetPosition(rig_->GetTransform().Position() + glm::vec3(0.2f, 0.0f, 0.0f));
        Step();
        EXPECT_LE(glm::distance(CamPosition(), AnchorPosition()), Cam().shakeAmount + 1e-3f) << "frame " << i;
    }
}

TEST_F(ChaseCamTest, TheAuthoredShakeRunsFromTheFirstFrameAndAFasterDecreaseEndsItSooner) {
    StartChase(0.5f);
    Cam().decreaseFactor = 2.0f;
    int frames = 0;
    while (Cam().shakeDuration > 0.0f && frames < 100) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 15, 1);
}

TEST_F(ChaseCamTest, CameraModesNameAnchorsAndFinishMovesTheCurrentOne) {
    StartChase();
    for (int mode : {3, -1, 7}) {
        Cam().SetCameraMode(mode);
        EXPECT_EQ(Cam().cameraMode, 0) << "mode " << mode << " has no anchor";
    }
    Cam().SetCameraMode(2);
    EXPECT_EQ(Cam().cameraMode, 2);
    Step(180);
    EXPECT_LT(glm::distance(CamPosition(), AnchorPosition(2)), 0.01f);
    Cam().Finish();
    EXPECT_EQ(anchors_[2]->GetTransform().LocalPosition(), glm::vec3(-6.0f, 0.0f, 0.0f));
    Step(180);
    EXPECT_LT(glm::distance(CamPosition(), AnchorPosition(2)), 0.01f);
}

TEST_F(ChaseCamTest, WithoutAnchorsItShakesInPlaceAndStillLooksAtItsTarget) {
    StartChase();
    Cam().moveTo.clear();
    const glm::vec3 here = CamPosition();
    Cam().Shake();
    Step(30);
    Step(5);
    EXPECT_LT(glm::distance(CamPosition(), here), Cam().shakeAmount + 1e-4f);
    const glm::vec3 towards = glm::normalize(target_->GetTransform().Position() - CamPosition());
    EXPECT_GT(glm::dot(Cam().GetTransform().Forward(), towards), 0.9999f);
}

TEST_F(InputLevelTest, CameraControllerClosesAFractionPerPhysicsStepAndLooksAtTheTarget) {
    Engine::Handle<CameraController> controller;
    Engine::Handle<Engine::GameObject> target;
    build = [&](Engine::Scene& scene) {
        Engine::GameObject& t = scene.CreateObject("Target");
        t.GetTransform().SetPosition({4.0f, 0.0f, 4.0f});
        auto& c = scene.CreateObject("Camera").AddComponent<CameraController>();
        c.target = &t;
        c.offset = {0.0f, 6.0f, -9.0f};
        c.smoothSpeed = 0.125f;
        controller = &c;
        target = &t;
    };
    Start();
    const glm::vec3 goal = glm::vec3(4.0f, 6.0f, -5.0f);
    app->Step(0.02);  // exactly one physics step
    EXPECT_NEAR(glm::distance(controller->GetTransform().Position(), goal), glm::length(goal) * 0.875f,
                1e-4f);
    Step(300);
    EXPECT_LT(glm::distance(controller->GetTransform().Position(), goal), 1e-3f);
    const glm::vec3 towards = glm::normalize(target->GetTransform().Position() - goal);
    EXPECT_GT(glm::dot(controller->GetTransform().Forward(), towards), 0.9999f);
}

TEST_F(InputLevelTest, StackFollowCopiesItsTargetsPlacementEveryFrame) {
    Engine::Handle<Engine::GameObject> leader, follower;
    build = [&](Engine::Scene& scene) {
        Engine::GameObject& l = scene.CreateObject("Leader");
        Engine::GameObject& f = scene.CreateObject("Follower");
        f.AddComponent<StackFollow>().stackpos = &l;
        leader = &l;
        follower = &f;
    };
    Start();
    leader->GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
    leader->GetTransform().SetRotation(glm::angleAxis(0.7f, glm::vec3(0.0f, 1.0f, 0.0f)));
    Step();
    EXPECT_EQ(follower->GetTransform().Position(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_GT(std::abs(glm::dot(follower->GetTransform().Rotation(), leader->GetTransform().Rotation())),
              1.0f - 1e-6f);
    app->Scenes().DestroyImmediate(*leader.Get());
    Step();  // a destroyed target leaves it where it was
    EXPECT_EQ(follower->GetTransform().Position(), glm::vec3(1.0f, 2.0f, 3.0f));
}

}  // namespace
