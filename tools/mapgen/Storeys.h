#pragma once

// Pieces of buildings with more than one floor: a floor slab with stairwells cut out of it, and
// flights of stairs that agents walk up (steps lower than their 0.4 m climb).

#include <vector>

#include "tools/mapgen/MapModel.h"

namespace mapgen {

// A rectangle on the ground plan, x0 < x1 and z0 < z1.
struct PlanRect {
    float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
};

// A floor slab from `bottom` to `top` over `outer` with `holes` cut through it: its top is floor
// (`topMaterial`, on `floor`), its underside the ceiling of the storey below (`undersideMaterial`,
// on `ceiling`), and each hole shows its rim. The outer edges are left open: the slab meets the
// building's shell there.
void FloorSlab(Builder& floor, int topMaterial, Builder& ceiling, int undersideMaterial, PlanRect outer,
               float bottom, float top, const std::vector<PlanRect>& holes);

// A flight from `base` up to `base + rise` over `footprint`, climbing towards `up` (+X, -X, +Z or
// -Z as a unit axis), in steps of at most `stepRise` metres (the last one lands level with the
// floor above). Each step is solid down to the base, so that nothing can be walked under it.
void Stairs(Builder& builder, int material, PlanRect footprint, float base, float rise, V3 up,
            float stepRise = 0.25f);

} // namespace mapgen
