package example;

import COM.quorvel.ryl.HBCatCtx;

/** A program that takes riza_ra from its Maven repository and calls the services through it. */
public final class Main {
    private Main() {
    }

    public static void main(String[] args) throws NoSuchMethodException {
        // The jar keeps the parameter names, which IDEs and reflection show.
        System.out.println("parameter: " + HBCatCtx.class.getMethod("cHBInitPIWithNamespace", String.class)
            .getParameters()[0].getName());
        System.out.println("started: " + HBCatCtx.cHBInitPIWithNamespace("example"));
        System.out.println("read-only categories: " + HBCatCtx.cHBCatGetRoLibCatList().length);
    }
}
