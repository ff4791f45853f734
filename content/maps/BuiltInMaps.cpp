/*
 * Wraps map bytes linked into the program as string views and serves them from tables built on
 * first call, the sandbox through its own function so that code walking the chase list does not
 * meet it.
 */
#include "content/maps/BuiltInMaps.h"

#include <array>

// Declared outside namespace content, since inside it these would name different variables and
// fail to link. The arrays have no bound here, so sizeof cannot replace the size variables.
extern const unsigned char kYellowRoomsMap[];
extern const unsigned long long kYellowRoomsMapSize;
extern const unsigned char kYardMap[];
extern const unsigned long long kYardMapSize;
extern const unsigned char kCarParkMap[];
extern const unsigned long long kCarParkMapSize;
extern const unsigned char kSubwayMap[];
extern const unsigned long long kSubwayMapSize;
extern const unsigned char kMallMap[];
extern const unsigned long long kMallMapSize;
extern const unsigned char kSandboxMap[];
extern const unsigned long long kSandboxMapSize;
extern const unsigned char kOfficeMap[];
extern const unsigned long long kOfficeMapSize;
extern const unsigned char kSupermarketMap[];
extern const unsigned long long kSupermarketMapSize;
extern const unsigned char kSchoolMap[];
extern const unsigned long long kSchoolMapSize;

namespace content {

namespace {
// Copies nothing: the view points into the linked array. The size is passed because binary data
// may hold zero bytes, where a length search would stop.
std::string_view Bytes(const unsigned char* data, unsigned long long size) {
    return {reinterpret_cast<const char*>(data), static_cast<size_t>(size)};
}
} // namespace

std::span<const BuiltInMap> BuiltInMaps() {
    // Keep the count equal to the rows: a larger one compiles but leaves empty entries at the end.
    static const std::array<BuiltInMap, 8> maps{{
        {"yellow_rooms", "assets/maps/yellow_rooms.glb", Bytes(kYellowRoomsMap, kYellowRoomsMapSize)},
        {"yard", "assets/maps/yard.glb", Bytes(kYardMap, kYardMapSize)},
        {"office", "assets/maps/office.glb", Bytes(kOfficeMap, kOfficeMapSize)},
        {"supermarket", "assets/maps/supermarket.glb", Bytes(kSupermarketMap, kSupermarketMapSize)},
        {"school", "assets/maps/school.glb", Bytes(kSchoolMap, kSchoolMapSize)},
        {"car_park", "assets/maps/car_park.glb", Bytes(kCarParkMap, kCarParkMapSize)},
        {"subway", "assets/maps/subway.glb", Bytes(kSubwayMap, kSubwayMapSize)},
        {"mall", "assets/maps/mall.glb", Bytes(kMallMap, kMallMapSize)},
    }};
    return maps;
}

const BuiltInMap& SandboxMap() {
    static const BuiltInMap map{"sandbox", "assets/maps/sandbox.glb", Bytes(kSandboxMap, kSandboxMapSize)};
    return map;
}

} // namespace content
