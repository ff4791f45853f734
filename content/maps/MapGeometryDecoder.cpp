/*
 * Turns a glTF JSON text with compressed geometry into one that names plain buffers, handing back
 * the decompressed bytes beside it. Decode parses the text and drives one Decoder, which edits the
 * parsed document in place while it gathers buffers whose positions match the indices written into
 * the JSON. The same two walks, buffer views and then mesh primitives, run twice: first to check
 * and add up sizes with the document left as it was, then to decode and rewrite it. A shared flag
 * tells the walks which pass they are in. Whatever does not add up is thrown as a MapDecodeError
 * naming the element at fault.
 */
#include "content/maps/MapGeometryDecoder.h"

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include <draco/compression/decode.h>
#include <meshoptimizer.h>
#include <nlohmann/json.hpp>

namespace content {

namespace {

using nlohmann::json;

constexpr const char* kMeshopt = "EXT_meshopt_compression";
constexpr const char* kDraco = "KHR_draco_mesh_compression";
// The numbers glTF writes for an accessor's componentType; they are compared with the file's
// values and written back into it, so they cannot be renumbered.
constexpr int kByte = 5120;
constexpr int kUnsignedByte = 5121;
constexpr int kShort = 5122;
constexpr int kUnsignedShort = 5123;
constexpr int kUnsignedInt = 5125;
constexpr int kFloat = 5126;
// glTF's primitive mode for separate triangles, which is also the mode of a primitive that names
// none.
constexpr int kTriangles = 4;

// Being noreturn, it lets callers end a branch here without a return value, and lets the code
// after a check rely on that check having passed.
[[noreturn]] void Refuse(const std::string& reason) {
    throw MapDecodeError(reason);
}

// A whole number at `key` of `object` in 0..max, or `fallback` when there is none.
uint64_t Whole(const json& object, const char* key, const std::string& at, uint64_t max,
               std::optional<uint64_t> fallback = std::nullopt) {
    const auto it = object.find(key);
    if (it == object.end()) {
        if (!fallback) {
            Refuse(at + ": no \"" + key + "\"");
        }
        return *fallback;
    }
    // A parsed 7 is stored as unsigned, but an int assigned in code is stored as signed, so the
    // second half is needed: the byteOffset of 0 that DecodeMeshoptView writes is read back
    // through here when a Draco primitive uses that view. A value such as 7.0 is a float to the
    // JSON library and is refused.
    if (!it->is_number_unsigned() && !(it->is_number_integer() && it->get<int64_t>() >= 0)) {
        Refuse(at + ": \"" + key + "\" is not a whole number of 0 or more");
    }
    const uint64_t value = it->get<uint64_t>();
    if (value > max) {
        Refuse(at + ": \"" + key + "\" is " + std::to_string(value) + ", more than " + std::to_string(max));
    }
    return value;
}

// A missing key gives the fallback, while a key holding something other than a string is refused.
// Callers that need the key pass "" and let their own check of the allowed words refuse it.
std::string Text(const json& object, const char* key, const std::string& at, const char* fallback) {
    const auto it = object.find(key);
    if (it == object.end()) {
        return fallback;
    }
    if (!it->is_string()) {
        Refuse(at + ": \"" + key + "\" is not a text");
    }
    return it->get<std::string>();
}

// Null when the object lacks the extension or its "extensions" is not an object. The value found
// may be of any JSON type, so callers test it before reading keys. The pointer reaches into the
// document and dies when DropExtension removes the entry.
const json* Extension(const json& object, const char* name) {
    const auto extensions = object.find("extensions");
    if (extensions == object.end() || !extensions->is_object()) {
        return nullptr;
    }
    const auto it = extensions->find(name);
    return it == extensions->end() ? nullptr : &*it;
}

// Call it only where Extension has found the name, since operator[] would otherwise add an
// "extensions" key. The key itself goes once its last entry is gone, so a rewritten element looks
// like one that was never compressed.
void DropExtension(json& object, const char* name) {
    json& extensions = object["extensions"];
    extensions.erase(name);
    if (extensions.empty()) {
        object.erase("extensions");
    }
}

// A short printable form of a name from the file or of a decoder's message, for a log line.
std::string Printable(const std::string& text, size_t maxLength = 32) {
    std::string out;
    for (const char c : text.substr(0, maxLength)) {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative
        // there, pass for a control character and become '?'.
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    }
    return text.size() > maxLength ? out + "..." : out;
}

// Holds the document being rewritten and the buffers made for it, for a single Decode call. The
// order is fixed: both walks, StartDecoding, both walks again, then Finish once, as Finish moves
// the buffers out. After an exception the document may be half rewritten and is of no further use.
class Decoder {
public:
    Decoder(json& doc, std::string_view bin, const MapGeometryDecoder::Limits& limits)
        : doc_(doc), limits_(limits) {
        ReadBuffers(bin);
    }

    // Runs in both passes. The counting pass leaves the extension on each view, which is how the
    // decoding pass finds the same views again; decoding a view changes it in place and adds none
    // to the list, so the loop's bounds hold.
    void DecodeMeshoptViews() {
        const auto found = doc_.find("bufferViews");
        if (found == doc_.end() || !found->is_array()) {
            return; // the glTF reader refuses a list that is not one
        }
        json& views = *found;
        for (size_t v = 0; v < views.size(); ++v) {
            if (views[v].is_object() && Extension(views[v], kMeshopt)) {
                DecodeMeshoptView(views[v], v);
            }
        }
    }

    // Runs in both passes like the view walk. Decoding appends to the buffer view list but not to
    // the meshes or primitives, so the references held here stay good.
    void DecodeDracoPrimitives() {
        const auto found = doc_.find("meshes");
        if (found == doc_.end() || !found->is_array()) {
            return;
        }
        json& meshes = *found;
        for (size_t m = 0; m < meshes.size(); ++m) {
            if (!meshes[m].is_object() || !meshes[m].contains("primitives") ||
                !meshes[m]["primitives"].is_array()) {
                continue; // the glTF reader refuses it with its reason
            }
            json& primitives = meshes[m]["primitives"];
            for (size_t p = 0; p < primitives.size(); ++p) {
                if (primitives[p].is_object() && Extension(primitives[p], kDraco)) {
                    DecodeDracoPrimitive(primitives[p],
                                         "mesh " + std::to_string(m) + " primitive " + std::to_string(p));
                }
            }
        }
    }

    MapGeometryDecoder::Result Finish() {
        // The first buffer stays the binary part, which the glTF reader copies as it does for
        // any file (pictures are found there); every other one a placeholder it copies one byte
        // of, the bytes handed over after it has read the JSON.
        json buffers = json::array();
        for (size_t i = 0; i < buffers_.size(); ++i) {
            buffers.push_back({{"byteLength", i == 0 && firstIsBinary_ ? binary_.size() : 1}});
        }
        if (buffers_.empty()) {
            doc_.erase("buffers");
        } else {
            doc_["buffers"] = std::move(buffers);
        }
        MapGeometryDecoder::Result result;
        // The dump must come after the buffer list has been replaced above, so that the lengths in
        // the text are those of the placeholders.
        result.json = doc_.dump();
        // Entry i belongs to buffer i of the JSON. An entry is empty for the binary part and for a
        // fallback buffer, since neither has bytes made here.
        result.buffers = std::move(buffers_);
        result.firstIsBinary = firstIsBinary_;
        result.decodedBytes = decoded_;
        return result;
    }

    // Gives every buffer of the file one entry in buffers_, even when it holds no bytes, so that
    // the file's own indices stay right and decoded buffers are numbered after them. A file
    // without buffers leaves the list empty.
    void ReadBuffers(std::string_view bin) {
        const auto it = doc_.find("buffers");
        if (it == doc_.end()) {
            return;
        }
        if (!it->is_array()) {
            Refuse("\"buffers\" is not a list");
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const json& buffer = (*it)[i];
            const std::string at = "buffer " + std::to_string(i);
            if (!buffer.is_object()) {
                Refuse(at + " is not an object");
            }
            const uint64_t length = Whole(buffer, "byteLength", at, UINT32_MAX);
            const json* meshopt = Extension(buffer, kMeshopt);
            if (meshopt && meshopt->is_object() && meshopt->value("fallback", false)) {
                // Stands in for the uncompressed bytes, which this reader makes itself.
                buffers_.emplace_back();
                fallbacks_.insert(i);
            } else if (i == 0) {
                // The binary part may be longer than the buffer, as a GLB pads its chunk to a
                // multiple of 4 bytes; only a shorter one is refused. The padding is cut off, so
                // Range does not reach into it.
                if (length > bin.size()) {
                    Refuse(at + ": " + std::to_string(length) + " bytes, more than the " +
                           std::to_string(bin.size()) + " of the file's binary part");
                }
                binary_ = bin.substr(0, static_cast<size_t>(length));
                firstIsBinary_ = true;
                buffers_.emplace_back(); // the glTF reader's own copy stands
            } else {
                Refuse(at + " has no data: only the first buffer lies in the file's binary part");
            }
        }
    }

    // Bytes `offset`..`offset + length` of buffer `index`, checked.
    std::string_view Range(uint64_t index, uint64_t offset, uint64_t length, const std::string& at) const {
        if (index >= buffers_.size()) {
            Refuse(at + ": buffer " + std::to_string(index) + " does not exist");
        }
        if (fallbacks_.count(index)) {
            Refuse(at + ": buffer " + std::to_string(index) + " is a fallback with no data");
        }
        const std::string_view data =
            index == 0 && firstIsBinary_
                ? binary_
                : std::string_view(reinterpret_cast<const char*>(buffers_[index].data()),
                                   buffers_[index].size());
        // Subtracting after the first test avoids a sum that could wrap. For a buffer of 100
        // bytes, offset 90 with length 10 passes, length 11 is refused, and offset 100 passes only
        // with length 0.
        if (offset > data.size() || length > data.size() - offset) {
            Refuse(at + ": bytes " + std::to_string(offset) + " to " + std::to_string(offset + length) +
                   " lie outside buffer " + std::to_string(index) + " of " + std::to_string(data.size()) +
                   " bytes");
        }
        return data.substr(static_cast<size_t>(offset), static_cast<size_t>(length));
    }

    // Everything is counted in a first pass that decodes nothing, so that a file asking for more
    // than the budget is refused before the first byte is made.
    void StartDecoding() {
        counting_ = false;
        // The counting pass has entered each accessor it met; without this, Accessor would refuse
        // the same ones in the decoding pass as decoded twice.
        rewritten_.clear();
    }

private:
    // Adds to the total only while counting, so the second pass does not double it and the total
    // is what Finish reports. The limit itself is still allowed. The shift turns bytes into MB for
    // the message: 268435456 >> 20 is 256.
    void Spend(uint64_t bytes, const std::string& at) {
        if (!counting_) {
            return;
        }
        decoded_ += bytes;
        if (decoded_ > limits_.maxDecodedBytes) {
            Refuse(at + ": the decompressed geometry would take more than " +
                   std::to_string(limits_.maxDecodedBytes >> 20) + " MB");
        }
    }

    // A new buffer holding `bytes`; returns its index.
    size_t AddBuffer(std::vector<unsigned char> bytes) {
        // The new index is one past the buffers so far: in a file with two buffers, the first
        // decoded one becomes buffer 2. Growing the list moves the inner vectors without moving
        // their bytes, so views from Range into earlier buffers stay valid.
        buffers_.push_back(std::move(bytes));
        return buffers_.size() - 1;
    }

    // Checks the extension's numbers in both passes, but stops before allocating while counting.
    // When decoding, it unpacks into a new buffer, undoes the filter, and points the view at the
    // result, whose index stays the same so that accessors using it need no change.
    void DecodeMeshoptView(json& view, size_t index) {
        const std::string at = "buffer view " + std::to_string(index) + " (" + kMeshopt + ")";
        const json& ext = *Extension(view, kMeshopt);
        if (!ext.is_object()) {
            Refuse(at + ": the extension is not an object");
        }
        const std::string mode = Text(ext, "mode", at, "");
        const std::string filter = Text(ext, "filter", at, "NONE");
        const uint64_t count = Whole(ext, "count", at, UINT32_MAX);
        const uint64_t stride = Whole(ext, "byteStride", at, 256);
        const uint64_t source = Whole(ext, "buffer", at, UINT32_MAX);
        const uint64_t offset = Whole(ext, "byteOffset", at, UINT32_MAX, 0);
        const uint64_t length = Whole(ext, "byteLength", at, UINT32_MAX);
        if (count == 0) {
            Refuse(at + ": no elements");
        }
        // What the decoder takes for granted is checked here: it would assert or overrun.
        if (mode == "ATTRIBUTES") {
            if (stride == 0 || stride % 4 != 0) {
                Refuse(at + ": stride " + std::to_string(stride) + " is not a multiple of 4 up to 256");
            }
            if (count > limits_.maxVertices) {
                Refuse(at + ": " + std::to_string(count) + " elements, more than the " +
                       std::to_string(limits_.maxVertices) + " allowed");
            }
        } else if (mode == "TRIANGLES" || mode == "INDICES") {
            if (stride != 2 && stride != 4) {
                Refuse(at + ": indices of " + std::to_string(stride) + " bytes, not 2 or 4");
            }
            if (count > limits_.maxIndices) {
                Refuse(at + ": " + std::to_string(count) + " indices, more than the " +
                       std::to_string(limits_.maxIndices) + " allowed");
            }
            if (mode == "TRIANGLES" && count % 3 != 0) {
                Refuse(at + ": " + std::to_string(count) + " indices, not whole triangles");
            }
        } else {
            Refuse(at + ": mode \"" + Printable(mode) + "\" is none of ATTRIBUTES, TRIANGLES, INDICES");
        }
        if (filter != "NONE") {
            if (mode != "ATTRIBUTES") {
                Refuse(at + ": filter \"" + Printable(filter) + "\" on indices");
            }
            // Whether the filter takes this element size. EXPONENTIAL works on 4-byte values, and
            // the ATTRIBUTES check has already made the stride a multiple of 4. An unknown name
            // also gives false here, so the name is tested first to give the right reason.
            const bool fits = (filter == "OCTAHEDRAL" && (stride == 4 || stride == 8)) ||
                              (filter == "QUATERNION" && stride == 8) || filter == "EXPONENTIAL";
            if (filter != "OCTAHEDRAL" && filter != "QUATERNION" && filter != "EXPONENTIAL") {
                Refuse(at + ": filter \"" + Printable(filter) +
                       "\" is none of NONE, OCTAHEDRAL, QUATERNION, EXPONENTIAL");
            }
            if (!fits) {
                Refuse(at + ": filter " + filter + " does not take elements of " + std::to_string(stride) +
                       " bytes");
            }
        }
        const uint64_t size = count * stride; // at most 2^32 * 256: no overflow
        // The view's own length is optional here, but one that is present must agree, since
        // accessors were laid out against it. For example, 100 elements of stride 12 must say
        // 1200.
        if (const auto own = view.find("byteLength"); own != view.end() && *own != json(size)) {
            Refuse(at + ": its byteLength is not the " + std::to_string(count) + " x " +
                   std::to_string(stride) + " bytes it decodes to");
        }
        // Done while counting too, so a source range outside its buffer is refused before anything
        // is decompressed.
        const std::string_view packed = Range(source, offset, length, at);
        Spend(size, at);
        if (counting_) {
            return;
        }
        std::vector<unsigned char> out(static_cast<size_t>(size));
        const auto* in = reinterpret_cast<const unsigned char*>(packed.data());
        int status = 0;
        if (mode == "ATTRIBUTES") {
            status = meshopt_decodeVertexBuffer(out.data(), count, stride, in, packed.size());
        } else if (mode == "TRIANGLES") {
            status = meshopt_decodeIndexBuffer(out.data(), count, stride, in, packed.size());
        } else {
            status = meshopt_decodeIndexSequence(out.data(), count, stride, in, packed.size());
        }
        if (status != 0) {
            Refuse(at + ": the compressed data does not decode (error " + std::to_string(status) + ")");
        }
        // The filters work in place on the unpacked elements, so they can run only after the
        // decoder has succeeded, and before the bytes are handed over.
        if (filter == "OCTAHEDRAL") {
            meshopt_decodeFilterOct(out.data(), count, stride);
        } else if (filter == "QUATERNION") {
            meshopt_decodeFilterQuat(out.data(), count, stride);
        } else if (filter == "EXPONENTIAL") {
            meshopt_decodeFilterExp(out.data(), count, stride);
        }
        view["buffer"] = AddBuffer(std::move(out));
        view["byteOffset"] = 0;
        view["byteLength"] = size;
        if (mode == "ATTRIBUTES") {
            view["byteStride"] = stride;
        } else {
            // glTF gives byteStride a meaning only for vertex attribute views; indices are read
            // tightly packed.
            view.erase("byteStride");
        }
        // Comes last because it destroys the object that ext refers to.
        DropExtension(view, kMeshopt);
    }

    // The accessor at `index`, checked to exist; its element count and components.
    json& Accessor(uint64_t index, const std::string& at) {
        const auto found = doc_.find("accessors");
        if (found == doc_.end() || !found->is_array() || index >= found->size() ||
            !(*found)[index].is_object()) {
            Refuse(at + ": accessor " + std::to_string(index) + " does not exist");
        }
        json& accessors = *found;
        // Each accessor may take decoded data once per pass, for attributes and indices alike. A
        // second primitive, or a second attribute name, sharing it would redirect it away from the
        // data it was first given.
        if (!rewritten_.insert(index).second) {
            Refuse(at + ": accessor " + std::to_string(index) + " is decoded twice");
        }
        // Stays valid through the decoding of a primitive, because Replace grows the buffer view
        // list and not this one.
        return accessors[index];
    }

    // The number of values in one element. Matrix types are refused with the unknown ones, which
    // keeps the result within 1..4 and so within the int8_t that Values casts it to.
    static int Components(const json& accessor, const std::string& at) {
        const std::string type = Text(accessor, "type", at, "");
        const std::map<std::string, int> kinds = {{"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4}};
        const auto it = kinds.find(type);
        if (it == kinds.end()) {
            Refuse(at + ": element type \"" + Printable(type) + "\" is not one read here");
        }
        return it->second;
    }

    static uint64_t ComponentBytes(int componentType) {
        // The last case, 4, stands for float: DecodeDracoPrimitive lets no other 4-byte type
        // through for attributes.
        return componentType == kByte || componentType == kUnsignedByte     ? 1
               : componentType == kShort || componentType == kUnsignedShort ? 2
                                                                            : 4;
    }

    // Every vertex's value of `attribute` as `T`, packed.
    template <typename T>
    static std::vector<unsigned char> Values(const draco::PointAttribute& attribute, uint32_t vertices,
                                             int components, const std::string& at) {
        std::vector<unsigned char> bytes(size_t(vertices) * size_t(components) * sizeof(T));
        std::vector<T> value(static_cast<size_t>(components));
        for (uint32_t i = 0; i < vertices; ++i) {
            // Draco stores equal values once and maps each point to its entry, so the point's
            // number cannot be used as the entry's. Copying through the map gives every vertex a
            // value of its own, as glTF expects.
            const draco::AttributeValueIndex entry = attribute.mapped_index(draco::PointIndex(i));
            // The mapped index comes from the compressed data, so it is held against the number of
            // stored entries before it is read. The conversion can also fail, when a value does
            // not fit T.
            if (entry.value() >= attribute.size() ||
                !attribute.ConvertValue<T>(entry, static_cast<int8_t>(components), value.data())) {
                Refuse(at + ": vertex " + std::to_string(i) + " has no value in the accessor's type");
            }
            std::memcpy(bytes.data() + size_t(i) * value.size() * sizeof(T), value.data(),
                        value.size() * sizeof(T));
        }
        return bytes;
    }

    // Points an accessor at a new plain view of `bytes`, in `componentType` (its "normalized"
    // stands).
    void Replace(json& accessor, int componentType, std::vector<unsigned char> bytes) {
        const size_t length = bytes.size();
        const size_t buffer = AddBuffer(std::move(bytes));
        json& views = doc_["bufferViews"]; // a list: its Draco view was found in it
        // No byteStride is written, which glTF reads as tightly packed, the way Values and the
        // index loop lay out their bytes.
        views.push_back({{"buffer", buffer}, {"byteOffset", 0}, {"byteLength", length}});
        accessor["bufferView"] = views.size() - 1;
        accessor["byteOffset"] = 0;
        accessor["componentType"] = componentType;
        // Sparse entries would be laid over the new view and replace decoded values. The
        // accessor's count and type stay, which is why the caller compares them with the decoded
        // mesh first.
        accessor.erase("sparse");
    }

    // Decodes one primitive into a buffer and view for each attribute the extension names, plus
    // one for the indices. Attributes of the primitive that the extension leaves out keep their
    // accessors untouched. The counting pass returns once the sizes are known from the accessors
    // alone.
    void DecodeDracoPrimitive(json& primitive, const std::string& where) {
        const std::string at = where + " (" + kDraco + ")";
        const json& ext = *Extension(primitive, kDraco);
        if (!ext.is_object() || !ext.contains("attributes") || !ext["attributes"].is_object()) {
            Refuse(at + ": names no attributes");
        }
        if (Whole(primitive, "mode", at, UINT32_MAX, kTriangles) != kTriangles) {
            Refuse(at + ": only triangles are compressed this way");
        }
        const json* attributes = primitive.contains("attributes") ? &primitive["attributes"] : nullptr;
        if (!attributes || !attributes->is_object()) {
            Refuse(at + ": the primitive has no attributes");
        }
        if (!primitive.contains("indices")) {
            Refuse(at + ": the primitive has no indices accessor");
        }

        // Every count against the limits and the budget before the decoder runs.
        struct Wanted {
            std::string name;
            uint32_t id = 0;
            json* accessor = nullptr;
            int components = 0;
            int componentType = 0;
        };
        std::vector<Wanted> wanted;
        uint64_t vertices = 0;
        for (const auto& [name, id] : ext["attributes"].items()) {
            const std::string attributeAt = at + " " + Printable(name);
            if (!attributes->contains(name)) {
                Refuse(attributeAt + ": not among the primitive's attributes");
            }
            if (!id.is_number_unsigned() && !(id.is_number_integer() && id.get<int64_t>() >= 0)) {
                Refuse(attributeAt + ": its Draco attribute id is not a whole number of 0 or more");
            }
            // Without this the cast below would wrap, and id 4294967296 would quietly pick
            // attribute 0.
            if (id.get<uint64_t>() > UINT32_MAX) {
                Refuse(attributeAt + ": Draco attribute id " + std::to_string(id.get<uint64_t>()) +
                       " is out of range");
            }
            const json& ref = (*attributes)[name];
            if (!ref.is_number_unsigned() && !(ref.is_number_integer() && ref.get<int64_t>() >= 0)) {
                Refuse(attributeAt + ": its accessor is not a whole number of 0 or more");
            }
            Wanted w;
            w.name = name;
            w.id = static_cast<uint32_t>(id.get<uint64_t>());
            w.accessor = &Accessor(ref.get<uint64_t>(), attributeAt);
            w.components = Components(*w.accessor, attributeAt);
            w.componentType = static_cast<int>(Whole(*w.accessor, "componentType", attributeAt, UINT32_MAX));
            if (w.componentType != kFloat && w.componentType != kByte && w.componentType != kUnsignedByte &&
                w.componentType != kShort && w.componentType != kUnsignedShort) {
                Refuse(attributeAt + ": component type " + std::to_string(w.componentType) +
                       " is not one read here");
            }
            const uint64_t count = Whole(*w.accessor, "count", attributeAt, UINT32_MAX);
            if (count == 0 || count > limits_.maxVertices) {
                Refuse(attributeAt + ": " + std::to_string(count) + " elements, outside 1.." +
                       std::to_string(limits_.maxVertices));
            }
            // Zero means no attribute has been seen yet, which cannot be mistaken for a count
            // because a count of 0 was refused just above.
            if (vertices != 0 && count != vertices) {
                Refuse(attributeAt + ": " + std::to_string(count) + " elements for " +
                       std::to_string(vertices) + " vertices");
            }
            vertices = count;
            // For example, 1000 vertices of three floats cost 1000 x 3 x 4 = 12000 bytes.
            Spend(count * static_cast<uint64_t>(w.components) * ComponentBytes(w.componentType), attributeAt);
            wanted.push_back(w);
        }
        if (wanted.empty()) {
            Refuse(at + ": names no attributes");
        }
        const json& indicesRef = primitive["indices"];
        if (!indicesRef.is_number_unsigned() &&
            !(indicesRef.is_number_integer() && indicesRef.get<int64_t>() >= 0)) {
            Refuse(at + ": its indices accessor is not a whole number of 0 or more");
        }
        json& indexAccessor = Accessor(indicesRef.get<uint64_t>(), at + " indices");
        const uint64_t indexCount = Whole(indexAccessor, "count", at + " indices", UINT32_MAX);
        if (indexCount == 0 || indexCount > limits_.maxIndices || indexCount % 3 != 0) {
            Refuse(at + " indices: " + std::to_string(indexCount) + " indices, not whole triangles in 1.." +
                   std::to_string(limits_.maxIndices));
        }
        // Four bytes each whatever the accessor's type says, because the indices are written as
        // 32-bit below: 300 indices cost 1200 bytes.
        Spend(indexCount * 4, at + " indices");
        if (counting_) {
            return; // its view may be one the meshopt pass has yet to decode
        }

        const uint64_t viewIndex = Whole(ext, "bufferView", at, UINT32_MAX);
        const auto views = doc_.find("bufferViews");
        if (views == doc_.end() || !views->is_array() || viewIndex >= views->size() ||
            !(*views)[viewIndex].is_object()) {
            Refuse(at + ": buffer view " + std::to_string(viewIndex) + " does not exist");
        }
        const json view = (*views)[viewIndex]; // a copy: new views are added to the list below
        const std::string viewAt = at + " buffer view " + std::to_string(viewIndex);
        // Only the view's own bytes go to the decoder, never the rest of its buffer.
        const std::string_view packed =
            Range(Whole(view, "buffer", viewAt, UINT32_MAX), Whole(view, "byteOffset", viewAt, UINT32_MAX, 0),
                  Whole(view, "byteLength", viewAt, UINT32_MAX), viewAt);

        draco::DecoderBuffer input;
        input.Init(packed.data(), packed.size());
        draco::Decoder decoder;
        const auto decoded = decoder.DecodeMeshFromBuffer(&input);
        // A successful status can still carry a null mesh, so both are tested before it is
        // dereferenced.
        if (!decoded.ok() || !decoded.value()) {
            Refuse(
                at + ": the compressed data does not decode (" +
                Printable(decoded.ok() ? std::string("no mesh") : decoded.status().error_msg_string(), 80) +
                ")");
        }
        const draco::Mesh& mesh = *decoded.value();
        // This and the triangle check tie the decoded mesh to the counts the budget was charged
        // for. They also keep Values within the mesh's points and the index loop within its
        // buffer, both of which are sized from the accessors.
        if (mesh.num_points() != vertices) {
            Refuse(at + ": it decodes to " + std::to_string(mesh.num_points()) +
                   " vertices, its accessors say " + std::to_string(vertices));
        }
        if (uint64_t(mesh.num_faces()) * 3 != indexCount) {
            Refuse(at + ": it decodes to " + std::to_string(mesh.num_faces()) +
                   " triangles, its indices say " + std::to_string(indexCount / 3));
        }
        for (const Wanted& w : wanted) {
            const draco::PointAttribute* attribute = mesh.GetAttributeByUniqueId(w.id);
            const std::string attributeAt = at + " " + Printable(w.name);
            if (!attribute) {
                Refuse(attributeAt + ": the compressed data has no attribute " + std::to_string(w.id));
            }
            if (attribute->num_components() != w.components) {
                Refuse(attributeAt + ": " + std::to_string(attribute->num_components()) +
                       " components in the compressed data, " + std::to_string(w.components) +
                       " in its accessor");
            }
            // In the accessor's own type: a quantized attribute's whole numbers stay whole, and the
            // accessor's "normalized" says what they stand for (the compressed data may not).
            std::vector<unsigned char> bytes;
            switch (w.componentType) {
            case kFloat:
                bytes = Values<float>(*attribute, static_cast<uint32_t>(vertices), w.components, attributeAt);
                break;
            case kByte:
                bytes =
                    Values<int8_t>(*attribute, static_cast<uint32_t>(vertices), w.components, attributeAt);
                break;
            case kUnsignedByte:
                bytes =
                    Values<uint8_t>(*attribute, static_cast<uint32_t>(vertices), w.components, attributeAt);
                break;
            case kShort:
                bytes =
                    Values<int16_t>(*attribute, static_cast<uint32_t>(vertices), w.components, attributeAt);
                break;
            default:
                bytes =
                    Values<uint16_t>(*attribute, static_cast<uint32_t>(vertices), w.components, attributeAt);
                break;
            }
            Replace(*w.accessor, w.componentType, std::move(bytes));
        }
        std::vector<unsigned char> bytes(static_cast<size_t>(indexCount) * 4);
        for (uint32_t f = 0; f < mesh.num_faces(); ++f) {
            const draco::Mesh::Face& face = mesh.face(draco::FaceIndex(f));
            for (int k = 0; k < 3; ++k) {
                const uint32_t index = face[static_cast<size_t>(k)].value();
                // Corner k of triangle f is index f x 3 + k, so corner 1 of triangle 2 is index 7
                // and starts at byte 28.
                std::memcpy(bytes.data() + (size_t(f) * 3 + size_t(k)) * 4, &index, 4);
            }
        }
        // The accessor's type changes with its data: one that said unsigned short now says
        // unsigned int.
        Replace(indexAccessor, kUnsignedInt, std::move(bytes));
        DropExtension(primitive, kDraco);
    }

    json& doc_;
    // A reference, as is the document: both must outlive the decoder.
    const MapGeometryDecoder::Limits& limits_;
    std::vector<std::vector<unsigned char>> buffers_;
    std::string_view binary_; // the first buffer's bytes, when it is the file's binary part
    bool firstIsBinary_ = false;
    // Indices of buffers declared as fallbacks; Range refuses to read from them, because their
    // entries in buffers_ are empty.
    std::set<size_t> fallbacks_;
    std::set<uint64_t> rewritten_; // accessors given decoded data
    uint64_t decoded_ = 0;
    // True from construction until StartDecoding; Spend and both decode methods read it to tell
    // the passes apart.
    bool counting_ = true;
};

} // namespace

// Refusals made here throw MapDecodeError, while malformed JSON makes json::parse throw its own
// exception. The text and binary part are only read, and must stay alive during the call; the
// result holds no view into either.
MapGeometryDecoder::Result MapGeometryDecoder::Decode(std::string_view text, std::string_view bin,
                                                      const Limits& limits) {
    json doc = json::parse(text.begin(), text.end());
    if (!doc.is_object()) {
        Refuse("the JSON part is not an object");
    }
    Decoder decoder(doc, bin, limits);
    // These two calls only count and check. Both must finish before StartDecoding, so that the
    // budget covers views and primitives together.
    decoder.DecodeMeshoptViews();
    decoder.DecodeDracoPrimitives();
    decoder.StartDecoding();
    // Views first: a Draco primitive's own bytes may sit in a meshopt-compressed view.
    decoder.DecodeMeshoptViews();
    decoder.DecodeDracoPrimitives();
    return decoder.Finish();
}

} // namespace content
