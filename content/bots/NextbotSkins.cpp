/*
 * Pairs the face texture and voice clip of one index in a process-wide table whose slots are
 * filled on demand.
 */
#include "content/bots/NextbotSkins.h"

#include <array>
#include <memory>

#include "content/bots/NextbotVoices.h"
#include "content/kit/WeaponSounds.h"

namespace content {

static_assert(kNextbotVoiceCount == kNextbotFaceCount, "every face has its own voice");

const NextbotSkinLook& MakeNextbotSkin(int index) {
    static std::array<std::unique_ptr<NextbotSkinLook>, kNextbotSkinCount> skins;
    // The second modulo lifts negative remainders into range: with 12 skins, -1 stays -1, then
    // becomes 11.
    const int i = ((index % kNextbotSkinCount) + kNextbotSkinCount) % kNextbotSkinCount;
    auto& skin = skins[static_cast<size_t>(i)];
    if (!skin) {
        skin = std::make_unique<NextbotSkinLook>();
        skin->name = NextbotFaceName(i);
        skin->face = MakeNextbotFace(i);
        skin->sound = KeepClip("Nextbot " + skin->name, NextbotVoiceSamples(i));
    }
    return *skin;
}

} // namespace content
