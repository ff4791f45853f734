#include "app/autoplay/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/ai/AI.h"
#include "game/character/Character.h"
#include "game/interaction/PortalTeleport.h"
#include "game/menu/MenuManager.h"
#include "game/modes/Level.h"
#include "game/modes/Loot.h"
#include "game/modes/Player.h"
#include "game/roles/MovementBehaviour.h"
#include "game/settings/SettingsState.h"
#include "game/settings/UiStrings.h"
#include "game/weapons/Weapon.h"

namespace autoplay {

namespace {

using engine::Vec3;

constexpr float kRadToDeg = 57.2957795f;

// What the bot does, in metres, seconds and degrees.
constexpr uint64_t kRescanEveryFrames = 30; // the character lists are looked up again this often
constexpr float kSightRange = 45.0f;        // nextbots farther off are not looked for
constexpr float kViewCone = 50.0f;          // seen only this far off the view's heading, as on screen
constexpr float kHearing = 10.0f;           // a dangerous nextbot this near is heard, seen or not
constexpr float kReaction = 0.25f;          // seconds in sight before the first shot
constexpr int kMaxSightRays = 4;            // rays a frame, nearest nextbots first
constexpr float kAimHeight = 1.0f;          // above a nextbot's feet: the middle of its face
constexpr float kEyeClearance = 0.6f;       // sight rays start this far out, past the capsule
constexpr float kTurnRate = 540.0f;         // degrees a second at most, on each axis
constexpr float kTurnGain = 0.6f;           // share of the remaining error turned in a frame
constexpr float kFleeDistance = 8.0f;       // a dangerous nextbot this close behind: fly off
constexpr float kFleeBehind = 100.0f;       // "behind": this far off the view's heading
constexpr float kPanicDistance = 5.0f;      // this close, in front or not
constexpr float kFleeFor = 1.0f;            // seconds of flight once started
constexpr float kAirSpeed = 7.0f;           // off the ground, no more steering past this speed
constexpr float kWallAhead = 3.0f;          // nor toward a wall this near (flight clears walls)
constexpr float kTooClose = 9.0f;           // backs off a dangerous nextbot nearer than this
constexpr float kCloseIn = 18.0f;           // walks toward a nextbot farther than this
constexpr float kLootReach = 9.0f;          // loot within this is picked up on the way
constexpr float kArrived = 1.5f;            // a walk point this near is reached
constexpr float kStuckCheck = 1.5f;         // seconds between progress checks
constexpr float kStuckDistance = 0.6f;      // moved less than this since the check: stuck
constexpr float kTriggerHold = 0.05f;       // one press of the trigger
constexpr float kTriggerGap = 0.12f;        // between presses of a single-shot weapon
constexpr float kRespawnLook = 0.5f;        // unscaled seconds between looks for the respawn button
constexpr float kRespawnRetry = 4.0f;       // and before pressing it again (an advert may come first)
constexpr float kEndlessAdvertLook = 5.0f;  // unscaled seconds an advert without an end is watched
// The desktop host's advert overlay, a root object of its own that outlives scene changes.
constexpr std::string_view kAdvertOverlay = "Desktop Host Advert";
constexpr float kPortalClearance = 4.0f; // metres: closer than this to a gate, the bot steps away
constexpr float kMenuLook = 1.5f;        // unscaled seconds the menu is looked at before Start
constexpr float kGameOverLook = 10.0f;   // and the game-over tally (and its advert) before Restart
constexpr float kDefaultProjectileSpeed = 400.0f;

constexpr std::array<const char*, 9> kControlKeys{"w", "s", "a", "d", "leftShift", "space", "r", "x", ""};

float Heading(Vec3 direction) {
    return std::atan2(direction.x, direction.z) * kRadToDeg;
}

float Elevation(Vec3 direction) {
    const float flat = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    return std::atan2(direction.y, flat) * kRadToDeg;
}

float Flat(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

bool IsPartOf(const engine::Transform* node, const engine::GameObject& object) {
    for (; node; node = node->GetParent()) {
        if (&node->GetGameObject() == &object) {
            return true;
        }
    }
    return false;
}

std::string PathOf(const engine::GameObject& object) {
    std::string path = object.GetName();
    for (const engine::Transform* up = object.GetTransform().GetParent(); up; up = up->GetParent()) {
        path = up->GetGameObject().GetName() + "/" + path;
    }
    return path;
}

} // namespace

AutoplayBot::AutoplayBot(engine::Engine& engine, uint64_t seed)
    : engine_(engine), rng_(seed ^ 0x6a09e667f3bcc909ull) {}

float AutoplayBot::RandomUnit() {
    // splitmix64: the bot's own draws, so that it leaves the game's random sequence alone.
    uint64_t z = (rng_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void AutoplayBot::Send(const char* device, std::initializer_list<std::string> args) {
    event_.device = device;
    event_.args.assign(args);
    engine_.GetScriptRouter().Dispatch(event_);
}

void AutoplayBot::Hold(Control control, bool down) {
    if (held_[control] == down) {
        return;
    }
    held_[control] = down;
    if (control == Fire) {
        Send("mouse", {down ? "down" : "up", "left"});
    } else {
        Send("key", {down ? "down" : "up", kControlKeys[control]});
    }
}

void AutoplayBot::SetAxis(int index, float value) {
    if (axes_[index] == value) {
        return;
    }
    axes_[index] = value;
    Send("axis", {index == 0 ? "Mouse X" : "Mouse Y", std::to_string(value)});
}

void AutoplayBot::ReleaseAll() {
    for (int c = 0; c < kControlCount; ++c) {
        Hold(static_cast<Control>(c), false);
    }
    SetAxis(0, 0.0f);
    SetAxis(1, 0.0f);
}

uint8_t AutoplayBot::KindsOf(const engine::Component& component) {
    // What a component is depends on its class alone: the casts run once per class, and each
    // walk after that costs a lookup per component instead of a cast per kind.
    // Keyed by the class's type record: should one class have two, each gets the same answer.
    const std::type_info* type = &typeid(component);
    if (const auto known = kindsByType_.find(type); known != kindsByType_.end()) {
        return known->second;
    }
    uint8_t kinds = 0;
    kinds |= dynamic_cast<const Vantor::Tessark::Character*>(&component) ? kCharacterKind : 0;
    kinds |= dynamic_cast<const Level*>(&component) ? kLevelKind : 0;
    kinds |= dynamic_cast<const MenuManager*>(&component) ? kMenuKind : 0;
    kinds |= dynamic_cast<const Vantor::Tessark::PortalTeleport*>(&component) ? kPortalKind : 0;
    kinds |= dynamic_cast<const AI*>(&component) ? kAIKind : 0;
    kinds |= dynamic_cast<const Loot*>(&component) ? kLootKind : 0;
    kindsByType_.emplace(type, kinds);
    return kinds;
}

void AutoplayBot::Rescan() {
    const void* scene = engine_.GetScenes().GetActiveScene();
    const uint64_t frame = engine_.GetTime().FrameCount();
    if (scene == scene_ && frame < nextRescanFrame_) {
        return;
    }
    if (scene != scene_) {
        // A new scene: new walk points, new characters, nothing held over.
        scene_ = scene;
        nextbots_.clear();
        derivedPoints_.clear();
        hasGoal_ = false;
        character_ = nullptr;
        body_ = nullptr;
        scanned_ = false;
    }
    nextRescanFrame_ = frame + kRescanEveryFrames;
    if (scanned_ && engine_.GetLookupVersion() == scannedLookupVersion_) {
        // Nothing made, destroyed, switched on or off since the last walk: it would find the
        // same things in the same order. Only the gates' places are read again.
        portals_.clear();
        for (const auto& portal : portalRefs_) {
            if (portal) {
                portals_.push_back(portal->GetTransform().GetPosition());
            }
        }
        return;
    }
    scanned_ = true;
    scannedLookupVersion_ = engine_.GetLookupVersion();

    // One walk over the loaded objects finds everything, in the order the engine's lookups
    // would: the first character (dead players are switched off, so inactive ones count), the
    // first active level and menu, the active gates, every nextbot and every piece of loot.
    const bool findCharacter = !character_;
    Vantor::Tessark::Character* character = nullptr;
    Level* level = nullptr;
    MenuManager* menu = nullptr;
    portals_.clear();
    portalRefs_.clear();
    scannedNextbots_.clear();
    loot_.clear();
    engine_.ForEachLoadedObject([&](engine::GameObject& object) {
        const bool objectActive = object.IsActiveInHierarchy();
        for (const auto& owned : object.GetComponentList()) {
            engine::Component& component = *owned;
            const uint8_t kinds = KindsOf(component);
            if (kinds == 0) {
                continue;
            }
            const bool active = objectActive && component.IsActiveAndEnabled();
            if ((kinds & kCharacterKind) && findCharacter && !character) {
                character = dynamic_cast<Vantor::Tessark::Character*>(&component);
            }
            if ((kinds & kLevelKind) && active && !level) {
                level = dynamic_cast<Level*>(&component);
            }
            if ((kinds & kMenuKind) && active && !menu) {
                menu = dynamic_cast<MenuManager*>(&component);
            }
            if ((kinds & kPortalKind) && active) {
                portals_.push_back(component.GetTransform().GetPosition());
                portalRefs_.emplace_back(dynamic_cast<Vantor::Tessark::PortalTeleport*>(&component));
            }
            if (kinds & kAIKind) {
                AI* ai = dynamic_cast<AI*>(&component);
                if (ai->KindName() == "nextbot") {
                    scannedNextbots_.push_back(ai);
                }
            }
            if (kinds & kLootKind) {
                loot_.emplace_back(dynamic_cast<Loot*>(&component));
            }
        }
        if (!advert_ && object.GetTransform().GetParent() == nullptr && object.GetName() == kAdvertOverlay) {
            advert_ = &object;
        }
    });
    if (findCharacter) {
        character_ = character;
        body_ = character ? character->GetGameObject().GetComponent<Player>() : nullptr;
    }
    level_ = level;
    menu_ = menu;

    // The velocities found so far stay with their nextbots.
    kept_.clear();
    for (AI* ai : scannedNextbots_) {
        const auto old = std::find_if(nextbots_.begin(), nextbots_.end(),
                                      [ai](const Tracked& t) { return t.ai.Get() == ai; });
        kept_.push_back(old != nextbots_.end() ? *old : Tracked{engine::Ref<AI>(ai)});
    }
    nextbots_.swap(kept_);
}

void AutoplayBot::DeriveWalkPoints(Vec3 around) {
    // A map without walk points: the loot, where the player started, and a ring of points
    // around it as far as the walls let one see.
    derivedPoints_.clear();
    derivedPoints_.push_back(around);
    for (const auto& loot : loot_) {
        if (loot) {
            derivedPoints_.push_back(loot->GetTransform().GetPosition());
        }
    }
    const engine::PhysicsWorld& physics = engine::PhysicsWorld::Get(engine_);
    const Vec3 eye = around + Vec3(0.0f, 1.0f, 0.0f);
    for (int i = 0; i < 8; ++i) {
        const float angle = static_cast<float>(i) * 0.785398f;
        const Vec3 direction(std::sin(angle), 0.0f, std::cos(angle));
        engine::RaycastHit hit;
        const float reach = physics.Raycast(eye, direction, hit, 20.0f) ? hit.distance - 1.0f : 20.0f;
        if (reach > 3.0f) {
            derivedPoints_.push_back(around + direction * reach);
        }
    }
}

void AutoplayBot::TrackVelocities(float dt) {
    for (Tracked& bot : nextbots_) {
        if (!bot.ai) {
            continue;
        }
        const Vec3 pos = bot.ai->GetTransform().GetPosition();
        if (bot.seen && dt > 0.0f) {
            const Vec3 step = (pos - bot.lastPos) / dt;
            // A revive or a warp is a jump, not a speed.
            const bool jumped = glm::length(pos - bot.lastPos) > 3.0f;
            bot.velocity = jumped ? Vec3(0.0f) : bot.velocity + (step - bot.velocity) * 0.3f;
        }
        bot.lastPos = pos;
        bot.seen = true;
    }
}

bool AutoplayBot::InSight(Vec3 eye, Vec3 point, const engine::GameObject* target,
                          const engine::GameObject& self) const {
    const Vec3 toward = point - eye;
    const float distance = glm::length(toward);
    if (distance < 1e-3f) {
        return true;
    }
    const Vec3 direction = toward / distance;
    const Vec3 from = eye + direction * kEyeClearance;
    engine::RaycastHit hit;
    if (!engine::PhysicsWorld::Get(engine_).Raycast(from, direction, hit, distance - kEyeClearance)) {
        return true;
    }
    if (IsPartOf(hit.transform, self)) {
        return false; // should not happen past the clearance; treat as blocked rather than guess
    }
    return (target && IsPartOf(hit.transform, *target)) || hit.distance >= distance - kEyeClearance - 0.5f;
}

AutoplayBot::Tracked* AutoplayBot::PickTarget(Vec3 eye, Vec3 view, const engine::GameObject& self,
                                              Tracked*& threat, float& threatDistance) {
    threat = nullptr;
    threatDistance = 1e9f;
    // Nearest first, without sorting the list itself (the velocities stay with their bots).
    std::array<std::pair<float, Tracked*>, kMaxSightRays> nearest{};
    int count = 0;
    for (Tracked& bot : nextbots_) {
        const AI* ai = bot.ai.Get();
        if (!ai || ai->IsDead || !ai->GetGameObject().IsActiveInHierarchy()) {
            continue;
        }
        const float distance = glm::length(ai->GetTransform().GetPosition() - eye);
        // Danger is measured on the ground: how far it has to run.
        if (const float flat = Flat(ai->GetTransform().GetPosition(), eye);
            ai->IsAttack && flat < threatDistance) {
            threatDistance = flat;
            threat = &bot;
        }
        const Vec3 toward = ai->GetTransform().GetPosition() - eye;
        const float off = std::abs(engine::math::DeltaAngle(Heading(view), Heading(toward)));
        // The one being fought is followed a little past the edge of the view.
        const float cone = bot.ai == target_ ? kViewCone + 25.0f : kViewCone;
        if (distance > kSightRange || off > cone) {
            continue;
        }
        // Kept in order by insertion: at most a handful.
        int at = count < kMaxSightRays ? count++ : kMaxSightRays;
        if (at == kMaxSightRays && distance >= nearest.back().first) {
            continue;
        }
        at = std::min(at, kMaxSightRays - 1);
        for (; at > 0 && nearest[static_cast<size_t>(at - 1)].first > distance; --at) {
            nearest[static_cast<size_t>(at)] = nearest[static_cast<size_t>(at - 1)];
        }
        nearest[static_cast<size_t>(at)] = {distance, &bot};
    }
    for (int i = 0; i < count; ++i) {
        Tracked* bot = nearest[static_cast<size_t>(i)].second;
        const engine::GameObject& object = bot->ai->GetGameObject();
        const Vec3 aim = object.GetTransform().GetPosition() + Vec3(0.0f, kAimHeight, 0.0f);
        if (InSight(eye, aim, &object, self)) {
            return bot;
        }
    }
    return nullptr;
}

Vec3 AutoplayBot::NextWalkPoint(Vec3 from) {
    std::vector<Vec3> points;
    if (const Level* level = level_.Get()) {
        for (const auto& point : level->MovePos) {
            if (point) {
                points.push_back(point->GetTransform().GetPosition());
            }
        }
    }
    if (points.empty()) {
        if (derivedPoints_.empty()) {
            DeriveWalkPoints(from);
        }
        points = derivedPoints_;
    }
    // Any point but the one just reached (or the one the player stands on).
    std::erase_if(points, [&](Vec3 p) { return Flat(p, from) < 2.0f * kArrived; });
    if (points.empty()) {
        return from;
    }
    const auto index = std::min(points.size() - 1, static_cast<size_t>(RandomUnit() * points.size()));
    return points[index];
}

const Loot* AutoplayBot::LootNear(Vec3 eye, Vec3 feet, const engine::GameObject& self) const {
    const Loot* best = nullptr;
    float bestDistance = kLootReach;
    for (const auto& ref : loot_) {
        const Loot* loot = ref.Get();
        // Hidden loot is switched off; loot behind an advert is left for a player who wants it.
        if (!loot || !loot->GetGameObject().IsActiveInHierarchy() || loot->_adPickup) {
            continue;
        }
        const Vec3 at = loot->GetTransform().GetPosition();
        const float distance = Flat(at, feet);
        if (distance < bestDistance &&
            InSight(eye, at + Vec3(0.0f, 0.5f, 0.0f), &loot->GetGameObject(), self)) {
            best = loot;
            bestDistance = distance;
        }
    }
    return best;
}

engine::Vec2 AutoplayBot::TurnToward(Vec3 direction, Vec3 forward, float maxStep) {
    const float yawError = engine::math::DeltaAngle(Heading(forward), Heading(direction));
    // Positive "Mouse Y" looks up.
    const float pitchError = Elevation(direction) - Elevation(forward);
    const float yawStep = std::clamp(yawError * kTurnGain, -maxStep, maxStep);
    const float pitchStep = std::clamp(pitchError * kTurnGain, -maxStep, maxStep);
    // The character turns 2 degrees per unit of either axis.
    SetAxis(0, yawStep / 2.0f);
    SetAxis(1, pitchStep / 2.0f);
    return {yawError, pitchError};
}

void AutoplayBot::BeforeFrame() {
    Rescan();
    if (WatchAdvert()) {
        ReleaseAll();
        return;
    }
    if (PressOnwards()) {
        ReleaseAll();
        return;
    }
    const float dt = engine_.GetTime().DeltaTime();
    TrackVelocities(dt);
    Vantor::Tessark::Character* character = character_.Get();
    if (!character) {
        ReleaseAll();
        return;
    }
    if ((body_ && body_->IsDead) || !character->GetGameObject().IsActiveInHierarchy()) {
        PlayDead();
        return;
    }
    PlayAlive(*character, dt);
}

bool AutoplayBot::PressOnwards() {
    // From what the last rescan found: no search by name in every frame.
    const MenuManager* menu = menu_.Get();
    const Level* level = level_.Get();
    const engine::GameObject* over = level ? level->GameOver.Get() : nullptr;
    const bool gameOver = over && over->IsActiveInHierarchy();
    if (!menu && !gameOver) {
        onwardsClickAt_ = 0.0;
        return false;
    }
    const double now = engine_.GetTime().UnscaledTime();
    if (onwardsClickAt_ == 0.0) {
        onwardsClickAt_ = now + (gameOver ? kGameOverLook : kMenuLook); // a person reads it first
    }
    if (now >= onwardsClickAt_) {
        // While the menu's loading bar runs its Start is covered; pressing again would load twice.
        const engine::GameObject* screen = menu ? menu->loadingScreen.Get() : nullptr;
        const bool loading = screen && screen->IsActiveInHierarchy();
        if (gameOver ? ClickButton("Restart") : (!loading && ClickButton("Start"))) {
            onwardsClickAt_ = now + kRespawnRetry;
        }
    }
    return true;
}

bool AutoplayBot::WatchAdvert() {
    engine::GameObject* overlay = advert_.Get();
    if (!overlay || !overlay->IsActiveInHierarchy()) {
        advertSeenAt_ = 0.0;
        return false;
    }
    const double now = engine_.GetTime().UnscaledTime();
    if (advertSeenAt_ == 0.0) {
        advertSeenAt_ = now;
        advertCloseAt_ = now;
    }
    const engine::Transform* countdownAt = overlay->GetTransform().Find("Shade/Countdown");
    const engine::Text* countdown =
        countdownAt ? countdownAt->GetGameObject().GetComponent<engine::Text>() : nullptr;
    const engine::Transform* close = overlay->GetTransform().Find("Shade/Close");
    // A rewarded video says when its reward is earned; one with no end says only "Advert"; an
    // interstitial has no countdown and goes by itself.
    const std::string_view shown = countdown ? std::string_view(countdown->text) : std::string_view();
    const Language& language = SettingsState::Get(engine_).Current().language;
    const bool earned = shown == UiText(language, "advert.earned");
    const bool endless =
        shown == UiText(language, "advert.title") && now - advertSeenAt_ >= kEndlessAdvertLook;
    if (close && (earned || endless) && now >= advertCloseAt_) {
        Send("ui", {"click", PathOf(close->GetGameObject())});
        advertCloseAt_ = now + kRespawnLook;
    }
    return true;
}

bool AutoplayBot::ClickButton(const char* name) {
    for (engine::Button* button : engine_.FindAll<engine::Button>()) {
        const engine::GameObject& object = button->GetGameObject();
        if (object.GetName() == name && button->interactable &&
            object.GetComponentInParent<engine::Canvas>()) {
            Send("ui", {"click", PathOf(object)});
            return true;
        }
    }
    return false;
}

void AutoplayBot::PlayDead() {
    ReleaseAll();
    hasGoal_ = false;
    const double now = engine_.GetTime().UnscaledTime();
    if (now < respawnClickAt_) {
        return;
    }
    respawnClickAt_ = now + kRespawnLook;
    // The respawn button wherever a level put it: an active "Respawn" button on an active canvas.
    if (ClickButton("Respawn")) {
        respawnClickAt_ = now + kRespawnRetry;
    }
}

void AutoplayBot::PlayAlive(Vantor::Tessark::Character& character, float dt) {
    const double now = engine_.GetTime().GameTime();
    const engine::GameObject& self = character.GetGameObject();
    const engine::Transform& body = self.GetTransform();
    const Vec3 feet = body.GetPosition();
    const engine::Camera* camera = character.GetCameraWorld().Get();
    const Vec3 eye = camera ? camera->GetTransform().GetPosition() : feet + Vec3(0.0f, 1.6f, 0.0f);
    const Vec3 view = camera ? camera->GetTransform().Forward() : body.Forward();
    const float maxStep = kTurnRate * std::max(dt, 1.0f / 240.0f);

    if (!character.IsCursorLocked()) {
        // Someone watching paused the game (the cursor is free): hands off until they resume.
        ReleaseAll();
        return;
    }

    const engine::Ref<Vantor::Tessark::WeaponBehaviour> weapon = character.GetEquippedWeapon();
    const int ammo = weapon ? weapon->GetAmmunitionCurrent() : 0;
    const int ammoTotal = weapon ? weapon->GetAmmunitionTotal() : 0;
    const bool reloading = character.IsReloading();

    // Keys tapped in an earlier frame come back up.
    if (held_[Reload] && now >= reloadUpAt_) {
        Hold(Reload, false);
    }
    if (held_[NextWeapon] && now >= nextWeaponUpAt_) {
        Hold(NextWeapon, false);
    }
    // A tool that cannot hurt a nextbot is put away for the next weapon.
    if (weapon && weapon->GravityGun && !held_[NextWeapon] && now >= nextWeaponUpAt_ + 0.5) {
        Hold(NextWeapon, true);
        nextWeaponUpAt_ = now + 0.1;
    }

    Tracked* threat = nullptr;
    float threatDistance = 0.0f;
    Tracked* target = PickTarget(eye, view, self, threat, threatDistance);
    AI* targetAI = target ? target->ai.Get() : nullptr;
    if (targetAI != target_.Get()) {
        target_ = targetAI;
        acquiredAt_ = now;
    }

    // Flight: a dangerous nextbot close behind (or right on top) sends the player up and away.
    if (threat) {
        const Vec3 toThreat = threat->ai->GetTransform().GetPosition() - feet;
        const float off = std::abs(engine::math::DeltaAngle(Heading(view), Heading(toThreat)));
        if ((threatDistance < kFleeDistance && off > kFleeBehind) || threatDistance < kPanicDistance) {
            if (now >= fleeUntil_ && character.FlyEnergy > 0.05f) {
                fleeUntil_ = now + kFleeFor;
            }
        }
    }
    const bool fleeing = now < fleeUntil_;
    Hold(Jump, fleeing);

    bool forward = false, back = false, left = false, right = false, run = false;
    bool wantFire = false;
    if (target) {
        const AI& ai = *target->ai;
        const Vec3 aimAt = ai.GetTransform().GetPosition() + Vec3(0.0f, kAimHeight, 0.0f);
        const float distance = glm::length(aimAt - eye);
        const auto* firearm = dynamic_cast<const Vantor::Tessark::Weapon*>(weapon.Get());
        const float speed = firearm ? firearm->projectileImpulse : kDefaultProjectileSpeed;
        // Lead the shot by where it will be when the round gets there.
        const Vec3 lead = aimAt + target->velocity * (distance / std::max(speed, 1.0f));
        const engine::Vec2 error = TurnToward(lead - eye, view, maxStep);
        // On target when the error is within about 0.4 m at its distance.
        const float tolerance = std::max(1.0f, std::atan2(0.4f, distance) * kRadToDeg);
        wantFire = std::abs(error.x) < tolerance && std::abs(error.y) < tolerance && ammo > 0 && !reloading &&
                   now >= acquiredAt_ + kReaction;

        if (now >= dodgeSwitchAt_) {
            dodgeRight_ = RandomUnit() < 0.5f;
            dodgeSwitchAt_ = now + 0.8 + 1.2 * RandomUnit();
        }
        if (ai.IsAttack && distance < kTooClose) {
            back = true;
        } else if (distance > kCloseIn) {
            forward = true;
        }
        left = !dodgeRight_;
        right = dodgeRight_;
        hasGoal_ = false;
    } else if (threat && threatDistance < kHearing) {
        // Heard, not seen: turn to face it, backing off.
        Vec3 toward = threat->ai->GetTransform().GetPosition() + Vec3(0.0f, kAimHeight, 0.0f) - eye;
        TurnToward(toward, view, maxStep);
        back = true;
        hasGoal_ = false;
    } else {
        // Wander: loot within reach first, else the walk point.
        Vec3 heading;
        if (const Loot* loot = LootNear(eye, feet, self)) {
            heading = loot->GetTransform().GetPosition();
        } else {
            if (!hasGoal_ || Flat(goal_, feet) < kArrived) {
                goal_ = NextWalkPoint(feet);
                hasGoal_ = true;
                progressFrom_ = feet;
                progressCheckAt_ = now + kStuckCheck;
            }
            heading = goal_;
        }
        if (now >= progressCheckAt_) {
            if (Flat(progressFrom_, feet) < kStuckDistance && !fleeing) {
                // Walked into something: sidestep for a moment and try another point.
                strafeRight_ = RandomUnit() < 0.5f;
                strafeUntil_ = now + 0.7;
                goal_ = NextWalkPoint(feet);
            }
            progressFrom_ = feet;
            progressCheckAt_ = now + kStuckCheck;
        }
        Vec3 direction = heading - eye;
        direction.y = 0.0f;
        // Level the view a little below the horizon while walking.
        const float flat = glm::length(direction);
        direction.y = -0.08f * flat;
        const engine::Vec2 error = TurnToward(flat > 1e-3f ? direction : view, view, maxStep);
        forward = std::abs(error.x) < 60.0f;
        run = Flat(heading, feet) > 6.0f && std::abs(error.x) < 20.0f;
        if (now < strafeUntil_) {
            left = !strafeRight_;
            right = strafeRight_;
        }
        // Time between fights: top up the magazine.
        if (weapon && ammo < ammoTotal && !reloading && !held_[Reload] && now >= reloadUpAt_ + 2.0) {
            Hold(Reload, true);
            reloadUpAt_ = now + 0.1;
        }
    }
    if (fleeing) {
        forward = true;
        back = false;
        run = true;
    }
    // Off the ground every key held speeds the player up with nothing to slow him down: steer
    // only while slow, and never toward a wall a flight could carry him over.
    if (const auto* movement = self.GetComponent<Vantor::Tessark::MovementBehaviour>();
        movement && !movement->IsGrounded()) {
        Vec3 velocity = movement->GetVelocity();
        velocity.y = 0.0f;
        const float speed = glm::length(velocity);
        engine::RaycastHit hit;
        const bool wall = speed > 0.5f &&
                          engine::PhysicsWorld::Get(engine_).Raycast(eye, velocity / speed, hit,
                                                                     kWallAhead + kEyeClearance) &&
                          !IsPartOf(hit.transform, self);
        if (speed > kAirSpeed || wall) {
            forward = back = left = right = run = false;
        }
        if (wall) {
            fleeUntil_ = std::min(fleeUntil_, now);
            Hold(Jump, false);
        }
    }

    // An empty magazine is reloaded at once.
    if (weapon && ammo == 0 && ammoTotal > 0 && !reloading && !held_[Reload] && now >= reloadUpAt_ + 0.5) {
        Hold(Reload, true);
        reloadUpAt_ = now + 0.1;
    }

    // The trigger: held for automatic weapons, pressed shot by shot for the others.
    const bool automatic = weapon && weapon->IsAutomatic();
    if (!wantFire) {
        Hold(Fire, false);
    } else if (automatic) {
        Hold(Fire, true);
    } else if (held_[Fire] && now >= fireUpAt_) {
        Hold(Fire, false);
        fireNextAt_ = now + kTriggerGap;
    } else if (!held_[Fire] && now >= fireNextAt_) {
        Hold(Fire, true);
        fireUpAt_ = now + kTriggerHold;
    }

    // A gate to another map: within its clearance every key that would take the bot nearer is
    // let go and it steps away on both axes, whichever way it was going (walking, strafing,
    // fleeing, landing from a flight): the round is on this map. With --autoplay-portals it
    // walks through like a player exploring.
    for (const Vec3& portal : portals_) {
        if (!avoidPortals_) {
            break;
        }
        Vec3 toPortal = portal - feet;
        toPortal.y = 0.0f;
        Vec3 ahead = view;
        ahead.y = 0.0f;
        const float distance = glm::length(toPortal);
        if (distance > kPortalClearance || glm::length(ahead) < 1e-3f || distance < 1e-3f) {
            continue;
        }
        ahead = glm::normalize(ahead);
        const float along = glm::dot(toPortal, ahead);
        const float side = ahead.z * toPortal.x - ahead.x * toPortal.z; // > 0: the gate is to the right
        forward = along <= 0.0f;
        back = along > 0.0f;
        run = false;
        right = side < 0.0f;
        left = side >= 0.0f;
    }

    Hold(Forward, forward);
    Hold(Back, back && !forward);
    Hold(Left, left && !right);
    Hold(Right, right && !left);
    Hold(Run, run);
}

} // namespace autoplay
