package riza.loadtruth;

import static org.junit.jupiter.params.provider.Arguments.arguments;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.stream.Stream;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Where Windows looks for riza_ra.dll's services when a JVM loads it by its full path, held to
 * a real LoadLibraryExW under wine: each service put, in turn, beside riza_ra.dll (not searched
 * for a DLL loaded by its path), in the program's directory (java.exe's, here a copy of the
 * loader named java.exe in HOME/bin, named to the check with --java-home HOME), in the current
 * directory and on PATH, the other services on PATH; then a service lacking an operation in one
 * place and a whole one in another, which shows which place comes first.
 */
class WindowsSearchOrderTest {
    @BeforeAll
    static void prepareWine() throws Exception {
        PeLoads.prepareWine();
    }

    /** How the check is told the home of the JVM that will load riza_ra: its bin is the program's directory. */
    private static final String JAVA_HOME_OPTION = "--java-home";

    enum Place {
        BESIDE_RIZA_RA("beside riza_ra.dll"), PROGRAM("in the program's directory"),
        CURRENT("in the current directory"), PATH("on PATH");

        final String words;

        Place(String words) {
            this.words = words;
        }
    }

    static Stream<Arguments> placements() {
        List<Arguments> rows = new ArrayList<>();
        List<String> every = Truth.SERVICE_NAMES.stream().map(name -> name + ".dll").toList();
        for (Place place : Place.values()) {
            for (String service : every) {
                rows.add(arguments(service + " " + place.words, List.of(service), place, null));
            }
            rows.add(arguments("all three " + place.words, every, place, null));
        }
        Place[][] pairs = {{Place.PROGRAM, Place.CURRENT}, {Place.PROGRAM, Place.PATH},
            {Place.CURRENT, Place.PATH}, {Place.BESIDE_RIZA_RA, Place.PATH}, {Place.BESIDE_RIZA_RA, Place.PROGRAM}};
        for (Place[] pair : pairs) {
            rows.add(arguments("hbpi.dll lacking an operation " + pair[0].words + ", whole " + pair[1].words,
                    List.of("hbpi.dll"), pair[1], pair[0]));
            rows.add(arguments("hbpi.dll whole " + pair[0].words + ", lacking an operation " + pair[1].words,
                    List.of("hbpi.dll"), pair[0], pair[1]));
        }
        return rows.stream();
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("placements")
    void agreesWithLoadLibrary(String name, List<String> placed, Place place, Place lackingPlace) throws Exception {
        Path dir = Truth.caseDirectory(name);
        Map<Place, Path> places = Map.of(Place.BESIDE_RIZA_RA, Files.createDirectory(dir.resolve("riza_ra")),
                Place.PROGRAM, Files.createDirectories(dir.resolve("home/bin")),
                Place.CURRENT, Files.createDirectory(dir.resolve("current")),
                Place.PATH, Files.createDirectory(dir.resolve("path")));
        Path others = Files.createDirectory(dir.resolve("others"));
        Path dll = Files.copy(Truth.LIBRARY, places.get(Place.BESIDE_RIZA_RA).resolve("riza_ra.dll"));
        Path program = Files.copy(PeLoads.LOADER, places.get(Place.PROGRAM).resolve("java.exe"));
        try (Stream<Path> built = Files.list(Truth.SERVICES)) {
            for (Path file : built.filter(f -> f.getFileName().toString().endsWith(".dll")).toList()) {
                String service = file.getFileName().toString();
                Files.createSymbolicLink((placed.contains(service) ? places.get(place) : others).resolve(service),
                        file);
            }
        }
        if (lackingPlace != null) {
            byte[] whole = Files.readAllBytes(Truth.SERVICES.resolve("hbpi.dll"));
            PeLayout rizaRa = new PeLayout(Files.readAllBytes(Truth.LIBRARY));
            Files.write(places.get(lackingPlace).resolve("hbpi.dll"),
                    new PeLayout(whole).lackingAnOperation(rizaRa.importsFrom("hbpi.dll")).apply().apply(whole));
        }
        List<Path> path = List.of(others, places.get(Place.PATH));
        String checkPath = others + ":" + places.get(Place.PATH);
        new PeLoads(dll, List.of(JAVA_HOME_OPTION, dir.resolve("home").toString()), List.of(),
                Map.of("PATH", checkPath), program, path, places.get(Place.CURRENT)).assertAgree(name);
        Truth.remove(dir);
    }
}
