// Reading what the engine holds, and walking it with iterators.
#include "COM_quorvel_ryl_CategoryNI.h"

#include "diagnostics.h"
#include "handles.h"
#include "kxcat.h"
#include "texts.h"
#include "vm.h"

// CategoryNI.kxCatGetCatName(long category) -> String; what the engine stored, even on failure
JNIEXPORT jstring JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatGetCatName(JNIEnv* env, jclass, jlong jCategory) {
    const char* name = nullptr;
    int status = kxCatInspectCat(toPointer(jCategory), &name, nullptr, nullptr, nullptr, nullptr);
    if (status != 0) writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatGetCatName failed.\n");

    Vm vm(env);
    return makeTextResult(vm, name);
}

// CategoryNI.kxCatGetHierCatName(long category) -> String; null when the engine gives none
JNIEXPORT jstring JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatGetHierCatName(JNIEnv* env, jclass,
                                                                              jlong jCategory) {
    const char* name = kxCatGetHierCatName(toPointer(jCategory));

    Vm vm(env);
    return makeTextResult(vm, name);
}

// CategoryNI.kxCatGetIncludePath(long include) -> String; null when either inspection fails
JNIEXPORT jstring JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatGetIncludePath(JNIEnv* env, jclass,
                                                                              jlong jInclude) {
    void* file = nullptr;
    const char* path = nullptr;
    int status = kxCatInspectInclude(toPointer(jInclude), &file);
    if (status != 0) {
        writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatGetIncludePath failed.\n");
        return nullptr;
    }
    status = kxCatInspectFile(file, &path, nullptr);
    if (status != 0) {
        writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatGetIncludePath failed.\n");
        return nullptr;
    }

    Vm vm(env);
    return makeTextResult(vm, path);
}

// CategoryNI.kxCatGetLinkName(long link) -> String; null on failure
JNIEXPORT jstring JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatGetLinkName(JNIEnv* env, jclass, jlong jLink) {
    const char* name = nullptr;
    int status = kxCatInspectLink(toPointer(jLink), &name, nullptr);
    if (status != 0) {
        writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatGetLinkName failed.\n");
        return nullptr;
    }

    Vm vm(env);
    return makeTextResult(vm, name);
}

// CategoryNI.kxCatGetLinkedCat(long link) -> long category; 0 on failure
JNIEXPORT jlong JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatGetLinkedCat(JNIEnv*, jclass, jlong jLink) {
    void* category = nullptr;
    int status = kxCatInspectLink(toPointer(jLink), nullptr, &category);
    if (status != 0) {
        writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatGetLinkedCat failed.\n");
        return 0;
    }
    return toHandle(category);
}

// CategoryNI.kxCatGetPropName(long property) -> String; null on failure
JNIEXPORT jstring JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatGetPropName(JNIEnv* env, jclass, jlong jProperty) {
    const char* name = nullptr;
    int status = kxCatInspectProp(toPointer(jProperty), &name, nullptr, nullptr);
    if (status != 0) {
        writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatGetPropName failed.\n");
        return nullptr;
    }

    Vm vm(env);
    return makeTextResult(vm, name);
}

// CategoryNI.kxCatGetPropValue(long property) -> String; null on failure
JNIEXPORT jstring JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatGetPropValue(JNIEnv* env, jclass, jlong jProperty) {
    const char* value = nullptr;
    int status = kxCatInspectProp(toPointer(jProperty), nullptr, &value, nullptr);
    if (status != 0) {
        writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatGetPropValue failed.\n");
        return nullptr;
    }

    Vm vm(env);
    return makeTextResult(vm, value);
}

// CategoryNI.kxCatGetPropFile(long property) -> long file; 0 on failure
JNIEXPORT jlong JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatGetPropFile(JNIEnv*, jclass, jlong jProperty) {
    void* file = nullptr;
    int status = kxCatInspectProp(toPointer(jProperty), nullptr, nullptr, &file);
    if (status != 0) {
        writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatGetPropFile failed.\n");
        return 0;
    }
    return toHandle(file);
}

// CategoryNI.kxCatFreeIter(long iterator) -> int, the engine's answer unchanged
JNIEXPORT jint JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatFreeIter(JNIEnv*, jclass, jlong jIterator) {
    return kxCatFreeIter(toPointer(jIterator));
}

// CategoryNI.kxCatGetIter(long first, int value, long second, long third) -> long iterator
JNIEXPORT jlong JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatGetIter(JNIEnv*, jclass, jlong jFirst, jint jValue,
                                                                     jlong jSecond, jlong jThird) {
    void* iterator = kxCatGetIter(toPointer(jFirst), jValue, toPointer(jSecond), toPointer(jThird), nullptr);
    return toHandle(iterator);
}

// CategoryNI.kxCatIterNext(long iterator) -> long; 0 at the end
JNIEXPORT jlong JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatIterNext(JNIEnv*, jclass, jlong jIterator) {
    return toHandle(kxCatIterNext(toPointer(jIterator)));
}

// CategoryNI.kxCatGetSpecType(long handle) -> int, the engine's answer unchanged
JNIEXPORT jint JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatGetSpecType(JNIEnv*, jclass, jlong jHandle) {
    return kxCatGetSpecType(toPointer(jHandle));
}

// CategoryNI.kxCatGetParent(long handle) -> long; 0 when none
JNIEXPORT jlong JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatGetParent(JNIEnv*, jclass, jlong jHandle) {
    return toHandle(kxCatGetParent(toPointer(jHandle)));
}

// CategoryNI.kxCatFindCat(long first, long second, String name) -> long; 0 when not found or name is null
JNIEXPORT jlong JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatFindCat(JNIEnv* env, jclass, jlong jFirst,
                                                                     jlong jSecond, jstring jName) {
    if (jName == nullptr) return 0;

    Vm vm(env);
    BorrowedText name(vm, jName);
    void* category = kxCatFindCat(toPointer(jFirst), toPointer(jSecond), name.get());

    name.release();
    return toHandle(category);
}
