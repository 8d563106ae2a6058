// Turns a level file into its objects: stages with their sockets, the plugs on
// their shelf and the in-game manager. Meshes and materials follow the look of
// the sample level the renderer was tuned on.

#include "game/gameplay/level_builder.h"

#include <algorithm>
#include <array>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/application.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/render/mesh_factory.h"
#include "engine/scene/mesh_renderer.h"
#include "game/art/plug_meshes.h"
#include "game/gameplay/collision_layers.h"
#include "game/gameplay/decorative_motions.h"
#include "game/gameplay/detection_point.h"
#include "game/gameplay/hint_banner.h"
#include "game/gameplay/holding_tray.h"
#include "game/gameplay/igm.h"
#include "game/gameplay/level_camera.h"
#include "game/gameplay/level_stars.h"
#include "game/gameplay/pin_color_controller.h"
#include "game/gameplay/plug_collision_controller.h"
#include "game/gameplay/plug_cover.h"
#include "game/gameplay/plug_mover.h"
#include "game/gameplay/plug_piles.h"
#include "game/gameplay/plug_style_controller.h"
#include "game/gameplay/shelf_queue.h"
#include "game/gameplay/socket_locks.h"
#include "game/gameplay/stack_steps.h"
#include "game/gameplay/stage_controller.h"
#include "game/levels/level_layout.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_records.h"

namespace Socketfall {

namespace {

using namespace LevelLayout;

// Room between the shelf and the holding tray, and from a holding place to the tray's rim, world units.
constexpr float kHoldingGap = 0.2f;
constexpr float kHoldingMargin = 0.15f;

// Plug meshes, hulls and materials are the same in every level; each run makes them once.
struct PlugLooks {
    std::array<std::shared_ptr<const Engine::Mesh>, 8> meshes;
    std::array<std::vector<glm::vec3>, 8> hulls;
    std::array<std::shared_ptr<Engine::Material>, 8> materials;
    std::shared_ptr<Engine::Material> tray;
    std::shared_ptr<Engine::Material> holding;
    bool ready = false;
};

PlugLooks& Looks() {
    PlugLooks& looks = Engine::Application::Current().Statics<PlugLooks>();
    if (looks.ready) return looks;
    for (size_t i = 0; i < looks.meshes.size(); ++i) {
        const auto shape = static_cast<ShapeType>(i);
        looks.meshes[i] =
            std::make_shared<const Engine::Mesh>(Art::Plug(shape, {kPlugSize, kPlugDepth, 0.06f, 3}));
        // The hull of the outline front and back is all a plug collides with.
        for (glm::vec2 p : Art::ShapeOutline(shape, kPlugSize)) {
            looks.hulls[i].push_back({p, -kPlugDepth * 0.5f});
            looks.hulls[i].push_back({p, kPlugDepth * 0.5f});
        }
        auto material = std::make_shared<Engine::Material>(Engine::ShaderKind::Lit);
        material->SetColor("_BaseColor", PlugColor(shape));
        material->SetFloat("_Smoothness", 0.7f);
        material->SetFloat("_Rim", 0.4f);
        looks.materials[i] = material;
    }
    looks.tray = std::make_shared<Engine::Material>(Engine::ShaderKind::Lit);
    looks.tray->SetColor("_BaseColor", {0.98f, 0.93f, 0.95f, 1.0f});
    looks.tray->SetFloat("_Smoothness", 0.15f);
    looks.tray->SetFloat("_Rim", 0.15f);
    looks.tray->SetFloat("_ShadowStrength", 0.5f);
    // The holding tray in the HUD's lilac, so it reads as its own row beside the white shelf.
    looks.holding = std::make_shared<Engine::Material>(Engine::ShaderKind::Lit);
    looks.holding->SetColor("_BaseColor", {0.84f, 0.80f, 0.97f, 1.0f});
    looks.holding->SetFloat("_Smoothness", 0.15f);
    looks.holding->SetFloat("_Rim", 0.15f);
    looks.holding->SetFloat("_ShadowStrength", 0.5f);
    looks.ready = true;
    return looks;
}

std::vector<glm::vec3> BoxHull(glm::vec3 size) {
    const glm::vec3 h = size * 0.5f;
    std::vector<glm::vec3> points;
    for (int i = 0; i < 8; ++i)
        points.push_back({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
    return points;
}

Engine::GameObject& Marker(Engine::GameObject& parent, const char* name, glm::vec3 local) {
    Engine::GameObject& marker = parent.AddChild(name);
    marker.GetTransform().SetLocalPosition(local);
    return marker;
}

// A darker ring around the hole and a sleeve lining its wall: the hole reads
// as a hole on every stage colour, and the ring is what flashes on a refusal.
Engine::MeshRenderer& BuildRim(Engine::GameObject& socket, ShapeType shape, glm::vec4 stageColor) {
    Engine::GameObject& rim = socket.AddChild("Rim");
    Engine::Mesh mesh = Art::SocketRim(shape, kHoleSize, kStageThickness);
    auto& renderer = rim.AddComponent<Engine::MeshRenderer>();
    renderer.mesh = std::make_shared<const Engine::Mesh>(std::move(mesh));
    auto material = std::make_shared<Engine::Material>(Engine::ShaderKind::Lit);
    material->SetColor("_BaseColor", glm::vec4(glm::vec3(stageColor) * 0.55f, 1.0f));
    material->SetColor("_HColor", glm::vec4(0.0f));
    material->SetFloat("_Smoothness", 0.2f);
    material->SetFloat("_Rim", 0.1f);
    renderer.materials = {material};
    return renderer;
}

void AddMotion(Engine::GameObject& stage, const MotionData& motion) {
    using Kind = MotionData::Kind;
    const glm::vec3 place = stage.GetTransform().LocalPosition();
    switch (motion.kind) {
        case Kind::None:
            return;
        case Kind::RotateAnimation: {
            auto& swing = stage.AddComponent<RotateAnimation>();
            swing.speed = motion.speed;
            swing.offset = motion.offset;
            swing.from = motion.from;
            swing.to = motion.to;
            // There and back within each cycle, easing at both ends: no jump.
            swing.ease = Engine::AnimationCurve({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
            return;
        }
        case Kind::SineMoveAnimation: {
            auto& slide = stage.AddComponent<SineMoveAnimation>();
            slide.speed = motion.speed;
            slide.startPos = place + motion.startPos;
            slide.endPos = place + motion.endPos;
            slide.ease = Engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
            return;
        }
        case Kind::SimpleRotator:
            stage.AddComponent<SimpleRotator>().rotationSpeed = motion.rotationSpeed;
            return;
    }
}

void BuildStage(Engine::GameObject& root, const StageData& data, size_t index) {
    Engine::GameObject& stage = root.AddChild("Stage " + std::to_string(index));
    stage.GetTransform().SetLocalPosition({0.0f, data.height, data.depth});
    auto& body = stage.AddComponent<Engine::Rigidbody>();
    body.isKinematic = true;
    body.mass = 5.0f;
    auto& solid = stage.AddComponent<Engine::MeshCollider>();
    solid.points = BoxHull({data.size, kStageThickness});

    std::vector<Art::Socket> holes;
    for (const SocketData& socket : data.sockets) holes.push_back({socket.shape, socket.position, kHoleSize});
    auto& renderer = stage.AddComponent<Engine::MeshRenderer>();
    renderer.mesh = std::make_shared<const Engine::Mesh>(Art::Slab(
        Engine::MeshFactory::RoundedRectOutline(data.size, 0.4f, 8), holes, {kStageThickness, 0.08f, 3}));
    // Material 0 carries the body colour and highlight; material 1 is the rim
    // colour the sockets of every shape but the cube offer their pins.
    auto body0 = std::make_shared<Engine::Material>(Engine::ShaderKind::Lit);
    body0->SetColor("_BaseColor", data.color);
    body0->SetColor("_HColor", glm::vec4(0.0f));
    body0->SetFloat("_Smoothness", 0.3f);
    body0->SetFloat("_Rim", 0.25f);
    auto rim = std::make_shared<Engine::Material>(Engine::ShaderKind::Lit);
    rim->SetColor("_BaseColor", glm::vec4(glm::vec3(data.color) * 0.85f, 1.0f));
    rim->SetColor("_HColor", glm::vec4(0.0f));
    renderer.materials = {body0, rim};
    renderer.drawnMaterial = 0;

    std::vector<DetectionPoint*> points;
    for (size_t k = 0; k < data.sockets.size(); ++k) {
        Engine::GameObject& socket = stage.AddChild("Socket " + std::to_string(k));
        socket.GetTransform().SetLocalPosition({data.sockets[k].position, 0.0f});
        auto& trigger = socket.AddComponent<Engine::BoxCollider>();
        trigger.isTrigger = true;
        const float side = kHoleSize * kTriggerShare;
        const float depth = kStageThickness + kSocketReach;
        trigger.size = {side, side, depth};
        trigger.center = {0.0f, 0.0f, kStageThickness * 0.5f - depth * 0.5f};
        auto& point = socket.AddComponent<DetectionPoint>();
        point._requiredType = data.sockets[k].shape;
        point._stagemeshrenderer = &renderer;
        point.liftPos = &Marker(socket, "liftPos", {0.0f, 0.0f, -kLiftDistance});
        point.downPos = &Marker(socket, "downPos", {0.0f, 0.0f, kSeatOffset});
        point.rim = &BuildRim(socket, data.sockets[k].shape, data.color);
        points.push_back(&point);
    }
    SocketLocks::Build(stage, data, points);

    AddMotion(stage, data.motion);
    auto& controller = stage.AddComponent<StageController>();
    controller.stageCollider = &solid;
    controller.bodymesh = &renderer;
    controller.SelectedColorindex = 0;
    controller.HitPos = &Marker(stage, "HitPos", {0.0f, 0.0f, -kStageThickness});
}

// Where a plug rests on the shelf: straight below (or above) where it was
// authored, kept on the shelf. A plug authored somewhere else (dropped into a
// socket by a test, say) still has its place on the shelf.
glm::vec3 ShelfPlace(const TrayData& tray, glm::vec3 authored) {
    const float halfWidth = std::max(0.0f, tray.size.x * 0.5f - kPlugSize * 0.5f);
    const float x = std::clamp(authored.x, tray.position.x - halfWidth, tray.position.x + halfWidth);
    return {x, tray.position.y + kPlugSize * 0.5f + 0.01f, tray.position.z};
}

// The places of a shelf with a fixed number of them, evenly spaced along it.
std::vector<glm::vec3> ShelfPlaces(const TrayData& tray, size_t plugCount) {
    std::vector<glm::vec3> places;
    if (tray.slots <= 0) return places;
    const size_t count = std::min(static_cast<size_t>(tray.slots), plugCount);
    constexpr float kSpacing = 0.84f;
    for (size_t i = 0; i < count; ++i) {
        const float x =
            tray.position.x + (static_cast<float>(i) - (static_cast<float>(count) - 1.0f) * 0.5f) * kSpacing;
        places.push_back({x, tray.position.y + kPlugSize * 0.5f + 0.01f, tray.position.z});
    }
    return places;
}

// Waiting plugs come in from beyond the shelf's right end, a little above it.
glm::vec3 QueueEntry(const TrayData& tray) {
    return {tray.position.x + tray.size.x * 0.5f + 0.6f, tray.position.y + 0.8f, tray.position.z};
}

PlugMover& BuildPlug(Engine::GameObject& parent, const PlugData& data, size_t index, const TrayData& tray) {
    PlugLooks& looks = Looks();
    Engine::GameObject& plug = parent.AddChild("Plug " + std::to_string(index));
    plug.SetTag("Pin");
    plug.GetTransform().SetLocalPosition(data.position);
    auto& body = plug.AddComponent<Engine::Rigidbody>();
    body.drag = PlugMover::kRestDrag;
    // Plugs keep facing the player however they are pushed.
    body.freezeRotation = {true, true, true};
    auto& hull = plug.AddComponent<Engine::MeshCollider>();
    hull.points = looks.hulls[static_cast<size_t>(data.shape)];
    auto& mover = plug.AddComponent<PlugMover>();
    mover.MoveSpeed = data.moveSpeed;
    mover.homePosition = ShelfPlace(tray, data.position);
    mover.hasHome = true;
    mover.shelfLeft = tray.position.x - tray.size.x * 0.5f;
    mover.shelfRight = tray.position.x + tray.size.x * 0.5f;

    auto& style = plug.AddComponent<PlugStylecontroller>();
    style._selectedShape = data.shape;
    auto& colors = plug.AddComponent<PinColorController>();
    plug.AddComponent<PlugCollisionController>();
    for (size_t i = 0; i < looks.meshes.size(); ++i) {
        const auto shape = static_cast<ShapeType>(i);
        Engine::GameObject& look = plug.AddChild(std::string("Look ") + std::string(ShapeTypeName(shape)));
        auto& renderer = look.AddComponent<Engine::MeshRenderer>();
        renderer.mesh = looks.meshes[i];
        renderer.materials = {looks.materials[i]};
        // One body per collider: a solid look would be a second body shoving
        // its own plug, so the look's collider only senses.
        auto& collider = look.AddComponent<Engine::MeshCollider>();
        collider.isTrigger = true;
        collider.points = looks.hulls[i];
        // What it could sense, the plug's own hull meets (collision_layers.h).
        collider.collisionLayer = CollisionLayers::kLook;
        collider.collisionMask = CollisionLayers::kLookMeets;
        // Authored as the style controller leaves it at start: only its own look shows.
        look.SetActive(shape == data.shape);
        style.Styles.push_back({shape, &look});
        colors._pinMeshes.emplace_back(&renderer);
    }
    return mover;
}

Engine::GameObject& BuildTray(Engine::GameObject& root, const TrayData& tray) {
    constexpr float kTrayThickness = 0.3f;
    Engine::GameObject& shelf = root.AddChild("Tray");
    shelf.GetTransform().SetLocalPosition(tray.position - glm::vec3(0.0f, kTrayThickness * 0.5f, 0.0f));
    auto& box = shelf.AddComponent<Engine::BoxCollider>();
    box.size = {tray.size.x, kTrayThickness, tray.size.y};
    Engine::GameObject& look = shelf.AddChild("TrayMesh");
    // The slab is made facing the camera; laid flat it becomes the shelf.
    look.GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    auto& renderer = look.AddComponent<Engine::MeshRenderer>();
    renderer.mesh = std::make_shared<const Engine::Mesh>(Engine::MeshFactory::Slab(
        Engine::MeshFactory::RoundedRectOutline(tray.size, 0.45f, 8), {}, {kTrayThickness, 0.1f, 3}));
    renderer.materials = {Looks().tray};
    return shelf;
}

// The holding tray's places, 0.84 apart like the shelf's, in a row left of
// the shelf at its height, so a plug is dragged to and from them along the
// same slope as from the shelf.
std::vector<glm::vec3> HoldingPlaces(const TrayData& tray, int count) {
    std::vector<glm::vec3> places;
    const float right = tray.position.x - tray.size.x * 0.5f - kHoldingGap - kHoldingMargin;
    for (int i = count - 1; i >= 0; --i)
        places.push_back({right - kPlugSize * 0.5f - static_cast<float>(count - 1 - i) * 0.84f,
                          tray.position.y + kPlugSize * 0.5f + 0.01f, tray.position.z});
    std::reverse(places.begin(), places.end());
    return places;
}

HoldingTray& BuildHolding(Engine::GameObject& root, const TrayData& tray, int count) {
    constexpr float kThickness = 0.3f;
    const std::vector<glm::vec3> places = HoldingPlaces(tray, count);
    const float left = places.front().x - kPlugSize * 0.5f - kHoldingMargin;
    const float right = places.back().x + kPlugSize * 0.5f + kHoldingMargin;
    const glm::vec2 size{right - left, tray.size.y};
    Engine::GameObject& object = root.AddChild("HoldingTray");
    object.GetTransform().SetLocalPosition(
        {(left + right) * 0.5f, tray.position.y - kThickness * 0.5f, tray.position.z});
    auto& box = object.AddComponent<Engine::BoxCollider>();
    box.size = {size.x, kThickness, size.y};
    Engine::GameObject& look = object.AddChild("HoldingTrayMesh");
    look.GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    auto& renderer = look.AddComponent<Engine::MeshRenderer>();
    renderer.mesh = std::make_shared<const Engine::Mesh>(Engine::MeshFactory::Slab(
        Engine::MeshFactory::RoundedRectOutline(size, 0.35f, 8), {}, {kThickness, 0.1f, 3}));
    renderer.materials = {Looks().holding};
    auto& holding = object.AddComponent<HoldingTray>();
    holding.places = places;
    holding.left = left;
    holding.right = right;
    // Each place is marked by a thin pad the plug stands on; its own material dims once it is spent.
    auto pad = std::make_shared<const Engine::Mesh>(Engine::MeshFactory::Slab(
        Engine::MeshFactory::RoundedRectOutline({0.78f, 0.78f}, 0.18f, 6), {}, {0.04f, 0.015f, 2}));
    for (size_t i = 0; i < places.size(); ++i) {
        Engine::GameObject& mark = object.AddChild("Place " + std::to_string(i));
        mark.GetTransform().SetPosition({places[i].x, tray.position.y + 0.005f, places[i].z});
        mark.GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        auto& markRenderer = mark.AddComponent<Engine::MeshRenderer>();
        markRenderer.mesh = pad;
        auto material = std::make_shared<Engine::Material>(Engine::ShaderKind::Lit);
        material->SetColor("_BaseColor", {0.55f, 0.45f, 0.88f, 1.0f});
        material->SetFloat("_Smoothness", 0.3f);
        material->SetFloat("_Rim", 0.2f);
        markRenderer.materials = {material};
        holding.marks.emplace_back(&markRenderer);
    }
    return holding;
}

// The stages front to back and the places they stood in: the staircase the stack steps down.
void AddStackSteps(Engine::GameObject& root, const LevelData& level,
                   const std::vector<StageController*>& stages) {
    std::vector<size_t> order;
    for (size_t s = 0; s < level.stages.size() && s < stages.size(); ++s) order.push_back(s);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return level.stages[a].depth < level.stages[b].depth; });
    auto& steps = root.AddComponent<StackSteps>();
    for (size_t s : order) {
        steps.stages.emplace_back(stages[s]);
        steps.places.push_back({0.0f, level.stages[s].height, level.stages[s].depth});
    }
}

}  // namespace

std::unique_ptr<Engine::GameObject> BuildLevelObject(const LevelData& level) {
    auto root = std::make_unique<Engine::GameObject>(level.name);
    root->AddComponent<Corvanta::Managers::Scene::LevelPrefab>();
    if (!level.hint.empty()) root->AddComponent<LevelHint>().text = level.hint;
    root->AddComponent<LevelStars>().thresholds = StarThresholdsOf(level);
    Engine::GameObject& manager = root->AddChild("IGM");
    manager.GetTransform().SetLocalPosition(level.managerPosition);
    manager.AddComponent<IGM>();
    for (size_t i = 0; i < level.stages.size(); ++i) BuildStage(*root, level.stages[i], i);
    Engine::GameObject& plugs = root->AddChild("Plugs");
    const TrayData tray = level.trayAuthored ? level.tray : DefaultTray(level);
    // Plugs riding on a stage stand where the file puts them, never in a shelf's place.
    std::vector<bool> scenery(level.plugs.size(), false);
    for (const StageData& stage : level.stages)
        for (size_t index : stage.plugs)
            if (index < scenery.size()) scenery[index] = true;
    // A plug standing on another one is no entry of the shelf: its pile's place is the one it stands in.
    std::vector<bool> piled(level.plugs.size(), false);
    for (size_t i = 0; i < level.plugs.size(); ++i) piled[i] = level.plugs[i].on.has_value();
    size_t shelfPlugs = 0;
    for (size_t i = 0; i < level.plugs.size(); ++i) shelfPlugs += !scenery[i] && !piled[i] ? 1 : 0;
    const auto places = ShelfPlaces(tray, shelfPlugs);
    std::vector<PlugMover*> movers;
    // Where each shelf plug stands: its place, or places.size() when it waits.
    std::vector<size_t> placeOf(level.plugs.size(), places.size());
    std::vector<PlugData> built = level.plugs;
    size_t next = 0;
    for (size_t i = 0; i < level.plugs.size(); ++i) {
        // On a shelf with places, the file's order says where a plug stands or how long it waits.
        if (tray.slots > 0 && !scenery[i] && !piled[i]) {
            placeOf[i] = std::min(next++, places.size());
            built[i].position = placeOf[i] < places.size() ? places[placeOf[i]] : QueueEntry(tray);
        }
    }
    const std::vector<std::vector<size_t>> piles = PilesOf(level);
    for (const std::vector<size_t>& pile : piles) {
        built[pile[0]].position = ShelfPlace(tray, built[pile[0]].position);
        for (size_t k = 1; k < pile.size(); ++k)
            built[pile[k]].position = PlugPiles::PlaceInPile(built[pile[0]].position, k);
    }
    for (size_t i = 0; i < level.plugs.size(); ++i) {
        PlugMover& mover = BuildPlug(plugs, built[i], i, tray);
        // A plug riding on a stage goes back to its spot there, never into a shelf plug's place;
        // one in a pile goes back to its height in the pile.
        if (scenery[i] || piled[i]) mover.homePosition = built[i].position;
        movers.push_back(&mover);
    }
    std::vector<StageController*> stages;
    for (size_t i = 0; i < root->ChildCount(); ++i)
        if (auto* stage = root->Child(i).GetComponent<StageController>()) stages.push_back(stage);
    for (size_t s = 0; s < level.stages.size() && s < stages.size(); ++s)
        for (size_t index : level.stages[s].plugs)
            if (index < movers.size()) stages[s]->plugs.emplace_back(movers[index]);
    Engine::GameObject* shelf = nullptr;
    if (!level.plugs.empty() || level.trayAuthored) shelf = &BuildTray(*root, level.tray);
    if (shelf && tray.slots > 0) {
        auto& queue = shelf->AddComponent<ShelfQueue>();
        queue.places = places;
        queue.entry = QueueEntry(tray);
        for (size_t i = 0; i < movers.size(); ++i) {
            if (scenery[i] || piled[i]) continue;
            if (placeOf[i] < places.size()) {
                queue.occupants.emplace_back(movers[i]);
            } else {
                movers[i]->GetGameObject().SetActive(false);
                queue.waiting.emplace_back(&movers[i]->GetGameObject());
            }
        }
    }
    auto& igm = *manager.GetComponent<IGM>();
    for (PlugMover* mover : movers) igm.plugs.emplace_back(mover);
    if (shelf) igm.shelf = shelf->GetComponent<ShelfQueue>();
    // Mystery and frozen plugs, and the watch that uncovers them.
    for (size_t i = 0; i < movers.size(); ++i) {
        const PlugData& data = level.plugs[i];
        if (scenery[i] || !(data.hidden || data.ice > 0)) continue;
        auto* watch = plugs.GetComponent<CoverWatch>();
        if (!watch) {
            watch = &plugs.AddComponent<CoverWatch>();
            watch->shelf = igm.shelf;
        }
        watch->covers.emplace_back(&AddPlugCover(movers[i]->GetGameObject(), data.hidden, data.ice));
    }
    if (shelf && level.holding.places > 0) {
        HoldingTray& holding = BuildHolding(*root, tray, level.holding.places);
        holding.shelf = igm.shelf;
        igm.holding = &holding;
        for (size_t i = 0; i < movers.size(); ++i) {
            if (scenery[i]) continue;
            movers[i]->holding = &holding;
            // A plug pushed off the shelf's left end lands on the holding tray, still in play.
            movers[i]->shelfLeft = holding.left;
        }
    }
    if (shelf && !piles.empty()) {
        auto& stacks = shelf->AddComponent<PlugPiles>();
        for (const std::vector<size_t>& pile : piles) {
            PlugPiles::Pile entry;
            entry.base = movers[pile[0]]->homePosition;
            for (size_t index : pile) {
                entry.plugs.emplace_back(movers[index]);
                // Its own materials: the pile shades the plugs it buries.
                if (auto* colors = movers[index]->GetComponent<PinColorController>())
                    for (auto& handle : colors->_pinMeshes)
                        if (Engine::MeshRenderer* look = handle.Get(); look && !look->materials.empty())
                            look->materials[0] = std::make_shared<Engine::Material>(*look->materials[0]);
            }
            stacks.piles.push_back(std::move(entry));
        }
        stacks.holding = igm.holding;
        stacks.shelf = igm.shelf;
        igm.piles = &stacks;
        if (ShelfQueue* queue = igm.shelf.Get()) queue->piles = &stacks;
    }
    if (level.stack.steps) AddStackSteps(*root, level, stages);
    root->AddComponent<LevelCamera>();
    return root;
}

std::shared_ptr<Engine::Template> MakeLevelTemplate(const std::shared_ptr<const LevelData>& level) {
    auto tmpl = std::make_shared<Engine::Template>();
    tmpl->name = level->name;
    tmpl->build = [level] { return BuildLevelObject(*level); };
    return tmpl;
}

std::shared_ptr<Engine::Template> MakeLevelTemplate(const LevelShelf& level) {
    auto tmpl = std::make_shared<Engine::Template>();
    tmpl->name = level.File(0);
    tmpl->build = [level] { return BuildLevelObject(*level[0]); };
    return tmpl;
}

}  // namespace Socketfall
