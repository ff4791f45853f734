#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/MessageBus.h"

union SDL_Event;

namespace engine {
struct ScriptEvent;
}

// Writes a live session as an input script (docs/input-script.md) that plays it back: the seed,
// every frame's time ("frame" lines), the scripted events as they were dispatched, and the
// window system's keyboard, mouse, touch and window events ("window" lines), and the host's
// messages as they were delivered ("host" lines), each stamped with the time of the frame that
// took it.
class SessionRecorder {
public:
    SessionRecorder() = default;
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // False with `error` set when the file cannot be made.
    bool Open(const std::string& path, uint64_t seed, std::string& error);
    bool IsOpen() const { return file_ != nullptr; }
    // A frame starting at `start` (unscaled seconds) and lasting `dt`: its events are due at
    // start + dt, when a player hands them to the same frame.
    void BeginFrame(double start, float dt);
    void Script(const engine::ScriptEvent& event);
    void Window(const SDL_Event& event);
    // A message delivered to the game this frame; only the host's are kept (scripted host lines
    // come this way too, so that each is written once, in delivery order). False, with a
    // comment in the file instead, for one no script line can hold (a line break in it, say).
    bool Host(const engine::MessageBus::Message& message);
    // False when anything written was lost.
    bool Close();

private:
    void Line(const std::string& text);

    FILE* file_ = nullptr;
    double stamp_ = 0.0;
    bool failed_ = false;
};

// A "window" line back into the event it was; false for values no event can hold.
bool WindowEventFromScript(const engine::ScriptEvent& event, SDL_Event& out);
