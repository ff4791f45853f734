#pragma once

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
    struct Message {
        std::string objectName;
        std::string operation;
        std::string text;
    };

    void Send(std::string objectName, std::string operation, std::string text);
    void Deliver(Engine& engine);
    size_t PendingCount() const;

private:
    mutable std::mutex mutex_;
    std::vector<Message> queue_;
};

} // namespace engine
