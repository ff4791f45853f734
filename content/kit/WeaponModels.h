#pragma once

// Held models of the weapons, made of shared procedural meshes, and their pictures for the
// display. Meshes, materials and pictures are made once and shared by every weapon that uses them.

#include <memory>

#include "content/kit/WeaponFamily.h"
#include "engine/core/MathTypes.h"
#include "game/roles/AssetRefs.h"

namespace engine {
class GameObject;
class Mesh;
struct Material;
} // namespace engine

namespace content {

struct WeaponSprites {
    SpriteRef body;     // side view of the whole weapon
    SpriteRef scope;    // the sight
    SpriteRef muzzle;   // the barrel end
    SpriteRef magazine; // the standard magazine
};
const WeaponSprites& SpritesOf(WeaponFamily family);

// Shared unit meshes: a 1 m box, a cylinder of 1 m diameter and height along Y, a 1 m sphere.
std::shared_ptr<engine::Mesh> UnitBox();
std::shared_ptr<engine::Mesh> UnitCylinder();
std::shared_ptr<engine::Mesh> UnitSphere();
// One lit material per colour (RGB 0..1); `glow`: unlit, for lenses and emitters.
std::shared_ptr<engine::Material> WeaponMaterial(engine::Vec3 rgb, bool glow = false);

// A child of `parent` drawing `mesh` scaled to `size` metres at `position`, turned by `euler`
// degrees, all in the parent's axes.
engine::GameObject& AddModelPart(engine::GameObject& parent, const char* name,
                                 std::shared_ptr<engine::Mesh> mesh, engine::Vec3 position, engine::Vec3 size,
                                 engine::Vec3 rgb, engine::Vec3 euler = engine::Vec3(0.0f),
                                 bool glow = false);

// A tube sight drawn by one renderer on a child "Sight Body" of `parent`, centred on it along +Z.
// Its material slots, in sub-mesh order: the tube and its turret, the mount under it, the
// objective glass at the front, and the eyepiece lens at the back (`kTubeSightLensSlot`), which
// starts with its aiming look, glass with a reticle, that the world shows through.
inline constexpr int kTubeSightLensSlot = 3;
engine::GameObject& AddTubeSightModel(engine::GameObject& parent);
// The eyepiece's look while not aiming: dark glass.
std::shared_ptr<engine::Material> TubeSightLensHidden();

// The fixed parts of the held model under the weapon object: "Body", "Grip", "Stock" on long
// guns, "Barrel", and "Slide", the part the weapon's own graph moves.
// `slideMoves` false (a model no graph animates: a pickup, a human's gun): the slide is drawn
// with the rest, one draw call less; "Slide" is still there.
void BuildHeldModel(engine::GameObject& weapon, WeaponFamily family, bool slideMoves = true);

// Where the hands hold every held model: empty children of the weapon object at the wrists, the
// hand's fingers along their +Z and its back along their +Y (the arm kinematics put each hand
// there). The right hand holds the grip; the left one the fore-end of a long gun or the underside
// of the physics gun, or cups the right hand under a pistol's grip.
inline constexpr const char* kGripLeftName = "Grip Left";
inline constexpr const char* kGripRightName = "Grip Right";
engine::Vec3 GripLeftPointOf(WeaponFamily family);
engine::Vec3 GripRightPointOf(WeaponFamily family);

// Geometry the attachments are placed by, in the weapon's axes (metres, +Z to the muzzle).
engine::Vec3 MuzzlePointOf(WeaponFamily family);   // the barrel's end
engine::Vec3 SightPointOf(WeaponFamily family);    // centre of the sight, on top of the body
engine::Vec3 MagazinePointOf(WeaponFamily family); // top centre of the magazine
engine::Vec3 SlideRestOf(WeaponFamily family);
float SlideTravelOf(WeaponFamily family); // metres back along -Z

} // namespace content
