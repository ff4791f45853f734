/*
 * Works out an element's rectangle from its anchors, pivot and offsets.
 */
#include "engine/ui/RectTransform.h"

namespace engine {

UiRect RectTransform::Place(const UiRect& parent) const {
    const Vec2 lowAnchor = parent.min + anchorMin * parent.size;
    const Vec2 highAnchor = parent.min + anchorMax * parent.size;
    // Anchors spanning a 200 wide parent with a sizeDelta of -20 give 180.
    const Vec2 size = glm::max(highAnchor - lowAnchor + sizeDelta, Vec2(0.0f));
    const Vec2 pivotPoint = glm::mix(lowAnchor, highAnchor, pivot) + anchoredPosition;
    return {pivotPoint - pivot * size, size};
}

} // namespace engine
