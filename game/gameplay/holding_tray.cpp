#include "game/gameplay/holding_tray.h"

#include <algorithm>
#include <cmath>

#include "game/core/event_runner.h"
#include "game/core/main_manager.h"
#include "game/gameplay/detection_point.h"
#include "game/gameplay/igm.h"
#include "game/gameplay/plug_cover.h"
#include "game/gameplay/plug_mover.h"
#include "game/gameplay/plug_piles.h"
#include "game/gameplay/plug_style_controller.h"
#include "game/gameplay/shelf_queue.h"
#include "game/gameplay/stage_controller.h"
#include "game/ui/menu_manager.h"

namespace Events = Corvanta::Managers::Events;

bool HoldingTray::Holds(const PlugMover& plug) const {
    return std::any_of(occupants.begin(), occupants.end(),
                       [&plug](const Engine::Handle<PlugMover>& h) { return h.Get() == &plug; });
}

size_t HoldingTray::FreePlaces() const {
    size_t free = 0;
    for (size_t i = 0; i < places.size(); ++i)
        if (!(i < spent.size() && spent[i]) && !(i < occupants.size() && occupants[i].IsValid())) ++free;
    return free;
}

bool HoldingTray::Park(PlugMover& plug) {
    if (Holds(plug) || !plug.InPlay()) return false;
    const glm::vec3 at = plug.GetTransform().Position();
    if (places.empty() || at.x < left || at.x > right || std::abs(at.y - places.front().y) > reach)
        return false;
    occupants.resize(places.size());
    spent.resize(places.size(), false);
    size_t best = places.size();
    for (size_t i = 0; i < places.size(); ++i) {
        if (spent[i] || occupants[i].IsValid()) continue;
        if (best == places.size() || std::abs(places[i].x - at.x) < std::abs(places[best].x - at.x)) best = i;
    }
    if (best == places.size()) return false;
    occupants[best] = &plug;
    // Its shelf place is free now: the shelf's queue slides the next plug in.
    if (ShelfQueue* queue = shelf.Get())
        for (auto& occupant : queue->occupants)
            if (occupant.Get() == &plug) occupant = {};
    plug.homePosition = places[best];
    plug.hasHome = true;
    plug.ReturnToShelf();
    return true;
}

void HoldingTray::Update() {
    occupants.resize(places.size());
    spent.resize(places.size(), false);
    for (size_t i = 0; i < places.size(); ++i) {
        if (spent[i]) continue;
        // A place whose plug was seated (or smashed) stays empty for the rest of the level.
        const PlugMover* plug = occupants[i].Get();
        if (!plug || plug->InPlay()) continue;
        spent[i] = true;
        occupants[i] = {};
        if (i < marks.size())
            if (Engine::MeshRenderer* mark = marks[i].Get())
                if (auto material = mark->materials.empty() ? nullptr : mark->materials[0])
                    material->SetColor("_BaseColor", kSpentColor);
    }
    if (!raisedFail_ && Stuck()) {
        raisedFail_ = true;
        Events::EventRunner::LevelFail();
    }
}

bool HoldingTray::Stuck() const {
    if (places.empty()) return false;
    const IGM* manager = IGM::Instance();
    if (!manager || manager->LevelEnded() || manager->stages.empty()) return false;
    const auto* hub = Corvanta::Managers::MainManager::Instance();
    if (!hub || !hub->menuManager || !hub->menuManager->gamestate) return false;
    // A hammered stage takes its plugs along only when the hammer strikes it:
    // until then the shelf and the tray still hold plugs that are about to go.
    if (manager->HammerOnItsWay()) return false;
    const StageController* front = manager->stages.front().Get();
    if (!front || front->IsFalling()) return false;
    std::vector<ShapeType> open;
    for (const auto& handle : front->_detectionPoints)
        if (const DetectionPoint* socket = handle.Get(); socket && socket->TakesPlugs())
            open.push_back(socket->_requiredType);
    // Nothing open but locked sockets: their locks open once the last seat settles.
    if (open.empty()) return false;
    // A shelf place about to take the next waiting plug: wait for it.
    if (const ShelfQueue* queue = shelf.Get(); queue && queue->Waiting() > 0)
        for (const auto& occupant : queue->occupants)
            if (const PlugMover* plug = occupant.Get(); !plug || !plug->InPlay()) return false;
    const PlugPiles* piles = manager->piles.Get();
    const bool freePlace = FreePlaces() > 0;
    for (const auto& handle : manager->plugs) {
        const PlugMover* plug = handle.Get();
        if (!plug || !plug->InPlay() || !plug->GetGameObject().ActiveInHierarchy()) continue;
        // The player still holds or throws a plug: judge once it has come to rest.
        if (plug->_drag || plug->Returning()) return false;
        // A plug under another one of its pile cannot be taken, fitting or not.
        if (piles && piles->Buried(*plug)) continue;
        // A covered plug is no move: it neither fits nor parks until its cover is off.
        if (IsCovered(plug->GetGameObject())) continue;
        // With a place free, any plug standing on the shelf can still be parked.
        if (freePlace && plug->holding.IsValid() && !Holds(*plug)) return false;
        const auto* style = plug->GetComponent<PlugStylecontroller>();
        if (style && std::find(open.begin(), open.end(), style->_selectedShape) != open.end()) return false;
    }
    return true;
}
