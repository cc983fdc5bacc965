#include "string_array.h"

#include "diagnostics.h"

namespace {

jsize countEntries(const char* const* list) {
    jsize count = 0;
    while (list[count] != nullptr) ++count;
    return count;
}

}  // namespace

jobjectArray sMkJavaStringArray(Vm& vm, const char* const* list) {
    if (list == nullptr) return nullptr;

    jclass stringClass = vm.findClass("java/lang/String");
    if (stringClass == nullptr) {
        writeDiagnosticLine("sMkJavaStringArray FindClass(String) returns NULL\n");
        return nullptr;
    }
    const jsize count = countEntries(list);
    jstring empty = vm.newStringUTF("");
    if (empty == nullptr) {
        writeDiagnosticLine("sMkJavaStringArray NewStingUTF(\"\") returns NULL\n");
        return nullptr;
    }
    jobjectArray array = vm.newObjectArray(count, stringClass, empty);
    if (array == nullptr) {
        writeDiagnosticLine("sMkJavaStringArray NewObjectArray returns NULL\n");
        return nullptr;
    }
    // The class, the empty string and the array are held beside the elements' references.
    const bool dropsReferences = count > kGuaranteedLocalRefs - 3;
    if (dropsReferences) vm.deleteLocalRef(empty);

    // A String the VM will not make ends the filling; the rest keep the empty string.
    for (jsize index = 0; index < count; ++index) {
        jstring element = vm.newStringUTF(list[index]);
        if (element == nullptr) break;
        vm.setObjectArrayElement(array, index, element);
        if (dropsReferences) vm.deleteLocalRef(element);
    }
    return array;
}
