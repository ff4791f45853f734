// The settings file: what a broken or foreign one does (reported with its position, kept aside,
// defaults used), values out of range (clamped with a warning), and the atomic save.

#include <gtest/gtest.h>

#include <limits>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "game/settings/GameSettings.h"

namespace {

namespace fs = std::filesystem;

// Each test runs in a folder of its own under the system's temporary one. The process number and
// the test's name are both in its name, so test programs running side by side do not meet.
// GoogleTest makes a new fixture for each test, so no file carries over from one to the next.
struct SettingsFolder : ::testing::Test {
    fs::path folder =
        fs::temp_directory_path() / ("paperchase-settings-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Built from folder, so it must stay declared after it: members are initialised in the order
    // they are declared.
    fs::path file = folder / "settings.json";

    SettingsFolder() {
        // Process numbers come round again, so a run that died may have left a folder of the same
        // name. Its files would change which aside names are free and how many entries are
        // counted.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~SettingsFolder() override {
        std::error_code ignored;
        // One test takes the write permission off the folder, and without it nothing inside could
        // be deleted. The error_code overloads are used because an exception leaving a destructor
        // ends the program.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder, ignored);
    }
    // Writes the string by its length, so NUL bytes reach the disk too, and binary mode leaves
    // line ends alone. The temporary stream closes at the end of the statement, so the content is
    // on file before a load reads it.
    void Write(const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }
    static std::string Read(const fs::path& path) {
        // A file that cannot be opened reads as an empty string, so a missing one shows up as a
        // failed comparison and not as an exception.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

struct BrokenFile {
    const char* name;
    // Puts the bad thing at the fixture's file path. It is a function and not a text because the
    // folder and the pipe are not made by writing.
    std::function<void(SettingsFolder&)> make;
    const char* said; // in the report, after the file's path
};

TEST_F(SettingsFolder, ABrokenOrForeignFileIsReportedKeptAsideAndTheDefaultsServe) {
    // The inner lambda holds its own copy of the content, which outlives the temporary it came
    // from. Content with a NUL inside must be passed as a std::string with its length, or it would
    // end at the NUL.
    const auto text = [](std::string content) { return [content](SettingsFolder& f) { f.Write(content); }; };
    // Positions are line:column, both counted from 1. With the wrong type for "mouseSensitivity",
    // the key stands on the third line after two spaces, hence ":3:3:". In the NUL case the first
    // object is 14 characters long, so the NUL is at column 15.
    const BrokenFile cases[] = {
        {"truncated", text("{\n  \"mouseSensitivity\": 2.0,\n  \"invertY\": tr"), ":3:"},
        {"empty", text(""), "not valid JSON"},
        {"not JSON", text("sensitivity=2\n"), ":1:1: not valid JSON"},
        {"binary", text(std::string("\0\xff\xfe{", 4)), "not valid JSON"},
        {"an array", text("[1, 2, 3]"), ":1:1: not a settings file: expected a JSON object, found array"},
        {"someone else's", text("{\"window\": {\"w\": 3}}"), "holds none of the game's settings"},
        {"a string for a number", text("{\n  \"quality\": 2,\n  \"mouseSensitivity\": \"fast\"\n}"),
         ":3:3: \"mouseSensitivity\": expected a number, found string"},
        {"a number for a flag", text("{\"invertY\": 1}"),
         ":1:2: \"invertY\": expected true or false, found number"},
        {"a flag for the language", text("{\"language\": true}"), "\"language\": expected \"zh\" or \"en\""},
        {"a number for a colour", text("{\"crosshairColour\": 3}"),
         "\"crosshairColour\": expected one of \"white\", \"cyan\""},
        {"an object for the palette", text("{\"palette\": {}}"), "\"palette\": expected one of"},
        {"a string for the crosshair's size", text("{\"crosshairSize\": \"big\"}"), "expected a number"},
        {"a huge number", text("{\"fieldOfView\": 1e300}"), "\"fieldOfView\": 1e+300 is beyond any setting"},
        {"a huge whole number", text("{\"quality\": 123456789012345678901234567890}"),
         "is beyond any setting"},
        {"beyond a double", text("{\"fieldOfView\": 1e999}"), "not valid JSON"},
        {"text after a NUL", text(std::string("{\"quality\": 2}\0{\"quality\": 9}", 29)),
         ":1:15: not valid JSON: a NUL byte"},
        {"a later version", text("{\"version\": 7, \"quality\": 2}"), "version 7 is not one this game reads"},
        {"a folder", [](SettingsFolder& f) { fs::create_directories(f.file / "inside"); },
         ": is a folder, not a file"},
        {"a pipe", [](SettingsFolder& f) { ASSERT_EQ(::mkfifo(f.file.c_str(), 0644), 0); },
         "not a regular file"},
    };
    for (const BrokenFile& broken : cases) {
        SCOPED_TRACE(broken.name);
        // Starting empty for each case matters: with the last case's "settings.json.bad" still
        // there, this one would be kept as "settings.json.bad-2" and the check of keptAs would
        // fail.
        fs::remove_all(folder);
        fs::create_directories(folder);
        broken.make(*this);
        const SettingsLoad load = LoadSettingsFile(file);
        EXPECT_EQ(load.outcome, SettingsLoad::Outcome::KeptAside);
        // All or nothing: one value of the wrong type gives the defaults whole, not a mix with the
        // values that were good.
        EXPECT_EQ(load.settings, GameSettings{});
        EXPECT_TRUE(load.warnings.empty());
        // rfind with position 0 can only match at the very start, so this checks that the report
        // begins with the path.
        EXPECT_EQ(load.error.rfind(file.string(), 0), 0u) << load.error;
        EXPECT_NE(load.error.find(broken.said), std::string::npos) << load.error;
        EXPECT_EQ(load.keptAs, folder / "settings.json.bad");
        // symlink_status looks at the name itself and does not follow a link, so a dangling link
        // would still count as taking the name.
        EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << "the name is free for the next save";
        EXPECT_TRUE(fs::exists(fs::symlink_status(load.keptAs)));
    }
}

TEST_F(SettingsFolder, AnUnreadableFileIsKeptAside) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    Write("{\"quality\": 1}");
    // Renaming needs rights on the folder, not on the file, so a file nobody may read can still be
    // moved aside.
    fs::permissions(file, fs::perms::none);
    const SettingsLoad load = LoadSettingsFile(file);
    EXPECT_EQ(load.outcome, SettingsLoad::Outcome::KeptAside) << load.error;
    EXPECT_EQ(load.settings, GameSettings{});
}

TEST_F(SettingsFolder, EarlierBadFilesAreNotOverwritten) {
    Write("{");
    ASSERT_EQ(LoadSettingsFile(file).keptAs, folder / "settings.json.bad");
    // The first load moved "{" away, so this makes a new file under the free name. Its content
    // differs so that the last check can tell which of the two is in "settings.json.bad".
    Write("[]");
    EXPECT_EQ(LoadSettingsFile(file).keptAs, folder / "settings.json.bad-2");
    EXPECT_EQ(Read(folder / "settings.json.bad"), "{");
}

TEST_F(SettingsFolder, WithEveryAsideNameTakenTheBadFileStaysAndNothingIsOverwritten) {
    std::ofstream(folder / "settings.json.bad") << "bad 1";
    // The aside names are "settings.json.bad" and then "-2" to "-999", 999 in all; there is no
    // "-1".
    for (int n = 2; n <= 999; ++n) {
        std::ofstream(folder / ("settings.json.bad-" + std::to_string(n))) << "bad " << n;
    }
    Write("{");
    const SettingsLoad load = LoadSettingsFile(file);
    // Unusable differs from KeptAside in that the bad file still has its own name, so a save would
    // destroy the player's only copy.
    EXPECT_EQ(load.outcome, SettingsLoad::Outcome::Unusable) << "not saved over during the run";
    EXPECT_EQ(Read(file), "{");
    EXPECT_EQ(Read(folder / "settings.json.bad-999"), "bad 999");
}

// A save killed between writing its temporary file and the rename leaves the temporary behind.
TEST_F(SettingsFolder, TheGamesStaleTemporariesAreRemovedAtStartAndNothingElse) {
    const fs::path gone = folder / "settings.json.tmp-999999999"; // beyond any process number
    // The test's own process number is the one number sure to belong to a running process.
    const fs::path running = folder / ("settings.json.tmp-" + std::to_string(::getpid()));
    // Each name misses the pattern in one way: no number after "tmp-", something after the number,
    // or another file's name in front.
    const fs::path players[] = {folder / "settings.json.tmp-notes", folder / "settings.json.tmp-12.bak",
                                folder / "other.json.tmp-999999999"};
    for (const fs::path& path : {gone, running}) {
        std::ofstream(path) << "{\"quality\": 1";
    }
    for (const fs::path& path : players) {
        std::ofstream(path) << "mine";
    }
    fs::create_directory(folder / "settings.json.tmp-999999998"); // not a file the game writes
    Write("{\"quality\": 2}");
    // The clearing up is part of the load itself, so this call must come before the checks on what
    // is left.
    EXPECT_EQ(LoadSettingsFile(file).settings.quality, 2);
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::exists(running)) << "a game still running may be saving into it";
    for (const fs::path& path : players) {
        EXPECT_TRUE(fs::exists(path)) << path;
    }
    EXPECT_TRUE(fs::is_directory(folder / "settings.json.tmp-999999998"));
}

// A player who keeps the file elsewhere and links to it keeps the link.
TEST_F(SettingsFolder, SavingWritesThroughALinkAndKeepsIt) {
    GameSettings settings;
    settings.quality = 4;
    fs::create_directories(folder / "dotfiles");
    std::ofstream(folder / "dotfiles" / "paperchase.json") << "{\"quality\": 1}";
    // A relative link is resolved from the folder the link is in, not from the working directory.
    // The chain is settings.json, middle.json, dotfiles/paperchase.json, and only the last is a
    // real file.
    fs::create_symlink("dotfiles/paperchase.json", folder / "middle.json");
    fs::create_symlink("middle.json", file); // two links, relative ones
    ASSERT_EQ(SaveSettingsFile(file, settings), "");
    // A rename onto the link's own name would put a plain file in its place and leave the player's
    // real file with the old values.
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_TRUE(fs::is_symlink(folder / "middle.json"));
    EXPECT_EQ(Read(folder / "dotfiles" / "paperchase.json"), SettingsToJson(settings));
    EXPECT_EQ(LoadSettingsFile(file).settings.quality, 4);

    // A link to a file not made yet makes it; a loop of links is an error, and nothing is written.
    const fs::path dangling = folder / "dangling.json";
    fs::create_symlink("dotfiles/later.json", dangling);
    ASSERT_EQ(SaveSettingsFile(dangling, settings), "");
    EXPECT_EQ(Read(folder / "dotfiles" / "later.json"), SettingsToJson(settings));
    fs::create_symlink("loop-b.json", folder / "loop-a.json");
    fs::create_symlink("loop-a.json", folder / "loop-b.json");
    const std::string error = SaveSettingsFile(folder / "loop-a.json", settings);
    EXPECT_NE(error.find("cannot follow the link"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_symlink(folder / "loop-a.json"));
}

TEST_F(SettingsFolder, AFileThatCannotBeMovedAsideIsLeftAlone) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root renames in a read-only folder";
    }
    Write("not json");
    // Reading and entering stay allowed, so the file can be opened and found bad; only the rename,
    // which needs write permission on the folder, fails.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const SettingsLoad load = LoadSettingsFile(file);
    EXPECT_EQ(load.outcome, SettingsLoad::Outcome::Unusable);
    EXPECT_EQ(load.settings, GameSettings{});
}

TEST(SettingsValues, OutOfRangeValuesAreClampedWithAWarningAtTheirPlace) {
    struct Case {
        const char* text;
        std::function<bool(const GameSettings&)> holds;
        const char* warned; // "" for no warning
    };
    // Numbers out of range go to the nearest limit, but "maxFps" has values outside its range that
    // are valid: 0 stays 0 and "display" is held as a negative number, both without a warning,
    // while 0.5 becomes 1. A fraction for "quality" is rounded with a warning, 2.6 to 3. Names
    // must match in case, so "Cyan" gives white. The f on literals such as 0.1f matters, as the
    // double 0.1 is not equal to it.
    const Case cases[] = {
        {"{\"mouseSensitivity\": 50}", [](const GameSettings& s) { return s.mouseSensitivity == 5.0f; },
         "f:1:2: \"mouseSensitivity\": 50 is outside 0.1 to 5"},
        {"{\"mouseSensitivity\": -1}", [](const GameSettings& s) { return s.mouseSensitivity == 0.1f; },
         "-1"},
        {"{\n\n    \"fieldOfView\": 10}", [](const GameSettings& s) { return s.fieldOfView == 60.0f; },
         "f:3:5:"},
        {"{\"masterVolume\": 1.5}", [](const GameSettings& s) { return s.masterVolume == 1.0f; },
         "masterVolume"},
        {"{\"nextbotVolume\": 0}", [](const GameSettings& s) { return s.nextbotVolume == 0.0f; }, ""},
        {"{\"maxFps\": 0.5}", [](const GameSettings& s) { return s.maxFps == 1.0; }, "maxFps"},
        {"{\"maxFps\": 5000}", [](const GameSettings& s) { return s.maxFps == 1000.0; }, "maxFps"},
        {"{\"maxFps\": 0}", [](const GameSettings& s) { return s.maxFps == 0.0; }, ""},
        {"{\"maxFps\": \"display\"}", [](const GameSettings& s) { return s.maxFps < 0.0; }, ""},
        {"{\"maxFps\": \"fast\"}", [](const GameSettings& s) { return s.maxFps < 0.0; },
         "\"display\" is used"},
        {"{\"quality\": 9}", [](const GameSettings& s) { return s.quality == 5; }, "quality"},
        {"{\"quality\": 2.6}", [](const GameSettings& s) { return s.quality == 3; }, "2.6"},
        {"{\"language\": \"fr\"}", [](const GameSettings& s) { return s.language == Language("zh"); },
         "\"fr\" is not a language"},
        {"{\"crosshairSize\": 10}", [](const GameSettings& s) { return s.crosshairSize == 3.0f; },
         "\"crosshairSize\": 10 is outside 0.5 to 3"},
        {"{\"crosshairSize\": 0}", [](const GameSettings& s) { return s.crosshairSize == 0.5f; },
         "0.5 is used"},
        {"{\"crosshairOpacity\": 0}", [](const GameSettings& s) { return s.crosshairOpacity == 0.1f; },
         "\"crosshairOpacity\": 0 is outside 0.1 to 1; 0.1 is used"},
        {"{\"crosshairOpacity\": 0.6}", [](const GameSettings& s) { return s.crosshairOpacity == 0.6f; }, ""},
        {"{\"crosshairColour\": \"magenta\"}",
         [](const GameSettings& s) { return s.crosshairColour == CrosshairColour::Magenta; }, ""},
        {"{\"crosshairColour\": \"Cyan\"}",
         [](const GameSettings& s) { return s.crosshairColour == CrosshairColour::White; },
         "\"Cyan\" is not one of \"white\", \"cyan\", \"green\", \"yellow\", \"magenta\", \"red\"; "
         "\"white\" is used"},
        {"{\"palette\": \"colour-blind\"}",
         [](const GameSettings& s) { return s.palette == HudPalette::ColourBlind; }, ""},
        {"{\"palette\": \"deuteranopia\"}",
         [](const GameSettings& s) { return s.palette == HudPalette::Standard; }, "\"standard\" is used"},
        {"{\"language\": \"en\", \"colour\": \"red\"}",
         [](const GameSettings& s) { return s.language == Language("en"); }, "\"colour\": not a setting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SettingsLoad load = ParseSettings(c.text, "f");
        // A value out of range or an unknown name does not make the file a broken one: it still
        // counts as read, and its other values are used.
        EXPECT_EQ(load.outcome, SettingsLoad::Outcome::Read) << load.error;
        EXPECT_TRUE(c.holds(load.settings));
        if (*c.warned) {
            // ASSERT and not EXPECT, because the next line reads element 0.
            ASSERT_EQ(load.warnings.size(), 1u);
            EXPECT_NE(load.warnings[0].find(c.warned), std::string::npos) << load.warnings[0];
        } else {
            // The message is evaluated only when the check fails, so front() is not called on an
            // empty list.
            EXPECT_TRUE(load.warnings.empty()) << load.warnings.front();
        }
    }
}

TEST_F(SettingsFolder, WhatIsSavedReadsBackTheSame) {
    // The values are all within range, so clamping on the way back cannot alter them and the
    // comparison can be exact.
    GameSettings changed;
    changed.mouseSensitivity = 1.3f;
    changed.invertY = true;
    changed.fieldOfView = 85.0f;
    changed.masterVolume = 0.7f;
    changed.effectsVolume = 0.2f;
    changed.nextbotVolume = 0.0f;
    changed.fullscreen = true;
    changed.vsync = false;
    changed.maxFps = 144.0;
    changed.quality = 1;
    changed.touchControls = false;
    changed.language = Language("en");
    changed.captions = true;
    changed.fpsCounter = true;
    changed.crosshairSize = 2.25f;
    changed.crosshairOpacity = 0.6f;
    changed.crosshairColour = CrosshairColour::Red; // the last name: no off-by-one in the table
    changed.palette = HudPalette::ColourBlind;
    ASSERT_EQ(SaveSettingsFile(file, changed), "");
    const SettingsLoad load = LoadSettingsFile(file);
    ASSERT_EQ(load.outcome, SettingsLoad::Outcome::Read) << load.error;
    EXPECT_EQ(load.settings, changed);
    // An unknown key gives a warning, so this also shows that the loader knows every name the save
    // writes.
    EXPECT_TRUE(load.warnings.empty());
    // The float 1.3f widened to a double is 1.2999999523162842; the player must find the short
    // number that reads back as the same float.
    EXPECT_NE(Read(file).find("\"mouseSensitivity\": 1.3,"), std::string::npos) << Read(file);
    EXPECT_NE(Read(file).find("\"palette\": \"colour-blind\","), std::string::npos) << Read(file);
    EXPECT_NE(Read(file).find("\"crosshairOpacity\": 0.6,"), std::string::npos) << Read(file);
}

TEST(SettingsValues, ValuesSetInCodeAreClampedLikeTheFilesOnes) {
    GameSettings wild;
    // Every comparison with a NaN is false, so a plain test against the minimum and then the
    // maximum would let it through.
    wild.crosshairSize = std::numeric_limits<float>::quiet_NaN();
    wild.crosshairOpacity = 4.0f;
    std::vector<std::string> warnings;
    const GameSettings clamped = ClampSettings(wild, &warnings);
    EXPECT_EQ(clamped.crosshairSize, kCrosshairSizeRange.min)
        << "not a number: the smallest, not a poisoned size";
    EXPECT_EQ(clamped.crosshairOpacity, 1.0f);
    // One warning for each of the two values changed above, and none for the fields left at their
    // defaults.
    EXPECT_EQ(warnings.size(), 2u);
}

TEST_F(SettingsFolder, SavingReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    Write(std::string(10000, ' ') + "{\"quality\": 1}"); // longer than what replaces it
    GameSettings settings;
    settings.quality = 4;
    ASSERT_EQ(SaveSettingsFile(file, settings), "");
    // Written over in place without being cut short, the file would keep the tail of the old 10000
    // spaces.
    EXPECT_EQ(Read(file), SettingsToJson(settings));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
        ++entries;
    }
    // Only settings.json itself; a temporary left by the save would make it 2.
    EXPECT_EQ(entries, 1);
    // A folder that is not there yet is made.
    ASSERT_EQ(SaveSettingsFile(folder / "new" / "settings.json", settings), "");
    EXPECT_EQ(LoadSettingsFile(folder / "new" / "settings.json").settings.quality, 4);
}

TEST_F(SettingsFolder, ASaveThatCannotBeWrittenSaysWhyAndLeavesTheOldFile) {
    Write("{\"quality\": 1}");
    // A plain file where the path needs a folder, so the folder cannot be made and the save fails
    // before there is anything to rename.
    const fs::path blocked = folder / "file-not-folder";
    std::ofstream(blocked) << "x";
    EXPECT_NE(SaveSettingsFile(blocked / "settings.json", GameSettings{}), "");
    // The settings file's name taken by a folder: the rename fails, the folder stays.
    fs::remove(file);
    // A file cannot be renamed over a folder, and the entry inside shows afterwards that the
    // folder was not cleared to make room.
    fs::create_directories(file / "inside");
    const std::string error = SaveSettingsFile(file, GameSettings{});
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(file / "inside"));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
        ++entries;
    }
    // The two are "file-not-folder" and the folder named settings.json, so the failed save has
    // removed its own temporary.
    EXPECT_EQ(entries, 2) << "no temporary file left";
}

} // namespace
