/*
 * Builds the settings screen: a first page of rows, a controls page and a crosshair page, all
 * under one screen object, with one page open at a time. A row's control changes nothing on screen
 * itself: it sends an edit to SettingsState, and after the frame SettingsScreenView sees a new
 * Version() and rewrites the labels and sliders from the settings. FingerSizes, on the same
 * object, lays lists and buttons out again when touch comes into use or goes. The builder
 * functions fill the vectors of both components, which the screen then works from each time
 * ShowScreen opens it.
 */
#include "content/settings/SettingsScreen.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "content/hud/HudCanvas.h"
#include "content/kit/UiKit.h"
#include "engine/core/Engine.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Window.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiPanel.h"
#include "game/care/Palette.h"
#include "game/rebind/ControlsView.h"
#include "game/rebind/InputOverrides.h"
#include "game/settings/LanguageTables.h"
#include "game/settings/SettingsScreenBehaviour.h"
#include "game/settings/SettingsState.h"
#include "game/settings/UiStrings.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec4;

// The three pages share this size and the same centre, so one takes the exact place of another. On
// a canvas 720 units high it leaves 10 units above and below.
constexpr Vec2 kPanelSize{1040.0f, 700.0f};
// The pages' lists: below the title, above the buttons at the bottom (76 units tall at 18 from the
// edge), and a thin track at the right edge that shows where the list is scrolled to.
constexpr float kListTop = 84.0f;
// The tallest bottom button ends at 18 + 76 = 94 units from the edge, so 104 leaves a gap of 10.
// With kListTop it gives the first page's list 700 - 84 - 104 = 512 units.
constexpr float kListBottom = 104.0f; // from the panel's bottom edge
// The track covers 1026 to 1034 of the panel's 1040. Rows are 1024 wide, so they end just before
// it.
constexpr float kTrackX = 1026.0f, kTrackWidth = 8.0f;
// Where a row's controls begin: the caption runs from 40 to 380, which leaves 20 units between
// them.
constexpr float kControlsX = 400.0f;
constexpr float kSmallButton = 76.0f; // wide: a finger's 7 mm when the row is as tall

// Line sizes of a list, canvas units: for a mouse every row of the first page is in view; for a
// finger the rows are 76 tall (7 mm on a 6.5-inch phone at every scale this canvas takes) and the
// list scrolls.
struct LineSizes {
    // height is the line itself and step the distance from one line's top to the next, so 34 with
    // 36.5 leaves a gap of 2.5. columnStep is the same distance sideways and has no use when there
    // is one column.
    float height, step;
    int columns;
    float columnStep;
    bool columnsFirst = false;
};
// The first page has fourteen rows: 13 x 36.5 + 34 = 508.5 units, just inside the list's 512. One
// more row would make it scroll for a mouse too, unless the step shrinks.
constexpr LineSizes kMouseRows{34.0f, 36.5f, 1, 0.0f};
// Six whole rows fit in the first page's 512 units: 5 x 84 + 76 = 496. The rest are reached by
// scrolling.
constexpr LineSizes kFingerRows{76.0f, 84.0f, 1, 0.0f};
// 3 x 344 = 1032, and the 8 units the slot list is moved in from the left make up the panel's
// 1040. The finger's two columns take 8 + 2 x 508 = 1024 and stop short of the track.
constexpr LineSizes kMouseSlots{30.0f, 34.0f, 3, 344.0f, true}; // three columns of slots in 1040
constexpr LineSizes kFingerSlots{76.0f, 84.0f, 2, 508.0f};      // two
constexpr float kBottomButtonMouse = 56.0f, kBottomButtonFinger = 76.0f;
const Vec4 kButtonColour(0.22f, 0.42f, 0.72f, 0.95f);
const Vec4 kTrackColour(0.2f, 0.2f, 0.24f, 0.95f);
const Vec4 kPageColour(0.08f, 0.09f, 0.12f, 1.0f); // opaque: nothing of the screen behind shows through

// The frame-rate caps the arrows step through; a value given on the command line that is not
// among them is shown as it is and the arrows go on from the nearest.
constexpr std::array<double, 7> kFrameCaps{GameSettings::kDisplayRate, 30.0, 60.0, 120.0, 144.0, 240.0, 0.0};

// One step from `value` on a grid of `step`, rounded to the grid so repeated steps do not drift.
float Stepped(float value, float step, int direction) {
    // The grid counts from zero, not from the range's minimum. With a step of 0.1, going up from
    // 0.34 gives 3.4 + 1 = 4.4, rounded to 4, so 0.4; a value off the grid lands on it with the
    // first press.
    return std::round(value / step + static_cast<float>(direction)) * step;
}

// What the view needs to redraw one line without knowing which setting it stands for. The setting
// is reached only through the stored functions, so a new row needs no change in the view.
struct Row {
    enum class Kind { Slider, Toggle, Choice };
    Kind kind = Kind::Slider;
    std::string caption;                                   // UiText id
    engine::Ref<engine::Text> captionLabel, value;         // value: the number, choice or toggle state
    engine::Ref<engine::Slider> slider;                    // Slider rows
    std::function<float(const GameSettings&)> read;        // Slider rows: the slider's value
    std::function<void(GameSettings&, float)> write;       // Slider rows
    std::function<void(GameSettings&, int)> step;          // Slider and Choice rows: one step ±1
    // Must be set for every row: the view calls it without a test, and calling an empty
    // std::function throws.
    std::function<std::string(const GameSettings&)> shown; // the value's text
};

// Keeps the controls showing the settings in effect, in the chosen language, and carries the
// controls' changes into the settings.
class SettingsScreenView final : public SettingsScreenBehaviour {
public:
    void ShowScreen() override;
    bool TookEscThisFrame() const override;

    // Filled while the screen is built and walked on every redraw. The labels are held as Refs, so
    // an entry whose label is gone is passed over.
    std::vector<Row> rows;
    engine::Ref<engine::Text> title;
    // For titles, button captions and other texts that depend on the language alone. The id is
    // kept, not the text, so that a change of language can look it up again.
    std::vector<std::pair<engine::Ref<engine::Text>, std::string>> fixedTexts; // label, UiText id

    // Makes the next OnAfterFrame redraw even if no setting has changed. It relies on zero never
    // being the state's own version, as the two would then compare equal.
    void Refresh() { shownVersion_ = 0; }

protected:
    // While the screen was inactive the settings or the language may have changed elsewhere, so a
    // fresh activation does not trust what was drawn before.
    void OnActivate() override { Refresh(); }
    void OnAfterFrame() override {
        SettingsState& state = SettingsState::Get(GetEngine());
        if (state.Version() == shownVersion_) {
            return; // nothing changed: nothing to lay out again
        }
        // Noted before the controls are written: if a write below did change a setting, the
        // version would move past this one and the next pass would draw again.
        shownVersion_ = state.Version();
        const GameSettings& s = state.Current();
        for (auto& [label, id] : fixedTexts) {
            SetText(label, UiText(s.language, id));
        }
        for (Row& row : rows) {
            SetText(row.captionLabel, UiText(s.language, row.caption));
            SetText(row.value, row.shown(s));
            // Null for toggle and choice rows, which have no slider to move. For slider rows this
            // is also how the handle follows the step buttons and the reset to defaults.
            if (engine::Slider* slider = row.slider.Get()) {
                slider->SetValue(row.read(s)); // equal to what it wrote: heard as no change
            }
        }
    }

private:
    // Assigns only when the text differs, so one changed setting does not touch the labels that
    // stay the same. A Ref that yields null is skipped.
    static void SetText(const engine::Ref<engine::Text>& label, std::string_view text) {
        if (engine::Text* shown = label.Get(); shown && shown->text != text) {
            shown->text = std::string(text);
        }
    }
    uint64_t shownVersion_ = 0;
};

// Expects a button with a "Label" child that has a Text, as UiButton makes; nothing is checked on
// the way. Toggle rows use this label as their value text.
engine::Text& ButtonLabel(engine::Button& button) {
    return *button.GetTransform().Find("Label")->GetGameObject().GetComponent<engine::Text>();
}

// Keeps a row's children as tall as the row (the list sets its height): `x` from its left edge,
// `width` wide.
template <class T> T& InRow(T& component, float x, float width) {
    // Anchors at 0 and 1 vertically with a sizeDelta of 0 there make the part as tall as its
    // parent, so a row going from 34 to 76 units takes its parts along with no further call. This
    // replaces the position and height the part was created with. The object must already have a
    // RectTransform, since the pointer is not tested.
    auto& rect = *component.GetGameObject().template GetComponent<engine::RectTransform>();
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {0.0f, 1.0f};
    rect.pivot = {0.0f, 0.5f};
    rect.anchoredPosition = {x, 0.0f};
    rect.sizeDelta = {width, 0.0f};
    // A button's caption (UiButton's "Label") fills it, however the row sizes it.
    if (engine::Transform* label = rect.GetTransform().Find("Label")) {
        if (auto* labelRect = label->GetGameObject().GetComponent<engine::RectTransform>()) {
            labelRect->SetStretch();
        }
    }
    return component;
}

// The 34 units of height given to UiButton do not last: InRow stretches the button to the row.
// Only the x and the width count. The button is returned so that the caller can add its listener.
engine::Button& SmallButton(engine::Engine& engine, const char* name, engine::Transform& row, float x,
                            const char* caption) {
    return InRow(UiButton(engine, name, row, {0.0f, 1.0f}, {x, 0.0f}, {kSmallButton, 34.0f}, kButtonColour,
                          caption, 30.0f),
                 x, kSmallButton);
}

// A page's list of rows on `page`, with its track at the right edge.
engine::ScrollList& PageList(engine::Engine& engine, engine::Transform& page, float height) {
    // The list component goes on the page object itself, so a page has one list. Track and list
    // are given the same top and height, here as positive distances down for the list and as a
    // negative y for the track.
    auto& list = page.GetGameObject().AddComponent<engine::ScrollList>();
    list.top = kListTop;
    list.height = height;
    auto& track = UiElement<engine::Image>(engine, "Scroll Track", page, {0.0f, 1.0f}, {kTrackX, -kListTop},
                                           {kTrackWidth, height});
    track.color = Vec4(0.2f, 0.21f, 0.26f, 1.0f);
    track.raycastTarget = false;
    engine::GameObject& thumb = engine.CreateObject("Thumb", &track.GetTransform());
    // The thumb is a child of the track, and FingerSizes counts on that: it finds the track as the
    // thumb's parent when it moves the list's area.
    list.thumb = &thumb.AddComponent<engine::RectTransform>();
    auto& bar = thumb.AddComponent<engine::Image>();
    bar.color = Vec4(0.55f, 0.6f, 0.7f, 1.0f);
    bar.raycastTarget = false;
    return list;
}

// A row on `parent`, a line of `list` when there is one (else placed by its maker).
engine::Transform& RowObject(engine::Engine& engine, engine::Transform& parent, engine::ScrollList* list,
                             const char* name, Row& row) {
    // The object's name matters beyond display: the controls page finds its two slider rows again
    // by the names given here.
    engine::GameObject& object = engine.CreateObject(name, &parent);
    // 1040 - 2 x 8 = 1024 wide. The position is only a start: a list arranges its rows, and for a
    // row without a list the caller has to set the place and height.
    object.AddComponent<engine::RectTransform>().SetAnchored({0.0f, 1.0f}, {0.0f, 0.0f},
                                                             {kPanelSize.x - 2.0f * kTrackWidth, 34.0f});
    if (list) {
        list->Add(object, true);
    }
    auto& caption = InRow(UiElement<engine::Text>(engine, "Caption", object.GetTransform(), {0.0f, 1.0f},
                                                  {40.0f, 0.0f}, {340.0f, 34.0f}),
                          40.0f, 340.0f);
    // Small enough for a caption in both of the default table's languages ("鼠标灵敏度 Mouse
    // sensitivity"), as the menu writes its own.
    caption.fontSize = 21.0f;
    caption.alignment = engine::Text::Align::MiddleLeft;
    row.captionLabel = &caption;
    return object.GetTransform();
}

// The text stays empty until the view's next redraw, which writes it through the row's value Ref.
engine::Text& ValueText(engine::Engine& engine, engine::Transform& row, float x, float width) {
    auto& value = InRow(
        UiElement<engine::Text>(engine, "Value", row, {0.0f, 1.0f}, {x, 0.0f}, {width, 34.0f}), x, width);
    value.fontSize = 26.0f;
    value.alignment = engine::Text::Align::MiddleCenter;
    return value;
}

// The one way the row controls change a setting, so each change passes through SettingsState,
// whose version tells the view to redraw. Edits passed in may capture a listener's locals by
// reference, so they are valid only during this call.
void Edit(engine::Engine& engine, const std::function<void(GameSettings&)>& edit) {
    SettingsState::Get(engine).Change(edit);
}

// Adds a line with a minus button, a slider, a plus button and the value as text. All three
// controls end in the same write function and none touches the text; that follows with the view's
// redraw. read and write must concern the same setting, as a step reads the value, moves it and
// writes it back. The engine is captured by reference and so has to outlive the listeners.
void AddSliderRow(engine::Engine& engine, SettingsScreenView& view, engine::Transform& parent,
                  engine::ScrollList* list, const char* name, const char* caption, SettingRange range,
                  std::function<float(const GameSettings&)> read,
                  std::function<void(GameSettings&, float)> write, std::function<std::string(float)> format) {
    Row row;
    row.kind = Row::Kind::Slider;
    row.caption = caption;
    engine::Transform& at = RowObject(engine, parent, list, name, row);
    // The slider takes the pointer over the row's whole height (a finger's), the track it shows is
    // a thin bar across its middle.
    constexpr float kSliderX = kControlsX + kSmallButton + 10.0f, kSliderWidth = 300.0f;
    // The line from left to right: minus button 400 to 476, slider 486 to 786, plus button 796 to
    // 872, value 882 to 1012. The row is 1024 wide, so a wider slider needs room taken from the
    // value.
    auto& area = InRow(
        UiElement<engine::Image>(engine, "Slider", at, {0.0f, 1.0f}, {kSliderX, 0.0f}, {kSliderWidth, 34.0f}),
        kSliderX, kSliderWidth);
    // Fully transparent: this image is here to take the pointer, not to be seen. Track, fill and
    // handle have raycastTarget off, so a press on any of them goes to this area and its Slider.
    area.color = Vec4(0.0f);
    auto& slider = area.GetGameObject().AddComponent<engine::Slider>();
    slider.minValue = range.min;
    slider.maxValue = range.max;
    auto& track = UiElement<engine::Image>(engine, "Track", area.GetTransform(), {0.5f, 0.5f}, {0.0f, 0.0f},
                                           {kSliderWidth, 20.0f});
    track.color = kTrackColour;
    track.raycastTarget = false;
    auto& fill = UiElement<engine::Image>(engine, "Fill", track.GetTransform(), {0.0f, 0.0f}, {0.0f, 0.0f},
                                          {0.0f, 0.0f});
    fill.color = Vec4(0.45f, 0.75f, 1.0f, 1.0f);
    fill.raycastTarget = false;
    auto& fillRect = *fill.GetGameObject().GetComponent<engine::RectTransform>();
    // Pinned to the track's left edge over its full height, with no width yet. With the pivot on
    // the left too, a width given to it grows to the right from there.
    fillRect.anchorMax = {0.0f, 1.0f};
    fillRect.pivot = {0.0f, 0.5f};
    slider.fillRect = &fillRect;
    auto& handle = UiElement<engine::Image>(engine, "Handle", area.GetTransform(), {0.0f, 0.5f}, {0.0f, 0.0f},
                                            {18.0f, 34.0f});
    handle.color = Vec4(0.95f, 0.95f, 0.95f, 1.0f);
    handle.raycastTarget = false;
    slider.handleRect = handle.GetGameObject().GetComponent<engine::RectTransform>();
    // Set before the listener is added, so building the row cannot write a setting back. It shows
    // the right value even before the view's first redraw.
    slider.SetValue(read(SettingsState::Get(engine).Current()));
    slider.AddListener(
        [&engine, write](float value) { Edit(engine, [&](GameSettings& s) { write(s, value); }); });
    row.slider = &slider;
    row.value = &ValueText(engine, at, kSliderX + kSliderWidth + kSmallButton + 20.0f, 130.0f);
    row.read = read;
    row.write = write;
    // Text and slider both start from read, so the number shown and the handle's position come
    // from the same value. The functions are copied in, as the row outlives this call.
    row.shown = [read, format](const GameSettings& s) { return format(read(s)); };
    const float step = range.step;
    // The step is taken from the setting as it is at the click, not from a value remembered when
    // the row was built, so it goes on correctly after a drag or a reset.
    SmallButton(engine, "Down", at, kControlsX, "-").AddListener([&engine, read, write, step] {
        Edit(engine, [&](GameSettings& s) { write(s, Stepped(read(s), step, -1)); });
    });
    SmallButton(engine, "Up", at, kSliderX + kSliderWidth + 10.0f, "+")
        .AddListener([&engine, read, write, step] {
            Edit(engine, [&](GameSettings& s) { write(s, Stepped(read(s), step, +1)); });
        });
    // Comes last because the row is moved away here: everything it needs has to be filled in
    // before. Later code adjusts the newest row through rows.back().
    view.rows.push_back(std::move(row));
}

// One function serves every bool setting, as the field is passed as a pointer to member and
// applied to whichever GameSettings is being edited or shown.
void AddToggleRow(engine::Engine& engine, SettingsScreenView& view, engine::Transform& parent,
                  engine::ScrollList* list, const char* name, const char* caption,
                  bool GameSettings::*field) {
    Row row;
    row.kind = Row::Kind::Toggle;
    row.caption = caption;
    engine::Transform& at = RowObject(engine, parent, list, name, row);
    engine::Button& toggle = InRow(UiButton(engine, "Toggle", at, {0.0f, 1.0f}, {kControlsX, 0.0f},
                                            {200.0f, 34.0f}, kButtonColour, "", 26.0f),
                                   kControlsX, 200.0f);
    toggle.AddListener(
        [&engine, field] { Edit(engine, [field](GameSettings& s) { s.*field = !(s.*field); }); });
    // The button's own caption is the value, so there is no separate text. It is made empty and
    // the view writes the on or off word in the current language.
    row.value = &ButtonLabel(toggle);
    row.shown = [field](const GameSettings& s) {
        return std::string(UiText(s.language, s.*field ? "value.on" : "value.off"));
    };
    view.rows.push_back(std::move(row));
}

// A line with two arrows around a text. step gets -1 or +1 and decides for itself what happens at
// the ends: the quality stops there, the crosshair's colour goes round.
void AddChoiceRow(engine::Engine& engine, SettingsScreenView& view, engine::Transform& parent,
                  engine::ScrollList* list, const char* name, const char* caption,
                  std::function<void(GameSettings&, int)> step,
                  std::function<std::string(const GameSettings&)> shown) {
    Row row;
    row.kind = Row::Kind::Choice;
    row.caption = caption;
    engine::Transform& at = RowObject(engine, parent, list, name, row);
    SmallButton(engine, "Down", at, kControlsX, "<").AddListener([&engine, step] {
        Edit(engine, [&](GameSettings& s) { step(s, -1); });
    });
    row.value = &ValueText(engine, at, kControlsX + kSmallButton + 10.0f, 300.0f);
    // 400 + 76 + 320 = 796, the same x as the plus button of a slider row, so the right-hand
    // buttons line up down the page. The value text fills 486 to 786 between the arrows.
    SmallButton(engine, "Up", at, kControlsX + kSmallButton + 320.0f, ">").AddListener([&engine, step] {
        Edit(engine, [&](GameSettings& s) { step(s, +1); });
    });
    row.step = step;
    row.shown = std::move(shown);
    view.rows.push_back(std::move(row));
}

// Sizes the screen's lists and buttons for a finger while touch is in use (--touch, or a touch
// screen the game has seen), for a mouse otherwise; looked at every frame, as either may come.
class FingerSizes final : public engine::Component {
public:
    // A list with its line sizes for both kinds of input. An area is x for the top and y for the
    // height; a height of zero leaves the list's own area alone.
    struct List {
        engine::Ref<engine::ScrollList> list;
        LineSizes mouse, finger;
        Vec2 mouseArea{0.0f}, fingerArea{0.0f}; // top and height; none: the list's own
    };
    // A rectangle with a full position and size for both kinds of input. Apply overwrites both, so
    // a later change made straight to the RectTransform is lost at the next switch.
    struct Place {
        engine::Ref<engine::RectTransform> rect;
        Vec2 mousePosition, mouseSize, fingerPosition, fingerSize;
    };
    std::vector<List> lists;
    std::vector<Place> places;

    // `rect` at the same place for both, `mouseHeight` or `fingerHeight` tall.
    void AddHeights(engine::RectTransform& rect, float mouseHeight, float fingerHeight) {
        // Takes the position and width from the rectangle as it is now, so it has to be called
        // after the button has been placed. The bottom buttons are anchored at their lower edge:
        // 56 units reach from 18 to 74, 76 units from 18 to 94.
        places.push_back({&rect,
                          rect.anchoredPosition,
                          {rect.sizeDelta.x, mouseHeight},
                          rect.anchoredPosition,
                          {rect.sizeDelta.x, fingerHeight}});
    }
    void Apply(bool finger) {
        // Remembered first, so that OnFrame compares against what is laid out and applies again
        // only on a real switch.
        applied_ = finger;
        for (const Place& place : places) {
            if (engine::RectTransform* rect = place.rect.Get()) {
                rect->anchoredPosition = finger ? place.fingerPosition : place.mousePosition;
                rect->sizeDelta = finger ? place.fingerSize : place.mouseSize;
            }
        }
        // After the places: a list places its own lines.
        for (const List& entry : lists) {
            if (engine::ScrollList* list = entry.list.Get()) {
                const LineSizes& sizes = finger ? entry.finger : entry.mouse;
                list->lineHeight = sizes.height;
                list->lineStep = sizes.step;
                list->columns = sizes.columns;
                list->columnStep = sizes.columnStep;
                list->columnsFirst = sizes.columnsFirst;
                // Only the slot list on the controls page has areas of its own; the lists of the
                // other two pages pass none and keep the top and height from PageList.
                if (const Vec2 area = finger ? entry.fingerArea : entry.mouseArea; area.y > 0.0f) {
                    list->top = area.x;
                    list->height = area.y;
                    // The track has to cover the list's new area, or the thumb would run along a
                    // different stretch than the lines. Only y is touched; its x and width are the
                    // same for both inputs. A list without a thumb has no track to move.
                    if (auto* track = list->thumb ? list->thumb->GetTransform().GetParent() : nullptr) {
                        if (auto* rect = track->GetGameObject().GetComponent<engine::RectTransform>()) {
                            rect->anchoredPosition.y = -area.x;
                            rect->sizeDelta.y = area.y;
                        }
                    }
                }
                list->Arrange(); // also keeps the first line in range with the new sizes
            }
        }
    }
    static bool TouchInUse(engine::Engine& engine) {
        const engine::InputSystem& input = engine::InputSystem::Get(engine);
        // Either is enough: touch controls forced on, or a touch screen among the input devices.
        // Nothing is cached, so a device that appears later is noticed on the next frame.
        return input.touchControlsForced || input.FindDeviceByLayout("Touchscreen") != nullptr;
    }

protected:
    // Applied without comparing, as applied_ starts as false and says nothing about a layout that
    // was never made. It also gives the slot list its first real height.
    void OnActivate() override { Apply(TouchInUse(GetEngine())); }
    void OnFrame() override {
        if (const bool finger = TouchInUse(GetEngine()); finger != applied_) {
            Apply(finger);
        }
    }

private:
    bool applied_ = false;
};

// Moves to a neighbouring entry of kFrameCaps. The first entry is the display's rate and the last,
// 0.0, means no cap, so going up from 240 gives no cap and a further press stays there.
void StepFrameCap(GameSettings& s, int direction) {
    const auto at = std::find(kFrameCaps.begin(), kFrameCaps.end(), s.maxFps);
    int index = 0;
    if (at != kFrameCaps.end()) {
        index = static_cast<int>(at - kFrameCaps.begin()) + direction;
    } else {
        // Not one of ours (the command line's 59.94): the next cap above or below it.
        index = direction > 0 ? static_cast<int>(kFrameCaps.size()) - 1 : 1;
        // The loop looks only at the real caps and leaves out both ends. Going up it stops at the
        // first larger one: 59.94 gives 60. With none larger, as from 300, the index set above
        // stands and the result is no cap.
        for (int i = 1; i + 1 < static_cast<int>(kFrameCaps.size()); ++i) {
            if (direction > 0 && kFrameCaps[i] > s.maxFps) {
                index = i;
                break;
            }
            // No break here: the caps rise, so the last one still below the value wins. From 200
            // the index passes 30, 60 and 120 and ends at 144.
            if (direction < 0 && kFrameCaps[i] < s.maxFps) {
                index = i;
            }
        }
    }
    // The clamp makes the list stop at both ends instead of wrapping; an index of -1 from the
    // first entry becomes 0 again.
    s.maxFps = kFrameCaps[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(kFrameCaps.size()) - 1))];
}

// The sign carries the meaning: negative is the display's rate, zero no cap, positive a number.
// The g format drops needless zeros, so 60.0 reads "60 FPS" and 59.94 keeps its decimals.
std::string FrameCapText(const GameSettings& s) {
    if (s.maxFps < 0.0) {
        return std::string(UiText(s.language, "value.display"));
    }
    if (s.maxFps == 0.0) {
        return std::string(UiText(s.language, "value.noCap"));
    }
    return fmt::format("{:g} FPS", s.maxFps);
}

// Fills the ControlsView with the objects it works on: page, panel, one entry per slot, status
// line and question. Language texts go to the view and sizes to FingerSizes, so this function
// writes no final text or layout itself. It ends with the question and the page hidden.
void AddControlsPage(engine::Engine& engine, SettingsScreenView& view, FingerSizes& sizes,
                     engine::GameObject& screen, engine::GameObject& panel) {
    auto& controls = screen.AddComponent<ControlsView>();
    auto& page = UiElement<engine::Image>(engine, "Controls", screen.GetTransform(), {0.5f, 0.5f},
                                          {0.0f, 0.0f}, kPanelSize);
    page.color = kPageColour;
    engine::Transform& at = page.GetTransform();
    controls.page = &page.GetGameObject();
    controls.panel = &panel;
    auto& title = UiElement<engine::Text>(engine, "Title", at, {0.5f, 1.0f}, {0.0f, -14.0f}, {600.0f, 56.0f});
    title.fontSize = 42.0f;
    title.alignment = engine::Text::Align::MiddleCenter;
    view.fixedTexts.emplace_back(&title, "controls.title");
    // The two gamepad rows, then the slots in a list above the status line and the buttons. For
    // a mouse every slot is in view, in columns, where they always were.
    constexpr float kMouseSlotsTop = 186.0f, kMouseStatusTop = 597.0f;
    // For a finger four lines of slots fit between the gamepad rows (down to 244) and the status
    // line just above the buttons (76 tall at 18 from the bottom: from 606 down).
    constexpr float kFingerSlotsTop = 248.0f, kFingerStatusTop = 580.0f;
    // The height of zero is only a start; the two areas registered below replace it when
    // FingerSizes first applies its sizes.
    engine::ScrollList& list = PageList(engine, at, 0.0f);
    list.left = 8.0f;
    // The mouse area is 597 - 7 - 186 = 404 units high, room for twelve lines: 11 x 34 + 30 = 404.
    // The finger's is 580 - 4 - 248 = 328, exactly four lines: 3 x 84 + 76. A change to a line
    // size should be matched here.
    sizes.lists.push_back({&list,
                           kMouseSlots,
                           kFingerSlots,
                           {kMouseSlotsTop, kMouseStatusTop - 7.0f - kMouseSlotsTop},
                           {kFingerSlotsTop, kFingerStatusTop - 4.0f - kFingerSlotsTop}});
    // No list for this row and the next: they stay in place above the slots while those scroll,
    // and are positioned through sizes.places below.
    AddSliderRow(
        engine, view, at, nullptr, "Dead Zone", "controls.deadZone", kDeadZoneRange,
        [](const GameSettings& s) { return s.gamepadDeadZone; },
        [](GameSettings& s, float v) { s.gamepadDeadZone = v; },
        [](float v) { return fmt::format("{}%", static_cast<int>(std::lround(v * 100.0f))); });
    AddSliderRow(
        engine, view, at, nullptr, "Look Speed", "controls.lookSpeed", kLookSpeedRange,
        [](const GameSettings& s) { return s.gamepadLookSpeed; },
        [](GameSettings& s, float v) { s.gamepadLookSpeed = v; },
        [](float v) { return fmt::format("{:.1f}", v); });

    // Looks the two rows up by the names they were just given, so these strings and those above
    // must stay the same; the result of Find is not tested.
    for (const auto& [name, line] : {std::pair{"Dead Zone", 0}, std::pair{"Look Speed", 1}}) {
        auto& rect = *at.Find(name)->GetGameObject().GetComponent<engine::RectTransform>();
        const float index = static_cast<float>(line);
        // With a finger the second row starts at 84 + 84 = 168 and ends at 244, just above the
        // slots at 248. With a mouse it starts at 120.5 and ends at 154.5, well clear of 186.
        sizes.places.push_back({&rect,
                                {0.0f, -kListTop - kMouseRows.step * index},
                                {rect.sizeDelta.x, kMouseRows.height},
                                {0.0f, -kListTop - kFingerRows.step * index},
                                {rect.sizeDelta.x, kFingerRows.height}});
    }
    // Slots across the columns, line by line; a slot's caption and buttons are wider for a finger.
    struct SlotPart {
        float mouseX, mouseWidth, fingerX, fingerWidth;
    };
    // Offsets within one slot. For a mouse the last part ends at 318 + 24 = 342 of the column's
    // 344, for a finger at 410 + 76 = 486 of 508. Widening a part means moving those to its right.
    constexpr SlotPart kCaption{0.0f, 124.0f, 0.0f, 160.0f}, kKey{126.0f, 104.0f, 166.0f, 140.0f},
        kPad{234.0f, 80.0f, 312.0f, 92.0f}, kClear{318.0f, 24.0f, 410.0f, 76.0f};
    // Puts a part in place for a mouse at once and registers both layouts. The zero heights are
    // right, not missing: InRow stretches the part to its row, so sizeDelta.y has to remain 0.
    const auto sized = [&sizes](engine::Component& part, const SlotPart& where) {
        auto& rect = *part.GetGameObject().GetComponent<engine::RectTransform>();
        InRow(part, where.mouseX, where.mouseWidth);
        sizes.places.push_back({&rect,
                                {where.mouseX, 0.0f},
                                {where.mouseWidth, 0.0f},
                                {where.fingerX, 0.0f},
                                {where.fingerWidth, 0.0f}});
    };
    const auto& slots = RebindState::Get(engine).Slots();
    engine::Ref<engine::GameObject> screenRef(&screen);
    // Listeners keep the slot's index, not a reference into the slots, and the same index is
    // stored in the row entry. ControlsView therefore works on the slot each button was built for.
    for (size_t i = 0; i < slots.size(); ++i) {
        const int slot = static_cast<int>(i);
        engine::GameObject& object = engine.CreateObject(slots[i].label, &at);
        object.AddComponent<engine::RectTransform>().SetAnchored(
            {0.0f, 1.0f}, {0.0f, 0.0f}, {kMouseSlots.columnStep, kMouseSlots.height});
        // Only the width matters here. Position and height are written as zero by Apply and then
        // set by the list's Arrange, which is one reason Apply handles places before lists.
        sizes.places.push_back({object.GetComponent<engine::RectTransform>(),
                                {},
                                {kMouseSlots.columnStep, 0.0f},
                                {},
                                {kFingerSlots.columnStep, 0.0f}});
        list.Add(object);
        engine::Transform& row = object.GetTransform();
        // The object keeps the action's name (scripts reach it by that); the player reads his own.
        auto& caption =
            UiElement<engine::Text>(engine, "Caption", row, {0.0f, 1.0f}, {0.0f, 0.0f}, {124.0f, 30.0f});
        sized(caption, kCaption);
        // The id is built from the slot's label, so each slot needs a text under "action."
        // followed by exactly that label.
        view.fixedTexts.emplace_back(&caption, "action." + slots[i].label);
        caption.fontSize = 15.0f;
        caption.alignment = engine::Text::Align::MiddleLeft;
        ControlsView::SlotRow entry;
        entry.slot = slot;
        // Makes one of the two capture buttons and returns its label and its background image,
        // which go into the slot's entry for ControlsView. The captions start empty, and unlike
        // the other labels they are not given to the view, as no text id belongs to them.
        const auto slotButton = [&](const char* name, const SlotPart& where, bool gamepad) {
            engine::Button& button = UiButton(engine, name, row, {0.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 30.0f},
                                              kButtonColour, "", 14.0f);
            sized(button, where);
            // Looks the component up from the screen at each click. The screen is tested, the
            // component is not: AddControlsPage has put it on that same object.
            button.AddListener([screenRef, slot, gamepad] {
                if (engine::GameObject* s = screenRef.Get()) {
                    s->GetComponent<ControlsView>()->StartCapture(slot, gamepad);
                }
            });
            return std::make_pair(&ButtonLabel(button), button.GetGameObject().GetComponent<engine::Image>());
        };
        const auto [keyLabel, keyFace] = slotButton("Key", kKey, false);
        const auto [padLabel, padFace] = slotButton("Pad", kPad, true);
        entry.key = keyLabel;
        entry.keyFace = keyFace;
        entry.pad = padLabel;
        entry.padFace = padFace;
        engine::Button& clear = UiButton(engine, "Clear", row, {0.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 30.0f},
                                         Vec4(0.45f, 0.3f, 0.2f, 0.95f), "x", 16.0f);
        sized(clear, kClear);
        clear.AddListener([screenRef, slot] {
            if (engine::GameObject* s = screenRef.Get()) {
                s->GetComponent<ControlsView>()->Clear(slot);
            }
        });
        controls.rows.push_back(entry);
    }
    // Between the last row of slots and the buttons at the bottom, clear of both.
    auto& status = UiElement<engine::Text>(engine, "Status", at, {0.0f, 1.0f}, {20.0f, -kMouseStatusTop},
                                           {kPanelSize.x - 40.0f, 24.0f});
    // For a mouse the line covers 597 to 621 and the buttons begin at 700 - 18 - 56 = 626. For a
    // finger it covers 580 to 604 and they begin at 606, so it has to move up as they grow.
    sizes.places.push_back({status.GetComponent<engine::RectTransform>(),
                            {20.0f, -kMouseStatusTop},
                            {kPanelSize.x - 40.0f, 24.0f},
                            {20.0f, -kFingerStatusTop},
                            {kPanelSize.x - 40.0f, 24.0f}});
    status.fontSize = 17.0f;
    status.alignment = engine::Text::Align::MiddleLeft;
    controls.status = &status;

    engine::Button& back = UiButton(engine, "Back", at, {0.5f, 0.0f}, {140.0f, 18.0f}, {240.0f, 56.0f},
                                    Vec4(0.15f, 0.48f, 0.22f, 0.95f), "", 28.0f);
    sizes.AddHeights(*back.GetComponent<engine::RectTransform>(), kBottomButtonMouse, kBottomButtonFinger);
    view.fixedTexts.emplace_back(&ButtonLabel(back), "settings.back");
    // Bindings are kept in RebindState, apart from GameSettings, so this button flushes that one,
    // and does so before the page closes.
    back.AddListener([screenRef] {
        if (engine::GameObject* s = screenRef.Get()) {
            RebindState::Get(s->GetEngine()).Flush();
            s->GetComponent<ControlsView>()->Close();
        }
    });
    engine::Button& reset = UiButton(engine, "Reset", at, {0.5f, 0.0f}, {-140.0f, 18.0f}, {240.0f, 56.0f},
                                     Vec4(0.45f, 0.3f, 0.2f, 0.95f), "", 28.0f);
    sizes.AddHeights(*reset.GetComponent<engine::RectTransform>(), kBottomButtonMouse, kBottomButtonFinger);
    view.fixedTexts.emplace_back(&ButtonLabel(reset), "controls.reset");

    // A child of the controls page, created after the slots and buttons it has to cover. It goes
    // away with the page, while its own active flag is changed by the listeners below.
    auto& confirm =
        UiElement<engine::Image>(engine, "Confirm", at, {0.5f, 0.5f}, {0.0f, 0.0f}, {520.0f, 220.0f});
    confirm.color = Vec4(0.15f, 0.16f, 0.2f, 0.98f);
    // While it asks, the slots under it take nothing.
    confirm.GetGameObject().AddComponent<engine::UiPanel>().modal = true;
    auto& question = UiElement<engine::Text>(engine, "Question", confirm.GetTransform(), {0.5f, 1.0f},
                                             {0.0f, -20.0f}, {480.0f, 60.0f});
    question.fontSize = 28.0f;
    question.alignment = engine::Text::Align::MiddleCenter;
    view.fixedTexts.emplace_back(&question, "controls.resetQuestion");
    engine::Ref<engine::GameObject> confirmRef(&confirm.GetGameObject());
    // 76 units tall: a finger's, under the question.
    engine::Button& yes = UiButton(engine, "Yes", confirm.GetTransform(), {0.5f, 0.0f}, {-120.0f, 20.0f},
                                   {200.0f, 76.0f}, Vec4(0.6f, 0.25f, 0.2f, 0.95f), "", 28.0f);
    view.fixedTexts.emplace_back(&ButtonLabel(yes), "controls.yes");
    // The reset itself needs only the engine, so it happens even if the question's Ref yields
    // null; hiding the question is what depends on it.
    yes.AddListener([&engine, confirmRef] {
        RebindState::Get(engine).ResetAll();
        if (engine::GameObject* c = confirmRef.Get()) {
            c->SetActive(false);
        }
    });
    engine::Button& no = UiButton(engine, "No", confirm.GetTransform(), {0.5f, 0.0f}, {120.0f, 20.0f},
                                  {200.0f, 76.0f}, kButtonColour, "", 28.0f);
    view.fixedTexts.emplace_back(&ButtonLabel(no), "controls.no");
    no.AddListener([confirmRef] {
        if (engine::GameObject* c = confirmRef.Get()) {
            c->SetActive(false);
        }
    });
    // This button resets nothing: it calls Cancel on the ControlsView and brings up the question.
    // The bindings change only on Yes. The listener is added down here because it needs the
    // question's Ref, made after the button.
    reset.AddListener([screenRef, confirmRef] {
        if (engine::GameObject* s = screenRef.Get()) {
            s->GetComponent<ControlsView>()->Cancel();
        }
        if (engine::GameObject* c = confirmRef.Get()) {
            c->SetActive(true);
        }
    });
    controls.confirm = &confirm.GetGameObject();
    confirm.GetGameObject().SetActive(false);
    page.GetGameObject().SetActive(false);
}

// The display page: the crosshair's size, opacity and colour with a preview of it, and the
// palette. Esc on it goes back to the first page.
class HudPageView final : public engine::Component {
public:
    // Both objects are handled as a pair: Open shows the page and hides the panel, Close does the
    // reverse, so one of them is up at a time.
    engine::Ref<engine::GameObject> page, panel;
    engine::Ref<engine::Image> previewRing, previewDot;

    // True only from the OnFrame that closed the page until the next one, so whoever else reacts
    // to Esc can ask in the same frame and leave that press alone.
    bool TookEscThisFrame() const { return tookEsc_; }
    // Resets the drawn version so the preview is coloured and sized at least once after opening,
    // even if no setting has changed since.
    void Open() {
        Show(page.Get(), true);
        Show(panel.Get(), false);
        shownVersion_ = 0;
    }
    // May be called when the page is already closed; ShowScreen does so each time. Show then finds
    // nothing to change.
    void Close() {
        Show(page.Get(), false);
        Show(panel.Get(), true);
    }

protected:
    void OnFrame() override {
        // Cleared before anything else, so the answer lasts a single frame.
        tookEsc_ = false;
        bool escNow = false;
        // Goes over every device, as there may be several keyboards or none; Esc counts as down if
        // any of them has it at half travel or more.
        for (engine::InputDevice* device : engine::InputSystem::Get(GetEngine()).GetDevices()) {
            if (device->GetLayout() == "Keyboard") {
                const engine::InputControl* esc = device->FindControl("escape");
                escNow = escNow || (esc && esc->value.x >= 0.5f);
            }
        }
        // Only the change from up to down counts. The held state is followed while the page is
        // closed as well, so an Esc already held when the page opens does not close it at once.
        const bool escPressed = escNow && !escWasHeld_;
        escWasHeld_ = escNow;
        const engine::GameObject* shown = page.Get();
        if (escPressed && shown && shown->IsActiveSelf()) {
            tookEsc_ = true;
            Close();
        }
    }

    void OnAfterFrame() override {
        const SettingsState& state = SettingsState::Get(GetEngine());
        if (state.Version() == shownVersion_) {
            return;
        }
        shownVersion_ = state.Version();
        const GameSettings& s = state.Current();
        // The colour depends on the palette as well as on the chosen colour, so changing either
        // one repaints the preview. The opacity then goes in as alpha, for ring and dot alike.
        Vec4 colour = CrosshairRgb(s.palette, s.crosshairColour);
        colour.a = s.crosshairOpacity;
        // The ring as it stands at rest (50 units), the dot at its 8.
        if (engine::Image* ring = previewRing.Get()) {
            ring->color = colour;
            if (auto* rect = ring->GetComponent<engine::RectTransform>()) {
                // At size 1.0 the ring is 50 units across and the dot 8; at 1.5 they are 75 and
                // 12. Both use the same factor, so their proportion holds.
                rect->sizeDelta = Vec2(50.0f * s.crosshairSize);
            }
        }
        if (engine::Image* dot = previewDot.Get()) {
            dot->color = colour;
            if (auto* rect = dot->GetComponent<engine::RectTransform>()) {
                rect->sizeDelta = Vec2(8.0f * s.crosshairSize);
            }
        }
    }

private:
    // While a capture waits, a click is its answer, not a press of the button under it: the whole
    // screen stops taking clicks (it still catches them, so none reaches the game behind).
    void TakePointer(bool capturing) {
        if (auto* group = GetComponent<engine::CanvasGroup>()) {
            group->interactable = !capturing;
        }
    }
    // Accepts null, as the Refs may yield it, and leaves an object alone that is already in the
    // wanted state, so its activation does not run again.
    static void Show(engine::GameObject* object, bool active) {
        if (object && object->IsActiveSelf() != active) {
            object->SetActive(active);
        }
    }
    // Kept between frames to tell a new press from a key that is still down.
    bool escWasHeld_ = false;
    bool tookEsc_ = false;
    uint64_t shownVersion_ = 0;
};

// Follows the pattern of the other pages: rows and texts go to the view, sizes to FingerSizes.
// HudPageView adds the preview, which it draws itself from the settings, since a Row can show only
// text and a slider.
void AddHudPage(engine::Engine& engine, SettingsScreenView& view, FingerSizes& sizes,
                engine::GameObject& screen, engine::GameObject& panel) {
    auto& hud = screen.AddComponent<HudPageView>();
    auto& page = UiElement<engine::Image>(engine, "HUD", screen.GetTransform(), {0.5f, 0.5f}, {0.0f, 0.0f},
                                          kPanelSize);
    page.color = kPageColour;
    engine::Transform& at = page.GetTransform();
    hud.page = &page.GetGameObject();
    hud.panel = &panel;
    auto& title = UiElement<engine::Text>(engine, "Title", at, {0.5f, 1.0f}, {0.0f, -14.0f}, {600.0f, 56.0f});
    title.fontSize = 42.0f;
    title.alignment = engine::Text::Align::MiddleCenter;
    view.fixedTexts.emplace_back(&title, "hud.title");
    // Four rows, all in view for a finger too, and the preview under them.
    constexpr int kRows = 4;
    // 84 x 3 + 76 = 328 units, the finger's height for four rows, so this list has nothing to
    // scroll with either input. kRows has to match the number of rows added below; the preview's
    // position is computed from it too.
    engine::ScrollList& list = PageList(engine, at, kFingerRows.step * (kRows - 1) + kFingerRows.height);
    sizes.lists.push_back({&list, kMouseRows, kFingerRows});
    AddSliderRow(
        engine, view, at, &list, "Crosshair Size", "hud.crosshairSize", kCrosshairSizeRange,
        [](const GameSettings& s) { return s.crosshairSize; },
        [](GameSettings& s, float v) { s.crosshairSize = v; },
        [](float v) { return fmt::format("{}%", static_cast<int>(std::lround(v * 100.0f))); });
    AddSliderRow(
        engine, view, at, &list, "Crosshair Opacity", "hud.crosshairOpacity", kCrosshairOpacityRange,
        [](const GameSettings& s) { return s.crosshairOpacity; },
        [](GameSettings& s, float v) { s.crosshairOpacity = v; },
        [](float v) { return fmt::format("{}%", static_cast<int>(std::lround(v * 100.0f))); });
    AddChoiceRow(
        engine, view, at, &list, "Crosshair Colour", "hud.crosshairColour",
        [](GameSettings& s, int direction) {
            // The count is added before the remainder because in C++ -1 % n is negative. Going
            // back from colour 0 gives (0 - 1 + n) % n = n - 1, the last one, and going on from
            // the last gives 0.
            const int next =
                (static_cast<int>(s.crosshairColour) + direction + kCrosshairColours) % kCrosshairColours;
            s.crosshairColour = static_cast<CrosshairColour>(next);
        },
        [](const GameSettings& s) {
            return std::string(
                UiText(s.language, "colour." + std::string(CrosshairColourName(s.crosshairColour))));
        });
    AddChoiceRow(
        engine, view, at, &list, "Palette", "hud.palette",
        [](GameSettings& s, int) {
            // The direction is ignored: with two palettes both arrows lead to the other one.
            s.palette = s.palette == HudPalette::Standard ? HudPalette::ColourBlind : HudPalette::Standard;
        },
        [](const GameSettings& s) {
            return std::string(UiText(s.language, "palette." + std::string(PaletteName(s.palette))));
        });

    // The preview on a mid grey, as the crosshair stands over the world: 3 x 50 units fit in it.
    const auto below = [](const LineSizes& rows) { return -kListTop - rows.step * kRows - 20.0f; };
    // The top lies at 84 + 4 x 36.5 + 20 = 250 units down for a mouse and 84 + 4 x 84 + 20 = 440
    // for a finger. The finger's height is what remains above the Back button: 700 - 440 - 18 - 76
    // - 10 = 156, still enough for a ring of 150.
    auto& backdrop = UiElement<engine::Image>(engine, "Preview", at, {0.5f, 1.0f}, {0.0f, below(kMouseRows)},
                                              {360.0f, 200.0f});
    // For a finger: between the rows and the Back button (76 tall at 18 from the bottom).
    sizes.places.push_back(
        {backdrop.GetComponent<engine::RectTransform>(),
         {0.0f, below(kMouseRows)},
         {360.0f, 200.0f},
         {0.0f, below(kFingerRows)},
         {360.0f, kPanelSize.y + below(kFingerRows) - 18.0f - kBottomButtonFinger - 10.0f}});
    backdrop.color = Vec4(0.45f, 0.47f, 0.5f, 1.0f);
    backdrop.raycastTarget = false;
    auto& ring = UiElement<engine::Image>(engine, "Ring", backdrop.GetTransform(), {0.5f, 0.5f}, {0.0f, 0.0f},
                                          {50.0f, 50.0f});
    // Only the picture is set here; the colour and the scaled size come from HudPageView's
    // OnAfterFrame, so the 50 and 8 units given on creation are starting values.
    ring.sprite = CrosshairRingPicture();
    ring.raycastTarget = false;
    auto& dot = UiElement<engine::Image>(engine, "Dot", backdrop.GetTransform(), {0.5f, 0.5f}, {0.0f, 0.0f},
                                         {8.0f, 8.0f});
    dot.sprite = CrosshairDotPicture();
    dot.raycastTarget = false;
    // SetAnchored puts the pivot at the anchor: the centre here, so the pictures grow about it.
    hud.previewRing = &ring;
    hud.previewDot = &dot;

    engine::Ref<engine::GameObject> screenRef(&screen);
    engine::Button& back = UiButton(engine, "Back", at, {0.5f, 0.0f}, {0.0f, 18.0f}, {240.0f, 56.0f},
                                    Vec4(0.15f, 0.48f, 0.22f, 0.95f), "", 28.0f);
    sizes.AddHeights(*back.GetComponent<engine::RectTransform>(), kBottomButtonMouse, kBottomButtonFinger);
    view.fixedTexts.emplace_back(&ButtonLabel(back), "settings.back");
    // The crosshair settings belong to GameSettings, so this flushes SettingsState, before the
    // page gives way to the panel.
    back.AddListener([screenRef] {
        if (engine::GameObject* s = screenRef.Get()) {
            SettingsState::Get(s->GetEngine()).Flush();
            s->GetComponent<HudPageView>()->Close();
        }
    });
    page.GetGameObject().SetActive(false);
}

} // namespace

// Builds the screen under the given canvas and returns it inactive; ShowSettingsScreen opens it.
// View and FingerSizes are created before the rows, as each row and button registers with them
// while it is made. The order of the Add...Row calls is the order of the lines on the page.
engine::GameObject& AddSettingsScreen(engine::Engine& engine, engine::GameObject& canvasParent) {
    engine::GameObject& screen = engine.CreateObject("Settings Screen", &canvasParent.GetTransform());
    screen.AddComponent<engine::RectTransform>().SetStretch();
    // Catches every click around the panel, so none reaches the game behind it.
    screen.AddComponent<engine::Image>().color = Vec4(0.0f, 0.0f, 0.0f, 0.6f);
    screen.AddComponent<engine::CanvasGroup>(); // off while a key capture waits (ControlsView)
    auto& view = screen.AddComponent<SettingsScreenView>();

    auto& panel = UiElement<engine::Image>(engine, "Panel", screen.GetTransform(), {0.5f, 0.5f}, {0.0f, 0.0f},
                                           kPanelSize);
    panel.color = kPageColour;
    engine::Transform& at = panel.GetTransform();
    auto& title = UiElement<engine::Text>(engine, "Title", at, {0.5f, 1.0f}, {0.0f, -14.0f}, {600.0f, 56.0f});
    title.fontSize = 42.0f;
    title.alignment = engine::Text::Align::MiddleCenter;
    view.fixedTexts.emplace_back(&title, "settings.title");
    auto& sizes = screen.AddComponent<FingerSizes>();
    // 700 - 84 - 104 = 512 units, the same for mouse and finger, so the entry below names no areas
    // and only the line sizes differ.
    engine::ScrollList& list = PageList(engine, at, kPanelSize.y - kListTop - kListBottom);
    sizes.lists.push_back({&list, kMouseRows, kFingerRows});

    // Rounds to the nearest whole number instead of cutting off: 0.29f x 100 may come out just
    // under 29 and would otherwise show as 28%.
    const auto percent = [](float v) {
        return fmt::format("{}%", static_cast<int>(std::lround(v * 100.0f)));
    };
    AddSliderRow(
        engine, view, at, &list, "Sensitivity", "settings.sensitivity", kSensitivityRange,
        [](const GameSettings& s) { return s.mouseSensitivity; },
        [](GameSettings& s, float v) { s.mouseSensitivity = v; },
        [](float v) { return fmt::format("{:.1f}", v); });
    AddToggleRow(engine, view, at, &list, "Invert Y", "settings.invertY", &GameSettings::invertY);
    AddSliderRow(
        engine, view, at, &list, "Field Of View", "settings.fieldOfView", kFieldOfViewRange,
        [](const GameSettings& s) { return s.fieldOfView; },
        [](GameSettings& s, float v) { s.fieldOfView = v; },
        [](float v) { return fmt::format("{}°", static_cast<int>(std::lround(v))); });
    AddSliderRow(
        engine, view, at, &list, "Master Volume", "settings.masterVolume", kVolumeRange,
        [](const GameSettings& s) { return s.masterVolume; },
        [](GameSettings& s, float v) { s.masterVolume = v; }, percent);
    AddSliderRow(
        engine, view, at, &list, "Effects Volume", "settings.effectsVolume", kVolumeRange,
        [](const GameSettings& s) { return s.effectsVolume; },
        [](GameSettings& s, float v) { s.effectsVolume = v; }, percent);
    AddSliderRow(
        engine, view, at, &list, "Nextbot Volume", "settings.nextbotVolume", kVolumeRange,
        [](const GameSettings& s) { return s.nextbotVolume; },
        [](GameSettings& s, float v) { s.nextbotVolume = v; }, percent);
    AddToggleRow(engine, view, at, &list, "Fullscreen", "settings.fullscreen", &GameSettings::fullscreen);
    AddToggleRow(engine, view, at, &list, "Vsync", "settings.vsync", &GameSettings::vsync);
    // What holds, not what was asked: a driver may refuse vsync (the log says so too).
    view.rows.back().shown = [&engine](const GameSettings& s) {
        const engine::Window* window = engine::Window::Of(engine);
        const bool refused = s.vsync && window && !window->IsVsyncInForce();
        return std::string(UiText(s.language, refused   ? "value.unavailable"
                                              : s.vsync ? "value.on"
                                                        : "value.off"));
    };
    AddChoiceRow(engine, view, at, &list, "Frame Rate Cap", "settings.maxFps", StepFrameCap, FrameCapText);
    AddChoiceRow(
        engine, view, at, &list, "Quality", "settings.quality",
        [](GameSettings& s, int direction) {
            // Stops at the lowest and highest level, so an arrow at either end leaves the value as
            // it is.
            s.quality = std::clamp(s.quality + direction, 0, kQualityLevels - 1);
        },
        [](const GameSettings& s) {
            // The level's name and what it costs the device, as the table in performance.md.
            const std::string level = std::to_string(s.quality);
            // Both texts are looked up by the level's number, so a new level needs a "quality."
            // and a "quality.cost." text of its own.
            return fmt::format("{} · {}", UiText(s.language, "quality." + level),
                               UiText(s.language, "quality.cost." + level));
        });
    // Applies to the row added last, so it belongs right after the quality row. The usual size is
    // 26.
    view.rows.back().value->fontSize = 20.0f; // the name and its cost on one line
    AddToggleRow(engine, view, at, &list, "Touch", "settings.touch", &GameSettings::touchControls);
    AddToggleRow(engine, view, at, &list, "Captions", "settings.captions", &GameSettings::captions);
    AddToggleRow(engine, view, at, &list, "FPS Counter", "settings.fpsCounter", &GameSettings::fpsCounter);
    AddChoiceRow(
        engine, view, at, &list, "Language", "settings.language",
        [](GameSettings& s, int direction) {
            s.language = std::string(LanguageTables::BuiltIn().Step(s.language, direction));
        },
        [](const GameSettings& s) {
            const LanguageTables::Table* table = LanguageTables::BuiltIn().Find(s.language);
            // A language without a table shows its stored identifier, so the row is not left
            // blank.
            return table ? table->name : s.language; // each language by its own name
        });

    // The four buttons along the bottom are centred at -400, -140, 140 and 400. The outer two are
    // 200 wide and the inner two 240, which leaves 40 units between neighbours and 20 at the
    // panel's edges.
    engine::Button& back = UiButton(engine, "Back", at, {0.5f, 0.0f}, {140.0f, 18.0f}, {240.0f, 56.0f},
                                    Vec4(0.15f, 0.48f, 0.22f, 0.95f), "", 28.0f);
    sizes.AddHeights(*back.GetComponent<engine::RectTransform>(), kBottomButtonMouse, kBottomButtonFinger);
    view.fixedTexts.emplace_back(&ButtonLabel(back), "settings.back");
    engine::Ref<engine::GameObject> shown(&screen);
    // The flush stands outside the test, so it happens whether or not the screen's Ref still
    // yields an object.
    back.AddListener([&engine, shown] {
        SettingsState::Get(engine).Flush();
        if (engine::GameObject* object = shown.Get()) {
            object->SetActive(false);
        }
    });
    engine::Button& defaults = UiButton(engine, "Defaults", at, {0.5f, 0.0f}, {-140.0f, 18.0f},
                                        {240.0f, 56.0f}, Vec4(0.45f, 0.3f, 0.2f, 0.95f), "", 28.0f);
    sizes.AddHeights(*defaults.GetComponent<engine::RectTransform>(), kBottomButtonMouse,
                     kBottomButtonFinger);
    view.fixedTexts.emplace_back(&ButtonLabel(defaults), "settings.defaults");
    defaults.AddListener([&engine] {
        Edit(engine, [](GameSettings& s) {
            // Copied before the assignment, which overwrites the whole struct, language included.
            // The reset is a single edit, so the view sees one change with the language already
            // back in place.
            const Language kept = s.language; // read in the language the player chose
            s = GameSettings{};
            s.language = kept;
        });
    });
    engine::Button& controlsButton = UiButton(engine, "Controls", at, {0.5f, 0.0f}, {-400.0f, 18.0f},
                                              {200.0f, 56.0f}, kButtonColour, "", 24.0f);
    sizes.AddHeights(*controlsButton.GetComponent<engine::RectTransform>(), kBottomButtonMouse,
                     kBottomButtonFinger);
    view.fixedTexts.emplace_back(&ButtonLabel(controlsButton), "settings.controls");
    // Adds the ControlsView to the screen, which the listener below looks up without testing for
    // it. The panel is passed along so that the page can put it back when it closes.
    AddControlsPage(engine, view, sizes, screen, panel.GetGameObject());
    engine::Ref<engine::GameObject> screenRef(&screen);
    controlsButton.AddListener([screenRef] {
        if (engine::GameObject* s = screenRef.Get()) {
            s->GetComponent<ControlsView>()->Open();
        }
    });
    engine::Button& hudButton =
        UiButton(engine, "HUD", at, {0.5f, 0.0f}, {400.0f, 18.0f}, {200.0f, 56.0f}, kButtonColour, "", 28.0f);
    sizes.AddHeights(*hudButton.GetComponent<engine::RectTransform>(), kBottomButtonMouse,
                     kBottomButtonFinger);
    view.fixedTexts.emplace_back(&ButtonLabel(hudButton), "settings.hud");
    AddHudPage(engine, view, sizes, screen, panel.GetGameObject());
    hudButton.AddListener([screenRef] {
        if (engine::GameObject* s = screenRef.Get()) {
            s->GetComponent<HudPageView>()->Open();
        }
    });
    // Switched off only when everything is registered, so the first showing activates the view and
    // FingerSizes with their vectors complete.
    screen.SetActive(false);
    return screen;
}

// Defined down here because it looks up HudPageView, which is declared after the view and has to
// be a complete type by then. Either page may have used the press; a component that is absent
// counts as no.
bool SettingsScreenView::TookEscThisFrame() const {
    const auto* controls = GetComponent<ControlsView>();
    const auto* hud = GetComponent<HudPageView>();
    return (controls && controls->TookEscThisFrame()) || (hud && hud->TookEscThisFrame());
}

// Both pages are closed before the object is activated, so a page left open last time does not
// appear. Closing also brings the panel back, which an open page keeps hidden.
void SettingsScreenView::ShowScreen() {
    Refresh();
    if (auto* controls = GetComponent<ControlsView>()) {
        controls->Close(); // the screen opens on its first page
    }
    if (auto* hud = GetComponent<HudPageView>()) {
        hud->Close();
    }
    GetGameObject().SetActive(true);
}

// Lets code outside ask without knowing the view's type, which is local to this source. An object
// without the view answers false.
bool SettingsScreenTookEsc(engine::GameObject& screen) {
    const auto* view = screen.GetComponent<SettingsScreenView>();
    return view && view->TookEscThisFrame();
}

// Use this instead of a bare SetActive(true), which would skip closing the pages. The plain
// activation is kept for an object that has no view.
void ShowSettingsScreen(engine::GameObject& screen) {
    if (auto* view = screen.GetComponent<SettingsScreenView>()) {
        view->ShowScreen();
    } else {
        screen.SetActive(true);
    }
}

} // namespace content
