// The sounds a map build starts making on other threads are the ones made on the spot, each
// where it belongs.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/bots/NextbotVoices.h"
#include "content/kit/WeaponFamily.h"
#include "content/kit/WeaponSounds.h"
#include "engine/audio/AudioClip.h"

namespace {

// Checks that making sounds ahead changes when they are made and not what they are. Each voice is
// asked for twice after preparing: the first answer is the prepared one, the second is made on the
// spot, and both must match sample for sample. Weapon clips are compared with the timings of their
// family, so a clip that ends up in the wrong slot shows by its length.
TEST(PreparedSounds, VoicesMadeAheadEqualVoicesMadeOnTheSpot) {
    content::PrepareNextbotVoices();
    content::PrepareNextbotVoices(); // once is enough; again changes nothing
    for (int i = 0; i < content::kNextbotVoiceCount; ++i) {
        SCOPED_TRACE(i);
        const std::vector<float> ahead = content::NextbotVoiceSamples(i);
        const std::vector<float> now = content::NextbotVoiceSamples(i); // the first was handed out
        ASSERT_FALSE(ahead.empty());
        EXPECT_EQ(ahead, now);
    }
}

TEST(PreparedSounds, EachWeaponClipMadeAheadIsTheOneItsNameSays) {
    content::PrepareWeaponSounds();
    const auto seconds = [](const AudioClipRef& clip) { return static_cast<float>(clip->GetLength()); };
    for (size_t f = 0; f < content::kWeaponFamilyCount; ++f) {
        const auto family = static_cast<content::WeaponFamily>(f);
        SCOPED_TRACE(content::FamilyName(family));
        const content::WeaponSoundSet& set = content::SoundsOf(family);
        const content::WeaponTimings& t = content::TimingsOf(family);
        // Two samples at 44.1 kHz, about 0.000045 s, leave room for a length rounded to whole
        // samples.
        constexpr float kSample = 1.0f / 44100.0f * 2.0f;
        EXPECT_NEAR(seconds(set.reload), t.reload, kSample);
        EXPECT_NEAR(seconds(set.reloadEmpty), t.reloadEmpty, kSample);
        EXPECT_NEAR(seconds(set.reloadOpen), t.reloadOpen, kSample);
        EXPECT_NEAR(seconds(set.reloadInsert), 0.25f, kSample);
        EXPECT_NEAR(seconds(set.reloadClose), t.reloadClose, kSample);
        EXPECT_NEAR(seconds(set.holster), t.holster, kSample);
        EXPECT_NEAR(seconds(set.unholster), t.unholster, kSample);
        EXPECT_NEAR(seconds(set.boltAction), t.bolt, kSample);
        EXPECT_NEAR(seconds(set.fireEmpty), 0.08f, kSample);
        // A shot has no timing to compare with here, so its name has to show that the clip went to
        // the right family.
        EXPECT_EQ(set.fire->GetName(), std::string(content::FamilyName(family)) + " Fire");
    }
}

} // namespace
