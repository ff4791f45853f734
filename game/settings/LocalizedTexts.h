#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace content {

// Keeps labels in the language the settings choose: each label shows the interface text of its
// id (game/settings/UiStrings), with a value in the text's "{}" when it has one (a count, a
// name). Looks again only when the settings or a value changed.
class LocalizedTexts final : public engine::Component {
public:
    // Shows the text now as well, so a label is never seen as its id before the first frame.
    void Add(engine::Text& label, std::string id, std::optional<std::string> value = std::nullopt);
    // A new value for a label added with one (the count it shows), in the chosen language.
    void SetValue(engine::Text& label, std::string value);

protected:
    void OnActivate() override { shownVersion_ = 0; }
    void OnAfterFrame() override;

private:
    struct Entry {
        engine::Ref<engine::Text> label;
        std::string id;
        std::optional<std::string> value;
    };
    void Show(Entry& entry);

    std::vector<Entry> texts_;
    uint64_t shownVersion_ = 0;
};

} // namespace content
