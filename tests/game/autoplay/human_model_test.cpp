/*
 * Tests the simulated person that autoplay uses to time and misplace its moves: how long a drag
 * and a look take, how often a wrong shape is picked and how far a drop lands from its target. The
 * model's answers are random draws, so times are compared through the median of many draws and
 * rates by counting over thousands. The difficulty formula and the look-alike table involve no
 * chance and are checked value by value.
 */
#include "game/autoplay/human_model.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "game/art/shape_type.h"

namespace Socketfall {
namespace {

// The median of many draws, so the model's spread does not decide a comparison.
template <typename Draw>
double MedianOf(Draw draw, int count = 401) {
    // An odd count gives a true middle: of 401 draws, index 200 has 200 on either side.
    // nth_element puts that one value in place without sorting the rest.
    std::vector<double> values;
    for (int i = 0; i < count; ++i) values.push_back(draw());
    std::nth_element(values.begin(), values.begin() + count / 2, values.end());
    return values[static_cast<size_t>(count / 2)];
}

// The formula is log2(distance / width + 1): 150 over 50 gives log2 4 = 2, and 350 over 50 gives
// log2 8 = 3.
TEST(HumanModel, FittsIndexOfDifficultyIsTheShannonForm) {
    EXPECT_DOUBLE_EQ(HumanModel::IndexOfDifficulty(0.0f, 50.0f), 0.0);
    EXPECT_DOUBLE_EQ(HumanModel::IndexOfDifficulty(150.0f, 50.0f), 2.0);
    EXPECT_DOUBLE_EQ(HumanModel::IndexOfDifficulty(350.0f, 50.0f), 3.0);
    // A target of no width is taken as one pixel rather than dividing by zero.
    EXPECT_DOUBLE_EQ(HumanModel::IndexOfDifficulty(1.0f, 0.0f), 1.0);
}

// The three drags have difficulties of log2 2 = 1, log2 5, about 2.3, and log2 11, about 3.5, so
// first the distance and then the width is what raises the time.
TEST(HumanModel, LongerDragsToSmallerTargetsTakeLonger) {
    HumanModel person(HumanProfile::Median(), 7);
    const double nearWide = MedianOf([&] { return person.DragSeconds(100.0f, 100.0f); });
    const double farWide = MedianOf([&] { return person.DragSeconds(400.0f, 100.0f); });
    const double farNarrow = MedianOf([&] { return person.DragSeconds(400.0f, 40.0f); });
    EXPECT_LT(nearWide, farWide);
    EXPECT_LT(farWide, farNarrow);
    // Within the range measured for drags on a phone: well under two seconds.
    EXPECT_GT(nearWide, 0.3);
    EXPECT_LT(farNarrow, 2.0);
}

TEST(HumanModel, MoreToLookAtAndMoreLookAlikesMeanALongerLook) {
    HumanModel person(HumanProfile::Median(), 11);
    // Each scene keeps the values of the one before and raises only what is being tested, so a
    // longer median can be put down to that change.
    const MoveScene few{2, 2, 0, 1, false};
    const MoveScene many{6, 4, 0, 1, false};
    const MoveScene similar{6, 4, 3, 1, false};
    const MoveScene choices{6, 4, 3, 4, false};
    const double a = MedianOf([&] { return person.ThinkSeconds(few); });
    const double b = MedianOf([&] { return person.ThinkSeconds(many); });
    const double c = MedianOf([&] { return person.ThinkSeconds(similar); });
    const double d = MedianOf([&] { return person.ThinkSeconds(choices); });
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_LT(c, d);
}

TEST(HumanModel, ANeededPlugBuriedInAPileCostsALookAndAChoiceOfWhatToMoveOffIt) {
    HumanModel person(HumanProfile::Median(), 13);
    const MoveScene seen{6, 3, 0, 1, false, 6, false};
    // The other scenes are copied from this one, so subtracting two medians cancels the thinking
    // time they share and leaves the cost of digging.
    MoveScene buried = seen;
    buried.neededBuried = true;
    MoveScene buriedAmongMore = buried;
    buriedAmongMore.plugs = buriedAmongMore.freePlugs = 12;
    MoveScene seenAmongMore = seen;
    seenAmongMore.plugs = seenAmongMore.freePlugs = 12;
    const double plain = MedianOf([&] { return person.ThinkSeconds(seen); });
    const double dig = MedianOf([&] { return person.ThinkSeconds(buried); });
    // One perceive cycle and a choice among six free plugs: 0.35 + 0.15 + 0.15 log2 7, about 0.92 s.
    EXPECT_NEAR(dig - plain, 0.92, 0.15);
    // By the same sum twelve free plugs cost 0.35 + 0.15 + 0.15 log2 13, about 1.06 s. The check
    // asks only for no less than six cost, with 0.05 s allowed for the spread of the medians.
    EXPECT_GT(MedianOf([&] { return person.ThinkSeconds(buriedAmongMore); }) -
                  MedianOf([&] { return person.ThinkSeconds(seenAmongMore); }),
              dig - plain - 0.05)
        << "more free plugs to choose from take no less";
}

TEST(HumanModel, TheSlowPlayerIsSlowerAndWrongMoreOften) {
    HumanModel median(HumanProfile::Median(), 3), slow(HumanProfile::Slow(), 3);
    const MoveScene scene{6, 3, 2, 2, true};
    EXPECT_LT(MedianOf([&] { return median.ThinkSeconds(scene); }),
              MedianOf([&] { return slow.ThinkSeconds(scene); }));
    EXPECT_LT(MedianOf([&] { return median.DragSeconds(300.0f, 70.0f); }),
              MedianOf([&] { return slow.DragSeconds(300.0f, 70.0f); }));
    // A single pick is only right or wrong, so the two profiles are compared by their totals over
    // 2000 picks of the same scene.
    int medianWrong = 0, slowWrong = 0;
    for (int i = 0; i < 2000; ++i) {
        medianWrong += median.PicksWrong(scene) ? 1 : 0;
        slowWrong += slow.PicksWrong(scene) ? 1 : 0;
    }
    EXPECT_GT(medianWrong, 0);
    EXPECT_GT(slowWrong, medianWrong);
    // Nobody mistakes a shape when nothing on the shelf looks like it.
    EXPECT_FALSE(median.PicksWrong(MoveScene{6, 3, 0, 2, true}));
}

TEST(HumanModel, AimScattersAboutTheTargetAsMeasuredTouchesDo) {
    // With sigma = W / 4.133 about 96 % of drops land inside the target on
    // one axis; in two dimensions a little fewer fall inside its circle.
    HumanModel person(HumanProfile::Median(), 5);
    // A width of 80 gives a sigma of about 19.4. If both axes scatter alike and independently,
    // about 88 % of drops fall within the radius of 40, well inside the bounds of 80 and 97 %.
    int inside = 0;
    constexpr int kDrops = 4000;
    for (int i = 0; i < kDrops; ++i)
        if (glm::length(person.AimError(80.0f, false)) <= 40.0f) ++inside;
    EXPECT_GT(inside, kDrops * 80 / 100);
    EXPECT_LT(inside, kDrops * 97 / 100);
    int insideMoving = 0;
    for (int i = 0; i < kDrops; ++i)
        if (glm::length(person.AimError(80.0f, true)) <= 40.0f) ++insideMoving;
    EXPECT_LT(insideMoving, inside);
}

TEST(HumanModel, LookAlikesAreShapesOfOneSilhouetteFamilyOnly) {
    struct Case {
        ShapeType a, b;
        bool alike;
    };
    // The last row pins down that a shape is not its own look-alike. The loop asks each pair in
    // both orders, so the relation must be symmetric.
    const Case cases[] = {
        {ShapeType::Circle, ShapeType::Elips, true},   {ShapeType::Octagon, ShapeType::Hexagon, true},
        {ShapeType::Cube, ShapeType::Plus, true},      {ShapeType::Hearth, ShapeType::Star, true},
        {ShapeType::Cube, ShapeType::Star, false},     {ShapeType::Circle, ShapeType::Hearth, false},
        {ShapeType::Circle, ShapeType::Circle, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LookAlike(static_cast<int>(c.a), static_cast<int>(c.b)), c.alike)
            << static_cast<int>(c.a) << " / " << static_cast<int>(c.b);
        EXPECT_EQ(LookAlike(static_cast<int>(c.b), static_cast<int>(c.a)), c.alike);
    }
}

}  // namespace
}  // namespace Socketfall
