package riza.loadtruth;

import static org.junit.jupiter.params.provider.Arguments.arguments;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.stream.Stream;

import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Odd inputs a person's machine holds, each checked and loaded alike: FIFOs, directories,
 * devices and unreadable files where the library or a service is looked for, huge and sparse
 * files, 65,535 section headers, empty entries of LD_LIBRARY_PATH, the debug file, a path the
 * C locale cannot spell. Unreadable files are tried as the user nobody when the tests run as
 * root, who reads everything.
 */
class LinuxInputsTest {
    /** Makes a case's files in its directory and says how the case is run. */
    interface Setup {
        ElfLoads in(Path dir) throws Exception;
    }

    /** The same for a case run as the user nobody, on copies of the built files nobody can read. */
    interface NobodySetup {
        ElfLoads in(Path dir, Truth.Copies built) throws Exception;
    }

    private static String services() {
        return Truth.SERVICES.toString();
    }

    static Stream<Arguments> inputs() {
        return Stream.of(
                row("a FIFO as LIBRARY", dir -> ElfLoads.of(Truth.fifo(dir.resolve("libriza_ra.so")), services(), dir)),
                row("a FIFO of a service's name first on LD_LIBRARY_PATH", dir -> {
                    Truth.fifo(Files.createDirectory(dir.resolve("first")).resolve("libkxCat.so"));
                    return ElfLoads.of(Truth.LIBRARY, dir.resolve("first") + ":" + services(), dir);
                }),
                row("a FIFO of a service's name in the first SEARCH_DIR", dir -> {
                    Truth.fifo(Files.createDirectory(dir.resolve("first")).resolve("libhbpi.so"));
                    return ElfLoads.of(Truth.LIBRARY, null, dir).withSearchDirs(dir.resolve("first").toString(),
                            services());
                }),
                row("a directory as LIBRARY", dir -> ElfLoads.of(Files.createDirectory(dir.resolve("libriza_ra.so")),
                        services(), dir)),
                row("a directory of a service's name first on LD_LIBRARY_PATH", dir -> {
                    Files.createDirectories(dir.resolve("first/libhbpiServices.so"));
                    return ElfLoads.of(Truth.LIBRARY, dir.resolve("first") + ":" + services(), dir);
                }),
                row("/dev/zero as LIBRARY", dir -> ElfLoads.of(Path.of("/dev/zero"), services(), dir)),
                row("the debug file as LIBRARY",
                        dir -> ElfLoads.of(Path.of(Truth.LIBRARY + ".debug"), services(), dir)),
                nobodyRow("an unreadable LIBRARY", (dir, built) -> ElfLoads.of(locked(copy(built.library(),
                        dir.resolve("libriza_ra.so"))), built.services().toString(), dir).asNobody(built)),
                nobodyRow("an unreadable service first on LD_LIBRARY_PATH, a readable one after it", (dir, built) -> {
                    Path first = Files.createDirectory(dir.resolve("first"));
                    locked(copy(built.services().resolve("libkxCat.so"), first.resolve("libkxCat.so")));
                    return ElfLoads.of(built.library(), first + ":" + built.services(), dir).asNobody(built);
                }),
                nobodyRow("an unreadable service, the only one of its name", (dir, built) -> {
                    locked(built.services().resolve("libhbpi.so"));
                    return ElfLoads.of(built.library(), built.services().toString(), dir).asNobody(built);
                }),
                nobodyRow("an unsearchable directory first on LD_LIBRARY_PATH", (dir, built) -> {
                    Path first = Files.createDirectory(dir.resolve("first"));
                    copy(built.services().resolve("libkxCat.so"), first.resolve("libkxCat.so"));
                    Files.setPosixFilePermissions(first, PosixFilePermissions.fromString("---------"));
                    return ElfLoads.of(built.library(), first + ":" + built.services(), dir).asNobody(built);
                }),
                row("LIBRARY sparse past 2 GiB", dir -> ElfLoads.of(Truth.grown(copy(Truth.LIBRARY,
                        dir.resolve("libriza_ra.so")), Truth.PAST_2_GIB), services(), dir)),
                row("LIBRARY sparse to 2^31 - 1 bytes", dir -> ElfLoads.of(Truth.grown(copy(Truth.LIBRARY,
                        dir.resolve("libriza_ra.so")), Integer.MAX_VALUE), services(), dir)),
                row("a service sparse past 2 GiB", dir -> ElfLoads.of(Truth.LIBRARY, Truth.grown(Truth.servicesWith(dir,
                        "libkxCat.so", bytesOf("libkxCat.so")).resolve("libkxCat.so"), Truth.PAST_2_GIB).getParent()
                        .toString(), dir)),
                row("LIBRARY with 100 MiB of data appended", dir -> ElfLoads.of(Truth.appended(copy(Truth.LIBRARY,
                        dir.resolve("libriza_ra.so"))), services(), dir)),
                row("a service with 100 MiB of data appended", dir -> ElfLoads.of(Truth.LIBRARY,
                        Truth.appended(Truth.servicesWith(dir, "libhbpiServices.so", bytesOf("libhbpiServices.so"))
                                .resolve("libhbpiServices.so")).getParent().toString(), dir)),
                row("LIBRARY with 65,535 section headers", dir -> {
                    byte[] bytes = Files.readAllBytes(Truth.LIBRARY);
                    Path library = dir.resolve("libriza_ra.so");
                    Files.write(library, new ElfLayout(bytes).withSectionHeaders(bytes, 65_535));
                    return ElfLoads.of(library, services(), dir);
                }),
                row("a service with 65,535 section headers", dir -> {
                    byte[] bytes = bytesOf("libkxCat.so");
                    return ElfLoads.of(Truth.LIBRARY, Truth.servicesWith(dir, "libkxCat.so",
                            new ElfLayout(bytes).withSectionHeaders(bytes, 65_535)).toString(), dir);
                }),
                row("LD_LIBRARY_PATH ':' in the services' directory",
                        dir -> ElfLoads.of(Truth.LIBRARY, ":", Truth.SERVICES)),
                row("LD_LIBRARY_PATH ending in ':' in the services' directory",
                        dir -> ElfLoads.of(Truth.LIBRARY, dir.resolve("none") + ":", Truth.SERVICES)),
                row("LD_LIBRARY_PATH with an empty entry inside, in the services' directory",
                        dir -> ElfLoads.of(Truth.LIBRARY, dir.resolve("none") + "::" + dir.resolve("none"),
                                Truth.SERVICES)),
                row("LD_LIBRARY_PATH empty, in the services' directory",
                        dir -> ElfLoads.of(Truth.LIBRARY, "", Truth.SERVICES)),
                row("LD_LIBRARY_PATH ':' elsewhere", dir -> ElfLoads.of(Truth.LIBRARY, ":", dir)),
                row("a LIBRARY path the C locale cannot spell", dir -> {
                    Path spelled = Files.createDirectory(dir.resolve("bibliothe\u0300que"));
                    return ElfLoads.of(copy(Truth.LIBRARY, spelled.resolve("libriza_ra.so")), services(), dir)
                            .with("LC_ALL", "C").with("LANG", "C");
                }));
    }

    private static Arguments row(String name, Setup setup) {
        return arguments(name, setup, false);
    }

    /**
     * A case run as nobody when the tests run as root. The build may lie where nobody cannot
     * reach it, so the case's directory is in the temporary directory, with copies of the jar,
     * the loader's class, riza_ra and the services.
     */
    private static Arguments nobodyRow(String name, NobodySetup setup) {
        return arguments(name, (Setup) dir -> setup.in(dir, Truth.copiesIn(dir)), true);
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("inputs")
    void agreesWithTheLoader(String name, Setup setup, boolean asNobody) throws Exception {
        Path dir = asNobody ? Truth.openCaseDirectory(name) : Truth.caseDirectory(name);
        try {
            setup.in(dir).assertAgree(name);
        } finally {
            Truth.removeHugeFiles(dir);
        }
        Truth.remove(dir);
    }

    private static byte[] bytesOf(String service) throws IOException {
        return Files.readAllBytes(Truth.SERVICES.resolve(service));
    }

    private static Path copy(Path from, Path to) throws IOException {
        return Files.copy(from, to);
    }

    private static Path locked(Path file) throws IOException {
        Files.setPosixFilePermissions(file, PosixFilePermissions.fromString("---------"));
        return file;
    }
}
