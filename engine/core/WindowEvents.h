#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

union SDL_Event;

namespace engine {

// Raw events of the window system, as the window module polls them, handed to every listener
// (input devices, the canvas). Keeps the engine core free of the window library's headers.
// Files dropped on the window also come as their path alone, for listeners (the skin importer)
// that want no window-library types; a test may publish a drop without any window.
class WindowEvents {
public:
    using Listener = std::function<void(const SDL_Event&)>;
    using DropListener = std::function<void(const std::string& path)>;

    int Add(Listener listener) {
        listeners_.emplace_back(nextToken_, std::move(listener));
        return nextToken_++;
    }
    int AddDrop(DropListener listener) {
        dropListeners_.emplace_back(nextToken_, std::move(listener));
        return nextToken_++;
    }
    // Either kind of listener, by the token its Add gave.
    void Remove(int token) {
        std::erase_if(listeners_, [token](const auto& entry) { return entry.first == token; });
        std::erase_if(dropListeners_, [token](const auto& entry) { return entry.first == token; });
    }
    void Publish(const SDL_Event& event) const {
        for (const auto& [token, listener] : listeners_) {
            listener(event);
        }
    }
    // A file (its full path, UTF-8) was dropped on the window.
    void PublishDrop(const std::string& path) const {
        // A copy: a listener may add or remove listeners while it runs.
        const auto listeners = dropListeners_;
        for (const auto& [token, listener] : listeners) {
            listener(path);
        }
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    std::vector<std::pair<int, DropListener>> dropListeners_;
    int nextToken_ = 1;
};

} // namespace engine
