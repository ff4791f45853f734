#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class RectTransform;

// A list of items that shows the lines of it that fit in an area of its object's rectangle and
// scrolls by whole lines. The items keep their place in the hierarchy (paths to them do not
// change); the list places them: `columns` to a line (an item added as a whole line takes one to
// itself), from the area's top left, `lineStep` canvas units from one line to the next, each
// `lineHeight` tall. The items of the lines out of view are switched off. The wheel over the
// list's object and a drag of the mouse or a finger along it scroll it (UiSystem); a scripted
// click on an item out of view scrolls it into view first.
class ScrollList : public Component {
public:
    // The area, canvas units: `top` below the top edge of this object's rectangle, `height` tall,
    // from `left` of its left edge.
    float top = 0.0f;
    float height = 0.0f;
    float left = 0.0f;
    int columns = 1;
    float columnStep = 0.0f; // from one column's left edge to the next's
    float lineHeight = 34.0f;
    float lineStep = 36.5f;
    // Items fill the first column down before the next (as many lines as the longest column
    // needs), rather than each line across; whole-line items are then laid out as others.
    bool columnsFirst = false;
    // Optional: a bar that shows which part of the list is in view, stretched along its parent (the
    // track), which is switched off while everything fits.
    Ref<RectTransform> thumb;

    void Add(GameObject& item, bool wholeLine = false);
    int FirstLine() const { return first_; }
    int LineCount() const;
    int VisibleLines() const;
    // Both keep the first line shown between 0 and the last that still fills the area.
    void ScrollTo(int firstLine);
    void ScrollBy(int lines) { ScrollTo(first_ + std::clamp(lines, -kMostLines, kMostLines)); }
    static constexpr int kMostLines = 1 << 24; // more than any list holds
    // Scrolls so that the item that is `object` or holds it is in view; false when none does.
    bool Reveal(const GameObject& object);
    // Places the items now (it does so itself after every frame, after a scroll and on Add).
    void Arrange();

protected:
    void OnAfterFrame() override { Arrange(); }

private:
    struct Item {
        Ref<GameObject> object;
        bool wholeLine = false;
    };
    // The line each item is on, in the order of items_.
    void Lines(std::vector<int>& out) const;

    std::vector<Item> items_;
    std::vector<int> lines_; // reused by Arrange
    int first_ = 0;
};

} // namespace engine
