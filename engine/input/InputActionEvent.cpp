/*
 * Keeps a list of handlers that may change while it is being walked. Invoke raises invoking_, and
 * while that is above zero Add parks new entries in added_, and Remove and Clear only mark the
 * ones in entries_. The walk's index and the handler being run therefore stay valid. When the
 * outermost Invoke ends, marked entries are erased and parked ones are appended in the order they
 * came.
 */
#include "engine/input/InputActionEvent.h"

#include <algorithm>
#include <exception>

#include "engine/core/EngineLog.h"
#include "engine/input/InputAction.h"

namespace engine {

void InputActionEvent::Add(const void* owner, Handler handler) {
    // Calling an empty std::function throws, so one is never stored.
    if (!handler) {
        return;
    }
    (invoking_ > 0 ? added_ : entries_).push_back(Entry{owner, std::move(handler)});
}

void InputActionEvent::Remove(const void* owner) {
    for (Entry& entry : entries_) {
        if (entry.owner == owner) {
            entry.removed = true;
        }
    }
    // Parked entries are not being walked, so they can go at once; a handler added and removed
    // within one notification never runs.
    std::erase_if(added_, [owner](const Entry& entry) { return entry.owner == owner; });
    if (invoking_ == 0) {
        std::erase_if(entries_, [](const Entry& entry) { return entry.removed; });
    }
}

void InputActionEvent::Clear() {
    for (Entry& entry : entries_) {
        entry.removed = true;
    }
    added_.clear();
    if (invoking_ == 0) {
        entries_.clear();
    }
}

size_t InputActionEvent::Count() const {
    return added_.size() + static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                             [](const Entry& e) { return !e.removed; }));
}

void InputActionEvent::Invoke(const InputActionContext& context) {
    ++invoking_;
    // Index loop: entries_ does not grow while invoking (additions wait in added_).
    for (size_t i = 0; i < entries_.size(); ++i) {
        // Catches a handler that an earlier one removed during this same walk.
        if (entries_[i].removed) {
            continue;
        }
        // A failing handler must not keep the other handlers, or the rest of the frame, from
        // running: input is dispatched outside any component hook's guard.
        try {
            entries_[i].handler(context);
        } catch (const std::exception& error) {
            EngineLog::Exception("Input action \"{}\": a handler failed: {}", context.GetActionName(),
                                 error.what());
        } catch (...) {
            EngineLog::Exception("Input action \"{}\": a handler failed", context.GetActionName());
        }
    }
    --invoking_;
    // A handler may set off this event again. The inner call then drops the count from 2 to 1 and
    // leaves the lists alone, because the outer loop still indexes entries_.
    if (invoking_ == 0) {
        std::erase_if(entries_, [](const Entry& entry) { return entry.removed; });
        if (!added_.empty()) {
            for (Entry& entry : added_) {
                entries_.push_back(std::move(entry));
            }
            added_.clear();
        }
    }
}

} // namespace engine
