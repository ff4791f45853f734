#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// An RGBA picture, 8 bits per channel, rows top to bottom. Pixels stay on the CPU side; the
// renderer uploads them when it first draws the texture and again after `MarkChanged()`.
class Texture {
public:
    // Limits for pictures read from files a player may have dropped in (custom skins).
    static constexpr uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;
    static constexpr int kMaxDimension = 4096; // pixels, each side

    enum class Filter { Linear, Nearest };

    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 4 bytes
    Filter filter = Filter::Linear;
    bool repeat = true;
    // Seen at grazing angles (a map's floors and walls): drawn with the quality level's
    // anisotropic filtering. Off for pictures seen head on, which it gains nothing and which
    // some drivers blur with it.
    bool anisotropic = false;
    std::string name; // file name or a label, for messages

    // A picture from memory (generated pictures). Wrong sizes give none and log why.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                               std::string name = "generated");
    static std::shared_ptr<Texture> Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    // PNG, JPG or WebP (not animated). A missing, oversized or unreadable file gives none and logs an error
    // naming the file; callers go on with their default picture.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& path);
    // A PNG, JPG or WebP already in memory (a picture inside a map file), with the same checks:
    // at most kMaxFileBytes, the declared size read from the header before anything is decoded.
    static std::shared_ptr<Texture> FromEncoded(std::string_view bytes, std::string name);
    // The same, logging nothing: why a picture is refused goes into `error` ("the picture is
    // 9000x9000, outside 1..4096 pixels a side"), the decoder's first warning about a picture it
    // could read into `warning` when given. Safe on any thread, several at once.
    static std::shared_ptr<Texture> Decode(std::string_view bytes, std::string name, std::string& error,
                                           std::string* warning = nullptr);
    // Width and height (pixels) as the decoder will decode them, read by its own header reader
    // without decoding pixels; false when the bytes are neither PNG nor JPEG, or the header is
    // damaged or cut short.
    static bool ReadEncodedSize(std::string_view bytes, bool& png, int& width, int& height);

    // A WebP file's RIFF head; its width and height (pixels) from the header of a lossy,
    // lossless or extended file, read without decoding; false when the bytes are no WebP or
    // are cut before the size.
    static bool IsWebp(std::string_view bytes);
    static bool ReadWebpSize(std::string_view bytes, int& width, int& height);

    uint64_t GetVersion() const { return version_; }
    void MarkChanged() { ++version_; }
    // Unique for the process; the GPU side keys its copies by it (addresses get reused).
    uint64_t GetId() const { return id_; }

private:
    // Pictures are decoded on worker threads too.
    static inline std::atomic<uint64_t> nextId_ = 1;
    uint64_t version_ = 1;
    uint64_t id_ = nextId_++;
};

} // namespace engine
