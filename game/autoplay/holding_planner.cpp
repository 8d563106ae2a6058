/*
 * Turns the level on screen into a puzzle and a state for the solver, asks for winning moves, and
 * turns the first one back into a live plug and a target. The search knows plugs by shape and
 * place, not by pointer, so the way back must find a plug that passes the same filters as the way
 * in: free, not scenery, not piled, not covered. Those filters, and the order of the piles, have
 * to stay in step between the two halves. Nothing is kept between calls; the level is read anew
 * each time.
 */
#include "game/autoplay/holding_planner.h"

#include <algorithm>

#include "game/gameplay/detection_point.h"
#include "game/gameplay/holding_tray.h"
#include "game/gameplay/igm.h"
#include "game/gameplay/plug_cover.h"
#include "game/gameplay/plug_mover.h"
#include "game/gameplay/plug_piles.h"
#include "game/gameplay/plug_style_controller.h"
#include "game/gameplay/shelf_queue.h"
#include "game/gameplay/stage_controller.h"
#include "game/levels/solver.h"

namespace Socketfall {

namespace {

// A plug without a style component counts as a Cube.
ShapeType ShapeOf(const PlugMover& plug) {
    const auto* style = plug.GetComponent<PlugStylecontroller>();
    return style ? style->_selectedShape : ShapeType::Cube;
}

bool Free(const PlugMover* plug) {
    return plug && plug->InPlay() && plug->GetGameObject().ActiveInHierarchy();
}

// The plug as the search keeps it: its shape and what is left of its cover.
uint8_t CodeOf(const PlugMover& plug) {
    const auto* cover = plug.GetComponent<PlugCover>();
    return cover && cover->Covered() ? Solver::PlugCode(ShapeOf(plug), cover->hidden, cover->ice)
                                     : Solver::PlugCode(ShapeOf(plug));
}

}  // namespace

std::optional<PlannedMove> PlanHoldingMove() {
    IGM* manager = IGM::Instance();
    HoldingTray* tray = manager ? manager->holding.Get() : nullptr;
    const PlugPiles* piles = manager ? manager->piles.Get() : nullptr;
    // A tray or piles alone is enough to go on, so each is null-checked separately from here on.
    if ((!tray && !piles) || manager->stages.empty()) return std::nullopt;
    StageController* front = manager->stages.front().Get();
    if (!front || front->IsFalling()) return std::nullopt;

    // The level as it stands, read into the search's terms.
    Solver::Puzzle puzzle;
    Solver::State state;
    std::vector<const PlugMover*> scenery;
    for (const auto& handle : manager->stages) {
        const StageController* stage = handle.Get();
        if (!stage) continue;
        std::vector<ShapeType> shapes, locked;
        for (const auto& socket : stage->_detectionPoints)
            if (const DetectionPoint* s = socket.Get()) {
                // Every stage lists all its sockets' shapes, but only the front stage adds to the
                // open and locked counts. A front stage with two Cubes, one of them taking plugs,
                // and a locked Star gives shapes {Cube, Cube, Star}, locked {Star} and open[Cube]
                // = 1.
                shapes.push_back(s->_requiredType);
                if (s->locked) locked.push_back(s->_requiredType);
                if (stage == front && s->TakesPlugs()) ++state.open[static_cast<size_t>(s->_requiredType)];
                if (stage == front && s->locked) ++state.locked[static_cast<size_t>(s->_requiredType)];
            }
        // Plugs that belong to a stage are remembered so that neither loop over manager->plugs
        // takes them for playable ones.
        for (const auto& plug : stage->plugs) scenery.push_back(plug.Get());
        puzzle.stages.push_back(std::move(shapes));
        puzzle.locked.push_back(std::move(locked));
    }
    const ShelfQueue* queue = manager->shelf.Get();
    puzzle.places = queue ? queue->places.size() : 0;
    puzzle.holding = tray ? tray->places.size() : 0;
    // Each pile as it stands now; one down to a plug is that plug standing on the shelf.
    std::vector<std::vector<PlugMover*>> standing;
    if (piles)
        for (const PlugPiles::Pile& pile : piles->piles) {
            standing.push_back(piles->Live(pile));
            std::vector<ShapeType> shapes;
            for (const PlugMover* plug : standing.back()) shapes.push_back(ShapeOf(*plug));
            // The emptied entry is still pushed, so one index means the same pile in standing,
            // state.piles and puzzle.piles; move.pile relies on that.
            if (shapes.size() < 2) shapes.clear();
            state.piles.push_back(Solver::EncodePile(shapes));
            puzzle.piles.push_back(std::move(shapes));
        }
    auto piled = [&](const PlugMover& plug) { return piles && (piles->Buried(plug) || piles->OnTop(plug)); };
    for (const auto& handle : manager->plugs) {
        const PlugMover* plug = handle.Get();
        if (!Free(plug) || std::find(scenery.begin(), scenery.end(), plug) != scenery.end() || piled(*plug))
            continue;
        // A covered plug stands on the shelf (it cannot be parked) and is kept apart by its cover.
        if (IsCovered(plug->GetGameObject())) {
            state.covered.push_back(CodeOf(*plug));
            continue;
        }
        ++(tray && tray->Holds(*plug) ? state.held : state.shelf)[static_cast<size_t>(ShapeOf(*plug))];
    }
    // Sorted so that the same covered plugs give the same state whatever their order in
    // manager->plugs. The waiting plugs below keep their queue order.
    std::sort(state.covered.begin(), state.covered.end());
    if (queue)
        for (const auto& waiting : queue->waiting)
            if (const Engine::GameObject* object = waiting.Get())
                if (const auto* plug = object->GetComponent<PlugMover>(); plug && !plug->Smashed())
                    state.waiting.push_back(CodeOf(*plug));
    if (tray) state.spent = static_cast<uint8_t>(std::count(tray->spent.begin(), tray->spent.end(), true));

    Solver::Search search(puzzle);
    std::vector<Solver::Move> moves = search.WinningMoves(state);
    // Lost already: any move, so the level plays on to its end.
    if (moves.empty()) moves = Solver::Moves(puzzle, state);
    if (moves.empty()) return std::nullopt;
    const Solver::Move move = moves.front();

    PlannedMove planned;
    // The last plug of a live pile is its top, the one a pile move takes.
    if (move.pile != Solver::kNoPile && move.pile < standing.size() && !standing[move.pile].empty()) {
        planned.plug = standing[move.pile].back();
    } else {
        for (const auto& handle : manager->plugs) {
            PlugMover* plug = handle.Get();
            if (!Free(plug) || ShapeOf(*plug) != move.shape || piled(*plug) ||
                IsCovered(plug->GetGameObject()))
                continue;
            if (std::find(scenery.begin(), scenery.end(), plug) != scenery.end()) continue;
            // A move from the holding tray needs a plug the tray holds, and other moves need one
            // it does not. Without a tray the left side is false, so only the shelf matches.
            if ((tray && tray->Holds(*plug)) != (move.kind == Solver::MoveKind::SeatFromHolding)) continue;
            planned.plug = plug;
            break;
        }
    }
    if (!planned.plug) return std::nullopt;
    if (move.kind == Solver::MoveKind::Park && tray) {
        // Takes the first place neither spent nor occupied: with place 0 spent and place 1
        // occupied, it parks on place 2. An index beyond either list counts as free.
        for (size_t i = 0; i < tray->places.size(); ++i) {
            const bool spent = i < tray->spent.size() && tray->spent[i];
            const bool taken = i < tray->occupants.size() && tray->occupants[i].IsValid();
            if (spent || taken) continue;
            planned.place = tray->places[i];
            return planned;
        }
        return std::nullopt;
    }
    // The same TakesPlugs test filled state.open, so a socket counted there can be found again
    // here by its shape.
    for (const auto& handle : front->_detectionPoints)
        if (DetectionPoint* socket = handle.Get();
            socket && socket->TakesPlugs() && socket->_requiredType == move.shape) {
            planned.socket = socket;
            return planned;
        }
    return std::nullopt;
}

}  // namespace Socketfall
