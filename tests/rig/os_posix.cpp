// The rig's OS layer for Linux, 64-bit and 32-bit.
//
// The heap and stream watch interposes malloc, free, strdup, fprintf and fflush: the test program
// exports them (it is linked with ENABLE_EXPORTS), so the loader binds riza_ra's calls to them.
// Only calls whose return address lies in the library's mapped segments are routed to the hooks;
// all others go straight to the C library.
#include "os.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" void* __libc_malloc(std::size_t size);
extern "C" void __libc_free(void* block);
// The C library's fflush under its own name, fflush being an alias of it.
extern "C" int _IO_fflush(std::FILE* stream);

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RIZA_RIG_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define RIZA_RIG_UNDER_ASAN 1
#endif

#ifdef RIZA_RIG_UNDER_ASAN
// Under AddressSanitizer the blocks must come from its allocator, or it would see frees of
// blocks it never handed out; the hooks run before it is set up, so they are not instrumented.
extern "C" void* __interceptor_malloc(std::size_t size);
extern "C" void __interceptor_free(void* block);
#define RIZA_RIG_HOOK __attribute__((no_sanitize("address", "undefined")))
#else
#define RIZA_RIG_HOOK
#endif

namespace {

RIZA_RIG_HOOK void* allocate(std::size_t size) {
#ifdef RIZA_RIG_UNDER_ASAN
    return __interceptor_malloc(size);
#else
    return __libc_malloc(size);
#endif
}

RIZA_RIG_HOOK void release(void* block) {
#ifdef RIZA_RIG_UNDER_ASAN
    __interceptor_free(block);
#else
    __libc_free(block);
#endif
}

struct Segment {
    std::uintptr_t begin;
    std::uintptr_t end;
};

// Filled once by watchHeapOf; read from inside malloc, so plain data only.
Segment gSegments[16];
int gSegmentCount = 0;
volatile bool gWatching = false;

std::uintptr_t gWantedBase = 0;

int collectSegments(dl_phdr_info* info, std::size_t, void*) {
    if (info->dlpi_addr != gWantedBase) return 0;
    for (int i = 0; i < info->dlpi_phnum && gSegmentCount < 16; ++i) {
        const auto& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD) continue;
        const std::uintptr_t begin = info->dlpi_addr + header.p_vaddr;
        gSegments[gSegmentCount++] = Segment{begin, begin + header.p_memsz};
    }
    return 1;
}

RIZA_RIG_HOOK bool fromWatchedLibrary(const void* returnAddress) {
    if (!gWatching) return false;
    const auto address = reinterpret_cast<std::uintptr_t>(returnAddress);
    for (int i = 0; i < gSegmentCount; ++i) {
        if (address >= gSegments[i].begin && address < gSegments[i].end) return true;
    }
    return false;
}

// A write or flush of stderr during a watched call is the library's even when its return address
// says otherwise: the library may end in a tail call to fprintf or fflush, which returns straight
// to its own caller, and nothing else touches stderr while a call runs.
bool fromWatchedStream(std::FILE* stream, const void* returnAddress) {
    return (gWatching && stream == stderr) || fromWatchedLibrary(returnAddress);
}

}  // namespace

extern "C" {

RIZA_RIG_HOOK void* malloc(std::size_t size) {
    if (!fromWatchedLibrary(__builtin_return_address(0))) return allocate(size);
    if (!rig::heap::permitMalloc(size)) return nullptr;
    void* block = allocate(size);
    rig::heap::notedMalloc(size, block);
    return block;
}

RIZA_RIG_HOOK void free(void* block) {
    if (fromWatchedLibrary(__builtin_return_address(0)) && !rig::heap::permitFree(block)) return;
    release(block);
}

RIZA_RIG_HOOK char* strdup(const char* source) {
    if (fromWatchedLibrary(__builtin_return_address(0)) && !rig::heap::permitStrdup(source)) return nullptr;
    const std::size_t size = std::strlen(source) + 1;
    auto* copy = static_cast<char*>(allocate(size));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, source, size);
    if (fromWatchedLibrary(__builtin_return_address(0))) rig::heap::notedStrdup(source, copy);
    return copy;
}

int fprintf(std::FILE* stream, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    int written = 0;
    bool kept = false;
    if (fromWatchedStream(stream, __builtin_return_address(0))) {
        std::va_list noted;
        va_copy(noted, arguments);
        kept = rig::stream::notedFprintf(stream, format, noted, written);
        va_end(noted);
    }
    if (!kept) written = std::vfprintf(stream, format, arguments);
    va_end(arguments);
    return written;
}

int fflush(std::FILE* stream) {
    if (fromWatchedStream(stream, __builtin_return_address(0)) && rig::stream::notedFflush(stream)) return 0;
    return _IO_fflush(stream);
}

}  // extern "C"

namespace rig::os {

void* openLibrary(const std::string& path, std::string& error) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) error = dlerror();
    return library;
}

void* findNative(void* library, const std::string& name, int) { return dlsym(library, name.c_str()); }

void setEnvironmentVariable(const std::string& name, const char* value) {
    if (value == nullptr) {
        unsetenv(name.c_str());
    } else {
        setenv(name.c_str(), value, 1);
    }
}

bool makeDirectory(const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }

void watchHeapOf(void* library) {
    if (gSegmentCount == 0) {
        // Any exported symbol tells which loaded object the library is.
        void* symbol = dlsym(library, "Java_COM_quorvel_ryl_CategoryNI_kxCatInit");
        Dl_info info{};
        if (symbol != nullptr && dladdr(symbol, &info) != 0) {
            gWantedBase = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
            // dlpi_addr is the load bias, which for a shared object is its base address.
            dl_iterate_phdr(collectSegments, nullptr);
        }
    }
    gWatching = true;
}

void stopWatchingHeap() { gWatching = false; }

int makeStandardErrorUnwritable(bool full) {
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    if (full) {
        const int device = open("/dev/full", O_WRONLY);
        dup2(device, STDERR_FILENO);
        close(device);
    } else {
        close(STDERR_FILENO);
    }
    return saved;
}

void restoreStandardError(int saved) {
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::clearerr(stderr);
}

}  // namespace rig::os
