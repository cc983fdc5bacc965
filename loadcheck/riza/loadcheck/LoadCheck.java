package riza.loadcheck;

import java.io.File;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashSet;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.regex.Pattern;

/**
 * java -jar riza_ra-<version>.jar [--java-home DIR] [LIBRARY [SEARCH_DIR ...]]
 *
 * Reads riza_ra's headers and those of the three services it binds at load, found as that
 * platform's loader finds them for the JVM that will run, and says line by line whether riza_ra
 * will load and what to fix first. When the library is for the running system, it also loads
 * it in a child JVM. Exit status: 0 it will load, 1 it will not (fix first), 2 a usage error,
 * 3 the check itself could not finish.
 */
public final class LoadCheck {
    /** With -Driza.loadcheck.debug=true a failure of the check itself prints its stack trace. */
    private static final String DEBUG = "riza.loadcheck.debug";

    private final Report report;
    private final Arguments arguments;
    private final Jvm jvm;
    private Library riza;
    private String rizaPath;
    private Search search;
    /** What each service and each other needed library was found as, by name. */
    private final Map<String, Search.Found> found = new LinkedHashMap<>();
    /** What the services checked so far need: loaded before the loader searches for the next one's. */
    private final Set<String> neededByServices = new HashSet<>();
    /** What the JVM has loaded before riza_ra (what its libjvm.so needs), read when asked. */
    private Set<String> jvmLibraries;
    /** A file at which the loader would wait forever: no child load then. */
    private String blocker;
    /** The file to name if the child's loader crashes. */
    private String suspect;

    private LoadCheck(Report report, Arguments arguments, Jvm jvm) {
        this.report = report;
        this.arguments = arguments;
        this.jvm = jvm;
    }

    public static void main(String[] args) {
        PrintStream out = System.out;
        int status;
        try {
            status = run(args, out);
        } catch (Throwable failure) {
            status = unfinished(new Report(out), failure);
        }
        out.flush();
        System.exit(status);
    }

    static int run(String[] args, PrintStream out) {
        Report report = new Report(out);
        Arguments arguments;
        try {
            arguments = Arguments.parse(args);
        } catch (Arguments.Wrong wrong) {
            return report.usage(wrong.lines);
        }
        if (arguments.help) {
            report.line(Arguments.usage());
            return Report.LOADS;
        }
        Jvm jvm;
        if (arguments.javaHome != null) {
            try {
                jvm = Jvm.at(arguments.javaHome);
            } catch (Jvm.NotAJvm notAJvm) {
                return report.usage(Arrays.asList("--java-home " + arguments.javaHome + ": no JVM: " + notAJvm.getMessage()));
            }
        } else {
            jvm = Jvm.running();
        }
        LoadCheck check = new LoadCheck(report, arguments, jvm);
        try {
            return check.check();
        } finally {
            check.close();
        }
    }

    /** The one line of a failure of the check itself; its stack trace only when debugging. */
    private static int unfinished(Report report, Throwable failure) {
        if (Boolean.getBoolean(DEBUG)) {
            failure.printStackTrace();
        }
        return report.unfinished(why(failure));
    }

    /** What a failure of the check itself says. */
    static String why(Throwable failure) {
        return failure instanceof OutOfMemoryError
                ? "out of memory (" + failure + "); give the JVM more heap (-Xmx)"
                : failure + (Boolean.getBoolean(DEBUG) ? "" : " (-D" + DEBUG + "=true prints where)");
    }

    private int check() {
        String given = arguments.library != null ? arguments.library : onLibraryPath();
        String name = System.mapLibraryName("riza_ra");
        if (given == null) {
            report.line("riza_ra: " + name + " is in no directory of java.library.path ("
                    + System.getProperty("java.library.path") + ")");
            report.fix(Report.Weight.LIBRARY, "put " + name + " in a directory of java.library.path, or name it: java -jar "
                    + Arguments.jar() + " LIBRARY");
            return report.result();
        }
        if (!Arguments.decodable(given)) {
            report.line("riza_ra: " + Arguments.undecodableLine(given));
            report.fix(Report.Weight.LIBRARY, Arguments.utf8Fix());
            return report.result();
        }
        Path path = Paths.get(given).toAbsolutePath();
        rizaPath = new File(given).getAbsolutePath();
        FileKind kind = FileKind.of(path);
        switch (kind) {
            case MISSING:
                report.line("riza_ra: " + rizaPath + ": no such file");
                return notALibrary("name the " + name + " to check: there is no file " + rizaPath);
            case REGULAR:
                break;
            case UNREADABLE:
                report.line("riza_ra: " + rizaPath + ": this user cannot read it (permission denied)");
                return notALibrary("let the user who runs the JVM read " + rizaPath + " (for instance chmod a+r "
                        + rizaPath + ")");
            case DIRECTORY:
                report.line("riza_ra: " + rizaPath + ": a directory, not a library");
                return notALibrary(libraryIn(path));
            default:
                report.line("riza_ra: " + rizaPath + ": " + kind.description + ", not a library file");
                return notALibrary("name the libriza_ra.so or riza_ra.dll itself"
                        + (kind == FileKind.FIFO ? ": a load of a FIFO waits for a writer forever" : ""));
        }
        FileWindow file;
        try {
            file = FileWindow.open(path);
        } catch (IOException unreadable) {
            return report.unfinished("riza_ra: " + rizaPath + " cannot be opened: " + unreadable);
        }
        try {
            Integer early = read(file, path);
            if (early != null) {
                file.close();
                return early;
            }
        } catch (IOException | FileWindow.Unreadable unreadable) {
            return report.unfinished("riza_ra: " + rizaPath + " cannot be read: " + unreadable.getMessage());
        }
        // LoadLibrary of a file its header does not mark an executable DLL binds none of its imports.
        if (riza.format == Library.Format.PE && ((riza.peCharacteristics & 0x0002) == 0
                || (riza.peCharacteristics & 0x2000) == 0)) {
            return damaged("its COFF header does not mark it an executable DLL (Characteristics 0x"
                    + Integer.toHexString(riza.peCharacteristics) + ")", riza.kind());
        }
        if (riza.neededUnreadable != null) {
            return damaged(riza.neededUnreadable, riza.kind());
        }
        // The loader searches for the services by riza_ra's DT_RPATH first, by its DT_RUNPATH
        // once LD_LIBRARY_PATH lacks one: the check takes either as read.
        if (riza.rpathUnreadable != null || riza.runpathUnreadable != null) {
            return damaged(riza.rpathUnreadable != null ? riza.rpathUnreadable : riza.runpathUnreadable, riza.kind());
        }
        // System.load looks up JNI_OnLoad in riza_ra (and, not finding it, in what it needs): on
        // Linux that lookup walks its hash table at load (Windows checks the export directory first).
        try {
            if (riza.format == Library.Format.ELF) {
                riza.exports(new Library.Import("JNI_OnLoad", -1, true));
            }
        } catch (Damaged damaged) {
            return damaged("the JVM's lookup of JNI_OnLoad at load reads outside it (" + damaged.getMessage() + ")",
                    riza.kind());
        }
        String version = riza.version != null ? riza.version : "unknown (" + riza.versionUnknown + ")";
        report.line("riza_ra: " + rizaPath + ": " + riza.kind() + ", version " + version);
        for (String note : riza.notes) {
            report.line("riza_ra: note: " + note);
        }
        String frees = null;
        if (riza.format == Library.Format.PE) {
            frees = CRuntimes.runtimeOf(riza, "free");
            report.line("riza_ra: frees with " + CRuntimes.describe(frees)
                    + (frees != null && CRuntimes.isBuilt(frees) ? ", as built with RIZA_WINDOWS_CRT=" + CRuntimes.value(frees)
                       : ""));
        }
        Path real = realPath(path);
        search = riza.format == Library.Format.ELF
                ? LinuxSearch.of(riza, real, arguments.searchDirs, jvm)
                : WindowsSearch.of(riza, path.getParent().toString(), arguments.searchDirs, jvm,
                        WindowsSearch.Host.current());
        report.line("search path: " + search.describe());
        String undecodable = search.undecodable();
        if (undecodable != null) {
            return report.unfinished("the directory " + undecodable + " could not be decoded in " + Arguments.encoding()
                    + " (sun.jnu.encoding), so the check cannot search it: run java in a UTF-8 locale (for instance"
                    + " LC_ALL=C.UTF-8)");
        }
        for (String service : Operations.SERVICES) {
            if (riza.format == Library.Format.ELF) {
                checkElfService(service);
            } else {
                checkPeService(service, frees);
            }
        }
        if (riza.format == Library.Format.PE) {
            checkOtherDlls();
        }
        if (riza.format == Library.Format.ELF) {
            ElfBinding binding = new ElfBinding(riza, rizaPath, report, search, found);
            binding.check();
            if (blocker == null) {
                blocker = binding.blocker;
            }
        }
        Integer unfinished = new JvmCheck(report, jvm, riza, rizaPath, arguments.searchDirs, found, blocker, suspect).check();
        return unfinished != null ? unfinished : report.result();
    }

    private int notALibrary(String fix) {
        report.fix(Report.Weight.LIBRARY, fix);
        return report.result();
    }

    /** Reads riza_ra; a status when the check ends there (not a library, damaged), else null. */
    private Integer read(FileWindow file, Path path) throws IOException {
        String fileName = path.getFileName().toString();
        boolean elf = Elf.is(file);
        if (!elf && !Pe.is(file)) {
            if (fileName.matches(".*\\.(so|dll)(\\..*)?")) {
                return damaged("it is neither an ELF shared object nor a PE DLL (its first bytes are neither"
                        + " those of ELF nor MZ)", null);
            }
            report.line("riza_ra: " + rizaPath + ": neither an ELF shared object nor a PE DLL");
            return notALibrary("name the libriza_ra.so or riza_ra.dll to check: " + rizaPath + " is no library");
        }
        if ((elf && Elf.isDebugFile(file)) || fileName.endsWith(".debug")) {
            String library = rizaPath.endsWith(".debug") ? rizaPath.substring(0, rizaPath.length() - ".debug".length())
                    : null;
            report.line("riza_ra: " + rizaPath + ": the debug info of a library (as objcopy --only-keep-debug writes it),"
                    + " not the library");
            return notALibrary("name " + (library != null ? library : "the library it was taken from") + ": "
                    + rizaPath + " is its debug info, which no loader loads");
        }
        try {
            riza = Library.read(file);
        } catch (Damaged damaged) {
            String kind = elf ? elfKind(file) : Pe.kind(file);
            return damaged(damaged.getMessage(), kind);
        }
        return null;
    }

    private int damaged(String what, String kind) {
        report.line("riza_ra: " + rizaPath + ": " + (kind != null ? kind + ", " : "") + "damaged: " + what);
        damagedFix(Report.Weight.LIBRARY, "riza_ra", rizaPath, what);
        return report.result();
    }

    /** The fix of a damaged file, worded alike for riza_ra and each service: take it again. */
    private void damagedFix(Report.Weight weight, String who, String path, String what) {
        report.fix(weight, who + " at " + path + " is damaged (" + what + "): take it again from its archive");
    }

    /** A service found damaged: its line (after its found line) and its fix. */
    private void serviceDamaged(Search.Found service, String what) {
        report.line(service.name + ": damaged: " + what);
        damagedFix(Report.Weight.SERVICE, service.name, service.path, what);
        if (suspect == null) {
            suspect = service.path;
        }
    }

    private static String elfKind(FileWindow file) {
        int elfClass = Elf.elfClass(file);
        return "ELF " + (elfClass == 1 ? "32-bit " : elfClass == 2 ? "64-bit " : "")
                + (Elf.machineCode(file) >= 0 ? Elf.machine(Elf.machineCode(file)) : "").trim();
    }

    /** What to name instead of a directory given as LIBRARY. */
    private static String libraryIn(Path dir) {
        for (String name : new String[] {"libriza_ra.so", "riza_ra.dll"}) {
            Path inside = dir.resolve(name);
            if (FileKind.of(inside) != FileKind.MISSING) {
                return "name the library in it, " + inside;
            }
        }
        return "name the libriza_ra.so or riza_ra.dll itself, not a directory";
    }

    private static Path realPath(Path path) {
        try {
            return path.toRealPath();
        } catch (IOException | SecurityException unknown) {
            return path.normalize();
        }
    }

    /** riza_ra's DT_NEEDED name for a service: lib<service>.so, or a versioned lib<service>.so.N. */
    private String needed(String service) {
        String plain = "lib" + service + ".so";
        for (String name : riza.needed) {
            if (name.equals(plain) || name.startsWith(plain + ".")) {
                return name;
            }
        }
        return null;
    }

    private void checkElfService(String service) {
        String plain = "lib" + service + ".so";
        String name = needed(service);
        List<Library.Import> wanted = Operations.of(service, riza.importsFrom(""));
        if (name == null) {
            rizaDamaged("it needs no " + plain + " (no DT_NEEDED entry names it), though it imports its operations");
            return;
        }
        if (wanted.isEmpty()) {
            rizaDamaged("it imports nothing from " + name);
            return;
        }
        Search.Found service1 = find(name);
        if (service1.path == null) {
            report.line(name + ": not found");
            report.placementFix(service1.passedOver.isEmpty() ? "put " + name + " in a directory of the search path"
                    : service1.unreadable.size() == service1.passedOver.size()
                    ? "let the user who runs the JVM read " + service1.unreadable.get(0) + " (for instance chmod a+r "
                            + service1.unreadable.get(0) + ")"
                    : "put a " + riza.bits + "-bit " + riza.machine + " build of " + name + " on the search path");
            return;
        }
        if (!foundUsable(service1)) {
            return;
        }
        report.line(name + ": " + service1.library.kind() + ", as riza_ra");
        notes(name, service1.library);
        Library library = service1.library;
        String unreadPath = library.runpathUnreadable != null ? library.runpathUnreadable : library.rpathUnreadable;
        if (unreadPath != null && searchesBy(library)) {
            serviceDamaged(service1, unreadPath);
            return;
        }
        neededByServices.addAll(library.needed);
        checkOperations(name, service1, wanted);
    }

    /**
     * Whether the loader reads a service's DT_RPATH or DT_RUNPATH: when it searches for a library
     * the service needs that is not loaded by then (by the JVM, riza_ra, an earlier service),
     * by the DT_RPATH first, by the DT_RUNPATH once LD_LIBRARY_PATH has not got it.
     */
    private boolean searchesBy(Library service) {
        for (String name : service.needed) {
            if (riza.needed.contains(name) || neededByServices.contains(name) || jvmLibraries().contains(name)) {
                continue;
            }
            if (service.runpathUnreadable == null || !((LinuxSearch) search).onLibraryPath(name, riza)) {
                return true;
            }
        }
        return false;
    }

    /** The names the libjvm.so of the JVM needs (its C and C++ runtimes); none when it cannot be read. */
    private Set<String> jvmLibraries() {
        if (jvmLibraries == null) {
            jvmLibraries = new HashSet<>();
            for (String vm : new String[] {"server", "client", "zero"}) {
                Path libjvm = Paths.get(jvm.home, "lib", vm, "libjvm.so");
                if (FileKind.of(libjvm) != FileKind.REGULAR) {
                    continue;
                }
                try (FileWindow file = FileWindow.open(libjvm)) {
                    jvmLibraries.addAll(Elf.read(file).needed);
                } catch (IOException | RuntimeException unreadable) {
                    // None known: every library a service needs counts as searched for.
                }
                break;
            }
        }
        return jvmLibraries;
    }

    private void checkPeService(String service, String frees) {
        String name = service + ".dll";
        List<Library.Import> wanted = riza.importsFrom(name);
        if (wanted.isEmpty()) {
            rizaDamaged("it imports nothing from " + name);
            return;
        }
        Search.Found service1 = find(name);
        WindowsSearch windows = (WindowsSearch) search;
        if (service1.path == null) {
            report.line(name + ": not found");
            String beside = windows.besideRiza(name);
            if (beside != null) {
                String dir = new File(beside).getParent();
                report.line(name + ": " + beside + " lies beside riza_ra.dll, where Windows does not look for the DLLs"
                        + " riza_ra imports");
                report.placementFix("put " + dir + " on PATH, or System.load(\"" + beside.replace("\\", "\\\\")
                        + "\") before the first use of a class");
            } else {
                report.placementFix("put " + name + " in a directory on PATH or beside java.exe, or System.load it by its"
                        + " full path before the first use of a class");
            }
            return;
        }
        if (!foundUsable(service1)) {
            return;
        }
        Library lib = service1.library;
        if (!lib.kind().equals(riza.kind())) {
            report.line(name + ": " + lib.kind() + ", riza_ra is " + riza.kind());
            report.placementFix("replace " + service1.path + " with a " + riza.bits + "-bit " + riza.machine + " build of "
                    + name);
        } else {
            report.line(name + ": " + lib.kind() + ", as riza_ra");
        }
        notes(name, lib);
        if (checkOperations(name, service1, wanted)) {
            checkRuntime(name, lib, wanted, frees);
        }
        checkDllsOf(name, lib);
    }

    /**
     * The DLLs riza_ra imports besides its services: Windows resolves an API set and a KnownDLL
     * itself, and its own DLLs are there; any other is searched as a service is (a C runtime
     * only on Windows itself, where the check can see whether it is installed).
     */
    private void checkOtherDlls() {
        checkDllsOf("riza_ra", riza);
    }

    /**
     * The DLLs a library imports that the check can look for (not a service, not Windows' own,
     * no API set, no C runtime off Windows): each must be found, and export what is imported.
     */
    private void checkDllsOf(String who, Library library) {
        WindowsSearch windows = (WindowsSearch) search;
        for (Map.Entry<String, List<Library.Import>> imported : library.imports.entrySet()) {
            String dll = imported.getKey();
            String lower = dll.toLowerCase(java.util.Locale.ROOT);
            if (WindowsSearch.isWindowsOwn(lower)) {
                // No DLL of Windows has that many exports: an ordinal past them is damage.
                for (Library.Import name : imported.getValue()) {
                    if (name.name.startsWith("#") && Long.parseLong(name.name.substring(1)) > 0x3fff) {
                        report.line(who + ": damaged: it imports ordinal " + name.name + " from " + dll + ", which"
                                + " exports no such ordinal");
                        report.fix(Report.Weight.SERVICE, who.equals("riza_ra") ? "take riza_ra again from its archive: it"
                                + " imports ordinal " + name.name + " from " + dll : "replace " + who + ": it imports"
                                + " ordinal " + name.name + " from " + dll + ", which exports no such ordinal");
                        break;
                    }
                }
                continue;
            }
            if (Operations.SERVICES.stream().anyMatch(service -> (service + ".dll").equalsIgnoreCase(dll))
                    || WindowsSearch.isApiSet(dll) || windows.isKnownDll(lower) || WindowsSearch.isWindowsOwn(lower)
                    || (CRuntimes.isRuntime(dll) && !Jvm.onWindows())) {
                continue;
            }
            Search.Found result = found.containsKey(lower) ? found.get(lower) : search.find(dll, riza);
            found.put(lower, result);
            if (result.path == null) {
                report.line(who + ": imports from " + dll + ", which is not found"
                        + (who.equals("riza_ra") && !CRuntimes.isRuntime(dll) ? ", and is none of its services" : ""));
                report.placementFix(CRuntimes.isRuntime(dll)
                        ? "install " + dll + ", the C runtime " + who + " is built on" + (who.equals("riza_ra")
                                ? " (or use the riza_ra.dll built for one this system has)" : "")
                        : who.equals("riza_ra") ? "riza_ra imports from " + dll + ", which is not found: take riza_ra again"
                                + " from its archive"
                        : "put " + dll + " where Windows finds it: " + who + " imports from it");
                continue;
            }
            if (result.stops != null) {
                report.line(dll + ": found " + result.path);
                report.line(dll + ": the loader stops at it: " + result.stops);
                String fix = "replace or remove " + result.path + ": the loader takes it for " + dll + " and fails ("
                        + result.stops + ")";
                if (result.damage != null) {
                    report.fix(Report.Weight.SERVICE, fix);
                } else {
                    report.placementFix(fix);
                }
                continue;
            }
            List<String> lacking = new ArrayList<>();
            try {
                for (Library.Import name : imported.getValue()) {

                    if (!result.library.exports(name)) {
                        lacking.add(name.name);
                    }
                }
            } catch (Damaged damaged) {
                report.line(dll + ": damaged: " + damaged.getMessage());
                report.fix(Report.Weight.SERVICE, "replace " + result.path + ": it is damaged (" + damaged.getMessage() + ")");
                continue;
            }
            if (!lacking.isEmpty()) {
                report.line(dll + ": " + result.path + " does not export " + String.join(", ", lacking) + ", which " + who
                        + " imports from it");
                report.placementFix(dll + " must export " + String.join(", ", lacking) + ": " + who + " imports it");
            }
        }
    }

    private void notes(String name, Library library) {
        for (String note : library.notes) {
            report.line(name + ": note: " + note);
        }
    }

    private Search.Found find(String name) {
        Search.Found result = search.find(name, riza);
        found.put(name, result);
        for (String passedOver : result.passedOver) {
            report.line(name + ": passed over " + passedOver);
        }
        return result;
    }

    /** The found line, and whether the loader can use what it found. */
    private boolean foundUsable(Search.Found result) {
        String name = result.name;
        report.line(name + ": found " + result.path);
        if (result.blocks) {
            report.fifoOnPath(name, result.path);
            blocker = result.path;
            return false;
        }
        // Damage stays a fault whatever one load made of it; the loader's own refusal a load would show.
        if (result.damage != null) {
            serviceDamaged(result, result.damage);
            return false;
        }
        if (result.stops != null) {
            report.line(name + ": the loader stops at it: " + result.stops);
            report.placementFix("replace or remove " + result.path + ": the loader takes it for " + name + " and fails ("
                    + result.stops + ")");
            if (suspect == null) {
                suspect = result.path;
            }
            return false;
        }
        return true;
    }

    /** The operations riza_ra imports that the service lacks; whether it could be looked up at all. */
    private boolean checkOperations(String name, Search.Found service, List<Library.Import> wanted) {
        List<String> lacking = new ArrayList<>();
        try {
            for (Library.Import operation : wanted) {
                if (!service.library.exports(operation)) {
                    lacking.add(operation.name);
                }
            }
        } catch (Damaged damaged) {
            serviceDamaged(service, damaged.getMessage());
            return false;
        }
        if (lacking.isEmpty()) {
            report.line(name + ": exports all " + wanted.size() + " operations riza_ra imports from it");
            return true;
        }
        report.line(name + ": does not export " + String.join(", ", lacking) + " (" + lacking.size() + " of the "
                + wanted.size() + " operations riza_ra imports from it)");
        report.placementFix(name + " must export " + String.join(", ", lacking)
                + ": install the build of it that riza_ra is made for");
        return true;
    }

    private void rizaDamaged(String what) {
        report.line("riza_ra: damaged: " + what);
        damagedFix(Report.Weight.LIBRARY, "riza_ra", rizaPath, what);
    }

    /** A service's heap against riza_ra's free, for the arrays that change hands. */
    private void checkRuntime(String name, Library service, List<Library.Import> wanted, String frees) {
        boolean handsOut = false;
        for (Library.Import operation : wanted) {
            handsOut |= CRuntimes.HANDS_OUT_ARRAYS.contains(operation.name);
        }
        String runtime = CRuntimes.runtimeOf(service, "malloc");
        if (runtime == null) {
            runtime = CRuntimes.runtimeOf(service, "free");
        }
        String consequence = handsOut ? "its name arrays must not reach riza_ra" : "no array of it reaches riza_ra";
        if (runtime == null) {
            report.line(name + ": imports malloc and free from no C runtime DLL (its runtime is linked in statically): "
                    + consequence);
            if (handsOut) {
                report.fix(Report.Weight.SERVICE, name + " has its C runtime linked in statically, so no riza_ra can free"
                        + " its name arrays: it needs a build on a C runtime DLL");
            }
            return;
        }
        if (frees != null && CRuntimes.value(runtime).equals(CRuntimes.value(frees))) {
            report.line(name + ": allocates with " + CRuntimes.describe(runtime) + ", as riza_ra frees");
            return;
        }
        report.line(name + ": allocates with " + CRuntimes.describe(runtime) + ", riza_ra frees with "
                + CRuntimes.describe(frees) + ": " + consequence);
        if (handsOut) {
            String value = CRuntimes.value(runtime);
            report.fix(Report.Weight.SERVICE, name + " allocates with " + CRuntimes.describe(runtime)
                    + " and riza_ra frees with " + CRuntimes.describe(frees) + ": "
                    + (CRuntimes.isBuilt(runtime) ? "use the riza_ra.dll built with RIZA_WINDOWS_CRT=" + value
                       : "no build of riza_ra frees with " + runtime));
        }
    }

    private static String onLibraryPath() {
        String name = System.mapLibraryName("riza_ra");
        for (String dir : System.getProperty("java.library.path", "").split(Pattern.quote(File.pathSeparator))) {
            File candidate = new File(dir.isEmpty() ? "." : dir, name);
            if (candidate.exists()) {
                return candidate.getPath();
            }
        }
        return null;
    }

    private void close() {
        if (search != null) {
            search.close();
        }
        if (riza != null) {
            try {
                riza.close();
            } catch (IOException ignored) {
                // Read only.
            }
        }
    }
}
