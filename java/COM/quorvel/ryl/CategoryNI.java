package COM.quorvel.ryl;

/**
 * The category-file engine, reached through riza_ra.
 *
 * Every handle is an engine object carried in a long; 0 means none. The engine owns what it
 * hands out: free a set with {@link #kxCatFreeHandle} (or by passing it as the previous set to
 * {@link #kxCatInit}) and an iterator with {@link #kxCatFreeIter}; handles that only name objects
 * inside a set (categories, files, links, properties, parents) are never freed.
 * A failing engine call writes one line on standard error and returns a neutral or partial
 * result; no method throws an exception of its own.
 */
public final class CategoryNI {
    static {
        System.loadLibrary("riza_ra");
    }

    private CategoryNI() {
    }

    // Category sets and files

    public static native long kxCatInit(String text, long handle, long previous);

    public static native void kxCatFreeHandle(long handle);

    public static native int kxCatSave(long set, String first, String second);

    public static native long kxCatAddCatFile(long set, String first, String second);

    public static native int kxCatIsModified(long set);

    public static native int kxCatNeedRefresh(long set);

    public static native boolean kxCatAppendFileList(long set, String[] names, boolean flag);

    public static native boolean kxCatSetFileList(long set, String[] names);

    public static native String kxCatGetLibName(long file);

    public static native int kxCatIsFileReadOnly(long file);

    public static native String kxCatGetFilePath(long file);

    // Reading and iteration

    public static native String kxCatGetCatName(long category);

    public static native String kxCatGetHierCatName(long category);

    public static native String kxCatGetIncludePath(long include);

    public static native String kxCatGetLinkName(long link);

    public static native long kxCatGetLinkedCat(long link);

    public static native String kxCatGetPropName(long property);

    public static native String kxCatGetPropValue(long property);

    public static native long kxCatGetPropFile(long property);

    public static native int kxCatFreeIter(long iterator);

    public static native long kxCatGetIter(long first, int value, long second, long third);

    public static native long kxCatIterNext(long iterator);

    public static native int kxCatGetSpecType(long handle);

    public static native long kxCatGetParent(long handle);

    public static native long kxCatFindCat(long first, long second, String name);

    // Editing

    public static native long kxCatAddCat(long first, long second, String name);

    public static native boolean kxCatRemoveCat(long first, long second, boolean flag);

    public static native long kxCatAddLibObj(long first, long second, String library, String cell,
                                             String view, String file);

    public static native boolean kxCatRemoveLibObj(long first, long second);

    public static native boolean kxCatAddProp(long first, long second, String name, String value);

    public static native boolean kxCatRemoveProp(long property);

    public static native boolean kxCatAddInclude(long first, String path);

    public static native boolean kxCatRemoveInclude(long first, long second);

    public static native boolean kxCatAddLink(long first, long second, String name, long third);

    public static native boolean kxCatRemoveLink(long first, long second);
}
