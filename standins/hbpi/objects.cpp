// hbpi: cell-library objects, over the shared model.
#include "hbpi.h"
#include "model.h"

extern "C" {

void* hbGetObj(const char* first, const char* second, const char* third, const char* fourth, int32_t value,
               const char* sixth) {
    return hbpi_model::getObject(first, second, third, fourth, value, sixth);
}

int hbReleaseObj(void* object) { return hbpi_model::releaseObject(object); }

}  // extern "C"
