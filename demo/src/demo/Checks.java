package demo;

/**
 * What the demo expects of each step. A step that does not do what it should is reported on
 * standard output and makes the program exit with status 1, so the demo doubles as a smoke check.
 */
final class Checks {
    private boolean allPassed = true;

    /** Returns ok, after reporting it when it is false. */
    boolean that(boolean ok, String what) {
        if (!ok) {
            allPassed = false;
            System.out.println("  !! unexpected: " + what);
        }
        return ok;
    }

    boolean allPassed() {
        return allPassed;
    }
}
