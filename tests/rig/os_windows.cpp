// The rig's OS layer for Windows (run under wine), 32- and 64-bit.
//
// The natives are found by the names the VM looks up: stdcall names on 32-bit x86, the plain
// names on x86-64. The heap and stream watch rewrites riza_ra.dll's own import table: its slots
// for malloc, free, strdup (the C runtime exports strdup as _strdup), fprintf (under the UCRT the
// import library's fprintf calls __stdio_common_vfprintf) and fflush then point at the hooks
// below, so exactly the library's calls reach them and nobody else's. The slots stay rewritten
// for the rest of the run; outside a watched call the hooks pass straight through to the C
// runtime, which is the one the library and this program were both built with.
#include "os.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

volatile bool gWatching = false;
bool gImportsRewritten = false;

void* __cdecl watchedMalloc(std::size_t size) {
    if (!gWatching) return std::malloc(size);
    if (!rig::heap::permitMalloc(size)) return nullptr;
    void* block = std::malloc(size);
    rig::heap::notedMalloc(size, block);
    return block;
}

void __cdecl watchedFree(void* block) {
    if (gWatching && !rig::heap::permitFree(block)) return;
    std::free(block);
}

char* __cdecl watchedStrdup(const char* source) {
    const bool watched = gWatching;
    if (watched && !rig::heap::permitStrdup(source)) return nullptr;
    char* copy = _strdup(source);
    if (watched) rig::heap::notedStrdup(source, copy);
    return copy;
}

#ifdef _UCRT
// The one call the UCRT's fprintf makes: the whole formatted write.
int __cdecl watchedStdioCommonVfprintf(unsigned __int64 options, std::FILE* stream, const char* format,
                                       _locale_t locale, va_list arguments) {
    if (gWatching) {
        int written = 0;
        std::va_list noted;
        va_copy(noted, arguments);
        const bool kept = rig::stream::notedFprintf(stream, format, noted, written);
        va_end(noted);
        if (kept) return written;
    }
    return __stdio_common_vfprintf(options, stream, format, locale, arguments);
}
#else
// The C runtime's own vfprintf, by its link name: std::vfprintf here would be mingw's own printf,
// which libstdc++ turns on.
#ifdef __i386__
extern "C" int __cdecl runtimeVfprintf(std::FILE* stream, const char* format, va_list arguments) __asm__("_vfprintf");
#else
extern "C" int __cdecl runtimeVfprintf(std::FILE* stream, const char* format, va_list arguments) __asm__("vfprintf");
#endif

// The slot held the C runtime's fprintf, so the write goes to the same runtime's vfprintf.
int __cdecl watchedFprintf(std::FILE* stream, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    int written = 0;
    bool kept = false;
    if (gWatching) {
        std::va_list noted;
        va_copy(noted, arguments);
        kept = rig::stream::notedFprintf(stream, format, noted, written);
        va_end(noted);
    }
    if (!kept) written = runtimeVfprintf(stream, format, arguments);
    va_end(arguments);
    return written;
}
#endif

int __cdecl watchedFflush(std::FILE* stream) {
    if (gWatching && rig::stream::notedFflush(stream)) return 0;
    return std::fflush(stream);
}

void* hookFor(const char* importedName) {
#ifdef _UCRT
    if (std::strcmp(importedName, "__stdio_common_vfprintf") == 0) {
        return reinterpret_cast<void*>(&watchedStdioCommonVfprintf);
    }
#else
    if (std::strcmp(importedName, "fprintf") == 0) return reinterpret_cast<void*>(&watchedFprintf);
#endif
    if (std::strcmp(importedName, "fflush") == 0) return reinterpret_cast<void*>(&watchedFflush);
    if (std::strcmp(importedName, "malloc") == 0) return reinterpret_cast<void*>(&watchedMalloc);
    if (std::strcmp(importedName, "free") == 0) return reinterpret_cast<void*>(&watchedFree);
    if (std::strcmp(importedName, "_strdup") == 0 || std::strcmp(importedName, "strdup") == 0) {
        return reinterpret_cast<void*>(&watchedStrdup);
    }
    return nullptr;
}

// Points every import slot of the module that names one of the watched functions at its hook.
void rewriteWatchedImports(HMODULE module) {
    auto* base = reinterpret_cast<unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) return;

    for (auto* dll = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress); dll->Name != 0;
         ++dll) {
        // The name table stays as linked; the address table is what the loader filled in.
        const DWORD namesRva = dll->OriginalFirstThunk != 0 ? dll->OriginalFirstThunk : dll->FirstThunk;
        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + namesRva);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            void* hook = hookFor(reinterpret_cast<const char*>(byName->Name));
            if (hook == nullptr) continue;
            DWORD previous = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &previous);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(hook);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, previous, &previous);
        }
    }
}

}  // namespace

namespace rig::os {

void* openLibrary(const std::string& path, std::string& error) {
    HMODULE library = LoadLibraryA(path.c_str());
    if (library == nullptr) error = "LoadLibrary failed with error " + std::to_string(GetLastError());
    return reinterpret_cast<void*>(library);
}

void* findNative(void* library, const std::string& name, int argumentBytes) {
#ifdef _WIN64
    (void)argumentBytes;
    const std::string& exported = name;
#else
    const std::string exported = "_" + name + "@" + std::to_string(argumentBytes);
#endif
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), exported.c_str()));
}

void setEnvironmentVariable(const std::string& name, const char* value) {
    // The system's block and the C runtime's own copy, which is what getenv reads, kept in step.
    SetEnvironmentVariableA(name.c_str(), value);
    if (value == nullptr || *value != '\0') {
        // _putenv copies its argument; "NAME=" removes the variable.
        _putenv((name + "=" + (value == nullptr ? "" : value)).c_str());
        return;
    }
    // _putenv cannot store an empty value, so store one character and cut the C runtime's entry
    // short after its '='.
    _putenv((name + "=-").c_str());
    for (char** entry = _environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (_strnicmp(*entry, name.c_str(), name.size()) == 0 && (*entry)[name.size()] == '=') {
            (*entry)[name.size() + 1] = '\0';
        }
    }
}

bool makeDirectory(const std::string& path) { return CreateDirectoryA(path.c_str(), nullptr) != 0; }

void watchHeapOf(void* library) {
    if (!gImportsRewritten) {
        rewriteWatchedImports(static_cast<HMODULE>(library));
        gImportsRewritten = true;
    }
    gWatching = true;
}

void stopWatchingHeap() { gWatching = false; }

// Wine reaches the host's /dev/full through its Z: drive.
int makeStandardErrorUnwritable(bool full) {
    std::fflush(stderr);
    const int saved = _dup(2);
    if (full) {
        const int device = _open("Z:\\dev\\full", _O_WRONLY | _O_BINARY);
        _dup2(device, 2);
        _close(device);
    } else {
        _close(2);
    }
    return saved;
}

void restoreStandardError(int saved) {
    _dup2(saved, 2);
    _close(saved);
    std::clearerr(stderr);
}

}  // namespace rig::os
