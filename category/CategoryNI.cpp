// The natives of CategoryNI, in the order and the groups of its Java declaration.
#include "COM_quorvel_ryl_CategoryNI.h"

#include "diagnostics.h"
#include "file_table.h"
#include "handles.h"
#include "kxcat.h"
#include "results.h"
#include "texts.h"
#include "vm.h"

// ---- Category sets and files --------------------------------------------------------------------

// CategoryNI.kxCatInit(String text, long handle, long previous) -> long set; 0 when text is null
JNIEXPORT jlong JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatInit(JNIEnv* env, jclass, jstring jText, jlong jHandle,
                                                                  jlong jPrevious) {
    void* set = nullptr;
    if (jText == nullptr) return 0;

    Vm vm(env);
    BorrowedText text(vm, jText);
    // The whole long is tested; the engine still gets only its narrowed value. Its status is
    // not looked at: the new set is made whatever it says.
    if (jPrevious != 0) kxCatFreeHandle(toPointer(jPrevious));
    int status = kxCatInit(nullptr, nullptr, text.get(), toPointer(jHandle), &set);
    if (status != 0) writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatInit failed.\n");

    text.release();
    return toHandle(set);
}

// CategoryNI.kxCatFreeHandle(long handle) -> void
JNIEXPORT void JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatFreeHandle(JNIEnv*, jclass, jlong jHandle) {
    int status = kxCatFreeHandle(toPointer(jHandle));
    if (status != 0) writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatFreeHandle failed.\n");
}

// CategoryNI.kxCatSave(long set, String first, String second) -> int: 0 saved, 1 failed
JNIEXPORT jint JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatSave(JNIEnv* env, jclass, jlong jSet, jstring jFirst,
                                                                 jstring jSecond) {
    Vm vm(env);
    BorrowedText first(vm, jFirst);
    BorrowedText second(vm, jSecond);
    int status = kxCatSave(toPointer(jSet), first.get(), second.get());
    if (status != 0) writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatSave failed.\n");

    first.release();
    second.release();
    return status != 0 ? 1 : 0;
}

// CategoryNI.kxCatAddCatFile(long set, String first, String second) -> long file, stored even on failure
JNIEXPORT jlong JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatAddCatFile(JNIEnv* env, jclass, jlong jSet, jstring jFirst,
                                                                        jstring jSecond) {
    void* file = nullptr;
    Vm vm(env);
    BorrowedText first(vm, jFirst);
    BorrowedText second(vm, jSecond);
    int status = kxCatAddCatFile(toPointer(jSet), first.get(), second.get(), &file);
    if (status != 0) writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatAddCatFile failed.\n");

    // Given back in reverse order of borrowing.
    second.release();
    first.release();
    return toHandle(file);
}

// CategoryNI.kxCatIsModified(long set) -> int, the engine's answer unchanged
JNIEXPORT jint JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatIsModified(JNIEnv*, jclass, jlong jSet) {
    return kxCatIsModified(toPointer(jSet));
}

// CategoryNI.kxCatNeedRefresh(long set) -> int, the engine's answer unchanged
JNIEXPORT jint JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatNeedRefresh(JNIEnv*, jclass, jlong jSet) {
    return kxCatNeedRefresh(toPointer(jSet));
}

// CategoryNI.kxCatAppendFileList(long set, String[] names, boolean flag) -> boolean; false when names is null
JNIEXPORT jboolean JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatAppendFileList(JNIEnv* env, jclass, jlong jSet,
                                                                               jobjectArray jNames, jboolean jFlag) {
    if (jNames == nullptr) return JNI_FALSE;

    Vm vm(env);
    FileTable table(vm, jNames);
    int answer = kxCatAppendFileList(toPointer(jSet), table.entries(), jFlag != 0 ? 1 : 0);

    table.freeCopies();
    return lowByteOf(answer);
}

// CategoryNI.kxCatSetFileList(long set, String[] names) -> boolean; false when names is null
JNIEXPORT jboolean JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatSetFileList(JNIEnv* env, jclass, jlong jSet,
                                                                            jobjectArray jNames) {
    if (jNames == nullptr) return JNI_FALSE;

    Vm vm(env);
    FileTable table(vm, jNames);
    int answer = kxCatSetFileList(toPointer(jSet), table.entries());

    table.freeCopies();
    return lowByteOf(answer);
}

// CategoryNI.kxCatGetLibName(long file) -> String; null on failure
JNIEXPORT jstring JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatGetLibName(JNIEnv* env, jclass, jlong jFile) {
    const char* libraryName = nullptr;
    int status = kxCatInspectFile(toPointer(jFile), nullptr, &libraryName);
    if (status != 0) {
        writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatGetLibName failed.\n");
        return nullptr;
    }

    Vm vm(env);
    return makeTextResult(vm, libraryName);
}

// CategoryNI.kxCatIsFileReadOnly(long file) -> int, the engine's answer unchanged
JNIEXPORT jint JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatIsFileReadOnly(JNIEnv*, jclass, jlong jFile) {
    return kxCatIsFileReadOnly(toPointer(jFile));
}

// CategoryNI.kxCatGetFilePath(long file) -> String; what the engine stored, even on failure
JNIEXPORT jstring JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatGetFilePath(JNIEnv* env, jclass, jlong jFile) {
    const char* path = nullptr;
    int status = kxCatInspectFile(toPointer(jFile), &path, nullptr);
    if (status != 0) writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatGetFilePath failed.\n");

    Vm vm(env);
    return makeTextResult(vm, path);
}

// ---- Reading and iteration ----------------------------------------------------------------------

// CategoryNI.kxCatGetCatName(long category) -> String; what the engine stored, even on failure
JNIEXPORT jstring JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatGetCatName(JNIEnv* env, jclass, jlong jCategory) {
    const char* name = nullptr;
    int status = kxCatInspectCat(toPointer(jCategory), &name, nullptr, nullptr, nullptr, nullptr);
    if (status != 0) writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatGetCatName failed.\n");

    Vm vm(env);
    return makeTextResult(vm, name);
}

// CategoryNI.kxCatGetHierCatName(long category) -> String; null when the engine gives none
JNIEXPORT jstring JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatGetHierCatName(JNIEnv* env, jclass, jlong jCategory) {
    const char* name = kxCatGetHierCatName(toPointer(jCategory));

    Vm vm(env);
    return makeTextResult(vm, name);
}

// CategoryNI.kxCatGetIncludePath(long include) -> String; null when either inspection fails
JNIEXPORT jstring JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatGetIncludePath(JNIEnv* env, jclass, jlong jInclude) {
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
JNIEXPORT jlong JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatFindCat(JNIEnv* env, jclass, jlong jFirst, jlong jSecond,
                                                                     jstring jName) {
    if (jName == nullptr) return 0;

    Vm vm(env);
    BorrowedText name(vm, jName);
    void* category = kxCatFindCat(toPointer(jFirst), toPointer(jSecond), name.get());

    name.release();
    return toHandle(category);
}

// ---- Editing ------------------------------------------------------------------------------------

// CategoryNI.kxCatAddCat(long first, long second, String name) -> long category, stored even on
// failure; 0 when name is null
JNIEXPORT jlong JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatAddCat(JNIEnv* env, jclass, jlong jFirst, jlong jSecond,
                                                                    jstring jName) {
    void* category = nullptr;
    if (jName == nullptr) return 0;

    Vm vm(env);
    BorrowedText name(vm, jName);
    int status = kxCatAddCat(toPointer(jFirst), toPointer(jSecond), name.get(), &category);
    if (status != 0) writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatAddCat failed.\n");

    name.release();
    return toHandle(category);
}

// CategoryNI.kxCatRemoveCat(long first, long second, boolean flag) -> boolean removed
JNIEXPORT jboolean JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatRemoveCat(JNIEnv*, jclass, jlong jFirst, jlong jSecond,
                                                                          jboolean jFlag) {
    // The flag's byte goes through as it is, not normalised to 0 or 1.
    int status = kxCatRemoveCat(toPointer(jFirst), toPointer(jSecond), jFlag);
    if (status != 0) writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatRemoveCat failed.\n");
    return truthOf(status == 0);
}

// CategoryNI.kxCatAddLibObj(long first, long second, String library, String cell, String view,
// String file) -> long element, stored even on failure; null texts are passed as null
JNIEXPORT jlong JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatAddLibObj(JNIEnv* env, jclass, jlong jFirst, jlong jSecond,
                                                                       jstring jLibrary, jstring jCell, jstring jView,
                                                                       jstring jFile) {
    void* element = nullptr;
    Vm vm(env);
    BorrowedText library(vm, jLibrary);
    BorrowedText cell(vm, jCell);
    BorrowedText view(vm, jView);
    BorrowedText file(vm, jFile);
    int status = kxCatAddElem(toPointer(jFirst), toPointer(jSecond), library.get(), cell.get(), view.get(), file.get(),
                              &element);
    if (status != 0) writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatAddLibObj failed.\n");

    library.release();
    cell.release();
    view.release();
    file.release();
    return toHandle(element);
}

// CategoryNI.kxCatRemoveLibObj(long first, long second) -> boolean removed
JNIEXPORT jboolean JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatRemoveLibObj(JNIEnv*, jclass, jlong jFirst,
                                                                             jlong jSecond) {
    int status = kxCatRemoveElem(toPointer(jFirst), toPointer(jSecond));
    if (status != 0) writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatRemoveLibObj failed.\n");
    return truthOf(status == 0);
}

// CategoryNI.kxCatAddProp(long first, long second, String name, String value) -> boolean added;
// false when name or value is null
JNIEXPORT jboolean JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatAddProp(JNIEnv* env, jclass, jlong jFirst,
                                                                        jlong jSecond, jstring jName, jstring jValue) {
    if (jName == nullptr || jValue == nullptr) return JNI_FALSE;

    Vm vm(env);
    BorrowedText name(vm, jName);
    BorrowedText value(vm, jValue);
    int status = kxCatAddProp(toPointer(jFirst), toPointer(jSecond), name.get(), value.get());
    if (status != 0) writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatAddProp failed.\n");

    name.release();
    value.release();
    return truthOf(status == 0);
}

// CategoryNI.kxCatRemoveProp(long property) -> boolean removed
JNIEXPORT jboolean JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatRemoveProp(JNIEnv*, jclass, jlong jProperty) {
    int status = kxCatRemoveProp(toPointer(jProperty));
    if (status != 0) writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatRemoveProp failed.\n");
    return truthOf(status == 0);
}

// CategoryNI.kxCatAddInclude(long first, String path) -> boolean added; false when path is null
JNIEXPORT jboolean JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatAddInclude(JNIEnv* env, jclass, jlong jFirst,
                                                                           jstring jPath) {
    if (jPath == nullptr) return JNI_FALSE;

    Vm vm(env);
    BorrowedText path(vm, jPath);
    int status = kxCatAddInclude(toPointer(jFirst), path.get());
    if (status != 0) writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatAddInclude failed.\n");

    path.release();
    return truthOf(status == 0);
}

// CategoryNI.kxCatRemoveInclude(long first, long second) -> boolean removed
JNIEXPORT jboolean JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatRemoveInclude(JNIEnv*, jclass, jlong jFirst,
                                                                              jlong jSecond) {
    int status = kxCatRemoveInclude(toPointer(jFirst), toPointer(jSecond));
    if (status != 0) writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatRemoveInclude failed.\n");
    return truthOf(status == 0);
}

// CategoryNI.kxCatAddLink(long first, long second, String name, long third) -> boolean added;
// false when name is null
JNIEXPORT jboolean JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatAddLink(JNIEnv* env, jclass, jlong jFirst,
                                                                        jlong jSecond, jstring jName, jlong jThird) {
    if (jName == nullptr) return JNI_FALSE;

    Vm vm(env);
    BorrowedText name(vm, jName);
    int status = kxCatAddLink(toPointer(jFirst), toPointer(jSecond), name.get(), toPointer(jThird));
    if (status != 0) writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatAddLink failed.\n");

    name.release();
    return truthOf(status == 0);
}

// CategoryNI.kxCatRemoveLink(long first, long second) -> boolean removed
JNIEXPORT jboolean JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatRemoveLink(JNIEnv*, jclass, jlong jFirst,
                                                                           jlong jSecond) {
    int status = kxCatRemoveLink(toPointer(jFirst), toPointer(jSecond));
    if (status != 0) writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatRemoveLink failed.\n");
    return truthOf(status == 0);
}
