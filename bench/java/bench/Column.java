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
    // The category whose inspection fails (BENCH_FAILING_HANDLE of the services).
    long FAILING = 0x1020;
    // Or'd into a category handle, the members are categories and cells by turns (BENCH_MIXED_MEMBERS).
    long MIXED_MEMBERS = 0x40000000;

    // The workload's own values: the directory a set is made over, the files of its file list,
    // the object whose iterator yields WALKED elements, and a category of CELLS cells.
    String ROOT = "/bench/categories";
    String[] FILES = {"analog.kxcat", "digital.kxcat", "power.kxcat"};
    long WALKED = 8;
    long CELLS = 12;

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

    /** A failing engine call and its line on stderr, the stored text still returned: kxCatGetCatName. */
    Op failingCall();

    /** A new set made over a previous one, which is freed first: kxCatInit. */
    Op initWithPrevious();

    /** An iterator made, walked to its end over the given number of elements and freed. */
    Op iteratorWalk(long count);

    /**
     * One pass of a program's sequence, as the demo's: a set made, its file list set, a file added,
     * three lookups, an iterator walked with each element's name, one element's four fields, a
     * save, a fresh set over the first, then a cell category's item removed and its cells listed.
     */
    Op workload();

    /** Folds a String into a sink value; null counts too. */
    static long fold(String text) {
        return text == null ? -1 : text.length();
    }

    static long fold(String[] texts) {
        return texts == null ? -1 : texts.length + fold(texts.length == 0 ? null : texts[texts.length - 1]);
    }
}
