#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimatorController.h"

namespace engine {

// A graph with some of its clips replaced (a nextbot skin's own attack, say): the states, the
// transitions and the parameters stay the base graph's. Clips are matched by the name of the
// clip they replace. An Animator installs it like a graph and copies the replacements then;
// edits made later reach only animators that install it again.
class AnimatorOverrideSet {
public:
    explicit AnimatorOverrideSet(std::shared_ptr<const AnimatorController> base, std::string name = {});

    // A null clip removes the replacement (the original plays).
    AnimatorOverrideSet& Replace(std::string originalClipName, std::shared_ptr<const AnimationClip> clip);

    const std::shared_ptr<const AnimatorController>& GetBase() const { return base_; }
    const std::string& GetName() const { return name_; }
    // What plays instead of `original` (itself when it is not replaced or is none).
    const std::shared_ptr<const AnimationClip>&
    Resolve(const std::shared_ptr<const AnimationClip>& original) const;
    const std::vector<std::pair<std::string, std::shared_ptr<const AnimationClip>>>& Replacements() const {
        return replacements_;
    }

private:
    std::shared_ptr<const AnimatorController> base_;
    std::string name_;
    std::vector<std::pair<std::string, std::shared_ptr<const AnimationClip>>> replacements_;
};

} // namespace engine
