// One native call's view of the Java VM.
//
// When the VM refuses a request (answers null with an exception pending), the call must make no
// further VM request but giving back bytes that are still lent. Vm remembers the refusal for the
// rest of the call and answers every later request with null without asking the VM. It lives on
// the stack of one native call and is never kept.
#ifndef RIZA_RA_BRIDGE_VM_H
#define RIZA_RA_BRIDGE_VM_H

#include <jni.h>

// The local references every native call may make without asking the VM for more. A conversion
// whose references fit keeps them until the call returns, when the VM frees them anyway: deleting
// them would buy nothing. A longer one gives up each element's reference once it is stored, so
// that a list of any length holds a bounded number.
constexpr jsize kGuaranteedLocalRefs = 16;

class Vm {
public:
    explicit Vm(JNIEnv* env) : env_(env) {}
    Vm(const Vm&) = delete;
    Vm& operator=(const Vm&) = delete;

    bool refused() const { return refused_; }

    // Requests the VM may refuse; after a refusal they answer null without a VM call.
    const char* getStringUTFChars(jstring text);
    jstring newStringUTF(const char* bytes);
    jclass findClass(const char* name);
    jclass getObjectClass(jobject object);
    jfieldID getFieldID(jclass owner, const char* name, const char* signature);
    jobjectArray newObjectArray(jsize length, jclass elementClass, jobject initialElement);
    // A null element and a refused request look alike here; either ends the caller's walk.
    jobject getObjectArrayElement(jobjectArray array, jsize index);

    // Requests that cannot be refused for valid arguments; skipped after a refusal.
    jsize getArrayLength(jobjectArray array);
    void setObjectArrayElement(jobjectArray array, jsize index, jobject element);
    void setObjectField(jobject object, jfieldID field, jobject value);
    void deleteLocalRef(jobject reference);

    // Always made, refusal or not: lent bytes must go back.
    void releaseStringUTFChars(jstring text, const char* bytes);

private:
    template <typename T>
    T noteRefusal(T answer) {
        if (answer == nullptr) refused_ = true;
        return answer;
    }

    JNIEnv* env_;
    bool refused_ = false;
};

// Defined here so that each request compiles into the native that makes it.
inline const char* Vm::getStringUTFChars(jstring text) {
    if (refused_) return nullptr;
    return noteRefusal(env_->GetStringUTFChars(text, nullptr));
}

inline jstring Vm::newStringUTF(const char* bytes) {
    if (refused_) return nullptr;
    return noteRefusal(env_->NewStringUTF(bytes));
}

inline jclass Vm::findClass(const char* name) {
    if (refused_) return nullptr;
    return noteRefusal(env_->FindClass(name));
}

inline jclass Vm::getObjectClass(jobject object) {
    if (refused_) return nullptr;
    return noteRefusal(env_->GetObjectClass(object));
}

inline jfieldID Vm::getFieldID(jclass owner, const char* name, const char* signature) {
    if (refused_) return nullptr;
    return noteRefusal(env_->GetFieldID(owner, name, signature));
}

inline jobjectArray Vm::newObjectArray(jsize length, jclass elementClass, jobject initialElement) {
    if (refused_) return nullptr;
    return noteRefusal(env_->NewObjectArray(length, elementClass, initialElement));
}

inline jobject Vm::getObjectArrayElement(jobjectArray array, jsize index) {
    if (refused_) return nullptr;
    return env_->GetObjectArrayElement(array, index);
}

inline jsize Vm::getArrayLength(jobjectArray array) {
    if (refused_) return 0;
    return env_->GetArrayLength(array);
}

inline void Vm::setObjectArrayElement(jobjectArray array, jsize index, jobject element) {
    if (refused_) return;
    env_->SetObjectArrayElement(array, index, element);
}

inline void Vm::setObjectField(jobject object, jfieldID field, jobject value) {
    if (refused_) return;
    env_->SetObjectField(object, field, value);
}

inline void Vm::deleteLocalRef(jobject reference) {
    if (refused_ || reference == nullptr) return;
    env_->DeleteLocalRef(reference);
}

inline void Vm::releaseStringUTFChars(jstring text, const char* bytes) { env_->ReleaseStringUTFChars(text, bytes); }

#endif
