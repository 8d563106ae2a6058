#include "game/gameplay/shelf_queue.h"

#include <algorithm>

#include "game/gameplay/plug_mover.h"
#include "game/gameplay/plug_piles.h"

bool ShelfQueue::Withdraw(const Engine::GameObject& plug) {
    const auto it =
        std::find_if(waiting.begin(), waiting.end(), [&plug](const auto& h) { return h.Get() == &plug; });
    if (it == waiting.end()) return false;
    waiting.erase(it);
    return true;
}

void ShelfQueue::Update() {
    // A plug gone from under a pile hands its place to the one settling onto the shelf.
    if (PlugPiles* stacks = piles.Get()) stacks->Settle();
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
