package consumer;

import COM.quorvel.ryl.HBCatCtx;

/** A program that takes riza_ra from a Maven repository, as any Maven build would. */
public final class Main {
    private Main() {
    }

    public static void main(String[] args) throws NoSuchMethodException {
        // The jar keeps the parameter names, which IDEs and reflection show.
        System.out.println("parameter: " + HBCatCtx.class.getMethod("cHBInitPIWithNamespace", String.class)
            .getParameters()[0].getName());
        System.out.println("started: " + HBCatCtx.cHBInitPIWithNamespace("consumer"));
        System.out.println("read-only categories: " + HBCatCtx.cHBCatGetRoLibCatList().length);
    }
}
