#include "diagnostics.h"

#include <cstdio>

void writeDiagnosticLine(const char* line) {
    std::fprintf(stderr, "%s", line);
    std::fflush(stderr);
}

void writeLineWithoutFlush(const char* line) {
    std::fprintf(stderr, "%s", line);
}
