package riza.loadtruth;

/**
 * The real load on Linux, in a JVM of its own: System.load of the library by its path, as a
 * program that uses riza_ra makes it. Prints "loaded" (exit 0) or the error (exit 1); a crash
 * of the loader is any other status. It is the tests' own, apart from the check's child load,
 * so that the truth does not change with the check.
 */
public final class Probe {
    private Probe() {
    }

    public static void main(String[] args) {
        try {
            System.load(args[0]);
            System.out.println("loaded");
        } catch (UnsatisfiedLinkError error) {
            System.out.println(error.getMessage());
            System.exit(1);
        }
    }
}
