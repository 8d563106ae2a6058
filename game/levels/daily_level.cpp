#include "game/levels/daily_level.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>
#include <vector>

#include "game/levels/solver.h"

namespace Socketfall::Daily {

namespace {

// The palette and the rows of holes make_levels.py lays the shipped levels out with.
constexpr std::array<std::array<uint8_t, 3>, 7> kColors{{{0x8C, 0xDB, 0xCC},
                                                         {0xBD, 0xB3, 0xF2},
                                                         {0xFC, 0xCC, 0x9E},
                                                         {0xF5, 0xB3, 0xC8},
                                                         {0xA8, 0xD8, 0xF0},
                                                         {0xD5, 0xE8, 0xA0},
                                                         {0xF2, 0xD9, 0x8C}}};

std::vector<glm::vec2> RowOf(size_t sockets) {
    switch (sockets) {
        case 1:
            return {{0.0f, 0.0f}};
        case 2:
            return {{-0.9f, 0.0f}, {0.9f, 0.0f}};
        case 3:
            return {{-1.1f, 0.0f}, {0.0f, 0.0f}, {1.1f, 0.0f}};
        default:
            return {{-0.9f, -0.45f}, {0.9f, -0.45f}, {-0.9f, 0.45f}, {0.9f, 0.45f}};
    }
}

// Stage k of the staircase: 0.6 further back and 0.96 higher than the one in front.
constexpr float kStepDepth = 0.6f;
constexpr float kStepHeight = 0.96f;
constexpr glm::vec2 kStageSize{3.4f, 2.0f};
constexpr glm::vec3 kShelfPlug{0.0f, -2.0f, -1.25f};
constexpr float kPlaceSpacing = 0.84f;

MotionData Sway() {
    MotionData m;
    m.kind = MotionData::Kind::SineMoveAnimation;
    m.speed = 0.22f;
    m.startPos = {-0.35f, 0.0f, 0.0f};
    m.endPos = {0.35f, 0.0f, 0.0f};
    return m;
}

MotionData Swing(size_t stage) {
    MotionData m;
    m.kind = MotionData::Kind::RotateAnimation;
    m.speed = 0.18f;
    m.offset = 0.7f * static_cast<float>(stage);
    m.from = {0.0f, 0.0f, -7.0f};
    m.to = {0.0f, 0.0f, 7.0f};
    return m;
}

// Socket counts per stage, front first, kept between kMinPlugs and kMaxPlugs in all.
std::vector<int> SocketCounts(const DayPlan& plan, Generator& rng) {
    std::vector<int> counts(static_cast<size_t>(rng.Between(plan.minStages, plan.maxStages)));
    int total = 0;
    for (int& c : counts) total += (c = rng.Between(plan.minSockets, plan.maxSockets));
    while (total < kMinPlugs) {
        auto& c = counts[rng.Below(static_cast<uint32_t>(counts.size()))];
        if (c < 4) ++c, ++total;
    }
    while (total > kMaxPlugs) {
        auto& c = counts[rng.Below(static_cast<uint32_t>(counts.size()))];
        if (c > 2) --c, --total;
    }
    return counts;
}

std::vector<std::vector<ShapeType>> Shapes(const std::vector<int>& counts, Generator& rng) {
    std::vector<std::vector<ShapeType>> stages;
    for (const int count : counts) {
        std::vector<ShapeType> shapes;
        for (int k = 0; k < count; ++k)
            shapes.push_back(static_cast<ShapeType>(rng.Below(static_cast<uint32_t>(kShapeCount))));
        // A stage of one shape reads as a chore, not a puzzle.
        while (std::all_of(shapes.begin(), shapes.end(), [&](ShapeType s) { return s == shapes[0]; }))
            shapes.back() = static_cast<ShapeType>(rng.Below(static_cast<uint32_t>(kShapeCount)));
        stages.push_back(std::move(shapes));
    }
    return stages;
}

// Stage by stage, with a few later plugs pulled forward as decoys and
// neighbours swapped, so the shelf does not read in stage order.
std::vector<ShapeType> Shuffled(const std::vector<std::vector<ShapeType>>& stages, int decoys,
                                Generator& rng) {
    std::vector<ShapeType> order;
    for (const auto& stage : stages) order.insert(order.end(), stage.begin(), stage.end());
    const size_t front = stages[0].size();
    for (int d = 0; d < decoys && order.size() > front; ++d) {
        const size_t src = front + rng.Below(static_cast<uint32_t>(order.size() - front));
        const size_t dst = rng.Below(static_cast<uint32_t>(std::max<size_t>(1, src)));
        const ShapeType moved = order[src];
        order.erase(order.begin() + static_cast<long>(src));
        order.insert(order.begin() + static_cast<long>(dst), moved);
    }
    for (size_t i = 0; i + 1 < order.size(); ++i)
        if (rng.Below(2) == 0) std::swap(order[i], order[i + 1]);
    return order;
}

LevelData Lay(const CalendarDate& date, const DayPlan& plan,
              const std::vector<std::vector<ShapeType>>& stages, const std::vector<ShapeType>& order,
              const std::vector<MotionData>& motions) {
    LevelData level;
    level.name = NameOf(date);
    level.file = FileOf(date);
    level.managerPosition = {0.0f, 0.0f, -3.0f};
    const auto dayNumber = static_cast<uint64_t>(date.DayNumber() + 1'000'000);
    for (size_t k = 0; k < stages.size(); ++k) {
        StageData stage;
        stage.depth = kStepDepth * static_cast<float>(k);
        stage.height = kStepHeight * static_cast<float>(k);
        stage.size = kStageSize;
        const auto& rgb = kColors[(dayNumber + k) % kColors.size()];
        stage.color = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f};
        const auto row = RowOf(stages[k].size());
        for (size_t s = 0; s < stages[k].size(); ++s) stage.sockets.push_back({stages[k][s], row[s]});
        stage.motion = motions[k];
        level.stages.push_back(std::move(stage));
    }
    for (const ShapeType shape : order) level.plugs.push_back({shape, kShelfPlug, 1250.0f});
    level.tray.position = {0.0f, -2.36f, -1.25f};
    level.tray.size = {5.2f, 1.2f};
    level.tray.slots = plan.slots;
    level.trayAuthored = true;
    if (plan.holding > 0) {
        // The holding tray stands left of the shelf, 0.2 apart; the shelf is as
        // wide as its places need and the pair is centred (as make_levels.py does).
        const float shelf = static_cast<float>(plan.slots) * kPlaceSpacing + 0.56f;
        const float holding = static_cast<float>(plan.holding - 1) * kPlaceSpacing + 0.7f + 0.3f;
        const float total = shelf + 0.2f + holding;
        level.tray.position.x = -total / 2.0f + holding + 0.2f + shelf / 2.0f;
        level.tray.size.x = shelf;
        level.holding.places = plan.holding;
    }
    return level;
}

}  // namespace

std::string FileOf(const CalendarDate& date) {
    return std::string(kFilePrefix) + date.Iso();
}

std::string NameOf(const CalendarDate& date) {
    return "Daily " + date.Short();
}

uint64_t Generator::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t Generator::Below(uint32_t n) {
    // Rejection keeps every value equally likely: no modulo bias.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    uint64_t v;
    do v = Next();
    while (v >= limit);
    return static_cast<uint32_t>(v % n);
}

DayPlan PlanOf(const CalendarDate& date) {
    DayPlan plan;
    switch (date.Weekday()) {
        case 0:
        case 1:
            // Monday and Tuesday: three or four stages, a roomy shelf.
            break;
        case 2:
        case 3:
            plan = {4, 5, 2, 4, 5, 0, 3, 2};
            break;
        case 4:
            plan = {4, 5, 3, 4, 4, 0, 4, 2};
            break;
        default:
            // The weekend: five or six full stages, a short shelf and a holding tray.
            plan = {5, 6, 3, 4, 4, 2, 4, 3};
            break;
    }
    return plan;
}

bool Proven(const LevelData& level) {
    const Solver::Analysis analysis = Solver::Analyse(Solver::FromLevel(level));
    return analysis.complete && analysis.winnable && !analysis.hammerStall;
}

Made Make(const CalendarDate& date) {
    const DayPlan plan = PlanOf(date);
    Generator rng(date.Hash());
    const auto stages = Shapes(SocketCounts(plan, rng), rng);
    std::vector<MotionData> motions(stages.size());
    const int moving = rng.Between(plan.maxMotions > 1 ? 1 : 0, plan.maxMotions);
    for (int m = 0; m < moving; ++m) {
        const size_t k = rng.Below(static_cast<uint32_t>(stages.size()));
        // A swinging stage dips its corners and could wedge a plug under the
        // stage above it, so only the top stage swings.
        motions[k] = k + 1 == stages.size() && rng.Below(2) == 0 ? Swing(k) : Sway();
    }
    Made made;
    for (int c = 0; c < kCandidates; ++c) {
        made.level = Lay(date, plan, stages, Shuffled(stages, plan.decoys, rng), motions);
        ++made.candidates;
        if (Proven(made.level)) return made;
    }
    // The plain stage order: the shelf always holds the front stage's plugs.
    std::vector<ShapeType> plain;
    for (const auto& stage : stages) plain.insert(plain.end(), stage.begin(), stage.end());
    made.level = Lay(date, plan, stages, plain, motions);
    ++made.candidates;
    if (Proven(made.level)) return made;
    throw std::logic_error("daily level " + date.Iso() +
                           ": no candidate is winnable, not even the stage order");
}

}  // namespace Socketfall::Daily
