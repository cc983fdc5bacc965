package bench;

/**
 * One way for Java to reach the services: the bridge, the floor natives, JNA, or the FFM API.
 * Each method gives the loop of one row; every column calls the same service function with the
 * same arguments, and folds its results the same way.
 */
interface Column {
    // Handles the benchmark services accept; a category handle for the member list is its length.
    long SET = 0x1000;
    long SECOND = 0x1008;
    long CATEGORY = 0x1010;
    long ELEMENT = 0x1018;

    /** An int from a handle: kxCatIsModified. */
    Op handleOnly();

    /** A borrowed String in, a handle out: kxCatFindCat. */
    Op stringIn(String name);

    /** A service text out as a new String: kxCatGetCatName. */
    Op stringOut();

    /** A copied String in, a truth value out: cHBCatSubItem. */
    Op copiedText(String item);

    /** A member list of the given number of cells out as a String[]: cHBCatGetCells. */
    Op cells(long count);

    /** A String[] in as a null-terminated list of copies: kxCatSetFileList. */
    Op fileList(String[] names);

    /** The four names of an element into the four fields of a record: kxCatGetLibObj. */
    Op libraryObject();

    /** Folds a String into a sink value; null counts too. */
    static long fold(String text) {
        return text == null ? -1 : text.length();
    }

    static long fold(String[] texts) {
        return texts == null ? -1 : texts.length + fold(texts.length == 0 ? null : texts[texts.length - 1]);
    }
}
