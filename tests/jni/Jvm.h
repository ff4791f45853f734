#pragma once

// The one Java VM of a test process, started on first use through the invocation interface with
// the stand-in activity on its class path and JNI checking on. Everything the VM prints (its
// JNI checker's warnings among it) also goes to a buffer that tests read.

#include <jni.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/platform/JniHost.h"
#include "tests/support/TestPaths.h"

namespace jvmtest {

class Jvm {
public:
    static Jvm& Get() {
        static Jvm jvm;
        return jvm;
    }

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr; // the main thread's: the VM was created on it

    // What the VM printed since the last take.
    std::string TakeOutput() {
        Output& output = TheOutput();
        std::lock_guard lock(output.mutex);
        return std::exchange(output.text, {});
    }

private:
    Jvm() {
        const std::string classes = (paperchase::test::BinaryDir() / "tests/jni/classes").string();
        std::string classPath = "-Djava.class.path=" + classes;
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            // Checks every JNI call, for pending exceptions left unchecked among others. Local
            // references are counted by LocalReferenceCounter: what the checker prints about
            // them differs between releases.
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr}, // the test process keeps its own signals
            {const_cast<char*>("-Xmx64m"), nullptr},
            {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&Print)},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(sizeof(options) / sizeof(options[0]));
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        void* mainEnv = nullptr;
        if (JNI_CreateJavaVM(&vm, &mainEnv, &args) != JNI_OK) {
            throw std::runtime_error("the Java VM did not start");
        }
        env = static_cast<JNIEnv*>(mainEnv);
        jclass bridge = env->FindClass("paperchase/host/GameBridge");
        if (!bridge || !engine::JniHost::RegisterNatives(env, bridge)) {
            throw std::runtime_error("paperchase.host.GameBridge is missing from " + classes);
        }
        env->DeleteLocalRef(bridge);
    }

    static jint JNICALL Print(FILE* stream, const char* format, va_list args) {
        va_list copy;
        va_copy(copy, args);
        char buffer[4096];
        const int length = std::vsnprintf(buffer, sizeof buffer, format, copy);
        va_end(copy);
        if (length > 0) {
            Output& output = TheOutput();
            std::lock_guard lock(output.mutex);
            output.text.append(buffer, std::min(static_cast<size_t>(length), sizeof buffer - 1));
        }
        return std::vfprintf(stream, format, args);
    }

    // Apart from the Jvm itself: the VM prints while it is being created.
    struct Output {
        std::mutex mutex;
        std::string text;
    };
    static Output& TheOutput() {
        static Output output;
        return output;
    }
};

} // namespace jvmtest
