package COM.quorvel.ryl;

/**
 * One library object of a category, named by library, cell, view and file.
 * {@link #kxCatGetLibObj} fills the four fields from an element handle of the engine.
 */
public class CatLibObj {
    static {
        System.loadLibrary("riza_ra");
    }

    /** The library name; set from the engine's {@code library}. */
    public String libString;
    /** The cell name; set from the engine's {@code cell}. */
    public String cellString;
    /** The view name; set from the engine's {@code view}. */
    public String viewString;
    /** The file name; set from the engine's {@code file}. */
    public String fileString;

    /** A library object whose four fields are null until {@link #kxCatGetLibObj} sets them. */
    public CatLibObj() {
    }

    /**
     * Fills the fields of this object from a library object of the engine: calls
     * {@code kxCatInspectElem(element, &library, &cell, &view, &file, 0)}.
     *
     * <p>The fields are set from whatever the engine stored, also after a failed status (the line
     * is written first). In the order {@code libString} from {@code library}, {@code cellString}
     * from {@code cell}, {@code viewString} from {@code view}, {@code fileString} from
     * {@code file}: a null text leaves its field as it was; any other text becomes a new
     * {@code String} stored in the field, whose identifier is looked up by name on every call.
     * When the VM will not make the string, or the object's class has no such {@code String}
     * field, the method stops there: the remaining fields keep their values, the result is false
     * and the VM's exception ({@code OutOfMemoryError}, {@code NoSuchFieldError}) is thrown when
     * the method returns.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: when the status is not 0; the fields the engine did hand out are set all the same.
     *
     * @param element the library object, narrowed
     * @return false when a field could not be found in the object's class or its string could
     *     not be made, else true; the engine's status is not reported: a failed inspection that
     *     stored nothing returns true and changes no field
     */
    public native boolean kxCatGetLibObj(long element);

    @Override
    public String toString() {
        return libString + "/" + cellString + "/" + viewString + " (" + fileString + ")";
    }
}
