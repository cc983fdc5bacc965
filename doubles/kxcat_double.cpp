// Recording double of the category-file engine: every operation records its call and answers
// what the test scripted. No logic beyond that.
#include "kxcat.h"

#include "recorder.h"

extern "C" {


int kxCatInit(void* reserved1, void* reserved2, const char* text, void* handle, void** set) {
    rig::record(rig::callOf("kxCatInit", {rig::reservedOf(reserved1), rig::reservedOf(reserved2), rig::textOf(text), rig::handleOf(handle), rig::outOf(set)}));
    const rig::Reply reply = rig::takeReply("kxCatInit");
    rig::applyOut(reply, 0, set);
    return rig::intResultOf(reply);
}

int kxCatFreeHandle(void* handle) {
    rig::record(rig::callOf("kxCatFreeHandle", {rig::handleOf(handle)}));
    const rig::Reply reply = rig::takeReply("kxCatFreeHandle");
    return rig::intResultOf(reply);
}

int kxCatSave(void* set, const char* first, const char* second) {
    rig::record(rig::callOf("kxCatSave", {rig::handleOf(set), rig::textOf(first), rig::textOf(second)}));
    const rig::Reply reply = rig::takeReply("kxCatSave");
    return rig::intResultOf(reply);
}

int kxCatAddCatFile(void* set, const char* first, const char* second, void** file) {
    rig::record(rig::callOf("kxCatAddCatFile", {rig::handleOf(set), rig::textOf(first), rig::textOf(second), rig::outOf(file)}));
    const rig::Reply reply = rig::takeReply("kxCatAddCatFile");
    rig::applyOut(reply, 0, file);
    return rig::intResultOf(reply);
}

int kxCatIsModified(void* set) {
    rig::record(rig::callOf("kxCatIsModified", {rig::handleOf(set)}));
    const rig::Reply reply = rig::takeReply("kxCatIsModified");
    return rig::intResultOf(reply);
}

int kxCatNeedRefresh(void* set) {
    rig::record(rig::callOf("kxCatNeedRefresh", {rig::handleOf(set)}));
    const rig::Reply reply = rig::takeReply("kxCatNeedRefresh");
    return rig::intResultOf(reply);
}

int kxCatIsFileReadOnly(void* file) {
    rig::record(rig::callOf("kxCatIsFileReadOnly", {rig::handleOf(file)}));
    const rig::Reply reply = rig::takeReply("kxCatIsFileReadOnly");
    return rig::intResultOf(reply);
}

int kxCatAppendFileList(void* set, const char* const* table, int flag) {
    rig::record(rig::callOf("kxCatAppendFileList", {rig::handleOf(set), rig::listOf(table), rig::decimalOf(flag)}));
    const rig::Reply reply = rig::takeReply("kxCatAppendFileList");
    return rig::intResultOf(reply);
}

int kxCatSetFileList(void* set, const char* const* table) {
    rig::record(rig::callOf("kxCatSetFileList", {rig::handleOf(set), rig::listOf(table)}));
    const rig::Reply reply = rig::takeReply("kxCatSetFileList");
    return rig::intResultOf(reply);
}

int kxCatInspectFile(void* file, const char** path, const char** libraryName) {
    rig::record(rig::callOf("kxCatInspectFile", {rig::handleOf(file), rig::outOf(path), rig::outOf(libraryName)}));
    const rig::Reply reply = rig::takeReply("kxCatInspectFile");
    rig::applyOut(reply, 0, path);
    rig::applyOut(reply, 1, libraryName);
    return rig::intResultOf(reply);
}

int kxCatInspectCat(void* category, const char** name, void* reserved3, void* reserved4, void* reserved5, void* reserved6) {
    rig::record(rig::callOf("kxCatInspectCat", {rig::handleOf(category), rig::outOf(name), rig::reservedOf(reserved3), rig::reservedOf(reserved4), rig::reservedOf(reserved5), rig::reservedOf(reserved6)}));
    const rig::Reply reply = rig::takeReply("kxCatInspectCat");
    rig::applyOut(reply, 0, name);
    return rig::intResultOf(reply);
}

const char* kxCatGetHierCatName(void* category) {
    rig::record(rig::callOf("kxCatGetHierCatName", {rig::handleOf(category)}));
    const rig::Reply reply = rig::takeReply("kxCatGetHierCatName");
    return static_cast<const char*>(rig::handleResultOf(reply));
}

int kxCatInspectInclude(void* include, void** file) {
    rig::record(rig::callOf("kxCatInspectInclude", {rig::handleOf(include), rig::outOf(file)}));
    const rig::Reply reply = rig::takeReply("kxCatInspectInclude");
    rig::applyOut(reply, 0, file);
    return rig::intResultOf(reply);
}

int kxCatInspectLink(void* link, const char** name, void** category) {
    rig::record(rig::callOf("kxCatInspectLink", {rig::handleOf(link), rig::outOf(name), rig::outOf(category)}));
    const rig::Reply reply = rig::takeReply("kxCatInspectLink");
    rig::applyOut(reply, 0, name);
    rig::applyOut(reply, 1, category);
    return rig::intResultOf(reply);
}

int kxCatInspectProp(void* property, const char** name, const char** value, void** file) {
    rig::record(rig::callOf("kxCatInspectProp", {rig::handleOf(property), rig::outOf(name), rig::outOf(value), rig::outOf(file)}));
    const rig::Reply reply = rig::takeReply("kxCatInspectProp");
    rig::applyOut(reply, 0, name);
    rig::applyOut(reply, 1, value);
    rig::applyOut(reply, 2, file);
    return rig::intResultOf(reply);
}

int kxCatInspectElem(void* element, const char** library, const char** cell, const char** view, const char** file, void* reserved) {
    rig::record(rig::callOf("kxCatInspectElem", {rig::handleOf(element), rig::outOf(library), rig::outOf(cell), rig::outOf(view), rig::outOf(file), rig::reservedOf(reserved)}));
    const rig::Reply reply = rig::takeReply("kxCatInspectElem");
    rig::applyOut(reply, 0, library);
    rig::applyOut(reply, 1, cell);
    rig::applyOut(reply, 2, view);
    rig::applyOut(reply, 3, file);
    return rig::intResultOf(reply);
}

void* kxCatGetIter(void* first, int value, void* second, void* third, void* reserved) {
    rig::record(rig::callOf("kxCatGetIter", {rig::handleOf(first), rig::decimalOf(value), rig::handleOf(second), rig::handleOf(third), rig::reservedOf(reserved)}));
    const rig::Reply reply = rig::takeReply("kxCatGetIter");
    return rig::handleResultOf(reply);
}

void* kxCatIterNext(void* iterator) {
    rig::record(rig::callOf("kxCatIterNext", {rig::handleOf(iterator)}));
    const rig::Reply reply = rig::takeReply("kxCatIterNext");
    return rig::handleResultOf(reply);
}

int kxCatFreeIter(void* iterator) {
    rig::record(rig::callOf("kxCatFreeIter", {rig::handleOf(iterator)}));
    const rig::Reply reply = rig::takeReply("kxCatFreeIter");
    return rig::intResultOf(reply);
}

int kxCatGetSpecType(void* handle) {
    rig::record(rig::callOf("kxCatGetSpecType", {rig::handleOf(handle)}));
    const rig::Reply reply = rig::takeReply("kxCatGetSpecType");
    return rig::intResultOf(reply);
}

void* kxCatGetParent(void* handle) {
    rig::record(rig::callOf("kxCatGetParent", {rig::handleOf(handle)}));
    const rig::Reply reply = rig::takeReply("kxCatGetParent");
    return rig::handleResultOf(reply);
}

void* kxCatFindCat(void* first, void* second, const char* name) {
    rig::record(rig::callOf("kxCatFindCat", {rig::handleOf(first), rig::handleOf(second), rig::textOf(name)}));
    const rig::Reply reply = rig::takeReply("kxCatFindCat");
    return rig::handleResultOf(reply);
}

int kxCatAddCat(void* first, void* second, const char* name, void** category) {
    rig::record(rig::callOf("kxCatAddCat", {rig::handleOf(first), rig::handleOf(second), rig::textOf(name), rig::outOf(category)}));
    const rig::Reply reply = rig::takeReply("kxCatAddCat");
    rig::applyOut(reply, 0, category);
    return rig::intResultOf(reply);
}

int kxCatRemoveCat(void* first, void* second, int flag) {
    rig::record(rig::callOf("kxCatRemoveCat", {rig::handleOf(first), rig::handleOf(second), rig::decimalOf(flag)}));
    const rig::Reply reply = rig::takeReply("kxCatRemoveCat");
    return rig::intResultOf(reply);
}

int kxCatAddElem(void* first, void* second, const char* library, const char* cell, const char* view, const char* file, void** element) {
    rig::record(rig::callOf("kxCatAddElem", {rig::handleOf(first), rig::handleOf(second), rig::textOf(library), rig::textOf(cell), rig::textOf(view), rig::textOf(file), rig::outOf(element)}));
    const rig::Reply reply = rig::takeReply("kxCatAddElem");
    rig::applyOut(reply, 0, element);
    return rig::intResultOf(reply);
}

int kxCatRemoveElem(void* first, void* second) {
    rig::record(rig::callOf("kxCatRemoveElem", {rig::handleOf(first), rig::handleOf(second)}));
    const rig::Reply reply = rig::takeReply("kxCatRemoveElem");
    return rig::intResultOf(reply);
}

int kxCatAddProp(void* first, void* second, const char* name, const char* value) {
    rig::record(rig::callOf("kxCatAddProp", {rig::handleOf(first), rig::handleOf(second), rig::textOf(name), rig::textOf(value)}));
    const rig::Reply reply = rig::takeReply("kxCatAddProp");
    return rig::intResultOf(reply);
}

int kxCatRemoveProp(void* property) {
    rig::record(rig::callOf("kxCatRemoveProp", {rig::handleOf(property)}));
    const rig::Reply reply = rig::takeReply("kxCatRemoveProp");
    return rig::intResultOf(reply);
}

int kxCatAddInclude(void* first, const char* path) {
    rig::record(rig::callOf("kxCatAddInclude", {rig::handleOf(first), rig::textOf(path)}));
    const rig::Reply reply = rig::takeReply("kxCatAddInclude");
    return rig::intResultOf(reply);
}

int kxCatRemoveInclude(void* first, void* second) {
    rig::record(rig::callOf("kxCatRemoveInclude", {rig::handleOf(first), rig::handleOf(second)}));
    const rig::Reply reply = rig::takeReply("kxCatRemoveInclude");
    return rig::intResultOf(reply);
}

int kxCatAddLink(void* first, void* second, const char* name, void* third) {
    rig::record(rig::callOf("kxCatAddLink", {rig::handleOf(first), rig::handleOf(second), rig::textOf(name), rig::handleOf(third)}));
    const rig::Reply reply = rig::takeReply("kxCatAddLink");
    return rig::intResultOf(reply);
}

int kxCatRemoveLink(void* first, void* second) {
    rig::record(rig::callOf("kxCatRemoveLink", {rig::handleOf(first), rig::handleOf(second)}));
    const rig::Reply reply = rig::takeReply("kxCatRemoveLink");
    return rig::intResultOf(reply);
}

}  // extern "C"
