#include <gtest/gtest.h>

#include "game/core/event_args.h"

using Corvanta::Managers::Events::Vector3Args;

namespace {

TEST(Vector3Args, EmptyReadsZero) {
    Vector3Args args;
    EXPECT_EQ(args.ToVector(), glm::vec3(0.0f));
}

TEST(Vector3Args, ToVectorCopiesTheComponentsAndResetLeavesTheCopy) {
    Vector3Args args;
    args.FromVector({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(args.toVector3, glm::vec3(0.0f));  // written only by ToVector
    EXPECT_EQ(args.ToVector(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(args.toVector3, glm::vec3(1.0f, 2.0f, 3.0f));

    args.Reset();
    EXPECT_EQ(args.x, 0.0f);
    EXPECT_EQ(args.y, 0.0f);
    EXPECT_EQ(args.z, 0.0f);
    EXPECT_EQ(args.toVector3, glm::vec3(1.0f, 2.0f, 3.0f));
}

TEST(Vector3Args, BuiltFromAVectorOrThreeFloats) {
    EXPECT_EQ(Vector3Args(glm::vec3(4.0f, -5.0f, 6.5f)).ToVector(), glm::vec3(4.0f, -5.0f, 6.5f));
    EXPECT_EQ(Vector3Args(-1.0f, 0.5f, 9.0f).ToVector(), glm::vec3(-1.0f, 0.5f, 9.0f));
}

}  // namespace
