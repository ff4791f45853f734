#include "game/input/IA_Player.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/PlayerFile.h"
#include "engine/input/InputSystem.h"

const std::array<std::string_view, 27> IA_Player::kActionNames = {
    "Look",
    "Movement",
    "Fire",
    "Aim",
    "Reload",
    "Holster",
    "Lower Weapon",
    "Jump",
    "Grenade",
    "Melee",
    "Run",
    "Inspect",
    "Lock Cursor",
    "Inventory Next",
    "Inventory Next Wheel",
    "Time Speed Up",
    "Time Speed Down",
    "Time Speed Toggle",
    "Tutorial",
    "Crouch",
    "Leaning",
    "Toggle Laser",
    "Interact",
    "Throttle",
    "Right",
    "Light",
    "Break",
};

// The same bytes as assets/input/IA_Player.inputactions (a test compares them).
const char* const IA_Player::kJson = R"json({
    "name": "IA_Player",
    "maps": [
        {
            "name": "Player",
            "id": "9e58169b-8728-4f9c-8a83-93c41fc9a6d7",
            "actions": [
                {
                    "name": "Look",
                    "type": "Value",
                    "id": "89de389a-3c03-4847-92ba-5c5c19abfaec",
                    "expectedControlType": "Vector2",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                },
                {
                    "name": "Movement",
                    "type": "Value",
                    "id": "33b34d4a-c681-4fa8-bb68-05db05bae667",
                    "expectedControlType": "Vector2",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                },
                {
                    "name": "Fire",
                    "type": "Button",
                    "id": "85ce7df0-c9b7-46a0-8872-0c8877941ca2",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "Aim",
                    "type": "Button",
                    "id": "8d6633de-4957-47fd-b12a-1cb98219d89e",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "Reload",
                    "type": "Button",
                    "id": "73712903-5e8a-4476-bb53-7dcac92698cc",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "Holster",
                    "type": "Button",
                    "id": "2741be2b-4918-40ad-a57c-a4bea72a8f31",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "Hold",
                    "initialStateCheck": false
                },
                {
                    "name": "Lower Weapon",
                    "type": "Button",
                    "id": "b782c74b-07cc-412b-8d95-c32b99385887",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "Tap",
                    "initialStateCheck": false
                },
                {
                    "name": "Jump",
                    "type": "Button",
                    "id": "bfd59ade-652c-419f-b70e-3259098c94da",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "Hold(duration=0.3,pressPoint=0.4)",
                    "initialStateCheck": false
                },
                {
                    "name": "Grenade",
                    "type": "Button",
                    "id": "dfb22dce-77e3-4aa1-a622-c60c14e411e5",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "Melee",
                    "type": "Button",
                    "id": "ff7e4baa-a30b-4c51-bb73-d433fb702178",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "Run",
                    "type": "Button",
                    "id": "968fc526-3d72-4a5d-9f79-55a106cab547",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "Inspect",
                    "type": "Button",
                    "id": "7b098aca-330a-431f-bf9a-464011d4e6d6",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "Lock Cursor",
                    "type": "Button",
                    "id": "b904416e-14ea-43f4-ae90-7ed72aa3c3d0",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "Inventory Next",
                    "type": "Button",
                    "id": "2ac749ce-e05e-41bd-946c-fd4f0680f68b",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "Inventory Next Wheel",
                    "type": "Value",
                    "id": "fa11346d-6cb3-4e8b-a43e-315ffa9ad716",
                    "expectedControlType": "Vector2",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                },
                {
                    "name": "Time Speed Up",
                    "type": "Button",
                    "id": "15c35606-d44c-4ac6-a071-20616b14dc10",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "Time Speed Down",
                    "type": "Button",
                    "id": "890f9bdb-e434-4967-9b91-59a03e2ac3d8",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "Time Speed Toggle",
                    "type": "Button",
                    "id": "527c1cd3-feb1-49f4-b0e1-fd42d1b38607",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "Tutorial",
                    "type": "Button",
                    "id": "16b87974-73ca-4469-8147-cab594596274",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "Hold",
                    "initialStateCheck": false
                },
                {
                    "name": "Crouch",
                    "type": "Button",
                    "id": "3b61051b-5bb6-43d6-93e9-bfe5895c1863",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "Press",
                    "initialStateCheck": false
                },
                {
                    "name": "Leaning",
                    "type": "Value",
                    "id": "26ff35c6-c099-4d72-96ac-377d55f5c2bd",
                    "expectedControlType": "Axis",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                },
                {
                    "name": "Toggle Laser",
                    "type": "Button",
                    "id": "d9d72635-39cb-4976-894e-ecb9d676c388",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "Interact",
                    "type": "Button",
                    "id": "7734f87f-05de-460a-b997-8e27012d4df1",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "Throttle",
                    "type": "Button",
                    "id": "54c2f89b-49be-42e1-849a-697868f248a5",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "Right",
                    "type": "Button",
                    "id": "e85351da-a234-406d-9c35-6198219b9152",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "Light",
                    "type": "Button",
                    "id": "08e678a3-b0cb-409a-a2f7-cc6d66f063f4",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "Break",
                    "type": "Button",
                    "id": "cbfa5ba6-0fc9-48c5-9614-4790fa0bed63",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                }
            ],
            "bindings": [
                {
                    "name": "",
                    "id": "2df70cbf-1a0c-4656-a289-0d9146916352",
                    "path": "<Mouse>/leftButton",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Fire",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "c731fd7e-645a-4030-a5e0-71fd81c3159c",
                    "path": "<Gamepad>/rightTrigger",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Fire",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "95967d20-41ed-44e9-8947-c52300d7f487",
                    "path": "<Mouse>/rightButton",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Aim",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "3684f2ae-8bc8-4608-842c-19523a6013a1",
                    "path": "<Gamepad>/leftTrigger",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Aim",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "b5e353ba-d6c0-4a60-9e21-6e371cdcdfa5",
                    "path": "<Keyboard>/r",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Reload",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "296fe72a-aa66-402b-8f3c-27d9a3f67bf7",
                    "path": "<Gamepad>/buttonWest",
                    "interactions": "Hold",
                    "processors": "",
                    "groups": "",
                    "action": "Reload",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "8f545497-d831-47da-8bb9-b6af8e22814d",
                    "path": "<Gamepad>/rightStick",
                    "interactions": "",
                    "processors": "ScaleVector2(x=2,y=2)",
                    "groups": "",
                    "action": "Look",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "c9a51ce2-8473-43cf-b2c0-f6f54009ab02",
                    "path": "<Pointer>/delta",
                    "interactions": "",
                    "processors": "ScaleVector2(x=0.25,y=0.25)",
                    "groups": "",
                    "action": "Look",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "80119db1-df86-49e8-b4ca-60e80921bbd8",
                    "path": "<Keyboard>/h",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Holster",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "ed3241d1-fc59-460d-852e-77b8348816b1",
                    "path": "<Gamepad>/rightShoulder",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Holster",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "4cffd814-aee4-431c-ba11-bd288913ea73",
                    "path": "<Keyboard>/space",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Jump",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "c2574272-0907-49cf-b105-30a97222de0f",
                    "path": "<Gamepad>/buttonSouth",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Jump",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "620f93b7-c85d-4865-8b73-d6ac5078e93c",
                    "path": "<Keyboard>/g",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Grenade",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "d6158f4f-b792-435f-b839-b704e5b5bca0",
                    "path": "<Gamepad>/leftShoulder",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Grenade",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "25ff76cf-ce47-467a-8d3f-0ac9f0b27caa",
                    "path": "<Keyboard>/v",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Melee",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "a53babc5-b558-4922-af4b-82040cbba7cf",
                    "path": "<Gamepad>/rightStickPress",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Melee",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "e890bc85-d3df-4291-95bc-8e88c5863381",
                    "path": "<Keyboard>/leftShift",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Run",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "44836107-3910-4084-8364-2d48fd6fb005",
                    "path": "<Gamepad>/leftStickPress",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Run",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "ac075ffa-cf52-4513-8636-29042e9311bf",
                    "path": "<Keyboard>/t",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Inspect",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "1eccca4c-62d6-409c-8429-dec6e68b8f79",
                    "path": "<Gamepad>/dpad/left",
                    "interactions": "Hold",
                    "processors": "",
                    "groups": "",
                    "action": "Inspect",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "f7cb8081-e6de-4c81-9f86-d0137f5f892e",
                    "path": "<Keyboard>/9",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Time Speed Up",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "48f32e2d-8788-421d-b565-1fb47a4263e8",
                    "path": "<Gamepad>/dpad/up",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Time Speed Up",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "9295af60-f6e6-4b6d-b440-998a08032529",
                    "path": "<Keyboard>/8",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Time Speed Down",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "53ee0d3d-e29c-49d4-8c31-9170704cfa50",
                    "path": "<Gamepad>/dpad/down",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Time Speed Down",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "23fe560d-4701-42e7-8e67-5a357b1e9847",
                    "path": "<Keyboard>/x",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Inventory Next",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "82838a91-5d4a-4498-bc7d-5c0288490b0e",
                    "path": "<Gamepad>/buttonNorth",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Inventory Next",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "762890b3-c2a1-47c5-bb2f-83d9ae933506",
                    "path": "<Keyboard>/5",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Time Speed Toggle",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "1ef0bdec-6159-43d7-acfe-7ac524098961",
                    "path": "<Gamepad>/leftStick",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Movement",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "Keyboard",
                    "id": "ca3fc7d3-5031-47f4-ad24-856c8ab29c08",
                    "path": "Dpad",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Movement",
                    "isComposite": true,
                    "isPartOfComposite": false
                },
                {
                    "name": "up",
                    "id": "0b3ab073-41a1-46c4-8b8c-7f22b73f86da",
                    "path": "<Keyboard>/w",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Movement",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "down",
                    "id": "0567ae2e-cfb6-4fe3-a4bb-79e162e175dd",
                    "path": "<Keyboard>/s",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Movement",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "left",
                    "id": "f88531f2-9ac3-4b53-a379-3726783e7e27",
                    "path": "<Keyboard>/a",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Movement",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "right",
                    "id": "38416d63-bef3-4384-99a4-6ff4910e30d5",
                    "path": "<Keyboard>/d",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Movement",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "",
                    "id": "8275eb12-87ef-4e09-8199-31b2c60b7a40",
                    "path": "<Mouse>/scroll",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Inventory Next Wheel",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "07f3d883-2898-419e-a0fb-1fcb06454c43",
                    "path": "<Keyboard>/escape",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Lock Cursor",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "47376a95-3c60-46fb-90f5-240767a43321",
                    "path": "<Keyboard>/p",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Lock Cursor",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "37137e8e-dddb-49c9-86a3-1303746f5285",
                    "path": "<Gamepad>/start",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Lock Cursor",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "44484ca6-75f0-4203-80d8-417c86107faf",
                    "path": "<Keyboard>/tab",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Tutorial",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "0eb9e077-9506-4be9-94cb-9e3b211e3c17",
                    "path": "<Gamepad>/select",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Tutorial",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "4e502f62-3ff5-486a-92ad-b5a6aee47d83",
                    "path": "<Keyboard>/c",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Crouch",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "eee74584-b040-4dc4-b6a9-d9b6d9fab2f7",
                    "path": "<Keyboard>/leftCtrl",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Crouch",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "e9b5e1e0-68fa-4406-abdc-ab8d4199ab81",
                    "path": "<Gamepad>/buttonEast",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Crouch",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "bc978ce8-88d6-4c46-85fa-34d54b52e67d",
                    "path": "<Keyboard>/h",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Lower Weapon",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "2a2ef921-d900-414b-8665-a9ffeb4b0ae4",
                    "path": "<Gamepad>/rightShoulder",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Lower Weapon",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "Axis",
                    "id": "29e94e60-34d1-4fbe-a8ff-129fe364a797",
                    "path": "1DAxis",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Leaning",
                    "isComposite": true,
                    "isPartOfComposite": false
                },
                {
                    "name": "negative",
                    "id": "03390d9a-9ff1-4420-a407-d66f90251ec5",
                    "path": "<Keyboard>/q",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Leaning",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "positive",
                    "id": "07e01790-5dfd-4541-811c-94237174c36e",
                    "path": "<Keyboard>/e",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Leaning",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "",
                    "id": "45b7f7cd-0d12-4293-acb2-8883adbc556a",
                    "path": "<Keyboard>/j",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Toggle Laser",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "34d4f6bc-1f8e-40cb-a506-234d8f52e390",
                    "path": "<Gamepad>/dpad/right",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Toggle Laser",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "70524508-2ac9-4281-bad8-9f738dd20d79",
                    "path": "<Keyboard>/f",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Interact",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "deea50d3-3594-456e-981c-b15140af24b0",
                    "path": "<Gamepad>/buttonWest",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Interact",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "5898a174-a897-400d-ab5c-ed299608b305",
                    "path": "<Keyboard>/upArrow",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Throttle",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "8b51da8d-b6a9-4d02-9a9e-ac71c5a9bfbf",
                    "path": "<Keyboard>/downArrow",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Break",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "50068744-6f4e-455d-94b6-2ec9e107b6e9",
                    "path": "<Keyboard>/rightArrow",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Right",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "0f0be463-5a7f-4cd4-9702-4e9d8b4acd4a",
                    "path": "<Keyboard>/leftArrow",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Light",
                    "isComposite": false,
                    "isPartOfComposite": false
                }
            ]
        }
    ],
    "controlSchemes": [
        {
            "name": "New control scheme",
            "bindingGroup": "New control scheme",
            "devices": [
                {
                    "devicePath": "<AndroidGamepad>",
                    "isOptional": false,
                    "isOR": false
                }
            ]
        }
    ]
}
)json";

IA_Player::IA_Player(engine::Engine& engine) {
    Build(engine, kJson, "built-in IA_Player");
}

IA_Player::IA_Player(engine::Engine& engine, std::string_view json, std::string source) {
    Build(engine, json, std::move(source));
}

IA_Player::~IA_Player() {
    Dispose();
}

void IA_Player::Build(engine::Engine& engine, std::string_view json, std::string source) {
    m_NewcontrolschemeSchemeIndex = -1;
    auto loaded = engine::InputActionAsset::FromJson(json, source);
    if (!loaded.asset) {
        throw std::runtime_error(loaded.error);
    }
    asset = std::move(loaded.asset);
    m_Player = asset->FindActionMap("Player");
    if (!m_Player) {
        throw std::runtime_error(
            fmt::format("{}: Cannot find action map 'Player' in '{}'", source, asset->name));
    }
    const auto find = [&](std::string_view name) {
        engine::InputAction* action = m_Player->FindAction(name);
        if (!action) {
            throw std::runtime_error(
                fmt::format("{}: Cannot find action '{}' in map 'Player'", source, name));
        }
        return action;
    };
    m_Player_Look = find("Look");
    m_Player_Movement = find("Movement");
    m_Player_Fire = find("Fire");
    m_Player_Aim = find("Aim");
    m_Player_Reload = find("Reload");
    m_Player_Holster = find("Holster");
    m_Player_LowerWeapon = find("Lower Weapon");
    m_Player_Jump = find("Jump");
    m_Player_Grenade = find("Grenade");
    m_Player_Melee = find("Melee");
    m_Player_Run = find("Run");
    m_Player_Inspect = find("Inspect");
    m_Player_LockCursor = find("Lock Cursor");
    m_Player_InventoryNext = find("Inventory Next");
    m_Player_InventoryNextWheel = find("Inventory Next Wheel");
    m_Player_TimeSpeedUp = find("Time Speed Up");
    m_Player_TimeSpeedDown = find("Time Speed Down");
    m_Player_TimeSpeedToggle = find("Time Speed Toggle");
    m_Player_Tutorial = find("Tutorial");
    m_Player_Crouch = find("Crouch");
    m_Player_Leaning = find("Leaning");
    m_Player_ToggleLaser = find("Toggle Laser");
    m_Player_Interact = find("Interact");
    m_Player_Throttle = find("Throttle");
    m_Player_Right = find("Right");
    m_Player_Light = find("Light");
    m_Player_Break = find("Break");
    asset->AttachTo(engine::InputSystem::Get(engine));
}

std::array<engine::InputAction*, 27> IA_Player::Actions() const {
    return {m_Player_Look,        m_Player_Movement,      m_Player_Fire,
            m_Player_Aim,         m_Player_Reload,        m_Player_Holster,
            m_Player_LowerWeapon, m_Player_Jump,          m_Player_Grenade,
            m_Player_Melee,       m_Player_Run,           m_Player_Inspect,
            m_Player_LockCursor,  m_Player_InventoryNext, m_Player_InventoryNextWheel,
            m_Player_TimeSpeedUp, m_Player_TimeSpeedDown, m_Player_TimeSpeedToggle,
            m_Player_Tutorial,    m_Player_Crouch,        m_Player_Leaning,
            m_Player_ToggleLaser, m_Player_Interact,      m_Player_Throttle,
            m_Player_Right,       m_Player_Light,         m_Player_Break};
}

void IA_Player::Dispose() {
    if (asset && m_PlayerActionsCallbackInterface) {
        Player().SetCallbacks(nullptr);
    }
    asset.reset();
    m_Player = nullptr;
}

std::optional<std::string> IA_Player::bindingMask() const {
    return asset->GetBindingMask();
}
void IA_Player::bindingMask(std::optional<std::string> mask) {
    asset->SetBindingMask(std::move(mask));
}
std::optional<std::vector<std::string>> IA_Player::devices() const {
    return asset->GetDevices();
}
void IA_Player::devices(std::optional<std::vector<std::string>> deviceNames) {
    asset->SetDevices(std::move(deviceNames));
}
const std::vector<engine::InputControlScheme>& IA_Player::controlSchemes() const {
    return asset->controlSchemes;
}

std::vector<engine::InputBinding> IA_Player::bindings() const {
    std::vector<engine::InputBinding> all;
    for (const auto& map : asset->maps) {
        all.insert(all.end(), map->bindings.begin(), map->bindings.end());
    }
    return all;
}

bool IA_Player::Contains(const engine::InputAction* action) const {
    return asset->Contains(action);
}
std::vector<engine::InputAction*> IA_Player::GetEnumerator() const {
    return asset->AllActions();
}
void IA_Player::Enable() {
    asset->Enable();
}
void IA_Player::Disable() {
    asset->Disable();
}

engine::InputAction* IA_Player::FindAction(std::string_view actionNameOrId, bool throwIfNotFound) const {
    return asset->FindAction(actionNameOrId, throwIfNotFound);
}

int IA_Player::FindBinding(const std::string& bindingMaskGroup, const engine::InputAction& action) const {
    return asset->FindBinding(bindingMaskGroup, action);
}

const engine::InputControlScheme& IA_Player::NewcontrolschemeScheme() {
    if (m_NewcontrolschemeSchemeIndex == -1) {
        m_NewcontrolschemeSchemeIndex = asset->FindControlSchemeIndex("New control scheme");
    }
    if (m_NewcontrolschemeSchemeIndex < 0) {
        throw std::out_of_range("Cannot find control scheme 'New control scheme'");
    }
    return asset->controlSchemes.at(static_cast<size_t>(m_NewcontrolschemeSchemeIndex));
}

void IA_Player::PlayerActions::SetCallbacks(IPlayerActions* instance) {
    const auto actions = m_Wrapper->Actions();
    if (IPlayerActions* previous = m_Wrapper->m_PlayerActionsCallbackInterface) {
        for (engine::InputAction* action : actions) {
            action->started.Remove(previous);
            action->performed.Remove(previous);
            action->canceled.Remove(previous);
        }
    }
    m_Wrapper->m_PlayerActionsCallbackInterface = instance;
    if (!instance) {
        return;
    }
    using Method = void (IPlayerActions::*)(const engine::InputAction::CallbackContext&);
    static constexpr std::array<Method, 27> kMethods = {
        &IPlayerActions::OnLook,
        &IPlayerActions::OnMovement,
        &IPlayerActions::OnFire,
        &IPlayerActions::OnAim,
        &IPlayerActions::OnReload,
        &IPlayerActions::OnHolster,
        &IPlayerActions::OnLowerWeapon,
        &IPlayerActions::OnJump,
        &IPlayerActions::OnGrenade,
        &IPlayerActions::OnMelee,
        &IPlayerActions::OnRun,
        &IPlayerActions::OnInspect,
        &IPlayerActions::OnLockCursor,
        &IPlayerActions::OnInventoryNext,
        &IPlayerActions::OnInventoryNextWheel,
        &IPlayerActions::OnTimeSpeedUp,
        &IPlayerActions::OnTimeSpeedDown,
        &IPlayerActions::OnTimeSpeedToggle,
        &IPlayerActions::OnTutorial,
        &IPlayerActions::OnCrouch,
        &IPlayerActions::OnLeaning,
        &IPlayerActions::OnToggleLaser,
        &IPlayerActions::OnInteract,
        &IPlayerActions::OnThrottle,
        &IPlayerActions::OnRight,
        &IPlayerActions::OnLight,
        &IPlayerActions::OnBreak,
    };
    for (size_t i = 0; i < actions.size(); ++i) {
        const Method method = kMethods[i];
        const auto call = [instance, method](const engine::InputAction::CallbackContext& context) {
            (instance->*method)(context);
        };
        actions[i]->started.Add(instance, call);
        actions[i]->performed.Add(instance, call);
        actions[i]->canceled.Add(instance, call);
    }
}

std::string IA_Player::CheckRequired(const engine::InputActionAsset& document) {
    const engine::InputActionMap* map = document.FindActionMap("Player");
    if (!map) {
        return "no action map \"Player\"";
    }
    for (std::string_view name : kActionNames) {
        if (!map->FindAction(name)) {
            return fmt::format("no action \"{}\" in the map \"Player\"", name);
        }
    }
    return {};
}

std::unique_ptr<engine::InputActionAsset> IA_Player::LoadPlayerAsset(const std::filesystem::path& file) {
    const engine::PlayerFileRead read =
        file.empty() ? engine::PlayerFileRead{} : engine::ReadPlayerFile(file);
    if (read.status == engine::PlayerFileRead::Status::Failed) {
        engine::EngineLog::Error("Input map {}; using the built-in map instead", read.error);
    } else if (read.status == engine::PlayerFileRead::Status::Read) {
        auto loaded = engine::InputActionAsset::FromJson(read.text, file.string());
        if (loaded.asset) {
            if (std::string missing = CheckRequired(*loaded.asset); !missing.empty()) {
                loaded.error = fmt::format("{}: {}", file.string(), missing);
                loaded.asset.reset();
            }
        }
        if (loaded.asset) {
            for (const std::string& warning : loaded.warnings) {
                engine::EngineLog::Warning("Input map {}", warning);
            }
            engine::EngineLog::Info("Input map: using {}", file.string());
            return std::move(loaded.asset);
        }
        engine::EngineLog::Error("Input map {}; using the built-in map instead", loaded.error);
    }
    auto builtIn = engine::InputActionAsset::FromJson(kJson, "built-in IA_Player");
    return std::move(builtIn.asset);
}

std::shared_ptr<engine::InputActionAsset> IA_Player::PlayerAsset(engine::Engine& engine) {
    engine::InputSystem& system = engine::InputSystem::Get(engine);
    if (!system.GetDefaultActions()) {
        system.SetDefaultActions(LoadPlayerAsset({}));
    }
    return system.GetDefaultActions();
}
