#include "game/levels/level_data.h"

#include <algorithm>
#include <filesystem>

#include "game/levels/level_layout.h"
#include "game/levels/level_manager.h"
#include "game/util/json_fields.h"
#include "game/util/json_limits.h"

namespace Socketfall {

namespace fs = std::filesystem;

namespace {
ShapeType ReadShape(const JsonFields& fields, std::string_view key) {
    const std::string name = fields.String(key);
    if (auto shape = ShapeTypeFromName(name)) return *shape;
    std::string expected;
    for (auto n : kShapeTypeNames) expected += (expected.empty() ? "" : ", ") + std::string(n);
    fields.Fail(key, "has shape \"" + name + "\"; expected one of " + expected);
}
// A width and height: both positive and at most kMaxExtent.
glm::vec2 ReadExtent(const JsonFields& fields, std::string_view key) {
    const glm::vec2 size = fields.Vec2(key, kMaxExtent);
    if (!(size.x > 0 && size.y > 0)) fields.Fail(key, "must be positive");
    return size;
}

// Speeds in cycles or half-trips per second; angles and offsets keep the default range.
MotionData ReadMotion(const JsonFields& m) {
    MotionData motion;
    const std::string type = m.String("type");
    if (type == "RotateAnimation") {
        motion.kind = MotionData::Kind::RotateAnimation;
        motion.speed = m.Float("speed", 0.0f, kMaxMotionSpeed);
        motion.offset = m.Float("offset", 0.0f);
        motion.from = m.Vec3("from");
        motion.to = m.Vec3("to");
    } else if (type == "SineMoveAnimation") {
        motion.kind = MotionData::Kind::SineMoveAnimation;
        motion.speed = m.Float("speed", 0.0f, kMaxMotionSpeed);
        motion.startPos = m.Vec3("startPos", kMaxCoordinate);
        motion.endPos = m.Vec3("endPos", kMaxCoordinate);
    } else if (type == "SimpleRotator") {
        motion.kind = MotionData::Kind::SimpleRotator;
        motion.rotationSpeed = m.Vec3("rotationSpeed");
    } else {
        m.Fail("type", "is \"" + type + "\"; expected RotateAnimation, SineMoveAnimation or SimpleRotator");
    }
    return motion;
}
}  // namespace

std::string ResolveDataPath(const std::string& dataDir, const std::string& relativePath,
                            const std::string& file, const std::string& field) {
    const fs::path rel(relativePath);
    // A NUL would cut the path short where the file is opened; no control character belongs in a path.
    if (std::any_of(relativePath.begin(), relativePath.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        throw ConfigError(file + ": field '" + field +
                          "' holds a control character (such as NUL) in the path " +
                          ShortQuote(relativePath));
    if (relativePath.empty() || rel.is_absolute())
        throw ConfigError(file + ": field '" + field + "' must be a path inside the data folder, not \"" +
                          relativePath + "\"");
    const fs::path root = fs::weakly_canonical(fs::path(dataDir));
    const fs::path full = fs::weakly_canonical(root / rel);
    auto [rootEnd, _] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    if (rootEnd != root.end())
        throw ConfigError(file + ": field '" + field + "' leaves the data folder (\"" + relativePath +
                          "\"); level files must live inside it");
    return full.string();
}

LevelData LevelData::Load(const std::string& dataDir, const std::string& relativePath) {
    const std::string full = ResolveDataPath(dataDir, relativePath, relativePath, "path");
    const std::string shown = "data/" + relativePath;
    const nlohmann::json doc = JsonFields::ParseFile(full);
    JsonFields root(doc, shown);
    LevelData level;
    level.file = relativePath;
    level.name = root.String("name");
    level.managerPosition = root.Vec3("managerPosition", glm::vec3(0.0f), kMaxCoordinate);
    level.hard = root.Bool("hard", false);
    level.act = root.Int("act", 0, 0, kMaxAct);
    if (root.Has("stars")) {
        const glm::vec2 stars = root.Vec2("stars", kMaxStarSeconds);
        if (!(stars.x > 0.0f && stars.x <= stars.y))
            root.Fail("stars",
                      "must be [threeStarSeconds, twoStarSeconds] with 0 < threeStarSeconds <= "
                      "twoStarSeconds (countdown seconds used)");
        level.stars = StarThresholds{stars.x, stars.y};
    }
    const auto& stages = root.Array("stages", kMaxStages);
    if (stages.empty()) root.Fail("stages", "is empty; a level needs at least one stage");
    for (size_t i = 0; i < stages.size(); ++i) {
        JsonFields s = root.Element("stages", i);
        StageData stage;
        stage.depth = s.Float("depth", -kMaxCoordinate, kMaxCoordinate);
        stage.height = s.Float("height", 0.0f, -kMaxCoordinate, kMaxCoordinate);
        stage.size = ReadExtent(s, "size");
        stage.color = s.Color("color", stage.color);
        const auto& sockets = s.Array("sockets", kMaxSocketsPerStage);
        for (size_t k = 0; k < sockets.size(); ++k) {
            JsonFields sk = s.Element("sockets", k);
            stage.sockets.push_back(SocketData{ReadShape(sk, "shape"), sk.Vec2("position", kMaxCoordinate),
                                               sk.Bool("locked", false)});
        }
        if (s.Has("plugs")) {
            const auto& carried = s.Array("plugs", kMaxPlugs);
            const size_t plugCount = root.Has("plugs") && root.Array("plugs").size() <= kMaxPlugs
                                         ? root.Array("plugs").size()
                                         : kMaxPlugs;
            for (size_t k = 0; k < carried.size(); ++k) {
                // Checked as unsigned first: a huge number read as signed would wrap.
                if (!carried[k].is_number_unsigned() || carried[k].get<uint64_t>() >= plugCount)
                    s.Fail("plugs", "element " + std::to_string(k) + " is " + ShortJson(carried[k]) +
                                        "; it must be an index into the level's " +
                                        std::to_string(plugCount) + " plugs");
                stage.plugs.push_back(static_cast<size_t>(carried[k].get<uint64_t>()));
            }
        }
        if (s.Has("motion")) stage.motion = ReadMotion(s.Object("motion"));
        level.stages.push_back(std::move(stage));
    }
    const auto& plugs = root.Array("plugs", kMaxPlugs);
    for (size_t i = 0; i < plugs.size(); ++i) {
        JsonFields p = root.Element("plugs", i);
        // A shelf with places stands its plugs itself, so a position may be left out there.
        const bool placed = root.Has("tray") && root.Object("tray").Int("slots", 0, 0, kMaxPlugs) > 0;
        const glm::vec3 position = placed ? p.Vec3("position", glm::vec3(0.0f, -2.0f, -1.25f), kMaxCoordinate)
                                          : p.Vec3("position", kMaxCoordinate);
        PlugData plug{ReadShape(p, "shape"), position, p.Float("moveSpeed", 1250.0f, 0.0f, kMaxMoveSpeed)};
        if (!(plug.moveSpeed > 0.0f)) p.Fail("moveSpeed", "must be positive");
        plug.hidden = p.Bool("hidden", false);
        if (p.Has("ice")) {
            plug.ice = p.Int("ice", 1, kMaxIce);
            // One cover at a time: the "?" would hide the count of the ice it stands in.
            if (plug.hidden) p.Fail("ice", "is set on a hidden plug; a plug is either hidden or frozen");
        }
        level.plugs.push_back(plug);
    }
    if (root.Has("tray")) {
        JsonFields t = root.Object("tray");
        level.tray.position = t.Vec3("position", kMaxCoordinate);
        level.tray.size = ReadExtent(t, "size");
        level.tray.slots = t.Int("slots", 0, 0, static_cast<int>(kMaxPlugs));
        level.trayAuthored = true;
    } else {
        level.tray = DefaultTray(level);
    }
    if (root.Has("holding"))
        level.holding.places = root.Object("holding").Int("places", 0, kMaxHoldingPlaces);
    // "steps" is required inside "stack": a misspelt field would otherwise leave a tall stack standing still.
    if (root.Has("stack")) level.stack.steps = root.Object("stack").Bool("steps");
    level.hint = root.String("hint", "");
    if (level.hint.size() > kMaxHintLength)
        root.Fail("hint", "is " + std::to_string(level.hint.size()) +
                              " bytes long; keep it to one line of at most " +
                              std::to_string(kMaxHintLength));
    for (size_t i = 0; i < level.stages.size(); ++i)
        for (size_t index : level.stages[i].plugs)
            if (index >= level.plugs.size())
                root.Element("stages", i)
                    .Fail("plugs", "names plug " + std::to_string(index) + " but the level has " +
                                       std::to_string(level.plugs.size()) + " plugs");
    return level;
}

TrayData DefaultTray(const LevelData& level) {
    TrayData tray;
    if (level.plugs.empty()) return tray;
    float minX = level.plugs[0].position.x, maxX = minX, minY = level.plugs[0].position.y, sumZ = 0.0f;
    for (const PlugData& plug : level.plugs) {
        minX = std::min(minX, plug.position.x);
        maxX = std::max(maxX, plug.position.x);
        minY = std::min(minY, plug.position.y);
        sumZ += plug.position.z;
    }
    // Half a plug below the lowest plug's centre, and a centimetre of drop so it settles.
    constexpr float kHalfPlug = LevelLayout::kPlugSize * 0.5f;
    tray.position = {(minX + maxX) * 0.5f, minY - kHalfPlug - 0.01f,
                     sumZ / static_cast<float>(level.plugs.size())};
    tray.size = {maxX - minX + 1.6f, 1.2f};
    return tray;
}

}  // namespace Socketfall
