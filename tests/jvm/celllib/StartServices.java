package riza.celllib;

import COM.quorvel.ryl.HBCatCtx;

/**
 * Run in a child JVM: starts the services under the namespace given as the one argument (none
 * means a null namespace) and prints the result, so that the parent sees the result and
 * everything the bridge wrote to stderr.
 */
public final class StartServices {
    private StartServices() {
    }

    public static void main(String[] args) {
        String nameSpace = args.length == 0 ? null : args[0];
        System.out.print(HBCatCtx.cHBInitPIWithNamespace(nameSpace));
    }
}
