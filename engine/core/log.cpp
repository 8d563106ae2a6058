#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace Engine {

void Log::Write(LogLevel level, std::string_view line) {
    if (console_) {
        FILE* out = level == LogLevel::Info ? stdout : stderr;
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
        // Lines are rare; flushing each one lets a tester follow a log piped to a file while playing.
        std::fflush(out);
    }
    if (capture_) captured_.emplace_back(line);
    for (auto& sink : sinks_) sink(level, line);
}

bool Log::Contains(std::string_view line) const {
    return std::find(captured_.begin(), captured_.end(), line) != captured_.end();
}

}  // namespace Engine
