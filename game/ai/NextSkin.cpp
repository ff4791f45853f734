/*
 * Keeps one material per skin, a copy of the latest base showing the skin's picture.
 */
#include "game/ai/NextSkin.h"

#include "engine/render/Material.h"

std::shared_ptr<engine::Material> NextSkin::MaterialFor(const std::shared_ptr<engine::Material>& base) const {
    if (base && base == material_) {
        return material_; // already wearing this skin
    }
    if (!material_ || materialBase_.lock() != base) {
        // Copied so that other users of the base keep their texture.
        material_ = base ? std::make_shared<engine::Material>(*base) : std::make_shared<engine::Material>();
        material_->texture = spr;
        materialBase_ = base;
    }
    return material_;
}
