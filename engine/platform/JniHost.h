#pragma once

#include <jni.h>

#include <string>
#include <vector>

#include "engine/platform/Host.h"

namespace engine {

// The host on the phone: the app's current activity, reached through the Java VM. A call runs
// the activity's method of that name taking as many strings as there are arguments and
// returning nothing, on the calling thread (attached to the VM when it is not yet; detached
// again when that thread ends). Every local reference a call makes lives in a local frame of
// its own, popped on every path. A Java exception is cleared, logged as a warning and becomes
// the call's failure; so do a missing activity and a method the activity does not have.
//
// The host answers through the static native method `sendToGame(String object, String
// operation, String text)` of a Java class (RegisterNatives binds it). Answers may come from any
// Java thread at any time: they wait in a queue and go on to the game in Update, at the start of
// the next frame, as messages to the game's registered handlers. Only the most recently
// created JniHost receives; answers sent while none exists are dropped.
class JniHost : public Host {
public:
    // `activityHolder`: the class with the static field `activityField` (of type
    // `activitySignature`, e.g. "Landroid/app/Activity;") that holds the current activity; it is
    // read afresh on every call, so the activity may change or be null (no host: calls fail).
    // `env` belongs to the calling thread and is used only here. Throws std::runtime_error when
    // the field does not exist (the Java exception is cleared).
    JniHost(JNIEnv* env, jclass activityHolder, const std::string& activityField,
            const std::string& activitySignature);
    ~JniHost() override;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    const char* Name() const override { return "jni"; }
    void Call(HostBridge& bridge, const std::string& method, const std::vector<std::string>& args) override;
    void Update(HostBridge& bridge, double unscaledSeconds) override;

    // Binds `receiver`'s `static native void sendToGame(String, String, String)` to the queue.
    // False (the Java exception cleared) when the class has no such method.
    static bool RegisterNatives(JNIEnv* env, jclass receiver);

    // Local references a call needs at most beyond one per argument: the activity and its
    // class, then for an exception the exception, up to three classes and two texts.
    static constexpr jint kLocalsPerCall = 8;

private:
    JavaVM* vm_ = nullptr;
    jclass holder_ = nullptr; // a global reference
    jfieldID activityField_ = nullptr;
};

} // namespace engine
