package riza.loadtruth;

import static org.junit.jupiter.params.provider.Arguments.arguments;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HashSet;
import java.util.Set;
import java.util.stream.IntStream;
import java.util.stream.Stream;

import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The leg's libriza_ra.so and each service stand-in, damaged one way at a time: cut at every
 * structure boundary, each header field the loader or the check reads set to a hostile value,
 * a needed library's name and an operation's renamed, and seeded byte flips. Each damaged file
 * is checked and loaded with System.load, the services on LD_LIBRARY_PATH; the check must say
 * "will load" exactly when the load succeeds.
 */
class ElfDamageTest {
    private static final String RIZA_RA = "libriza_ra.so";

    static Stream<Arguments> damages() throws IOException {
        ElfLayout rizaRa = new ElfLayout(Files.readAllBytes(Truth.LIBRARY));
        Set<String> taken = rizaRa.symbols(false);
        Set<String> fromServices = new HashSet<>();
        Stream<Arguments> rows = Stream.empty();
        for (String service : Truth.SERVICE_NAMES) {
            String file = "lib" + service + ".so";
            ElfLayout layout = new ElfLayout(Files.readAllBytes(Truth.SERVICES.resolve(file)));
            Set<String> given = new HashSet<>(layout.symbols(true));
            given.retainAll(taken);
            fromServices.addAll(given);
            rows = Stream.concat(rows, rowsOf(file, layout, given));
        }
        return Stream.concat(rowsOf(RIZA_RA, rizaRa, fromServices), rows);
    }

    /** The damages of one file; operations are those riza_ra takes from a service, one to rename. */
    private static Stream<Arguments> rowsOf(String file, ElfLayout layout, Set<String> operations) {
        return Stream.of(layout.truncations().stream(), layout.fields(operations).stream(),
                IntStream.rangeClosed(1, Damage.FLIP_SEEDS).mapToObj(seed -> Damage.flips(seed, layout.regions())))
                .flatMap(damages -> damages).map(damage -> arguments(file, damage));
    }

    @ParameterizedTest(name = "{0}: {1}")
    @MethodSource("damages")
    void agreesWithTheLoader(String file, Damage damage) throws Exception {
        Path dir = Truth.caseDirectory(file + "-" + damage.name());
        ElfLoads load;
        if (file.equals(RIZA_RA)) {
            Path library = dir.resolve(RIZA_RA);
            Files.write(library, damage.apply().apply(Files.readAllBytes(Truth.LIBRARY)));
            load = ElfLoads.of(library, Truth.SERVICES.toString(), dir);
        } else {
            byte[] damaged = damage.apply().apply(Files.readAllBytes(Truth.SERVICES.resolve(file)));
            load = ElfLoads.of(Truth.LIBRARY, Truth.servicesWith(dir, file, damaged).toString(), dir);
        }
        load.assertAgree(file + " with " + damage);
        Truth.remove(dir);
    }
}
