#pragma once
// Typed preferences: each entry has a store key and a default, is loaded once
// and written through to the save at every change. Looked up by the name of
// its identifier (PrefIntID::int1 finds the entry named "int1").

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Corvanta::Managers {

enum class PrefFloatID : int32_t { float1 = 0 };
enum class PrefIntID : int32_t { int1 = 0 };
enum class PrefStringID : int32_t { string1 = 0 };

/// The member's name as text, which is what entries are matched by.
const char* PrefIdName(PrefFloatID id);
const char* PrefIdName(PrefIntID id);
const char* PrefIdName(PrefStringID id);

struct PrefFloatData {
    std::string PrefName;
    float DefaultValue = 0.0f;
    float val() const { return _val; }
    void val(float v) { SetFloat(v); }
    float GetFloatValue() const { return _val; }
    /// Caches and writes the value under PrefName at once.
    void SetFloat(float v);
    float _val = 0.0f;
};

struct PrefIntData {
    std::string PrefName;
    int32_t DefaultValue = 0;
    int32_t val() const { return _val; }
    void val(int32_t v) { SetInt(v); }
    int32_t GetIntValue() const { return _val; }
    void SetInt(int32_t v);
    int32_t _val = 0;
};

struct PrefStringData {
    std::string PrefName;
    std::string DefaultValue;
    /// No string until loaded.
    const std::optional<std::string>& val() const { return _val; }
    void val(std::string v) { SetString(std::move(v)); }
    const std::optional<std::string>& GetStringValue() const { return _val; }
    void SetString(std::string v);
    std::optional<std::string> _val;
};

/// Thrown when an identifier has no entry of its name.
class PrefNotFound : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

/// An authored configuration object; the hub of this game does not create one.
class PrefsManager {
public:
    std::vector<PrefStringData> StringPrefs;
    std::vector<PrefFloatData> FloatPrefs;
    std::vector<PrefIntData> IntPrefs;

    /// The active manager (none until one is initialized); per application.
    static PrefsManager* Instance();

    /// Becomes the instance unless a live one exists, then loads every entry
    /// (stored value, else default) and writes it back, so every key exists afterwards.
    void Initialize();

    void SetString(PrefStringID prefID, std::string val);
    void SetFloat(PrefFloatID prefID, float val);
    void SetInt(PrefIntID prefID, int32_t val);
    const std::optional<std::string>& GetString(PrefStringID prefID) const;
    int32_t GetInt(PrefIntID prefID) const;
    float GetFloat(PrefFloatID prefID) const;

    ~PrefsManager();
};

}  // namespace Corvanta::Managers
