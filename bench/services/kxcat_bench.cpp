// The category-file engine as the benchmarks need it: every operation answers at once with a
// fixed value, so that a measured call costs the crossing and the conversions and nothing else.
// The bridge, the floor natives and the JNA and FFM variants all call these same functions.
#include "kxcat.h"

#include <cstdint>
#include <cstdlib>

#include "bench_services.h"

namespace {

// Texts handed out stay the engine's, so they live for the whole run.
const char kCategoryName[] = "bench_category_01";
const char kLibrary[] = "benchLib";
const char kCell[] = "cell_a_0001";
const char kView[] = "layout";
const char kFile[] = "/bench/benchLib/cell_a_0001/layout/layout.oa";

void* const kSomeObject = reinterpret_cast<void*>(0x1000);
// The one category whose inspection fails; its name is stored all the same.
void* const kFailingObject = reinterpret_cast<void*>(BENCH_FAILING_HANDLE);

}  // namespace

extern "C" {

void* benchEcho(void* handle) { return handle; }

int kxCatInit(void*, void*, const char*, void*, void** set) {
    *set = kSomeObject;
    return 0;
}
int kxCatFreeHandle(void*) { return 0; }
int kxCatSave(void*, const char*, const char*) { return 0; }
int kxCatAddCatFile(void*, const char*, const char*, void** file) {
    *file = kSomeObject;
    return 0;
}
int kxCatIsModified(void*) { return 1; }
int kxCatNeedRefresh(void*) { return 0; }
int kxCatIsFileReadOnly(void*) { return 0; }

// The list is walked as an engine taking it over would walk it.
int kxCatAppendFileList(void*, const char* const* table, int) {
    int count = 0;
    while (table[count] != nullptr) ++count;
    return count > 0 ? 1 : 0;
}
int kxCatSetFileList(void*, const char* const* table) {
    int count = 0;
    while (table[count] != nullptr) ++count;
    return count > 0 ? 1 : 0;
}

int kxCatInspectFile(void*, const char** path, const char** libraryName) {
    if (path != nullptr) *path = kFile;
    if (libraryName != nullptr) *libraryName = kLibrary;
    return 0;
}
int kxCatInspectCat(void* category, const char** name, void*, void*, void*, void*) {
    *name = kCategoryName;
    return category == kFailingObject ? 1 : 0;
}
const char* kxCatGetHierCatName(void*) { return kCategoryName; }
int kxCatInspectInclude(void*, void** file) {
    *file = kSomeObject;
    return 0;
}
int kxCatInspectLink(void*, const char** name, void** category) {
    if (name != nullptr) *name = kCategoryName;
    if (category != nullptr) *category = kSomeObject;
    return 0;
}
int kxCatInspectProp(void*, const char** name, const char** value, void** file) {
    if (name != nullptr) *name = kCategoryName;
    if (value != nullptr) *value = kCell;
    if (file != nullptr) *file = kSomeObject;
    return 0;
}
int kxCatInspectElem(void*, const char** library, const char** cell, const char** view, const char** file, void*) {
    *library = kLibrary;
    *cell = kCell;
    *view = kView;
    *file = kFile;
    return 0;
}
// The object an iterator walks is read as the number of elements it yields, as a category handle
// of the cell-library services is read as its number of members; the iterator is a countdown.
void* kxCatGetIter(void* object, int, void*, void*, void*) {
    auto* remaining = static_cast<std::uintptr_t*>(std::malloc(sizeof(std::uintptr_t)));
    if (remaining != nullptr) *remaining = reinterpret_cast<std::uintptr_t>(object);
    return remaining;
}
void* kxCatIterNext(void* iterator) {
    auto* remaining = static_cast<std::uintptr_t*>(iterator);
    if (remaining == nullptr || *remaining == 0) return nullptr;
    --*remaining;
    return kSomeObject;
}
int kxCatFreeIter(void* iterator) {
    std::free(iterator);
    return 0;
}
int kxCatGetSpecType(void*) { return 1; }
void* kxCatGetParent(void*) { return kSomeObject; }

// Reads the name as a lookup would begin to, so that it must really be there.
void* kxCatFindCat(void* first, void*, const char* name) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    return first;
}

int kxCatAddCat(void*, void*, const char*, void** category) {
    *category = kSomeObject;
    return 0;
}
int kxCatRemoveCat(void*, void*, int) { return 0; }
int kxCatAddElem(void*, void*, const char*, const char*, const char*, const char*, void** element) {
    *element = kSomeObject;
    return 0;
}
int kxCatRemoveElem(void*, void*) { return 0; }
int kxCatAddProp(void*, void*, const char*, const char*) { return 0; }
int kxCatRemoveProp(void*) { return 0; }
int kxCatAddInclude(void*, const char*) { return 0; }
int kxCatRemoveInclude(void*, void*) { return 0; }
int kxCatAddLink(void*, void*, const char*, void*) { return 0; }
int kxCatRemoveLink(void*, void*) { return 0; }

}  // extern "C"
