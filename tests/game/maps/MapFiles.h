#pragma once

// Map files written by hand for the tests: a glTF JSON document and its binary part, packed
// into a .glb. Geometry is written in glTF's own axes, as an editor would export it.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace maptest {

using nlohmann::json;

struct Glb {
    json doc = {{"asset", {{"version", "2.0"}}}};
    std::vector<uint8_t> bin;

    // Appends raw bytes (padded to 4) as a buffer view; returns its index.
    int View(const void* data, size_t bytes) {
        const size_t offset = bin.size();
        bin.resize(offset + bytes);
        std::memcpy(bin.data() + offset, data, bytes);
        while (bin.size() % 4) {
            bin.push_back(0);
        }
        doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
        return static_cast<int>(doc["bufferViews"].size() - 1);
    }
    int Accessor(int view, int componentType, size_t count, const char* type) {
        doc["accessors"].push_back(
            {{"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}});
        return static_cast<int>(doc["accessors"].size() - 1);
    }
    int Floats(const std::vector<float>& values, const char* type, int perElement) {
        return Accessor(View(values.data(), values.size() * 4), 5126, values.size() / perElement, type);
    }
    int Indices(const std::vector<uint32_t>& values) {
        return Accessor(View(values.data(), values.size() * 4), 5125, values.size(), "SCALAR");
    }
    // A box mesh of `size` centred on the origin: 24 vertices, outward counter-clockwise
    // faces as glTF has them; returns the mesh index.
    int BoxMesh(float sx, float sy, float sz, int material = -1) {
        std::vector<float> p, n;
        std::vector<uint32_t> idx;
        const float h[3] = {sx / 2, sy / 2, sz / 2};
        for (int axis = 0; axis < 3; ++axis) {
            for (const float sign : {1.0f, -1.0f}) {
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                const uint32_t base = static_cast<uint32_t>(p.size() / 3);
                const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
                for (const auto& c : corners) {
                    float q[3];
                    q[axis] = sign * h[axis];
                    q[u] = c[0] * h[u];
                    q[v] = c[1] * h[v];
                    p.insert(p.end(), q, q + 3);
                    float nn[3] = {0, 0, 0};
                    nn[axis] = sign;
                    n.insert(n.end(), nn, nn + 3);
                }
                if (sign > 0) {
                    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
                } else {
                    idx.insert(idx.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
                }
            }
        }
        json primitive = {
            {"attributes", {{"POSITION", Floats(p, "VEC3", 3)}, {"NORMAL", Floats(n, "VEC3", 3)}}},
            {"indices", Indices(idx)}};
        if (material >= 0) {
            primitive["material"] = material;
        }
        doc["meshes"].push_back({{"primitives", json::array({primitive})}});
        return static_cast<int>(doc["meshes"].size() - 1);
    }
    // One flat face `size` metres square at `height`, wound to look down as a ceiling's does
    // (glTF's front winds counter-clockwise); returns the mesh index.
    int CeilingMesh(float size, float height, int material = -1) {
        const float h = size / 2;
        json primitive = {
            {"attributes",
             {{"POSITION", Floats({-h, height, -h, h, height, -h, h, height, h, -h, height, h}, "VEC3", 3)}}},
            {"indices", Indices({0, 1, 2, 0, 2, 3})}};
        if (material >= 0) {
            primitive["material"] = material;
        }
        doc["meshes"].push_back({{"primitives", json::array({primitive})}});
        return static_cast<int>(doc["meshes"].size() - 1);
    }
    int Node(json node) {
        doc["nodes"].push_back(std::move(node));
        const int index = static_cast<int>(doc["nodes"].size() - 1);
        if (!doc.contains("scenes")) {
            doc["scenes"] = json::array({json{{"nodes", json::array()}}});
        }
        doc["scenes"][0]["nodes"].push_back(index);
        return index;
    }
    // Every root of scene 0 except those that are children.
    void DropFromScene(int node) {
        auto& roots = doc["scenes"][0]["nodes"];
        roots.erase(std::remove(roots.begin(), roots.end(), json(node)), roots.end());
    }

    // A .glb's JSON and binary part, for editing a file a tool wrote (the bytes are trusted: a
    // test's own fixture).
    static Glb Parse(const std::string& bytes) {
        const auto u32 = [&bytes](size_t at) {
            uint32_t v = 0;
            std::memcpy(&v, bytes.data() + at, 4);
            return v;
        };
        Glb glb;
        const size_t jsonLength = u32(12);
        glb.doc = json::parse(bytes.substr(20, jsonLength));
        if (20 + jsonLength < bytes.size()) {
            const size_t binLength = u32(20 + jsonLength);
            glb.bin.assign(bytes.begin() + static_cast<std::ptrdiff_t>(28 + jsonLength),
                           bytes.begin() + static_cast<std::ptrdiff_t>(28 + jsonLength + binLength));
        }
        return glb;
    }

    std::string Bytes() const {
        json out = doc;
        if (!bin.empty() && !out.contains("buffers")) { // a test's own list of buffers stands
            out["buffers"] = json::array({json{{"byteLength", bin.size()}}});
        }
        std::string text = out.dump();
        while (text.size() % 4) {
            text += ' ';
        }
        std::string glb;
        const auto u32 = [&glb](uint32_t v) {
            for (int i = 0; i < 4; ++i) {
                glb += static_cast<char>((v >> (8 * i)) & 0xff);
            }
        };
        const size_t total = 12 + 8 + text.size() + (bin.empty() ? 0 : 8 + bin.size());
        glb += "glTF";
        u32(2);
        u32(static_cast<uint32_t>(total));
        u32(static_cast<uint32_t>(text.size()));
        u32(0x4E4F534Au);
        glb += text;
        if (!bin.empty()) {
            u32(static_cast<uint32_t>(bin.size()));
            u32(0x004E4942u);
            glb.append(reinterpret_cast<const char*>(bin.data()), bin.size());
        }
        return glb;
    }
};

// A floor 30 x 30 m (its top at y 0) closed by four walls 3 m high, as mesh colliders.
inline Glb WalledFloor() {
    Glb glb;
    const int floor = glb.BoxMesh(30.0f, 1.0f, 30.0f);
    glb.Node({{"name", "Floor"}, {"mesh", floor}, {"translation", {0.0, -0.5, 0.0}}});
    const int wallX = glb.BoxMesh(30.0f, 3.0f, 0.5f);
    const int wallZ = glb.BoxMesh(0.5f, 3.0f, 30.0f);
    glb.Node({{"name", "Wall N"}, {"mesh", wallX}, {"translation", {0.0, 1.5, 15.0}}});
    glb.Node({{"name", "Wall S"}, {"mesh", wallX}, {"translation", {0.0, 1.5, -15.0}}});
    glb.Node({{"name", "Wall E"}, {"mesh", wallZ}, {"translation", {15.0, 1.5, 0.0}}});
    glb.Node({{"name", "Wall W"}, {"mesh", wallZ}, {"translation", {-15.0, 1.5, 0.0}}});
    return glb;
}

// The walled floor with every kind of marker and the settings.
inline Glb MarkedMap() {
    Glb glb = WalledFloor();
    for (int i = 0; i < 8; ++i) {
        // Named points and points marked by role, mixed, in file order.
        const double x = -10.0 + 2.5 * i;
        if (i % 2 == 0) {
            glb.Node({{"name", "WalkPoint." + std::to_string(i)}, {"translation", {x, 0.0, 8.0}}});
        } else {
            glb.Node({{"name", "p" + std::to_string(i)},
                      {"translation", {x, 0.0, 8.0}},
                      {"extras", {{"role", "walkpoint"}}}});
        }
    }
    // Facing glTF +X, which is the game's -X.
    glb.Node({{"name", "PlayerSpawn"},
              {"translation", {3.0, 0.0, -6.0}},
              {"rotation", {0.0, 0.7071068, 0.0, 0.7071068}}});
    glb.Node({{"name", "PlayerSpawn.001"}, {"translation", {9.0, 0.0, 9.0}}}); // the second is ignored
    glb.Node({{"name", "Loot.Weapon_4"}, {"translation", {-4.0, 0.0, -4.0}}});
    glb.Node({{"name", "Pickup"},
              {"translation", {-2.0, 0.0, -4.0}},
              {"extras", {{"role", "loot"}, {"loot", "Wings"}, {"adPickup", true}}}});
    glb.Node({{"name", "Prop.barrel.001"}, {"translation", {5.0, 0.0, 3.0}}});
    glb.Node({{"name", "Box"},
              {"translation", {6.0, 0.0, 3.0}},
              {"extras", {{"role", "prop"}, {"prop", "crate"}}}});
    glb.Node({{"name", "Light.002"},
              {"translation", {0.0, 2.9, 0.0}},
              {"extras", {{"color", {1.0, 0.9, 0.5}}, {"hum", true}}}});
    const int post = glb.BoxMesh(0.4f, 2.0f, 0.4f);
    glb.Node({{"name", "Banner"},
              {"mesh", post},
              {"translation", {-6.0, 1.0, 0.0}},
              {"extras", {{"collider", "none"}}}});
    glb.Node({{"name", "Pillar"},
              {"mesh", post},
              {"translation", {6.0, 1.0, 0.0}},
              {"extras", {{"collider", "box"}, {"surface", "Metal"}}}});
    glb.doc["scenes"][0]["extras"] = {{"title", "Test Yard"},
                                      {"nextbots", 3},
                                      {"humans", 2},
                                      {"roundTime", 90},
                                      {"skins", {4, 5, 6}},
                                      {"skyColor", {0.8, 0.7, 0.4}},
                                      {"fogColor", {0.7, 0.7, 0.6}},
                                      {"fogDensity", 0.05},
                                      {"sunDirection", {-1.0, -1.0, 0.0}},
                                      {"killY", -12.5}};
    return glb;
}

} // namespace maptest
