// Everything the conformance rig needs from the operating system, and nothing else.
//
// The rest of the rig is portable; only os_<system>.cpp may use the system's own headers.
// os_posix.cpp serves 64-bit and 32-bit Linux; os_windows.cpp serves 32- and 64-bit Windows
// (run under wine), with the same functions:
//   - openLibrary/findNative: LoadLibrary and GetProcAddress; on 32-bit x86 JNI functions are
//     exported with the stdcall decoration, so findNative looks up "_" + name + "@" +
//     argumentBytes, and on x86-64 the plain name;
//   - makeStandardErrorUnwritable/restoreStandardError: the C runtime's _dup, _dup2 and _close
//     on descriptor 2;
//   - setEnvironmentVariable: _putenv_s (an empty value removes the variable there, so a test of
//     an empty value needs SetEnvironmentVariable and the C runtime's own copy kept in step);
//   - the heap and stream watch: patch the import table of riza_ra.dll so that its malloc, free,
//     strdup, fprintf and fflush come to the hooks below (there is no symbol interposition on
//     Windows).
#ifndef RIZA_RIG_OS_H
#define RIZA_RIG_OS_H

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>

namespace rig::os {

// Loads the library; null on failure, with the reason in error.
void* openLibrary(const std::string& path, std::string& error);
// The address of an exported JNI function, given its plain name and the bytes its arguments take
// on the stack; null if the library does not export it.
void* findNative(void* library, const std::string& name, int argumentBytes);

// Sets a variable of the process environment, or removes it when value is null.
void setEnvironmentVariable(const std::string& name, const char* value);

// Points descriptor 2, which the C runtime's stderr writes to, at nothing (closed) or at a
// device that refuses every write for want of space (full); returns what restoring it needs.
int makeStandardErrorUnwritable(bool full);
// Points descriptor 2 back where it was and clears stderr's error flag.
void restoreStandardError(int saved);

// Makes one directory; false when it cannot (it may exist already).
bool makeDirectory(const std::string& path);

// From now on, until stopped, the heap and stream calls that the library makes go to the hooks
// below.
void watchHeapOf(void* library);
void stopWatchingHeap();

}  // namespace rig::os

// Provided by the portable rig, called by the OS layer for each watched heap call.
namespace rig::heap {
// Whether the call may go ahead; a refused strdup or malloc answers null.
bool permitStrdup(const char* source);
void notedStrdup(const char* source, void* copy);
bool permitMalloc(std::size_t size);
void notedMalloc(std::size_t size, void* block);
// Whether the block may really be released (false for an address that is no live heap block).
bool permitFree(void* block);
}  // namespace rig::heap

// Provided by the portable rig, called by the OS layer for each watched stream call. True when
// the rig kept the call's effect itself (a write to stderr during a call, and its flush), so the
// C runtime must not carry it out; `written` is then what fprintf returns.
namespace rig::stream {
bool notedFprintf(std::FILE* stream, const char* format, std::va_list arguments, int& written);
bool notedFflush(std::FILE* stream);
}  // namespace rig::stream

#endif
