/*
 * Gathers triangles into flat arrays: three floats to a vertex, three vertex indices to a triangle
 * and one FloorSides to a triangle. The adding methods append and must keep the last two in step,
 * as a triangle is matched with its sides only by position. Vertices aren't shared between calls,
 * and an index stays valid until Clear.
 */
#include "engine/nav/NavMeshGeometry.h"

#include <array>

namespace engine {

int NavMeshGeometry::AddVertex(Vec3 p) {
    const int index = static_cast<int>(vertices_.size() / 3);
    vertices_.insert(vertices_.end(), {p.x, p.y, p.z});
    return index;
}

void NavMeshGeometry::AddTriangle(Vec3 a, Vec3 b, Vec3 c, FloorSides sides) {
    const int ia = AddVertex(a);
    const int ib = AddVertex(b);
    const int ic = AddVertex(c);
    triangles_.insert(triangles_.end(), {ia, ib, ic});
    sides_.push_back(sides);
}

void NavMeshGeometry::AddBox(const Mat4& toWorld, Vec3 center, Vec3 size) {
    const Vec3 h = size * 0.5f;
    std::array<int, 8> corner{};
    for (int i = 0; i < 8; ++i) {
        const Vec3 local = center + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        corner[static_cast<size_t>(i)] = AddVertex(Vec3(toWorld * Vec4(local, 1.0f)));
    }
    // Corner bits: 1 = +x, 2 = +y, 4 = +z. Two triangles per face.
    static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& face : kFaces) {
        // A face lists its corners around its edge, so a cut from first to third gives two
        // triangles: {0, 1, 3, 2} becomes 0, 1, 3 and 0, 3, 2.
        const auto at = [&](int k) { return corner[static_cast<size_t>(face[k])]; };
        triangles_.insert(triangles_.end(), {at(0), at(1), at(2), at(0), at(2), at(3)});
        sides_.insert(sides_.end(), 2, FloorSides::Both);
    }
}

size_t NavMeshGeometry::AddMesh(const Mat4& toWorld, const std::vector<Vec3>& points,
                                const std::vector<int>& indices, FloorSides sides) {
    // Read before the points go in: with 8 vertices already held, index 2 becomes 10.
    const int base = static_cast<int>(vertices_.size() / 3);
    for (const Vec3& p : points) {
        AddVertex(Vec3(toWorld * Vec4(p, 1.0f)));
    }
    const int count = static_cast<int>(points.size());
    size_t skipped = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            ++skipped;
            continue;
        }
        triangles_.insert(triangles_.end(), {base + a, base + b, base + c});
        sides_.push_back(sides);
    }
    // A tail of one or two indices counts as one more skipped triangle: 7 valid indices add two
    // triangles and return 1.
    return skipped + (indices.size() % 3 != 0 ? 1 : 0);
}

void NavMeshGeometry::Clear() {
    vertices_.clear();
    triangles_.clear();
    sides_.clear();
}

} // namespace engine
