#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class AI;

// A multicast call-back list that a level fills on the characters it owns: invoking it runs
// every registered handler once, in registration order, each with the character. The same
// handler registered twice runs twice. Invoking does not allocate.
class AICallbacks {
public:
    using Handler = std::function<void(AI&)>;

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
