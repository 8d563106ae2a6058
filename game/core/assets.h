#pragma once
// Authored assets that code fetches by key: images, materials, textures.
// Each names the file it comes from inside the data folder.

#include <string>

#include <glm/vec4.hpp>

namespace Corvanta::Managers {

/// An image shown by the UI.
struct Sprite {
    std::string name;
    std::string path;
};

/// A texture for materials.
struct Texture2D {
    std::string name;
    std::string path;
};

/// An authored material: a shader name and its base colour.
struct MaterialAsset {
    std::string name;
    std::string shader = "Lit";
    glm::vec4 baseColor{1.0f};
};

}  // namespace Corvanta::Managers
