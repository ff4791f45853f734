// A frame of every motion, with the game's own presets and item data, allocates nothing.

#include <gtest/gtest.h>

#include "content/feel/FeelPresets.h"
#include "game/feel/JumpMotion.h"
#include "game/feel/LandMotion.h"
#include "game/feel/LeaningMotion.h"
#include "game/feel/LoweredMotion.h"
#include "game/feel/OffsetMotion.h"
#include "game/feel/RecoilMotion.h"
#include "game/feel/SwayMotion.h"
#include "tests/game/feel/FeelRig.h"
#include "tests/support/AllocationCount.h"

namespace {

using namespace Vantor::Tessark;
using allocation_count::allocations;
using allocation_count::counting;

TEST(MotionFrame, EveryMotionTicksAndEvaluatesWithoutAllocating) {
    feeltest::Rig rig;
    // The rig's default item data goes first, so the weapon carries only the preset's.
    // `rig.itemData` must not be used after this.
    rig.engine.DestroyImmediate(rig.itemData);
    content::AddItemAnimationData(rig.weapon->GetGameObject(), content::WeaponFamily::Rifle, 1.0f);
    rig.feel->SetPreset(content::FeelPresetOf(content::SceneKind::Chase));
    // Camera and item motions share one view here, which puts 13 motions under a single applier.
    for (const MotionType type : {MotionType::Camera, MotionType::Item}) {
        rig.Add<OffsetMotion>(type);
        rig.Add<SwayMotion>(type);
        rig.Add<JumpMotion>(type);
        rig.Add<LandMotion>(type);
        rig.Add<LeaningMotion>(type);
        rig.Add<RecoilMotion>(type);
    }
    rig.Add<LoweredMotion>(MotionType::Item);
    // Warm-up: whatever is allocated on first use happens before counting starts.
    rig.Frames(10);
    counting = true;
    for (int i = 0; i < 120; ++i) {
        // The inputs keep changing so that the motions don't rest in one state: a look jolt every
        // seventh frame, aiming from frame 61, a new shot every tenth frame.
        rig.character->look = {i % 7 == 0 ? 3.0f : 0.0f, 0.5f};
        rig.character->move = {0.3f, 1.0f};
        rig.character->aiming = i > 60;
        rig.character->shots = i / 10;
        // In the air for the first 11 of every 40 frames, so landings fall on frames 11, 51 and
        // 91.
        rig.movement->grounded = i % 40 > 10;
        rig.arms->SetFloat("Leaning Input", i > 30 ? -1.0f : 0.0f);
        rig.Frames(1);
    }
    // Switched off before the checks, whose own allocations must not count.
    counting = false;
    EXPECT_EQ(allocations.load(), 0u);
    // Without this, motions that did nothing would pass as well.
    EXPECT_NE(rig.Location(), engine::Vec3(0.0f)) << "the motions did move the view";
}

} // namespace
