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

        static native int kxCatIsModified(long set);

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
}
