#include "game/ui/notice_banner.h"

#include <algorithm>

#include "engine/core/application.h"

namespace Corvanta::Managers::Menu {

void NoticeBanner::LateUpdate() {
    Engine::Application& app = Engine::Application::Current();
    if (app.StoreNotices() != seen_) {
        seen_ = app.StoreNotices();
        left_ = holdSeconds;
        if (Engine::UI::Text* text = label.Get()) {
            const std::string& line = app.StoreNotice();
            text->text = line;
            if (fullFontSize_ <= 0.0f) fullFontSize_ = text->fontSize;
            // Characters, not bytes: continuation bytes of UTF-8 do not count.
            const auto characters = static_cast<float>(std::count_if(line.begin(), line.end(), [](char c) {
                return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            }));
            text->fontSize = fullFontSize_ * std::min(1.0f, fullSizeCharacters / std::max(characters, 1.0f));
        }
    }
    // Real time: the notice also shows over the pause card and while the clock is frozen.
    const auto dt = static_cast<float>(app.Time().unscaledDeltaTime);
    left_ = std::max(0.0f, left_ - dt);
    const float step = fadeSeconds > 0.0f ? dt / fadeSeconds : 1.0f;
    alpha_ = std::clamp(alpha_ + (left_ > 0.0f ? step : -step), 0.0f, 1.0f);
    if (Engine::UI::CanvasGroup* g = group.Get()) {
        g->SetAlpha(alpha_);
        g->GetGameObject().SetActive(alpha_ > 0.0f);
    }
}

}  // namespace Corvanta::Managers::Menu
