package bench;

import com.sun.jna.Native;
import com.sun.jna.Pointer;
import com.sun.jna.StringArray;
import com.sun.jna.ptr.PointerByReference;

/**
 * JNA's direct mapping of the same service functions, with the argument handling a JNA user
 * would write: handles as long, String arguments converted by JNA, out-parameters as
 * PointerByReference, the file list as a StringArray, the member list walked through Pointer.
 */
final class JnaColumn implements Column {
    static final class Engine {
        static {
            Native.register(Engine.class, "kxCat");
        }

        static native int kxCatInit(Pointer reserved1, Pointer reserved2, String text, long handle,
                                    PointerByReference set);

        static native int kxCatFreeHandle(long handle);

        static native int kxCatSave(long set, String first, String second);

        static native int kxCatAddCatFile(long set, String first, String second, PointerByReference file);

        static native int kxCatIsModified(long set);

        static native long kxCatGetIter(long first, int value, long second, long third, Pointer reserved);

        static native long kxCatIterNext(long iterator);

        static native int kxCatFreeIter(long iterator);

        static native long kxCatFindCat(long first, long second, String name);

        static native int kxCatInspectCat(long category, PointerByReference name, Pointer reserved3,
                                          Pointer reserved4, Pointer reserved5, Pointer reserved6);

        static native int kxCatSetFileList(long set, Pointer table);

        static native int kxCatInspectElem(long element, PointerByReference library, PointerByReference cell,
                                           PointerByReference view, PointerByReference file, Pointer reserved);
    }

    static final class Services {
        static {
            Native.register(Services.class, "hbpiServices");
        }

        static native byte hbCatSubItem(long category, String item);

        static native byte hbCatGetCatMembers(long category, PointerByReference members);
    }

    private static final int MEMBER_KIND_CELL = 1;
    // A member entry is a 32-bit kind and a name pointer, aligned to the pointer's size.
    private static final int NAME_OFFSET = Native.POINTER_SIZE;
    private static final int ENTRY_SIZE = 2 * Native.POINTER_SIZE;

    @Override
    public Op handleOnly() {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += Engine.kxCatIsModified(SET + i);
            return sink;
        };
    }

    @Override
    public Op stringIn(String name) {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += Engine.kxCatFindCat(SET, SECOND, name);
            return sink;
        };
    }

    static String categoryName(long category) {
        PointerByReference name = new PointerByReference();
        Engine.kxCatInspectCat(category, name, null, null, null, null);
        Pointer text = name.getValue();
        return text == null ? null : text.getString(0);
    }

    @Override
    public Op stringOut() {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += Column.fold(categoryName(CATEGORY));
            return sink;
        };
    }

    @Override
    public Op copiedText(String item) {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += Services.hbCatSubItem(CATEGORY, item) != 0 ? 1 : 0;
            return sink;
        };
    }

    static String[] cellNames(long category) {
        PointerByReference members = new PointerByReference();
        if (Services.hbCatGetCatMembers(category, members) == 0) return null;
        Pointer list = members.getValue();
        if (list == null) return null;
        int count = 0;
        for (long entry = 0; list.getPointer(entry + NAME_OFFSET) != null; entry += ENTRY_SIZE) {
            if (list.getInt(entry) == MEMBER_KIND_CELL) count++;
        }
        String[] names = new String[count];
        int stored = 0;
        for (long entry = 0; ; entry += ENTRY_SIZE) {
            Pointer name = list.getPointer(entry + NAME_OFFSET);
            if (name == null) break;
            if (list.getInt(entry) == MEMBER_KIND_CELL) names[stored++] = name.getString(0);
        }
        Native.free(Pointer.nativeValue(list));
        return names;
    }

    @Override
    public Op cells(long count) {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += Column.fold(cellNames(count));
            return sink;
        };
    }

    @Override
    public Op fileList(String[] names) {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += (Engine.kxCatSetFileList(SET, new StringArray(names)) & 0xFF) != 0 ? 1 : 0;
            return sink;
        };
    }

    /** The record a JNA user fills from Java: the same four public fields. */
    static final class Record {
        String libString;
        String cellString;
        String viewString;
        String fileString;
    }

    static void fill(Record record, long element) {
        PointerByReference library = new PointerByReference();
        PointerByReference cell = new PointerByReference();
        PointerByReference view = new PointerByReference();
        PointerByReference file = new PointerByReference();
        Engine.kxCatInspectElem(element, library, cell, view, file, null);
        if (library.getValue() != null) record.libString = library.getValue().getString(0);
        if (cell.getValue() != null) record.cellString = cell.getValue().getString(0);
        if (view.getValue() != null) record.viewString = view.getValue().getString(0);
        if (file.getValue() != null) record.fileString = file.getValue().getString(0);
    }

    @Override
    public Op libraryObject() {
        Record record = new Record();
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) {
                record.fileString = null;
                fill(record, ELEMENT);
                sink += Column.fold(record.fileString);
            }
            return sink;
        };
    }

    /** The status is looked at, and a failure written as the bridge writes it, to the same stream. */
    static String checkedCategoryName(long category) {
        PointerByReference name = new PointerByReference();
        if (Engine.kxCatInspectCat(category, name, null, null, null, null) != 0) {
            System.err.print("Java_COM_quorvel_ryl_CategoryNI_kxCatGetCatName failed.\n");
        }
        Pointer text = name.getValue();
        return text == null ? null : text.getString(0);
    }

    @Override
    public Op failingCall() {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += Column.fold(checkedCategoryName(FAILING));
            return sink;
        };
    }

    static long init(String text, long handle, long previous) {
        if (previous != 0) Engine.kxCatFreeHandle(previous);
        PointerByReference set = new PointerByReference();
        Engine.kxCatInit(null, null, text, handle, set);
        return Pointer.nativeValue(set.getValue());
    }

    @Override
    public Op initWithPrevious() {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += init(ROOT, 0, SET);
            return sink;
        };
    }

    @Override
    public Op iteratorWalk(long count) {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) {
                long iterator = Engine.kxCatGetIter(count, 1, 0, 0, null);
                for (long element; (element = Engine.kxCatIterNext(iterator)) != 0; ) sink += element;
                sink += Engine.kxCatFreeIter(iterator);
            }
            return sink;
        };
    }

    static long pass(Record record) {
        long sink = 0;
        long set = init(ROOT, 0, 0);
        sink += (Engine.kxCatSetFileList(set, new StringArray(FILES)) & 0xFF) != 0 ? 1 : 0;
        PointerByReference added = new PointerByReference();
        Engine.kxCatAddCatFile(set, "analog.kxcat", null, added);
        long file = Pointer.nativeValue(added.getValue());
        long amplifiers = Engine.kxCatFindCat(file, 0, "amplifiers");
        sink += Engine.kxCatFindCat(file, amplifiers, "opamps");
        sink += Engine.kxCatFindCat(set, 0, "amplifiers/regulators");
        long iterator = Engine.kxCatGetIter(WALKED, 1, 0, 0, null);
        for (long element; (element = Engine.kxCatIterNext(iterator)) != 0; ) {
            sink += Column.fold(categoryName(element));
        }
        sink += Engine.kxCatFreeIter(iterator);
        record.fileString = null;
        fill(record, ELEMENT);
        sink += Column.fold(record.fileString);
        sink += Engine.kxCatIsModified(set);
        sink += Engine.kxCatSave(set, null, null) != 0 ? 1 : 0;
        long fresh = init(ROOT, 0, set);
        Engine.kxCatFreeHandle(fresh);
        sink += Services.hbCatSubItem(CELLS, "ldo3v3") != 0 ? 1 : 0;
        sink += Column.fold(cellNames(CELLS));
        return sink + file;
    }

    @Override
    public Op workload() {
        Record record = new Record();
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += pass(record);
            return sink;
        };
    }
}
