#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Engine;

// Messages to a scene object by its name and an operation, with one text argument. Sent from
// anywhere (the host may answer from its own thread); delivered on the frame thread at the start
// of the next frame, in the order sent, to the registered handler of the first active object of
// that name. Anything unreachable is logged and dropped.
class MessageBus {
public:
    // Who sent a message: the host app (its answers, and scripted "host" lines, which stand in
    // for it), or the game itself. A recorded session keeps only the host's.
    enum class Origin { Host, Game };

    struct Message {
        std::string objectName;
        std::string operation;
        std::string text;
        Origin origin = Origin::Host;
    };
    using Observer = std::function<void(const Message&)>;

    void Send(std::string objectName, std::string operation, std::string text, Origin origin = Origin::Host);
    void Deliver(Engine& engine);
    size_t PendingCount() const;
    // Messages waiting for the next delivery with this object name and operation.
    size_t PendingCount(const std::string& objectName, const std::string& operation) const;

    // Hears every message as it is delivered, on the frame thread, before its handler runs (also
    // one that is then dropped), in delivery order. One observer; an empty one removes it.
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

private:
    mutable std::mutex mutex_;
    std::vector<Message> queue_;
    Observer observer_;
};

} // namespace engine
