// The committed chase maps: made by the generator byte for byte, valid glTF, and fit for a
// round (walk points, spawn, loot of every kind standing on floor and clear of walls, closed).

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TestPaths.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A file that cannot be opened gives an empty vector rather than an error, so callers that need
// the file must check for emptiness.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path MapGenPath() {
    return paperchase::test::BinaryDir() / "tools/mapgen/paperchase-mapgen";
}

fs::path CommittedMap(const std::string& name) {
    return paperchase::test::SourceDir() / "assets/maps" / name;
}

// Built from single bytes, so the result depends neither on the machine's byte order nor on
// alignment: 02 00 00 00 gives 2. Four readable bytes are the caller's duty.
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The JSON describes the map and holds offsets into `bin`, so the two are kept together.
struct Glb {
    json gltf;
    std::vector<uint8_t> bin;
};

// The two chunks of a glb, checked as far as the maps depend on it.
std::optional<Glb> ParseGlb(const std::vector<uint8_t>& bytes) {
    // The 28 bytes are the 12-byte file header and two 8-byte chunk headers. Checking them first
    // makes the fixed reads at offsets 0 to 19 stay inside the file, and a length field that
    // disagrees with the real size refuses a truncated one.
    if (bytes.size() < 28 || Le32(bytes.data()) != 0x46546C67u || Le32(bytes.data() + 4) != 2 ||
        Le32(bytes.data() + 8) != bytes.size()) {
        return std::nullopt;
    }
    const uint32_t jsonLength = Le32(bytes.data() + 12);
    // The sum is made in 64 bits, so a huge length cannot wrap round and pass. It also leaves room
    // for the second chunk's header, which is read next.
    if (Le32(bytes.data() + 16) != 0x4E4F534Au || 20ull + jsonLength + 8 > bytes.size()) {
        return std::nullopt;
    }
    Glb glb;
    // Malformed JSON throws here instead of giving nullopt.
    glb.gltf = json::parse(bytes.begin() + 20, bytes.begin() + 20 + jsonLength);
    const uint8_t* binHeader = bytes.data() + 20 + jsonLength;
    const uint32_t binLength = Le32(binHeader);
    // The binary chunk has to end exactly where the file does: 100 bytes of JSON and 60 of binary
    // need a file of 188. A third chunk or trailing bytes are refused.
    if (Le32(binHeader + 4) != 0x004E4942u || 28ull + jsonLength + binLength != bytes.size()) {
        return std::nullopt;
    }
    glb.bin.assign(binHeader + 8, binHeader + 8 + binLength);
    return glb;
}

struct P3 {
    double x = 0, y = 0, z = 0;
};
P3 operator-(P3 a, P3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
P3 operator+(P3 a, P3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
P3 operator*(P3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double Dot(P3 a, P3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// The order of the arguments decides the side: (0, 0, 1) with (1, 0, 0) gives (0, 1, 0), which is
// up, and swapping them gives down.
P3 Cross(P3 a, P3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(P3 a) {
    return std::sqrt(Dot(a, a));
}

struct Tri {
    P3 a, b, c;
    // Points to the side from which a, b, c run counterclockwise, which is how floors are told
    // from ceilings. A triangle without area has no normal, so the floor search asks only after
    // RayHit has reported a hit.
    P3 Normal() const {
        const P3 n = Cross(b - a, c - a);
        return n * (1.0 / Length(n));
    }
};

// Every triangle that collides (nodes without "collider": "none"), in world metres.
std::vector<Tri> ColliderTriangles(const Glb& glb) {
    const json& g = glb.gltf;
    std::vector<Tri> tris;
    // Both offsets may be absent in glTF and then count as zero. No stride is read, so the data
    // has to be tightly packed.
    auto viewBytes = [&](const json& accessor) {
        const json& view = g["bufferViews"][accessor["bufferView"].get<size_t>()];
        return glb.bin.data() + view.value("byteOffset", size_t{0}) + accessor.value("byteOffset", size_t{0});
    };
    for (const json& node : g["nodes"]) {
        // Nodes without a mesh are markers or the like and have no surface. A mesh node that says
        // nothing about its collider counts as colliding.
        if (!node.contains("mesh") ||
            node.value("extras", json::object()).value("collider", "mesh") == "none") {
            continue;
        }
        // Only the node's own translation is added, so a parent, rotation or scale would put the
        // triangles in the wrong place. The loading test compares the scene's root count with the
        // node count for the parent part of this.
        P3 offset;
        if (node.contains("translation")) {
            offset = {node["translation"][0], node["translation"][1], node["translation"][2]};
        }
        for (const json& primitive : g["meshes"][node["mesh"].get<size_t>()]["primitives"]) {
            const json& positions = g["accessors"][primitive["attributes"]["POSITION"].get<size_t>()];
            const json& indices = g["accessors"][primitive["indices"].get<size_t>()];
            // The copies below take 12 bytes for a vertex and 4 for an index, which fits only
            // float positions and 32-bit unsigned indices.
            EXPECT_EQ(positions["componentType"], 5126);
            EXPECT_EQ(indices["componentType"], 5125);
            const auto* p = reinterpret_cast<const uint8_t*>(viewBytes(positions));
            const auto* ix = reinterpret_cast<const uint8_t*>(viewBytes(indices));
            auto vertex = [&](uint32_t i) {
                float v[3];
                std::memcpy(v, p + i * 12, 12);
                return P3{v[0], v[1], v[2]} + offset;
            };
            // Comparing t + 2 instead of subtracting from the count keeps a count of 0 from
            // wrapping round. A count of 6 gives t = 0 and 3.
            for (size_t t = 0; t + 2 < indices["count"].get<size_t>(); t += 3) {
                uint32_t k[3];
                std::memcpy(k, ix + t * 4, 12);
                tris.push_back({vertex(k[0]), vertex(k[1]), vertex(k[2])});
            }
        }
    }
    return tris;
}

// Distance along the ray to the triangle (either side), if it is hit.
std::optional<double> RayHit(P3 origin, P3 direction, const Tri& t) {
    // The Möller-Trumbore method: it solves for the hit's weights u and v along the two edges and
    // for the distance, without computing the plane first. The distance is in lengths of
    // `direction`, so only a unit vector gives metres.
    const P3 e1 = t.b - t.a, e2 = t.c - t.a, p = Cross(direction, e2);
    const double det = Dot(e1, p);
    // A determinant near zero means that the ray runs parallel to the triangle or that the
    // triangle has no area. Taking the absolute value keeps hits from behind, where the sign is
    // reversed.
    if (std::fabs(det) < 1e-12) {
        return std::nullopt;
    }
    const P3 s = origin - t.a;
    const double u = Dot(s, p) / det;
    const P3 q = Cross(s, e1);
    const double v = Dot(direction, q) / det;
    const double d = Dot(e2, q) / det;
    // Points on an edge count as hits, so a ray through the seam of two triangles is not refused
    // by this test for lying on the border. A negative distance lies behind the origin.
    if (u < 0 || v < 0 || u + v > 1 || d < 0) {
        return std::nullopt;
    }
    return d;
}

// Closest point of a triangle to a point (the regions of the triangle's Voronoi diagram).
double Distance(P3 p, const Tri& t) {
    // The corners and edges are tried first, and the formula for the inside holds only once all of
    // them are ruled out. Each dot product tells how far the point lies along an edge as seen from
    // one corner.
    const P3 ab = t.b - t.a, ac = t.c - t.a, ap = p - t.a;
    const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) {
        return Length(ap);
    }
    const P3 bp = p - t.b;
    const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) {
        return Length(bp);
    }
    // vc is the unscaled weight of corner c; zero or less puts the point on or beyond the edge ab.
    // With a at x = 0, b at x = 4 and the point at x = 1, d1 is 4 and d3 is -12, so the closest
    // point lies 4 / 16 = 1/4 of the way from a to b.
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        return Length(p - (t.a + ab * (d1 / (d1 - d3))));
    }
    const P3 cp = p - t.c;
    const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) {
        return Length(cp);
    }
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        return Length(p - (t.a + ac * (d2 / (d2 - d6))));
    }
    const double va = d3 * d6 - d5 * d4;
    // The same for the edge from b to c, measured from b.
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        return Length(p - (t.b + (t.c - t.b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)))));
    }
    // The projection falls inside the triangle. Dividing by the sum makes the three weights add up
    // to 1, and the distance left is the one perpendicular to the plane.
    const double denom = 1.0 / (va + vb + vc);
    return Length(p - (t.a + ab * (vb * denom) + ac * (vc * denom)));
}

struct MarkerNode {
    std::string name;
    P3 position;
    json extras;
};

// Gives the matching nodes in file order. Nodes with a mesh are passed over even if they carry the
// role, and a match must have both a name and a translation, since reading a missing key of a
// const json is undefined.
std::vector<MarkerNode> Markers(const Glb& glb, const std::string& role) {
    std::vector<MarkerNode> out;
    for (const json& node : glb.gltf["nodes"]) {
        const json extras = node.value("extras", json::object());
        if (!node.contains("mesh") && extras.value("role", "") == role) {
            const json& t = node["translation"];
            out.push_back({node["name"], {t[0], t[1], t[2]}, extras});
        }
    }
    return out;
}

class CommittedMapTest : public ::testing::TestWithParam<const char*> {
protected:
    // A failed ASSERT here makes GoogleTest skip the test's body, so the tests can use `glb_`
    // without checking it again.
    void SetUp() override {
        const auto bytes = ReadBytes(CommittedMap(GetParam()));
        ASSERT_FALSE(bytes.empty()) << CommittedMap(GetParam());
        auto parsed = ParseGlb(bytes);
        ASSERT_TRUE(parsed) << GetParam() << " is not a glb";
        glb_ = std::move(*parsed);
        // The round's settings sit in the extras of the first scene. Without them the object is
        // empty and each lookup falls back to its default, so a missing "nextbots" reads as 0 and
        // fails against 7.
        settings_ = glb_.gltf["scenes"][0].value("extras", json::object());
    }
    Glb glb_;
    json settings_;
};

TEST_P(CommittedMapTest, LoadsAsGltfWithEverythingInsideTheFile) {
    // Read again because the loader wants the whole container, while `glb_` holds the chunks
    // already taken apart.
    const auto bytes = ReadBytes(CommittedMap(GetParam()));
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    // Pictures stay undecoded here, as in the game's loader.
    loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int,
                             const unsigned char*, int, void*) { return true; },
                          nullptr);
    std::string error, warning;
    ASSERT_TRUE(loader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(),
                                            static_cast<unsigned>(bytes.size()), ""))
        << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(warning, "");
    ASSERT_EQ(model.scenes.size(), 1u);
    // Equal counts mean that the nodes are all roots of the scene, which ColliderTriangles needs
    // to treat a translation as a world position.
    EXPECT_EQ(model.scenes[0].nodes.size(), model.nodes.size());
    ASSERT_EQ(model.buffers.size(), 1u);
    // In a glb, a buffer without a URI is the file's own binary chunk.
    EXPECT_EQ(model.buffers[0].uri, "");
    for (const tinygltf::Image& image : model.images) {
        EXPECT_EQ(image.uri, "") << image.name;
        // tinygltf leaves the view at -1 when an image has none.
        EXPECT_GE(image.bufferView, 0) << image.name;
        EXPECT_EQ(image.mimeType, "image/png");
    }
    for (const tinygltf::Material& material : model.materials) {
        // The index is -1 for a material without a texture, which passes; only an index past the
        // end fails.
        const int texture = material.pbrMetallicRoughness.baseColorTexture.index;
        EXPECT_LT(texture, static_cast<int>(model.textures.size())) << material.name;
        // glTF's validator warns of an unlit material with any other material extension.
        EXPECT_TRUE(material.extensions.count("KHR_materials_unlit") == 0 || material.extensions.size() == 1)
            << material.name;
    }
}

TEST_P(CommittedMapTest, HoldsWhatAChaseRoundNeeds) {
    const int nextbots = settings_.value("nextbots", 0), humans = settings_.value("humans", 0);
    EXPECT_EQ(nextbots, 7);
    EXPECT_EQ(humans, 5);
    EXPECT_EQ(settings_.value("roundTime", 0), 250);
    EXPECT_FALSE(settings_.value("title", "").empty());
    const auto skins = settings_.value("skins", std::vector<int>{});
    // The set drops repeats, so seven entries with one skin used twice give 6 and fail.
    EXPECT_EQ(std::set<int>(skins.begin(), skins.end()).size(), static_cast<size_t>(nextbots));

    const auto walkPoints = Markers(glb_, "walkpoint");
    EXPECT_GE(walkPoints.size(), 12u);
    // With 7 nextbots and 5 humans this asks for only 7, so the line above is the stricter one
    // until either count passes 12.
    EXPECT_GE(walkPoints.size(), static_cast<size_t>(std::max(nextbots, humans)));
    EXPECT_EQ(Markers(glb_, "spawn").size(), 1u);

    // Every kind: the flight refill, weapons, and one paid for with an advert.
    std::set<std::string> weapons;
    int jumps = 0, adverts = 0;
    for (const MarkerNode& loot : Markers(glb_, "loot")) {
        const std::string type = loot.extras.value("loot", "");
        EXPECT_EQ(loot.name, "Loot." + type);
        if (type == "Jump") {
            ++jumps;
        } else {
            // rfind from position 0 tests for a prefix. It is an ASSERT because the number is cut
            // from behind those 7 characters next: "Weapon_12" gives 12, and a type of another
            // form could make stoi throw.
            ASSERT_EQ(type.rfind("Weapon_", 0), 0u) << type;
            const int slot = std::stoi(type.substr(7));
            EXPECT_TRUE(slot >= 1 && slot <= 20) << type;
            // Distinct weapons are counted, so two markers for the same one add only one.
            weapons.insert(type);
        }
        adverts += loot.extras.value("adPickup", false) ? 1 : 0;
    }
    EXPECT_GE(jumps, 1);
    EXPECT_GE(weapons.size(), 3u);
    EXPECT_EQ(adverts, 1);

    std::set<std::string> kinds;
    for (const MarkerNode& prop : Markers(glb_, "prop")) {
        // A prop that does not name its kind enters as an empty string, which the check of known
        // kinds below then fails.
        kinds.insert(prop.extras.value("prop", ""));
    }
    // These three have to be present; a crate is allowed but not required.
    EXPECT_TRUE(kinds.count("barrel") && kinds.count("gastank") && kinds.count("target"));
    for (const std::string& kind : kinds) {
        EXPECT_TRUE(kind == "barrel" || kind == "gastank" || kind == "target" || kind == "crate") << kind;
    }

    // Small enough for a phone to draw.
    size_t triangles = 0;
    // Counts each mesh once, however many nodes place it, and includes those that do not collide.
    for (const json& mesh : glb_.gltf["meshes"]) {
        for (const json& primitive : mesh["primitives"]) {
            triangles +=
                glb_.gltf["accessors"][primitive["indices"].get<size_t>()]["count"].get<size_t>() / 3;
        }
    }
    EXPECT_LT(triangles, 50000u);
}

TEST_P(CommittedMapTest, MarkersStandOnFloorClearOfWallsAndApart) {
    const std::vector<Tri> tris = ColliderTriangles(glb_);
    ASSERT_FALSE(tris.empty());
    double lowestFloor = 1e9;
    for (const char* role : {"walkpoint", "spawn", "loot"}) {
        const auto markers = Markers(glb_, role);
        for (const MarkerNode& m : markers) {
            // Floor right under it, facing up.
            std::optional<double> floor;
            for (const Tri& t : tris) {
                // The ray starts half a metre up, so a marker sunk slightly into the floor still
                // finds it: 0.01 m too low gives 0.49, within the tolerance below.
                const auto d = RayHit(m.position + P3{0, 0.5, 0}, {0, -1, 0}, t);
                // The nearest hit wins, so a lower storey is not taken for the floor. A normal
                // with y above 0.7 leaves out walls, the undersides of ceilings and slopes steeper
                // than about 45 degrees.
                if (d && t.Normal().y > 0.7 && (!floor || *d < *floor)) {
                    floor = d;
                }
            }
            ASSERT_TRUE(floor) << m.name << " has no floor under it";
            EXPECT_NEAR(*floor, 0.5, 0.02) << m.name;
            lowestFloor = std::min(lowestFloor, m.position.y);
            // Room for a body: nothing within 0.4 m from knee to head height.
            for (double h = 0.5; h <= 1.81; h += 0.26) {
                const P3 p = m.position + P3{0, h, 0};
                for (const Tri& t : tris) {
                    ASSERT_GT(Distance(p, t), 0.4) << m.name << " is against a wall at " << h << " m";
                }
            }
        }
        // Distances are compared only within one role, so loot may lie close to a walk point.
        if (std::string(role) != "spawn") {
            for (size_t i = 0; i < markers.size(); ++i) {
                for (size_t j = i + 1; j < markers.size(); ++j) {
                    EXPECT_GE(Length(markers[i].position - markers[j].position), 4.0)
                        << markers[i].name << " and " << markers[j].name;
                }
            }
        }
    }
    // The height has to be more than 2 m below the lowest marker, so that standing at one is well
    // clear of it. With the lowest at 0, a missing value reads as 0 and fails.
    EXPECT_LT(settings_.value("killY", 0.0), lowestFloor - 2.0);
}

TEST_P(CommittedMapTest, NoWayOutFromAnyWalkPoint) {
    const std::vector<Tri> tris = ColliderTriangles(glb_);
    // Makes the diagonal directions unit vectors, as 0.5 + 0.5 = 1.
    const double s = std::sqrt(0.5);
    const std::array<P3, 9> directions{{{1, 0, 0},
                                        {-1, 0, 0},
                                        {0, 0, 1},
                                        {0, 0, -1},
                                        {s, 0, s},
                                        {s, 0, -s},
                                        {-s, 0, s},
                                        {-s, 0, -s},
                                        {0, 1, 0}}};
    for (const MarkerNode& m : Markers(glb_, "walkpoint")) {
        for (const P3& d : directions) {
            // A hit at any distance and on either side of a triangle counts, so this asks only
            // that something closes the map off. Straight down is left to the floor check in the
            // test above.
            const bool blocked = std::any_of(tris.begin(), tris.end(), [&](const Tri& t) {
                return RayHit(m.position + P3{0, 1, 0}, d, t).has_value();
            });
            EXPECT_TRUE(blocked) << m.name << " looks out towards (" << d.x << ", " << d.y << ", " << d.z
                                 << ")";
        }
    }
}

// The chase maps the generator writes, each checked for what a round needs.
constexpr std::array<const char*, 8> kChaseMaps{"yellow_rooms.glb", "yard.glb",   "office.glb",
                                                "supermarket.glb",  "school.glb", "car_park.glb",
                                                "subway.glb",       "mall.glb"};

// Test names from the file names: "car_park.glb" gives "CarPark".
std::string TestName(const ::testing::TestParamInfo<const char*>& param) {
    std::string name;
    bool upper = true;
    // Stops at the dot, which GoogleTest does not allow in a test name.
    for (const char* c = param.param; *c != '\0' && *c != '.'; ++c) {
        if (*c == '_') {
            upper = true;
        } else {
            // The cast comes first because toupper is undefined for negative char values.
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
            upper = false;
        }
    }
    return name;
}

// Four tests over eight maps make 32 cases.
INSTANTIATE_TEST_SUITE_P(Maps, CommittedMapTest, ::testing::ValuesIn(kChaseMaps), TestName);

// A fresh run of the generator writes exactly the committed files.
TEST(MapGenerator, RegeneratesTheCommittedBytes) {
    // The process id keeps test processes running side by side out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("paperchase-mapgen-" + std::to_string(::getpid()));
    // The destructor also runs when an ASSERT leaves the test early. The error_code form of
    // remove_all reports failure without a filesystem exception, which must not leave a
    // destructor.
    struct Cleanup {
        fs::path dir;
        ~Cleanup() {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    } cleanup{dir};
    // The quotes keep a path with spaces as one argument.
    const std::string command = "'" + MapGenPath().string() + "' '" + dir.string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<const char*> written(kChaseMaps.begin(), kChaseMaps.end());
    // Written by the same run but not a chase map, so it is missing from the list that the round
    // checks use.
    written.push_back("sandbox.glb");
    for (const char* name : written) {
        const auto fresh = ReadBytes(dir / name);
        const auto committed = ReadBytes(CommittedMap(name));
        // Two unreadable files would both be empty and compare equal, so an empty result is
        // stopped here first.
        ASSERT_FALSE(fresh.empty()) << name;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing whole files, and the loop
        // goes on to report the other maps too.
        EXPECT_TRUE(fresh == committed) << name << " differs from a fresh run: regenerate with "
                                        << "paperchase-mapgen assets/maps and commit it";
    }
}

} // namespace
