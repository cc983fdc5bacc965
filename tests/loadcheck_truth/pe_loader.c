/*
 * pe_loader DLL: loads DLL as a JVM on Windows loads a JNI library, LoadLibraryExW with its
 * full path and no flags, so its dependencies are searched for by the standard order. Prints
 * "loaded" (exit 0), "error <code> ..." (exit 1) or, when the load crashed, "crashed
 * <exception code>" (exit 3). A loaded DLL is left as the JVM leaves it: the process ends
 * without detaching it, so only the load itself decides the answer.
 *
 * Windows fails a load with ERROR_PROC_NOT_FOUND (127) when a dependency lacks an operation the
 * DLL imports; wine binds the operation to a stub instead and loads. So after a load succeeds,
 * every import of the DLL and of its own (non-system) dependencies is looked up again with
 * GetProcAddress, and one that is not there is the failure Windows gives.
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

/* Whether a module lives in the Windows directory (the system's, not one of the services). */
static int is_system(HMODULE module) {
    wchar_t file[MAX_PATH], windows[MAX_PATH];
    DWORD length = GetModuleFileNameW(module, file, MAX_PATH);
    UINT prefix = GetWindowsDirectoryW(windows, MAX_PATH);
    return length > 0 && prefix > 0 && prefix < length && CompareStringOrdinal(file, (int)prefix, windows,
        (int)prefix, TRUE) == CSTR_EQUAL;
}

/* Whether [rva, rva + size) lies inside the module's image. */
static int inside(const IMAGE_NT_HEADERS *nt, ULONGLONG rva, ULONGLONG size) {
    return rva + size <= nt->OptionalHeader.SizeOfImage;
}

/* 0 when every operation module imports is exported where the loader bound it, else 1. */
static int imports_resolve(HMODULE module, int depth) {
    const BYTE *base = (const BYTE *)module;
    const IMAGE_NT_HEADERS *nt = (const IMAGE_NT_HEADERS *)(base + ((const IMAGE_DOS_HEADER *)base)->e_lfanew);
    if (depth > 8 || nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_IMPORT) {
        return 0;
    }
    const IMAGE_DATA_DIRECTORY *directory = &nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory->VirtualAddress == 0) {
        return 0;
    }
    for (ULONGLONG at = directory->VirtualAddress; inside(nt, at, sizeof(IMAGE_IMPORT_DESCRIPTOR));
         at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const IMAGE_IMPORT_DESCRIPTOR *import = (const IMAGE_IMPORT_DESCRIPTOR *)(base + at);
        /* The loader's walk ends at a descriptor without a name or without an address table. */
        if (import->Name == 0 || import->FirstThunk == 0 || !inside(nt, import->Name, 1)) {
            return 0;
        }
        const char *dll = (const char *)(base + import->Name);
        HMODULE dependency = GetModuleHandleA(dll);
        if (dependency == NULL) {
            printf("error 126 (%s is not loaded)\n", dll);
            return 1;
        }
        /* Without its name table an import's names are gone once it is bound: nothing to look up. */
        for (ULONGLONG entry = import->OriginalFirstThunk; entry != 0 && inside(nt, entry, sizeof(IMAGE_THUNK_DATA));
             entry += sizeof(IMAGE_THUNK_DATA)) {
            const IMAGE_THUNK_DATA *thunk = (const IMAGE_THUNK_DATA *)(base + entry);
            if (thunk->u1.AddressOfData == 0) {
                break;
            }
            FARPROC found;
            char name[80];
            if (IMAGE_SNAP_BY_ORDINAL(thunk->u1.Ordinal)) {
                found = GetProcAddress(dependency, MAKEINTRESOURCEA(IMAGE_ORDINAL(thunk->u1.Ordinal)));
                snprintf(name, sizeof name, "#%u", (unsigned)IMAGE_ORDINAL(thunk->u1.Ordinal));
            } else if (inside(nt, thunk->u1.AddressOfData, sizeof(IMAGE_IMPORT_BY_NAME))) {
                const char *wanted = (const char *)((const IMAGE_IMPORT_BY_NAME *)(base + thunk->u1.AddressOfData))->Name;
                found = GetProcAddress(dependency, wanted);
                snprintf(name, sizeof name, "%s", wanted);
            } else {
                continue;
            }
            if (found == NULL) {
                printf("error 127 (%s does not export %s)\n", dll, name);
                return 1;
            }
        }
        if (!is_system(dependency) && imports_resolve(dependency, depth + 1)) {
            return 1;
        }
    }
    return 0;
}

int wmain(int argc, wchar_t **argv) {
    if (argc != 2) {
        fputs("usage: pe_loader DLL\n", stderr);
        return 2;
    }
    /* No dialog box for a missing or damaged file: the error comes back to the caller. */
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(crashed);
    HMODULE module = LoadLibraryExW(argv[1], NULL, 0);
    if (module == NULL) {
        printf("error %lu\n", (unsigned long)GetLastError());
        fflush(stdout);
        return 1;
    }
    if (imports_resolve(module, 0)) {
        fflush(stdout);
        TerminateProcess(GetCurrentProcess(), 1);
    }
    puts("loaded");
    fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 0);
    return 0;
}
