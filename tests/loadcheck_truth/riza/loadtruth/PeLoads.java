package riza.loadtruth;

import java.io.IOException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.function.Function;

/**
 * One Windows case: the check reading riza_ra.dll on this JVM, against LoadLibraryExW of the
 * same file by its full path under wine (pe_loader.c), run as the program `program` from the
 * directory `directory`, with the directories `windowsPath` on its PATH.
 */
record PeLoads(Path dll, List<String> options, List<String> searchDirs, Map<String, String> checkEnvironment,
        Path program, List<Path> windowsPath, Path directory) {
    static final Path LOADER = Path.of(System.getenv("RIZA_TEST_PE_LOADER"));
    private static final String WINE_RUN = System.getenv("RIZA_TEST_WINE_RUN");
    private static final String WINE_PREFIX = System.getenv("RIZA_TEST_WINE_PREFIX");
    /** wine starts in well under this; a load that takes longer is one that hangs. */
    private static final long LOAD_LIMIT_MILLIS = 10_000;
    /** A DLL loads when it loads every time (wine maps a DLL at its preferred base, so fewer tries). */
    private static final int LOADS_TO_TRUST = 3;
    /**
     * wine itself now and then fails to start the loader ("ShellExecuteEx failed: Internal
     * error."), which is no answer of the loader's: such a start is made again, this often at most.
     */
    private static final int STARTS_TO_TRY = 3;

    /**
     * Makes the leg's wine prefix, if no test has yet, before any load is timed: its first start
     * takes longer than a load may.
     */
    static void prepareWine() throws IOException, InterruptedException {
        Runs.Outcome usage = Runs.run(List.of("sh", WINE_RUN, WINE_PREFIX, LOADER.toString()),
                new Runs.Setting(Map.of(), null, false), 300_000);
        if (usage.status() != 2) {
            throw new IOException("wine does not run " + LOADER + ": " + usage.describe());
        }
    }

    /** The services read from a SEARCH_DIR by the check and found on PATH by the loader. */
    static PeLoads throughPath(Path dll, Path services, Path directory) {
        return new PeLoads(dll, List.of(), List.of(services.toString()), Map.of(), LOADER, List.of(services),
                directory);
    }

    void assertAgree(String what) throws IOException, InterruptedException {
        Map<String, String> loaderEnvironment = new HashMap<>();
        loaderEnvironment.put("WINEPATH", null);
        loaderEnvironment.put("LD_LIBRARY_PATH", windowsPath.isEmpty() ? null
                : String.join(":", windowsPath.stream().map(Path::toString).toList()));
        Truth.LoadRun once = () -> {
            Runs.Outcome outcome;
            int starts = 0;
            do {
                outcome = Runs.run(List.of("sh", WINE_RUN, WINE_PREFIX, program.toString(), windows(dll)),
                        new Runs.Setting(loaderEnvironment, directory, false), LOAD_LIMIT_MILLIS);
            } while (!answered(outcome) && ++starts < STARTS_TO_TRY);
            return outcome;
        };
        Function<Runs.Outcome, String> failure = failed -> failed.ended()
                ? "blocked: ended after " + LOAD_LIMIT_MILLIS + " ms"
                : failed.status() <= 1 || failed.stdout().startsWith("crashed") ? failed.lastLine()
                : "wine failed: exit " + failed.status() + " " + failed.stderr().strip();
        Truth.Answer load = Truth.load(LOADS_TO_TRUST, once, failure);

        Map<String, String> checkSees = new HashMap<>(checkEnvironment);
        checkSees.put("LD_LIBRARY_PATH", null);
        checkSees.putIfAbsent("PATH", null);
        List<String> arguments = new ArrayList<>(options);
        arguments.add(dll.toString());
        arguments.addAll(searchDirs);
        Runs.Outcome check = Truth.check(arguments, new Runs.Setting(checkSees, directory, false),
                Truth.ANSWER_MILLIS);
        load = Truth.confirm(load, check, once, failure);
        Truth.assertAgrees(what + "\n  check arguments " + arguments + ", PATH "
                + checkSees.get("PATH") + "; loader " + program + ", its PATH " + windowsPath + ", in " + directory,
                load.loads(), load.words(), check, 0);
    }

    /** Whether pe_loader ran and answered: every answer of its ends its output, as does a hang. */
    private static boolean answered(Runs.Outcome outcome) {
        String last = outcome.lastLine();
        return outcome.ended() || last.equals("loaded") || last.startsWith("error ") || last.startsWith("crashed");
    }

    /** The path wine's Z: drive gives a file of this system. */
    static String windows(Path path) {
        return "Z:" + path.toAbsolutePath().toString().replace('/', '\\');
    }
}
