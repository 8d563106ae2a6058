#pragma once
// Errors in authored data: they name the file, the field and what was expected.

#include <stdexcept>
#include <string>

namespace Socketfall {

class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Socketfall
