#include "game/gameplay/igm.h"

#include <algorithm>

#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/event_runner.h"
#include "game/core/main_manager.h"
#include "game/gameplay/detection_point.h"
#include "game/gameplay/hammer.h"
#include "game/gameplay/holding_tray.h"
#include "game/gameplay/plug_cover.h"
#include "game/gameplay/plug_mover.h"
#include "game/gameplay/plug_piles.h"
#include "game/gameplay/plug_style_controller.h"
#include "game/gameplay/stage_controller.h"
#include "game/pool/pooling_manager.h"

using Corvanta::Managers::MainManager;
namespace Events = Corvanta::Managers::Events;

IGM::IGM() {
    StageRoster::Install([]() -> StageRoster* { return IGM::Instance(); });
}

void IGM::Join(StageController& stage) {
    stages.emplace_back(&stage);
    FixOrder();
}

void IGM::Start() {
    auto* bus = MainManager::Instance()->eventManager.get();
    bus->Register(Events::EventTypes::StageDropped, Events::Bind<&IGM::StageDrop>(this), true);
    bus->Register(Events::EventTypes::CrashTime, Events::Bind<&IGM::CrashTime>(this), true);
    bus->Register(Events::EventTypes::LevelSuccess, Events::Bind<&IGM::OnLevelEnd>(this), true);
    bus->Register(Events::EventTypes::LevelFail, Events::Bind<&IGM::OnLevelEnd>(this), true);
    bus->Register(Events::EventTypes::LevelContinue, Events::Bind<&IGM::OnLevelContinue>(this), true);
    bus->Register(Events::EventTypes::LoadSceneStart, Events::Bind<&IGM::OnLevelLeft>(this), true);
}

// Once the iris closes over the level (Restart, Retry) it is being left: a
// seat settling then still pays its coin, but wins nothing, or the win would
// move the stored level on under a restart and load the next level for it.
void IGM::OnLevelLeft(Events::EventArgs*) {
    leaving_ = true;
}

// A pin taken in during the last moments settles after the fail, and a debug
// win leaves stages standing: neither may end the level a second time.
void IGM::OnLevelEnd(Events::EventArgs*) {
    levelEnded_ = true;
}

// A stage that fell while the level stood lost (through a pin seated in the
// last moment) was not taken out of play then; it is now, and when it was the
// last the win comes a frame later, once every listener has heard the level go on.
void IGM::OnLevelContinue(Events::EventArgs*) {
    if (success) return;
    levelEnded_ = false;
    const size_t before = stages.size();
    std::erase_if(stages,
                  [](const Engine::Handle<StageController>& s) { return !s.IsValid() || s->IsFalling(); });
    if (stages.size() != before) StartRoutine(WinAfterContinue());
}

Engine::Routine IGM::WinAfterContinue() {
    co_await Engine::NextFrame();
    const Engine::Handle<IGM> self(this);
    CheckWin();
    if (self.IsValid()) FixOrder();
}

void IGM::FixOrder() {
    // A stage destroyed with its level must not be highlighted or counted.
    std::erase_if(stages, [](const Engine::Handle<StageController>& s) { return !s.IsValid(); });
    std::sort(stages.begin(), stages.end(), [](const auto& a, const auto& b) {
        return a->GetTransform().Position().z < b->GetTransform().Position().z;
    });
    for (size_t i = 0; i < stages.size(); ++i) {
        if (i == 0)
            stages[i]->Colorful();
        else
            stages[i]->GreyOut();
    }
}

void IGM::StageDrop(Events::EventArgs* args) {
    if (levelEnded_) return;
    auto* stageArgs = dynamic_cast<Events::StageArgs*>(args);
    RemoveStage(stageArgs ? stageArgs->value : nullptr);
    // The win may unload the level, and this manager with it, before LevelSuccess returns
    // (a success panel delay of 0 continues at once).
    const Engine::Handle<IGM> self(this);
    if (IsSuccess()) Events::EventRunner::LevelSuccess();
    if (self.IsValid()) FixOrder();
}

void IGM::RemoveStage(StageController* stage) {
    if (!stage) return;
    const Engine::Handle<StageController> handle(stage);
    if (auto it = std::find(stages.begin(), stages.end(), handle); it != stages.end()) stages.erase(it);
}

bool IGM::IsSuccess() {
    if (!stages.empty() || success || levelEnded_ || leaving_) return false;
    success = true;
    return true;
}

void IGM::CheckWin() {
    if (IsSuccess()) Events::EventRunner::LevelSuccess();
}

// The hammer's order: the front stage leaves play at once (the win is
// declared now if it was the last), and the hammer strikes it a moment later.
// After the level's end there is nothing left to play for, so an order then is ignored.
void IGM::CrashTime(Events::EventArgs*) {
    if (levelEnded_) return;
    FixOrder();
    if (stages.empty()) return;
    Engine::Handle<StageController> front = stages.front();
    if (auto* pool = MainManager::Instance()->poolingManager) {
        Engine::GameObject& hammer = pool->GetGameObjectById(
            Corvanta::Managers::PoolID::Hammer, GetTransform().Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (auto* action = hammer.GetComponent<HammerActionController>()) {
            action->MoveToCrashPos(front->GetHitPos(), front.Get());
            awaitingStrike_.push_back(front);
        }
    }
    Events::StageArgs args(front.Get());
    Events::EventRunner::StageDropped(&args);
}

namespace {
ShapeType ShapeOf(const PlugMover& plug) {
    const auto* style = plug.GetComponent<PlugStylecontroller>();
    return style ? style->_selectedShape : ShapeType::Cube;
}
}  // namespace

bool IGM::HammerOnItsWay() const {
    return std::any_of(awaitingStrike_.begin(), awaitingStrike_.end(),
                       [](const Engine::Handle<StageController>& s) { return s.IsValid(); });
}

void IGM::SmashPlugsOf(StageController& stage) {
    // Struck: whatever the stage still takes along leaves now.
    if (auto it = std::find(awaitingStrike_.begin(), awaitingStrike_.end(),
                            Engine::Handle<StageController>(&stage));
        it != awaitingStrike_.end())
        awaitingStrike_.erase(it);
    if (stage.IsFalling()) return;
    // Scenery rides away with its own stage and is no socket's plug.
    std::vector<const PlugMover*> scenery;
    auto addScenery = [&scenery](const StageController& s) {
        for (const auto& handle : s.plugs)
            if (const PlugMover* plug = handle.Get()) scenery.push_back(plug);
    };
    addScenery(stage);
    for (const auto& handle : stages)
        if (const StageController* s = handle.Get()) addScenery(*s);
    auto candidate = [&scenery](const PlugMover* plug, ShapeType shape) {
        return plug && !plug->Smashed() && ShapeOf(*plug) == shape &&
               std::find(scenery.begin(), scenery.end(), plug) == scenery.end();
    };
    // The open and locked sockets; with piles by shape (the order the level's solver takes them
    // in), since which plug one socket takes can decide what the next one finds free. Without
    // piles no shape's choice touches another's, and the sockets keep the level's order.
    std::vector<const DetectionPoint*> open;
    for (const auto& handle : stage._detectionPoints)
        if (const DetectionPoint* socket = handle.Get(); socket && !socket->closed) open.push_back(socket);
    const PlugPiles* stacks = piles.Get();
    if (stacks)
        std::stable_sort(open.begin(), open.end(), [](const DetectionPoint* a, const DetectionPoint* b) {
            return static_cast<int>(a->_requiredType) < static_cast<int>(b->_requiredType);
        });
    size_t taken = 0;
    for (const DetectionPoint* socket : open) {
        const ShapeType shape = socket->_requiredType;
        PlugMover* chosen = nullptr;
        // One standing in the level (or flying back to its place) frees a place at once: one on
        // the shelf itself without a cover first, then the top of a pile, then the covered one
        // furthest from free (PlugCover), then one on the holding tray, whose places, each used
        // once, are spent last; then one buried in a pile, the ones above it settling down.
        const HoldingTray* tray = holding.Get();
        for (const bool parked : {false, true}) {
            PlugMover* covered = nullptr;
            int coveredSteps = 0;
            for (const auto& p : plugs) {
                PlugMover* plug = p.Get();
                if (!candidate(plug, shape) || !plug->GetGameObject().ActiveInHierarchy() ||
                    !plug->InPlay() || plug->_drag || (tray && tray->Holds(*plug)) != parked ||
                    (stacks && (stacks->Buried(*plug) || stacks->OnTop(*plug))))
                    continue;
                const int steps = CoverSteps(plug->GetGameObject());
                if (steps == 0) {
                    chosen = plug;
                    break;
                }
                if (!covered || steps > coveredSteps) {
                    covered = plug;
                    coveredSteps = steps;
                }
            }
            if (!chosen && !parked && stacks) chosen = stacks->TopOf(shape);
            if (!chosen) chosen = covered;
            if (chosen) break;
        }
        if (!chosen && stacks) chosen = stacks->TopmostBuried(shape);
        // Else one that has not come yet, so the player's hand is left alone.
        if (ShelfQueue* queue = shelf.Get(); !chosen && queue) {
            for (const auto& waiting : queue->waiting) {
                Engine::GameObject* object = waiting.Get();
                PlugMover* plug = object ? object->GetComponent<PlugMover>() : nullptr;
                if (candidate(plug, shape)) {
                    chosen = plug;
                    queue->Withdraw(*object);
                    break;
                }
            }
        }
        // Only then the one the player holds.
        for (size_t i = 0; i < plugs.size() && !chosen; ++i) {
            PlugMover* plug = plugs[i].Get();
            if (candidate(plug, shape) && plug->GetGameObject().ActiveInHierarchy() && plug->InPlay())
                chosen = plug;
        }
        if (!chosen) continue;
        chosen->Smash();
        ++smashedPlugs_;
        ++taken;
    }
    // The blow cracks the ice of the frozen plugs on the shelf once for each plug it took,
    // as their seats would have, before the freed places take the next waiting plugs.
    for (size_t i = 0; i < taken; ++i) CoverWatch::NoteSeat();
    // The freed places take their next plugs as the struck stage falls, which reveals the
    // mystery plugs among them; without this a smash could strand one that came in hidden.
    if (ShelfQueue* queue = shelf.Get(); queue && taken > 0) queue->Update();
    CoverWatch::NoteDrop();
}
