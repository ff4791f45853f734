// The selectors of the authored feel data: the stance a feel state is picked by, the feel of a
// motion type, the leaning curves and the recoil of a motion type.

#include <gtest/gtest.h>

#include "tests/game/feel/FeelRig.h"

namespace {

using namespace Vantor::Tessark;
using feeltest::Rig;

TEST(FeelData, GetStatePrefersRunningThenAimThenCrouching) {
    Rig rig;
    Feel feel;
    feel.standing.offset = std::make_shared<FeelStateOffset>();
    feel.crouching.offset = std::make_shared<FeelStateOffset>();
    feel.aiming.offset = std::make_shared<FeelStateOffset>();
    feel.running.offset = std::make_shared<FeelStateOffset>();
    struct Case {
        bool running, aim, crouching;
        // Compared by address, so two states with equal contents still count as different answers.
        const FeelState* expected;
    };
    // The rows with more than one flag settle the precedence: aiming wins over crouching, and
    // running wins over either or both.
    const Case cases[] = {
        {false, false, false, &feel.standing}, {false, false, true, &feel.crouching},
        {false, true, false, &feel.aiming},    {false, true, true, &feel.aiming}, // crouching while aiming
        {true, true, false, &feel.running}, // running and aiming both set
        {true, false, true, &feel.running},    {true, true, true, &feel.running},
    };
    for (const Case& c : cases) {
        // All three flags are written every round, since the animator keeps its values and a flag
        // left over from the previous row would change the pick.
        rig.arms->SetBool("Running", c.running);
        rig.arms->SetBool("Aim", c.aim);
        rig.arms->SetBool("Crouching", c.crouching);
        EXPECT_EQ(&feel.GetState(rig.arms), c.expected)
            << "running " << c.running << " aim " << c.aim << " crouching " << c.crouching;
    }
    // Without an animator there are no flags to read, and the selector must fall back instead of
    // dereferencing null.
    EXPECT_EQ(&feel.GetState(nullptr), &feel.standing) << "no animator: standing";
}

TEST(FeelData, SelectorsPickByMotionTypeAndAiming) {
    FeelPreset preset;
    preset.cameraFeel = std::make_shared<Feel>();
    preset.itemFeel = std::make_shared<Feel>();
    EXPECT_EQ(preset.GetFeel(MotionType::Camera), preset.cameraFeel.get());
    EXPECT_EQ(preset.GetFeel(MotionType::Item), preset.itemFeel.get());
    // 7 matches neither motion type. This selector throws, whereas the two further down fall back
    // to a default, so the three can't share one way of handling it.
    EXPECT_THROW(preset.GetFeel(static_cast<MotionType>(7)), std::invalid_argument);

    LeaningData leaning;
    // Four separate objects, so comparing pointers shows which one was selected even though their
    // contents are alike.
    leaning.itemAiming = std::make_shared<ACurves>();
    leaning.itemStanding = std::make_shared<ACurves>();
    leaning.cameraAiming = std::make_shared<ACurves>();
    leaning.cameraStanding = std::make_shared<ACurves>();
    EXPECT_EQ(leaning.GetCurves(MotionType::Item, true), leaning.itemAiming);
    EXPECT_EQ(leaning.GetCurves(MotionType::Item, false), leaning.itemStanding);
    EXPECT_EQ(leaning.GetCurves(MotionType::Camera, true), leaning.cameraAiming);
    EXPECT_EQ(leaning.GetCurves(MotionType::Camera, false), leaning.cameraStanding);
    // The fallback ignores the aiming flag: it is true here, yet the item's standing curves come
    // back.
    EXPECT_EQ(leaning.GetCurves(static_cast<MotionType>(7), true), leaning.itemStanding);

    Rig rig;
    rig.itemData->cameraRecoilData = std::make_shared<RecoilData>();
    rig.itemData->weaponRecoilData = std::make_shared<RecoilData>();
    EXPECT_EQ(rig.itemData->GetRecoilData(MotionType::Item), rig.itemData->weaponRecoilData.get());
    EXPECT_EQ(rig.itemData->GetRecoilData(MotionType::Camera), rig.itemData->cameraRecoilData.get());
    // An unknown type gets the camera's recoil, while the leaning curves above fall back to the
    // item's.
    EXPECT_EQ(rig.itemData->GetRecoilData(static_cast<MotionType>(7)), rig.itemData->cameraRecoilData.get());
}

TEST(FeelData, CurvesReadZeroUnlessThereAreExactlyThree) {
    ACurves curves;
    // At 0.5 each of these curves reads half its figure, so 1, 2 and 3 give 0.5, 1.0 and 1.5.
    curves.locationCurves = feeltest::Lines({1.0f, 2.0f, 3.0f});
    // A single curve that reads 5 at any time. The rotation must still be zero on all axes, not 5
    // on x, because the count is wrong.
    curves.rotationCurves = {engine::AnimationCurve::Constant(5.0f)};
    EXPECT_EQ(curves.Location(0.5f), engine::Vec3(0.5f, 1.0f, 1.5f));
    EXPECT_EQ(curves.Rotation(0.5f), engine::Vec3(0.0f));
    // The incomplete rotation set does not disturb the length, which stays at 1.
    EXPECT_FLOAT_EQ(curves.Length(), 1.0f);
}

} // namespace
