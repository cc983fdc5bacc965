// Recording double of the cell-library initialisation and category services.
//
// The one-byte truth operations are defined here as returning a full int on purpose: a test can
// answer 0x100 or 0x101, which is how a service that answers in one byte with junk in the upper
// bits looks to a caller that reads only the low byte.
#include <cstdint>

#include "recorder.h"

extern "C" {

int hbInitPIWithNamespace(std::int32_t* argc, char** argv, const char* nameSpace) {
    rig::recordCall("hbInitPIWithNamespace",
                    {rig::arg::count(argc), rig::arg::vector(argc, argv), rig::arg::text(nameSpace)});
    return rig::intResultOf(rig::takeReply("hbInitPIWithNamespace"));
}

void* hbCatOpenEx(void* handle, const char* first, const char* second, std::int32_t mode) {
    rig::recordCall("hbCatOpenEx",
                    {rig::arg::handle(handle), rig::arg::text(first), rig::arg::text(second), rig::arg::decimal(mode)});
    return rig::handleResultOf(rig::takeReply("hbCatOpenEx"));
}

void* hbCatFindCat(void* handle, const char* first, const char* second) {
    rig::recordCall("hbCatFindCat", {rig::arg::handle(handle), rig::arg::text(first), rig::arg::text(second)});
    return rig::handleResultOf(rig::takeReply("hbCatFindCat"));
}

std::int32_t hbCatGetRoLibCatList(const char*** list) {
    rig::recordCall("hbCatGetRoLibCatList", {rig::arg::out(list)});
    const rig::Reply& reply = rig::takeReply("hbCatGetRoLibCatList");
    rig::applyOut(reply, 0, list);
    return rig::intResultOf(reply);
}

int hbCatGetLibCats(void* handle, const char*** list) {
    rig::recordCall("hbCatGetLibCats", {rig::arg::handle(handle), rig::arg::out(list)});
    const rig::Reply& reply = rig::takeReply("hbCatGetLibCats");
    rig::applyOut(reply, 0, list);
    return rig::intResultOf(reply);
}

int hbCatGetCellsNotInCat(void* handle, const char*** list) {
    rig::recordCall("hbCatGetCellsNotInCat", {rig::arg::handle(handle), rig::arg::out(list)});
    const rig::Reply& reply = rig::takeReply("hbCatGetCellsNotInCat");
    rig::applyOut(reply, 0, list);
    return rig::intResultOf(reply);
}

int hbCatSave(void* category) {
    rig::recordCall("hbCatSave", {rig::arg::handle(category)});
    return rig::intResultOf(rig::takeReply("hbCatSave"));
}

int hbCatRemove(void* category) {
    rig::recordCall("hbCatRemove", {rig::arg::handle(category)});
    return rig::intResultOf(rig::takeReply("hbCatRemove"));
}

int hbCatClose(void* category) {
    rig::recordCall("hbCatClose", {rig::arg::handle(category)});
    return rig::intResultOf(rig::takeReply("hbCatClose"));
}

int hbCatAddItem(void* category, const char* item, std::int32_t value) {
    rig::recordCall("hbCatAddItem", {rig::arg::handle(category), rig::arg::text(item), rig::arg::decimal(value)});
    return rig::intResultOf(rig::takeReply("hbCatAddItem"));
}

int hbCatSubItem(void* category, const char* item) {
    rig::recordCall("hbCatSubItem", {rig::arg::handle(category), rig::arg::text(item)});
    return rig::intResultOf(rig::takeReply("hbCatSubItem"));
}

const char* hbCatGetCatName(void* category) {
    rig::recordCall("hbCatGetCatName", {rig::arg::handle(category)});
    return static_cast<const char*>(rig::handleResultOf(rig::takeReply("hbCatGetCatName")));
}

std::int32_t hbCatIsObjInCat(const char* object, void* category) {
    rig::recordCall("hbCatIsObjInCat", {rig::arg::text(object), rig::arg::handle(category)});
    return rig::intResultOf(rig::takeReply("hbCatIsObjInCat"));
}

int hbCatGetCatMembers(void* category, rig::Member** members) {
    rig::recordCall("hbCatGetCatMembers", {rig::arg::handle(category), rig::arg::out(members)});
    const rig::Reply& reply = rig::takeReply("hbCatGetCatMembers");
    rig::applyOut(reply, 0, members);
    return rig::intResultOf(reply);
}

}  // extern "C"
