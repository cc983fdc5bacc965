package riza.loadtruth;

import java.io.IOException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.function.Function;

/**
 * One Linux case: the check on a library with a search path, against System.load of the same
 * library with the same LD_LIBRARY_PATH, from the same directory, as the same user.
 */
record ElfLoads(String library, List<String> searchDirs, String loaderPath, Path directory, boolean asAnotherUser,
        Map<String, String> environment, String jar, String probeClasses) {
    /** How long a load may block (on a FIFO, say) before it counts as one that does not load. */
    private static final long LOAD_LIMIT_MILLIS = 10_000;
    /**
     * A library loads when it loads every time: a damaged one whose loader reads past a table
     * may load in one process and crash in the next, as the address layout changes.
     */
    private static final int LOADS_TO_TRUST = 5;
    /**
     * The child loads the check may make, each as long as a real load: riza_ra with its
     * services, and after a crash riza_ra and each service alone, to name the one that crashes.
     */
    private static final int CHILD_LOADS = 5;

    static ElfLoads of(Path library, String loaderPath, Path directory) {
        return new ElfLoads(library.toString(), List.of(), loaderPath, directory, false, Map.of(), Truth.JAR,
                Truth.PROBE_CLASSES);
    }

    ElfLoads withSearchDirs(String... dirs) {
        return new ElfLoads(library, List.of(dirs), null, directory, asAnotherUser, environment, jar, probeClasses);
    }

    /** Run as the user nobody when the tests run as root, from copies of the jar and the loader nobody can read. */
    ElfLoads asNobody(Truth.Copies built) {
        return new ElfLoads(library, searchDirs, loaderPath, directory, true, environment, built.jar(),
                built.probeClasses());
    }

    ElfLoads with(String variable, String value) {
        Map<String, String> more = new HashMap<>(environment);
        more.put(variable, value);
        return new ElfLoads(library, searchDirs, loaderPath, directory, asAnotherUser, more, jar, probeClasses);
    }

    /** Runs the loader and the check, and holds the check to the loader's answer. */
    void assertAgree(String what) throws IOException, InterruptedException {
        String loaderSees = searchDirs.isEmpty() ? loaderPath : String.join(":", searchDirs);
        Truth.LoadRun once = () -> Runs.run(List.of(Truth.JAVA, "-cp", probeClasses, Probe.class.getName(),
                library), setting(loaderSees), LOAD_LIMIT_MILLIS);
        Function<Runs.Outcome, String> failure = failed -> failed.ended()
                ? "blocked: ended after " + LOAD_LIMIT_MILLIS + " ms"
                : failed.status() <= 1 ? failed.lastLine() : "the JVM crashed: exit " + failed.status();
        Truth.Answer load = Truth.load(LOADS_TO_TRUST, once, failure);

        List<String> arguments = new ArrayList<>(List.of(library));
        arguments.addAll(searchDirs);
        long extra = load.last().ended() ? Truth.CHILD_LOAD_LIMIT_MILLIS : CHILD_LOADS * load.last().millis();
        Runs.Outcome check = Truth.check(jar, arguments, setting(searchDirs.isEmpty() ? loaderPath : null),
                Truth.ANSWER_MILLIS + extra);
        load = Truth.confirm(load, check, once, failure);
        Truth.assertAgrees(what + "\n  LIBRARY " + library + ", SEARCH_DIRs " + searchDirs + ", LD_LIBRARY_PATH "
                + (loaderPath == null ? "unset" : "'" + loaderPath + "'") + ", in " + directory
                + (asAnotherUser && Runs.root() ? ", as nobody" : ""), load.loads(), load.words(), check, extra);
    }

    private Runs.Setting setting(String ldLibraryPath) {
        Map<String, String> variables = new HashMap<>(environment);
        variables.put("LD_LIBRARY_PATH", ldLibraryPath);
        return new Runs.Setting(variables, directory, asAnotherUser);
    }
}
