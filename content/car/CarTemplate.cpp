#include "content/car/CarTemplate.h"

#include "content/car/CarSounds.h"
#include "content/kit/WeaponModels.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/PlayerInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheeledVehicle.h"
#include "engine/render/Camera.h"
#include "game/input/IA_Player.h"
#include "game/modes/CarChaseCamera.h"
#include "game/modes/CarParking.h"
#include "game/modes/CarSound.h"
#include "game/modes/CarUserControl.h"
#include "game/modes/CarWheels.h"

namespace content {

namespace {

using engine::Vec3;

// The shell is drawn round its own origin, kRide above the body's (the ground at rest); its
// heights are in the shell's axes.
constexpr float kRide = 0.8f;
constexpr float kSill = -0.3f; // underside of the body
constexpr float kBelt = 0.25f; // where the windows start
constexpr float kRoof = 0.85f;
constexpr float kCabinLength = 2.1f;
constexpr float kCabinCentreZ = -0.25f; // a little behind the middle: a long bonnet

const Vec3 kPaint{0.78f, 0.1f, 0.08f};
const Vec3 kTrim{0.1f, 0.1f, 0.11f};
const Vec3 kGlass{0.16f, 0.24f, 0.32f};
const Vec3 kChrome{0.75f, 0.76f, 0.78f};

void AddShell(engine::GameObject& parent) {
    engine::GameObject& body = parent.GetEngine().CreateObject("Shell", &parent.GetTransform());
    body.GetTransform().SetLocalPosition({0.0f, kRide, 0.0f});
    const float w = kCarWidth, l = kCarLength;
    const float lowerHeight = kBelt - kSill;
    AddModelPart(body, "Lower Body", UnitBox(), {0.0f, kSill + lowerHeight * 0.5f, 0.0f}, {w, lowerHeight, l},
                 kPaint);
    // The bonnet and boot lids slope a hair above the lower body, in a darker shade.
    AddModelPart(body, "Bonnet", UnitBox(), {0.0f, kBelt + 0.01f, 1.35f}, {w - 0.1f, 0.04f, 1.2f},
                 kPaint * 0.85f, {-3.0f, 0.0f, 0.0f});
    AddModelPart(body, "Boot", UnitBox(), {0.0f, kBelt + 0.01f, -1.7f}, {w - 0.1f, 0.04f, 0.55f},
                 kPaint * 0.85f);
    // The cabin: glass all round under a painted roof, with pillars at the corners.
    const float cabinHeight = kRoof - kBelt;
    const float cabinWidth = w - 0.2f;
    AddModelPart(body, "Cabin Glass", UnitBox(), {0.0f, kBelt + cabinHeight * 0.5f, kCabinCentreZ},
                 {cabinWidth, cabinHeight, kCabinLength}, kGlass);
    AddModelPart(body, "Roof", UnitBox(), {0.0f, kRoof, kCabinCentreZ},
                 {cabinWidth + 0.04f, 0.08f, kCabinLength - 0.1f}, kPaint);
    for (const float x : {-1.0f, 1.0f}) {
        for (const float z : {-1.0f, 1.0f}) {
            AddModelPart(body, "Pillar", UnitBox(),
                         {x * (cabinWidth * 0.5f - 0.03f), kBelt + cabinHeight * 0.5f,
                          kCabinCentreZ + z * (kCabinLength * 0.5f - 0.04f)},
                         {0.08f, cabinHeight, 0.09f}, kPaint);
        }
        // A door seam and handle on each side.
        AddModelPart(body, "Door Seam", UnitBox(), {x * (w * 0.5f + 0.003f), 0.0f, 0.15f},
                     {0.006f, 0.5f, 0.02f}, kTrim);
        AddModelPart(body, "Door Handle", UnitBox(), {x * (w * 0.5f + 0.01f), 0.15f, -0.1f},
                     {0.02f, 0.04f, 0.18f}, kChrome);
        AddModelPart(body, "Mirror", UnitBox(), {x * (w * 0.5f + 0.08f), kBelt + 0.1f, kCabinCentreZ + 1.0f},
                     {0.16f, 0.1f, 0.08f}, kTrim);
        // Dark wheel arches read as wells round the tyres.
        for (const float z : {1.3f, -1.3f}) {
            AddModelPart(body, "Wheel Arch", UnitCylinder(), {x * (w * 0.5f - 0.05f), -0.2f, z},
                         {0.86f, 0.12f, 0.86f}, kTrim * 0.5f, {0.0f, 0.0f, 90.0f});
        }
    }
    // Bumpers, grille and lights front and back.
    AddModelPart(body, "Front Bumper", UnitBox(), {0.0f, -0.2f, l * 0.5f + 0.04f}, {w + 0.04f, 0.18f, 0.12f},
                 kTrim);
    AddModelPart(body, "Rear Bumper", UnitBox(), {0.0f, -0.2f, -l * 0.5f - 0.04f}, {w + 0.04f, 0.18f, 0.12f},
                 kTrim);
    AddModelPart(body, "Grille", UnitBox(), {0.0f, 0.02f, l * 0.5f + 0.005f}, {0.8f, 0.16f, 0.02f}, kTrim);
    for (const float x : {-0.65f, 0.65f}) {
        AddModelPart(body, "Headlight", UnitBox(), {x, 0.05f, l * 0.5f + 0.008f}, {0.34f, 0.14f, 0.02f},
                     {1.0f, 0.97f, 0.82f}, Vec3(0.0f), true);
        AddModelPart(body, "Tail Light", UnitBox(), {x, 0.08f, -l * 0.5f - 0.008f}, {0.3f, 0.12f, 0.02f},
                     {0.9f, 0.05f, 0.04f}, Vec3(0.0f), true);
    }
    AddModelPart(body, "Number Plate", UnitBox(), {0.0f, -0.02f, -l * 0.5f - 0.012f}, {0.5f, 0.12f, 0.01f},
                 {0.95f, 0.9f, 0.35f});
}

// One wheel: a hub node (steered) at the wheel's centre, a tyre node under it that rolls about
// the axle, and on the tyre a dark tread, a bright rim and a bar across the rim that shows the
// roll.
void AddWheel(engine::GameObject& body, CarWheels& poser, const engine::WheeledVehicle& vehicle, int index) {
    static const char* const kNames[] = {"Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR"};
    engine::Engine& engine = body.GetEngine();
    engine::GameObject& hub = engine.CreateObject(kNames[index], &body.GetTransform());
    hub.GetTransform().SetLocalPosition(vehicle.GetWheelCentre(index));
    engine::GameObject& tyre = engine.CreateObject("Tyre", &hub.GetTransform());
    const float d = vehicle.wheelRadius * 2.0f;
    const float side = vehicle.wheelPositions[static_cast<size_t>(index)].x < 0.0f ? -1.0f : 1.0f;
    const Vec3 axle{0.0f, 0.0f, 90.0f}; // the cylinder's Y along the axle
    AddModelPart(tyre, "Tread", UnitCylinder(), Vec3(0.0f), {d, 0.26f, d}, {0.07f, 0.07f, 0.075f}, axle);
    AddModelPart(tyre, "Rim", UnitCylinder(), {side * 0.12f, 0.0f, 0.0f}, {d * 0.6f, 0.04f, d * 0.6f},
                 kChrome, axle);
    AddModelPart(tyre, "Spoke", UnitBox(), {side * 0.145f, 0.0f, 0.0f}, {0.02f, d * 0.55f, 0.07f}, kTrim);
    AddModelPart(tyre, "Spoke", UnitBox(), {side * 0.145f, 0.0f, 0.0f}, {0.02f, 0.07f, d * 0.55f}, kTrim);
    const auto slot = static_cast<size_t>(index);
    poser.hubs[slot] = &hub;
    poser.tyres[slot] = &tyre;
}

void BuildCar(engine::GameObject& root) {
    engine::Engine& engine = root.GetEngine();
    engine::GameObject& body = engine.CreateObject("Car", &root.GetTransform());
    body.SetTag("CarIn");

    // The solid body: the lower shell and the cabin; and the entry zone, a trigger round them.
    auto& shell = body.AddComponent<engine::BoxCollider>();
    shell.SetCenter({0.0f, kRide + (kSill + kBelt) * 0.5f, 0.0f});
    shell.SetSize({kCarWidth, kBelt - kSill, kCarLength});
    auto& cabin = body.AddComponent<engine::BoxCollider>();
    cabin.SetCenter({0.0f, kRide + (kBelt + kRoof) * 0.5f, kCabinCentreZ});
    cabin.SetSize({kCarWidth - 0.2f, kRoof - kBelt, kCabinLength});
    auto& zone = body.AddComponent<engine::BoxCollider>();
    zone.SetTrigger(true);
    zone.SetCenter({0.0f, 1.0f, 0.0f});
    zone.SetSize({kCarWidth + 2.0f * kCarEntryMargin, 2.0f, kCarLength + 2.0f * kCarEntryMargin});
    auto& rigidbody = body.AddComponent<engine::Rigidbody>();
    rigidbody.SetMass(kCarMass);
    rigidbody.SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
    body.AddComponent<CarParking>();
    auto& vehicle = body.AddComponent<engine::WheeledVehicle>();
    for (Vec3& mount : vehicle.wheelPositions) {
        mount.y += kRide;
    }

    AddShell(body);
    auto& poser = body.AddComponent<CarWheels>();
    for (int i = 0; i < 4; ++i) {
        AddWheel(body, poser, vehicle, i);
    }

    engine::GameObject& exit = engine.CreateObject("CatOut", &body.GetTransform());
    exit.GetTransform().SetLocalPosition(kCarExitPoint);

    // The chase view: behind and above, looking at a point ahead of the bonnet.
    engine::GameObject& view = engine.CreateObject("Car Camera", &body.GetTransform());
    view.GetTransform().SetLocalPosition(kCarCameraPosition);
    auto& lens = view.AddComponent<engine::Camera>();
    lens.fieldOfView = 65.0f;
    // Drawn over the player's own views: the one that shows where he fell also comes on while he
    // is switched off to drive.
    lens.depth = 2.0f;
    auto& chase = view.AddComponent<CarChaseCamera>();
    chase.car = &body;
    chase.offset = kCarCameraPosition;
    view.SetActive(false);

    auto& control = body.AddComponent<CarUserControl>();
    control.CatOut = &exit;
    control.CarCamear = &view;

    // Heard from where it stands: the hum on the body, the crash from a child of its own so that
    // a crash is not cut short when the hum stops.
    auto& hum = body.AddComponent<engine::AudioSource>();
    hum.clip = CarEngineSound();
    hum.loop = true;
    hum.spatialBlend = 1.0f;
    engine::GameObject& crashObject = engine.CreateObject("Crash Sound", &body.GetTransform());
    auto& crashSource = crashObject.AddComponent<engine::AudioSource>();
    crashSource.spatialBlend = 1.0f;
    auto& sound = body.AddComponent<CarSound>();
    sound.car = &vehicle;
    sound.control = &control;
    sound.engineHum = &hum;
    sound.crashSource = &crashSource;
    sound.crash = CarCrashSound();

    // The car's keys (the arrows of the player's map, his own rebinding included) on the camera
    // object: they drive only while someone sits in the car, and getting out releases a held key.
    auto& keys = view.AddComponent<engine::PlayerInput>();
    keys.actions = IA_Player::PlayerAsset(engine);
    for (const char* action : {"Throttle", "Break", "Right", "Light"}) {
        keys.Connect(action, control, &CarUserControl::OnThrottle);
    }
}

} // namespace

const engine::Template& CarTemplate() {
    static const engine::Template prefab{"Car", BuildCar};
    return prefab;
}

} // namespace content
