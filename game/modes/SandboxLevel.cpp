#include "game/modes/SandboxLevel.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/ai/AI.h"
#include "game/ai/NextBotInfo.h"
#include "game/character/Character.h"
#include "game/host/ADManager.h"
#include "game/modes/CarLanding.h"
#include "game/modes/CarUserControl.h"
#include "game/modes/Player.h"
#include "game/modes/SandboxTrace.h"

namespace {

void Show(const engine::Ref<engine::GameObject>& panel, bool shown) {
    if (panel) {
        panel->SetActive(shown);
    }
}

void Remove(std::vector<engine::Ref<AI>>& list, const AI& gone) {
    std::erase_if(list, [&](const engine::Ref<AI>& entry) { return entry.Get() == &gone || !entry; });
}

// The oldest entry still alive: a character destroyed by something other than its death
// handler (a fall out of the world) must not leave the whole side without a target.
AI* FirstAlive(const std::vector<engine::Ref<AI>>& list) {
    for (const engine::Ref<AI>& entry : list) {
        if (AI* ai = entry.Get(); ai && !ai->IsDead) {
            return ai;
        }
    }
    return nullptr;
}

void DestroyAll(engine::Engine& engine, const std::vector<engine::Ref<AI>>& list) {
    for (const engine::Ref<AI>& entry : list) {
        if (AI* ai = entry.Get()) {
            engine.Destroy(&ai->GetGameObject());
        }
    }
}

void DestroyAll(engine::Engine& engine, const std::vector<engine::Ref<engine::GameObject>>& list) {
    for (const engine::Ref<engine::GameObject>& entry : list) {
        if (engine::GameObject* object = entry.Get()) {
            engine.Destroy(object);
        }
    }
}

} // namespace

void SandboxLevel::OnFirstFrame() {
    SandboxTrace::Get(GetEngine()).Track(*this);
}

void SandboxLevel::OnFrame() {
    if (FlyImage && player) {
        FlyImage->fillAmount = player->FlyEnergy;
    }
}

bool SandboxLevel::InRange(int index, size_t size, const char* what) const {
    if (index >= 0 && static_cast<size_t>(index) < size) {
        return true;
    }
    engine::EngineLog::Warning(
        "SandboxLevel \"{}\": a button asked for {} {}, but there are {}; nothing placed",
        GetGameObject().GetName(), what, index, size);
    return false;
}

void SandboxLevel::StartPos(engine::GameObject& obj) {
    if (!player) {
        engine::EngineLog::Warning("SandboxLevel \"{}\" has no player to place \"{}\" in front of",
                                   GetGameObject().GetName(), obj.GetName());
        return;
    }
    const engine::Transform& eye = player->GetTransform();
    const engine::Vec3 wanted = eye.GetPosition() + kPlaceDistance * eye.Forward();
    engine::Transform& at = obj.GetTransform();
    at.SetPosition(wanted);
    // Several things placed in a row would all stand on the one point ahead, inside each other:
    // a thing with solid boxes of its own goes on the free ground nearest that point. The car's
    // boxes are on its body, below the root: BringCar finds its spot itself.
    at.SetPosition(CarLanding::Find(engine::PhysicsWorld::Get(GetEngine()), obj, wanted, at.GetRotation(),
                                    eye.Forward(), CarLanding::RingStepFor(obj), kPlaceRings));
}

void SandboxLevel::SpawanNextBotPrefabs(int SpawanNum) {
    if (!NextbotPrefabs) {
        engine::EngineLog::Warning("SandboxLevel \"{}\" has no nextbot template", GetGameObject().GetName());
        return;
    }
    if (!InRange(SpawanNum, nextSkins.size(), "nextbot skin")) {
        return;
    }
    engine::GameObject& bot = GetEngine().Instantiate(*NextbotPrefabs);
    if (auto* info = bot.GetComponent<NextBotInfo>()) {
        info->nextSkin = nextSkins[static_cast<size_t>(SpawanNum)];
    }
    StartPos(bot);
    AI* ai = bot.GetComponent<AI>();
    if (!ai) {
        Items.emplace_back(&bot); // still cleared with the board
        return;
    }
    // No walk points: the sandbox's characters stand until the fight and then chase.
    ai->EnterPlay({nullptr, RoleState::SandboxNone, AICallbacks::Bind(*this, &SandboxLevel::ReviveNextBot),
                   AICallbacks::Bind(*this, &SandboxLevel::NextBotPcikEnemy)});
    NextBots.emplace_back(ai);
}

void SandboxLevel::SpawanMonitor(int SpawanNum) {
    if (!InRange(SpawanNum, Monitor.size(), "ally") || !Monitor[static_cast<size_t>(SpawanNum)]) {
        return;
    }
    if (SpawanNum == kPaidMonitor) {
        const engine::Ref<SandboxLevel> self(this);
        ADManager::Instance(GetEngine()).SetAction(engine::Ref<engine::Object>(this), [self] {
            if (self) {
                self->PlaceMonitor(kPaidMonitor);
            }
        });
        return;
    }
    PlaceMonitor(SpawanNum);
}

void SandboxLevel::PlaceMonitor(int index) {
    engine::GameObject& object = GetEngine().Instantiate(*Monitor[static_cast<size_t>(index)]);
    StartPos(object);
    AI* ai = object.GetComponent<AI>();
    if (!ai) {
        Items.emplace_back(&object);
        return;
    }
    // Its state is left as made: SandboxNone, standing still until the fight starts.
    ai->EnterPlay({nullptr, std::nullopt, AICallbacks::Bind(*this, &SandboxLevel::ReviveAllies),
                   AICallbacks::Bind(*this, &SandboxLevel::AlliesPcikEnemy)});
    Alliess.emplace_back(ai);
}

void SandboxLevel::SpawanBox(int SpawanNum) {
    if (!InRange(SpawanNum, BoxsObj.size(), "box") || !BoxsObj[static_cast<size_t>(SpawanNum)]) {
        return;
    }
    engine::GameObject& box = GetEngine().Instantiate(*BoxsObj[static_cast<size_t>(SpawanNum)]);
    StartPos(box);
    Items.emplace_back(&box);
}

void SandboxLevel::SpawanCar(int /*SpawanNum*/) {
    const engine::Ref<SandboxLevel> self(this);
    ADManager::Instance(GetEngine()).SetAction(engine::Ref<engine::Object>(this), [self] {
        if (self) {
            self->BringCar();
        }
    });
}

void SandboxLevel::BringCar() {
    engine::GameObject* car = Car.Get();
    if (!car) {
        engine::EngineLog::Warning("SandboxLevel \"{}\" has no car to bring", GetGameObject().GetName());
        return;
    }
    if (IsIncar) {
        return; // paid while he drives it: the car is already with him
    }
    StartPos(*car);
    // The body comes back to its root at rest, upright, however it was left: driven off, rolled
    // over, or still moving when a second reward brings it again.
    if (CarUserControl* body = car->GetComponentInChildren<CarUserControl>(true)) {
        engine::Transform& at = body->GetTransform();
        at.SetLocalPosition(engine::Vec3(0.0f));
        at.SetLocalRotation(engine::math::kIdentity);
        if (auto* rigidbody = body->GetComponent<engine::Rigidbody>()) {
            rigidbody->SetVelocity(engine::Vec3(0.0f));
            rigidbody->SetAngularVelocity(engine::Vec3(0.0f));
        }
        if (player) {
            engine::Transform& root = car->GetTransform();
            root.SetPosition(CarLanding::Find(engine::PhysicsWorld::Get(GetEngine()), body->GetGameObject(),
                                              root.GetPosition(), root.GetRotation(),
                                              player->GetTransform().Forward()));
        }
    }
    car->SetActive(true);
}

void SandboxLevel::AllAIStartGame() {
    // Copies: a character's first pick or strike may kill another and change the lists.
    const std::vector<engine::Ref<AI>> allies = Alliess;
    const std::vector<engine::Ref<AI>> nextbots = NextBots;
    for (const auto* list : {&allies, &nextbots}) {
        for (const engine::Ref<AI>& entry : *list) {
            if (AI* ai = entry.Get(); ai && !ai->IsDead) {
                ai->roleState = RoleState::Attack;
                ai->UpdateState();
            }
        }
    }
}

void SandboxLevel::NextBotPcikEnemy(AI& aI) {
    if (AI* ally = FirstAlive(Alliess)) {
        aI.Tager = &ally->GetGameObject();
    } else if (player) {
        aI.Tager = &player->GetGameObject();
    }
}

void SandboxLevel::AlliesPcikEnemy(AI& aI) {
    if (AI* nextbot = FirstAlive(NextBots)) {
        aI.Tager = &nextbot->GetGameObject();
    }
}

void SandboxLevel::ReviveNextBot(AI& aI) {
    Remove(NextBots, aI);
    GetEngine().Destroy(&aI.GetGameObject());
}

void SandboxLevel::ReviveAllies(AI& aI) {
    Remove(Alliess, aI);
    GetEngine().Destroy(&aI.GetGameObject());
}

void SandboxLevel::CleanObjs() {
    engine::EngineLog::Info("{}", NextBots.size());
    engine::Engine& engine = GetEngine();
    DestroyAll(engine, NextBots);
    DestroyAll(engine, Items);
    DestroyAll(engine, Alliess);
    DestroyAll(engine, CarAll);
    NextBots.clear();
    Alliess.clear();
    Items.clear();
    if (IsIncar) {
        OutCar();
    }
    if (engine::GameObject* car = Car.Get()) {
        car->SetActive(false);
        if (CarUserControl* body = car->GetComponentInChildren<CarUserControl>(true)) {
            body->GetTransform().SetLocalPosition(engine::Vec3(0.0f));
        }
    }
}

void SandboxLevel::InCar() {
    CarUserControl* body = Car ? Car->GetComponentInChildren<CarUserControl>(true) : nullptr;
    if (!body) {
        engine::EngineLog::Warning("SandboxLevel \"{}\" has no car to get into", GetGameObject().GetName());
        return;
    }
    // A get-in button left on screen must not seat him in a car that is not there, or seat the
    // dead, whom getting out would bring back to life without the respawn's advert.
    const Player* onFoot = player ? player->GetComponent<Player>() : nullptr;
    if (IsIncar || !body->IsActiveAndEnabled() || (onFoot && onFoot->IsDead)) {
        return;
    }
    IsIncar = true;
    Show(CarPanl, true);
    Show(GamePanl, false);
    if (player) {
        player->GetGameObject().SetActive(false);
    }
    if (engine::GameObject* camera = body->CarCamear.Get()) {
        camera->SetActive(true);
    }
}

void SandboxLevel::OutCar() {
    if (!IsIncar) {
        return; // on foot already: no teleport to the car, and no waking the dead
    }
    IsIncar = false;
    CarUserControl* body = Car ? Car->GetComponentInChildren<CarUserControl>(true) : nullptr;
    if (player) {
        if (const engine::GameObject* exit = body ? body->CatOut.Get() : nullptr) {
            // A car on its side or against a wall can have its exit point in the wall or the floor.
            player->GetTransform().SetPosition(CarLanding::Exit(engine::PhysicsWorld::Get(GetEngine()),
                                                                body->GetGameObject(),
                                                                exit->GetTransform().GetPosition()));
        }
    }
    if (engine::GameObject* camera = body ? body->CarCamear.Get() : nullptr) {
        camera->SetActive(false);
    }
    if (player) {
        player->GetGameObject().SetActive(true); // the body clears its dead flag
    }
    Show(CarPanl, false);
    Show(GamePanl, true);
    Show(CarInBtn, false);
}

void SandboxLevel::PlayerSpawan() {
    const engine::Ref<SandboxLevel> self(this);
    ADManager::Instance(GetEngine()).SetAction(engine::Ref<engine::Object>(this), [self] {
        SandboxLevel* level = self.Get();
        Vantor::Tessark::Character* character = level ? level->player.Get() : nullptr;
        if (!character) {
            return;
        }
        // Several respawns paid at once come back once; one paid after he came back moves nothing.
        Player* onFoot = character->GetComponent<Player>();
        if (level->IsIncar || (onFoot && !onFoot->IsDead)) {
            return;
        }
        if (onFoot) {
            onFoot->GraceFor(Player::kRespawnGrace);
        }
        engine::GameObject& body = character->GetGameObject();
        if (const engine::GameObject* point = level->PlayerSpawnPoint.Get()) {
            body.GetTransform().SetPosition(point->GetTransform().GetPosition());
        }
        body.SetActive(true);
        Show(level->RespawnPanl, false);
    });
}

void SandboxLevel::ShoWYS() {
    ADManager::Instance(GetEngine()).ShowYS();
}

void SandboxLevel::MenuBtn() {
    GetEngine().GetTime().SetTimeScale(1.0f);
    GetEngine().GetScenes().LoadScene(0);
}
