#include "tools/level_check/level_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include <glm/geometric.hpp>

#include "game/levels/level_layout.h"

namespace Socketfall {

namespace {

using LevelLayout::kHoleSize;
using LevelLayout::kPlugSize;

// Room left between a hole and the platform's rim, and between two holes, world units.
constexpr float kRimMargin = 0.08f;
constexpr float kHoleGap = 0.05f;

std::string Field(const char* list, size_t index) {
    return std::string(list) + "[" + std::to_string(index) + "]";
}

// Plugs are dragged across the plane through their shelf place that faces the
// camera: a socket farther than kSlopeReach from it (along the view) is never
// met by a dragged plug, and a stage's centre should stand on it within kSlopeSlack.
constexpr float kSlopeReach = 0.35f;
constexpr float kSlopeSlack = 0.1f;
// What a player's finger keeps up with: the slowest plug, and how fast and far a stage may move.
constexpr float kMinMoveSpeed = 500.0f;
constexpr float kMaxPlayableMotionSpeed = 0.5f;
constexpr float kMaxSlide = 0.6f;
constexpr float kMaxSlideDepth = 0.1f;
constexpr float kMaxSwingDegrees = 20.0f;
constexpr float kMaxTiltDegrees = 2.0f;
constexpr float kMaxSpinDegrees = 30.0f;

glm::vec3 ViewDirection() {
    return glm::normalize(LevelLayout::kCameraTarget - LevelLayout::kCameraPosition);
}

std::string Number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// A level no line wins that would be won without its covers: the first
// covered plug whose cover alone loses it (else the first covered plug) is
// named, as the mystery plug never revealed in time or the ice never broken.
std::optional<LevelProblem> CoverToBlame(const LevelData& level, const Solver::Puzzle& puzzle) {
    if (puzzle.covers.empty()) return std::nullopt;
    Solver::Puzzle bare = puzzle;
    bare.covers.clear();
    if (!Solver::Search(bare).Winnable(Solver::Start(bare))) return std::nullopt;
    std::vector<bool> carries(level.plugs.size(), false);
    for (const PlugData& plug : level.plugs)
        if (plug.on && *plug.on < carries.size()) carries[*plug.on] = true;
    std::vector<size_t> shelfPlugs;
    for (size_t p = 0; p < level.plugs.size(); ++p) {
        bool riding = false;
        for (const StageData& stage : level.stages)
            riding = riding || std::find(stage.plugs.begin(), stage.plugs.end(), p) != stage.plugs.end();
        // A plug of a pile is never covered and not among the puzzle's covers.
        if (!riding && !level.plugs[p].on && !carries[p]) shelfPlugs.push_back(p);
    }
    std::optional<size_t> blamed;
    for (size_t i = 0; i < puzzle.covers.size() && i < shelfPlugs.size(); ++i) {
        if (puzzle.covers[i] == 0) continue;
        if (!blamed) blamed = i;
        Solver::Puzzle one = puzzle;
        std::fill(one.covers.begin(), one.covers.end(), uint8_t{0});
        one.covers[i] = puzzle.covers[i];
        if (!Solver::Search(one).Winnable(Solver::Start(one))) {
            blamed = i;
            break;
        }
    }
    if (!blamed) return std::nullopt;
    const size_t p = shelfPlugs[*blamed];
    if (level.plugs[p].hidden)
        return LevelProblem{Field("plugs", p) + ".hidden",
                            "the mystery plug is never revealed in time: no stage drops while it "
                            "stands on the shelf before a socket needs it; no order of moves wins"};
    return LevelProblem{Field("plugs", p) + ".ice",
                        "the ice never breaks in time: too few plugs can be seated while it stands "
                        "on the shelf before a socket needs it; no order of moves wins"};
}

}  // namespace

namespace {

// Won from the start, and still won wherever the hammer is used.
bool WinsAnyway(const LevelData& level) {
    const Solver::Analysis analysis = Solver::Analyse(Solver::FromLevel(level));
    return analysis.complete && analysis.winnable && !analysis.hammerStall;
}

// The "on" field of the pile without which the level would be won (its top
// plug's): the first pile that alone does it, else the first pile when only
// taking every pile apart does; "tray.slots" when the piles are not to blame.
std::string PileToBlame(const LevelData& level) {
    const std::vector<std::vector<size_t>> piles = PilesOf(level);
    for (const std::vector<size_t>& pile : piles) {
        LevelData flat = level;
        for (size_t index : pile) flat.plugs[index].on.reset();
        if (WinsAnyway(flat)) return Field("plugs", pile.back()) + ".on";
    }
    LevelData flat = level;
    for (PlugData& plug : flat.plugs) plug.on.reset();
    return !piles.empty() && WinsAnyway(flat) ? Field("plugs", piles.front().back()) + ".on" : "tray.slots";
}

}  // namespace

std::vector<LevelProblem> CheckLevel(const LevelData& level) {
    std::vector<LevelProblem> problems;
    std::array<int, kShapeTypeNames.size()> needed{};
    for (size_t s = 0; s < level.stages.size(); ++s) {
        const StageData& stage = level.stages[s];
        const std::string stageField = Field("stages", s);
        const glm::vec2 half = stage.size * 0.5f - glm::vec2(kHoleSize * 0.5f + kRimMargin);
        for (size_t k = 0; k < stage.sockets.size(); ++k) {
            const SocketData& socket = stage.sockets[k];
            ++needed[static_cast<size_t>(socket.shape)];
            const std::string field = stageField + "." + Field("sockets", k);
            if (std::abs(socket.position.x) > half.x || std::abs(socket.position.y) > half.y)
                problems.push_back(
                    {field + ".position", "the hole reaches past the platform's rim; keep |x| <= " +
                                              Number(half.x) + " and |y| <= " + Number(half.y)});
            for (size_t j = 0; j < k; ++j) {
                if (glm::distance(socket.position, stage.sockets[j].position) < kHoleSize + kHoleGap)
                    problems.push_back(
                        {field + ".position", "the hole overlaps socket " + std::to_string(j) +
                                                  " of the same platform; move them at least " +
                                                  Number(kHoleSize + kHoleGap) + " apart"});
            }
        }
        // Along the view, from the plane the plugs are dragged in (through a plug standing on the shelf).
        const glm::vec3 plugHome = level.tray.position + glm::vec3(0.0f, kPlugSize * 0.5f, 0.0f);
        const glm::vec3 view = ViewDirection();
        const glm::vec3 centre(0.0f, stage.height, stage.depth);
        const float off = glm::dot(centre - plugHome, view);
        if (std::abs(off) > kSlopeSlack) {
            // The height that puts the centre on the plane at this depth.
            const float fits = plugHome.y + ((stage.depth - plugHome.z) * view.z) / -view.y;
            problems.push_back({stageField + ".height",
                                "the platform stands off the slope plugs are dragged "
                                "along; at depth " +
                                    Number(stage.depth) + " it wants height " + Number(fits)});
        } else {
            for (size_t k = 0; k < stage.sockets.size(); ++k) {
                const glm::vec3 at = centre + glm::vec3(stage.sockets[k].position, 0.0f);
                if (std::abs(glm::dot(at - plugHome, view)) > kSlopeReach)
                    problems.push_back({stageField + "." + Field("sockets", k) + ".position",
                                        "a dragged plug passes in front of or behind this socket; keep it "
                                        "nearer the platform's middle row"});
            }
        }
        const MotionData& motion = stage.motion;
        const std::string motionField = stageField + ".motion";
        if (motion.kind != MotionData::Kind::None && motion.kind != MotionData::Kind::SimpleRotator &&
            motion.speed > kMaxPlayableMotionSpeed)
            problems.push_back({motionField + ".speed", "is faster than a finger can follow; at most " +
                                                            Number(kMaxPlayableMotionSpeed)});
        auto within = [](glm::vec3 v, float side, float depth) {
            return std::abs(v.x) <= side && std::abs(v.y) <= side && std::abs(v.z) <= depth;
        };
        if (motion.kind == MotionData::Kind::SineMoveAnimation) {
            if (!within(motion.startPos, kMaxSlide, kMaxSlideDepth))
                problems.push_back({motionField + ".startPos", "slides too far; keep x and y within " +
                                                                   Number(kMaxSlide) + " and z within " +
                                                                   Number(kMaxSlideDepth)});
            if (!within(motion.endPos, kMaxSlide, kMaxSlideDepth))
                problems.push_back({motionField + ".endPos", "slides too far; keep x and y within " +
                                                                 Number(kMaxSlide) + " and z within " +
                                                                 Number(kMaxSlideDepth)});
        }
        if (motion.kind == MotionData::Kind::RotateAnimation) {
            const auto swing = [](glm::vec3 a) {
                return std::abs(a.x) <= kMaxTiltDegrees && std::abs(a.y) <= kMaxTiltDegrees &&
                       std::abs(a.z) <= kMaxSwingDegrees;
            };
            if (!swing(motion.from))
                problems.push_back({motionField + ".from", "swings too far; keep x and y within " +
                                                               Number(kMaxTiltDegrees) + " and z within " +
                                                               Number(kMaxSwingDegrees) + " degrees"});
            if (!swing(motion.to))
                problems.push_back({motionField + ".to", "swings too far; keep x and y within " +
                                                             Number(kMaxTiltDegrees) + " and z within " +
                                                             Number(kMaxSwingDegrees) + " degrees"});
        }
        if (motion.kind == MotionData::Kind::SimpleRotator) {
            const glm::vec3 spin = motion.rotationSpeed;
            if (std::abs(spin.x) > kMaxTiltDegrees || std::abs(spin.y) > kMaxTiltDegrees ||
                std::abs(spin.z) > kMaxSpinDegrees)
                problems.push_back({motionField + ".rotationSpeed",
                                    "spins too fast or tips the face away; keep z within " +
                                        Number(kMaxSpinDegrees) + " degrees per second and x, y within " +
                                        Number(kMaxTiltDegrees)});
        }
        if (stage.sockets.empty())
            problems.push_back({stageField + ".sockets", "is empty; a platform needs a socket to drop"});
        if (!stage.sockets.empty() && std::all_of(stage.sockets.begin(), stage.sockets.end(),
                                                  [](const SocketData& socket) { return socket.locked; }))
            problems.push_back({stageField + ".sockets[0].locked",
                                "every socket of the platform is locked; its padlocks open once its unlocked "
                                "sockets are seated, so at least one must be unlocked"});
        for (size_t t = 0; t < s; ++t)
            if (stage.depth == level.stages[t].depth)
                problems.push_back({stageField + ".depth", "equals the depth of stage " + std::to_string(t) +
                                                               "; which of them is in front would be left "
                                                               "to chance"});
    }

    std::vector<bool> scenery(level.plugs.size(), false);
    for (const StageData& stage : level.stages)
        for (size_t index : stage.plugs)
            if (index < scenery.size()) scenery[index] = true;
    std::array<int, kShapeTypeNames.size()> given{};
    for (size_t p = 0; p < level.plugs.size(); ++p) {
        const PlugData& plug = level.plugs[p];
        ++given[static_cast<size_t>(plug.shape)];
        if (plug.moveSpeed < kMinMoveSpeed)
            problems.push_back({Field("plugs", p) + ".moveSpeed",
                                "is too slow to keep up with a finger; at least " + Number(kMinMoveSpeed)});
        // On a shelf with places the builder stands the plugs; their authored positions do not count.
        // Plugs riding on a stage stand on it, not on the shelf.
        // A plug standing on another one takes its place from the plug under it.
        if (level.tray.slots > 0 || scenery[p] || plug.on) continue;
        const glm::vec3 onTray = plug.position - level.tray.position;
        if (std::abs(onTray.x) > level.tray.size.x * 0.5f || std::abs(onTray.z) > level.tray.size.y * 0.5f)
            problems.push_back({Field("plugs", p) + ".position", "the plug does not stand on its shelf"});
        for (size_t q = 0; q < p; ++q)
            if (!scenery[q] && !level.plugs[q].on &&
                glm::distance(plug.position, level.plugs[q].position) < kPlugSize)
                problems.push_back({Field("plugs", p) + ".position", "the plug overlaps plug " +
                                                                         std::to_string(q) + "; keep them " +
                                                                         Number(kPlugSize) + " apart"});
    }
    if (level.tray.slots > 0) {
        const float room = level.tray.size.x - kPlugSize;
        if (static_cast<float>(std::min<size_t>(level.tray.slots, level.plugs.size()) - 1) * 0.84f >
            room + 1e-4f)
            problems.push_back({"tray.slots", std::to_string(level.tray.slots) +
                                                  " places, 0.84 apart, do not fit on a shelf " +
                                                  Number(level.tray.size.x) + " wide"});
    }
    for (size_t s = 0; s < level.stages.size(); ++s)
        for (size_t index : level.stages[s].plugs)
            if (index < level.plugs.size() && needed[static_cast<size_t>(level.plugs[index].shape)] > 0)
                problems.push_back({Field("stages", s) + ".plugs",
                                    "plug " + std::to_string(index) +
                                        " rides away with the stage but a socket needs its shape (" +
                                        std::string(ShapeTypeName(level.plugs[index].shape)) + ")"});
    std::array<int, kShapeTypeNames.size()> carried{};
    for (const StageData& stage : level.stages)
        for (size_t index : stage.plugs)
            if (index < level.plugs.size()) ++carried[static_cast<size_t>(level.plugs[index].shape)];
    bool countsMatch = true;
    for (size_t shape = 0; shape < needed.size(); ++shape) {
        // Plugs riding on a stage are scenery that leaves with it.
        given[shape] -= carried[shape];
        if (needed[shape] == given[shape]) continue;
        countsMatch = false;
        problems.push_back({"plugs", "the sockets need " + std::to_string(needed[shape]) + " " +
                                         std::string(kShapeTypeNames[shape]) + " plug(s) but the level has " +
                                         std::to_string(given[shape])});
    }
    bool anyCover = false;
    for (size_t p = 0; p < level.plugs.size(); ++p) {
        const PlugData& plug = level.plugs[p];
        anyCover = anyCover || plug.hidden || plug.ice > 0;
        if (scenery[p] && (plug.hidden || plug.ice > 0))
            problems.push_back({Field("plugs", p) + (plug.hidden ? ".hidden" : ".ice"),
                                "the plug rides on a stage; only plugs on the shelf can be covered"});
    }
    // Only a level whose plugs match its sockets is a puzzle worth searching; on a shelf without
    // places, piles or covered plugs every plug stands ready, so nothing a player does can lose it.
    const bool piled = !PilesOf(level).empty();
    if (countsMatch && (level.tray.slots > 0 || piled || anyCover)) {
        const Solver::Puzzle puzzle = Solver::FromLevel(level);
        const Solver::Analysis analysis = Solver::Analyse(puzzle);
        // A level its piles make unwinnable is refused on the pile to blame.
        const std::string field = piled && analysis.complete && (!analysis.winnable || analysis.hammerStall)
                                      ? PileToBlame(level)
                                      : "tray.slots";
        const bool onPile = field != "tray.slots";
        if (!analysis.complete)
            problems.push_back({"tray.slots",
                                "the level has too many ways to play for the search to prove it "
                                "winnable; use fewer places or fewer plugs"});
        else if (!analysis.winnable && onPile)
            problems.push_back({field,
                                "no order of moves wins: a plug the front stage needs stays buried under "
                                "plugs no open socket takes (and no holding place is left to park them); "
                                "stack the plugs needed first on top, or give the level holding places"});
        else if (const auto cover = !analysis.winnable ? CoverToBlame(level, puzzle) : std::nullopt)
            problems.push_back(*cover);
        else if (!analysis.winnable)
            problems.push_back(
                {"tray.slots",
                 "no order of moves wins: the shelf's places" +
                     std::string(level.holding.places > 0 ? " and the holding tray fill" : " fill") +
                     " with plugs no open socket takes; order the plugs so the "
                     "front stage's come first, or add places"});
        else if (const auto& stall = analysis.hammerStall)
            problems.push_back({field, "with the hammer used on the stage at the front after " +
                                           std::to_string(stall->stage) + " drops, once " +
                                           std::to_string(stall->seated) +
                                           " of its sockets are filled, no order of moves wins any more"});
    }
    return problems;
}

std::vector<size_t> FrontToBack(const LevelData& level) {
    std::vector<size_t> order(level.stages.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return level.stages[a].depth < level.stages[b].depth; });
    return order;
}

std::optional<HammerUse> HammerStall(const LevelData& level) {
    return Solver::Analyse(Solver::FromLevel(level)).hammerStall;
}

LevelFigures Figures(const LevelData& level) {
    LevelFigures f;
    f.stages = level.stages.size();
    f.plugs = level.plugs.size();
    f.hard = level.hard;
    std::array<bool, kShapeTypeNames.size()> seen{};
    const StageData* front = nullptr;
    for (const StageData& stage : level.stages) {
        f.sockets += stage.sockets.size();
        f.lockedSockets += static_cast<size_t>(std::count_if(stage.sockets.begin(), stage.sockets.end(),
                                                             [](const SocketData& k) { return k.locked; }));
        if (stage.motion.kind != MotionData::Kind::None) f.movingSockets += stage.sockets.size();
        for (const SocketData& socket : stage.sockets) seen[static_cast<size_t>(socket.shape)] = true;
        if (!front || stage.depth < front->depth) front = &stage;
    }
    for (bool b : seen) f.shapes += b ? 1 : 0;
    for (const std::vector<size_t>& pile : PilesOf(level)) f.buried += pile.size() - 1;
    for (const PlugData& plug : level.plugs) {
        f.hidden += plug.hidden ? 1 : 0;
        f.frozen += plug.ice > 0 ? 1 : 0;
    }
    f.shelfSlots =
        level.tray.slots > 0 ? std::min<size_t>(level.tray.slots, level.plugs.size()) : level.plugs.size();
    // The plugs standing at the start: the first places' worth in file order, and with piles
    // the first places' worth of plugs on the shelf itself with every plug of their piles.
    std::vector<size_t> standing;
    for (size_t i = 0, entries = 0; i < level.plugs.size(); ++i) {
        if (f.buried == 0 ? i < f.shelfSlots : level.plugs[i].on || entries++ < f.shelfSlots)
            standing.push_back(i);
    }
    for (size_t i : standing) {
        bool fits = false;
        if (front)
            for (const SocketData& socket : front->sockets)
                fits = fits || socket.shape == level.plugs[i].shape;
        f.decoys += fits ? 0 : 1;
    }
    return f;
}

}  // namespace Socketfall
