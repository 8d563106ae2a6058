// The scene's scale follows the frames' cost: down while they miss their
// budget, never below half, and back to the full picture once they have room.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/render/dynamic_resolution.h"

namespace {

using Engine::DynamicResolution;

constexpr double kBudget = 1.0 / 60.0;

struct Case {
    const char* name;
    /// Frames of each cost in turn (a multiple of the budget) and how many of each.
    std::vector<std::pair<double, int>> frames;
    float lowest;
    float finalScale;
};

TEST(DynamicResolution, TheScaleFollowsTheFramesCost) {
    const Case runs[] = {
        {"frames within budget keep the full picture", {{0.9, 600}}, 1.0f, 1.0f},
        {"one slow frame in a while changes nothing",
         {{0.5, 10}, {3.0, 1}, {0.9, 10}, {3.0, 3}, {0.9, 10}},
         1.0f,
         1.0f},
        {"frames that keep missing step down, never below half", {{3.0, 400}}, 0.5f, 0.5f},
        {"room to spare brings the full picture back", {{3.0, 400}, {0.5, 2000}}, 0.5f, 1.0f},
        {"frames just within budget at a lower scale hold it",
         {{1.3, 8}, {0.9, 2000}},
         0.85f * 0.85f,
         0.85f * 0.85f},
        {"a fast frame now and then does not raise it",
         {{1.3, 4}, {0.5, 59}, {0.9, 1}, {0.5, 59}},
         0.85f,
         0.85f},
    };
    for (const Case& run : runs) {
        DynamicResolution dynamic;
        float lowest = dynamic.Scale();
        for (const auto& [cost, count] : run.frames)
            for (int i = 0; i < count; ++i) {
                dynamic.FrameTook(cost * kBudget, kBudget);
                lowest = std::min(lowest, dynamic.Scale());
                ASSERT_GE(dynamic.Scale(), DynamicResolution::kMinScale) << run.name;
                ASSERT_LE(dynamic.Scale(), 1.0f) << run.name;
            }
        EXPECT_FLOAT_EQ(lowest, run.lowest) << run.name;
        EXPECT_FLOAT_EQ(dynamic.Scale(), run.finalScale) << run.name;
    }
}

}  // namespace
