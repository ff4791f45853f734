#include "game/settings/LocalizedTexts.h"

#include "game/settings/SettingsState.h"
#include "game/settings/UiStrings.h"

namespace content {

void LocalizedTexts::OnAfterFrame() {
    SettingsState& state = SettingsState::Get(GetEngine());
    if (state.Version() == shownVersion_) {
        return;
    }
    shownVersion_ = state.Version();
    for (auto& [label, id] : texts_) {
        if (engine::Text* text = label.Get()) {
            const std::string_view shown = UiText(state.Current().language, id);
            if (text->text != shown) {
                text->text = std::string(shown);
            }
        }
    }
}

} // namespace content
