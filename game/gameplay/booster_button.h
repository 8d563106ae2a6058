#pragma once
// What the two booster buttons share: the lock overlay, the pulse on a
// purchase and the "not enough" shake of a press the balance cannot cover.

#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/button.h"

namespace Boosters {

/// Locked: the button does not click and `lock` shows; unlocked: the reverse.
void SetLocked(const Engine::Handle<Engine::UI::Button>& button,
               const Engine::Handle<Engine::GameObject>& lock, bool locked);
/// The purchase pulse: scale to 1.3 over 0.2 s, back to 1 over 0.25 s (game time).
void Pulse(Engine::GameObject& button);
/// A press the balance cannot cover: a sideways shake and the failure haptic; nothing else.
void Refuse(Engine::GameObject& button);
/// The coin balance (currency 0) from the currency store.
int32_t Coins();

}  // namespace Boosters
