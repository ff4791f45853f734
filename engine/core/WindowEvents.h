#pragma once

#include <functional>
#include <utility>
#include <vector>

union SDL_Event;

namespace engine {

// Raw events of the window system, as the window module polls them, handed to every listener
// (input devices, the canvas). Keeps the engine core free of the window library's headers.
class WindowEvents {
public:
    using Listener = std::function<void(const SDL_Event&)>;

    int Add(Listener listener) {
        listeners_.emplace_back(nextToken_, std::move(listener));
        return nextToken_++;
    }
    void Remove(int token) {
        std::erase_if(listeners_, [token](const auto& entry) { return entry.first == token; });
    }
    void Publish(const SDL_Event& event) const {
        for (const auto& [token, listener] : listeners_) {
            listener(event);
        }
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextToken_ = 1;
};

} // namespace engine
