// One cell-library category: opening, saving, removing and closing it, its items, its name and
// its members.
#include "COM_quorvel_ryl_HBCat.h"

#include <cstdint>
#include <cstdlib>

#include "handles.h"
#include "hbpi.h"
#include "open_category.h"
#include "results.h"
#include "string_array.h"
#include "texts.h"
#include "vm.h"

namespace {

// The names of the category's members of one kind, in list order, as a String[]; null when the
// service fails, hands out no list, or the temporary array cannot be had. After success the
// member list is ours to free on every path; the names stay the service's.
jobjectArray sMkCatMemberArray(Vm& vm, jlong jCategory, std::int32_t kind) {
    MemberEntry* members = nullptr;
    if (hbCatGetCatMembers(toPointer(jCategory), &members) == 0) return nullptr;
    if (members == nullptr) return nullptr;

    size_t count = 0;
    for (const MemberEntry* member = members; member->name != nullptr; ++member) {
        if (member->kind == kind) ++count;
    }
    const char** names = static_cast<const char**>(std::malloc((count + 1) * sizeof(const char*)));
    if (names == nullptr) {
        std::free(members);
        return nullptr;
    }
    size_t stored = 0;
    for (const MemberEntry* member = members; member->name != nullptr; ++member) {
        if (member->kind == kind) names[stored++] = member->name;
    }
    names[stored] = nullptr;
    jobjectArray array = sMkJavaStringArray(vm, names);

    std::free(static_cast<void*>(names));
    std::free(members);
    return array;
}

}  // namespace

// HBCat.cHBCatOpenEx(long handle, String first, String second, int mode) -> long category; 0 when
// either text is null
JNIEXPORT jlong JNICALL Java_COM_quorvel_ryl_HBCat_cHBCatOpenEx(JNIEnv* env, jclass, jlong jHandle, jstring jFirst,
                                                                jstring jSecond, jint jMode) {
    if (jFirst == nullptr || jSecond == nullptr) return 0;
    return openCategory(env, jHandle, jFirst, jSecond, jMode);
}

// HBCat.cHBCatSave(long category) -> boolean, the service's answer
JNIEXPORT jboolean JNICALL Java_COM_quorvel_ryl_HBCat_cHBCatSave(JNIEnv*, jclass, jlong jCategory) {
    return lowByteOf(hbCatSave(toPointer(jCategory)));
}

// HBCat.cHBCatRemove(long category) -> boolean, the service's answer
JNIEXPORT jboolean JNICALL Java_COM_quorvel_ryl_HBCat_cHBCatRemove(JNIEnv*, jclass, jlong jCategory) {
    return lowByteOf(hbCatRemove(toPointer(jCategory)));
}

// HBCat.cHBCatClose(long category) -> boolean, the service's answer
JNIEXPORT jboolean JNICALL Java_COM_quorvel_ryl_HBCat_cHBCatClose(JNIEnv*, jclass, jlong jCategory) {
    return lowByteOf(hbCatClose(toPointer(jCategory)));
}

// HBCat.cHBCatAddItem(long category, String item, int value) -> boolean; false when item is null
JNIEXPORT jboolean JNICALL Java_COM_quorvel_ryl_HBCat_cHBCatAddItem(JNIEnv* env, jclass, jlong jCategory, jstring jItem,
                                                                    jint jValue) {
    if (jItem == nullptr) return JNI_FALSE;

    Vm vm(env);
    CopiedText item = copyText(vm, jItem);
    unsigned char added = hbCatAddItem(toPointer(jCategory), item.get(), jValue);

    item.release();
    return added;
}

// HBCat.cHBCatSubItem(long category, String item) -> boolean; false when item is null
JNIEXPORT jboolean JNICALL Java_COM_quorvel_ryl_HBCat_cHBCatSubItem(JNIEnv* env, jclass, jlong jCategory,
                                                                    jstring jItem) {
    if (jItem == nullptr) return JNI_FALSE;

    Vm vm(env);
    CopiedText item = copyText(vm, jItem);
    unsigned char removed = hbCatSubItem(toPointer(jCategory), item.get());

    item.release();
    return removed;
}

// HBCat.cHBCatGetCatName(long category) -> String; null when the service gives none
JNIEXPORT jstring JNICALL Java_COM_quorvel_ryl_HBCat_cHBCatGetCatName(JNIEnv* env, jclass, jlong jCategory) {
    const char* name = hbCatGetCatName(toPointer(jCategory));

    Vm vm(env);
    return makeTextResult(vm, name);
}

// HBCat.cHBCatIsObjInCat(String object, long category) -> int, the service's answer; 0 when
// object is null
JNIEXPORT jint JNICALL Java_COM_quorvel_ryl_HBCat_cHBCatIsObjInCat(JNIEnv* env, jclass, jstring jObject,
                                                                   jlong jCategory) {
    if (jObject == nullptr) return 0;

    Vm vm(env);
    CopiedText object = copyText(vm, jObject);
    std::int32_t answer = hbCatIsObjInCat(object.get(), toPointer(jCategory));

    object.release();
    return answer;
}

// HBCat.cHBCatGetCats(long category) -> String[] of member categories; null when the service fails
JNIEXPORT jobjectArray JNICALL Java_COM_quorvel_ryl_HBCat_cHBCatGetCats(JNIEnv* env, jclass, jlong jCategory) {
    Vm vm(env);
    return sMkCatMemberArray(vm, jCategory, MEMBER_KIND_CATEGORY);
}

// HBCat.cHBCatGetCells(long category) -> String[] of member cells; null when the service fails
JNIEXPORT jobjectArray JNICALL Java_COM_quorvel_ryl_HBCat_cHBCatGetCells(JNIEnv* env, jclass, jlong jCategory) {
    Vm vm(env);
    return sMkCatMemberArray(vm, jCategory, MEMBER_KIND_CELL);
}
