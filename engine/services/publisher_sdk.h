#pragma once
// Stand-in for the publisher's analytics and adverts SDK. It keeps the reports
// it is sent, so tests and tools can read what a real SDK would have received.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/application.h"

namespace Engine {

/// A frame system without hooks: added by the game session, reached as
/// `Engine::System<PublisherSdk>()`; main thread only.
class PublisherSdk final : public FrameSystem {
public:
    enum class ReportKind { LevelStarted, LevelCompleted, LevelFailed };
    struct Report {
        ReportKind kind;
        int64_t level;
        std::string customText;
        long frame;
    };

    const char* Name() const override { return "PublisherSdk"; }

    /// `listener` runs once the SDK is ready (at once if it already is).
    void AddReadyListener(std::function<void()> listener);
    /// Starts the SDK; it reports ready on the next frame.
    void Initialize();
    bool IsReady() const { return ready_; }
    bool IsInitializeRequested() const { return initializeRequested_; }

    /// Fire-and-forget level reports; `callback` (may be empty) runs at once.
    void LevelStarted(int64_t level, const std::function<void()>& callback = {}, std::string customText = "");
    void LevelCompleted(int64_t level, const std::function<void()>& callback = {},
                        std::string customText = "");
    void LevelFailed(int64_t level, const std::function<void()>& callback = {}, std::string customText = "");

    /// How many recent reports Reports() keeps; older ones are dropped, so a long session
    /// does not grow in memory.
    static constexpr size_t kReportHistory = 256;
    /// The most recent reports (at most kReportHistory), oldest first.
    const std::deque<Report>& Reports() const { return reports_; }
    /// Every report sent since start, including those dropped from Reports().
    uint64_t ReportCount() const { return reportCount_; }

private:
    void Record(ReportKind kind, int64_t level, const std::function<void()>& callback,
                std::string customText);
    void BecomeReady();

    bool initializeRequested_ = false;
    bool ready_ = false;
    std::vector<std::function<void()>> readyListeners_;
    std::deque<Report> reports_;
    uint64_t reportCount_ = 0;
};

}  // namespace Engine
