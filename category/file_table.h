// The table of file names handed to the engine's file-list operations.
#ifndef RIZA_RA_CATEGORY_FILE_TABLE_H
#define RIZA_RA_CATEGORY_FILE_TABLE_H

#include <jni.h>

#include "vm.h"

// The slots of the fixed table, the terminator's included.
constexpr jsize kFileListSlots = 1024;

// A null-terminated list of strdup copies of the names in a String[], owned by one call.
//
// Lists of up to kFileListSlots - 1 names live in a fixed table; a longer list gets a table of
// its own length, and if that cannot be allocated, its first kFileListSlots - 1 names are used.
// Filling stops at the first null element, the first element the VM will not lend and the first
// copy that cannot be made; the engine gets the names before it.
class FileTable {
public:
    FileTable(Vm& vm, jobjectArray names);
    FileTable(const FileTable&) = delete;
    FileTable& operator=(const FileTable&) = delete;
    ~FileTable() { freeCopies(); }

    const char* const* entries() const { return entries_; }
    // Frees each copy from the first entry up to the terminator; does nothing the second time.
    void freeCopies();

private:
    char* fixed_[kFileListSlots];
    char** entries_;
};

#endif
