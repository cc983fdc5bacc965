#include "file_table.h"

#include <cstdlib>
#include <cstring>

#include "texts.h"

FileTable::FileTable(Vm& vm, jobjectArray names) : entries_(fixed_) {
    const jsize count = vm.getArrayLength(names);
    jsize capacity = kFileListSlots;
    if (count >= kFileListSlots) {
        void* grown = std::malloc((static_cast<size_t>(count) + 1) * sizeof(char*));
        if (grown != nullptr) {
            entries_ = static_cast<char**>(grown);
            capacity = count + 1;
        }
    }

    // Each element read is a new local reference, and nothing else is held beside them.
    const bool dropsReferences = count > kGuaranteedLocalRefs;
    jsize copied = 0;
    for (jsize index = 0; index < count && copied < capacity - 1; ++index) {
        jstring name = static_cast<jstring>(vm.getObjectArrayElement(names, index));
        if (name == nullptr) break;
        const char* bytes = vm.getStringUTFChars(name);
        if (bytes == nullptr) break;
        char* copy = runtimeStrdup(bytes);
        vm.releaseStringUTFChars(name, bytes);
        if (dropsReferences) vm.deleteLocalRef(name);
        if (copy == nullptr) break;
        entries_[copied++] = copy;
    }
    entries_[copied] = nullptr;
}

void FileTable::freeCopies() {
    if (entries_ == nullptr) return;
    for (char** entry = entries_; *entry != nullptr; ++entry) std::free(*entry);
    if (entries_ != fixed_) std::free(entries_);
    entries_ = nullptr;
}
