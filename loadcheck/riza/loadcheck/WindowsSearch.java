package riza.loadcheck;

import java.io.BufferedReader;
import java.io.File;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashSet;
import java.util.List;
import java.util.Locale;
import java.util.Set;
import java.util.concurrent.TimeUnit;

/**
 * The Windows loader's search for a DLL riza_ra imports. The JVM loads riza_ra.dll with
 * LoadLibrary and its full path, no flags (HotSpot's os::dll_load); Windows then finds each
 * DLL riza_ra imports by its name alone, in the standard search order with safe DLL search
 * mode on: the loaded-module list and the KnownDLLs (API-set names, api-ms-win-*, are no files:
 * Windows resolves them itself), then the directory of the program (java.exe, in
 * java.home\bin), the system directory (SysWOW64 for a 32-bit JVM on 64-bit Windows, else
 * System32), the 16-bit system directory, the Windows directory, the current directory, and
 * last PATH. riza_ra.dll's own directory is not searched. Read on another system, only the
 * program's directory (with --java-home) and the SEARCH_DIRs (else PATH) are known.
 */
final class WindowsSearch extends Search {
    /** What the search needs of the system it runs on, apart so it can be told in a test. */
    static final class Host {
        final boolean windows;
        /** %SystemRoot%, on Windows. */
        final String systemRoot;
        /** Whether SysWOW64 exists: 64-bit Windows. */
        final boolean wow64;
        /** The check runs in a 32-bit process (whose System32 Windows redirects to SysWOW64). */
        final boolean checkIs32Bit;
        final String currentDirectory;
        final String path;
        final Set<String> knownDlls;
        /** Between a directory and a name: Windows' own, or this system's for a host told in a test. */
        final String separator;
        /** Between the directories of PATH. */
        final String pathSeparator;

        Host(boolean windows, String systemRoot, boolean wow64, boolean checkIs32Bit, String currentDirectory,
                String path, Set<String> knownDlls, String separator, String pathSeparator) {
            this.windows = windows;
            this.systemRoot = systemRoot;
            this.wow64 = wow64;
            this.checkIs32Bit = checkIs32Bit;
            this.currentDirectory = currentDirectory;
            this.path = path;
            this.knownDlls = knownDlls;
            this.separator = separator;
            this.pathSeparator = pathSeparator;
        }

        static Host current() {
            boolean windows = Jvm.onWindows();
            String root = windows ? System.getenv("SystemRoot") : null;
            boolean wow64 = root != null && new File(root, "SysWOW64").isDirectory();
            return new Host(windows, root, wow64, "32".equals(System.getProperty("sun.arch.data.model")),
                    System.getProperty("user.dir"), System.getenv("PATH"), windows ? knownDlls() : new HashSet<>(),
                    File.separator, File.pathSeparator);
        }
    }

    /** The KnownDLLs of Windows 10 and 11, for when the registry cannot be read. */
    private static final List<String> KNOWN_DLLS = Arrays.asList("advapi32.dll", "clbcatq.dll", "combase.dll",
            "comdlg32.dll", "coml2.dll", "difxapi.dll", "gdi32.dll", "gdiplus.dll", "imagehlp.dll", "imm32.dll",
            "kernel32.dll", "msctf.dll", "msvcrt.dll", "normaliz.dll", "nsi.dll", "ole32.dll", "oleaut32.dll",
            "psapi.dll", "rpcrt4.dll", "sechost.dll", "setupapi.dll", "shcore.dll", "shell32.dll", "shlwapi.dll",
            "user32.dll", "wldap32.dll", "wow64.dll", "wow64cpu.dll", "wow64win.dll", "ws2_32.dll", "ntdll.dll",
            "kernelbase.dll");

    private final Host host;
    /** The system directory, as shown, and as this process reaches it. */
    private String systemShown;
    private String systemReached;
    private final String rizaDirectory;
    private final String separator;

    private WindowsSearch(Host host, String rizaDirectory) {
        this.host = host;
        this.rizaDirectory = rizaDirectory;
        this.separator = host.separator;
    }

    static WindowsSearch of(Library riza, String rizaDirectory, List<String> searchDirs, Jvm jvm, Host host) {
        WindowsSearch search = new WindowsSearch(host, rizaDirectory);
        if (jvm.windows && jvm.launcher != null) {
            search.add(list(jvm.launcher.directory()), jvm.named ? "the directory of java.exe, from --java-home"
                    : "the directory of java.exe");
        }
        if (host.windows && host.systemRoot != null) {
            String root = host.systemRoot;
            boolean sysWow = riza.bits == 32 && host.wow64;
            String separator = host.separator;
            search.systemShown = join(root, sysWow ? "SysWOW64" : "System32", separator);
            // A 32-bit process sees the 64-bit System32 as Sysnative.
            search.systemReached = !sysWow && host.checkIs32Bit && host.wow64 ? join(root, "Sysnative", separator)
                    : search.systemShown;
            search.add(list(search.systemReached), list(search.systemShown), "the system directory");
            search.add(list(join(root, "System", separator)), "the 16-bit system directory");
            search.add(list(root), "the Windows directory");
        }
        // Off Windows the check's own current directory stands for the JVM's.
        search.add(list(host.currentDirectory), "the current directory");
        if (!searchDirs.isEmpty()) {
            search.add(searchDirs, "SEARCH_DIR, as PATH");
        } else if (host.path != null) {
            List<String> dirs = new ArrayList<>();
            for (String dir : host.path.split(java.util.regex.Pattern.quote(host.pathSeparator))) {
                if (!dir.isEmpty()) {
                    dirs.add(dir);
                }
            }
            search.add(dirs, "PATH");
        }
        return search;
    }

    private static List<String> list(String dir) {
        List<String> one = new ArrayList<>();
        one.add(dir);
        return one;
    }

    /** Whether Windows resolves that name itself, with no file to search: an API set. */
    static boolean isApiSet(String dll) {
        String name = dll.toLowerCase(Locale.ROOT);
        return name.startsWith("api-ms-win-") || name.startsWith("ext-ms-");
    }

    /** A DLL of Windows itself, which every system directory holds. */
    static boolean isWindowsOwn(String dll) {
        return KNOWN_DLLS.contains(dll.toLowerCase(Locale.ROOT));
    }

    boolean isKnownDll(String dll) {
        return host.knownDlls.contains(dll.toLowerCase(Locale.ROOT));
    }

    @Override
    Found find(String name, Library riza) {
        Found found = new Found(name);
        if (host.windows && isKnownDll(name) && systemReached != null) {
            take(found, join(systemReached, name, separator), join(systemShown, name, separator));
            return found;
        }
        for (Group group : groups) {
            for (int i = 0; i < group.dirs.size(); i++) {
                String reached = join(group.dirs.get(i), name, separator);
                Path path = path(reached);
                if (path != null && FileKind.of(path) != FileKind.MISSING) {
                    take(found, reached, join(group.shown.get(i), name, separator));
                    return found;
                }
            }
        }
        return found;
    }

    /** The loader takes the first file of the name, whatever it is: it stops at one it cannot use. */
    private void take(Found found, String reached, String shown) {
        found.path = shown;
        Path path = path(reached);
        FileKind kind = path == null ? FileKind.MISSING : FileKind.of(path);
        if (kind == FileKind.UNREADABLE) {
            found.stops = "this user cannot read it (access denied)";
            return;
        }
        if (kind != FileKind.REGULAR) {
            found.stops = "it is " + kind.description + ", no DLL";
            return;
        }
        readTaken(found, path);
    }

    /** A file of the name beside riza_ra.dll, where Windows does not look for it, or null. */
    String besideRiza(String name) {
        String candidate = join(rizaDirectory, name, separator);
        for (Group group : groups) {
            for (String dir : group.dirs) {
                if (new File(dir).getAbsoluteFile().equals(new File(rizaDirectory).getAbsoluteFile())) {
                    return null;
                }
            }
        }
        Path path = path(candidate);
        return path != null && FileKind.of(path) != FileKind.MISSING ? candidate : null;
    }

    /** The KnownDLLs of the registry, with those of Windows 10 and 11 when it cannot be read. */
    private static Set<String> knownDlls() {
        Set<String> known = new HashSet<>(KNOWN_DLLS);
        try {
            Process reg = new ProcessBuilder("reg", "query",
                    "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\KnownDLLs").redirectErrorStream(true)
                    .start();
            reg.getOutputStream().close();
            try (BufferedReader lines = new BufferedReader(
                    new InputStreamReader(reg.getInputStream(), StandardCharsets.UTF_8))) {
                for (String line; (line = lines.readLine()) != null; ) {
                    String[] fields = line.trim().split("\\s+REG_SZ\\s+");
                    if (fields.length == 2 && fields[1].toLowerCase(Locale.ROOT).endsWith(".dll")) {
                        known.add(fields[1].trim().toLowerCase(Locale.ROOT));
                    }
                }
            }
            if (!reg.waitFor(5, TimeUnit.SECONDS)) {
                reg.destroyForcibly();
            }
        } catch (IOException failure) {
            // The list above stands.
        } catch (InterruptedException interrupted) {
            Thread.currentThread().interrupt();
        }
        return known;
    }
}
