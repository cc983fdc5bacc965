package bench;

/**
 * Bare natives with the same Java signatures as the bridge's, each doing only the JNI work its
 * behaviour requires and calling the same service function. They set the floor that the bridge
 * is measured against: a list keeps its local references where they fit the 16 every native
 * call may make, and gives each up once stored past that.
 */
final class Floor {
    static {
        System.loadLibrary("riza_bench_floor");
    }

    private Floor() {
    }

    /** The plain floor: a long in, an empty service function, a long out. */
    static native long plain(long handle);

    static native long kxCatInit(String text, long handle, long previous);

    static native void kxCatFreeHandle(long handle);

    static native int kxCatSave(long set, String first, String second);

    static native long kxCatAddCatFile(long set, String first, String second);

    static native int kxCatIsModified(long set);

    static native int kxCatFreeIter(long iterator);

    static native long kxCatGetIter(long first, int value, long second, long third);

    static native long kxCatIterNext(long iterator);

    static native long kxCatFindCat(long first, long second, String name);

    static native String kxCatGetCatName(long category);

    static native boolean cHBCatSubItem(long category, String item);

    static native String[] cHBCatGetCells(long category);

    static native boolean kxCatSetFileList(long set, String[] names);
}
