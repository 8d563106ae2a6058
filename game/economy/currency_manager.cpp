/*
 * Keeps the coin balances and answers queries about them. Events carry a currency id and an
 * amount; the manager finds the record by that id, and the record changes its balance and writes
 * it to the store. Initialization hooks up the query and the two handlers before the records load.
 * It needs the hub and its event manager to exist already.
 */
#include "game/economy/currency_manager.h"

#include <stdexcept>

#include "engine/core/application.h"
#include "engine/storage/key_value_store.h"
#include "game/core/game_save.h"
#include "game/core/main_manager.h"
#include "game/util/saturating.h"

namespace Corvanta::Managers::Currencies {

using Events::EventTypes;

void Currency::Initialize(int32_t cId) {
    // A per-level currency skips the load and waits for LevelLoaded, whose handler writes 0 to
    // both the store and the field.
    if (resetOnLevelChange) {
        MainManager::Instance()->eventManager->Register(EventTypes::LevelLoaded,
                                                        Events::Bind<&Currency::Reset>(this), false);
        currencyId = cId;
        return;
    }
    // The id must be set before the read, because StoreKey is built from it: id 2 reads
    // "Currency2", while the initial id 0 would read "Currency0".
    currencyId = cId;
    currencyAmount = Store().GetInt(StoreKey(), 0);
}

void Currency::Earn(int32_t earningsAmount) {
    // Balances stop at the ends of their range instead of wrapping.
    currencyAmount = Socketfall::SaturatingAdd(currencyAmount, earningsAmount);
    SetPlayerPref();
}

// Whether the balance covers the amount is for the caller to check beforehand, as
// UpgradeItemData::Upgrade does.
void Currency::Spend(int32_t spentAmount) {
    currencyAmount = Socketfall::SaturatingSub(currencyAmount, spentAmount);
    SetPlayerPref();
}

void Currency::Reset(Events::EventArgs*) {
    Store().SetInt(StoreKey(), 0);
    currencyAmount = 0;
}

void Currency::SetPlayerPref() {
    Store().SetInt(StoreKey(), currencyAmount);
}

}  // namespace Corvanta::Managers::Currencies

namespace Corvanta::Managers {

using Events::CurrencyArgs;
using Events::EventTypes;

void CurrencyManager::Initialize() {
    // The store is an authored asset that outlives the hub it answers.
    MainManager::Instance()->currencyBalance = [this](int32_t currencyId) {
        return At(currencyId).currencyAmount;
    };
    auto* bus = MainManager::Instance()->eventManager.get();
    bus->Register(EventTypes::CurrencyEarned, Events::Bind<&CurrencyManager::EarnMoney>(this), false);
    bus->Register(EventTypes::CurrencySpent, Events::Bind<&CurrencyManager::SpendMoney>(this), false);
    // Per-level records register handlers bound to their own address, so the vector must not grow
    // or be reordered after this loop.
    for (size_t i = 0; i < currencies.size(); ++i) currencies[i].Initialize(static_cast<int32_t>(i));
}

Currencies::Currency& CurrencyManager::At(int32_t currencyId) {
    if (currencyId < 0 || static_cast<size_t>(currencyId) >= currencies.size())
        throw std::out_of_range("currency id " + std::to_string(currencyId) +
                                " does not exist; the game has " + std::to_string(currencies.size()) +
                                " currencies (ids 0.." +
                                std::to_string(static_cast<int>(currencies.size()) - 1) + ")");
    return currencies[static_cast<size_t>(currencyId)];
}

void CurrencyManager::EarnMoney(Events::EventArgs* args) {
    // A null pointer or another argument type gives null here, and the event is ignored. An
    // unknown id in matching arguments throws from At.
    auto* currency = dynamic_cast<CurrencyArgs*>(args);
    if (!currency) return;
    At(currency->currencyId).Earn(currency->changeAmount);
}

void CurrencyManager::SpendMoney(Events::EventArgs* args) {
    auto* currency = dynamic_cast<CurrencyArgs*>(args);
    if (!currency) return;
    At(currency->currencyId).Spend(currency->changeAmount);
}

}  // namespace Corvanta::Managers
