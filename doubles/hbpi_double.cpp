// Recording double of the cell-library object services.
#include <cstdint>

#include "recorder.h"

extern "C" {

void* hbGetObj(const char* first, const char* second, const char* third, const char* fourth,
               std::int32_t value, const char* sixth) {
    rig::record(rig::callOf("hbGetObj", {rig::textOf(first), rig::textOf(second), rig::textOf(third),
                                         rig::textOf(fourth), rig::decimalOf(value), rig::textOf(sixth)}));
    return rig::handleResultOf(rig::takeReply("hbGetObj"));
}

int hbReleaseObj(void* object) {
    rig::record(rig::callOf("hbReleaseObj", {rig::handleOf(object)}));
    return rig::intResultOf(rig::takeReply("hbReleaseObj"));
}

}  // extern "C"
