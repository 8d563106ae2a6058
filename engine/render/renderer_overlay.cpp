// Particles and UI: geometry rebuilt on the CPU every frame and streamed into
// dynamic buffers.
#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/renderer_impl.h"

namespace Engine {

using namespace GlApi;

// Gathers the visible particles of all systems into one vertex list and draws them with a single
// call. It sets neither blending nor depth state, so those are whatever the caller left.
void ParticlePass::Draw(const FrameDescription& frame, RenderStats& stats) {
    vertices.clear();
    for (const ParticleSystem* system : frame.particles) {
        if (!system) continue;
        for (const Particle& p : system->Particles()) {
            const glm::vec4 color = p.Color();
            const float size = p.Size();
            if (color.a <= 0.0f || size <= 0.0f) continue;
            // The corners go round the quad in the order the index pattern below expects. The
            // shader also reads them as disc coordinates from -1 to 1.
            for (const glm::vec2 corner :
                 {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
                vertices.push_back({p.position, corner, color, size});
            }
        }
    }
    if (vertices.empty()) return;

    const size_t count = vertices.size() / 4;
    // Made on the first draw that has particles. The attribute locations must match
    // kParticleVertex.
    if (!vao) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        const auto stride = static_cast<GLsizei>(sizeof(ParticleVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(ParticleVertex, center)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(ParticleVertex, corner)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(ParticleVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(ParticleVertex, size)));
        // The vertex array remembers this binding, so later index uploads and draws need only the
        // array bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    }
    glBindVertexArray(vao);
    if (count > capacity) {
        // Doubling keeps regrowth rare: with capacity 100, 120 particles give 200 and 250 give
        // 250. The indices depend only on the quad's number, so they are rewritten only on growth.
        capacity = std::max(count, capacity * 2);
        std::vector<uint32_t> indices;
        indices.reserve(capacity * 6);
        for (uint32_t i = 0; i < capacity; ++i) {
            // Quad 2 starts at vertex 8 and gives triangles 8, 9, 10 and 8, 10, 11.
            const uint32_t b = i * 4;
            indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    }
    // The array buffer binding is not part of the vertex array, so it is set again before the
    // upload.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Orphaning the buffer lets the driver keep drawing last frame's copy.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ParticleVertex)),
                 vertices.data(), GL_STREAM_DRAW);

    // Culling stays off when the method returns.
    glDisable(GL_CULL_FACE);
    program.Use();
    const glm::mat4 viewProj = frame.camera.ViewProjection();
    glUniformMatrix4fv(program.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    const glm::vec3 right = frame.camera.Right(), up = frame.camera.Up();
    glUniform3f(program.Uniform("uCameraRight"), right.x, right.y, right.z);
    glUniform3f(program.Uniform("uCameraUp"), up.x, up.y, up.z);
    // Only the first `count` quads of the index buffer are used, which may hold more; nullptr
    // means offset 0 into it.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    glBindVertexArray(0);
}

namespace {

// Appends one rectangle as two triangles. `local` is each corner's offset from `centre`, from
// which the shader measures distance to the shape; colour, shape and mode are equal at all
// corners, so interpolation leaves them constant.
void AddUiQuad(std::vector<UiVertex>& out, glm::vec2 lo, glm::vec2 hi, glm::vec2 centre, glm::vec4 color,
               glm::vec4 shape, glm::vec2 uvLo, glm::vec2 uvHi, float mode) {
    const UiVertex a{lo, lo - centre, color, shape, {uvLo.x, uvLo.y, mode}};
    const UiVertex b{{hi.x, lo.y}, glm::vec2(hi.x, lo.y) - centre, color, shape, {uvHi.x, uvLo.y, mode}};
    const UiVertex c{hi, hi - centre, color, shape, {uvHi.x, uvHi.y, mode}};
    const UiVertex d{{lo.x, hi.y}, glm::vec2(lo.x, hi.y) - centre, color, shape, {uvLo.x, uvHi.y, mode}};
    out.insert(out.end(), {a, b, c, a, c, d});
}

// A text item's glyphs, one quad each (mode 1: the atlas' distance field); returns how many.
int AddUiText(std::vector<UiVertex>& out, const UiItem& item, Font& font,
              std::vector<Font::Quad>& glyphQuads) {
    glyphQuads.clear();
    font.Layout(item.text, item.pixelSize, item.position, item.align, glyphQuads);
    // The shape stays zero because mode 1 reads only the atlas coordinates and the colour.
    for (const Font::Quad& q : glyphQuads)
        AddUiQuad(out, q.min, q.max, (q.min + q.max) * 0.5f, item.color, glm::vec4(0.0f), q.uvMin, q.uvMax,
                  1.0f);
    return static_cast<int>(glyphQuads.size());
}

// A rounded hole cut out of a cover (mode 2).
void AddUiHole(std::vector<UiVertex>& out, const UiItem& item) {
    // A negative size becomes an empty hole, which also keeps the upper bound of the radius clamp
    // from falling below zero.
    const glm::vec2 half = glm::max(item.size * 0.5f, glm::vec2(0.0f));
    const float radius = std::clamp(item.radius, 0.0f, std::min(half.x, half.y));
    // The quad spans the cover while the centre is the hole's, so `local` is measured from the
    // hole wherever it lies in the cover.
    AddUiQuad(out, item.coverLowerLeft, item.coverLowerLeft + item.coverSize, item.position, item.color,
              glm::vec4(half, radius, item.softness), glm::vec2(0.0f), glm::vec2(0.0f), 2.0f);
}

// A rounded rectangle or a circle (mode 0).
void AddUiShape(std::vector<UiVertex>& out, const UiItem& item) {
    const glm::vec2 half = item.size * 0.5f;
    // A circle's position is its centre, another shape's its lower corner: position (10, 20) with
    // size (40, 30) gives centre (30, 35).
    const glm::vec2 centre = item.kind == UiItem::Kind::Circle ? item.position : item.position + half;
    // A radius past the shorter half side is cut to it: 99 on a 40 x 30 box becomes 15.
    const float radius = std::clamp(item.radius, 0.0f, std::min(half.x, half.y));
    // Grow the quad so anti-aliasing and soft edges are not cut off.
    const glm::vec2 grow(item.softness + 1.5f);
    AddUiQuad(out, centre - half - grow, centre + half + grow, centre, item.color,
              glm::vec4(half, radius, item.softness), glm::vec2(0.0f), glm::vec2(0.0f), 0.0f);
}

// The glyph atlas into its texture whenever the font has added glyphs.
void UploadAtlas(const Font& font, GLuint& texture, uint32_t& revision) {
    // The pass starts with UINT32_MAX, so any other font revision leads to a first upload.
    if (font.AtlasRevision() == revision) return;
    if (!texture) glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The atlas has one byte per texel in tight rows. The default alignment of 4 would expect
    // padding after each row whose width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The whole image is specified again, so the atlas may have changed size since the last
    // upload.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.AtlasWidth(), font.AtlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.AtlasPixels().data());
    // Only level 0 exists, and the default minifying filter needs mipmaps: without this the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    revision = font.AtlasRevision();
}

// The UI's vertex array and buffer, made once.
void EnsureUiVertexArray(GLuint& vao, GLuint& vbo) {
    // A nonzero name marks the array as made; UiPass::Destroy zeroes it so that it can be made
    // again.
    if (vao) return;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    // Locations 0 to 4 must match the inputs of kUiVertex, and the offsets follow UiVertex.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, local)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, shape)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, uvMode)));
}

// The frame's UI items as quads, in their order; returns how many glyphs the texts took.
int BuildUiVertices(const FrameDescription& frame, Font* font, std::vector<Font::Quad>& glyphQuads,
                    std::vector<UiVertex>& out) {
    // Clearing here lets Draw call this twice in a frame without doubling the quads.
    out.clear();
    int glyphs = 0;
    for (const UiItem& item : frame.ui.Items()) {
        if (item.kind == UiItem::Kind::Text) {
            if (font && !item.text.empty()) glyphs += AddUiText(out, item, *font, glyphQuads);
        } else if (item.kind == UiItem::Kind::Hole) {
            AddUiHole(out, item);
        } else {
            AddUiShape(out, item);
        }
    }
    return glyphs;
}

}  // namespace

void UiPass::Draw(const FrameDescription& frame, int width, int height, RenderStats& stats) {
    // Read before the layout, which may grow the atlas, so the two heights can be compared
    // afterwards.
    const int atlasHeight = font ? font->AtlasHeight() : 0;
    stats.textGlyphs = BuildUiVertices(frame, font.get(), glyphQuads, vertices);
    // A glyph added this frame may have grown the atlas, moving the texture
    // coordinates of the text laid out before it: lay the frame out again.
    if (font && font->AtlasHeight() != atlasHeight)
        stats.textGlyphs = BuildUiVertices(frame, font.get(), glyphQuads, vertices);
    if (vertices.empty()) return;
    // Must follow the layout, so that glyphs added this frame are in the texture before the draw.
    if (font) UploadAtlas(*font, atlasTexture, atlasRevision);
    EnsureUiVertexArray(vao, vbo);

    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
                 vertices.data(), GL_STREAM_DRAW);

    glEnable(GL_BLEND);
    // Alpha uses a source factor of one so that an opaque target stays opaque: 0.5 over 1 gives
    // 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program.Use();
    glUniform2f(program.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    // Without a font this binds texture 0, which shapes and holes do not sample.
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glUniform1i(program.Uniform("uAtlas"), 0);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++stats.drawCalls;
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Deleting name 0 is ignored by GL, so this also works if nothing was ever drawn. `capacity` must
// return to 0 with the buffers, or the next Draw would leave its new index buffer empty.
void ParticlePass::Destroy() {
    glDeleteVertexArrays(1, &vao);
    const GLuint buffers[] = {vbo, ibo};
    glDeleteBuffers(2, buffers);
    vao = vbo = ibo = 0;
    capacity = 0;
    program.Destroy();
}

// Resetting the revision makes the next Draw upload the atlas into a new texture. The font itself
// is kept.
void UiPass::Destroy() {
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteTextures(1, &atlasTexture);
    vao = vbo = atlasTexture = 0;
    atlasRevision = UINT32_MAX;
    program.Destroy();
}

}  // namespace Engine
