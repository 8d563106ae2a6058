/*
 * Builds the pooled objects in code and joins them to the rows of the pool data. LoadPoolData
 * reads the rows in PoolID order, checks each against its pool's name and resolves its template
 * through FindPoolTemplate. A template only carries a builder function, so no scene object exists
 * until the pool asks for a copy. Each builder starts from Plain, which gives the object the
 * PoolElement that the pool needs to take it back.
 */
#include "game/pool/pool_config.h"

#include <map>

#include "engine/render/mesh_factory.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/scene_effects.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/art/plug_meshes.h"
#include "game/pool/currency_drop_manager.h"
#include "game/util/json_fields.h"

namespace Corvanta::Managers::Pool {

namespace {

std::unique_ptr<Engine::GameObject> Plain(const char* name) {
    auto object = std::make_unique<Engine::GameObject>(name);
    object->AddComponent<PoolElement>();
    return object;
}

// PooledEffect switches the object off after 0.6 seconds of game time, and that is what sends a
// burst back to its queue when the row has goBackOnDisable set. Whoever requests a burst need not
// return it.
std::unique_ptr<Engine::GameObject> Burst(const char* name, Engine::ParticleBurst burst) {
    auto object = Plain(name);
    object->AddComponent<Engine::ParticleEmitter>().burst = burst;
    object->AddComponent<PooledEffect>().lifetime = 0.6f;
    return object;
}

// The flying coin: a gold disc on the canvas (it takes the counter's look when it starts).
std::unique_ptr<Engine::GameObject> CurrencyIcon() {
    auto object = Plain("CurrencyIcon");
    auto& rect = object->AddComponent<Engine::UI::RectTransform>();
    rect.size = glm::vec2(84.0f);
    auto& look = object->AddComponent<Engine::UI::Image>();
    look.color = {0.93f, 0.60f, 0.12f, 1.0f};
    look.circle = true;
    Engine::GameObject& face = object->AddChild("Face");
    auto& faceRect = face.AddComponent<Engine::UI::RectTransform>();
    // The face is 16 units smaller than the 84-unit disc behind it, so the darker gold shows as a
    // rim; the small offset makes that rim thicker on one side.
    faceRect.size = glm::vec2(68.0f);
    faceRect.anchoredPosition = {0.0f, 2.5f};
    auto& faceLook = face.AddComponent<Engine::UI::Image>();
    faceLook.color = {1.0f, 0.80f, 0.24f, 1.0f};
    faceLook.circle = true;
    return object;
}

// The floating "+N": a bold golden label.
std::unique_ptr<Engine::GameObject> CurrencyText() {
    auto object = Plain("CurrencyText");
    auto& rect = object->AddComponent<Engine::UI::RectTransform>();
    rect.size = {260.0f, 110.0f};
    auto& label = object->AddComponent<Engine::UI::Text>();
    label.text = "+0";
    label.fontSize = 84.0f;
    label.color = {1.0f, 0.85f, 0.25f, 1.0f};
    label.fontStyle = Engine::UI::FontStyle::Bold;
    // The handle leads straight to the label, so code that shows an amount can set its text
    // without searching the object.
    object->AddComponent<Managers::CurrencyDropText>().TargetText = &label;
    return object;
}

// The drop element: one small lit shape per look (dollar, diamond, coin).
std::unique_ptr<Engine::GameObject> CurrencyDropElement() {
    auto object = Plain("CurrencyDropElement");
    auto& controller = object->AddComponent<Managers::CurrencyDropElementController>();
    const struct {
        const char* name;
        glm::vec4 color;
        glm::vec3 scale;
    } looks[] = {{"Dollar", {0.35f, 0.80f, 0.40f, 1.0f}, {0.7f, 0.18f, 0.4f}},
                 {"Diamond", {0.45f, 0.80f, 1.0f, 1.0f}, {0.45f, 0.6f, 0.45f}},
                 {"Coin", {1.0f, 0.80f, 0.24f, 1.0f}, {0.5f, 0.12f, 0.5f}}};
    // All three looks share this one mesh and differ only in scale and colour: the dollar's 0.7 x
    // 0.18 x 0.4 squashes the sphere into a flat oval, while the diamond's 0.6 height makes it
    // stand upright.
    auto sphere = std::make_shared<const Engine::Mesh>(Engine::MeshFactory::Sphere(0.5f));
    for (const auto& look : looks) {
        Engine::GameObject& child = object->AddChild(look.name);
        child.GetTransform().SetLocalScale(look.scale);
        auto& renderer = child.AddComponent<Engine::MeshRenderer>();
        renderer.mesh = sphere;
        // Each look gets its own material, because the colour is stored in the material and a
        // shared one would tint all three alike.
        auto material = std::make_shared<Engine::Material>(Engine::ShaderKind::Lit);
        material->SetColor("_BaseColor", look.color);
        renderer.materials.push_back(material);
        // The position in dropElements is the look's number, so the rows of the table above must
        // stay in CurrencyDropElement order: Dollar 0, Diamond 1, Coin 2.
        controller.dropElements.emplace_back(&child);
    }
    return object;
}

// Unlike a burst, the hammer has no PooledEffect and so no timer of its own; it stays out until
// its user or a pool reset switches it off.
std::unique_ptr<Engine::GameObject> Hammer() {
    auto object = Plain("Hammer");
    auto& renderer = object->AddComponent<Engine::MeshRenderer>();
    renderer.mesh = std::make_shared<const Engine::Mesh>(Socketfall::Art::Hammer());
    auto material = std::make_shared<Engine::Material>(Engine::ShaderKind::Lit);
    material->SetColor("_BaseColor", {0.95f, 0.55f, 0.25f, 1.0f});
    renderer.materials.push_back(material);
    return object;
}

}  // namespace

// Template names are a separate set from pool names: the pool "Currency" may name the template
// "CurrencyIcon". The result wraps a function pointer, and each call of it builds a fresh object.
// An unknown name gives null, which LoadPoolData turns into a configuration error.
std::shared_ptr<Engine::Template> FindPoolTemplate(std::string_view name) {
    using Builder = std::unique_ptr<Engine::GameObject> (*)();
    // Built on the first call and kept. The transparent comparator std::less<> lets find take the
    // string_view without making a std::string.
    static const std::map<std::string, Builder, std::less<>> builders = {
        {"CurrencyIcon", CurrencyIcon},
        {"CurrencyDropElement", CurrencyDropElement},
        {"CurrencyText", CurrencyText},
        {"Poke",
         [] {
             return Burst("Poke", Engine::ParticleBurst::Poke({1.0f, 0.93f, 0.6f, 1.0f}));
         }},
        {"Poof",
         [] {
             return Burst("Poof", Engine::ParticleBurst::Poof({1.0f, 1.0f, 1.0f, 1.0f}));
         }},
        {"Hammer", Hammer},
    };
    auto it = builders.find(name);
    if (it == builders.end()) return nullptr;
    return std::make_shared<Engine::Template>(Engine::Template{it->first, it->second});
}

ScriptablePooling LoadPoolData(const std::string& dataDir) {
    // This is the name shown in error messages; the path actually opened is built from dataDir
    // below.
    const std::string file = "data/config/pool.json";
    std::string dir = dataDir;
    // An empty dataDir stays empty, giving the relative path "config/pool.json"; adding a slash
    // would point at the file system's root.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    const auto doc = Socketfall::JsonFields::ParseFile(dir + "config/pool.json");
    Socketfall::JsonFields f(doc, file);
    ScriptablePooling data;
    const auto& rows = f.Array("poolObjects", static_cast<size_t>(kPoolIdCount));
    // Every pool is filled from its own row; a missing one would fail at the first use.
    if (rows.size() != static_cast<size_t>(kPoolIdCount)) {
        // Lists the pools whose rows are absent from the end: with 4 rows, i runs over 4 and 5 and
        // the message names "Poof" and "Hammer".
        std::string missing;
        for (size_t i = rows.size(); i < static_cast<size_t>(kPoolIdCount); ++i)
            missing +=
                (missing.empty() ? "\"" : ", \"") + std::string(PoolIdName(static_cast<PoolID>(i))) + "\"";
        f.Fail("poolObjects", "holds " + std::to_string(rows.size()) + " rows; it needs " +
                                  std::to_string(kPoolIdCount) + ", one per pool in PoolID order (missing " +
                                  missing + ")");
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        Socketfall::JsonFields row = f.Element("poolObjects", i);
        PoolObject pool;
        pool.poolName = row.String("poolName");
        // Start-up fills queue i from row i, growth finds a row by name: both must agree.
        const std::string_view expected = i < static_cast<size_t>(kPoolIdCount)
                                              ? PoolIdName(static_cast<PoolID>(i))
                                              : std::string_view("(none)");
        // Catches swapped rows: a row 3 named "Poof" is refused because value 3 is Poke, and its
        // queue would otherwise be filled with the wrong objects.
        if (pool.poolName != expected)
            row.Fail("poolName", "is \"" + pool.poolName + "\"; row " + std::to_string(i) + " must be \"" +
                                     std::string(expected) + "\" (rows follow PoolID order)");
        const std::string templ = row.String("template");
        pool.objectPrefab = FindPoolTemplate(templ);
        if (!pool.objectPrefab) row.Fail("template", "names \"" + templ + "\", which the game does not know");
        // A count of 0 is usable: the queue starts empty and the first request makes a copy.
        pool.objectCount = row.Int("objectCount", 0, 0, kMaxPoolObjects);
        pool.goBackOnDisable = row.Bool("goBackOnDisable", true);
        data.poolObjects.push_back(std::move(pool));
    }
    return data;
}

}  // namespace Corvanta::Managers::Pool
