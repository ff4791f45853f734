#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"

namespace engine {
class Image;
}
namespace Vantor::Tessark {
class Character;
}
class AI;
class NextSkin;

// The controller of the sandbox map. Nothing spawns by itself and there is no clock: buttons
// place nextbots (in a chosen skin), allies, boxes and the car on the free ground nearest the
// point 5 m in front of the player, start the fight and clear the board. Nextbots go for the first ally
// placed, or for the player when there is none; allies go for the first nextbot placed. The dead are
// destroyed. The third ally, the car and a respawn pay through a rewarded video.
class SandboxLevel : public engine::Component {
public:
    static constexpr float kPlaceDistance = 5.0f; // metres ahead of the player
    static constexpr int kPaidMonitor = 2;        // the ally index that needs a reward
    static constexpr int kPlaceRings = 5;         // rings of free spots looked at round that point

    engine::Ref<engine::GameObject> CarInBtn;
    engine::Ref<engine::GameObject> PlayerSpawnPoint;
    std::vector<std::shared_ptr<const NextSkin>> nextSkins; // by button index, never used up
    std::vector<const engine::Template*> BoxsObj;           // by button index
    std::vector<const engine::Template*> Monitor;           // ally templates, by button index
    engine::Ref<engine::GameObject> Car;                    // the map's one car, root object
    const engine::Template* NextbotPrefabs = nullptr;
    std::vector<engine::Ref<AI>> NextBots; // placed and alive, oldest first
    std::vector<engine::Ref<engine::GameObject>> Items;
    std::vector<engine::Ref<AI>> Alliess;                // placed and alive, oldest first
    std::vector<engine::Ref<engine::GameObject>> CarAll; // set on the scene; clearing destroys them
    engine::Ref<engine::Image> FlyImage;
    engine::Ref<Vantor::Tessark::Character> player;
    engine::Ref<engine::GameObject> RespawnPanl;
    engine::Ref<engine::GameObject> CarPanl;
    engine::Ref<engine::GameObject> GamePanl;
    bool IsIncar = false;

    void SpawanNextBotPrefabs(int SpawanNum);
    void SpawanMonitor(int SpawanNum);
    void SpawanBox(int SpawanNum);
    void SpawanCar(int SpawanNum);
    void AllAIStartGame();
    void CleanObjs();
    void InCar();
    void OutCar();
    void PlayerSpawan();
    void ShoWYS();
    void MenuBtn();
    void StartPos(engine::GameObject& obj);

    // Death handlers and target pickers, registered on every placed character.
    void ReviveNextBot(AI& aI);
    void ReviveAllies(AI& aI);
    void NextBotPcikEnemy(AI& aI);
    void AlliesPcikEnemy(AI& aI);

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void PlaceMonitor(int index);
    void BringCar();
    // Whether `index` picks an entry of a list of `size`; logs the button that passed it if not.
    bool InRange(int index, size_t size, const char* what) const;
};
