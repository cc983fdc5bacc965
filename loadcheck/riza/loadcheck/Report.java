package riza.loadcheck;

import java.io.PrintStream;
import java.util.ArrayList;
import java.util.List;

/**
 * The lines the check prints, and the fixes it found, in order: riza_ra itself first, then the
 * JVM, then the services. The last line is the first fix, or that riza_ra will load; the exit
 * status says the same.
 */
final class Report {
    static final int LOADS = 0;
    static final int DOES_NOT_LOAD = 1;
    static final int USAGE = 2;
    static final int UNFINISHED = 3;

    /** How much a fix outweighs the others: its place in the result. */
    enum Weight { LIBRARY, JVM, SERVICE }

    private static final class Fix {
        final Weight weight;
        final String text;
        /** A fix of where a service is, which a load in a child JVM that succeeded shows false. */
        final boolean placement;

        Fix(Weight weight, String text, boolean placement) {
            this.weight = weight;
            this.text = text;
            this.placement = placement;
        }
    }

    private final PrintStream out;
    private final List<Fix> fixes = new ArrayList<>();

    Report(PrintStream out) {
        this.out = out;
    }

    void line(String text) {
        out.println(text);
    }

    void fix(Weight weight, String text) {
        fixes.add(new Fix(weight, text, false));
    }

    /** A FIFO of the name first on the search path: the loader would wait on it for a writer forever. */
    void fifoOnPath(String name, String path) {
        line(name + ": " + path + " is a FIFO (named pipe): it would block the loader");
        fix(Weight.SERVICE, "remove " + path + ": a FIFO of the name " + name + " would block the loader");
    }

    /** A fix of a service's place or content, which only a load shows to be true. */
    void placementFix(String text) {
        fixes.add(new Fix(Weight.SERVICE, text, true));
    }

    /** Drops the fixes a successful load shows false; says whether there were any. */
    boolean dropPlacementFixes() {
        return fixes.removeIf(fix -> fix.placement);
    }

    int result() {
        for (Weight weight : Weight.values()) {
            for (Fix fix : fixes) {
                if (fix.weight == weight) {
                    out.println("result: fix first: " + fix.text);
                    return DOES_NOT_LOAD;
                }
            }
        }
        out.println("result: will load");
        return LOADS;
    }

    /** A usage error: its lines, then the usage line. */
    int usage(List<String> lines) {
        for (String line : lines) {
            out.println(line);
        }
        out.println(Arguments.usage());
        return USAGE;
    }

    /** The check could not finish: one line. */
    int unfinished(String why) {
        out.println("result: the check could not finish: " + why);
        return UNFINISHED;
    }
}
