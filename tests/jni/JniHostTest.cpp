// The phone's host transport against a real Java VM and a stand-in activity: calls and their
// arguments, answers between frames, Java exceptions, threads, and local references.

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/platform/DesktopHost.h"
#include "engine/platform/HostProtocol.h"
#include "engine/platform/JniHost.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Utf16.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/host/ADManager.h"
#include "game/host/EmailManager.h"
#include "game/host/MoreGameManager.h"
#include "tests/jni/Jvm.h"
#include "tests/jni/LocalReferenceCounter.h"

using engine::HostBridge;
using engine::HostProtocol;
using engine::JniHost;

namespace {

// Passed to every RunFrame in Frame(). The checks here compare frame numbers, not elapsed time.
constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kActivityClass = "paperchase/host/TestHostActivity";
// The same class as kActivityClass in the descriptor form that field lookups need, with "L" in
// front and ";" behind, while FindClass takes the bare name. Change both together.
constexpr const char* kActivitySignature = "Lpaperchase/host/TestHostActivity;";

// Records what reached its handlers, with the frame it arrived in.
struct Receiver : engine::Component {
    // One entry per answer, as operation:text@frame. "setEmail:abc@3" means abc came to setEmail
    // in frame 3.
    std::vector<std::string> received;
    void Listen(const std::string& operation) {
        // The operation is captured by value because the handler runs long after Listen's argument
        // is gone.
        RegisterMessageHandler(operation, [this, operation](const std::string& text) {
            received.push_back(operation + ":" + text + "@" + std::to_string(GetTime().FrameCount()));
        });
    }
};

struct JniHostTest : ::testing::Test {
    jvmtest::Jvm& jvm = jvmtest::Jvm::Get();
    // A JNIEnv works only on the thread it belongs to, so the helpers below must run on the test's
    // main thread. Other threads go through the bridge.
    JNIEnv* env = jvm.env;
    engine::Engine engine;
    HostBridge& bridge = engine::PlatformServices::Get(engine).Host();
    jclass activityClass = nullptr; // global references
    jobject activity = nullptr;

    void SetUp() override {
        // Drops what was printed before this test, so that the search for warnings in TearDown
        // blames the right one.
        jvm.TakeOutput();
        // Native code that never returns to Java gets no automatic release of local references.
        // The frame frees those of FindClass and install together, and the two global references
        // outlive it.
        env->PushLocalFrame(8);
        activityClass = static_cast<jclass>(env->NewGlobalRef(env->FindClass(kActivityClass)));
        const jmethodID install =
            env->GetStaticMethodID(activityClass, "install", "()Lpaperchase/host/TestHostActivity;");
        const jobject installed = env->CallStaticObjectMethod(activityClass, install);
        // Comes before the next JNI call because few JNI functions may run with an exception
        // pending. If install threw, the activity ends up null and the assertion below keeps the
        // test body from running.
        CheckNoException("install");
        activity = env->NewGlobalRef(installed);
        env->PopLocalFrame(nullptr);
        ASSERT_NE(activity, nullptr);
        bridge.SetHost(std::make_unique<JniHost>(env, activityClass, "current", kActivitySignature));
    }

    void TearDown() override {
        // Goes first, so that no host built on activityClass is in place when that reference is
        // deleted below.
        bridge.SetHost(nullptr);
        EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
        // The VM is shared, so an exception left here would spoil the next test's first JNI call.
        env->ExceptionClear();
        // The JNI checker prints a warning for every fault it sees.
        const std::string printed = jvm.TakeOutput();
        EXPECT_EQ(printed.find("WARNING"), std::string::npos) << printed;
        env->DeleteGlobalRef(activity);
        env->DeleteGlobalRef(activityClass);
    }

    // Call this straight after a Java call, before any further JNI work. The failure it adds is
    // not fatal, so the caller still goes on to pop its local frame.
    void CheckNoException(const char* method) {
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe(); // prints and clears it
            ADD_FAILURE() << "the stand-in activity's " << method << " threw";
        }
    }

    // Calls a method of the stand-in activity that takes strings and returns nothing.
    void Tell(const char* method, const std::vector<std::string>& texts = {}) {
        // Holds the activity's class and one string per text. The longest call here passes two
        // texts, so three of the eight places are used.
        env->PushLocalFrame(8);
        // The number of texts decides which Java overload is looked up: none gives "()V", two give
        // "(Ljava/lang/String;Ljava/lang/String;)V".
        std::string signature = "(";
        std::vector<jvalue> values(texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            signature += "Ljava/lang/String;";
            // NewStringUTF reads modified UTF-8 up to the first NUL, so this helper suits plain
            // ASCII. Text of other kinds is tested through the bridge.
            values[i].l = env->NewStringUTF(texts[i].c_str());
        }
        signature += ")V";
        // The form that takes an array, since the number of arguments is known only at run time.
        env->CallVoidMethodA(activity,
                             env->GetMethodID(env->GetObjectClass(activity), method, signature.c_str()),
                             values.data());
        CheckNoException(method);
        env->PopLocalFrame(nullptr);
    }
    void TellFlag(const char* method, bool value) {
        env->PushLocalFrame(4);
        env->CallVoidMethod(activity, env->GetMethodID(env->GetObjectClass(activity), method, "(Z)V"),
                            static_cast<jboolean>(value));
        CheckNoException(method);
        env->PopLocalFrame(nullptr);
    }
    bool AskFlag(const char* method) {
        env->PushLocalFrame(4);
        const bool value =
            env->CallBooleanMethod(activity, env->GetMethodID(env->GetObjectClass(activity), method, "()Z"));
        CheckNoException(method);
        env->PopLocalFrame(nullptr);
        return value;
    }
    // Reads the UTF-16 units and converts them itself, because JNI's own UTF functions use
    // modified UTF-8, which writes NUL and characters outside the basic plane differently from
    // standard UTF-8. A null from Java becomes an empty string.
    std::string AskText(const char* method) {
        env->PushLocalFrame(4);
        const auto text = static_cast<jstring>(env->CallObjectMethod(
            activity, env->GetMethodID(env->GetObjectClass(activity), method, "()Ljava/lang/String;")));
        CheckNoException(method);
        std::u16string units(text ? static_cast<size_t>(env->GetStringLength(text)) : 0, u'\0');
        if (text) {
            env->GetStringRegion(text, 0, static_cast<jsize>(units.size()),
                                 reinterpret_cast<jchar*>(units.data()));
        }
        // The units are already copied out, and the text reference is invalid from here on.
        env->PopLocalFrame(nullptr);
        return engine::Utf16ToUtf8(units);
    }
    // Reads the activity's record and empties it, so each check sees only the calls since the last
    // take. Calls are separated by newlines and their arguments by "|", as in
    // "SetEmail(Email|setEmail|-1)".
    std::string TakeCalls() {
        std::string calls = AskText("calls");
        Tell("clearCalls");
        return calls;
    }
    // Clears the static field whose name and signature the JniHost was given. The fixture's own
    // global reference keeps the activity alive, so Tell and AskText still work afterwards.
    void SetNoActivity() {
        env->SetStaticObjectField(
            activityClass, env->GetStaticFieldID(activityClass, "current", kActivitySignature), nullptr);
    }

    // The name and the operations must match the first two arguments of the bridge call under
    // test, since answers are addressed by them.
    Receiver& MakeReceiver(const char* name, std::initializer_list<const char*> operations) {
        auto& receiver = engine.CreateObject(name).AddComponent<Receiver>();
        for (const char* operation : operations) {
            receiver.Listen(operation);
        }
        return receiver;
    }
    template <class P> P& MakePanel(const char* name) {
        // The panel component goes on last, when the button and the label child are already in
        // place.
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& object = engine.CreateObject(name);
        object.AddComponent<engine::Button>();
        engine.CreateObject("Label", &object.GetTransform()).AddComponent<engine::Text>();
        return object.AddComponent<P>();
    }
    // Returns the number of the frame just run, which is the same number a handler saw during it.
    // Tests rely on that to tell in which frame an answer arrived.
    int Frame() {
        engine.RunFrame(kFrame);
        return static_cast<int>(engine.GetTime().FrameCount());
    }
};

// Every method of the protocol table exists on the activity: a name added to the table that the
// app lacks fails here. The announcements carry text of every kind.
TEST_F(JniHostTest, EveryHostMethodReachesTheActivityWithItsArguments) {
    // Each row holds an object name, an operation and a text, and is handed to the next method
    // that takes arguments.
    const std::vector<std::vector<std::string>> announcements = {
        {"Email", "setEmail", "-1"},
        {"More", "setMoreGame", "-1"},
        {"Policy Panel", "setPolicy", ""},
        {"注销", "setZhuxiao", "7"},
    };
    size_t announced = 0;
    for (const HostProtocol::Method& method : HostProtocol::kMethods) {
        std::vector<std::string> args;
        if (method.arguments > 0) {
            // The modulo keeps the index in range if the table has more such methods than there
            // are rows. The count after the loop then fails, so the rows and those methods must
            // stay equal in number.
            args = announcements[announced++ % announcements.size()];
            ASSERT_EQ(args.size(), method.arguments) << method.name;
        }
        const engine::HostCallResult result = bridge.Call(method.name, args);
        EXPECT_TRUE(result.ok) << method.name << ": " << result.error;
        // Each pass empties the record, so this also proves that the call arrived exactly once.
        // Without arguments the expected text is just the name and "()".
        EXPECT_EQ(TakeCalls(), fmt::format("{}({})", method.name, fmt::join(args, "|")));
    }
    EXPECT_EQ(announced, announcements.size());
    EXPECT_EQ(AskText("lastCallerName"), "main") << "the frame thread calls, synchronously";
}

// The answer carries back exactly the text the game sent, whatever it holds; text that is not
// UTF-8 arrives as replacement characters rather than as something the VM would choke on.
TEST_F(JniHostTest, TextCrossesBothWaysUnchanged) {
    Receiver& panel = MakeReceiver("Email", {"setEmail"});
    struct Case {
        std::string sent;
        std::string answered;
    };
    // The NUL case gives its length, 3 + 1 + 6 = 10, because a plain literal would end at the NUL.
    // In the bad case the three invalid bytes ff, c0 and af each become one U+FFFD, written EF BF
    // BD.
    const std::vector<Case> cases = {
        {"客服 support", "客服 support"},
        {"emoji 😀 and 𝄞", "emoji 😀 and 𝄞"}, // outside the basic plane: surrogate pairs in Java
        {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
        {"bad \xff\xc0\xaf end", "bad \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD end"},
        {"", ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(bridge.Call("SetEmail", {"Email", "setEmail", c.sent}));
        const int frame = Frame();
        ASSERT_EQ(panel.received.size(), 1u);
        EXPECT_EQ(panel.received[0], "setEmail:" + c.answered + "@" + std::to_string(frame));
        // The same receiver serves every case, and the size check above expects one entry.
        panel.received.clear();
    }
}

// The stand-in answers a rewarded video at once, inside the call; the game sees it only at the
// start of the next frame, through the bridge object's handler.
TEST_F(JniHostTest, ARewardedVideoPaysAtTheStartOfTheNextFrame) {
    ADManager& ads = ADManager::Instance(engine);
    Frame();
    struct Requester : engine::Component {
        std::function<void()> request;
        void OnFrame() override {
            if (request) {
                // Empties the member before running what it held, so the request is made once
                // although OnFrame runs every frame.
                std::exchange(request, {})();
            }
        }
    };
    auto& requester = engine.CreateObject("Shop").AddComponent<Requester>();
    // Zero stands for not paid yet.
    int paidInFrame = 0;
    int requestedInFrame = 0;
    requester.request = [&] {
        requestedInFrame = static_cast<int>(engine.GetTime().FrameCount());
        ads.SetAction([&] { paidInFrame = static_cast<int>(engine.GetTime().FrameCount()); });
        EXPECT_EQ(paidInFrame, 0) << "not inside the host call";
    };
    Frame();
    EXPECT_EQ(TakeCalls(), "ShowVideo()");
    EXPECT_EQ(paidInFrame, 0) << "not later in the same frame";
    Frame();
    // A request made in frame 2, say, is still unpaid when frame 2 ends and is paid in frame 3.
    EXPECT_EQ(paidInFrame, requestedInFrame + 1);
}

TEST_F(JniHostTest, LateAnswersFromAnotherThreadArriveOnceBetweenFrames) {
    ADManager& ads = ADManager::Instance(engine);
    Frame();
    TellFlag("answerLate", true);
    int rewards = 0;
    ads.SetAction([&] { ++rewards; });
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    EXPECT_EQ(rewards, 0) << "no answer yet";
    Tell("releaseHeldAnswers"); // from a Java thread of its own, joined before this returns
    EXPECT_EQ(rewards, 0) << "queued, not run on the host's thread";
    Frame();
    EXPECT_EQ(rewards, 1);
    // One more frame shows that a delivered answer has left the queue and does not pay twice.
    Frame();
    EXPECT_EQ(rewards, 1);
}

TEST_F(JniHostTest, ThePanelsAnnounceAndShowTheHostsAnswers) {
    Tell("answerPanel", {"SetEmail", "12345"});
    auto& email = MakePanel<EmailManager>("Email");
    auto& more = MakePanel<MoreGameManager>("More"); // answered with its own "-1"
    // Both calls are there before any frame has run, so the panels announce themselves while they
    // are being built, in the order they were made.
    EXPECT_EQ(TakeCalls(), "SetEmail(Email|setEmail|-1)\nSetMoreGame(More|setMoreGame|-1)");
    EXPECT_TRUE(more.GetGameObject().IsActiveSelf()) << "answers wait for the next frame";
    Frame();
    EXPECT_EQ(email.GetGameObject().GetComponentInChildren<engine::Text>(true)->text,
              "客服邮箱：12345@example.com");
    // The answer "-1" makes the panel hide itself.
    EXPECT_FALSE(more.GetGameObject().IsActiveSelf());
}

TEST_F(JniHostTest, JavaExceptionsAreClearedLoggedAndReturnedAsFailures) {
    // The first method throws an ordinary exception, the second one whose own description fails.
    // For that one the host falls back to the class name and a note.
    Tell("throwOn", {"ShowYS"});
    Tell("throwBadlyOn", {"ShowDie"});
    struct Case {
        const char* method;
        std::vector<std::string> args;
        const char* error; // the Java exception's description starts so
    };
    // The last three never enter a Java method. One name is unknown, and the other two exist but
    // not with that number of strings, so the lookup itself throws.
    const std::vector<Case> cases = {
        {"ShowYS", {}, "java.lang.IllegalStateException: ShowYS is not ready"},
        {"ShowDie", {}, "paperchase.host.TestHostActivity$Indescribable (it could not describe itself)"},
        {"NoSuchHostMethod", {}, "java.lang.NoSuchMethodError: NoSuchHostMethod"},
        {"ShowPause",
         {"one too many"},
         "java.lang.NoSuchMethodError: Lpaperchase/host/TestHostActivity;.ShowPause("},
        {"SetEmail",
         {"Email", "setEmail"},
         "java.lang.NoSuchMethodError: Lpaperchase/host/TestHostActivity;.SetEmail("},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so the count of one warning belongs to this call alone.
        engine::LogCapture log;
        const engine::HostCallResult result = bridge.Call(c.method, c.args);
        EXPECT_FALSE(result.ok) << c.method;
        // Searching backwards from position 0 can match only at the start, so this tests a prefix.
        // The rest of the message is left open.
        EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << result.error;
        EXPECT_FALSE(env->ExceptionCheck()) << c.method;
        ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1u) << c.method;
        EXPECT_TRUE(log.Contains(c.method));
        EXPECT_TRUE(log.Contains(c.error));
        EXPECT_TRUE(bridge.Call("ShowCtrl")) << "the next call after " << c.method << " works";
    }
    // To the game a failed call is one that happened: its own line still says so, and a
    // rewarded request stays pending.
    engine::LogCapture log;
    // ShowYS is still set to throw, so this line is logged although the Java call failed.
    ADManager::Instance(engine).ShowYS();
    EXPECT_TRUE(log.Contains("原生调用成功"));
    // A method that throws is recorded before it does, while the three failed lookups leave
    // nothing but the ShowCtrl that follows each. That makes two throwing calls, five ShowCtrl and
    // the final ShowYS.
    EXPECT_EQ(TakeCalls(),
              "ShowYS()\nShowCtrl()\nShowDie()\nShowCtrl()\nShowCtrl()\nShowCtrl()\nShowCtrl()\nShowYS()");
}

TEST_F(JniHostTest, CallsThatCannotReachJavaFailQuietly) {
    engine::LogCapture log;
    // The host refuses these names before any lookup, hence no warning below, unlike a well-formed
    // name the activity lacks. Java would accept 广告 as an identifier, so the host's rule is the
    // narrower one.
    for (const char* name : {"", "Show YS", "com.ShowYS", "3D", "广告", "ShowYS\n"}) {
        EXPECT_FALSE(bridge.Call(name)) << name;
    }
    SetNoActivity();
    const engine::HostCallResult result = bridge.Call("ShowYS");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "no current activity");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    EXPECT_EQ(TakeCalls(), "");
}

// The phone's frame thread is the VM's already; another thread is attached for its call and
// detached when it ends (a thread that ends attached is a fault on the phone).
TEST_F(JniHostTest, AThreadUnknownToTheVmIsAttachedAndDetachedWhenItEnds) {
    engine::HostCallResult result;
    // The result is written on the other thread and read only after the join, so it needs no lock.
    std::thread caller([&] { result = bridge.Call("ShowDie"); });
    caller.join();
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(TakeCalls(), "ShowDie()");
    EXPECT_EQ(AskText("lastCallerName"), "paperchase host call");
    // An attached thread counts as alive to Java until it detaches, so this shows that the
    // detaching was done by the time the join returned.
    EXPECT_FALSE(AskFlag("lastCallerAlive"));
}

TEST_F(JniHostTest, AnAnswerSentWhileNoGameListensIsDropped) {
    Receiver& panel = MakeReceiver("Email", {"setEmail"});
    TellFlag("answerLate", true);
    ASSERT_TRUE(bridge.Call("SetEmail", {"Email", "setEmail", "stale"}));
    // Takes the Java host away while the answer is still held. The release then finds no one
    // listening, and the second JniHost must not hand the stale text to the receiver.
    bridge.SetHost(std::make_unique<engine::DesktopHost>());
    Tell("releaseHeldAnswers");
    bridge.SetHost(std::make_unique<JniHost>(env, activityClass, "current", kActivitySignature));
    Frame();
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(panel.received.empty()) << panel.received.front();
}

TEST_F(JniHostTest, AnswersWithoutAnAddressAreDroppedAndWithoutTextAreEmpty) {
    Receiver& panel = MakeReceiver("Email", {"setEmail"});
    Tell("sendNulls");
    const int frame = Frame();
    // Exactly one entry with nothing between ":" and "@": the null text arrived as an empty one,
    // and nothing without an address got through.
    EXPECT_EQ(panel.received, std::vector<std::string>{"setEmail:@" + std::to_string(frame)});
}

// Answers sent from several Java threads while frames run: each arrives once, in the order its
// thread sent it.
TEST_F(JniHostTest, AnswersFromManyThreadsDuringFramesAllArriveInTheirOrder) {
    Receiver& panel = MakeReceiver("Email", {"setEmail"});
    constexpr int kThreads = 4;
    constexpr int kEach = 2000;
    env->CallVoidMethod(activity, env->GetMethodID(env->GetObjectClass(activity), "startSenders", "(II)V"),
                        kThreads, kEach);
    CheckNoException("startSenders");
    // How many answers fall into each of these frames depends on timing, so nothing is checked
    // until the senders are done.
    for (int i = 0; i < 20; ++i) {
        Frame();
    }
    // After the join nothing more can be queued, so the one frame that follows delivers whatever
    // is left.
    Tell("joinSenders");
    Frame();
    ASSERT_EQ(panel.received.size(), static_cast<size_t>(kThreads * kEach));
    // The number expected next from each thread. Threads may interleave freely, but a gap, a
    // repeat or a swap within one thread fails the comparison below.
    std::vector<int> next(kThreads, 0);
    for (const std::string& line : panel.received) { // "setEmail:<thread>:<n>@<frame>"
        // 9 is the length of "setEmail:". In "setEmail:2:17@40" the "@" is at 13, so four
        // characters are taken, "2:17": thread 2, number 17.
        const std::string text = line.substr(9, line.find('@') - 9);
        const int thread = std::stoi(text.substr(0, text.find(':')));
        ASSERT_EQ(text, std::to_string(thread) + ":" + std::to_string(next[static_cast<size_t>(thread)]));
        ++next[static_cast<size_t>(thread)];
    }
}

// Every call runs in a local frame of its own, made for what it holds and popped when it
// returns: after any number of calls, the frame they ran in holds no more references than
// before, and no frame was made too small (the VM grows a frame that overflows, so a frame too
// small only shows on a phone whose VM does not).
TEST_F(JniHostTest, LocalReferencesStayFlatOver100000Calls) {
    Receiver& panel = MakeReceiver("Email", {"setEmail"});
    Tell("throwOn", {"ShowPause"});
    TellFlag("record", false);
    engine::EngineLog::SetConsoleEnabled(false); // 50,000 warnings
    engine::LogCapture log;
    constexpr int kCalls = 100000;
    int failures = 0;
    // Made after the setup, so it counts the loop alone. From here until it is destroyed, this
    // thread's JNI calls go through its function table.
    jvmtest::LocalReferenceCounter references(env);
    for (int i = 0; i < kCalls; ++i) {
        // Of every four calls two succeed and two fail, and one brings an answer. Over 100,000
        // calls that is 50,000 failures, each with a warning, and 25,000 answers.
        switch (i % 4) {
        case 0:
            EXPECT_TRUE(bridge.Call("ShowYS"));
            break;
        case 1:
            EXPECT_TRUE(bridge.Call("SetEmail", {"Email", "setEmail", "a@b"}));
            break;
        case 2:
            failures += !bridge.Call("ShowPause"); // the host throws
            break;
        default:
            failures += !bridge.Call("NotAHostMethod", {"x", "y"});
            break;
        }
        // True at 999, 1999 and so on up to 99999, the last call. Each frame delivers the 250
        // answers queued since the one before, and none is left over for the final count.
        if (i % 1000 == 999) {
            Frame();
        }
    }
    // The loop uses only non-fatal checks, so a failed one cannot return early and leave the
    // console off for later tests.
    engine::EngineLog::SetConsoleEnabled(true);
    EXPECT_EQ(references.Live(), 0);
    EXPECT_EQ(references.FramesOpen(), 0u);
    // A pop too many would close a frame that was open before the counter was made.
    EXPECT_EQ(references.FramesPoppedFromBefore(), 0u);
    EXPECT_EQ(references.Overruns(), 0u) << "a frame held " << references.MostLive();
    // Guards against an empty success: the zeros above would also hold if the counter had seen
    // nothing.
    EXPECT_GT(references.MostLive(), 0) << "the calls made references in frames of their own";
    EXPECT_EQ(failures, kCalls / 2);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), static_cast<size_t>(kCalls / 2)) << "each failure once";
    EXPECT_EQ(panel.received.size(), static_cast<size_t>(kCalls / 4)) << "every answer arrived";
}

// The counter itself, on the faults it is there to see.
TEST_F(JniHostTest, TheReferenceCounterSeesLeaksFramesLeftOpenAndFramesTooSmall) {
    const JNINativeInterface_* const vmTable = env->functions;
    {
        // The inner scope ends the counter's life before the check on the last line, since its
        // destructor puts the VM's table back.
        jvmtest::LocalReferenceCounter references(env);
        const jstring leaked = env->NewStringUTF("leaked");
        const jclass stringClass = env->GetObjectClass(leaked);
        EXPECT_EQ(references.Live(), 2);
        env->DeleteLocalRef(leaked);
        env->DeleteLocalRef(stringClass);
        EXPECT_EQ(references.Live(), 0);

        // Room for two references. The third one made brings live to 3 against a capacity of 2,
        // which is the single overrun.
        ASSERT_EQ(env->PushLocalFrame(2), JNI_OK);
        for (int i = 0; i < 3; ++i) {
            env->NewStringUTF("one too many");
        }
        EXPECT_EQ(references.FramesOpen(), 1u);
        EXPECT_EQ(references.Live(), 3);
        EXPECT_EQ(references.Overruns(), 1u);
        EXPECT_EQ(references.MostLive(), 3);
        // Asks for four beyond the three live now, so the capacity becomes max(2, 3 + 4) = 7 and
        // the fourth string fits.
        ASSERT_EQ(env->EnsureLocalCapacity(4), JNI_OK);
        env->NewStringUTF("room made");
        EXPECT_EQ(references.Overruns(), 1u) << "the frame was grown first";

        // The argument is evaluated first, so "kept" is the fifth reference in the inner frame.
        // The pop frees all five and hands back a new reference to the string in the outer frame,
        // counted there as one.
        const jobject kept = env->PopLocalFrame(env->NewStringUTF("kept"));
        EXPECT_EQ(references.FramesOpen(), 0u);
        EXPECT_EQ(references.Live(), 1) << "the popped frame's result lands in the frame below";
        env->DeleteLocalRef(kept);

        // C callers use the variadic forms.
        const jclass strings = env->FindClass("java/lang/String");
        const jmethodID valueOf = env->GetStaticMethodID(strings, "valueOf", "(I)Ljava/lang/String;");
        ASSERT_NE(valueOf, nullptr);
        // Goes through the table directly, because the C++ wrapper of the same name calls the
        // va_list form instead. The counter passes the variadic form on to its counting va_list
        // form, so the result must be counted once: two live with the class, not three.
        const jobject seven = env->functions->CallStaticObjectMethod(env, strings, valueOf, 7);
        EXPECT_NE(seven, nullptr);
        EXPECT_EQ(references.Live(), 2);
        env->DeleteLocalRef(seven);
        env->DeleteLocalRef(strings);
        EXPECT_EQ(references.Live(), 0);
    }
    EXPECT_EQ(env->functions, vmTable) << "the VM's own table is back";
}

} // namespace
