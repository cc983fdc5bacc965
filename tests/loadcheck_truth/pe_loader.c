/*
 * pe_loader DLL: loads DLL as a JVM on Windows loads a JNI library, LoadLibraryExW with its
 * full path and no flags, so its dependencies are searched for by the standard order. Prints
 * "loaded" (exit 0), "error <GetLastError()>" (exit 1) or, when the load crashed, "crashed
 * <exception code>" (exit 3). A loaded DLL is left as the JVM leaves it: the process ends
 * without detaching it, so only the load itself decides the answer.
 */
#include <stdio.h>
#include <windows.h>

/* A crash ends the process at once, with no debugger started to wait for a person. */
static LONG WINAPI crashed(EXCEPTION_POINTERS *exception) {
    printf("crashed 0x%08lx\n", (unsigned long)exception->ExceptionRecord->ExceptionCode);
    fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

int wmain(int argc, wchar_t **argv) {
    if (argc != 2) {
        fputs("usage: pe_loader DLL\n", stderr);
        return 2;
    }
    /* No dialog box for a missing or damaged file: the error comes back to the caller. */
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(crashed);
    if (LoadLibraryExW(argv[1], NULL, 0) != NULL) {
        puts("loaded");
        fflush(stdout);
        TerminateProcess(GetCurrentProcess(), 0);
    }
    printf("error %lu\n", (unsigned long)GetLastError());
    fflush(stdout);
    return 1;
}
