/*
 * Turns vertex and fragment source into a linked GL program in two steps. Start issues compile and
 * link without asking for results, and Finish makes the first status query, so several programs
 * can be started before one is waited on. The stage handles live from Start to Finish because
 * their logs explain a failed link. Uniform locations belong to one link, so Destroy drops the
 * cache together with the program.
 */
#include "engine/render/gl_program.h"

#include <utility>
#include <vector>

namespace Engine {

using namespace GlApi;

namespace {
// The stage's log when it did not compile, else empty.
std::string CompileFailure(GLuint shader) {
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return {};
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // A driver may report length 0 when it has no log. One zero byte still makes a valid empty
    // string, and Finish then falls through to the link log.
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    return log.data();
}

GLuint StartStage(GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}
}  // namespace

GlProgram::~GlProgram() {
    Destroy();
}

bool GlProgram::Build(std::string_view name, const char* vertexSource, const char* fragmentSource,
                      std::string& error) {
    Start(vertexSource, fragmentSource);
    return Finish(name, error);
}

void GlProgram::Start(const char* vertexSource, const char* fragmentSource) {
    Destroy();
    vertex_ = StartStage(GL_VERTEX_SHADER, vertexSource);
    fragment_ = StartStage(GL_FRAGMENT_SHADER, fragmentSource);
    program_ = glCreateProgram();
    glAttachShader(program_, vertex_);
    glAttachShader(program_, fragment_);
    glLinkProgram(program_);
}

bool GlProgram::Finish(std::string_view name, std::string& error) {
    GLint ok = 0;
    // This query can block until the driver is done. A stage that failed to compile also fails the
    // link, so one status covers all three steps.
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        // A stage that did not compile says more than the link that followed it.
        for (const auto& [shader, stage] : {std::pair{vertex_, "vertex"}, std::pair{fragment_, "fragment"}}) {
            if (std::string log = CompileFailure(shader); !log.empty()) {
                error = std::string(name) + " " + stage + " shader failed to compile: " + log;
                // Destroy must follow the log read, as the log goes with the shader. It leaves
                // Handle() at 0.
                Destroy();
                return false;
            }
        }
        GLint length = 0;
        glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        glGetProgramInfoLog(program_, length, nullptr, log.data());
        error = std::string(name) + " program failed to link: " + log.data();
        Destroy();
        return false;
    }
    // Linked: the program keeps what it needs of its stages.
    glDeleteShader(vertex_);
    glDeleteShader(fragment_);
    // Zeroed so that Destroy does not delete the stages a second time.
    vertex_ = fragment_ = 0;
    return true;
}

void GlProgram::Destroy() {
    // Zero handles and null entry points are skipped, so an object that was never started can be
    // destroyed without a GL call.
    if (vertex_ && glDeleteShader) glDeleteShader(vertex_);
    if (fragment_ && glDeleteShader) glDeleteShader(fragment_);
    vertex_ = fragment_ = 0;
    if (program_ && glDeleteProgram) glDeleteProgram(program_);
    program_ = 0;
    uniforms_.clear();
}

void GlProgram::Use() const {
    glUseProgram(program_);
}

GLint GlProgram::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const GLint location = glGetUniformLocation(program_, name);
    // A -1 is cached too, so a missing uniform is asked for once. Call this only after Finish has
    // succeeded, or a failed lookup sticks until Destroy.
    uniforms_.emplace(name, location);
    return location;
}

}  // namespace Engine
