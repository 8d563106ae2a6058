// The one generational-id rule: none, stale after release and reuse, and a
// handle whose owner is gone reads as empty.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/generational_id.h"

namespace Engine {
namespace {

struct ItemTag;
using ItemId = GenerationalId<ItemTag>;

TEST(GenerationalId, NoneStaleAndReusedSlots) {
    SlotTable<int, ItemTag> table;
    int a = 1, b = 2;
    EXPECT_EQ(table.Find(ItemId{}), nullptr);

    const ItemId first = table.Add(&a);
    EXPECT_FALSE(first.IsNone());
    EXPECT_EQ(table.Find(first), &a);
    EXPECT_TRUE(table.Release(first));
    EXPECT_FALSE(table.Release(first));  // a second release of the same id is ignored
    EXPECT_EQ(table.Find(first), nullptr);

    // The slot is reused under a new generation: the old id stays gone.
    const ItemId second = table.Add(&b);
    EXPECT_EQ(second.index, first.index);
    EXPECT_NE(second, first);
    EXPECT_EQ(table.Find(first), nullptr);
    EXPECT_EQ(table.Find(second), &b);
    EXPECT_EQ(table.Count(), 1u);
    EXPECT_EQ(table.Find(ItemId{second.index + 5, 1}), nullptr);

    // Generation 0 is skipped when a generation wraps, so "none" never matches.
    EXPECT_EQ(NextGeneration(0xffffffffu), 1u);
}

TEST(GenerationalId, ObjectHandleReadsEmptyOnceItsApplicationIsGone) {
    Handle<GameObject> kept;
    {
        ApplicationConfig config;
        config.consoleLog = false;
        Application app(config);
        app.Scenes().Register("S", "", [](Scene&) {});
        Scene& scene = app.Scenes().LoadScene("S");
        kept = Handle<GameObject>(&scene.CreateObject("Kept"));
        EXPECT_TRUE(kept.IsValid());
    }
    EXPECT_FALSE(kept.IsValid());
    EXPECT_EQ(kept.Get(), nullptr);
}

}  // namespace
}  // namespace Engine
