// The one shared state behind the two cell-library stand-ins: namespaces, libraries, cells,
// stored categories, live cell-library objects and open categories. hbpiServices and hbpi are
// thin exported shells over these functions, so both see the same objects. The stand-ins'
// README gives the model; every function takes the one lock and fails with 0 / null.
#ifndef RIZA_RA_STANDINS_HBPI_MODEL_H
#define RIZA_RA_STANDINS_HBPI_MODEL_H

#include <cstdint>

#include "hbpi.h"

#if defined(_WIN32)
#define HBPI_MODEL_API
#else
#define HBPI_MODEL_API __attribute__((visibility("default")))
#endif

namespace hbpi_model {

// hbGetObj's 32-bit value
enum : std::int32_t {
    kCreateMissing = 1,  // create the missing library, cell and view (needs mode "w")
    kFreezeLibrary = 2,  // make the library read-only from now on (needs mode "r")
};

// hbCatOpenEx's mode
enum : std::int32_t {
    kOpenRead = 0,    // existing category, read-only
    kOpenEdit = 1,    // existing category, writable
    kOpenCreate = 2,  // writable; an empty category when none is stored yet
};

HBPI_MODEL_API unsigned char initialise(std::int32_t* argc, char** argv, const char* nameSpace);

HBPI_MODEL_API void* getObject(const char* library, const char* cell, const char* view, const char* file,
                               std::int32_t flags, const char* mode);
HBPI_MODEL_API int releaseObject(void* object);

HBPI_MODEL_API void* openCategory(void* object, const char* library, const char* category, std::int32_t mode);
HBPI_MODEL_API void* findCategory(void* object, const char* library, const char* category);
HBPI_MODEL_API int saveCategory(void* category);
HBPI_MODEL_API int removeCategory(void* category);
HBPI_MODEL_API int closeCategory(void* category);

HBPI_MODEL_API unsigned char addItem(void* category, const char* item, std::int32_t kind);
HBPI_MODEL_API unsigned char subItem(void* category, const char* item);
HBPI_MODEL_API const char* categoryName(void* category);
HBPI_MODEL_API std::int32_t countMembersNamed(const char* object, void* category);
HBPI_MODEL_API unsigned char listMembers(void* category, MemberEntry** members);

HBPI_MODEL_API std::int32_t listReadOnlyLibraryCategories(const char*** list);
HBPI_MODEL_API unsigned char listLibraryCategories(void* object, const char*** list);
HBPI_MODEL_API unsigned char listCellsInNoCategory(void* object, const char*** list);

}  // namespace hbpi_model

#endif
