#include "game/scenes/ui_panels.h"

#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/animator.h"
#include "game/art/icons.h"
#include "game/gameplay/drag_hint.h"
#include "game/gameplay/hint_banner.h"
#include "game/scenes/ui_widgets.h"
#include "game/ui/gamepad_pointer.h"
#include "game/ui/hx_controls.h"
#include "game/ui/notice_banner.h"
#include "game/ui/settings_panel.h"

namespace Socketfall::Ui {

using namespace Corvanta::Managers::Menu;
using Corvanta::Extensions::HXToggle;
using Engine::GameObject;
namespace Icons = Socketfall::Art::Icons;

namespace {

struct ToggleLook {
    glm::vec2 track{184.0f, 96.0f};
    float knob = 78.0f;
    float travel = 44.0f;  // the knob's centre either side of the track's centre
};

// A switch: a pill track with a round knob that slides from left (off) to right (on).
HXToggle& Toggle(GameObject& parent, const char* name, const Place& place) {
    const ToggleLook look;
    GameObject& object = Element(parent, name, {place.anchor, place.pivot, place.position, look.track});
    auto& track = Panel(object, Colors::kGreen, look.track.y * 0.5f);
    track.raycastTarget = true;
    GameObject& knobObject =
        Element(object, "Knob", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, glm::vec2(look.knob)});
    auto& knob = Panel(knobObject, Colors::kWhite, look.knob * 0.5f, true);
    knob.circle = true;
    knob.shadowOffset = 3.0f;
    auto& toggle = object.AddComponent<HXToggle>();
    toggle.icon = &knob;
    toggle.track = &track;
    toggle.activeSprite.color = Colors::kWhite;
    toggle.passiveSprite.color = {0.97f, 0.96f, 1.0f, 1.0f};
    toggle.trackOnColor = Colors::kGreen;
    toggle.trackOffColor = {0.80f, 0.77f, 0.87f, 1.0f};
    toggle.enabledPosition = {look.travel, 0.0f};
    toggle.disablePosition = {-look.travel, 0.0f};
    return toggle;
}

// The settings card's measures, in canvas pixels.
struct SettingsLayout {
    glm::vec2 card{860.0f, 1240.0f};
    float cardRadius = 70.0f;
    glm::vec2 ribbon{600.0f, 150.0f};
    float close = 110.0f;
    float firstRowY = -215.0f;  // below the card's top
    float rowStep = 165.0f;
    glm::vec2 row{740.0f, 140.0f};
    float iconBubble = 104.0f;
    glm::vec2 restart{580.0f, 170.0f};
    float restartY = 170.0f;  // above the card's bottom
    glm::vec2 link{280.0f, 80.0f};
    float linksY = 50.0f;
};

// The dim behind and the white card with its "Settings" ribbon and close button; returns the card.
GameObject& BuildSettingsCard(SettingsPanel& panel, const SettingsLayout& layout) {
    GameObject& object = panel.GetGameObject();
    // The dim takes every press, so nothing behind the card can be dragged while paused.
    Panel(Stretched(object, "Dim"), Colors::kDim, 0.0f).raycastTarget = true;
    GameObject& card = FittedCard(object, layout.card, 20.0f, layout.ribbon.y);
    panel.card = &card;
    Panel(card, Colors::kCard, layout.cardRadius, true).shadowOffset = 14.0f;
    GameObject& ribbon = Element(card, "Ribbon", {{0.5f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, layout.ribbon});
    Panel(ribbon, Colors::kRibbon, layout.ribbon.y * 0.5f, true);
    Label(Stretched(ribbon, "Title"), "Settings", 72.0f, Colors::kWhite);

    Engine::Handle<SettingsPanel> self(&panel);
    auto& close =
        RoundButton(card, "CloseButton",
                    {{1.0f, 1.0f}, {0.5f, 0.5f}, {-30.0f, -30.0f}, glm::vec2(layout.close)}, Icons::kClose);
    close.onClick = [self] {
        if (self) self->Exit();
    };
    return card;
}

// One row per switch: an icon in a bubble, its name and the switch.
void BuildSettingsSwitches(SettingsPanel& panel, GameObject& card, const SettingsLayout& layout) {
    struct Row {
        const char* name;
        const char* label;
        const char* icon;
        Engine::Handle<HXToggle> SettingsPanel::*toggle;
    };
    const Row rows[] = {{"Sound", "Sound", Icons::kVolume, &SettingsPanel::soundToggle},
                        {"Music", "Music", Icons::kMusic, &SettingsPanel::musicToggle},
                        {"Vibration", "Vibration", Icons::kMobile, &SettingsPanel::vibToggle},
                        {"Timer", "Timer", Icons::kClock, &SettingsPanel::timerToggle}};
    float y = layout.firstRowY;
    for (const Row& row : rows) {
        GameObject& line = Element(card, row.name, {{0.5f, 1.0f}, {0.5f, 0.5f}, {0.0f, y}, layout.row});
        Panel(line, Colors::kTint, layout.row.y * 0.5f);
        GameObject& bubble =
            Element(line, "Icon", {{0.0f, 0.5f}, {0.0f, 0.5f}, {18.0f, 0.0f}, glm::vec2(layout.iconBubble)});
        Panel(bubble, Colors::kRibbon, layout.iconBubble * 0.5f).circle = true;
        Icon(Stretched(bubble, "Glyph"), row.icon, layout.iconBubble * 0.5f, Colors::kWhite);
        Label(Element(line, "Label", {{0.0f, 0.5f}, {0.0f, 0.5f}, {150.0f, 0.0f}, {360.0f, layout.row.y}}),
              row.label, 56.0f, Colors::kInk, Engine::TextAlign::Left);
        panel.*row.toggle = &Toggle(line, "Toggle", {{1.0f, 0.5f}, {1.0f, 0.5f}, {-24.0f, 0.0f}, {}});
        y -= layout.rowStep;
    }
}

// Restart, and under it the quiet text links.
void BuildSettingsActions(SettingsPanel& panel, GameObject& card, const SettingsLayout& layout) {
    Engine::Handle<SettingsPanel> self(&panel);
    auto& restart = PillButton(card, "RestartButton",
                               {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, layout.restartY}, layout.restart},
                               Colors::kOrange, "Restart", Icons::kRedo);
    restart.onClick = [self] {
        if (self) self->Restart();
    };
    // Quiet text links: they open nothing yet.
    const struct {
        const char* name;
        const char* text;
        float x;
        void (SettingsPanel::*action)();
    } links[] = {{"PrivacyButton", "Privacy", -170.0f, &SettingsPanel::Privacy},
                 {"RatingButton", "Rate us", 170.0f, &SettingsPanel::Rating}};
    for (const auto& link : links) {
        GameObject& linkObject =
            Element(card, link.name, {{0.5f, 0.0f}, {0.5f, 0.0f}, {link.x, layout.linksY}, layout.link});
        Label(linkObject, link.text, 40.0f, Colors::kSoftInk);
        auto& button = linkObject.AddComponent<Corvanta::Extensions::HXButton>();
        button.onClick = [self, action = link.action] {
            if (self) (self.Get()->*action)();
        };
    }
}

// The card grows in with a little overshoot and shrinks away; both in real time.
void BuildSettingsMotion(SettingsPanel& panel, GameObject& card) {
    auto& animator = card.AddComponent<Engine::UI::Animator>();
    animator.AddState("Open", [](GameObject& o) {
        o.GetTransform().SetLocalScale(glm::vec3(0.85f));
        return Engine::TweenScale(Engine::System<Engine::TweenSystem>(), o.GetTransform(), glm::vec3(1.0f),
                                  0.35f)
            .SetEase(Engine::Ease::OutBack);
    });
    animator.AddState("Close", [](GameObject& o) {
        return Engine::TweenScale(Engine::System<Engine::TweenSystem>(), o.GetTransform(), glm::vec3(0.9f),
                                  0.2f)
            .SetEase(Engine::Ease::InQuad);
    });
    panel.animator = &animator;
}

}  // namespace

SettingsPanel& BuildSettingsPanel(GameObject& canvas) {
    const SettingsLayout layout;
    GameObject& object = Stretched(canvas, "SettingsPanel");
    HiddenGroup(object);
    auto& panel = object.AddComponent<SettingsPanel>();
    panel.appearTime = 0.25f;
    panel.disappearTime = 0.2f;
    GameObject& card = BuildSettingsCard(panel, layout);
    BuildSettingsSwitches(panel, card, layout);
    BuildSettingsActions(panel, card, layout);
    BuildSettingsMotion(panel, card);
    object.SetActive(false);
    return panel;
}

TutorialPanel& BuildTutorialPanel(GameObject& canvas) {
    struct {
        glm::vec2 hint{760.0f, 170.0f};
        float hintY = 430.0f;  // above the screen's bottom
        float hand = 110.0f;
    } layout;
    GameObject& object = Stretched(canvas, "TutorialPanel");
    HiddenGroup(object);
    auto& panel = object.AddComponent<TutorialPanel>();
    // In the enumeration's order after None.
    const struct {
        const char* name;
        const char* icon;
        const char* text;
    } hints[] = {{"Tap", Icons::kHandPointer, "Tap to play"},
                 {"HoldDown", Icons::kHandPaper, "Hold to play"},
                 {"Swipe", Icons::kArrowsVertical, "Swipe to play"},
                 {"Swerve", Icons::kArrows, "Drag to play"},
                 {"HorizontalSwerve", Icons::kArrowsHorizontal, "Slide to play"}};
    for (const auto& hint : hints) {
        GameObject& card =
            Element(object, hint.name, {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, layout.hintY}, layout.hint});
        Panel(card, Colors::kPill, layout.hint.y * 0.5f, true);
        Icon(Element(card, "Hand", {{0.0f, 0.5f}, {0.0f, 0.5f}, {40.0f, 0.0f}, glm::vec2(layout.hand)}),
             hint.icon, layout.hand * 0.8f, Colors::kRibbon);
        Label(Element(card, "Text", {{0.5f, 0.5f}, {0.5f, 0.5f}, {60.0f, 0.0f}, {560.0f, layout.hint.y}}),
              hint.text, 62.0f, Colors::kInk);
        card.SetActive(false);
        panel.tutorialPanels.emplace_back(&card);
    }
    return panel;
}

void BuildDragHint(GameObject& hud) {
    struct {
        float hand = 150.0f;
        glm::vec2 fingertip{0.36f, 0.92f};  // of the glyph's box, from its lower left
    } layout;
    GameObject& layer = Stretched(hud, "DragHint");
    auto& hint = layer.AddComponent<DragHint>();
    GameObject& hand =
        Element(layer, "Hand", {{0.0f, 0.0f}, layout.fingertip, {0.0f, 0.0f}, glm::vec2(layout.hand)});
    Icon(hand, Icons::kHandPointer, layout.hand, Colors::kInk);
    hand.SetActive(false);
    hint.hand = &hand;
}

void BuildGamepadPointer(GameObject& canvas) {
    struct {
        float rim = 88.0f;
        float fill = 66.0f;
        float dot = 20.0f;
    } layout;
    GameObject& layer = Stretched(canvas, "GamepadPointer");
    auto& view = layer.AddComponent<GamepadPointer>();
    // A ringed target, not a hand: the first level's hint already shows a hand.
    GameObject& pointer =
        Element(layer, "Pointer", {{0.0f, 0.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, glm::vec2(layout.rim)});
    // Dark rim, light fill: seen over the light cards and the dark iris alike.
    Panel(Stretched(pointer, "Rim"), Colors::kInk, layout.rim * 0.5f, true).circle = true;
    GameObject& fill =
        Element(pointer, "Fill", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, glm::vec2(layout.fill)});
    Engine::UI::Image& disc = Panel(fill, Colors::kWhite, layout.fill * 0.5f);
    disc.circle = true;
    GameObject& dot =
        Element(pointer, "Dot", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, glm::vec2(layout.dot)});
    Panel(dot, Colors::kInk, layout.dot * 0.5f).circle = true;
    pointer.SetActive(false);
    view.pointer = &pointer;
    view.ring = &disc;
    view.restColor = Colors::kWhite;
    view.pressedColor = Colors::kRibbon;
}

void BuildHintBanner(GameObject& hud) {
    struct {
        glm::vec2 size{940.0f, 124.0f};
        float y = -300.0f;  // below the top, under the countdown
        float text = 50.0f;
    } layout;
    GameObject& layer = Stretched(hud, "HintBanner");
    auto& banner = layer.AddComponent<HintBanner>();
    GameObject& pill = Element(layer, "Banner", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, layout.y}, layout.size});
    Panel(pill, Colors::kPill, layout.size.y * 0.5f, true);
    // The banner only tells; presses go through to the plugs and stages under it.
    auto& group = pill.AddComponent<Engine::UI::CanvasGroup>();
    group.blocksRaycasts = false;
    group.interactable = false;
    group.SetAlpha(0.0f);
    auto& text =
        Label(Element(pill, "Text", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {880.0f, layout.size.y}}), "",
              layout.text, Colors::kInk);
    pill.SetActive(false);
    banner.group = &group;
    banner.label = &text;
}

void BuildNoticeBanner(GameObject& canvas) {
    struct {
        glm::vec2 size{1000.0f, 120.0f};
        float y = -40.0f;  // below the top of the screen
        float text = 44.0f;
    } layout;
    GameObject& layer = Stretched(canvas, "NoticeBanner");
    auto& banner = layer.AddComponent<Corvanta::Managers::Menu::NoticeBanner>();
    GameObject& pill = Element(layer, "Banner", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, layout.y}, layout.size});
    Panel(pill, Colors::kInk, layout.size.y * 0.5f, true);
    // It only tells: presses go through to whatever is under it.
    auto& group = pill.AddComponent<Engine::UI::CanvasGroup>();
    group.blocksRaycasts = false;
    group.interactable = false;
    group.SetAlpha(0.0f);
    auto& text =
        Label(Element(pill, "Text", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {940.0f, layout.size.y}}), "",
              layout.text, Colors::kWhite);
    pill.SetActive(false);
    banner.group = &group;
    banner.label = &text;
}

}  // namespace Socketfall::Ui
