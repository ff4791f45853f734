// The chase maps compiled into the game load through the game's own loader with what a round
// needs: walk points for the default counts, a spawn, loot of every kind, props and solid
// geometry, and settings that name seven distinct skins.

#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <vector>

#include "content/maps/BuiltInMaps.h"
#include "content/maps/MapLoader.h"

namespace {

TEST(BuiltInMaps, EachLoadsWithWhatARoundNeeds) {
    // The build list (and so the menu's map buttons and `--scene N`) follows this order.
    std::vector<std::string_view> names;
    for (const content::BuiltInMap& map : content::BuiltInMaps()) {
        names.push_back(map.name);
    }
    ASSERT_EQ(names, (std::vector<std::string_view>{"yellow_rooms", "yard", "office", "supermarket", "school",
                                                    "car_park", "subway", "mall"}));
    for (const content::BuiltInMap& map : content::BuiltInMaps()) {
        SCOPED_TRACE(std::string(map.name));
        const content::MapLoadResult loaded = content::MapLoader::LoadBytes(map.bytes, std::string(map.file));
        ASSERT_TRUE(loaded.Ok()) << loaded.error;
        const content::MapData& data = *loaded.map;
        EXPECT_GE(data.walkPoints.size(), 12u) << "more than the 7 nextbots and 5 humans need";
        EXPECT_TRUE(data.spawn.has_value());
        std::set<int> lootKinds;
        for (const content::MapLoot& loot : data.loot) {
            lootKinds.insert(loot.type == 0 ? 0 : 1); // the flight refill and weapons
        }
        EXPECT_EQ(lootKinds.size(), 2u);
        EXPECT_FALSE(data.props.empty());
        EXPECT_FALSE(data.meshNodes.empty());
        EXPECT_FALSE(data.images.empty()) << "each map has pictures of its own";
        const std::set<int> skins(data.settings.skins.begin(), data.settings.skins.end());
        EXPECT_EQ(skins.size(), 7u) << "seven distinct nextbots";
        EXPECT_EQ(data.settings.nextbots, 7);
        EXPECT_EQ(data.settings.humans, 5);
    }
}

} // namespace
