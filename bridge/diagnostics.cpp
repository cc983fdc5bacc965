#include "diagnostics.h"

#include <cstdio>

namespace {

// Each line is one fprintf of the C runtime, which holds the stream's lock for the whole call.
// On Windows, mingw's libstdc++ turns fprintf into mingw's own printf, linked into the DLL,
// which hands the stream one character at a time; __ms_fprintf is msvcrt.dll's own fprintf.
void writeLine(const char* line) {
#ifdef _WIN32
    __ms_fprintf(stderr, "%s", line);
#else
    std::fprintf(stderr, "%s", line);
#endif
}

}  // namespace

void writeDiagnosticLine(const char* line) {
    writeLine(line);
    std::fflush(stderr);
}

void writeLineWithoutFlush(const char* line) { writeLine(line); }
