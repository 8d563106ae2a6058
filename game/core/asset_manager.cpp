#include "game/core/asset_manager.h"

#include "engine/core/application.h"

namespace Corvanta::Managers {

namespace {
template <class T, class Map>
void Fill(const std::vector<Data::DictionaryData<T>>& list, Map& table, const char* listName) {
    for (const auto& entry : list) {
        if (!table.emplace(entry.key, entry.value).second)
            Engine::Application::Current().Log().Warning(std::string("asset catalogue: ") + listName +
                                                         " holds the key '" + entry.key +
                                                         "' twice; the first entry is used");
    }
}

template <class Map>
auto* Lookup(const Map& table, std::string_view key) {
    auto it = table.find(key);
    return it == table.end() ? nullptr : it->second.get();
}
}  // namespace

void AssetManager::Initialize() {
    Fill(spriteData, sprites, "spriteData");
    Fill(prefabData, gameObjects, "prefabData");
    Fill(materialData, materials, "materialData");
    Fill(textureData, textures, "textureData");
}

const Sprite* AssetManager::GetSprite(std::string_view key) const {
    return Lookup(sprites, key);
}
const Engine::Template* AssetManager::GetPrefab(std::string_view key) const {
    return Lookup(gameObjects, key);
}
const MaterialAsset* AssetManager::GetMaterial(std::string_view key) const {
    return Lookup(materials, key);
}
const Texture2D* AssetManager::GetTexture2D(std::string_view key) const {
    return Lookup(textures, key);
}

}  // namespace Corvanta::Managers
