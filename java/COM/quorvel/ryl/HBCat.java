package COM.quorvel.ryl;

/**
 * One cell-library category, carried as a handle from {@link #cHBCatOpenEx} or from
 * {@link HBCatCtx}. Failures show only in the result (false, 0 or null).
 */
public final class HBCat {
    static {
        System.loadLibrary("riza_ra");
    }

    private HBCat() {
    }

    public static native long cHBCatOpenEx(long handle, String first, String second, int mode);

    public static native boolean cHBCatSave(long category);

    public static native boolean cHBCatRemove(long category);

    public static native boolean cHBCatClose(long category);

    public static native boolean cHBCatAddItem(long category, String item, int value);

    public static native boolean cHBCatSubItem(long category, String item);

    public static native String cHBCatGetCatName(long category);

    public static native int cHBCatIsObjInCat(String object, long category);

    public static native String[] cHBCatGetCats(long category);

    public static native String[] cHBCatGetCells(long category);
}
