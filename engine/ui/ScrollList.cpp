/*
 * Gives each item a line number, shows the lines that fit from first_ on, and places their
 * rectangles. Lines does the numbering; Arrange does the rest and moves the thumb. Add, a scroll
 * that changes first_, and Reveal all end in Arrange, so the hierarchy follows the list's state at
 * once.
 */
#include "engine/ui/ScrollList.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ScrollList::Add(GameObject& item, bool wholeLine) {
    items_.push_back({&item, wholeLine});
    Arrange();
}

void ScrollList::Lines(std::vector<int>& out) const {
    out.clear();
    const int perLine = std::max(1, columns);
    if (columnsFirst) {
        // Rounds up: 7 items in 3 columns need 3 lines, numbered 0 1 2, 0 1 2, 0.
        const int count = static_cast<int>(items_.size());
        const int perColumn = std::max(1, (count + perLine - 1) / perLine);
        for (int i = 0; i < count; ++i) {
            out.push_back(i % perColumn);
        }
        return;
    }
    int line = 0, column = 0;
    for (const Item& item : items_) {
        if (item.wholeLine) {
            line += column > 0 ? 1 : 0;
            out.push_back(line++);
            column = 0;
            continue;
        }
        out.push_back(line);
        if (++column == perLine) {
            ++line;
            column = 0;
        }
    }
}

int ScrollList::LineCount() const {
    std::vector<int> lines;
    Lines(lines);
    // The last item need not be on the last line: filled by columns, the final column may be
    // shorter.
    return lines.empty() ? 0 : *std::max_element(lines.begin(), lines.end()) + 1;
}

int ScrollList::VisibleLines() const {
    if (lineStep <= 0.0f || height < lineHeight) {
        return height >= lineHeight ? 1 : 0;
    }
    // The last line needs its height but no step after it: 107 tall with the default sizes gives 1
    // + 73 / 36.5 = 3. The small addition keeps rounding from losing a line that fits exactly.
    return 1 + static_cast<int>((height - lineHeight) / lineStep + 1e-3f);
}

void ScrollList::ScrollTo(int firstLine) {
    // With 10 lines and 3 visible, the last start is 7.
    const int last = std::max(0, LineCount() - std::max(1, VisibleLines()));
    const int clamped = std::clamp(firstLine, 0, last);
    if (clamped != first_) {
        first_ = clamped;
        Arrange();
    }
}

bool ScrollList::Reveal(const GameObject& object) {
    Lines(lines_);
    for (size_t i = 0; i < items_.size(); ++i) {
        const GameObject* item = items_[i].object.Get();
        if (!item) {
            continue;
        }
        bool holds = false;
        // Climbs from the object through its parents, so a button deep inside an item finds that
        // item.
        for (const Transform* at = &object.GetTransform(); at && !holds; at = at->GetParent()) {
            holds = &at->GetGameObject() == item;
        }
        if (!holds) {
            continue;
        }
        const int line = lines_[i], shown = std::max(1, VisibleLines());
        if (line < first_) {
            ScrollTo(line);
        } else if (line >= first_ + shown) {
            ScrollTo(line - shown + 1);
        }
        // ScrollTo arranges only when the first line changes; an item already in range must be
        // switched on and placed too.
        Arrange();
        return true;
    }
    return false;
}

void ScrollList::Arrange() {
    Lines(lines_);
    const int shown = VisibleLines();
    const int count = lines_.empty() ? 0 : *std::max_element(lines_.begin(), lines_.end()) + 1;
    // Items or the area's height may have changed since the last scroll.
    first_ = std::clamp(first_, 0, std::max(0, count - std::max(1, shown)));
    int column = 0, previousLine = -1;
    for (size_t i = 0; i < items_.size(); ++i) {
        const int line = lines_[i];
        if (columnsFirst) {
            column = count > 0 ? static_cast<int>(i) / count : 0; // count: the lines of a column
        } else {
            column = line == previousLine ? column + 1 : 0;
        }
        previousLine = line;
        GameObject* item = items_[i].object.Get();
        // An item that is gone still keeps its cell, so the others don't shift.
        if (!item) {
            continue;
        }
        const bool inView = line >= first_ && line < first_ + shown;
        if (item->IsActiveSelf() != inView) {
            item->SetActive(inView);
        }
        if (auto* rect = item->GetComponent<RectTransform>()) {
            rect->anchorMin = rect->anchorMax = rect->pivot = Vec2(0.0f, 1.0f);
            const bool whole = items_[i].wholeLine && !columnsFirst;
            const float x = left + (whole ? 0.0f : columnStep * static_cast<float>(column));
            rect->anchoredPosition = Vec2(x, -top - lineStep * static_cast<float>(line - first_));
            rect->sizeDelta.y = lineHeight;
        }
    }
    if (RectTransform* bar = thumb.Get()) {
        GameObject& barObject = bar->GetGameObject();
        const bool scrolls = count > shown && shown > 0;
        if (Transform* track = barObject.GetTransform().GetParent()) {
            if (track->GetGameObject().IsActiveSelf() != scrolls) {
                track->GetGameObject().SetActive(scrolls);
            }
        }
        if (scrolls) {
            // Lines from the top: the bar's top at the first shown, its bottom after the last.
            const float from = static_cast<float>(first_) / static_cast<float>(count);
            const float to = static_cast<float>(first_ + shown) / static_cast<float>(count);
            bar->anchorMin = Vec2(0.0f, 1.0f - to);
            bar->anchorMax = Vec2(1.0f, 1.0f - from);
            bar->sizeDelta = Vec2(0.0f);
            bar->anchoredPosition = Vec2(0.0f);
        }
    }
}

} // namespace engine
