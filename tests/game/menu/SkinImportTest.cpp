// The player's own nextbot skins: what a drop or the skins folder lets in, what it refuses and
// why, that nothing already imported is lost, the fitted face, the mix into a chase round, and
// the menu's skins screen and the sandbox's spawn menu picking a drop up.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/menu/MenuScene.h"
#include "content/skins/PlayerSkins.h"
#include "content/skins/SkinsScreen.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiSystem.h"
#include "game/ai/NextSkin.h"
#include "game/skins/SkinLibrary.h"
#include "game/skins/SkinPicture.h"
#include "tests/support/EncodedPictures.h"

namespace {

namespace fs = std::filesystem;

// A 1x1 lossless WebP.
constexpr unsigned char kWebp[] = {0x52, 0x49, 0x46, 0x46, 0x1a, 0x00, 0x00, 0x00, 0x57, 0x45, 0x42, 0x50,
                                   0x56, 0x50, 0x38, 0x4c, 0x0d, 0x00, 0x00, 0x00, 0x2f, 0x00, 0x00, 0x00,
                                   0x10, 0x07, 0x10, 0x11, 0x11, 0x88, 0x88, 0xfe, 0x07, 0x00};

// An RGBA picture `w`x`h`: opaque red on the left half, fully transparent on the right.
std::string EncodedPicture(int w, int h, bool jpg = false) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < w; ++x) {
            const bool left = x < w / 2;
            uint8_t* p = row + x * 4;
            p[0] = 220, p[1] = 30, p[2] = 30, p[3] = left ? 255 : 0;
        }
    }
    std::vector<char> buffer(static_cast<size_t>(w) * h * 8 + 4096);
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    const int ok = jpg ? IMG_SaveJPG_RW(surface, out, 0, 90) : IMG_SavePNG_RW(surface, out, 0);
    const auto size = static_cast<size_t>(SDL_RWtell(out));
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    EXPECT_EQ(ok, 0);
    return std::string(buffer.data(), size);
}

// A mono 16-bit WAV of `frames` samples at 22050 Hz.
std::string Wav(int frames) {
    auto le = [](std::string& s, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            s += static_cast<char>((v >> (8 * i)) & 0xff);
        }
    };
    std::string s = "RIFF";
    le(s, 36 + frames * 2, 4);
    s += "WAVEfmt ";
    le(s, 16, 4), le(s, 1, 2), le(s, 1, 2), le(s, 22050, 4), le(s, 44100, 4), le(s, 2, 2), le(s, 16, 2);
    s += "data";
    le(s, frames * 2, 4);
    for (int i = 0; i < frames; ++i) {
        le(s, static_cast<uint32_t>(static_cast<int16_t>((i % 50) * 400 - 10000)) & 0xffff, 2);
    }
    return s;
}

struct SkinImport : ::testing::Test {
    fs::path root = fs::temp_directory_path() / ("paperchase-skins-" + std::to_string(::getpid()));
    fs::path drops = root / "drops";
    fs::path folder = root / "data" / "skins";
    engine::Engine engine;
    SkinImport() {
        fs::create_directories(drops);
        Reread();
    }
    ~SkinImport() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // The folder read again, as the next run starts, and everything taken in.
    void Reread() {
        Library().SetFolder(folder);
        Library().WaitUntilIdle();
    }
    fs::path Drop(const std::string& name, const std::string& bytes) {
        const fs::path path = drops / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::vector<std::string> FolderFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename() != SkinLibrary::kFaceCacheFolder) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    SkinLibrary& Library() { return SkinLibrary::Get(engine); }
};

TEST_F(SkinImport, BadFilesAreRefusedWithTheirReasonAndNothingImportedIsLost) {
    ASSERT_TRUE(Library().Import(Drop("keeper.png", EncodedPicture(64, 64))).added);
    const std::string good = EncodedPicture(64, 64);
    std::string huge(engine::Texture::kMaxFileBytes + 1, '\0');
    std::copy(good.begin(), good.end(), huge.begin());
    std::string wide = good; // the header's width, patched past the cap
    wide[16] = 0, wide[17] = 0, wide[18] = 0x20, wide[19] = 0x00;
    struct Case {
        const char* file;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"cut.png", good.substr(0, 20), "cut short"},
        {"cut2.png", good.substr(0, good.size() / 2), "damaged"},
        {"huge.png", huge, "larger than 16 MB"},
        {"wide.png", wide, "8192x64 pixels is more than 4096"},
        {"hidden.jpg", testpictures::JpegWithHiddenFrame(30000, 30000),
         "30000x30000 pixels is more than 4096"},
        {"text.png", "just some text, not a picture\n", "not a PNG, JPG or WebP"},
        {"empty.png", "", "empty"},
        {"lonely.wav", Wav(100), "a sound without a picture"},
        {"notes.txt", "hello", "not a picture"},
        {"hall.glb", "glTF", "a map: drop it on the menu"}, // dropped where skins are taken, not maps
        {"cut.webp", std::string(reinterpret_cast<const char*>(kWebp), 24), "cut short"},
    };
    for (const Case& c : cases) {
        const SkinLibrary::Outcome outcome = Library().Import(Drop(c.file, c.bytes));
        EXPECT_FALSE(outcome.added) << c.file;
        EXPECT_NE(outcome.message.find(c.file), std::string::npos) << outcome.message;
        EXPECT_NE(outcome.message.find(c.reason), std::string::npos) << outcome.message;
        EXPECT_EQ(Library().Notices().back(), outcome.message) << "shown on screen";
    }
    fs::create_directories(drops / "folder.png");
    EXPECT_FALSE(Library().Import(drops / "folder.png").added);
    EXPECT_FALSE(Library().Import(drops / "missing.png").added);
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{"keeper.png"}) << "no half-written or refused files";
    ASSERT_EQ(Library().Skins().size(), 1u);
}

TEST_F(SkinImport, AGoodPictureKeepsItsTransparencyFitsUnstretchedAndBringsItsSound) {
    Drop("Wide Cat.wav", Wav(2205));
    const SkinLibrary::Outcome outcome = Library().Import(Drop("Wide Cat.png", EncodedPicture(200, 100)));
    ASSERT_TRUE(outcome.added) << outcome.message;
    ASSERT_EQ(Library().Skins().size(), 1u);
    const CustomSkin& skin = Library().Skins()[0];
    EXPECT_EQ(skin.name, "Wide Cat");
    EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"Wide Cat.png", "Wide Cat.wav"}));
    ASSERT_TRUE(skin.skin->audioClip);
    EXPECT_EQ(skin.skin->audioClip->GetSampleCount(), 2205u);
    const engine::Texture& face = *skin.skin->spr;
    ASSERT_EQ(face.width, kFaceSide);
    ASSERT_EQ(face.height, kFaceSide);
    auto alpha = [&](int x, int y) { return face.pixels[(static_cast<size_t>(y) * face.width + x) * 4 + 3]; };
    auto red = [&](int x, int y) { return face.pixels[(static_cast<size_t>(y) * face.width + x) * 4]; };
    // 2:1 into a square: clear bands of a quarter above and below, the picture in the middle.
    EXPECT_EQ(alpha(kFaceSide / 4, 10), 0) << "band above";
    EXPECT_EQ(alpha(kFaceSide / 4, kFaceSide - 10), 0) << "band below";
    EXPECT_EQ(alpha(kFaceSide / 4, kFaceSide / 2), 255) << "the opaque half";
    EXPECT_EQ(red(kFaceSide / 4, kFaceSide / 2), 220);
    EXPECT_EQ(alpha(kFaceSide * 3 / 4, kFaceSide / 2), 0) << "the transparent half stays clear";
    EXPECT_GT(alpha(kFaceSide / 4, kFaceSide / 4 + 4), 200) << "the picture reaches its quarter line";

    // A sound dropped alone brings its picture from beside it; a second skin of that name.
    const SkinLibrary::Outcome again = Library().Import(drops / "Wide Cat.wav");
    ASSERT_TRUE(again.added) << again.message;
    EXPECT_EQ(again.name, "Wide Cat 2");
}

TEST_F(SkinImport, OtherKindsAndABadSoundBesideAGoodPicture) {
    ASSERT_TRUE(Library().Import(Drop("photo.JPG", EncodedPicture(40, 80, true))).added);
    ASSERT_TRUE(Library()
                    .Import(Drop("dot.webp", std::string(reinterpret_cast<const char*>(kWebp), sizeof kWebp)))
                    .added);
    Drop("hum.wav", "RIFF nonsense");
    const SkinLibrary::Outcome outcome = Library().Import(Drop("hum.png", EncodedPicture(16, 16)));
    ASSERT_TRUE(outcome.added) << "the picture is good, only its sound is skipped";
    EXPECT_TRUE(Library().Find("hum")->sound.empty());
    EXPECT_FALSE(Library().Find("hum")->skin->audioClip);
    bool told = false;
    for (const std::string& notice : Library().Notices()) {
        told |= notice.find("hum.wav") != std::string::npos && notice.find("silent") != std::string::npos;
    }
    EXPECT_TRUE(told);
    EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"dot.webp", "hum.png", "photo.jpg"}));
}

TEST_F(SkinImport, NamesNeverLeaveTheFolder) {
    struct Case {
        std::string stem;
        std::string name;
    };
    for (const Case& c : {Case{"../../etc/passwd", "etc_passwd"}, Case{"..", "skin"}, Case{"a/b\\c", "a_b_c"},
                          Case{"  spaced  ", "spaced"}, Case{"猫咪", "skin"}, Case{"x\ny\tz", "x_y_z"},
                          Case{std::string(80, 'k'), std::string(SkinLibrary::kMaxNameLength, 'k')},
                          Case{"con:*?<>|\"", "con"}}) {
        EXPECT_EQ(SkinLibrary::SafeName(c.stem), c.name) << c.stem;
    }
    // A file whose own name holds odd characters lands in the folder under a safe name.
    ASSERT_TRUE(Library().Import(Drop("..%2F evil\x01.png", EncodedPicture(8, 8))).added);
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{"2F evil.png"});
}

TEST_F(SkinImport, TheFolderIsReadAgainAfterARestartAndRemovingDeletesTheFiles) {
    ASSERT_TRUE(Library().Import(Drop("one.png", EncodedPicture(32, 32))).added);
    Drop("two.wav", Wav(500));
    ASSERT_TRUE(Library().Import(Drop("two.png", EncodedPicture(32, 32))).added);
    // Put in by hand: a bad one is reported and left alone. A temporary file left by a game that
    // no longer runs goes; one of a game still running, and the player's own hidden files, stay.
    std::ofstream(folder / "broken.png") << "not really";
    const std::string running = ".paperchase-import-" + std::to_string(::getpid()) + "-four.png";
    for (const std::string name :
         {".paperchase-import-999999999-three.png", running.c_str(), ".import-mine.png"}) {
        std::ofstream(folder / name) << "half";
    }
    Library().SetPerRound(3);

    Reread();
    ASSERT_EQ(Library().Skins().size(), 2u);
    EXPECT_EQ(Library().Skins()[0].name, "one");
    EXPECT_FALSE(Library().Find("two")->sound.empty());
    EXPECT_EQ(Library().PerRound(), 3);
    EXPECT_NE(Library().Notices().back().find("broken.png"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder / "broken.png"));
    EXPECT_FALSE(fs::exists(folder / ".paperchase-import-999999999-three.png"));
    EXPECT_TRUE(fs::exists(folder / running));
    EXPECT_TRUE(fs::exists(folder / ".import-mine.png"));

    std::string message;
    ASSERT_TRUE(Library().Remove("two", message)) << message;
    EXPECT_FALSE(fs::exists(folder / "two.png"));
    EXPECT_FALSE(fs::exists(folder / "two.wav"));
    EXPECT_FALSE(Library().Remove("two", message));
    Reread();
    EXPECT_EQ(Library().Skins().size(), 1u);

    std::ofstream(folder / SkinLibrary::kSettingsFile) << "{\"perRound\": ";
    Reread();
    EXPECT_EQ(Library().PerRound(), SkinLibrary::kDefaultPerRound) << "a broken setting falls back";
    EXPECT_TRUE(std::any_of(Library().Notices().begin(), Library().Notices().end(), [](const std::string& n) {
        return n.find("skins.json: [json") != std::string::npos;
    }));
}

TEST_F(SkinImport, ARoundGetsAsManyOwnSkinsAsTheSettingSays) {
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        ASSERT_TRUE(Library().Import(Drop(name, EncodedPicture(8, 8))).added);
    }
    auto builtIn = [] {
        std::vector<std::shared_ptr<const NextSkin>> skins;
        for (int i = 0; i < 12; ++i) {
            skins.push_back(std::make_shared<NextSkin>());
        }
        return skins;
    };
    engine::Random::Seed(4);
    struct Case {
        int perRound, roundSize, own, size;
    };
    for (const Case& c :
         {Case{2, 7, 2, 7}, Case{5, 7, 3, 7}, Case{0, 7, 0, 12}, Case{2, 1, 1, 1}, Case{3, 0, 0, 12}}) {
        Library().SetPerRound(c.perRound);
        auto skins = builtIn();
        content::MixPlayerSkins(engine, skins, c.roundSize);
        int own = 0;
        for (const auto& skin : skins) {
            for (const CustomSkin& custom : Library().Skins()) {
                own += skin == custom.skin;
            }
        }
        EXPECT_EQ(own, c.own) << c.perRound << " of " << c.roundSize;
        EXPECT_EQ(static_cast<int>(skins.size()), c.size) << c.perRound << " of " << c.roundSize;
    }
}

TEST_F(SkinImport, TheMenuTakesADropAndItsScreenRemovesASkinAfterAsking) {
    engine.GetScenes().AddToBuildList("menu", content::BuildMenuScene);
    engine.GetScenes().LoadScene(0);
    engine.FlushSceneRequests();
    engine.RunFrame(1.0f / 60.0f);
    const fs::path cat = Drop("cat.png", EncodedPicture(64, 48));
    engine.GetWindowEvents().PublishDrop(cat.string());
    engine.GetWindowEvents().PublishDrop(Drop("bad.png", "nope").string());
    Library().WaitUntilIdle(); // the drop is checked on a worker
    engine.RunFrame(1.0f / 60.0f);
    ASSERT_NE(Library().Find("cat"), nullptr);
    engine::GameObject* notice = engine.FindObject(content::kSkinNoticeName);
    ASSERT_NE(notice, nullptr) << "the notice is up";
    auto& ui = engine::UiSystem::Get(engine);
    const std::string screen =
        std::string(content::kMenuCanvasName) + "/" + std::string(content::kSkinsScreenName);
    ASSERT_EQ(ui.ClickPath(std::string(content::kMenuCanvasName) + "/Skins"), "");
    engine.RunFrame(1.0f / 60.0f);
    ASSERT_EQ(ui.ClickPath(screen + "/Grid/Skin 0/Remove"), "");
    engine.RunFrame(1.0f / 60.0f);
    ASSERT_EQ(ui.ClickPath(screen + "/Confirm/No"), "");
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_NE(Library().Find("cat"), nullptr) << "kept when the player says no";
    ASSERT_EQ(ui.ClickPath(screen + "/Grid/Skin 0/Remove"), "");
    engine.RunFrame(1.0f / 60.0f);
    ASSERT_EQ(ui.ClickPath(screen + "/Confirm/Yes"), "");
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(Library().Find("cat"), nullptr);
    EXPECT_TRUE(FolderFiles().empty());
}

// A FIFO opened for a blocking read waits for a writer that never comes: none in the folder, in
// a drop or beside a picture (nor a link to one) may hold the start or a drop up.
TEST_F(SkinImport, APipeOrALinkToOneIsRefusedWithoutWaitingForAWriter) {
    auto fifo = [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; };
    fifo(folder / "pipe.png");
    fs::create_symlink(folder / "pipe.png", folder / "link.png");
    std::ofstream(folder / "good.png", std::ios::binary) << EncodedPicture(16, 16);
    fifo(folder / "good.wav");
    fifo(drops / "dropped.png");
    fs::create_symlink(drops / "dropped.png", drops / "linked.png");
    Drop("fine.png", EncodedPicture(16, 16));
    fs::create_symlink(drops / "dropped.png", drops / "fine.ogg");

    Reread();
    ASSERT_EQ(Library().Skins().size(), 1u);
    EXPECT_TRUE(Library().Find("good")->sound.empty());
    for (const char* expected :
         {"link.png: not a regular file; skipped", "pipe.png: not a regular file; skipped",
          "good.wav: not a regular file; the skin is silent"}) {
        EXPECT_TRUE(std::find(Library().Notices().begin(), Library().Notices().end(), expected) !=
                    Library().Notices().end())
            << expected;
    }
    for (const char* name : {"dropped.png", "linked.png"}) {
        const SkinLibrary::Outcome outcome = Library().Import(drops / name);
        EXPECT_FALSE(outcome.added) << name;
        EXPECT_EQ(outcome.message, std::string(name) + ": not a regular file");
    }
    const SkinLibrary::Outcome fine = Library().Import(drops / "fine.png");
    ASSERT_TRUE(fine.added) << fine.message;
    EXPECT_TRUE(Library().Find("fine")->sound.empty()) << "the pipe beside it is left out";
}

// A start reads each picture's fitted face from the cache while the picture is the one the face
// was made from (same name, size and time), and decodes it again otherwise.
TEST_F(SkinImport, FacesComeFromTheCacheUntilThePictureChanges) {
    const std::vector<std::string> names{"a", "b", "c", "d", "e", "f"};
    for (size_t i = 0; i < names.size(); ++i) {
        // Of different sizes, so the workers finish out of the folder's order.
        const int side = static_cast<int>(600 - 100 * i);
        std::ofstream(folder / (names[i] + ".png"), std::ios::binary) << EncodedPicture(side, side / 2);
    }
    Reread();
    ASSERT_EQ(Library().Skins().size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(Library().Skins()[i].name, names[i]) << "in the folder's order";
    }
    const fs::path cache = folder / SkinLibrary::kFaceCacheFolder;
    auto entries = [&] {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(cache)) {
            found.push_back(entry.path());
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    ASSERT_EQ(entries().size(), names.size());
    const std::vector<uint8_t> decoded = Library().Find("a")->skin->spr->pixels;

    // The picture's bytes damaged, its size and time kept: the face is still the cached one.
    const fs::path a = folder / "a.png";
    const auto when = fs::last_write_time(a);
    const uintmax_t size = fs::file_size(a);
    std::ofstream(a, std::ios::binary) << std::string(size, 'x');
    fs::last_write_time(a, when);
    // Another entry forged (cut short), and strays of a cut-off write: ignored and tidied.
    const std::vector<fs::path> before = entries();
    // Not a's own entry: each holds its picture's size (8 bytes from byte 12), and a's differs.
    const auto forged = std::find_if(before.begin(), before.end(), [&](const fs::path& entry) {
        std::ifstream in(entry, std::ios::binary);
        uint64_t held = 0;
        in.seekg(12);
        in.read(reinterpret_cast<char*>(&held), sizeof held);
        return held != size;
    });
    ASSERT_NE(forged, before.end());
    fs::resize_file(*forged, 100);
    std::ofstream(cache / ".tmp-7-0123456789abcdef.face") << "half";
    Reread();
    ASSERT_EQ(Library().Skins().size(), names.size());
    EXPECT_EQ(Library().Find("a")->skin->spr->pixels, decoded) << "no decode: the cached face";
    EXPECT_EQ(entries(), before) << "the forged entry made again, the stray gone";
    for (const fs::path& entry : entries()) {
        EXPECT_EQ(fs::file_size(entry), fs::file_size(before[forged == before.begin() ? 1 : 0])) << entry;
    }

    // A new time: decoded again, refused as the damaged picture it now is, its entry dropped.
    fs::last_write_time(a, when + std::chrono::seconds(5));
    Reread();
    EXPECT_EQ(Library().Find("a"), nullptr);
    EXPECT_NE(Library().Notices().back().find("a.png: not a PNG, JPG or WebP"), std::string::npos)
        << Library().Notices().back();
    EXPECT_EQ(entries().size(), names.size() - 1);
    std::string message;
    ASSERT_TRUE(Library().Remove("b", message)) << message;
    EXPECT_EQ(entries().size(), names.size() - 2) << "a removed skin takes its face along";

    // An import puts its face in for the next start.
    ASSERT_TRUE(Library().Import(Drop("g.png", EncodedPicture(30, 30))).added);
    EXPECT_EQ(entries().size(), names.size() - 1);
    Reread();
    EXPECT_EQ(entries().size(), names.size() - 1);

    // A cache folder that is a link (a skins folder passed around) is never written or tidied:
    // the tidying would delete files wherever it points.
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "0123456789abcdef.face") << "someone's file";
    fs::remove_all(cache);
    fs::create_directory_symlink(elsewhere, cache);
    Reread();
    EXPECT_EQ(Library().Skins().size(), names.size() - 1) << "the faces decoded instead";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(elsewhere)) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"0123456789abcdef.face"});
}

TEST_F(SkinImport, DropsAreCheckedOnAWorkerAndTakenInOnTheFrameInTheOrderDropped) {
    Library().ImportLater(Drop("first.png", EncodedPicture(300, 300)));
    Library().ImportLater(Drop("broken.png", "nope"));
    Library().ImportLater(Drop("second.png", EncodedPicture(8, 8)));
    EXPECT_TRUE(Library().Busy());
    EXPECT_TRUE(Library().Skins().empty()) << "nothing changes off the frame thread";
    Library().WaitUntilIdle();
    EXPECT_FALSE(Library().Busy());
    ASSERT_EQ(Library().Skins().size(), 2u);
    EXPECT_EQ(Library().Skins()[0].name, "first");
    EXPECT_EQ(Library().Skins()[1].name, "second");
    const auto& notices = Library().Notices();
    ASSERT_GE(notices.size(), 3u);
    EXPECT_EQ(notices[notices.size() - 3], "Added first");
    EXPECT_NE(notices[notices.size() - 2].find("broken.png"), std::string::npos);
    EXPECT_EQ(notices.back(), "Added second");

    // A folder read again drops what was queued for it: nothing of it is written.
    Library().ImportLater(Drop("late.png", EncodedPicture(8, 8)));
    Reread();
    EXPECT_EQ(Library().Find("late"), nullptr);
    EXPECT_FALSE(fs::exists(folder / "late.png"));

    engine::Engine other;
    EXPECT_TRUE(SkinLibrary::Get(other).Skins().empty()) << "each engine its own library";
    EXPECT_EQ(&SkinLibrary::Get(engine), &Library());
}

} // namespace
