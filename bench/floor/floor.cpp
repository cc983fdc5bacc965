// The floor: the least JNI work each measured behaviour requires, written straight against
// JNIEnv. It looks up classes and fields on every call, as the bridge must, and calls the same
// service functions, so the difference to the bridge is the bridge's own overhead. Like the
// bridge it deletes each element's local reference once stored: a list of any length must hold
// a bounded number of local references.
#include "bench_Floor.h"
#include "bench_FloorLibObj.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_services.h"
#include "hbpi.h"
#include "kxcat.h"

namespace {

void* pointerOf(jlong handle) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(handle)); }

jlong handleOf(const void* pointer) { return static_cast<jlong>(reinterpret_cast<std::intptr_t>(pointer)); }

enum { FILE_TABLE_SLOTS = 1024 };

void reportFailure(const char* line) {
    std::fputs(line, stderr);
    std::fflush(stderr);
}

}  // namespace

JNIEXPORT jlong JNICALL Java_bench_Floor_plain(JNIEnv*, jclass, jlong jHandle) {
    return handleOf(benchEcho(pointerOf(jHandle)));
}

JNIEXPORT jint JNICALL Java_bench_Floor_kxCatIsModified(JNIEnv*, jclass, jlong jSet) {
    return kxCatIsModified(pointerOf(jSet));
}

JNIEXPORT jlong JNICALL Java_bench_Floor_kxCatFindCat(JNIEnv* env, jclass, jlong jFirst, jlong jSecond,
                                                      jstring jName) {
    if (jName == nullptr) return 0;
    const char* name = env->GetStringUTFChars(jName, nullptr);
    void* category = kxCatFindCat(pointerOf(jFirst), pointerOf(jSecond), name);
    if (name != nullptr) env->ReleaseStringUTFChars(jName, name);
    return handleOf(category);
}

JNIEXPORT jstring JNICALL Java_bench_Floor_kxCatGetCatName(JNIEnv* env, jclass, jlong jCategory) {
    const char* name = nullptr;
    int status = kxCatInspectCat(pointerOf(jCategory), &name, nullptr, nullptr, nullptr, nullptr);
    if (status != 0) reportFailure("Java_bench_Floor_kxCatGetCatName failed.\n");
    return name == nullptr ? nullptr : env->NewStringUTF(name);
}

JNIEXPORT jboolean JNICALL Java_bench_Floor_cHBCatSubItem(JNIEnv* env, jclass, jlong jCategory, jstring jItem) {
    if (jItem == nullptr) return JNI_FALSE;
    const char* bytes = env->GetStringUTFChars(jItem, nullptr);
    char* item = nullptr;
    if (bytes != nullptr) {
        item = strdup(bytes);
        env->ReleaseStringUTFChars(jItem, bytes);
    }
    unsigned char removed = hbCatSubItem(pointerOf(jCategory), item);
    std::free(item);
    return removed;
}

JNIEXPORT jobjectArray JNICALL Java_bench_Floor_cHBCatGetCells(JNIEnv* env, jclass, jlong jCategory) {
    MemberEntry* members = nullptr;
    if (hbCatGetCatMembers(pointerOf(jCategory), &members) == 0 || members == nullptr) return nullptr;

    jsize count = 0;
    for (const MemberEntry* member = members; member->name != nullptr; ++member) {
        if (member->kind == MEMBER_KIND_CELL) ++count;
    }
    const char** names = static_cast<const char**>(std::malloc((static_cast<size_t>(count) + 1) * sizeof(char*)));
    if (names == nullptr) {
        std::free(members);
        return nullptr;
    }
    jsize stored = 0;
    for (const MemberEntry* member = members; member->name != nullptr; ++member) {
        if (member->kind == MEMBER_KIND_CELL) names[stored++] = member->name;
    }
    names[stored] = nullptr;

    jobjectArray array = nullptr;
    jclass stringClass = env->FindClass("java/lang/String");
    jstring empty = stringClass == nullptr ? nullptr : env->NewStringUTF("");
    if (empty != nullptr) array = env->NewObjectArray(count, stringClass, empty);
    if (array != nullptr) env->DeleteLocalRef(empty);
    for (jsize index = 0; array != nullptr && index < count; ++index) {
        jstring element = env->NewStringUTF(names[index]);
        if (element == nullptr) break;
        env->SetObjectArrayElement(array, index, element);
        env->DeleteLocalRef(element);
    }
    std::free(static_cast<void*>(names));
    std::free(members);
    return array;
}

JNIEXPORT jboolean JNICALL Java_bench_Floor_kxCatSetFileList(JNIEnv* env, jclass, jlong jSet, jobjectArray jNames) {
    if (jNames == nullptr) return JNI_FALSE;
    char* table[FILE_TABLE_SLOTS];
    const jsize count = env->GetArrayLength(jNames);
    jsize copied = 0;
    for (jsize index = 0; index < count && copied < FILE_TABLE_SLOTS - 1; ++index) {
        jstring name = static_cast<jstring>(env->GetObjectArrayElement(jNames, index));
        if (name == nullptr) break;
        const char* bytes = env->GetStringUTFChars(name, nullptr);
        if (bytes == nullptr) break;
        char* copy = strdup(bytes);
        env->ReleaseStringUTFChars(name, bytes);
        env->DeleteLocalRef(name);
        if (copy == nullptr) break;
        table[copied++] = copy;
    }
    table[copied] = nullptr;
    int answer = kxCatSetFileList(pointerOf(jSet), table);
    for (jsize index = 0; index < copied; ++index) std::free(table[index]);
    return static_cast<jboolean>(answer & 0xFF);
}

JNIEXPORT jboolean JNICALL Java_bench_FloorLibObj_kxCatGetLibObj(JNIEnv* env, jobject jThis, jlong jElement) {
    jclass recordClass = env->GetObjectClass(jThis);
    const char* texts[4] = {nullptr, nullptr, nullptr, nullptr};
    int status = kxCatInspectElem(pointerOf(jElement), &texts[0], &texts[1], &texts[2], &texts[3], nullptr);
    if (status != 0) reportFailure("Java_bench_FloorLibObj_kxCatGetLibObj failed.\n");
    static const char* const kFields[4] = {"libString", "cellString", "viewString", "fileString"};
    for (int index = 0; index < 4; ++index) {
        if (texts[index] == nullptr) continue;
        jstring value = env->NewStringUTF(texts[index]);
        if (value == nullptr) return JNI_FALSE;
        jfieldID field = env->GetFieldID(recordClass, kFields[index], "Ljava/lang/String;");
        if (field == nullptr) return JNI_FALSE;
        env->SetObjectField(jThis, field, value);
        env->DeleteLocalRef(value);
    }
    return JNI_TRUE;
}
