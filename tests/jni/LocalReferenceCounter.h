#pragma once

// Counts the local references one thread makes through its JNIEnv, frame by frame: while it
// lives, the env's function table is a copy of the VM's in which every function that returns a
// new local reference (and the frame and delete calls) also counts. The VM's own checker prints
// what it sees in words that change between releases; these counts do not.
//
// It counts what passes through the table: references a native method makes while Java calls it
// are counted too, although the VM frees them when the method returns.

#include <jni.h>

#include <algorithm>
#include <cstdarg>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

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
        // The C-variadic forms: C++ callers reach the V forms above, C callers these.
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

    template <auto Slot,
              class Function = std::remove_cvref_t<decltype(std::declval<JNINativeInterface_&>().*Slot)>>
    struct Made;
    template <auto Slot, class Result, class... Args> struct Made<Slot, Result(JNICALL*)(JNIEnv*, Args...)> {
        static Result JNICALL Call(JNIEnv* env, Args... args) {
            Result made = (active_->original_->*Slot)(env, args...);
            if (made) {
                active_->Note(+1);
            }
            return made;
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
    jobject Counted(jobject made) {
        if (made) {
            Note(+1);
        }
        return made;
    }

    static jobject JNICALL NewObject(JNIEnv* env, jclass type, jmethodID id, ...) {
        va_list args;
        va_start(args, id);
        const jobject made = active_->Counted(active_->original_->NewObjectV(env, type, id, args));
        va_end(args);
        return made;
    }
    static jobject JNICALL CallObjectMethod(JNIEnv* env, jobject object, jmethodID id, ...) {
        va_list args;
        va_start(args, id);
        const jobject made = active_->Counted(active_->original_->CallObjectMethodV(env, object, id, args));
        va_end(args);
        return made;
    }
    static jobject JNICALL CallNonvirtualObjectMethod(JNIEnv* env, jobject object, jclass type, jmethodID id,
                                                      ...) {
        va_list args;
        va_start(args, id);
        const jobject made =
            active_->Counted(active_->original_->CallNonvirtualObjectMethodV(env, object, type, id, args));
        va_end(args);
        return made;
    }
    static jobject JNICALL CallStaticObjectMethod(JNIEnv* env, jclass type, jmethodID id, ...) {
        va_list args;
        va_start(args, id);
        const jobject made =
            active_->Counted(active_->original_->CallStaticObjectMethodV(env, type, id, args));
        va_end(args);
        return made;
    }

    static jint JNICALL PushLocalFrame(JNIEnv* env, jint capacity) {
        const jint result = active_->original_->PushLocalFrame(env, capacity);
        if (result == JNI_OK) {
            active_->frames_.push_back({0, capacity});
        }
        return result;
    }
    // The result, if any, becomes a new reference in the frame below.
    static jobject JNICALL PopLocalFrame(JNIEnv* env, jobject result) {
        const jobject moved = active_->original_->PopLocalFrame(env, result);
        LocalReferenceCounter& counter = *active_;
        if (counter.frames_.size() > 1) {
            counter.frames_.pop_back();
        } else {
            ++counter.poppedFromBefore_;
            counter.frames_.back() = {};
        }
        return counter.Counted(moved);
    }
    static void JNICALL DeleteLocalRef(JNIEnv* env, jobject reference) {
        active_->original_->DeleteLocalRef(env, reference);
        if (reference) {
            active_->Note(-1);
        }
    }
    // Room for `more` references beyond those live now.
    static jint JNICALL EnsureLocalCapacity(JNIEnv* env, jint more) {
        const jint result = active_->original_->EnsureLocalCapacity(env, more);
        Frame& frame = active_->frames_.back();
        if (result == JNI_OK && frame.capacity >= 0) {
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
    static inline LocalReferenceCounter* active_ = nullptr;
};

} // namespace jvmtest
