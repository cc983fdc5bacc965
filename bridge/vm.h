// One native call's view of the Java VM.
//
// When the VM refuses a request (answers null with an exception pending), the call must make no
// further VM request but giving back bytes that are still lent. Vm remembers the refusal for the
// rest of the call and answers every later request with null without asking the VM. It lives on
// the stack of one native call and is never kept.
#ifndef RIZA_RA_BRIDGE_VM_H
#define RIZA_RA_BRIDGE_VM_H

#include <jni.h>

class Vm {
public:
    explicit Vm(JNIEnv* env) : env_(env) {}
    Vm(const Vm&) = delete;
    Vm& operator=(const Vm&) = delete;

    bool refused() const { return refused_; }

    // Requests the VM may refuse; after a refusal they answer null without a VM call.
    const char* borrowBytes(jstring text);
    jstring newString(const char* bytes);
    jclass findClass(const char* name);
    jclass classOf(jobject object);
    jfieldID fieldId(jclass owner, const char* name, const char* signature);
    jobjectArray newObjectArray(jsize length, jclass elementClass, jobject initialElement);
    // A null element and a refused request look alike here; either ends the caller's walk.
    jobject arrayElement(jobjectArray array, jsize index);

    // Requests that cannot be refused for valid arguments; skipped after a refusal.
    jsize arrayLength(jobjectArray array);
    void storeElement(jobjectArray array, jsize index, jobject element);
    void setField(jobject object, jfieldID field, jobject value);
    void dropLocal(jobject reference);

    // Always made, refusal or not: lent bytes must go back.
    void giveBackBytes(jstring text, const char* bytes);

private:
    template <typename T>
    T noteRefusal(T answer) {
        if (answer == nullptr) refused_ = true;
        return answer;
    }

    JNIEnv* env_;
    bool refused_ = false;
};

#endif
