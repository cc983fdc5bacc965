package COM.quorvel.ryl;

/**
 * One cell-library category, carried as a handle from {@link #cHBCatOpenEx} or from
 * {@link HBCatCtx}. Failures show only in the result (false, 0 or null): no line is written for
 * a failed service call.
 *
 * <p>{@code members}, which {@link #cHBCatGetCats} and {@link #cHBCatGetCells} read, is an array
 * of {@code MemberEntry} (a 32-bit kind, then a name) that ends at the first entry whose name is
 * null; nothing after it is read, and the kind of that entry is not looked at. The two list
 * methods pick the entries whose kind equals theirs, in list order, a name that stands twice
 * standing twice in the result; kinds other than 1 and 2 are in neither. The result is null when
 * the operation answers 0 (nothing is freed), when it leaves {@code members} null, and when the
 * library cannot allocate its temporary array of the picked names ({@code members} is freed).
 * Otherwise the library makes the {@code String[]} from that temporary array, then frees the
 * temporary array and {@code members} with {@code free}, also when the {@code String[]} could
 * not be made; the names stay the service's.
 */
public final class HBCat {
    static {
        System.loadLibrary("riza_ra");
    }

    private HBCat() {
    }

    /**
     * Opens a category: calls {@code hbCatOpenEx(handle, first, second, mode)}.
     *
     * <p>Refused: {@code first} or {@code second} null: 0.
     *
     * <p>Line: none.
     *
     * <p>Release: by {@link #cHBCatClose}.
     *
     * @param handle narrowed, the first argument
     * @param first copied, the second argument
     * @param second copied, the third argument
     * @param mode unchanged, the fourth argument
     * @return handle: the operation's result
     */
    public static native long cHBCatOpenEx(long handle, String first, String second, int mode);

    /**
     * Saves a category: calls {@code hbCatSave(category)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: none.
     *
     * @param category the category, narrowed
     * @return low byte of the service's answer
     */
    public static native boolean cHBCatSave(long category);

    /**
     * Removes a category: calls {@code hbCatRemove(category)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: none.
     *
     * @param category the category, narrowed
     * @return low byte of the service's answer
     */
    public static native boolean cHBCatRemove(long category);

    /**
     * Closes a category: calls {@code hbCatClose(category)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: none.
     *
     * @param category the category, narrowed; not to be used after this call
     * @return low byte of the service's answer
     */
    public static native boolean cHBCatClose(long category);

    /**
     * Adds an item to a category: calls {@code hbCatAddItem(category, item, value)}.
     *
     * <p>Refused: {@code item} null: false.
     *
     * <p>Line: none.
     *
     * @param category the category, narrowed
     * @param item copied, the second argument
     * @param value unchanged, the third argument
     * @return byte: the service's answer
     */
    public static native boolean cHBCatAddItem(long category, String item, int value);

    /**
     * Takes an item out of a category: calls {@code hbCatSubItem(category, item)}.
     *
     * <p>Refused: {@code item} null: false.
     *
     * <p>Line: none.
     *
     * @param category the category, narrowed
     * @param item copied, the second argument
     * @return byte: the service's answer
     */
    public static native boolean cHBCatSubItem(long category, String item);

    /**
     * The name of a category: calls {@code hbCatGetCatName(category)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: none.
     *
     * @param category the category, narrowed
     * @return text: the operation's result
     */
    public static native String cHBCatGetCatName(long category);

    /**
     * Asks whether an object is in a category: calls {@code hbCatIsObjInCat(object, category)},
     * the text first, as in Java.
     *
     * <p>Refused: {@code object} null: 0.
     *
     * <p>Line: none.
     *
     * @param object copied, the first argument
     * @param category the category, narrowed
     * @return the service's {@code int}, all 32 bits
     */
    public static native int cHBCatIsObjInCat(String object, long category);

    /**
     * The categories in a category: calls {@code hbCatGetCatMembers(category, &members)}, which
     * answers one byte, and picks the members of kind 2 ({@code MEMBER_KIND_CATEGORY}).
     *
     * <p>Refused: nothing.
     *
     * <p>Line: none.
     *
     * @param category the category, narrowed
     * @return {@code String[]} of the names of the members of kind 2, as the class describes
     */
    public static native String[] cHBCatGetCats(long category);

    /**
     * The cells in a category: calls {@code hbCatGetCatMembers(category, &members)}, which
     * answers one byte, and picks the members of kind 1 ({@code MEMBER_KIND_CELL}).
     *
     * <p>Refused: nothing.
     *
     * <p>Line: none.
     *
     * @param category the category, narrowed
     * @return {@code String[]} of the names of the members of kind 1, as the class describes
     */
    public static native String[] cHBCatGetCells(long category);
}
