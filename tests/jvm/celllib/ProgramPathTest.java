package riza.celllib;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.params.provider.Arguments.arguments;

import riza.jvmtest.ChildJvm;

import java.util.List;
import java.util.Map;
import java.util.stream.Stream;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Starting the services takes the program path from ZNT_JAVA_APP_ARG_ZERO. Each environment gets
 * a child JVM of its own, since the bridge's line goes to the process's stderr. This suite runs
 * with the variable removed, so a child given no value sees it unset.
 */
class ProgramPathTest {
    private static final String VARIABLE = "ZNT_JAVA_APP_ARG_ZERO";
    private static final String MISSING_PATH_LINE =
            "Java_COM_quorvel_ryl_HBCatCtx_cHBInitPIWithNamespace: Can't figure out program path\n";

    @BeforeAll
    static void variableIsUnsetHere() {
        assertNull(System.getenv(VARIABLE), VARIABLE + " must be unset for this suite; the build removes it");
    }

    static Stream<Arguments> starts() {
        return Stream.of(
                arguments("a program path", "/opt/celllib/bin/designer", "lab", "true", List.of()),
                arguments("an empty program path counts as set", "", "lab", "true", List.of()),
                arguments("no program path: the one line, and false", null, "lab", "false",
                        List.of(MISSING_PATH_LINE)),
                arguments("a null namespace is refused before the path is looked at", null, null, "false",
                        List.of()),
                arguments("a null namespace is refused with a path too", "/opt/celllib/bin/designer", null, "false",
                        List.of()),
                arguments("the services refuse an empty namespace, silently", "/opt/celllib/bin/designer", "",
                        "false", List.of()));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("starts")
    void startsTheServicesUnderANamespace(String name, String programPath, String nameSpace, String printed,
                                          List<String> stderrLines) throws Exception {
        Map<String, String> environment = programPath == null ? Map.of() : Map.of(VARIABLE, programPath);
        String[] args = nameSpace == null ? new String[0] : new String[] {nameSpace};

        ChildJvm.Outcome outcome = ChildJvm.run(StartServices.class, environment, args);

        assertEquals(0, outcome.exitCode(), outcome::describe);
        assertFalse(outcome.jniCheckReported(), outcome::describe);
        assertEquals(printed, outcome.stdout(), outcome::describe);
        assertEquals(stderrLines, outcome.stderrLines(), outcome::describe);
    }
}
