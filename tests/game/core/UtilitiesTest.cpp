// The framework's log texts and its loop, array, curve and math helpers.

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "game/core/AnimationCurveUtilities.h"
#include "game/core/Exceptions.h"
#include "game/core/Log.h"
#include "game/core/Loops.h"
#include "game/core/MathUtilities.h"
#include "game/core/RLoops.h"
#include "game/core/UtilitiesArrays.h"

namespace Vantor::Tessark {
// Reaches the private router, as the framework's own code does.
class LogTestAccess {
public:
    // Private access depends on Log naming this class as a friend, so its name and namespace can't
    // change on their own.
    static void Internal_Log(std::string_view message, int type) { Log::Internal_Log(message, type); }
};
} // namespace Vantor::Tessark

namespace {

using Vantor::Tessark::Log;
using Vantor::Tessark::LogTestAccess;

// Needs no members: the error text is built from its class name, which must come out bare, without
// the enclosing namespace.
struct Crosshair : engine::Component {};

TEST(Log, FixedTextsAndLevels) {
    struct Case {
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*call)();
        engine::LogLevel level;
        const char* text;
    };
    // Passing no argument and passing std::nullopt are separate cases: wtf() logs "Wtf",
    // wtf(std::nullopt) logs "Wtf happened: Null". With a message, kill and warn_me produce the
    // same words, so only the level tells them apart.
    const Case cases[] = {
        {[] { Log::wtf(); }, engine::LogLevel::Info, "Wtf"},
        {[] { Log::wtf("x"); }, engine::LogLevel::Info, "Wtf happened: x"},
        {[] { Log::wtf(std::nullopt); }, engine::LogLevel::Info, "Wtf happened: Null"},
        {[] { Log::warn_me(); }, engine::LogLevel::Warning, "You have been warned"},
        {[] { Log::warn_me("x"); }, engine::LogLevel::Warning, "You have been warned that: x"},
        {[] { Log::kill(); }, engine::LogLevel::Error, "I will find you, and I will kill you"},
        {[] { Log::kill("x"); }, engine::LogLevel::Error, "You have been warned that: x"},
        {[] { Log::kill(std::nullopt); }, engine::LogLevel::Error, "You have been warned that: Null"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the count at one line per call.
        engine::LogCapture log;
        c.call();
        ASSERT_EQ(log.Lines().size(), 1u) << c.text;
        EXPECT_EQ(log.Lines()[0].level, c.level) << c.text;
        EXPECT_EQ(log.Lines()[0].text, c.text);
    }
}

TEST(Log, ReferenceErrorNamesTheClassAndTheObject) {
    engine::Engine engine;
    engine::GameObject& hud = engine.CreateObject("HUD");
    auto& crosshair = hud.AddComponent<Crosshair>();
    engine::LogCapture log;
    Log::ReferenceError(crosshair, hud);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(
        log.Lines()[0].text,
        "You have been warned that: Component Crosshair on SceneObject HUD has missing references, and will "
        "not correctly function. Please fix this so the component can work properly!");
}

TEST(Log, RouterMapsLevelsAndRejectsOthers) {
    engine::LogCapture log;
    LogTestAccess::Internal_Log(" ", 3);
    LogTestAccess::Internal_Log("", 3);
    // Types 1 and 4 are accepted but leave no line and throw nothing, so four calls yield just the
    // two lines of type 3.
    LogTestAccess::Internal_Log("assert", 1);
    LogTestAccess::Internal_Log("exception", 4);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, "Null");
    EXPECT_EQ(log.Lines()[1].text, "");
    // A type outside the known ones must throw. The exception names the parameter and carries the
    // rejected value as text, "7".
    try {
        LogTestAccess::Internal_Log("bad", 7);
        FAIL() << "expected an out-of-range failure";
    } catch (const Vantor::Tessark::ArgumentOutOfRangeException& error) {
        EXPECT_EQ(error.ParamName(), "engine::LogLevel");
        EXPECT_EQ(error.ActualValue(), "7");
    }
}

TEST(Loops, ForwardAndReverseWalks) {
    std::vector<char> abc{'a', 'b', 'c'};
    std::vector<std::pair<char, size_t>> seen;
    // The index handed over is the element's position in the sequence, not a count of steps: 'c'
    // comes first with 2 and 'a' last with 0.
    Vantor::Tessark::RLoops::ForrEach(&abc, [&](char c, size_t i) { seen.emplace_back(c, i); });
    EXPECT_EQ(seen, (std::vector<std::pair<char, size_t>>{{'c', 2}, {'b', 1}, {'a', 0}}));

    // One counter serves all four walks below, over empty and absent sequences alike; a single
    // callback from any of them makes it non-zero.
    int calls = 0;
    std::vector<int> empty;
    std::vector<int>* absent = nullptr;
    Vantor::Tessark::Loops::ForEach(&empty, [&](int) { ++calls; });
    Vantor::Tessark::Loops::ForEach(absent, [&](int) { ++calls; });
    std::vector<std::pair<int, int>> noPairs;
    Vantor::Tessark::Loops::ForEachPair(&noPairs, [&](int, int) { ++calls; });
    // The cast gives the null pointer an element type, which a bare nullptr lacks.
    Vantor::Tessark::Loops::ForEachPair(static_cast<std::vector<std::pair<int, int>>*>(nullptr),
                                        [&](int, int) { ++calls; });
    EXPECT_EQ(calls, 0);

    // A sequence that grows while walked is walked by its current length.
    std::vector<int> growing{1, 2};
    // The counter is still 0 here. Value 1 appends 3, then 2 and 3 follow: three calls. The append
    // may move the vector's storage, so the walk can't hold an iterator or element reference
    // across a callback.
    Vantor::Tessark::Loops::ForEach(&growing, [&](int value, size_t, std::vector<int>& self) {
        if (value == 1) {
            self.push_back(3);
        }
        ++calls;
    });
    EXPECT_EQ(calls, 3);
}

TEST(UtilitiesArrays, IndexChecksAndRandomPick) {
    const std::vector<int> three{4, 5, 6};
    using Vantor::Tessark::UtilitiesArrays;
    EXPECT_FALSE(UtilitiesArrays::IsValidIndex(three, -1));
    // Index 3 equals the size, one past the last element.
    EXPECT_FALSE(UtilitiesArrays::IsValidIndex(three, 3));
    EXPECT_TRUE(UtilitiesArrays::IsValidIndex(three, 2));
    EXPECT_FALSE(UtilitiesArrays::IsValid(std::vector<int>{}));
    // The pick is random, so the loop checks only that each result is one of the elements, never
    // how evenly they come up.
    for (int i = 0; i < 50; ++i) {
        const int picked = UtilitiesArrays::GetRandom(three);
        EXPECT_TRUE(picked >= 4 && picked <= 6);
    }
}

TEST(AnimationCurveUtilities, ThreeCurvesOrZero) {
    const std::vector<engine::AnimationCurve> three{engine::AnimationCurve::Constant(1.0f),
                                                    engine::AnimationCurve::Constant(2.0f),
                                                    engine::AnimationCurve::Constant(3.0f)};
    // One curve short: the result must be the zero vector, not the two known values with a gap.
    const std::vector<engine::AnimationCurve> two(three.begin(), three.begin() + 2);
    using Vantor::Tessark::AnimationCurveUtilities;
    // Constant curves ignore the time, so this shows just that the curves map to x, y and z in
    // order.
    EXPECT_EQ(AnimationCurveUtilities::EvaluateCurves(&three, 0.5f), engine::Vec3(1, 2, 3));
    EXPECT_EQ(AnimationCurveUtilities::EvaluateCurves(&two, 0.5f), engine::Vec3(0.0f));
    EXPECT_EQ(AnimationCurveUtilities::EvaluateCurves(nullptr, 0.5f), engine::Vec3(0.0f));
}

TEST(MathUtilities, ComparisonsAndTangent) {
    using Vantor::Tessark::MathUtilities;
    // The difference has to exceed the tolerance: 0.2 is more than 0.1, while the 0.05 in the next
    // check is not and counts as equal in the one after.
    EXPECT_TRUE(MathUtilities::IsBigger(1.2f, 1.0f, 0.1f));
    EXPECT_FALSE(MathUtilities::IsBigger(1.05f, 1.0f, 0.1f));
    EXPECT_TRUE(MathUtilities::Equals(1.0f, 1.05f, 0.1f));
    // The z axis already lies in the plane whose normal is y, so it comes back as it went in, with
    // length 1.
    const engine::Vec3 tangent = MathUtilities::GetTangentToPlane({0, 0, 1}, {0, 1, 0}, {0, 1, 0});
    EXPECT_NEAR(glm::length(tangent), 1.0f, 1e-5f);
    EXPECT_NEAR(tangent.z, 1.0f, 1e-5f);
    // A vector along the normal leaves nothing in the plane. Normalizing that zero length would
    // give NaN, so the result must be exactly zero.
    EXPECT_EQ(MathUtilities::GetTangentToPlane({0, 1, 0}, {0, 1, 0}, {0, 1, 0}), engine::Vec3(0.0f));
}

} // namespace
