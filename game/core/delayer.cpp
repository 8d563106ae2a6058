#include "game/core/delayer.h"

#include <algorithm>

#include "engine/core/application.h"

namespace Corvanta::Utility {

namespace {
struct DelayerState {
    std::vector<int32_t> cancelledDelays;
};
std::vector<int32_t>& Cancelled() {
    return Engine::Application::Current().Statics<DelayerState>().cancelledDelays;
}
bool Contains(const std::vector<int32_t>& list, int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

int32_t Delayer::Delay(float duration, Action action) {
    auto& rng = Engine::Application::Current().Rng();
    int32_t id = rng.Range(0, 2147483647);
    while (Contains(Cancelled(), id)) id = rng.Range(0, 2147483647);
    DelayAsync(duration, std::move(action), id);
    return id;
}

void Delayer::DelayAsync(float duration, Action action, int32_t delayId) {
    Engine::Application::Current().Routines().Start(StartDelay(duration, std::move(action), delayId));
}

Engine::Routine Delayer::StartDelay(float duration, Action action, int32_t delayId) {
    auto& time = Engine::Application::Current().Time();
    const double end = time.time + duration;
    while (time.time < end) co_await Engine::NextFrame();
    auto& cancelled = Cancelled();
    if (auto it = std::find(cancelled.begin(), cancelled.end(), delayId); it != cancelled.end()) {
        cancelled.erase(it);
        co_return;
    }
    if (action) action();
}

void Delayer::CancelDelay(int32_t delayId) {
    auto& cancelled = Cancelled();
    if (!Contains(cancelled, delayId)) cancelled.push_back(delayId);
}

const std::vector<int32_t>& Delayer::CancelledDelays() {
    return Cancelled();
}

}  // namespace Corvanta::Utility
