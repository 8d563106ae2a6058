/*
 * Puts padlocks on a stage's locked sockets and springs them once the unlocked ones are filled.
 * Build marks the locked sockets, makes their parts and records every socket in one component on
 * the stage. Start subscribes to CheckPins, and each such event tests the sockets again. Open runs
 * once: it clears the locked flags, starts the tweens that remove padlock and plate, then offers
 * the opened sockets the plugs being held over them. All locks draw from one shared set of meshes
 * and paints.
 */
#include "game/gameplay/socket_locks.h"

#include <algorithm>
#include <memory>

#include "engine/core/application.h"
#include "engine/render/mesh_factory.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "game/art/plug_meshes.h"
#include "game/audio/audio_manager.h"
#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/main_manager.h"
#include "game/gameplay/detection_point.h"
#include "game/gameplay/plug_mover.h"
#include "game/gameplay/plug_style_controller.h"
#include "game/gameplay/stage_controller.h"
#include "game/levels/level_data.h"
#include "game/levels/level_layout.h"

using Corvanta::Managers::MainManager;
namespace Events = Corvanta::Managers::Events;
namespace MeshFactory = Engine::MeshFactory;

namespace {

using namespace LevelLayout;

// The padlock's parts, world units: a gold body, a steel shackle half hidden
// behind it, a dark keyhole; it stands in front of the hole, nearer the camera.
constexpr glm::vec2 kBodySize{0.52f, 0.40f};
constexpr float kBodyDepth = 0.12f;
constexpr glm::vec2 kShackleSize{0.36f, 0.44f};
constexpr glm::vec2 kShackleGap{0.19f, 0.27f};
constexpr float kShackleDepth = 0.07f;
// Lowers the whole padlock a little: the shackle reaches 0.20 + 0.22 = 0.42 above the body's
// centre, while the body reaches only 0.20 below it.
constexpr float kPadlockDrop = 0.06f;
constexpr glm::vec4 kBodyColor{0.98f, 0.76f, 0.22f, 1.0f};
constexpr glm::vec4 kShackleColor{0.78f, 0.80f, 0.86f, 1.0f};
constexpr glm::vec4 kKeyholeColor{0.22f, 0.15f, 0.10f, 1.0f};
constexpr glm::vec4 kPlateColor{0.16f, 0.15f, 0.22f, 1.0f};

std::shared_ptr<Engine::Material> Paint(glm::vec4 color, float smoothness) {
    auto material = std::make_shared<Engine::Material>(Engine::ShaderKind::Lit);
    material->SetColor("_BaseColor", color);
    material->SetColor("_HColor", glm::vec4(0.0f));
    material->SetFloat("_Smoothness", smoothness);
    material->SetFloat("_Rim", 0.3f);
    return material;
}

// The look of every lock is the same; each run makes the meshes and paints once.
struct LockLooks {
    std::shared_ptr<const Engine::Mesh> body, shackle, keyhole, slot;
    std::array<std::shared_ptr<const Engine::Mesh>, 8> plates;
    std::shared_ptr<Engine::Material> bodyPaint, shacklePaint, keyholePaint, platePaint;
    bool ready = false;
};

// The set belongs to the running application. The first call fills it and sets `ready` last; later
// calls return it as it is. The paints are shared too, so changing a colour on one lock's material
// would change it on every lock.
LockLooks& Looks() {
    LockLooks& looks = Engine::Application::Current().Statics<LockLooks>();
    if (looks.ready) return looks;
    looks.body = std::make_shared<const Engine::Mesh>(
        MeshFactory::Slab(MeshFactory::RoundedRectOutline(kBodySize, 0.07f, 4), {}, {kBodyDepth, 0.03f, 2}));
    // An arch: a rounded ring whose lower half stands inside the body.
    looks.shackle = std::make_shared<const Engine::Mesh>(
        MeshFactory::Slab(MeshFactory::RoundedRectOutline(kShackleSize, kShackleSize.x * 0.5f - 0.001f, 8),
                          {MeshFactory::RoundedRectOutline(kShackleGap, kShackleGap.x * 0.5f - 0.001f, 8)},
                          {kShackleDepth, 0.02f, 2, 0.015f}));
    looks.keyhole = std::make_shared<const Engine::Mesh>(MeshFactory::Sphere(0.045f, 8, 12));
    looks.slot = std::make_shared<const Engine::Mesh>(MeshFactory::Slab(
        MeshFactory::RoundedRectOutline({0.04f, 0.10f}, 0.015f, 2), {}, {0.02f, 0.005f, 1}));
    // One plate per shape, stored at the shape's enumeration value, because Build looks it up by
    // the socket's required type. A shape with a value of 8 or more would need a larger array. At
    // 0.98 of the hole size a plate leaves a thin margin at the rim.
    for (size_t i = 0; i < looks.plates.size(); ++i)
        looks.plates[i] = std::make_shared<const Engine::Mesh>(
            MeshFactory::Slab(Socketfall::Art::ShapeOutline(static_cast<ShapeType>(i), kHoleSize * 0.98f), {},
                              {0.04f, 0.01f, 1}));
    looks.bodyPaint = Paint(kBodyColor, 0.7f);
    looks.shacklePaint = Paint(kShackleColor, 0.85f);
    looks.keyholePaint = Paint(kKeyholeColor, 0.1f);
    looks.platePaint = Paint(kPlateColor, 0.1f);
    looks.ready = true;
    return looks;
}

// Hangs one mesh with one paint under `parent`. `at` is local to the parent, so the pieces of a
// padlock hop and shrink with it and need no tweens of their own for that.
Engine::GameObject& Part(Engine::GameObject& parent, const char* name,
                         std::shared_ptr<const Engine::Mesh> mesh, std::shared_ptr<Engine::Material> paint,
                         glm::vec3 at) {
    Engine::GameObject& part = parent.AddChild(name);
    part.GetTransform().SetLocalPosition(at);
    auto& renderer = part.AddComponent<Engine::MeshRenderer>();
    renderer.mesh = std::move(mesh);
    renderer.materials = {std::move(paint)};
    return part;
}

}  // namespace

// Sockets and points are paired by index, so both lists must be in the same order; the loop stops
// at the shorter one. Every point goes into `sockets`, because the unlocked ones decide when to
// open, but only a locked, non-null one gets a Lock. Without a locked socket the stage gets no
// SocketLocks at all.
void SocketLocks::Build(Engine::GameObject& stage, const Socketfall::StageData& data,
                        const std::vector<DetectionPoint*>& points) {
    if (std::none_of(data.sockets.begin(), data.sockets.end(),
                     [](const Socketfall::SocketData& s) { return s.locked; }))
        return;
    LockLooks& looks = Looks();
    auto& component = stage.AddComponent<SocketLocks>();
    for (size_t k = 0; k < data.sockets.size() && k < points.size(); ++k) {
        DetectionPoint* point = points[k];
        component.sockets.emplace_back(point);
        if (!data.sockets[k].locked || !point) continue;
        point->locked = true;
        Engine::GameObject& socket = point->GetGameObject();
        // The plate sits inside the hole, the padlock in front of it (towards the camera, -z).
        Engine::GameObject& plate =
            Part(socket, "LockPlate", looks.plates[static_cast<size_t>(point->_requiredType)],
                 looks.platePaint, {0.0f, 0.0f, 0.0f});
        Engine::GameObject& padlock = socket.AddChild("Padlock");
        // Half the stage thickness plus 0.12, a full body depth, leaves room behind the body's
        // centre for the shackle, which sits 0.03 further back.
        padlock.GetTransform().SetLocalPosition({0.0f, -kPadlockDrop, -(kStageThickness * 0.5f + 0.12f)});
        Part(padlock, "Body", looks.body, looks.bodyPaint, {0.0f, 0.0f, 0.0f});
        // Centred on the body's top edge, 0.40 * 0.5 = 0.20 up, so the lower half of the ring is
        // hidden.
        Engine::GameObject& shackle = Part(padlock, "Shackle", looks.shackle, looks.shacklePaint,
                                           {0.0f, kBodySize.y * 0.5f, kBodyDepth * 0.25f});
        Part(padlock, "Keyhole", looks.keyhole, looks.keyholePaint, {0.0f, 0.03f, -kBodyDepth * 0.5f});
        Part(padlock, "KeySlot", looks.slot, looks.keyholePaint, {0.0f, -0.03f, -kBodyDepth * 0.5f});
        component.locks.push_back({point, &padlock, &shackle, &plate});
    }
}

// Registering comes before the test, so that an immediate Open can unregister the handler again.
// The other way round, the handler would stay on the bus after the locks had opened.
void SocketLocks::Start() {
    MainManager::Instance()->eventManager->Register(Events::EventTypes::CheckPins,
                                                    Events::Bind<&SocketLocks::CheckPins>(this), true);
    // A stage with no unlocked socket has nothing to wait for (level_check refuses one).
    if (UnlockedAllSeated()) Open();
}

// Only a live, unlocked socket that is not closed holds the locks shut; locked sockets and dead
// handles are passed over, and an empty list gives true. With A closed, B locked and C still open
// the answer is false until C closes. After Open has cleared the flags B counts as well, so the
// result can turn false again; use Opened to ask whether the locks have sprung.
bool SocketLocks::UnlockedAllSeated() const {
    for (const auto& handle : sockets) {
        const DetectionPoint* socket = handle.Get();
        if (socket && socket->locked) continue;
        if (socket && !socket->closed) return false;
    }
    return true;
}

// Opened when the last unlocked seat has settled, so the player sees the
// plug go in and then the locks spring.
void SocketLocks::CheckPins(Events::EventArgs*) {
    // A stage the hammer has struck falls with its padlocks shut.
    if (const auto* stage = GetComponent<StageController>(); stage && stage->IsFalling()) return;
    if (!opened_ && UnlockedAllSeated()) Open();
}

// `opened_` is set before anything else, so a second call does nothing and the tweens and the
// sound start only once.
void SocketLocks::Open() {
    if (opened_) return;
    opened_ = true;
    if (auto* bus = MainManager::Instance()->eventManager.get())
        bus->Unregister(Events::EventTypes::CheckPins, Events::Bind<&SocketLocks::CheckPins>(this));
    auto& tweens = Engine::System<Engine::TweenSystem>();
    for (const Lock& lock : locks) {
        // Cleared at once rather than when the animation ends, because TakeHeldPlugs runs at the
        // end of this same call and needs the sockets unlocked.
        if (DetectionPoint* socket = lock.socket.Get()) socket->locked = false;
        // The shackle pops up out of the body, then the padlock hops off and shrinks away.
        if (Engine::GameObject* shackle = lock.shackle.Get())
            Engine::TweenLocalPosition(tweens, shackle->GetTransform(),
                                       shackle->GetTransform().LocalPosition() + glm::vec3(0.0f, 0.12f, 0.0f),
                                       kPopTime)
                .SetEase(Engine::Ease::OutBack);
        if (Engine::GameObject* padlock = lock.padlock.Get()) {
            Engine::Transform& t = padlock->GetTransform();
            // The callback runs 0.12 + 0.4 = 0.52 seconds later, when the object may already be
            // destroyed, so it keeps a handle and checks it instead of holding a pointer.
            const Engine::Handle<Engine::GameObject> object(padlock);
            Engine::JumpLocalPosition(tweens, t, t.LocalPosition() + glm::vec3(0.35f, 0.25f, -0.3f),
                                      kHopHeight, 1, kFlyTime)
                .SetDelay(kPopTime)
                .SetEase(Engine::Ease::OutQuad);
            // Shares its delay and duration with the hop, so the padlock reaches zero size just as
            // the hop ends. Change the two together, or it would vanish in mid-air or land before
            // it has shrunk.
            Engine::TweenScale(tweens, t, glm::vec3(0.0f), kFlyTime)
                .SetDelay(kPopTime)
                .SetEase(Engine::Ease::InBack)
                .OnComplete([object] {
                    if (Engine::GameObject* o = object.Get()) o->SetActive(false);
                });
        }
        // The dark plate sinks and shrinks: the hole opens.
        if (Engine::GameObject* plate = lock.plate.Get()) {
            const Engine::Handle<Engine::GameObject> object(plate);
            // Only width and height shrink; the depth scale stays at 1, so the plate closes
            // towards its centre without growing thinner.
            Engine::TweenScale(tweens, plate->GetTransform(), glm::vec3(0.0f, 0.0f, 1.0f), kFlyTime)
                .SetDelay(kPopTime)
                .SetEase(Engine::Ease::InQuad)
                .OnComplete([object] {
                    if (Engine::GameObject* o = object.Get()) o->SetActive(false);
                });
        }
    }
    // Played once for the whole stage, outside the loop, however many locks spring.
    if (MainManager* hub = MainManager::Instance(); hub && hub->audioManager)
        hub->audioManager->PlayAudio(Corvanta::Managers::Audio::AudioID::Unlock);
    TakeHeldPlugs();
}

// A plug the player already holds over an opening socket entered its trigger
// while it was locked, and no new entry comes: the socket takes it now.
void SocketLocks::TakeHeldPlugs() {
    auto& scenes = Engine::Application::Current().Scenes();
    for (const Lock& lock : locks) {
        DetectionPoint* socket = lock.socket.Get();
        if (!socket || !socket->TakesPlugs()) continue;
        for (PlugMover* plug : scenes.FindObjectsOfType<PlugMover>()) {
            const auto* style = plug->GetComponent<PlugStylecontroller>();
            // The plug must be in the player's hand, in play and of the socket's shape, with its
            // position over the hole. One that already hangs under a socket is passed over, so it
            // is not taken a second time.
            if (!plug->_drag || !plug->InPlay() || !style || style->_selectedShape != socket->_requiredType ||
                plug->GetGameObject().GetComponentInParent<DetectionPoint>() ||
                !socket->Covers(plug->GetTransform().Position()))
                continue;
            socket->Take(plug->GetGameObject(), 0.0f);
            // One plug per socket: the first match wins, and the search moves on to the next lock.
            break;
        }
    }
}
