#pragma once
// Draws a mesh at its object's transform.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace Engine {

/// A mesh with its material array. The renderer draws `mesh` with
/// materials[drawnMaterial]; the other entries are there for game code that
/// reads colours by index. Meshes and materials are shared, not owned alone.
class MeshRenderer : public Component {
public:
    std::shared_ptr<const Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
    /// Index into `materials` of the one drawn.
    size_t drawnMaterial = 0;
    bool castShadows = true;

    /// materials[index], or nullptr when there is none.
    Material* GetMaterial(size_t index) const {
        return index < materials.size() ? materials[index].get() : nullptr;
    }
};

}  // namespace Engine
