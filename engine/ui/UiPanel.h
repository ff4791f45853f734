#pragma once

#include "engine/core/Component.h"

namespace engine {

// Marks a canvas element as a panel or pop-up, so that what lies under it never reacts:
// - among its siblings it is laid out, drawn and hit after those that are not panels (panels keep
//   their own order), so a button made later beside it is never drawn over it;
// - while it is active it takes every click and finger inside its rectangle, also where it shows
//   nothing: they reach its own elements or nothing, never what is beneath;
// - a modal one takes them everywhere: outside its rectangle they reach nothing either (its own
//   graphic, when it is a raycast target, is hit as any other element's is), so nothing under it
//   reacts — but the canvases above it still do;
// - `closeOnEscape`: the window's Esc hides the top-most such panel (UiSystem::CloseTopPanel).
class UiPanel : public Component {
public:
    bool modal = false;
    bool closeOnEscape = false;
};

} // namespace engine
