#include "game/levels/level_data.h"

#include <filesystem>

#include "game/levels/level_manager.h"
#include "game/scenes/json_fields.h"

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
}  // namespace

std::string ResolveDataPath(const std::string& dataDir, const std::string& relativePath, const std::string& file,
                            const std::string& field) {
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
    const auto& stages = root.Array("stages");
    if (stages.empty()) root.Fail("stages", "is empty; a level needs at least one stage");
    for (size_t i = 0; i < stages.size(); ++i) {
        JsonFields s = root.Element("stages", i);
        StageData stage;
        stage.depth = s.Float("depth");
        stage.size = s.Vec2("size");
        if (stage.size.x <= 0 || stage.size.y <= 0) s.Fail("size", "must be positive");
        stage.color = s.Color("color", stage.color);
        const auto& sockets = s.Array("sockets");
        for (size_t k = 0; k < sockets.size(); ++k) {
            JsonFields sk = s.Element("sockets", k);
            stage.sockets.push_back(SocketData{ReadShape(sk, "shape"), sk.Vec2("position")});
        }
        level.stages.push_back(std::move(stage));
    }
    const auto& plugs = root.Array("plugs");
    for (size_t i = 0; i < plugs.size(); ++i) {
        JsonFields p = root.Element("plugs", i);
        level.plugs.push_back(PlugData{ReadShape(p, "shape"), p.Vec3("position")});
    }
    return level;
}

std::unique_ptr<Engine::GameObject> BuildLevelObject(const LevelData& level) {
    auto root = std::make_unique<Engine::GameObject>(level.name);
    root->AddComponent<Corvanta::Managers::Scene::LevelPrefab>();
    Engine::GameObject& manager = root->AddChild("IGM");
    manager.GetTransform().SetLocalPosition(level.managerPosition);
    for (size_t i = 0; i < level.stages.size(); ++i) {
        const StageData& data = level.stages[i];
        Engine::GameObject& stage = root->AddChild("Stage " + std::to_string(i));
        stage.GetTransform().SetLocalPosition({0.0f, 0.0f, data.depth});
        for (size_t k = 0; k < data.sockets.size(); ++k) {
            Engine::GameObject& socket = stage.AddChild("Socket " + std::to_string(k));
            socket.GetTransform().SetLocalPosition({data.sockets[k].position, 0.0f});
        }
    }
    Engine::GameObject& plugs = root->AddChild("Plugs");
    for (size_t i = 0; i < level.plugs.size(); ++i) {
        Engine::GameObject& plug = plugs.AddChild("Plug " + std::to_string(i));
        plug.SetTag("Pin");
        plug.GetTransform().SetLocalPosition(level.plugs[i].position);
    }
    return root;
}

std::shared_ptr<Engine::Template> MakeLevelTemplate(std::shared_ptr<const LevelData> level) {
    auto tmpl = std::make_shared<Engine::Template>();
    tmpl->name = level->name;
    tmpl->build = [level] { return BuildLevelObject(*level); };
    return tmpl;
}

}  // namespace Socketfall
