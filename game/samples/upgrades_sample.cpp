// upgrades: two authored upgrades on their buttons, paid in coins; a tap on the
// table drops coins that jump out, land and fly into the counter or float up as "+N".

#include <memory>

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/scene/camera_component.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_renderer.h"
#include "game/core/event_runner.h"
#include "game/core/main_manager.h"
#include "game/economy/currency_manager.h"
#include "game/economy/upgrades.h"
#include "game/pool/currency_drop_manager.h"
#include "game/pool/pool_config.h"
#include "game/pool/pooling_manager.h"
#include "game/samples/samples.h"
#include "game/scenes/ui_screens.h"
#include "game/scenes/ui_widgets.h"
#include "game/ui/game_panel.h"
#include "game/ui/menu_manager.h"

namespace Socketfall::Samples {

namespace {

using namespace Corvanta::Managers;
using namespace HX::GameMechanics::IncrementalIdle;
using Engine::GameObject;
using Ui::Place;

// The sample's authored assets, kept alive with the scene: the coins and the pool rows.
class UpgradesSampleAssets : public Engine::Component {
public:
    // The hub holds a plain pointer to this wallet, and the pooling manager one to the data below,
    // so both live in a component of the managers object and not in BuildUpgrades' locals.
    CurrencyManager wallet;
    Pool::ScriptablePooling pooling;
    // Filled by BuildUpgrades in row order. Handles are used so that a button destroyed earlier is
    // skipped by Reshow.
    std::vector<Engine::Handle<UpgradeButton>> buttons;
    int frames = 0;

    // A button shows its value when it is enabled: once the panel has read the
    // upgrades (on the first frame), each is switched on afresh to show it.
    void Update() override {
        // The count is raised before the test, so the refresh runs once, on the second Update; by
        // then the panel has had a whole frame to read its upgrades.
        if (++frames != 2) return;
        for (const auto& b : buttons) Reshow(b);
    }
    // Switching the object off and on makes the button run its enable step again, which redraws
    // its texts. Both the first refresh and each OnLevelUp callback come through here.
    static void Reshow(const Engine::Handle<UpgradeButton>& button) {
        if (!button) return;
        button->GetGameObject().SetActive(false);
        button->GetGameObject().SetActive(true);
    }
};

// A tap on the table (not on a button) drops coins: one flies to the counter,
// one floats up as a "+N" label, alternately.
class DropOnTap : public Engine::Component {
public:
    // Coins handed to the drop manager with each tap, whichever way the drop is shown.
    int amount = 25;
    float jumpPower = 1.0f, jumpTime = 0.6f, endDelay = 0.5f;
    // Counts completed drops; its parity picks the kind. Even counts (0, 2, ...) send a Coin with
    // fly set, odd ones a Diamond without it.
    int drops = 0;

    void Update() override {
        const Engine::Input* input = Engine::FindSystem<Engine::Input>();
        Engine::CameraComponent* camera = Engine::CameraComponent::Main();
        if (!input || !camera || !input->GetMouseButtonDown(0)) return;
        if (Engine::UI::HitTest(input->MousePosition())) return;  // a button took it
        const Engine::Ray ray = camera->ScreenPointToRay(input->MousePosition());
        // A level or rising ray never meets the ground ahead of the camera, and a direction.y of 0
        // would divide by zero on the next line.
        if (ray.direction.y >= 0.0f) return;
        // Solves origin.y + t * direction.y = 0 for the plane y = 0, the table's top. From a
        // height of 11 with direction.y = -0.8, t is 13.75.
        const glm::vec3 floor = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
        auto* effects = MainManager::Instance()->currencyDropManager;
        if (!effects) return;
        const bool fly = drops % 2 == 0;
        effects->CurrencyDropElement(fly ? Corvanta::Managers::CurrencyDropElement::Coin
                                         : Corvanta::Managers::CurrencyDropElement::Diamond,
                                     floor + glm::vec3(0.0f, 0.3f, 0.0f), 1.0f, amount, 0, fly, endDelay,
                                     jumpPower, jumpTime);
        // Raised only after a drop was really requested, so ignored taps do not upset the
        // alternation.
        ++drops;
    }
};

// Both curves run from (0, 0) to (1, 1), so the name changes the shape between the ends but not
// the ends themselves. Names are matched exactly, and any other is reported against the row's
// "curve" field.
Engine::AnimationCurve CurveNamed(const JsonFields& f) {
    const std::string name = f.String("curve");
    if (name == "linear") return Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    if (name == "easeInOut") return Engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    f.Fail("curve", "is \"" + name + "\"; expected \"linear\" or \"easeInOut\"");
    return {};
}

// One upgrade's card: title, level, value and the price on a buy button.
UpgradeButton& UpgradeCard(GameObject& parent, const JsonFields& f, const JsonFields& look, float y,
                           std::shared_ptr<UpgradeItemData> item) {
    GameObject& card =
        Ui::Element(parent, item->name, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, y}, {860.0f, 250.0f}});
    Ui::Panel(card, Ui::Colors::kCard, 60.0f, true);
    Ui::Label(Ui::Element(card, "Title", {{0.0f, 0.5f}, {0.0f, 0.5f}, {50.0f, 45.0f}, {360.0f, 90.0f}}),
              f.String("title"), 64.0f, Ui::Colors::kInk, Engine::TextAlign::Left);
    // The "0" here, like those of the value and the price below, only holds the place until
    // UpgradeButton writes the real figures.
    auto& level =
        Ui::Label(Ui::Element(card, "Level", {{0.0f, 0.5f}, {0.0f, 0.5f}, {50.0f, -50.0f}, {160.0f, 70.0f}}),
                  "0", 48.0f, Ui::Colors::kSoftInk, Engine::TextAlign::Left);
    auto& value =
        Ui::Label(Ui::Element(card, "Value", {{0.0f, 0.5f}, {0.0f, 0.5f}, {230.0f, -50.0f}, {200.0f, 70.0f}}),
                  "0", 48.0f, Ui::Colors::kRibbon, Engine::TextAlign::Left);
    auto& buy = Ui::PillButton(card, "Buy", {{1.0f, 0.5f}, {1.0f, 0.5f}, {-40.0f, 0.0f}, {330.0f, 150.0f}},
                               Ui::Colors::kGreen, "0");
    // UpgradeButton gets punch settings of its own below, so the pill's punch is turned off to
    // keep the two from moving the same object at once.
    buy.punchOnClick = false;
    GameObject& object = buy.GetGameObject();
    object.AddComponent<Engine::UI::CanvasGroup>();
    auto& button = object.AddComponent<UpgradeButton>();
    // Only this function's copy of the pointer is moved from; the caller still holds the item for
    // the panel and for its OnLevelUp callback.
    button.item = std::move(item);
    const glm::vec2 punch = look.Vec2("punch");
    button.punch = punch;
    button.punchVibrato = look.Int("punchVibrato");
    button.punchDuration = look.Float("punchDuration");
    button.inactiveAlpha = look.Float("inactiveAlpha");
    button.level = &level;
    button.currentValue = &value;
    // Takes the text that PillButton made for its caption, so the price is written on the button
    // itself.
    button.price = object.GetComponentInChildren<Engine::UI::Text>();
    // The click callback keeps a handle and tests it, so a click arriving after the UpgradeButton
    // is gone does nothing.
    Engine::Handle<UpgradeButton> self(&button);
    buy.onClick = [self] {
        if (self) self->Upgrade();
    };
    return button;
}

}  // namespace

// Builds from the bottom up: hub and wallet, then the pool and drop manager, then the canvas that
// shows the balance, then the upgrades and the tap handler. Later steps read what earlier ones
// stored, so keep this order when adding to it.
void BuildUpgrades(Engine::Scene& scene, const SampleContext& context) {
    SampleData data(context, "upgrades");
    const JsonFields& f = data.fields;
    AddBackground(scene, f.Color("skyBottom"), f.Color("skyTop"));
    AddCamera(scene, {0.0f, 11.0f, -9.0f}, {0.0f, 0.0f, 1.5f});
    AddBox(scene, "Table", {0.0f, -0.25f, 0.0f}, {6.0f, 0.5f, 4.0f}, {0.80f, 0.74f, 0.95f, 1.0f});

    MainManager& hub = AddHub(scene, nullptr);
    GameObject& managers = hub.GetGameObject();
    auto& assets = managers.AddComponent<UpgradesSampleAssets>();
    // One currency is enough, as everything here uses index 0; it must exist before the balance is
    // written below.
    assets.wallet.currencies.resize(1);
    hub.currencyManager = &assets.wallet;
    assets.wallet.Initialize();
    // The sample's own balance (it plays on a store of its own).
    assets.wallet.currencies[0].currencyAmount = f.Int("startCoins");
    // Stores the amount just assigned. Both steps follow Initialize, so startCoins replaces
    // whatever balance Initialize left.
    assets.wallet.currencies[0].SetPlayerPref();
    assets.pooling = Pool::LoadPoolData(context.dataDir);
    auto& pool = managers.AddChild("PoolingManager").AddComponent<PoolingManager>();
    pool.poolingData = &assets.pooling;
    pool.poolParent = &managers.AddChild("Pool");
    hub.poolingManager = &pool;
    // Called once the pool has both its data and the parent object for its instances.
    pool.Initialize();
    hub.currencyDropManager = &managers.AddChild("CurrencyDropManager").AddComponent<CurrencyDropManager>();

    GameObject& canvas = scene.CreateObject("Canvas");
    auto& scaler = canvas.AddComponent<Engine::UI::Canvas>();
    scaler.referenceResolution = {1080.0f, 1920.0f};
    // A wide window gets the phone's HUD at the size of its height, not one
    // stretched to the width that would leave the scene no room.
    scaler.scaleMode = Engine::UI::Canvas::ScaleMode::ShorterSide;
    auto& menu = canvas.AddComponent<Menu::MenuManager>();
    GameObject& hudObject = Ui::Stretched(canvas, "GamePanel");
    hudObject.AddComponent<Engine::UI::CanvasGroup>();
    auto& hud = hudObject.AddComponent<Menu::GamePanel>();
    menu.gamePanel = &hud;
    hub.menuManager = &menu;
    GameObject& coins = Ui::Element(hudObject, "CurrencyParent",
                                    {{0.0f, 1.0f}, {0.0f, 0.5f}, {28.0f, -210.0f}, {264.0f, 104.0f}});
    GameObject& counter = coins.AdoptChild(Ui::MakeCurrencyCounter());
    hud.currencyPanels.emplace_back(counter.GetComponent<Menu::CurrencyUI>());
    // Reads the balance after it was set to startCoins, so the counter opens with the right
    // number.
    counter.GetComponent<Menu::CurrencyUI>()->Initialize(nullptr, "",
                                                         assets.wallet.currencies[0].currencyAmount);
    // Comes after currencyPanels is filled, so the panel already knows its counter.
    hud.Initialize();

    // itemDatas and upgradeButtons are filled together, one entry each per row, so equal indices
    // mean the same upgrade.
    auto& panel = canvas.AddComponent<UpgradePanel>();
    const JsonFields look = f.Object("button");
    const auto& rows = f.Array("upgrades");
    for (size_t i = 0; i < rows.size(); ++i) {
        const JsonFields row = f.Element("upgrades", i);
        auto item = std::make_shared<UpgradeItemData>();
        item->name = row.String("name");
        item->minValue = row.Float("minValue");
        item->maxValue = row.Float("maxValue");
        item->maxLevel = row.Int("maxLevel");
        item->startPrice = row.Float("startPrice");
        item->costPerUpdate = row.Float("costPerUpdate");
        item->valueCurve = CurveNamed(row);
        panel.itemDatas.push_back(item);
        // Rows are 300 apart and cards 250 high, which leaves a gap of 50: the centres lie at 480,
        // 180, -120 and so on down.
        UpgradeButton& button = UpgradeCard(hudObject, row, look, 480.0f - 300.0f * float(i), item);
        Engine::Handle<UpgradeButton> handle(&button);
        // A new level changes the figures, so the button is shown afresh. The callback captures
        // the button's handle and not the item, since an item holding a shared pointer to itself
        // would never be freed.
        item->OnLevelUp.push_back([handle] { UpgradesSampleAssets::Reshow(handle); });
        panel.upgradeButtons.emplace_back(&button);
        assets.buttons.emplace_back(&button);
    }
    AddCaption(scene, "buy with coins; tap the table for more", Ui::Colors::kInk);

    const JsonFields drops = f.Object("drops");
    auto& dropper = scene.CreateObject("Dropper").AddComponent<DropOnTap>();
    dropper.amount = drops.Int("amount");
    dropper.jumpPower = drops.Float("jumpPower");
    dropper.jumpTime = drops.Float("jumpTime");
    dropper.endDelay = drops.Float("endDelay");
}

}  // namespace Socketfall::Samples
