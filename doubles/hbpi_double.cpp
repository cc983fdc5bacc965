// Recording double of the cell-library object services.
#include <cstdint>

#include "recorder.h"

extern "C" {

void* hbGetObj(const char* first, const char* second, const char* third, const char* fourth, std::int32_t value,
               const char* sixth) {
    rig::recordCall("hbGetObj", {rig::arg::text(first), rig::arg::text(second), rig::arg::text(third),
                                 rig::arg::text(fourth), rig::arg::decimal(value), rig::arg::text(sixth)});
    return rig::handleResultOf(rig::takeReply("hbGetObj"));
}

int hbReleaseObj(void* object) {
    rig::recordCall("hbReleaseObj", {rig::arg::handle(object)});
    return rig::intResultOf(rig::takeReply("hbReleaseObj"));
}

}  // extern "C"
