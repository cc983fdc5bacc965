// Recording double of the cell-library initialisation and category services.
//
// The one-byte truth operations are defined here as returning a full int on purpose: a test can
// answer 0x100 or 0x101, which is how a service that answers in one byte with junk in the upper
// bits looks to a caller that reads only the low byte.
#include <cstdint>

#include "recorder.h"

namespace {

// argc and argv as the caller passed them: the count's value, and the vector's entries up to
// the count together with the one after them, where a C program's vector holds its terminator.
std::string countOf(const std::int32_t* argc) {
    return argc == nullptr ? "null" : "&" + rig::decimalOf(*argc);
}

std::string vectorOf(const std::int32_t* argc, char* const* argv) {
    if (argv == nullptr) return "null";
    const std::int32_t count = argc == nullptr ? 0 : *argc;
    std::string entries;
    for (std::int32_t i = 0; i <= count; ++i) entries += (i == 0 ? "" : ", ") + rig::textOf(argv[i]);
    return "{" + entries + "}";
}

}  // namespace

extern "C" {

int hbInitPIWithNamespace(std::int32_t* argc, char** argv, const char* nameSpace) {
    rig::record(rig::callOf("hbInitPIWithNamespace", {countOf(argc), vectorOf(argc, argv), rig::textOf(nameSpace)}));
    return rig::intResultOf(rig::takeReply("hbInitPIWithNamespace"));
}

void* hbCatOpenEx(void* handle, const char* first, const char* second, std::int32_t mode) {
    rig::record(rig::callOf("hbCatOpenEx", {rig::handleOf(handle), rig::textOf(first), rig::textOf(second), rig::decimalOf(mode)}));
    return rig::handleResultOf(rig::takeReply("hbCatOpenEx"));
}

void* hbCatFindCat(void* handle, const char* first, const char* second) {
    rig::record(rig::callOf("hbCatFindCat", {rig::handleOf(handle), rig::textOf(first), rig::textOf(second)}));
    return rig::handleResultOf(rig::takeReply("hbCatFindCat"));
}

std::int32_t hbCatGetRoLibCatList(const char*** list) {
    rig::record(rig::callOf("hbCatGetRoLibCatList", {rig::outOf(list)}));
    const rig::Reply reply = rig::takeReply("hbCatGetRoLibCatList");
    rig::applyOut(reply, 0, list);
    return rig::intResultOf(reply);
}

int hbCatGetLibCats(void* handle, const char*** list) {
    rig::record(rig::callOf("hbCatGetLibCats", {rig::handleOf(handle), rig::outOf(list)}));
    const rig::Reply reply = rig::takeReply("hbCatGetLibCats");
    rig::applyOut(reply, 0, list);
    return rig::intResultOf(reply);
}

int hbCatGetCellsNotInCat(void* handle, const char*** list) {
    rig::record(rig::callOf("hbCatGetCellsNotInCat", {rig::handleOf(handle), rig::outOf(list)}));
    const rig::Reply reply = rig::takeReply("hbCatGetCellsNotInCat");
    rig::applyOut(reply, 0, list);
    return rig::intResultOf(reply);
}

int hbCatSave(void* category) {
    rig::record(rig::callOf("hbCatSave", {rig::handleOf(category)}));
    return rig::intResultOf(rig::takeReply("hbCatSave"));
}

int hbCatRemove(void* category) {
    rig::record(rig::callOf("hbCatRemove", {rig::handleOf(category)}));
    return rig::intResultOf(rig::takeReply("hbCatRemove"));
}

int hbCatClose(void* category) {
    rig::record(rig::callOf("hbCatClose", {rig::handleOf(category)}));
    return rig::intResultOf(rig::takeReply("hbCatClose"));
}

int hbCatAddItem(void* category, const char* item, std::int32_t value) {
    rig::record(rig::callOf("hbCatAddItem", {rig::handleOf(category), rig::textOf(item), rig::decimalOf(value)}));
    return rig::intResultOf(rig::takeReply("hbCatAddItem"));
}

int hbCatSubItem(void* category, const char* item) {
    rig::record(rig::callOf("hbCatSubItem", {rig::handleOf(category), rig::textOf(item)}));
    return rig::intResultOf(rig::takeReply("hbCatSubItem"));
}

const char* hbCatGetCatName(void* category) {
    rig::record(rig::callOf("hbCatGetCatName", {rig::handleOf(category)}));
    return static_cast<const char*>(rig::handleResultOf(rig::takeReply("hbCatGetCatName")));
}

std::int32_t hbCatIsObjInCat(const char* object, void* category) {
    rig::record(rig::callOf("hbCatIsObjInCat", {rig::textOf(object), rig::handleOf(category)}));
    return rig::intResultOf(rig::takeReply("hbCatIsObjInCat"));
}

int hbCatGetCatMembers(void* category, rig::Member** members) {
    rig::record(rig::callOf("hbCatGetCatMembers", {rig::handleOf(category), rig::outOf(members)}));
    const rig::Reply reply = rig::takeReply("hbCatGetCatMembers");
    rig::applyOut(reply, 0, members);
    return rig::intResultOf(reply);
}

}  // extern "C"
