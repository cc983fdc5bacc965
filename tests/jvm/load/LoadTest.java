package riza.load;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.File;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;

import riza.jvmtest.ChildJvm;

/** The library under load on a real JVM with the JNI checks, against the working stand-ins. */
class LoadTest {
    private static final int THREADS = 16;
    private static final int CALLS_PER_THREAD = 100_000;
    private static final Map<String, String> PROGRAM_PATH = Map.of("ZNT_JAVA_APP_ARG_ZERO", "/opt/load/bin/java");

    @Test
    void sixteenThreadsOfMixedCallsWriteEveryLineWhole() throws Exception {
        ChildJvm.Outcome outcome = ChildJvm.run(LoadMain.class, PROGRAM_PATH,
            Integer.toString(THREADS), Integer.toString(CALLS_PER_THREAD));
        assertEquals(0, outcome.exitCode(), outcome::describe);
        assertFalse(outcome.jniCheckReported(), "the JNI checks reported something");
        assertEquals("wrong answers: 0\n", outcome.stdout());

        // Each failing call writes its line with one write; lines of concurrent calls never mix.
        Map<String, Integer> counted = new TreeMap<>();
        for (String line : outcome.stderrLines()) counted.merge(line, 1, Integer::sum);
        Map<String, Integer> expected = new TreeMap<>();
        int perKind = THREADS * (CALLS_PER_THREAD / MixedCalls.KINDS);
        for (String line : MixedCalls.LINE_OF_KIND.values()) expected.put(line, perKind);
        assertEquals(expected, counted, "every stderr line is one whole known line, as often as its calls failed");
    }

    // 1,000,000 calls that copy texts, build file tables, member arrays and String[] results. A
    // leak of the smallest heap block (32 bytes with malloc's header) in just one of the six
    // kinds of call would add 5 MB; the JVM's heap is fixed and touched up front, so the
    // resident set moves only by what the natives keep (about 50 kB measured here).
    private static final int WARMUP_CALLS = 200_000;
    private static final int MEASURED_CALLS = 1_000_000;
    private static final long GROWTH_BOUND_KB = 4 * 1024;

    @Test
    void aMillionCallsLeaveTheResidentSetWhereItWas() throws Exception {
        String java = Path.of(System.getProperty("java.home"), "bin", "java").toString();
        List<String> command = new ArrayList<>(List.of(java, ChildJvm.JNI_CHECK_OPTION));
        command.addAll(ChildJvm.nativeAccessOptions());
        command.addAll(List.of("-Xms128m", "-Xmx128m",
            "-XX:+AlwaysPreTouch", "-Djava.library.path=" + System.getProperty("java.library.path"),
            "-cp", System.getProperty("java.class.path"), GrowthMain.class.getName(),
            Integer.toString(WARMUP_CALLS), Integer.toString(MEASURED_CALLS)));
        Path out = Files.createTempFile("growth", ".out");
        Path err = Files.createTempFile("growth", ".err");
        try {
            ProcessBuilder builder = new ProcessBuilder(command).redirectOutput(out.toFile())
                .redirectError(err.toFile()).redirectInput(ProcessBuilder.Redirect.from(new File("/dev/null")));
            builder.environment().putAll(PROGRAM_PATH);
            // Under AddressSanitizer every freed block first waits in its quarantine (hundreds of
            // MB), which the resident set would measure instead of what the natives keep.
            String sanitizerOptions = System.getenv("ASAN_OPTIONS");
            if (sanitizerOptions != null) {
                builder.environment().put("ASAN_OPTIONS", sanitizerOptions + ":quarantine_size_mb=0");
            }
            Process child = builder.start();
            assertTrue(child.waitFor(200, TimeUnit.SECONDS), "the child finishes");
            String stdout = Files.readString(out, StandardCharsets.UTF_8);
            String stderr = Files.readString(err, StandardCharsets.UTF_8);
            assertEquals(0, child.exitValue(), stdout + stderr);
            assertFalse(ChildJvm.jniCheckReported(stdout + stderr), "the JNI checks reported something");

            Matcher figures = Pattern.compile("rss before (\\d+) after (\\d+) wrong (\\d+)").matcher(stdout);
            assertTrue(figures.find(), stdout);
            long before = Long.parseLong(figures.group(1));
            long after = Long.parseLong(figures.group(2));
            System.out.println("resident set over " + MEASURED_CALLS + " calls: " + before + " kB before, "
                + after + " kB after, growth " + (after - before) + " kB (bound " + GROWTH_BOUND_KB + " kB)");
            assertEquals("0", figures.group(3), "wrong answers");
            assertTrue(after - before <= GROWTH_BOUND_KB,
                "resident set grew by " + (after - before) + " kB over " + MEASURED_CALLS + " calls");
        } finally {
            Files.deleteIfExists(out);
            Files.deleteIfExists(err);
        }
    }
}
