package riza.category;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;

import COM.quorvel.ryl.CategoryNI;
import COM.quorvel.ryl.HBCat;
import COM.quorvel.ryl.HBCatCtx;

import java.io.IOException;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

import riza.jvmtest.ChildJvm;

/**
 * Handle mistakes made through the library in a JVM of their own: with RIZA_STANDINS_REPORT=1
 * the stand-ins name each with its operation and the very handle Java holds, those never freed
 * when the JVM exits; with any other value only the library's own line appears.
 */
class MistakeReportsTest {
    private static final String PROGRAM_PATH = "/opt/standins/bin/java";

    @TempDir
    Path root;

    /** Frees a set twice, closes a category twice, and leaves a set and an object behind. */
    public static final class Mistakes {
        public static void main(String[] args) {
            long freedTwice = CategoryNI.kxCatInit(args[0], 0, 0);
            CategoryNI.kxCatFreeHandle(freedTwice);
            CategoryNI.kxCatFreeHandle(freedTwice);
            long leftBehind = CategoryNI.kxCatInit(args[0], 0, 0);
            HBCatCtx.cHBInitPIWithNamespace("mistakes");
            long object = HBCatCtx.cHBGetObj("lib", null, null, null, 1, "w");
            long category = HBCatCtx.cHBCatOpenEx(object, null, "cat", 2);
            HBCat.cHBCatClose(category);
            HBCat.cHBCatClose(category);
            System.out.println(String.join(" ", hex(freedTwice), hex(leftBehind), hex(object), hex(category)));
        }

        /** A handle as the stand-ins print it: the pointer's bits, 32 of them on a 32-bit VM. */
        private static String hex(long handle) {
            boolean narrow = "32".equals(System.getProperty("sun.arch.data.model"));
            return "0x" + Long.toHexString(narrow ? handle & 0xFFFFFFFFL : handle);
        }
    }

    private ChildJvm.Outcome run(String setting) throws IOException, InterruptedException {
        ChildJvm.Outcome outcome = ChildJvm.run(Mistakes.class,
                Map.of("RIZA_STANDINS_REPORT", setting, "ZNT_JAVA_APP_ARG_ZERO", PROGRAM_PATH), root.toString());
        assertEquals(0, outcome.exitCode(), outcome.describe());
        assertFalse(outcome.jniCheckReported(), outcome.describe());
        return outcome;
    }

    @Test
    void eachMistakeIsNamedWithItsOperationAndHandle() throws IOException, InterruptedException {
        ChildJvm.Outcome outcome = run("1");
        String[] handles = outcome.stdout().trim().split(" ");
        List<String> expected = List.of(
                "standins: kxCatFreeHandle: handle " + handles[0] + ": freed twice (category set)\n",
                "Java_COM_quorvel_ryl_CategoryNI_kxCatFreeHandle failed.\n",
                "standins: hbCatClose: handle " + handles[3] + ": closed twice (opened category)\n",
                "standins: at exit: handle " + handles[1] + ": never freed by kxCatFreeHandle (category set, root "
                        + root + ")\n",
                "standins: at exit: handle " + handles[2]
                        + ": never released by hbReleaseObj (cell-library object, library lib)\n");
        List<String> lines = outcome.stderrLines();
        // The two services' lines at exit come in the order the loader finalises them.
        assertEquals(expected.subList(0, 3), lines.subList(0, Math.min(3, lines.size())), outcome.describe());
        assertEquals(expected.subList(3, 5).stream().sorted().toList(),
                lines.subList(Math.min(3, lines.size()), lines.size()).stream().sorted().toList(),
                outcome.describe());
    }

    @Test
    void anyOtherSettingLeavesOnlyTheLibrarysLine() throws IOException, InterruptedException {
        assertEquals("Java_COM_quorvel_ryl_CategoryNI_kxCatFreeHandle failed.\n", run("0").stderr());
    }
}
