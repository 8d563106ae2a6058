#pragma once
// One level as authored in data/levels/NN.json: its stages front to back, the
// sockets on each, and the plugs the player drags. See data/levels/README.md.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/scene.h"
#include "game/art/shape_type.h"

namespace Socketfall {

/// Limits of a level file, checked at load (see data/levels/README.md): beyond them a
/// level would take too long to build or could never be played.
inline constexpr size_t kMaxStages = 32;
inline constexpr size_t kMaxSocketsPerStage = 32;
inline constexpr size_t kMaxPlugs = 64;
/// Largest distance from the origin of any position, world units.
inline constexpr float kMaxCoordinate = 1000.0f;
/// Largest width or height of a stage or the tray, world units.
inline constexpr float kMaxExtent = 100.0f;
/// Largest plug drag speed factor.
inline constexpr float kMaxMoveSpeed = 100000.0f;
/// Largest speed of a stage motion, cycles (or half-trips) per second.
inline constexpr float kMaxMotionSpeed = 100.0f;
/// Largest act number a level may name.
inline constexpr int kMaxAct = 100;
/// Most places a holding tray may have, and the longest hint line, in bytes.
inline constexpr int kMaxHoldingPlaces = 6;
inline constexpr size_t kMaxHintLength = 120;
/// Most plugs one pile may hold, the one on the shelf included.
inline constexpr size_t kMaxPileHeight = 3;

/// Most ice steps a frozen plug may start with (plugs[].ice).
inline constexpr int kMaxIce = 9;

/// Largest star threshold a level may name, countdown seconds.
inline constexpr float kMaxStarSeconds = 1000.0f;

/// How fast a win must be for its stars: at most `threeStars` countdown seconds
/// used earns three, at most `twoStars` two, any slower win one.
struct StarThresholds {
    float threeStars = 0.0f;
    float twoStars = 0.0f;
};

struct SocketData {
    ShapeType shape = ShapeType::Cube;
    /// Centre on the stage's face, stage-local x (right) and y (up), world units.
    glm::vec2 position{0.0f};
    /// A padlock holds the socket shut until every unlocked socket of its stage
    /// has been seated; until then it takes no plug.
    bool locked = false;
};

/// A decorative motion put on a stage from level data; the stage (with its
/// sockets) swings, slides or spins, so its sockets must be hit on the move.
struct MotionData {
    enum class Kind { None, RotateAnimation, SineMoveAnimation, SimpleRotator };
    Kind kind = Kind::None;
    /// RotateAnimation: swings between `from` and `to` and back once per cycle.
    float speed = 0.0f;
    float offset = 0.0f;
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    /// SineMoveAnimation: offsets from the stage's place at the two ends.
    glm::vec3 startPos{0.0f};
    glm::vec3 endPos{0.0f};
    /// SimpleRotator: degrees per second about the stage's own axes.
    glm::vec3 rotationSpeed{0.0f};
};

struct StageData {
    /// Distance behind the front of the stack along +z, world units.
    float depth = 0.0f;
    /// Height of the platform's centre, world units (0 when not authored).
    float height = 0.0f;
    /// Width and height of the platform's face, world units.
    glm::vec2 size{4.0f, 3.0f};
    /// Body colour ("_BaseColor").
    glm::vec4 color{0.85f, 0.88f, 0.95f, 1.0f};
    std::vector<SocketData> sockets;
    /// Indices into the level's plugs that ride along when the stage drops (StageController::plugs).
    std::vector<size_t> plugs;
    MotionData motion;
};

struct PlugData {
    ShapeType shape = ShapeType::Cube;
    /// World position where the plug lies at the start.
    glm::vec3 position{0.0f};
    /// Drag speed factor (PlugMover::MoveSpeed).
    float moveSpeed = 1250.0f;
    /// The plug this one stands on ("on"): it is stacked on top of it and the
    /// one below can be taken only once this one has left. Unset: it stands on
    /// the shelf (or rides on a stage).
    std::optional<size_t> on = std::nullopt;
    /// A mystery plug: it stands as a grey "?" that cannot be picked up until
    /// a stage drops while it stands on the shelf (PlugCover).
    bool hidden = false;
    /// A frozen plug: each plug seated while it stands on the shelf cracks
    /// one step of its ice; at 0 it can be picked up (0: not frozen).
    int ice = 0;
};

/// The shelf the plugs stand on.
struct TrayData {
    /// Centre of the shelf's top face, world units.
    glm::vec3 position{0.0f};
    /// Width (x) and depth (z) of the top face.
    glm::vec2 size{5.0f, 1.2f};
    /// Places on the shelf; 0 puts every plug on it. With K places only the
    /// first K plugs (in file order) stand there at the start, the others
    /// slide in, in order, as seated plugs free their places.
    int slots = 0;
};

/// The holding tray beside the shelf: places a plug taken from the shelf can
/// be parked on until its socket comes to the front, freeing its shelf place.
struct HoldingData {
    /// Places on the holding tray; 0 (the default) means the level has none.
    int places = 0;
};

/// A stack taller than the view: each time a stage drops, every stage still
/// standing glides one place forward and down the staircase.
struct StackData {
    /// False (the default): every stage stays where it was authored.
    bool steps = false;
};

struct LevelData {
    /// Shown in logs ("Initalized Level: <name>").
    std::string name;
    /// The file it came from, relative to the data folder.
    std::string file;
    std::vector<StageData> stages;
    std::vector<PlugData> plugs;
    /// Where the in-game manager's object sits.
    glm::vec3 managerPosition{0.0f};
    /// The plugs' shelf; when not authored it is laid under the plugs.
    TrayData tray;
    bool trayAuthored = false;
    HoldingData holding;
    StackData stack;
    /// One short line shown on the HUD as the level starts (empty: none).
    std::string hint;
    /// Marked as one of the hard levels of its act (for the designer's table and the pacing checks).
    bool hard = false;
    /// The act it belongs to, 1..3 (0 when not authored).
    int act = 0;
    /// The authored "stars" thresholds; when absent the default rule of
    /// StarThresholdsOf (game/levels/level_records.h) applies.
    std::optional<StarThresholds> stars;

    /// Parses and checks a level file; throws ConfigError naming the file and field.
    static LevelData Load(const std::string& dataDir, const std::string& relativePath);
};

/// The level's piles (plugs standing on plugs, "plugs[].on"), each as plug
/// indices from the one on the shelf to the top, ordered by the index of the
/// one on the shelf. Only piles of two or more plugs are listed.
std::vector<std::vector<size_t>> PilesOf(const LevelData& level);

/// The shelf under the plugs: their width plus a margin, its top just below the lowest plug.
TrayData DefaultTray(const LevelData& level);

/// Resolves `relativePath` inside `dataDir`; throws ConfigError (naming `file`
/// and `field`) when it is absolute or would leave the folder.
std::string ResolveDataPath(const std::string& dataDir, const std::string& relativePath,
                            const std::string& file, const std::string& field);

}  // namespace Socketfall
