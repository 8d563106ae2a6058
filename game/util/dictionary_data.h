#pragma once
// One row of an authored lookup list: a key and a value.

#include <string>

namespace Corvanta::Data {

template <class T>
struct DictionaryData {
    std::string key;
    T value{};
    /// Releases nothing; kept for the authored data's interface.
    void Dispose() {}
};

}  // namespace Corvanta::Data
