/*
 * Runs the page on which the player rebinds keys. StartCapture notes the slot and which buttons to
 * ignore, OnFrame polls until a fresh press arrives, and Poll hands that press to RebindState as
 * the slot's new path. OnAfterFrame then redraws the rows and the status line when the bindings'
 * version, the capture, the language or the palette differs from what was last drawn. captureSlot_
 * ties these together: it is -1 unless a capture is waiting, and a capture ends through Cancel,
 * whether answered or given up.
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/care/Palette.h"
#include "game/rebind/BindingNames.h"
#include "game/rebind/InputOverrides.h"
#include "game/settings/SettingsState.h"
#include "game/settings/UiStrings.h"

namespace content {

// The controls page: every slot of the player's map with its keyboard and gamepad keys, "press a
// key" capture, clearing, reset with a confirm, and the keys two actions share.
class ControlsView final : public engine::Component {
public:
    // A key's face: bound, and with nothing bound (a capture and a clash take the palette's).
    static inline const engine::Vec4 kBoundColour{0.22f, 0.42f, 0.72f, 0.95f};
    static inline const engine::Vec4 kUnboundColour{0.2f, 0.2f, 0.24f, 0.95f};

    // One line of the page. slot is an index into RebindState's Slots() and must be set before the
    // row is drawn, since the redraw indexes with it directly. A missing text or image is skipped.
    struct SlotRow {
        int slot = -1;
        engine::Ref<engine::Text> key, pad;
        engine::Ref<engine::Image> keyFace, padFace;
    };
    // Read here but not filled in by this class. Empty refs are tolerated: Show ignores null, and
    // OnFrame goes no further without a page.
    std::vector<SlotRow> rows;
    engine::Ref<engine::GameObject> page, panel, confirm;
    engine::Ref<engine::Text> status;

    // Lets other code that listens for Escape leave a press alone once this page has used it. It
    // holds until the next OnFrame, even if the press closed the page.
    bool TookEscThisFrame() const { return tookEsc_; }
    bool Capturing() const { return captureSlot_ >= 0; }

    // Page and panel trade places: Open shows the page and hides the panel, and Close does the
    // reverse. Both drop a waiting capture and the confirm box.
    void Open() {
        Cancel();
        Show(page.Get(), true);
        Show(panel.Get(), false);
        Show(confirm.Get(), false);
        shownVersion_ = 0;
    }
    void Close() {
        Cancel();
        Show(page.Get(), false);
        Show(confirm.Get(), false);
        Show(panel.Get(), true);
    }
    void StartCapture(int slot, bool gamepad) {
        const auto& slots = RebindState::Get(GetEngine()).Slots();
        if (slot < 0 || static_cast<size_t>(slot) >= slots.size()) {
            return;
        }
        const BindingSlot& target = slots[static_cast<size_t>(slot)];
        // The check for an empty list is also what lets Poll take the list's first element without
        // looking.
        if ((gamepad ? target.gamepad : target.keyboard).empty() ||
            !(gamepad ? target.gamepadButton : target.keyboardButton)) {
            return; // nothing to rebind there (a stick, the mouse's motion)
        }
        captureSlot_ = slot;
        captureGamepad_ = gamepad;
        // Only a press after the capture began answers it: every button counts as held until a
        // frame has seen it up. The click that asked may be pressed and let go in one frame, and
        // then reads as pressed in this frame although it came before.
        held_.clear();
        ForEachButton([&](const engine::InputControl& control) { held_.push_back(&control); });
        TakePointer(true);
        // While a capture waits, the number OnAfterFrame compares is odd, so 0 cannot match it.
        // The rows are redrawn even when the capture only moves from one slot to another.
        shownVersion_ = 0;
    }
    // Acts on every binding of the slot, keyboard and gamepad alike, where a capture changes only
    // the first of one list. Lists that are not buttons, such as a stick, are left alone. The slot
    // must be a valid index.
    void Clear(int slot) {
        Cancel();
        RebindState& state = RebindState::Get(GetEngine());
        // A copy, so the loops below do not depend on what SetPath does to the stored slots.
        const BindingSlot target = state.Slots()[static_cast<size_t>(slot)];
        if (target.keyboardButton) {
            for (int index : target.keyboard) {
                state.SetPath(index, "");
            }
        }
        if (target.gamepadButton) {
            for (int index : target.gamepad) {
                state.SetPath(index, "");
            }
        }
    }
    // Also called when no capture is waiting, so it must stay harmless then. It gives the screen
    // its clicks back.
    void Cancel() {
        captureSlot_ = -1;
        TakePointer(false);
        shownVersion_ = 0;
    }

protected:
    void OnFrame() override {
        tookEsc_ = false;
        const engine::GameObject* shown = page.Get();
        const bool escNow = EscapeHeld();
        const bool escPressed = escNow && !escWasHeld_;
        // Followed while the page is hidden too, so an Escape already down when the page opens
        // does not count as a press and close it again.
        escWasHeld_ = escNow;
        if (!shown || !shown->IsActiveSelf()) {
            return;
        }
        // Escape undoes one layer at a time: the capture, then the confirm box, then the page.
        // Returning here keeps the press that cancels a capture from reaching Poll as its answer.
        if (escPressed) {
            tookEsc_ = true;
            if (Capturing()) {
                Cancel();
            } else if (confirm && confirm->IsActiveSelf()) {
                Show(confirm.Get(), false);
            } else {
                Close();
            }
            return;
        }
        if (Capturing()) {
            Poll();
        }
    }

    void OnAfterFrame() override {
        RebindState& state = RebindState::Get(GetEngine());
        // Folds the capture into the version, so starting or ending one redraws even if no binding
        // changed: version 7 gives 14 when idle and 15 while capturing.
        const uint64_t version = state.Version() * 2 + (Capturing() ? 1 : 0);
        const GameSettings& settings = SettingsState::Get(GetEngine()).Current();
        const Language language = settings.language;
        const HudPalette palette = settings.palette;
        if (version == shownVersion_ && language == shownLanguage_ && palette == shownPalette_) {
            return;
        }
        shownVersion_ = version;
        shownLanguage_ = language;
        shownPalette_ = palette;
        const auto& slots = state.Slots();
        const auto conflicts = state.Conflicts();
        // Conflicts are pairs of binding indexes, so a binding clashes when it is on either side
        // of a pair.
        const auto conflicted = [&](int binding) {
            return std::any_of(conflicts.begin(), conflicts.end(), [&](const auto& pair) {
                return pair.first == binding || pair.second == binding;
            });
        };
        for (SlotRow& row : rows) {
            const BindingSlot& slot = slots[static_cast<size_t>(row.slot)];
            const auto show = [&](const std::vector<int>& list, engine::Text* label, engine::Image* face,
                                  bool gamepad) {
                std::string text;
                bool clash = false;
                for (int index : list) {
                    const std::string name = BindingDisplayName(state.EffectivePath(index));
                    if (!name.empty()) {
                        text += (text.empty() ? "" : ", ") + name;
                    }
                    clash = clash || conflicted(index);
                }
                // Both the slot and the column must match, so only the key being asked for shows
                // "...".
                const bool capturing = captureSlot_ == row.slot && captureGamepad_ == gamepad;
                if (label) {
                    label->text = capturing ? "..." : (text.empty() ? "-" : text);
                }
                if (face) {
                    // The order decides: a waiting capture hides a clash, and a clash hides the
                    // plain colours.
                    face->color = capturing ? PaletteColour(palette, HudRole::Attention)
                                  : clash   ? PaletteColour(palette, HudRole::Conflict)
                                  : (gamepad ? slot.gamepadButton : slot.keyboardButton) && !list.empty()
                                      ? kBoundColour
                                      : kUnboundColour;
                }
            };
            show(slot.keyboard, row.key.Get(), row.keyFace.Get(), false);
            show(slot.gamepad, row.pad.Get(), row.padFace.Get(), true);
        }
        if (engine::Text* line = status.Get()) {
            // One line serves three uses, the most pressing first: the prompt of a capture, then
            // the clashes, then the general hint.
            if (Capturing()) {
                line->text =
                    UiText(language, captureGamepad_ ? "controls.pressPad" : "controls.press",
                           UiText(language, "action." + slots[static_cast<size_t>(captureSlot_)].label));
            } else if (!conflicts.empty()) {
                std::string list;
                for (const auto& [a, b] : conflicts) {
                    // Each clash reads as the key followed by its two actions, "key (one /
                    // other)", and several are joined by "; ".
                    const std::string pair =
                        fmt::format("{} ({} / {})", BindingDisplayName(state.EffectivePath(a)),
                                    SlotLabel(language, slots, a), SlotLabel(language, slots, b));
                    list += (list.empty() ? "" : "; ") + pair;
                }
                line->text = std::string(UiText(language, "controls.conflict")) + list;
            } else {
                line->text = std::string(UiText(language, "controls.hint"));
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
    // Takes null so callers can pass a ref's Get() straight in, and calls SetActive only on a real
    // change.
    static void Show(engine::GameObject* object, bool active) {
        if (object && object->IsActiveSelf() != active) {
            object->SetActive(active);
        }
    }
    // Finds the action a binding index belongs to by searching both lists of each slot; empty when
    // no slot holds it.
    static std::string SlotLabel(const Language& language, const std::vector<BindingSlot>& slots,
                                 int binding) {
        for (const BindingSlot& slot : slots) {
            for (const std::vector<int>* list : {&slot.keyboard, &slot.gamepad}) {
                if (std::find(list->begin(), list->end(), binding) != list->end()) {
                    return std::string(UiText(language, "action." + slot.label));
                }
            }
        }
        return {};
    }
    // StartCapture and Poll must see the same set of buttons. One that only Poll visited would be
    // missing from held_ and, if already down, would answer the capture at once.
    template <class F> void ForEachButton(F&& visit) {
        for (engine::InputDevice* device : engine::InputSystem::Get(GetEngine()).GetDevices()) {
            const bool pad = device->MatchesLayout("Gamepad");
            const bool keys = device->GetLayout() == "Keyboard" || device->GetLayout() == "Mouse";
            if (!pad && !keys) {
                continue;
            }
            for (const auto& control : device->GetControls()) {
                // Movement and the controls named "anyKey" and "press" are left out, so a capture
                // cannot bind them in place of the actual button.
                if (control->type == engine::ControlType::Button && !control->isDelta &&
                    control->name != "anyKey" && control->name != "press") {
                    visit(*control);
                }
            }
        }
    }
    // Reads the keyboards directly instead of going through an action, so rebinding cannot take
    // away the key that leaves this page.
    bool EscapeHeld() {
        for (engine::InputDevice* device : engine::InputSystem::Get(GetEngine()).GetDevices()) {
            if (device->GetLayout() == "Keyboard") {
                if (const engine::InputControl* esc = device->FindControl("escape");
                    esc && esc->value.x >= 0.5f) {
                    return true;
                }
            }
        }
        return false;
    }
    void Poll() {
        // Runs before the search: a button leaves held_ once it is seen up, and its next press can
        // answer. A mouse button still down from the click that began the capture stays ignored
        // until it is let go.
        std::erase_if(held_, [](const engine::InputControl* control) { return control->value.x < 0.5f; });
        const engine::InputControl* pressed = nullptr;
        ForEachButton([&](const engine::InputControl& control) {
            // If several buttons go down in one frame, the first one visited wins.
            if (pressed || control.value.x < 0.5f ||
                std::find(held_.begin(), held_.end(), &control) != held_.end()) {
                return;
            }
            const bool pad = control.device->MatchesLayout("Gamepad");
            // A press on the other kind of device is ignored and the capture goes on waiting.
            if (pad == captureGamepad_) {
                pressed = &control;
            }
        });
        if (!pressed) {
            return;
        }
        RebindState& state = RebindState::Get(GetEngine());
        const BindingSlot& slot = state.Slots()[static_cast<size_t>(captureSlot_)];
        const std::vector<int>& list = captureGamepad_ ? slot.gamepad : slot.keyboard;
        // Any pad is written as plain "Gamepad" rather than by its own layout, so the binding is
        // not tied to one model. Left shift on a keyboard becomes "<Keyboard>/leftShift", the form
        // BindingDisplayName reads.
        const std::string layout =
            pressed->device->MatchesLayout("Gamepad") ? "Gamepad" : pressed->device->GetLayout();
        // Only the slot's first binding is replaced; further ones keep their paths. The index is
        // copied out because list refers into the state that SetPath is about to change.
        const int first = list.front();
        Cancel();
        state.SetPath(first, "<" + layout + ">/" + pressed->name);
    }

    int captureSlot_ = -1;
    bool captureGamepad_ = false;
    // Buttons not yet seen up since the capture began. The pointers are borrowed from the input
    // devices and compared by address.
    std::vector<const engine::InputControl*> held_;
    bool escWasHeld_ = false;
    bool tookEsc_ = false;
    // The combined number from OnAfterFrame, not RebindState's own version.
    uint64_t shownVersion_ = 0;
    Language shownLanguage_;
    HudPalette shownPalette_ = HudPalette::Standard;
};

} // namespace content
