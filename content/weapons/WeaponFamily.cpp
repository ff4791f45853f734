/*
 * Holds the fixed data of the weapon families: timings, the measures and colours of their look,
 * and names. The three lookups work alike, turning the family into an array index and returning
 * the entry there. The timing and look tables are filled row by row through IndexOf, so their rows
 * may stand in any order, while the names depend on the order of the enumerators. Nothing here
 * changes after the tables are built, and callers share the same entries.
 */
#include "content/weapons/WeaponFamily.h"

#include <array>

namespace content {

namespace {

// The tables need the enumerators to run from 0 without gaps up to kWeaponFamilyCount - 1. The
// array access is unchecked, so a value outside that range, such as a bad number cast to
// WeaponFamily, reads past the end.
size_t IndexOf(WeaponFamily family) {
    return static_cast<size_t>(family);
}

} // namespace

// Returns a reference into a table that lasts as long as the program, so a caller may keep it. A
// weapon that needs different timings has to change a copy.
const WeaponTimings& TimingsOf(WeaponFamily family) {
    // The lambda runs once, at the first call, and the language makes that initialisation safe
    // across threads. Later calls go straight to the lookup.
    static const std::array<WeaponTimings, kWeaponFamilyCount> timings = [] {
        // The braces value-initialise every row, so a new family that is given no row below still
        // compiles and quietly gets the struct's default values. Add a row here and in LookOf
        // whenever the enum grows.
        std::array<WeaponTimings, kWeaponFamilyCount> t{};
        // Designated initialisers must follow the order in which the struct declares its fields,
        // and a field left out takes its default without an error. In every row unholster is 0.05
        // longer than holster, here 0.35 against 0.3, and reloadEmpty is at least as long as
        // reload.
        t[IndexOf(WeaponFamily::Pistol)] = {.fire = 0.16f,
                                            .reload = 1.3f,
                                            .reloadEmpty = 1.6f,
                                            .reloadOpen = 0.45f,
                                            .reloadInsert = 0.5f,
                                            .reloadClose = 0.55f,
                                            .inspect = 2.0f,
                                            .holster = 0.3f,
                                            .unholster = 0.35f,
                                            .bolt = 0.9f};
        // Differs from the pistol in three values: a shorter fire, and both reloads longer by 0.1.
        t[IndexOf(WeaponFamily::MachinePistol)] = {.fire = 0.1f,
                                                   .reload = 1.4f,
                                                   .reloadEmpty = 1.7f,
                                                   .reloadOpen = 0.45f,
                                                   .reloadInsert = 0.5f,
                                                   .reloadClose = 0.55f,
                                                   .inspect = 2.0f,
                                                   .holster = 0.3f,
                                                   .unholster = 0.35f,
                                                   .bolt = 0.9f};
        // Fires at the machine pistol's pace, 0.1, but takes 0.4 longer to reload in either case.
        t[IndexOf(WeaponFamily::Submachine)] = {.fire = 0.1f,
                                                .reload = 1.8f,
                                                .reloadEmpty = 2.2f,
                                                .reloadOpen = 0.45f,
                                                .reloadInsert = 0.5f,
                                                .reloadClose = 0.55f,
                                                .inspect = 2.2f,
                                                .holster = 0.35f,
                                                .unholster = 0.4f,
                                                .bolt = 0.9f};
        // Reloading from empty costs 0.5 more than a normal reload, 2.5 against 2.0; the marksman
        // row has the same gap, and no row has a larger one.
        t[IndexOf(WeaponFamily::Rifle)] = {.fire = 0.12f,
                                           .reload = 2.0f,
                                           .reloadEmpty = 2.5f,
                                           .reloadOpen = 0.45f,
                                           .reloadInsert = 0.5f,
                                           .reloadClose = 0.55f,
                                           .inspect = 2.4f,
                                           .holster = 0.4f,
                                           .unholster = 0.45f,
                                           .bolt = 0.9f};
        // Handles like the rifle when inspected, holstered or drawn; only fire and the two full
        // reloads are longer.
        t[IndexOf(WeaponFamily::Marksman)] = {.fire = 0.2f,
                                              .reload = 2.2f,
                                              .reloadEmpty = 2.7f,
                                              .reloadOpen = 0.45f,
                                              .reloadInsert = 0.5f,
                                              .reloadClose = 0.55f,
                                              .inspect = 2.4f,
                                              .holster = 0.4f,
                                              .unholster = 0.45f,
                                              .bolt = 0.9f};
        // Both reloads are 2.0, so an empty shotgun takes no longer. This is also the one row with
        // its own insert and close values, 0.55 and 0.6, which makes the three stages add up to
        // 1.6 instead of 1.5.
        t[IndexOf(WeaponFamily::Shotgun)] = {.fire = 0.3f,
                                             .reload = 2.0f,
                                             .reloadEmpty = 2.0f,
                                             .reloadOpen = 0.45f,
                                             .reloadInsert = 0.55f,
                                             .reloadClose = 0.6f,
                                             .inspect = 2.4f,
                                             .holster = 0.4f,
                                             .unholster = 0.45f,
                                             .bolt = 0.9f};
        // The one row whose bolt differs, 1.0 against 0.9 in all the others.
        t[IndexOf(WeaponFamily::Sniper)] = {.fire = 0.3f,
                                            .reload = 2.6f,
                                            .reloadEmpty = 3.0f,
                                            .reloadOpen = 0.45f,
                                            .reloadInsert = 0.5f,
                                            .reloadClose = 0.55f,
                                            .inspect = 2.6f,
                                            .holster = 0.45f,
                                            .unholster = 0.5f,
                                            .bolt = 1.0f};
        // Has the longest reloads of the table, 3.2 and 3.6, together with one of the shortest
        // fire times, 0.1.
        t[IndexOf(WeaponFamily::MachineGun)] = {.fire = 0.1f,
                                                .reload = 3.2f,
                                                .reloadEmpty = 3.6f,
                                                .reloadOpen = 0.45f,
                                                .reloadInsert = 0.5f,
                                                .reloadClose = 0.55f,
                                                .inspect = 2.6f,
                                                .holster = 0.5f,
                                                .unholster = 0.55f,
                                                .bolt = 0.9f};
        // Its two reloads are equal, as the shotgun's are, and at 1.2 they are the shortest in the
        // table.
        t[IndexOf(WeaponFamily::PhysicsGun)] = {.fire = 0.25f,
                                                .reload = 1.2f,
                                                .reloadEmpty = 1.2f,
                                                .reloadOpen = 0.45f,
                                                .reloadInsert = 0.5f,
                                                .reloadClose = 0.55f,
                                                .inspect = 2.0f,
                                                .holster = 0.4f,
                                                .unholster = 0.45f,
                                                .bolt = 0.9f};
        return t;
    }();
    // Callers get the entry itself, not a copy.
    return timings[IndexOf(family)];
}

// Works as TimingsOf does, with a table of its own: built at the first call, constant afterwards,
// and open to the same unchecked index.
const WeaponLook& LookOf(WeaponFamily family) {
    static const std::array<WeaponLook, kWeaponFamilyCount> looks = [] {
        // As with the timings, a family without a row would keep default values and give no error.
        std::array<WeaponLook, kWeaponFamilyCount> l{};
        // The third part of bodySize is the largest in every row, so the body's length runs along
        // z. A length of 0 stands for a part the family lacks, here the stock.
        l[IndexOf(WeaponFamily::Pistol)] = {.bodySize = {0.035f, 0.045f, 0.19f},
                                            .bodyColor = {0.16f, 0.16f, 0.18f},
                                            .accentColor = {0.3f, 0.3f, 0.32f},
                                            .barrelLength = 0.03f,
                                            .barrelRadius = 0.007f,
                                            .stockLength = 0.0f,
                                            .magazineLength = 0.08f,
                                            .longSight = false};
        // Close to the pistol in body and barrel; the magazine, 0.14 against 0.08, makes the
        // clearest difference in shape.
        l[IndexOf(WeaponFamily::MachinePistol)] = {.bodySize = {0.04f, 0.05f, 0.21f},
                                                   .bodyColor = {0.12f, 0.14f, 0.2f},
                                                   .accentColor = {0.45f, 0.45f, 0.5f},
                                                   .barrelLength = 0.05f,
                                                   .barrelRadius = 0.007f,
                                                   .stockLength = 0.0f,
                                                   .magazineLength = 0.14f,
                                                   .longSight = false};
        // The first row with a stock, 0.14; the rifle and the other long families have 0.2 or
        // more.
        l[IndexOf(WeaponFamily::Submachine)] = {.bodySize = {0.05f, 0.07f, 0.3f},
                                                .bodyColor = {0.18f, 0.2f, 0.16f},
                                                .accentColor = {0.08f, 0.08f, 0.08f},
                                                .barrelLength = 0.09f,
                                                .barrelRadius = 0.009f,
                                                .stockLength = 0.14f,
                                                .magazineLength = 0.16f,
                                                .longSight = false};
        // Its magazine, 0.17, is the longest in the table.
        l[IndexOf(WeaponFamily::Rifle)] = {.bodySize = {0.055f, 0.08f, 0.42f},
                                           .bodyColor = {0.3f, 0.27f, 0.2f},
                                           .accentColor = {0.1f, 0.1f, 0.1f},
                                           .barrelLength = 0.22f,
                                           .barrelRadius = 0.01f,
                                           .stockLength = 0.2f,
                                           .magazineLength = 0.17f,
                                           .longSight = false};
        // Shares the rifle's body width and height, but has a longer barrel and a shorter
        // magazine. One of two rows with longSight set, the other being the sniper's.
        l[IndexOf(WeaponFamily::Marksman)] = {.bodySize = {0.055f, 0.08f, 0.46f},
                                              .bodyColor = {0.22f, 0.28f, 0.2f},
                                              .accentColor = {0.12f, 0.13f, 0.1f},
                                              .barrelLength = 0.3f,
                                              .barrelRadius = 0.011f,
                                              .stockLength = 0.22f,
                                              .magazineLength = 0.12f,
                                              .longSight = true};
        // The one row with magazineLength 0, so code that builds a model from this table has to
        // cope with a missing magazine as well as a missing stock.
        l[IndexOf(WeaponFamily::Shotgun)] = {.bodySize = {0.06f, 0.075f, 0.45f},
                                             .bodyColor = {0.35f, 0.2f, 0.1f},
                                             .accentColor = {0.12f, 0.12f, 0.12f},
                                             .barrelLength = 0.3f,
                                             .barrelRadius = 0.016f,
                                             .stockLength = 0.22f,
                                             .magazineLength = 0.0f,
                                             .longSight = false};
        // Longest barrel and stock in the table, 0.42 and 0.24, on a body as long as the machine
        // gun's, 0.5.
        l[IndexOf(WeaponFamily::Sniper)] = {.bodySize = {0.055f, 0.075f, 0.5f},
                                            .bodyColor = {0.25f, 0.3f, 0.34f},
                                            .accentColor = {0.08f, 0.09f, 0.1f},
                                            .barrelLength = 0.42f,
                                            .barrelRadius = 0.012f,
                                            .stockLength = 0.24f,
                                            .magazineLength = 0.08f,
                                            .longSight = true};
        // The tallest body, 0.1, against 0.08 for the rifle.
        l[IndexOf(WeaponFamily::MachineGun)] = {.bodySize = {0.07f, 0.1f, 0.5f},
                                                .bodyColor = {0.2f, 0.22f, 0.2f},
                                                .accentColor = {0.3f, 0.3f, 0.1f},
                                                .barrelLength = 0.34f,
                                                .barrelRadius = 0.014f,
                                                .stockLength = 0.2f,
                                                .magazineLength = 0.1f,
                                                .longSight = false};
        // The widest body and by far the thickest barrel: a radius of 0.03, where the next one,
        // the shotgun's, is 0.016. Like the two pistols it has no stock.
        l[IndexOf(WeaponFamily::PhysicsGun)] = {.bodySize = {0.08f, 0.09f, 0.34f},
                                                .bodyColor = {0.85f, 0.45f, 0.1f},
                                                .accentColor = {0.2f, 0.6f, 0.95f},
                                                .barrelLength = 0.06f,
                                                .barrelRadius = 0.03f,
                                                .stockLength = 0.0f,
                                                .magazineLength = 0.06f,
                                                .longSight = false};
        return l;
    }();
    return looks[IndexOf(family)];
}

// Returns fixed English text that is not passed through the localisation. The pointer refers to a
// string literal, so it stays valid and must not be freed.
const char* FamilyName(WeaponFamily family) {
    // Listed by position, unlike the tables above, so this order has to match the enum: moving an
    // enumerator without moving its name would mislabel families without a compile error. Too many
    // names do not compile, but too few leave null pointers at the end.
    static constexpr std::array<const char*, kWeaponFamilyCount> names = {
        "Pistol",  "Machine Pistol", "Submachine Gun", "Rifle",      "Marksman Rifle",
        "Shotgun", "Sniper Rifle",   "Machine Gun",    "Physics Gun"};
    return names[IndexOf(family)];
}

} // namespace content
