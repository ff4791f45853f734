/*
 * Keeps handlers behind shared pointers and runs them in order, up to a count taken before the
 * first one runs.
 */
#include "game/ai/AICallbacks.h"

void AICallbacks::Add(Handler handler) {
    handlers_.push_back(std::make_shared<const Handler>(std::move(handler)));
}

void AICallbacks::Invoke(AI& ai) const {
    const size_t count = handlers_.size();
    // The second test ends the loop once a handler has cleared the list.
    for (size_t i = 0; i < count && i < handlers_.size(); ++i) {
        const std::shared_ptr<const Handler> handler = handlers_[i];
        (*handler)(ai);
    }
}
