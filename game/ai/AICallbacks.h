#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"

class AI;

// A multicast call-back list that a level fills on the characters it owns: invoking it runs
// every registered handler once, in registration order, each with the character. The same
// handler registered twice runs twice. Invoking does not allocate.
class AICallbacks {
public:
    using Handler = std::function<void(AI&)>;

    // A handler that calls `method` on `owner` while the owner lives: a level unloaded before
    // one of its characters dies is not called.
    template <class Owner> static Handler Bind(Owner& owner, void (Owner::*method)(AI&)) {
        const engine::Ref<Owner> alive(owner);
        return [alive, method](AI& ai) {
            if (Owner* target = alive.Get()) {
                (target->*method)(ai);
            }
        };
    }

    void Add(Handler handler);
    AICallbacks& operator+=(Handler handler) {
        Add(std::move(handler));
        return *this;
    }
    void Clear() { handlers_.clear(); }
    bool HasHandlers() const { return !handlers_.empty(); }
    size_t Count() const { return handlers_.size(); }

    // Handlers added by a running handler wait for the next invocation. Each handler is kept
    // alive while it runs, so one may clear the list.
    void Invoke(AI& ai) const;

private:
    std::vector<std::shared_ptr<const Handler>> handlers_;
};
