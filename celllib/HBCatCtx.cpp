// The cell-library context: starting the services, cell-library objects, and categories and
// name lists reached through a library.
#include "COM_quorvel_ryl_HBCatCtx.h"

#include <cstdint>
#include <cstdlib>

#include "diagnostics.h"
#include "handles.h"
#include "hbpi.h"
#include "open_category.h"
#include "results.h"
#include "string_array.h"
#include "texts.h"
#include "vm.h"

namespace {

// A name list handed out after success becomes a String[]; the array is ours to free, the
// names stay the service's.
jobjectArray convertNameList(Vm& vm, const char** list) {
    jobjectArray names = sMkJavaStringArray(vm, list);
    std::free(static_cast<void*>(list));
    return names;
}

}  // namespace

// HBCatCtx.cHBInitPIWithNamespace(String namespace) -> boolean; false when namespace is null or
// the program path is not set
JNIEXPORT jboolean JNICALL Java_COM_quorvel_ryl_HBCatCtx_cHBInitPIWithNamespace(JNIEnv* env, jclass,
                                                                                jstring jNameSpace) {
    if (jNameSpace == nullptr) return JNI_FALSE;
    char* programPath = std::getenv("ZNT_JAVA_APP_ARG_ZERO");
    if (programPath == nullptr) {
        writeLineWithoutFlush("Java_COM_quorvel_ryl_HBCatCtx_cHBInitPIWithNamespace: Can't figure out program path\n");
        return JNI_FALSE;
    }

    Vm vm(env);
    CopiedText nameSpace = copyText(vm, jNameSpace);
    std::int32_t argumentCount = 1;
    // The count says 1; the null entry after it is for services that walk the vector to its
    // end, as they may with a C program's own argument vector.
    char* arguments[2] = {programPath, nullptr};
    unsigned char started = hbInitPIWithNamespace(&argumentCount, arguments, nameSpace.get());

    nameSpace.release();
    return started;
}

// HBCatCtx.cHBReleaseObj(long object) -> boolean; false for object 0
JNIEXPORT jboolean JNICALL Java_COM_quorvel_ryl_HBCatCtx_cHBReleaseObj(JNIEnv*, jclass, jlong jObject) {
    void* object = toPointer(jObject);
    if (object == nullptr) return JNI_FALSE;
    return lowByteOf(hbReleaseObj(object));
}

// HBCatCtx.cHBGetObj(String first, String second, String third, String fourth, long value,
// String sixth) -> long object; null texts are passed as null
JNIEXPORT jlong JNICALL Java_COM_quorvel_ryl_HBCatCtx_cHBGetObj(JNIEnv* env, jclass, jstring jFirst, jstring jSecond,
                                                                jstring jThird, jstring jFourth, jlong jValue,
                                                                jstring jSixth) {
    // These bytes stay borrowed across the call; the service gets copies of them.
    Vm vm(env);
    BorrowedText first(vm, jFirst);
    CopiedText firstCopy = duplicateBytes(first.get());
    BorrowedText second(vm, jSecond);
    CopiedText secondCopy = duplicateBytes(second.get());
    BorrowedText third(vm, jThird);
    CopiedText thirdCopy = duplicateBytes(third.get());
    BorrowedText fourth(vm, jFourth);
    CopiedText fourthCopy = duplicateBytes(fourth.get());
    BorrowedText sixth(vm, jSixth);
    CopiedText sixthCopy = duplicateBytes(sixth.get());
    void* object = hbGetObj(firstCopy.get(), secondCopy.get(), thirdCopy.get(), fourthCopy.get(),
                            static_cast<std::int32_t>(jValue), sixthCopy.get());

    first.release();
    second.release();
    third.release();
    fourth.release();
    sixth.release();
    firstCopy.release();
    secondCopy.release();
    thirdCopy.release();
    fourthCopy.release();
    sixthCopy.release();
    return toHandle(object);
}

// HBCatCtx.cHBCatOpenEx(long handle, String first, String second, int mode) -> long category;
// 0 when second is null; a null first is passed as null
JNIEXPORT jlong JNICALL Java_COM_quorvel_ryl_HBCatCtx_cHBCatOpenEx(JNIEnv* env, jclass, jlong jHandle, jstring jFirst,
                                                                   jstring jSecond, jint jMode) {
    if (jSecond == nullptr) return 0;
    return openCategory(env, jHandle, jFirst, jSecond, jMode);
}

// HBCatCtx.cHBCatFindCat(long handle, String first, String second) -> long category; 0 when
// either text is null
JNIEXPORT jlong JNICALL Java_COM_quorvel_ryl_HBCatCtx_cHBCatFindCat(JNIEnv* env, jclass, jlong jHandle, jstring jFirst,
                                                                    jstring jSecond) {
    if (jFirst == nullptr || jSecond == nullptr) return 0;

    Vm vm(env);
    CopiedText first = copyText(vm, jFirst);
    CopiedText second = copyText(vm, jSecond);
    void* category = hbCatFindCat(toPointer(jHandle), first.get(), second.get());

    first.release();
    second.release();
    return toHandle(category);
}

// HBCatCtx.cHBCatGetRoLibCatList() -> String[]; null when the service fails
JNIEXPORT jobjectArray JNICALL Java_COM_quorvel_ryl_HBCatCtx_cHBCatGetRoLibCatList(JNIEnv* env, jclass) {
    const char** list = nullptr;
    if (hbCatGetRoLibCatList(&list) == 0) return nullptr;

    Vm vm(env);
    return convertNameList(vm, list);
}

// HBCatCtx.cHBCatGetLibCats(long handle) -> String[]; null when the service fails
JNIEXPORT jobjectArray JNICALL Java_COM_quorvel_ryl_HBCatCtx_cHBCatGetLibCats(JNIEnv* env, jclass, jlong jHandle) {
    const char** list = nullptr;
    if (hbCatGetLibCats(toPointer(jHandle), &list) == 0) return nullptr;

    Vm vm(env);
    return convertNameList(vm, list);
}

// HBCatCtx.cHBCatGetCellsNotInCat(long handle) -> String[]; null when the service fails
JNIEXPORT jobjectArray JNICALL Java_COM_quorvel_ryl_HBCatCtx_cHBCatGetCellsNotInCat(JNIEnv* env, jclass,
                                                                                    jlong jHandle) {
    const char** list = nullptr;
    if (hbCatGetCellsNotInCat(toPointer(jHandle), &list) == 0) return nullptr;

    Vm vm(env);
    return convertNameList(vm, list);
}
