package my;

import COM.quorvel.ryl.HBCatCtx;

/**
 * The program of its own that the shipped README's commands compile and run (src/my/App.java
 * there): it starts the services and lists the read-only libraries' categories, and exits 1 when
 * either call fails.
 */
public final class App {
    private App() {
    }

    public static void main(String[] args) {
        boolean started = HBCatCtx.cHBInitPIWithNamespace("app");
        String[] categories = HBCatCtx.cHBCatGetRoLibCatList();
        System.out.println("started: " + started + ", read-only categories: "
            + (categories == null ? "none" : String.valueOf(categories.length)));
        if (!started || categories == null) {
            System.exit(1);
        }
    }
}
