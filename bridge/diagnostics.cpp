#include "diagnostics.h"

#include <cstdio>

#ifdef _WIN32
// On Windows, mingw's libstdc++ turns fprintf into mingw's own printf, linked into the DLL,
// which hands the stream one character at a time. This is the C runtime's own fprintf, by its
// link name: the import of the chosen runtime's DLL, or for the UCRT the import library's call
// of its __stdio_common_vfprintf.
#ifdef __i386__
extern "C" int __cdecl runtimeFprintf(std::FILE* stream, const char* format, ...) __asm__("_fprintf");
#else
extern "C" int __cdecl runtimeFprintf(std::FILE* stream, const char* format, ...) __asm__("fprintf");
#endif
#endif

namespace {

// Each line is one fprintf of the C runtime, which holds the stream's lock for the whole call.
void writeLine(const char* line) {
#ifdef _WIN32
    runtimeFprintf(stderr, "%s", line);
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
