/*
 * Turns the weapons' JSON text into a WeaponTuning, checking values as they are read. Parse walks
 * the document and hands nested readers to ReadTimings, ReadSight and ReadEntry, each of which
 * calls End after its last field. Checks that concern the whole roster come once all its entries
 * are in. Get does this a single time for the document compiled into the game.
 */
#include "content/kit/WeaponTuning.h"

#include "game/core/TuningReader.h"

// Declared outside the namespace, so the definition must be global too, and be extern, as a const
// array is otherwise private to its source file. Its size is unknown here: the text must end in a
// null character.
extern const char kWeaponTuningDocument[];

namespace content {

namespace {

using Vantor::Tessark::TuningReader;

constexpr float kLongest = 60.0f; // seconds: no clip comes near

// The family of that name (FamilyName); fails on `key` of `reader` for any other.
WeaponFamily FamilyNamed(const TuningReader& reader, std::string_view key, const std::string& name) {
    // Relies on the families being numbered from 0 without gaps.
    for (size_t i = 0; i < kWeaponFamilyCount; ++i) {
        if (name == FamilyName(static_cast<WeaponFamily>(i))) {
            return static_cast<WeaponFamily>(i);
        }
    }
    // Fail has to throw: there is no value to return after it.
    reader.Fail(key, "\"" + name + "\" is not a weapon family");
}

// The lower bound keeps out zero and negative lengths, which SynthesiseSet would otherwise turn
// into sounds.
WeaponTimings ReadTimings(TuningReader reader) {
    WeaponTimings t;
    t.fire = reader.Float("fire", 0.001f, kLongest);
    t.reload = reader.Float("reload", 0.001f, kLongest);
    t.reloadEmpty = reader.Float("reloadEmpty", 0.001f, kLongest);
    t.reloadOpen = reader.Float("reloadOpen", 0.001f, kLongest);
    t.reloadInsert = reader.Float("reloadInsert", 0.001f, kLongest);
    t.reloadClose = reader.Float("reloadClose", 0.001f, kLongest);
    t.inspect = reader.Float("inspect", 0.001f, kLongest);
    t.holster = reader.Float("holster", 0.001f, kLongest);
    t.unholster = reader.Float("unholster", 0.001f, kLongest);
    t.bolt = reader.Float("bolt", 0.001f, kLongest);
    reader.End();
    return t;
}

WeaponTuning::Sight ReadSight(TuningReader reader) {
    WeaponTuning::Sight sight{};
    // With 1 as the upper bound, aiming can narrow the view or leave it alone, but not widen it.
    sight.fieldOfViewMultiplierAim = reader.Float("fieldOfViewMultiplierAim", 0.01f, 1.0f);
    sight.fieldOfViewMultiplierAimWeapon = reader.Float("fieldOfViewMultiplierAimWeapon", 0.01f, 1.0f);
    sight.multiplierSpread = reader.Float("multiplierSpread", 0.0f, 10.0f);
    sight.multiplierMouseSensitivity = reader.Float("multiplierMouseSensitivity", 0.0f, 10.0f);
    reader.End();
    return sight;
}

WeaponTuning::Entry ReadEntry(TuningReader reader) {
    WeaponTuning::Entry entry;
    entry.name = reader.String("name");
    if (entry.name.empty()) {
        reader.Fail("name", "empty");
    }
    entry.family = FamilyNamed(reader, "family", reader.String("family"));
    entry.automatic = reader.Bool("automatic");
    entry.roundsPerMinutes = reader.Int("roundsPerMinutes", 1, 100000);
    entry.magazines = reader.Ints("magazines", 0, 100000);
    entry.spread = reader.Float("spread", 0.0f, 90.0f);
    entry.shotCount = reader.Int("shotCount", 0, 100);
    entry.boltAction = reader.Bool("boltAction");
    entry.cycledReload = reader.Bool("cycledReload");
    entry.canReloadWhenFull = reader.Bool("canReloadWhenFull");
    entry.canReloadAimed = reader.Bool("canReloadAimed");
    entry.projectileImpulse = reader.Float("projectileImpulse", 0.0f, 100000.0f);
    entry.multiplierMovementSpeed = reader.Float("multiplierMovementSpeed", 0.0f, 10.0f);
    // May be absent, and then stays empty so that the family's sight applies; a 0 could not say
    // this, being out of range.
    entry.fieldOfViewMultiplierAim = reader.OptionalFloat("fieldOfViewMultiplierAim", 0.01f, 1.0f);
    reader.End();
    return entry;
}

} // namespace

// The static is set only if Parse succeeds; after an exception the next call parses again.
const WeaponTuning& WeaponTuning::Get() {
    static const WeaponTuning tuning = Parse("assets/tuning/weapons.json", kWeaponTuningDocument);
    return tuning;
}

WeaponTuning WeaponTuning::Parse(const std::string& asset, std::string_view text) {
    TuningReader root = TuningReader::Parse(asset, text);
    WeaponTuning tuning;
    // Every family, once, by name; their order in the file is free.
    TuningReader families = root.Object("families");
    // Looked up by name but stored by enum value, so both arrays can be indexed with the family.
    for (size_t i = 0; i < kWeaponFamilyCount; ++i) {
        TuningReader family = families.Object(FamilyName(static_cast<WeaponFamily>(i)));
        tuning.timings[i] = ReadTimings(family.Object("timings"));
        tuning.sights[i] = ReadSight(family.Object("sight"));
        family.End();
    }
    families.End();
    for (TuningReader& entry : root.Objects("roster")) {
        tuning.roster.push_back(ReadEntry(std::move(entry)));
    }
    // The rest of the game relies on its slots (the bought weapon, the physics gun, the default).
    if (tuning.roster.size() != static_cast<size_t>(kRosterSize)) {
        root.Fail("roster", "expected " + std::to_string(kRosterSize) + " weapons, not " +
                                std::to_string(tuning.roster.size()));
    }
    // Only this slot is tied to a family. The purchased and default slots, 4 and 18, merely have
    // to exist, which a size of 19 ensures.
    if (tuning.roster[kPhysicsGunSlot].family != WeaponFamily::PhysicsGun) {
        root.Fail("roster", "slot " + std::to_string(kPhysicsGunSlot) + " must be the physics gun");
    }
    root.End();
    return tuning;
}

} // namespace content
