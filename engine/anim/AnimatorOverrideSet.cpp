/*
 * Keeps clip replacements keyed by the original clip's name, at most one per name. Editing and
 * resolving both search the list from the front.
 */
#include "engine/anim/AnimatorOverrideSet.h"

#include <algorithm>

namespace engine {

AnimatorOverrideSet::AnimatorOverrideSet(std::shared_ptr<const AnimatorController> base, std::string name)
    : base_(std::move(base)), name_(std::move(name)) {
    // Reads the member base_, since the parameter has already been moved from; without a base the
    // name stays empty.
    if (name_.empty() && base_) {
        name_ = base_->GetName();
    }
}

AnimatorOverrideSet& AnimatorOverrideSet::Replace(std::string originalClipName,
                                                  std::shared_ptr<const AnimationClip> clip) {
    auto it = std::find_if(replacements_.begin(), replacements_.end(),
                           [&](const auto& entry) { return entry.first == originalClipName; });
    if (!clip) {
        if (it != replacements_.end()) {
            replacements_.erase(it);
        }
    } else if (it != replacements_.end()) {
        it->second = std::move(clip);
    } else {
        replacements_.emplace_back(std::move(originalClipName), std::move(clip));
    }
    return *this;
}

// The result refers either into replacements_ or to the caller's own argument, so keep a copy of
// the pointer if Replace may run or the argument may go away.
const std::shared_ptr<const AnimationClip>&
AnimatorOverrideSet::Resolve(const std::shared_ptr<const AnimationClip>& original) const {
    if (original) {
        for (const auto& [name, clip] : replacements_) {
            if (name == original->GetName()) {
                return clip;
            }
        }
    }
    return original;
}

} // namespace engine
