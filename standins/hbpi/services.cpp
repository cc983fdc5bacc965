// hbpiServices: initialisation and categories, over the shared model.
#include "hbpi.h"
#include "model.h"

extern "C" {

// Exports the category calls with C linkage and passes their arguments unchanged to hbpi_model,
// where the checks, the lock and the state are. Initialisation has to come first, as it sets the
// namespace in which libraries are looked up. A category is then opened, edited through its
// handle, saved and closed.
unsigned char hbInitPIWithNamespace(int32_t* argc, char** argv, const char* nameSpace) {
    return hbpi_model::initialise(argc, argv, nameSpace);
}

// The first text is the library and the second the category; with a handle given, the library may
// be null.
void* hbCatOpenEx(void* handle, const char* first, const char* second, int32_t mode) {
    return hbpi_model::openCategory(handle, first, second, mode);
}

void* hbCatFindCat(void* handle, const char* first, const char* second) {
    return hbpi_model::findCategory(handle, first, second);
}

int32_t hbCatGetRoLibCatList(const char*** list) { return hbpi_model::listReadOnlyLibraryCategories(list); }

unsigned char hbCatGetLibCats(void* handle, const char*** list) {
    return hbpi_model::listLibraryCategories(handle, list);
}

unsigned char hbCatGetCellsNotInCat(void* handle, const char*** list) {
    return hbpi_model::listCellsInNoCategory(handle, list);
}

int hbCatSave(void* category) { return hbpi_model::saveCategory(category); }

int hbCatRemove(void* category) { return hbpi_model::removeCategory(category); }

int hbCatClose(void* category) { return hbpi_model::closeCategory(category); }

// The value becomes the member's kind.
unsigned char hbCatAddItem(void* category, const char* item, int32_t value) {
    return hbpi_model::addItem(category, item, value);
}

unsigned char hbCatSubItem(void* category, const char* item) { return hbpi_model::subItem(category, item); }

const char* hbCatGetCatName(void* category) { return hbpi_model::categoryName(category); }

// The handle comes second here, unlike in the neighbouring calls.
int32_t hbCatIsObjInCat(const char* object, void* category) { return hbpi_model::countMembersNamed(object, category); }

unsigned char hbCatGetCatMembers(void* category, MemberEntry** members) {
    return hbpi_model::listMembers(category, members);
}

}  // extern "C"
