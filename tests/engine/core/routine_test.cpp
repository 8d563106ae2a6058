#include <gtest/gtest.h>

#include "core_test_support.h"

using namespace Engine;
using namespace EngineTest;

namespace {

Routine CountFrames(int* counter, int frames) {
    for (int i = 0; i < frames; ++i) {
        ++*counter;
        co_await NextFrame();
    }
}

Routine WaitThenSet(bool* flag, float seconds, bool real) {
    if (real)
        co_await RealSeconds(seconds);
    else
        co_await Seconds(seconds);
    *flag = true;
}

class Routines : public ::testing::Test {
protected:
    void SetUp() override {
        app.Scenes().Register("Main", "", [](Scene&) {});
        app.Scenes().LoadScene("Main");
        owner = &app.Scenes().ActiveScene()->CreateObject("Owner");
        component = &owner->AddComponent<Recorder>(&journal);
    }
    Journal journal;  // outlives the application, whose teardown still writes to it
    Application app{QuietConfig()};
    GameObject* owner = nullptr;
    Recorder* component = nullptr;
};

}  // namespace

TEST_F(Routines, RunsAtOnceThenOncePerFrame) {
    int counter = 0;
    component->StartRoutine(CountFrames(&counter, 3));
    EXPECT_EQ(counter, 1) << "a routine runs up to its first wait inside StartRoutine";
    app.Step(0.016);
    app.Step(0.016);
    EXPECT_EQ(counter, 3);
    app.Step(0.016);
    EXPECT_EQ(app.Routines().Count(), 0u);
}

TEST_F(Routines, GameTimeWaitsStandStillAtTimeScaleZeroRealTimeOnesDoNot) {
    bool game = false, real = false;
    component->StartRoutine(WaitThenSet(&game, 1.0f, false));
    component->StartRoutine(WaitThenSet(&real, 1.0f, true));
    app.Time().timeScale = 0.0f;
    for (int i = 0; i < 120; ++i) app.Step(1.0 / 60);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    app.Time().timeScale = 1.0f;
    for (int i = 0; i < 59; ++i) app.Step(1.0 / 60);
    EXPECT_FALSE(game);
    app.Step(1.0 / 60 + 1e-4);
    EXPECT_TRUE(game);
}

TEST_F(Routines, StopWhenTheirObjectIsDeactivatedOrDestroyed) {
    int a = 0, b = 0;
    component->StartRoutine(CountFrames(&a, 100));
    owner->SetActive(false);
    app.Step(0.016);
    EXPECT_EQ(a, 1);
    owner->SetActive(true);
    component->StartRoutine(CountFrames(&b, 100));
    app.Scenes().Destroy(*owner);
    app.Step(0.016);
    app.Step(0.016);
    EXPECT_LE(b, 2);
    EXPECT_EQ(app.Routines().Count(), 0u);
}

TEST_F(Routines, StoppingItselfAndOwnerlessRoutines) {
    struct Self {
        static Routine Run(RoutineHandle* self, int* n) {
            ++*n;
            co_await NextFrame();
            Application::Current().Routines().Stop(*self);
            ++*n;
            co_await NextFrame();
            ++*n;
        }
    };
    int n = 0;
    RoutineHandle handle;
    handle = app.Routines().Start(Self::Run(&handle, &n));
    app.Step(0.016);
    app.Step(0.016);
    EXPECT_EQ(n, 2) << "a routine that stops itself ends at its next wait";
    EXPECT_FALSE(app.Routines().IsRunning(handle));
}

TEST_F(Routines, WaitForAsyncSceneLoad) {
    app.Scenes().Register("Other", "", [](Scene&) {});
    bool loaded = false;
    struct Loader {
        static Routine Run(bool* done) {
            co_await Wait(Application::Current().Scenes().LoadSceneAsync("Other"));
            *done = true;
        }
    };
    component->StartRoutine(Loader::Run(&loaded));
    app.Step(0.016);
    EXPECT_TRUE(loaded);
    EXPECT_NE(app.Scenes().Find("Other"), nullptr);
}
