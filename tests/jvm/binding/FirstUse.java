package riza.binding;

import COM.quorvel.ryl.CategoryNI;
import COM.quorvel.ryl.HBCatCtx;

/**
 * Run in a child JVM: uses the class named by the one argument twice, with a call that reaches
 * no service, and prints one line per use: what the call returned, or the error it threw. The
 * first use runs the class's static initializer, which loads the library.
 */
public final class FirstUse {
    private FirstUse() {
    }

    public static void main(String[] args) {
        for (int use = 0; use < 2; use++) {
            System.out.println(use(args[0]));
        }
    }

    private static String use(String className) {
        try {
            return switch (className) {
                case "CategoryNI" -> "returned " + CategoryNI.kxCatInit(null, 0, 0);
                case "HBCatCtx" -> "returned " + HBCatCtx.cHBInitPIWithNamespace(null);
                default -> throw new IllegalArgumentException(className);
            };
        } catch (LinkageError e) {
            return e.getClass().getName() + ": " + e.getMessage();
        }
    }
}
