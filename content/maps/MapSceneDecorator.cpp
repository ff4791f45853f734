#include "content/maps/MapSceneDecorator.h"

namespace content {

namespace {
MapSceneDecorator& Slot() {
    static MapSceneDecorator decorator;
    return decorator;
}
} // namespace

void SetMapSceneDecorator(MapSceneDecorator decorator) {
    Slot() = std::move(decorator);
}

const MapSceneDecorator& GetMapSceneDecorator() {
    return Slot();
}

} // namespace content
