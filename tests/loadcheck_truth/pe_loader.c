/*
 * pe_loader DLL: loads DLL as a JVM on Windows loads a JNI library, LoadLibraryExW with its
 * full path and no flags, so its dependencies are searched for by the standard order. Prints
 * "loaded" (exit 0) or "error <GetLastError()>" (exit 1). A loaded DLL is left as the JVM leaves
 * it: the process ends without detaching it, so only the load itself decides the answer.
 */
#include <stdio.h>
#include <windows.h>

int wmain(int argc, wchar_t **argv) {
    if (argc != 2) {
        fputs("usage: pe_loader DLL\n", stderr);
        return 2;
    }
    /* No dialog box for a missing or damaged file: the error comes back to the caller. */
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    if (LoadLibraryExW(argv[1], NULL, 0) != NULL) {
        puts("loaded");
        fflush(stdout);
        TerminateProcess(GetCurrentProcess(), 0);
    }
    printf("error %lu\n", (unsigned long)GetLastError());
    fflush(stdout);
    return 1;
}
