package COM.quorvel.ryl;

/**
 * The cell-library services: initialisation, cell-library objects, and categories reached
 * through a library. Failures show only in the result (false, 0 or null).
 * Release what {@link #cHBGetObj} returns with {@link #cHBReleaseObj}; close what
 * {@link #cHBCatOpenEx} returns with {@link HBCat#cHBCatClose}.
 */
public final class HBCatCtx {
    static {
        System.loadLibrary("riza_ra");
    }

    private HBCatCtx() {
    }

    /** Reads the program path from the environment variable ZNT_JAVA_APP_ARG_ZERO. */
    public static native boolean cHBInitPIWithNamespace(String namespace);

    public static native boolean cHBReleaseObj(long object);

    public static native long cHBGetObj(String first, String second, String third, String fourth,
                                        long value, String sixth);

    public static native long cHBCatOpenEx(long handle, String first, String second, int mode);

    public static native long cHBCatFindCat(long handle, String first, String second);

    public static native String[] cHBCatGetRoLibCatList();

    public static native String[] cHBCatGetLibCats(long handle);

    public static native String[] cHBCatGetCellsNotInCat(long handle);
}
