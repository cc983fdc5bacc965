#include "fake_jni.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#include "recorder.h"

namespace rig {
namespace {

FakeVm& vmOf(JNIEnv* env) {
    // The environment handed out is the first member of the fake's Env record.
    struct EnvView {
        JNIEnv_ env;
        FakeVm* owner;
    };
    return *reinterpret_cast<EnvView*>(env)->owner;
}

const char* const kStringSignature = "Ljava/lang/String;";

using Table = JNINativeInterface_;

// The four reserved entries at the head of the table are no functions and stay null.
constexpr std::size_t kReservedSlots = offsetof(Table, GetVersion) / sizeof(void*);
constexpr std::size_t kSlotCount = sizeof(Table) / sizeof(void*);

// Fails the current row and lets the run go on.
void unexpectedCall(JNIEnv* env, std::size_t slot);

template <auto Member>
std::size_t slotOf(const Table& table) {
    const auto* entry = reinterpret_cast<const char*>(&(table.*Member));
    return static_cast<std::size_t>(entry - reinterpret_cast<const char*>(&table)) / sizeof(void*);
}

// On 64-bit Windows va_list is a char* with an attribute that a template argument drops, and
// gcc warns about each slot type with a va_list; the trap's type is the slot's all the same.
#if defined(_WIN64)
#pragma GCC diagnostic ignored "-Wignored-attributes"
#endif

template <auto Member>
using SlotType = std::remove_reference_t<decltype(std::declval<Table&>().*Member)>;

// The trap of one slot has the slot's exact type. On 32-bit Windows the callee pops its
// arguments, so a trap that took other arguments than its caller passed would leave the stack
// pointer off and wreck the caller's frame; its zero answer is one the caller can read safely,
// in the register (or x87 stack slot) the return type lives in.
template <auto Member, typename Fn = SlotType<Member>>
struct Trap;

template <auto Member, typename R, typename... P>
struct Trap<Member, R(JNICALL*)(JNIEnv*, P...)> {
    static R JNICALL call(JNIEnv* env, P...) {
        unexpectedCall(env, slotOf<Member>(*env->functions));
        return R();
    }
};

// A variadic function is cdecl whatever it is declared with: only the caller knows how much it
// pushed, so it pops it, and the compiler drops the header's JNICALL from such a function.
// Spelling it anyway keeps the trap's type the slot's own.
template <auto Member, typename R, typename... P>
struct Trap<Member, R(JNICALL*)(JNIEnv*, P..., ...)> {
    static R JNICALL call(JNIEnv* env, P..., ...) {
        unexpectedCall(env, slotOf<Member>(*env->functions));
        return R();
    }
};

template <auto Member>
std::size_t installTrap(Table& table) {
    table.*Member = &Trap<Member>::call;
    return slotOf<Member>(table);
}

jclass JNICALL findClass(JNIEnv* env, const char* name) {
    FakeVm& vm = vmOf(env);
    vm.enter("FindClass", {arg::text(name)});
    if (vm.refuses(Request::FindClass)) {
        vm.refuse("NoClassDefFoundError");
        return nullptr;
    }
    if (name != nullptr && std::strcmp(name, "java/lang/String") == 0) {
        return static_cast<jclass>(vm.newRef(vm.stringClass_));
    }
    vm.violation("FindClass of a class the library has no use for: " + textOf(name));
    return nullptr;
}

jclass JNICALL getObjectClass(JNIEnv* env, jobject object) {
    FakeVm& vm = vmOf(env);
    vm.enter("GetObjectClass", {vm.argOf(object)});
    FakeVm::Object* target = vm.resolve(object, "GetObjectClass");
    if (vm.refuses(Request::GetObjectClass)) {
        vm.refuse("OutOfMemoryError");
        return nullptr;
    }
    if (target == nullptr || target->cls == nullptr) return nullptr;
    return static_cast<jclass>(vm.newRef(target->cls));
}

jfieldID JNICALL getFieldId(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    FakeVm& vm = vmOf(env);
    vm.enter("GetFieldID", {vm.argOf(cls), arg::text(name), arg::text(signature)});
    FakeVm::Object* owner = vm.resolve(cls, "GetFieldID");
    if (vm.refuses(Request::GetFieldID)) {
        vm.refuse("OutOfMemoryError");
        return nullptr;
    }
    if (owner == nullptr || owner->kind != FakeVm::Object::Kind::Class) {
        vm.violation("GetFieldID on something that is no class");
        return nullptr;
    }
    for (const auto& field : owner->fields) {
        if (name != nullptr && signature != nullptr && field->name == name && field->signature == signature) {
            return reinterpret_cast<jfieldID>(field.get());
        }
    }
    vm.refuse("NoSuchFieldError");
    return nullptr;
}

void JNICALL setObjectField(JNIEnv* env, jobject object, jfieldID fieldId, jobject value) {
    FakeVm& vm = vmOf(env);
    auto* field = reinterpret_cast<FakeVm::Field*>(fieldId);
    vm.enter("SetObjectField",
             {vm.argOf(object), field == nullptr ? arg::word("null") : arg::raw(field->name), vm.argOf(value)});
    FakeVm::Object* target = vm.resolve(object, "SetObjectField");
    FakeVm::Object* stored = value == nullptr ? nullptr : vm.resolve(value, "SetObjectField");
    if (target == nullptr || field == nullptr || target->cls != field->owner) {
        vm.violation("SetObjectField with a field of another class or no field");
        return;
    }
    target->values[field->name] = stored;
}

jstring JNICALL newStringUtf(JNIEnv* env, const char* bytes) {
    FakeVm& vm = vmOf(env);
    vm.enter("NewStringUTF", {arg::text(bytes)});
    if (vm.refuses(Request::NewStringUTF)) {
        vm.refuse("OutOfMemoryError");
        return nullptr;
    }
    if (bytes == nullptr) {
        vm.violation("NewStringUTF of a null pointer");
        return nullptr;
    }
    FakeVm::Object* string = vm.makeObject(FakeVm::Object::Kind::String, 's');
    string->bytes = bytes;
    string->cls = vm.stringClass_;
    return static_cast<jstring>(vm.newRef(string));
}

const char* JNICALL getStringUtfChars(JNIEnv* env, jstring text, jboolean* isCopy) {
    FakeVm& vm = vmOf(env);
    vm.enter("GetStringUTFChars", {vm.argOf(text)});
    FakeVm::Object* string = vm.resolve(text, "GetStringUTFChars");
    if (vm.refuses(Request::GetStringUTFChars)) {
        vm.refuse("OutOfMemoryError");
        return nullptr;
    }
    if (string == nullptr || string->kind != FakeVm::Object::Kind::String) {
        vm.violation("GetStringUTFChars of something that is no String");
        return nullptr;
    }
    // A fresh copy per lend, so that bytes given back with the wrong pointer are told apart.
    auto* bytes = new char[string->bytes.size() + 1];
    std::memcpy(bytes, string->bytes.c_str(), string->bytes.size() + 1);
    vm.lendOf_[bytes] = vm.lends_.size();
    vm.lends_.push_back(FakeVm::Lend{string, bytes, false});
    if (isCopy != nullptr) *isCopy = JNI_TRUE;
    return bytes;
}

void JNICALL releaseStringUtfChars(JNIEnv* env, jstring text, const char* bytes) {
    FakeVm& vm = vmOf(env);
    vm.enter("ReleaseStringUTFChars", {vm.argOf(text)}, true);
    FakeVm::Object* string = vm.resolve(text, "ReleaseStringUTFChars");
    auto found = vm.lendOf_.find(bytes);
    if (found != vm.lendOf_.end()) {
        FakeVm::Lend& lend = vm.lends_[found->second];
        if (lend.givenBack) {
            vm.violation("bytes of " + lend.string->label() + " given back twice");
        } else if (lend.string != string) {
            vm.violation("bytes of " + lend.string->label() + " given back with " + vm.name(text));
        }
        lend.givenBack = true;
        // Spoil what was given back: a service that still read them would record junk.
        std::memset(lend.bytes, '#', std::strlen(lend.bytes));
        return;
    }
    vm.violation("ReleaseStringUTFChars of bytes the VM never lent");
}

jsize JNICALL getArrayLength(JNIEnv* env, jarray array) {
    FakeVm& vm = vmOf(env);
    vm.enter("GetArrayLength", {vm.argOf(array)});
    FakeVm::Object* target = vm.resolve(array, "GetArrayLength");
    if (target == nullptr || target->kind != FakeVm::Object::Kind::Array) {
        vm.violation("GetArrayLength of something that is no array");
        return 0;
    }
    return static_cast<jsize>(target->elements.size());
}

jobjectArray JNICALL newObjectArray(JNIEnv* env, jsize length, jclass elementClass, jobject initial) {
    FakeVm& vm = vmOf(env);
    vm.enter("NewObjectArray", {arg::decimal(length), vm.argOf(elementClass), vm.argOf(initial)});
    FakeVm::Object* cls = vm.resolve(elementClass, "NewObjectArray");
    FakeVm::Object* value = initial == nullptr ? nullptr : vm.resolve(initial, "NewObjectArray");
    if (vm.refuses(Request::NewObjectArray)) {
        vm.refuse("OutOfMemoryError");
        return nullptr;
    }
    if (length < 0 || cls == nullptr || cls->kind != FakeVm::Object::Kind::Class) {
        vm.violation("NewObjectArray with a negative length or no class");
        return nullptr;
    }
    FakeVm::Object* array = vm.makeObject(FakeVm::Object::Kind::Array, 'a');
    array->cls = cls;
    array->elements.assign(static_cast<std::size_t>(length), value);
    return static_cast<jobjectArray>(vm.newRef(array));
}

jobject JNICALL getObjectArrayElement(JNIEnv* env, jobjectArray array, jsize index) {
    FakeVm& vm = vmOf(env);
    vm.enter("GetObjectArrayElement", {vm.argOf(array), arg::decimal(index)});
    FakeVm::Object* target = vm.resolve(array, "GetObjectArrayElement");
    if (vm.refuses(Request::GetObjectArrayElement)) {
        vm.refuse("OutOfMemoryError");
        return nullptr;
    }
    if (target == nullptr || index < 0 || static_cast<std::size_t>(index) >= target->elements.size()) {
        vm.violation("GetObjectArrayElement out of bounds");
        return nullptr;
    }
    FakeVm::Object* element = target->elements[static_cast<std::size_t>(index)];
    return element == nullptr ? nullptr : vm.newRef(element);
}

void JNICALL setObjectArrayElement(JNIEnv* env, jobjectArray array, jsize index, jobject value) {
    FakeVm& vm = vmOf(env);
    vm.enter("SetObjectArrayElement", {vm.argOf(array), arg::decimal(index), vm.argOf(value)});
    FakeVm::Object* target = vm.resolve(array, "SetObjectArrayElement");
    FakeVm::Object* stored = value == nullptr ? nullptr : vm.resolve(value, "SetObjectArrayElement");
    if (target == nullptr || index < 0 || static_cast<std::size_t>(index) >= target->elements.size()) {
        vm.violation("SetObjectArrayElement out of bounds");
        return;
    }
    target->elements[static_cast<std::size_t>(index)] = stored;
}

void JNICALL deleteLocalRef(JNIEnv* env, jobject reference) {
    FakeVm& vm = vmOf(env);
    vm.enter("DeleteLocalRef", {vm.argOf(reference)});
    vm.dropRef(reference);
}

// Every function of the table, in the header's order; the constructor checks the order.
struct SlotTrap {
    std::size_t (*install)(Table& table);  // answers the slot it filled
    const char* name;
};

constexpr SlotTrap kTraps[] = {
    {installTrap<&Table::GetVersion>, "GetVersion"},
    {installTrap<&Table::DefineClass>, "DefineClass"},
    {installTrap<&Table::FindClass>, "FindClass"},
    {installTrap<&Table::FromReflectedMethod>, "FromReflectedMethod"},
    {installTrap<&Table::FromReflectedField>, "FromReflectedField"},
    {installTrap<&Table::ToReflectedMethod>, "ToReflectedMethod"},
    {installTrap<&Table::GetSuperclass>, "GetSuperclass"},
    {installTrap<&Table::IsAssignableFrom>, "IsAssignableFrom"},
    {installTrap<&Table::ToReflectedField>, "ToReflectedField"},
    {installTrap<&Table::Throw>, "Throw"},
    {installTrap<&Table::ThrowNew>, "ThrowNew"},
    {installTrap<&Table::ExceptionOccurred>, "ExceptionOccurred"},
    {installTrap<&Table::ExceptionDescribe>, "ExceptionDescribe"},
    {installTrap<&Table::ExceptionClear>, "ExceptionClear"},
    {installTrap<&Table::FatalError>, "FatalError"},
    {installTrap<&Table::PushLocalFrame>, "PushLocalFrame"},
    {installTrap<&Table::PopLocalFrame>, "PopLocalFrame"},
    {installTrap<&Table::NewGlobalRef>, "NewGlobalRef"},
    {installTrap<&Table::DeleteGlobalRef>, "DeleteGlobalRef"},
    {installTrap<&Table::DeleteLocalRef>, "DeleteLocalRef"},
    {installTrap<&Table::IsSameObject>, "IsSameObject"},
    {installTrap<&Table::NewLocalRef>, "NewLocalRef"},
    {installTrap<&Table::EnsureLocalCapacity>, "EnsureLocalCapacity"},
    {installTrap<&Table::AllocObject>, "AllocObject"},
    {installTrap<&Table::NewObject>, "NewObject"},
    {installTrap<&Table::NewObjectV>, "NewObjectV"},
    {installTrap<&Table::NewObjectA>, "NewObjectA"},
    {installTrap<&Table::GetObjectClass>, "GetObjectClass"},
    {installTrap<&Table::IsInstanceOf>, "IsInstanceOf"},
    {installTrap<&Table::GetMethodID>, "GetMethodID"},
    {installTrap<&Table::CallObjectMethod>, "CallObjectMethod"},
    {installTrap<&Table::CallObjectMethodV>, "CallObjectMethodV"},
    {installTrap<&Table::CallObjectMethodA>, "CallObjectMethodA"},
    {installTrap<&Table::CallBooleanMethod>, "CallBooleanMethod"},
    {installTrap<&Table::CallBooleanMethodV>, "CallBooleanMethodV"},
    {installTrap<&Table::CallBooleanMethodA>, "CallBooleanMethodA"},
    {installTrap<&Table::CallByteMethod>, "CallByteMethod"},
    {installTrap<&Table::CallByteMethodV>, "CallByteMethodV"},
    {installTrap<&Table::CallByteMethodA>, "CallByteMethodA"},
    {installTrap<&Table::CallCharMethod>, "CallCharMethod"},
    {installTrap<&Table::CallCharMethodV>, "CallCharMethodV"},
    {installTrap<&Table::CallCharMethodA>, "CallCharMethodA"},
    {installTrap<&Table::CallShortMethod>, "CallShortMethod"},
    {installTrap<&Table::CallShortMethodV>, "CallShortMethodV"},
    {installTrap<&Table::CallShortMethodA>, "CallShortMethodA"},
    {installTrap<&Table::CallIntMethod>, "CallIntMethod"},
    {installTrap<&Table::CallIntMethodV>, "CallIntMethodV"},
    {installTrap<&Table::CallIntMethodA>, "CallIntMethodA"},
    {installTrap<&Table::CallLongMethod>, "CallLongMethod"},
    {installTrap<&Table::CallLongMethodV>, "CallLongMethodV"},
    {installTrap<&Table::CallLongMethodA>, "CallLongMethodA"},
    {installTrap<&Table::CallFloatMethod>, "CallFloatMethod"},
    {installTrap<&Table::CallFloatMethodV>, "CallFloatMethodV"},
    {installTrap<&Table::CallFloatMethodA>, "CallFloatMethodA"},
    {installTrap<&Table::CallDoubleMethod>, "CallDoubleMethod"},
    {installTrap<&Table::CallDoubleMethodV>, "CallDoubleMethodV"},
    {installTrap<&Table::CallDoubleMethodA>, "CallDoubleMethodA"},
    {installTrap<&Table::CallVoidMethod>, "CallVoidMethod"},
    {installTrap<&Table::CallVoidMethodV>, "CallVoidMethodV"},
    {installTrap<&Table::CallVoidMethodA>, "CallVoidMethodA"},
    {installTrap<&Table::CallNonvirtualObjectMethod>, "CallNonvirtualObjectMethod"},
    {installTrap<&Table::CallNonvirtualObjectMethodV>, "CallNonvirtualObjectMethodV"},
    {installTrap<&Table::CallNonvirtualObjectMethodA>, "CallNonvirtualObjectMethodA"},
    {installTrap<&Table::CallNonvirtualBooleanMethod>, "CallNonvirtualBooleanMethod"},
    {installTrap<&Table::CallNonvirtualBooleanMethodV>, "CallNonvirtualBooleanMethodV"},
    {installTrap<&Table::CallNonvirtualBooleanMethodA>, "CallNonvirtualBooleanMethodA"},
    {installTrap<&Table::CallNonvirtualByteMethod>, "CallNonvirtualByteMethod"},
    {installTrap<&Table::CallNonvirtualByteMethodV>, "CallNonvirtualByteMethodV"},
    {installTrap<&Table::CallNonvirtualByteMethodA>, "CallNonvirtualByteMethodA"},
    {installTrap<&Table::CallNonvirtualCharMethod>, "CallNonvirtualCharMethod"},
    {installTrap<&Table::CallNonvirtualCharMethodV>, "CallNonvirtualCharMethodV"},
    {installTrap<&Table::CallNonvirtualCharMethodA>, "CallNonvirtualCharMethodA"},
    {installTrap<&Table::CallNonvirtualShortMethod>, "CallNonvirtualShortMethod"},
    {installTrap<&Table::CallNonvirtualShortMethodV>, "CallNonvirtualShortMethodV"},
    {installTrap<&Table::CallNonvirtualShortMethodA>, "CallNonvirtualShortMethodA"},
    {installTrap<&Table::CallNonvirtualIntMethod>, "CallNonvirtualIntMethod"},
    {installTrap<&Table::CallNonvirtualIntMethodV>, "CallNonvirtualIntMethodV"},
    {installTrap<&Table::CallNonvirtualIntMethodA>, "CallNonvirtualIntMethodA"},
    {installTrap<&Table::CallNonvirtualLongMethod>, "CallNonvirtualLongMethod"},
    {installTrap<&Table::CallNonvirtualLongMethodV>, "CallNonvirtualLongMethodV"},
    {installTrap<&Table::CallNonvirtualLongMethodA>, "CallNonvirtualLongMethodA"},
    {installTrap<&Table::CallNonvirtualFloatMethod>, "CallNonvirtualFloatMethod"},
    {installTrap<&Table::CallNonvirtualFloatMethodV>, "CallNonvirtualFloatMethodV"},
    {installTrap<&Table::CallNonvirtualFloatMethodA>, "CallNonvirtualFloatMethodA"},
    {installTrap<&Table::CallNonvirtualDoubleMethod>, "CallNonvirtualDoubleMethod"},
    {installTrap<&Table::CallNonvirtualDoubleMethodV>, "CallNonvirtualDoubleMethodV"},
    {installTrap<&Table::CallNonvirtualDoubleMethodA>, "CallNonvirtualDoubleMethodA"},
    {installTrap<&Table::CallNonvirtualVoidMethod>, "CallNonvirtualVoidMethod"},
    {installTrap<&Table::CallNonvirtualVoidMethodV>, "CallNonvirtualVoidMethodV"},
    {installTrap<&Table::CallNonvirtualVoidMethodA>, "CallNonvirtualVoidMethodA"},
    {installTrap<&Table::GetFieldID>, "GetFieldID"},
    {installTrap<&Table::GetObjectField>, "GetObjectField"},
    {installTrap<&Table::GetBooleanField>, "GetBooleanField"},
    {installTrap<&Table::GetByteField>, "GetByteField"},
    {installTrap<&Table::GetCharField>, "GetCharField"},
    {installTrap<&Table::GetShortField>, "GetShortField"},
    {installTrap<&Table::GetIntField>, "GetIntField"},
    {installTrap<&Table::GetLongField>, "GetLongField"},
    {installTrap<&Table::GetFloatField>, "GetFloatField"},
    {installTrap<&Table::GetDoubleField>, "GetDoubleField"},
    {installTrap<&Table::SetObjectField>, "SetObjectField"},
    {installTrap<&Table::SetBooleanField>, "SetBooleanField"},
    {installTrap<&Table::SetByteField>, "SetByteField"},
    {installTrap<&Table::SetCharField>, "SetCharField"},
    {installTrap<&Table::SetShortField>, "SetShortField"},
    {installTrap<&Table::SetIntField>, "SetIntField"},
    {installTrap<&Table::SetLongField>, "SetLongField"},
    {installTrap<&Table::SetFloatField>, "SetFloatField"},
    {installTrap<&Table::SetDoubleField>, "SetDoubleField"},
    {installTrap<&Table::GetStaticMethodID>, "GetStaticMethodID"},
    {installTrap<&Table::CallStaticObjectMethod>, "CallStaticObjectMethod"},
    {installTrap<&Table::CallStaticObjectMethodV>, "CallStaticObjectMethodV"},
    {installTrap<&Table::CallStaticObjectMethodA>, "CallStaticObjectMethodA"},
    {installTrap<&Table::CallStaticBooleanMethod>, "CallStaticBooleanMethod"},
    {installTrap<&Table::CallStaticBooleanMethodV>, "CallStaticBooleanMethodV"},
    {installTrap<&Table::CallStaticBooleanMethodA>, "CallStaticBooleanMethodA"},
    {installTrap<&Table::CallStaticByteMethod>, "CallStaticByteMethod"},
    {installTrap<&Table::CallStaticByteMethodV>, "CallStaticByteMethodV"},
    {installTrap<&Table::CallStaticByteMethodA>, "CallStaticByteMethodA"},
    {installTrap<&Table::CallStaticCharMethod>, "CallStaticCharMethod"},
    {installTrap<&Table::CallStaticCharMethodV>, "CallStaticCharMethodV"},
    {installTrap<&Table::CallStaticCharMethodA>, "CallStaticCharMethodA"},
    {installTrap<&Table::CallStaticShortMethod>, "CallStaticShortMethod"},
    {installTrap<&Table::CallStaticShortMethodV>, "CallStaticShortMethodV"},
    {installTrap<&Table::CallStaticShortMethodA>, "CallStaticShortMethodA"},
    {installTrap<&Table::CallStaticIntMethod>, "CallStaticIntMethod"},
    {installTrap<&Table::CallStaticIntMethodV>, "CallStaticIntMethodV"},
    {installTrap<&Table::CallStaticIntMethodA>, "CallStaticIntMethodA"},
    {installTrap<&Table::CallStaticLongMethod>, "CallStaticLongMethod"},
    {installTrap<&Table::CallStaticLongMethodV>, "CallStaticLongMethodV"},
    {installTrap<&Table::CallStaticLongMethodA>, "CallStaticLongMethodA"},
    {installTrap<&Table::CallStaticFloatMethod>, "CallStaticFloatMethod"},
    {installTrap<&Table::CallStaticFloatMethodV>, "CallStaticFloatMethodV"},
    {installTrap<&Table::CallStaticFloatMethodA>, "CallStaticFloatMethodA"},
    {installTrap<&Table::CallStaticDoubleMethod>, "CallStaticDoubleMethod"},
    {installTrap<&Table::CallStaticDoubleMethodV>, "CallStaticDoubleMethodV"},
    {installTrap<&Table::CallStaticDoubleMethodA>, "CallStaticDoubleMethodA"},
    {installTrap<&Table::CallStaticVoidMethod>, "CallStaticVoidMethod"},
    {installTrap<&Table::CallStaticVoidMethodV>, "CallStaticVoidMethodV"},
    {installTrap<&Table::CallStaticVoidMethodA>, "CallStaticVoidMethodA"},
    {installTrap<&Table::GetStaticFieldID>, "GetStaticFieldID"},
    {installTrap<&Table::GetStaticObjectField>, "GetStaticObjectField"},
    {installTrap<&Table::GetStaticBooleanField>, "GetStaticBooleanField"},
    {installTrap<&Table::GetStaticByteField>, "GetStaticByteField"},
    {installTrap<&Table::GetStaticCharField>, "GetStaticCharField"},
    {installTrap<&Table::GetStaticShortField>, "GetStaticShortField"},
    {installTrap<&Table::GetStaticIntField>, "GetStaticIntField"},
    {installTrap<&Table::GetStaticLongField>, "GetStaticLongField"},
    {installTrap<&Table::GetStaticFloatField>, "GetStaticFloatField"},
    {installTrap<&Table::GetStaticDoubleField>, "GetStaticDoubleField"},
    {installTrap<&Table::SetStaticObjectField>, "SetStaticObjectField"},
    {installTrap<&Table::SetStaticBooleanField>, "SetStaticBooleanField"},
    {installTrap<&Table::SetStaticByteField>, "SetStaticByteField"},
    {installTrap<&Table::SetStaticCharField>, "SetStaticCharField"},
    {installTrap<&Table::SetStaticShortField>, "SetStaticShortField"},
    {installTrap<&Table::SetStaticIntField>, "SetStaticIntField"},
    {installTrap<&Table::SetStaticLongField>, "SetStaticLongField"},
    {installTrap<&Table::SetStaticFloatField>, "SetStaticFloatField"},
    {installTrap<&Table::SetStaticDoubleField>, "SetStaticDoubleField"},
    {installTrap<&Table::NewString>, "NewString"},
    {installTrap<&Table::GetStringLength>, "GetStringLength"},
    {installTrap<&Table::GetStringChars>, "GetStringChars"},
    {installTrap<&Table::ReleaseStringChars>, "ReleaseStringChars"},
    {installTrap<&Table::NewStringUTF>, "NewStringUTF"},
    {installTrap<&Table::GetStringUTFLength>, "GetStringUTFLength"},
    {installTrap<&Table::GetStringUTFChars>, "GetStringUTFChars"},
    {installTrap<&Table::ReleaseStringUTFChars>, "ReleaseStringUTFChars"},
    {installTrap<&Table::GetArrayLength>, "GetArrayLength"},
    {installTrap<&Table::NewObjectArray>, "NewObjectArray"},
    {installTrap<&Table::GetObjectArrayElement>, "GetObjectArrayElement"},
    {installTrap<&Table::SetObjectArrayElement>, "SetObjectArrayElement"},
    {installTrap<&Table::NewBooleanArray>, "NewBooleanArray"},
    {installTrap<&Table::NewByteArray>, "NewByteArray"},
    {installTrap<&Table::NewCharArray>, "NewCharArray"},
    {installTrap<&Table::NewShortArray>, "NewShortArray"},
    {installTrap<&Table::NewIntArray>, "NewIntArray"},
    {installTrap<&Table::NewLongArray>, "NewLongArray"},
    {installTrap<&Table::NewFloatArray>, "NewFloatArray"},
    {installTrap<&Table::NewDoubleArray>, "NewDoubleArray"},
    {installTrap<&Table::GetBooleanArrayElements>, "GetBooleanArrayElements"},
    {installTrap<&Table::GetByteArrayElements>, "GetByteArrayElements"},
    {installTrap<&Table::GetCharArrayElements>, "GetCharArrayElements"},
    {installTrap<&Table::GetShortArrayElements>, "GetShortArrayElements"},
    {installTrap<&Table::GetIntArrayElements>, "GetIntArrayElements"},
    {installTrap<&Table::GetLongArrayElements>, "GetLongArrayElements"},
    {installTrap<&Table::GetFloatArrayElements>, "GetFloatArrayElements"},
    {installTrap<&Table::GetDoubleArrayElements>, "GetDoubleArrayElements"},
    {installTrap<&Table::ReleaseBooleanArrayElements>, "ReleaseBooleanArrayElements"},
    {installTrap<&Table::ReleaseByteArrayElements>, "ReleaseByteArrayElements"},
    {installTrap<&Table::ReleaseCharArrayElements>, "ReleaseCharArrayElements"},
    {installTrap<&Table::ReleaseShortArrayElements>, "ReleaseShortArrayElements"},
    {installTrap<&Table::ReleaseIntArrayElements>, "ReleaseIntArrayElements"},
    {installTrap<&Table::ReleaseLongArrayElements>, "ReleaseLongArrayElements"},
    {installTrap<&Table::ReleaseFloatArrayElements>, "ReleaseFloatArrayElements"},
    {installTrap<&Table::ReleaseDoubleArrayElements>, "ReleaseDoubleArrayElements"},
    {installTrap<&Table::GetBooleanArrayRegion>, "GetBooleanArrayRegion"},
    {installTrap<&Table::GetByteArrayRegion>, "GetByteArrayRegion"},
    {installTrap<&Table::GetCharArrayRegion>, "GetCharArrayRegion"},
    {installTrap<&Table::GetShortArrayRegion>, "GetShortArrayRegion"},
    {installTrap<&Table::GetIntArrayRegion>, "GetIntArrayRegion"},
    {installTrap<&Table::GetLongArrayRegion>, "GetLongArrayRegion"},
    {installTrap<&Table::GetFloatArrayRegion>, "GetFloatArrayRegion"},
    {installTrap<&Table::GetDoubleArrayRegion>, "GetDoubleArrayRegion"},
    {installTrap<&Table::SetBooleanArrayRegion>, "SetBooleanArrayRegion"},
    {installTrap<&Table::SetByteArrayRegion>, "SetByteArrayRegion"},
    {installTrap<&Table::SetCharArrayRegion>, "SetCharArrayRegion"},
    {installTrap<&Table::SetShortArrayRegion>, "SetShortArrayRegion"},
    {installTrap<&Table::SetIntArrayRegion>, "SetIntArrayRegion"},
    {installTrap<&Table::SetLongArrayRegion>, "SetLongArrayRegion"},
    {installTrap<&Table::SetFloatArrayRegion>, "SetFloatArrayRegion"},
    {installTrap<&Table::SetDoubleArrayRegion>, "SetDoubleArrayRegion"},
    {installTrap<&Table::RegisterNatives>, "RegisterNatives"},
    {installTrap<&Table::UnregisterNatives>, "UnregisterNatives"},
    {installTrap<&Table::MonitorEnter>, "MonitorEnter"},
    {installTrap<&Table::MonitorExit>, "MonitorExit"},
    {installTrap<&Table::GetJavaVM>, "GetJavaVM"},
    {installTrap<&Table::GetStringRegion>, "GetStringRegion"},
    {installTrap<&Table::GetStringUTFRegion>, "GetStringUTFRegion"},
    {installTrap<&Table::GetPrimitiveArrayCritical>, "GetPrimitiveArrayCritical"},
    {installTrap<&Table::ReleasePrimitiveArrayCritical>, "ReleasePrimitiveArrayCritical"},
    {installTrap<&Table::GetStringCritical>, "GetStringCritical"},
    {installTrap<&Table::ReleaseStringCritical>, "ReleaseStringCritical"},
    {installTrap<&Table::NewWeakGlobalRef>, "NewWeakGlobalRef"},
    {installTrap<&Table::DeleteWeakGlobalRef>, "DeleteWeakGlobalRef"},
    {installTrap<&Table::ExceptionCheck>, "ExceptionCheck"},
    {installTrap<&Table::NewDirectByteBuffer>, "NewDirectByteBuffer"},
    {installTrap<&Table::GetDirectBufferAddress>, "GetDirectBufferAddress"},
    {installTrap<&Table::GetDirectBufferCapacity>, "GetDirectBufferCapacity"},
    {installTrap<&Table::GetObjectRefType>, "GetObjectRefType"},
    {installTrap<&Table::GetModule>, "GetModule"},
#ifdef JNI_VERSION_19
    {installTrap<&Table::IsVirtualThread>, "IsVirtualThread"},
#endif
#ifdef JNI_VERSION_24
    {installTrap<&Table::GetStringUTFLengthAsLong>, "GetStringUTFLengthAsLong"},
#endif
};
static_assert(kReservedSlots + std::size(kTraps) == kSlotCount, "a function of the header's table has no trap");

void unexpectedCall(JNIEnv* env, std::size_t slot) {
    vmOf(env).violation("unexpected VM call: " + std::string(kTraps[slot - kReservedSlots].name) + " (slot " +
                        std::to_string(slot) + ")");
}

}  // namespace

FakeVm::FakeVm() {
    for (std::size_t i = 0; i < std::size(kTraps); ++i) {
        if (kTraps[i].install(table_) != kReservedSlots + i) {
            violation(std::string("the trap list is out of the header's order at ") + kTraps[i].name);
        }
    }
    table_.FindClass = findClass;
    table_.GetObjectClass = getObjectClass;
    table_.GetFieldID = getFieldId;
    table_.SetObjectField = setObjectField;
    table_.NewStringUTF = newStringUtf;
    table_.GetStringUTFChars = getStringUtfChars;
    table_.ReleaseStringUTFChars = releaseStringUtfChars;
    table_.GetArrayLength = getArrayLength;
    table_.NewObjectArray = newObjectArray;
    table_.GetObjectArrayElement = getObjectArrayElement;
    table_.SetObjectArrayElement = setObjectArrayElement;
    table_.DeleteLocalRef = deleteLocalRef;
    env_.env.functions = &table_;
    env_.owner = this;

    stringClass_ = makeObject(Object::Kind::Class, 'c');
    stringClass_->className = "java/lang/String";
    receiver_ = makeObject(Object::Kind::Class, 'c');
    receiver_->className = "COM/quorvel/ryl/CategoryNI";
}

FakeVm::~FakeVm() {
    for (Lend& lend : lends_) delete[] lend.bytes;
}

JNIEnv* FakeVm::env() { return &env_.env; }

jclass FakeVm::receiverClass() { return static_cast<jclass>(newRef(receiver_)); }

jstring FakeVm::string(const std::string& bytes) {
    Object* object = makeObject(Object::Kind::String, 's');
    object->bytes = bytes;
    object->cls = stringClass_;
    return static_cast<jstring>(newRef(object));
}

jobjectArray FakeVm::stringArray(const std::vector<std::optional<std::string>>& elements) {
    std::vector<Object*> strings;
    strings.reserve(elements.size());
    for (const auto& element : elements) {
        if (!element) {
            strings.push_back(nullptr);
            continue;
        }
        Object* object = makeObject(Object::Kind::String, 's');
        object->bytes = *element;
        object->cls = stringClass_;
        strings.push_back(object);
    }
    Object* array = makeObject(Object::Kind::Array, 'a');
    array->cls = stringClass_;
    array->elements = std::move(strings);
    return static_cast<jobjectArray>(newRef(array));
}

jclass FakeVm::classWithStringFields(const std::string& className, const std::vector<std::string>& fields) {
    Object* cls = makeObject(Object::Kind::Class, 'c');
    cls->className = className;
    for (const std::string& field : fields) {
        cls->fields.push_back(std::make_unique<Field>(Field{cls, field, kStringSignature}));
    }
    return static_cast<jclass>(newRef(cls));
}

jclass FakeVm::catLibObjClass(const std::string& lacking) {
    std::vector<std::string> fields;
    for (const char* field : {"libString", "cellString", "viewString", "fileString"}) {
        if (lacking != field) fields.emplace_back(field);
    }
    return classWithStringFields("COM/quorvel/ryl/CatLibObj", fields);
}

jobject FakeVm::instanceOf(jclass cls) {
    Object* object = makeObject(Object::Kind::Instance, 'o');
    object->cls = resolve(cls, "instanceOf");
    return newRef(object);
}

void FakeVm::setField(jobject object, const std::string& field, jstring value) {
    resolve(object, "setField")->values[field] = value == nullptr ? nullptr : resolve(value, "setField");
}

void FakeVm::refuseNth(int n) { refuseNth_.push_back(n); }

void FakeVm::refuseNthOf(Request kind, int n) { refuseNthOf_.push_back({kind, n}); }

void FakeVm::beginCall() {
    baseline_ = live_;
    peak_ = live_;
    refusableSeen_ = 0;
    seenOf_.fill(0);
    pending_ = nullptr;
    for (Lend& lend : lends_) lend.givenBack = true;  // earlier calls were checked already
}

void FakeVm::endCall() {
    for (Lend& lend : lends_) {
        if (!lend.givenBack) {
            violation("bytes of " + lend.string->label() + " never given back");
            lend.givenBack = true;
        }
    }
    refuseNth_.clear();
    refuseNthOf_.clear();
}

bool FakeVm::isString(jobject object) const {
    if (object == nullptr) return false;
    auto* ref = reinterpret_cast<const Ref*>(object);
    return ref->target->kind == Object::Kind::String;
}

std::string FakeVm::bytesOf(jobject string) const { return reinterpret_cast<const Ref*>(string)->target->bytes; }

std::string FakeVm::labelOf(jobject object) const { return name(object); }

std::vector<std::optional<std::string>> FakeVm::elementsOf(jobject array) const {
    std::vector<std::optional<std::string>> elements;
    for (const Object* element : reinterpret_cast<const Ref*>(array)->target->elements) {
        if (element == nullptr) {
            elements.emplace_back(std::nullopt);
        } else {
            elements.emplace_back(element->bytes);
        }
    }
    return elements;
}

std::optional<std::string> FakeVm::fieldOf(jobject object, const std::string& field) const {
    const Object* target = reinterpret_cast<const Ref*>(object)->target;
    auto found = target->values.find(field);
    if (found == target->values.end() || found->second == nullptr) return std::nullopt;
    return found->second->bytes;
}

void FakeVm::violation(const std::string& what) {
    violations_.push_back(what);
    record(Source::Violation, "VIOLATION", {arg::raw(what)});
    ADD_FAILURE() << "VM rule broken: " << what;
}

void FakeVm::enter(const char* function, std::initializer_list<Arg> arguments, bool allowedWithPendingException) {
    record(Source::Vm, function, arguments);
    if (pending_ != nullptr && !allowedWithPendingException) {
        violation(log().format(log().events.back()) + " with " + pending_ + " pending");
    }
}

Arg FakeVm::argOf(jobject reference) const {
    if (reference == nullptr) return arg::object('-', 0);
    const Object* target = reinterpret_cast<const Ref*>(reference)->target;
    return arg::object(target->letter, target->number);
}

bool FakeVm::refuses(Request kind) {
    const int nth = ++refusableSeen_;
    const int nthOfKind = ++seenOf_[static_cast<std::size_t>(kind)];
    for (int n : refuseNth_) {
        if (n == nth) return true;
    }
    for (const auto& [refusedKind, n] : refuseNthOf_) {
        if (refusedKind == kind && n == nthOfKind) return true;
    }
    return false;
}

void FakeVm::refuse(const char* exception) {
    // The request was recorded as it was made; its refusal follows it as an event of its own.
    recordRefusalOfLast();
    if (pending_ == nullptr) pending_ = exception;
}

FakeVm::Object* FakeVm::resolve(jobject reference, const char* function) {
    if (reference == nullptr) {
        violation(std::string(function) + " with a null reference");
        return nullptr;
    }
    auto* ref = reinterpret_cast<Ref*>(reference);
    if (!ref->live) violation(std::string(function) + " with a deleted local reference");
    return ref->target;
}

jobject FakeVm::newRef(Object* target) {
    refs_.push_back(Ref{target, true});
    ++live_;
    if (live_ > peak_) peak_ = live_;
    return reinterpret_cast<jobject>(&refs_.back());
}

void FakeVm::dropRef(jobject reference) {
    if (reference == nullptr) return;  // allowed by the JNI
    auto* ref = reinterpret_cast<Ref*>(reference);
    if (!ref->live) {
        violation("DeleteLocalRef of a reference that is not live: " + ref->target->label());
        return;
    }
    ref->live = false;
    --live_;
}

FakeVm::Object* FakeVm::makeObject(Object::Kind kind, char letter) {
    objects_.emplace_back();
    Object* object = &objects_.back();
    object->kind = kind;
    object->letter = letter;
    object->number = ++counters_[static_cast<unsigned char>(letter)];
    return object;
}

std::string FakeVm::Object::label() const { return letter + std::to_string(number); }

std::string FakeVm::name(jobject reference) const {
    if (reference == nullptr) return "null";
    return reinterpret_cast<const Ref*>(reference)->target->label();
}

}  // namespace rig
