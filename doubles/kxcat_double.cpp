// Recording double of the category-file engine: every operation records its call and answers
// what the test scripted. No logic beyond that.
#include "kxcat.h"

#include "recorder.h"

extern "C" {

int kxCatInit(void* reserved1, void* reserved2, const char* text, void* handle, void** set) {
    rig::recordCall("kxCatInit", {rig::arg::reserved(reserved1), rig::arg::reserved(reserved2), rig::arg::text(text),
                                  rig::arg::handle(handle), rig::arg::out(set)});
    const rig::Reply& reply = rig::takeReply("kxCatInit");
    rig::applyOut(reply, 0, set);
    return rig::intResultOf(reply);
}

int kxCatFreeHandle(void* handle) {
    rig::recordCall("kxCatFreeHandle", {rig::arg::handle(handle)});
    const rig::Reply& reply = rig::takeReply("kxCatFreeHandle");
    return rig::intResultOf(reply);
}

int kxCatSave(void* set, const char* first, const char* second) {
    rig::recordCall("kxCatSave", {rig::arg::handle(set), rig::arg::text(first), rig::arg::text(second)});
    const rig::Reply& reply = rig::takeReply("kxCatSave");
    return rig::intResultOf(reply);
}

int kxCatAddCatFile(void* set, const char* first, const char* second, void** file) {
    rig::recordCall("kxCatAddCatFile",
                    {rig::arg::handle(set), rig::arg::text(first), rig::arg::text(second), rig::arg::out(file)});
    const rig::Reply& reply = rig::takeReply("kxCatAddCatFile");
    rig::applyOut(reply, 0, file);
    return rig::intResultOf(reply);
}

int kxCatIsModified(void* set) {
    rig::recordCall("kxCatIsModified", {rig::arg::handle(set)});
    const rig::Reply& reply = rig::takeReply("kxCatIsModified");
    return rig::intResultOf(reply);
}

int kxCatNeedRefresh(void* set) {
    rig::recordCall("kxCatNeedRefresh", {rig::arg::handle(set)});
    const rig::Reply& reply = rig::takeReply("kxCatNeedRefresh");
    return rig::intResultOf(reply);
}

int kxCatIsFileReadOnly(void* file) {
    rig::recordCall("kxCatIsFileReadOnly", {rig::arg::handle(file)});
    const rig::Reply& reply = rig::takeReply("kxCatIsFileReadOnly");
    return rig::intResultOf(reply);
}

int kxCatAppendFileList(void* set, const char* const* table, int flag) {
    rig::recordCall("kxCatAppendFileList", {rig::arg::handle(set), rig::arg::table(table), rig::arg::decimal(flag)});
    const rig::Reply& reply = rig::takeReply("kxCatAppendFileList");
    return rig::intResultOf(reply);
}

int kxCatSetFileList(void* set, const char* const* table) {
    rig::recordCall("kxCatSetFileList", {rig::arg::handle(set), rig::arg::table(table)});
    const rig::Reply& reply = rig::takeReply("kxCatSetFileList");
    return rig::intResultOf(reply);
}

int kxCatInspectFile(void* file, const char** path, const char** libraryName) {
    rig::recordCall("kxCatInspectFile", {rig::arg::handle(file), rig::arg::out(path), rig::arg::out(libraryName)});
    const rig::Reply& reply = rig::takeReply("kxCatInspectFile");
    rig::applyOut(reply, 0, path);
    rig::applyOut(reply, 1, libraryName);
    return rig::intResultOf(reply);
}

int kxCatInspectCat(void* category, const char** name, void* reserved3, void* reserved4, void* reserved5,
                    void* reserved6) {
    rig::recordCall("kxCatInspectCat",
                    {rig::arg::handle(category), rig::arg::out(name), rig::arg::reserved(reserved3),
                     rig::arg::reserved(reserved4), rig::arg::reserved(reserved5), rig::arg::reserved(reserved6)});
    const rig::Reply& reply = rig::takeReply("kxCatInspectCat");
    rig::applyOut(reply, 0, name);
    return rig::intResultOf(reply);
}

const char* kxCatGetHierCatName(void* category) {
    rig::recordCall("kxCatGetHierCatName", {rig::arg::handle(category)});
    const rig::Reply& reply = rig::takeReply("kxCatGetHierCatName");
    return static_cast<const char*>(rig::handleResultOf(reply));
}

int kxCatInspectInclude(void* include, void** file) {
    rig::recordCall("kxCatInspectInclude", {rig::arg::handle(include), rig::arg::out(file)});
    const rig::Reply& reply = rig::takeReply("kxCatInspectInclude");
    rig::applyOut(reply, 0, file);
    return rig::intResultOf(reply);
}

int kxCatInspectLink(void* link, const char** name, void** category) {
    rig::recordCall("kxCatInspectLink", {rig::arg::handle(link), rig::arg::out(name), rig::arg::out(category)});
    const rig::Reply& reply = rig::takeReply("kxCatInspectLink");
    rig::applyOut(reply, 0, name);
    rig::applyOut(reply, 1, category);
    return rig::intResultOf(reply);
}

int kxCatInspectProp(void* property, const char** name, const char** value, void** file) {
    rig::recordCall("kxCatInspectProp",
                    {rig::arg::handle(property), rig::arg::out(name), rig::arg::out(value), rig::arg::out(file)});
    const rig::Reply& reply = rig::takeReply("kxCatInspectProp");
    rig::applyOut(reply, 0, name);
    rig::applyOut(reply, 1, value);
    rig::applyOut(reply, 2, file);
    return rig::intResultOf(reply);
}

int kxCatInspectElem(void* element, const char** library, const char** cell, const char** view, const char** file,
                     void* reserved) {
    rig::recordCall("kxCatInspectElem", {rig::arg::handle(element), rig::arg::out(library), rig::arg::out(cell),
                                         rig::arg::out(view), rig::arg::out(file), rig::arg::reserved(reserved)});
    const rig::Reply& reply = rig::takeReply("kxCatInspectElem");
    rig::applyOut(reply, 0, library);
    rig::applyOut(reply, 1, cell);
    rig::applyOut(reply, 2, view);
    rig::applyOut(reply, 3, file);
    return rig::intResultOf(reply);
}

void* kxCatGetIter(void* first, int value, void* second, void* third, void* reserved) {
    rig::recordCall("kxCatGetIter", {rig::arg::handle(first), rig::arg::decimal(value), rig::arg::handle(second),
                                     rig::arg::handle(third), rig::arg::reserved(reserved)});
    const rig::Reply& reply = rig::takeReply("kxCatGetIter");
    return rig::handleResultOf(reply);
}

void* kxCatIterNext(void* iterator) {
    rig::recordCall("kxCatIterNext", {rig::arg::handle(iterator)});
    const rig::Reply& reply = rig::takeReply("kxCatIterNext");
    return rig::handleResultOf(reply);
}

int kxCatFreeIter(void* iterator) {
    rig::recordCall("kxCatFreeIter", {rig::arg::handle(iterator)});
    const rig::Reply& reply = rig::takeReply("kxCatFreeIter");
    return rig::intResultOf(reply);
}

int kxCatGetSpecType(void* handle) {
    rig::recordCall("kxCatGetSpecType", {rig::arg::handle(handle)});
    const rig::Reply& reply = rig::takeReply("kxCatGetSpecType");
    return rig::intResultOf(reply);
}

void* kxCatGetParent(void* handle) {
    rig::recordCall("kxCatGetParent", {rig::arg::handle(handle)});
    const rig::Reply& reply = rig::takeReply("kxCatGetParent");
    return rig::handleResultOf(reply);
}

void* kxCatFindCat(void* first, void* second, const char* name) {
    rig::recordCall("kxCatFindCat", {rig::arg::handle(first), rig::arg::handle(second), rig::arg::text(name)});
    const rig::Reply& reply = rig::takeReply("kxCatFindCat");
    return rig::handleResultOf(reply);
}

int kxCatAddCat(void* first, void* second, const char* name, void** category) {
    rig::recordCall("kxCatAddCat",
                    {rig::arg::handle(first), rig::arg::handle(second), rig::arg::text(name), rig::arg::out(category)});
    const rig::Reply& reply = rig::takeReply("kxCatAddCat");
    rig::applyOut(reply, 0, category);
    return rig::intResultOf(reply);
}

int kxCatRemoveCat(void* first, void* second, int flag) {
    rig::recordCall("kxCatRemoveCat", {rig::arg::handle(first), rig::arg::handle(second), rig::arg::decimal(flag)});
    const rig::Reply& reply = rig::takeReply("kxCatRemoveCat");
    return rig::intResultOf(reply);
}

int kxCatAddElem(void* first, void* second, const char* library, const char* cell, const char* view, const char* file,
                 void** element) {
    rig::recordCall("kxCatAddElem",
                    {rig::arg::handle(first), rig::arg::handle(second), rig::arg::text(library), rig::arg::text(cell),
                     rig::arg::text(view), rig::arg::text(file), rig::arg::out(element)});
    const rig::Reply& reply = rig::takeReply("kxCatAddElem");
    rig::applyOut(reply, 0, element);
    return rig::intResultOf(reply);
}

int kxCatRemoveElem(void* first, void* second) {
    rig::recordCall("kxCatRemoveElem", {rig::arg::handle(first), rig::arg::handle(second)});
    const rig::Reply& reply = rig::takeReply("kxCatRemoveElem");
    return rig::intResultOf(reply);
}

int kxCatAddProp(void* first, void* second, const char* name, const char* value) {
    rig::recordCall("kxCatAddProp",
                    {rig::arg::handle(first), rig::arg::handle(second), rig::arg::text(name), rig::arg::text(value)});
    const rig::Reply& reply = rig::takeReply("kxCatAddProp");
    return rig::intResultOf(reply);
}

int kxCatRemoveProp(void* property) {
    rig::recordCall("kxCatRemoveProp", {rig::arg::handle(property)});
    const rig::Reply& reply = rig::takeReply("kxCatRemoveProp");
    return rig::intResultOf(reply);
}

int kxCatAddInclude(void* first, const char* path) {
    rig::recordCall("kxCatAddInclude", {rig::arg::handle(first), rig::arg::text(path)});
    const rig::Reply& reply = rig::takeReply("kxCatAddInclude");
    return rig::intResultOf(reply);
}

int kxCatRemoveInclude(void* first, void* second) {
    rig::recordCall("kxCatRemoveInclude", {rig::arg::handle(first), rig::arg::handle(second)});
    const rig::Reply& reply = rig::takeReply("kxCatRemoveInclude");
    return rig::intResultOf(reply);
}

int kxCatAddLink(void* first, void* second, const char* name, void* third) {
    rig::recordCall("kxCatAddLink",
                    {rig::arg::handle(first), rig::arg::handle(second), rig::arg::text(name), rig::arg::handle(third)});
    const rig::Reply& reply = rig::takeReply("kxCatAddLink");
    return rig::intResultOf(reply);
}

int kxCatRemoveLink(void* first, void* second) {
    rig::recordCall("kxCatRemoveLink", {rig::arg::handle(first), rig::arg::handle(second)});
    const rig::Reply& reply = rig::takeReply("kxCatRemoveLink");
    return rig::intResultOf(reply);
}

}  // extern "C"
