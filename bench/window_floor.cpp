// The least a windowed GLES 3 program can do: open a window like the game's
// (SDL2, GLES 3.0, 540x960, depth 24), clear it and swap, `--frames N` times
// (default 1). The start-up and memory figures of the game are judged
// against this program's, measured in the same run on the same machine.
//
// `--triangle` also draws one flat-coloured triangle per frame: the least a
// program that draws anything pays. On a software rasteriser the first draw
// compiles the driver's own code for the pipeline state, which a clear never
// does; this shows how much of the game's start-up is that.

#include <SDL.h>
#include <SDL_opengles2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// One triangle, flat colour: the smallest program and draw there is.
struct Triangle {
    PFNGLDRAWARRAYSPROC drawArrays = nullptr;

    bool Build() {
        auto load = [](const char* name) { return SDL_GL_GetProcAddress(name); };
        auto createShader = reinterpret_cast<PFNGLCREATESHADERPROC>(load("glCreateShader"));
        auto shaderSource = reinterpret_cast<PFNGLSHADERSOURCEPROC>(load("glShaderSource"));
        auto compileShader = reinterpret_cast<PFNGLCOMPILESHADERPROC>(load("glCompileShader"));
        auto createProgram = reinterpret_cast<PFNGLCREATEPROGRAMPROC>(load("glCreateProgram"));
        auto attachShader = reinterpret_cast<PFNGLATTACHSHADERPROC>(load("glAttachShader"));
        auto linkProgram = reinterpret_cast<PFNGLLINKPROGRAMPROC>(load("glLinkProgram"));
        auto getProgramiv = reinterpret_cast<PFNGLGETPROGRAMIVPROC>(load("glGetProgramiv"));
        auto useProgram = reinterpret_cast<PFNGLUSEPROGRAMPROC>(load("glUseProgram"));
        drawArrays = reinterpret_cast<PFNGLDRAWARRAYSPROC>(load("glDrawArrays"));
        if (!createShader || !shaderSource || !compileShader || !createProgram || !attachShader ||
            !linkProgram || !getProgramiv || !useProgram || !drawArrays)
            return false;
        // The corners come from the vertex index, so no buffer is needed.
        const char* vertex =
            "#version 300 es\n"
            "void main() {\n"
            "  vec2 p = vec2(float(gl_VertexID == 1), float(gl_VertexID == 2)) * 1.5 - 0.75;\n"
            "  gl_Position = vec4(p, 0.0, 1.0);\n"
            "}\n";
        const char* fragment =
            "#version 300 es\n"
            "precision mediump float;\n"
            "out vec4 color;\n"
            "void main() { color = vec4(0.95, 0.55, 0.35, 1.0); }\n";
        const GLuint program = createProgram();
        for (const auto& [type, source] :
             {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
            const GLuint shader = createShader(type);
            shaderSource(shader, 1, &source, nullptr);
            compileShader(shader);
            attachShader(program, shader);
        }
        linkProgram(program);
        GLint linked = 0;
        getProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) return false;
        useProgram(program);
        return true;
    }

    void Draw() const { drawArrays(GL_TRIANGLES, 0, 3); }
};

}  // namespace

int main(int argc, char** argv) {
    const Clock::time_point start = Clock::now();
    long frames = 1;
    bool drawTriangle = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::atol(argv[++i]);
        if (std::strcmp(argv[i], "--triangle") == 0) drawTriangle = true;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "window_floor: SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "window_floor: no GLES 3 window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    auto clearColor = reinterpret_cast<PFNGLCLEARCOLORPROC>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<PFNGLCLEARPROC>(SDL_GL_GetProcAddress("glClear"));
    Triangle triangle;
    if (drawTriangle && !triangle.Build()) {
        std::fprintf(stderr, "window_floor: the triangle's program did not link\n");
        return 1;
    }
    double firstMs = 0.0;
    for (long frame = 0; frame < frames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        clearColor(0.78f, 0.70f, 0.88f, 1.0f);
        clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (drawTriangle) triangle.Draw();
        SDL_GL_SwapWindow(window);
        if (frame == 0) firstMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    std::printf("floor: first frame presented %.1f ms after the process started\n", firstMs);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
