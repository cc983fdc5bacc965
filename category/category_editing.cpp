// Adding and removing categories, library objects, properties, includes and links.
#include "COM_quorvel_ryl_CategoryNI.h"

#include "diagnostics.h"
#include "handles.h"
#include "kxcat.h"
#include "results.h"
#include "texts.h"
#include "vm.h"

// CategoryNI.kxCatAddCat(long first, long second, String name) -> long category, stored even on
// failure; 0 when name is null
JNIEXPORT jlong JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatAddCat(JNIEnv* env, jclass, jlong jFirst,
                                                                    jlong jSecond, jstring jName) {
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
JNIEXPORT jboolean JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatRemoveCat(JNIEnv*, jclass, jlong jFirst,
                                                                          jlong jSecond, jboolean jFlag) {
    // The flag's byte goes through as it is, not normalised to 0 or 1.
    int status = kxCatRemoveCat(toPointer(jFirst), toPointer(jSecond), jFlag);
    if (status != 0) writeDiagnosticLine("Java_COM_quorvel_ryl_CategoryNI_kxCatRemoveCat failed.\n");
    return truthOf(status == 0);
}

// CategoryNI.kxCatAddLibObj(long first, long second, String library, String cell, String view,
// String file) -> long element, stored even on failure; null texts are passed as null
JNIEXPORT jlong JNICALL Java_COM_quorvel_ryl_CategoryNI_kxCatAddLibObj(JNIEnv* env, jclass, jlong jFirst,
                                                                       jlong jSecond, jstring jLibrary,
                                                                       jstring jCell, jstring jView,
                                                                       jstring jFile) {
    void* element = nullptr;
    Vm vm(env);
    BorrowedText library(vm, jLibrary);
    BorrowedText cell(vm, jCell);
    BorrowedText view(vm, jView);
    BorrowedText file(vm, jFile);
    int status = kxCatAddElem(toPointer(jFirst), toPointer(jSecond), library.get(), cell.get(), view.get(),
                              file.get(), &element);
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
                                                                        jlong jSecond, jstring jName,
                                                                        jstring jValue) {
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
                                                                        jlong jSecond, jstring jName,
                                                                        jlong jThird) {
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
