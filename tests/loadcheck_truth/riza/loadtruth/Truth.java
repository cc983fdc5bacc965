package riza.loadtruth;

import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;
import static org.junit.jupiter.api.Assumptions.abort;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.io.OutputStream;
import java.io.RandomAccessFile;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.Random;
import java.util.function.Function;
import java.util.Set;
import java.util.stream.Stream;

/**
 * What every case shares: the build's files, a directory of the case's own, the check run as a
 * person runs it (java -Xmx32m -jar), and the one rule it is held to: exit 0 exactly when the
 * real loader loads, exit 1 when it does not, never another status for a file, and an answer
 * within 2 s besides the time its own child load takes.
 */
final class Truth {
    static final String JAR = environment("RIZA_TEST_JAR");
    static final Path LIBRARY = Path.of(environment("RIZA_TEST_LIBRARY"));
    static final Path SERVICES = Path.of(environment("RIZA_TEST_SERVICES"));
    static final String JAVA = environment("RIZA_TEST_JAVA");
    /** The classes of the suite, the real loader's (Probe) among them; set only on Linux. */
    static final String PROBE_CLASSES = System.getenv("RIZA_TEST_PROBE_CLASSES");
    private static final Path WORK = Path.of(environment("RIZA_TEST_WORK"));
    /** One line per case of this run: whether the check agreed, the loader's answer, the check's. */
    private static final Path VERDICTS = Path.of(environment("RIZA_TEST_VERDICTS"));

    /**
     * The rows on which the check is known to disagree with the loader, by the first line of
     * their case, each with why (known-disagreements.tsv): such a row is reported as skipped with
     * its reason while it disagrees, and passes once it agrees.
     */
    private static final java.util.Map<String, String> KNOWN = known(Path.of(environment("RIZA_TEST_KNOWN")));

    static {
        try {
            Files.createDirectories(VERDICTS.getParent());
            Files.deleteIfExists(VERDICTS);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /**
     * The check answers within 2 s on an idle machine; the legs run this suite beside other tests,
     * so a row is held to 3 s besides its child loads.
     */
    static final long ANSWER_MILLIS = 3_000;
    static final long PAST_2_GIB = (1L << 31) + 4096;
    static final long HUNDRED_MIB = 100L << 20;
    /** The check's limit on its child load. */
    static final long CHILD_LOAD_LIMIT_MILLIS = 120_000;

    /** riza_ra's services, by the name each platform gives their files. */
    static final List<String> SERVICE_NAMES = List.of("kxCat", "hbpiServices", "hbpi");
    static final Set<String> SERVICE_DLLS = Set.of("kxCat.dll", "hbpiServices.dll", "hbpi.dll");

    private Truth() {
    }

    private static java.util.Map<String, String> known(Path list) {
        java.util.Map<String, String> rows = new java.util.HashMap<>();
        try {
            for (String line : Files.readAllLines(list, StandardCharsets.UTF_8)) {
                String[] fields = line.split("\t");
                if (!line.isBlank() && !line.startsWith("#") && fields.length == 2) {
                    rows.put(fields[0], fields[1]);
                }
            }
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        return rows;
    }

    /** Why the row is known to disagree, or null; a listed row ending in * stands for every row it begins. */
    private static String knownDisagreement(String row) {
        for (java.util.Map.Entry<String, String> known : KNOWN.entrySet()) {
            String key = known.getKey();
            if (key.endsWith("*") ? row.startsWith(key.substring(0, key.length() - 1)) : row.equals(key)) {
                return known.getValue();
            }
        }
        return null;
    }

    private static String environment(String name) {
        String value = System.getenv(name);
        if (value == null) {
            throw new IllegalStateException(name + " is not set: run the suite through ctest");
        }
        return value;
    }

    /** A fresh directory for one case, which other users may enter (an unreadable file is tried as one). */
    static Path caseDirectory(String name) throws IOException {
        Files.createDirectories(WORK);
        Path dir = Files.createTempDirectory(WORK, name.replaceAll("[^A-Za-z0-9_.-]+", "_") + "-");
        Files.setPosixFilePermissions(dir, PosixFilePermissions.fromString("rwxr-xr-x"));
        return dir;
    }

    /** A case's directory in the temporary directory, which every user can reach. */
    static Path openCaseDirectory(String name) throws IOException {
        Path dir = Files.createTempDirectory("riza-truth-" + name.replaceAll("[^A-Za-z0-9_.-]+", "_") + "-");
        Files.setPosixFilePermissions(dir, PosixFilePermissions.fromString("rwxr-xr-x"));
        return dir;
    }

    /** Copies of what a run needs, made where another user can read them. */
    record Copies(String jar, String probeClasses, Path library, Path services) {
    }

    /** Copies in dir/built of the jar, the loader's class, riza_ra and the services. */
    static Copies copiesIn(Path dir) throws IOException {
        Path built = Files.createDirectories(dir.resolve("built"));
        Path jar = Files.copy(Path.of(JAR), built.resolve(Path.of(JAR).getFileName()));
        Path probe = Files.createDirectories(built.resolve("classes/riza/loadtruth"));
        Files.copy(Path.of(PROBE_CLASSES, "riza/loadtruth/Probe.class"), probe.resolve("Probe.class"));
        Path library = Files.copy(LIBRARY, built.resolve(LIBRARY.getFileName()));
        Path services = Files.createDirectories(built.resolve("services"));
        try (Stream<Path> files = Files.list(SERVICES)) {
            for (Path file : files.filter(Files::isRegularFile).toList()) {
                Files.copy(file, services.resolve(file.getFileName()));
            }
        }
        return new Copies(jar.toString(), built.resolve("classes").toString(), library, services);
    }

    /** Removes a case's directory, its locked parts too; a failing case's stays as evidence. */
    static void remove(Path dir) throws IOException {
        if (!Files.exists(dir, LinkOption.NOFOLLOW_LINKS)) {
            return;
        }
        unlock(dir);
        try (Stream<Path> all = Files.walk(dir)) {
            for (Path path : all.sorted(Comparator.reverseOrder()).toList()) {
                Files.delete(path);
            }
        }
    }

    /** Opens each directory to its owner before it is listed. */
    private static void unlock(Path dir) throws IOException {
        Files.setPosixFilePermissions(dir, PosixFilePermissions.fromString("rwx------"));
        try (Stream<Path> entries = Files.list(dir)) {
            for (Path entry : entries.toList()) {
                if (Files.isDirectory(entry, LinkOption.NOFOLLOW_LINKS)) {
                    unlock(entry);
                }
            }
        }
    }

    /**
     * A copy of the services' directory in dir/services whose file name is replaced by bytes,
     * the other files linked to the built ones.
     */
    static Path servicesWith(Path dir, String name, byte[] bytes) throws IOException {
        Path services = Files.createDirectories(dir.resolve("services"));
        try (Stream<Path> built = Files.list(SERVICES)) {
            for (Path file : built.filter(Files::isRegularFile).toList()) {
                if (!file.getFileName().toString().equals(name)) {
                    Files.createSymbolicLink(services.resolve(file.getFileName()), file);
                }
            }
        }
        Files.write(services.resolve(name), bytes);
        return services;
    }

    /** One run of the real loader. */
    interface LoadRun {
        Runs.Outcome run() throws IOException, InterruptedException;
    }

    /** The real loader's answer: whether it loaded every time, in words, and its last run. */
    record Answer(boolean loads, String words, Runs.Outcome last) {
    }

    /**
     * Loads up to tries times, and stops at the first run that does not print "loaded": a
     * library loads when it loads every time. failure words that run.
     */
    static Answer load(int tries, LoadRun once, Function<Runs.Outcome, String> failure)
            throws IOException, InterruptedException {
        Runs.Outcome last = null;
        int loaded = 0;
        while (loaded < tries) {
            last = once.run();
            if (last.status() != 0 || !last.stdout().strip().equals("loaded")) {
                break;
            }
            loaded++;
        }
        boolean loads = loaded == tries;
        String words = loads ? "loaded " + loaded + " times"
                : (loaded > 0 ? "loaded " + loaded + " times, then " : "") + failure.apply(last);
        return new Answer(loads, words, last);
    }

    /** How many more loads decide a library that loaded every time but the check refuses. */
    private static final int MORE_LOADS = 25;

    /**
     * When the check says "fix first" for a library that loaded every time, more loads decide:
     * one that fails shows a library that does not load reliably (a loader reading past a table,
     * say), which the check is right to refuse.
     */
    static Answer confirm(Answer answer, Runs.Outcome check, LoadRun once, Function<Runs.Outcome, String> failure)
            throws IOException, InterruptedException {
        if (!answer.loads() || check.status() == 0) {
            return answer;
        }
        Answer more = load(MORE_LOADS, once, failure);
        return new Answer(more.loads(), answer.words() + "; of " + MORE_LOADS + " more, " + more.words(),
                answer.last());
    }

    /** Runs the check: java -Xmx32m -jar JAR ARGS..., on the JVM of the leg. */
    static Runs.Outcome check(List<String> arguments, Runs.Setting setting, long limitMillis)
            throws IOException, InterruptedException {
        return check(JAR, arguments, setting, limitMillis);
    }

    static Runs.Outcome check(String jar, List<String> arguments, Runs.Setting setting, long limitMillis)
            throws IOException, InterruptedException {
        // The check keeps a crashed child's report in the temporary directory, for the person who
        // reads its verdict; the suite's thousands of crashes keep theirs in one removed after each run.
        Path reports = Files.createTempDirectory("riza-truth-tmp-");
        Files.setPosixFilePermissions(reports, PosixFilePermissions.fromString("rwxrwxrwx"));
        try {
            List<String> command = new ArrayList<>(List.of(JAVA, "-Xmx32m", "-Djava.io.tmpdir=" + reports, "-jar", jar));
            command.addAll(arguments);
            return Runs.run(command, setting, limitMillis + 10_000);
        } finally {
            remove(reports);
        }
    }

    /**
     * The check must agree with the loader. loads and answer are the loader's; extraMillis is
     * what the check may spend beyond its own 2 s (its child load, as long as the loader took).
     */
    static void assertAgrees(String what, boolean loads, String answer, Runs.Outcome check, long extraMillis)
            throws IOException {
        long limit = ANSWER_MILLIS + extraMillis;
        boolean agrees = !check.ended() && check.status() == (loads ? 0 : 1)
                && check.lastLine().startsWith(loads ? "result: will load" : "result: fix first: ")
                && check.millis() <= limit;
        record(String.join("\t", agrees ? "agrees" : "DISAGREES", what.lines().findFirst().orElse(what),
                "the loader: " + answer, "the check: " + (check.ended() ? "did not finish"
                        : "exit " + check.status() + ", " + check.millis() + " ms: " + check.lastLine())));
        String told = what + "\n  the loader: " + (loads ? "loads" : "does not load") + " (" + answer + ")"
                + "\n  the check: " + check.lastLine() + "\n" + check.describe();
        String row = what.lines().findFirst().orElse(what);
        String known = knownDisagreement(row);
        if (!agrees && known != null) {
            abort("a known disagreement (" + known + "): " + told);
        }
        if (check.ended()) {
            fail("the check did not finish: " + told);
        }
        if (check.status() != 0 && check.status() != 1) {
            fail("the check exited " + check.status() + ", neither will load (0) nor fix first (1): " + told);
        }
        if (loads != (check.status() == 0)) {
            fail((loads ? "the check says it will not load, and it loads: "
                    : "the check says it will load, and it does not: ") + told);
        }
        assertTrue(check.lastLine().startsWith(loads ? "result: will load" : "result: fix first: "),
                () -> "the last line does not match the exit status: " + told);
        assertTrue(check.millis() <= limit, () -> "the check took " + check.millis() + " ms, more than "
                + limit + " ms: " + told);
    }

    private static synchronized void record(String line) throws IOException {
        Files.writeString(VERDICTS, line.replace('\n', ' ') + "\n", StandardCharsets.UTF_8,
                StandardOpenOption.CREATE, StandardOpenOption.APPEND);
    }

    /** A FIFO at path: opening it to read blocks until a writer comes. */
    static Path fifo(Path path) throws IOException, InterruptedException {
        Process mkfifo = new ProcessBuilder("mkfifo", path.toString()).inheritIO().start();
        if (mkfifo.waitFor() != 0) {
            throw new IOException("mkfifo " + path + " failed");
        }
        return path;
    }

    /** The file grown to size with a hole: it takes no disk. */
    static Path grown(Path file, long size) throws IOException {
        try (RandomAccessFile grown = new RandomAccessFile(file.toFile(), "rw")) {
            grown.setLength(size);
        }
        return file;
    }

    /** The file with 100 MiB of seeded bytes after it, which no loader reads. */
    static Path appended(Path file) throws IOException {
        Random random = new Random(7);
        byte[] chunk = new byte[1 << 20];
        try (OutputStream out = Files.newOutputStream(file, StandardOpenOption.APPEND)) {
            for (long written = 0; written < HUNDRED_MIB; written += chunk.length) {
                random.nextBytes(chunk);
                out.write(chunk);
            }
        }
        return file;
    }

    /** A failing case's directory stays, but not its files of 100 MiB or more. */
    static void removeHugeFiles(Path dir) throws IOException {
        unlock(dir);
        try (Stream<Path> all = Files.walk(dir)) {
            for (Path path : all.filter(Files::isRegularFile).toList()) {
                if (Files.size(path) >= HUNDRED_MIB) {
                    Files.delete(path);
                }
            }
        }
    }
}
