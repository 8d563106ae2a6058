#include "game/scenes/ui_screens.h"

#include "engine/scene/scene_effects.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_particle_effect.h"
#include "game/art/icons.h"
#include "game/gameplay/boosters.h"
#include "game/gameplay/time_controller.h"
#include "game/gameplay/time_freeze.h"
#include "game/scenes/ui_panels.h"
#include "game/scenes/ui_widgets.h"
#include "game/ui/game_panel.h"
#include "game/ui/looney_toons_script.h"
#include "game/ui/menu_manager.h"
#include "game/ui/panel_manager.h"
#include "game/ui/screen_helpers.h"

namespace Socketfall::Ui {

using namespace Corvanta::Managers::Menu;
using Engine::GameObject;
namespace Icons = Socketfall::Art::Icons;

namespace {

// A panel object: stretched over the canvas, faded by its group.
template <class T>
T& PanelObject(GameObject& canvas, const char* name, float appearTime, float disappearTime, bool visible) {
    GameObject& object = Stretched(canvas, name);
    HiddenGroup(object);
    auto& panel = object.AddComponent<T>();
    panel.appearTime = appearTime;
    panel.disappearTime = disappearTime;
    object.SetActive(visible);
    return panel;
}

// The result cards pop in: a quick grow from a little smaller, with an overshoot.
Engine::UI::Animator& Entrance(GameObject& card) {
    auto& animator = card.AddComponent<Engine::UI::Animator>();
    animator.AddState("Enter", [](GameObject& o) {
        o.GetTransform().SetLocalScale(glm::vec3(0.82f));
        return Engine::TweenScale(Engine::System<Engine::TweenSystem>(), o.GetTransform(), glm::vec3(1.0f),
                                  0.45f)
            .SetEase(Engine::Ease::OutBack);
    });
    animator.AddTrigger("Appear", "Enter");
    return animator;
}

// A booster button filling its slot: a coloured tile with the booster's icon,
// a price tag with a coin under it (or, before the booster's level, a tag
// naming that level), and the `Lock` cover shown while it cannot be bought.
BoosterController& BoosterButton(GameObject& slot, const Boosters::BoosterDef& def) {
    const float size = slot.GetComponent<Engine::UI::RectTransform>()->size.x;
    GameObject& object = Stretched(slot, def.id + "Button");
    GameObject& lip = Stretched(object, "Lip");
    lip.GetComponent<Engine::UI::RectTransform>()->anchoredPosition = {0.0f, -12.0f};
    Panel(lip, Darker(def.color), size * 0.24f, true);
    Panel(Stretched(object, "Face"), def.color, size * 0.24f);
    Icon(Element(object, "Icon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 22.0f}, glm::vec2(size * 0.5f)}),
         def.icon, size * 0.46f, Colors::kWhite);
    const Place tagPlace{{0.5f, 0.0f}, {0.5f, 0.5f}, {0.0f, 8.0f}, {size * 0.78f, size * 0.26f}};
    GameObject& tag = Element(object, "Price", tagPlace);
    Panel(tag, Colors::kPill, size * 0.13f, true);
    Coin(tag, "Coin", {{0.0f, 0.5f}, {0.0f, 0.5f}, {6.0f, 0.0f}, {}}, size * 0.21f);
    Label(Element(tag, "Amount", {{1.0f, 0.5f}, {1.0f, 0.5f}, {-12.0f, 0.0f}, {size * 0.5f, size * 0.26f}}),
          std::to_string(def.price), size * 0.18f, Colors::kInk, Engine::TextAlign::Right);
    GameObject& lock = Stretched(object, "Lock");
    Panel(lock, {0.20f, 0.16f, 0.30f, 0.55f}, size * 0.24f);
    GameObject& padlock =
        Element(lock, "Padlock", {{1.0f, 1.0f}, {0.5f, 0.5f}, {-14.0f, -14.0f}, glm::vec2(size * 0.36f)});
    Panel(padlock, Colors::kWhite, size * 0.18f, true).circle = true;
    Icon(Stretched(padlock, "Glyph"), Icons::kLock, size * 0.2f, Colors::kInk);
    // Over the cover, so it reads clearly on a locked tile.
    GameObject& levelTag = Element(object, "LevelTag", tagPlace);
    Panel(levelTag, Colors::kPill, size * 0.13f, true);
    Label(Stretched(levelTag, "Text"), "Level " + std::to_string(def.unlockLevel), size * 0.16f,
          Colors::kInk);
    levelTag.SetActive(false);
    auto& button = object.AddComponent<Engine::UI::Button>();
    BoosterController& booster = Boosters::FindKind(def.id)->add(object);
    booster.def = def;
    booster.BuyButton = &button;
    booster.Lock = &lock;
    booster.PriceTag = &tag;
    booster.LevelTag = &levelTag;
    Engine::Handle<BoosterController> handle(&booster);
    button.onClick = [handle] {
        if (handle) handle->Press();
    };
    return booster;
}

// The line that greets a booster on the level it arrives on; `top` is its top edge below the safe area's top.
GameObject& BoosterHint(GameObject& safe, const std::string& text, float top) {
    struct {
        glm::vec2 size{900.0f, 96.0f};
        float fontSize = 38.0f;
    } layout;
    GameObject& hint = Element(safe, "Hint", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, top}, layout.size});
    Panel(hint, Colors::kPill, layout.size.y * 0.5f, true);
    Label(Stretched(hint, "Text"), text, layout.fontSize, Colors::kInk);
    auto& group = hint.AddComponent<Engine::UI::CanvasGroup>();
    group.interactable = group.blocksRaycasts = false;
    hint.SetActive(false);
    return hint;
}

// The freeze's look beside the countdown's slider: frost creeping in from the
// screen's edges while "OpenFreeze" is set, and a volume of its own whose icy
// vignette rises and breathes.
void BuildFreezeLook(GameObject& hud) {
    GameObject& frost = Stretched(hud, "FreezeOverlay");
    // The ice paints the screen's rim outside a rounded hole a little inside
    // the edges, fading into it, so the board stays clear.
    struct {
        float inset = 70.0f;
        float cornerRadius = 260.0f;
        float softness = 150.0f;
        glm::vec4 color{0.74f, 0.91f, 1.0f, 0.78f};
    } look;
    GameObject& rim = Stretched(frost, "Frost");
    rim.GetComponent<Engine::UI::RectTransform>()->size = glm::vec2(-2.0f * look.inset);
    auto& ice = Panel(rim, look.color, look.cornerRadius);
    ice.invert = true;
    ice.rectangularHole = true;
    ice.holeSoftness = look.softness;
    HiddenGroup(frost);
    auto& anim = frost.AddComponent<Engine::UI::Animator>();
    auto fade = [](float alpha, float seconds) {
        return [alpha, seconds](GameObject& o) {
            auto* g = o.GetComponent<Engine::UI::CanvasGroup>();
            Engine::Handle<Engine::UI::CanvasGroup> h(g);
            return Engine::TweenFloat(
                Engine::System<Engine::TweenSystem>(), o.Id(), [h] { return h ? h->Alpha() : 0.0f; },
                [h](float a) {
                    if (h) h->SetAlpha(a);
                },
                alpha, seconds);
        };
    };
    anim.AddState("Open", fade(1.0f, 0.5f));
    anim.AddState("Close", fade(0.0f, 0.45f));
    anim.AddBoolTransition("OpenFreeze", true, "Open");
    anim.AddBoolTransition("OpenFreeze", false, "Close");
    frost.AddComponent<FreezeEffectController>().freezeanim = &anim;
}

// The HUD's measures, in canvas pixels.
struct HudLayout {
    float margin = 28.0f;         // from the safe area's edges
    float topRowHeight = 120.0f;  // coins, level pill, settings
    glm::vec2 coins{264.0f, 104.0f};
    glm::vec2 levelPill{380.0f, 120.0f};
    float nextLevelBubble = 84.0f;
    float settings = 112.0f;
    float daily = 104.0f;        // the Daily button, right of the countdown
    float countdownGap = 26.0f;  // under the top row
    glm::vec2 countdown{330.0f, 112.0f};
    glm::vec2 freezeSlider{290.0f, 22.0f};
    float bottomHeight = 230.0f;  // the booster row, kept clear of the plugs by the camera
    // The tiles sit low in the row, under the shelf's plugs, so the middle
    // ones take no touch meant for a plug; the price tag hangs below each.
    float boosterSlot = 170.0f;
    float boosterLift = 16.0f;

    float Top() const { return -margin; }
    float TopRowY() const { return Top() - topRowHeight * 0.5f; }
    float CountdownY() const { return Top() - topRowHeight - countdownGap - countdown.y * 0.5f; }
};

// The top row: coins at the left, the level pill with its progress in the middle, settings at the right.
void BuildHudTopRow(GamePanel& hud, GameObject& safe, const HudLayout& layout) {
    GameObject& coins =
        Element(safe, "CurrencyParent",
                {{0.0f, 1.0f}, {0.0f, 0.5f}, {layout.margin, layout.TopRowY()}, layout.coins});
    hud.currencyParent = &coins;

    GameObject& level =
        Element(safe, "LevelPill", {{0.5f, 1.0f}, {0.5f, 0.5f}, {0.0f, layout.TopRowY()}, layout.levelPill});
    Panel(level, Colors::kPill, layout.levelPill.y * 0.5f, true);
    GameObject& levelLabel =
        Element(level, "LevelText",
                {{0.0f, 0.5f},
                 {0.0f, 0.5f},
                 {24.0f, 0.0f},
                 {layout.levelPill.x - layout.nextLevelBubble - 40.0f, layout.levelPill.y}});
    hud.levelText = &Label(levelLabel, "Level 1", 52.0f, Colors::kInk);
    GameObject& next = Element(
        level, "NextLevel", {{1.0f, 0.5f}, {1.0f, 0.5f}, {-18.0f, 0.0f}, glm::vec2(layout.nextLevelBubble)});
    Panel(next, Colors::kRibbon, layout.nextLevelBubble * 0.5f).circle = true;
    hud.nextLevelText = &Label(Stretched(next, "NextLevelText"), "2", 44.0f, Colors::kWhite);
    GameObject& bar =
        Element(level, "ProgressBar",
                {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 14.0f}, {layout.levelPill.x - 120.0f, 10.0f}});
    auto& fill = bar.AddComponent<FillPanel>();
    fill.fillImage = &Panel(bar, Colors::kRibbon, 5.0f);
    fill.SetFill(0.0f);
    hud.progressBarFillImage = &fill;

    auto& settings = RoundButton(
        safe, "SettingsButton",
        {{1.0f, 1.0f}, {1.0f, 0.5f}, {-layout.margin, layout.TopRowY()}, glm::vec2(layout.settings)},
        Icons::kCog);
    hud.settingsButton = &settings.GetGameObject();
}

// The countdown under the top row, with the freeze's slider and frost sparkles.
void BuildHudCountdown(GamePanel& hud, GameObject& safe, const HudLayout& layout) {
    // The countdown pulses around its centre, so its pivot is the centre.
    GameObject& timeOut =
        Element(safe, "TimeOut", {{0.5f, 1.0f}, {0.5f, 0.5f}, {0.0f, layout.CountdownY()}, layout.countdown});
    Panel(timeOut, Colors::kPill, layout.countdown.y * 0.5f, true);
    GameObject& clock =
        Element(timeOut, "Clock", {{0.0f, 0.5f}, {0.0f, 0.5f}, {30.0f, 0.0f}, {56.0f, 56.0f}});
    auto& clockIcon = Icon(clock, Icons::kClock, 52.0f, Colors::kSoftInk);
    GameObject& countdownText = Element(
        timeOut, "CountdownText",
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {28.0f, 0.0f}, {layout.countdown.x - 80.0f, layout.countdown.y}});
    auto& text = Label(countdownText, "02:00", 60.0f, Colors::kInk);
    GameObject& sliderObject =
        Element(timeOut, "FreezeSlider", {{0.5f, 0.0f}, {0.5f, 1.0f}, {0.0f, -14.0f}, layout.freezeSlider});
    auto& slider = sliderObject.AddComponent<Engine::UI::Slider>();
    slider.minValue = 0.0f;
    slider.maxValue = TimeController::kFreezeLength;
    slider.fillColor = Colors::kFreeze;
    slider.backColor = {1.0f, 1.0f, 1.0f, 0.55f};
    sliderObject.SetActive(false);
    auto& fx = Stretched(timeOut, "FreezeFX").AddComponent<Engine::UI::UIParticleEffect>();
    fx.color = {0.85f, 0.95f, 1.0f, 0.95f};
    fx.spread = layout.countdown + glm::vec2(60.0f, 20.0f);
    auto& countdown = timeOut.AddComponent<TimeController>();
    countdown.timerGroup = &timeOut.AddComponent<Engine::UI::CanvasGroup>();
    countdown.countdownText = &text;
    countdown.clockIcon = &clockIcon;
    countdown.digitsColor = Colors::kInk;
    countdown.iconColor = Colors::kSoftInk;
    countdown.warningColor = Colors::kAlarm;
    countdown.freezeSlider = &slider;
    countdown.FreezeFX = &fx;
    hud.TimeOut = &timeOut;
}

// Today's daily puzzle, one tap from any level: in the countdown's row, under the settings.
void BuildHudDailyButton(GamePanel& hud, GameObject& safe, const HudLayout& layout) {
    auto& daily =
        RoundButton(safe, "DailyButton",
                    {{1.0f, 1.0f},
                     {1.0f, 0.5f},
                     {-layout.margin - (layout.settings - layout.daily) * 0.5f, layout.CountdownY()},
                     glm::vec2(layout.daily)},
                    Icons::kCalendar);
    hud.dailyButton = &daily.GetGameObject();
    Engine::Handle<GamePanel> hudHandle(&hud);
    daily.onClick = [hudHandle] {
        if (hudHandle) hudHandle->HandleDaily();
    };
}

// The booster row: one slot per booster, the first at the left edge,
// the last at the right edge and the rest spaced evenly between them.
// A booster's hint shows under the countdown, clear of the shelf.
void BuildHudBoosterRow(GamePanel& hud, GameObject& safe, const HudLayout& layout,
                        const std::vector<Boosters::BoosterDef>& boosters) {
    auto& bottomRect = Stretched(safe, "BottomPanel");
    auto* rect = bottomRect.GetComponent<Engine::UI::RectTransform>();
    rect->anchorMax = {1.0f, 0.0f};
    rect->pivot = {0.5f, 0.0f};
    rect->size = {-2.0f * layout.margin, layout.bottomHeight};
    rect->anchoredPosition = {0.0f, layout.margin};
    hud.bottompanel = &bottomRect;
    const size_t count = boosters.size();
    for (size_t i = 0; i < count; ++i) {
        const float along = count == 1 ? 0.5f : float(i) / float(count - 1);
        GameObject& slot = Element(
            bottomRect, "BoosterSlot" + std::to_string(i),
            {{along, 0.0f}, {along, 0.0f}, {0.0f, layout.boosterLift}, glm::vec2(layout.boosterSlot)});
        BoosterController& booster = BoosterButton(slot, boosters[i]);
        if (!boosters[i].hint.empty())
            booster.Hint =
                &BoosterHint(safe, boosters[i].hint, layout.CountdownY() - layout.countdown.y * 0.5f - 30.0f);
    }
}

// The HUD: level pill, coins and settings at the top, countdown below them,
// the bottom panel's booster slots at the bottom.
GamePanel& BuildHud(GameObject& canvas, const std::vector<Boosters::BoosterDef>& boosters) {
    const HudLayout layout;
    auto& hud = PanelObject<GamePanel>(canvas, "GamePanel", 0.3f, 0.3f, true);
    BuildFreezeLook(hud.GetGameObject());
    GameObject& safe = Stretched(hud.GetGameObject(), "SafeArea");
    safe.AddComponent<SafeArea>();
    BuildHudTopRow(hud, safe, layout);
    BuildHudCountdown(hud, safe, layout);
    BuildHudDailyButton(hud, safe, layout);
    BuildHudBoosterRow(hud, safe, layout, boosters);
    return hud;
}

// The card both result panels share: a dimmed screen, a white card with a
// ribbon holding "Level n", a big picture, a title and a line under it.
struct Card {
    GameObject* card = nullptr;
    Engine::UI::Text* levelText = nullptr;
    GameObject* body = nullptr;
};

Card BuildCard(GameObject& panel, glm::vec4 ribbonColor) {
    struct {
        glm::vec2 card{860.0f, 1000.0f};
        float cardRadius = 70.0f;
        glm::vec2 ribbon{640.0f, 150.0f};
        float levelSize = 70.0f;
    } layout;
    GameObject& dim = Stretched(panel, "Dim");
    Panel(dim, Colors::kDim, 0.0f).raycastTarget = true;
    GameObject& card = FittedCard(panel, layout.card, 30.0f, layout.ribbon.y);
    Panel(card, Colors::kCard, layout.cardRadius, true).shadowOffset = 14.0f;
    GameObject& ribbon = Element(card, "Ribbon", {{0.5f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, layout.ribbon});
    Panel(ribbon, ribbonColor, layout.ribbon.y * 0.5f, true);
    auto& level = Label(Stretched(ribbon, "LevelText"), "Level 1", layout.levelSize, Colors::kWhite);
    return {&card, &level, &card};
}

// A star of the win panel: a grey slot (an outline of a darker grey around a
// pale face) with the gold star over it, which the panel pops in when earned.
GameObject& StarSlot(GameObject& card, const Place& place) {
    struct {
        float face = 0.84f;  // of the slot: the rim shows around it
        glm::vec4 slotRim{0.80f, 0.77f, 0.87f, 1.0f};
        glm::vec4 slotFace{0.93f, 0.91f, 0.98f, 1.0f};
    } look;
    const float size = place.size.y;
    GameObject& slot = Element(card, "Star", place);
    const auto layer = [&](GameObject& parent, const char* name, float share, glm::vec4 color) {
        Icon(Stretched(parent, name), Icons::kStar, size * share, color);
    };
    layer(slot, "SlotRim", 1.0f, look.slotRim);
    layer(slot, "SlotFace", look.face, look.slotFace);
    GameObject& fill = Stretched(slot, "Fill");
    layer(fill, "Rim", 1.0f, Colors::kGoldRim);
    layer(fill, "Face", look.face, Colors::kGold);
    fill.SetActive(false);
    return fill;
}

WinPanel& BuildWinPanel(GameObject& canvas) {
    struct {
        float starsY = -230.0f;  // below the card's top
        float smallStar = 160.0f, bigStar = 215.0f, starSpread = 200.0f, starLift = 36.0f;
        float titleY = -420.0f;
        glm::vec2 coinsPill{460.0f, 124.0f};
        float coinsY = -565.0f;
        float timeY = -680.0f;
        float timeSize = 42.0f;
        glm::vec2 button{370.0f, 170.0f};  // Next and Daily, side by side
        float besideX = 200.0f;            // either side of the card's centre
        float nextY = 80.0f;               // above the card's bottom
        float labelSize = 56.0f;           // the narrower buttons' type, so label and icon keep apart
        float labelX = -32.0f;
    } layout;
    const auto narrow = [&layout](Engine::UI::Button& button) {
        GameObject& face = *button.GetGameObject().FindChild("Face");
        GameObject& label = *face.FindChild("Label");
        label.GetComponent<Engine::UI::Text>()->fontSize = layout.labelSize;
        label.GetComponent<Engine::UI::RectTransform>()->anchoredPosition.x = layout.labelX;
        face.FindChild("Icon")->GetComponent<Engine::UI::Text>()->fontSize = layout.labelSize * 0.95f;
    };
    auto& win = PanelObject<WinPanel>(canvas, "WinPanel", 0.3f, 0.25f, false);
    Card card = BuildCard(win.GetGameObject(), Colors::kRibbon);
    win.levelText = card.levelText;
    // Left to right; the middle star is bigger and lifted.
    for (size_t k = 0; k < win.starFills.size(); ++k) {
        const float side = float(k) - 1.0f;
        const bool middle = k == 1;
        win.starFills[k] = &StarSlot(
            *card.card, {{0.5f, 1.0f},
                         {0.5f, 0.5f},
                         {side * layout.starSpread, layout.starsY + (middle ? layout.starLift : 0.0f)},
                         glm::vec2(middle ? layout.bigStar : layout.smallStar)});
    }
    win.titleText = &Label(
        Element(*card.card, "Title", {{0.5f, 1.0f}, {0.5f, 0.5f}, {0.0f, layout.titleY}, {760.0f, 100.0f}}),
        "Level Complete!", 68.0f, Colors::kInk);
    GameObject& coins =
        Element(*card.card, "Coins", {{0.5f, 1.0f}, {0.5f, 0.5f}, {0.0f, layout.coinsY}, layout.coinsPill});
    Panel(coins, Colors::kTint, layout.coinsPill.y * 0.5f);
    Coin(coins, "Coin", {{0.0f, 0.5f}, {0.0f, 0.5f}, {22.0f, 0.0f}, {}}, 88.0f);
    GameObject& amount =
        Element(coins, "Amount", {{0.5f, 0.5f}, {0.5f, 0.5f}, {40.0f, 0.0f}, {300.0f, layout.coinsPill.y}});
    auto& counter = amount.AddComponent<IncrementText>();
    counter.myText = &Label(amount, "+0", 64.0f, Colors::kInk);
    counter.before = "+";
    win.coinsText = &counter;
    win.timeText =
        &Label(Element(*card.card, "Time",
                       {{0.5f, 1.0f}, {0.5f, 0.5f}, {0.0f, layout.timeY}, {760.0f, layout.timeSize * 1.4f}}),
               "", layout.timeSize, Colors::kSoftInk);
    // Next is the panel's first button (players and the autoplay bot look for it first).
    auto& next = PillButton(*card.card, "NextButton",
                            {{0.5f, 0.0f}, {0.5f, 0.0f}, {layout.besideX, layout.nextY}, layout.button},
                            Colors::kGreen, "Next", Icons::kPlay);
    narrow(next);
    Engine::Handle<WinPanel> self(&win);
    next.onClick = [self] {
        if (self) self->HandleNextLevel();
    };
    auto& daily = PillButton(*card.card, "DailyButton",
                             {{0.5f, 0.0f}, {0.5f, 0.0f}, {-layout.besideX, layout.nextY}, layout.button},
                             Colors::kOrange, "Daily", Icons::kCalendar);
    narrow(daily);
    GameObject& dailyFace = *daily.GetGameObject().FindChild("Face");
    win.dailyLabel = dailyFace.FindChild("Label")->GetComponent<Engine::UI::Text>();
    win.dailyIcon = dailyFace.FindChild("Icon")->GetComponent<Engine::UI::Text>();
    daily.onClick = [self] {
        if (self) self->HandleDaily();
    };
    win.entrance = &Entrance(*card.card);
    return win;
}

FailPanel& BuildFailPanel(GameObject& canvas) {
    struct {
        float pictureY = -260.0f;
        float picture = 250.0f;
        float titleY = -470.0f;
        float subtitleY = -570.0f;
        glm::vec2 button{370.0f, 170.0f};  // Retry and the second chance, side by side
        float besideX = 200.0f;            // either side of the card's centre
        float buttonsY = 80.0f;            // above the card's bottom
        float labelSize = 56.0f;           // the narrower buttons' type, so label and icon keep apart
        float labelX = -32.0f;
        glm::vec2 priceTag{168.0f, 64.0f};  // hanging from the second chance's lower edge
        float priceTagY = -6.0f;
        float coin = 50.0f;
        float padlock = 72.0f;
        float leave = 120.0f;  // the daily level's way back, on the card's corner
    } layout;
    const auto narrow = [&layout](Engine::UI::Button& button) {
        GameObject& face = *button.GetGameObject().FindChild("Face");
        GameObject& label = *face.FindChild("Label");
        label.GetComponent<Engine::UI::Text>()->fontSize = layout.labelSize;
        label.GetComponent<Engine::UI::RectTransform>()->anchoredPosition.x = layout.labelX;
        face.FindChild("Icon")->GetComponent<Engine::UI::Text>()->fontSize = layout.labelSize * 0.95f;
    };
    auto& fail = PanelObject<FailPanel>(canvas, "FailPanel", 0.3f, 0.25f, false);
    Card card = BuildCard(fail.GetGameObject(), Colors::kOrange);
    fail.levelText = card.levelText;
    GameObject& picture =
        Element(*card.card, "Picture",
                {{0.5f, 1.0f}, {0.5f, 0.5f}, {0.0f, layout.pictureY}, glm::vec2(layout.picture)});
    Panel(picture, Colors::kTint, layout.picture * 0.5f).circle = true;
    Icon(Stretched(picture, "Clock"), Icons::kClock, layout.picture * 0.62f, Colors::kOrange);
    Label(Element(*card.card, "Title", {{0.5f, 1.0f}, {0.5f, 0.5f}, {0.0f, layout.titleY}, {760.0f, 100.0f}}),
          "Time's up!", 72.0f, Colors::kInk);
    Label(Element(*card.card, "Subtitle",
                  {{0.5f, 1.0f}, {0.5f, 0.5f}, {0.0f, layout.subtitleY}, {760.0f, 80.0f}}),
          "Give it another go", 44.0f, Colors::kSoftInk);
    // Retry is the panel's first button (players and the autoplay bot look for it first);
    // it moves aside when the second chance stands beside it.
    auto& retry = PillButton(*card.card, "RetryButton",
                             {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, layout.buttonsY}, layout.button},
                             Colors::kOrange, "Retry", Icons::kRedo);
    narrow(retry);
    fail.retryRect = retry.GetGameObject().GetComponent<Engine::UI::RectTransform>();
    fail.retryBesideX = layout.besideX;
    Engine::Handle<FailPanel> self(&fail);
    retry.onClick = [self] {
        if (self) self->HandleRestartButton();
    };

    auto& chance = PillButton(*card.card, "SecondChanceButton",
                              {{0.5f, 0.0f}, {0.5f, 0.0f}, {-layout.besideX, layout.buttonsY}, layout.button},
                              Colors::kGreen, "+20 s", Icons::kClock);
    narrow(chance);
    GameObject& chanceObject = chance.GetGameObject();
    fail.secondChanceButton = &chance;
    fail.secondChanceLabel =
        chanceObject.FindChild("Face")->FindChild("Label")->GetComponent<Engine::UI::Text>();
    // Locked while the balance is short: the face dimmed, a padlock on its corner; the
    // price tag stays bright over it, saying what is missing.
    GameObject& lock = Stretched(chanceObject, "Lock");
    Panel(lock, {0.20f, 0.16f, 0.30f, 0.55f}, layout.button.y * 0.5f);
    GameObject& padlock =
        Element(lock, "Padlock", {{1.0f, 1.0f}, {0.5f, 0.5f}, {-30.0f, -12.0f}, glm::vec2(layout.padlock)});
    Panel(padlock, Colors::kWhite, layout.padlock * 0.5f, true).circle = true;
    Icon(Stretched(padlock, "Glyph"), Icons::kLock, layout.padlock * 0.55f, Colors::kInk);
    GameObject& tag = Element(chanceObject, "Price",
                              {{0.5f, 0.0f}, {0.5f, 0.5f}, {0.0f, layout.priceTagY}, layout.priceTag});
    Panel(tag, Colors::kPill, layout.priceTag.y * 0.5f, true);
    Coin(tag, "Coin", {{0.0f, 0.5f}, {0.0f, 0.5f}, {10.0f, 0.0f}, {}}, layout.coin);
    fail.secondChancePrice = &Label(
        Element(tag, "Amount", {{0.0f, 0.5f}, {0.0f, 0.5f}, {72.0f, 0.0f}, {88.0f, layout.priceTag.y}}),
        "100", layout.priceTag.y * 0.62f, Colors::kInk, Engine::TextAlign::Left);
    fail.secondChanceLock = &lock;
    chance.onClick = [self] {
        if (self) self->HandleSecondChance();
    };
    chanceObject.SetActive(false);
    // A daily level lost: the corner's cross goes back to the player's own level.
    auto& leave =
        RoundButton(*card.card, "LeaveDailyButton",
                    {{1.0f, 1.0f}, {0.5f, 0.5f}, {-30.0f, -30.0f}, glm::vec2(layout.leave)}, Icons::kClose);
    leave.onClick = [self] {
        if (self) self->HandleLeaveDaily();
    };
    fail.leaveDailyButton = &leave.GetGameObject();
    leave.GetGameObject().SetActive(false);
    fail.entrance = &Entrance(*card.card);
    return fail;
}

// The iris: the screen painted around a circle whose width the script animates.
LoadingPanel& BuildIris(GameObject& canvas) {
    struct {
        float openWidth = 3400.0f;  // more than the diagonal of the tallest canvas
        float closeTime = 0.45f, openTime = 0.55f;
    } layout;
    GameObject& object = Stretched(canvas, "LoadingPanel");
    auto& loading = object.AddComponent<LoadingPanel>();
    loading.appearTime = layout.closeTime;
    loading.disappearTime = layout.openTime;
    GameObject& iris =
        Element(object, "Iris", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, glm::vec2(layout.openWidth)});
    auto& cover = Panel(iris, Colors::kIris, 0.0f);
    cover.invert = true;
    cover.raycastTarget = true;
    loading.looneyToons = &iris.AddComponent<LooneyToonsScript>();
    return loading;
}

}  // namespace

std::unique_ptr<GameObject> MakeCurrencyCounter() {
    auto root = std::make_unique<GameObject>("CurrencyUI");
    root->AddComponent<Engine::UI::RectTransform>().Stretch();
    GameObject& punch = Stretched(*root, "Punch");
    Panel(punch, Colors::kPill, 52.0f, true);
    GameObject& coin = Coin(punch, "Coin", {{0.0f, 0.5f}, {0.0f, 0.5f}, {10.0f, 0.0f}, {}}, 84.0f);
    GameObject& amount =
        Element(punch, "Amount", {{0.0f, 0.5f}, {0.0f, 0.5f}, {110.0f, 0.0f}, {140.0f, 100.0f}});
    auto& counter = root->AddComponent<CurrencyUI>();
    counter.currencyAmountText = &Label(amount, "0", 54.0f, Colors::kInk, Engine::TextAlign::Left);
    counter.currencyImage = coin.GetComponent<Engine::UI::Image>();
    counter.flyCurrencyTargetTransform = &coin;
    counter.punchAnimationParent = &punch;
    return root;
}

GameObject& BuildCanvas(Engine::Scene& scene, const std::vector<Boosters::BoosterDef>& boosters) {
    GameObject& canvas = scene.CreateObject("Canvas");
    auto& scaler = canvas.AddComponent<Engine::UI::Canvas>();
    scaler.referenceResolution = {1080.0f, 1920.0f};
    // A wide window gets the phone's HUD at the size of its height, not one
    // stretched to the width that would leave the level no room.
    scaler.scaleMode = Engine::UI::Canvas::ScaleMode::ShorterSide;
    GameObject& freezeVolume = scene.CreateObject("Freeze Volume");
    auto& volume = freezeVolume.AddComponent<Engine::PostProcessVolume>();
    volume.vignetteIntensity = 0.0f;
    volume.vignetteColor = {0.08f, 0.30f, 0.55f};
    freezeVolume.AddComponent<FreezeVolumeController>().globalVolume = &volume;
    auto& menu = canvas.AddComponent<MenuManager>();
    menu.gamePanel = &BuildHud(canvas, boosters);
    BuildDragHint(menu.gamePanel->GetGameObject());
    BuildHintBanner(menu.gamePanel->GetGameObject());
    menu.successPanel = &BuildWinPanel(canvas);
    menu.failPanel = &BuildFailPanel(canvas);
    menu.tutorialPanel = &BuildTutorialPanel(canvas);
    menu.settingsPanel = &BuildSettingsPanel(canvas);
    menu.loadingPanel = &BuildIris(canvas);
    BuildNoticeBanner(canvas);
    BuildGamepadPointer(canvas);
    Engine::Handle<MenuManager> menuHandle(&menu);
    menu.gamePanel->settingsButton->GetComponent<Engine::UI::Button>()->onClick = [menuHandle] {
        if (menuHandle) menuHandle->OpenSettings();
    };
    return canvas;
}

}  // namespace Socketfall::Ui
