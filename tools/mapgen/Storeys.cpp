/*
 * Builds the parts that join two floors: a slab with rectangular holes, and solid flights of steps
 * to stand in them. The two functions share no state and only add faces through the builders they
 * are given, so a caller keeps them aligned by passing the same rectangle as hole and as
 * footprint, and by making the flight's base plus rise equal the slab's top. The slab gets no
 * faces along its outer edge, so walls have to cover that.
 */
#include "tools/mapgen/Storeys.h"

#include <algorithm>
#include <cmath>

namespace mapgen {

void FloorSlab(Builder& floor, int topMaterial, Builder& ceiling, int undersideMaterial, PlanRect outer,
               float bottom, float top, const std::vector<PlanRect>& holes) {
    // Cut the plan along every hole's edges into cells, and lay the cells no hole covers, so the
    // slab needs no faces inside it.
    std::vector<float> xs{outer.x0, outer.x1}, zs{outer.z0, outer.z1};
    for (const PlanRect& hole : holes) {
        xs.insert(xs.end(), {hole.x0, hole.x1});
        zs.insert(zs.end(), {hole.z0, hole.z1});
    }
    // Edges shared by holes or the outline would otherwise give cells of zero width. Only exactly
    // equal values merge. The school's wing has 5 distinct x cuts and 6 z cuts: 20 cells, 18 laid.
    for (std::vector<float>* cuts : {&xs, &zs}) {
        std::sort(cuts->begin(), cuts->end());
        cuts->erase(std::unique(cuts->begin(), cuts->end()), cuts->end());
    }
    for (size_t j = 0; j + 1 < zs.size(); ++j) {
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            const float x0 = xs[i], x1 = xs[i + 1], z0 = zs[j], z1 = zs[j + 1];
            // No cut runs through a cell, so its centre decides for all of it.
            const float cx = (x0 + x1) * 0.5f, cz = (z0 + z1) * 0.5f;
            const bool inside = cx > outer.x0 && cx < outer.x1 && cz > outer.z0 && cz < outer.z1;
            const bool cut = std::any_of(holes.begin(), holes.end(), [&](const PlanRect& h) {
                return cx > h.x0 && cx < h.x1 && cz > h.z0 && cz < h.z1;
            });
            if (!inside || cut) {
                continue;
            }
            floor.Quad(topMaterial, {x0, top, z0}, {x1, top, z0}, {x1, top, z1}, {x0, top, z1}, {0, 1, 0});
            ceiling.Quad(undersideMaterial, {x0, bottom, z0}, {x1, bottom, z0}, {x1, bottom, z1},
                         {x0, bottom, z1}, {0, -1, 0});
        }
    }
    // The cells are two flat sheets; these upright faces close the gap between them around each
    // hole.
    for (const PlanRect& h : holes) {
        // The rim faces into the hole.
        floor.Quad(topMaterial, {h.x0, bottom, h.z0}, {h.x1, bottom, h.z0}, {h.x1, top, h.z0},
                   {h.x0, top, h.z0}, {0, 0, 1});
        floor.Quad(topMaterial, {h.x0, bottom, h.z1}, {h.x1, bottom, h.z1}, {h.x1, top, h.z1},
                   {h.x0, top, h.z1}, {0, 0, -1});
        floor.Quad(topMaterial, {h.x0, bottom, h.z0}, {h.x0, bottom, h.z1}, {h.x0, top, h.z1},
                   {h.x0, top, h.z0}, {1, 0, 0});
        floor.Quad(topMaterial, {h.x1, bottom, h.z0}, {h.x1, bottom, h.z1}, {h.x1, top, h.z1},
                   {h.x1, top, h.z0}, {-1, 0, 0});
    }
}

void Stairs(Builder& builder, int material, PlanRect footprint, float base, float rise, V3 up,
            float stepRise) {
    // The small subtraction keeps rounding from adding a step: 20.00001 gives 20, not 21.
    const int steps = static_cast<int>(std::ceil(rise / stepRise - 1e-4f));
    // Only the sign of the direction counts, and x wins over z.
    const bool alongX = up.x != 0;
    const bool positive = (alongX ? up.x : up.z) > 0;
    const float start =
        alongX ? (positive ? footprint.x0 : footprint.x1) : (positive ? footprint.z0 : footprint.z1);
    const float run = alongX ? footprint.x1 - footprint.x0 : footprint.z1 - footprint.z0;
    const float tread = run / static_cast<float>(steps);
    const float direction = positive ? 1.0f : -1.0f;
    for (int k = 0; k < steps; ++k) {
        const float a = start + direction * tread * static_cast<float>(k);
        const float b = a + direction * tread;
        // Counting from k + 1 puts the last step level with base + rise.
        const float height = base + rise * static_cast<float>(k + 1) / static_cast<float>(steps);
        const float lo = std::min(a, b), hi = std::max(a, b);
        const V3 mn = alongX ? V3{lo, base, footprint.z0} : V3{footprint.x0, base, lo};
        const V3 mx = alongX ? V3{hi, height, footprint.z1} : V3{footprint.x1, height, hi};
        builder.Box(material, mn, mx, kAllFaces & ~kNegY);
    }
}

} // namespace mapgen
