// The player's own maps: what a drop or the maps folder lets in, what it refuses and why, the
// names and titles it gives, that nothing already there is lost or left half-written, the plan
// cache, and removing.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "content/maps/MapLoader.h"
#include "content/maps/OwnMapLibrary.h"
#include "engine/core/Engine.h"
#include "engine/render/Texture.h"
#include "tests/game/maps/MapFiles.h"

namespace {

namespace fs = std::filesystem;
using content::OwnMapLibrary;

// Drives the own-map library through a real engine and real files in a temporary directory. The
// tests build small maps in memory, then either write them to a drop directory and import them, or
// put them straight into the maps folder and have the library read it again. Import gives its
// outcome at once, while ImportLater needs WaitUntilIdle before its result can be looked at.
// Results are compared on both sides: what the library lists, and the names and bytes on disk,
// which are read in binary so that they compare exactly.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A small closed room that the map check passes; `title` makes each one's bytes its own.
std::string Room(const std::string& title) {
    maptest::Glb glb = maptest::WalledFloor();
    glb.doc["scenes"][0]["extras"] = {{"title", title}};
    return glb.Bytes();
}

// The process id in `root` keeps test programs that run at the same time apart. `root` has to stay
// declared before `drops` and `folder`, because members are initialised in the order of
// declaration and both are built from it.
struct OwnMaps : ::testing::Test {
    fs::path root = fs::temp_directory_path() / ("paperchase-own-maps-" + std::to_string(::getpid()));
    fs::path drops = root / "drops";
    fs::path folder = root / "data" / "maps";
    engine::Engine engine;
    // Clears what an earlier test of this process left under the same root. Only `drops` is
    // created here: several tests write into `folder` right away, so they rely on SetFolder having
    // made it.
    OwnMaps() {
        fs::remove_all(root);
        fs::create_directories(drops);
        Reread();
    }
    // The error_code overloads keep a failed cleanup from throwing out of a destructor. The
    // owner's permissions come back first, since entries of a folder that can't be written to
    // can't be removed.
    ~OwnMaps() override {
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, ignored);
        fs::remove_all(root, ignored);
    }
    OwnMapLibrary& Library() { return OwnMapLibrary::Get(engine); }
    // The folder read again, as the next run starts, and everything taken in.
    void Reread() {
        Library().SetFolder(folder);
        Library().WaitUntilIdle();
    }
    // The temporary stream is closed at the end of its statement, so the bytes are on disk before
    // the path is handed out. A second drop of the same name overwrites the first.
    fs::path Drop(const std::string& name, const std::string& bytes) {
        const fs::path path = drops / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The folder's files but the plan cache, sorted.
    std::vector<std::string> FolderFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            // Only the plan folder is left out. A temporary file of an import stays in the list,
            // which is how the tests would notice one left behind.
            if (entry.path().filename() != OwnMapLibrary::kPlanFolder) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Counts every entry of the plan folder, whatever its name. The folder may not exist yet, and
    // iterating over a missing one would throw, so that case counts as 0.
    size_t Plans() const {
        const fs::path plans = folder / OwnMapLibrary::kPlanFolder;
        return fs::exists(plans) ? static_cast<size_t>(std::distance(fs::directory_iterator(plans), {})) : 0;
    }
};

// One good map goes in first, so the duplicate cases have something to collide with and a refusal
// that harms the folder has something to damage.
TEST_F(OwnMaps, HostileDropsAreRefusedWithTheirReasonAndLeaveTheFolderAsItWas) {
    const std::string good = Room("Kept");
    ASSERT_TRUE(Library().Import(Drop("kept.glb", good)).added);
    const std::vector<std::string> before = FolderFiles();
    struct Case {
        const char* what;
        // A function and not a path, so each file is made only when its case runs. The order of
        // the table matters: the link to the pipe needs the pipe that the case before it made.
        std::function<fs::path()> make;
        // A part of the message is enough. Where only the file's name and a colon stand here, the
        // test leaves the wording after them open.
        const char* reason; // in the message
    };
    const Case cases[] = {
        {"cut short", [&] { return Drop("cut.glb", good.substr(0, good.size() / 2)); }, "cut.glb: "},
        {"empty", [&] { return Drop("empty.glb", ""); }, "the file is empty"},
        {"not glTF", [&] { return Drop("picture.glb", std::string("\x89PNG\r\n\x1a\n", 8) + "rest"); },
         "picture.glb: "},
        {"glTF JSON, not binary", [&] { return Drop("text.glb", R"({"asset":{"version":"2.0"}})"); },
         "text.glb: "},
        {"not a .glb", [&] { return Drop("room.gltf", good); }, "not a map (a glTF binary, .glb)"},
        {"over the limit",
         [&] {
             // Begins as a valid map and is then stretched to one byte past the limit, so its size
             // is the first thing wrong with it.
             const fs::path path = Drop("huge.glb", good);
             fs::resize_file(path, content::MapLoader::kMaxFileBytes + 1); // sparse: no time to write
             return path;
         },
         "larger than 64 MB"},
        {"a folder",
         [&] {
             fs::create_directory(drops / "folder.glb");
             return drops / "folder.glb";
         },
         "a folder, not a file"},
        {"a pipe (no writer: reading would block)",
         [&] {
             ::mkfifo((drops / "pipe.glb").c_str(), 0600);
             // Opening a pipe for reading waits until someone opens it for writing, so the kind of
             // file has to be found out before it is opened, or this test would hang.
             return drops / "pipe.glb";
         },
         "not a regular file"},
        {"a link to a pipe",
         [&] {
             // Asking about the link itself would only say that it is a link. The refusal has to
             // come from the kind of file it leads to.
             fs::create_symlink(drops / "pipe.glb", drops / "link to pipe.glb");
             return drops / "link to pipe.glb";
         },
         "not a regular file"},
        {"not there", [&] { return drops / "gone.glb"; }, "the file is not there"},
        {"the same map again, by another name", [&] { return Drop("again.glb", good); }, "already yours"},
        {"a map of the folder itself", [&] { return folder / "kept.glb"; }, "already in the maps folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OwnMapLibrary::Outcome outcome = Library().Import(c.make());
        EXPECT_FALSE(outcome.added);
        EXPECT_NE(outcome.message.find(c.reason), std::string::npos) << outcome.message;
        EXPECT_EQ(outcome.message.find('\n'), std::string::npos) << "one line: " << outcome.message;
        EXPECT_EQ(FolderFiles(), before) << "nothing written, no temporary left";
        ASSERT_EQ(Library().Maps().size(), 1u);
    }
    Reread();
    ASSERT_EQ(Library().Maps().size(), 1u);
    // The list alone could look right over a damaged file, so the bytes on disk are compared with
    // the ones first dropped.
    EXPECT_EQ(ReadAll(Library().Maps()[0].file), good);
}

// The cases share one library and build on each other: "Hall.GLB" becomes "Hall 2" only because
// "Hall.glb" came in before it. Each case also needs bytes of its own, since a map with the same
// content would be refused as a duplicate.
TEST_F(OwnMaps, ADropGetsASafeFreeNameAndATitleFromTheFile) {
    struct Case {
        std::string dropped;
        std::function<std::string()> bytes;
        const char* name;
        std::string title;
    };
    // The title is captured by value because the returned function is called long after this
    // parameter is gone.
    const auto titled = [](std::string title) { return [title] { return Room(title); }; };
    const auto scene = [](std::string sceneName, std::string id) {
        return [sceneName, id] {
            maptest::Glb glb = maptest::WalledFloor();
            glb.doc["scenes"][0]["name"] = sceneName;
            glb.doc["scenes"][0]["extras"] = {{"id", id}}; // bytes of its own
            return glb.Bytes();
        };
    };
    // "Schöne" gives "Sch_ne": the two UTF-8 bytes of the ö become a single underscore, while the
    // title keeps the letter. The noisy title shrinks its control characters, line break and
    // spaces to one space, so "A B" takes 3 bytes and 37 of the 80 y's fill it up to 40. The name
    // with control characters is split into two literals because a "c" right after \x01 would be
    // read as part of the escape.
    const Case cases[] = {
        {"Hall.glb", titled("The Great Hall"), "Hall", "The Great Hall"},
        {"Hall.GLB", titled("Another Hall"), "Hall 2", "Another Hall"}, // name taken, any case
        {"..glb", titled("Dots"), "map", "Dots"},                       // nothing left of the name
        {std::string("a\tb\x01"
                     "c.glb"),
         titled("Controls"), "a_b_c", "Controls"}, // control characters
        {"Schöne Halle.glb", titled("Schöne Halle"), "Sch_ne Halle", "Schöne Halle"},
        {std::string(250, 'x') + ".glb", titled("Long"), "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "Long"},
        {"asset.glb",
         [] {
             maptest::Glb glb = maptest::WalledFloor();
             glb.doc["asset"]["extras"] = {{"title", "Asset Title"}};
             glb.doc["scenes"][0]["name"] = "Office Floor";
             return glb.Bytes();
         },
         "asset", "Asset Title"}, // the file's own title before its scene's name
        {"odd asset.glb",
         [] {
             maptest::Glb glb = maptest::WalledFloor();
             glb.doc["asset"]["extras"] = {{"title", 12}}; // no text: passed over, the map still plays
             return glb.Bytes();
         },
         "odd asset", "odd asset"},
        {"plain.glb", scene("Office Floor", "1"), "plain", "Office Floor"}, // the scene's name
        {"blender.glb", scene("Scene", "2"), "blender", "blender"},         // an editor's default: the name
        {"untitled.glb", titled(""), "untitled", "untitled"},               // no title: the name
        {"noisy.glb", titled("A\x07\n  B" + std::string(80, 'y')), "noisy",
         "A B" + std::string(37, 'y')}, // cleaned, cut to 40 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropped);
        const OwnMapLibrary::Outcome outcome = Library().Import(Drop(c.dropped, c.bytes()));
        ASSERT_TRUE(outcome.added) << outcome.message;
        EXPECT_EQ(outcome.name, c.name);
        const content::OwnMap* map = Library().Find(c.name);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->title, c.title);
        // The extension is written in lower case whatever the drop had: "Hall.GLB" is stored as
        // "Hall 2.glb".
        EXPECT_EQ(map->file, folder / (std::string(c.name) + ".glb"));
        EXPECT_TRUE(map->playable);
        ASSERT_TRUE(map->picture);
        EXPECT_EQ(map->picture->width, OwnMapLibrary::kPictureWidth);
    }
    // The same after the next start, from the plan cache.
    const size_t count = Library().Maps().size();
    Reread();
    ASSERT_EQ(Library().Maps().size(), count);
    // Found by name and not by position, since the list need not keep the order of the table.
    for (const Case& c : cases) {
        const content::OwnMap* map = Library().Find(c.name);
        ASSERT_NE(map, nullptr) << c.name;
        EXPECT_EQ(map->title, c.title);
    }
}

// The files are put there without the library knowing, then read in one go. The list runs by file
// name, a to d, with refused files in their places, so the indices below depend on the first
// letters.
TEST_F(OwnMaps, TheFolderListsRefusedFilesWithTheirReasonAndTidiesOnlyDeadImports) {
    std::ofstream(folder / "a room.glb", std::ios::binary) << Room("A");
    std::ofstream(folder / "b cut.glb", std::ios::binary) << Room("B").substr(0, 100);
    std::ofstream(folder / "notes.txt") << "not a map";
    fs::create_directory(folder / "c folder.glb");
    // The link leads out of the maps folder and is still listed and playable, unlike the link to a
    // pipe among the drops.
    fs::create_symlink(Drop("outside.glb", Room("Linked")), folder / "d link.glb");
    const std::string dead = ".paperchase-import-999999998-1-x.glb"; // no such process
    // The number after the prefix is the process id of the import that owns the temporary. With
    // the test's own id the owner is certainly alive, so the file has to survive the reading.
    const std::string live = ".paperchase-import-" + std::to_string(::getpid()) + "-9-x.glb";
    std::ofstream(folder / dead) << "half";
    std::ofstream(folder / live) << "half";
    Reread();
    const auto& maps = Library().Maps();
    ASSERT_EQ(maps.size(), 4u);
    EXPECT_EQ(maps[0].title, "A");
    EXPECT_TRUE(maps[0].playable);
    EXPECT_FALSE(maps[1].playable);
    EXPECT_NE(maps[1].reason.find("b cut.glb: "), std::string::npos) << maps[1].reason;
    EXPECT_FALSE(maps[1].picture);
    EXPECT_FALSE(maps[2].playable);
    EXPECT_NE(maps[2].reason.find("a folder, not a file"), std::string::npos) << maps[2].reason;
    EXPECT_TRUE(maps[3].playable);
    EXPECT_EQ(maps[3].title, "Linked");
    EXPECT_FALSE(fs::exists(folder / dead));
    EXPECT_TRUE(fs::exists(folder / live)) << "its game still runs";
    EXPECT_TRUE(fs::exists(folder / "notes.txt")) << "a player's own file is left where it is";
    const std::vector<std::string>& notices = Library().Notices();
    // Searched for anywhere in the list, because the refused files may have added notices of their
    // own.
    EXPECT_NE(std::find_if(notices.begin(), notices.end(),
                           [](const std::string& n) { return n.starts_with("notes.txt: not a map"); }),
              notices.end());

    // Removing a link removes the link, never what it points to; a refused file can go too.
    std::string message;
    ASSERT_TRUE(Library().Remove("d link", message)) << message;
    // symlink_status looks at the link itself. A plain exists would follow it, and would also
    // answer no for a link left dangling.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "d link.glb")));
    EXPECT_TRUE(fs::exists(drops / "outside.glb"));
    ASSERT_TRUE(Library().Remove("b cut", message)) << message;
    // The entry has gone with the file, so a second removal finds nothing and reports failure.
    EXPECT_FALSE(Library().Remove("b cut", message));
    Reread();
    // Four entries less the two removed leave "a room" and the refused "c folder".
    EXPECT_EQ(Library().Maps().size(), 2u);
}

// Import refuses a second map of the same content, but copies the player puts in the folder are
// each listed.
TEST_F(OwnMaps, AFolderOfManyFilesReadsTheFirstHundredAndSaysSo) {
    const std::string map = Room("Same");
    for (int i = 0; i < 130; ++i) {
        char name[32];
        // The zero padding makes the order by name the order by number. Counting from 000, the
        // hundredth and last one read is "map 099", and 130 - 100 leaves the 30 of the notice.
        std::snprintf(name, sizeof name, "map %03d.glb", i);
        std::ofstream(folder / name, std::ios::binary) << map; // one content: one check for all
    }
    Reread();
    ASSERT_EQ(Library().Maps().size(), OwnMapLibrary::kMaxMaps);
    EXPECT_EQ(Library().Maps().back().name, "map 099");
    EXPECT_EQ(Library().Notices().back(), "30 more maps in the maps folder are not read (at most 100)");
    // Plans go by content and not by file name, so a hundred equal maps share one.
    EXPECT_EQ(Plans(), 1u);
}

// An empty Folder() is the sign that own maps are off. Import has to answer with a refusal in that
// state too, even for a good map.
TEST_F(OwnMaps, AMapsFolderThatIsAFileTurnsOwnMapsOffWithANotice) {
    fs::create_directories(root / "data2");
    std::ofstream(root / "data2" / "maps") << "a file";
    Library().SetFolder(root / "data2" / "maps");
    EXPECT_TRUE(Library().Folder().empty());
    EXPECT_TRUE(Library().Maps().empty());
    EXPECT_EQ(Library().Notices().back(), "The maps folder cannot be used; own maps are off");
    const OwnMapLibrary::Outcome outcome = Library().Import(Drop("room.glb", Room("R")));
    EXPECT_FALSE(outcome.added);
    EXPECT_NE(outcome.message.find("no maps folder"), std::string::npos) << outcome.message;
}

TEST_F(OwnMaps, ADamagedOrForgedPlanIsCheckedAgain) {
    ASSERT_TRUE(Library().Import(Drop("room.glb", Room("Real Title"))).added);
    ASSERT_EQ(Plans(), 1u);
    // Taking the first entry is enough, as the line before has made sure there is exactly one.
    const fs::path plan = fs::directory_iterator(folder / OwnMapLibrary::kPlanFolder)->path();
    const std::string whole = ReadAll(plan);
    // Half a plan, a made-up one, a whole one with bytes after its end, and an empty file. The
    // third shows that a plan is not accepted for its beginning alone.
    for (const std::string& forged : {whole.substr(0, whole.size() / 2), std::string("PCPLAN1\n") + "junk",
                                      whole + "more", std::string()}) {
        std::ofstream(plan, std::ios::binary | std::ios::trunc) << forged;
        Reread();
        ASSERT_EQ(Library().Maps().size(), 1u);
        EXPECT_EQ(Library().Maps()[0].title, "Real Title");
        EXPECT_TRUE(Library().Maps()[0].playable);
        // Equal bytes also mean that checking the same map twice has to give the same plan, so
        // nothing that varies between runs may go into it.
        EXPECT_EQ(ReadAll(plan), whole) << "written again";
    }
    // Stale plans (of content no longer in the folder) go when the folder is read.
    std::ofstream(folder / OwnMapLibrary::kPlanFolder / "00000000000000aa.plan") << "old";
    std::ofstream(folder / OwnMapLibrary::kPlanFolder / "mine.txt") << "not the cache's";
    Reread();
    EXPECT_FALSE(fs::exists(folder / OwnMapLibrary::kPlanFolder / "00000000000000aa.plan"));
    // Clearing out stale plans must not empty the whole plan folder: a file not named like a plan
    // stays.
    EXPECT_TRUE(fs::exists(folder / OwnMapLibrary::kPlanFolder / "mine.txt"));
}

TEST_F(OwnMaps, AFileThatChangesWhileItIsImportedIsCopiedAsItWasChecked) {
    const std::string first = Room("First");
    const fs::path dropped = Drop("moving.glb", first);
    Library().ImportLater(dropped); // on the worker
    // Opening with trunc empties the file before the new bytes are written, so the worker may also
    // meet an empty or partly written file, which has to be refused as well.
    std::ofstream(dropped, std::ios::binary | std::ios::trunc) << "garbage now";
    Library().WaitUntilIdle();
    // Either the worker read it before the change (and the copy is what it checked) or after
    // (and the garbage was refused): never a copy of bytes that were not checked.
    if (const content::OwnMap* map = Library().Find("moving")) {
        // Compared with the bytes kept in memory, because the dropped file holds the garbage by
        // now.
        EXPECT_EQ(ReadAll(map->file), first);
    } else {
        EXPECT_EQ(FolderFiles(), std::vector<std::string>{});
    }
}

// The bad drop stands between two good ones to show that a refusal neither stops the queue nor
// leaves an entry or a file.
TEST_F(OwnMaps, DropsOnTheWorkerComeInOnTheFrameInTheOrderDropped) {
    Library().ImportLater(Drop("one.glb", Room("One")));
    Library().ImportLater(Drop("bad.glb", "nope"));
    Library().ImportLater(Drop("two.glb", Room("Two")));
    // No frame has run yet. If Busy ended as soon as the worker was done, and not when its results
    // are taken in, this check would depend on the worker's speed.
    EXPECT_TRUE(Library().Busy());
    Library().WaitUntilIdle();
    ASSERT_EQ(Library().Maps().size(), 2u);
    EXPECT_EQ(Library().Maps()[0].name, "one");
    EXPECT_EQ(Library().Maps()[1].name, "two");
    // The parentheses around the vector keep the comma within its braces from splitting the
    // macro's arguments.
    EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"one.glb", "two.glb"}));
}

} // namespace
