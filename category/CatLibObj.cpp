// The library object record: a CatLibObj filled from one element of the engine.
#include "COM_quorvel_ryl_CatLibObj.h"

#include "diagnostics.h"
#include "handles.h"
#include "kxcat.h"
#include "results.h"
#include "vm.h"

namespace {

// Sets one String field of the record to a new String of text; a null text leaves the field as
// it was and needs no field. False when the field was needed but could not be set: the class
// lacks it (the VM's NoSuchFieldError stays pending) or the VM refused a request. The String's
// local reference is kept: the class and four Strings fit in kGuaranteedLocalRefs.
bool setTextField(Vm& vm, jobject record, jclass recordClass, const char* fieldName, const char* text) {
    if (text == nullptr) return true;
    jstring value = vm.newStringUTF(text);
    if (value == nullptr) return false;
    jfieldID field = vm.getFieldID(recordClass, fieldName, "Ljava/lang/String;");
    if (field == nullptr) return false;
    vm.setObjectField(record, field, value);
    return true;
}

}  // namespace

// CatLibObj.kxCatGetLibObj(long element) -> boolean: false when a needed field could not be set
JNIEXPORT jboolean JNICALL Java_COM_quorvel_ryl_CatLibObj_kxCatGetLibObj(JNIEnv* env, jobject jThis, jlong jElement) {
    Vm vm(env);
    jclass recordClass = vm.getObjectClass(jThis);
    const char* library = nullptr;
    const char* cell = nullptr;
    const char* view = nullptr;
    const char* file = nullptr;
    int status = kxCatInspectElem(toPointer(jElement), &library, &cell, &view, &file, nullptr);
    // The record is still filled from whatever the engine stored.
    if (status != 0) writeDiagnosticLine("Java_COM_quorvel_ryl_CatLibObj_kxCatGetLibObj failed.\n");

    bool filled = setTextField(vm, jThis, recordClass, "libString", library) &&
                  setTextField(vm, jThis, recordClass, "cellString", cell) &&
                  setTextField(vm, jThis, recordClass, "viewString", view) &&
                  setTextField(vm, jThis, recordClass, "fileString", file);
    return truthOf(filled);
}
