package riza.loadcheck;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;
import static org.junit.jupiter.params.provider.Arguments.arguments;

import java.io.File;
import java.io.IOException;
import java.io.RandomAccessFile;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * The load check as a person runs it, java -jar of the release jar, on every failure it must
 * name: a missing service, a service lacking an operation, a service of the other machine, on
 * Windows a service on another C runtime or with a static one, and a riza_ra of the other
 * bitness than the JVM; then each way a check can go wrong (the loaders' own search rules,
 * damaged and odd files, a child load that hangs or crashes, what LIBRARY names): each case
 * makes its files at test time in a directory of its own. Every line is expected as printed,
 * with the exit status. The ELF cases run the real library of this leg (and, for the other
 * bitness, a stub riza_ra of the other machine), so their last lines are a real load in a child
 * JVM; the PE cases are read as files.
 */
class LoadCheckTest {
    private static final String JAR = System.getenv("RIZA_TEST_JAR");
    private static final String FIXTURES = System.getenv("RIZA_TEST_FIXTURES");
    private static final Path LIBRARY = Path.of(System.getenv("RIZA_TEST_LIBRARY"));
    private static final Path STANDINS = Path.of(System.getenv("RIZA_TEST_STANDINS"));
    /** The cases' files, apart for each JDK the suite runs on (its runs may be at the same time). */
    private static final Path WORK = Path.of(System.getenv("RIZA_TEST_WORK"), "jdk" + Runtime.version().feature());
    private static final boolean WIDE = System.getProperty("sun.arch.data.model").equals("64");
    /** The directory every check runs in unless a case says otherwise: empty, so nothing is found there. */
    private static final Path CWD = directory(WORK.resolve("cwd"));
    /**
     * The temporary directory of every check a case runs (a case may name another): the reports of
     * the child JVMs it crashes on purpose stay in the build tree, not in the machine's /tmp.
     * Writable for all, as /tmp is, since some checks run as the user nobody.
     */
    private static final Path CHECK_TMP = writableForAll(WORK.resolve("check-tmp"));
    /** The real path of this JVM's java, which the check's child runs and whose DT_RPATH the loader searches. */
    private static final Path JAVA = realPath(Path.of(System.getProperty("java.home"), "bin", "java"));

    /** The words that differ between the 64- and the 32-bit leg, by placeholder. */
    private static final Map<String, String> LEG = WIDE
            ? Map.of("{N}", "ELF 64-bit x86-64", "{O}", "ELF 32-bit i386", "{n}", "x86_64", "{o}", "i386",
                    "{jvm}", "this JVM: 64-bit x86-64 (os.arch amd64)", "{obits}", "32-bit i386",
                    "{archive}", "linux-x86_64",
                    "{defaults}", "/lib/x86_64-linux-gnu, /usr/lib/x86_64-linux-gnu, /lib, /usr/lib",
                    "{odefaults}", "/lib/i386-linux-gnu, /usr/lib/i386-linux-gnu, /lib, /usr/lib",
                    "{wrongclass}", "wrong ELF class: ELFCLASS32 (Possible cause: can't load IA 32 .so on a AMD 64 platform)")
            : Map.of("{N}", "ELF 32-bit i386", "{O}", "ELF 64-bit x86-64", "{n}", "i386", "{o}", "x86_64",
                    "{jvm}", "this JVM: 32-bit i386 (os.arch i386)", "{obits}", "64-bit x86-64",
                    "{archive}", "linux-i386",
                    "{defaults}", "/lib/i386-linux-gnu, /usr/lib/i386-linux-gnu, /lib, /usr/lib",
                    "{odefaults}", "/lib/x86_64-linux-gnu, /usr/lib/x86_64-linux-gnu, /lib, /usr/lib",
                    "{wrongclass}", "wrong ELF class: ELFCLASS64 (Possible cause: can't load AMD 64 .so on a IA 32 platform)");

    /** The search path line of the leg's library with the directories given for LD_LIBRARY_PATH. */
    private static String elfSearch(String dirs, String why) {
        return "search path: {rpath}" + dirs + " (" + why + "), the loader cache /etc/ld.so.cache, {defaults}"
                + " (the default directories)";
    }

    /** Each service's count of operations, from the lists the build wrote into the load check. */
    private static final int KXCAT = Operations.of("kxCat").size();
    private static final int HBPI_SERVICES = Operations.of("hbpiServices").size();
    private static final int HBPI = Operations.of("hbpi").size();

    /** The line of a service that has every operation riza_ra imports from it, after "name: ". */
    private static String exportsAll(int operations) {
        return "exports all " + operations + " operations riza_ra imports from it";
    }

    /** A service found in dir, of riza_ra's machine, with all its operations. */
    private static String elfService(String name, String dir, int operations) {
        return name + ": found " + dir + "/" + name + "\n"
                + name + ": {N}, as riza_ra\n"
                + name + ": " + exportsAll(operations) + "\n";
    }

    private static final String SERVICES_OK = elfService("libkxCat.so", "{standins}", KXCAT)
            + elfService("libhbpiServices.so", "{standins}", HBPI_SERVICES) + elfService("libhbpi.so", "{standins}", HBPI);

    /** A PE case: riza_ra.dll with its services in {dir}, given as the SEARCH_DIR, the three services' lines given. */
    private static String pe(String machine, String runtime, String services, String result) {
        return """
                riza_ra: {dir}/riza_ra.dll: PE MACHINE, version {version}
                riza_ra: frees with RUNTIME
                search path: {cwd} (the current directory), {dir} (SEARCH_DIR, as PATH)
                """.replace("MACHINE", machine).replace("RUNTIME", runtime) + services
                + "this JVM: on Linux, not Windows: riza_ra was read as a file, not loaded; what it and its services"
                + " import from Windows' own DLLs and the C runtime is not checked\n" + result;
    }

    private static String peService(String name, String machine, int operations, String heap) {
        return name + ": found {dir}/" + name + "\n"
                + name + ": PE " + machine + "\n"
                + name + ": " + exportsAll(operations) + "\n"
                + name + ": " + heap + "\n";
    }

    private static final String X86_AS = "32-bit x86, as riza_ra";
    private static final String MSVCRT = "allocates with msvcrt.dll, as riza_ra frees";
    private static final String UCRT = "allocates with the UCRT (api-ms-win-crt-heap-l1-1-0.dll), as riza_ra frees";

    static Stream<Arguments> cases() {
        return Stream.of(
                arguments("ELF: the real library beside the stand-ins", List.of("{lib}", "{standins}"), null, 0, """
                        riza_ra: {lib}: {N}, version {version}
                        """ + elfSearch("{standins}", "SEARCH_DIR, as LD_LIBRARY_PATH") + "\n" + SERVICES_OK + """
                        {jvm}: can load riza_ra
                        load in a child JVM with LD_LIBRARY_PATH={standins}: loaded
                        result: will load
                        """),
                arguments("ELF: no SEARCH_DIR, the services on LD_LIBRARY_PATH", List.of("{lib}"), "{standins}", 0, """
                        riza_ra: {lib}: {N}, version {version}
                        """ + elfSearch("{standins}", "LD_LIBRARY_PATH") + "\n" + SERVICES_OK + """
                        {jvm}: can load riza_ra
                        load in a child JVM with LD_LIBRARY_PATH={standins}: loaded
                        result: will load
                        """),
                arguments("ELF: a missing service", List.of("{lib}", "{fx}/elf-{n}-missing"), null, 1, """
                        riza_ra: {lib}: {N}, version {version}
                        """ + elfSearch("{fx}/elf-{n}-missing", "SEARCH_DIR, as LD_LIBRARY_PATH") + "\n"
                        + elfService("libkxCat.so", "{fx}/elf-{n}-missing", KXCAT)
                        + "libhbpiServices.so: not found\n"
                        + elfService("libhbpi.so", "{fx}/elf-{n}-missing", HBPI) + """
                        {jvm}: can load riza_ra
                        load in a child JVM with LD_LIBRARY_PATH={fx}/elf-{n}-missing: java.lang.UnsatisfiedLinkError: {lib}: libhbpiServices.so: cannot open shared object file: No such file or directory
                        result: fix first: put libhbpiServices.so in a directory of the search path
                        """),
                arguments("ELF: a service lacking one operation", List.of("{lib}", "{without}", "{standins}"), null, 1, """
                        riza_ra: {lib}: {N}, version {version}
                        """ + elfSearch("{without}, {standins}", "SEARCH_DIR, as LD_LIBRARY_PATH") + "\n"
                        + elfService("libkxCat.so", "{standins}", KXCAT)
                        + elfService("libhbpiServices.so", "{standins}", HBPI_SERVICES)
                        + elfService("libhbpi.so", "{without}", HBPI).replace(exportsAll(HBPI),
                                "does not export hbReleaseObj (1 of the " + HBPI + " operations riza_ra imports from it)") + """
                        {jvm}: can load riza_ra
                        load in a child JVM with LD_LIBRARY_PATH={without}:{standins}: java.lang.UnsatisfiedLinkError: {lib}: {lib}: undefined symbol: hbReleaseObj
                        result: fix first: libhbpi.so must export hbReleaseObj: install the build of it that riza_ra is made for
                        """),
                arguments("ELF: a service of the other machine", List.of("{lib}", "{fx}/elf-{n}-other-machine"), null, 1, """
                        riza_ra: {lib}: {N}, version {version}
                        """ + elfSearch("{fx}/elf-{n}-other-machine", "SEARCH_DIR, as LD_LIBRARY_PATH") + "\n"
                        + elfService("libkxCat.so", "{fx}/elf-{n}-other-machine", KXCAT)
                        + elfService("libhbpiServices.so", "{fx}/elf-{n}-other-machine", HBPI_SERVICES) + """
                        libhbpi.so: passed over {fx}/elf-{n}-other-machine/libhbpi.so: {O}, riza_ra is {N}
                        libhbpi.so: not found
                        {jvm}: can load riza_ra
                        load in a child JVM with LD_LIBRARY_PATH={fx}/elf-{n}-other-machine: java.lang.UnsatisfiedLinkError: {lib}: libhbpi.so: {wrongclassshort}
                        result: fix first: put a {nbits} build of libhbpi.so on the search path
                        """),
                arguments("ELF: a riza_ra of the other bitness than the JVM",
                        List.of("{fx}/elf-{o}/riza_ra/libriza_ra.so", "{fx}/elf-{o}"), null, 1, """
                        riza_ra: {fx}/elf-{o}/riza_ra/libriza_ra.so: {O}, version {version}
                        search path: {fx}/elf-{o} (SEARCH_DIR, as LD_LIBRARY_PATH), the loader cache /etc/ld.so.cache, {odefaults} (the default directories)
                        """ + (elfService("libkxCat.so", "{fx}/elf-{o}", KXCAT) + elfService("libhbpiServices.so", "{fx}/elf-{o}", HBPI_SERVICES)
                        + elfService("libhbpi.so", "{fx}/elf-{o}", HBPI)).replace("{N}", "{O}") + """
                        {jvm}: cannot load a {obits} library
                        load in a child JVM with LD_LIBRARY_PATH={fx}/elf-{o}: java.lang.UnsatisfiedLinkError: {fx}/elf-{o}/riza_ra/libriza_ra.so: {fx}/elf-{o}/riza_ra/libriza_ra.so: {wrongclass}
                        result: fix first: run a {obits} JVM, or take riza_ra from the {archive} archive
                        """),
                arguments("PE x86: every service on msvcrt.dll", List.of("{fx}/pe-x86-ok/riza_ra.dll", "{fx}/pe-x86-ok"), null, 0,
                        pe("32-bit x86", "msvcrt.dll, as built with RIZA_WINDOWS_CRT=msvcrt",
                                peService("kxCat.dll", X86_AS, KXCAT, MSVCRT)
                                + peService("hbpiServices.dll", X86_AS, HBPI_SERVICES, MSVCRT)
                                + peService("hbpi.dll", X86_AS, HBPI, MSVCRT),
                                "result: will load\n").replace("{dir}", "{fx}/pe-x86-ok")),
                arguments("PE x86: a missing service", List.of("{fx}/pe-x86-missing/riza_ra.dll", "{fx}/pe-x86-missing"),
                        null, 1,
                        pe("32-bit x86", "msvcrt.dll, as built with RIZA_WINDOWS_CRT=msvcrt",
                                peService("kxCat.dll", X86_AS, KXCAT, MSVCRT)
                                + "hbpiServices.dll: not found\n"
                                + peService("hbpi.dll", X86_AS, HBPI, MSVCRT),
                                "result: fix first: put hbpiServices.dll in a directory on PATH or beside java.exe, or"
                                + " System.load it by its full path before the first use of a class\n")
                                .replace("{dir}", "{fx}/pe-x86-missing")),
                arguments("PE x86: a service lacking one operation", List.of("{fx}/pe-x86-lacking/riza_ra.dll",
                        "{fx}/pe-x86-lacking"), null, 1,
                        pe("32-bit x86", "msvcrt.dll, as built with RIZA_WINDOWS_CRT=msvcrt",
                                peService("kxCat.dll", X86_AS, KXCAT, MSVCRT)
                                + peService("hbpiServices.dll", X86_AS, HBPI_SERVICES, MSVCRT)
                                + peService("hbpi.dll", X86_AS, HBPI, MSVCRT).replace(
                                        exportsAll(HBPI),
                                        "does not export hbReleaseObj (1 of the " + HBPI + " operations riza_ra imports from it)"),
                                "result: fix first: hbpi.dll must export hbReleaseObj: install the build of it that"
                                + " riza_ra is made for\n").replace("{dir}", "{fx}/pe-x86-lacking")),
                arguments("PE x86: a service of the other machine", List.of("{fx}/pe-x86-other-machine/riza_ra.dll",
                        "{fx}/pe-x86-other-machine"), null, 1,
                        pe("32-bit x86", "msvcrt.dll, as built with RIZA_WINDOWS_CRT=msvcrt",
                                peService("kxCat.dll", X86_AS, KXCAT, MSVCRT)
                                + peService("hbpiServices.dll", X86_AS, HBPI_SERVICES, MSVCRT)
                                + peService("hbpi.dll", "64-bit x86-64, riza_ra is PE 32-bit x86", HBPI, MSVCRT),
                                "result: fix first: replace {dir}/hbpi.dll with a 32-bit x86 build of hbpi.dll\n")
                                .replace("{dir}", "{fx}/pe-x86-other-machine")),
                arguments("PE x86: services on other C runtimes", List.of("{fx}/pe-x86-other-crt/riza_ra.dll",
                        "{fx}/pe-x86-other-crt"), null, 1,
                        pe("32-bit x86", "msvcrt.dll, as built with RIZA_WINDOWS_CRT=msvcrt",
                                peService("kxCat.dll", X86_AS, KXCAT, "allocates with the UCRT (api-ms-win-crt-heap-l1-1-0.dll),"
                                        + " riza_ra frees with msvcrt.dll: no array of it reaches riza_ra")
                                + peService("hbpiServices.dll", X86_AS, HBPI_SERVICES, "allocates with msvcr100.dll, riza_ra frees"
                                        + " with msvcrt.dll: its name arrays must not reach riza_ra")
                                + peService("hbpi.dll", X86_AS, HBPI, MSVCRT),
                                "result: fix first: hbpiServices.dll allocates with msvcr100.dll and riza_ra frees with"
                                + " msvcrt.dll: use the riza_ra.dll built with RIZA_WINDOWS_CRT=msvcr100\n")
                                .replace("{dir}", "{fx}/pe-x86-other-crt")),
                arguments("PE x86: a service with a static C runtime", List.of("{fx}/pe-x86-static/riza_ra.dll",
                        "{fx}/pe-x86-static"), null, 1,
                        pe("32-bit x86", "msvcrt.dll, as built with RIZA_WINDOWS_CRT=msvcrt",
                                peService("kxCat.dll", X86_AS, KXCAT, MSVCRT)
                                + peService("hbpiServices.dll", X86_AS, HBPI_SERVICES, "imports malloc and free from no C runtime"
                                        + " DLL (its runtime is linked in statically): its name arrays must not reach riza_ra")
                                + peService("hbpi.dll", X86_AS, HBPI, MSVCRT),
                                "result: fix first: hbpiServices.dll has its C runtime linked in statically, so no"
                                + " riza_ra can free its name arrays: it needs a build on a C runtime DLL\n")
                                .replace("{dir}", "{fx}/pe-x86-static")),
                arguments("PE x86-64: every service on the UCRT, found through a SEARCH_DIR",
                        List.of("{fx}/pe-x86_64/riza_ra.dll", "{fx}/pe-x86_64-ok"), null, 0,
                        pe("64-bit x86-64", "the UCRT (api-ms-win-crt-heap-l1-1-0.dll), as built with RIZA_WINDOWS_CRT=ucrt",
                                peService("kxCat.dll", "64-bit x86-64, as riza_ra", KXCAT, UCRT)
                                + peService("hbpiServices.dll", "64-bit x86-64, as riza_ra", HBPI_SERVICES, UCRT)
                                + peService("hbpi.dll", "64-bit x86-64, as riza_ra", HBPI, UCRT),
                                "result: will load\n")
                                .replace("{dir}/riza_ra.dll", "{fx}/pe-x86_64/riza_ra.dll")
                                .replace("{dir}", "{fx}/pe-x86_64-ok")),
                arguments("PE x86-64: the array service on msvcrt.dll",
                        List.of("{fx}/pe-x86_64/riza_ra.dll", "{fx}/pe-x86_64-other-crt"), null, 1,
                        pe("64-bit x86-64", "the UCRT (api-ms-win-crt-heap-l1-1-0.dll), as built with RIZA_WINDOWS_CRT=ucrt",
                                peService("kxCat.dll", "64-bit x86-64, as riza_ra", KXCAT, UCRT)
                                + peService("hbpiServices.dll", "64-bit x86-64, as riza_ra", HBPI_SERVICES, "allocates with"
                                        + " msvcrt.dll, riza_ra frees with the UCRT (api-ms-win-crt-heap-l1-1-0.dll): its"
                                        + " name arrays must not reach riza_ra")
                                + peService("hbpi.dll", "64-bit x86-64, as riza_ra", HBPI, UCRT),
                                "result: fix first: hbpiServices.dll allocates with msvcrt.dll and riza_ra frees with the"
                                + " UCRT (api-ms-win-crt-heap-l1-1-0.dll): use the riza_ra.dll built with"
                                + " RIZA_WINDOWS_CRT=msvcrt\n")
                                .replace("{dir}/riza_ra.dll", "{fx}/pe-x86_64/riza_ra.dll")
                                .replace("{dir}", "{fx}/pe-x86_64-other-crt")),
                arguments("PE x86: riza_ra on the UCRT's sets, a service on ucrtbase.dll",
                        List.of("{fx}/pe-x86-ucrtbase/riza_ra.dll", "{fx}/pe-x86-ucrtbase"), null, 0,
                        pe("32-bit x86", "the UCRT (api-ms-win-crt-heap-l1-1-0.dll), as built with RIZA_WINDOWS_CRT=ucrt",
                                peService("kxCat.dll", X86_AS, KXCAT, UCRT)
                                + peService("hbpiServices.dll", X86_AS, HBPI_SERVICES,
                                        "allocates with the UCRT (ucrtbase.dll), as riza_ra frees")
                                + peService("hbpi.dll", X86_AS, HBPI, UCRT),
                                "result: will load\n")
                                .replace("version {version}", "version unknown (no version resource)")
                                .replace("{dir}", "{fx}/pe-x86-ucrtbase")),
                arguments("LIBRARY is no file", List.of("{fx}/none/libriza_ra.so"), null, 1, """
                        riza_ra: {fx}/none/libriza_ra.so: no such file
                        result: fix first: name the libriza_ra.so to check: there is no file {fx}/none/libriza_ra.so
                        """.replace("libriza_ra.so to", System.mapLibraryName("riza_ra") + " to")),
                arguments("LIBRARY is no library", List.of("{jar}"), null, 1, """
                        riza_ra: {jar}: neither an ELF shared object nor a PE DLL
                        result: fix first: name the libriza_ra.so or riza_ra.dll to check: {jar} is no library
                        """),
                arguments("usage: a SEARCH_DIR is no directory", List.of("{lib}", "{fx}/none"), null, 2, """
                        SEARCH_DIR {fx}/none: not a directory
                        usage: java -jar {jar} [--java-home DIR] [LIBRARY [SEARCH_DIR ...]]
                        """),
                arguments("usage: an option", List.of("--verbose"), null, 2, """
                        option --verbose: the load check has no such option
                        usage: java -jar {jar} [--java-home DIR] [LIBRARY [SEARCH_DIR ...]]
                        """),
                arguments("usage: --java-home names no JVM", List.of("--java-home", "{cwd}", "{lib}"), null, 2, """
                        --java-home {cwd}: no JVM: it holds no bin/java or bin\\java.exe
                        usage: java -jar {jar} [--java-home DIR] [LIBRARY [SEARCH_DIR ...]]
                        """),
                arguments("help", List.of("--help"), null, 0, """
                        usage: java -jar {jar} [--java-home DIR] [LIBRARY [SEARCH_DIR ...]]
                        """));
    }

    /**
     * riza_ra.dll and its services all on one C runtime, for every runtime each machine has:
     * the check names the runtime, its RIZA_WINDOWS_CRT value, and finds them matched. These
     * stubs carry no version resource. The UCRT is one runtime by either name.
     */
    static Stream<Arguments> runtimes() {
        Stream<Arguments> x86 = Stream.of(System.getenv("RIZA_TEST_RUNTIMES_X86").split(" "))
                .map(value -> arguments("x86", value));
        Stream<Arguments> x64 = Stream.of(System.getenv("RIZA_TEST_RUNTIMES_X86_64").split(" "))
                .map(value -> arguments("x86_64", value));
        return Stream.concat(x86, x64);
    }

    @ParameterizedTest(name = "PE {0}: everything on {1}")
    @MethodSource("runtimes")
    void matchesEveryRuntime(String machine, String value) throws Exception {
        String kind = machine.equals("x86") ? "32-bit x86" : "64-bit x86-64";
        String dll = value.equals("ucrt") ? "the UCRT (api-ms-win-crt-heap-l1-1-0.dll)" : value + ".dll";
        String heap = "allocates with " + dll + ", as riza_ra frees";
        String dir = "{fx}/pe-" + machine + "-all-" + value;
        String expected = pe(kind, dll + ", as built with RIZA_WINDOWS_CRT=" + value,
                peService("kxCat.dll", kind + ", as riza_ra", KXCAT, heap)
                + peService("hbpiServices.dll", kind + ", as riza_ra", HBPI_SERVICES, heap)
                + peService("hbpi.dll", kind + ", as riza_ra", HBPI, heap), "result: will load\n")
                .replace("version {version}", "version unknown (no version resource)")
                .replace("{dir}", dir);
        Run run = check(new Setting().args(dir + "/riza_ra.dll", dir));

        assertEquals(fill(expected), run.stdout, run::describe);
        assertEquals(0, run.status, run::describe);
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("cases")
    void printsEveryLine(String name, List<String> args, String loaderPath, int status, String expected)
            throws Exception {
        Setting setting = new Setting().args(args.toArray(new String[0]));
        if (loaderPath != null) {
            setting.env("LD_LIBRARY_PATH", loaderPath);
        }
        Run run = check(setting);

        assertEquals(fill(expected), run.stdout, run::describe);
        assertEquals(status, run.status, run::describe);
    }

    /** With no LIBRARY, riza_ra is the one on java.library.path; beside no services there, it says so. */
    @ParameterizedTest(name = "java.library.path {0}")
    @MethodSource("libraryPathCases")
    void findsRizaRaOnTheLibraryPath(String name, String libraryPath, int status, String expected) throws Exception {
        Run run = check(new Setting().options("-Djava.library.path=" + libraryPath).env("LD_LIBRARY_PATH", "{standins}"));

        assertEquals(fill(expected), run.stdout, run::describe);
        assertEquals(status, run.status, run::describe);
    }

    static Stream<Arguments> libraryPathCases() {
        return Stream.of(
                arguments("holds riza_ra", "{fx}/none" + File.pathSeparator + "{libdir}", 0, """
                        riza_ra: {lib}: {N}, version {version}
                        """ + elfSearch("{standins}", "LD_LIBRARY_PATH") + "\n" + SERVICES_OK + """
                        {jvm}: can load riza_ra
                        load in a child JVM with LD_LIBRARY_PATH={standins}: loaded
                        result: will load
                        """),
                arguments("does not hold riza_ra", "{fx}/none", 1, """
                        riza_ra: libriza_ra.so is in no directory of java.library.path ({fx}/none)
                        result: fix first: put libriza_ra.so in a directory of java.library.path, or name it: java -jar {jar} LIBRARY
                        """));
    }

    // ---- The loader's search rules on Linux --------------------------------------------------

    /** Before: the check dropped the empty entry ("not found") while its own child loaded. */
    @Test
    void anEmptyEntryOfLdLibraryPathIsTheCurrentDirectory() throws Exception {
        Path services = standinsCopy("empty-entry");
        Run run = check(new Setting().args("{lib}").env("LD_LIBRARY_PATH", ":").in(services));

        assertReport(run, 0, elfSearch(services + " (an empty entry: the current directory)", "LD_LIBRARY_PATH"),
                "libkxCat.so: found " + services + "/libkxCat.so",
                "load in a child JVM with LD_LIBRARY_PATH=:: loaded",
                "result: will load");
    }

    /** Set but empty, LD_LIBRARY_PATH names no directory at all, as the loader reads it. */
    @Test
    void anEmptyLdLibraryPathNamesNoDirectory() throws Exception {
        Path services = standinsCopy("empty-path");
        Run run = check(new Setting().args("{lib}").env("LD_LIBRARY_PATH", "").in(services));

        assertReport(run, 1, "search path: {rpath}the loader cache /etc/ld.so.cache, {defaults} (the default directories)",
                "libkxCat.so: not found",
                "result: fix first: put libkxCat.so in a directory of the search path");
        assertTrue(run.stdout.contains("libkxCat.so: cannot open shared object file"), run::describe);
    }

    /** Before: "cannot be read ... damaged or not a library: replace it", while the loader passes it over. */
    @Test
    void aServiceThisUserCannotReadIsPassedOver() throws Exception {
        Path first = caseDirectory("unreadable-first").resolve("first");
        Files.createDirectory(first);
        locked(Files.copy(STANDINS.resolve("libkxCat.so"), first.resolve("libkxCat.so")));
        Run run = check(new Setting().args("{lib}", first.toString(), "{standins}").asNobody());

        assertReport(run, 0, "libkxCat.so: passed over " + first + "/libkxCat.so: this user cannot read it (permission denied)",
                "libkxCat.so: found {standins}/libkxCat.so",
                "result: will load");
    }

    @Test
    void theOnlyServiceOfItsNameUnreadableIsToBeMadeReadable() throws Exception {
        Path services = standinsCopy("unreadable-only");
        locked(services.resolve("libhbpi.so"));
        Run run = check(new Setting().args("{lib}", services.toString()).asNobody());

        assertReport(run, 1, "libhbpi.so: passed over " + services + "/libhbpi.so: this user cannot read it (permission denied)",
                "libhbpi.so: not found",
                "result: fix first: let the user who runs the JVM read " + services + "/libhbpi.so (for instance chmod a+r "
                        + services + "/libhbpi.so)");
    }

    /** Before: no line of it, and "the load failed: ...": the loader takes a directory of the name and fails on it. */
    @Test
    void aDirectoryOfAServicesNameStopsTheLoader() throws Exception {
        Path first = caseDirectory("directory-first").resolve("first");
        Files.createDirectories(first.resolve("libhbpiServices.so"));
        Run run = check(new Setting().args("{lib}", first.toString(), "{standins}"));

        String stops = "a directory, which the loader cannot read (cannot read file data: Is a directory)";
        assertReport(run, 1, "libhbpiServices.so: found " + first + "/libhbpiServices.so",
                "libhbpiServices.so: the loader stops at it: " + stops,
                "load in a child JVM with LD_LIBRARY_PATH=" + first + ":{standins}: java.lang.UnsatisfiedLinkError: {lib}: "
                        + first + "/libhbpiServices.so: cannot read file data: Is a directory",
                "result: fix first: replace or remove " + first + "/libhbpiServices.so: the loader takes it for"
                        + " libhbpiServices.so and fails (" + stops + ")");
    }

    /** Before: the check itself blocked on the FIFO, for ever. */
    @Test
    void aFifoOfAServicesNameWouldBlockTheLoader() throws Exception {
        Path first = caseDirectory("fifo-first").resolve("first");
        Files.createDirectory(first);
        fifo(first.resolve("libkxCat.so"));
        Run run = check(new Setting().args("{lib}", first.toString(), "{standins}"));

        assertReport(run, 1, "libkxCat.so: " + first + "/libkxCat.so is a FIFO (named pipe): it would block the loader",
                "load in a child JVM with LD_LIBRARY_PATH=" + first + ":{standins}: not tried: " + first
                        + "/libkxCat.so would block its loader",
                "result: fix first: remove " + first + "/libkxCat.so: a FIFO of the name libkxCat.so would block the loader");
        assertFast(run);
    }

    /** Before: "does not export" every operation, though the loader reads symbols through the dynamic segment. */
    @Test
    void aServiceWithoutSectionHeadersExportsItsOperations() throws Exception {
        Path services = standinsCopy("no-section-headers");
        Path service = services.resolve("libkxCat.so");
        byte[] bytes = Files.readAllBytes(service);
        ElfFile elf = new ElfFile(bytes);
        bytes = Arrays.copyOf(bytes, (int) elf.sectionHeaders());
        elf = new ElfFile(bytes);
        elf.setWord(elf.wide ? 0x28 : 0x20, 0);
        elf.setHalf(elf.wide ? 0x3c : 0x30, 0);
        elf.setHalf(elf.wide ? 0x3e : 0x32, 0);
        Files.write(service, bytes);
        Run run = check(new Setting().args("{lib}", services.toString()));

        assertReport(run, 0, "libkxCat.so: " + exportsAll(KXCAT),
                "load in a child JVM with LD_LIBRARY_PATH=" + services + ": loaded",
                "result: will load");
    }

    /** Before: "cannot be read: a header points past the end of the file ... replace it", and it loads. */
    @Test
    void aServiceWhoseSectionHeadersLiePastItsEndLoads() throws Exception {
        Path services = standinsCopy("section-headers-past-end");
        Path service = services.resolve("libhbpi.so");
        byte[] bytes = Files.readAllBytes(service);
        ElfFile elf = new ElfFile(bytes);
        elf.setWord(elf.wide ? 0x28 : 0x20, bytes.length + (1 << 20));
        Files.write(service, bytes);
        Run run = check(new Setting().args("{lib}", services.toString()));

        assertReport(run, 0, "libhbpi.so: " + exportsAll(HBPI), "result: will load");
    }

    /**
     * The file the child's loader bound, from /proc/self/maps, against the found line: a copy of
     * a service in a subdirectory the loader searches for this machine's capabilities, which the
     * check does not model, is the one bound.
     */
    @Test
    void aFoundLineTheLoaderDisagreesWithIsAFinding() throws Exception {
        String subdirectory = capabilitySubdirectory();
        assumeTrue(subdirectory != null, "the loader searches no capability subdirectory here");
        Path first = caseDirectory("bound-elsewhere").resolve("first");
        Path hidden = Files.createDirectories(first.resolve(subdirectory));
        Files.copy(STANDINS.resolve("libkxCat.so"), hidden.resolve("libkxCat.so"));
        Run run = check(new Setting().args("{lib}").env("LD_LIBRARY_PATH", first + ":{standins}"));

        assertReport(run, 0, "libkxCat.so: found {standins}/libkxCat.so",
                "libkxCat.so: the child JVM's loader bound " + hidden + "/libkxCat.so, not {standins}/libkxCat.so as found above",
                "result: will load");
    }

    // ---- riza_ra's own structures ------------------------------------------------------------

    /** Before: the child JVM crashed in the loader, and the report said "#". */
    @Test
    void aDamagedNeededOffsetIsDamage() throws Exception {
        Path library = caseDirectory("needed-offset").resolve("libriza_ra.so");
        byte[] bytes = Files.readAllBytes(LIBRARY);
        ElfFile elf = new ElfFile(bytes);
        elf.setDynamic(1, 0x7ffffff0L);
        Files.write(library, bytes);
        Run run = check(new Setting().args(library.toString(), "{standins}"));

        String what = "a DT_NEEDED name lies outside its string table (" + elf.dynamic(10) + " bytes) and outside the"
                + " memory the loader maps for it";
        assertReport(run, 1, "riza_ra: " + library + ": {N}, damaged: " + what,
                "result: fix first: riza_ra at " + library + " is damaged (" + what + "): take it again from its archive");
    }

    /** Before: a usage error (exit 2), "neither an ELF shared object nor a PE DLL". */
    @Test
    void aLibraryCutInsideItsHeaderIsDamaged() throws Exception {
        Path library = caseDirectory("cut-header").resolve("libriza_ra.so");
        Files.write(library, Arrays.copyOf(Files.readAllBytes(LIBRARY), 40));
        Run run = check(new Setting().args(library.toString(), "{standins}"));

        String what = "file too short (40 bytes, an ELF header is " + (WIDE ? 64 : 52) + ")";
        assertReport(run, 1, "riza_ra: " + library + ": {N}, damaged: " + what,
                "result: fix first: riza_ra at " + library + " is damaged (" + what + "): take it again from its archive");
    }

    /** A loadable segment cut before the page that holds its end: the loader faults on the page that is not there. */
    @Test
    void aLibraryCutInsideALoadableSegmentIsDamaged() throws Exception {
        Path library = caseDirectory("cut-segment").resolve("libriza_ra.so");
        byte[] bytes = Files.readAllBytes(LIBRARY);
        long[] last = new ElfFile(bytes).lastLoad();
        Files.write(library, Arrays.copyOf(bytes, (int) (last[0] & ~4095L)));
        Run run = check(new Setting().args(library.toString(), "{standins}"));

        assertEquals(1, run.status, run::describe);
        assertTrue(run.lines().get(0).startsWith(fill("riza_ra: " + library + ": {N}, damaged: its loadable segment ")),
                run::describe);
    }

    /** Cut inside the page that holds its end, the segment loads: the kernel gives zeros for what is missing. */
    @Test
    void aLibraryCutInsideItsLastPageLoadsWithANote() throws Exception {
        Path library = caseDirectory("cut-last-page").resolve("libriza_ra.so");
        byte[] bytes = Files.readAllBytes(LIBRARY);
        ElfFile elf = new ElfFile(bytes);
        long[] last = elf.lastLoad();
        Files.write(library, Arrays.copyOf(bytes, (int) (last[0] + last[1] - 1)));
        Run run = check(new Setting().args(library.toString(), "{standins}"));

        assertReport(run, 0, "riza_ra: note: its loadable segment " + elf.lastLoadIndex() + " runs 1 byte past the end of"
                + " the file, inside its last page: it loads, with zeros there (the file was cut)", "result: will load");
    }

    /** glibc refuses a library that needs a version of the C library it does not define. */
    @Test
    void aSymbolVersionTheCLibraryLacksIsAFinding() throws Exception {
        Path library = caseDirectory("version-needed").resolve("libriza_ra.so");
        byte[] bytes = Files.readAllBytes(LIBRARY);
        int at = indexOf(bytes, "GLIBC_2.".getBytes(StandardCharsets.US_ASCII), 0);
        assertTrue(at > 0, "no GLIBC_2. version in riza_ra");
        bytes[at + 6] = '9';
        Files.write(library, bytes);
        Run run = check(new Setting().args(library.toString(), "{standins}"));

        assertEquals(1, run.status, run::describe);
        assertTrue(run.stdout.lines().anyMatch(line -> line.startsWith("libc.so.6: ")
                && line.contains(" does not define GLIBC_9.") && line.endsWith(", which riza_ra needs")), run::describe);
        assertTrue(run.stdout.contains("version `GLIBC_9."), run::describe);
        assertTrue(run.lastLine().startsWith("result: fix first: riza_ra needs GLIBC_9."), run::describe);
    }

    /** An operation's name damaged in riza_ra: no service has it, and no other library either. */
    @Test
    void anImportNoLibraryExportsIsAFinding() throws Exception {
        Path library = caseDirectory("import-renamed").resolve("libriza_ra.so");
        byte[] bytes = Files.readAllBytes(LIBRARY);
        int at = indexOf(bytes, "\0hbReleaseObj\0".getBytes(StandardCharsets.US_ASCII), 0);
        assertTrue(at > 0, "no hbReleaseObj in riza_ra");
        bytes[at + 1] = 'Q';
        Files.write(library, bytes);
        Run run = check(new Setting().args(library.toString(), "{standins}"));

        // The libraries riza_ra needs, in its order: the services and the C library, and in a
        // sanitized build the sanitizers' runtimes too.
        Matcher needed = Pattern
                .compile("riza_ra: it imports QbReleaseObj, which none of (.*) exports").matcher(run.stdout);
        assertTrue(needed.find(), run::describe);
        assertTrue(List.of(needed.group(1).split(", ")).containsAll(
                List.of("libkxCat.so", "libhbpiServices.so", "libhbpi.so", "libc.so.6")), run::describe);
        String what = "it imports QbReleaseObj, which none of " + needed.group(1) + " exports";
        assertReport(run, 1, "riza_ra: " + what,
                "result: fix first: riza_ra at " + library + " cannot be bound (" + what + "): take it again from the"
                        + " archive of this system");
        assertTrue(run.stdout.contains("undefined symbol: QbReleaseObj"), run::describe);
    }

    /** Section headers are no structure the loader needs: without them the version is unknown, no more. */
    @Test
    void aLibraryWithoutSectionHeadersLoadsOfUnknownVersion() throws Exception {
        Path library = caseDirectory("library-no-sections").resolve("libriza_ra.so");
        byte[] bytes = Files.readAllBytes(LIBRARY);
        new ElfFile(bytes).setWord(WIDE ? 0x28 : 0x20, 0);
        Files.write(library, bytes);
        Run run = check(new Setting().args(library.toString(), "{standins}"));

        assertReport(run, 0, "riza_ra: " + library + ": {N}, version unknown (it has no section headers)",
                "result: will load");
    }

    /** DT_STRSZ, which the loader never reads (it reads each string by its address): before, "damaged". */
    @ParameterizedTest(name = "riza_ra with DT_STRSZ {0} loads")
    @MethodSource("stringTableSizes")
    void aStringTableSizeTheLoaderDoesNotReadIsNoDamage(long value) throws Exception {
        Path library = caseDirectory("string-table-size").resolve("libriza_ra.so");
        byte[] bytes = Files.readAllBytes(LIBRARY);
        new ElfFile(bytes).setDynamic(10, value);
        Files.write(library, bytes);
        Run run = check(new Setting().args(library.toString(), "{standins}"));

        assertReport(run, 0, "riza_ra: " + library + ": {N}, version {version}", "result: will load");
    }

    static Stream<Long> stringTableSizes() {
        return Stream.of(0L, 0x10L, -1L);
    }

    /**
     * A name or table the loader reads, outside the memory it maps for riza_ra or a service:
     * damage of that file, whatever one load made of it. Before, for a service's DT_SONAME or
     * riza_ra's DT_VERSYM: "will load", where the loader read whatever lay beside the library
     * and loaded or crashed by the process's layout.
     */
    @ParameterizedTest(name = "{0} with {1} outside its memory is damaged")
    @MethodSource("fieldsOutside")
    void aFieldTheLoaderReadsOutsideItsMemoryIsDamage(String file, String name, long tag, String what) throws Exception {
        Path dir = file.equals("libriza_ra.so") ? caseDirectory("outside-" + tag) : standinsCopy("outside-" + tag);
        Path damaged = dir.resolve(file);
        byte[] bytes = Files.readAllBytes(file.equals("libriza_ra.so") ? LIBRARY : STANDINS.resolve(file));
        ElfFile elf = new ElfFile(bytes);
        elf.setDynamic(tag, 0x7ffffff0L);
        Files.write(damaged, bytes);
        String found = what.replace("{strsz}", Long.toString(elf.dynamic(10)));
        if (file.equals("libriza_ra.so")) {
            Run run = check(new Setting().args(damaged.toString(), "{standins}"));
            assertReport(run, 1, "riza_ra: " + damaged + ": {N}, damaged: " + found,
                    "result: fix first: riza_ra at " + damaged + " is damaged (" + found + "): take it again from its"
                            + " archive");
        } else {
            Run run = check(new Setting().args("{lib}", dir.toString()));
            // No child load either: its loader could map the damage over the JVM's own memory.
            assertReport(run, 1, file + ": found " + damaged, file + ": damaged: " + found,
                    "load in a child JVM with LD_LIBRARY_PATH=" + dir + ": not tried: " + damaged + " is damaged",
                    "result: fix first: " + file + " at " + damaged + " is damaged (" + found + "): take it again from its"
                            + " archive");
        }
    }

    static Stream<Arguments> fieldsOutside() {
        String outside = " lies outside the memory the loader maps for it";
        String pastStrings = " lies outside its string table ({strsz} bytes) and outside the memory the loader maps for it";
        return Stream.of(
                arguments("libriza_ra.so", "DT_GNU_HASH", 0x6ffffef5L, "its GNU hash table (DT_GNU_HASH)" + outside),
                arguments("libriza_ra.so", "DT_SYMTAB", 6L, "a symbol its relocations bind" + outside),
                arguments("libriza_ra.so", "DT_SONAME", 14L, "its DT_SONAME" + pastStrings),
                arguments("libriza_ra.so", "DT_VERSYM", 0x6ffffff0L, "its symbol versions (DT_VERSYM)" + outside),
                arguments("libhbpiServices.so", "DT_SONAME", 14L, "its DT_SONAME" + pastStrings),
                arguments("libhbpiServices.so", "DT_NEEDED", 1L, "a DT_NEEDED name" + pastStrings),
                arguments("libhbpi.so", "DT_GNU_HASH", 0x6ffffef5L, "its GNU hash table (DT_GNU_HASH)" + outside),
                arguments("libkxCat.so", "DT_VERSYM", 0x6ffffff0L, "its symbol versions (DT_VERSYM)" + outside),
                arguments("libhbpiServices.so", "DT_PLTGOT", 3L, "the GOT of its PLT (DT_PLTGOT)" + outside));
    }

    /**
     * A relocation of a service that writes outside the service: the loader writes there as it
     * relocates. Before: left to the child load, whose loader crashed or wrote over whatever
     * lay there.
     */
    @Test
    void aRelocationWritingOutsideAServiceIsDamage() throws Exception {
        Path services = standinsCopy("relocation-outside");
        Path service = services.resolve("libhbpi.so");
        byte[] bytes = Files.readAllBytes(service);
        ElfFile elf = new ElfFile(bytes);
        elf.setWord((int) elf.fileOffset(elf.dynamic(WIDE ? 7 : 17)), 0x7ffffff0L);
        Files.write(service, bytes);
        Run run = check(new Setting().args("{lib}", services.toString()));

        String what = "a place its relocations write lies outside the memory the loader maps for it";
        assertReport(run, 1, "libhbpi.so: damaged: " + what,
                "result: fix first: libhbpi.so at " + service + " is damaged (" + what + "): take it again from its archive");
    }

    /**
     * A service's DT_RUNPATH outside its memory is read only when the loader searches past
     * LD_LIBRARY_PATH for a library the service needs: beside libhbpimodel.so it loads, without
     * it the loader reads whatever lies beside the service. Before: "damaged" either way.
     */
    @ParameterizedTest(name = "the DT_RUNPATH of a service outside its memory, libhbpimodel.so beside it: {0}")
    @ValueSource(booleans = {true, false})
    void aServicesRunpathOutsideItsMemoryIsDamageWhereTheLoaderSearchesByIt(boolean besideIt) throws Exception {
        Path services = standinsCopy("runpath-outside-" + besideIt);
        Path service = services.resolve("libhbpiServices.so");
        byte[] bytes = Files.readAllBytes(service);
        ElfFile elf = new ElfFile(bytes);
        elf.setDynamic(29, 0x7ffffff0L);
        Files.write(service, bytes);
        if (!besideIt) {
            Files.delete(services.resolve("libhbpimodel.so"));
        }
        Run run = check(new Setting().args("{lib}", services.toString()));

        if (besideIt) {
            assertReport(run, 0, "libhbpiServices.so: " + exportsAll(HBPI_SERVICES), "result: will load");
        } else {
            String what = "its DT_RUNPATH lies outside its string table (" + elf.dynamic(10) + " bytes) and outside the"
                    + " memory the loader maps for it";
            assertReport(run, 1, "libhbpiServices.so: damaged: " + what, "result: fix first: libhbpiServices.so at "
                    + service + " is damaged (" + what + "): take it again from its archive");
        }
    }

    /**
     * A weak import's name (the services' __cxa_finalize) outside the service's memory: the
     * loader looks it up by that name as it relocates, read from whatever lies beside the
     * library. Before: "will load", as for a weak symbol the loader may not find.
     */
    @Test
    void aWeakImportsNameOutsideItsMemoryIsDamage() throws Exception {
        Path services = standinsCopy("weak-name-outside");
        Path service = services.resolve("libhbpiServices.so");
        byte[] bytes = Files.readAllBytes(service);
        ElfFile elf = new ElfFile(bytes);
        long strings = elf.fileOffset(elf.dynamic(5));
        long name = indexOf(bytes, "\0__cxa_finalize\0".getBytes(StandardCharsets.US_ASCII), (int) strings) + 1 - strings;
        int entry = WIDE ? 24 : 16;
        int symbol = (int) elf.fileOffset(elf.dynamic(6));
        while (symbol < strings && elf.buffer.getInt(symbol) != name) {
            symbol += entry;
        }
        assertTrue(name > 0 && symbol < strings, "no __cxa_finalize symbol in libhbpiServices.so");
        elf.buffer.putInt(symbol, 0x7ffffff0);
        Files.write(service, bytes);
        Run run = check(new Setting().args("{lib}", services.toString()));

        String what = "the name of a symbol it imports lies outside its string table (" + elf.dynamic(10) + " bytes) and"
                + " outside the memory the loader maps for it";
        assertReport(run, 1, "libhbpiServices.so: damaged: " + what, "result: fix first: libhbpiServices.so at " + service
                + " is damaged (" + what + "): take it again from its archive");
    }

    // ---- Files of any size, in a small heap --------------------------------------------------

    /** Before: OutOfMemoryError and a stack trace (exit 1). */
    @Test
    void aLibraryWith100MiBAppendedLoads() throws Exception {
        Path library = appended(Files.copy(LIBRARY, caseDirectory("big-library").resolve("libriza_ra.so")));
        Run run = check(new Setting().options("-Xmx32m").args(library.toString(), "{standins}"));

        assertReport(run, 0, "riza_ra: " + library + ": {N}, version {version}", "result: will load");
        assertFast(run);
        Files.delete(library);
    }

    @Test
    void aServiceWith100MiBAppendedLoads() throws Exception {
        Path services = standinsCopy("big-service");
        appended(services.resolve("libhbpiServices.so"));
        Run run = check(new Setting().options("-Xmx32m").args("{lib}", services.toString()));

        assertReport(run, 0, "libhbpiServices.so: " + exportsAll(HBPI_SERVICES), "result: will load");
        assertFast(run);
        Files.delete(services.resolve("libhbpiServices.so"));
    }

    /** Before: "cannot be read: larger than 2 GiB ... damaged". */
    @Test
    void aSparseLibraryPast2GiBLoads() throws Exception {
        Path library = Files.copy(LIBRARY, caseDirectory("sparse").resolve("libriza_ra.so"));
        try (RandomAccessFile file = new RandomAccessFile(library.toFile(), "rw")) {
            file.setLength((1L << 31) + 4096);
        }
        Run run = check(new Setting().options("-Xmx32m").args(library.toString(), "{standins}"));

        assertReport(run, 0, "riza_ra: " + library + ": {N}, version {version}", "result: will load");
        assertFast(run);
        Files.delete(library);
    }

    /** Every added header a copy of the dynamic symbol table's: the old check read the table once per header. */
    @Test
    void aLibraryWith65535SectionHeadersLoads() throws Exception {
        Path library = caseDirectory("many-sections").resolve("libriza_ra.so");
        Files.write(library, new ElfFile(Files.readAllBytes(LIBRARY)).withSectionHeaders(65_535));
        Run run = check(new Setting().options("-Xmx32m").args(library.toString(), "{standins}"));

        assertReport(run, 0, "riza_ra: " + library + ": {N}, version {version}", "result: will load");
        assertFast(run);
    }

    // ---- The child load ----------------------------------------------------------------------

    /** Before: the check read the child's output to its end and never came back. */
    @Test
    void aChildBlockedInTheLoaderIsEndedAtTheLimit() throws Exception {
        Path dir = caseDirectory("child-blocked");
        Path services = standinsCopy("child-blocked-services");
        Files.delete(services.resolve("libhbpimodel.so"));
        fifo(services.resolve("libhbpimodel.so"));
        Path library = Files.copy(LIBRARY, dir.resolve("libriza_ra.so"));
        Run run = check(new Setting().options("-Driza.loadcheck.timeout=3").args(library.toString(), services.toString()));

        String child = "load in a child JVM with LD_LIBRARY_PATH=" + services + ": the child JVM did not finish loading "
                + library + " in 3 s";
        assertEquals(1, run.status, run::describe);
        assertTrue(run.stdout.lines().anyMatch(line -> line.startsWith(child) && line.endsWith(": it was ended")),
                run::describe);
        assertTrue(run.lastLine().startsWith("result: fix first: the load failed: the child JVM did not finish loading"),
                run::describe);
        assertTrue(run.millis < 15_000, run::describe);
        assertTrue(awaitGone(library.toString(), 10), "a child JVM still loads " + library);
    }

    /** Before: a child blocked on a FIFO stayed running after the check was killed. */
    @Test
    void aChildEndsItselfWhenTheCheckIsKilled() throws Exception {
        Path dir = caseDirectory("check-killed");
        Path services = standinsCopy("check-killed-services");
        Files.delete(services.resolve("libhbpimodel.so"));
        fifo(services.resolve("libhbpimodel.so"));
        Path library = Files.copy(LIBRARY, dir.resolve("libriza_ra.so"));
        // Killed, the check cannot remove its temporary directory: it makes it in the case's.
        Process check = start(new Setting().options("-Driza.loadcheck.timeout=100", "-Djava.io.tmpdir=" + dir)
                .args(library.toString(), services.toString()));
        try {
            long until = System.currentTimeMillis() + 20_000;
            while (processes(library.toString()).isEmpty() && System.currentTimeMillis() < until) {
                Thread.sleep(100);
            }
            assertFalse(processes(library.toString()).isEmpty(), "no child JVM was started");
            check.destroyForcibly();
            check.waitFor(10, TimeUnit.SECONDS);
            assertTrue(awaitGone(library.toString(), 15), "the child JVM outlived the check");
        } finally {
            check.destroyForcibly();
        }
    }

    /**
     * Before: "load ...: #" and "the load failed: #", and hs_err_pid*.log in the current directory.
     * A service whose DT_INIT_ARRAY lies far outside it crashes the loader as it runs the
     * initializers, which the check does not read; each library loaded alone shows which one.
     */
    @Test
    void aChildCrashIsNamedAndItsReportKeptAside() throws Exception {
        assumeTrue(WIDE, "the address that crashes is a 64-bit one");
        Path services = standinsCopy("child-crash");
        Path service = services.resolve("libkxCat.so");
        byte[] bytes = Files.readAllBytes(service);
        ElfFile elf = new ElfFile(bytes);
        elf.setDynamic(25, 0x7ff000000000L);
        Files.write(service, bytes);
        Path cwd = caseDirectory("child-crash-cwd");
        Run run = check(new Setting().args("{lib}", services.toString()).in(cwd));

        String crashed = "load in a child JVM with LD_LIBRARY_PATH=" + services + ": the child JVM crashed in the dynamic loader (SIG";
        String line = run.stdout.lines().filter(l -> l.startsWith(crashed)).findFirst().orElse("");
        assertTrue(line.contains(" while loading " + service + ": the file is damaged; its crash report: "), run::describe);
        Path report = Path.of(line.substring(line.indexOf("its crash report: ") + "its crash report: ".length()));
        assertTrue(Files.isRegularFile(report), run::describe);
        assertTrue(report.startsWith(CHECK_TMP), run::describe);
        try (Stream<Path> left = Files.list(cwd)) {
            assertEquals(List.of(), left.toList(), "the crash left files in the current directory");
        }
        assertEquals("result: fix first: replace " + service + ": the child JVM's loader crashed on it (the file is damaged)",
                run.lastLine(), run::describe);
        Files.delete(report);
        Files.delete(report.getParent());
    }

    // ---- What LIBRARY names ------------------------------------------------------------------

    /** Before: "no such file" (exit 2) for a directory, a FIFO and /dev/zero alike. */
    @Test
    void aDirectoryAsLibraryIsNamed() throws Exception {
        Path dir = caseDirectory("library-directory");
        Files.copy(LIBRARY, dir.resolve(LIBRARY.getFileName()));
        Run run = check(new Setting().args(dir.toString(), "{standins}"));

        assertReport(run, 1, "riza_ra: " + dir + ": a directory, not a library",
                "result: fix first: name the library in it, " + dir.resolve(LIBRARY.getFileName()));
    }

    @Test
    void aFifoAsLibraryIsNamed() throws Exception {
        Path fifo = fifo(caseDirectory("library-fifo").resolve("libriza_ra.so"));
        Run run = check(new Setting().args(fifo.toString(), "{standins}"));

        assertReport(run, 1, "riza_ra: " + fifo + ": a FIFO (named pipe), not a library file",
                "result: fix first: name the libriza_ra.so or riza_ra.dll itself: a load of a FIFO waits for a writer forever");
        assertFast(run);
    }

    @Test
    void aDeviceAsLibraryIsNamed() throws Exception {
        Run run = check(new Setting().args("/dev/zero", "{standins}"));

        assertReport(run, 1, "riza_ra: /dev/zero: a character device, not a library file",
                "result: fix first: name the libriza_ra.so or riza_ra.dll itself");
    }

    /** Before: every service "exports all 0 operations riza_ra imports from it". */
    @Test
    void theDebugFileAsLibraryIsNamed() throws Exception {
        Run run = check(new Setting().args(LIBRARY + ".debug", "{standins}"));

        assertReport(run, 1, "riza_ra: {lib}.debug: the debug info of a library (as objcopy --only-keep-debug writes it),"
                        + " not the library",
                "result: fix first: name {lib}: {lib}.debug is its debug info, which no loader loads");
    }

    /** Before: "damaged: take it again from its archive". */
    @Test
    void anUnreadableLibraryIsAPermission() throws Exception {
        Path library = locked(Files.copy(LIBRARY, caseDirectory("library-unreadable").resolve("libriza_ra.so")));
        Run run = check(new Setting().args(library.toString(), "{standins}").asNobody());

        assertReport(run, 1, "riza_ra: " + library + ": this user cannot read it (permission denied)",
                "result: fix first: let the user who runs the JVM read " + library + " (for instance chmod a+r "
                        + library + ")");
    }

    /**
     * Before: "no such file" (exit 2) for a path the C locale cannot spell. The name is made and
     * given by a shell, in bytes: this JVM may itself run in that locale.
     */
    @Test
    void anArgumentTheJvmCouldNotDecodeIsNamed() throws Exception {
        Path dir = caseDirectory("undecodable");
        String named = "\"$1/$(printf 'biblioth\\303\\250que')\"";
        Process shell = new ProcessBuilder("sh", "-c", "mkdir " + named + " && cp \"$2\" " + named + "/libriza_ra.so"
                + " && cd \"$1\" && LC_ALL=C LANG=C exec \"$3\" -jar \"$4\" " + named + "/libriza_ra.so \"$5\"", "sh",
                dir.toString(), LIBRARY.toString(), Path.of(System.getProperty("java.home"), "bin", "java").toString(),
                JAR, STANDINS.toString()).redirectInput(ProcessBuilder.Redirect.from(new File("/dev/null"))).start();
        long started = System.nanoTime();
        byte[] stdout = shell.getInputStream().readAllBytes();
        String stderr = new String(shell.getErrorStream().readAllBytes(), StandardCharsets.UTF_8);
        assertTrue(shell.waitFor(60, TimeUnit.SECONDS));
        Run run = new Run(shell.exitValue(), new String(stdout, StandardCharsets.ISO_8859_1), stderr,
                (System.nanoTime() - started) / 1_000_000);

        assertEquals(1, run.status, run::describe);
        assertTrue(run.lines().get(0).startsWith("riza_ra: the argument ")
                && run.lines().get(0).contains(" could not be decoded: this JVM reads arguments and file names in "),
                run::describe);
        assertTrue(run.lastLine().startsWith("result: fix first: run java in a UTF-8 locale (for instance LC_ALL=C.UTF-8"
                + " java -jar " + JAR + " ...)"), run::describe);
    }

    /** Before: "usage: java -jar riza_ra.jar", a jar of no such name. */
    @Test
    void theUsageLineNamesTheJarAsStarted() throws Exception {
        Path jar = Path.of(JAR);
        Run run = check(new Setting().jar(jar.getFileName().toString()).args("--verbose").in(jar.getParent()));

        assertReport(run, 2, "usage: java -jar " + jar.getFileName() + " [--java-home DIR] [LIBRARY [SEARCH_DIR ...]]");
    }

    /** No child JVM can be started (no temporary directory): the check could not finish, exit 3. */
    @Test
    void aCheckThatCannotFinishSaysSo() throws Exception {
        Run run = check(new Setting().options("-Djava.io.tmpdir=" + WORK.resolve("none")).args("{lib}", "{standins}"));

        assertEquals(3, run.status, run::describe);
        assertTrue(run.lastLine().startsWith("result: the check could not finish: no child JVM could be started: no"
                + " temporary directory: "), run::describe);
    }

    /** Before: an OutOfMemoryError exited 1, the status of "fix first", with a stack trace. */
    @Test
    void anOutOfMemoryErrorIsOneLine() {
        assertEquals("out of memory (java.lang.OutOfMemoryError: Java heap space); give the JVM more heap (-Xmx)",
                LoadCheck.why(new OutOfMemoryError("Java heap space")));
        assertEquals("java.lang.IllegalStateException: odd (-Driza.loadcheck.debug=true prints where)",
                LoadCheck.why(new IllegalStateException("odd")));
    }

    /** --java-home names the JVM that will load riza_ra: its launcher's DT_RPATH and its java for the child. */
    @Test
    void javaHomeNamesTheJvm() throws Exception {
        String home = System.getProperty("java.home");
        Run run = check(new Setting().args("--java-home", home, "{lib}", "{standins}"));

        assertReport(run, 0, elfSearch("{standins}", "SEARCH_DIR, as LD_LIBRARY_PATH"),
                "the JVM at " + home + ": {jvmmachine} (" + JAVA + "): can load riza_ra",
                "load in a child JVM with LD_LIBRARY_PATH={standins}: loaded",
                "result: will load");
    }

    // ---- Windows: the search order and damaged DLLs ------------------------------------------

    /** Before: "result: will load", though Windows does not search riza_ra.dll's directory for its imports. */
    @Test
    void servicesBesideRizaRaDllAreNotFound() throws Exception {
        String dir = FIXTURES + "/pe-x86-ok";
        Run run = check(new Setting().args(dir + "/riza_ra.dll").env("PATH", WORK.resolve("none").toString()));

        assertReport(run, 1, "search path: {cwd} (the current directory), " + WORK.resolve("none") + " (PATH)",
                "kxCat.dll: not found",
                "kxCat.dll: " + dir + "/kxCat.dll lies beside riza_ra.dll, where Windows does not look for the DLLs riza_ra"
                        + " imports",
                "result: fix first: put " + dir + " on PATH, or System.load(\"" + dir + "/kxCat.dll\") before the first use"
                        + " of a class");
    }

    /** The program's directory, java.exe's, is searched first: named by --java-home. */
    @Test
    void servicesBesideJavaExeAreFound() throws Exception {
        Path home = caseDirectory("windows-home");
        Path bin = Files.createDirectory(home.resolve("bin"));
        for (String name : List.of("kxCat.dll", "hbpiServices.dll", "hbpi.dll")) {
            Files.copy(Path.of(FIXTURES, "pe-x86-ok", name), bin.resolve(name));
        }
        Files.copy(Path.of(FIXTURES, "pe-x86-ok", "kxCat.dll"), bin.resolve("java.exe"));
        Path dll = Files.copy(Path.of(FIXTURES, "pe-x86-ok", "riza_ra.dll"), caseDirectory("windows-alone").resolve("riza_ra.dll"));
        Run run = check(new Setting().args("--java-home", home.toString(), dll.toString())
                .env("PATH", WORK.resolve("none").toString()));

        assertReport(run, 0, "search path: " + bin + " (the directory of java.exe, from --java-home), {cwd} (the current"
                        + " directory), " + WORK.resolve("none") + " (PATH)",
                "kxCat.dll: found " + bin + "/kxCat.dll",
                "the JVM at " + home + ": 32-bit x86 (" + bin + "/java.exe): can load riza_ra",
                "the JVM at " + home + ": 32-bit x86 (" + bin + "/java.exe): not on this system: riza_ra was read as a file,"
                        + " not loaded; what it and its services import from Windows' own DLLs and the C runtime is not"
                        + " checked",
                "result: will load");
    }

    @Test
    void servicesInTheCurrentDirectoryAreFound() throws Exception {
        Path cwd = caseDirectory("windows-cwd");
        for (String name : List.of("kxCat.dll", "hbpiServices.dll", "hbpi.dll")) {
            Files.copy(Path.of(FIXTURES, "pe-x86-ok", name), cwd.resolve(name));
        }
        Path dll = Files.copy(Path.of(FIXTURES, "pe-x86-ok", "riza_ra.dll"), caseDirectory("windows-cwd-dll").resolve("riza_ra.dll"));
        Run run = check(new Setting().args(dll.toString()).env("PATH", WORK.resolve("none").toString()).in(cwd));

        assertReport(run, 0, "hbpi.dll: found " + cwd + "/hbpi.dll", "result: will load");
    }

    /**
     * The order on Windows itself, told to the search as a Windows host laid out in a directory:
     * a service in each place alone is found there; in two places, the earlier one wins; a
     * 32-bit DLL on 64-bit Windows has SysWOW64 for its system directory; a KnownDLL comes from
     * the system directory wherever else a file of its name lies.
     */
    @Test
    void theWindowsSearchOrder() throws Exception {
        Path root = caseDirectory("windows-order");
        Path windows = Files.createDirectory(root.resolve("Windows"));
        Path system32 = Files.createDirectory(windows.resolve("System32"));
        Path sysWow64 = Files.createDirectory(windows.resolve("SysWOW64"));
        Path system = Files.createDirectory(windows.resolve("System"));
        Path home = Files.createDirectories(root.resolve("jdk/bin")).getParent();
        Files.copy(Path.of(FIXTURES, "pe-x86-ok", "kxCat.dll"), home.resolve("bin/java.exe"));
        Path cwd = Files.createDirectory(root.resolve("cwd"));
        Path onPath = Files.createDirectory(root.resolve("path"));
        Path beside = Files.createDirectory(root.resolve("riza"));
        Jvm jvm = Jvm.at(home.toString());
        List<Path> order = List.of(home.resolve("bin"), sysWow64, system, windows, cwd, onPath);
        WindowsSearch.Host host = new WindowsSearch.Host(true, windows.toString(), true, false, cwd.toString(),
                onPath.toString(), new HashSet<>(List.of("kernel32.dll")), "/", ":");
        try (FileWindow file = FileWindow.open(Path.of(FIXTURES, "pe-x86-ok", "riza_ra.dll"))) {
            Library riza = Library.read(file);
            WindowsSearch search = WindowsSearch.of(riza, beside.toString(), List.of(), jvm, host);
            assertEquals(home.resolve("bin") + " (the directory of java.exe, from --java-home), " + sysWow64
                    + " (the system directory), " + system + " (the 16-bit system directory), " + windows
                    + " (the Windows directory), " + cwd + " (the current directory), " + onPath + " (PATH)",
                    search.describe());
            Path service = Path.of(FIXTURES, "pe-x86-ok", "hbpi.dll");
            Files.copy(service, beside.resolve("hbpi.dll"));
            for (int i = order.size() - 1; i >= 0; i--) {
                Files.copy(service, order.get(i).resolve("hbpi.dll"));
                assertEquals(order.get(i) + "/hbpi.dll", search.find("hbpi.dll", riza).path, "placed down to " + order.get(i));
            }
            Files.copy(service, home.resolve("bin/kernel32.dll"));
            Files.copy(service, sysWow64.resolve("kernel32.dll"));
            assertEquals(sysWow64 + "/kernel32.dll", search.find("kernel32.dll", riza).path);
            search.close();
        }
        try (FileWindow file = FileWindow.open(Path.of(FIXTURES, "pe-x86_64", "riza_ra.dll"))) {
            Library riza = Library.read(file);
            WindowsSearch search = WindowsSearch.of(riza, beside.toString(), List.of(), jvm, host);
            assertTrue(search.describe().contains(system32 + " (the system directory)"), search.describe());
        }
    }

    /** Before, each of these: "result: will load" (exit 0), or a usage error (exit 2) for e_lfanew. */
    static Stream<Arguments> peDamage() {
        return Stream.of(
                arguments("cut at its last section's data", (PeDamage) pe -> pe.cutAtLastSection(0),
                        "damaged: the data of its section {count} of {count} (.reloc) starts past the end of the file (the"
                        + " file was cut, or the section table is wrong)"),
                arguments("its last section's data a sector longer than the file", (PeDamage) pe -> {
                    int last = pe.section(pe.sectionCount() - 1);
                    pe.setInt(last + 8, 0);
                    pe.setInt(last + 16, pe.bytes.length - pe.buffer.getInt(last + 20) + 0x200);
                },
                        "damaged: the data of its section {count} of {count} (.reloc) runs past the end of the file (the"
                        + " file was cut, or the section table is wrong)"),
                arguments("a section's data larger than the file", (PeDamage) pe -> pe.setInt(pe.section(1) + 16, -1),
                        "damaged: its section 2 of {count} (.rdata) claims more data (0xffffffff bytes) than the file holds"),
                arguments("a SizeOfImage of 0", (PeDamage) pe -> pe.setInt(pe.optional() + 56, 0),
                        "damaged: its SizeOfImage (0x0) is smaller than its sections need (0x{needed})"),
                arguments("no DLL in its Characteristics", (PeDamage) pe -> pe.setHalf(pe.coff() + 18, 0),
                        "damaged: its COFF header does not mark it an executable DLL (Characteristics 0x0)"),
                arguments("a section count past the file", (PeDamage) pe -> pe.setHalf(pe.coff() + 2, 0xffff),
                        "damaged: its section table (65535 sections) runs past the end of the file"),
                arguments("a section's data past the file", (PeDamage) pe -> pe.setInt(pe.section(0) + 20, 0x7fff0000),
                        "damaged: the data of its section 1 of {count} (.text) starts past the end of the file (the file"
                        + " was cut, or the section table is wrong)"),
                arguments("e_lfanew outside the file", (PeDamage) pe -> pe.setInt(0x3c, pe.bytes.length + 16),
                        "damaged: its PE header (at e_lfanew 0x{past}) lies past the end of the file"));
    }

    /** A damaged riza_ra.dll: exit 1 and what is damaged. */
    @ParameterizedTest(name = "PE riza_ra.dll: {0}")
    @MethodSource("peDamage")
    void aDamagedDllIsDamaged(String name, PeDamage damage, String what) throws Exception {
        Path dll = caseDirectory("pe-damage").resolve("riza_ra.dll");
        PeFile pe = new PeFile(Files.readAllBytes(Path.of(FIXTURES, "pe-x86-ok", "riza_ra.dll")));
        String said = what.replace("{count}", String.valueOf(pe.sectionCount()))
                .replace("{needed}", Long.toHexString(pe.imageNeeds()))
                .replace("{past}", Integer.toHexString(pe.bytes.length + 16));
        damage.apply(pe);
        Files.write(dll, pe.bytes);
        Run run = check(new Setting().args(dll.toString(), FIXTURES + "/pe-x86-ok"));

        String kind = name.startsWith("e_lfanew") ? "PE" : "PE 32-bit x86";
        assertReport(run, 1, "riza_ra: " + dll + ": " + kind + ", " + said,
                "result: fix first: riza_ra at " + dll + " is damaged (" + said.substring("damaged: ".length())
                        + "): take it again from its archive");
    }

    /** Cut inside its last 512-byte sector, a DLL loads: the loader reads whole sectors and pads with zeros. */
    @Test
    void aDllCutInsideItsLastSectorLoadsWithANote() throws Exception {
        PeFile pe = new PeFile(Files.readAllBytes(Path.of(FIXTURES, "pe-x86-ok", "riza_ra.dll")));
        String count = String.valueOf(pe.sectionCount());
        pe.cutAtLastSection(8);
        Path dll = caseDirectory("pe-cut-sector").resolve("riza_ra.dll");
        Files.write(dll, pe.bytes);
        Run run = check(new Setting().args(dll.toString(), FIXTURES + "/pe-x86-ok"));

        assertReport(run, 0, "riza_ra: note: the data of its section " + count + " of " + count + " (.reloc) runs past the"
                + " end of the file, inside its last sector: it loads, with zeros there (the file was cut)", "result: will load");
    }

    /** Before: "will load"; "exports all 0 operations" for the directory of 0. */
    @Test
    void aDllImportingNothingFromAServiceIsDamaged() throws Exception {
        PeFile pe = new PeFile(Files.readAllBytes(Path.of(FIXTURES, "pe-x86-ok", "riza_ra.dll")));
        int at = indexOf(pe.bytes, "kxCat.dll\0".getBytes(StandardCharsets.US_ASCII), 0);
        pe.bytes[at + 4] = 'Q';
        Path renamed = caseDirectory("pe-renamed").resolve("riza_ra.dll");
        Files.write(renamed, pe.bytes);
        Run run = check(new Setting().args(renamed.toString(), FIXTURES + "/pe-x86-ok"));

        assertReport(run, 1, "riza_ra: damaged: it imports nothing from kxCat.dll",
                "hbpi.dll: " + exportsAll(HBPI),
                "result: fix first: riza_ra at " + renamed + " is damaged (it imports nothing from kxCat.dll): take it"
                        + " again from its archive");

        pe = new PeFile(Files.readAllBytes(Path.of(FIXTURES, "pe-x86-ok", "riza_ra.dll")));
        pe.setInt(pe.directory(1), 0);
        Path none = caseDirectory("pe-no-imports").resolve("riza_ra.dll");
        Files.write(none, pe.bytes);
        run = check(new Setting().args(none.toString(), FIXTURES + "/pe-x86-ok"));

        assertReport(run, 1, "riza_ra: damaged: it imports nothing from kxCat.dll",
                "riza_ra: damaged: it imports nothing from hbpiServices.dll",
                "riza_ra: damaged: it imports nothing from hbpi.dll",
                "result: fix first: riza_ra at " + none + " is damaged (it imports nothing from kxCat.dll): take it again"
                        + " from its archive");
        assertFalse(run.stdout.contains("exports all 0"), run::describe);
    }

    /** Before: "will load" beside a kxCat.dll cut to half its size. */
    @Test
    void aServiceDllCutInHalfIsDamaged() throws Exception {
        Path services = caseDirectory("pe-half-service");
        for (String name : List.of("hbpiServices.dll", "hbpi.dll")) {
            Files.copy(Path.of(FIXTURES, "pe-x86-ok", name), services.resolve(name));
        }
        byte[] whole = Files.readAllBytes(Path.of(FIXTURES, "pe-x86-ok", "kxCat.dll"));
        Files.write(services.resolve("kxCat.dll"), Arrays.copyOf(whole, whole.length / 2));
        Run run = check(new Setting().args(FIXTURES + "/pe-x86-ok/riza_ra.dll", services.toString()));

        assertEquals(1, run.status, run::describe);
        assertTrue(run.stdout.contains("kxCat.dll: damaged: the data of its section "), run::describe);
        assertTrue(run.lastLine().startsWith("result: fix first: kxCat.dll at " + services + "/kxCat.dll is damaged (the"
                + " data of its section "), run::describe);
        assertTrue(run.lastLine().endsWith("): take it again from its archive"), run::describe);
    }

    /** Parts the loader does not need: a version resource or an own export table that cannot be read. */
    @Test
    void unneededPartsAreNoDamage() throws Exception {
        PeFile pe = new PeFile(Files.readAllBytes(Path.of(FIXTURES, "pe-x86-ok", "riza_ra.dll")));
        pe.setInt(pe.directory(2), 0x7fff0000);
        Path version = caseDirectory("pe-version").resolve("riza_ra.dll");
        Files.write(version, pe.bytes);
        Run run = check(new Setting().args(version.toString(), FIXTURES + "/pe-x86-ok"));

        assertReport(run, 0, "riza_ra: " + version + ": PE 32-bit x86, version unknown (its version resource cannot be read)",
                "result: will load");

        pe = new PeFile(Files.readAllBytes(Path.of(FIXTURES, "pe-x86-ok", "riza_ra.dll")));
        pe.setInt(pe.directory(0), 0x7fff0000);
        Path exports = caseDirectory("pe-exports").resolve("riza_ra.dll");
        Files.write(exports, pe.bytes);
        run = check(new Setting().args(exports.toString(), FIXTURES + "/pe-x86-ok"));

        assertReport(run, 0, "riza_ra: note: its export table cannot be read (its export directory lies outside the data of"
                        + " its sections): it loads, but the JVM will not find its native methods in it",
                "result: will load");
    }

    /** A service's export table is what the loader binds by: its damage is the service's. */
    @Test
    void aServiceWhoseExportsCannotBeReadIsDamaged() throws Exception {
        Path services = caseDirectory("pe-service-exports");
        for (String name : List.of("hbpiServices.dll", "hbpi.dll")) {
            Files.copy(Path.of(FIXTURES, "pe-x86-ok", name), services.resolve(name));
        }
        PeFile pe = new PeFile(Files.readAllBytes(Path.of(FIXTURES, "pe-x86-ok", "kxCat.dll")));
        pe.setInt(pe.directory(0), 0x7fff0000);
        Files.write(services.resolve("kxCat.dll"), pe.bytes);
        Run run = check(new Setting().args(FIXTURES + "/pe-x86-ok/riza_ra.dll", services.toString()));

        assertReport(run, 1, "kxCat.dll: damaged: its export directory lies outside the data of its sections",
                "result: fix first: kxCat.dll at " + services + "/kxCat.dll is damaged (its export directory lies outside the"
                        + " data of its sections): take it again from its archive");
    }

    // ---- Running the check -------------------------------------------------------------------

    /** How one check runs: the java options, its arguments, its environment, its directory, its user. */
    private static final class Setting {
        final List<String> options = new ArrayList<>();
        final List<String> args = new ArrayList<>();
        final Map<String, String> environment = new HashMap<>();
        String jar = JAR;
        Path directory = CWD;
        boolean nobody;

        Setting options(String... given) {
            for (String option : given) {
                options.add(fill(option));
            }
            return this;
        }

        Setting args(String... given) {
            for (String arg : given) {
                args.add(fill(arg));
            }
            return this;
        }

        Setting env(String name, String value) {
            environment.put(name, fill(value));
            return this;
        }

        Setting in(Path dir) {
            directory = dir;
            return this;
        }

        Setting jar(String path) {
            jar = path;
            return this;
        }

        /** Run as the user nobody when the tests run as root (who reads every file). */
        Setting asNobody() {
            nobody = true;
            return this;
        }
    }

    private record Run(int status, String stdout, String stderr, long millis) {
        String describe() {
            return "exit " + status + " after " + millis + " ms\n--- stdout\n" + stdout + "--- stderr\n" + stderr;
        }

        List<String> lines() {
            return stdout.lines().toList();
        }

        String lastLine() {
            List<String> lines = lines();
            return lines.isEmpty() ? "" : lines.get(lines.size() - 1);
        }
    }

    private static Process start(Setting setting) throws IOException {
        List<String> command = new ArrayList<>();
        if (setting.nobody && root()) {
            command.addAll(List.of("setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"));
        }
        command.add(Path.of(System.getProperty("java.home"), "bin", "java").toString());
        command.add("-Djava.io.tmpdir=" + CHECK_TMP);  // the last of several counts: a case's own comes later
        command.addAll(setting.options);
        command.addAll(List.of("-jar", setting.jar));
        command.addAll(setting.args);
        ProcessBuilder builder = new ProcessBuilder(command).directory(setting.directory.toFile());
        builder.environment().remove("LD_LIBRARY_PATH");
        builder.environment().putAll(setting.environment);
        return builder.redirectInput(ProcessBuilder.Redirect.from(new File("/dev/null"))).start();
    }

    /** Runs the check in a JVM like this one, LD_LIBRARY_PATH unset unless the setting sets it. */
    private static Run check(Setting setting) throws IOException, InterruptedException {
        long started = System.nanoTime();
        Process process = start(setting);
        StringBuilder stderr = new StringBuilder();
        Thread errors = new Thread(() -> {
            try {
                stderr.append(new String(process.getErrorStream().readAllBytes(), StandardCharsets.UTF_8));
            } catch (IOException gone) {
                // Nothing more.
            }
        });
        errors.start();
        byte[] stdout = process.getInputStream().readAllBytes();
        if (!process.waitFor(180, TimeUnit.SECONDS)) {
            process.destroyForcibly();
            throw new IOException("the check did not finish in 180 s: " + setting.args);
        }
        errors.join(5000);
        return new Run(process.exitValue(), new String(stdout, StandardCharsets.UTF_8), stderr.toString(),
                (System.nanoTime() - started) / 1_000_000);
    }

    /** Each line printed, in this order, and the last one last; and the exit status. */
    private static void assertReport(Run run, int status, String... expected) {
        List<String> lines = run.lines();
        int at = 0;
        for (String line : expected) {
            String wanted = fill(line);
            while (at < lines.size() && !lines.get(at).equals(wanted)) {
                at++;
            }
            assertTrue(at < lines.size(), () -> "no line (in its place) " + wanted + "\n" + run.describe());
            at++;
        }
        assertEquals(fill(expected[expected.length - 1]), run.lastLine(), run::describe);
        assertEquals(status, run.status, run::describe);
    }

    /** An answer within 2 s, apart from the child load and a slow machine's JVM start. */
    private static void assertFast(Run run) {
        assertTrue(run.millis < 4_000, () -> "the check took " + run.millis + " ms\n" + run.describe());
    }

    private static String fill(String text) {
        String library = LIBRARY.toString();
        String filled = text;
        for (Map.Entry<String, String> word : LEG.entrySet()) {
            filled = filled.replace(word.getKey(), word.getValue());
        }
        String bin = JAVA.getParent().toString();
        return filled
                .replace("{wrongclassshort}", WIDE ? "wrong ELF class: ELFCLASS32" : "wrong ELF class: ELFCLASS64")
                .replace("{nbits}", WIDE ? "64-bit x86-64" : "32-bit i386")
                .replace("{jvmmachine}", WIDE ? "64-bit x86-64" : "32-bit i386")
                .replace("{rpath}", bin + ", " + bin + "/../lib (the RPATH of " + JAVA + "), ")
                .replace("{lib}", library)
                .replace("{libdir}", LIBRARY.getParent().toString())
                .replace("{jar}", JAR)
                .replace("{fx}", FIXTURES)
                .replace("{cwd}", CWD.toString())
                .replace("{standins}", STANDINS.toString())
                .replace("{without}", System.getenv("RIZA_TEST_HBPI_WITHOUT_RELEASE"))
                .replace("{version}", versionOfJar());
    }

    /** The version in the jar's name, riza_ra-<version>.jar. */
    private static String versionOfJar() {
        String file = Path.of(JAR).getFileName().toString();
        return file.substring("riza_ra-".length(), file.length() - ".jar".length());
    }

    // ---- Files of the cases ------------------------------------------------------------------

    private static Path directory(Path dir) {
        try {
            Files.createDirectories(dir);
            Files.setPosixFilePermissions(dir, PosixFilePermissions.fromString("rwxr-xr-x"));
            Files.setPosixFilePermissions(WORK, PosixFilePermissions.fromString("rwxr-xr-x"));
            Files.setPosixFilePermissions(WORK.getParent(), PosixFilePermissions.fromString("rwxr-xr-x"));
            return dir;
        } catch (IOException failure) {
            throw new IllegalStateException(failure);
        }
    }

    private static Path writableForAll(Path dir) {
        directory(dir);
        try {
            Files.setPosixFilePermissions(dir, PosixFilePermissions.fromString("rwxrwxrwx"));
        } catch (IOException failure) {
            throw new IllegalStateException(failure);
        }
        return dir;
    }

    private static Path realPath(Path path) {
        try {
            return path.toRealPath();
        } catch (IOException failure) {
            throw new IllegalStateException(failure);
        }
    }

    /** A fresh directory of a case, which the user nobody may enter. */
    private static Path caseDirectory(String name) throws IOException {
        Path dir = WORK.resolve("cases").resolve(name);
        if (Files.exists(dir)) {
            try (Stream<Path> all = Files.walk(dir)) {
                for (Path path : all.sorted((a, b) -> b.compareTo(a)).toList()) {
                    Files.setPosixFilePermissions(path, PosixFilePermissions.fromString(Files.isDirectory(path)
                            ? "rwx------" : "rw-------"));
                    Files.delete(path);
                }
            }
        }
        directory(WORK.resolve("cases"));
        return directory(dir);
    }

    /** A copy of the stand-ins in a case's directory. */
    private static Path standinsCopy(String name) throws IOException {
        Path dir = caseDirectory(name);
        for (String file : List.of("libkxCat.so", "libhbpiServices.so", "libhbpi.so", "libhbpimodel.so")) {
            Files.copy(STANDINS.resolve(file), dir.resolve(file));
        }
        return dir;
    }

    private static Path locked(Path file) throws IOException {
        Files.setPosixFilePermissions(file, PosixFilePermissions.fromString("---------"));
        return file;
    }

    private static Path fifo(Path path) throws IOException, InterruptedException {
        Process mkfifo = new ProcessBuilder("mkfifo", path.toString()).inheritIO().start();
        assertEquals(0, mkfifo.waitFor(), "mkfifo " + path);
        return path;
    }

    /** The file with 100 MiB appended, which no loader reads. */
    private static Path appended(Path file) throws IOException {
        byte[] chunk = new byte[1 << 20];
        Arrays.fill(chunk, (byte) 0xa5);
        try (var out = Files.newOutputStream(file, StandardOpenOption.APPEND)) {
            for (int i = 0; i < 100; i++) {
                out.write(chunk);
            }
        }
        return file;
    }

    private static boolean root() {
        try {
            return Files.readAllLines(Path.of("/proc/self/status")).stream()
                    .anyMatch(line -> line.matches("Uid:\\s+0\\s.*"));
        } catch (IOException unknown) {
            return false;
        }
    }

    /** The processes whose command line holds that text. */
    private static List<Long> processes(String text) throws IOException {
        List<Long> found = new ArrayList<>();
        try (Stream<Path> all = Files.list(Path.of("/proc"))) {
            for (Path proc : all.filter(p -> p.getFileName().toString().matches("[0-9]+")).toList()) {
                try {
                    String command = new String(Files.readAllBytes(proc.resolve("cmdline")), StandardCharsets.UTF_8);
                    if (command.contains(text) && command.contains(ChildLoad.class.getName())) {
                        found.add(Long.parseLong(proc.getFileName().toString()));
                    }
                } catch (IOException gone) {
                    // Ended meanwhile.
                }
            }
        }
        return found;
    }

    private static boolean awaitGone(String text, int seconds) throws IOException, InterruptedException {
        long until = System.currentTimeMillis() + seconds * 1000L;
        while (!processes(text).isEmpty()) {
            if (System.currentTimeMillis() > until) {
                return false;
            }
            Thread.sleep(100);
        }
        return true;
    }

    private static int indexOf(byte[] bytes, byte[] wanted, int from) {
        outer:
        for (int i = from; i + wanted.length <= bytes.length; i++) {
            for (int j = 0; j < wanted.length; j++) {
                if (bytes[i + j] != wanted[j]) {
                    continue outer;
                }
            }
            return i;
        }
        return -1;
    }

    /**
     * A subdirectory the loader of this JVM searches in each directory for this machine's
     * capabilities (ld.so --help: glibc-hwcaps/x86-64-v2, or a legacy one), or null.
     */
    private static String capabilitySubdirectory() throws IOException, InterruptedException {
        String interpreter = WIDE ? "/lib64/ld-linux-x86-64.so.2" : "/lib/ld-linux.so.2";
        if (!Files.isRegularFile(Path.of(interpreter))) {
            return null;
        }
        Process help = new ProcessBuilder(interpreter, "--help").redirectErrorStream(true).start();
        List<String> lines = new String(help.getInputStream().readAllBytes(), StandardCharsets.UTF_8).lines().toList();
        help.waitFor();
        boolean hwcaps = false;
        for (String line : lines) {
            if (line.startsWith("Subdirectories of glibc-hwcaps")) {
                hwcaps = true;
            } else if (line.startsWith("Legacy HWCAP")) {
                hwcaps = false;
            } else if (line.contains("supported, searched)")) {
                String name = line.trim().split(" ")[0];
                return hwcaps ? "glibc-hwcaps/" + name : name;
            }
        }
        return null;
    }

    /** An ELF file's fields the cases damage, read and written in place. */
    private static final class ElfFile {
        final byte[] bytes;
        final ByteBuffer buffer;
        final boolean wide;

        ElfFile(byte[] bytes) {
            this.bytes = bytes;
            this.buffer = ByteBuffer.wrap(bytes).order(ByteOrder.LITTLE_ENDIAN);
            this.wide = bytes[4] == 2;
        }

        long word(int at) {
            return wide ? buffer.getLong(at) : buffer.getInt(at) & 0xffffffffL;
        }

        void setWord(int at, long value) {
            if (wide) {
                buffer.putLong(at, value);
            } else {
                buffer.putInt(at, (int) value);
            }
        }

        void setHalf(int at, int value) {
            buffer.putShort(at, (short) value);
        }

        long sectionHeaders() {
            return word(wide ? 0x28 : 0x20);
        }

        /** The program headers: type, offset, address, file size of each. */
        List<long[]> segments() {
            long table = word(wide ? 0x20 : 0x1c);
            int size = buffer.getShort(wide ? 0x36 : 0x2a);
            int count = buffer.getShort(wide ? 0x38 : 0x2c);
            List<long[]> segments = new ArrayList<>();
            for (int i = 0; i < count; i++) {
                int at = (int) (table + (long) i * size);
                segments.add(wide
                        ? new long[] {buffer.getInt(at), buffer.getLong(at + 8), buffer.getLong(at + 16), buffer.getLong(at + 32)}
                        : new long[] {buffer.getInt(at), buffer.getInt(at + 4), buffer.getInt(at + 8), buffer.getInt(at + 16)});
            }
            return segments;
        }

        /** The index of the last loadable segment among the program headers. */
        int lastLoadIndex() {
            List<long[]> segments = segments();
            int last = -1;
            for (int i = 0; i < segments.size(); i++) {
                if (segments.get(i)[0] == 1) {
                    last = i;
                }
            }
            return last;
        }

        /** The last loadable segment's offset and file size. */
        long[] lastLoad() {
            long[] last = null;
            for (long[] segment : segments()) {
                if (segment[0] == 1) {
                    last = new long[] {segment[1], segment[3]};
                }
            }
            return last;
        }

        long fileOffset(long address) {
            for (long[] segment : segments()) {
                if (segment[0] == 1 && address >= segment[2] && address < segment[2] + segment[3]) {
                    return segment[1] + address - segment[2];
                }
            }
            throw new IllegalArgumentException("no segment holds 0x" + Long.toHexString(address));
        }

        /** The file offset of the first dynamic entry of that tag. */
        private int dynamicEntry(long tag) {
            for (long[] segment : segments()) {
                if (segment[0] == 2) {
                    int entry = wide ? 16 : 8;
                    for (int at = (int) segment[1]; at < segment[1] + segment[3]; at += entry) {
                        if (word(at) == tag) {
                            return at;
                        }
                    }
                }
            }
            throw new IllegalArgumentException("no dynamic entry " + tag);
        }

        long dynamic(long tag) {
            return word(dynamicEntry(tag) + (wide ? 8 : 4));
        }

        void setDynamic(long tag, long value) {
            setWord(dynamicEntry(tag) + (wide ? 8 : 4), value);
        }

        /**
         * The file with its section headers copied to its end and padded to count with copies
         * of the dynamic symbol table's header, the count in e_shnum.
         */
        byte[] withSectionHeaders(int count) {
            int table = (int) sectionHeaders();
            int size = buffer.getShort(wide ? 0x3a : 0x2e);
            int existing = buffer.getShort(wide ? 0x3c : 0x30);
            byte[] dynsym = null;
            for (int i = 0; i < existing; i++) {
                if (buffer.getInt(table + i * size + 4) == 11) {
                    dynsym = Arrays.copyOfRange(bytes, table + i * size, table + (i + 1) * size);
                }
            }
            byte[] grown = Arrays.copyOf(bytes, bytes.length + count * size);
            System.arraycopy(bytes, table, grown, bytes.length, existing * size);
            for (int i = existing; i < count; i++) {
                System.arraycopy(dynsym, 0, grown, bytes.length + i * size, size);
            }
            ElfFile elf = new ElfFile(grown);
            elf.setWord(wide ? 0x28 : 0x20, bytes.length);
            elf.setHalf(wide ? 0x3c : 0x30, count);
            return grown;
        }
    }

    /** A change to a PE file. */
    interface PeDamage {
        void apply(PeFile pe);
    }

    /** A PE file's fields the cases damage. */
    static final class PeFile {
        byte[] bytes;
        ByteBuffer buffer;

        PeFile(byte[] bytes) {
            this.bytes = bytes;
            this.buffer = ByteBuffer.wrap(bytes).order(ByteOrder.LITTLE_ENDIAN);
        }

        int coff() {
            return buffer.getInt(0x3c) + 4;
        }

        int sectionCount() {
            return buffer.getShort(coff() + 2) & 0xffff;
        }

        int optional() {
            return coff() + 20;
        }

        /** The file offset of section i's header. */
        int section(int i) {
            return optional() + (buffer.getShort(coff() + 16) & 0xffff) + 40 * i;
        }

        /** The file offset of data directory i's address. */
        int directory(int i) {
            boolean wide = buffer.getShort(optional()) == 0x20b;
            return optional() + (wide ? 112 : 96) + 8 * i;
        }

        void setHalf(int at, int value) {
            buffer.putShort(at, (short) value);
        }

        void setInt(int at, int value) {
            buffer.putInt(at, value);
        }

        /** The file cut that many bytes after the start of its last section's data. */
        void cutAtLastSection(int by) {
            bytes = Arrays.copyOf(bytes, buffer.getInt(section(sectionCount() - 1) + 20) + by);
            buffer = ByteBuffer.wrap(bytes).order(ByteOrder.LITTLE_ENDIAN);
        }

        /** The end of the sections' pages: the least SizeOfImage. */
        long imageNeeds() {
            long needs = 0;
            for (int i = 0; i < sectionCount(); i++) {
                long virtual = buffer.getInt(section(i) + 8) & 0xffffffffL;
                long raw = buffer.getInt(section(i) + 16) & 0xffffffffL;
                needs = Math.max(needs, (buffer.getInt(section(i) + 12) & 0xffffffffL)
                        + (((virtual != 0 ? virtual : raw) + 0xfff) & ~0xfffL));
            }
            return needs;
        }
    }
}
