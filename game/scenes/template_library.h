#pragma once
// Object templates built in code, referred to by name from authored data.

#include <memory>
#include <string_view>

#include "engine/core/scene.h"

namespace Socketfall {

/// The template of that name, or null.
std::shared_ptr<Engine::Template> FindTemplate(std::string_view name);

}  // namespace Socketfall
