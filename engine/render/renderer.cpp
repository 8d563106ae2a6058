/*
 * Draws one frame as a chain of passes that share GL state and the current context. Sorting first
 * turns the frame's items into opaque and transparent lists, each entry pairing an item with its
 * cached GPU mesh. The shadow pass and then the scene pass read those lists, and the scene pass
 * also reads the shadow pass's texture, matrix and valid flag. The result reaches the window
 * either through an offscreen target and a composite or directly, and the UI goes on top.
 * Initialisation must succeed before anything is drawn, and GL calls need the same context current
 * throughout.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <numeric>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/renderer_impl.h"
#include "engine/render/shaders.h"

namespace Engine {

using namespace GlApi;

namespace {

// Meshes not drawn for this many frames lose their GPU copy (about five
// seconds at 60 fps); a mesh drawn again is simply uploaded again.
constexpr uint64_t kEvictAfterFrames = 300;

// Fetches the locations once after linking so that drawing a surface needs no lookup by name. Lit
// and unlit programs share this one structure; a uniform that a program does not use has location
// -1, which the setters below skip.
SurfaceUniforms LookUpSurfaceUniforms(GlProgram& p) {
    SurfaceUniforms u;
    u.model = p.Uniform("uModel");
    u.normalMatrix = p.Uniform("uNormalMatrix");
    u.viewProj = p.Uniform("uViewProj");
    u.lightViewProj = p.Uniform("uLightViewProj");
    u.baseColor = p.Uniform("_BaseColor");
    u.hColor = p.Uniform("_HColor");
    u.smoothness = p.Uniform("_Smoothness");
    u.rim = p.Uniform("_Rim");
    u.shadowStrength = p.Uniform("_ShadowStrength");
    u.lightDir = p.Uniform("uLightDir");
    u.lightColor = p.Uniform("uLightColor");
    u.ambientSky = p.Uniform("uAmbientSky");
    u.ambientGround = p.Uniform("uAmbientGround");
    u.cameraPos = p.Uniform("uCameraPos");
    u.shadowMap = p.Uniform("uShadowMap");
    u.shadowTexel = p.Uniform("uShadowTexel");
    u.shadowEnabled = p.Uniform("uShadowEnabled");
    return u;
}

void SetVec3(GLint location, glm::vec3 v) {
    if (location >= 0) glUniform3f(location, v.x, v.y, v.z);
}
void SetVec4(GLint location, glm::vec4 v) {
    if (location >= 0) glUniform4f(location, v.x, v.y, v.z, v.w);
}
void SetFloat(GLint location, float v) {
    if (location >= 0) glUniform1f(location, v);
}

// The vignette's uniforms of a lit, unlit or particle program: on when the
// scene is drawn straight into the window, off (0) when the composite lays it on.
void SetVignette(GlProgram& program, const FrameDescription& frame, bool on, int width, int height) {
    // glUniform calls act on the program in use, so it has to be made current before any value is
    // set.
    program.Use();
    SetFloat(program.Uniform("uVignette"), on ? frame.vignette : 0.0f);
    SetVec3(program.Uniform("uVignetteColor"), frame.vignetteColor);
    const GLint aspect = program.Uniform("uAspect"), viewport = program.Uniform("uViewport");
    if (aspect >= 0) glUniform2f(aspect, frame.camera.Aspect(), 1.0f);
    if (viewport >= 0) glUniform2f(viewport, static_cast<float>(width), static_cast<float>(height));
}

}  // namespace

// Compiles the whole set of programs, or stops at the first that fails and returns false with the
// error filled in by Finish. It leaves the ready flag alone, so the caller decides when the
// renderer counts as usable.
bool Renderer::Impl::BuildPrograms(std::string& error) {
    using namespace Shaders;
    // The variant sources are held in named strings because the table below keeps only their c_str
    // pointers, which must stay valid until every Start and Finish call is done.
    const std::string backdropFragment = WithDefine(kCompositeFragment, "BACKDROP_ONLY");
    const std::string litFragment =
        config.cheapLighting ? WithDefine(kLitFragment, "CHEAP_LIGHT") : kLitFragment;
    const struct {
        GlProgram& program;
        const char* name;
        const char* vertex;
        const char* fragment;
    } programs[] = {
        {scene.lit, "lit", kLitVertex, litFragment.c_str()},
        {scene.unlit, "unlit", kLitVertex, kUnlitFragment},
        {shadow.program, "shadow", kShadowVertex, kShadowFragment},
        {composite.program, "composite", kFullscreenVertex, kCompositeFragment},
        {composite.backdrop, "backdrop", kFullscreenVertex, backdropFragment.c_str()},
        {particles.program, "particle", kParticleVertex, kParticleFragment},
        {ui.program, "ui", kUiVertex, kUiFragment},
    };
    // Every program is handed over before any result is asked for: a driver
    // that compiles on threads of its own (GL_KHR_parallel_shader_compile,
    // whose default is as many threads as it likes) then builds them side by
    // side instead of one after another.
    for (const auto& p : programs) p.program.Start(p.vertex, p.fragment);
    // Finish is where the result is asked for, so this has to stay a separate loop: merged with
    // the one above, each program would be waited for before the next was handed over.
    for (const auto& p : programs)
        if (!p.program.Finish(p.name, error)) return false;
    // Locations exist only once a program is linked, so this must follow the Finish loop.
    scene.litUniforms = LookUpSurfaceUniforms(scene.lit);
    scene.unlitUniforms = LookUpSurfaceUniforms(scene.unlit);
    return true;
}

// --- meshes and the frame's draw lists ---

GpuMesh* MeshCache::Acquire(const Mesh& mesh, uint64_t frameIndex, RenderStats& stats) {
    // Returns the GPU copy of a mesh, uploading it when it is new or its revision has changed, and
    // marks it as used in this frame. A mesh without indices, or whose normals do not match its
    // positions one to one, gives null and the caller leaves the item out.
    if (mesh.indices.empty() || mesh.normals.size() != mesh.positions.size()) return nullptr;
    auto [it, inserted] = meshes_.try_emplace(mesh.Id());
    GpuMesh& gpu = it->second;
    gpu.lastUsedFrame = frameIndex;
    // The usual path: a known mesh at an unchanged revision costs only the lookup. Code that edits
    // a mesh must therefore change its revision, or the old copy goes on being drawn.
    if (!inserted && gpu.revision == mesh.Revision()) return &gpu;

    // A changed mesh keeps its GL names and only has its contents replaced below, so names are
    // generated for new entries alone.
    if (inserted) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
    }
    const GLsizeiptr positionBytes = static_cast<GLsizeiptr>(mesh.positions.size() * sizeof(glm::vec3));
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    // One buffer holds all positions and then all normals, not interleaved. With 100 vertices of
    // 12 bytes each, positions fill bytes 0 to 1199, normals start at 1200, and the buffer is 2400
    // bytes long.
    glBufferData(GL_ARRAY_BUFFER, positionBytes * 2, nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, positionBytes, mesh.positions.data());
    glBufferSubData(GL_ARRAY_BUFFER, positionBytes, positionBytes, mesh.normals.data());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3),
                          reinterpret_cast<const void*>(positionBytes));
    // The index buffer binding is recorded in the bound vertex array, so this must come after the
    // array is bound and before it is unbound. The draw calls rely on it and bind no index buffer
    // themselves.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
    gpu.revision = mesh.Revision();
    gpu.bounds = mesh.ComputeBounds();
    ++stats.meshUploads;
    return &gpu;
}

// Frees the GPU copies that have gone unused for longer than the limit. Render calls this every 60
// frames, so removal can come later than the limit: a mesh last used in frame 10 survives the
// check at 300, because 310 is not below 300, and goes at 360. Meshes drawn in the current frame
// cannot be removed, which matters because the draw lists hold pointers to their entries.
void MeshCache::EvictUnused(uint64_t frameIndex) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.lastUsedFrame + kEvictAfterFrames < frameIndex) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            // erase returns the next valid iterator, so the loop advances by itself only when
            // nothing was removed.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void MeshCache::Destroy() {
    for (auto& [id, gpu] : meshes_) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ibo);
    }
    meshes_.clear();
}

// Splits the frame's items into the two lists the passes read, acquiring each mesh on the way, so
// uploads happen before any pass draws. Opaque items keep the frame's order, since the depth
// buffer settles what hides what; transparent ones are ordered by depth because blending depends
// on it. Items without a mesh or material, and those with a gradient material, are dropped.
void DrawLists::Sort(const FrameDescription& frame, MeshCache& meshes, uint64_t frameIndex,
                     RenderStats& stats) {
    opaque_.clear();
    unsorted_.clear();
    for (const DrawItem& item : frame.items) {
        if (!item.mesh || !item.material || item.material->Kind() == ShaderKind::Gradient) continue;
        GpuMesh* gpu = meshes.Acquire(*item.mesh, frameIndex, stats);
        if (!gpu) continue;
        (item.material->IsTransparent() ? unsorted_ : opaque_).emplace_back(&item, gpu);
    }
    // Far to near along the view direction, judged by each item's box centre.
    const glm::vec3 eye = frame.camera.Position(), forward = frame.camera.Forward();
    // Depths are computed once up front and stay parallel to the unsorted list, so the comparison
    // only reads numbers and does not transform boxes again each time.
    depth_.resize(unsorted_.size());
    for (size_t i = 0; i < unsorted_.size(); ++i) {
        const auto& [item, gpu] = unsorted_[i];
        depth_[i] = glm::dot(gpu->bounds.Transformed(item->model).Center() - eye, forward);
    }
    // Sorts indices instead of the entries themselves. Depths of 2, 5 and 3 give the order 1, 2,
    // 0, which is farthest first. The sort is stable, so items at equal depth keep the frame's
    // order and do not swap from one frame to the next.
    order_.resize(unsorted_.size());
    std::iota(order_.begin(), order_.end(), size_t{0});
    std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) { return depth_[a] > depth_[b]; });
    transparent_.clear();
    for (size_t i : order_) transparent_.push_back(unsorted_[i]);
}

// --- the shadow map ---

bool ShadowPass::Create(int mapSize, std::string& error) {
    // With shadows off a texture of one texel is still created, so the lit program has a depth
    // texture to bind and the texel size, 1 divided by the side, stays finite.
    enabled = mapSize > 0;
    size = enabled ? mapSize : 1;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Comparison mode makes a lookup return the result of a depth test instead of the stored
    // depth. GLES 3.0 also needs it for linear filtering of a depth texture; without it the
    // texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    const GLenum none = GL_NONE;
    // The framebuffer has a depth attachment and no colour, so colour output is switched off for
    // both drawing and reading.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "shadow map framebuffer is incomplete on this GPU";
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    // The new texture has undefined contents. Clearing it to the far depth means that a lookup
    // made before any caster is drawn finds nothing in the way.
    glClear(GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

// Fits a light camera around everything visible, then draws the depth of the opaque casters. The
// valid flag is cleared first and set only at the end, so with shadows off or an empty frame the
// scene pass is told to ignore the map and the matrix left from earlier.
void ShadowPass::Render(const FrameDescription& frame, const DrawLists& lists, RenderStats& stats) {
    valid = false;
    if (!enabled) return;
    Bounds scene;
    bool any = false;
    // Transparent items are counted in the bounds although they are not drawn into the map, so
    // that surfaces which only receive shadows lie inside its area too.
    for (const auto* list : {&lists.Opaque(), &lists.Transparent()}) {
        for (const auto& [item, gpu] : *list) {
            const Bounds world = gpu->bounds.Transformed(item->model);
            scene.min = any ? glm::min(scene.min, world.min) : world.min;
            scene.max = any ? glm::max(scene.max, world.max) : world.max;
            any = true;
        }
    }
    if (!any) return;

    const glm::vec3 dir = glm::normalize(frame.light.direction);
    const glm::vec3 centre = scene.Center();
    // Half the box diagonal is the radius of a sphere around the whole scene, so the fit holds for
    // any light direction. The lower limit of 0.5 keeps the projection from collapsing for a tiny
    // or flat scene.
    const float radius = std::max(0.5f * glm::length(scene.Size()), 0.5f);
    // lookAt breaks down when the up vector is parallel to the view, so a nearly vertical light
    // uses Z as up.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The light's eye sits two radii back from the centre, which puts the sphere between one and
    // three radii away; near and far at 0.5 and 3.5 leave a margin on both sides. A box of 6 by 2
    // by 3 has a diagonal of 7 and a radius of 3.5, so the eye is 7 away, the sphere spans 3.5 to
    // 10.5, and the planes are at 1.75 and 12.25.
    const glm::mat4 view = glm::lookAt(centre - dir * (radius * 2.0f), centre, up);
    const glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f);
    lightViewProj = proj * view;

    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, size, size);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Back faces into the map, plus a small slope bias: lit faces never shadow themselves.
    glEnable(GL_CULL_FACE);
    // Unlike the camera, the light's view does not mirror Z, so the winding here is
    // counter-clockwise; the scene pass sets its own.
    glFrontFace(GL_CCW);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    program.Use();
    const GLint model = program.Uniform("uModel");
    glUniformMatrix4fv(program.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    for (const auto& [item, gpu] : lists.Opaque()) {
        if (!item->castShadows) continue;
        glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(item->model));
        glBindVertexArray(gpu->vao);
        glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
    }
    // The scene pass does not touch polygon offset, so leaving it on would shift the depth of
    // every surface drawn there.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    valid = true;
}

void ShadowPass::Destroy() {
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &texture);
    fbo = texture = 0;
    valid = false;
    program.Destroy();
}

// --- the scene ---

void ScenePass::DestroyTargets() {
    // Names that were never created are 0, which GL ignores on deletion, so one list serves with
    // and without multisampling. Zeroing the size afterwards makes the next EnsureTargets call
    // build everything anew.
    const GLuint fbos[] = {msaaFbo, resolveFbo};
    glDeleteFramebuffers(2, fbos);
    const GLuint rbos[] = {msaaColor, msaaDepth, resolveDepth};
    glDeleteRenderbuffers(3, rbos);
    glDeleteTextures(1, &resolveTexture);
    msaaFbo = resolveFbo = msaaColor = msaaDepth = resolveDepth = resolveTexture = 0;
    width = height = 0;
}

// Makes the offscreen targets match the wanted size and does nothing when they already do. The
// resolve texture is always made, since the composite reads it; multisampled buffers are added in
// front of it when samples is above 0.
void ScenePass::EnsureTargets(int targetWidth, int targetHeight) {
    if (targetWidth == width && targetHeight == height) return;
    DestroyTargets();
    width = targetWidth;
    height = targetHeight;

    glGenTextures(1, &resolveTexture);
    glBindTexture(GL_TEXTURE_2D, resolveTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTexture, 0);

    if (samples > 0) {
        glGenRenderbuffers(1, &msaaColor);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glGenRenderbuffers(1, &msaaDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        glGenFramebuffers(1, &msaaFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Some drivers refuse multisampled RGBA8; fall back to a plain target.
            glDeleteFramebuffers(1, &msaaFbo);
            const GLuint rbos[] = {msaaColor, msaaDepth};
            glDeleteRenderbuffers(2, rbos);
            msaaFbo = msaaColor = msaaDepth = 0;
            samples = 0;
        }
    }
    // This is a separate test and not an else, because the fallback above may just have set
    // samples to 0. The scene is then drawn directly into the resolve framebuffer, which needs a
    // depth buffer of its own. The change lasts, so later frames may also qualify for drawing
    // straight into the window.
    if (samples == 0) {
        glGenRenderbuffers(1, &resolveDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, resolveDepth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ScenePass::DrawSurface(const FrameDescription& frame, const DrawItem& item, const GpuMesh& gpu,
                            const ShadowPass& shadow, RenderStats& stats) {
    const Material& m = *item.material;
    const bool isLit = m.Kind() == ShaderKind::Lit;
    GlProgram& program = isLit ? lit : unlit;
    const SurfaceUniforms& u = isLit ? litUniforms : unlitUniforms;
    program.Use();
    glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(item.model));
    // The inverse transpose keeps normals perpendicular to the surface under uneven scaling. A
    // model stretched by 2 along X scales the X part of its normals by 0.5. The model matrix must
    // be invertible, so no axis may have a scale of zero.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
    if (u.normalMatrix >= 0) glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    const glm::mat4 viewProj = frame.camera.ViewProjection();
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glm::vec4 baseColor = m.GetColor("_BaseColor", glm::vec4(1.0f));
    // An opaque surface covers its pixels whatever its colour's alpha: the
    // composite shows the backdrop through what is left uncovered.
    if (!m.IsTransparent()) baseColor.a = 1.0f;
    SetVec4(u.baseColor, baseColor);
    if (isLit) {
        glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, glm::value_ptr(shadow.lightViewProj));
        SetVec4(u.hColor, m.GetColor("_HColor"));
        SetFloat(u.smoothness, m.GetFloat("_Smoothness", 0.5f));
        SetFloat(u.rim, m.GetFloat("_Rim", 0.35f));
        SetFloat(u.shadowStrength, m.GetFloat("_ShadowStrength", 0.55f));
        // The frame stores the direction in which the light travels, as the shadow camera's
        // placement shows; the shader is given the opposite, pointing towards the light.
        SetVec3(u.lightDir, -glm::normalize(frame.light.direction));
        SetVec3(u.lightColor, frame.light.color);
        SetVec3(u.ambientSky, frame.ambientSky);
        SetVec3(u.ambientGround, frame.ambientGround);
        SetVec3(u.cameraPos, frame.camera.Position());
        if (u.shadowTexel >= 0) glUniform2f(u.shadowTexel, 1.0f / shadow.size, 1.0f / shadow.size);
        SetFloat(u.shadowEnabled, shadow.valid ? 1.0f : 0.0f);
        glActiveTexture(GL_TEXTURE0);
        // Bound even when the shadow map is not valid, because the lit program still declares the
        // sampler; uShadowEnabled tells it whether to use the result.
        glBindTexture(GL_TEXTURE_2D, shadow.texture);
        if (u.shadowMap >= 0) glUniform1i(u.shadowMap, 0);
    }
    glBindVertexArray(gpu.vao);
    glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += gpu.indexCount / 3;
}

void ScenePass::Render(const FrameDescription& frame, const DrawLists& lists, const ShadowPass& shadow,
                       ParticlePass& particles, int targetWidth, int targetHeight, RenderStats& stats) {
    // Must come before the framebuffer is chosen: it can replace the framebuffer names and can
    // turn multisampling off.
    EnsureTargets(targetWidth, targetHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, samples > 0 ? msaaFbo : resolveFbo);
    glViewport(0, 0, width, height);
    // The depth mask applies to glClear as well, so with writes off the old depth would survive
    // the clear.
    glDepthMask(GL_TRUE);
    // With a backdrop the scene starts uncovered (alpha 0) and the composite
    // lays the gradient under it; without one the clear colour covers all.
    if (frame.background)
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    else
        glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawSurfaces(frame, lists, shadow, particles, false, width, height, stats);
    Resolve();
}

void ScenePass::RenderIntoWindow(const FrameDescription& frame, const DrawLists& lists,
                                 const ShadowPass& shadow, ParticlePass& particles, CompositePass& composite,
                                 int windowWidth, int windowHeight, RenderStats& stats) {
    // The window's colour is not cleared, because the backdrop is drawn over every pixel with
    // blending off. Only depth needs a fresh start. The caller must make sure that the frame has a
    // background and that the window has a depth buffer.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    composite.DrawBackdrop(frame, stats);
    DrawSurfaces(frame, lists, shadow, particles, true, windowWidth, windowHeight, stats);
    // The UI comes next, over everything, as after the composite.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
}

void ScenePass::DrawSurfaces(const FrameDescription& frame, const DrawLists& lists, const ShadowPass& shadow,
                             ParticlePass& particles, bool vignette, int viewWidth, int viewHeight,
                             RenderStats& stats) {
    for (GlProgram* program : {&lit, &unlit, &particles.program})
        SetVignette(*program, frame, vignette, viewWidth, viewHeight);
    // The view matrix mirrors Z (the camera looks down +Z), which flips screen winding.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Opaque surfaces go first so that the depth buffer is complete before anything is blended
    // against it.
    for (const auto& [item, gpu] : lists.Opaque()) DrawSurface(frame, *item, *gpu, shadow, stats);

    glEnable(GL_BLEND);
    // Alpha has its own factors so that it adds up as coverage. Two layers of 0.5 over an
    // uncovered pixel give 0.5 + 0.5 * 0.5 = 0.75; with the colour factors the second layer would
    // leave 0.25 + 0.25 = 0.5 and let too much backdrop through.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces and particles are still tested against opaque depth but do not write
    // their own, so one never cuts out another. Writes are switched on again afterwards for the
    // next clear.
    glDepthMask(GL_FALSE);
    for (const auto& [item, gpu] : lists.Transparent()) DrawSurface(frame, *item, *gpu, shadow, stats);
    particles.Draw(frame, stats);
    glDepthMask(GL_TRUE);
}

// Averages the samples into the texture that the composite reads. Without multisampling the scene
// is already there. Source and destination rectangles are the same, as GLES requires for a
// multisampled blit.
void ScenePass::Resolve() {
    if (samples == 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    const GLenum discard[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    // The samples are not needed after the blit, and saying so lets tile-based GPUs avoid writing
    // them out to memory. This has to follow the blit, since the contents are undefined from here
    // on.
    glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, discard);
}

void ScenePass::Destroy() {
    if (width) DestroyTargets();
    lit.Destroy();
    unlit.Destroy();
}

// --- the composite into the window ---

void CompositePass::Render(const FrameDescription& frame, GLuint sceneTexture, int width, int height,
                           RenderStats& stats) {
    // Covers the window with the scene texture, backdrop and vignette. Blending is off, so
    // whatever the window held is replaced. Without a background both gradient colours are zero,
    // and the scene pass has already cleared to full alpha.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    program.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTexture);
    glUniform1i(program.Uniform("uScene"), 0);
    const glm::vec4 none(0.0f);
    SetVec4(program.Uniform("_BottomColor"),
            frame.background ? frame.background->GetColor("_BottomColor") : none);
    SetVec4(program.Uniform("_TopColor"), frame.background ? frame.background->GetColor("_TopColor") : none);
    glUniform1f(program.Uniform("uVignette"), frame.vignette);
    SetVec3(program.Uniform("uVignetteColor"), frame.vignetteColor);
    glUniform2f(program.Uniform("uAspect"), frame.camera.Aspect(), 1.0f);
    // No vertex buffers are involved: the vertex shader makes the three corners itself, but a
    // vertex array is bound all the same.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

// Draws only the gradient, as the first layer of the path straight into the window. It reads the
// background without a check, so the frame must have one. The vignette is applied here and again
// by each surface's own program, because no later pass is left to add it.
void CompositePass::DrawBackdrop(const FrameDescription& frame, RenderStats& stats) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    backdrop.Use();
    SetVec4(backdrop.Uniform("_BottomColor"), frame.background->GetColor("_BottomColor"));
    SetVec4(backdrop.Uniform("_TopColor"), frame.background->GetColor("_TopColor"));
    glUniform1f(backdrop.Uniform("uVignette"), frame.vignette);
    SetVec3(backdrop.Uniform("uVignetteColor"), frame.vignetteColor);
    glUniform2f(backdrop.Uniform("uAspect"), frame.camera.Aspect(), 1.0f);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
}

void CompositePass::Destroy() {
    glDeleteVertexArrays(1, &emptyVao);
    emptyVao = 0;
    program.Destroy();
    backdrop.Destroy();
}

void Renderer::Impl::Destroy() {
    // The GL functions are pointers filled in by Load, so a null one means that nothing was loaded
    // and there is nothing to release.
    if (!glDeleteBuffers) return;
    meshes.Destroy();
    scene.Destroy();
    shadow.Destroy();
    composite.Destroy();
    particles.Destroy();
    ui.Destroy();
    ready = false;
}

// The constructor and destructor are defined here because the unique_ptr needs the complete Impl
// type, which the header only declares.
Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() {
    Shutdown();
}

bool Renderer::IsReady() const {
    return impl_->ready;
}
void Renderer::SetFont(std::shared_ptr<Font> font) {
    impl_->ui.font = std::move(font);
    impl_->ui.atlasRevision = UINT32_MAX;
}
const std::shared_ptr<Font>& Renderer::GetFont() const {
    return impl_->ui.font;
}
const RenderStats& Renderer::LastStats() const {
    return impl_->stats;
}

// Can be called repeatedly: Destroy clears the ready flag, so a second call does nothing. When
// there is something to release, the context must still be current.
void Renderer::Shutdown() {
    if (impl_->ready) impl_->Destroy();
}

// Starts by releasing earlier resources, so it can be called again with another configuration. The
// order matters: entry points are loaded before any GL call, programs come before their compiler
// is released, and the ready flag is set last.
bool Renderer::Initialize(GlLoaderFunction loader, std::string& error, const RendererConfig& config) {
    Shutdown();
    Impl& r = *impl_;
    r.config = config;
    if (!GlApi::Load(loader, error)) return false;
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        error = "no GL context is current on this thread";
        return false;
    }
    if (!r.BuildPrograms(error)) return false;
    // Every program is built: the driver may drop its shader compiler (Mesa
    // frees the built-in function library, about 6 MB). Not in WebGL's table,
    // so looked up on its own and skipped where missing.
    using ReleaseShaderCompilerFn = void (*)();
    if (auto release = reinterpret_cast<ReleaseShaderCompilerFn>(loader("glReleaseShaderCompiler")))
        release();

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The request is limited to what the driver reports: asking for 8 where 4 is the maximum gives
    // 4, and a negative request gives 0, which means no multisampling.
    r.scene.samples = std::clamp(config.msaaSamples, 0, static_cast<int>(maxSamples));
    glGenVertexArrays(1, &r.composite.emptyVao);
    GLint depthBits = 0;
    // The depth bits are reported for the bound framebuffer, so the window's must be bound before
    // asking.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    r.windowHasDepth = depthBits > 0 && config.drawIntoWindow;
    if (!r.shadow.Create(config.shadowMapSize, error)) {
        // Shutdown acts only on a ready renderer, so the flag is raised for a moment to make it
        // release what has been created so far; Destroy lowers it again.
        r.ready = true;
        Shutdown();
        return false;
    }

    if (const GLenum glError = glGetError(); glError != GL_NO_ERROR) {
        error = "GL error " + std::to_string(glError) + " while creating renderer resources";
        r.ready = true;
        Shutdown();
        return false;
    }
    r.ready = true;
    return true;
}

std::string Renderer::DeviceDescription() const {
    if (!impl_->ready) return "no GL context";
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
}

// A frame is its passes, each with its own state, in order: the draw lists
// (uploading meshes as needed), the shadow map, the scene, the composite into
// the window, the UI over it; every 60 frames the unused meshes go.
void Renderer::Render(const FrameDescription& frame) {
    Impl& r = *impl_;
    if (!r.ready) return;
    const auto start = std::chrono::steady_clock::now();
    r.stats = RenderStats{};
    ++r.frameIndex;
    // A minimised window can report a size of zero, and framebuffer storage needs at least one
    // pixel per side.
    const int width = std::max(frame.camera.ViewportWidth(), 1);
    const int height = std::max(frame.camera.ViewportHeight(), 1);
    r.lastWidth = width;
    r.lastHeight = height;

    r.lists.Sort(frame, r.meshes, r.frameIndex, r.stats);
    r.shadow.Render(frame, r.lists, r.stats);
    // The scene's own size: smaller while frames miss their budget; the composite lays it over the window.
    const int sceneWidth = std::max(static_cast<int>(std::lround(width * r.sceneScale)), 1);
    // Rounds to the nearest pixel: a height of 720 at scale 0.75 gives 540, and 721 at 0.5 gives
    // 361.
    const int sceneHeight = std::max(static_cast<int>(std::lround(height * r.sceneScale)), 1);
    // Without multisampling, at full scale and over a backdrop, the composite
    // would only copy the scene and add the backdrop and vignette: the scene
    // goes straight into the window instead, one full-screen pass fewer.
    const bool intoWindow =
        r.windowHasDepth && r.scene.samples == 0 && r.sceneScale >= 1.0f && frame.background != nullptr;
    // Both branches leave the window's framebuffer bound with the viewport at full size, which the
    // UI draws into next.
    if (intoWindow) {
        r.scene.RenderIntoWindow(frame, r.lists, r.shadow, r.particles, r.composite, width, height, r.stats);
    } else {
        r.scene.Render(frame, r.lists, r.shadow, r.particles, sceneWidth, sceneHeight, r.stats);
        r.composite.Render(frame, r.scene.resolveTexture, width, height, r.stats);
    }
    r.ui.Draw(frame, width, height, r.stats);
    glBindVertexArray(0);

    // Runs after every pass is done with the lists, since removing an entry would leave any
    // pointer to it dangling.
    if (r.frameIndex % 60 == 0) r.meshes.EvictUnused(r.frameIndex);
    r.stats.cachedMeshes = static_cast<int>(r.meshes.Size());
    r.stats.cpuMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Renderer::SetSceneScale(float scale) {
    impl_->sceneScale = std::clamp(scale, 0.5f, 1.0f);
}

float Renderer::SceneScale() const {
    return impl_->sceneScale;
}

void Renderer::Finish() const {
    if (impl_->ready) glFinish();
}

// Needs no instance, only a current context, and returns false before drawing anything if one of
// the three functions is missing.
bool Renderer::ClearScreen(GlLoaderFunction loader, int width, int height, glm::vec4 color) {
    // Resolved here on their own: the renderer's full table is loaded only by Initialize.
    using ViewportFn = void (*)(GLint, GLint, GLsizei, GLsizei);
    using ClearColorFn = void (*)(GLfloat, GLfloat, GLfloat, GLfloat);
    using ClearFn = void (*)(GLbitfield);
    auto viewport = reinterpret_cast<ViewportFn>(loader("glViewport"));
    auto clearColor = reinterpret_cast<ClearColorFn>(loader("glClearColor"));
    auto clear = reinterpret_cast<ClearFn>(loader("glClear"));
    if (!viewport || !clearColor || !clear) return false;
    viewport(0, 0, width, height);
    clearColor(color.r, color.g, color.b, color.a);
    clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

std::string Renderer::CurrentGlRenderer(GlLoaderFunction loader) {
    using GetStringFn = const GLubyte* (*)(GLenum);
    auto getString = reinterpret_cast<GetStringFn>(loader("glGetString"));
    const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
    return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

// Looks for known words anywhere in the name, ignoring case. An empty name matches none of them,
// so Auto treats an unknown implementation as a GPU.
bool IsSoftwareRasterizer(std::string_view glRenderer) {
    std::string lower(glRenderer);
    // tolower is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : {"llvmpipe", "softpipe", "swiftshader", "software", "swrast"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

RendererConfig RendererConfigFor(RenderQuality quality, std::string_view glRenderer) {
    // Auto is settled first, so the code below only has to tell Low from the rest. High takes the
    // defaults of RendererConfig unchanged.
    if (quality == RenderQuality::Auto)
        quality = IsSoftwareRasterizer(glRenderer) ? RenderQuality::Low : RenderQuality::High;
    RendererConfig config;
    if (quality == RenderQuality::Low) {
        config.msaaSamples = 0;
        config.shadowMapSize = 512;
        config.cheapLighting = true;
    }
    return config;
}

// Copies the window's pixels into an image, which stays empty if the renderer is not ready or has
// not drawn a frame. The size is that of the last frame, whatever the scene scale was.
Image Renderer::ReadPixels() const {
    Image image;
    if (!impl_->ready || impl_->lastWidth <= 0) return image;
    image.width = impl_->lastWidth;
    image.height = impl_->lastHeight;
    const size_t row = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> bottomUp(row * image.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    for (int y = 0; y < image.height; ++y) {
        // GL returns the bottom row first, so rows are copied in reverse: in an image 4 rows high,
        // output row 0 comes from row 3 and row 3 from row 0.
        std::copy_n(&bottomUp[static_cast<size_t>(image.height - 1 - y) * row], row, &image.rgba[y * row]);
    }
    return image;
}

}  // namespace Engine
