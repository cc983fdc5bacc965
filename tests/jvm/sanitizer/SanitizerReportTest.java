package riza.sanitizer;

import org.junit.jupiter.api.Test;

/**
 * Each test makes one deliberate fault in a native, which the sanitizers must report and which
 * must end the JVM; run one at a time, each must fail its run (see CMakeLists.txt). Were the
 * fault missed, the test would return normally and its run would pass, which fails its check.
 */
class SanitizerReportTest {
    @Test
    void heapOverflow() {
        Faults.writePastEnd(24);
    }

    @Test
    void signedOverflow() {
        Faults.add(Integer.MAX_VALUE, 1);
    }
}
