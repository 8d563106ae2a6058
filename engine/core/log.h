#pragma once
// The debug log. The game's log lines ("Create level List", "Success", ...) go
// to standard output one per line, exactly as worded; tests capture them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

/// Owned by the Application; main thread only.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    void Info(std::string_view line) { Write(LogLevel::Info, line); }
    void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    void Error(std::string_view line) { Write(LogLevel::Error, line); }
    void Write(LogLevel level, std::string_view line);

    /// Info lines go to stdout, warnings and errors to stderr (on by default).
    void SetConsole(bool on) { console_ = on; }
    /// Adds a sink; every line is also handed to it.
    void AddSink(Sink sink) { sinks_.push_back(std::move(sink)); }
    /// Keeps every line in memory, for tests.
    void SetCapture(bool on) { capture_ = on; }
    const std::vector<std::string>& Captured() const { return captured_; }
    bool Contains(std::string_view line) const;
    void ClearCaptured() { captured_.clear(); }

private:
    bool console_ = true;
    bool capture_ = false;
    std::vector<Sink> sinks_;
    std::vector<std::string> captured_;
};

}  // namespace Engine
