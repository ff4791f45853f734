/*
 * Remembers which text id and value each label shows, and rewrites the labels when the settings
 * version moves on. Add and SetValue show their entry at once; OnAfterFrame goes over all entries,
 * but only after a version change.
 */
#include "game/settings/LocalizedTexts.h"

#include "game/settings/SettingsState.h"
#include "game/settings/UiStrings.h"

namespace content {

void LocalizedTexts::Add(engine::Text& label, std::string id, std::optional<std::string> value) {
    // Labels of rebuilt rows are gone: their places are reused rather than kept for ever.
    std::erase_if(texts_, [](const Entry& entry) { return !entry.label.Get(); });
    texts_.push_back({&label, std::move(id), std::move(value)});
    Show(texts_.back());
}

void LocalizedTexts::SetValue(engine::Text& label, std::string value) {
    for (Entry& entry : texts_) {
        if (entry.label.Get() == &label) {
            entry.value = std::move(value);
            Show(entry);
        }
    }
}

void LocalizedTexts::Show(Entry& entry) {
    engine::Text* text = entry.label.Get();
    // A label may go away between two calls of Add; its entry then stays until the next Add and is
    // skipped here.
    if (!text) {
        return;
    }
    const Language& language = SettingsState::Get(GetEngine()).Current().language;
    if (entry.value) {
        std::string shown = UiText(language, entry.id, *entry.value);
        if (text->text != shown) {
            text->text = std::move(shown);
        }
    } else if (const std::string_view shown = UiText(language, entry.id); text->text != shown) {
        text->text = std::string(shown);
    }
}

void LocalizedTexts::OnAfterFrame() {
    SettingsState& state = SettingsState::Get(GetEngine());
    // Versions start at 1 and OnActivate sets 0, so the first check after activation refreshes
    // every label.
    if (state.Version() == shownVersion_) {
        return;
    }
    shownVersion_ = state.Version();
    for (Entry& entry : texts_) {
        Show(entry);
    }
}

} // namespace content
