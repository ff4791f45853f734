#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace content {

// Keeps labels in the language the settings choose: each label shows the interface text of its
// id (game/settings/UiStrings). Looks again only when the settings changed.
class LocalizedTexts final : public engine::Component {
public:
    void Add(engine::Text& label, std::string id) { texts_.emplace_back(&label, std::move(id)); }

protected:
    void OnActivate() override { shownVersion_ = 0; }
    void OnAfterFrame() override;

private:
    std::vector<std::pair<engine::Ref<engine::Text>, std::string>> texts_;
    uint64_t shownVersion_ = 0;
};

} // namespace content
