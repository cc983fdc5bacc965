// The cell-library services as the benchmarks need them. A category handle is read as the number
// of member cells to hand out, so one service serves every list length; every other operation
// answers at once with a fixed value.
#include "hbpi.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_services.h"

namespace {

const char kCategoryName[] = "bench_category_01";

// One distinct name per member, made once and kept for the whole run, as a service keeps its
// own names. Long enough for the longest list the benchmarks ask for.
constexpr std::size_t kMostMembers = 1000000;

const std::vector<const char*>& memberNames() {
    static const std::vector<const char*> names = [] {
        std::vector<const char*> made(kMostMembers);
        char* text = static_cast<char*>(std::malloc(kMostMembers * 12));
        for (std::size_t index = 0; index < kMostMembers; ++index) {
            char* name = text + index * 12;
            std::snprintf(name, 12, "cell_%06zu", index);
            made[index] = name;
        }
        return made;
    }();
    return names;
}

}  // namespace

extern "C" {

unsigned char hbInitPIWithNamespace(int32_t*, char**, const char*) { return 1; }
void* hbCatOpenEx(void* handle, const char*, const char*, int32_t) { return handle; }
void* hbCatFindCat(void* handle, const char*, const char*) { return handle; }

int32_t hbCatGetRoLibCatList(const char*** list) {
    *list = static_cast<const char**>(std::calloc(1, sizeof(const char*)));
    return *list != nullptr ? 1 : 0;
}
unsigned char hbCatGetLibCats(void*, const char*** list) {
    *list = static_cast<const char**>(std::calloc(1, sizeof(const char*)));
    return *list != nullptr ? 1 : 0;
}
unsigned char hbCatGetCellsNotInCat(void*, const char*** list) {
    *list = static_cast<const char**>(std::calloc(1, sizeof(const char*)));
    return *list != nullptr ? 1 : 0;
}

int hbCatSave(void*) { return 1; }
int hbCatRemove(void*) { return 1; }
int hbCatClose(void*) { return 1; }
unsigned char hbCatAddItem(void*, const char* item, int32_t) { return item != nullptr ? 1 : 0; }
unsigned char hbCatSubItem(void*, const char* item) { return item != nullptr ? 1 : 0; }
const char* hbCatGetCatName(void*) { return kCategoryName; }
int32_t hbCatIsObjInCat(const char* object, void*) { return object != nullptr ? 1 : 0; }

// A fresh malloc'd list of as many members as the handle says, which the caller frees: all cells,
// or categories and cells by turns when the handle carries BENCH_MIXED_MEMBERS.
unsigned char hbCatGetCatMembers(void* category, MemberEntry** members) {
    const auto value = reinterpret_cast<std::uintptr_t>(category);
    const bool mixed = (value & BENCH_MIXED_MEMBERS) != 0;
    const std::size_t count = static_cast<std::size_t>(value & ~std::uintptr_t{BENCH_MIXED_MEMBERS});
    if (count > kMostMembers) return 0;
    const std::vector<const char*>& names = memberNames();
    MemberEntry* list = static_cast<MemberEntry*>(std::malloc((count + 1) * sizeof(MemberEntry)));
    if (list == nullptr) return 0;
    for (std::size_t index = 0; index < count; ++index) {
        list[index].kind = mixed && index % 2 == 0 ? MEMBER_KIND_CATEGORY : MEMBER_KIND_CELL;
        list[index].name = names[index];
    }
    list[count].kind = 0;
    list[count].name = nullptr;
    *members = list;
    return 1;
}

}  // extern "C"
