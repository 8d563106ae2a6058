/*
 * Holds named preferences in memory and mirrors them to the store. Access by identifier turns the
 * identifier into its name, searches the matching list for that name and then reads or writes the
 * entry found. Reads come from the cached value, so initialization has to run first to fill it.
 * The first manager initialized in an application becomes its shared instance and stays so until
 * it is destroyed.
 */
#include "game/economy/prefs_manager.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/storage/key_value_store.h"
#include "game/core/game_save.h"

namespace Corvanta::Managers {

namespace {
struct PrefsState {
    PrefsManager* instance = nullptr;
};
PrefsState& State() {
    return Engine::Application::Current().Statics<PrefsState>();
}

template <class List>
auto& Lookup(List& list, const char* name) {
    // A linear search: with duplicate names the first entry wins. The result refers into the list
    // itself, so a setter changes the real entry, and a const list yields a const one.
    auto it = std::find_if(list.begin(), list.end(), [&](auto& entry) { return entry.PrefName == name; });
    if (it == list.end())
        throw PrefNotFound(std::string("preferences: no entry named '") + name +
                           "'; add one with that PrefName to the preferences configuration");
    return *it;
}
}  // namespace

// A value outside the enum becomes "?", which Lookup then normally reports as a missing entry.
const char* PrefIdName(PrefFloatID id) {
    return id == PrefFloatID::float1 ? "float1" : "?";
}
const char* PrefIdName(PrefIntID id) {
    return id == PrefIntID::int1 ? "int1" : "?";
}
const char* PrefIdName(PrefStringID id) {
    return id == PrefStringID::string1 ? "string1" : "?";
}

void PrefFloatData::SetFloat(float v) {
    _val = v;
    Store().SetFloat(PrefName, v);
}

void PrefIntData::SetInt(int32_t v) {
    _val = v;
    Store().SetInt(PrefName, v);
}

void PrefStringData::SetString(std::string v) {
    // Stored before the move, since the text in v can't be relied on afterwards.
    Store().SetString(PrefName, v);
    _val = std::move(v);
}

PrefsManager* PrefsManager::Instance() {
    return State().instance;
}

PrefsManager::~PrefsManager() {
    // The application may already be gone at shutdown, hence the null test. Comparing with this
    // lets a second manager be destroyed without clearing the first one's place.
    if (auto* app = Engine::Application::CurrentOrNull())
        if (app->Statics<PrefsState>().instance == this) app->Statics<PrefsState>().instance = nullptr;
}

void PrefsManager::Initialize() {
    if (!State().instance) State().instance = this;
    auto& store = Store();
    // HasKey tells a stored empty text or 0 from a missing key: a stored 0 with a default of 5
    // stays 0. Going through the setter fills the cache and the store together.
    for (auto& entry : StringPrefs)
        entry.SetString(store.HasKey(entry.PrefName) ? store.GetString(entry.PrefName) : entry.DefaultValue);
    for (auto& entry : FloatPrefs)
        entry.SetFloat(store.HasKey(entry.PrefName) ? store.GetFloat(entry.PrefName) : entry.DefaultValue);
    for (auto& entry : IntPrefs)
        entry.SetInt(store.HasKey(entry.PrefName) ? store.GetInt(entry.PrefName) : entry.DefaultValue);
}

void PrefsManager::SetString(PrefStringID prefID, std::string val) {
    Lookup(StringPrefs, PrefIdName(prefID)).SetString(std::move(val));
}
void PrefsManager::SetFloat(PrefFloatID prefID, float val) {
    Lookup(FloatPrefs, PrefIdName(prefID)).SetFloat(val);
}
void PrefsManager::SetInt(PrefIntID prefID, int32_t val) {
    Lookup(IntPrefs, PrefIdName(prefID)).SetInt(val);
}

const std::optional<std::string>& PrefsManager::GetString(PrefStringID prefID) const {
    return Lookup(StringPrefs, PrefIdName(prefID)).GetStringValue();
}
int32_t PrefsManager::GetInt(PrefIntID prefID) const {
    return Lookup(IntPrefs, PrefIdName(prefID)).GetIntValue();
}
float PrefsManager::GetFloat(PrefFloatID prefID) const {
    return Lookup(FloatPrefs, PrefIdName(prefID)).GetFloatValue();
}

}  // namespace Corvanta::Managers
