// The tuning in force: the weapon roster as built, the families' clip timings, the characters'
// constants and the feel presets' factors, against TuningInForce.json (the values as they were
// when they moved into assets/tuning), so that reading them from data changed none of them.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "content/feel/FeelPresets.h"
#include "content/kit/WeaponFamily.h"
#include "content/kit/WeaponTuning.h"
#include "content/weapons/WeaponRoster.h"
#include "engine/core/Engine.h"
#include "game/ai/AiTuning.h"
#include "game/ai/Allies.h"
#include "game/ai/Humman.h"
#include "game/ai/Nextbot.h"
#include "game/core/Bootstraper.h"
#include "game/core/TuningReader.h"
#include "game/weapons/Magazine.h"
#include "game/weapons/Scope.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponAttachmentManager.h"
#include "tests/support/TestPaths.h"

namespace {

using nlohmann::json;
using namespace Vantor::Tessark;

// Floats as the doubles they are, so that the file compares exactly.
json F(float value) {
    // Widening is exact but shows the float's rounding: 0.1f becomes 0.10000000149011612, so a
    // recorded 0.1 would not compare equal.
    return static_cast<double>(value);
}

// The keys have to match the recorded file letter for letter, since whole objects are compared. A
// field added to WeaponTimings is covered only once it is listed here and recorded too.
json Timings(const content::WeaponTimings& t) {
    return {{"fire", F(t.fire)},
            {"reload", F(t.reload)},
            {"reloadEmpty", F(t.reloadEmpty)},
            {"reloadOpen", F(t.reloadOpen)},
            {"reloadInsert", F(t.reloadInsert)},
            {"reloadClose", F(t.reloadClose)},
            {"inspect", F(t.inspect)},
            {"holster", F(t.holster)},
            {"unholster", F(t.unholster)},
            {"bolt", F(t.bolt)}};
}

// Builds the real weapons in a throwaway engine and reads the finished components, so the step
// from tuning data to weapon is checked along with the data. The result holds copies only and
// stays valid after the engine is gone.
json Roster() {
    engine::Engine engine;
    Bootstraper::Initialize(engine);
    engine::GameObject* holder = nullptr;
    {
        // The batch spans the building alone: its scope closes before any component is read. The
        // holder pointer is declared outside so that it outlives the block.
        engine::Engine::BuildBatch batch(engine);
        holder = &engine.CreateObject("Weapon Holder", &engine.CreateObject("Arms").GetTransform());
        content::BuildWeaponRoster(engine, *holder);
    }
    json roster = json::array();
    // The weapons go into an array, so their order is part of the comparison: two weapons trading
    // places fail the test even with every value unchanged.
    for (Weapon* weapon : holder->GetComponentsInChildren<Weapon>(true)) {
        const auto* manager = weapon->GetComponent<WeaponAttachmentManager>();
        json magazines = json::array();
        for (const auto& magazine : manager->magazineArray) {
            magazines.push_back(magazine.As<Magazine>()->ammunitionTotal);
        }
        // Used below without a null check, so each weapon in the roster must come with an
        // attachment manager whose default sight is a Scope.
        const Scope* scope = manager->scopeDefaultBehaviour.As<Scope>();
        // Only floats pass through F; whole numbers, flags and names are stored as they are.
        roster.push_back({{"name", weapon->weaponName},
                          {"automatic", weapon->automatic},
                          {"roundsPerMinutes", weapon->roundsPerMinutes},
                          {"magazines", magazines},
                          {"spread", F(weapon->spread)},
                          {"shotCount", weapon->shotCount},
                          {"boltAction", weapon->boltAction},
                          {"cycledReload", weapon->cycledReload},
                          {"canReloadWhenFull", weapon->canReloadWhenFull},
                          {"canReloadAimed", weapon->canReloadAimed},
                          {"projectileImpulse", F(weapon->projectileImpulse)},
                          {"multiplierMovementSpeed", F(weapon->multiplierMovementSpeed)},
                          {"sight",
                           {{"fieldOfViewMultiplierAim", F(scope->fieldOfViewMultiplierAim)},
                            {"fieldOfViewMultiplierAimWeapon", F(scope->fieldOfViewMultiplierAimWeapon)},
                            {"multiplierSpread", F(scope->multiplierSpread)},
                            {"multiplierMouseSensitivity", F(scope->multiplierMouseSensitivity)}}}});
    }
    return roster;
}

// Reads the factors straight from the content code; unlike Roster, it needs no engine.
json Feel(content::SceneKind kind) {
    const content::FeelTuning& t = content::FeelTuningOf(kind);
    return {{"sway", F(t.sway)},
            {"landing", F(t.landing)},
            {"jump", F(t.jump)},
            {"running", F(t.running)},
            {"spring",
             {{"damping", F(t.spring.damping)},
              {"stiffness", F(t.spring.stiffness)},
              {"mass", F(t.spring.mass)},
              {"speed", F(t.spring.speed)}}}};
}

// Gathers the current values in the same shape as the recorded file. A key present on one side
// only counts as a difference, so adding a value here means adding it to the file as well.
json InForce() {
    json families = json::object();
    // Casting the counter relies on the enumerators running from 0 without gaps. The results are
    // keyed by name, so the order of the families does not matter, but two families sharing a name
    // would overwrite each other.
    for (size_t i = 0; i < content::kWeaponFamilyCount; ++i) {
        const auto family = static_cast<content::WeaponFamily>(i);
        families[content::FamilyName(family)] = Timings(content::TimingsOf(family));
    }
    return {
        {"families", families},
        {"roster", Roster()},
        {"nextbot",
         {{"wakeUpDelay", F(Nextbot::Tuning().wakeUpDelay)},
          {"walkPointReached", F(Nextbot::Tuning().walkPointReached)},
          {"giveUpDistance", F(Nextbot::Tuning().giveUpDistance)},
          {"strikeReach", F(Nextbot::Tuning().strikeReach)},
          {"strikeInterval", F(Nextbot::Tuning().strikeInterval)},
          {"hitsToSurvive", Nextbot::Tuning().hitsToSurvive}}},
        {"human",
         {{"walkSpeed", F(Humman::Tuning().walkSpeed)},
          {"walkPlayback", F(Humman::Tuning().walkPlayback)},
          {"fleeSpeed", F(Humman::Tuning().fleeSpeed)},
          {"fleePlayback", F(Humman::Tuning().fleePlayback)},
          {"pointReached", F(Humman::Tuning().pointReached)},
          {"runBeforeShooting", F(Humman::Tuning().runBeforeShooting)},
          {"deathSpawnHeight", F(Humman::Tuning().deathSpawnHeight)}}},
        {"ally",
         {{"strikeReach", F(Allies::Tuning().strikeReach)},
          {"strikeInterval", F(Allies::Tuning().strikeInterval)},
          {"hitsToSurvive", Allies::Tuning().hitsToSurvive}}},
        {"feel",
         {{"plain", Feel(content::SceneKind::Plain)},
          {"chase", Feel(content::SceneKind::Chase)},
          {"sandbox", Feel(content::SceneKind::Sandbox)}}},
    };
}

// A file that can't be opened gives empty text, not an exception, so the caller has to notice. The
// first test asserts on it; the second relies on the parsers refusing such text.
std::string ReadSource(const char* relative) {
    std::ifstream in(paperchase::test::SourceDir() / relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Tuning, TheValuesInForceAreTheOnesRecorded) {
    const std::string text = ReadSource("tests/game/core/TuningInForce.json");
    // Stops with a plain failure when the record can't be read; otherwise json::parse would throw
    // on the next line.
    ASSERT_FALSE(text.empty());
    const json recorded = json::parse(text);
    const json now = InForce();
    // Object keys compare in any order, array elements in sequence. The diff is a JSON Patch from
    // the recorded values to the current ones, so each entry gives the path of a changed field and
    // its value now.
    EXPECT_EQ(now, recorded) << "differences (recorded -> now): " << json::diff(recorded, now).dump(2);
}

// A bad asset is refused with the asset and the field named, never read as a default. The
// cases change a shipped asset one way each.
TEST(Tuning, ABadAssetIsRefusedNamingTheField) {
    using Parser = std::function<void(const std::string&)>;
    // The first argument is only the label that opens each error message; nothing is read from it.
    // The text comes from the caller, which lets the cases below hand in altered assets.
    const Parser ai = [](const std::string& text) { AiTuning::Parse("ai.json", text); };
    const Parser weapons = [](const std::string& text) {
        content::WeaponTuning::Parse("weapons.json", text);
    };
    const Parser feel = [](const std::string& text) { content::ReadFeelTunings("feel.json", text); };
    struct Asset {
        const char* file;
        Parser parse;
    };
    const Asset aiAsset{"assets/tuning/ai.json", ai};
    const Asset weaponsAsset{"assets/tuning/weapons.json", weapons};
    const Asset feelAsset{"assets/tuning/feel.json", feel};
    // Each shipped asset must parse unaltered first. If one didn't, a case below might be refused
    // for a reason other than the change it makes.
    for (const Asset* asset : {&aiAsset, &weaponsAsset, &feelAsset}) {
        EXPECT_NO_THROW(asset->parse(ReadSource(asset->file))) << asset->file;
    }
    // The message is a fragment to look for in the error text, so it may stop early: "0 is
    // outside" leaves the limits open, and they can move without touching the case.
    struct Case {
        const Asset& asset;
        std::function<void(json&)> change;
        const char* message;
    };
    // Each case breaks one rule and leaves the others intact. Erasing the last weapon turns 19
    // into 18 without shifting the earlier slots, while swapping slots 12 and 13 keeps the count
    // and upsets only the order. Values are not coerced: the string "3" is no number, and 2.5 is
    // not rounded to a whole one. When the root itself is replaced, the message has no field path.
    const Case cases[] = {
        {aiAsset, [](json& j) { j["nextbot"].erase("wakeUpDelay"); },
         "ai.json: nextbot.wakeUpDelay: missing"},
        {aiAsset, [](json& j) { j["human"]["runSpeed"] = 3.0; }, "ai.json: human.runSpeed: unknown field"},
        {aiAsset, [](json& j) { j["boss"] = json::object(); }, "ai.json: boss: unknown field"},
        {aiAsset, [](json& j) { j["ally"]["hitsToSurvive"] = 2.5; },
         "ai.json: ally.hitsToSurvive: expected a whole number"},
        {aiAsset, [](json& j) { j["nextbot"]["strikeReach"] = "3"; },
         "ai.json: nextbot.strikeReach: expected a number"},
        {aiAsset, [](json& j) { j["human"]["walkSpeed"] = -1.0; },
         "ai.json: human.walkSpeed: -1 is outside 0 .. 1000"},
        {aiAsset, [](json& j) { j["human"]["fleeSpeed"] = 1e300; },
         "ai.json: human.fleeSpeed: 1e+300 is outside"},
        {aiAsset, [](json& j) { j["ally"] = json::array(); }, "ai.json: ally: expected an object"},
        {aiAsset, [](json& j) { j = json::array(); }, "ai.json: expected an object"},
        {weaponsAsset, [](json& j) { j["families"].erase("Shotgun"); },
         "weapons.json: families.Shotgun: missing"},
        {weaponsAsset, [](json& j) { j["families"]["Crossbow"] = j["families"]["Pistol"]; },
         "weapons.json: families.Crossbow: unknown field"},
        {weaponsAsset, [](json& j) { j["families"]["Rifle"]["timings"]["fire"] = 0; },
         "weapons.json: families.Rifle.timings.fire: 0 is outside"},
        {weaponsAsset, [](json& j) { j["roster"][2]["family"] = "Crossbow"; },
         "weapons.json: roster[2].family: \"Crossbow\" is not a weapon family"},
        {weaponsAsset, [](json& j) { j["roster"][0]["magazines"] = json::array(); },
         "weapons.json: roster[0].magazines: expected a list of whole numbers"},
        {weaponsAsset,
         [](json& j) {
             // Two plain numbers in braces become a JSON array. The first entry is acceptable, so
             // the message has to name index 1 and not just the list.
             j["roster"][0]["magazines"] = {12, -1};
         },
         "weapons.json: roster[0].magazines[1]: -1 is outside"},
        {weaponsAsset, [](json& j) { j["roster"][4]["roundsPerMinutes"] = 0; },
         "weapons.json: roster[4].roundsPerMinutes: 0 is outside"},
        {weaponsAsset, [](json& j) { j["roster"].erase(j["roster"].size() - 1); },
         "weapons.json: roster: expected 19 weapons, not 18"},
        {weaponsAsset, [](json& j) { std::swap(j["roster"][13], j["roster"][12]); },
         "weapons.json: roster: slot 13 must be the physics gun"},
        {weaponsAsset, [](json& j) { j["roster"][1]["name"] = ""; }, "weapons.json: roster[1].name: empty"},
        {feelAsset, [](json& j) { j["chase"]["spring"]["mass"] = 0; },
         "feel.json: chase.spring.mass: 0 is outside"},
        {feelAsset, [](json& j) { j.erase("sandbox"); }, "feel.json: sandbox: missing"},
    };
    for (const Case& c : cases) {
        // Read and parsed anew for each case, so one case's damage never carries over into the
        // next.
        json changed = json::parse(ReadSource(c.asset.file));
        c.change(changed);
        try {
            // Written back to text because the parsers take text; the altered asset thus goes
            // through the same reading as a shipped one.
            c.asset.parse(changed.dump());
            // Reached only when the parser returns normally. An exception of another type is not
            // caught below and fails the test too, so only a TuningError counts as a refusal.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const TuningError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    // A field written twice would otherwise be read as its last value.
    try {
        // Written as raw text because a json object keeps one value per key, so altering a parsed
        // asset could not produce the repeat. Other fields are absent as well, yet the error must
        // report the repeated one.
        ai(R"({"nextbot": {"wakeUpDelay": 5, "wakeUpDelay": 50}})");
        ADD_FAILURE() << "accepted a field written twice";
    } catch (const TuningError& error) {
        EXPECT_NE(std::string(error.what()).find("ai.json: nextbot.wakeUpDelay: written twice"),
                  std::string::npos)
            << error.what();
    }
    // Text that is not JSON at all: where it breaks.
    const std::string shipped = ReadSource(aiAsset.file);
    // Four ways to be unreadable: an asset cut in half, so its braces never close; a number beyond
    // the range of a double, which ends near 1.8e308; bytes that are not valid UTF-8; and no text
    // at all.
    for (const std::string& text :
         {shipped.substr(0, shipped.size() / 2), std::string("{\"nextbot\": 1e999}"), std::string("\xff\xfe"),
          std::string()}) {
        try {
            ai(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const TuningError& error) {
            // Only the label is required, because the rest of the message depends on where the
            // reading stopped. What matters is that the JSON library's own exception does not get
            // out in place of a TuningError.
            EXPECT_NE(std::string(error.what()).find("ai.json:"), std::string::npos) << error.what();
        }
    }
}

} // namespace
