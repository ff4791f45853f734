/*
 * Builds a readable label from a material's properties and writes it to a text once, so later
 * changes to the material do not show.
 */
#include "game/world/DisplayMaterialName.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/core/Log.h"

namespace Vantor::Tessark {

namespace {

int Byte(float channel) {
    // NaN would pass through the clamp unchanged, and rounding it gives no defined result.
    if (std::isnan(channel)) {
        return 0;
    }
    // Clamped first, so a channel brighter than 1 still fits two hex digits: 0.5 becomes 127.5,
    // rounds to 128 and prints as 80, while 1.7 prints as FF.
    return static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

} // namespace

std::string DisplayMaterialName::MaterialName(const engine::Material& material) {
    const char* alpha = material.alpha == engine::Material::Alpha::Opaque ? "opaque"
                        : material.alpha == engine::Material::Alpha::Test ? "cut-out"
                                                                          : "see-through";
    return fmt::format("{} {} #{:02X}{:02X}{:02X}{:02X}{}", alpha, material.lit ? "lit" : "unlit",
                       Byte(material.color.r), Byte(material.color.g), Byte(material.color.b),
                       Byte(material.color.a), material.texture ? " textured" : "");
}

void DisplayMaterialName::OnFirstFrame() {
    if (!mesh || !materialText) {
        Log::ReferenceError(*this, GetGameObject());
        return;
    }
    // A mesh without a material empties the label and is not reported as an error.
    materialText->text = mesh->material ? MaterialName(*mesh->material) : std::string();
}

} // namespace Vantor::Tessark
