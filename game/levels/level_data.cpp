#include "game/levels/level_data.h"

#include <algorithm>
#include <filesystem>

#include "game/levels/level_layout.h"
#include "game/levels/level_manager.h"
#include "game/util/json_fields.h"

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
MotionData ReadMotion(const JsonFields& m) {
    MotionData motion;
    const std::string type = m.String("type");
    if (type == "RotateAnimation") {
        motion.kind = MotionData::Kind::RotateAnimation;
        motion.speed = m.Float("speed");
        motion.offset = m.Float("offset", 0.0f);
        motion.from = m.Vec3("from");
        motion.to = m.Vec3("to");
    } else if (type == "SineMoveAnimation") {
        motion.kind = MotionData::Kind::SineMoveAnimation;
        motion.speed = m.Float("speed");
        motion.startPos = m.Vec3("startPos");
        motion.endPos = m.Vec3("endPos");
    } else if (type == "SimpleRotator") {
        motion.kind = MotionData::Kind::SimpleRotator;
        motion.rotationSpeed = m.Vec3("rotationSpeed");
    } else {
        m.Fail("type", "is \"" + type + "\"; expected RotateAnimation, SineMoveAnimation or SimpleRotator");
    }
    if (motion.speed < 0.0f) m.Fail("speed", "must be >= 0");
    return motion;
}
}  // namespace

std::string ResolveDataPath(const std::string& dataDir, const std::string& relativePath,
                            const std::string& file, const std::string& field) {
    const fs::path rel(relativePath);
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
    level.managerPosition = root.Vec3("managerPosition", glm::vec3(0.0f));
    level.hard = root.Bool("hard", false);
    level.act = root.Int("act", 0);
    const auto& stages = root.Array("stages");
    if (stages.empty()) root.Fail("stages", "is empty; a level needs at least one stage");
    for (size_t i = 0; i < stages.size(); ++i) {
        JsonFields s = root.Element("stages", i);
        StageData stage;
        stage.depth = s.Float("depth");
        stage.height = s.Float("height", 0.0f);
        stage.size = s.Vec2("size");
        if (stage.size.x <= 0 || stage.size.y <= 0) s.Fail("size", "must be positive");
        stage.color = s.Color("color", stage.color);
        const auto& sockets = s.Array("sockets");
        for (size_t k = 0; k < sockets.size(); ++k) {
            JsonFields sk = s.Element("sockets", k);
            stage.sockets.push_back(SocketData{ReadShape(sk, "shape"), sk.Vec2("position")});
        }
        if (s.Has("plugs")) {
            const auto& carried = s.Array("plugs");
            for (size_t k = 0; k < carried.size(); ++k) {
                if (!carried[k].is_number_integer() || carried[k].get<long>() < 0)
                    s.Fail("plugs",
                           "element " + std::to_string(k) + " must be an index into the level's plugs");
                stage.plugs.push_back(carried[k].get<size_t>());
            }
        }
        if (s.Has("motion")) stage.motion = ReadMotion(s.Object("motion"));
        level.stages.push_back(std::move(stage));
    }
    const auto& plugs = root.Array("plugs");
    for (size_t i = 0; i < plugs.size(); ++i) {
        JsonFields p = root.Element("plugs", i);
        // A shelf with places stands its plugs itself, so a position may be left out there.
        const bool placed = root.Has("tray") && root.Object("tray").Int("slots", 0) > 0;
        const glm::vec3 position = placed ? p.Vec3("position", glm::vec3(0.0f, -2.0f, -1.25f)) : p.Vec3("position");
        PlugData plug{ReadShape(p, "shape"), position, p.Float("moveSpeed", 1250.0f)};
        if (!(plug.moveSpeed > 0.0f)) p.Fail("moveSpeed", "must be positive");
        level.plugs.push_back(plug);
    }
    if (root.Has("tray")) {
        JsonFields t = root.Object("tray");
        level.tray.position = t.Vec3("position");
        level.tray.size = t.Vec2("size");
        level.tray.slots = t.Int("slots", 0);
        if (level.tray.slots < 0) t.Fail("slots", "must be 0 (every plug on the shelf) or more");
        if (level.tray.size.x <= 0 || level.tray.size.y <= 0) t.Fail("size", "must be positive");
        level.trayAuthored = true;
    } else {
        level.tray = DefaultTray(level);
    }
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
