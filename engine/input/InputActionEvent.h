#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/input/InputActionContext.h"

namespace engine {

// One notification of an action (started, performed or canceled). Handlers are keyed by an
// owner so that a receiver can take back exactly what it attached; a handler may add or remove
// handlers while it is being called (changes apply from the next notification).
class InputActionEvent {
public:
    using Handler = std::function<void(const InputActionContext&)>;

    void Add(const void* owner, Handler handler);
    // Removes every handler of `owner`.
    void Remove(const void* owner);
    void Clear();
    size_t Count() const;
    void Invoke(const InputActionContext& context);

private:
    struct Entry {
        const void* owner;
        Handler handler;
        bool removed = false;
    };
    std::vector<Entry> entries_;
    std::vector<Entry> added_; // added during Invoke
    int invoking_ = 0;
};

} // namespace engine
