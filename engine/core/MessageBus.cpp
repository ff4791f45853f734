/*
 * Queues named messages under a lock and later hands them to scene objects. Send may run on any
 * thread, while Deliver takes the whole queue at once and works through it in order, calling the
 * observer and then the target's handler.
 */
#include "engine/core/MessageBus.h"

#include <algorithm>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"

namespace engine {

void MessageBus::Send(std::string objectName, std::string operation, std::string text, Origin origin) {
    std::lock_guard lock(mutex_);
    queue_.push_back(Message{std::move(objectName), std::move(operation), std::move(text), origin});
}

size_t MessageBus::PendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

size_t MessageBus::PendingCount(const std::string& objectName, const std::string& operation) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(queue_.begin(), queue_.end(), [&](const Message& message) {
        return message.objectName == objectName && message.operation == operation;
    }));
}

void MessageBus::Deliver(Engine& engine) {
    std::vector<Message> batch;
    {
        // The lock covers only the swap. Handlers run without it, so one that calls Send doesn't
        // deadlock, and its message waits for the next Deliver.
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    for (const Message& message : batch) {
        if (observer_) {
            observer_(message);
        }
        GameObject* target = nullptr;
        bool anyNamed = false;
        engine.ForEachLoadedObject([&](GameObject& object) {
            // Once a target is found the remaining objects are skipped. An active object of that
            // name without the handler doesn't end the search; it only changes the warning's
            // reason.
            if (target || object.GetName() != message.objectName || !object.IsActiveInHierarchy()) {
                return;
            }
            anyNamed = true;
            if (object.HasMessageHandler(message.operation)) {
                target = &object;
            }
        });
        if (!target) {
            EngineLog::Warning("Message {} to \"{}\" dropped: {}", message.operation, message.objectName,
                               anyNamed ? "no handler for it" : "no active object of that name");
            continue;
        }
        target->DeliverMessage(message.operation, message.text);
    }
}

} // namespace engine
