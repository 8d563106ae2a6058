#include "engine/services/publisher_sdk.h"

#include "engine/core/application.h"

namespace Engine {

namespace {
Routine ReadyNextFrame(PublisherSdk* sdk, void (*becomeReady)(PublisherSdk*)) {
    co_await NextFrame();
    becomeReady(sdk);
}
}  // namespace

void PublisherSdk::AddReadyListener(std::function<void()> listener) {
    if (ready_) {
        listener();
        return;
    }
    readyListeners_.push_back(std::move(listener));
}

void PublisherSdk::Initialize() {
    if (initializeRequested_) return;
    initializeRequested_ = true;
    // The SDK lives as long as its application, so the raw pointer in the routine is safe.
    Application::Current().Routines().Start(
        ReadyNextFrame(this, [](PublisherSdk* sdk) { sdk->BecomeReady(); }));
}

void PublisherSdk::BecomeReady() {
    ready_ = true;
    auto listeners = std::move(readyListeners_);
    readyListeners_.clear();
    for (auto& listener : listeners) listener();
}

void PublisherSdk::Record(ReportKind kind, int64_t level, const std::function<void()>& callback,
                          std::string customText) {
    if (reports_.size() == kReportHistory) reports_.pop_front();
    reports_.push_back(Report{kind, level, std::move(customText), Application::Current().Time().frameCount});
    ++reportCount_;
    if (callback) callback();
}

void PublisherSdk::LevelStarted(int64_t level, const std::function<void()>& callback,
                                std::string customText) {
    Record(ReportKind::LevelStarted, level, callback, std::move(customText));
}

void PublisherSdk::LevelCompleted(int64_t level, const std::function<void()>& callback,
                                  std::string customText) {
    Record(ReportKind::LevelCompleted, level, callback, std::move(customText));
}

void PublisherSdk::LevelFailed(int64_t level, const std::function<void()>& callback, std::string customText) {
    Record(ReportKind::LevelFailed, level, callback, std::move(customText));
}

}  // namespace Engine
