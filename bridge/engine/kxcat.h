// The category-file engine (kxCat), declared as this library calls it. Its operations are also
// listed, one a line, in kxCat.operations beside this file, from which the build writes every
// list of exports and imports; a test keeps the two in step.
//
// Every operation is a plain C function with the platform's default calling convention,
// imported by its undecorated name. Handles are engine pointers the library never looks into.
// Text passed in lives only for the call; text and handles handed out stay the engine's.
// A status is 0 for success and anything else for failure.
#ifndef RIZA_RA_BRIDGE_ENGINE_KXCAT_H
#define RIZA_RA_BRIDGE_ENGINE_KXCAT_H

#ifdef __cplusplus
extern "C" {
#endif

// Sets and files
int kxCatInit(void* reserved1, void* reserved2, const char* text, void* handle, void** set);
int kxCatFreeHandle(void* handle);
int kxCatSave(void* set, const char* first, const char* second);
int kxCatAddCatFile(void* set, const char* first, const char* second, void** file);
int kxCatIsModified(void* set);
int kxCatNeedRefresh(void* set);
int kxCatIsFileReadOnly(void* file);
// The table is a null-terminated list of file names; the low byte of the result is a truth value.
int kxCatAppendFileList(void* set, const char* const* table, int flag);
int kxCatSetFileList(void* set, const char* const* table);
// Exactly one of path and libraryName is asked for; the other is null.
int kxCatInspectFile(void* file, const char** path, const char** libraryName);

// Reading and iteration
int kxCatInspectCat(void* category, const char** name, void* reserved3, void* reserved4, void* reserved5,
                    void* reserved6);
const char* kxCatGetHierCatName(void* category);
int kxCatInspectInclude(void* include, void** file);
int kxCatInspectLink(void* link, const char** name, void** category);
int kxCatInspectProp(void* property, const char** name, const char** value, void** file);
int kxCatInspectElem(void* element, const char** library, const char** cell, const char** view, const char** file,
                     void* reserved);
void* kxCatGetIter(void* first, int value, void* second, void* third, void* reserved);
void* kxCatIterNext(void* iterator);
int kxCatFreeIter(void* iterator);
int kxCatGetSpecType(void* handle);
void* kxCatGetParent(void* handle);
void* kxCatFindCat(void* first, void* second, const char* name);

// Editing
int kxCatAddCat(void* first, void* second, const char* name, void** category);
int kxCatRemoveCat(void* first, void* second, int flag);
int kxCatAddElem(void* first, void* second, const char* library, const char* cell, const char* view, const char* file,
                 void** element);
int kxCatRemoveElem(void* first, void* second);
int kxCatAddProp(void* first, void* second, const char* name, const char* value);
int kxCatRemoveProp(void* property);
int kxCatAddInclude(void* first, const char* path);
int kxCatRemoveInclude(void* first, void* second);
int kxCatAddLink(void* first, void* second, const char* name, void* third);
int kxCatRemoveLink(void* first, void* second);

#ifdef __cplusplus
}
#endif

#endif
