#pragma once

// What every map's level needs that takes long to make (synthesised voices and weapon sounds,
// painted nextbot faces), made before a map is asked for, so that loading one is quick.

namespace content {

// Starts making the nextbots' voices and the weapons' sounds on threads of their own (once per
// process); whoever asks for one later waits only for what is not done yet.
void StartMakingMapSounds();
// Makes every nextbot skin (face and voice) now, on this thread, as a window's start does
// behind its first frame: a chase map loaded from the menu then finds them made.
void MakeNextbotSkinsNow();

} // namespace content
