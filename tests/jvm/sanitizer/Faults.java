package riza.sanitizer;

/** The natives of the sanitizer self-test's library, named by RIZA_TEST_FAULTS_LIBRARY. */
final class Faults {
    static {
        System.load(System.getenv("RIZA_TEST_FAULTS_LIBRARY"));
    }

    private Faults() {
    }

    static native int writePastEnd(int size);

    static native int add(int a, int b);
}
