#include "engine/platform/JniHost.h"

#include <mutex>
#include <stdexcept>
#include <utility>

#include "engine/core/EngineLog.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/Utf16.h"

namespace engine {

namespace {

// The answers of the Java side, waiting for the frame thread. `receiver` is the JniHost that
// takes them; none: they are dropped (nobody would ever take them).
struct Inbox {
    struct Message {
        std::string objectName;
        std::string operation;
        std::string text;
    };
    std::mutex mutex;
    const JniHost* receiver = nullptr;
    std::vector<Message> queue;
};

Inbox& TheInbox() {
    static Inbox inbox;
    return inbox;
}

// Detaches the thread from the VM when the thread ends, if a call attached it: a thread that
// ends attached leaks its Java thread object (and the phone's runtime aborts the app for it).
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) {
            vm->DetachCurrentThread();
        }
    }
};
thread_local ThreadAttachment attachment;

JNIEnv* ThreadEnv(JavaVM* vm) {
    void* env = nullptr;
    const jint state = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_OK) {
        return static_cast<JNIEnv*>(env);
    }
    if (state != JNI_EDETACHED) {
        throw std::runtime_error("the Java VM does not offer JNI 1.6");
    }
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("paperchase host call"), nullptr};
    JNIEnv* attached = nullptr;
#if defined(__ANDROID__)
    const jint result = vm->AttachCurrentThread(&attached, &args);
#else
    const jint result = vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), &args);
#endif
    if (result != JNI_OK || !attached) {
        throw std::runtime_error("this thread could not be attached to the Java VM");
    }
    attachment.vm = vm;
    return attached;
}

// The local frame of one call: every local reference made after it is released with it.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
        if (env_->PushLocalFrame(capacity) != JNI_OK) {
            env_->ExceptionClear(); // the OutOfMemoryError that says so
            throw std::runtime_error("no room for a local frame in the Java VM");
        }
    }
    ~LocalFrame() { env_->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* env_;
};

std::string JavaText(JNIEnv* env, jstring text) {
    if (!text) {
        return {};
    }
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<size_t>(length), u'\0');
    static_assert(sizeof(jchar) == sizeof(char16_t));
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    return Utf16ToUtf8(units);
}

// Clears a pending Java exception and returns its description ("java.lang.X: message"); empty
// when none was pending. Runs inside the caller's local frame.
std::string TakeException(JNIEnv* env) {
    const jthrowable thrown = env->ExceptionOccurred();
    if (!thrown) {
        return {};
    }
    env->ExceptionClear();
    // Its toString, else the name of its class, else a plain word: describing it may throw too.
    auto describe = [env](jobject object, const char* method) -> std::string {
        const jclass type = env->GetObjectClass(object);
        const jmethodID id = env->GetMethodID(type, method, "()Ljava/lang/String;");
        const auto text = id ? static_cast<jstring>(env->CallObjectMethod(object, id)) : nullptr;
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            return {};
        }
        return JavaText(env, text);
    };
    if (std::string text = describe(thrown, "toString"); !text.empty()) {
        return text;
    }
    if (std::string name = describe(env->GetObjectClass(thrown), "getName"); !name.empty()) {
        return name + " (it could not describe itself)";
    }
    return "a Java exception";
}

// Method names go into a JNI lookup as (modified) UTF-8, which the VM may abort on when
// malformed: only plain Java identifiers are looked up.
bool IsJavaIdentifier(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0)) {
            return false;
        }
    }
    return true;
}

void JNICALL SendToGame(JNIEnv* env, jclass, jstring objectName, jstring operation, jstring text) {
    // Nothing may escape into the Java VM; an allocation failure drops the answer.
    try {
        if (!objectName || !operation) {
            return; // addressed to nothing
        }
        Inbox::Message message{JavaText(env, objectName), JavaText(env, operation), JavaText(env, text)};
        Inbox& inbox = TheInbox();
        std::lock_guard lock(inbox.mutex);
        if (inbox.receiver) {
            inbox.queue.push_back(std::move(message));
        }
    } catch (...) {
    }
}

} // namespace

JniHost::JniHost(JNIEnv* env, jclass activityHolder, const std::string& activityField,
                 const std::string& activitySignature) {
    if (env->GetJavaVM(&vm_) != JNI_OK) {
        throw std::runtime_error("no Java VM behind this JNI environment");
    }
    {
        LocalFrame frame(env, kLocalsPerCall);
        activityField_ =
            env->GetStaticFieldID(activityHolder, activityField.c_str(), activitySignature.c_str());
        if (!activityField_) {
            const std::string why = TakeException(env);
            throw std::runtime_error("the host's activity holder has no static field " + activityField + " " +
                                     activitySignature + ": " + why);
        }
    }
    holder_ = static_cast<jclass>(env->NewGlobalRef(activityHolder));
    Inbox& inbox = TheInbox();
    std::lock_guard lock(inbox.mutex);
    inbox.receiver = this;
    inbox.queue.clear(); // answers meant for an earlier game
}

JniHost::~JniHost() {
    {
        Inbox& inbox = TheInbox();
        std::lock_guard lock(inbox.mutex);
        if (inbox.receiver == this) {
            inbox.receiver = nullptr;
            inbox.queue.clear();
        }
    }
    try {
        ThreadEnv(vm_)->DeleteGlobalRef(holder_);
    } catch (const std::exception&) {
        // This thread cannot reach the VM: the class stays referenced until the VM ends.
    }
}

bool JniHost::RegisterNatives(JNIEnv* env, jclass receiver) {
    JNINativeMethod method{const_cast<char*>("sendToGame"),
                           const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
                           reinterpret_cast<void*>(&SendToGame)};
    if (env->RegisterNatives(receiver, &method, 1) != JNI_OK) {
        env->ExceptionClear();
        return false;
    }
    return true;
}

void JniHost::Call(HostBridge& /*bridge*/, const std::string& method, const std::vector<std::string>& args) {
    if (!IsJavaIdentifier(method)) {
        throw std::invalid_argument("not a host method name: \"" + method + "\"");
    }
    JNIEnv* env = ThreadEnv(vm_);
    std::string failure;
    {
        LocalFrame frame(env, kLocalsPerCall + static_cast<jint>(args.size()));
        const jobject activity = env->GetStaticObjectField(holder_, activityField_);
        if (!activity) {
            throw std::runtime_error("no current activity");
        }
        std::vector<jvalue> values(args.size());
        for (size_t i = 0; i < args.size() && failure.empty(); ++i) {
            const std::u16string text = Utf8ToUtf16(args[i]);
            values[i].l =
                env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
            if (!values[i].l) {
                failure = TakeException(env);
            }
        }
        if (failure.empty()) {
            std::string signature = "(";
            for (size_t i = 0; i < args.size(); ++i) {
                signature += "Ljava/lang/String;";
            }
            signature += ")V";
            const jclass type = env->GetObjectClass(activity);
            const jmethodID id = env->GetMethodID(type, method.c_str(), signature.c_str());
            if (!id) {
                failure = TakeException(env); // NoSuchMethodError
            } else {
                env->CallVoidMethodA(activity, id, values.data());
                failure = TakeException(env);
            }
        }
    }
    if (!failure.empty()) {
        EngineLog::Warning("Host method {} failed: {}", method, failure);
        throw std::runtime_error(failure);
    }
}

void JniHost::Update(HostBridge& bridge, double /*unscaledSeconds*/) {
    std::vector<Inbox::Message> batch;
    {
        Inbox& inbox = TheInbox();
        std::lock_guard lock(inbox.mutex);
        if (inbox.receiver != this) {
            return;
        }
        batch.swap(inbox.queue);
    }
    for (Inbox::Message& message : batch) {
        bridge.SendToGame(std::move(message.objectName), std::move(message.operation),
                          std::move(message.text));
    }
}

} // namespace engine
