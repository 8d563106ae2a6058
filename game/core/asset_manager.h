#pragma once
// Named asset tables: images, object templates, materials and textures by key.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "game/core/assets.h"
#include "game/util/dictionary_data.h"

namespace Corvanta::Managers {

/// A data asset; the hub fills its tables once at start-up, everything else only reads.
class AssetManager {
public:
    std::vector<Data::DictionaryData<std::shared_ptr<Sprite>>> spriteData;
    std::vector<Data::DictionaryData<std::shared_ptr<Engine::Template>>> prefabData;
    std::vector<Data::DictionaryData<std::shared_ptr<MaterialAsset>>> materialData;
    std::vector<Data::DictionaryData<std::shared_ptr<Texture2D>>> textureData;

    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
    std::map<std::string, std::shared_ptr<Engine::Template>, std::less<>> gameObjects;
    std::map<std::string, std::shared_ptr<MaterialAsset>, std::less<>> materials;
    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures;

    /// Fills the tables from the lists, in list order. When a list holds a key
    /// twice the first entry is kept and a warning names the key.
    void Initialize();

    /// The asset under `key` (exact, case-sensitive), or null.
    const Sprite* GetSprite(std::string_view key) const;
    const Engine::Template* GetPrefab(std::string_view key) const;
    const MaterialAsset* GetMaterial(std::string_view key) const;
    const Texture2D* GetTexture2D(std::string_view key) const;
};

}  // namespace Corvanta::Managers
