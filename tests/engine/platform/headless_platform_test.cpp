#include "engine/platform/headless/headless_platform.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

Event Pointer(EventType type, int id, float x, float y) {
    Event e;
    e.type = type;
    e.pointer = {id, x, y, type != EventType::PointerUp};
    return e;
}

TEST(HeadlessPlatform, DeliversInjectedEventsInOrder) {
    auto platform = CreateHeadlessPlatform();
    std::string error;
    ASSERT_TRUE(platform->Open({}, error)) << error;
    EXPECT_FALSE(platform->HasGraphics());
    EXPECT_EQ(platform->GlLoader(), nullptr);

    platform->InjectEvent(Pointer(EventType::PointerDown, 1, 10.0f, 20.0f));
    platform->InjectEvent(Pointer(EventType::PointerMove, 1, 15.0f, 25.0f));
    Event key;
    key.type = EventType::KeyDown;
    key.key.key = Key::M;
    platform->InjectEvent(key);

    Event e;
    ASSERT_TRUE(platform->PollEvent(e));
    EXPECT_EQ(e.type, EventType::PointerDown);
    EXPECT_EQ(e.pointer.x, 10.0f);
    ASSERT_TRUE(platform->PollEvent(e));
    EXPECT_EQ(e.type, EventType::PointerMove);
    ASSERT_TRUE(platform->PollEvent(e));
    EXPECT_EQ(e.key.key, Key::M);
    EXPECT_FALSE(platform->PollEvent(e));
}

TEST(HeadlessPlatform, ResizeEventsChangeTheDrawableSize) {
    auto platform = CreateHeadlessPlatform();
    std::string error;
    ASSERT_TRUE(platform->Open({}, error));
    EXPECT_EQ(platform->DrawableSize().width, 540);
    EXPECT_EQ(platform->DrawableSize().height, 960);
    Event resize;
    resize.type = EventType::WindowResized;
    resize.resize = {720, 1280};
    platform->InjectEvent(resize);
    Event e;
    ASSERT_TRUE(platform->PollEvent(e));
    EXPECT_EQ(platform->DrawableSize().width, 720);
    EXPECT_EQ(platform->DrawableSize().height, 1280);

    WindowConfig bad;
    bad.width = 0;
    EXPECT_FALSE(platform->Open(bad, error));
    EXPECT_NE(error.find("0x960"), std::string::npos) << error;
}

TEST(PlatformClock, IsMonotonicAndSleeps) {
    const double t0 = RealTimeSeconds();
    SleepSeconds(0.01);
    const double t1 = RealTimeSeconds();
    EXPECT_GE(t1 - t0, 0.009);
    SleepSeconds(-1.0);
    EXPECT_GE(RealTimeSeconds(), t1);
    EXPECT_FALSE(ExecutableDirectory().empty());
    EXPECT_EQ(ExecutableDirectory().back(), '/');
}

}  // namespace
}  // namespace Engine
