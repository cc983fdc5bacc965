// Category sets and the category files in them.
#include "COM_quorvel_ryl_CategoryNI.h"

#include "diagnostics.h"
#include "file_table.h"
#include "handles.h"
#include "kxcat.h"
#include "results.h"
#include "texts.h"
#include "vm.h"

// CategoryNI.kxCatInit(String text, long handle, long previous) -> long set; 0 when text is null
JNIEXPORT jlong JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatInit(JNIEnv* env, jclass, jstring jText,
                                                                  jlong jHandle, jlong jPrevious) {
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
JNIEXPORT jint JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatSave(JNIEnv* env, jclass, jlong jSet,
                                                                 jstring jFirst, jstring jSecond) {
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
JNIEXPORT jlong JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatAddCatFile(JNIEnv* env, jclass, jlong jSet,
                                                                        jstring jFirst, jstring jSecond) {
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
                                                                               jobjectArray jNames,
                                                                               jboolean jFlag) {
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
