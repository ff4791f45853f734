/*
 * Turns the bytes of a binary glTF file into the game's map data, or into a refusal text that
 * begins with the file's name. LoadBytes checks the container, then the JSON text, has the
 * geometry decoder rewrite a file that is compressed or has several buffers, and then lets
 * tinygltf parse the result with hooks that open nothing. ReadModel counts what the map would cost
 * in memory, reads pictures, materials and meshes, and walks the node tree to place meshes and
 * collect markers. The order matters, since later steps index and allocate by numbers that earlier
 * ones have checked. A refusal travels as a Refused exception, which LoadBytes turns into the
 * returned text.
 */
#include "content/maps/MapLoader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include "content/maps/MapGeometryDecoder.h"
#include "engine/core/PlayerFile.h"
#include "engine/render/Texture.h"

namespace content {

namespace {

using engine::Mat4;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// A refusal on its way out: the reason without the file name.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn lets callers go on as if the checked condition held, and lets ExtraBool end in a
// call to it with no return after. CountBeforeReading catches the exception for a picture it
// passes over; otherwise it ends in LoadBytes.
[[noreturn]] void Refuse(const std::string& reason) {
    throw Refused(reason);
}

// A name or a text from the file, safe for a log line: control characters replaced, cut short.
std::string Printable(std::string_view text, size_t maxLength = 48) {
    std::string out;
    // The limit counts bytes, not characters, and the dots come on top of it: with the default of
    // 48 the result is at most 51 bytes long.
    for (const char c : text.substr(0, maxLength)) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, fall below
        // 0x20 and turn the UTF-8 letters of a name into question marks.
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    }
    if (text.size() > maxLength) {
        out += "...";
    }
    return out;
}

// A number as a designer wrote it: "-3", "0.05".
std::string Number(double value) {
    std::ostringstream out;
    // A stream prints six significant digits and drops trailing zeros, so 0.05 comes out as
    // "0.05", where std::to_string would give "0.050000".
    out << value;
    return out.str();
}

// Gives `node 3 "Door"`, or just `node 3` when the node has no name. The index is not checked
// here, so the caller must have done so.
std::string NodeLabel(const tinygltf::Model& model, size_t index) {
    const std::string& name = model.nodes[index].name;
    return "node " + std::to_string(index) + (name.empty() ? "" : " \"" + Printable(name) + "\"");
}

// Builds a little-endian number byte by byte, so it works at any alignment and on any host. The
// caller must know that four bytes are there.
uint32_t ReadU32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// ---------------------------------------------------------------------------------------------
// The container and its JSON, before the library sees them.

struct Chunks {
    // Both are views into the bytes given to CheckContainer, so those bytes must outlive them.
    std::string_view json;
    std::string_view bin; // empty when the file has no binary part
};

// Expects 12 header bytes, 8 bytes of length and type before the JSON, the JSON, and then perhaps
// 8 more such bytes and the binary data. With a JSON of 100 bytes, the binary part's header starts
// at 120 and its data at 128.
Chunks CheckContainer(std::string_view bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    // The size test comes first: memcmp reads four bytes, and the version and length fields behind
    // it need all twelve.
    if (bytes.size() < 12 || std::memcmp(b, "glTF", 4) != 0) {
        // Leading white space is skipped to recognise a text glTF file, which gets a more helpful
        // reason than other foreign files.
        const size_t first = bytes.find_first_not_of(" \t\r\n");
        if (first != std::string_view::npos && bytes[first] == '{') {
            Refuse("a text glTF file; a map is a binary .glb with everything inside it");
        }
        Refuse("not a glTF binary (.glb) file");
    }
    if (const uint32_t version = ReadU32(b + 4); version != 2) {
        Refuse("glTF binary version " + std::to_string(version) + "; only version 2 is read");
    }
    // Held in 64 bits, like the part lengths below, so that sums cannot wrap: a JSON length of
    // 0xFFFFFFFF plus 20 would be 19 in 32 bits and pass the test against the file's size.
    const uint64_t declared = ReadU32(b + 8);
    if (declared > bytes.size()) {
        Refuse("the file is cut short: its header says " + std::to_string(declared) + " bytes, it has " +
               std::to_string(bytes.size()));
    }
    // Past this point the declared length equals the real one, so the tests against `declared`
    // below also keep the reads inside the file.
    if (declared < bytes.size()) {
        Refuse("the file has " + std::to_string(bytes.size()) + " bytes, its header says " +
               std::to_string(declared));
    }
    // Twelve header bytes and the eight of the JSON part's length and type, which are read next.
    if (bytes.size() < 20) {
        Refuse("the file is cut short before its JSON part");
    }
    const uint64_t jsonLength = ReadU32(b + 12);
    if (ReadU32(b + 16) != 0x4E4F534Au) { // "JSON"
        Refuse("the first part of the file is not its JSON");
    }
    if (20 + jsonLength > declared) {
        Refuse("the file is cut short inside its JSON part");
    }
    const uint64_t binStart = 20 + jsonLength;
    if (binStart < declared) {
        if (binStart + 8 > declared) {
            Refuse("the file is cut short in the header of its binary part");
        }
        const uint64_t binLength = ReadU32(b + binStart);
        if (ReadU32(b + binStart + 4) != 0x004E4942u) { // "BIN\0"
            Refuse("the second part of the file is not its binary data");
        }
        // Only a binary part that runs past the end is refused. Bytes that follow it are accepted
        // and stay outside the returned view.
        if (binStart + 8 + binLength > declared) {
            Refuse("the file is cut short inside its binary part");
        }
    }
    Chunks chunks{bytes.substr(20, static_cast<size_t>(jsonLength)), {}};
    // A binary part of length zero leaves an empty view, the same as a file without one; later
    // code does not tell the two apart.
    if (binStart < declared) {
        chunks.bin = bytes.substr(static_cast<size_t>(binStart + 8), ReadU32(b + binStart));
    }
    return chunks;
}

// The JSON checked in one pass over its text, before the glTF library reads it: it must parse,
// nest no deeper than the cap (the library reads extras recursively), hold no more values than
// the cap and no top-level list longer than its cap (the library builds a tree of all of them and
// a record for each entry of a list: four million empty materials took 9 GB there), name no
// other file and no data URI, and have at most kMaxNodes nodes. One pass with no tree of its own: the JSON
// library's tree building with a filter rescans a list at the end of each of its objects, which made a list
// of 400,000 entries take a minute.
class JsonCheck : public nlohmann::json_sax<nlohmann::json> {
public:
    // Each callback's return value tells the parser whether to go on. Values that are not text are
    // passed as an empty one, because Value looks at where they stand: a "uri" of null or a number
    // in a buffer's entry is refused just as a path is.
    bool null() override { return Value(""); }
    bool boolean(bool) override { return Value(""); }
    bool number_integer(number_integer_t) override { return Value(""); }
    bool number_unsigned(number_unsigned_t) override { return Value(""); }
    bool number_float(number_float_t, const string_t&) override { return Value(""); }
    bool string(string_t& text) override {
        // Two open levels mean the root and a list directly under it, so a list of the same name
        // deeper in the file, in extras for example, is not collected.
        if (levels_.size() == 2 && !levels_.back().object && levels_.back().named == "extensionsRequired") {
            required_.push_back(text);
        }
        return Value(text);
    }
    bool binary(binary_t&) override { return Value(""); }
    bool start_object(std::size_t) override { return Open(true); }
    bool start_array(std::size_t) override { return Open(false); }
    bool key(string_t& name) override {
        // Kept until the next key, since the value or container that follows arrives in a separate
        // call and needs to know what it is called.
        levels_.back().key = name;
        // The names are matched as keys at any depth, whatever they stand under. A hit does not
        // refuse anything; it makes LoadBytes run the geometry decoder first.
        if (name == "EXT_meshopt_compression" || name == "KHR_draco_mesh_compression") {
            compressed_ = true;
        }
        return true;
    }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        // Errors of another class than parse_error carry no byte position, so for those the reason
        // says byte 0.
        const auto* syntax = dynamic_cast<const nlohmann::json::parse_error*>(&error);
        refusal_ = "the JSON part is not valid JSON at byte " + std::to_string(syntax ? syntax->byte : 0);
        return false;
    }

    // Stays empty until Fail or parse_error sets it. A root that is not an object is told apart by
    // NotAnObject instead, so that the parse can run to its end first.
    const std::string& Refusal() const { return refusal_; }
    bool NotAnObject() const { return notObject_; }
    // The top-level "extensionsRequired" list's texts.
    const std::vector<std::string>& Required() const { return required_; }
    // Whether the geometry decoder must see the file first: it names a compression extension,
    // or has more than one buffer (which the glTF library would each fill with a copy of the
    // binary part).
    bool NeedsDecoding() const { return compressed_ || buffers_ > 1; }

private:
    // One open object or list, with the root at the bottom of `levels_`. At the "uri" of the third
    // buffer the stack holds the root, the list named "buffers" with 3 elements, and the entry
    // with `key` set to "uri".
    struct Level {
        bool object = false;
        std::string key;     // an object's key being read
        std::string named;   // the key this container stands under in its parent
        size_t elements = 0; // an array's, so far
    };

    // Counts a value and looks at where it stands: a "uri" in an entry of the top-level
    // "buffers" or "images" list.
    bool Value(const std::string& text) {
        // Containers count as values too, through Open, but the root and the keys do not.
        if (++values_ > MapLoader::kMaxJsonValues) {
            return Fail("the JSON part holds more than " + std::to_string(MapLoader::kMaxJsonValues) +
                        " values");
        }
        if (levels_.empty()) {
            notObject_ = true; // told once the text has parsed: a syntax error comes first
            return true;
        }
        Level& here = levels_.back();
        if (!here.object) {
            // The increment must stay first in the condition, so that it happens for every list:
            // Close needs the count of "nodes" and "buffers". "nodes" is exempt from this cap
            // because Close refuses it by its full number.
            if (++here.elements > MapLoader::kMaxListEntries && levels_.size() == 2 &&
                here.named != "nodes") {
                return Fail("more than " + std::to_string(MapLoader::kMaxListEntries) + " " +
                            Printable(here.named) + ", the most a map may have");
            }
        } else if (here.key == "uri" && levels_.size() == 3 &&
                   (levels_[1].named == "buffers" || levels_[1].named == "images")) {
            // Open has already counted the entry this key stands in, so an entry's index in its
            // list is one less than the count: with three elements so far it is buffer 2.
            const std::string what = levels_[1].named == "buffers" ? "buffer" : "image";
            return Fail(what + " " + std::to_string(levels_[1].elements - 1) + " refers to \"" +
                        Printable(text, 40) + "\"; a map keeps all its data inside the .glb");
        }
        return true;
    }
    bool Open(bool object) {
        // The container is counted as a value of its parent before it is pushed. Afterwards,
        // `levels_.back()` would be the container itself, and its parent's list would miss an
        // element.
        if (!levels_.empty() && !Value("")) {
            return false;
        }
        if (levels_.empty() && !object) {
            notObject_ = true;
        }
        // Tested before the push, so exactly kMaxJsonDepth levels may be open at once and the next
        // one is refused.
        if (levels_.size() >= static_cast<size_t>(MapLoader::kMaxJsonDepth)) {
            return Fail("the JSON part nests deeper than " + std::to_string(MapLoader::kMaxJsonDepth) +
                        " levels");
        }
        Level level;
        level.object = object;
        // A container inside a list has no name, so a list within a list cannot be taken for one
        // of the top-level lists looked for by name.
        level.named = levels_.empty() || !levels_.back().object ? "" : levels_.back().key;
        levels_.push_back(std::move(level));
        return true;
    }
    bool Close() {
        // Moved out before the pop, which destroys the level. After the pop, a size of one means
        // that the closed container stood directly under the root.
        const Level closed = std::move(levels_.back());
        levels_.pop_back();
        if (levels_.size() == 1 && closed.named == "buffers" && !closed.object) {
            // Added up rather than assigned: if the key "buffers" stands twice with one entry
            // each, the sum is 2 and the file still goes to the decoder.
            buffers_ += closed.elements;
        }
        // Checked when the list closes, so that the refusal can give the real number of nodes and
        // not just the cap.
        if (levels_.size() == 1 && closed.named == "nodes" && !closed.object &&
            closed.elements > MapLoader::kMaxNodes) {
            return Fail(std::to_string(closed.elements) + " nodes, more than the " +
                        std::to_string(MapLoader::kMaxNodes) + " a map may have");
        }
        return true;
    }
    bool Fail(std::string reason) {
        refusal_ = std::move(reason);
        return false;
    }

    std::vector<Level> levels_;
    size_t values_ = 0;
    std::string refusal_;
    bool notObject_ = false;
    std::vector<std::string> required_;
    bool compressed_ = false;
    size_t buffers_ = 0;
};

// A file may say it cannot be drawn right without an extension; one this game does not read is
// refused by name before the glTF library or the geometry reader sees the file, since what the
// extension changes (compressed bytes, another picture format) would otherwise be read as plain data.
void CheckRequiredExtensions(const std::vector<std::string>& required) {
    std::vector<std::string> unread; // in the file's order, each once
    // The views point into `required`, which must not change meanwhile. The set keeps a long list
    // of different names from being searched from its start for each new one.
    std::set<std::string_view> seen; // a list may be 65536 names long
    for (const std::string& name : required) {
        if (std::find(MapLoader::kReadExtensions.begin(), MapLoader::kReadExtensions.end(), name) ==
                MapLoader::kReadExtensions.end() &&
            seen.insert(name).second) {
            unread.push_back(name);
        }
    }
    if (unread.empty()) {
        return;
    }
    std::string names;
    for (size_t i = 0; i < unread.size() && i < 8; ++i) {
        // Joins the names as a sentence would: three become "a, b and c". With ten, the eighth
        // gets a comma, as it is not the last, and the text goes on with " and 2 more".
        names += (i == 0 ? "" : i + 1 == unread.size() ? " and " : ", ") + Printable(unread[i]);
    }
    if (unread.size() > 8) {
        names += " and " + std::to_string(unread.size() - 8) + " more";
    }
    std::string read;
    for (const std::string_view name : MapLoader::kReadExtensions) {
        read += (read.empty() ? "" : ", ") + std::string(name);
    }
    Refuse("needs " + names + ", which this game does not read (it reads " + read + ")");
}

// Returns whether the geometry decoder must see the file before the glTF library.
bool CheckJson(std::string_view text) {
    JsonCheck check;
    // The parse stops at the first callback that returns false, and the reason then lies in the
    // checker. Its other findings are looked at after a full parse, so a syntax error is reported
    // ahead of a root that is no object or an extension that is not read.
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &check)) {
        Refuse(check.Refusal().empty() ? "the JSON part is not valid JSON" : check.Refusal());
    }
    if (check.NotAnObject()) {
        Refuse("the JSON part is not an object");
    }
    CheckRequiredExtensions(check.Required());
    return check.NeedsDecoding();
}

// A .glb of `json` and the file's binary part (four bytes when it has none): what the glTF library
// reads of a file whose buffers the geometry decoder has filled (each buffer there but the binary
// part is a placeholder of one byte).
std::string PlaceholderGlb(const std::string& json, std::string_view bin) {
    std::string text = json;
    // A .glb keeps its parts at multiples of four bytes: the JSON is filled up with spaces, which
    // do not change its meaning, and the binary part with zeros.
    while (text.size() % 4 != 0) {
        text += ' ';
    }
    std::string out;
    const auto u32 = [&out](uint64_t v) {
        for (int i = 0; i < 4; ++i) {
            out += static_cast<char>((v >> (8 * i)) & 0xff);
        }
    };
    out += "glTF";
    u32(2);
    // The length is given explicitly because a view made from the literal alone would end at its
    // first zero byte and be empty.
    const std::string_view binary = bin.empty() ? std::string_view("\0\0\0\0", 4) : bin;
    // The outer remainder turns 4 into 0 for a size that already fits. A binary part of 5 bytes
    // gets 3 more, one of 8 gets none.
    const size_t padding = (4 - binary.size() % 4) % 4;
    out.reserve(12 + 8 + text.size() + 8 + binary.size() + padding);
    // The total counts the padding, as does the binary part's own length. A JSON of 10 bytes and a
    // binary part of 5 give 12 + 8 + 12 + 8 + 8 = 48.
    u32(12 + 8 + text.size() + 8 + binary.size() + padding);
    u32(text.size());
    u32(0x4E4F534Au);
    out += text;
    u32(binary.size() + padding);
    u32(0x004E4942u);
    out += binary;
    out.append(padding, '\0');
    return out;
}

// The library's file and picture hooks: it may open nothing and decode nothing. A picture in a
// buffer view is accepted untouched here (its range is not checked yet) and read later.
bool NoFileExists(const std::string&, void*) {
    return false;
}
std::string NoExpand(const std::string& path, void*) {
    return path;
}
// Failing here makes a read the library attempts end in an error. The pointer is tested because
// the text is optional to the caller.
bool NoRead(std::vector<unsigned char>*, std::string* error, const std::string&, void*) {
    if (error) {
        *error += "a map may not read other files";
    }
    return false;
}
bool NoWrite(std::string* error, const std::string&, const std::vector<unsigned char>&, void*) {
    if (error) {
        *error += "a map may not write files";
    }
    return false;
}
bool KeepPictureForLater(tinygltf::Image*, const int, std::string*, std::string*, int, int,
                         const unsigned char*, int, void*) {
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reading the model

// A byte range of a buffer view, checked against its buffer.
std::string_view ViewBytes(const tinygltf::Model& model, int viewIndex, const std::string& where) {
    // Checks in the order the values are needed: the view's index, its buffer's index, then the
    // range. `where` names the user of a view that does not exist; the later reasons name the view
    // itself.
    if (viewIndex < 0 || static_cast<size_t>(viewIndex) >= model.bufferViews.size()) {
        Refuse(where + ": buffer view " + std::to_string(viewIndex) + " does not exist");
    }
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(viewIndex)];
    const std::string at = "buffer view " + std::to_string(viewIndex);
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model.buffers.size()) {
        Refuse(at + ": buffer " + std::to_string(view.buffer) + " does not exist");
    }
    const std::vector<unsigned char>& data = model.buffers[static_cast<size_t>(view.buffer)].data;
    // Written as a subtraction because offset plus length could wrap round. The offset is tested
    // first, so the difference cannot: in a buffer of 100 bytes, offset 90 leaves 10, and a length
    // of 20 is refused.
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) {
        Refuse(at + ": bytes " + std::to_string(view.byteOffset) + " to " +
               std::to_string(view.byteOffset + view.byteLength) + " lie outside buffer " +
               std::to_string(view.buffer) + " of " + std::to_string(data.size()) + " bytes");
    }
    // Points into the model's buffer without copying, so it holds only while that buffer's data
    // stays as it is. LoadBytes must put the decoded buffers in place before this is used.
    return {reinterpret_cast<const char*>(data.data()) + view.byteOffset, view.byteLength};
}

int ComponentBytes(int componentType) {
    switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return 4;
    default:
        // Zero marks a type the loader does not read. CheckAccessor compares the type with the
        // caller's list first, so the sizes it works with are not zero.
        return 0;
    }
}

int Components(int type) {
    switch (type) {
    case TINYGLTF_TYPE_SCALAR:
        return 1;
    case TINYGLTF_TYPE_VEC2:
        return 2;
    case TINYGLTF_TYPE_VEC3:
        return 3;
    case TINYGLTF_TYPE_VEC4:
        return 4;
    default:
        // Matrices end up here. No caller lists zero among its component counts, so CheckAccessor
        // refuses them.
        return 0;
    }
}

// A checked accessor: element i starts at data + i * stride, all within the file.
struct Elements {
    // Points into the model's buffer, so it must not outlive the model. Get and Index trust their
    // arguments: `i` must be below `count` and `c` below `components`.
    const unsigned char* data = nullptr;
    size_t count = 0;
    size_t stride = 0;
    int componentType = 0;
    int components = 0;
    bool normalized = false;
    std::string where;

    // Component c of element i as a float (normalised integers to 0..1 or -1..1).
    float Get(size_t i, int c) const {
        // Components lie packed within an element while elements are a stride apart: for 16-bit
        // values with a stride of 8, component 2 of element 3 is at byte 3 * 8 + 2 * 2 = 28.
        const unsigned char* p = data + i * stride + static_cast<size_t>(c * ComponentBytes(componentType));
        switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float v;
            // Copied rather than read through a float pointer, because nothing checks that the
            // file's offsets and strides are aligned for the type.
            std::memcpy(&v, p, 4);
            // A NaN or an infinity would spread into bounds, normals and world positions, so it is
            // stopped at the one place where floats are read.
            if (!std::isfinite(v)) {
                Refuse(where + ": element " + std::to_string(i) + " is not a finite number");
            }
            return v;
        }
        // Signed normalised integers: the lowest value stands for -1 as the one above it does.
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const auto v = static_cast<int8_t>(p[0]);
            // For example, -128 / 127 is -1.008, which the maximum brings to -1, and 64 gives
            // about 0.504. Without `normalized` the number is returned as it stands, and the
            // node's scale has to bring it to size.
            return normalized ? std::max(v / 127.0f, -1.0f) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return normalized ? p[0] / 255.0f : p[0];
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? std::max(v / 32767.0f, -1.0f) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? v / 65535.0f : v;
        }
        default:
            return 0.0f; // excluded by the accessor check
        }
    }
    // Tells nothing about whether the vertex exists; ReadPrimitive compares the result with the
    // vertex count. The default case is the 32-bit one, as ReadPrimitive admits just the three
    // unsigned types for indices.
    uint32_t Index(size_t i) const {
        const unsigned char* p = data + i * stride;
        switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return p[0];
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        default: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        }
    }
};

// Checks an accessor against what the caller can use and returns it ready to read: after this,
// elements 0 to count - 1 lie within the buffer and Get and Index need no tests of their own.
// `use` goes into the reasons, such as "mesh 0 primitive 1 NORMAL".
Elements CheckAccessor(const tinygltf::Model& model, int index, const std::string& use,
                       std::initializer_list<int> componentTypes, std::initializer_list<int> componentCounts,
                       size_t maxCount) {
    if (index < 0 || static_cast<size_t>(index) >= model.accessors.size()) {
        Refuse(use + ": accessor " + std::to_string(index) + " does not exist");
    }
    const tinygltf::Accessor& accessor = model.accessors[static_cast<size_t>(index)];
    const std::string at = "accessor " + std::to_string(index) + " (" + use + ")";
    // A sparse accessor replaces some elements with values kept elsewhere. Reading its plain data
    // alone would give wrong geometry without notice.
    if (accessor.sparse.isSparse) {
        Refuse(at + ": sparse accessors are not read");
    }
    if (accessor.bufferView < 0) {
        Refuse(at + ": no buffer view holds its data");
    }
    if (std::find(componentTypes.begin(), componentTypes.end(), accessor.componentType) ==
        componentTypes.end()) {
        Refuse(at + ": component type " + std::to_string(accessor.componentType) + " is not one read here");
    }
    const int components = Components(accessor.type);
    if (std::find(componentCounts.begin(), componentCounts.end(), components) == componentCounts.end()) {
        Refuse(at + ": element type " + std::to_string(accessor.type) + " is not one read here");
    }
    // Must come before the range test, where count - 1 would wrap round to a huge number for an
    // empty accessor.
    if (accessor.count == 0) {
        Refuse(at + ": no elements");
    }
    if (accessor.count > maxCount) {
        Refuse(at + ": " + std::to_string(accessor.count) + " elements, more than the " +
               std::to_string(maxCount) + " allowed");
    }
    const std::string_view bytes = ViewBytes(model, accessor.bufferView, at);
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(accessor.bufferView)];
    const size_t elementBytes = static_cast<size_t>(ComponentBytes(accessor.componentType) * components);
    // A stride of zero means tightly packed elements: 12 bytes apart for three floats. With
    // interleaved attributes it is larger, and the gap belongs to the others.
    const size_t stride = view.byteStride == 0 ? elementBytes : view.byteStride;
    // A stride smaller than the element would make neighbours overlap, and the upper bound is part
    // of what keeps the multiplication below from overflowing.
    if (stride < elementBytes || stride > 252) {
        Refuse(at + ": stride " + std::to_string(stride) + " does not fit elements of " +
               std::to_string(elementBytes) + " bytes");
    }
    // count <= 6e6 and stride <= 252: no overflow below.
    if (accessor.byteOffset > bytes.size() ||
        (accessor.count - 1) * stride + elementBytes > bytes.size() - accessor.byteOffset) {
        // The last element needs its own bytes but not a whole stride: three elements of 12 bytes
        // with stride 16 take 2 * 16 + 12 = 44 bytes, not 48. An interleaved view may end there,
        // so asking for 48 would refuse good files.
        Refuse(at + ": " + std::to_string(accessor.count) + " elements from byte " +
               std::to_string(accessor.byteOffset) + " run past the " + std::to_string(bytes.size()) +
               " bytes of buffer view " + std::to_string(accessor.bufferView));
    }
    Elements out;
    out.data = reinterpret_cast<const unsigned char*>(bytes.data()) + accessor.byteOffset;
    out.count = accessor.count;
    out.stride = stride;
    out.componentType = accessor.componentType;
    out.components = components;
    out.normalized = accessor.normalized;
    out.where = at;
    return out;
}

// glTF's axes are right-handed; the engine's are left-handed with the same up and forward, so
// X is mirrored: a file looks in the game as it does in the editor.
Vec3 Mirror(Vec3 v) {
    return {-v.x, v.y, v.z};
}
Mat4 MirrorMatrix(const Mat4& m) {
    static const Mat4 flip = glm::scale(Mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f));
    // Vertices are mirrored when they are read, so the right-hand flip takes them back to the
    // file's axes, `m` places them there, and the left-hand flip returns to the engine's. A move
    // of (5, 0, 0) becomes (-5, 0, 0).
    return flip * m * flip;
}

bool Finite(const std::vector<double>& values) {
    // True for an empty list, which LocalMatrix relies on, since a node may leave out any part of
    // its transform.
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

constexpr int kByte = TINYGLTF_COMPONENT_TYPE_BYTE;
constexpr int kUByte = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
constexpr int kShort = TINYGLTF_COMPONENT_TYPE_SHORT;
constexpr int kUShort = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;

// Expands one primitive into float arrays in the engine's axes and a plain triangle list. On
// return, normals hold one entry per position, uvs and colours either that many or none, and each
// index is below the number of positions.
MapPrimitive ReadPrimitive(const tinygltf::Model& model, size_t meshIndex, size_t primitiveIndex,
                           const tinygltf::Primitive& primitive) {
    const std::string where =
        "mesh " + std::to_string(meshIndex) + " primitive " + std::to_string(primitiveIndex);
    MapPrimitive out;
    const auto attribute = [&](const char* name) {
        const auto it = primitive.attributes.find(name);
        // -2 stands for an attribute the primitive does not have. Any other number, even -1, goes
        // on to CheckAccessor, which refuses it if no such accessor exists.
        return it == primitive.attributes.end() ? -2 : it->second;
    };
    const int positionIndex = attribute("POSITION");
    if (positionIndex == -2) {
        Refuse(where + ": no POSITION");
    }
    // Quantized geometry (KHR_mesh_quantization, as compressing tools write it) keeps positions
    // and texture coordinates in any of the 8 and 16 bit types, normals in the signed ones,
    // normalised or not; the node's transform scales them back.
    const Elements positions = CheckAccessor(model, positionIndex, where + " POSITION",
                                             {TINYGLTF_COMPONENT_TYPE_FLOAT, kByte, kUByte, kShort, kUShort},
                                             {3}, MapLoader::kMaxVertices);
    const size_t n = positions.count;
    out.positions.resize(n);
    for (size_t i = 0; i < n; ++i) {
        out.positions[i] = Mirror({positions.Get(i, 0), positions.Get(i, 1), positions.Get(i, 2)});
    }
    // The arrays are read side by side by one vertex index, so one of another length would leave
    // vertices without a value.
    const auto sameCount = [&](const Elements& e) {
        if (e.count != n) {
            Refuse(e.where + ": " + std::to_string(e.count) + " elements for " + std::to_string(n) +
                   " positions");
        }
    };
    if (const int index = attribute("NORMAL"); index != -2) {
        const Elements normals =
            CheckAccessor(model, index, where + " NORMAL", {TINYGLTF_COMPONENT_TYPE_FLOAT, kByte, kShort},
                          {3}, MapLoader::kMaxVertices);
        sameCount(normals);
        out.normals.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const Vec3 v = Mirror({normals.Get(i, 0), normals.Get(i, 1), normals.Get(i, 2)});
            const float length = glm::length(v);
            // Brings quantised or scaled normals to length one. A zero normal has no direction and
            // would become NaN in the division, so it points up instead.
            out.normals[i] = length > 1e-6f ? v / length : Vec3(0.0f, 1.0f, 0.0f);
        }
    }
    if (const int index = attribute("TEXCOORD_0"); index != -2) {
        const Elements uvs = CheckAccessor(model, index, where + " TEXCOORD_0",
                                           {TINYGLTF_COMPONENT_TYPE_FLOAT, kByte, kUByte, kShort, kUShort},
                                           {2}, MapLoader::kMaxVertices);
        sameCount(uvs);
        out.uvs.resize(n);
        for (size_t i = 0; i < n; ++i) {
            out.uvs[i] = {uvs.Get(i, 0), uvs.Get(i, 1)};
        }
    }
    if (const int index = attribute("COLOR_0"); index != -2) {
        const Elements colors =
            CheckAccessor(model, index, where + " COLOR_0",
                          {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                           TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
                          {3, 4}, MapLoader::kMaxVertices);
        sameCount(colors);
        out.colors.resize(n);
        for (size_t i = 0; i < n; ++i) {
            out.colors[i] = {colors.Get(i, 0), colors.Get(i, 1), colors.Get(i, 2),
                             colors.components == 4 ? colors.Get(i, 3) : 1.0f};
        }
    }

    std::vector<uint32_t> indices;
    if (primitive.indices >= 0) {
        const Elements list =
            CheckAccessor(model, primitive.indices, where + " indices",
                          {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                           TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                          {1}, MapLoader::kMaxIndices);
        indices.resize(list.count);
        for (size_t i = 0; i < list.count; ++i) {
            indices[i] = list.Index(i);
            // Stops a bad index before it is used. The normals below index the positions with
            // these numbers and make no test of their own.
            if (indices[i] >= n) {
                Refuse(list.where + ": index " + std::to_string(i) + " is " + std::to_string(indices[i]) +
                       ", past the " + std::to_string(n) + " vertices");
            }
        }
    } else {
        // Without an index list the vertices are used in their order, so a written-out 0, 1, 2 ...
        // lets one path below serve both cases.
        indices.resize(n);
        for (size_t i = 0; i < n; ++i) {
            indices[i] = static_cast<uint32_t>(i);
        }
    }
    // Triangles, strips and fans become a triangle list; the mirror turns the winding round.
    // Reserved as counted for the map's memory budget, so that growth doesn't double it.
    if (primitive.mode == TINYGLTF_MODE_TRIANGLES) {
        // The division drops an unfinished last triangle, as the loop below does: 8 indices give
        // room for 6.
        out.indices.reserve(indices.size() / 3 * 3);
    } else if (primitive.mode == TINYGLTF_MODE_TRIANGLE_STRIP ||
               primitive.mode == TINYGLTF_MODE_TRIANGLE_FAN) {
        // Each index after the first two adds a triangle, so 5 indices make 3 triangles and 9
        // entries. Without the test, one index or none would wrap round to a huge reservation.
        out.indices.reserve(indices.size() >= 2 ? (indices.size() - 2) * 3 : 0);
    }
    const auto add = [&out](uint32_t a, uint32_t b, uint32_t c) {
        // Triangles that name a vertex twice have no area and are dropped; strips often use them
        // as joints. The list can therefore end up shorter than what was reserved.
        if (a != b && b != c && a != c) {
            out.indices.insert(out.indices.end(), {a, c, b});
        }
    };
    switch (primitive.mode) {
    case TINYGLTF_MODE_TRIANGLES:
        // Written as i + 2 < size because size - 2 would wrap round for a list of fewer than two
        // indices.
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            add(indices[i], indices[i + 1], indices[i + 2]);
        }
        break;
    case TINYGLTF_MODE_TRIANGLE_STRIP:
        for (size_t i = 0; i + 2 < indices.size(); ++i) {
            if (i % 2 == 0) {
                add(indices[i], indices[i + 1], indices[i + 2]);
            } else {
                // Every second triangle of a strip runs the other way round, and swapping its
                // first two corners evens that out. The strip 0, 1, 2, 3 gives (0, 1, 2) and (2,
                // 1, 3), which `add` stores as 0, 2, 1 and 2, 3, 1.
                add(indices[i + 1], indices[i], indices[i + 2]);
            }
        }
        break;
    case TINYGLTF_MODE_TRIANGLE_FAN:
        for (size_t i = 1; i + 1 < indices.size(); ++i) {
            // All triangles share the first corner: 0, 1, 2, 3 gives (0, 1, 2) and (0, 2, 3).
            add(indices[0], indices[i], indices[i + 1]);
        }
        break;
    default:
        break; // points and lines draw nothing in a map
    }
    // Has to follow the building of the triangle list, as it works on the engine's list and not on
    // the file's strips or fans.
    if (out.normals.empty()) {
        // Smooth normals from the triangles' areas.
        out.normals.assign(n, Vec3(0.0f));
        for (size_t i = 0; i + 2 < out.indices.size(); i += 3) {
            const Vec3 a = out.positions[out.indices[i]], b = out.positions[out.indices[i + 1]],
                       c = out.positions[out.indices[i + 2]];
            // The product's length is twice the triangle's area, so it is summed as it is and
            // large faces weigh more. Mirror and turned winding cancel out: (0,0,0), (1,0,0),
            // (0,1,0) has its normal along +Z in the file, and still has it here.
            const Vec3 normal = glm::cross(b - a, c - a);
            for (size_t k = 0; k < 3; ++k) {
                out.normals[out.indices[i + k]] += normal;
            }
        }
        for (Vec3& normal : out.normals) {
            const float length = glm::length(normal);
            // A vertex that no triangle uses still has a zero sum and gets the up direction. The
            // bound is far below the one for stored normals because these lengths are areas: legs
            // of 0.0001 already give 1e-8.
            normal = length > 1e-12f ? normal / length : Vec3(0.0f, 1.0f, 0.0f);
        }
    }
    // A negative index means no material and is passed on as it is. Others are checked here
    // because the materials are kept in the model's order and will be looked up by this number.
    if (primitive.material >= 0 && static_cast<size_t>(primitive.material) >= model.materials.size()) {
        Refuse(where + ": material " + std::to_string(primitive.material) + " does not exist");
    }
    out.material = primitive.material;
    return out;
}

// A picture's kind and size (pixels) from its header, read without decoding; false when it is
// none of the kinds the game decodes or is cut before its size.
bool ReadPictureSize(std::string_view bytes, MapImage::Format& format, int& width, int& height) {
    // WebP is asked for first, as the other reader tells apart just PNG and JPEG. After false, the
    // format and size must not be used.
    if (engine::Texture::IsWebp(bytes)) {
        format = MapImage::Format::Webp;
        return engine::Texture::ReadWebpSize(bytes, width, height);
    }
    bool png = false;
    if (!engine::Texture::ReadEncodedSize(bytes, png, width, height)) {
        return false;
    }
    format = png ? MapImage::Format::Png : MapImage::Format::Jpeg;
    return true;
}

// Takes over a picture still encoded, with the size its header gives; no pixel is decoded here.
// The order runs from cheap to costly: range, number of bytes, header, sides, and the copy last.
MapImage ReadImage(const tinygltf::Model& model, size_t index) {
    const tinygltf::Image& image = model.images[index];
    const std::string at =
        "image " + std::to_string(index) + (image.name.empty() ? "" : " \"" + Printable(image.name) + "\"");
    if (image.bufferView < 0) {
        Refuse(at + ": not stored inside the file");
    }
    const std::string_view bytes = ViewBytes(model, image.bufferView, at);
    if (bytes.size() > MapLoader::kMaxPictureBytes) {
        Refuse(at + ": " + std::to_string(bytes.size()) + " bytes, more than the " +
               std::to_string(MapLoader::kMaxPictureBytes) + " a picture may have");
    }
    MapImage out;
    out.name = image.name;
    if (!ReadPictureSize(bytes, out.format, out.width, out.height)) {
        Refuse(at + ": not a PNG, JPEG or WebP picture");
    }
    if (out.width <= 0 || out.height <= 0 || out.width > MapLoader::kMaxPictureSide ||
        out.height > MapLoader::kMaxPictureSide) {
        Refuse(at + ": " + std::to_string(out.width) + "x" + std::to_string(out.height) +
               " pixels, outside 1.." + std::to_string(MapLoader::kMaxPictureSide) + " a side");
    }
    // A copy, because the model that owns the buffer is a local of LoadBytes and is gone once the
    // map is returned.
    out.bytes.assign(bytes.begin(), bytes.end());
    return out;
}

// ---------------------------------------------------------------------------------------------
// Extras

const tinygltf::Value* Extra(const tinygltf::Value& extras, const char* key) {
    // Null covers both a missing key and extras that are not an object. The Extra readers below
    // build on that: absent means unset, while present with the wrong type is refused, so a
    // mistake in the file is not passed over silently.
    if (!extras.IsObject() || !extras.Has(key)) {
        return nullptr;
    }
    return &extras.Get(key);
}

std::string ExtraString(const tinygltf::Value& extras, const char* key, const std::string& at) {
    const tinygltf::Value* value = Extra(extras, key);
    if (!value) {
        // A missing key and an empty text look the same to the caller, and both leave the default
        // in place.
        return {};
    }
    if (!value->IsString()) {
        Refuse(at + ": \"" + key + "\" is not a text");
    }
    return value->Get<std::string>();
}

std::optional<bool> ExtraBool(const tinygltf::Value& extras, const char* key, const std::string& at) {
    const tinygltf::Value* value = Extra(extras, key);
    if (!value) {
        return std::nullopt;
    }
    if (value->IsBool()) {
        return value->Get<bool>();
    }
    // Blender's exporter writes a true/false custom property as the number 1 or 0.
    if (value->IsNumber() && (value->GetNumberAsDouble() == 0.0 || value->GetNumberAsDouble() == 1.0)) {
        // Just 0 and 1 are taken as truth values. A 2 is refused with its number in the reason
        // instead of counting as true.
        return value->GetNumberAsDouble() == 1.0;
    }
    if (value->IsNumber()) {
        Refuse(at + ": \"" + key + "\" is " + Number(value->GetNumberAsDouble()) +
               ", not true or false (nor 1 or 0)");
    }
    Refuse(at + ": \"" + key + "\" is not true or false");
}

std::optional<double> ExtraNumber(const tinygltf::Value& extras, const char* key, const std::string& at,
                                  double min, double max) {
    const tinygltf::Value* value = Extra(extras, key);
    if (!value) {
        return std::nullopt;
    }
    // A NaN has to be caught here: both comparisons of the range test below are false for it, so
    // it would pass as a number in range. The bounds themselves are allowed.
    if (!value->IsNumber() || !std::isfinite(value->GetNumberAsDouble())) {
        Refuse(at + ": \"" + key + "\" is not a number");
    }
    const double v = value->GetNumberAsDouble();
    if (v < min || v > max) {
        Refuse(at + ": \"" + key + "\" is " + Number(v) + ", outside " + Number(min) + ".." + Number(max));
    }
    return v;
}

std::optional<int> ExtraWhole(const tinygltf::Value& extras, const char* key, const std::string& at, int min,
                              int max) {
    // The range is tested first, so the cast below cannot overflow an int. The number 3.0 is
    // accepted as 3, while 3.5 differs from its floor and is refused.
    const std::optional<double> v = ExtraNumber(extras, key, at, min, max);
    if (v && *v != std::floor(*v)) {
        Refuse(at + ": \"" + key + "\" is not a whole number");
    }
    return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
}

// The bounds hold for each component by itself. The result is in the file's axes as written;
// ReadSettings mirrors the sun's direction itself, and colours need no mirroring.
std::optional<Vec3> ExtraVec3(const tinygltf::Value& extras, const char* key, const std::string& at,
                              float min, float max) {
    const tinygltf::Value* value = Extra(extras, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->IsArray() || value->ArrayLen() != 3) {
        Refuse(at + ": \"" + key + "\" is not a list of three numbers");
    }
    Vec3 out;
    for (int i = 0; i < 3; ++i) {
        const tinygltf::Value& item = value->Get(i);
        if (!item.IsNumber() || !std::isfinite(item.GetNumberAsDouble()) || item.GetNumberAsDouble() < min ||
            item.GetNumberAsDouble() > max) {
            Refuse(at + ": \"" + key + "\" holds something other than numbers in " + Number(min) + ".." +
                   Number(max));
        }
        out[i] = static_cast<float>(item.GetNumberAsDouble());
    }
    return out;
}

std::string Lower(std::string text) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which bytes above 0x7F are where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The loot's type from its name in the loot's enumeration ("Weapon_4", "Jump", ...).
std::optional<int> LootTypeNamed(const std::string& name) {
    // The numbers have a gap for None: Weapon_1 to Weapon_19 are 1 to 19, None is 20, and
    // Weapon_20 therefore becomes 21. Upper and lower case matter, and an unknown name gives
    // nothing, which the caller refuses.
    if (name == "Jump") {
        return 0;
    }
    if (name == "None") {
        return 20;
    }
    if (name == "InfinitySpeed") {
        return 22;
    }
    if (name == "Wings") {
        return 23;
    }
    // One or two digits at most, so std::stoi cannot overflow. "Weapon_07" gives 7, while
    // "Weapon_0" and "Weapon_21" pass this test but match no slot below.
    if (name.rfind("Weapon_", 0) == 0 && name.size() > 7 && name.size() <= 9 &&
        std::all_of(name.begin() + 7, name.end(), [](unsigned char c) { return std::isdigit(c); })) {
        const int slot = std::stoi(name.substr(7));
        if (slot >= 1 && slot <= 19) {
            return slot;
        }
        if (slot == 20) {
            return 21; // after None
        }
    }
    return std::nullopt;
}

// A name that starts with `prefix`, followed by nothing, a separator or a digit ("WalkPoint",
// "WalkPoint.003", "WalkPoint_2"; not "WalkPointer").
bool NamedAs(const std::string& name, std::string_view prefix) {
    // A name shorter than the prefix compares as unequal. With the equal length handled next, the
    // character after the prefix is sure to exist.
    if (name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    if (name.size() == prefix.size()) {
        return true;
    }
    const unsigned char next = static_cast<unsigned char>(name[prefix.size()]);
    return next == '.' || next == '_' || next == ' ' || next == '-' || std::isdigit(next);
}

// The word after "Prefix." up to the next '.' ("Loot.Weapon_4.001" gives "Weapon_4").
std::string NamePart(const std::string& name, size_t prefixLength) {
    // Only a dot leads to a part: "Loot_Weapon_4" is a loot marker by NamedAs, yet gives an empty
    // text here. "Loot." does too, as nothing follows the dot.
    if (name.size() <= prefixLength + 1 || name[prefixLength] != '.') {
        return {};
    }
    const size_t end = name.find('.', prefixLength + 1);
    // For "Loot.Weapon_4.001" with a prefix length of 4, the part starts at 5 and the next dot is
    // at 13, so 13 - 4 - 1 = 8 characters are taken.
    return name.substr(prefixLength + 1,
                       end == std::string::npos ? std::string::npos : end - prefixLength - 1);
}

// Starts from the defaults of MapSettings and replaces what the scene's extras give. Colours that
// are absent stay unset, so a user of the settings can tell them from black.
MapSettings ReadSettings(const tinygltf::Value& extras) {
    const std::string at = "the scene's settings";
    MapSettings s;
    s.title = ExtraString(extras, "title", at);
    if (const std::string mode = ExtraString(extras, "mode", at); mode == "sandbox") {
        s.mode = MapMode::Sandbox;
    } else if (!mode.empty() && mode != "chase") {
        Refuse(at + ": \"mode\" is neither \"chase\" nor \"sandbox\"");
    }
    s.nextbots = ExtraWhole(extras, "nextbots", at, 0, 256).value_or(s.nextbots);
    s.humans = ExtraWhole(extras, "humans", at, 0, 256).value_or(s.humans);
    s.roundTime = ExtraWhole(extras, "roundTime", at, 1, 86400).value_or(s.roundTime);
    if (const tinygltf::Value* skins = Extra(extras, "skins")) {
        if (!skins->IsArray() || skins->ArrayLen() > 1024) {
            Refuse(at + ": \"skins\" is not a list of at most 1024 skin numbers");
        }
        for (size_t i = 0; i < skins->ArrayLen(); ++i) {
            const tinygltf::Value& skin = skins->Get(static_cast<int>(i));
            // Something that is not a number becomes -1 and fails the same test as a number out of
            // range.
            const double v = skin.IsNumber() ? skin.GetNumberAsDouble() : -1.0;
            // Written as a negated "is in range" so that NaN, for which every comparison is false,
            // is refused too. The floor test then rules out fractions.
            if (!(v >= 0.0 && v <= 1023.0) || v != std::floor(v)) {
                Refuse(at + ": \"skins\" entry " + std::to_string(i) + " is not a skin number (0..1023)");
            }
            s.skins.push_back(static_cast<int>(v));
        }
    }
    s.skyColor = ExtraVec3(extras, "skyColor", at, 0.0f, 64.0f);
    s.fogColor = ExtraVec3(extras, "fogColor", at, 0.0f, 64.0f);
    if (const auto density = ExtraNumber(extras, "fogDensity", at, 0.0, 10.0)) {
        s.fogDensity = static_cast<float>(*density);
    }
    s.ambientColor = ExtraVec3(extras, "ambientColor", at, 0.0f, 64.0f);
    s.sunColor = ExtraVec3(extras, "sunColor", at, 0.0f, 64.0f);
    if (const auto sun = ExtraVec3(extras, "sunDirection", at, -1e6f, 1e6f)) {
        // Normalising a vector of zero length would give NaN. The direction is mirrored like any
        // other vector from the file.
        if (glm::length(*sun) < 1e-6f) {
            Refuse(at + ": \"sunDirection\" has no direction");
        }
        s.sunDirection = glm::normalize(Mirror(*sun));
    }
    s.ambientSound = ExtraString(extras, "ambientSound", at);
    if (const auto killY = ExtraNumber(extras, "killY", at, -1e6, 1e6)) {
        s.killY = static_cast<float>(*killY);
    }
    if (const auto flyEnergy = ExtraNumber(extras, "flyEnergy", at, 0.0, 1.0)) {
        s.flyEnergy = static_cast<float>(*flyEnergy);
    }
    if (const auto exposure = ExtraNumber(extras, "exposure", at, 0.05, 20.0)) {
        s.exposure = static_cast<float>(*exposure);
    }
    s.sunShadows = ExtraBool(extras, "sunShadows", at).value_or(s.sunShadows);
    s.skyTopColor = ExtraVec3(extras, "skyTopColor", at, 0.0f, 64.0f);
    if (const auto disc = ExtraNumber(extras, "sunDisc", at, 0.0, 20.0)) {
        s.sunDisc = static_cast<float>(*disc);
    }
    return s;
}

// The image a texture draws. A WebP picture stands in the texture's EXT_texture_webp extension,
// with or without a PNG or JPEG fallback as its plain `source`; the game reads WebP, so the
// extension's picture wins.
int TextureSource(const tinygltf::Model& model, size_t texture) {
    // The texture index must have been checked by the caller, as ReadMaterial does.
    const tinygltf::Texture& entry = model.textures[texture];
    const std::string at = "texture " + std::to_string(texture);
    int source = entry.source;
    if (const auto it = entry.extensions.find("EXT_texture_webp"); it != entry.extensions.end()) {
        const tinygltf::Value* webp = Extra(it->second, "source");
        if (!webp || !webp->IsInt()) {
            Refuse(at + ": its EXT_texture_webp names no image as its \"source\"");
        }
        source = webp->GetNumberAsInt();
    }
    // Tests whichever picture was chosen, the plain one or the extension's. A texture that names
    // neither has a negative source and is refused here.
    if (source < 0 || static_cast<size_t>(source) >= model.images.size()) {
        Refuse(at + ": image " + std::to_string(source) + " does not exist");
    }
    return source;
}

MapMaterial ReadMaterial(const tinygltf::Model& model, size_t index) {
    const tinygltf::Material& material = model.materials[index];
    const std::string at = "material " + std::to_string(index);
    MapMaterial out;
    out.name = material.name;
    const auto& pbr = material.pbrMetallicRoughness;
    // Done before any factor is used: the clamp of the cutoff below cannot repair a NaN.
    if (!Finite(pbr.baseColorFactor) || !Finite(material.emissiveFactor) ||
        !std::isfinite(material.alphaCutoff)) {
        Refuse(at + ": a factor is not a finite number");
    }
    if (pbr.baseColorFactor.size() == 4) {
        out.baseColor = Vec4(pbr.baseColorFactor[0], pbr.baseColorFactor[1], pbr.baseColorFactor[2],
                             pbr.baseColorFactor[3]);
    }
    // A negative index means that the material has no texture, and the default of `image` stays.
    if (pbr.baseColorTexture.index >= 0) {
        const size_t texture = static_cast<size_t>(pbr.baseColorTexture.index);
        if (texture >= model.textures.size()) {
            Refuse(at + ": texture " + std::to_string(texture) + " does not exist");
        }
        // Holds the image's index, not the texture's. ReadModel keeps the images in the model's
        // order, so the number also fits the map's list.
        out.image = TextureSource(model, texture);
    }
    if (material.alphaMode == "MASK") {
        out.alpha = MapMaterial::Alpha::Mask;
    } else if (material.alphaMode == "BLEND") {
        out.alpha = MapMaterial::Alpha::Blend;
    }
    // A cutoff beyond the range of alpha is brought to its nearest end instead of being refused.
    out.alphaCutoff = static_cast<float>(std::clamp(material.alphaCutoff, 0.0, 1.0));
    out.doubleSided = material.doubleSided;
    float strength = 1.0f;
    if (const auto it = material.extensions.find("KHR_materials_emissive_strength");
        it != material.extensions.end()) {
        // Without the extension the factor is 1. An emissive colour of 0.5 with strength 4 gives
        // 2, so values above 1 are possible.
        strength = static_cast<float>(
            ExtraNumber(it->second, "emissiveStrength", at + " emissive strength", 0.0, 1e4).value_or(1.0));
    }
    if (material.emissiveFactor.size() == 3) {
        out.emissive =
            Vec3(material.emissiveFactor[0], material.emissiveFactor[1], material.emissiveFactor[2]) *
            strength;
    }
    // The presence of the extension is enough; what it holds is not read.
    out.unlit = material.extensions.count("KHR_materials_unlit") > 0;
    return out;
}

// Gives the node's transform relative to its parent in the file's axes. ReadModel multiplies these
// along the tree and mirrors the finished product.
Mat4 LocalMatrix(const tinygltf::Node& node, const std::string& at) {
    if (!Finite(node.matrix) || !Finite(node.translation) || !Finite(node.rotation) || !Finite(node.scale)) {
        Refuse(at + ": its transform holds a number that is not finite");
    }
    if (node.matrix.size() == 16) {
        Mat4 m;
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                // Both the file and glm go column by column, so values 12 to 14 of the file land
                // in m[3], the translation.
                m[c][r] = static_cast<float>(node.matrix[static_cast<size_t>(c * 4 + r)]);
            }
        }
        return m;
    }
    // Empty parts are allowed and count as no change. A matrix that is not empty but does not have
    // 16 values is refused rather than passed over for the other three.
    if ((!node.matrix.empty()) || (!node.translation.empty() && node.translation.size() != 3) ||
        (!node.rotation.empty() && node.rotation.size() != 4) ||
        (!node.scale.empty() && node.scale.size() != 3)) {
        Refuse(at + ": its transform has the wrong number of values");
    }
    Mat4 m(1.0f);
    if (!node.translation.empty()) {
        // The parts are multiplied on in the order translation, rotation, scale, so a point is
        // scaled first, then turned, then moved. Another order would swing or stretch the offset.
        m = glm::translate(m, Vec3(node.translation[0], node.translation[1], node.translation[2]));
    }
    if (!node.rotation.empty()) {
        // glTF stores x, y, z, w.
        Quat q(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
               static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]));
        // The conversion to a matrix expects length one, and other lengths would distort the mesh.
        // A quaternion of almost zero length has no direction to keep and counts as no rotation.
        const float length = glm::length(q);
        m = m * glm::mat4_cast(length > 1e-6f ? q / length : Quat(1, 0, 0, 0));
    }
    if (!node.scale.empty()) {
        m = glm::scale(m, Vec3(node.scale[0], node.scale[1], node.scale[2]));
    }
    return m;
}

MapMarker Marker(const tinygltf::Model& model, size_t index, const Mat4& toWorld) {
    MapMarker marker;
    marker.node = static_cast<int>(index);
    marker.name = model.nodes[index].name;
    marker.position = Vec3(toWorld[3]);
    // The columns are the node's axes with its scale in them. Each is brought to length one so
    // that the rest is a pure rotation. If the node is scaled to nothing along an axis, the marker
    // keeps its default rotation.
    const Vec3 x(toWorld[0]), y(toWorld[1]), z(toWorld[2]);
    if (glm::length(x) > 1e-6f && glm::length(y) > 1e-6f && glm::length(z) > 1e-6f) {
        marker.rotation = glm::normalize(
            glm::quat_cast(glm::mat3(glm::normalize(x), glm::normalize(y), glm::normalize(z))));
    }
    return marker;
}

// Adds the node to one of the map's marker lists, or does nothing if it has no role. A role in the
// extras comes first; the name is a fallback.
void ReadMarker(const tinygltf::Model& model, size_t index, const Mat4& toWorld, MapData& map) {
    const tinygltf::Node& node = model.nodes[index];
    const std::string at = NodeLabel(model, index);
    std::string role = ExtraString(node.extras, "role", at);
    // Names count just for nodes without a mesh, so a mesh that happens to be called "Prop_table"
    // stays scenery. With a role in its extras, a mesh node becomes a marker as well as being
    // placed.
    if (role.empty() && node.mesh < 0) {
        const std::pair<const char*, const char*> kPrefixes[] = {{"WalkPoint", "walkpoint"},
                                                                 {"PlayerSpawn", "spawn"},
                                                                 {"Loot", "loot"},
                                                                 {"Prop", "prop"},
                                                                 {"Light", "light"}};
        for (const auto& [prefix, named] : kPrefixes) {
            if (NamedAs(node.name, prefix)) {
                role = named;
                break;
            }
        }
    }
    if (role.empty()) {
        return;
    }
    const MapMarker marker = Marker(model, index, toWorld);
    if (role == "walkpoint") {
        map.walkPoints.push_back(marker);
    } else if (role == "spawn") {
        // The first spawn in the order of the tree wins and later ones are passed over. This is
        // one reason why ReadModel visits nodes in the file's order.
        if (!map.spawn) {
            map.spawn = marker;
        }
    } else if (role == "loot") {
        MapLoot loot{marker};
        std::optional<int> type;
        // Once the key is present the name is not consulted: a value that names no type is
        // refused, even if the node is called Loot.Weapon_4. Numbers 0 to 23 span the results of
        // LootTypeNamed.
        if (const tinygltf::Value* given = Extra(node.extras, "loot")) {
            if (given->IsString()) {
                type = LootTypeNamed(given->Get<std::string>());
            } else if (given->IsInt() && given->GetNumberAsInt() >= 0 && given->GetNumberAsInt() <= 23) {
                type = given->GetNumberAsInt();
            }
            if (!type) {
                Refuse(at +
                       ": \"loot\" names no loot type (Jump, Weapon_1 .. Weapon_20, InfinitySpeed, Wings)");
            }
        } else {
            // 4 is the length of "Loot", but the name's start is not compared: a node with the
            // role loot called "Item.Jump" gives Jump as well.
            type = LootTypeNamed(NamePart(node.name, 4));
            if (!type) {
                Refuse(at +
                       ": a loot marker needs a type: \"loot\" in its extras or a name like Loot.Weapon_4");
            }
        }
        loot.type = *type;
        loot.adPickup = ExtraBool(node.extras, "adPickup", at).value_or(false);
        map.loot.push_back(loot);
    } else if (role == "prop") {
        std::string kind = ExtraString(node.extras, "prop", at);
        if (kind.empty()) {
            // "Prop.GasTank.002" gives "GasTank", and the lower-casing below makes it match.
            // Without a kind in extras or name the text is empty and is refused.
            kind = NamePart(node.name, 4);
        }
        kind = Lower(kind);
        MapProp prop{marker};
        if (kind == "barrel") {
            prop.kind = MapProp::Kind::Barrel;
        } else if (kind == "gastank") {
            prop.kind = MapProp::Kind::GasTank;
        } else if (kind == "target") {
            prop.kind = MapProp::Kind::Target;
        } else if (kind == "crate") {
            prop.kind = MapProp::Kind::Crate;
        } else {
            Refuse(at + ": prop \"" + Printable(kind) + "\" is none of barrel, gastank, target, crate");
        }
        map.props.push_back(prop);
    } else if (role == "light") {
        MapLight light{marker};
        // Absent values leave the light's own defaults. The range starts at 0.1, so a light cannot
        // be given a reach of zero.
        light.color = ExtraVec3(node.extras, "color", at, 0.0f, 64.0f).value_or(light.color);
        light.hum = ExtraBool(node.extras, "hum", at).value_or(false);
        if (const auto range = ExtraNumber(node.extras, "range", at, 0.1, 100.0)) {
            light.range = static_cast<float>(*range);
        }
        if (const auto intensity = ExtraNumber(node.extras, "intensity", at, 0.0, 64.0)) {
            light.intensity = static_cast<float>(*intensity);
        }
        map.lights.push_back(light);
    } else {
        // A role someone wrote but misspelt is an error, where a name that fits no prefix is just
        // an ordinary node.
        Refuse(at + ": role \"" + Printable(role) + "\" is none of walkpoint, spawn, loot, prop, light");
    }
}

// ReadModel has checked the node's mesh index and that the matrix is finite. A collider that is
// missing or says "mesh" leaves the default kind.
MapMeshNode ReadMeshNode(const tinygltf::Model& model, size_t index, const Mat4& toWorld) {
    const tinygltf::Node& node = model.nodes[index];
    const std::string at = NodeLabel(model, index);
    MapMeshNode out;
    out.node = static_cast<int>(index);
    out.name = node.name;
    out.mesh = node.mesh;
    out.toWorld = toWorld;
    const std::string collider = ExtraString(node.extras, "collider", at);
    if (collider == "none") {
        out.collider = MapCollider::None;
    } else if (collider == "box") {
        out.collider = MapCollider::Box;
    } else if (!collider.empty() && collider != "mesh") {
        Refuse(at + ": collider \"" + Printable(collider) + "\" is none of none, box, mesh");
    }
    out.surface = ExtraString(node.extras, "surface", at);
    // No surface at all is accepted. A given one must match exactly, upper and lower case
    // included.
    if (!out.surface.empty() && out.surface != "Concrete" && out.surface != "Metal" &&
        out.surface != "Dirt" && out.surface != "Blood") {
        Refuse(at + ": surface \"" + Printable(out.surface) + "\" is none of Concrete, Metal, Dirt, Blood");
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// What a map costs in memory

// Bytes a map will take once read and built, counted from its headers and counts before anything
// is copied, expanded or decoded: pictures and primitives may share one buffer view or accessor,
// so a small file can name the same legal picture or mesh many times over.
struct MapCost {
    // The three sums are kept apart so that the refusal can say what takes the memory. They grow
    // in stages: pictures and meshes before anything is read, placed meshes during the walk
    // through the tree.
    uint64_t pictures = 0; // decoded RGBA, and the encoded bytes kept until then
    uint64_t meshes = 0;   // the loader's vertices and triangle lists, and its list of indices on the way
    uint64_t placed = 0;   // the scene build's world-space copy of each placed mesh

    // What the scene build makes of each placed vertex and index: a vertex to draw (position,
    // normal, uv, colour) and a collider point; a drawn and a collider index.
    static constexpr uint64_t kPlacedVertexBytes =
        sizeof(Vec3) * 2 + sizeof(Vec2) + sizeof(Vec4) + sizeof(Vec3);
    // With vectors of 12, 8 and 16 bytes a placed vertex costs 24 + 8 + 16 + 12 = 60 bytes and an
    // index 8, so a lone triangle of three vertices costs 3 * 60 + 3 * 8 = 204 for each time it is
    // placed.
    static constexpr uint64_t kPlacedIndexBytes = 2 * sizeof(uint32_t);

    uint64_t Total() const { return pictures + meshes + placed; }
    void Check(const std::string& at) const {
        if (Total() <= MapLoader::kMaxMemoryBytes) {
            return;
        }
        // Rounds up to whole megabytes, so that a sum one byte past the budget shows as more than
        // the budget and not as equal to it.
        const auto mb = [](uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB"; };
        // Counting stops at the first picture or placed mesh past the budget: what the rest
        // would add is not read.
        Refuse("it would take " + std::string(at.empty() ? "" : "at least ") + mb(Total()) +
               " in memory (pictures " + mb(pictures) + ", meshes " + mb(meshes) + ", placed meshes " +
               mb(placed) + "), more than the " + mb(MapLoader::kMaxMemoryBytes) + " a map may take" +
               (at.empty() ? "" : " (counted as far as " + at + ")"));
    }
};

// The elements of accessor `index`, if it is one the loader would go on to read; 0 for one it
// refuses (that refusal comes with its own reason, later).
uint64_t CountIfReadable(const tinygltf::Model& model, int index, size_t maxCount) {
    if (index < 0 || static_cast<size_t>(index) >= model.accessors.size()) {
        return 0;
    }
    const size_t count = model.accessors[static_cast<size_t>(index)].count;
    // A count above the cap gives zero instead of a huge product. ReadPrimitive refuses that
    // accessor later, so the missing bytes are not allocated.
    return count <= maxCount ? count : 0;
}

// Must follow what ReadPrimitive allocates; a new array there needs its bytes here. A square of 4
// vertices with uvs and 6 indices costs 4 * (24 + 8) = 128 for the vertices and (6 + 6) * 4 = 48
// for the indices, 176 in all.
uint64_t PrimitiveBytes(const tinygltf::Model& model, const tinygltf::Primitive& primitive) {
    const auto attribute = [&](const char* name) {
        const auto it = primitive.attributes.find(name);
        return it == primitive.attributes.end() ? -1 : it->second;
    };
    const uint64_t vertices = CountIfReadable(model, attribute("POSITION"), MapLoader::kMaxVertices);
    uint64_t perVertex = sizeof(Vec3) * 2; // positions, and normals read or made
    if (attribute("TEXCOORD_0") >= 0) {
        perVertex += sizeof(Vec2);
    }
    if (attribute("COLOR_0") >= 0) {
        perVertex += sizeof(Vec4);
    }
    // Without an index list ReadPrimitive writes out one index per vertex, so the vertices are
    // counted in its place.
    const uint64_t listed =
        primitive.indices >= 0 ? CountIfReadable(model, primitive.indices, MapLoader::kMaxIndices) : vertices;
    uint64_t triangles = 0;
    if (primitive.mode == TINYGLTF_MODE_TRIANGLES) {
        triangles = listed / 3;
    } else if (primitive.mode == TINYGLTF_MODE_TRIANGLE_STRIP ||
               primitive.mode == TINYGLTF_MODE_TRIANGLE_FAN) {
        triangles = listed >= 2 ? listed - 2 : 0;
    }
    // The indices are counted twice on purpose: the list as read and the triangle list made from
    // it exist at the same time. Dropped triangles are not known yet, so this is an upper bound.
    return vertices * perVertex + (listed + triangles * 3) * sizeof(uint32_t);
}

// Refuses as soon as the count passes the budget, so that reading the pictures' headers costs
// no more than the budget's worth of bytes however many pictures name the same ones.
MapCost CountBeforeReading(const tinygltf::Model& model) {
    MapCost cost;
    for (size_t i = 0; i < model.images.size(); ++i) {
        const tinygltf::Image& image = model.images[i];
        // Pictures that cannot be read are skipped and not refused, here and below, because
        // ReadImage gives the better reason afterwards.
        if (image.bufferView < 0 || static_cast<size_t>(image.bufferView) >= model.bufferViews.size()) {
            continue;
        }
        std::string_view bytes;
        try {
            bytes = ViewBytes(model, image.bufferView, "");
        } catch (const Refused&) {
            continue; // refused with its reason when the picture is read
        }
        // The encoded bytes are added and checked before the header is looked at, so many images
        // that name one large view run into the budget early.
        cost.pictures += sizeof(MapImage) + bytes.size();
        cost.Check("image " + std::to_string(i));
        MapImage::Format format = MapImage::Format::Png;
        int width = 0, height = 0;
        if (bytes.size() > MapLoader::kMaxPictureBytes || !ReadPictureSize(bytes, format, width, height) ||
            width <= 0 || height <= 0 || width > MapLoader::kMaxPictureSide ||
            height > MapLoader::kMaxPictureSide) {
            continue;
        }
        // Four bytes per pixel: a picture of 1024 x 1024 adds 4,194,304 bytes. The factors are
        // widened to 64 bits before they are multiplied.
        cost.pictures += uint64_t(width) * uint64_t(height) * 4u;
        cost.Check("image " + std::to_string(i));
    }
    for (const tinygltf::Mesh& mesh : model.meshes) {
        for (const tinygltf::Primitive& primitive : mesh.primitives) {
            cost.meshes += sizeof(MapPrimitive) + PrimitiveBytes(model, primitive);
        }
    }
    cost.Check("");
    return cost;
}

// `decodedBytes`: what the geometry decoder made of compressed views and primitives (counted
// with the meshes).
MapData ReadModel(const tinygltf::Model& model, const std::string& name, uint64_t decodedBytes) {
    MapData map;
    map.file = name;
    // A second look at what the JSON check already refuses, this time at the parsed model.
    for (const tinygltf::Buffer& buffer : model.buffers) {
        if (!buffer.uri.empty()) {
            Refuse("a buffer refers to data outside the file");
        }
    }
    MapCost cost = CountBeforeReading(model);
    // The decoder's bytes are already in memory but unknown to the count above, so the sum is
    // tested once more.
    cost.meshes += decodedBytes;
    cost.Check("");
    for (size_t i = 0; i < model.images.size(); ++i) {
        map.images.push_back(ReadImage(model, i));
    }
    for (size_t i = 0; i < model.materials.size(); ++i) {
        map.materials.push_back(ReadMaterial(model, i));
    }
    for (size_t m = 0; m < model.meshes.size(); ++m) {
        MapMesh mesh;
        mesh.name = model.meshes[m].name;
        // Starts with the bounds turned inside out, so that the first vertex sets both ends. A
        // start at zero would draw the origin into each mesh's box.
        mesh.boundsMin = Vec3(std::numeric_limits<float>::max());
        mesh.boundsMax = Vec3(-std::numeric_limits<float>::max());
        for (size_t p = 0; p < model.meshes[m].primitives.size(); ++p) {
            mesh.primitives.push_back(ReadPrimitive(model, m, p, model.meshes[m].primitives[p]));
            for (const Vec3& v : mesh.primitives.back().positions) {
                mesh.boundsMin = glm::min(mesh.boundsMin, v);
                mesh.boundsMax = glm::max(mesh.boundsMax, v);
            }
        }
        // Without a vertex the inverted bounds would remain, so they become an empty box at the
        // origin.
        if (mesh.primitives.empty()) {
            mesh.boundsMin = mesh.boundsMax = Vec3(0.0f);
        }
        map.meshes.push_back(std::move(mesh));
    }

    // The node tree: every child index exists, no node is reached twice (a cycle or a second
    // parent), and it is at most kMaxNodeDepth deep.
    const size_t nodeCount = model.nodes.size();
    std::vector<bool> isChild(nodeCount, false);
    for (size_t i = 0; i < nodeCount; ++i) {
        for (const int child : model.nodes[i].children) {
            if (child < 0 || static_cast<size_t>(child) >= nodeCount) {
                Refuse(NodeLabel(model, i) + ": child " + std::to_string(child) + " does not exist");
            }
            isChild[static_cast<size_t>(child)] = true;
        }
        // Lets the walk below index the map's meshes by this number without a test.
        if (model.nodes[i].mesh >= 0 && static_cast<size_t>(model.nodes[i].mesh) >= model.meshes.size()) {
            Refuse(NodeLabel(model, i) + ": mesh " + std::to_string(model.nodes[i].mesh) + " does not exist");
        }
    }
    std::vector<int> roots;
    const tinygltf::Value* sceneExtras = nullptr;
    if (!model.scenes.empty()) {
        // A missing default scene, or one that does not exist, falls back to the first. Nodes of
        // other scenes are not placed.
        const size_t scene =
            model.defaultScene >= 0 && static_cast<size_t>(model.defaultScene) < model.scenes.size()
                ? static_cast<size_t>(model.defaultScene)
                : 0;
        roots = model.scenes[scene].nodes;
        sceneExtras = &model.scenes[scene].extras;
        map.sceneName = model.scenes[scene].name;
        for (const int root : roots) {
            if (root < 0 || static_cast<size_t>(root) >= nodeCount) {
                Refuse("scene " + std::to_string(scene) + ": node " + std::to_string(root) +
                       " does not exist");
            }
        }
    } else {
        // A file without scenes is walked from the nodes that no other node names as its child,
        // and its settings stay at their defaults.
        for (size_t i = 0; i < nodeCount; ++i) {
            if (!isChild[i]) {
                roots.push_back(static_cast<int>(i));
            }
        }
    }
    if (sceneExtras) {
        map.settings = ReadSettings(*sceneExtras);
    }
    // A title some exporters put on the file as a whole; only ever shown, so one that is no text
    // is passed over rather than refusing the map.
    if (const tinygltf::Value* title = Extra(model.asset.extras, "title"); title && title->IsString()) {
        map.assetTitle = title->Get<std::string>();
    }

    struct Visit {
        size_t node;
        // Stays unmirrored, so that a child's matrix can be multiplied on directly; each node
        // mirrors just its own finished product.
        Mat4 parentToWorld; // glTF axes
        int depth;
    };
    // The walk uses a stack of its own instead of recursion. A node is marked when it is visited,
    // so a cycle is refused at the second visit and the loop ends after at most one pass over the
    // nodes.
    std::vector<bool> reached(nodeCount, false);
    std::vector<Visit> stack;
    // Pushed backwards because the last one in is the first one out, which keeps the file's order.
    // The children below are handled the same way.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        stack.push_back({static_cast<size_t>(*it), Mat4(1.0f), 1});
    }
    size_t placedVertices = 0, placedIndices = 0;
    map.boundsMin = Vec3(std::numeric_limits<float>::max());
    map.boundsMax = Vec3(-std::numeric_limits<float>::max());
    while (!stack.empty()) {
        // Taken as a copy: the pop destroys the entry, and the children pushed below may move the
        // stack's memory.
        const Visit visit = stack.back();
        stack.pop_back();
        const std::string at = NodeLabel(model, visit.node);
        if (reached[visit.node]) {
            Refuse(at + " is reached twice in the node tree (a cycle, or two parents)");
        }
        reached[visit.node] = true;
        if (visit.depth > MapLoader::kMaxNodeDepth) {
            Refuse(at + " lies deeper than " + std::to_string(MapLoader::kMaxNodeDepth) +
                   " levels in the node tree");
        }
        const tinygltf::Node& node = model.nodes[visit.node];
        const Mat4 toWorldFile = visit.parentToWorld * LocalMatrix(node, at);
        const Mat4 toWorld = MirrorMatrix(toWorldFile);
        // Finite parts can still overflow when they are multiplied along the tree. k / 4 is the
        // column and k % 4 the row.
        for (int k = 0; k < 16; ++k) {
            if (!std::isfinite(toWorld[k / 4][k % 4])) {
                Refuse(at + ": its place in the world is not finite");
            }
        }
        if (node.mesh >= 0) {
            MapMeshNode placed = ReadMeshNode(model, visit.node, toWorld);
            const MapMesh& mesh = map.meshes[static_cast<size_t>(node.mesh)];
            for (const MapPrimitive& primitive : mesh.primitives) {
                // Counted per placement, not per mesh: one mesh of 1000 vertices placed by ten
                // nodes counts as 10,000, since the scene build copies it for each.
                placedVertices += primitive.positions.size();
                placedIndices += primitive.indices.size();
                cost.placed += primitive.positions.size() * MapCost::kPlacedVertexBytes +
                               primitive.indices.size() * MapCost::kPlacedIndexBytes;
            }
            if (placedVertices > MapLoader::kMaxVertices || placedIndices > MapLoader::kMaxIndices) {
                Refuse("the placed meshes hold more than " + std::to_string(MapLoader::kMaxVertices) +
                       " vertices or " + std::to_string(MapLoader::kMaxIndices) + " indices (at " + at + ")");
            }
            // Tested at each node, so that a mesh named by very many nodes is stopped at the first
            // one past the budget.
            cost.Check(at);
            if (!mesh.primitives.empty()) {
                for (int corner = 0; corner < 8; ++corner) {
                    // Each bit of `corner` picks the low or high end of one axis: 5 is 101 in
                    // binary and gives high x, low y, high z. All eight are needed because a
                    // turned box can have its extremes at any of them.
                    const Vec3 local((corner & 1) ? mesh.boundsMax.x : mesh.boundsMin.x,
                                     (corner & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                                     (corner & 4) ? mesh.boundsMax.z : mesh.boundsMin.z);
                    const Vec3 world(toWorld * Vec4(local, 1.0f));
                    map.boundsMin = glm::min(map.boundsMin, world);
                    map.boundsMax = glm::max(map.boundsMax, world);
                }
            }
            map.meshNodes.push_back(std::move(placed));
        }
        // Also called for nodes with a mesh, since their extras may give them a role.
        ReadMarker(model, visit.node, toWorld, map);
        for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) {
            stack.push_back({static_cast<size_t>(*child), toWorldFile, visit.depth + 1});
        }
    }
    // Needs one placed mesh that has primitives and a collider. That also means that the map's
    // bounds are no longer the inverted start values when the map is returned.
    const bool standable =
        std::any_of(map.meshNodes.begin(), map.meshNodes.end(), [&](const MapMeshNode& node) {
            return node.collider != MapCollider::None &&
                   !map.meshes[static_cast<size_t>(node.mesh)].primitives.empty();
        });
    if (!standable) {
        Refuse("no mesh with a collider: nothing to stand on");
    }
    return map;
}

} // namespace

// Reads the file with the size cap already applied and hands its text to LoadBytes. A failure to
// read comes back in the result, like a refusal.
MapLoadResult MapLoader::LoadFile(const std::filesystem::path& file) {
    const std::string name = file.string();
    const engine::PlayerFileRead read = engine::ReadPlayerFile(file, kMaxFileBytes);
    switch (read.status) {
    case engine::PlayerFileRead::Status::Missing:
        return {std::nullopt, name + ": no such file"};
    case engine::PlayerFileRead::Status::Failed:
        return {std::nullopt, read.error};
    case engine::PlayerFileRead::Status::Read:
        break;
    }
    return LoadBytes(read.text, name);
}

// The result holds either a map with an empty text or no map with the reason. The exceptions of
// the steps below end here and do not reach the caller.
MapLoadResult MapLoader::LoadBytes(std::string_view bytes, const std::string& name) {
    try {
        if (bytes.size() > kMaxFileBytes) {
            Refuse(std::to_string(bytes.size()) + " bytes, more than the " + std::to_string(kMaxFileBytes) +
                   " a map may have");
        }
        const Chunks chunks = CheckContainer(bytes);
        std::optional<MapGeometryDecoder::Result> decoded;
        if (CheckJson(chunks.json)) {
            try {
                // The three limits are given by position, in the order of
                // MapGeometryDecoder::Limits: vertices, indices, decoded bytes.
                decoded = MapGeometryDecoder::Decode(chunks.json, chunks.bin,
                                                     {kMaxVertices, kMaxIndices, kMaxMemoryBytes});
            } catch (const MapDecodeError& error) {
                // Passed on as a Refused, so that the reason gets the file's name in front and is
                // not reported as a failure of the library.
                Refuse(error.what());
            }
        }
        // The library reads the file itself, or what the decoder made of it.
        const std::string placeholder = decoded ? PlaceholderGlb(decoded->json, chunks.bin) : std::string();
        const std::string_view read = decoded ? std::string_view(placeholder) : bytes;

        tinygltf::TinyGLTF reader;
        // Both hooks must be set before the load. Otherwise the library would use its own ways to
        // decode pictures and open files.
        reader.SetImageLoader(&KeepPictureForLater, nullptr);
        reader.SetFsCallbacks(tinygltf::FsCallbacks{&NoFileExists, &NoExpand, &NoRead, &NoWrite, nullptr});
        tinygltf::Model model;
        std::string error, warning;
        if (!reader.LoadBinaryFromMemory(&model, &error, &warning,
                                         reinterpret_cast<const unsigned char*>(read.data()),
                                         static_cast<unsigned int>(read.size()), "")) {
            // The library may report several lines. They are joined into one for the log, and
            // trailing spaces are removed so that a message of nothing but line breaks counts as
            // empty.
            std::replace_if(
                error.begin(), error.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
            while (!error.empty() && error.back() == ' ') {
                error.pop_back();
            }
            Refuse(error.empty() ? "not a readable glTF file" : Printable(error, 200));
        }
        if (decoded) {
            // The buffers are matched by index alone, so a different number would give views the
            // wrong bytes.
            if (model.buffers.size() != decoded->buffers.size()) {
                Refuse("its buffers could not be read"); // the decoder wrote each one
            }
            // When the first buffer is the file's binary part the library has filled it, and the
            // decoder's entry for it is empty. Starting at 0 would replace the data with nothing.
            for (size_t i = decoded->firstIsBinary ? 1 : 0; i < model.buffers.size(); ++i) {
                // Must happen before ReadModel, because ViewBytes tests ranges against the real
                // sizes and the placeholders are one byte long.
                model.buffers[i].data = std::move(decoded->buffers[i]);
            }
        }
        return {ReadModel(model, name, decoded ? decoded->decodedBytes : 0), {}};
    } catch (const Refused& refused) {
        // This handler has to come before the general one. Refused is also a std::exception and
        // would otherwise lose its plain wording.
        return {std::nullopt, name + ": " + refused.what()};
    } catch (const std::exception& error) {
        // The library's own failures (a bad allocation, a JSON type error) end up here.
        return {std::nullopt, name + ": not a readable glTF file (" + Printable(error.what(), 120) + ")"};
    }
}

} // namespace content
