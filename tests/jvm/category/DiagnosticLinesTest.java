package riza.category;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.stream.Stream;

import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

import riza.jvmtest.ChildJvm;
import riza.jvmtest.Trees;

/**
 * The lines on standard error, as native code writes them to fd 2: each failed engine call gives
 * its method's one line, exactly, and every other call gives none. Run in one child JVM whose
 * streams are cut per scenario.
 */
class DiagnosticLinesTest {
    private static Path root;
    private static Path fullRoot;
    private static ChildJvm.Outcome outcome;
    // The same scenarios with standard error on /dev/full, where every line fails to be written.
    private static ChildJvm.Outcome fullStderr;

    @BeforeAll
    static void runScenarios() throws IOException, InterruptedException {
        root = Files.createTempDirectory("diagnostics");
        DiagnosticScenarios.writeFixture(root);
        outcome = ChildJvm.run(DiagnosticScenarios.class, Map.of(), root.toString());
        fullRoot = Files.createTempDirectory("diagnostics-full");
        DiagnosticScenarios.writeFixture(fullRoot);
        fullStderr = ChildJvm.runWithStderrOn(new File("/dev/full"), DiagnosticScenarios.class, Map.of(),
                fullRoot.toString());
    }

    @AfterAll
    static void removeFixture() throws IOException {
        Trees.delete(root);
        Trees.delete(fullRoot);
    }

    static Stream<Arguments> scenarios() throws IOException {
        Path scratch = Files.createTempDirectory("names");
        DiagnosticScenarios.writeFixture(scratch);
        // Only the names and expectations are used here; the child runs the actions.
        Map<String, DiagnosticScenarios.Scenario> scenarios = DiagnosticScenarios.scenarios(scratch);
        Trees.delete(scratch);
        return scenarios.entrySet().stream()
            .map(entry -> Arguments.of(entry.getKey(), entry.getValue().result(), entry.getValue().line()));
    }

    private static Map<String, String> sections(String stream) {
        Map<String, String> sections = new LinkedHashMap<>();
        String current = null;
        StringBuilder text = new StringBuilder();
        for (String line : stream.split("(?<=\n)")) {
            if (line.startsWith(DiagnosticScenarios.MARKER)) {
                if (current != null) sections.put(current, text.toString());
                current = line.substring(DiagnosticScenarios.MARKER.length()).stripTrailing();
                text.setLength(0);
            } else if (current != null) {
                text.append(line);
            }
        }
        if (current != null) sections.put(current, text.toString());
        return sections;
    }

    @Test
    void theChildRanCleanly() {
        assertEquals(0, outcome.exitCode(), outcome::describe);
        assertFalse(outcome.jniCheckReported(), outcome::describe);
    }

    @Test
    void withStandardErrorFullEveryCallReturnsWhatItReturnsOtherwise() {
        assertEquals(0, fullStderr.exitCode(), fullStderr::describe);
        assertFalse(fullStderr.jniCheckReported(), fullStderr::describe);
        assertEquals(sections(outcome.stdout()), sections(fullStderr.stdout()), fullStderr::describe);
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("scenarios")
    void eachCallWritesExactlyItsLine(String scenario, String result, String line) {
        assertEquals(result + "\n", sections(outcome.stdout()).get(scenario), "result of " + scenario);
        assertEquals(line, sections(outcome.stderr()).get(scenario), outcome::describe);
    }
}
