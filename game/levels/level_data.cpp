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
// Piles: "on" names another plug of the shelf, each plug carries at most one,
// and a pile neither loops nor grows past kMaxPileHeight. With shelf places
// only the plugs standing there at the start can carry a pile.
void CheckPiles(const JsonFields& root, const LevelData& level) {
    std::vector<bool> riding(level.plugs.size(), false);
    for (const StageData& stage : level.stages)
        for (size_t index : stage.plugs)
            if (index < riding.size()) riding[index] = true;
    std::vector<size_t> carrier(level.plugs.size(), level.plugs.size());
    for (size_t p = 0; p < level.plugs.size(); ++p) {
        const std::optional<size_t> on = level.plugs[p].on;
        if (!on) continue;
        const JsonFields plug = root.Element("plugs", p);
        if (*on == p) plug.Fail("on", "names the plug itself; a plug stands on another plug");
        if (riding[p] || riding[*on])
            plug.Fail("on", "stacks a plug riding on a stage; piles stand on the shelf");
        // A cover in a pile would hide or hold a plug the pile's order already holds back.
        const auto covered = [](const PlugData& d) { return d.hidden || d.ice > 0; };
        if (covered(level.plugs[p]) || covered(level.plugs[*on]))
            plug.Fail("on", "stacks a hidden or frozen plug; a plug in a pile has no cover");
        if (carrier[*on] < level.plugs.size())
            plug.Fail("on", "names plug " + std::to_string(*on) + ", which already carries plug " +
                                std::to_string(carrier[*on]) + "; one plug stands on each");
        carrier[*on] = p;
    }
    for (size_t p = 0; p < level.plugs.size(); ++p) {
        if (!level.plugs[p].on) continue;
        size_t bottom = p, height = 1;
        while (level.plugs[bottom].on) {
            bottom = *level.plugs[bottom].on;
            if (bottom == p || ++height > kMaxPileHeight)
                root.Element("plugs", p)
                    .Fail("on", bottom == p ? "makes a pile that stands on itself"
                                            : "makes a pile more than " + std::to_string(kMaxPileHeight) +
                                                  " plugs high");
        }
        if (level.tray.slots <= 0) continue;
        // The shelf's entries are the plugs standing on it themselves, in file order.
        size_t entry = 0;
        for (size_t q = 0; q < bottom; ++q) entry += !riding[q] && !level.plugs[q].on ? 1 : 0;
        if (entry >= static_cast<size_t>(level.tray.slots))
            root.Element("plugs", p)
                .Fail("on", "stacks on plug " + std::to_string(bottom) +
                                ", which waits off the shelf; only the first " +
                                std::to_string(level.tray.slots) + " plugs on the shelf can carry a pile");
    }
}
}  // namespace

std::vector<std::vector<size_t>> PilesOf(const LevelData& level) {
    std::vector<size_t> carrier(level.plugs.size(), level.plugs.size());
    for (size_t p = 0; p < level.plugs.size(); ++p)
        if (const auto on = level.plugs[p].on; on && *on < carrier.size()) carrier[*on] = p;
    std::vector<std::vector<size_t>> piles;
    for (size_t p = 0; p < level.plugs.size(); ++p) {
        if (level.plugs[p].on || carrier[p] >= level.plugs.size()) continue;
        std::vector<size_t> pile{p};
        while (carrier[pile.back()] < level.plugs.size() && pile.size() <= kMaxPileHeight)
            pile.push_back(carrier[pile.back()]);
        piles.push_back(std::move(pile));
    }
    return piles;
}

namespace {

// The data folder with every link resolved; the same folder is asked about
// once per level file at start, so the last answer is kept.
const fs::path& CanonicalRoot(const std::string& dataDir) {
    thread_local std::string lastDir;
    thread_local fs::path lastRoot;
    if (lastRoot.empty() || lastDir != dataDir) {
        lastRoot = fs::weakly_canonical(fs::path(dataDir));
        lastDir = dataDir;
    }
    return lastRoot;
}

// `root` / `rel` with every link resolved. Without a link among the parts of
// `rel` that is the path made lexically normal, at one lstat per part instead
// of a readlink per part of the whole path; with one, the file system decides.
fs::path ResolvedInside(const fs::path& root, const fs::path& rel) {
    fs::path walked = root;
    std::error_code error;
    for (const fs::path& part : rel) {
        if (part == "." || part == ".." || part.empty()) return fs::weakly_canonical(root / rel);
        walked /= part;
        const fs::file_status status = fs::symlink_status(walked, error);
        if (fs::is_symlink(status)) return fs::weakly_canonical(root / rel);
        if (!fs::exists(status)) break;
    }
    return (root / rel).lexically_normal();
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
    const fs::path& root = CanonicalRoot(dataDir);
    const fs::path full = ResolvedInside(root, rel);
    auto [rootEnd, _] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    if (rootEnd != root.end())
        throw ConfigError(file + ": field '" + field + "' leaves the data folder (\"" + relativePath +
                          "\"); level files must live inside it");
    return full.string();
}

LevelData LevelData::Load(const std::string& dataDir, const std::string& relativePath) {
    const std::string full = ResolveDataPath(dataDir, relativePath, relativePath, "path");
    // Named under the data folder as it was given (--data-dir), not a folder the player never named.
    const std::string shown = (fs::path(dataDir) / relativePath).string();
    const nlohmann::json doc = JsonFields::ParseFile(full);
    JsonFields root(doc, shown);
    LevelData level;
    level.file = relativePath;
    level.name = root.String("name");
    // The name is printed and drawn: an escape code in it would reach the terminal as a command.
    for (const char c : level.name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            root.Fail("name",
                      "holds a control character " + ShortQuote(level.name) + "; a name is plain text");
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
        const bool placed =
            (root.Has("tray") && root.Object("tray").Int("slots", 0, 0, kMaxPlugs) > 0) || p.Has("on");
        // So does a pile, its upper plugs above the one on the shelf.
        const glm::vec3 position = placed ? p.Vec3("position", glm::vec3(0.0f, -2.0f, -1.25f), kMaxCoordinate)
                                          : p.Vec3("position", kMaxCoordinate);
        PlugData plug{ReadShape(p, "shape"), position, p.Float("moveSpeed", 1250.0f, 0.0f, kMaxMoveSpeed)};
        if (!(plug.moveSpeed > 0.0f)) p.Fail("moveSpeed", "must be positive");
        if (p.Has("on")) plug.on = static_cast<size_t>(p.Int("on", 0, static_cast<int>(plugs.size()) - 1));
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
    CheckPiles(root, level);
    return level;
}

TrayData DefaultTray(const LevelData& level) {
    TrayData tray;
    // A plug standing on another one takes its place from the plug under it.
    std::vector<const PlugData*> standing;
    for (const PlugData& plug : level.plugs)
        if (!plug.on) standing.push_back(&plug);
    if (standing.empty()) return tray;
    float minX = standing[0]->position.x, maxX = minX, minY = standing[0]->position.y, sumZ = 0.0f;
    for (const PlugData* plug : standing) {
        minX = std::min(minX, plug->position.x);
        maxX = std::max(maxX, plug->position.x);
        minY = std::min(minY, plug->position.y);
        sumZ += plug->position.z;
    }
    // Half a plug below the lowest plug's centre, and a centimetre of drop so it settles.
    constexpr float kHalfPlug = LevelLayout::kPlugSize * 0.5f;
    tray.position = {(minX + maxX) * 0.5f, minY - kHalfPlug - 0.01f,
                     sumZ / static_cast<float>(standing.size())};
    tray.size = {maxX - minX + 1.6f, 1.2f};
    return tray;
}

}  // namespace Socketfall
