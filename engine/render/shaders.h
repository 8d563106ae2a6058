#pragma once
// GLSL ES 3.00 sources of the renderer's programs (also valid WebGL2).
// Internal to engine/render.

#include <string>

namespace Engine::Shaders {

/// Lit meshes: wrapped diffuse, soft specular, rim light, highlight, shadow map.
/// Built with CHEAP_LIGHT defined (see WithDefine): one shadow tap and no pow.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
/// Unlit meshes: _BaseColor only.
extern const char* const kUnlitFragment;
/// Depth-only pass into the shadow map.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
/// Full-screen triangle from gl_VertexID, for the post pass.
extern const char* const kFullscreenVertex;
/// The post pass: the backdrop gradient under the scene, then the vignette.
/// With BACKDROP_ONLY defined: the backdrop and its vignette alone, drawn
/// first when the scene goes straight into the window (whose lit, unlit and
/// particle programs then lay the vignette on themselves: uVignette above 0).
extern const char* const kCompositeFragment;
/// Camera-facing particle discs.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
/// UI: rounded rectangles and circles by distance function, text from the glyph atlas.
extern const char* const kUiVertex;
extern const char* const kUiFragment;

/// `source` with `#define name` after its #version line.
std::string WithDefine(const char* source, const char* name);

}  // namespace Engine::Shaders
