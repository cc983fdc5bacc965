// The cell-library services, declared as this library calls them: hbpiServices (initialisation
// and categories) and hbpi (cell-library objects). Each library's operations are also listed,
// one a line, in hbpiServices.operations and hbpi.operations beside this file, from which the
// build writes every list of exports and imports; a test keeps the two in step.
//
// Plain C functions with the platform's default calling convention, imported by their
// undecorated names. Text passed in is the caller's and lives only for the call. A truth value is
// non-zero for success; where the services answer in one byte, the result is declared as one
// byte so that only that byte is read. Name lists and member lists handed out after success are
// malloc'd arrays that the caller frees; the names in them stay the services'.
#ifndef RIZA_RA_CELLLIB_SERVICES_HBPI_H
#define RIZA_RA_CELLLIB_SERVICES_HBPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// A member of a category; a list of them ends at the first entry whose name is null.
typedef struct MemberEntry {
    int32_t kind;
    const char* name;
} MemberEntry;

enum { MEMBER_KIND_CELL = 1, MEMBER_KIND_CATEGORY = 2 };

// hbpiServices: initialisation and categories
unsigned char hbInitPIWithNamespace(int32_t* argc, char** argv, const char* nameSpace);
void* hbCatOpenEx(void* handle, const char* first, const char* second, int32_t mode);
void* hbCatFindCat(void* handle, const char* first, const char* second);
int32_t hbCatGetRoLibCatList(const char*** list);
unsigned char hbCatGetLibCats(void* handle, const char*** list);
unsigned char hbCatGetCellsNotInCat(void* handle, const char*** list);
int hbCatSave(void* category);
int hbCatRemove(void* category);
int hbCatClose(void* category);
unsigned char hbCatAddItem(void* category, const char* item, int32_t value);
unsigned char hbCatSubItem(void* category, const char* item);
const char* hbCatGetCatName(void* category);
int32_t hbCatIsObjInCat(const char* object, void* category);
unsigned char hbCatGetCatMembers(void* category, MemberEntry** members);

// hbpi: cell-library objects
void* hbGetObj(const char* first, const char* second, const char* third, const char* fourth, int32_t value,
               const char* sixth);
int hbReleaseObj(void* object);

#ifdef __cplusplus
}
#endif

#endif
