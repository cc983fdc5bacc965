package COM.quorvel.ryl;

/**
 * One library object of a category, named by library, cell, view and file.
 * {@link #kxCatGetLibObj} fills the four fields from an element handle of the engine.
 */
public class CatLibObj {
    static {
        System.loadLibrary("riza_ra");
    }

    public String libString;
    public String cellString;
    public String viewString;
    public String fileString;

    /**
     * Sets each field for which the engine hands out a text; a field whose text the engine
     * leaves out keeps its value. False when a field that was needed could not be set.
     */
    public native boolean kxCatGetLibObj(long element);

    @Override
    public String toString() {
        return libString + "/" + cellString + "/" + viewString + " (" + fileString + ")";
    }
}
