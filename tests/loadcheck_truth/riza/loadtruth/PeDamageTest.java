package riza.loadtruth;

import static org.junit.jupiter.params.provider.Arguments.arguments;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HashSet;
import java.util.Set;
import java.util.stream.IntStream;
import java.util.stream.Stream;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The leg's riza_ra.dll and each service double, damaged one way at a time: cut at each header
 * and inside each section's raw data, each header field and directory the loader or the check
 * reads set to a hostile value, a service's import and an operation's renamed, a service's
 * export table broken, and seeded byte flips; and the DLL and a service made huge. The check
 * reads each on this JVM and LoadLibraryExW loads it under wine, the services on PATH; the
 * check must say "will load" exactly when the load succeeds.
 */
class PeDamageTest {
    @BeforeAll
    static void prepareWine() throws Exception {
        PeLoads.prepareWine();
    }

    private static final String RIZA_RA = "riza_ra.dll";
    /** The file as built, then grown on disk: a hole past 2 GiB, or 100 MiB of data. */
    private static final Damage SPARSE = new Damage("sparse past 2 GiB", bytes -> bytes);
    private static final Damage APPENDED = new Damage("100 MiB of data appended", bytes -> bytes);

    static Stream<Arguments> damages() throws IOException {
        PeLayout rizaRa = new PeLayout(Files.readAllBytes(Truth.LIBRARY));
        Stream<Arguments> rows = rowsOf(RIZA_RA, rizaRa, Set.of());
        for (String service : Truth.SERVICE_NAMES) {
            String file = service + ".dll";
            rows = Stream.concat(rows, rowsOf(file, new PeLayout(Files.readAllBytes(Truth.SERVICES.resolve(file))),
                    rizaRa.importsFrom(file)));
        }
        return rows;
    }

    /** The damages of one file; operations are those riza_ra imports from it. */
    private static Stream<Arguments> rowsOf(String file, PeLayout layout, Set<String> operations) {
        return Stream.of(layout.truncations().stream(), layout.fields(new HashSet<>(operations)).stream(),
                IntStream.rangeClosed(1, Damage.FLIP_SEEDS).mapToObj(seed -> Damage.flips(seed, layout.regions())),
                Stream.of(SPARSE, APPENDED))
                .flatMap(damages -> damages).map(damage -> arguments(file, damage));
    }

    /** Files no loader maps named as riza_ra.dll: a directory, a FIFO, the debug file. */
    static Stream<Arguments> oddLibraries() {
        return Stream.of(arguments("a directory"), arguments("a FIFO"), arguments("the debug file"));
    }

    @ParameterizedTest(name = "{0} as LIBRARY")
    @MethodSource("oddLibraries")
    void agreesOnOddLibraries(String what) throws Exception {
        Path dir = Truth.caseDirectory(what);
        Path dll = dir.resolve(RIZA_RA);
        switch (what) {
            case "a directory" -> Files.createDirectory(dll);
            case "a FIFO" -> Truth.fifo(dll);
            default -> Files.copy(Path.of(Truth.LIBRARY + ".debug"), dll);
        }
        PeLoads.throughPath(dll, Truth.SERVICES, Files.createDirectory(dir.resolve("current")))
                .assertAgree(what + " as LIBRARY");
        Truth.remove(dir);
    }

    @ParameterizedTest(name = "{0}: {1}")
    @MethodSource("damages")
    void agreesWithTheLoader(String file, Damage damage) throws Exception {
        Path dir = Truth.caseDirectory(file + "-" + damage.name());
        Path dll = Files.createDirectories(dir.resolve("riza_ra")).resolve(RIZA_RA);
        Path services = Truth.SERVICES;
        Path damaged;
        if (file.equals(RIZA_RA)) {
            damaged = Files.write(dll, damage.apply().apply(Files.readAllBytes(Truth.LIBRARY)));
        } else {
            Files.copy(Truth.LIBRARY, dll);
            services = Truth.servicesWith(dir, file,
                    damage.apply().apply(Files.readAllBytes(Truth.SERVICES.resolve(file))));
            damaged = services.resolve(file);
        }
        if (damage == SPARSE) {
            Truth.grown(damaged, Truth.PAST_2_GIB);
        } else if (damage == APPENDED) {
            Truth.appended(damaged);
        }
        Path empty = Files.createDirectory(dir.resolve("current"));
        try {
            PeLoads.throughPath(dll, services, empty).assertAgree(file + " with " + damage);
        } finally {
            Truth.removeHugeFiles(dir);
        }
        Truth.remove(dir);
    }
}
