// The car: its driving input's handlers, the car driven on a floor through that input alone,
// its drawn wheels, the entry zone the player's body sees, and the trace field.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "content/car/CarTemplate.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheeledVehicle.h"
#include "engine/render/Camera.h"
#include "game/modes/CarSound.h"
#include "game/modes/CarUserControl.h"
#include "game/modes/CarWheels.h"
#include "game/modes/Player.h"

namespace {

using engine::InputActionPhase;
using engine::Vec3;
using Handler = void (CarUserControl::*)(const CarUserControl::Context&);

// Seconds() divides by this, so one second of driving is 50 frames.
constexpr float kStep = 0.02f; // s

// A phase change of the action called `name`, as the input system hands it to a handler.
struct Press {
    // A button press keeps the zero value, so the handlers it is sent to have to work from the
    // action's name and the phase alone. The stick press for "Move" is the one that passes a
    // value.
    explicit Press(const std::string& name, InputActionPhase phase, engine::Vec2 value = engine::Vec2(0.0f)) {
        action.name = name;
        // The context points at this object's own action, so a Press has to stay in place while
        // its context is in use: the context of a copy would still point at the action of the
        // Press it was copied from.
        context.action = &action;
        context.phase = phase;
        context.value = value;
        context.valueType = engine::InputValueType::Vector2;
    }
    engine::InputAction action;
    CarUserControl::Context context;
};

// One row of the table: the axes before the call, the call, and the axes after it. Both axes are
// given even where one is meant to change, so a row also fails when a handler touches the other.
// "Throttle" starts with Light at 0.5 and wants 0.5 back.
struct HandlerCase {
    const char* label;
    Handler handler;
    const char* action;
    InputActionPhase phase;
    float throttleBefore, lightBefore;
    float throttleAfter, lightAfter;
};

class Handlers : public ::testing::TestWithParam<HandlerCase> {};

// Calls the handler through its member pointer and runs no frame, so the axes can differ only by
// what that one call did.
TEST_P(Handlers, SetTheAxes) {
    const HandlerCase& c = GetParam();
    engine::Engine engine;
    auto& control = engine.CreateObject("Car").AddComponent<CarUserControl>();
    control.Throttle = c.throttleBefore;
    control.Light = c.lightBefore;
    // Opened after the component exists, so a line logged while it was being added can't upset the
    // count below.
    engine::LogCapture log;
    const Press press(c.action, c.phase);
    (control.*c.handler)(press.context);
    EXPECT_EQ(control.Throttle, c.throttleAfter);
    EXPECT_EQ(control.Light, c.lightAfter);
    // Only the shared handler logs, every call, known action or not.
    const bool shared = c.handler == &CarUserControl::OnThrottle;
    // Has to be fatal, because the checks that follow read Lines()[0] and need a line to be there.
    ASSERT_EQ(log.Lines().size(), shared ? 1u : 0u);
    if (shared) {
        EXPECT_EQ(log.Lines()[0].text, std::string("111111111sadsad") + c.action);
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Info);
    }
}

constexpr auto kPerformed = InputActionPhase::Performed;
constexpr auto kCanceled = InputActionPhase::Canceled;
constexpr auto kStarted = InputActionPhase::Started;

// The names are matched as spelled here: the brake is "Break" and left is "Light", the same word
// as the steering axis, on which -1 is left and 1 is right. The two kinds of handler part ways on
// started: OnThrottle takes the throttle from 1 to 0, while OnBrake leaves it at 0.5.
INSTANTIATE_TEST_SUITE_P(
    Car, Handlers,
    ::testing::Values(
        // The shared handler, told apart by name; anything but performed means released.
        HandlerCase{"Throttle", &CarUserControl::OnThrottle, "Throttle", kPerformed, 0, 0.5f, 1, 0.5f},
        HandlerCase{"ThrottleReleased", &CarUserControl::OnThrottle, "Throttle", kCanceled, 1, 0.5f, 0, 0.5f},
        HandlerCase{"ThrottleStartedIsNotHeld", &CarUserControl::OnThrottle, "Throttle", kStarted, 1, 0, 0,
                    0},
        HandlerCase{"Brake", &CarUserControl::OnThrottle, "Break", kPerformed, 1, 0, -1, 0},
        HandlerCase{"BrakeReleased", &CarUserControl::OnThrottle, "Break", kCanceled, -1, 0, 0, 0},
        HandlerCase{"Right", &CarUserControl::OnThrottle, "Right", kPerformed, 1, 0, 1, 1},
        HandlerCase{"RightReleased", &CarUserControl::OnThrottle, "Right", kCanceled, 1, 1, 1, 0},
        HandlerCase{"Left", &CarUserControl::OnThrottle, "Light", kPerformed, 0, 1, 0, -1},
        HandlerCase{"LeftReleased", &CarUserControl::OnThrottle, "Light", kCanceled, 0, -1, 0, 0},
        HandlerCase{"UnknownChangesNothing", &CarUserControl::OnThrottle, "Horn", kPerformed, 0.5f, -0.5f,
                    0.5f, -0.5f},
        // The per-action handlers: performed holds, canceled releases, started leaves the axis.
        HandlerCase{"OnBrake", &CarUserControl::OnBrake, "Break", kPerformed, 1, 0, -1, 0},
        HandlerCase{"OnBrakeReleased", &CarUserControl::OnBrake, "Break", kCanceled, -1, 0, 0, 0},
        HandlerCase{"OnBrakeStarted", &CarUserControl::OnBrake, "Break", kStarted, 0.5f, 0, 0.5f, 0},
        HandlerCase{"OnRight", &CarUserControl::OnRight, "Right", kPerformed, 0, -1, 0, 1},
        HandlerCase{"OnRightReleased", &CarUserControl::OnRight, "Right", kCanceled, 0, 1, 0, 0},
        HandlerCase{"OnLeft", &CarUserControl::OnLight, "Light", kPerformed, 0, 1, 0, -1},
        HandlerCase{"OnLeftReleased", &CarUserControl::OnLight, "Light", kCanceled, 0, -1, 0, 0},
        HandlerCase{"OnLeftStarted", &CarUserControl::OnLight, "Light", kStarted, 0, 0.3f, 0, 0.3f}),
    [](const auto& param) { return std::string(param.param.label); });

// The two numbers differ in size and in sign, so swapped axes would fail both checks. Both are
// exact in binary and are passed on unscaled, so plain equality is enough.
TEST(CarInput, MoveTakesThrottleFromXAndSteeringFromY) {
    engine::Engine engine;
    auto& control = engine.CreateObject("Car").AddComponent<CarUserControl>();
    const Press stick("Move", kPerformed, {0.75f, -0.25f});
    control.OnMove(stick.context);
    EXPECT_EQ(control.Throttle, 0.75f);
    EXPECT_EQ(control.Light, -0.25f);
}

TEST(CarInput, WithoutAVehicleItReportsTheMissingReferenceOnce) {
    engine::Engine engine;
    // Opened before the component is added, so a report made at any point from then on is counted.
    engine::LogCapture log;
    auto& control = engine.CreateObject("Wreck").AddComponent<CarUserControl>();
    control.Throttle = 1.0f;
    for (int i = 0; i < 10; ++i) {
        engine.RunFrame(kStep);
    }
    // Counts errors of any text: ten frames have to give one in all, not one a frame.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("Wreck has missing references"));
}

// The car template on a wide floor, driven only through its CarUserControl.
struct Driving : ::testing::Test {
    engine::Engine engine;
    // Borrowed pointers into objects the engine holds, null until SetUp has run. The body is the
    // child that moves and carries the components, so the tests measure from it and not from the
    // root.
    engine::GameObject* root = nullptr;
    engine::GameObject* body = nullptr;
    CarUserControl* control = nullptr;
    engine::WheeledVehicle* vehicle = nullptr;

    // A fatal failure in here keeps the test body from running, so the tests use body and control
    // without checking them again.
    void SetUp() override {
        {
            // Floor and car are built in one batch, whose braces close before anything is looked
            // up and before the first frame runs.
            engine::Engine::BuildBatch batch(engine);
            engine::GameObject& floor = engine.CreateObject("Floor");
            // The box is 1 m thick and centred at -0.5, which puts its top at y = 0, the height
            // the car is built at. At 400 m wide it reaches 200 m each way, far more than any
            // drive here covers.
            floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
            floor.AddComponent<engine::BoxCollider>().SetSize({400.0f, 1.0f, 400.0f});
            root = &engine.Instantiate(content::CarTemplate());
        }
        // Root and child are both called "Car"; the lookup starts from the root's transform and
        // gives the child.
        body =
            root->GetTransform().Find("Car") ? &root->GetTransform().Find("Car")->GetGameObject() : nullptr;
        ASSERT_NE(body, nullptr);
        control = body->GetComponent<CarUserControl>();
        ASSERT_NE(control, nullptr);
        vehicle = control->m_Car.Get();
        Seconds(1.0f); // settle on the suspension
    }
    // Adding 0.5 before the cut to int rounds to the nearest frame, so a quotient that falls just
    // short of a whole number loses none: 0.1 s comes to about 5.5 and runs 5 frames.
    void Seconds(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) {
            engine.RunFrame(kStep);
        }
    }
    // Calls the handler directly, past the window events and the camera's gate on the keys. An
    // axis keeps what a performed press gave it until a canceled one is sent, so a press followed
    // by Seconds() is a held button. The Press lives only for this call.
    void Send(Handler handler, const char* action, InputActionPhase phase) {
        const Press press(action, phase);
        (control->*handler)(press.context);
    }
    Vec3 Position() const { return body->GetTransform().GetPosition(); }
    // Starts from an empty object, so a key that is found was written by this very call.
    nlohmann::json Trace() {
        nlohmann::json frame = nlohmann::json::object();
        engine.GetTrace().Write(frame);
        return frame;
    }
};

TEST_F(Driving, TheCarIsBuiltAsTheSandboxExpectsIt) {
    EXPECT_EQ(root->GetName(), "Car");
    EXPECT_TRUE(body->CompareTag("CarIn"));
    ASSERT_NE(vehicle, nullptr) << "the vehicle is found on the same object";
    ASSERT_TRUE(control->CatOut);
    EXPECT_EQ(control->CatOut->GetName(), "CatOut");
    EXPECT_EQ(control->CatOut->GetTransform().GetParent(), &body->GetTransform()) << "moves with the car";
    ASSERT_TRUE(control->CarCamear);
    EXPECT_NE(control->CarCamear->GetComponent<engine::Camera>(), nullptr);
    EXPECT_FALSE(control->CarCamear->IsActiveSelf()) << "off until someone drives";
    // Relies on the second SetUp spends settling; before that the wheels need not have reached the
    // floor.
    for (int wheel = 0; wheel < 4; ++wheel) {
        EXPECT_TRUE(vehicle->IsWheelGrounded(wheel)) << wheel;
    }
    // Camera behind and above the body; the exit point beside it, outside the body.
    const Vec3 camera = control->CarCamear->GetTransform().GetPosition() - Position();
    EXPECT_LT(camera.z, -4.0f);
    EXPECT_GT(camera.y, 1.0f);
    const Vec3 exit = control->CatOut->GetTransform().GetPosition() - Position();
    // Half the width reaches the car's flank; the other 0.5 m leaves room for someone to stand
    // clear of it.
    EXPECT_GT(std::abs(exit.x), content::kCarWidth * 0.5f + 0.5f);
}

TEST_F(Driving, DrivesForwardsSteersAndBrakesToAStop) {
    const Vec3 start = Position();
    // Taken before the throttle goes down, as the value the tyres' angle must have left behind
    // after three seconds.
    const float restRoll = body->GetComponent<content::CarWheels>()->RollAngle();
    EXPECT_NEAR(vehicle->GetForwardSpeed(), 0.0f, 0.05f);

    Send(&CarUserControl::OnThrottle, "Throttle", kPerformed);
    Seconds(3.0f);
    const float cruising = vehicle->GetForwardSpeed();
    EXPECT_GT(cruising, 5.0f);
    EXPECT_GT(Position().z - start.z, 8.0f);
    EXPECT_NEAR(Position().x, start.x, 0.3f) << "straight ahead";
    EXPECT_NE(body->GetComponent<content::CarWheels>()->RollAngle(), restRoll) << "the tyres roll";

    // No frame runs between reading the speed and writing the trace, so the two must agree to
    // within rounding.
    const nlohmann::json trace = Trace();
    ASSERT_TRUE(trace.contains("car"));
    EXPECT_EQ(trace["car"]["throttle"], 1.0f);
    EXPECT_EQ(trace["car"]["steer"], 0.0f);
    EXPECT_NEAR(trace["car"]["speed"].get<float>(), cruising, 1e-4f);
    EXPECT_NEAR(trace["car"]["pos"][2].get<float>(), Position().z, 1e-4f);

    // Right held: the front hubs turn right and the car goes right.
    Send(&CarUserControl::OnRight, "Right", kPerformed);
    // Five frames: by then the hub has to be within half a degree of full lock. A positive angle
    // about y is a turn to the right.
    Seconds(0.1f);
    auto* frontLeft = root->GetTransform().Find("Car")->Find("Wheel FL");
    ASSERT_NE(frontLeft, nullptr);
    EXPECT_NEAR(frontLeft->GetLocalEulerAngles().y, vehicle->maxSteerAngle, 0.5f);
    // Measured once the wheels are already turned, so the metre asked for below comes from the
    // turn and not from drift on the straight.
    const float xBeforeTurn = Position().x;
    Seconds(1.5f);
    EXPECT_GT(Position().x, xBeforeTurn + 1.0f);
    Send(&CarUserControl::OnRight, "Right", kCanceled);
    // Has to come before the brake. Both actions write Throttle, the brake as -1, so a throttle
    // release sent afterwards would set it back to 0 and the car would only coast.
    Send(&CarUserControl::OnThrottle, "Throttle", kCanceled);

    // Brake held until the car stands; released before it would reverse.
    Send(&CarUserControl::OnBrake, "Break", kPerformed);
    bool stopped = false;
    // At most 300 frames, which is 6 s. The speed is looked at after each frame, so the brake is
    // let go on the first one below 0.3 and has no time to push the car backwards.
    for (int i = 0; i < 300 && !stopped; ++i) {
        engine.RunFrame(kStep);
        stopped = vehicle->GetForwardSpeed() < 0.3f;
    }
    ASSERT_TRUE(stopped) << "the brake stops the car";
    Send(&CarUserControl::OnBrake, "Break", kCanceled);
    Seconds(1.0f);
    // The absolute value also catches a car that has begun to roll back.
    EXPECT_LT(std::abs(vehicle->GetForwardSpeed()), 0.5f) << "released: it stays stopped";
}

// What the sandbox's clear button does to the car: switch it off, put the body back at the
// root's origin; the next time the car is brought in it stands still on its wheels there.
TEST_F(Driving, ABodyPutBackAtTheRootStandsOnItsWheels) {
    Send(&CarUserControl::OnThrottle, "Throttle", kPerformed);
    Seconds(2.0f);
    Send(&CarUserControl::OnThrottle, "Throttle", kCanceled);
    root->SetActive(false);
    // Driving has carried the body away from the root. With its local position at zero it sits
    // wherever the root is put, so the move on the next line takes it to (20, 0, -10). Both moves
    // happen while the car is switched off.
    body->GetTransform().SetLocalPosition(Vec3(0.0f));
    root->GetTransform().SetPosition({20.0f, 0.0f, -10.0f});
    root->SetActive(true);
    Seconds(1.5f);
    for (int wheel = 0; wheel < 4; ++wheel) {
        EXPECT_TRUE(vehicle->IsWheelGrounded(wheel)) << wheel;
    }
    const Vec3 velocity = body->GetComponent<engine::Rigidbody>()->GetVelocity();
    // Height is left out, since the springs may still be moving a little; what must be gone is the
    // speed from the two-second drive.
    EXPECT_LT(glm::length(Vec3(velocity.x, 0.0f, velocity.z)), 0.05f) << "no speed kept";
    EXPECT_NEAR(Position().x, 20.0f, 0.2f);
    EXPECT_NEAR(Position().z, -10.0f, 0.2f);
    EXPECT_NEAR(Position().y, 0.0f, 0.15f) << "on its suspension, not dropped or sunk";
}

// In SDL's event union the type is shared by all members, so setting it here also fills in the
// type of the key event.
SDL_Event Key(Uint32 type, SDL_Scancode code) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = code;
    return event;
}

// The arrow keys reach the car only while its camera is on, that is while someone drives.
TEST_F(Driving, TheArrowKeysDriveWhileTheCarsCameraIsOn) {
    engine::LogCapture log;
    engine.GetWindowEvents().Publish(Key(SDL_KEYDOWN, SDL_SCANCODE_UP));
    Seconds(0.1f);
    EXPECT_EQ(control->Throttle, 0.0f) << "nobody in the car";
    // Let go before the camera comes on, so the next key down is a fresh press and not one carried
    // over from the time nobody was driving.
    engine.GetWindowEvents().Publish(Key(SDL_KEYUP, SDL_SCANCODE_UP));
    Seconds(0.1f);

    control->CarCamear->SetActive(true);
    engine.GetWindowEvents().Publish(Key(SDL_KEYDOWN, SDL_SCANCODE_UP));
    engine.GetWindowEvents().Publish(Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT));
    Seconds(1.0f);
    EXPECT_EQ(control->Throttle, 1.0f);
    EXPECT_EQ(control->Light, -1.0f);
    EXPECT_GT(vehicle->GetForwardSpeed(), 1.0f);
    // These lines come from OnThrottle, the one handler that logs, so they also show which handler
    // the arrow keys are wired to. The left arrow arrives as "Light".
    EXPECT_TRUE(log.Contains("111111111sadsadThrottle"));
    EXPECT_TRUE(log.Contains("111111111sadsadLight"));

    // Getting out with the keys still held lets go of them.
    control->CarCamear->SetActive(false);
    // No frame runs after the camera is switched off, so the axes have to be cleared within
    // SetActive itself and not by the next update.
    EXPECT_EQ(control->Throttle, 0.0f);
    EXPECT_EQ(control->Light, 0.0f);
}

TEST_F(Driving, WithBothAxesAtZeroTheCarCoastsToAStop) {
    Send(&CarUserControl::OnThrottle, "Throttle", kPerformed);
    Seconds(2.0f);
    Send(&CarUserControl::OnThrottle, "Throttle", kCanceled);
    // Read before another frame runs, so it is the full speed at the moment of letting go.
    const float released = vehicle->GetForwardSpeed();
    Seconds(1.0f);
    const float later = vehicle->GetForwardSpeed();
    EXPECT_LT(later, released - 0.5f) << "rolling resistance and the engine slow it";
    // Together with the line above this leaves a band: a car let go at 10 must be between 7 and
    // 9.5 a second later. Full braking would end below it, rolling without loss above it.
    EXPECT_GT(later, released * 0.7f) << "gently: no brake";
    Seconds(11.0f);
    EXPECT_LT(std::abs(vehicle->GetForwardSpeed()), 0.1f) << "at rest within 12 s of letting go";
}

// The engine's hum follows the speed while someone drives; hitting a wall is heard.
TEST_F(Driving, TheEngineRisesWithTheSpeedAndAWallIsHeard) {
    auto* sound = body->GetComponent<CarSound>();
    ASSERT_NE(sound, nullptr);
    engine::AudioSource* hum = sound->engineHum.Get();
    ASSERT_NE(hum, nullptr);
    EXPECT_FALSE(hum->IsPlaying()) << "parked with nobody in it: silent";
    // The camera stands for someone at the wheel, so the hum can be tested without a player in the
    // scene.
    control->CarCamear->SetActive(true);
    Seconds(0.1f);
    ASSERT_TRUE(hum->IsPlaying()) << "running once someone sits in it";
    const float idle = hum->pitch;
    {
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& wall = engine.CreateObject("Wall");
        // The wall is 1 m thick and centred 30 m ahead, so its near face is 29.5 m from the car's
        // origin. It is 4 m high around y = 1 and reaches below the floor, leaving no gap under
        // it.
        wall.GetTransform().SetPosition(Position() + Vec3(0.0f, 1.0f, 30.0f));
        wall.AddComponent<engine::BoxCollider>().SetSize({20.0f, 4.0f, 1.0f});
    }
    Send(&CarUserControl::OnThrottle, "Throttle", kPerformed);
    Seconds(2.0f);
    EXPECT_GT(hum->pitch, idle + 0.3f) << "faster, higher";
    engine::AudioSource* crash = sound->crashSource.Get();
    ASSERT_NE(crash, nullptr);
    bool crashed = false;
    // Asked after each frame, for up to 4 s, because a short sound could be over again by the time
    // of a single check at the end.
    for (int i = 0; i < 200 && !crashed; ++i) {
        engine.RunFrame(kStep);
        crashed = crash->IsPlaying();
    }
    EXPECT_TRUE(crashed) << "the wall 30 m ahead is hit and heard; the car is at " << Position().z
                         << " going " << vehicle->GetForwardSpeed();
}

TEST_F(Driving, ThePlayersBodySeesTheEntryZone) {
    engine::GameObject* button = nullptr;
    Player* player = nullptr;
    {
        engine::Engine::BuildBatch batch(engine);
        button = &engine.CreateObject("Car In Button");
        // Starts switched off, so finding it on later can only be the work of the entry zone.
        button->SetActive(false);
        engine::GameObject& object = engine.CreateObject("Player");
        object.SetTag("Player");
        object.GetTransform().SetPosition({10.0f, 0.05f, 0.0f});
        auto& capsule = object.AddComponent<engine::CharacterController>();
        capsule.SetHeight(2.0f);
        // A 2 m capsule centred 1 m up has its foot at the object's origin, so positions given to
        // the player are where his feet are.
        capsule.SetCenter({0.0f, 1.0f, 0.0f});
        player = &object.AddComponent<Player>();
        player->CarInButton = button;
    }
    Seconds(0.1f);
    EXPECT_FALSE(player->CurrCar);

    // Beside the driver's door, where the exit point puts him: inside the zone.
    player->GetTransform().SetPosition(control->CatOut->GetTransform().GetPosition() * Vec3(1, 0, 1));
    Seconds(0.1f);
    EXPECT_EQ(player->CurrCar.Get(), control);
    EXPECT_TRUE(button->IsActiveSelf());

    // Opened while he is already in the zone, so the name found below was logged after entry,
    // around his leaving.
    engine::LogCapture log;
    player->GetTransform().SetPosition({10.0f, 0.05f, 0.0f});
    Seconds(0.1f);
    EXPECT_FALSE(button->IsActiveSelf());
    bool named = false;
    for (const engine::LogLine& line : log.Lines()) {
        // Compares the whole line, since a search for "Car" inside longer lines would also match
        // unrelated text.
        named = named || line.text == "Car";
    }
    EXPECT_TRUE(named) << "the zone's name is logged";
    EXPECT_EQ(player->CurrCar.Get(), control) << "remembered after leaving";
}

TEST(CarTraceField, AbsentWithoutADrivenCar) {
    engine::Engine engine;
    engine::GameObject& root = engine.Instantiate(content::CarTemplate());
    // Switched off before the first frame, so the field has to be missing for a car that is
    // present in the scene but not active.
    root.SetActive(false);
    engine.RunFrame(kStep);
    nlohmann::json frame = nlohmann::json::object();
    engine.GetTrace().Write(frame);
    EXPECT_FALSE(frame.contains("car"));
}

} // namespace
