// The tuning in force: the weapon roster as built, the families' clip timings, the characters'
// constants and the feel presets' factors, against TuningInForce.json (the values as they were
// when they moved into assets/tuning), so that reading them from data changed none of them.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "content/feel/FeelPresets.h"
#include "content/weapons/WeaponFamily.h"
#include "content/weapons/WeaponRoster.h"
#include "engine/core/Engine.h"
#include "game/ai/Allies.h"
#include "game/ai/Humman.h"
#include "game/ai/Nextbot.h"
#include "game/core/Bootstraper.h"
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
    return static_cast<double>(value);
}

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

json Roster() {
    engine::Engine engine;
    Bootstraper::Initialize(engine);
    engine::GameObject* holder = nullptr;
    {
        engine::Engine::BuildBatch batch(engine);
        holder = &engine.CreateObject("Weapon Holder", &engine.CreateObject("Arms").GetTransform());
        content::BuildWeaponRoster(engine, *holder);
    }
    json roster = json::array();
    for (Weapon* weapon : holder->GetComponentsInChildren<Weapon>(true)) {
        const auto* manager = weapon->GetComponent<WeaponAttachmentManager>();
        json magazines = json::array();
        for (const auto& magazine : manager->magazineArray) {
            magazines.push_back(magazine.As<Magazine>()->ammunitionTotal);
        }
        const Scope* scope = manager->scopeDefaultBehaviour.As<Scope>();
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

json InForce() {
    json families = json::object();
    for (size_t i = 0; i < content::kWeaponFamilyCount; ++i) {
        const auto family = static_cast<content::WeaponFamily>(i);
        families[content::FamilyName(family)] = Timings(content::TimingsOf(family));
    }
    return {
        {"families", families},
        {"roster", Roster()},
        {"nextbot",
         {{"wakeUpDelay", F(Nextbot::kWakeUpDelay)},
          {"walkPointReached", F(Nextbot::kWalkPointReached)},
          {"giveUpDistance", F(Nextbot::kGiveUpDistance)},
          {"strikeReach", F(Nextbot::kStrikeReach)},
          {"strikeInterval", F(Nextbot::kStrikeInterval)},
          {"hitsToSurvive", Nextbot::kHitsToSurvive}}},
        {"human",
         {{"walkSpeed", F(Humman::kWalkSpeed)},
          {"walkPlayback", F(Humman::kWalkPlayback)},
          {"fleeSpeed", F(Humman::kFleeSpeed)},
          {"fleePlayback", F(Humman::kFleePlayback)},
          {"pointReached", F(Humman::kPointReached)},
          {"runBeforeShooting", F(Humman::kRunBeforeShooting)},
          {"deathSpawnHeight", F(Humman::kDeathSpawnHeight)}}},
        {"ally",
         {{"strikeReach", F(Allies::kStrikeReach)},
          {"strikeInterval", F(Allies::kStrikeInterval)},
          {"hitsToSurvive", Allies::kHitsToSurvive}}},
        {"feel",
         {{"plain", Feel(content::SceneKind::Plain)},
          {"chase", Feel(content::SceneKind::Chase)},
          {"sandbox", Feel(content::SceneKind::Sandbox)}}},
    };
}

TEST(Tuning, TheValuesInForceAreTheOnesRecorded) {
    const auto file = paperchase::test::SourceDir() / "tests/game/core/TuningInForce.json";
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();
    const json recorded = json::parse(text.str());
    const json now = InForce();
    EXPECT_EQ(now, recorded) << "differences (recorded -> now): " << json::diff(recorded, now).dump(2);
}

} // namespace
