#include "tools/level_check/level_check.h"

#include <array>
#include <cmath>
#include <sstream>

#include "game/levels/level_layout.h"

namespace Socketfall {

namespace {

using LevelLayout::kHoleSize;
using LevelLayout::kPlugSize;

// Room left between a hole and the platform's rim, and between two holes, world units.
constexpr float kRimMargin = 0.08f;
constexpr float kHoleGap = 0.05f;

std::string Field(const char* list, size_t index) { return std::string(list) + "[" + std::to_string(index) + "]"; }

std::string Number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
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
                problems.push_back({field + ".position", "the hole reaches past the platform's rim; keep |x| <= " +
                                                             Number(half.x) + " and |y| <= " + Number(half.y)});
            for (size_t j = 0; j < k; ++j) {
                if (glm::distance(socket.position, stage.sockets[j].position) < kHoleSize + kHoleGap)
                    problems.push_back({field + ".position", "the hole overlaps socket " + std::to_string(j) +
                                                                 " of the same platform; move them at least " +
                                                                 Number(kHoleSize + kHoleGap) + " apart"});
            }
        }
        if (s > 0 && stage.depth <= level.stages[s - 1].depth)
            problems.push_back({stageField + ".depth", "must lie behind the platform before it (greater depth)"});
    }

    std::array<int, kShapeTypeNames.size()> given{};
    for (size_t p = 0; p < level.plugs.size(); ++p) {
        const PlugData& plug = level.plugs[p];
        ++given[static_cast<size_t>(plug.shape)];
        const glm::vec3 onTray = plug.position - level.tray.position;
        if (std::abs(onTray.x) > level.tray.size.x * 0.5f || std::abs(onTray.z) > level.tray.size.y * 0.5f)
            problems.push_back({Field("plugs", p) + ".position", "the plug does not stand on its shelf"});
        for (size_t q = 0; q < p; ++q)
            if (glm::distance(plug.position, level.plugs[q].position) < kPlugSize)
                problems.push_back({Field("plugs", p) + ".position",
                                    "the plug overlaps plug " + std::to_string(q) + "; keep them " +
                                        Number(kPlugSize) + " apart"});
    }
    for (size_t shape = 0; shape < needed.size(); ++shape) {
        if (needed[shape] == given[shape]) continue;
        problems.push_back({"plugs", "the sockets need " + std::to_string(needed[shape]) + " " +
                                         std::string(kShapeTypeNames[shape]) + " plug(s) but the level has " +
                                         std::to_string(given[shape])});
    }
    return problems;
}

}  // namespace Socketfall
