package riza.loadcheck;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.params.provider.Arguments.arguments;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;

import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The load check as a person runs it, java -jar of the release jar, on every failure it must
 * name: a missing service, a service lacking an operation, a service of the other machine, on
 * Windows a service on another C runtime or with a static one, and a riza_ra of the other
 * bitness than the JVM. Every line is expected as printed, with the exit status. The ELF cases
 * run the real library of this leg (and, for the other bitness, a stub riza_ra of the other
 * machine), so their last lines are a real load in a child JVM; the PE cases are read as files.
 */
class LoadCheckTest {
    private static final String JAR = System.getenv("RIZA_TEST_JAR");
    private static final String FIXTURES = System.getenv("RIZA_TEST_FIXTURES");
    private static final boolean WIDE = System.getProperty("sun.arch.data.model").equals("64");

    /** The words that differ between the 64- and the 32-bit leg, by placeholder. */
    private static final Map<String, String> LEG = WIDE
            ? Map.of("{N}", "ELF 64-bit x86-64", "{O}", "ELF 32-bit i386", "{n}", "x86_64", "{o}", "i386",
                    "{jvm}", "this JVM: 64-bit x86-64 (os.arch amd64)", "{obits}", "32-bit i386",
                    "{archive}", "linux-x86_64",
                    "{defaults}", "/lib/x86_64-linux-gnu, /usr/lib/x86_64-linux-gnu, /lib64, /usr/lib64, /lib, /usr/lib",
                    "{odefaults}", "/lib/i386-linux-gnu, /usr/lib/i386-linux-gnu, /lib, /usr/lib",
                    "{wrongclass}", "wrong ELF class: ELFCLASS32 (Possible cause: can't load IA 32 .so on a AMD 64 platform)")
            : Map.of("{N}", "ELF 32-bit i386", "{O}", "ELF 64-bit x86-64", "{n}", "i386", "{o}", "x86_64",
                    "{jvm}", "this JVM: 32-bit i386 (os.arch i386)", "{obits}", "64-bit x86-64",
                    "{archive}", "linux-i386",
                    "{defaults}", "/lib/i386-linux-gnu, /usr/lib/i386-linux-gnu, /lib, /usr/lib",
                    "{odefaults}", "/lib/x86_64-linux-gnu, /usr/lib/x86_64-linux-gnu, /lib64, /usr/lib64, /lib, /usr/lib",
                    "{wrongclass}", "wrong ELF class: ELFCLASS64 (Possible cause: can't load AMD 64 .so on a IA 32 platform)");

    /** Each service's count of operations, from the lists the build wrote into the load check. */
    private static final int KXCAT = Operations.of("kxCat").size();
    private static final int HBPI_SERVICES = Operations.of("hbpiServices").size();
    private static final int HBPI = Operations.of("hbpi").size();

    /** A service found in dir, of riza_ra's machine, with all its operations. */
    private static String elfService(String name, String dir, int operations) {
        return name + ": found " + dir + "/" + name + "\n"
                + name + ": {N}, as riza_ra\n"
                + name + ": exports all " + operations + " operations riza_ra imports from it\n";
    }

    private static final String SERVICES_OK = elfService("libkxCat.so", "{standins}", KXCAT)
            + elfService("libhbpiServices.so", "{standins}", HBPI_SERVICES) + elfService("libhbpi.so", "{standins}", HBPI);

    /** A PE case: riza_ra.dll alone with its services in {dir}, the three services' lines given. */
    private static String pe(String machine, String runtime, String services, String result) {
        return """
                riza_ra: {dir}/riza_ra.dll: PE MACHINE, version {version}
                riza_ra: frees with RUNTIME
                search path: {dir} (riza_ra's directory)
                """.replace("MACHINE", machine).replace("RUNTIME", runtime) + services
                + "this JVM: on Linux, not Windows: riza_ra was read as a file, not loaded\n" + result;
    }

    private static String peService(String name, String machine, int operations, String heap) {
        return name + ": found {dir}/" + name + "\n"
                + name + ": PE " + machine + "\n"
                + name + ": exports all " + operations + " operations riza_ra imports from it\n"
                + name + ": " + heap + "\n";
    }

    private static final String X86_AS = "32-bit x86, as riza_ra";
    private static final String MSVCRT = "allocates with msvcrt.dll, as riza_ra frees";
    private static final String UCRT = "allocates with the UCRT (api-ms-win-crt-heap-l1-1-0.dll), as riza_ra frees";

    static Stream<Arguments> cases() {
        return Stream.of(
                arguments("ELF: the real library beside the stand-ins", List.of("{lib}", "{standins}"), null, 0, """
                        riza_ra: {lib}: {N}, version {version}
                        search path: {standins} (SEARCH_DIR, as LD_LIBRARY_PATH), the loader cache /etc/ld.so.cache, {defaults} (the default directories)
                        """ + SERVICES_OK + """
                        {jvm}: can load riza_ra
                        load in a child JVM with LD_LIBRARY_PATH={standins}: loaded
                        result: will load
                        """),
                arguments("ELF: no SEARCH_DIR, the services on LD_LIBRARY_PATH", List.of("{lib}"), "{standins}", 0, """
                        riza_ra: {lib}: {N}, version {version}
                        search path: {standins} (LD_LIBRARY_PATH), the loader cache /etc/ld.so.cache, {defaults} (the default directories)
                        """ + SERVICES_OK + """
                        {jvm}: can load riza_ra
                        load in a child JVM with LD_LIBRARY_PATH={standins}: loaded
                        result: will load
                        """),
                arguments("ELF: a missing service", List.of("{lib}", "{fx}/elf-{n}-missing"), null, 1, """
                        riza_ra: {lib}: {N}, version {version}
                        search path: {fx}/elf-{n}-missing (SEARCH_DIR, as LD_LIBRARY_PATH), the loader cache /etc/ld.so.cache, {defaults} (the default directories)
                        """ + elfService("libkxCat.so", "{fx}/elf-{n}-missing", KXCAT)
                        + "libhbpiServices.so: not found\n"
                        + elfService("libhbpi.so", "{fx}/elf-{n}-missing", HBPI) + """
                        {jvm}: can load riza_ra
                        load in a child JVM with LD_LIBRARY_PATH={fx}/elf-{n}-missing: java.lang.UnsatisfiedLinkError: {lib}: libhbpiServices.so: cannot open shared object file: No such file or directory
                        result: fix first: put libhbpiServices.so in a directory of the search path
                        """),
                arguments("ELF: a service lacking one operation", List.of("{lib}", "{without}", "{standins}"), null, 1, """
                        riza_ra: {lib}: {N}, version {version}
                        search path: {without}, {standins} (SEARCH_DIR, as LD_LIBRARY_PATH), the loader cache /etc/ld.so.cache, {defaults} (the default directories)
                        """ + elfService("libkxCat.so", "{standins}", KXCAT)
                        + elfService("libhbpiServices.so", "{standins}", HBPI_SERVICES)
                        + elfService("libhbpi.so", "{without}", HBPI).replace("exports all " + HBPI + " operations riza_ra imports from it",
                                "does not export hbReleaseObj (1 of the " + HBPI + " operations riza_ra imports from it)") + """
                        {jvm}: can load riza_ra
                        load in a child JVM with LD_LIBRARY_PATH={without}:{standins}: java.lang.UnsatisfiedLinkError: {lib}: {lib}: undefined symbol: hbReleaseObj
                        result: fix first: libhbpi.so must export hbReleaseObj: install the build of it that riza_ra is made for
                        """),
                arguments("ELF: a service of the other machine", List.of("{lib}", "{fx}/elf-{n}-other-machine"), null, 1, """
                        riza_ra: {lib}: {N}, version {version}
                        search path: {fx}/elf-{n}-other-machine (SEARCH_DIR, as LD_LIBRARY_PATH), the loader cache /etc/ld.so.cache, {defaults} (the default directories)
                        """ + elfService("libkxCat.so", "{fx}/elf-{n}-other-machine", KXCAT)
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
                arguments("PE x86: every service on msvcrt.dll", List.of("{fx}/pe-x86-ok/riza_ra.dll"), null, 0,
                        pe("32-bit x86", "msvcrt.dll, as built with RIZA_WINDOWS_CRT=msvcrt",
                                peService("kxCat.dll", X86_AS, KXCAT, MSVCRT)
                                + peService("hbpiServices.dll", X86_AS, HBPI_SERVICES, MSVCRT)
                                + peService("hbpi.dll", X86_AS, HBPI, MSVCRT),
                                "result: will load\n").replace("{dir}", "{fx}/pe-x86-ok")),
                arguments("PE x86: a missing service", List.of("{fx}/pe-x86-missing/riza_ra.dll"), null, 1,
                        pe("32-bit x86", "msvcrt.dll, as built with RIZA_WINDOWS_CRT=msvcrt",
                                peService("kxCat.dll", X86_AS, KXCAT, MSVCRT)
                                + "hbpiServices.dll: not found\n"
                                + peService("hbpi.dll", X86_AS, HBPI, MSVCRT),
                                "result: fix first: put hbpiServices.dll in a directory of the search path\n")
                                .replace("{dir}", "{fx}/pe-x86-missing")),
                arguments("PE x86: a service lacking one operation", List.of("{fx}/pe-x86-lacking/riza_ra.dll"), null, 1,
                        pe("32-bit x86", "msvcrt.dll, as built with RIZA_WINDOWS_CRT=msvcrt",
                                peService("kxCat.dll", X86_AS, KXCAT, MSVCRT)
                                + peService("hbpiServices.dll", X86_AS, HBPI_SERVICES, MSVCRT)
                                + peService("hbpi.dll", X86_AS, HBPI, MSVCRT).replace(
                                        "exports all " + HBPI + " operations riza_ra imports from it",
                                        "does not export hbReleaseObj (1 of the " + HBPI + " operations riza_ra imports from it)"),
                                "result: fix first: hbpi.dll must export hbReleaseObj: install the build of it that"
                                + " riza_ra is made for\n").replace("{dir}", "{fx}/pe-x86-lacking")),
                arguments("PE x86: a service of the other machine", List.of("{fx}/pe-x86-other-machine/riza_ra.dll"),
                        null, 1,
                        pe("32-bit x86", "msvcrt.dll, as built with RIZA_WINDOWS_CRT=msvcrt",
                                peService("kxCat.dll", X86_AS, KXCAT, MSVCRT)
                                + peService("hbpiServices.dll", X86_AS, HBPI_SERVICES, MSVCRT)
                                + peService("hbpi.dll", "64-bit x86-64, riza_ra is PE 32-bit x86", HBPI, MSVCRT),
                                "result: fix first: replace {dir}/hbpi.dll with a 32-bit x86 build of hbpi.dll\n")
                                .replace("{dir}", "{fx}/pe-x86-other-machine")),
                arguments("PE x86: services on other C runtimes", List.of("{fx}/pe-x86-other-crt/riza_ra.dll"), null, 1,
                        pe("32-bit x86", "msvcrt.dll, as built with RIZA_WINDOWS_CRT=msvcrt",
                                peService("kxCat.dll", X86_AS, KXCAT, "allocates with the UCRT (api-ms-win-crt-heap-l1-1-0.dll),"
                                        + " riza_ra frees with msvcrt.dll: no array of it reaches riza_ra")
                                + peService("hbpiServices.dll", X86_AS, HBPI_SERVICES, "allocates with msvcr100.dll, riza_ra frees"
                                        + " with msvcrt.dll: its name arrays must not reach riza_ra")
                                + peService("hbpi.dll", X86_AS, HBPI, MSVCRT),
                                "result: fix first: hbpiServices.dll allocates with msvcr100.dll and riza_ra frees with"
                                + " msvcrt.dll: use the riza_ra.dll built with RIZA_WINDOWS_CRT=msvcr100\n")
                                .replace("{dir}", "{fx}/pe-x86-other-crt")),
                arguments("PE x86: a service with a static C runtime", List.of("{fx}/pe-x86-static/riza_ra.dll"), null, 1,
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
                                .replace("{dir} (riza_ra's directory)",
                                        "{fx}/pe-x86_64 (riza_ra's directory), {fx}/pe-x86_64-ok (SEARCH_DIR, as PATH)")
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
                                .replace("{dir} (riza_ra's directory)",
                                        "{fx}/pe-x86_64 (riza_ra's directory), {fx}/pe-x86_64-other-crt (SEARCH_DIR, as PATH)")
                                .replace("{dir}/riza_ra.dll", "{fx}/pe-x86_64/riza_ra.dll")
                                .replace("{dir}", "{fx}/pe-x86_64-other-crt")),
                arguments("PE x86: riza_ra on the UCRT's sets, a service on ucrtbase.dll",
                        List.of("{fx}/pe-x86-ucrtbase/riza_ra.dll"), null, 0,
                        pe("32-bit x86", "the UCRT (api-ms-win-crt-heap-l1-1-0.dll), as built with RIZA_WINDOWS_CRT=ucrt",
                                peService("kxCat.dll", X86_AS, KXCAT, UCRT)
                                + peService("hbpiServices.dll", X86_AS, HBPI_SERVICES,
                                        "allocates with the UCRT (ucrtbase.dll), as riza_ra frees")
                                + peService("hbpi.dll", X86_AS, HBPI, UCRT),
                                "result: will load\n")
                                .replace("version {version}", "version unknown (no version resource)")
                                .replace("{dir}", "{fx}/pe-x86-ucrtbase")),
                arguments("usage: LIBRARY is no file", List.of("{fx}/none/libriza_ra.so"), null, 2, """
                        riza_ra: {fx}/none/libriza_ra.so: no such file
                        usage: java -jar riza_ra.jar [LIBRARY [SEARCH_DIR ...]]
                        """),
                arguments("usage: LIBRARY is no library", List.of("{jar}"), null, 2, """
                        riza_ra: {jar}: neither an ELF shared object nor a PE DLL
                        usage: java -jar riza_ra.jar [LIBRARY [SEARCH_DIR ...]]
                        """),
                arguments("usage: a SEARCH_DIR is no directory", List.of("{lib}", "{fx}/none"), null, 2, """
                        SEARCH_DIR {fx}/none: not a directory
                        usage: java -jar riza_ra.jar [LIBRARY [SEARCH_DIR ...]]
                        """),
                arguments("usage: an option", List.of("--verbose"), null, 2, """
                        usage: java -jar riza_ra.jar [LIBRARY [SEARCH_DIR ...]]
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
        String expected = pe(kind, dll + ", as built with RIZA_WINDOWS_CRT=" + value,
                peService("kxCat.dll", kind + ", as riza_ra", KXCAT, heap)
                + peService("hbpiServices.dll", kind + ", as riza_ra", HBPI_SERVICES, heap)
                + peService("hbpi.dll", kind + ", as riza_ra", HBPI, heap), "result: will load\n")
                .replace("version {version}", "version unknown (no version resource)")
                .replace("{dir}", "{fx}/pe-" + machine + "-all-" + value);
        Run run = check(List.of("-jar", JAR, fill("{fx}/pe-" + machine + "-all-" + value + "/riza_ra.dll")), null);

        assertEquals(fill(expected), run.stdout, run::describe);
        assertEquals(0, run.status, run::describe);
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("cases")
    void printsEveryLine(String name, List<String> args, String loaderPath, int status, String expected)
            throws Exception {
        List<String> command = new ArrayList<>(List.of("-jar", JAR));
        args.forEach(arg -> command.add(fill(arg)));
        Run run = check(command, loaderPath == null ? null : fill(loaderPath));

        assertEquals(fill(expected), run.stdout, run::describe);
        assertEquals(status, run.status, run::describe);
    }

    /** With no LIBRARY, riza_ra is the one on java.library.path; beside no services there, it says so. */
    @ParameterizedTest(name = "java.library.path {0}")
    @MethodSource("libraryPathCases")
    void findsRizaRaOnTheLibraryPath(String name, String libraryPath, int status, String expected) throws Exception {
        Run run = check(List.of("-Djava.library.path=" + fill(libraryPath), "-jar", JAR), fill("{standins}"));

        assertEquals(fill(expected), run.stdout, run::describe);
        assertEquals(status, run.status, run::describe);
    }

    static Stream<Arguments> libraryPathCases() {
        return Stream.of(
                arguments("holds riza_ra", "{fx}/none" + File.pathSeparator + "{libdir}", 0, """
                        riza_ra: {lib}: {N}, version {version}
                        search path: {standins} (LD_LIBRARY_PATH), the loader cache /etc/ld.so.cache, {defaults} (the default directories)
                        """ + SERVICES_OK + """
                        {jvm}: can load riza_ra
                        load in a child JVM with LD_LIBRARY_PATH={standins}: loaded
                        result: will load
                        """),
                arguments("does not hold riza_ra", "{fx}/none", 1, """
                        riza_ra: libriza_ra.so is in no directory of java.library.path ({fx}/none)
                        result: fix first: put libriza_ra.so in a directory of java.library.path, or name it: java -jar riza_ra.jar LIBRARY
                        """));
    }

    private record Run(int status, String stdout, String stderr) {
        String describe() {
            return "exit " + status + "\n--- stdout\n" + stdout + "--- stderr\n" + stderr;
        }
    }

    /** Runs the check in a JVM like this one, with LD_LIBRARY_PATH set to loaderPath or unset. */
    private static Run check(List<String> arguments, String loaderPath) throws IOException, InterruptedException {
        List<String> command = new ArrayList<>();
        command.add(Path.of(System.getProperty("java.home"), "bin", "java").toString());
        command.addAll(arguments);
        ProcessBuilder builder = new ProcessBuilder(command);
        builder.environment().remove("LD_LIBRARY_PATH");
        if (loaderPath != null) {
            builder.environment().put("LD_LIBRARY_PATH", loaderPath);
        }
        Process process = builder.redirectInput(ProcessBuilder.Redirect.from(new File("/dev/null"))).start();
        byte[] stderr = new byte[0];
        byte[] stdout = process.getInputStream().readAllBytes();
        stderr = process.getErrorStream().readAllBytes();
        if (!process.waitFor(120, TimeUnit.SECONDS)) {
            process.destroyForcibly();
            throw new IOException("the check did not finish in 120 s: " + command);
        }
        return new Run(process.exitValue(), new String(stdout, StandardCharsets.UTF_8),
                new String(stderr, StandardCharsets.UTF_8));
    }

    private static String fill(String text) {
        String library = System.getenv("RIZA_TEST_LIBRARY");
        String filled = text;
        for (Map.Entry<String, String> word : LEG.entrySet()) {
            filled = filled.replace(word.getKey(), word.getValue());
        }
        return filled
                .replace("{wrongclassshort}", WIDE ? "wrong ELF class: ELFCLASS32" : "wrong ELF class: ELFCLASS64")
                .replace("{nbits}", WIDE ? "64-bit x86-64" : "32-bit i386")
                .replace("{lib}", library)
                .replace("{libdir}", Path.of(library).getParent().toString())
                .replace("{jar}", JAR)
                .replace("{fx}", FIXTURES)
                .replace("{standins}", System.getenv("RIZA_TEST_STANDINS"))
                .replace("{without}", System.getenv("RIZA_TEST_HBPI_WITHOUT_RELEASE"))
                .replace("{version}", versionOfJar());
    }

    /** The version in the jar's name, riza_ra-<version>.jar. */
    private static String versionOfJar() {
        String file = Path.of(JAR).getFileName().toString();
        return file.substring("riza_ra-".length(), file.length() - ".jar".length());
    }
}
