#pragma once

#include <string>

#include "engine/core/Object.h"

namespace engine {

// A sound: mono PCM samples with a name. Shared by the sources that play it.
class AudioClip : public Object {
public:
    explicit AudioClip(std::string name) : name_(std::move(name)) {}
    const std::string& GetName() const { return name_; }

private:
    std::string name_;
};

} // namespace engine
