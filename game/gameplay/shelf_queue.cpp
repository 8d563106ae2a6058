#include "game/gameplay/shelf_queue.h"

#include "game/gameplay/plug_mover.h"

void ShelfQueue::Update() {
    for (size_t i = 0; i < places.size() && i < occupants.size(); ++i) {
        const PlugMover* occupant = occupants[i].Get();
        if (occupant && occupant->InPlay()) continue;
        while (!waiting.empty()) {
            Engine::GameObject* next = waiting.front().Get();
            waiting.pop_front();
            auto* mover = next ? next->GetComponent<PlugMover>() : nullptr;
            if (!mover) continue;
            mover->homePosition = places[i];
            mover->hasHome = true;
            mover->slideInOnStart = true;
            next->GetTransform().SetPosition(entry);
            next->SetActive(true);
            occupants[i] = mover;
            break;
        }
    }
}
