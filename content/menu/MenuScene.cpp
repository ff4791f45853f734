/*
 * Builds the whole menu scene in code: a small 3D backdrop with a gliding camera, and over it a
 * canvas with the shop, the map choice, the settings, skins and quit buttons, the pop-ups and the
 * loading screen. One MenuManager is the hub: the builders store the widgets it drives in its
 * fields, and the shop, start and OK buttons call its methods through weak references. Order
 * matters throughout, since labels look for the canvas's LocalizedTexts as they are made, later
 * steps use objects made by earlier ones, and what is made later is meant to lie over what came
 * before.
 */
#include "content/menu/MenuScene.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/bots/NextbotFaces.h"
#include "content/bots/NextbotSkins.h"
#include "content/kit/SceneKit.h"
#include "content/kit/UiKit.h"
#include "content/maps/BuiltInMaps.h"
#include "content/menu/MapPicker.h"
#include "content/menu/MapPicture.h"
#include "content/menu/MenuQuit.h"
#include "content/menu/MenuSounds.h"
#include "content/settings/SettingsScreen.h"
#include "content/skins/PlayerSkins.h"
#include "content/skins/SkinsScreen.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPanel.h"
#include "game/menu/MenuManager.h"
#include "game/menu/MyCamera.h"
#include "game/settings/LocalizedTexts.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// The backing for boxes laid over the 3D scene; an alpha of 0.72 lets some of the backdrop
// through.
constexpr Vec4 kShade{0.02f, 0.03f, 0.06f, 0.72f};
constexpr Vec4 kGold{1.0f, 0.82f, 0.25f, 1.0f};
constexpr Vec4 kShopButton{0.16f, 0.36f, 0.7f, 0.96f};
// Dark enough for white text at 4.5:1.
constexpr Vec4 kVideoButton{0.58f, 0.26f, 0.02f, 0.96f}; // gold prices on it at 4.5:1 too
constexpr Vec4 kStartButton{0.12f, 0.47f, 0.2f, 0.97f};

// Buttons reach the menu through a weak reference: a click for a menu that has gone does nothing.
template <class Op> void Bind(engine::Button& button, MenuManager& menu, Op op) {
    // The listener holds its own copy of the reference and of op, because it runs long after this
    // call has returned.
    const engine::Ref<MenuManager> target(&menu);
    button.AddListener([target, op] {
        if (MenuManager* live = target.Get()) {
            op(*live);
        }
    });
}

// Makes a translucent backing box. Callers hang their widgets under its transform, so the
// positions of those widgets are measured from the box and not from the screen.
engine::Image& Shaded(engine::Engine& engine, std::string_view name, engine::Transform& parent, Vec2 anchor,
                      Vec2 position, Vec2 size) {
    auto& box = UiElement<engine::Image>(engine, name, parent, anchor, position, size);
    box.color = kShade;
    return box;
}

// A label showing the interface text `id` in the chosen language, kept so by the canvas's
// LocalizedTexts; `localized` false shows `id` as it is (a price).
engine::Text& Label(engine::Engine& engine, std::string_view name, engine::Transform& parent, Vec2 anchor,
                    Vec2 position, Vec2 size, const std::string& id, float fontSize,
                    engine::Text::Align align = engine::Text::Align::MiddleLeft, bool localized = true) {
    auto& label = UiElement<engine::Text>(engine, name, parent, anchor, position, size);
    label.text = id;
    // The search starts at the parent itself, which is how a label directly under the canvas finds
    // the component on the root. The parent must already hang below the canvas; without a
    // LocalizedTexts above it the label simply keeps showing the id.
    if (auto* texts = parent.GetGameObject().GetComponentInParent<LocalizedTexts>(); localized && texts) {
        texts->Add(label, id);
    }
    label.fontSize = fontSize;
    label.alignment = align;
    // Lets a pointer pass through the text, so a click on a caption or a price still reaches the
    // button behind it.
    label.raycastTarget = false;
    return label;
}

// The caption of a UiButton, kept in the chosen language.
engine::Button& Localized(engine::Button& button, const std::string& id) {
    // Neither the child nor its Text is checked for null, so this accepts only a button that has a
    // child named "Label" carrying a Text. Callers make their buttons with an empty caption and
    // leave the words to this function.
    engine::Text& caption =
        *button.GetTransform().Find("Label")->GetGameObject().GetComponent<engine::Text>();
    caption.text = id;
    if (auto* texts = button.GetGameObject().GetComponentInParent<LocalizedTexts>()) {
        texts->Add(caption, id);
    }
    return button;
}

// A coin: a gold disc with a darker rim, drawn once.
std::shared_ptr<engine::Texture> CoinPicture() {
    // The lambda runs on the first call only; the balance box and the shop lines then all share
    // the one texture, which lives as long as the process.
    static std::shared_ptr<engine::Texture> coin = [] {
        constexpr int kSize = 64;
        // Starts fully transparent, so the pixels outside the disc, which the loop skips, need no
        // writing.
        std::vector<uint8_t> rgba(kSize * kSize * 4, 0);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Measured from the pixel's centre to the picture's centre and divided by the
                // radius of 32, so r is 0 in the middle and 1 at the edge. The pixel x = 63, y =
                // 32 has dx = 31.5 and dy = 0.5, which gives r of about 0.985.
                const float dx = x + 0.5f - kSize / 2.0f, dy = y + 0.5f - kSize / 2.0f;
                const float r = std::sqrt(dx * dx + dy * dy) / (kSize / 2.0f);
                uint8_t* p = &rgba[static_cast<size_t>((y * kSize + x) * 4)];
                if (r > 1.0f) {
                    continue;
                }
                // Two darker rings: the outer rim beyond 0.78 of the radius, and a thin one
                // between 0.5 and 0.58 that reads as a stamped edge.
                const bool rim = r > 0.78f || (r > 0.5f && r < 0.58f);
                p[0] = rim ? 200 : 255;
                p[1] = rim ? 140 : 205;
                p[2] = rim ? 20 : 60;
                // The last 6% of the radius fades out to smooth the outline: at r = 0.94 the alpha
                // is still about 255, at 0.985 about 65, and at 1 it is 0. The skip of r above 1
                // keeps the value from going negative before the cast.
                p[3] = static_cast<uint8_t>(r > 0.94f ? 255 * (1.0f - r) / 0.06f : 255);
            }
        }
        return engine::Texture::FromPixels(kSize, kSize, std::move(rgba), "coin");
    }();
    return coin;
}

// A shop line: the item's name on the left, its price with a coin on the right.
engine::Button& ShopButton(engine::Engine& engine, std::string_view name, engine::Transform& parent, float y,
                           Vec4 colour, const std::string& caption, const std::string& price) {
    auto& face = UiElement<engine::Image>(engine, name, parent, {0.5f, 1.0f}, {0.0f, y}, {364.0f, 74.0f});
    face.color = colour;
    // Goes through Label, which registers the text for translation, so callers must not wrap a
    // shop button in Localized as they do a plain one. The price below passes false instead, as
    // "100" is no id of the language tables.
    Label(engine, "Label", face.GetTransform(), {0.0f, 0.5f}, {14.0f, 0.0f}, {250.0f, 70.0f}, caption, 22.0f);
    Label(engine, "Price", face.GetTransform(), {1.0f, 0.5f}, {-52.0f, 0.0f}, {90.0f, 60.0f}, price, 28.0f,
          engine::Text::Align::MiddleRight, false)
        .color = kGold;
    auto& coin = UiElement<engine::Image>(engine, "Coin", face.GetTransform(), {1.0f, 0.5f}, {-12.0f, 0.0f},
                                          {32.0f, 32.0f});
    coin.sprite = CoinPicture();
    coin.raycastTarget = false;
    // The button sits on the same object as the coloured image, while caption, price and coin are
    // children that ignore the pointer, so the whole face acts as one click area.
    return face.GetGameObject().AddComponent<engine::Button>();
}

// A purchase panel: the whole screen dimmed, a box with a title, a line and a close button.
engine::GameObject& PurchasePanel(engine::Engine& engine, std::string_view name, engine::Transform& canvas,
                                  MenuManager& menu, const std::string& title, const std::string& line,
                                  const std::string& english, Vec4 accent) {
    engine::GameObject& panel = engine.CreateObject(std::string(name), &canvas);
    panel.AddComponent<engine::RectTransform>().SetStretch();
    panel.AddComponent<engine::Image>().color = Vec4(0.0f, 0.0f, 0.0f, 0.55f);
    // Over every button of the menu, also those made after it; Esc closes it as OK does.
    auto& popUp = panel.AddComponent<engine::UiPanel>();
    popUp.modal = true;
    popUp.closeOnEscape = true;
    engine::Transform& at = panel.GetTransform();
    auto& box = UiElement<engine::Image>(engine, "Box", at, {0.5f, 0.5f}, {0.0f, 0.0f}, {640.0f, 300.0f});
    box.color = Vec4(0.08f, 0.09f, 0.14f, 0.98f);
    // The box is 300 high around the centre, so its top edge is at 150; a stripe 8 high centred on
    // 146 covers 142 to 150 and ends flush with that edge.
    auto& stripe =
        UiElement<engine::Image>(engine, "Stripe", at, {0.5f, 0.5f}, {0.0f, 146.0f}, {640.0f, 8.0f});
    stripe.color = accent;
    stripe.raycastTarget = false;
    Label(engine, "Title", at, {0.5f, 0.5f}, {0.0f, 84.0f}, {600.0f, 60.0f}, title, 40.0f,
          engine::Text::Align::MiddleCenter)
        .color = accent;
    Label(engine, "Text", at, {0.5f, 0.5f}, {0.0f, 28.0f}, {600.0f, 36.0f}, line, 24.0f,
          engine::Text::Align::MiddleCenter);
    Label(engine, "English", at, {0.5f, 0.5f}, {0.0f, -6.0f}, {600.0f, 32.0f}, english, 21.0f,
          engine::Text::Align::MiddleCenter)
        .color = Vec4(0.8f, 0.84f, 0.92f, 1.0f);
    // Both purchase panels share this handler: ClosePanels takes no argument, so the button need
    // not know which panel it stands on.
    Bind(Localized(UiButton(engine, "OK", at, {0.5f, 0.5f}, {0.0f, -90.0f}, {240.0f, 76.0f}, kShopButton, "",
                            30.0f),
                   "menu.ok"),
         menu, [](MenuManager& live) { live.ClosePanels(); });
    panel.SetActive(false);
    return panel;
}

// One card of the map choice. The scene name is the key for two lookups, the scene's build index
// and the built-in map's geometry, so it must match both; title and kind are text ids, not words
// to show.
struct MapChoice {
    std::string_view scene;
    const char* title;
    const char* kind;
};

// The built-in maps' cards, in the picker's order; the player's own maps follow them.
constexpr MapChoice kMapChoices[] = {
    {"sandbox", "menu.map.sandbox", "menu.kind.sandbox"},
    {"yellow_rooms", "menu.map.yellow_rooms", "menu.kind.chase"},
    {"yard", "menu.map.yard", "menu.kind.chase"},
    {"office", "menu.map.office", "menu.kind.chase"},
    {"supermarket", "menu.map.supermarket", "menu.kind.chase"},
    {"school", "menu.map.school", "menu.kind.chase"},
    {"car_park", "menu.map.car_park", "menu.kind.chase"},
    {"subway", "menu.map.subway", "menu.kind.chase"},
    {"mall", "menu.map.mall", "menu.kind.chase"},
};

// The sandbox is held apart from the BuiltInMaps list, so it is compared first. The result points
// into that shared map data and is not the caller's to free; null means that no map has this name.
const BuiltInMap* FindBuiltIn(std::string_view scene) {
    if (SandboxMap().name == scene) {
        return &SandboxMap();
    }
    for (const BuiltInMap& map : BuiltInMaps()) {
        if (map.name == scene) {
            return &map;
        }
    }
    return nullptr;
}

// Turns the table into picker cards and returns the picker, which BuildCanvas needs again for the
// question about removing a map.
MapPicker& BuildMaps(engine::Engine& engine, engine::Transform& canvas, MenuManager& menu) {
    const engine::SceneManager& scenes = engine.GetScenes();
    std::vector<MapPicker::BuiltIn> builtIn;
    for (const MapChoice& choice : kMapChoices) {
        const int buildIndex = scenes.GetBuildIndex(choice.scene);
        const BuiltInMap* map = FindBuiltIn(choice.scene);
        // A card needs both a scene to load and a map to draw. If either is absent the card is
        // left out and the others close up, so a card's position in the picker is not always its
        // index in kMapChoices.
        if (buildIndex < 0 || !map) {
            continue;
        }
        // The card carries the build index found above. MapPicture draws a map on its first use,
        // so the first menu of a run pays for the pictures here and later ones reuse them.
        builtIn.push_back(
            {std::string(choice.scene), choice.title, choice.kind, MapPicture(*map), buildIndex});
    }
    return AddMapPicker(engine, canvas, menu, std::move(builtIn));
}

// Builds a full-screen cover and hands MenuManager the parts that change during a load: the
// picture, the tip line, the bar and the screen itself. It is left inactive.
void BuildLoadingScreen(engine::Engine& engine, engine::Transform& canvas, MenuManager& menu) {
    engine::GameObject& screen = engine.CreateObject("Loading Screen", &canvas);
    screen.AddComponent<engine::RectTransform>().SetStretch();
    screen.AddComponent<engine::Image>().color = Vec4(0.02f, 0.02f, 0.04f, 1.0f);
    engine::Transform& at = screen.GetTransform();
    engine::GameObject& pictureObject = engine.CreateObject("Picture", &at);
    pictureObject.AddComponent<engine::RectTransform>().SetStretch();
    auto& picture = pictureObject.AddComponent<engine::Image>();
    picture.raycastTarget = false;
    picture.color = Vec4(0.75f, 0.75f, 0.75f, 1.0f); // dimmed under the texts
    // No sprite is set here; the image is handed over empty, with only its tint and its stretch
    // decided.
    menu.LoadingImagle = &picture;
    auto& band = UiElement<engine::Image>(engine, "Band", at, {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, 180.0f});
    if (auto* rect = band.GetGameObject().GetComponent<engine::RectTransform>()) {
        rect->anchorMin = {0.0f, 0.0f}; // the width of the screen, whatever its shape
        rect->anchorMax = {1.0f, 0.0f};
    }
    band.color = Vec4(0.0f, 0.0f, 0.0f, 0.7f);
    band.raycastTarget = false;
    Label(engine, "Title", at, {0.0f, 0.0f}, {60.0f, 110.0f}, {700.0f, 60.0f}, "menu.loading", 44.0f);
    // Must be filled before the tip label is made, since that label takes Tips[0] as its first
    // text.
    menu.Tips = {"menu.tip.0", "menu.tip.1"}; // ids of the language tables
    auto& tip = Label(engine, "Tip", at, {0.0f, 0.0f}, {60.0f, 20.0f}, {1160.0f, 36.0f}, menu.Tips[0], 22.0f);
    tip.color = Vec4(0.85f, 0.88f, 0.95f, 1.0f);
    menu.TipText = &tip;
    auto& track =
        UiElement<engine::Image>(engine, "Track", at, {0.5f, 0.0f}, {0.0f, 76.0f}, {1160.0f, 22.0f});
    track.color = Vec4(0.15f, 0.16f, 0.2f, 1.0f);
    track.raycastTarget = false;
    engine::GameObject& fillObject = engine.CreateObject("Loading Bar", &track.GetTransform());
    fillObject.AddComponent<engine::RectTransform>().SetStretch(3.0f);
    auto& fill = fillObject.AddComponent<engine::Image>();
    fill.color = kGold;
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    // The bar grows by fillAmount along the horizontal, not by resizing its rectangle; 0 shows an
    // empty track and 1 a full one.
    fill.fillAmount = 0.0f;
    fill.raycastTarget = false;
    menu.LoadingBar = &fill;
    screen.SetActive(false);
    menu.loadingScreen = &screen;
}

// Same demand as in Localized: the button must have a "Label" child with a Text, as neither step
// is checked. BuildQuit uses it because it already holds the LocalizedTexts and registers its
// captions directly.
engine::Text& ButtonLabel(engine::Button& button) {
    return *button.GetTransform().Find("Label")->GetGameObject().GetComponent<engine::Text>();
}

// What the Quit button (made with the column) asks, over everything: nothing asks while a map
// loads, and the question is drawn above the loading screen only because it never shows with it.
void BuildQuit(engine::Engine& engine, engine::GameObject& root, engine::Button& button,
               std::vector<engine::Ref<engine::GameObject>> others) {
    engine::Transform& at = root.GetTransform();
    auto& quit = root.AddComponent<MenuQuit>();
    // Dereferenced without a check, so the root must have been given its LocalizedTexts before
    // this is called; BuildCanvas adds it right after the canvas.
    auto& texts = *root.GetComponent<LocalizedTexts>();
    const engine::Ref<MenuQuit> owner(&quit);
    // Makes a click handler from one of MenuQuit's methods. The outer lambda is called here at
    // once, while the inner one it returns is kept by the button and looks the component up anew
    // at each click, doing nothing once it has gone.
    const auto on = [owner](void (MenuQuit::*action)()) {
        return [owner, action] {
            if (MenuQuit* live = owner.Get()) {
                (live->*action)();
            }
        };
    };
    button.AddListener(on(&MenuQuit::Ask));
    texts.Add(ButtonLabel(button), "menu.quit");

    engine::GameObject& question = engine.CreateObject("Quit Question", &at);
    question.AddComponent<engine::RectTransform>().SetStretch();
    auto& modal = question.AddComponent<engine::UiPanel>();
    modal.modal = true;
    // The UI itself closes the question on Esc. MenuQuit::OnFrame sees the same press, but asks
    // EscapeClosedPanelThisFrame first; without that test it would find the question closed and
    // open it again at once.
    modal.closeOnEscape = true;
    question.AddComponent<engine::Image>().color = Vec4(0.0f, 0.0f, 0.0f, 0.6f);
    engine::Transform& box = question.GetTransform();
    UiElement<engine::Image>(engine, "Box", box, {0.5f, 0.5f}, {0.0f, 0.0f}, {620.0f, 260.0f}).color =
        Vec4(0.08f, 0.09f, 0.12f, 0.98f);
    auto& line = UiLabel(engine, "Question", box, {0.0f, 60.0f}, {580.0f, 70.0f}, "", 38.0f);
    line.raycastTarget = false;
    texts.Add(line, "quit.question");
    engine::Button& yes = UiButton(engine, "Yes", box, {0.5f, 0.5f}, {-130.0f, -60.0f}, {220.0f, 64.0f},
                                   Vec4(0.7f, 0.25f, 0.2f, 0.95f), "", 28.0f);
    yes.AddListener(on(&MenuQuit::Quit));
    texts.Add(ButtonLabel(yes), "quit.yes");
    engine::Button& no =
        UiButton(engine, "No", box, {0.5f, 0.5f}, {130.0f, -60.0f}, {220.0f, 64.0f}, kShopButton, "", 28.0f);
    no.AddListener(on(&MenuQuit::Close));
    texts.Add(ButtonLabel(no), "quit.no");
    question.SetActive(false);
    // Until this is set, Ask, Close and the Esc handling of MenuQuit do nothing, as each checks
    // the reference first.
    quit.question = &question;
    // While one of these is active, OnFrame does not open the question. A new screen over the menu
    // has to be added to the caller's list, or Esc would ask to quit on top of it.
    quit.others = std::move(others);
}

// Lays out the canvas from back to front and wires each widget to the menu. Several buttons are
// made early, to lie under the later screens, and get their listeners only once the screen they
// open exists.
void BuildCanvas(engine::Engine& engine, MenuManager& menu) {
    engine::GameObject& root = engine.CreateObject(std::string(kMenuCanvasName));
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.referenceResolution = {1280.0f, 720.0f};
    // The whole 1280x720 fits on every shape: a phone's 20:9 gets a wider menu, never a shorter
    // one that cuts the settings screen off at the top and bottom.
    canvas.screenMatch = engine::Canvas::ScreenMatch::Expand;
    root.AddComponent<LocalizedTexts>(); // before any label: each finds it above itself
    engine::Transform& at = root.GetTransform();

    auto& title =
        Label(engine, "Title", at, {0.0f, 1.0f}, {30.0f, -20.0f}, {620.0f, 80.0f}, "menu.title", 54.0f);
    title.color = Vec4(1.0f, 0.95f, 0.85f, 1.0f);

    // The balance, top right.
    auto& coins = Shaded(engine, "Coins", at, {1.0f, 1.0f}, {-20.0f, -20.0f}, {300.0f, 72.0f});
    auto& coin = UiElement<engine::Image>(engine, "Coin", coins.GetTransform(), {0.0f, 0.5f}, {16.0f, 0.0f},
                                          {48.0f, 48.0f});
    coin.sprite = CoinPicture();
    coin.raycastTarget = false;
    Label(engine, "Caption", coins.GetTransform(), {0.0f, 0.5f}, {72.0f, 0.0f}, {110.0f, 40.0f}, "menu.coins",
          22.0f)
        .color = Vec4(0.85f, 0.88f, 0.95f, 1.0f);
    // Passed as plain text, not as an id, so that no change of language overwrites the balance;
    // "0" only stands there until MoneyText is written to.
    auto& money = Label(engine, "Money", coins.GetTransform(), {1.0f, 0.5f}, {-16.0f, 0.0f}, {120.0f, 60.0f},
                        "0", 40.0f, engine::Text::Align::MiddleRight, false);
    money.color = kGold;
    menu.MoneyText = &money;

    // First of the right-hand column, with Skins and Quit below at -188 and -272: steps of 84 for
    // buttons 76 high leave gaps of 8. Its click is bound further down, after the settings screen
    // has been made.
    engine::Button& settingsButton = UiButton(engine, "Settings", at, {1.0f, 1.0f}, {-20.0f, -104.0f},
                                              {300.0f, 76.0f}, Vec4(0.3f, 0.32f, 0.4f, 0.95f), "", 26.0f);
    Localized(settingsButton, "menu.settings");

    // The shop, left.
    auto& shop = Shaded(engine, "Shop", at, {0.0f, 0.5f}, {20.0f, -20.0f}, {396.0f, 470.0f});
    engine::Transform& shopAt = shop.GetTransform();
    Label(engine, "Title", shopAt, {0.5f, 1.0f}, {0.0f, -14.0f}, {340.0f, 50.0f}, "menu.shop", 36.0f,
          engine::Text::Align::MiddleCenter);
    Label(engine, "Hint", shopAt, {0.5f, 1.0f}, {0.0f, -64.0f}, {340.0f, 28.0f}, "menu.shopHint", 18.0f,
          engine::Text::Align::MiddleCenter)
        .color = Vec4(0.75f, 0.8f, 0.9f, 1.0f);
    // The three purchases stand 84 apart at a height of 74, which leaves gaps of 10. The video
    // line follows after a step of 100, so a gap of 26 sets earning coins apart from spending
    // them.
    Bind(ShopButton(engine, "Buy Weapon", shopAt, -110.0f, kShopButton, "menu.buyWeapon", "100"), menu,
         [](MenuManager& live) { live.BuyWeapon(); });
    Bind(ShopButton(engine, "Buy Fly", shopAt, -194.0f, kShopButton, "menu.buyFly", "100"), menu,
         [](MenuManager& live) { live.BuyFly(); });
    Bind(ShopButton(engine, "Buy Speed", shopAt, -278.0f, kShopButton, "menu.buySpeed", "100"), menu,
         [](MenuManager& live) { live.BuySpeed(); });
    Bind(ShopButton(engine, "Watch Video", shopAt, -378.0f, kVideoButton, "menu.watchVideo", "+100"), menu,
         [](MenuManager& live) { live.BuyMoney(); });

    MapPicker& picker = BuildMaps(engine, at, menu);

    Bind(Localized(UiButton(engine, "Start", at, {1.0f, 0.0f}, {-20.0f, 20.0f}, {380.0f, 90.0f}, kStartButton,
                            "", 40.0f),
                   "menu.start"),
         menu, [](MenuManager& live) { live.StartGame(); });

    // Both panels must be stored before BuildQuit and AddMenuSounds run below, as those read them
    // back from the menu's fields.
    menu.NoMoneyPanl =
        &PurchasePanel(engine, "NoMoneyPanl", at, menu, "menu.noMoney.title", "menu.noMoney.text",
                       "menu.noMoney.english", Vec4(0.95f, 0.35f, 0.3f, 1.0f));
    menu.BuyScuPanl = &PurchasePanel(engine, "BuyScuPanl", at, menu, "menu.bought.title", "menu.bought.text",
                                     "menu.bought.english", kGold);

    engine::Button& skinsButton = UiButton(engine, "Skins", at, {1.0f, 1.0f}, {-20.0f, -188.0f},
                                           {300.0f, 76.0f}, Vec4(0.3f, 0.32f, 0.4f, 0.95f), "", 26.0f);
    Localized(skinsButton, "menu.skins");
    // The column's last button, made before the screens that open over the menu.
    engine::Button& quitButton = UiButton(engine, "Quit", at, {1.0f, 1.0f}, {-20.0f, -272.0f},
                                          {300.0f, 76.0f}, Vec4(0.62f, 0.22f, 0.18f, 0.95f), "", 26.0f);
    // Held weakly by the click handler, which opens the screen only if it still exists. The same
    // reference later joins the list that keeps Esc from asking to quit.
    const engine::Ref<engine::GameObject> skinsScreen = &AddSkinsScreen(engine, root);
    skinsButton.AddListener([skinsScreen] {
        if (engine::GameObject* open = skinsScreen.Get()) {
            open->SetActive(true);
        }
    });
    AddSkinDropTarget(engine, at).takesMaps = true;

    // Above everything else while it is open.
    const engine::Ref<engine::GameObject> settingsScreen = &AddSettingsScreen(engine, root);
    // The menu argument goes unused, but Bind still tests it, so the click needs both a live menu
    // and a live settings screen.
    Bind(settingsButton, menu, [settingsScreen](MenuManager&) {
        if (settingsScreen) {
            ShowSettingsScreen(*settingsScreen);
        }
    });
    const engine::Ref<engine::GameObject> removeQuestion = &AddMapRemoveQuestion(engine, at, picker);
    // Last of all: while a map loads, nothing of the menu shows through.
    BuildLoadingScreen(engine, at, menu);
    // Every entry of the list has to exist by now, the loading screen included, because the
    // references are copied here once. The question it creates therefore comes after the loading
    // screen among the canvas's children.
    BuildQuit(
        engine, root, quitButton,
        {menu.NoMoneyPanl, menu.BuyScuPanl, skinsScreen, settingsScreen, removeQuestion, menu.loadingScreen});
    // Last: the click goes on every button made above.
    AddMenuSounds(root, menu.BuyScuPanl.Get(), menu.NoMoneyPanl.Get(), menu.MoneyText.Get());
}

// Stands one flat face in the scene; index picks both the name and the picture.
void AddNextbot(engine::Engine& engine, int index, Vec3 at) {
    engine::GameObject& bot = engine.CreateObject(std::string("Nextbot ") + NextbotFaceName(index));
    bot.GetTransform().SetPosition(at);
    // Only the faces: they stand silent, so their voices are not made here.
    static std::array<std::shared_ptr<engine::Material>, kNextbotSkinCount> materials;
    auto& material = materials[static_cast<size_t>(index % kNextbotSkinCount)];
    if (!material) {
        material = engine::Material::Make(Vec4(1.0f), false);
        material->texture = MakeNextbotFace(index);
        material->alpha = engine::Material::Alpha::Test;
    }
    auto& sprite = bot.AddComponent<engine::SpriteRenderer>();
    sprite.material = material;
    sprite.size = Vec2(kNextbotSpriteSize);
    // The pivot is the middle of the bottom edge, so the position given is where the sprite meets
    // the ground and y = 0 puts it right on the floor.
    sprite.pivot = Vec2(0.5f, 0.0f);
}

// A box of the backdrop: seen, never touched (no collider, so no physics and no nav mesh).
void AddScenery(engine::Engine& engine, const std::string& name, Vec3 center, Vec3 size, Vec3 rgb,
                Vec3 euler = Vec3(0.0f)) {
    // One unit cube serves all the scenery; each object's scale gives it its size, so size is in
    // world units and center is the middle of the box.
    static const std::shared_ptr<engine::Mesh> box = engine::Mesh::Box(Vec3(1.0f));
    engine::GameObject& object = engine.CreateObject(name);
    object.GetTransform().SetPosition(center);
    object.GetTransform().SetEulerAngles(euler);
    object.GetTransform().SetLocalScale(size);
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.mesh = box;
    renderer.material = SolidMaterial(rgb);
}

void BuildBackdrop(engine::Engine& engine) {
    AddSun(engine, {48.0f, -35.0f, 0.0f});
    // Centred at -0.1 and 0.2 thick, so its upper face lies exactly at y = 0. The other boxes are
    // centred at half their height to stand on it: the wall, 6 high, at 3, and the pillar, 4 high,
    // at 2.
    AddScenery(engine, "Ground", {0.0f, -0.1f, 10.0f}, {120.0f, 0.2f, 120.0f}, {0.42f, 0.5f, 0.38f});
    AddScenery(engine, "Back Wall", {0.0f, 3.0f, 26.0f}, {90.0f, 6.0f, 0.6f}, {0.85f, 0.78f, 0.55f});
    AddScenery(engine, "Crate B", {5.2f, 0.6f, 11.0f}, {1.2f, 1.2f, 1.2f}, {0.6f, 0.45f, 0.28f},
               {0.0f, -15.0f, 0.0f});
    AddScenery(engine, "Pillar", {9.0f, 2.0f, 16.0f}, {1.0f, 4.0f, 1.0f}, {0.75f, 0.72f, 0.66f});

    // Every skin standing about in loose rows, right of the shop and above the map choice.
    for (int i = 0; i < kNextbotSkinCount; ++i) {
        // Neighbours in number go to different rows, 2.6 apart in depth, while x moves on by 0.9
        // each time; the middle row is shifted a further 0.35. Skin 4 has row 1, so x = -5 + 3.6 +
        // 0.35 = -1.05 and z = 11.6.
        const int row = i % 3;
        const float x = -5.0f + 0.9f * static_cast<float>(i) + (row == 1 ? 0.35f : 0.0f);
        const float z = 9.0f + 2.6f * static_cast<float>(row);
        AddNextbot(engine, i, {x, 0.0f, z});
    }

    // The camera looks low and to the left of the crowd, so the crowd stands in the free part
    // of the screen.
    engine::GameObject& target = engine.CreateObject("Camera Target");
    target.GetTransform().SetPosition({-3.4f, -1.2f, 12.0f});
    // Makes an empty object that only marks a place for the camera; MyCamera is given three of
    // them and a target.
    auto station = [&](const char* name, Vec3 at) -> engine::GameObject& {
        engine::GameObject& object = engine.CreateObject(name);
        object.GetTransform().SetPosition(at);
        return object;
    };
    engine::GameObject& shop = station("Shop Camera Station", {0.2f, 1.1f, -2.0f});
    engine::GameObject& start = station("Start Camera Station", {-1.0f, 1.0f, 3.0f});
    engine::GameObject& sky = station("Sky Camera Station", {0.0f, 14.0f, -6.0f});

    engine::GameObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.GetTransform().SetPosition({4.0f, 6.0f, -12.0f}); // glides in to the shop station
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.fieldOfView = 55.0f;
    camera.clearColor = Vec4(0.5f, 0.68f, 0.9f, 1.0f);
    auto& mover = cameraObject.AddComponent<MyCamera>();
    mover.target = &target;
    // Matches the glide set up above: the camera starts away from every station, and the shop is
    // the first one it is sent to.
    mover.camearStat = CamearStat::Shop;
    mover.followSpeed = 1.2f;
    mover.ShopCamePos = &shop;
    mover.StartCamePos = &start;
    mover.SkyCamePos = &sky;
    mover.Currskybox = &camera;
}

} // namespace

// The manager is made before the canvas because BuildCanvas binds buttons to it and fills its
// fields. The scene argument is not used; objects are created through the engine.
void BuildMenuScene(engine::Engine& engine, engine::Scene&) {
    BuildBackdrop(engine);
    engine::GameObject& controller = engine.CreateObject(std::string(kMenuManagerName));
    auto& menu = controller.AddComponent<MenuManager>();
    BuildCanvas(engine, menu);
}

} // namespace content
