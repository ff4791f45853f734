#pragma once

// The player's own nextbot skins: pictures (PNG, JPG or WebP), each with an optional sound of the
// same name (WAV, OGG or FLAC), kept in the "skins" folder of the data directory. A file dropped
// on the window is checked (size and dimension caps, decoded through the picture and sound
// loaders) before anything is written, then copied in under a temporary name and renamed, so a
// refused or interrupted import leaves every skin already there as it was. Files the player put
// in the folder by hand are checked the same way when the folder is read.
//
// One library for the process, like the built-in skins: the folder is set once the data
// directory is known; until then (and without a usable folder) the library is empty and imports
// are refused with the reason.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class NextSkin;

struct CustomSkin {
    std::string name;              // also the file stem in the folder: letters, digits, ' ', '-', '_'
    std::filesystem::path picture; // in the folder
    std::filesystem::path sound;   // in the folder; empty when the skin has none
    std::shared_ptr<const NextSkin> skin;
};

class SkinLibrary {
public:
    static constexpr const char* kFolderName = "skins";
    static constexpr const char* kSettingsFile = "skins.json";
    static constexpr size_t kMaxNameLength = 32; // bytes of a skin's name
    static constexpr int kDefaultPerRound = 2;

    static SkinLibrary& Get();

    // The folder to keep skins in (created when missing) and read now; empty: none. Skins
    // already handed to nextbots stay alive with them.
    void SetFolder(const std::filesystem::path& folder);
    const std::filesystem::path& Folder() const { return folder_; }

    const std::vector<CustomSkin>& Skins() const { return skins_; }
    const CustomSkin* Find(const std::string& name) const;

    // What a drop of one file did: the skin added, or why nothing was.
    struct Outcome {
        bool added = false;
        std::string name;    // the skin's name when added
        std::string message; // for the player: "Added Cat" / "cat.png: the file is empty"
    };
    Outcome Import(const std::filesystem::path& dropped);
    // Deletes the skin's files; false (with the reason in `message`) when it can't.
    bool Remove(const std::string& name, std::string& message);

    // How many of a chase round's nextbots wear the player's own skins (when there are that
    // many); kept in skins.json in the folder.
    int PerRound() const { return perRound_; }
    void SetPerRound(int count);

    // Messages for the screen, oldest first: imports, refusals and files in the folder that
    // can't be used. `NoticeCount` only grows; a screen shows those it has not shown yet.
    const std::vector<std::string>& Notices() const { return notices_; }
    uint64_t NoticeCount() const { return noticeCount_; }
    // Grows whenever the list of skins changes.
    uint64_t Version() const { return version_; }

    // Turns a file's stem into a skin name that is safe as a file name: any byte other than an
    // ASCII letter, digit, space, '-' or '_' becomes '_', runs of them one; trimmed, cut to
    // kMaxNameLength; "skin" when nothing is left.
    static std::string SafeName(const std::string& stem);

private:
    void Scan();
    void Notice(std::string message);
    void LoadSettings();
    bool SaveSettings(std::string& error) const;
    std::string FreeName(const std::string& wanted) const;

    std::filesystem::path folder_;
    std::vector<CustomSkin> skins_;
    std::vector<std::string> notices_;
    uint64_t noticeCount_ = 0;
    uint64_t version_ = 1;
    int perRound_ = kDefaultPerRound;
};
