#include "report.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace riza_standins {

bool reportingMistakes() {
    static const bool reporting = [] {
        const char* setting = std::getenv("RIZA_STANDINS_REPORT");
        return setting != nullptr && std::strcmp(setting, "1") == 0;
    }();
    return reporting;
}

void reportMistake(const char* operation, const void* handle, const std::string& mistake) {
    std::fprintf(stderr, "standins: %s: handle 0x%" PRIxPTR ": %s\n", operation,
                 reinterpret_cast<std::uintptr_t>(handle), mistake.c_str());
}

void reportNeverFreed(const void* handle, const char* freed, const char* operation, const std::string& what) {
    std::fprintf(stderr, "standins: at exit: handle 0x%" PRIxPTR ": never %s by %s (%s)\n",
                 reinterpret_cast<std::uintptr_t>(handle), freed, operation, what.c_str());
}

}  // namespace riza_standins
