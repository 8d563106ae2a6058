#include "game/core/event_runner.h"

#include "engine/core/application.h"
#include "engine/storage/key_value_store.h"
#include "game/core/game_save.h"
#include "game/core/main_manager.h"

namespace Corvanta::Managers::Events {

namespace {
EventManager& Bus() {
    EventManager* bus = MainManager::Instance()->eventManager.get();
    if (!bus) throw std::logic_error("event raised before the hub created the bus (MainManager::Initialize)");
    return *bus;
}
void Raise(EventTypes type, EventArgs* args = nullptr) {
    Bus().InvokeEvent(type, args);
}
}  // namespace

void EventRunner::LevelStart() {
    IntArgs args(LevelProgress::Stored());
    Raise(EventTypes::LevelStart, &args);
}
void EventRunner::LevelFail(FailReason reason) {
    LevelFailArgs args(reason);
    Raise(EventTypes::LevelFail, &args);
}
void EventRunner::LevelSuccess() {
    Raise(EventTypes::LevelSuccess);
}
void EventRunner::LevelRestart() {
    Raise(EventTypes::LevelRestart);
}
void EventRunner::LevelFinish() {
    Raise(EventTypes::LevelFinish);
}

void EventRunner::ChangeVibMode(bool vibModeOn) {
    BoolArgs args(vibModeOn);
    Raise(EventTypes::VibrationChange, &args);
}

void EventRunner::EarnCurrency(int32_t currencyId, int32_t amount, bool addIncrementally) {
    CurrencyArgs args(currencyId, amount, addIncrementally);
    Raise(EventTypes::CurrencyEarned, &args);
    CheckBuy();
}

bool EventRunner::SpendCurrency(int32_t currencyId, int32_t amount, bool incremental) {
    const auto& balance = MainManager::Instance()->currencyBalance;
    if (!balance) throw std::logic_error("SpendCurrency: the currency store is not initialized");
    if (balance(currencyId) < amount) return false;
    CurrencyArgs args(currencyId, amount, incremental);
    Raise(EventTypes::CurrencySpent, &args);
    return true;
}

void EventRunner::LoadSceneStart(bool levelFinish) {
    BoolArgs args(levelFinish);
    Raise(EventTypes::LoadSceneStart, &args);
}
void EventRunner::LoadSceneFinish() {
    Raise(EventTypes::LoadSceneFinish);
}
void EventRunner::Stationary(Vector3Args* args) {
    Bus().RunOnStationary(args);
}
void EventRunner::HoldStart(Vector3Args* args) {
    Raise(EventTypes::OnHoldStart, args);
}
void EventRunner::HoldFinish(Vector3Args* args) {
    Raise(EventTypes::OnHoldFinish, args);
}
void EventRunner::CheckPins() {
    Raise(EventTypes::CheckPins);
}
void EventRunner::TimeFreeze() {
    Raise(EventTypes::TimeFreeze);
}
void EventRunner::StageDropped(StageArgs* args) {
    Raise(EventTypes::StageDropped, args);
}
void EventRunner::TimeUnFreeze() {
    Raise(EventTypes::TimeUnfreeze);
}
void EventRunner::CheckBuy() {
    Raise(EventTypes::CheckBuy);
}
void EventRunner::CrashTime() {
    Raise(EventTypes::CrashTime);
}
void EventRunner::CrashDone() {
    Raise(EventTypes::CrashDone);
}
void EventRunner::LevelContinue(int32_t seconds) {
    IntArgs args(seconds);
    Raise(EventTypes::LevelContinue, &args);
}

void EventRunner::MagnetPull() {
    Raise(EventTypes::MagnetPull);
}

}  // namespace Corvanta::Managers::Events
