package riza.binding;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.params.provider.Arguments.arguments;

import riza.jvmtest.ChildJvm;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.stream.Stream;

import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The library is bound when it loads: beside a service library that lacks an operation, or
 * without one of the service libraries, the first use of a class fails in its static
 * initializer with an UnsatisfiedLinkError that names what is missing, and every later use of
 * the class with NoClassDefFoundError. Bound lazily, it would load and the VM would die at the
 * first call of the missing operation. Each case runs in a child JVM whose loader path is the
 * case's own directory of service libraries.
 */
class LoadBindingTest {
    private static final Path STANDINS = Path.of(System.getenv("RIZA_TEST_STANDINS"));
    // The libhbpi.so stand-in without hbReleaseObj, alone in its directory.
    private static final Path WITHOUT_RELEASE = Path.of(System.getenv("RIZA_TEST_HBPI_WITHOUT_RELEASE"));
    private static final String LOAD_ERROR = "java.lang.UnsatisfiedLinkError: ";
    private static final String LATER_USE = "java.lang.NoClassDefFoundError: Could not initialize class COM.quorvel.ryl.";

    /** What the child's loader path offers. */
    enum Services { STAND_INS, HBPI_WITHOUT_RELEASE_FIRST, NO_HBPI_SERVICES }

    @TempDir
    Path scratch;

    static Stream<Arguments> cases() {
        return Stream.of(
                arguments("all three services: the category class loads", "CategoryNI",
                        Services.STAND_INS, null, "returned 0"),
                arguments("all three services: the cell-library class loads", "HBCatCtx",
                        Services.STAND_INS, null, "returned false"),
                arguments("libhbpi.so without hbReleaseObj: the category class does not load either", "CategoryNI",
                        Services.HBPI_WITHOUT_RELEASE_FIRST, "hbReleaseObj", null),
                arguments("libhbpi.so without hbReleaseObj: the class whose native calls it does not load",
                        "HBCatCtx", Services.HBPI_WITHOUT_RELEASE_FIRST, "hbReleaseObj", null),
                arguments("no libhbpiServices.so: the class does not load", "CategoryNI",
                        Services.NO_HBPI_SERVICES, "libhbpiServices.so", null));
    }

    /**
     * @param missing  what the load error must name, or null when the class must load
     * @param returned what each use prints when the class loads
     */
    @ParameterizedTest(name = "{0}")
    @MethodSource("cases")
    void loadsOnlyWithEveryOperationOfEveryService(String name, String className, Services services,
                                                   String missing, String returned) throws Exception {
        ChildJvm.Outcome outcome = ChildJvm.run(FirstUse.class, Map.of("LD_LIBRARY_PATH", loaderPath(services)),
                className);

        assertEquals(0, outcome.exitCode(), outcome::describe);
        assertFalse(outcome.jniCheckReported(), outcome::describe);
        List<String> uses = outcome.stdout().lines().toList();
        assertEquals(2, uses.size(), outcome::describe);
        if (missing == null) {
            assertEquals(List.of(returned, returned), uses, outcome::describe);
            return;
        }
        assertTrue(uses.get(0).startsWith(LOAD_ERROR) && uses.get(0).contains(missing),
                () -> "the load must fail naming " + missing + "\n" + outcome.describe());
        assertEquals(LATER_USE + className, uses.get(1), outcome::describe);
    }

    private String loaderPath(Services services) throws IOException {
        return switch (services) {
            case STAND_INS -> STANDINS.toString();
            // Searched first, so the variant is the libhbpi.so that binds; the rest are the stand-ins.
            case HBPI_WITHOUT_RELEASE_FIRST -> WITHOUT_RELEASE + File.pathSeparator + STANDINS;
            case NO_HBPI_SERVICES -> standInsWithout("libhbpiServices.so").toString();
        };
    }

    /** A directory of links to every library of the stand-ins but one. */
    private Path standInsWithout(String left) throws IOException {
        Path directory = Files.createDirectories(scratch.resolve("without-" + left));
        try (Stream<Path> files = Files.list(STANDINS)) {
            for (Path library : files.filter(file -> file.toString().endsWith(".so")).toList()) {
                if (!library.getFileName().toString().equals(left)) {
                    Files.createSymbolicLink(directory.resolve(library.getFileName()), library);
                }
            }
        }
        return directory;
    }
}
