// The cell-library object service as the benchmarks need it: fixed answers.
#include "hbpi.h"

extern "C" {

void* hbGetObj(const char*, const char*, const char*, const char*, int32_t, const char*) {
    return reinterpret_cast<void*>(0x2000);
}
int hbReleaseObj(void*) { return 1; }

}  // extern "C"
