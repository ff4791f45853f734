/*
 * Draws a small picture of a map on the CPU, without the renderer. DrawMapPicture fits the map's
 * box into the picture through a slanted parallel view, then fills each triangle with one flat
 * colour, keeping the nearest surface per pixel in a depth buffer; whatever lies above a cut over
 * the floor is left out so that the inside shows. Colours stay linear until ToByte turns them into
 * bytes at the end. MapPicture does this for a built-in map and caches the result in a static map
 * without a lock, so it expects calls from one thread at a time.
 */
#include "content/menu/MapPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "content/maps/BuiltInMaps.h"
#include "content/maps/MapData.h"
#include "content/maps/MapLoader.h"
#include "engine/core/EngineLog.h"
#include "engine/render/Texture.h"

namespace content {

namespace {

using engine::Vec3;
using engine::Vec4;

constexpr float kStorey = 2.6f;               // metres above the floor still drawn
constexpr float kPitchDegrees = 62.0f;        // how steeply the view looks down
constexpr Vec3 kBackdrop{0.06f, 0.07f, 0.1f}; // linear RGB behind the map

// Mean linear colour of a picture inside the map (its look from afar); white if it does not decode.
Vec3 MeanColour(const MapImage& image) {
    const std::string_view bytes(reinterpret_cast<const char*>(image.bytes.data()), image.bytes.size());
    const std::shared_ptr<engine::Texture> texture = engine::Texture::FromEncoded(bytes, image.name);
    if (!texture || texture->pixels.empty()) {
        return Vec3(1.0f);
    }
    Vec3 sum(0.0f);
    // Pixels are four bytes each, red, green, blue and alpha; alpha takes no part in the mean.
    const size_t count = texture->pixels.size() / 4;
    // Every 7th pixel is plenty for a mean.
    size_t taken = 0;
    for (size_t i = 0; i < count; i += 7, ++taken) {
        for (int c = 0; c < 3; ++c) {
            // The 2.2 power brings stored bytes to roughly linear light, where averaging is right:
            // 128 becomes about 0.22, not 0.5.
            sum[c] += std::pow(texture->pixels[i * 4 + static_cast<size_t>(c)] / 255.0f, 2.2f);
        }
    }
    return taken ? sum / static_cast<float>(taken) : Vec3(1.0f);
}

uint8_t ToByte(float linear) {
    const float srgb = std::pow(std::clamp(linear, 0.0f, 1.0f), 1.0f / 2.2f);
    return static_cast<uint8_t>(std::lround(srgb * 255.0f));
}

// A parallel projection: with no perspective, one scale holds for the whole map. The vectors are
// of unit length and at right angles to each other.
struct View {
    Vec3 right{1.0f, 0.0f, 0.0f};
    Vec3 up;
    Vec3 forward;
    float scale = 1.0f; // pixels per metre
    float originX = 0.0f, originY = 0.0f;
    // Gives x and y in pixels and z in metres along the view. The picture's rows count downwards,
    // so the up part is subtracted; z is only ever compared, so it needs no scale.
    Vec3 Project(Vec3 p) const {
        return {originX + glm::dot(p, right) * scale, originY - glm::dot(p, up) * scale,
                glm::dot(p, forward)};
    }
};

} // namespace

std::shared_ptr<engine::Texture> DrawMapPicture(const MapData& map, int width, int height) {
    width = std::clamp(width, 1, 2048);
    height = std::clamp(height, 1, 2048);
    // The floor is taken as 0.2 below the spawn point, or as the bottom of the box without one. A
    // spawn at y = 1.0 gives a floor at 0.8 and a cut at 3.4.
    const float floorY = map.spawn ? map.spawn->position.y - 0.2f : map.boundsMin.y;
    const float cutY = floorY + kStorey;

    View view;
    const float pitch = glm::radians(kPitchDegrees);
    // About (0, -0.88, 0.47): mostly down and partly along +z.
    view.forward = Vec3(0.0f, -std::sin(pitch), std::cos(pitch));
    // The order of the two matters: this way up is about (0, 0.47, 0.88), so +z points to the top
    // of the picture; swapped, the picture would be upside down.
    view.up = glm::cross(view.forward, view.right);
    // Fit the map's box (up to the cut) into the picture, with a margin.
    float minX = std::numeric_limits<float>::max(), maxX = -minX, minY = minX, maxY = -minX;
    const Vec3 lo = map.boundsMin;
    const Vec3 hi(map.boundsMax.x, std::min(map.boundsMax.y, cutY), map.boundsMax.z);
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the number pick low or high per axis: corner 5 is binary 101, so high
        // x, low y, high z.
        const Vec3 p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        const float x = glm::dot(p, view.right), y = glm::dot(p, view.up);
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
        maxY = std::max(maxY, y);
    }
    // At least one metre, so that a flat or empty box does not divide by zero below.
    const float spanX = std::max(maxX - minX, 1.0f), spanY = std::max(maxY - minY, 1.0f);
    // The smaller scale lets both directions fit: 320 by 180 pixels for 40 by 20 metres gives
    // min(7.36, 8.28) = 7.36.
    view.scale = std::min(width * 0.92f / spanX, height * 0.92f / spanY);
    // Puts the middle of the box in the middle of the picture. The signs differ between the two
    // lines because Project adds x and subtracts y.
    view.originX = width * 0.5f - (minX + maxX) * 0.5f * view.scale;
    view.originY = height * 0.5f + (minY + maxY) * 0.5f * view.scale;

    const Vec3 sun = glm::normalize(map.settings.sunDirection.value_or(Vec3(0.35f, -1.0f, 0.5f)));
    const Vec3 ambient = map.settings.ambientColor.value_or(Vec3(0.45f));
    const Vec3 sunColour = map.settings.sunColor.value_or(Vec3(0.85f));

    std::vector<Vec3> colour(static_cast<size_t>(width * height), kBackdrop);
    // Starts at the largest float, so the first surface to reach a pixel always replaces the
    // backdrop.
    std::vector<float> depth(colour.size(), std::numeric_limits<float>::max());
    // Mean colours by image index, so an image shared by many materials is decoded once per
    // picture.
    std::map<int, Vec3> imageColours;
    auto materialColour = [&](int index) {
        if (index < 0 || index >= static_cast<int>(map.materials.size())) {
            return Vec3(1.0f);
        }
        const MapMaterial& material = map.materials[static_cast<size_t>(index)];
        Vec3 c(material.baseColor);
        if (material.image >= 0 && material.image < static_cast<int>(map.images.size())) {
            auto found = imageColours.find(material.image);
            if (found == imageColours.end()) {
                found =
                    imageColours
                        .emplace(material.image, MeanColour(map.images[static_cast<size_t>(material.image)]))
                        .first;
            }
            c *= found->second;
        }
        return c + material.emissive;
    };

    for (const MapMeshNode& node : map.meshNodes) {
        if (node.mesh < 0 || node.mesh >= static_cast<int>(map.meshes.size())) {
            continue;
        }
        for (const MapPrimitive& primitive : map.meshes[static_cast<size_t>(node.mesh)].primitives) {
            const Vec3 base = materialColour(primitive.material);
            const size_t vertices = primitive.positions.size();
            // Indices left over after the last full triple are ignored: with 8 of them, triangles
            // start at 0 and 3 only.
            for (size_t t = 0; t + 2 < primitive.indices.size(); t += 3) {
                std::array<Vec3, 3> world;
                std::array<Vec3, 3> screen;
                Vec3 tint(0.0f);
                bool valid = true;
                for (int k = 0; k < 3; ++k) {
                    const uint32_t v = primitive.indices[t + static_cast<size_t>(k)];
                    if (v >= vertices) {
                        valid = false;
                        break;
                    }
                    world[k] = Vec3(node.toWorld * Vec4(primitive.positions[v], 1.0f));
                    screen[k] = view.Project(world[k]);
                    // Vertex colours count only when there is exactly one per vertex; otherwise
                    // each corner adds white, which leaves the material's colour unchanged.
                    tint += primitive.colors.size() == vertices ? Vec3(primitive.colors[v]) : Vec3(1.0f);
                }
                // Validity is tested first because a bad index leaves the remaining corners unset.
                // Only triangles wholly above the cut go here; those crossing it are cut pixel by
                // pixel below.
                if (!valid || std::min({world[0].y, world[1].y, world[2].y}) > cutY) {
                    continue;
                }
                Vec3 normal = glm::cross(world[1] - world[0], world[2] - world[0]);
                const float length = glm::length(normal);
                // Skips triangles without area, which have no normal. Written as a negated test so
                // that a NaN length is skipped too.
                if (!(length > 1e-9f)) {
                    continue;
                }
                normal /= length;
                if (glm::dot(normal, view.forward) > 0.0f) {
                    normal = -normal; // both sides face the viewer
                }
                // One light value for the whole triangle. The sun vector points the way the light
                // travels, so a face turned towards it has a negative dot product, and faces
                // turned away get the ambient light alone.
                const Vec3 lit =
                    base * (tint / 3.0f) * (ambient + sunColour * std::max(0.0f, -glm::dot(normal, sun)));

                // Twice the triangle's area in pixels, signed by its winding. The weights below
                // are divided by it, so they come out positive inside for either winding.
                const float area = (screen[1].x - screen[0].x) * (screen[2].y - screen[0].y) -
                                   (screen[2].x - screen[0].x) * (screen[1].y - screen[0].y);
                if (std::abs(area) < 1e-6f) {
                    continue;
                }
                // The triangle's bounds, held within the picture; for a triangle wholly outside,
                // the start passes the end and the loops do not run.
                const int x0 = std::max(
                    0, static_cast<int>(std::floor(std::min({screen[0].x, screen[1].x, screen[2].x}))));
                const int x1 =
                    std::min(width - 1,
                             static_cast<int>(std::ceil(std::max({screen[0].x, screen[1].x, screen[2].x}))));
                const int y0 = std::max(
                    0, static_cast<int>(std::floor(std::min({screen[0].y, screen[1].y, screen[2].y}))));
                const int y1 =
                    std::min(height - 1,
                             static_cast<int>(std::ceil(std::max({screen[0].y, screen[1].y, screen[2].y}))));
                for (int y = y0; y <= y1; ++y) {
                    for (int x = x0; x <= x1; ++x) {
                        const float px = x + 0.5f, py = y + 0.5f;
                        // The share of corner 0 at the pixel's centre; w1 is that of corner 1, and
                        // the three add up to 1. A negative share means the centre lies outside.
                        const float w0 = ((screen[1].x - px) * (screen[2].y - py) -
                                          (screen[2].x - px) * (screen[1].y - py)) /
                                         area;
                        const float w1 = ((screen[2].x - px) * (screen[0].y - py) -
                                          (screen[0].x - px) * (screen[2].y - py)) /
                                         area;
                        const float w2 = 1.0f - w0 - w1;
                        if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) {
                            continue;
                        }
                        const float worldY = w0 * world[0].y + w1 * world[1].y + w2 * world[2].y;
                        // Skipped before the depth is written, so what lies beneath a cut wall or
                        // roof can still show.
                        if (worldY > cutY) {
                            continue;
                        }
                        const float z = w0 * screen[0].z + w1 * screen[1].z + w2 * screen[2].z;
                        const size_t at = static_cast<size_t>(y * width + x);
                        // Smaller z is nearer the viewer, so the triangles can come in any order;
                        // at equal depth the first one stays.
                        if (z < depth[at]) {
                            depth[at] = z;
                            colour[at] = lit;
                        }
                    }
                }
            }
        }
    }

    std::vector<uint8_t> rgba(colour.size() * 4);
    for (size_t i = 0; i < colour.size(); ++i) {
        rgba[i * 4 + 0] = ToByte(colour[i].r);
        rgba[i * 4 + 1] = ToByte(colour[i].g);
        rgba[i * 4 + 2] = ToByte(colour[i].b);
        rgba[i * 4 + 3] = 255;
    }
    auto texture = engine::Texture::FromPixels(width, height, std::move(rgba), "map picture " + map.file);
    if (texture) {
        // Without repeating, sampling at one edge does not blend in the opposite one.
        texture->repeat = false;
    }
    return texture;
}

// Loads and draws a map the first time it is asked for and gives the same shared texture
// afterwards. Maps are told apart by name alone.
std::shared_ptr<engine::Texture> MapPicture(const BuiltInMap& map) {
    static std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>> pictures;
    if (auto found = pictures.find(map.name); found != pictures.end()) {
        return found->second;
    }
    std::shared_ptr<engine::Texture> picture;
    const MapLoadResult loaded = MapLoader::LoadBytes(map.bytes, std::string(map.file));
    if (loaded.map) {
        picture = DrawMapPicture(*loaded.map, kMapPictureWidth, kMapPictureHeight);
    } else {
        // A map that does not load gets a plain dark picture. It is cached like any other below,
        // so the load is not tried again and the error is logged once.
        engine::EngineLog::Error("No picture of map \"{}\": {}", map.name, loaded.error);
        picture = engine::Texture::Solid(40, 44, 58);
    }
    pictures.emplace(std::string(map.name), picture);
    return picture;
}

} // namespace content
