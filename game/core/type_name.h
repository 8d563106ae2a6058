#pragma once
// The full C++ name of a type, namespaces included, e.g. "Corvanta::Managers::MainManager".

#include <string>
#include <string_view>

namespace Corvanta::Utility {

template <class T>
std::string FullTypeName() {
    // GCC and Clang spell the template argument inside __PRETTY_FUNCTION__ as "T = <name>".
    std::string_view pretty = __PRETTY_FUNCTION__;
    const auto start = pretty.find("T = ") + 4;
    auto end = pretty.find_first_of(";]", start);
    return std::string(pretty.substr(start, end - start));
}

}  // namespace Corvanta::Utility
