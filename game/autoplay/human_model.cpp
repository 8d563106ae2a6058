#include "game/autoplay/human_model.h"

#include <algorithm>
#include <cmath>

namespace Socketfall {

HumanProfile HumanProfile::Median() {
    return HumanProfile{};
}

// Slower in every stage and about twice as error-prone; the factors put the
// slow player at 1.3 to 1.8 times the median's level times (README.md).
HumanProfile HumanProfile::Slow() {
    HumanProfile slow;
    slow.perceiveSeconds *= 1.4;
    slow.searchSecondsPerItem *= 1.5;
    slow.choiceIntercept *= 1.4;
    slow.choiceSecondsPerBit *= 1.4;
    slow.fittsIntercept *= 1.3;
    slow.fittsSecondsPerBit *= 1.4;
    slow.pressReleaseSeconds *= 1.3;
    slow.noticeSeconds *= 1.4;
    slow.refixateSeconds *= 1.4;
    slow.unlockNoticeSeconds *= 1.4;
    slow.aimSpread *= 1.4;
    slow.wrongPickPerLookAlike *= 2.0;
    slow.movingWrongPick *= 2.0;
    return slow;
}

double HumanModel::IndexOfDifficulty(float distance, float width) {
    const double w = std::max(static_cast<double>(width), 1.0);
    return std::log2(std::max(static_cast<double>(distance), 0.0) / w + 1.0);
}

// Log-normal around the model's figure, with its median kept: reaction and
// movement times are skewed towards the slow side.
double HumanModel::Spread(double seconds) {
    const double u1 = std::max(static_cast<double>(dice_.Value()), 1e-6);
    const double u2 = static_cast<double>(dice_.Value());
    const double normal = std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    return seconds * std::exp(profile_.timeSpread * normal);
}

// A self-terminating serial search looks at about half the items before it
// finds the one it wants; look-alikes take longer to reject.
double HumanModel::ThinkSeconds(const MoveScene& scene) {
    const double items = static_cast<double>(std::max(scene.plugs, 0) + std::max(scene.openSockets, 0));
    const double similar = static_cast<double>(std::max(scene.lookAlikes, 0));
    const double inspected = (items - similar + 1.0) / 2.0 + similar * profile_.lookAlikeFactor / 2.0;
    const double search = profile_.perceiveSeconds + profile_.searchSecondsPerItem * inspected;
    const double choice = profile_.choiceIntercept +
                          profile_.choiceSecondsPerBit * std::log2(std::max(scene.plausibleMoves, 1) + 1.0);
    // Digging: recognising the wanted plug under another (a perceive cycle) and choosing which
    // free plug to take off it (Hick–Hyman over the free plugs).
    const double dig = scene.neededBuried
                           ? profile_.perceiveSeconds + profile_.choiceIntercept +
                                 profile_.choiceSecondsPerBit * std::log2(std::max(scene.freePlugs, 1) + 1.0)
                           : 0.0;
    return Spread(search + choice + dig);
}

double HumanModel::DragSeconds(float distance, float width) {
    const double movement =
        profile_.fittsIntercept + profile_.fittsSecondsPerBit * IndexOfDifficulty(distance, width);
    return Spread(movement + profile_.pressReleaseSeconds);
}

// Endpoints scatter normally about the target; the effective-width
// convention takes 4.133 standard deviations to span a target hit 96 % of the time.
glm::vec2 HumanModel::AimError(float width, bool moving) {
    double sigma = static_cast<double>(width) / 4.133 * profile_.aimSpread;
    if (moving) sigma *= profile_.movingAimFactor;
    const double u1 = std::max(static_cast<double>(dice_.Value()), 1e-6);
    const double u2 = static_cast<double>(dice_.Value());
    const double radius = std::sqrt(-2.0 * std::log(u1)) * sigma;
    const double angle = 6.283185307179586 * u2;
    return {static_cast<float>(radius * std::cos(angle)), static_cast<float>(radius * std::sin(angle))};
}

bool HumanModel::PicksWrong(const MoveScene& scene) {
    if (scene.lookAlikes <= 0) return false;
    const double chance =
        profile_.wrongPickPerLookAlike * scene.lookAlikes + (scene.moving ? profile_.movingWrongPick : 0.0);
    return static_cast<double>(dice_.Value()) < std::min(chance, 0.5);
}

double HumanModel::UncoverSeconds() {
    return Spread(profile_.noticeSeconds + profile_.perceiveSeconds);
}

double HumanModel::NoticeSeconds() {
    return Spread(profile_.noticeSeconds);
}

double HumanModel::RefixateSeconds() {
    return Spread(profile_.refixateSeconds);
}

double HumanModel::UnlockNoticeSeconds() {
    return Spread(profile_.unlockNoticeSeconds);
}

namespace {
// Silhouette families at a glance: round (circle, ellipse, octagon, hexagon),
// squarish (cube, plus, octagon), pointed (heart, star).
enum Family : unsigned { kRound = 1u, kSquarish = 2u, kPointed = 4u };
constexpr unsigned kFamilies[] = {
    kSquarish,           // Cube
    kRound,              // Circle
    kPointed,            // Hearth
    kSquarish,           // Plus
    kRound | kSquarish,  // Octagon
    kRound,              // Hexagon
    kPointed,            // Star
    kRound,              // Elips
};
}  // namespace

bool LookAlike(int shapeA, int shapeB) {
    constexpr int count = static_cast<int>(sizeof kFamilies / sizeof kFamilies[0]);
    if (shapeA == shapeB || shapeA < 0 || shapeB < 0 || shapeA >= count || shapeB >= count) return false;
    return (kFamilies[shapeA] & kFamilies[shapeB]) != 0;
}

}  // namespace Socketfall
