#include "game/gameplay/hint_banner.h"

#include <algorithm>

#include "engine/core/application.h"
#include "game/core/main_manager.h"
#include "game/gameplay/booster_button.h"
#include "game/gameplay/detection_point.h"
#include "game/gameplay/holding_tray.h"
#include "game/gameplay/igm.h"
#include "game/ui/menu_manager.h"

void HintBanner::Update() {
    auto& scenes = Engine::Application::Current().Scenes();
    LevelHint* hint = scenes.FindObjectOfType<LevelHint>();
    if (Engine::Handle<LevelHint>(hint) != level_) {
        // A new level (or the same one restarted): its line, and no move made yet.
        level_ = hint;
        moved_ = false;
        if (Engine::UI::Text* text = label.Get(); text && hint) {
            text->text = hint->text;
            if (fullFontSize_ <= 0.0f) fullFontSize_ = text->fontSize;
            // Characters, not bytes: continuation bytes of UTF-8 do not count.
            const auto characters =
                static_cast<float>(std::count_if(hint->text.begin(), hint->text.end(), [](char c) {
                    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
                }));
            text->fontSize = fullFontSize_ * std::min(1.0f, fullSizeCharacters / std::max(characters, 1.0f));
        }
    }
    if (hint && !moved_) {
        for (const DetectionPoint* socket : scenes.FindObjectsOfType<DetectionPoint>())
            moved_ = moved_ || socket->closed;
        if (const HoldingTray* tray = scenes.FindObjectOfType<HoldingTray>())
            moved_ = moved_ || tray->FreePlaces() < tray->places.size();
        // A booster in use is a move too, and the freeze's slider shows where the banner stands.
        for (const BoosterController* booster : scenes.FindObjectsOfType<BoosterController>())
            moved_ = moved_ || booster->running;
    }
    const auto* hub = Corvanta::Managers::MainManager::Instance();
    const bool inPlay = hub && hub->menuManager && hub->menuManager->gamestate;
    const IGM* manager = IGM::Instance();
    const bool wanted = hint && !moved_ && inPlay && !(manager && manager->LevelEnded());
    const float dt = static_cast<float>(Engine::Application::Current().Time().unscaledDeltaTime);
    const float step = fadeSeconds > 0.0f ? dt / fadeSeconds : 1.0f;
    alpha_ = std::clamp(alpha_ + (wanted ? step : -step), 0.0f, 1.0f);
    if (Engine::UI::CanvasGroup* g = group.Get()) {
        g->SetAlpha(alpha_);
        g->GetGameObject().SetActive(alpha_ > 0.0f);
    }
}
