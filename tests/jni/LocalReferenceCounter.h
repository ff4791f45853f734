#pragma once

// Counts the local references one thread makes through its JNIEnv, frame by frame: while it
// lives, the env's function table is a copy of the VM's in which every function that returns a
// new local reference (and the frame and delete calls) also counts. The VM's own checker prints
// what it sees in words that change between releases; these counts do not.
//
// Only the thread's own calls count: while a call runs Java code (a method, a constructor, a
// class's initialiser), the native methods that code reaches use the same table, and what they
// make lives in frames of their own that the VM frees when they return.

#include <jni.h>

#include <algorithm>
#include <cstdarg>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

// The forms of a call of Java methods returning Type that a C++ caller reaches.
#define JNI_COUNTER_CALLS(Type)                                                                              \
    &JNINativeInterface_::Call##Type##MethodV, &JNINativeInterface_::Call##Type##MethodA,                    \
        &JNINativeInterface_::CallNonvirtual##Type##MethodV,                                                 \
        &JNINativeInterface_::CallNonvirtual##Type##MethodA,                                                 \
        &JNINativeInterface_::CallStatic##Type##MethodV, &JNINativeInterface_::CallStatic##Type##MethodA

namespace jvmtest {

class LocalReferenceCounter {
public:
    explicit LocalReferenceCounter(JNIEnv* env)
        : env_(env), original_(env->functions), table_(*env->functions) {
        if (active_) {
            throw std::logic_error("one LocalReferenceCounter at a time");
        }
        CountMade<&JNINativeInterface_::DefineClass, &JNINativeInterface_::FindClass,
                  &JNINativeInterface_::ToReflectedMethod, &JNINativeInterface_::GetSuperclass,
                  &JNINativeInterface_::ToReflectedField, &JNINativeInterface_::ExceptionOccurred,
                  &JNINativeInterface_::NewLocalRef, &JNINativeInterface_::AllocObject,
                  &JNINativeInterface_::NewObjectV, &JNINativeInterface_::NewObjectA,
                  &JNINativeInterface_::GetObjectClass, &JNINativeInterface_::CallObjectMethodV,
                  &JNINativeInterface_::CallObjectMethodA, &JNINativeInterface_::CallNonvirtualObjectMethodV,
                  &JNINativeInterface_::CallNonvirtualObjectMethodA, &JNINativeInterface_::GetObjectField,
                  &JNINativeInterface_::CallStaticObjectMethodV,
                  &JNINativeInterface_::CallStaticObjectMethodA, &JNINativeInterface_::GetStaticObjectField,
                  &JNINativeInterface_::NewString, &JNINativeInterface_::NewStringUTF,
                  &JNINativeInterface_::NewObjectArray, &JNINativeInterface_::GetObjectArrayElement,
                  &JNINativeInterface_::NewBooleanArray, &JNINativeInterface_::NewByteArray,
                  &JNINativeInterface_::NewCharArray, &JNINativeInterface_::NewShortArray,
                  &JNINativeInterface_::NewIntArray, &JNINativeInterface_::NewLongArray,
                  &JNINativeInterface_::NewFloatArray, &JNINativeInterface_::NewDoubleArray,
                  &JNINativeInterface_::NewDirectByteBuffer, &JNINativeInterface_::GetModule>();
        CountInJava<JNI_COUNTER_CALLS(Void), JNI_COUNTER_CALLS(Boolean), JNI_COUNTER_CALLS(Byte),
                    JNI_COUNTER_CALLS(Char), JNI_COUNTER_CALLS(Short), JNI_COUNTER_CALLS(Int),
                    JNI_COUNTER_CALLS(Long), JNI_COUNTER_CALLS(Float), JNI_COUNTER_CALLS(Double),
                    &JNINativeInterface_::GetMethodID, &JNINativeInterface_::GetStaticMethodID,
                    &JNINativeInterface_::GetFieldID, &JNINativeInterface_::GetStaticFieldID,
                    &JNINativeInterface_::ThrowNew, &JNINativeInterface_::ExceptionDescribe>();
        table_.NewObject = &NewObject;
        table_.CallObjectMethod = &CallObjectMethod;
        table_.CallNonvirtualObjectMethod = &CallNonvirtualObjectMethod;
        table_.CallStaticObjectMethod = &CallStaticObjectMethod;
        table_.PushLocalFrame = &PushLocalFrame;
        table_.PopLocalFrame = &PopLocalFrame;
        table_.DeleteLocalRef = &DeleteLocalRef;
        table_.EnsureLocalCapacity = &EnsureLocalCapacity;
        frames_.push_back({});
        active_ = this;
        env_->functions = &table_;
    }
    ~LocalReferenceCounter() {
        env_->functions = original_;
        active_ = nullptr;
    }
    LocalReferenceCounter(const LocalReferenceCounter&) = delete;
    LocalReferenceCounter& operator=(const LocalReferenceCounter&) = delete;

    // Local references made and not deleted in the current frame since counting began (or since
    // the frame was pushed).
    long Live() const { return frames_.back().live; }
    // Frames pushed since counting began and not popped.
    size_t FramesOpen() const { return frames_.size() - 1; }
    // Frames popped that were open before counting began.
    size_t FramesPoppedFromBefore() const { return poppedFromBefore_; }
    // The times a frame pushed while counting held more live references than it was made for.
    size_t Overruns() const { return overruns_; }
    // The most live references any frame pushed while counting held.
    long MostLive() const { return mostLive_; }

private:
    struct Frame {
        long live = 0;
        long capacity = -1; // none known: a frame that was open before counting began
    };

    template <auto... Slots> void CountMade() { ((table_.*Slots = &Made<Slots>::Call), ...); }
    template <auto... Slots> void CountInJava() { ((table_.*Slots = &InJava<Slots>::Call), ...); }

    // Runs a call of the VM's table, and notes that it may run Java code meanwhile.
    template <class Call> static auto Run(Call&& call) {
        ++active_->javaDepth_;
        struct Leave {
            ~Leave() { --active_->javaDepth_; }
        } leave;
        return call(*active_->original_);
    }
    static bool Counting() { return active_->javaDepth_ == 0; }

    template <auto Slot,
              class Function = std::remove_cvref_t<decltype(std::declval<JNINativeInterface_&>().*Slot)>>
    struct Made;
    template <auto Slot, class Result, class... Args> struct Made<Slot, Result(JNICALL*)(JNIEnv*, Args...)> {
        static Result JNICALL Call(JNIEnv* env, Args... args) {
            const bool counting = Counting();
            Result made = Run([&](const JNINativeInterface_& vm) { return (vm.*Slot)(env, args...); });
            if (made && counting) {
                active_->Note(+1);
            }
            return made;
        }
    };
    template <auto Slot,
              class Function = std::remove_cvref_t<decltype(std::declval<JNINativeInterface_&>().*Slot)>>
    struct InJava;
    template <auto Slot, class Result, class... Args>
    struct InJava<Slot, Result(JNICALL*)(JNIEnv*, Args...)> {
        static Result JNICALL Call(JNIEnv* env, Args... args) {
            return Run([&](const JNINativeInterface_& vm) { return (vm.*Slot)(env, args...); });
        }
    };

    void Note(long change) {
        Frame& frame = frames_.back();
        frame.live += change;
        if (frame.capacity >= 0) {
            if (frame.live > frame.capacity) {
                ++overruns_;
            }
            mostLive_ = std::max(mostLive_, frame.live);
        }
    }
    static jobject Counted(bool counting, jobject made) {
        if (made && counting) {
            active_->Note(+1);
        }
        return made;
    }

    // The C-variadic forms go through the counting V forms.
    static jobject JNICALL NewObject(JNIEnv* env, jclass type, jmethodID id, ...) {
        va_list args;
        va_start(args, id);
        const jobject made = active_->table_.NewObjectV(env, type, id, args);
        va_end(args);
        return made;
    }
    static jobject JNICALL CallObjectMethod(JNIEnv* env, jobject object, jmethodID id, ...) {
        va_list args;
        va_start(args, id);
        const jobject made = active_->table_.CallObjectMethodV(env, object, id, args);
        va_end(args);
        return made;
    }
    static jobject JNICALL CallNonvirtualObjectMethod(JNIEnv* env, jobject object, jclass type, jmethodID id,
                                                      ...) {
        va_list args;
        va_start(args, id);
        const jobject made = active_->table_.CallNonvirtualObjectMethodV(env, object, type, id, args);
        va_end(args);
        return made;
    }
    static jobject JNICALL CallStaticObjectMethod(JNIEnv* env, jclass type, jmethodID id, ...) {
        va_list args;
        va_start(args, id);
        const jobject made = active_->table_.CallStaticObjectMethodV(env, type, id, args);
        va_end(args);
        return made;
    }

    static jint JNICALL PushLocalFrame(JNIEnv* env, jint capacity) {
        const jint result = active_->original_->PushLocalFrame(env, capacity);
        if (result == JNI_OK && Counting()) {
            active_->frames_.push_back({0, capacity});
        }
        return result;
    }
    // The result, if any, becomes a new reference in the frame below.
    static jobject JNICALL PopLocalFrame(JNIEnv* env, jobject result) {
        const jobject moved = active_->original_->PopLocalFrame(env, result);
        if (!Counting()) {
            return moved;
        }
        LocalReferenceCounter& counter = *active_;
        if (counter.frames_.size() > 1) {
            counter.frames_.pop_back();
        } else {
            ++counter.poppedFromBefore_;
            counter.frames_.back() = {};
        }
        return Counted(true, moved);
    }
    static void JNICALL DeleteLocalRef(JNIEnv* env, jobject reference) {
        active_->original_->DeleteLocalRef(env, reference);
        if (reference && Counting()) {
            active_->Note(-1);
        }
    }
    // Room for `more` references beyond those live now.
    static jint JNICALL EnsureLocalCapacity(JNIEnv* env, jint more) {
        const jint result = active_->original_->EnsureLocalCapacity(env, more);
        Frame& frame = active_->frames_.back();
        if (result == JNI_OK && frame.capacity >= 0 && Counting()) {
            frame.capacity = std::max(frame.capacity, frame.live + more);
        }
        return result;
    }

    JNIEnv* env_;
    const JNINativeInterface_* original_;
    JNINativeInterface_ table_;
    std::vector<Frame> frames_; // the frame open when counting began first
    size_t poppedFromBefore_ = 0;
    size_t overruns_ = 0;
    long mostLive_ = 0;
    int javaDepth_ = 0; // calls of this thread running now that may run Java code
    static inline LocalReferenceCounter* active_ = nullptr;
};

} // namespace jvmtest
