#include "game/gameplay/magnet.h"

#include <algorithm>
#include <vector>

#include "game/core/delayer.h"
#include "game/core/event_runner.h"
#include "game/gameplay/detection_point.h"
#include "game/gameplay/holding_tray.h"
#include "game/gameplay/igm.h"
#include "game/gameplay/plug_cover.h"
#include "game/gameplay/plug_mover.h"
#include "game/gameplay/plug_piles.h"
#include "game/gameplay/plug_style_controller.h"
#include "game/gameplay/stage_controller.h"

namespace Events = Corvanta::Managers::Events;

std::optional<MagnetController::Pull> MagnetController::FindPull() {
    IGM* igm = IGM::Instance();
    if (!igm || igm->LevelEnded()) return std::nullopt;
    igm->FixOrder();
    if (igm->stages.empty()) return std::nullopt;
    StageController* front = igm->stages.front().Get();
    if (!front || front->IsFalling()) return std::nullopt;
    // Scenery rides on its own stage and is no socket's plug.
    std::vector<const PlugMover*> scenery;
    for (const auto& handle : igm->stages)
        if (const StageController* s = handle.Get())
            for (const auto& p : s->plugs)
                if (const PlugMover* plug = p.Get()) scenery.push_back(plug);
    // A parked plug stays where the player put it: pulled, it would spend its
    // holding place, which a later stage may need (a seat from the shelf never
    // loses a level that could be won, one from the tray may).
    const HoldingTray* tray = igm->holding.Get();
    // Nor does it pull a plug out from under another one of its pile: only a pile's top is free.
    const PlugPiles* piles = igm->piles.Get();
    for (const auto& handle : front->_detectionPoints) {
        DetectionPoint* socket = handle.Get();
        if (!socket || !socket->TakesPlugs()) continue;
        for (const auto& p : igm->plugs) {
            PlugMover* plug = p.Get();
            if (!plug || !plug->GetGameObject().ActiveInHierarchy() || !plug->InPlay() || plug->_drag ||
                plug->Returning() || (tray && tray->Holds(*plug)) || (piles && piles->Buried(*plug)) ||
                IsCovered(plug->GetGameObject()))
                continue;
            const auto* style = plug->GetComponent<PlugStylecontroller>();
            if (!style || style->_selectedShape != socket->_requiredType) continue;
            if (std::find(scenery.begin(), scenery.end(), plug) != scenery.end()) continue;
            return Pull{plug, socket};
        }
    }
    return std::nullopt;
}

bool MagnetController::HasTarget() {
    return FindPull().has_value();
}

// The socket takes the plug at once (the place on the shelf frees, the coin
// is owed); the button unlocks when the plug has settled in its seat.
void MagnetController::Begin() {
    const std::optional<Pull> pull = FindPull();
    if (pull) {
        PlaySound();
        Events::EventRunner::MagnetPull();
        pull->socket->Take(pull->plug->GetGameObject(), kFlightTime);
    }
    Engine::Handle<MagnetController> self(this);
    Corvanta::Utility::Delayer::Delay(kFlightTime + 2.0f * DetectionPoint::kMoveTime, [self] {
        if (MagnetController* magnet = self.Get()) magnet->Finish();
    });
}
