#pragma once

// Small fixture pieces shared by the animation tests.

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace animtest {

constexpr float kFrame = 1.0f / 60.0f;

// Writes every event it hears as "name" or "name:value" into a journal.
class EventJournal : public engine::Component {
public:
    std::vector<std::string> heard;
    std::vector<std::string> names; // events to listen to, set before the object is built

protected:
    void OnCreate() override {
        auto& receiver = engine::AnimationEventReceiver::For(GetGameObject());
        for (const std::string& name : names) {
            receiver.Listen(*this, name,
                            [this, name](int value) { heard.push_back(name + ":" + std::to_string(value)); });
        }
    }
};

inline engine::GameObject& Child(engine::GameObject& parent, std::string name) {
    return parent.GetEngine().CreateObject(std::move(name), &parent.GetTransform());
}

} // namespace animtest
