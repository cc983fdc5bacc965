#include "vm.h"

const char* Vm::borrowBytes(jstring text) {
    if (refused_) return nullptr;
    return noteRefusal(env_->GetStringUTFChars(text, nullptr));
}

jstring Vm::newString(const char* bytes) {
    if (refused_) return nullptr;
    return noteRefusal(env_->NewStringUTF(bytes));
}

jclass Vm::findClass(const char* name) {
    if (refused_) return nullptr;
    return noteRefusal(env_->FindClass(name));
}

jclass Vm::classOf(jobject object) {
    if (refused_) return nullptr;
    return noteRefusal(env_->GetObjectClass(object));
}

jfieldID Vm::fieldId(jclass owner, const char* name, const char* signature) {
    if (refused_) return nullptr;
    return noteRefusal(env_->GetFieldID(owner, name, signature));
}

jobjectArray Vm::newObjectArray(jsize length, jclass elementClass, jobject initialElement) {
    if (refused_) return nullptr;
    return noteRefusal(env_->NewObjectArray(length, elementClass, initialElement));
}

jobject Vm::arrayElement(jobjectArray array, jsize index) {
    if (refused_) return nullptr;
    return env_->GetObjectArrayElement(array, index);
}

jsize Vm::arrayLength(jobjectArray array) {
    if (refused_) return 0;
    return env_->GetArrayLength(array);
}

void Vm::storeElement(jobjectArray array, jsize index, jobject element) {
    if (refused_) return;
    env_->SetObjectArrayElement(array, index, element);
}

void Vm::setField(jobject object, jfieldID field, jobject value) {
    if (refused_) return;
    env_->SetObjectField(object, field, value);
}

void Vm::dropLocal(jobject reference) {
    if (refused_ || reference == nullptr) return;
    env_->DeleteLocalRef(reference);
}

void Vm::giveBackBytes(jstring text, const char* bytes) {
    env_->ReleaseStringUTFChars(text, bytes);
}
