/*
 * Draws a map in software, either as a plan from above or through a perspective camera. RenderPlan
 * and RenderView each set up a Canvas and give DrawMap a projection; DrawMap walks the triangles
 * of the map's nodes, and the projection turns each into screen triangles for Fill, which shades
 * them and tests depth. In both modes the smaller depth wins, so the plan uses negated height. The
 * plan paints its markers last, over the finished geometry.
 */
#include "tools/mapgen/Preview.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace mapgen {
namespace {

// The light and fog of a whole map, gathered once per DrawMap. The ambient, sun colour and fog
// colour here stay in force when the settings lack their keys.
struct Shading {
    V3 ambient{0.5f, 0.5f, 0.5f};
    V3 sunColor{0.5f, 0.5f, 0.5f};
    V3 toSun{0, 1, 0};
    V3 fog{0.7f, 0.7f, 0.7f};
    float fogDensity = 0.0f;
    std::vector<V3> lights; // lamp positions
};

// A key that is present must hold an array of at least three numbers; the fallback covers only a
// missing key.
V3 ReadVec(const nlohmann::json& settings, const char* key, V3 fallback) {
    if (!settings.contains(key)) {
        return fallback;
    }
    const auto& v = settings[key];
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

Shading ShadingOf(const Map& map) {
    Shading s;
    s.ambient = ReadVec(map.settings, "ambientColor", s.ambient);
    s.sunColor = ReadVec(map.settings, "sunColor", s.sunColor);
    // The setting is the way the light travels, and Fill needs the way back to the sun: (0, -1, 0)
    // becomes (0, 1, 0), which gives a floor the full sun.
    s.toSun = Normalised(ReadVec(map.settings, "sunDirection", {0, -1, 0}) * -1.0f);
    s.fog = ReadVec(map.settings, "fogColor", s.fog);
    s.fogDensity = map.settings.value("fogDensity", 0.0f);
    for (const Marker& m : map.markers) {
        if (m.extras.value("role", "") == "light") {
            s.lights.push_back(m.position);
        }
    }
    return s;
}

// Colour and depth share one row-by-row index. Depth starts at 1e30, so that the first surface on
// a pixel passes the test.
struct Canvas {
    Picture picture;
    std::vector<float> depth;
    Canvas(int w, int h, V3 background) : picture(w, h), depth(static_cast<size_t>(w) * h, 1e30f) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                picture.Set(x, y, Clamp(background.x), Clamp(background.y), Clamp(background.z));
            }
        }
    }
    static uint8_t Clamp(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
};

// A vertex after projection: screen position, view depth (for the z-buffer and fog), and what
// is interpolated across the triangle, divided by w for perspective.
struct ScreenVertex {
    // World position and u, v are kept undivided; Fill applies invW to the weights instead. invW
    // is 1 over the view depth in a view and 1 in a plan.
    float sx, sy, depth, invW;
    V3 world;
    float u, v;
};

void Fill(Canvas& canvas, const Shading& shading, const MaterialDef& material, const Picture* texture,
          V3 normal, const ScreenVertex (&t)[3], bool perspective) {
    const int w = canvas.picture.width, h = canvas.picture.height;
    // Twice the signed area. Its sign follows the winding, and dividing by it below makes the
    // weights positive inside for either winding; a sliver near zero is dropped before that
    // division.
    const float area = (t[1].sx - t[0].sx) * (t[2].sy - t[0].sy) - (t[2].sx - t[0].sx) * (t[1].sy - t[0].sy);
    if (std::fabs(area) < 1e-9f) {
        return;
    }
    // The bounding box, cut to the canvas; a triangle wholly outside leaves an empty range.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({t[0].sx, t[1].sx, t[2].sx}))));
    const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({t[0].sx, t[1].sx, t[2].sx}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({t[0].sy, t[1].sy, t[2].sy}))));
    const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({t[0].sy, t[1].sy, t[2].sy}))));
    V3 lit{1, 1, 1};
    if (!material.unlit) {
        const float sun = std::max(0.0f, Dot(normal, shading.toSun));
        lit = shading.ambient + shading.sunColor * sun;
    }
    const float alpha = static_cast<float>(material.color[3]);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            float b[3];
            for (int k = 0; k < 3; ++k) {
                const ScreenVertex& a = t[(k + 1) % 3];
                const ScreenVertex& c = t[(k + 2) % 3];
                // The share of corner k, from the edge opposite it; the three add up to 1. For
                // corners (0,0), (4,0), (0,4) the first pixel's centre (0.5, 0.5) gets 0.75, 0.125
                // and 0.125.
                b[k] = ((c.sx - a.sx) * (py - a.sy) - (px - a.sx) * (c.sy - a.sy)) / area;
            }
            if (b[0] < 0 || b[1] < 0 || b[2] < 0) {
                continue;
            }
            float weights[3];
            float sum = 0;
            for (int k = 0; k < 3; ++k) {
                // Equal steps on screen are not equal steps in depth, so near corners must weigh
                // more. Halfway between depths 1 and 3 the weights become 0.75 and 0.25, and the
                // depth 1.5 instead of 2.
                weights[k] = b[k] * (perspective ? t[k].invW : 1.0f);
                sum += weights[k];
            }
            float depth = 0, u = 0, v = 0;
            V3 world;
            for (int k = 0; k < 3; ++k) {
                const float wk = weights[k] / sum;
                depth += t[k].depth * wk;
                u += t[k].u * wk;
                v += t[k].v * wk;
                world = world + t[k].world * wk;
            }
            float& stored = canvas.depth[static_cast<size_t>(y) * w + x];
            // On equal depth the surface drawn first stays.
            if (depth >= stored) {
                continue;
            }
            // Translucent surfaces are tested but not recorded, so that they do not hide what is
            // drawn after them.
            if (alpha > 0.99f) {
                stored = depth;
            }
            V3 colour{static_cast<float>(material.color[0]), static_cast<float>(material.color[1]),
                      static_cast<float>(material.color[2])};
            if (texture) {
                const int tw = texture->width, th = texture->height;
                // The texture repeats. % keeps the sign of a negative number, hence the correction
                // below: u = -0.25 on 128 pixels gives -32, then column 96.
                int ix = static_cast<int>(std::floor(u * static_cast<float>(tw))) % tw;
                int iy = static_cast<int>(std::floor(v * static_cast<float>(th))) % th;
                ix = ix < 0 ? ix + tw : ix;
                iy = iy < 0 ? iy + th : iy;
                const uint8_t* p = &texture->rgb[(static_cast<size_t>(iy) * tw + ix) * 3];
                colour = {colour.x * p[0] / 255.0f, colour.y * p[1] / 255.0f, colour.z * p[2] / 255.0f};
            }
            V3 light = lit;
            if (!material.unlit) {
                for (const V3& lamp : shading.lights) {
                    const V3 d = lamp - world;
                    const float dist2 = Dot(d, d);
                    // A lamp reaches 7 m; comparing squares spares the root for the others. The
                    // falloff is squared, so at 3.5 m a quarter is left, and the floor of 0.2 on
                    // `facing` gives some light even to surfaces turned away.
                    if (dist2 < 49.0f) {
                        const float f = 1.0f - std::sqrt(dist2) / 7.0f;
                        const float facing = std::max(0.2f, Dot(normal, Normalised(d)));
                        light = light + V3{0.55f, 0.5f, 0.36f} * (f * f * facing);
                    }
                }
            }
            colour = {colour.x * light.x, colour.y * light.y, colour.z * light.z};
            // Only for views: in a plan depth is a negated height, not a distance. With a density
            // of 0.02, a surface 50 m away keeps about 37% of its colour.
            if (perspective && shading.fogDensity > 0) {
                const float keep = std::exp(-shading.fogDensity * depth);
                colour = colour * keep + shading.fog * (1.0f - keep);
            }
            uint8_t* out = &canvas.picture.rgb[(static_cast<size_t>(y) * w + x) * 3];
            const float old[3] = {out[0] / 255.0f, out[1] / 255.0f, out[2] / 255.0f};
            out[0] = Canvas::Clamp(colour.x * alpha + old[0] * (1 - alpha));
            out[1] = Canvas::Clamp(colour.y * alpha + old[1] * (1 - alpha));
            out[2] = Canvas::Clamp(colour.z * alpha + old[2] * (1 - alpha));
        }
    }
}

// `project` receives a triangle and a callback, which it may call several times or not at all.
// `drawEdge` is used only when `plan` is set, `eye` only when it is not.
template <typename Project, typename Edge>
void DrawMap(Canvas& canvas, const Map& map, bool plan, bool perspective, Project project, Edge drawEdge,
             V3 eye) {
    const Shading shading = ShadingOf(map);
    for (const GeoNode& node : map.nodes) {
        // The plan culls no back faces, so a ceiling would cover the rooms below it unless its
        // node is hidden.
        if (plan && node.previewHidden) {
            continue;
        }
        for (const auto& [index, part] : node.parts) {
            const MaterialDef& material = map.materials[static_cast<size_t>(index)];
            if (material.blend && material.color[3] < 0.05) {
                continue;
            }
            const Picture* texture = material.texture >= 0
                                         ? &map.textures[static_cast<size_t>(material.texture)].picture
                                         : nullptr;
            for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
                V3 p[3];
                float uv[3][2];
                for (int k = 0; k < 3; ++k) {
                    const uint32_t v = part.indices[i + k];
                    p[k] = {part.positions[v * 3], part.positions[v * 3 + 1], part.positions[v * 3 + 2]};
                    uv[k][0] = part.uvs[v * 2];
                    uv[k][1] = part.uvs[v * 2 + 1];
                }
                // The first corner's normal serves the whole triangle, so the shading is flat.
                const V3 normal{part.normals[part.indices[i] * 3], part.normals[part.indices[i] * 3 + 1],
                                part.normals[part.indices[i] * 3 + 2]};
                // True for faces tilted more than 60 degrees from level; these skip Fill
                // altogether.
                if (plan && std::fabs(normal.y) < 0.5f) {
                    // Walls stand edge-on in a plan: draw them as thick lines at their top.
                    const Picture* pic = texture;
                    V3 colour{static_cast<float>(material.color[0]), static_cast<float>(material.color[1]),
                              static_cast<float>(material.color[2])};
                    if (pic) {
                        // The texture's first pixel stands in for the whole picture, since a line
                        // has no room for a pattern.
                        colour = colour * (pic->rgb[0] / 255.0f);
                    }
                    drawEdge(p, colour * 0.55f);
                    continue;
                }
                // Any corner will do for this test, as all three lie in the face's plane.
                if (!plan && Dot(normal, eye - p[0]) <= 0) {
                    continue; // back face
                }
                project(p, uv, [&](const ScreenVertex(&t)[3]) {
                    Fill(canvas, shading, material, texture, normal, t, perspective);
                });
            }
        }
    }
}

} // namespace

// The result is a square of `size` pixels, x to the right and z downwards. The bounds start
// inverted, so the map needs at least one vertex; hidden nodes count towards them too.
Picture RenderPlan(const Map& map, int size) {
    float mn[2] = {1e30f, 1e30f}, mx[2] = {-1e30f, -1e30f};
    for (const GeoNode& node : map.nodes) {
        for (const auto& [index, part] : node.parts) {
            for (size_t i = 0; i < part.positions.size(); i += 3) {
                mn[0] = std::min(mn[0], part.positions[i]);
                mx[0] = std::max(mx[0], part.positions[i]);
                mn[1] = std::min(mn[1], part.positions[i + 2]);
                mx[1] = std::max(mx[1], part.positions[i + 2]);
            }
        }
    }
    // The longer side sets one scale for both axes, with a margin of 2%. A map 49 m long on 1000
    // pixels gets about 20 pixels a metre.
    const float span = std::max(mx[0] - mn[0], mx[1] - mn[1]) * 1.02f;
    const float cx = (mn[0] + mx[0]) * 0.5f, cz = (mn[1] + mx[1]) * 0.5f;
    const float scale = static_cast<float>(size) / span;
    auto toScreen = [&](V3 p) {
        return std::pair{(p.x - cx) * scale + size * 0.5f, (p.z - cz) * scale + size * 0.5f};
    };
    Canvas canvas(size, size, {0.1f, 0.1f, 0.12f});
    DrawMap(
        canvas, map, true, false,
        [&](const V3(&p)[3], const float(&uv)[3][2], auto&& fill) {
            ScreenVertex t[3];
            for (int k = 0; k < 3; ++k) {
                const auto [sx, sy] = toScreen(p[k]);
                // Negated height, so that the upper surface wins: a floor at 4 m has depth -4 and
                // covers one at 0.
                t[k] = {sx, sy, -p[k].y, 1.0f, p[k], uv[k][0], uv[k][1]};
            }
            fill(t);
        },
        [&](const V3(&p)[3], V3 colour) {
            // Seen from above, the edges of an upright triangle fall on one line, so drawing all
            // three does no harm.
            for (int k = 0; k < 3; ++k) {
                const V3 a = p[k], b = p[(k + 1) % 3];
                const auto [ax, ay] = toScreen(a);
                const auto [bx, by] = toScreen(b);
                // At most one pixel per step along the longer axis. The added 1 also keeps the
                // division below from being by zero when a vertical edge shrinks to a point.
                const int steps = static_cast<int>(std::max(std::fabs(bx - ax), std::fabs(by - ay))) + 1;
                for (int s = 0; s <= steps; ++s) {
                    const float f = static_cast<float>(s) / static_cast<float>(steps);
                    const float x = ax + (bx - ax) * f, y = ay + (by - ay) * f;
                    // The whole line takes the height of its higher end, plus 1 cm to win over a
                    // level surface at that same height.
                    const float top = -std::max(a.y, b.y) - 0.01f;
                    // A brush of 3 x 3 pixels gives the line its thickness.
                    for (int oy = -1; oy <= 1; ++oy) {
                        for (int ox = -1; ox <= 1; ++ox) {
                            const int px = static_cast<int>(x) + ox, py = static_cast<int>(y) + oy;
                            if (px < 0 || py < 0 || px >= size || py >= size) {
                                continue;
                            }
                            float& stored = canvas.depth[static_cast<size_t>(py) * size + px];
                            if (top < stored) {
                                stored = top;
                                canvas.picture.Set(px, py, Canvas::Clamp(colour.x), Canvas::Clamp(colour.y),
                                                   Canvas::Clamp(colour.z));
                            }
                        }
                    }
                }
            }
        },
        V3{});
    // Markers as dots: walk points red, spawn green, loot cyan, props orange, lights yellow.
    for (const Marker& m : map.markers) {
        // Dots ignore the depth buffer, so that markers on lower floors show through the upper
        // ones; where dots overlap, the later marker wins.
        const std::string role = m.extras.value("role", "");
        V3 c{1, 1, 1};
        float radius = 0.6f;
        if (role == "walkpoint") {
            c = {0.9f, 0.1f, 0.1f};
            radius = 0.9f;
        } else if (role == "spawn") {
            c = {0.1f, 0.9f, 0.2f};
            radius = 1.1f;
        } else if (role == "loot") {
            c = m.extras.value("adPickup", false) ? V3{0.8f, 0.2f, 0.9f} : V3{0.1f, 0.8f, 0.9f};
        } else if (role == "prop") {
            c = {1.0f, 0.5f, 0.1f};
            radius = 0.4f;
        } else if (role == "light") {
            c = {1.0f, 1.0f, 0.3f};
            radius = 0.25f;
        }
        const auto [sx, sy] = toScreen(m.position);
        // Radii are in metres and grow with the plan's scale.
        const float r = radius * scale;
        for (int y = static_cast<int>(sy - r); y <= static_cast<int>(sy + r); ++y) {
            for (int x = static_cast<int>(sx - r); x <= static_cast<int>(sx + r); ++x) {
                const float dx = static_cast<float>(x) - sx, dy = static_cast<float>(y) - sy;
                if (x >= 0 && y >= 0 && x < size && y < size && dx * dx + dy * dy <= r * r) {
                    canvas.picture.Set(x, y, Canvas::Clamp(c.x), Canvas::Clamp(c.y), Canvas::Clamp(c.z));
                }
            }
        }
    }
    return canvas.picture;
}

Picture RenderView(const Map& map, const PreviewCamera& camera, int width, int height) {
    const V3 forward = Normalised(camera.target - camera.eye);
    // Undefined when the camera looks straight up or down, as `forward` is then parallel to the
    // vertical; `eye` and `target` must differ as well.
    const V3 right = Normalised(Cross(forward, {0, 1, 0}));
    const V3 up = Cross(right, forward);
    // The distance of the image plane in pixels. The angle is vertical: 90 degrees at a height of
    // 720 gives 360, and a wider picture simply shows more at the sides.
    const float focal =
        static_cast<float>(height) * 0.5f / std::tan(camera.fovDegrees * 0.5f * 3.14159265f / 180.0f);
    constexpr float kNear = 0.05f;
    const V3 sky = ReadVec(map.settings, "skyColor", {0.5f, 0.6f, 0.7f});
    // Pixels that no triangle reaches keep this colour, without fog.
    Canvas canvas(width, height, sky);
    // Clipping works on these points before the division by depth, which would fail for a corner
    // level with the eye and mirror one behind it.
    struct ViewVertex {
        V3 view; // x right, y up, z forward
        V3 world;
        float u, v;
    };
    DrawMap(
        canvas, map, false, true,
        [&](const V3(&p)[3], const float(&uv)[3][2], auto&& fill) {
            // Clip against the near plane, then fan the polygon into triangles.
            std::vector<ViewVertex> in, out;
            for (int k = 0; k < 3; ++k) {
                const V3 d = p[k] - camera.eye;
                in.push_back({{Dot(d, right), Dot(d, up), Dot(d, forward)}, p[k], uv[k][0], uv[k][1]});
            }
            // Walks the edges in order, keeping corners in front and adding a point where an edge
            // crosses the plane. A triangle comes out with 0, 3 or 4 corners.
            for (size_t k = 0; k < in.size(); ++k) {
                const ViewVertex& a = in[k];
                const ViewVertex& b = in[(k + 1) % in.size()];
                const bool aIn = a.view.z >= kNear, bIn = b.view.z >= kNear;
                if (aIn) {
                    out.push_back(a);
                }
                if (aIn != bIn) {
                    // How far along the edge the plane lies: from z = -0.95 to 1.05 it is 0.5. The
                    // ends are on different sides, so the divisor is not zero.
                    const float f = (kNear - a.view.z) / (b.view.z - a.view.z);
                    out.push_back({a.view + (b.view - a.view) * f, a.world + (b.world - a.world) * f,
                                   a.u + (b.u - a.u) * f, a.v + (b.v - a.v) * f});
                }
            }
            // Call it only on clipped points, whose depth is at least about kNear. The minus on y
            // is there because picture rows run downwards.
            auto screen = [&](const ViewVertex& v) {
                const float inv = 1.0f / v.view.z;
                return ScreenVertex{width * 0.5f + v.view.x * focal * inv,
                                    height * 0.5f - v.view.y * focal * inv,
                                    v.view.z,
                                    inv,
                                    v.world,
                                    v.u,
                                    v.v};
            };
            // Four corners give the triangles 0-1-2 and 0-2-3; with none left the loop does not
            // run.
            for (size_t k = 1; k + 1 < out.size(); ++k) {
                const ScreenVertex t[3] = {screen(out[0]), screen(out[k]), screen(out[k + 1])};
                fill(t);
            }
        },
        [](const V3(&)[3], V3) {}, camera.eye);
    return canvas.picture;
}

} // namespace mapgen
