#include "engine/platform/web/browser_store.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

#include "engine/platform/web/stored_text.h"
#include "engine/storage/memory_store.h"

namespace Engine {

namespace {

// clang-format off
// 1 when localStorage can be read and written here, else 0.
EM_JS(int, JsStorageUsable, (), {
    try {
        var s = window.localStorage;
        var k = "__socketfall_probe__";
        s.setItem(k, "1");
        s.removeItem(k);
        return 1;
    } catch (e) { return 0; }
});

// Every stored item whose name starts with `prefix`, as "name\nvalue\n" pairs (both escaped).
EM_JS(char*, JsStorageDump, (const char* prefix), {
    var p = UTF8ToString(prefix), out = "";
    try {
        var s = window.localStorage;
        for (var i = 0; i < s.length; ++i) {
            var k = s.key(i);
            if (k.lastIndexOf(p, 0) === 0) out += k.substring(p.length) + "\n" + s.getItem(k) + "\n";
        }
    } catch (e) {}
    var n = lengthBytesUTF8(out) + 1, buf = _malloc(n);
    stringToUTF8(out, buf, n);
    return buf;
});

// 1 when the item was written, 0 when the browser refused it (quota, blocked).
// Once another tab plays, this one writes nothing: the save is that tab's.
EM_JS(int, JsStorageSet, (const char* key, const char* value), {
    if (window["socketfallHandedOver"]) return 1;
    try { window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value)); return 1; }
    catch (e) { return 0; }
});

EM_JS(int, JsStorageRemove, (const char* key), {
    if (window["socketfallHandedOver"]) return 1;
    try { window.localStorage.removeItem(UTF8ToString(key)); return 1; }
    catch (e) { return 0; }
});
// clang-format on

class BrowserStore final : public KeyValueStore {
public:
    BrowserStore(std::string prefix, std::function<void(const std::string&)> warn,
                 std::function<void()> refused)
        : prefix_(std::move(prefix)), warn_(std::move(warn)), refused_(std::move(refused)) {
        if (!JsStorageUsable()) {
            Fail("the browser's storage is blocked (private browsing or storage disabled)");
            return;
        }
        char* dump = JsStorageDump(prefix_.c_str());
        std::string_view rest(dump);
        while (!rest.empty()) {
            const size_t a = rest.find('\n');
            if (a == std::string_view::npos) break;
            const size_t b = rest.find('\n', a + 1);
            if (b == std::string_view::npos) break;
            std::string key;
            StoredValue value;
            const std::string_view name = rest.substr(0, a), text = rest.substr(a + 1, b - a - 1);
            if (StoredText::Unescape(name, key) && StoredText::Decode(text, value))
                memory_.Set(key, std::move(value));
            else if (warn_)
                warn_("storage: ignoring the unreadable saved item '" + prefix_ + std::string(name) + "'");
            rest.remove_prefix(b + 1);
        }
        std::free(dump);
    }

    const StoredValue* Find(std::string_view key) const override { return memory_.Find(key); }

    void Set(std::string_view key, StoredValue value) override {
        CheckStorable(key, value);
        const std::string text = StoredText::Encode(value);
        memory_.Set(key, std::move(value));
        if (usable_ && !JsStorageSet(Name(key).c_str(), text.c_str()))
            Fail("the browser's storage is full or blocked");
    }

    void DeleteKey(std::string_view key) override {
        memory_.DeleteKey(key);
        if (usable_ && !JsStorageRemove(Name(key).c_str())) Fail("the browser's storage is blocked");
    }

    void DeleteAll() override {
        for (const StoredEntry& entry : memory_.Entries()) DeleteKey(entry.key);
        memory_.DeleteAll();
    }

    std::vector<StoredEntry> Entries() const override { return memory_.Entries(); }

    // Undone on a throw, in memory and in the page's storage. The page's storage has no
    // transactions of its own, so a tab closed in the middle may keep part of the writes.
    void Atomically(const std::function<void()>& body) override {
        const std::vector<StoredEntry> before = memory_.Entries();
        try {
            body();
        } catch (...) {
            for (const StoredEntry& entry : memory_.Entries()) DeleteKey(entry.key);
            for (const StoredEntry& entry : before) Set(entry.key, entry.value);
            throw;
        }
    }

private:
    std::string Name(std::string_view key) const { return prefix_ + StoredText::Escape(key); }

    // Said once; from here on the save lives in memory for this visit.
    void Fail(const std::string& reason) {
        if (!usable_) return;
        usable_ = false;
        if (warn_) warn_("storage: " + reason + "; progress is kept only until the page is closed");
        if (refused_) refused_();
    }

    std::string prefix_;
    std::function<void(const std::string&)> warn_;
    std::function<void()> refused_;
    MemoryStore memory_;
    bool usable_ = true;
};

}  // namespace

std::unique_ptr<KeyValueStore> OpenBrowserStore(std::string prefix,
                                                std::function<void(const std::string&)> warn,
                                                std::function<void()> refused) {
    return std::make_unique<BrowserStore>(std::move(prefix), std::move(warn), std::move(refused));
}

}  // namespace Engine
