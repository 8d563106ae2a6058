#include "game/autoplay/autoplay_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/scene/camera_component.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_renderer.h"
#include "game/autoplay/chaos_monkey.h"
#include "game/autoplay/level_events.h"
#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/event_runner.h"
#include "game/core/main_manager.h"
#include "game/gameplay/decorative_motions.h"
#include "game/gameplay/detection_point.h"
#include "game/gameplay/hammer.h"
#include "game/gameplay/igm.h"
#include "game/gameplay/magnet.h"
#include "game/gameplay/plug_cover.h"
#include "game/gameplay/plug_mover.h"
#include "game/gameplay/plug_piles.h"
#include "game/gameplay/plug_style_controller.h"
#include "game/gameplay/socket_locks.h"
#include "game/gameplay/stack_steps.h"
#include "game/gameplay/stage_controller.h"
#include "game/gameplay/time_controller.h"
#include "game/gameplay/time_freeze.h"
#include "game/levels/level_layout.h"
#include "game/pool/currency_drop_manager.h"
#include "game/ui/menu_manager.h"
#include "game/ui/settings_panel.h"

namespace Socketfall {

using Corvanta::Managers::MainManager;
namespace Events = Corvanta::Managers::Events;

namespace {

// The finger the bot plays with.
constexpr int kFinger = 1;

}  // namespace

bool PanelSettled(const Corvanta::Managers::Menu::PanelManager& panel,
                  const Engine::UI::Animator* animation) {
    if (!panel.GetGameObject().ActiveInHierarchy()) return false;
    const auto* group = panel.canvasGroup.Get();
    if (!group || group->Alpha() < 1.0f || !group->interactable) return false;
    return !animation || !animation->Running().IsActive();
}

AutoplayPlayer::AutoplayPlayer(Engine::Application& app, Engine::Input& input, int levels,
                               std::function<void(const std::string&)> print, AutoplayPace pace)
    : app_(app), input_(input), levels_(levels), print_(std::move(print)), pace_(pace) {
    if (pace == AutoplayPace::Human) human_.emplace(HumanProfile::Median(), 20261223u);
    if (pace == AutoplayPace::HumanSlow) human_.emplace(HumanProfile::Slow(), 20261223u);
}

// The hub without creating one (the bot must never bring a manager into
// being): found by a scene walk once, then held for as long as it lives.
MainManager* AutoplayPlayer::Hub() const {
    if (MainManager* held = hub_.Get()) return held;
    MainManager* hub = app_.Scenes().FindObjectOfType<MainManager>();
    hub_ = hub;
    return hub;
}

void AutoplayPlayer::SetPersonSeed(uint32_t seed) {
    if (human_) human_.emplace(human_->Profile(), 20261223u ^ (seed * 2654435761u));
}

AutoplayPlayer::~AutoplayPlayer() {
    Unhook();
}

bool AutoplayPlayer::Hook() {
    if (hooked_) return true;
    MainManager* hub = MainManager::Find();
    if (!hub || !hub->eventManager) return false;
    FollowLevelEvents(*hub->eventManager, this, true);
    hub->eventManager->Register(Events::EventTypes::CheckPins,
                                Events::Bind<&AutoplayPlayer::OnCheckPins>(this), false);
    hooked_ = true;
    return true;
}

void AutoplayPlayer::Unhook() {
    if (!hooked_ || Engine::Application::CurrentOrNull() != &app_) return;
    MainManager* hub = MainManager::Find();
    if (!hub || !hub->eventManager) return;
    FollowLevelEvents(*hub->eventManager, this, false);
    hub->eventManager->Unregister(Events::EventTypes::CheckPins,
                                  Events::Bind<&AutoplayPlayer::OnCheckPins>(this));
    hooked_ = false;
}

long AutoplayPlayer::FrameBudget(double seconds, double frameTime, double maxStep) {
    const double frames = std::ceil(seconds / std::min(frameTime, maxStep));
    return frames < static_cast<double>(std::numeric_limits<long>::max()) ? static_cast<long>(frames)
                                                                          : std::numeric_limits<long>::max();
}

std::string AutoplayPlayer::Summary() const {
    return "autoplay: " + std::to_string(won_) + "/" + std::to_string(levels_) + " won";
}

void AutoplayPlayer::OnLevelStart(Events::EventArgs* args) {
    auto* level = dynamic_cast<Events::IntArgs*>(args);
    shownLevel_ = static_cast<int64_t>(level ? level->value : 0) + 1;
    const MainManager* hub = MainManager::Find();
    shownDaily_ = hub ? hub->dailyDate : std::string();
    startFrame_ = app_.Time().frameCount;
    startTime_ = app_.Time().time;
    heldSeconds_ = 0.0;
    pins_ = 0;
    paidSeats_ = 0;
    drag_.reset();
    thinkUntil_ = 0.0;
    boosterPresses_ = 0;
    stagesAtStart_ = -1;
    openedLocks_ = 0;
    uncovered_ = 0;
    phase_ = Phase::WaitingForIris;
}

// The level is on screen once the iris opens; the countdown was just reset to wait for the first touch.
void AutoplayPlayer::OnLoadSceneFinish(Events::EventArgs*) {
    if (phase_ != Phase::WaitingForIris) return;
    phase_ = Phase::Playing;
    PlanThink();
}

void AutoplayPlayer::OnLevelSuccess(Events::EventArgs*) {
    if (phase_ != Phase::Playing && phase_ != Phase::WaitingForIris) return;
    Finish(true);
    endedByGame_ = true;
}

void AutoplayPlayer::OnCheckPins(Events::EventArgs*) {
    ++paidSeats_;
}

void AutoplayPlayer::OnLevelFail(Events::EventArgs*) {
    if (phase_ != Phase::Playing && phase_ != Phase::WaitingForIris) return;
    Finish(false);
    endedByGame_ = true;
}

int AutoplayPlayer::SeatedPins() const {
    int seated = 0;
    for (const DetectionPoint* socket : app_.Scenes().FindObjectsOfType<DetectionPoint>(true))
        if (socket->closed) ++seated;
    return seated;
}

const TimeController* AutoplayPlayer::Countdown() const {
    MainManager* hub = MainManager::Find();
    if (!hub || !hub->menuManager) return nullptr;
    const auto* hud = hub->menuManager->GetGamePanel();
    Engine::GameObject* timeOut = hud ? hud->TimeOut.Get() : nullptr;
    return timeOut ? timeOut->GetComponent<TimeController>() : nullptr;
}

float AutoplayPlayer::TimeLeft() const {
    const TimeController* countdown = Countdown();
    return countdown ? countdown->currentTime : 0.0f;
}

void AutoplayPlayer::Finish(bool won) {
    if (drag_) Release();
    pins_ = SeatedPins();
    lastSeconds_ = 120.0f - TimeLeft();
    char line[160];
    const std::string shown =
        shownDaily_.empty() ? "level " + std::to_string(shownLevel_) : "daily " + shownDaily_;
    std::snprintf(line, sizeof line, "%s %s time_left=%.1f pins=%d frames=%ld", shown.c_str(),
                  won ? "won" : "lost", static_cast<double>(TimeLeft()), pins_,
                  app_.Time().frameCount - startFrame_);
    // The seat that wins the level sends its coin off only after the win is
    // announced: the coins are counted once the frame is over.
    if (boosters_) {
        pendingLine_ = line;
        pendingUntil_ = app_.Time().time + kSeatPaySeconds;
    } else
        print_(line);
    ++played_;
    if (won) ++won_;
    lastWon_ = won;
    endedByGame_ = false;
    phase_ = Phase::Ended;
    MainManager* hub = MainManager::Find();
    const auto* settings = hub ? hub->editorGameSettings : nullptr;
    const float wait =
        settings ? (won ? settings->successPanelAppearTime : settings->failPanelAppearTime) : 1.0f;
    nextFlowAt_ = app_.Time().time + wait;
}

void AutoplayPlayer::FlushLine() {
    if (!pendingLine_) return;
    print_(*pendingLine_ + " coins=" + std::to_string(Coins()));
    pendingLine_.reset();
}

void AutoplayPlayer::BeforeFrame() {
    // Every seat pays as its pin settles, which may be after the win; a seat
    // that never settles (its level gone first) pays nothing, and the line waits no longer.
    if (pendingLine_ && (paidSeats_ >= pins_ || app_.Time().time >= pendingUntil_)) FlushLine();
    if (!Hook()) return;
    if (chaos_ && !Done()) {
        if (chaos_->Acting()) {
            chaos_->Continue();
            return;
        }
        // The monkey's turn: the finger lets go of its plug (or lifts from its tap) first.
        if (chaos_->Due()) {
            if (drag_)
                Release();
            else if (tapAt_)
                Tap(nullptr);
            else
                chaos_->Start();
            return;
        }
    }
    if (ClosePauseCard()) return;
    switch (phase_) {
        case Phase::WaitingForLevel:
        case Phase::WaitingForIris:
            return;
        case Phase::Ended:
            if (Done()) return;
            // After a win or a loss the bot taps Next or Retry; a level the bot
            // gave up on (the game never ended it, so no panel comes) is
            // restarted through the iris.
            if (endedByGame_) {
                if (TapResultButton()) phase_ = Phase::WaitingForLevel;
            } else if (app_.Time().time >= nextFlowAt_) {
                phase_ = Phase::WaitingForLevel;
                Events::EventRunner::LoadSceneStart(false);
            }
            return;
        case Phase::Playing:
            // Seconds the countdown stands still, until the first press and while a freeze holds
            // it, are not the level's: a long level won with a freeze may take longer than 120 s.
            if (const TimeController* countdown = Countdown();
                countdown && (!countdown->clicked || countdown->freezemomment))
                heldSeconds_ += app_.Time().deltaTime;
            if (app_.Time().time - startTime_ - heldSeconds_ >
                (chaos_ ? kChaosLevelTimeout : kLevelTimeout)) {
                // A countdown that never ran out must not keep the bot here for ever.
                Finish(false);
                return;
            }
            // A result panel in front of a level that never ended (the chaos made the game show one
            // out of turn) is tapped, as a person would; the watch judges what follows.
            if (chaos_ && !drag_) {
                const Engine::GameObject* stray = SettledResultButton(app_, true);
                if (!stray) stray = SettledResultButton(app_, false);
                if (tapAt_ || stray) {
                    Tap(tapAt_ ? nullptr : stray);
                    return;
                }
            }
            Play();
            return;
    }
}

const Engine::GameObject* SettledResultButton(Engine::Application& app, bool won) {
    MainManager* hub = MainManager::Find(app);
    const auto* menu = hub ? hub->menuManager : nullptr;
    const Corvanta::Managers::Menu::PanelManager* panel =
        menu ? (won ? menu->successPanel.Get() : menu->failPanel.Get()) : nullptr;
    if (!panel) return nullptr;
    const Engine::UI::Animator* entrance = nullptr;
    if (const auto* win = dynamic_cast<const Corvanta::Managers::Menu::WinPanel*>(panel))
        entrance = win->entrance.Get();
    if (const auto* fail = dynamic_cast<const Corvanta::Managers::Menu::FailPanel*>(panel))
        entrance = fail->entrance.Get();
    if (!PanelSettled(*panel, entrance)) return nullptr;
    const auto* button = panel->GetGameObject().GetComponentInChildren<Engine::UI::Button>();
    return button && button->IsInteractable() ? &button->GetGameObject() : nullptr;
}

const Engine::GameObject* AutoplayPlayer::ResultButton() const {
    return SettledResultButton(app_, lastWon_);
}

bool AutoplayPlayer::TapResultButton() {
    return Tap(tapAt_ ? nullptr : ResultButton());
}

void AutoplayPlayer::Play() {
    if (stagesAtStart_ < 0)
        stagesAtStart_ = static_cast<int>(app_.Scenes().FindObjectsOfType<StageController>().size());
    // A plug whose cover came off is a new plug on the shelf: a person notices it before counting on it.
    int uncovered = 0;
    for (const PlugCover* cover : app_.Scenes().FindObjectsOfType<PlugCover>())
        uncovered += cover->Covered() ? 0 : 1;
    if (uncovered > uncovered_ && HumanPace())
        thinkUntil_ = std::max(thinkUntil_, app_.Time().time + human_->UncoverSeconds());
    uncovered_ = uncovered;
    if (drag_)
        ContinueDrag();
    else if (!PressBoosters())
        StartDrag();
}

int AutoplayPlayer::Coins() const {
    MainManager* hub = MainManager::Find();
    if (!hub || !hub->currencyBalance) return 0;
    const int flying = hub->currencyDropManager ? hub->currencyDropManager->AmountInFlight() : 0;
    return hub->currencyBalance(0) + flying;
}

bool AutoplayPlayer::Tap(const Engine::GameObject* button) {
    if (tapAt_) {
        Push(Engine::EventType::PointerUp, *tapAt_);
        tapAt_.reset();
        return true;
    }
    if (button) {
        tapAt_ = Engine::UI::RectOf(*button).Center();
        Push(Engine::EventType::PointerDown, *tapAt_);
    }
    return false;
}

bool AutoplayPlayer::ClosePauseCard() {
    MainManager* hub = MainManager::Find();
    const auto* settings = hub && hub->menuManager ? hub->menuManager->settingsPanel.Get() : nullptr;
    if (!settings || !settings->IsOpen()) return false;
    // Let go of whatever the finger holds first, then tap the close button once the card has settled.
    if (drag_) {
        Release();
        return true;
    }
    if (tapAt_) {
        Tap(nullptr);
        return true;
    }
    if (!PanelSettled(*settings, settings->animator.Get())) return true;
    const Engine::GameObject* card = settings->card.Get();
    Tap(card ? card->FindChild("CloseButton") : nullptr);
    return true;
}

bool AutoplayPlayer::PressBoosters() {
    if (!boosters_ || SeatedPins() == 0) return false;
    const int wanted = stagesAtStart_ >= 4 ? 3 : stagesAtStart_ >= 3 ? 2 : 1;
    if (boosterPresses_ >= wanted) return false;
    MainManager* hub = MainManager::Find();
    const auto* hud = hub && hub->menuManager ? hub->menuManager->GetGamePanel() : nullptr;
    const Engine::GameObject* bottom = hud ? hud->bottompanel.Get() : nullptr;
    const Engine::GameObject* button = nullptr;
    if (bottom && boosterPresses_ == 0)
        if (const auto* freeze = bottom->GetComponentInChildren<TimeFreezeController>())
            button = &freeze->GetGameObject();
    if (bottom && boosterPresses_ == 1)
        if (const auto* hammer = bottom->GetComponentInChildren<HammerController>())
            button = &hammer->GetGameObject();
    if (bottom && boosterPresses_ == 2)
        if (const auto* magnet = bottom->GetComponentInChildren<MagnetController>())
            button = &magnet->GetGameObject();
    if (!button) {
        boosterPresses_ = wanted;
        return false;
    }
    if (Tap(button)) ++boosterPresses_;
    return true;
}

std::optional<glm::vec2> AutoplayPlayer::ScreenPoint(const Engine::GameObject& object) const {
    const Engine::CameraComponent* camera = Engine::CameraComponent::Main();
    if (!camera) return std::nullopt;
    const glm::vec3 screen = camera->WorldToScreenPoint(object.GetTransform().Position());
    return glm::vec2(screen.x, screen.y);
}

void AutoplayPlayer::StartDrag() {
    // A person takes a moment to spot the next plug.
    if (HumanPace() && app_.Time().time < thinkUntil_) return;
    // Wait for a plug in flight to land: pressing where it passes would grab it instead.
    for (const PlugMover* plug : app_.Scenes().FindObjectsOfType<PlugMover>())
        if (plug->Returning()) return;
    IGM* manager = IGM::Instance();
    if (!manager || manager->stages.empty()) return;
    // A hammer on its way: the stage it flies at takes its plugs off the shelf
    // and the tray only when struck, so the board is read once it has been.
    if (manager->HammerOnItsWay()) return;
    StageController* front = manager->stages.front().Get();
    if (!front || front->IsFalling()) return;
    // A stack stepping down moves every socket: wait for it to come to rest,
    // then (a person) look for the new front stage's sockets again.
    if (const StackSteps* steps = StackSteps::Of(front->GetGameObject())) {
        if (steps->Stepping()) return;
        if (steps != stackSeen_ || steps->Steps() != stepsSeen_) {
            const bool stepped = steps == stackSeen_;
            stackSeen_ = steps;
            stepsSeen_ = steps->Steps();
            if (stepped && HumanPace()) {
                thinkUntil_ = std::max(thinkUntil_, app_.Time().time + human_->RefixateSeconds());
                return;
            }
        }
    }
    // Padlocks about to spring (the last unlocked seat is settling): their sockets open in a moment.
    if (const auto* locks = front->GetComponent<SocketLocks>(); locks && !locks->Opened()) {
        if (locks->UnlockedAllSeated()) return;
    }
    // A person's eye is drawn by a padlock springing; they then take the board in
    // anew (the socket that opened is one more target) before the next move.
    if (const int opened = OpenedLocks(); opened != openedLocks_) {
        const bool more = opened > openedLocks_;
        openedLocks_ = opened;
        if (HumanPace() && more) {
            PlanThink();
            thinkUntil_ += human_->UnlockNoticeSeconds();
            return;
        }
    }
    // With a holding tray a wrong park can lose, and in a pile only the top can be taken: the
    // planner picks a move that keeps the level winnable.
    if (const auto planned = PlanHoldingMove()) {
        StartPlannedDrag(*planned);
        return;
    }
    // Lowest socket first: a plug on its way up then never crosses an open socket.
    std::vector<DetectionPoint*> open;
    for (const auto& handle : front->_detectionPoints)
        if (DetectionPoint* socket = handle.Get(); socket && socket->TakesPlugs()) open.push_back(socket);
    std::stable_sort(open.begin(), open.end(), [](const DetectionPoint* a, const DetectionPoint* b) {
        const glm::vec3 pa = a->GetTransform().Position(), pb = b->GetTransform().Position();
        return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
    });
    for (DetectionPoint* socket : open) {
        const auto target = ScreenPoint(socket->GetGameObject());
        if (!target) return;
        const MoveScene scene = HumanPace() ? SceneFor(*socket) : MoveScene{};
        // A person now and then takes a plug that only looks right.
        const bool wrong = HumanPace() && human_->PicksWrong(scene);
        PlugMover* best = nullptr;
        glm::vec2 bestPoint{0.0f};
        float bestDistance = 0.0f;
        for (PlugMover* plug : app_.Scenes().FindObjectsOfType<PlugMover>()) {
            const auto* style = plug->GetComponent<PlugStylecontroller>();
            if (!style) continue;
            // A person taking a look-alike takes it as freely as the right one: the plug can be taken
            // now (a covered one hides its shape, a buried one waits under its pile).
            const bool mistaken = plug->Takeable() && LookAlike(static_cast<int>(style->_selectedShape),
                                                                static_cast<int>(socket->_requiredType));
            if (wrong ? !mistaken : !FreePlugFits(*plug, *socket)) continue;
            const auto point = ScreenPoint(plug->GetGameObject());
            if (!point) continue;
            const float distance = glm::distance(*point, *target);
            if (!best || distance < bestDistance) {
                best = plug;
                bestPoint = *point;
                bestDistance = distance;
            }
        }
        if (!best) continue;
        Drag drag{best, socket, bestPoint};
        if (HumanPace()) {
            const float width = HoleWidth(*socket);
            drag.aimOff = human_->AimError(width, scene.moving);
            drag.expectMiss = wrong || glm::length(drag.aimOff) > width * 0.5f;
            if (wrong) ++wrongPicks_;
            if (glm::length(drag.aimOff) > width * 0.5f) ++misses_;
            drag.from = bestPoint;
            drag.startedAt = app_.Time().time;
            drag.duration = human_->DragSeconds(bestDistance, width);
        }
        drag_ = drag;
        Push(Engine::EventType::PointerDown, bestPoint);
        return;
    }
}

int AutoplayPlayer::OpenedLocks() const {
    int opened = 0;
    for (const SocketLocks* locks : app_.Scenes().FindObjectsOfType<SocketLocks>())
        if (locks->Opened()) opened += static_cast<int>(locks->locks.size());
    return opened;
}

void AutoplayPlayer::StartPlannedDrag(const PlannedMove& move) {
    const auto from = ScreenPoint(move.plug->GetGameObject());
    const Engine::CameraComponent* camera = Engine::CameraComponent::Main();
    if (!from || !camera) return;
    Drag drag{move.plug, move.socket, *from};
    drag.parking = move.socket == nullptr;
    drag.parkAt = move.place;
    drag.from = *from;
    if (drag.parking) {
        // Up, across and down: a plug pushed along the row would shove the plugs standing between.
        const glm::vec3 lift(0.0f, LevelLayout::kPlugSize * 1.4f, 0.0f);
        drag.parkPath = {move.plug->GetTransform().Position() + lift, move.place + lift, move.place};
    }
    if (HumanPace()) {
        // A person aims at a socket as ever, and at a holding place (a hole's width) without a miss.
        const glm::vec3 centre = drag.parking ? move.place : move.socket->GetTransform().Position();
        const glm::vec3 a = camera->WorldToScreenPoint(centre);
        const glm::vec3 b = camera->WorldToScreenPoint(centre + glm::vec3(kHoleWidth * 0.5f, 0.0f, 0.0f));
        const float width = std::max(2.0f * glm::distance(glm::vec2(a), glm::vec2(b)), 1.0f);
        if (!drag.parking) {
            drag.aimOff = human_->AimError(width, SceneFor(*move.socket).moving);
            drag.expectMiss = glm::length(drag.aimOff) > width * 0.5f;
            if (drag.expectMiss) ++misses_;
        }
        drag.from = *from;
        drag.startedAt = app_.Time().time;
        drag.duration = human_->DragSeconds(glm::distance(*from, glm::vec2(a)), width);
    }
    drag_ = drag;
    Push(Engine::EventType::PointerDown, *from);
}

void AutoplayPlayer::ContinueParkDrag() {
    PlugMover* plug = drag_->plug.Get();
    const Engine::GameObject* pressed = input_.PressedObject();
    const auto* held = pressed ? pressed->GetComponentInParent<PlugMover>() : nullptr;
    const Engine::CameraComponent* camera = Engine::CameraComponent::Main();
    if (!plug || held != plug || !plug->_drag || !camera) {
        Release();
        return;
    }
    std::vector<glm::vec2> path{drag_->from};
    for (const glm::vec3& point : drag_->parkPath) {
        const glm::vec3 screen = camera->WorldToScreenPoint(point);
        path.emplace_back(screen.x, screen.y);
    }
    float length = 0.0f;
    for (size_t i = 1; i < path.size(); ++i) length += glm::distance(path[i - 1], path[i]);
    if (HumanPace()) {
        const double t = drag_->duration > 0.0
                             ? std::min((app_.Time().time - drag_->startedAt) / drag_->duration, 1.0)
                             : 1.0;
        const double s = t * t * t * (10.0 - 15.0 * t + 6.0 * t * t);
        drag_->travelled = length * static_cast<float>(s);
    } else {
        drag_->travelled = std::min(drag_->travelled + kMaxStepPixels, length);
    }
    const bool arrived = drag_->travelled >= length - 0.5f;
    // The point that far along the path.
    float left = drag_->travelled;
    drag_->pointer = path.back();
    for (size_t i = 1; i < path.size(); ++i) {
        const float leg = glm::distance(path[i - 1], path[i]);
        if (left <= leg && leg > 0.0f) {
            drag_->pointer = path[i - 1] + (path[i] - path[i - 1]) * (left / leg);
            break;
        }
        left -= leg;
    }
    Push(Engine::EventType::PointerMove, drag_->pointer);
    // The plug trails the finger: let go once it is over its place, where the tray takes it.
    const glm::vec3 at = plug->GetTransform().Position();
    const bool over = std::abs(at.x - drag_->parkAt.x) < 0.2f && std::abs(at.y - drag_->parkAt.y) < 0.3f;
    if ((arrived && over) || ++drag_->heldFrames > kHoldFrames * 4) Release();
}

void AutoplayPlayer::PlanThink() {
    if (!HumanPace()) return;
    MoveScene scene;
    if (IGM* manager = IGM::Instance(); manager && !manager->stages.empty())
        if (const StageController* front = manager->stages.front().Get())
            for (const auto& handle : front->_detectionPoints)
                if (const DetectionPoint* socket = handle.Get(); socket && socket->TakesPlugs()) {
                    scene = SceneFor(*socket);
                    break;
                }
    thinkUntil_ = app_.Time().time + human_->ThinkSeconds(scene);
}

MoveScene AutoplayPlayer::SceneFor(const DetectionPoint& socket) const {
    MoveScene scene;
    std::vector<ShapeType> open;
    if (IGM* manager = IGM::Instance(); manager && !manager->stages.empty())
        if (const StageController* front = manager->stages.front().Get()) {
            for (const auto& handle : front->_detectionPoints)
                if (const DetectionPoint* other = handle.Get(); other && other->TakesPlugs())
                    open.push_back(other->_requiredType);
            const Engine::GameObject& stage = front->GetGameObject();
            scene.moving = stage.GetComponentInChildren<SineMoveAnimation>() ||
                           stage.GetComponentInChildren<RotateAnimation>() ||
                           stage.GetComponentInChildren<SimpleRotator>();
        }
    scene.openSockets = static_cast<int>(open.size());
    scene.plausibleMoves = 0;
    const IGM* manager = IGM::Instance();
    const PlugPiles* piles = manager ? manager->piles.Get() : nullptr;
    // Open shapes a free plug fits, and those only a buried one does.
    std::vector<ShapeType> freeFits, buriedFits;
    for (const PlugMover* plug : app_.Scenes().FindObjectsOfType<PlugMover>()) {
        const auto* style = plug->GetComponent<PlugStylecontroller>();
        if (!style || !plug->InPlay()) continue;
        // Looked over like any plug, a covered or buried one is never a move.
        ++scene.plugs;
        if (IsCovered(plug->GetGameObject())) continue;
        const bool buried = piles && piles->Buried(*plug);
        if (!buried) ++scene.freePlugs;
        if (LookAlike(static_cast<int>(style->_selectedShape), static_cast<int>(socket._requiredType)))
            ++scene.lookAlikes;
        for (ShapeType shape : open)
            if (shape == style->_selectedShape) {
                if (!buried) ++scene.plausibleMoves;
                (buried ? buriedFits : freeFits).push_back(shape);
            }
    }
    for (ShapeType shape : buriedFits)
        if (std::find(freeFits.begin(), freeFits.end(), shape) == freeFits.end()) scene.neededBuried = true;
    scene.plausibleMoves = std::max(scene.plausibleMoves, 1);
    return scene;
}

float AutoplayPlayer::HoleWidth(const DetectionPoint& socket) const {
    const Engine::CameraComponent* camera = Engine::CameraComponent::Main();
    if (!camera) return 1.0f;
    const glm::vec3 centre = socket.GetTransform().Position();
    const glm::vec3 a = camera->WorldToScreenPoint(centre);
    const glm::vec3 b = camera->WorldToScreenPoint(centre + glm::vec3(kHoleWidth * 0.5f, 0.0f, 0.0f));
    return std::max(2.0f * glm::distance(glm::vec2(a), glm::vec2(b)), 1.0f);
}

void AutoplayPlayer::ContinueDrag() {
    if (drag_->parking) {
        ContinueParkDrag();
        return;
    }
    DetectionPoint* socket = drag_->socket.Get();
    PlugMover* plug = drag_->plug.Get();
    if (!socket || !plug || !socket->TakesPlugs()) {
        Release();
        return;
    }
    // The finger may have landed on another plug than the one aimed at (one
    // lying over it, or passing), or on the iris still closing over the
    // screen: let go and look again, as a person would.
    const Engine::GameObject* pressed = input_.PressedObject();
    const auto* held = pressed ? pressed->GetComponentInParent<PlugMover>() : nullptr;
    if (held != plug || !plug->_drag) {
        Release();
        return;
    }
    const auto target = ScreenPoint(socket->GetGameObject());
    if (!target) {
        Release();
        return;
    }
    if (HumanPace()) {
        ContinueHumanDrag(*target + drag_->aimOff);
        return;
    }
    const glm::vec2 toTarget = *target + drag_->aimOff - drag_->pointer;
    const float length = glm::length(toTarget);
    const float step = kMaxStepPixels;
    if (length > step) {
        drag_->pointer += toTarget * (step / length);
        Push(Engine::EventType::PointerMove, drag_->pointer);
        return;
    }
    // Over the spot: the finger stays on it, following a socket that moves, and lets go in time.
    if (length > 0.0f) {
        drag_->pointer += toTarget;
        Push(Engine::EventType::PointerMove, drag_->pointer);
    }
    if (++drag_->heldFrames > kHoldFrames) Release();
}

// A person's drag speeds up and slows down smoothly (the minimum-jerk profile)
// and arrives when Fitts's law says; a moving socket is followed all the way.
void AutoplayPlayer::ContinueHumanDrag(glm::vec2 spot) {
    const double now = app_.Time().time;
    const double t = drag_->duration > 0.0 ? std::min((now - drag_->startedAt) / drag_->duration, 1.0) : 1.0;
    const double s = t * t * t * (10.0 - 15.0 * t + 6.0 * t * t);
    drag_->pointer = drag_->from + (spot - drag_->from) * static_cast<float>(s);
    Push(Engine::EventType::PointerMove, drag_->pointer);
    if (t < 1.0) return;
    // Over the spot: a drop aimed well lets the socket take the plug; a miss or
    // a wrong shape is let go once the player sees that it did not take.
    if (drag_->expectMiss && drag_->letGoAt < 0.0) drag_->letGoAt = now + human_->NoticeSeconds();
    if ((drag_->letGoAt >= 0.0 && now >= drag_->letGoAt) || ++drag_->heldFrames > kHoldFrames) Release();
}

void AutoplayPlayer::Release() {
    if (!drag_) return;
    Push(Engine::EventType::PointerUp, drag_->pointer);
    drag_.reset();
    PlanThink();
}

void AutoplayPlayer::Push(Engine::EventType type, glm::vec2 pixel) {
    Engine::Event event;
    event.type = type;
    event.pointer = Engine::PointerEvent{kFinger, pixel.x, pixel.y, type != Engine::EventType::PointerUp};
    input_.Push(event);
}

}  // namespace Socketfall
