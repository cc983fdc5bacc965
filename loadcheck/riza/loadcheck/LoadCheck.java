package riza.loadcheck;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.io.PrintStream;
import java.net.URISyntaxException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.regex.Pattern;

/**
 * java -jar riza_ra-<version>.jar [LIBRARY [SEARCH_DIR ...]]
 *
 * Reads riza_ra's headers and those of the three services it binds at load, found as that
 * platform's loader finds them, and says line by line whether riza_ra will load and what to fix
 * first. When the library is for the running system, it also loads it in a child JVM.
 * Exit status: 0 it will load, 1 it will not, 2 a usage error.
 */
public final class LoadCheck {
    static final int LOADS = 0;
    static final int DOES_NOT_LOAD = 1;
    static final int USAGE = 2;

    private static final String USAGE_LINE = "usage: java -jar riza_ra.jar [LIBRARY [SEARCH_DIR ...]]";
    /** The operations whose name arrays riza_ra frees with its C runtime's free. */
    private static final List<String> HANDS_OUT_ARRAYS = Operations.HANDS_OUT_LISTS;
    private static final List<String> CRT_VALUES = CRuntimes.VALUES;
    private static final Pattern CRT_DLL = Pattern.compile(
            "(msvcrt|msvcr[0-9]+d?|ucrtbased?|api-ms-win-crt-[a-z0-9-]+)\\.dll", Pattern.CASE_INSENSITIVE);

    private final PrintStream out;
    private final List<String> fixes = new ArrayList<String>();
    private Library library;
    private String libraryPath;

    private LoadCheck(PrintStream out) {
        this.out = out;
    }

    public static void main(String[] args) {
        System.exit(run(args, System.out));
    }

    static int run(String[] args, PrintStream out) {
        for (String arg : args) {
            if (arg.startsWith("-")) {
                out.println(USAGE_LINE);
                return arg.equals("-h") || arg.equals("--help") ? LOADS : USAGE;
            }
        }
        List<String> searchDirs = new ArrayList<String>();
        for (int i = 1; i < args.length; i++) {
            if (!new File(args[i]).isDirectory()) {
                out.println("SEARCH_DIR " + args[i] + ": not a directory");
                out.println(USAGE_LINE);
                return USAGE;
            }
            searchDirs.add(new File(args[i]).getAbsolutePath());
        }
        return new LoadCheck(out).check(args.length > 0 ? args[0] : null, searchDirs);
    }

    private int check(String given, List<String> searchDirs) {
        String path = given != null ? given : onLibraryPath();
        if (path == null) {
            out.println("riza_ra: " + System.mapLibraryName("riza_ra") + " is in no directory of java.library.path ("
                    + System.getProperty("java.library.path") + ")");
            return result("put " + System.mapLibraryName("riza_ra")
                    + " in a directory of java.library.path, or name it: java -jar riza_ra.jar LIBRARY");
        }
        File file = new File(path);
        if (!file.isFile()) {
            out.println("riza_ra: " + path + ": no such file");
            out.println(USAGE_LINE);
            return USAGE;
        }
        libraryPath = file.getAbsolutePath();
        try {
            Bytes bytes = Bytes.of(libraryPath);
            if (!Elf.is(bytes) && !Pe.is(bytes)) {
                out.println("riza_ra: " + libraryPath + ": neither an ELF shared object nor a PE DLL");
                out.println(USAGE_LINE);
                return USAGE;
            }
            library = Elf.is(bytes) ? Elf.read(bytes) : Pe.read(bytes);
        } catch (IOException | Bytes.Malformed unreadable) {
            out.println("riza_ra: " + libraryPath + ": cannot be read: " + unreadable.getMessage());
            return result("riza_ra at " + libraryPath + " is damaged: take it again from its archive");
        }
        out.println("riza_ra: " + libraryPath + ": " + library.kind() + ", version "
                + (library.version != null ? library.version
                   : library.format == Library.Format.ELF ? "unknown (no riza_ra string in .comment)"
                   : "unknown (no version resource)"));
        String libraryRuntime = null;
        if (library.format == Library.Format.PE) {
            libraryRuntime = runtimeOf(library, "free");
            out.println("riza_ra: frees with " + describeRuntime(libraryRuntime)
                    + (libraryRuntime != null && CRT_VALUES.contains(runtimeValue(libraryRuntime))
                       ? ", as built with RIZA_WINDOWS_CRT=" + runtimeValue(libraryRuntime) : ""));
        }

        Search search = library.format == Library.Format.ELF
                ? Search.linux(library, searchDirs) : Search.windows(library, libraryPath, searchDirs);
        out.println("search path: " + search.describe());
        for (String service : Operations.SERVICES) {
            checkService(service, search, libraryRuntime);
        }
        checkThisJvm(searchDirs);
        return result(fixes.isEmpty() ? null : fixes.get(0));
    }

    private int result(String fix) {
        if (fix == null) {
            out.println("result: will load");
            return LOADS;
        }
        out.println("result: fix first: " + fix);
        return DOES_NOT_LOAD;
    }

    private void checkService(String service, Search search, String libraryRuntime) {
        String name = library.format == Library.Format.ELF ? "lib" + service + ".so" : service + ".dll";
        Search.Found found = search.find(name, library);
        for (String passedOver : found.passedOver) {
            out.println(name + ": passed over " + passedOver);
        }
        if (found.path == null) {
            out.println(name + ": not found");
            fixes.add(found.passedOver.isEmpty()
                    ? "put " + name + " in a directory of the search path"
                    : "put a " + library.bits + "-bit " + library.machine + " build of " + name + " on the search path");
            return;
        }
        out.println(name + ": found " + found.path);
        Library lib = found.library;
        if (lib == null) {
            out.println(name + ": cannot be read: " + found.unreadable);
            fixes.add(name + " at " + found.path + " is damaged or not a library: replace it");
            return;
        }
        if (!lib.kind().equals(library.kind())) {
            out.println(name + ": " + lib.kind() + ", riza_ra is " + library.kind());
            fixes.add("replace " + found.path + " with a " + library.bits + "-bit " + library.machine + " build of "
                    + name);
        } else {
            out.println(name + ": " + lib.kind() + ", as riza_ra");
        }

        List<String> wanted = library.format == Library.Format.ELF
                ? Operations.of(service, library.importsFrom(""))
                : library.importsFrom(name);
        List<String> lacking = new ArrayList<String>();
        for (String operation : wanted) {
            if (!lib.exports.contains(operation)) {
                lacking.add(operation);
            }
        }
        if (lacking.isEmpty()) {
            out.println(name + ": exports all " + wanted.size() + " operations riza_ra imports from it");
        } else {
            out.println(name + ": does not export " + join(lacking) + " (" + lacking.size() + " of the "
                    + wanted.size() + " operations riza_ra imports from it)");
            fixes.add(name + " must export " + join(lacking) + ": install the build of it that riza_ra is made for");
        }

        if (library.format == Library.Format.PE) {
            checkRuntime(name, lib, wanted, libraryRuntime);
        }
    }

    /** A service's heap against riza_ra's free, for the arrays that change hands. */
    private void checkRuntime(String name, Library service, List<String> wanted, String libraryRuntime) {
        boolean handsOut = false;
        for (String operation : wanted) {
            handsOut |= HANDS_OUT_ARRAYS.contains(operation);
        }
        String runtime = runtimeOf(service, "malloc");
        if (runtime == null) {
            runtime = runtimeOf(service, "free");
        }
        String consequence = handsOut ? "its name arrays must not reach riza_ra"
                : "no array of it reaches riza_ra";
        if (runtime == null) {
            out.println(name + ": imports malloc and free from no C runtime DLL (its runtime is linked in statically): "
                    + consequence);
            if (handsOut) {
                fixes.add(name + " has its C runtime linked in statically, so no riza_ra can free its name arrays:"
                        + " it needs a build on a C runtime DLL");
            }
            return;
        }
        if (libraryRuntime != null && runtimeValue(runtime).equals(runtimeValue(libraryRuntime))) {
            out.println(name + ": allocates with " + describeRuntime(runtime) + ", as riza_ra frees");
            return;
        }
        out.println(name + ": allocates with " + describeRuntime(runtime) + ", riza_ra frees with "
                + describeRuntime(libraryRuntime) + ": " + consequence);
        if (handsOut) {
            String value = runtimeValue(runtime);
            fixes.add(name + " allocates with " + describeRuntime(runtime) + " and riza_ra frees with "
                    + describeRuntime(libraryRuntime) + ": "
                    + (CRT_VALUES.contains(value) ? "use the riza_ra.dll built with RIZA_WINDOWS_CRT=" + value
                       : "no build of riza_ra frees with " + runtime));
        }
    }

    /** The C runtime DLL a library imports that function from, or null. */
    private static String runtimeOf(Library lib, String function) {
        for (Map.Entry<String, List<String>> entry : lib.imports.entrySet()) {
            if (CRT_DLL.matcher(entry.getKey()).matches() && entry.getValue().contains(function)) {
                return entry.getKey().toLowerCase(Locale.ROOT);
            }
        }
        return null;
    }

    /** The RIZA_WINDOWS_CRT value of a runtime DLL: its name, or "ucrt" for the UCRT's. */
    private static String runtimeValue(String dll) {
        String base = dll.toLowerCase(Locale.ROOT).replaceFirst("\\.dll$", "");
        return base.startsWith("api-ms-win-crt-") || base.startsWith("ucrtbase") ? "ucrt" : base;
    }

    private static String describeRuntime(String dll) {
        if (dll == null) {
            return "no C runtime DLL (a static runtime)";
        }
        return runtimeValue(dll).equals("ucrt") ? "the UCRT (" + dll + ")" : dll;
    }

    /** Whether this JVM can load the library, and a real load in a child JVM. */
    private void checkThisJvm(List<String> searchDirs) {
        boolean windows = System.getProperty("os.name", "").startsWith("Windows");
        boolean linux = System.getProperty("os.name", "").equals("Linux");
        if (library.format == Library.Format.PE ? !windows : !linux) {
            out.println("this JVM: on " + System.getProperty("os.name") + ", not "
                    + (library.format == Library.Format.PE ? "Windows" : "Linux")
                    + ": riza_ra was read as a file, not loaded");
            return;
        }
        String bits = System.getProperty("sun.arch.data.model", "?");
        String machine = jvmMachine(System.getProperty("os.arch", ""), library.format);
        String jvm = "this JVM: " + bits + "-bit " + machine + " (os.arch " + System.getProperty("os.arch") + ")";
        if (machine.equals(library.machine) && bits.equals(String.valueOf(library.bits))) {
            out.println(jvm + ": can load riza_ra");
        } else {
            out.println(jvm + ": cannot load a " + library.bits + "-bit " + library.machine + " library");
            fixes.add(0, "run a " + library.bits + "-bit " + library.machine + " JVM, or take riza_ra from the "
                    + archiveFor(library.format, machine) + " archive");
        }

        String variable = windows ? "PATH" : "LD_LIBRARY_PATH";
        String loaderPath = searchDirs.isEmpty() ? System.getenv(variable) : join(searchDirs, File.pathSeparator);
        String outcome = loadInChild(variable, loaderPath, searchDirs.isEmpty());
        out.println("load in a child JVM with " + variable + (loaderPath == null ? " unset" : "=" + loaderPath)
                + ": " + outcome);
        if (!outcome.equals("loaded")) {
            fixes.add("the load failed: " + outcome);
        }
    }

    /** The child's last line: "loaded" or the load error; its JVM's own warnings go to its stderr. */
    private String loadInChild(String variable, String loaderPath, boolean inherit) {
        File errors = null;
        try {
            String java = new File(new File(System.getProperty("java.home"), "bin"), "java").getPath();
            String classPath = new File(LoadCheck.class.getProtectionDomain().getCodeSource().getLocation().toURI())
                    .getPath();
            errors = File.createTempFile("riza_ra-load", ".err");
            ProcessBuilder builder = new ProcessBuilder(java, "-cp", classPath, ChildLoad.class.getName(), libraryPath)
                    .redirectError(errors);
            if (!inherit) {
                builder.environment().put(variable, loaderPath);
            }
            Process child = builder.start();
            child.getOutputStream().close();
            String output = new String(readAll(child.getInputStream()), StandardCharsets.UTF_8).trim();
            if (!child.waitFor(120, TimeUnit.SECONDS)) {
                child.destroyForcibly();
                return "the child JVM did not finish in 120 s";
            }
            if (output.isEmpty()) {
                String stderr = new String(Files.readAllBytes(errors.toPath()), StandardCharsets.UTF_8)
                        .trim();
                return "the child JVM exited with status " + child.exitValue()
                        + (stderr.isEmpty() ? "" : ": " + stderr.substring(stderr.lastIndexOf('\n') + 1));
            }
            return output.substring(output.lastIndexOf('\n') + 1);
        } catch (IOException | URISyntaxException | InterruptedException failure) {
            return "no child JVM could be started: " + failure;
        } finally {
            if (errors != null && !errors.delete()) {
                errors.deleteOnExit();
            }
        }
    }

    private static byte[] readAll(InputStream in) throws IOException {
        ByteArrayOutputStream all = new ByteArrayOutputStream();
        byte[] chunk = new byte[8192];
        for (int n; (n = in.read(chunk)) > 0; ) {
            all.write(chunk, 0, n);
        }
        return all.toByteArray();
    }

    /** The machine of the JVM's os.arch, named as the format names it. */
    static String jvmMachine(String osArch, Library.Format format) {
        if (osArch.equals("amd64") || osArch.equals("x86_64")) {
            return "x86-64";
        }
        if (osArch.matches("i[3-6]86|x86")) {
            return format == Library.Format.ELF ? "i386" : "x86";
        }
        if (osArch.equals("aarch64")) {
            return format == Library.Format.ELF ? "AArch64" : "ARM64";
        }
        return osArch;
    }

    /** The archive whose riza_ra this JVM loads. */
    private static String archiveFor(Library.Format format, String machine) {
        String platform = format == Library.Format.ELF ? "linux-" : "windows-";
        return platform + (machine.equals("x86-64") ? "x86_64" : format == Library.Format.ELF ? "i386" : machine);
    }

    private static String onLibraryPath() {
        String name = System.mapLibraryName("riza_ra");
        for (String dir : System.getProperty("java.library.path", "").split(Pattern.quote(File.pathSeparator))) {
            File candidate = new File(dir.isEmpty() ? "." : dir, name);
            if (candidate.isFile()) {
                return candidate.getPath();
            }
        }
        return null;
    }

    static String join(List<String> parts) {
        return join(parts, ", ");
    }

    static String join(List<String> parts, String separator) {
        StringBuilder text = new StringBuilder();
        for (String part : parts) {
            text.append(text.length() == 0 ? "" : separator).append(part);
        }
        return text.toString();
    }
}
