#include "content/maps/MapWarmUp.h"

#include "content/bots/NextbotSkins.h"
#include "content/bots/NextbotVoices.h"
#include "content/kit/WeaponSounds.h"

namespace content {

void StartMakingMapSounds() {
    PrepareNextbotVoices();
    PrepareWeaponSounds();
}

void MakeNextbotSkinsNow() {
    StartMakingMapSounds(); // the voices come along on their threads while the faces are painted
    for (int i = 0; i < kNextbotSkinCount; ++i) {
        MakeNextbotSkin(i);
    }
}

} // namespace content
