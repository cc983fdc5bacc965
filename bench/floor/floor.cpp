// The floors: the least JNI work each measured behaviour requires, written straight against
// JNIEnv. They look up classes and fields on every call, as the bridge must, and call the same
// service functions, so the difference to the bridge is the bridge's own overhead.
//
// Two floors differ in the local references of lists. Floor keeps them where a list fits the 16
// every native call may make, and gives each element's up once stored only past that: the least
// a list of any length can do and still hold a bounded number. DeletingFloor gives up every
// element's reference of every list, as the bridge once did.
#include "bench_DeletingFloor.h"
#include "bench_DeletingFloorLibObj.h"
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

constexpr jsize kFileTableSlots = 1024;

constexpr jsize kGuaranteedLocalRefs = 16;

enum class Drops { PastGuarantee, Always };

// As the bridge must: one fprintf per line, flushed at once, and the very same text, so that the
// same bytes are written.
void reportFailure(const char* line) {
    std::fprintf(stderr, "%s", line);
    std::fflush(stderr);
}

template <Drops drops>
jobjectArray cellNames(JNIEnv* env, jlong jCategory) {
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

    // The class, the empty string and the array are held beside the elements.
    const bool dropping = drops == Drops::Always || count > kGuaranteedLocalRefs - 3;
    jobjectArray array = nullptr;
    jclass stringClass = env->FindClass("java/lang/String");
    jstring empty = stringClass == nullptr ? nullptr : env->NewStringUTF("");
    if (empty != nullptr) array = env->NewObjectArray(count, stringClass, empty);
    if (array != nullptr && dropping) env->DeleteLocalRef(empty);
    for (jsize index = 0; array != nullptr && index < count; ++index) {
        jstring element = env->NewStringUTF(names[index]);
        if (element == nullptr) break;
        env->SetObjectArrayElement(array, index, element);
        if (dropping) env->DeleteLocalRef(element);
    }
    std::free(static_cast<void*>(names));
    std::free(members);
    return array;
}

// The table is sized as the bridge sizes it: a fixed one for up to 1,023 names, one of the list's
// own length past that.
template <Drops drops>
jboolean setFileList(JNIEnv* env, jlong jSet, jobjectArray jNames) {
    if (jNames == nullptr) return JNI_FALSE;
    char* fixed[kFileTableSlots];
    char** table = fixed;
    const jsize count = env->GetArrayLength(jNames);
    jsize capacity = kFileTableSlots;
    if (count >= kFileTableSlots) {
        void* grown = std::malloc((static_cast<size_t>(count) + 1) * sizeof(char*));
        if (grown != nullptr) {
            table = static_cast<char**>(grown);
            capacity = count + 1;
        }
    }
    const bool dropping = drops == Drops::Always || count > kGuaranteedLocalRefs;
    jsize copied = 0;
    for (jsize index = 0; index < count && copied < capacity - 1; ++index) {
        jstring name = static_cast<jstring>(env->GetObjectArrayElement(jNames, index));
        if (name == nullptr) break;
        const char* bytes = env->GetStringUTFChars(name, nullptr);
        if (bytes == nullptr) break;
        char* copy = strdup(bytes);
        env->ReleaseStringUTFChars(name, bytes);
        if (dropping) env->DeleteLocalRef(name);
        if (copy == nullptr) break;
        table[copied++] = copy;
    }
    table[copied] = nullptr;
    int answer = kxCatSetFileList(pointerOf(jSet), table);
    for (jsize index = 0; index < copied; ++index) std::free(table[index]);
    if (table != fixed) std::free(static_cast<void*>(table));
    return static_cast<jboolean>(answer & 0xFF);
}

// The class and four Strings fit the guaranteed references, so only the deleting floor drops them.
template <Drops drops>
jboolean fillLibObj(JNIEnv* env, jobject jThis, jlong jElement) {
    jclass recordClass = env->GetObjectClass(jThis);
    const char* texts[4] = {nullptr, nullptr, nullptr, nullptr};
    int status = kxCatInspectElem(pointerOf(jElement), &texts[0], &texts[1], &texts[2], &texts[3], nullptr);
    if (status != 0) reportFailure("Java_COM_quorvel_ryl_CatLibObj_kxCatGetLibObj failed.\n");
    static const char* const kFields[4] = {"libString", "cellString", "viewString", "fileString"};
    for (int index = 0; index < 4; ++index) {
        if (texts[index] == nullptr) continue;
        jstring value = env->NewStringUTF(texts[index]);
        if (value == nullptr) return JNI_FALSE;
        jfieldID field = env->GetFieldID(recordClass, kFields[index], "Ljava/lang/String;");
        if (field == nullptr) return JNI_FALSE;
        env->SetObjectField(jThis, field, value);
        if (drops == Drops::Always) env->DeleteLocalRef(value);
    }
    return JNI_TRUE;
}

}  // namespace

JNIEXPORT jlong JNICALL Java_bench_Floor_plain(JNIEnv*, jclass, jlong jHandle) {
    return handleOf(benchEcho(pointerOf(jHandle)));
}

JNIEXPORT jlong JNICALL Java_bench_Floor_kxCatInit(JNIEnv* env, jclass, jstring jText, jlong jHandle, jlong jPrevious) {
    if (jText == nullptr) return 0;
    const char* text = env->GetStringUTFChars(jText, nullptr);
    if (jPrevious != 0) kxCatFreeHandle(pointerOf(jPrevious));
    void* set = nullptr;
    int status = kxCatInit(nullptr, nullptr, text, pointerOf(jHandle), &set);
    if (status != 0) reportFailure("Java_COM_quorvel_ryl_CategoryNI_kxCatInit failed.\n");
    if (text != nullptr) env->ReleaseStringUTFChars(jText, text);
    return handleOf(set);
}

JNIEXPORT void JNICALL Java_bench_Floor_kxCatFreeHandle(JNIEnv*, jclass, jlong jHandle) {
    int status = kxCatFreeHandle(pointerOf(jHandle));
    if (status != 0) reportFailure("Java_COM_quorvel_ryl_CategoryNI_kxCatFreeHandle failed.\n");
}

JNIEXPORT jint JNICALL Java_bench_Floor_kxCatSave(JNIEnv* env, jclass, jlong jSet, jstring jFirst, jstring jSecond) {
    const char* first = jFirst == nullptr ? nullptr : env->GetStringUTFChars(jFirst, nullptr);
    const char* second = jSecond == nullptr ? nullptr : env->GetStringUTFChars(jSecond, nullptr);
    int status = kxCatSave(pointerOf(jSet), first, second);
    if (status != 0) reportFailure("Java_COM_quorvel_ryl_CategoryNI_kxCatSave failed.\n");
    if (first != nullptr) env->ReleaseStringUTFChars(jFirst, first);
    if (second != nullptr) env->ReleaseStringUTFChars(jSecond, second);
    return status != 0 ? 1 : 0;
}

JNIEXPORT jlong JNICALL Java_bench_Floor_kxCatAddCatFile(JNIEnv* env, jclass, jlong jSet, jstring jFirst,
                                                         jstring jSecond) {
    const char* first = jFirst == nullptr ? nullptr : env->GetStringUTFChars(jFirst, nullptr);
    const char* second = jSecond == nullptr ? nullptr : env->GetStringUTFChars(jSecond, nullptr);
    void* file = nullptr;
    int status = kxCatAddCatFile(pointerOf(jSet), first, second, &file);
    if (status != 0) reportFailure("Java_COM_quorvel_ryl_CategoryNI_kxCatAddCatFile failed.\n");
    if (second != nullptr) env->ReleaseStringUTFChars(jSecond, second);
    if (first != nullptr) env->ReleaseStringUTFChars(jFirst, first);
    return handleOf(file);
}

JNIEXPORT jint JNICALL Java_bench_Floor_kxCatIsModified(JNIEnv*, jclass, jlong jSet) {
    return kxCatIsModified(pointerOf(jSet));
}

JNIEXPORT jlong JNICALL Java_bench_Floor_kxCatFindCat(JNIEnv* env, jclass, jlong jFirst, jlong jSecond, jstring jName) {
    if (jName == nullptr) return 0;
    const char* name = env->GetStringUTFChars(jName, nullptr);
    void* category = kxCatFindCat(pointerOf(jFirst), pointerOf(jSecond), name);
    if (name != nullptr) env->ReleaseStringUTFChars(jName, name);
    return handleOf(category);
}

JNIEXPORT jstring JNICALL Java_bench_Floor_kxCatGetCatName(JNIEnv* env, jclass, jlong jCategory) {
    const char* name = nullptr;
    int status = kxCatInspectCat(pointerOf(jCategory), &name, nullptr, nullptr, nullptr, nullptr);
    if (status != 0) reportFailure("Java_COM_quorvel_ryl_CategoryNI_kxCatGetCatName failed.\n");
    return name == nullptr ? nullptr : env->NewStringUTF(name);
}

JNIEXPORT jlong JNICALL Java_bench_Floor_kxCatGetIter(JNIEnv*, jclass, jlong jFirst, jint jValue, jlong jSecond,
                                                      jlong jThird) {
    return handleOf(kxCatGetIter(pointerOf(jFirst), jValue, pointerOf(jSecond), pointerOf(jThird), nullptr));
}

JNIEXPORT jlong JNICALL Java_bench_Floor_kxCatIterNext(JNIEnv*, jclass, jlong jIterator) {
    return handleOf(kxCatIterNext(pointerOf(jIterator)));
}

JNIEXPORT jint JNICALL Java_bench_Floor_kxCatFreeIter(JNIEnv*, jclass, jlong jIterator) {
    return kxCatFreeIter(pointerOf(jIterator));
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
    return cellNames<Drops::PastGuarantee>(env, jCategory);
}

JNIEXPORT jobjectArray JNICALL Java_bench_DeletingFloor_cHBCatGetCells(JNIEnv* env, jclass, jlong jCategory) {
    return cellNames<Drops::Always>(env, jCategory);
}

JNIEXPORT jboolean JNICALL Java_bench_Floor_kxCatSetFileList(JNIEnv* env, jclass, jlong jSet, jobjectArray jNames) {
    return setFileList<Drops::PastGuarantee>(env, jSet, jNames);
}

JNIEXPORT jboolean JNICALL Java_bench_DeletingFloor_kxCatSetFileList(JNIEnv* env, jclass, jlong jSet,
                                                                     jobjectArray jNames) {
    return setFileList<Drops::Always>(env, jSet, jNames);
}

JNIEXPORT jboolean JNICALL Java_bench_FloorLibObj_kxCatGetLibObj(JNIEnv* env, jobject jThis, jlong jElement) {
    return fillLibObj<Drops::PastGuarantee>(env, jThis, jElement);
}

JNIEXPORT jboolean JNICALL Java_bench_DeletingFloorLibObj_kxCatGetLibObj(JNIEnv* env, jobject jThis, jlong jElement) {
    return fillLibObj<Drops::Always>(env, jThis, jElement);
}
