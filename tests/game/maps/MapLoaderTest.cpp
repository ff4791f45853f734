// The map reader: broken and hostile files are refused with the file and the reason; good
// files come through with their markers, settings and geometry in the game's axes.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "content/maps/MapLoader.h"
#include "engine/render/Texture.h"
#include "tests/game/maps/MapFiles.h"
#include "tests/support/EncodedPictures.h"

namespace {

using content::MapLoader;
using maptest::Glb;
using maptest::json;

// One row of the refusal table. `what` labels the row in a failing run, `bytes` builds the file
// when its row is reached rather than when the table is made, and `reason` is looked for anywhere
// in the error, so a row pins only the words that matter to it.
struct BrokenFile {
    const char* what;
    std::function<std::string()> bytes;
    const char* reason; // part of the message
};

// Starts from the walled floor, so a row has to spell out only what differs. Bytes() runs after
// the edit: it copies the edited JSON and, unless the edit set its own "buffers" list, works out
// the buffer length from `bin` as it then stands, so data appended by the edit is covered too.
std::string Edited(const std::function<void(Glb&)>& edit) {
    Glb glb = maptest::WalledFloor();
    edit(glb);
    return glb.Bytes();
}

// A PNG header (signature and IHDR) claiming `width` x `height`.
std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG stores both sizes with the most significant byte first, hence the shift counting down
    // from 24: 9000 is 0x2328 and goes out as 00 00 23 28.
    for (const uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            png.push_back(static_cast<uint8_t>(v >> shift));
        }
    }
    // No pixel data follows these bytes. A file that loads with this picture therefore shows that
    // the loader took the size from the header without decoding the picture.
    png.insert(png.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return png;
}

// Chains material to texture to image to buffer view. The links are written as index 0, so they
// meet the new picture only in a document that has no images or textures yet; call it once for
// each Glb. The MIME type says PNG whatever `bytes` holds, which the JPEG, WebP and HTML rows rely
// on.
void AddPicture(Glb& glb, const std::vector<uint8_t>& bytes) {
    const int view = glb.View(bytes.data(), bytes.size());
    glb.doc["images"].push_back({{"bufferView", view}, {"mimeType", "image/png"}});
    glb.doc["textures"].push_back({{"source", 0}});
    glb.doc["materials"].push_back({{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}});
}

// Each row is loaded under the name broken.glb and has to fail with a one-line message that begins
// with that name and contains the row's reason. Since a reason names one particular check, a row
// must get past the checks that come before it; that is why most rows change a single thing in a
// file that otherwise loads.
TEST(MapLoader, RefusesBrokenAndHostileFilesWithTheirReason) {
    // The indices used in the edits follow from the order WalledFloor() builds in. Accessors and
    // views 0, 1 and 2 are the floor box's positions, normals and indices, with 24 vertices of 12
    // bytes making the 288 bytes some messages quote. Nodes 0 to 4 are the floor and the four
    // walls, so the first node a row adds is node 5.
    const BrokenFile cases[] = {
        {"not a map at all", [] { return std::string("PK\x03\x04 a zip file, really"); },
         "not a glTF binary"},
        {"an empty file", [] { return std::string(); }, "not a glTF binary"},
        {"a text glTF", [] { return std::string(R"({"asset":{"version":"2.0"}})"); }, "a text glTF file"},
        {"glTF version 1",
         [] {
             std::string b = maptest::WalledFloor().Bytes();
             // Byte 4 is the low byte of the little-endian version that follows the four letters
             // "glTF", so this one write turns version 2 into version 1.
             b[4] = 1;
             return b;
         },
         "version 1"},
        {"cut short",
         [] {
             std::string b = maptest::WalledFloor().Bytes();
             // The header still states the full length, so half the bytes disagree with it.
             b.resize(b.size() / 2);
             return b;
         },
         "cut short"},
        {"cut inside the header", [] { return maptest::WalledFloor().Bytes().substr(0, 16); }, "cut short"},
        {"JSON that is not JSON",
         [] {
             Glb glb;
             std::string b = glb.Bytes();
             // Byte 20 is the first of the JSON, after the 12-byte file header and the 8-byte
             // chunk header. Swapping its opening brace for a bracket breaks the syntax and leaves
             // every length in the file correct, so the length checks cannot be what refuses it.
             b[20] = '[';
             return b;
         },
         "not valid JSON"},
        {"extras nested without end",
         [] {
             return Edited([](Glb& glb) {
                 json deep = 1;
                 for (int i = 0; i < 500; ++i) {
                     // Each pass wraps the value in one more array, which ends 500 levels deep
                     // against the 64 allowed.
                     deep = json::array({deep});
                 }
                 glb.doc["nodes"][0]["extras"] = {{"deep", deep}};
             });
         },
         "nests deeper than 64"},
        // The glTF library makes a record of each entry (an empty material took 2 KB there).
        {"a list of too many entries",
         [] {
             return Edited([](Glb& glb) {
                 glb.doc["materials"] = json::array();
                 // The `<=` makes one entry more than the limit: 65537 materials where 65536 may
                 // stand. Changing it to `<` would give a list of exactly the permitted size.
                 for (size_t i = 0; i <= MapLoader::kMaxListEntries; ++i) {
                     glb.doc["materials"].push_back(json::object());
                 }
             });
         },
         "more than 65536 materials, the most a map may have"},
        {"too many values",
         [] {
             return Edited([](Glb& glb) {
                 // The zeros alone come to exactly the limit of 2000000; the other values of the
                 // document take the total over it.
                 glb.doc["nodes"][0]["extras"] = {{"zeros", json::array_t(MapLoader::kMaxJsonValues, 0)}};
             });
         },
         "the JSON part holds more than 2000000 values"},
        {"an index past the vertices",
         [] {
             return Edited([](Glb& glb) {
                 // Indices 0 and 1 are in range and 99 is not, since 24 vertices allow 0 to 23.
                 // The message has to quote the offending value, so the two good ones in front
                 // show that it is picked out of the list.
                 const int bad = glb.Indices({0, 1, 99});
                 glb.doc["meshes"][0]["primitives"][0]["indices"] = bad;
             });
         },
         "is 99, past the 24 vertices"},
        {"a huge count",
         [] { return Edited([](Glb& glb) { glb.doc["accessors"][0]["count"] = 4000000000u; }); },
         "more than the 2000000 allowed"},
        {"a count past the data",
         [] { return Edited([](Glb& glb) { glb.doc["accessors"][0]["count"] = 1000; }); },
         "run past the 288 bytes"},
        {"an accessor that does not exist",
         [] {
             // The three boxes of the walled floor make nine accessors, 0 to 8, so 77 names none
             // of them.
             return Edited(
                 [](Glb& glb) { glb.doc["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = 77; });
         },
         "accessor 77 does not exist"},
        {"a stride shorter than an element",
         [] { return Edited([](Glb& glb) { glb.doc["bufferViews"][0]["byteStride"] = 4; }); }, "stride 4"},
        {"a wrong component type",
         [] { return Edited([](Glb& glb) { glb.doc["accessors"][0]["componentType"] = 5125; }); },
         "component type 5125"},
        // Unsigned numbers cannot point both ways.
        {"normals in an unsigned type",
         [] { return Edited([](Glb& glb) { glb.doc["accessors"][1]["componentType"] = 5123; }); },
         "accessor 1 (mesh 0 primitive 0 NORMAL): component type 5123 is not one read here"},
        {"quantized positions past their data",
         [] {
             return Edited([](Glb& glb) {
                 glb.doc["accessors"][0]["componentType"] = 5121;
                 // Three one-byte components make 3 bytes an element: 96 elements would fill the
                 // 288 bytes exactly, and 97 need 291. The row sits one element past the edge,
                 // which a check that still counted 4 bytes a component would report differently.
                 glb.doc["accessors"][0]["count"] = 97;
             });
         },
         "97 elements from byte 0 run past the 288 bytes"},
        {"a buffer view past its buffer",
         [] { return Edited([](Glb& glb) { glb.doc["bufferViews"][0]["byteOffset"] = 1u << 30; }); },
         "outside buffer 0"},
        {"a missing buffer", [] { return Edited([](Glb& glb) { glb.doc["bufferViews"][0]["buffer"] = 5; }); },
         "buffer 5 does not exist"},
        {"no binary part at all",
         [] {
             Glb glb = maptest::WalledFloor();
             json doc = glb.doc;
             // With `bin` empty, Bytes() writes neither a binary chunk nor a "buffers" list, while
             // the buffer views go on naming buffer 0.
             glb.bin.clear();
             glb.doc = doc;
             return glb.Bytes();
         },
         "buffer 0 does not exist"},
        {"a buffer in another file",
         [] {
             Glb glb = maptest::WalledFloor();
             // Bytes() keeps a "buffers" list that is already there, so this uri reaches the
             // loader as written. The binary part is emptied as well, leaving the outside file as
             // the one place the data could come from.
             glb.doc["buffers"] = json::array({json{{"uri", "../../etc/passwd"}, {"byteLength", 10}}});
             glb.bin.clear();
             return glb.Bytes();
         },
         "refers to \"../../etc/passwd\""},
        {"a picture in another file",
         [] {
             return Edited([](Glb& glb) { glb.doc["images"] = json::array({json{{"uri", "face.png"}}}); });
         },
         "image 0 refers to \"face.png\""},
        {"a picture as a data URI",
         [] {
             return Edited([](Glb& glb) {
                 // The picture's bytes would be inside the document here, yet a uri of this kind
                 // gets the same refusal as a file name.
                 glb.doc["images"] = json::array({json{{"uri", "data:image/png;base64,AAAA"}}});
             });
         },
         "image 0 refers to"},
        {"a huge picture", [] { return Edited([](Glb& glb) { AddPicture(glb, PngHeader(9000, 9000)); }); },
         "9000x9000 pixels, outside 1..4096"},
        {"a JPEG whose frame hides behind a fake one",
         [] {
             return Edited([](Glb& glb) {
                 // The size expected in the message is that of the hidden frame. A reader that
                 // stopped at the fake frame would not report 30000x30000.
                 const std::string jpeg = testpictures::JpegWithHiddenFrame(30000, 30000);
                 AddPicture(glb, std::vector<uint8_t>(jpeg.begin(), jpeg.end()));
             });
         },
         "30000x30000 pixels, outside 1..4096"},
        {"a picture that is none",
         [] {
             return Edited([](Glb& glb) {
                 // AddPicture() declares this as image/png, so the refusal has to come from
                 // looking at the bytes and not from the declared type.
                 const std::string text = "<html>not a picture</html>";
                 AddPicture(glb, std::vector<uint8_t>(text.begin(), text.end()));
             });
         },
         "not a PNG, JPEG or WebP picture"},
        {"a huge WebP picture",
         [] {
             return Edited([](Glb& glb) {
                 // The height of 1 is within range, so the width of 16384 has to be enough for a
                 // refusal on its own.
                 const std::string webp = testpictures::WebpHeader(16384);
                 AddPicture(glb, std::vector<uint8_t>(webp.begin(), webp.end()));
             });
         },
         "image 0: 16384x1 pixels, outside 1..4096"},
        {"a WebP cut before its size",
         [] {
             return Edited([](Glb& glb) {
                 // The cut leaves a start without a readable size. It is refused like bytes of no
                 // known kind, instead of passing with a size of zero.
                 const std::string webp = testpictures::Webp().substr(0, 24);
                 AddPicture(glb, std::vector<uint8_t>(webp.begin(), webp.end()));
             });
         },
         "image 0: not a PNG, JPEG or WebP picture"},
        {"a WebP texture that names no picture",
         [] {
             return Edited([](Glb& glb) {
                 AddPicture(glb, PngHeader(4, 4));
                 // The extension's "source" is a text where an image index belongs. The texture
                 // also has a plain source, image 0 with a legal 4x4 size, but the loader is
                 // expected to refuse the file and not to fall back on that picture.
                 glb.doc["textures"][0]["extensions"] = {{"EXT_texture_webp", {{"source", "the webp one"}}}};
             });
         },
         "texture 0: its EXT_texture_webp names no image as its \"source\""},
        {"a WebP texture's picture that does not exist",
         [] {
             return Edited([](Glb& glb) {
                 AddPicture(glb, PngHeader(4, 4));
                 // AddPicture() made one image, index 0, so 9 is a well-formed index that leads
                 // nowhere. This is the counterpart of the row above, where the value is no index
                 // at all.
                 glb.doc["textures"][0]["extensions"] = {{"EXT_texture_webp", {{"source", 9}}}};
             });
         },
         "texture 0: image 9 does not exist"},
        {"a position that is not a number",
         [] {
             Glb glb = maptest::WalledFloor();
             const float nan = std::numeric_limits<float>::quiet_NaN();
             // The floor's positions start at byte 0 of `bin`, 12 bytes a vertex, so byte 16 is
             // the y of vertex 1. The value goes into the binary part because JSON has no way to
             // write a NaN.
             std::memcpy(glb.bin.data() + 16, &nan, 4);
             return glb.Bytes();
         },
         "not a finite number"},
        {"a node cycle",
         [] {
             return Edited([](Glb& glb) {
                 const int a = glb.Node({{"name", "A"}});
                 const int b = glb.Node({{"name", "B"}, {"children", {a}}});
                 // A lists B and B lists A, which can be set only now because B's index was not
                 // known when A was added.
                 glb.doc["nodes"][a]["children"] = {b};
                 // Node() makes each node it adds a root of the scene. With B taken out of the
                 // roots, A is the one way into the pair, and the second visit comes from the
                 // cycle itself: A, B, then A again.
                 glb.DropFromScene(b);
             });
         },
         "is reached twice"},
        {"a node with two parents",
         [] {
             return Edited([](Glb& glb) {
                 const int child = glb.Node({{"name", "Child"}});
                 // Without this the child would be a root as well as a child of P1, and would be
                 // reached twice before P2 came into it.
                 glb.DropFromScene(child);
                 glb.Node({{"name", "P1"}, {"children", {child}}});
                 glb.Node({{"name", "P2"}, {"children", {child}}});
             });
         },
         "node 5 \"Child\" is reached twice"},
        {"a node tree too deep",
         [] {
             return Edited([](Glb& glb) {
                 int below = glb.Node({{"name", "Leaf"}});
                 for (int i = 0; i < 70; ++i) {
                     // Node() has just listed `below` as a root, so it is taken out before the
                     // next node adopts it. One root remains at the end, over a chain of 71 nodes
                     // (the leaf and 70 parents), past the 64 levels allowed.
                     glb.DropFromScene(below);
                     below = glb.Node({{"children", {below}}});
                 }
             });
         },
         "deeper than 64 levels"},
        {"a child that does not exist",
         [] { return Edited([](Glb& glb) { glb.doc["nodes"][0]["children"] = {123}; }); },
         "child 123 does not exist"},
        {"a mesh that does not exist",
         [] { return Edited([](Glb& glb) { glb.doc["nodes"][0]["mesh"] = 40; }); }, "mesh 40 does not exist"},
        {"a sparse accessor",
         [] {
             return Edited([](Glb& glb) {
                 // The views named here exist in the file (2 holds the floor's indices, 0 its
                 // positions), so the refusal is about the accessor being sparse and not about a
                 // bad reference.
                 glb.doc["accessors"][0]["sparse"] = {
                     {"count", 1},
                     {"indices", {{"bufferView", 2}, {"componentType", 5125}}},
                     {"values", {{"bufferView", 0}}}};
             });
         },
         "sparse"},
        {"a mesh without positions",
         [] {
             return Edited(
                 [](Glb& glb) { glb.doc["meshes"][0]["primitives"][0]["attributes"].erase("POSITION"); });
         },
         "no POSITION"},
        {"an unknown role",
         [] {
             return Edited([](Glb& glb) { glb.Node({{"name", "X"}, {"extras", {{"role", "teleporter"}}}}); });
         },
         "role \"teleporter\" is none of"},
        {"loot of no type", [] { return Edited([](Glb& glb) {
                                     // The part of the name after "Loot." stands for the type, as
                                     // in "Loot.Weapon_4", and "Cake" is not one.
                                     glb.Node({{"name", "Loot.Cake"}});
                                 }); },
         "needs a type"},
        {"an unknown prop", [] { return Edited([](Glb& glb) {
                                     // The message quotes "piano" alone, so the kind is taken from
                                     // the name without its "Prop." prefix.
                                     glb.Node({{"name", "Prop.piano"}});
                                 }); },
         "prop \"piano\" is none of"},
        {"an unknown collider",
         [] { return Edited([](Glb& glb) {
                  // The message has to give both the index and the name of the node, which is what
                  // lets a map's maker find it in an editor.
                  glb.doc["nodes"][0]["extras"] = {{"collider", "sphere"}};
              }); },
         "node 0 \"Floor\": collider \"sphere\""},
        {"settings of the wrong kind",
         [] { return Edited([](Glb& glb) {
                  // Map settings live in the extras of scene 0, where those of the walled floor
                  // would otherwise be absent. This one is a text where a number is due.
                  glb.doc["scenes"][0]["extras"] = {{"nextbots", "seven"}};
              }); },
         "\"nextbots\" is not a number"},
        {"a count out of range",
         [] { return Edited([](Glb& glb) {
                  glb.doc["scenes"][0]["extras"] = {{"humans", -3}};
              }); },
         "outside"},
        {"a flight start beyond full",
         [] { return Edited([](Glb& glb) {
                  // Flight energy is a share of full, with both ends of 0..1 quoted in the
                  // message.
                  glb.doc["scenes"][0]["extras"] = {{"flyEnergy", 1.5}};
              }); },
         "\"flyEnergy\" is 1.5, outside 0..1"},
        {"an exposure that would blank the picture",
         [] { return Edited([](Glb& glb) {
                  // Zero is below the lower bound of 0.05; an exposure has to stay above nothing,
                  // or every colour multiplied by it would come out black.
                  glb.doc["scenes"][0]["extras"] = {{"exposure", 0}};
              }); },
         "\"exposure\" is 0, outside 0.05..20"},
        {"a sun disc given as a word",
         [] { return Edited([](Glb& glb) {
                  glb.doc["scenes"][0]["extras"] = {{"sunDisc", "big"}};
              }); },
         "\"sunDisc\" is not a number"},
        {"a light reaching nowhere",
         [] { return Edited([](Glb& glb) {
                  glb.Node({{"name", "Light"}, {"extras", {{"range", -4}}}});
              }); },
         "\"range\" is -4, outside 0.1..100"},
        {"nothing to stand on",
         [] {
             Glb glb;
             // A walk point is a marker without a mesh, so this file has no geometry and no binary
             // part at all. It is refused for what the map lacks, not for anything malformed.
             glb.Node({{"name", "WalkPoint"}});
             return glb.Bytes();
         },
         "nothing to stand on"},
        {"a true/false setting given as another number",
         [] { return Edited([](Glb& glb) {
                  // 1 and 0 are accepted for a true/false setting, as a later test shows; 2 is the
                  // nearest whole number that is not.
                  glb.Node({{"name", "Light"}, {"extras", {{"hum", 2}}}});
              }); },
         "node 5 \"Light\": \"hum\" is 2, not true or false (nor 1 or 0)"},
        {"a true/false setting given as a text",
         [] {
             return Edited([](Glb& glb) {
                 // "Loot.Jump" is a type the game knows, since another test loads it, so the text
                 // given for "adPickup" is the one thing wrong with the node.
                 glb.Node({{"name", "Loot.Jump"}, {"extras", {{"adPickup", "yes"}}}});
             });
         },
         "\"adPickup\" is not true or false"},
        // Named before any geometry is read: the accessor's count here runs past its data.
        {"a required extension the game does not read",
         [] {
             return Edited([](Glb& glb) {
                 glb.doc["extensionsUsed"] = {"KHR_texture_basisu"};
                 glb.doc["extensionsRequired"] = {"KHR_texture_basisu"};
                 glb.doc["accessors"][0]["count"] = 1000;
             });
         },
         "broken.glb: needs KHR_texture_basisu, which this game does not read (it reads "
         "EXT_meshopt_compression, EXT_texture_webp, KHR_draco_mesh_compression, "
         "KHR_materials_emissive_strength, KHR_materials_unlit, KHR_mesh_quantization)"},
        // Named once each, in the file's order, among the compression the game does read; the
        // fallback buffer (a megabyte with no bytes behind it) is never read.
        {"unread extensions required next to compression",
         [] {
             return Edited([](Glb& glb) {
                 // Two of these names are read by the game and must stay out of the message.
                 // KHR_texture_basisu stands here twice but is reported once, and the 7, which is
                 // no name at all, is passed over without disturbing the sentence.
                 glb.doc["extensionsRequired"] = {
                     "EXT_meshopt_compression",    "KHR_texture_basisu",      7,
                     "KHR_draco_mesh_compression", "EXT_mesh_gpu_instancing", "KHR_texture_basisu"};
                 // A list set here replaces the one Bytes() would have written, so the first entry
                 // has to give the real size of `bin` itself.
                 glb.doc["buffers"] =
                     json::array({json{{"byteLength", glb.bin.size()}},
                                  json{{"byteLength", 1 << 20},
                                       {"extensions", {{"EXT_meshopt_compression", {{"fallback", true}}}}}}});
             });
         },
         ": needs KHR_texture_basisu and EXT_mesh_gpu_instancing, which this game does not read"},
        {"a name that would mess up the log",
         [] {
             return Edited([](Glb& glb) {
                 // The unknown role is there to get the node's name into a message. The line break
                 // in it has to come out as a question mark, so that one error stays one line.
                 glb.Node({{"name", "Bad\nName"}, {"extras", {{"role", "teleporter"}}}});
             });
         },
         "\"Bad?Name\""},
    };
    for (const BrokenFile& broken : cases) {
        SCOPED_TRACE(broken.what);
        const content::MapLoadResult result = MapLoader::LoadBytes(broken.bytes(), "broken.glb");
        EXPECT_FALSE(result.Ok());
        // rfind() with a start of 0 can match at position 0 alone, so this checks that the message
        // begins with the file's name.
        EXPECT_EQ(result.error.rfind("broken.glb: ", 0), 0u) << result.error;
        EXPECT_NE(result.error.find(broken.reason), std::string::npos) << result.error;
        // Holds for all rows, not just the one with a line break in a name: an error has to fit on
        // one log line.
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
    }
}

// Pictures and primitives may share one buffer view or accessor, so a small file can ask for the
// same legal picture or mesh many times over; what it would cost is counted before anything is
// copied, expanded or decoded.
Glb WithPictures(int count, uint32_t side) {
    Glb glb = maptest::WalledFloor();
    const std::vector<uint8_t> png = PngHeader(side, side);
    // One view serves every image below, so the file grows by a short JSON entry for each picture
    // while the claimed pixels grow by side x side.
    const int view = glb.View(png.data(), png.size());
    for (int i = 0; i < count; ++i) {
        glb.doc["images"].push_back({{"bufferView", view}, {"mimeType", "image/png"}});
    }
    return glb;
}

// A mesh of `primitives` primitives that all use one accessor of `vertices` positions.
Glb WithSharedPrimitives(int primitives, size_t vertices) {
    Glb glb = maptest::WalledFloor();
    std::vector<float> positions(vertices * 3);
    for (size_t i = 0; i < positions.size(); ++i) {
        // Keeps the coordinates finite and within 0..6. Since 7 is no multiple of 3, neighbouring
        // vertices land on different points: (0, 1, 2), (3, 4, 5), (6, 0, 1).
        positions[i] = static_cast<float>(i % 7);
    }
    const int accessor = glb.Floats(positions, "VEC3", 3);
    json list = json::array();
    for (int i = 0; i < primitives; ++i) {
        // No "indices" are given, so the vertices are taken in order and the expanded primitive
        // has one index for each vertex.
        list.push_back({{"attributes", {{"POSITION", accessor}}}});
    }
    glb.doc["meshes"].push_back({{"primitives", list}});
    // The mesh index is read back after the push, as the walled floor has three meshes of its own.
    // This node is the first placement of the heap; a test that adds more nodes for the same mesh
    // counts on top of it.
    glb.Node({{"name", "Heap"}, {"mesh", glb.doc["meshes"].size() - 1}, {"extras", {{"collider", "none"}}}});
    return glb;
}

// Pairs of files on either side of the 512 MB budget, each small on disk. The rows with an empty
// reason matter as much as the others: they show that sharing a view or an accessor is legal, and
// that the total is what gets a map refused. At 4 bytes a pixel a 4096² picture is 64 MB, so seven
// take 448 MB and load, while the eighth (image 7) uses up the budget and the count stops there,
// well before the fortieth.
TEST(MapLoader, AMapThatWouldTakeMoreThanItsMemoryIsRefusedWithTheNumbers) {
    const struct {
        const char* what;
        Glb glb;
        const char* reason; // empty: the map loads
    } cases[] = {
        {"seven 4096² pictures on one view", WithPictures(7, 4096), ""},
        // 72 KB of file for 2.7 GB of pixels before.
        {"forty 4096² pictures on one view", WithPictures(40, 4096),
         "it would take at least 513 MB in memory (pictures 513 MB, meshes 0 MB, placed meshes 0 MB), more "
         "than the 512 MB a map may take (counted as far as image 7)"},
        {"a few primitives on one accessor", WithSharedPrimitives(4, 100000), ""},
        // 1.2 MB of file, each primitive 24 bytes a vertex and 8 an index once expanded.
        {"two hundred primitives on one accessor", WithSharedPrimitives(200, 100000), "meshes 611 MB"},
        // Each placement of a mesh is copied into the world by the scene build: with seven
        // pictures, 15 placements of 6.8 MB go past.
        {"one mesh placed many times beside pictures",
         [] {
             // Adds up kinds of cost that would each fit alone: one heap of 100000 vertices, seven
             // pictures and many placements. At 24 + 8 = 32 bytes a vertex the heap's mesh is
             // about 3 MB; the same sum for 200 primitives gives 640000000 bytes, the 611 MB of
             // the row before.
             Glb glb = WithSharedPrimitives(1, 100000);
             const std::vector<uint8_t> png = PngHeader(4096, 4096);
             const int view = glb.View(png.data(), png.size());
             // Seven pictures leave 64 MB of the 512 for everything else.
             for (int i = 0; i < 7; ++i) {
                 glb.doc["images"].push_back({{"bufferView", view}, {"mimeType", "image/png"}});
             }
             for (int i = 0; i < 15; ++i) {
                 // With the heap's own node this makes 16 placements. The 15 added here come to
                 // about 102 MB, more than the pictures leave, so the refusal has to fall while
                 // nodes are being counted, as the reason's last words say.
                 glb.Node({{"name", "Again"}, {"mesh", glb.doc["meshes"].size() - 1}});
             }
             return glb;
         }(),
         "MB), more than the 512 MB a map may take (counted as far as node"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const content::MapLoadResult result = MapLoader::LoadBytes(c.glb.Bytes(), "heavy.glb");
        // An empty reason marks a map that must load, so the refusal checks below are skipped for
        // it.
        if (*c.reason == '\0') {
            EXPECT_TRUE(result.Ok()) << result.error;
            continue;
        }
        EXPECT_FALSE(result.Ok());
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
        EXPECT_EQ(result.error.rfind("heavy.glb: ", 0), 0u) << result.error;
    }
}

TEST(MapLoader, AFileThatIsMissingOrNoFileIsRefusedByName) {
    // Compared as a whole, unlike the messages in the tables: the path as it was given, then the
    // reason.
    EXPECT_EQ(MapLoader::LoadFile("/nonexistent/map.glb").error, "/nonexistent/map.glb: no such file");
    // A folder exists, so "no such file" would not fit. Just the path at the start of the message
    // is checked, and the rest of the wording is left open.
    const content::MapLoadResult folder = MapLoader::LoadFile("/tmp");
    EXPECT_FALSE(folder.Ok());
    EXPECT_EQ(folder.error.rfind("/tmp", 0), 0u) << folder.error;
}

// Follows MarkedMap() from one end to the other. Expected values are those of the file with X
// negated, and the lists are in the order of the nodes in the file, so adding or moving a node in
// MarkedMap() shifts the indices used here.
TEST(MapLoader, AMarkedMapComesThroughInTheGamesAxes) {
    const content::MapLoadResult result = MapLoader::LoadBytes(maptest::MarkedMap().Bytes(), "yard.glb");
    ASSERT_TRUE(result.Ok()) << result.error;
    const content::MapData& map = *result.map;

    // The eight points alternate between ones known by name ("WalkPoint.0") and ones known by
    // their role ("p1"). Both kinds have to end up in one list in file order, not grouped by kind;
    // point 3 lies at x -2.5 in the file and at 2.5 here.
    ASSERT_EQ(map.walkPoints.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        // File order, X mirrored.
        EXPECT_NEAR(map.walkPoints[i].position.x, 10.0f - 2.5f * static_cast<float>(i), 1e-5f) << i;
        EXPECT_NEAR(map.walkPoints[i].position.z, 8.0f, 1e-5f);
    }
    ASSERT_TRUE(map.spawn.has_value());
    // The first spawn has x 3 in the file. The second, at x 9, would give -9.
    EXPECT_NEAR(map.spawn->position.x, -3.0f, 1e-5f) << "the first spawn wins";
    EXPECT_NEAR(map.spawn->position.z, -6.0f, 1e-5f);
    // +Z is the spawn's forward. The file's rotation is a quarter turn about Y, which takes +Z to
    // glTF's +X, and the mirror then makes that -X.
    const engine::Vec3 facing = map.spawn->rotation * engine::Vec3(0, 0, 1);
    EXPECT_NEAR(facing.x, -1.0f, 1e-4f) << "glTF +X is the game's -X";

    ASSERT_EQ(map.loot.size(), 2u);
    // Read from the node's name, "Loot.Weapon_4"; the next one is a node called "Pickup" whose
    // role and type, "Wings", stand in its extras.
    EXPECT_EQ(map.loot[0].type, 4);
    EXPECT_FALSE(map.loot[0].adPickup);
    EXPECT_EQ(map.loot[1].type, 23);
    EXPECT_TRUE(map.loot[1].adPickup);
    ASSERT_EQ(map.props.size(), 2u);
    // The name is "Prop.barrel.001": the number an editor adds to a copy must not become part of
    // the kind.
    EXPECT_EQ(map.props[0].kind, content::MapProp::Kind::Barrel);
    EXPECT_EQ(map.props[1].kind, content::MapProp::Kind::Crate);
    ASSERT_EQ(map.lights.size(), 1u);
    EXPECT_TRUE(map.lights[0].hum);
    EXPECT_FLOAT_EQ(map.lights[0].color.b, 0.5f);

    // Floor, four walls, banner and pillar. Markers have no mesh and take no place in this list,
    // so the banner is entry 5 although many markers come before it in the file.
    ASSERT_EQ(map.meshNodes.size(), 7u);
    EXPECT_EQ(map.meshNodes[5].name, "Banner");
    EXPECT_EQ(map.meshNodes[5].collider, content::MapCollider::None);
    EXPECT_EQ(map.meshNodes[6].collider, content::MapCollider::Box);
    EXPECT_EQ(map.meshNodes[6].surface, "Metal");
    // The floor's node says nothing about a collider, so this is the default.
    EXPECT_EQ(map.meshNodes[0].collider, content::MapCollider::Mesh);
    // The bounds take in the placement of each node: the floor box is 1 m thick and centred at
    // -0.5, so its underside is at -1; the walls are 3 m high and centred at 1.5, so their tops
    // are at 3.
    EXPECT_NEAR(map.boundsMin.y, -1.0f, 1e-5f);
    EXPECT_NEAR(map.boundsMax.y, 3.0f, 1e-5f);

    // The mirror keeps faces facing out: the floor's top triangle winds clockwise seen from
    // above in the game's left-handed axes, which is what the engine draws as a front face.
    const content::MapPrimitive& floor = map.meshes[0].primitives[0];
    // Set once a top triangle has been found. Without it the checks in the loop would pass
    // unnoticed if the height test matched nothing.
    bool upFacing = false;
    for (size_t i = 0; i + 2 < floor.indices.size(); i += 3) {
        const engine::Vec3 a = floor.positions[floor.indices[i]], b = floor.positions[floor.indices[i + 1]],
                           c = floor.positions[floor.indices[i + 2]];
        // Mesh positions are in the box's own space, before the node's move of -0.5, so the top
        // lies at y 0.5. Asking all three corners to be above 0.4 leaves out the sides, which have
        // corners at -0.5.
        if (a.y > 0.4f && b.y > 0.4f && c.y > 0.4f) {
            upFacing = true;
            // Negating X on its own turns the sign of this y component round, so it stays positive
            // only if the order of the corners is reversed too. Mirroring the positions without
            // the indices would fail here.
            EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
            EXPECT_GT(floor.normals[floor.indices[i]].y, 0.9f);
        }
    }
    EXPECT_TRUE(upFacing);

    const content::MapSettings& s = map.settings;
    EXPECT_EQ(s.title, "Test Yard");
    EXPECT_EQ(s.nextbots, 3);
    EXPECT_EQ(s.humans, 2);
    EXPECT_EQ(s.roundTime, 90);
    EXPECT_EQ(s.skins, (std::vector<int>{4, 5, 6}));
    // These settings are optional and are dereferenced below, so the test has to stop here if one
    // of them was not read.
    ASSERT_TRUE(s.skyColor && s.fogDensity && s.sunDirection && s.killY);
    EXPECT_FLOAT_EQ(s.skyColor->g, 0.7f);
    EXPECT_FLOAT_EQ(*s.fogDensity, 0.05f);
    // The file gives (-1, -1, 0), which is not of unit length: the loader negates x and
    // normalizes, and 1/√2 is 0.7071.
    EXPECT_NEAR(s.sunDirection->x, 0.7071f, 1e-3f) << "mirrored like everything else";
    EXPECT_FLOAT_EQ(*s.killY, -12.5f);
}

// The light and sky settings: read as given, and a map that gives none keeps today's look.
TEST(MapLoader, LightAndSkySettingsAreReadAndDefaultToTheOldLook) {
    Glb glb = maptest::MarkedMap();
    // Replaces the marked map's settings as a whole, so title, counts and fog are gone from this
    // file too.
    glb.doc["scenes"][0]["extras"] = {
        {"exposure", 1.4}, {"sunShadows", false}, {"skyTopColor", {0.2, 0.4, 0.9}}, {"sunDisc", 1.5}};
    // Comes after the "Light.002" of the marked map, so it is the second entry of the lights.
    glb.Node({{"name", "Light.Big"}, {"extras", {{"range", 12}, {"intensity", 2.5}}}});
    const content::MapLoadResult result = MapLoader::LoadBytes(glb.Bytes(), "lit.glb");
    ASSERT_TRUE(result.Ok()) << result.error;
    const content::MapSettings& s = result.map->settings;
    EXPECT_FLOAT_EQ(s.exposure, 1.4f);
    EXPECT_FALSE(s.sunShadows);
    ASSERT_TRUE(s.skyTopColor);
    EXPECT_FLOAT_EQ(s.skyTopColor->b, 0.9f);
    EXPECT_FLOAT_EQ(s.sunDisc, 1.5f);
    ASSERT_EQ(result.map->lights.size(), 2u);
    EXPECT_FLOAT_EQ(result.map->lights[1].range, 12.0f);
    EXPECT_FLOAT_EQ(result.map->lights[1].intensity, 2.5f);

    // The second half of the test: a file with no settings at all, whose values must be the
    // defaults.
    const content::MapLoadResult plain = MapLoader::LoadBytes(maptest::WalledFloor().Bytes(), "plain.glb");
    ASSERT_TRUE(plain.Ok()) << plain.error;
    EXPECT_FLOAT_EQ(plain.map->settings.exposure, 1.0f);
    EXPECT_TRUE(plain.map->settings.sunShadows);
    EXPECT_FALSE(plain.map->settings.skyTopColor) << "a flat sky in the camera's colour, as before";
    EXPECT_FLOAT_EQ(plain.map->settings.sunDisc, 0.0f);
}

// Blender's exporter writes a true/false custom property as 1 or 0.
TEST(MapLoader, OneAndZeroReadAsTrueAndFalseAsBlenderWritesThem) {
    Glb glb = maptest::MarkedMap();
    for (json& node : glb.doc["nodes"]) {
        for (const char* key : {"adPickup", "hum"}) {
            // Both checks come before the write because indexing a JSON object with an absent key
            // adds that key, which would give every node extras it did not have.
            if (node.contains("extras") && node["extras"].contains(key)) {
                node["extras"][key] = 1;
            }
        }
    }
    // The loop turned the existing true values into 1; these two new nodes cover 0. They go at the
    // end, so the loot and the light already there keep their indices.
    glb.Node({{"name", "Loot.Jump.001"}, {"extras", {{"adPickup", 0}}}});
    glb.Node({{"name", "Light.003"}, {"extras", {{"hum", 0}}}});
    const content::MapLoadResult result = MapLoader::LoadBytes(glb.Bytes(), "blender.glb");
    ASSERT_TRUE(result.Ok()) << result.error;
    ASSERT_EQ(result.map->loot.size(), 3u);
    EXPECT_TRUE(result.map->loot[1].adPickup);
    EXPECT_FALSE(result.map->loot[2].adPickup);
    ASSERT_EQ(result.map->lights.size(), 2u);
    EXPECT_TRUE(result.map->lights[0].hum);
    EXPECT_FALSE(result.map->lights[1].hum);
}

TEST(MapLoader, ARequiredExtensionTheGameReadsIsNoBar) {
    Glb glb = maptest::WalledFloor();
    glb.doc["extensionsUsed"] = {"KHR_materials_unlit", "KHR_materials_emissive_strength"};
    // Both names are listed as required though the file uses just the first in a material.
    // Requiring an extension the game reads must not refuse the file, whether or not it is put to
    // use.
    glb.doc["extensionsRequired"] = {"KHR_materials_unlit", "KHR_materials_emissive_strength"};
    glb.doc["materials"] = json::array({json{{"extensions", {{"KHR_materials_unlit", json::object()}}}}});
    glb.doc["meshes"][0]["primitives"][0]["material"] = 0;
    const content::MapLoadResult result = MapLoader::LoadBytes(glb.Bytes(), "unlit.glb");
    ASSERT_TRUE(result.Ok()) << result.error;
    EXPECT_TRUE(result.map->materials[0].unlit);
}

// Vertex data in an integer type, written as a compressing tool writes it: each element padded to
// four bytes, the view's stride saying so.
int Quantized(Glb& glb, int componentType, bool normalized, const std::vector<int>& values, int components) {
    // 5120 and 5121 are glTF's one-byte types; the other types this is called with, 5122 and 5123,
    // take two bytes.
    const size_t bytes = componentType == 5120 || componentType == 5121 ? 1 : 2;
    // Rounds an element up to a multiple of 4: three one-byte components take 4 bytes, three
    // two-byte ones 8, and two of either size 4.
    const size_t stride = (bytes * static_cast<size_t>(components) + 3) / 4 * 4;
    const size_t count = values.size() / static_cast<size_t>(components);
    // Filled with zeros, so the padding after each element has a known value.
    std::vector<uint8_t> data(count * stride, 0);
    for (size_t i = 0; i < values.size(); ++i) {
        const auto v = static_cast<uint16_t>(values[i]); // two's complement, as the file has it
        // Finds the element first, then the component within it. For three two-byte components,
        // value 4 is component 1 of element 1 and goes to byte 8 + 2 = 10. The conversion above
        // turns -300 into 0xFED4, stored as D4 FE.
        uint8_t* at = data.data() + i / static_cast<size_t>(components) * stride +
                      i % static_cast<size_t>(components) * bytes;
        std::memcpy(at, &v, bytes); // little-endian: the low byte first
    }
    const int view = glb.View(data.data(), data.size());
    // The stride has to be stated, since without one glTF takes the elements as packed tightly and
    // would read the padding as data.
    glb.doc["bufferViews"][view]["byteStride"] = stride;
    const int accessor = glb.Accessor(view, componentType, count, components == 3 ? "VEC3" : "VEC2");
    // Decides how the same bytes are read: as the integers themselves, or scaled so that the
    // type's largest value stands for 1.
    glb.doc["accessors"][accessor]["normalized"] = normalized;
    return accessor;
}

TEST(MapLoader, QuantizedPositionsNormalsAndTextureCoordinatesAreRead) {
    const struct {
        int componentType;
        bool normalized;
        int low, middle, high; // three values in the type's range, as stored
        // Without normalizing, the number is read as it is. With it, the value is divided by the
        // type's maximum: 51/255 and 13107/65535 are both 0.2. For signed types the result is held
        // at -1, as -128/127 would fall a little below.
        float lowRead, middleRead, highRead;
    } cases[] = {
        {5120, false, -128, 5, 127, -128.0f, 5.0f, 127.0f},
        {5120, true, -128, 0, 127, -1.0f, 0.0f, 1.0f}, // -128 and -127 both stand for -1
        {5121, false, 0, 7, 255, 0.0f, 7.0f, 255.0f},
        {5121, true, 0, 51, 255, 0.0f, 0.2f, 1.0f},
        {5122, false, -32768, -300, 32767, -32768.0f, -300.0f, 32767.0f},
        {5122, true, -32767, 0, 32767, -1.0f, 0.0f, 1.0f},
        {5123, false, 0, 1000, 65535, 0.0f, 1000.0f, 65535.0f},
        {5123, true, 0, 13107, 65535, 0.0f, 0.2f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.componentType) + (c.normalized ? " normalized" : ""));
        Glb glb = maptest::WalledFloor();
        glb.doc["extensionsUsed"] = {"KHR_mesh_quantization"};
        // Plain glTF wants positions as floats; this extension is what permits the integer types,
        // so a file that uses them has to require it.
        glb.doc["extensionsRequired"] = {"KHR_mesh_quantization"};
        // Vertex i holds (value i, value i+1, value i+2) of the three, round.
        const int stored[3] = {c.low, c.middle, c.high};
        const float read[3] = {c.lowRead, c.middleRead, c.highRead};
        std::vector<int> xyz, uv;
        for (int i = 0; i < 3; ++i) {
            for (int k = 0; k < 3; ++k) {
                // Turning the three values round puts each of them once in x, y and z, so a mix-up
                // of components or a wrong stride shows. For 0, 51, 255 the vertices are (0, 51,
                // 255), (51, 255, 0) and (255, 0, 51).
                xyz.push_back(stored[(i + k) % 3]);
            }
            uv.insert(uv.end(), {stored[i], stored[(i + 1) % 3]});
        }
        json attributes = {{"POSITION", Quantized(glb, c.componentType, c.normalized, xyz, 3)},
                           {"TEXCOORD_0", Quantized(glb, c.componentType, c.normalized, uv, 2)}};
        // Normals need both signs, and a file with unsigned ones is refused, so the unsigned rows
        // leave them out.
        const bool signedType = c.componentType == 5120 || c.componentType == 5122;
        if (signedType) {
            attributes["NORMAL"] = Quantized(glb, c.componentType, c.normalized, xyz, 3);
        }
        glb.doc["meshes"].push_back({{"primitives", json::array({json{{"attributes", attributes}}})}});
        const size_t mesh = glb.doc["meshes"].size() - 1;
        glb.Node({{"name", "Quantized"}, {"mesh", mesh}, {"extras", {{"collider", "none"}}}});

        const content::MapLoadResult result = MapLoader::LoadBytes(glb.Bytes(), "quantized.glb");
        ASSERT_TRUE(result.Ok()) << result.error;
        const content::MapPrimitive& primitive = result.map->meshes[mesh].primitives[0];
        ASSERT_EQ(primitive.positions.size(), 3u);
        ASSERT_EQ(primitive.uvs.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const engine::Vec3 expected(-read[i], read[(i + 1) % 3], read[(i + 2) % 3]); // X mirrored
            // Scales with the value, because a float near 65535 cannot be held to the same
            // absolute error as one near 0.2; below 1 it stays at 1e-4.
            const float tolerance = 1e-4f * std::max(1.0f, std::abs(read[i]));
            EXPECT_NEAR(primitive.positions[i].x, expected.x, tolerance) << i;
            EXPECT_NEAR(primitive.positions[i].y, expected.y, 1e-4f * std::max(1.0f, std::abs(expected.y)))
                << i;
            EXPECT_NEAR(primitive.positions[i].z, expected.z, 1e-4f * std::max(1.0f, std::abs(expected.z)))
                << i;
            // Texture coordinates come through as stored: the mirroring of X is for positions and
            // normals and must not touch them.
            EXPECT_NEAR(primitive.uvs[i].x, read[i], tolerance) << i;
            EXPECT_NEAR(primitive.uvs[i].y, read[(i + 1) % 3],
                        1e-4f * std::max(1.0f, std::abs(read[(i + 1) % 3])))
                << i;
            if (signedType) {
                // The normals use the same stored numbers as the positions, which are not of unit
                // length. The loader is expected to return unit vectors, so the dot product with
                // the normalized direction is 1 when both point the same way.
                const engine::Vec3 direction = glm::normalize(expected);
                EXPECT_NEAR(glm::dot(primitive.normals[i], direction), 1.0f, 1e-4f) << i;
            }
        }
    }
}

// Pins the values a map gets when its maker sets nothing. Existing maps rely on them, so a changed
// default shows up here.
TEST(MapLoader, AFileWithoutSettingsOrMarkersKeepsTheDefaults) {
    const content::MapLoadResult result = MapLoader::LoadBytes(maptest::WalledFloor().Bytes(), "plain.glb");
    ASSERT_TRUE(result.Ok()) << result.error;
    EXPECT_TRUE(result.map->walkPoints.empty());
    EXPECT_FALSE(result.map->spawn.has_value());
    EXPECT_EQ(result.map->settings.nextbots, 7);
    EXPECT_EQ(result.map->settings.humans, 5);
    EXPECT_EQ(result.map->settings.roundTime, 250);
    EXPECT_FALSE(result.map->settings.killY.has_value());
    EXPECT_EQ(result.map->settings.flyEnergy, 1.0f) << "full flight, as before maps could set it";
}

TEST(MapLoader, AnEmbeddedPictureIsKeptWithItsSize) {
    Glb glb = maptest::WalledFloor();
    // The header is all there is of this picture, so the load succeeds without its pixels being
    // decoded; width and height differ so that swapping them would be noticed.
    AddPicture(glb, PngHeader(64, 32));
    glb.doc["meshes"][0]["primitives"][0]["material"] = 0;
    const content::MapLoadResult result = MapLoader::LoadBytes(glb.Bytes(), "picture.glb");
    ASSERT_TRUE(result.Ok()) << result.error;
    ASSERT_EQ(result.map->images.size(), 1u);
    EXPECT_EQ(result.map->images[0].width, 64);
    EXPECT_EQ(result.map->images[0].height, 32);
    // The material names texture 0, which names image 0; the loader follows that chain and keeps
    // the image's index.
    EXPECT_EQ(result.map->materials[0].image, 0);
}

// EXT_texture_webp puts a WebP picture in the texture's extension, with or without a fallback
// picture as the texture's plain source; the game reads WebP, so the WebP picture is drawn.
TEST(MapLoader, AWebpTextureDrawsItsWebpPictureWithOrWithoutAFallback) {
    for (const bool fallback : {true, false}) {
        SCOPED_TRACE(fallback ? "with a PNG fallback" : "WebP only");
        Glb glb = maptest::WalledFloor();
        const std::string webp = testpictures::Webp();
        // Given 8x8 so that it cannot be mistaken for the 1x1 WebP picture. It is image 0 in both
        // passes, but the texture refers to it only in the one with a fallback.
        const std::vector<uint8_t> png = PngHeader(8, 8);
        glb.doc["images"].push_back(
            {{"bufferView", glb.View(png.data(), png.size())}, {"mimeType", "image/png"}});
        glb.doc["images"].push_back(
            {{"bufferView", glb.View(webp.data(), webp.size())}, {"mimeType", "image/webp"}});
        json texture = {{"extensions", {{"EXT_texture_webp", {{"source", 1}}}}}};
        if (fallback) {
            // The plain source and the extension now name different images, so the expected index
            // of 1 further down shows which of the two wins.
            texture["source"] = 0;
        }
        glb.doc["textures"].push_back(texture);
        glb.doc["materials"].push_back({{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}});
        glb.doc["meshes"][0]["primitives"][0]["material"] = 0;
        glb.doc["extensionsUsed"] = {"EXT_texture_webp"};
        // With a fallback, a reader that does not know the extension can still draw the texture,
        // so the file merely uses it. Without one the extension is the sole way to a picture, and
        // the file has to require it.
        if (!fallback) {
            glb.doc["extensionsRequired"] = {"EXT_texture_webp"};
        }
        const content::MapLoadResult result = MapLoader::LoadBytes(glb.Bytes(), "webp.glb");
        ASSERT_TRUE(result.Ok()) << result.error;
        ASSERT_EQ(result.map->materials[0].image, 1);
        const content::MapImage& picture = result.map->images[1];
        EXPECT_EQ(picture.format, content::MapImage::Format::Webp);
        EXPECT_EQ(picture.width, 1);
        EXPECT_EQ(picture.height, 1);
        // The bytes kept are what the scene build hands the engine's picture loader.
        const auto decoded = engine::Texture::FromEncoded(
            std::string_view(reinterpret_cast<const char*>(picture.bytes.data()), picture.bytes.size()),
            "webp");
        // Goes beyond the header: a picture whose bytes were cut or shifted while being copied out
        // of the buffer could still report the right size, but would not decode.
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(decoded->width, 1);
    }
}

} // namespace
