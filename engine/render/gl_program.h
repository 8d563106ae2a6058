#pragma once
// A linked GLSL program with its uniform locations looked up once.
// Internal to engine/render.

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/gl_api.h"

namespace Engine {

/// Owns one GL program object; requires a current context for its whole life.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; on failure returns false with the driver's log and `name` in `error`.
    bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource,
               std::string& error);
    /// Hands both stages and the link to the driver without waiting for any
    /// result: a driver that compiles on threads of its own works on every
    /// program started before the first Finish. Call Finish before use.
    void Start(const char* vertexSource, const char* fragmentSource);
    /// Waits for the program Start began; false with the driver's log and `name` in `error`.
    bool Finish(std::string_view name, std::string& error);
    void Destroy();
    void Use() const;
    /// Uniform location, -1 when the program has no such (active) uniform.
    GLint Uniform(const char* name);
    GLuint Handle() const { return program_; }

private:
    GLuint program_ = 0;
    GLuint vertex_ = 0, fragment_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace Engine
