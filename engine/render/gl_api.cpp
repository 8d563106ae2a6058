/*
 * Defines the GL function pointers, null until Load fills them in list order through the
 * platform's loader.
 */
#include "engine/render/gl_api.h"

namespace Engine::GlApi {

#define SF_GL_DEFINE(type, name) type name = nullptr;
SF_GL_FUNCTIONS(SF_GL_DEFINE)
#undef SF_GL_DEFINE

bool Load(void* (*loader)(const char* name), std::string& error) {
    if (!loader) {
        error = "no GL loader: the platform has no GL context";
        return false;
    }
// Stops at the first null result, so after a failure earlier pointers are set and later ones keep
// their previous value.
#define SF_GL_LOAD(type, name)                                          \
    name = reinterpret_cast<type>(loader(#name));                       \
    if (!(name)) {                                                      \
        error = "GL entry point " #name " is missing from the context"; \
        return false;                                                   \
    }
    SF_GL_FUNCTIONS(SF_GL_LOAD)
#undef SF_GL_LOAD
    return true;
}

}  // namespace Engine::GlApi
