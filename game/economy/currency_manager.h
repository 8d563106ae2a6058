#pragma once
// The player's balances. They change only in answer to CurrencyEarned and
// CurrencySpent, and every change is written to the save at once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/core/assets.h"
#include "game/core/event_args.h"

namespace Corvanta::Managers::Currencies {

/// One balance, an authored record of the currency manager.
class Currency {
public:
    std::shared_ptr<Sprite> currencyImage;
    std::string currencySign;
    int32_t currencyAmount = 0;
    /// Zeroed at every level load and never read from the save.
    bool resetOnLevelChange = false;

    int32_t CurrencyId() const { return currencyId; }
    void Initialize(int32_t cId);
    void Earn(int32_t earningsAmount);
    void Spend(int32_t spentAmount);
    /// LevelLoaded handler of a per-level currency.
    void Reset(Events::EventArgs* args);
    /// Writes the balance under "Currency" + id.
    void SetPlayerPref();
    std::string StoreKey() const { return "Currency" + std::to_string(currencyId); }

private:
    int32_t currencyId = 0;
};

}  // namespace Corvanta::Managers::Currencies

namespace Corvanta::Managers {

/// An authored configuration object owned by the hub; the array index is the currency id.
class CurrencyManager {
public:
    std::vector<Currencies::Currency> currencies;

    /// Registers the balance handlers first on their events, then loads every balance.
    void Initialize();
    void EarnMoney(Events::EventArgs* args);
    void SpendMoney(Events::EventArgs* args);
    /// The record of `currencyId`; throws std::out_of_range naming the id when there is none.
    Currencies::Currency& At(int32_t currencyId);
};

}  // namespace Corvanta::Managers
