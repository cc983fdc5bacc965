package COM.quorvel.ryl;

/**
 * The cell-library services: initialisation, cell-library objects, and categories reached
 * through a library. Failures show only in the result (false, 0 or null): no line is written
 * for a failed service call.
 *
 * <p>Release what {@link #cHBGetObj} returns with {@link #cHBReleaseObj}; close what
 * {@link #cHBCatOpenEx} returns with {@link HBCat#cHBCatClose}.
 *
 * <p>After a successful list operation the library frees {@code list}, the array, with the C
 * runtime's {@code free} once the {@code String[]} is made (also when it could not be made), and
 * never the names in it; after a failed one it frees nothing. The services must therefore
 * allocate the array with the very C runtime the library frees it with (the README's "The C
 * runtime").
 */
public final class HBCatCtx {
    static {
        System.loadLibrary("riza_ra");
    }

    private HBCatCtx() {
    }

    /**
     * Starts the services under a namespace: reads {@code ZNT_JAVA_APP_ARG_ZERO} with
     * {@code getenv} on every call, then calls
     * {@code hbInitPIWithNamespace(&count, vector, namespace)}, where {@code count} is 1 and
     * {@code vector} is {the variable's value, null}. Set to the empty string the variable counts
     * as set.
     *
     * <p>Refused: {@code namespace} null: false, before the environment is read.
     *
     * <p>Line: {@code Java_COM_quorvel_ryl_HBCatCtx_cHBInitPIWithNamespace: Can't figure out
     * program path}, not flushed, when {@code ZNT_JAVA_APP_ARG_ZERO} is unset; the services are
     * then not started and the result is false.
     *
     * @param namespace copied, the third argument
     * @return byte: the service's answer; false when the variable is unset
     */
    public static native boolean cHBInitPIWithNamespace(String namespace);

    /**
     * Releases a cell-library object: calls {@code hbReleaseObj(object)}.
     *
     * <p>Refused: {@code object} 0 after narrowing (on the 32-bit builds: its low 32 bits are 0):
     * false.
     *
     * <p>Line: none.
     *
     * @param object the object from {@link #cHBGetObj}, narrowed
     * @return low byte of the service's answer
     */
    public static native boolean cHBReleaseObj(long object);

    /**
     * Gets a cell-library object: calls
     * {@code hbGetObj(first, second, third, fourth, value, sixth)}.
     *
     * <p>Refused: nothing; a null text is passed as null.
     *
     * <p>Line: none.
     *
     * <p>Release: by {@link #cHBReleaseObj}.
     *
     * @param first copied, the first argument
     * @param second copied, the second argument
     * @param third copied, the third argument
     * @param fourth copied, the fourth argument
     * @param value no handle: a number, passed as a 32-bit {@code int}, its low 32 bits, on every
     *     build; the fifth argument
     * @param sixth copied, the sixth argument
     * @return handle: the operation's result
     */
    public static native long cHBGetObj(String first, String second, String third, String fourth,
                                        long value, String sixth);

    /**
     * Opens a category of a library: calls {@code hbCatOpenEx(handle, first, second, mode)}.
     *
     * <p>Refused: {@code second} null: 0; a null {@code first} is passed as null.
     *
     * <p>Line: none.
     *
     * <p>Release: by {@link HBCat#cHBCatClose}.
     *
     * @param handle narrowed, the first argument
     * @param first copied, the second argument
     * @param second copied, the third argument
     * @param mode unchanged, the fourth argument
     * @return handle: the operation's result
     */
    public static native long cHBCatOpenEx(long handle, String first, String second, int mode);

    /**
     * Finds a category that is already open: calls {@code hbCatFindCat(handle, first, second)}.
     *
     * <p>Refused: {@code first} or {@code second} null: 0.
     *
     * <p>Line: none.
     *
     * <p>Release: by the one who opened the category, once, with {@link HBCat#cHBCatClose}; with
     * the stand-ins the result is the very handle of that opening.
     *
     * @param handle narrowed, the first argument
     * @param first copied, the second argument
     * @param second copied, the third argument
     * @return handle: the operation's result
     */
    public static native long cHBCatFindCat(long handle, String first, String second);

    /**
     * The read-only library categories: calls {@code hbCatGetRoLibCatList(&list)}, which answers
     * a 32-bit truth value.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: none.
     *
     * @return {@code String[]} of {@code list}; null when the answer is 0
     */
    public static native String[] cHBCatGetRoLibCatList();

    /**
     * The categories of a library: calls {@code hbCatGetLibCats(handle, &list)}, which answers
     * one byte.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: none.
     *
     * @param handle narrowed, the first argument
     * @return {@code String[]} of {@code list}; null when the answer is 0
     */
    public static native String[] cHBCatGetLibCats(long handle);

    /**
     * The cells of a library in no category: calls {@code hbCatGetCellsNotInCat(handle, &list)},
     * which answers one byte.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: none.
     *
     * @param handle narrowed, the first argument
     * @return {@code String[]} of {@code list}; null when the answer is 0
     */
    public static native String[] cHBCatGetCellsNotInCat(long handle);
}
