package bench;

import static java.lang.foreign.ValueLayout.ADDRESS;
import static java.lang.foreign.ValueLayout.JAVA_BYTE;
import static java.lang.foreign.ValueLayout.JAVA_INT;

import java.lang.foreign.Arena;
import java.lang.foreign.FunctionDescriptor;
import java.lang.foreign.Linker;
import java.lang.foreign.MemorySegment;
import java.lang.foreign.SymbolLookup;
import java.lang.invoke.MethodHandle;

/**
 * The FFM API's downcalls to the same service functions, written as its users write them:
 * handles as addresses, strings and out-parameters in a confined arena per call, service text
 * read through a reinterpreted address. Compiled and run only on a JDK that has the API.
 */
final class FfmColumn implements Column {
    private static final Linker LINKER = Linker.nativeLinker();
    private static final SymbolLookup ENGINE = SymbolLookup.libraryLookup(System.mapLibraryName("kxCat"), Arena.global());
    private static final SymbolLookup SERVICES =
        SymbolLookup.libraryLookup(System.mapLibraryName("hbpiServices"), Arena.global());

    private static MethodHandle bind(SymbolLookup library, String name, FunctionDescriptor descriptor) {
        return LINKER.downcallHandle(library.find(name).orElseThrow(), descriptor);
    }

    private static final MethodHandle INIT = bind(ENGINE, "kxCatInit",
        FunctionDescriptor.of(JAVA_INT, ADDRESS, ADDRESS, ADDRESS, ADDRESS, ADDRESS));
    private static final MethodHandle FREE_HANDLE = bind(ENGINE, "kxCatFreeHandle", FunctionDescriptor.of(JAVA_INT, ADDRESS));
    private static final MethodHandle SAVE =
        bind(ENGINE, "kxCatSave", FunctionDescriptor.of(JAVA_INT, ADDRESS, ADDRESS, ADDRESS));
    private static final MethodHandle ADD_CAT_FILE =
        bind(ENGINE, "kxCatAddCatFile", FunctionDescriptor.of(JAVA_INT, ADDRESS, ADDRESS, ADDRESS, ADDRESS));
    private static final MethodHandle GET_ITER = bind(ENGINE, "kxCatGetIter",
        FunctionDescriptor.of(ADDRESS, ADDRESS, JAVA_INT, ADDRESS, ADDRESS, ADDRESS));
    private static final MethodHandle ITER_NEXT = bind(ENGINE, "kxCatIterNext", FunctionDescriptor.of(ADDRESS, ADDRESS));
    private static final MethodHandle FREE_ITER = bind(ENGINE, "kxCatFreeIter", FunctionDescriptor.of(JAVA_INT, ADDRESS));
    private static final MethodHandle IS_MODIFIED = bind(ENGINE, "kxCatIsModified", FunctionDescriptor.of(JAVA_INT, ADDRESS));
    private static final MethodHandle FIND_CAT =
        bind(ENGINE, "kxCatFindCat", FunctionDescriptor.of(ADDRESS, ADDRESS, ADDRESS, ADDRESS));
    private static final MethodHandle INSPECT_CAT = bind(ENGINE, "kxCatInspectCat",
        FunctionDescriptor.of(JAVA_INT, ADDRESS, ADDRESS, ADDRESS, ADDRESS, ADDRESS, ADDRESS));
    private static final MethodHandle SET_FILE_LIST =
        bind(ENGINE, "kxCatSetFileList", FunctionDescriptor.of(JAVA_INT, ADDRESS, ADDRESS));
    private static final MethodHandle INSPECT_ELEM = bind(ENGINE, "kxCatInspectElem",
        FunctionDescriptor.of(JAVA_INT, ADDRESS, ADDRESS, ADDRESS, ADDRESS, ADDRESS, ADDRESS));
    private static final MethodHandle SUB_ITEM =
        bind(SERVICES, "hbCatSubItem", FunctionDescriptor.of(JAVA_BYTE, ADDRESS, ADDRESS));
    private static final MethodHandle GET_CAT_MEMBERS =
        bind(SERVICES, "hbCatGetCatMembers", FunctionDescriptor.of(JAVA_BYTE, ADDRESS, ADDRESS));
    private static final MethodHandle FREE =
        LINKER.downcallHandle(LINKER.defaultLookup().find("free").orElseThrow(), FunctionDescriptor.ofVoid(ADDRESS));

    private static final int MEMBER_KIND_CELL = 1;
    private static final long NAME_OFFSET = ADDRESS.byteSize();
    private static final long ENTRY_SIZE = 2 * ADDRESS.byteSize();

    private static MemorySegment at(long handle) {
        return MemorySegment.ofAddress(handle);
    }

    /** A NUL-terminated text the service hands out, as a Java String. */
    private static String textAt(MemorySegment address) {
        return address.equals(MemorySegment.NULL) ? null : address.reinterpret(Long.MAX_VALUE).getString(0);
    }

    private static AssertionError failed(Throwable cause) {
        return new AssertionError("downcall failed", cause);
    }

    static int isModified(long set) {
        try {
            return (int) IS_MODIFIED.invokeExact(at(set));
        } catch (Throwable t) {
            throw failed(t);
        }
    }

    static long findCat(long first, long second, String name) {
        try (Arena arena = Arena.ofConfined()) {
            return ((MemorySegment) FIND_CAT.invokeExact(at(first), at(second), arena.allocateFrom(name))).address();
        } catch (Throwable t) {
            throw failed(t);
        }
    }

    static String categoryName(long category) {
        try (Arena arena = Arena.ofConfined()) {
            MemorySegment name = arena.allocate(ADDRESS);
            int unusedStatus = (int) INSPECT_CAT.invokeExact(at(category), name, MemorySegment.NULL, MemorySegment.NULL,
                                                       MemorySegment.NULL, MemorySegment.NULL);
            return textAt(name.get(ADDRESS, 0));
        } catch (Throwable t) {
            throw failed(t);
        }
    }

    static boolean subItem(long category, String item) {
        try (Arena arena = Arena.ofConfined()) {
            return (byte) SUB_ITEM.invokeExact(at(category), arena.allocateFrom(item)) != 0;
        } catch (Throwable t) {
            throw failed(t);
        }
    }

    static String[] cellNames(long category) {
        try (Arena arena = Arena.ofConfined()) {
            MemorySegment slot = arena.allocate(ADDRESS);
            if ((byte) GET_CAT_MEMBERS.invokeExact(at(category), slot) == 0) return null;
            MemorySegment list = slot.get(ADDRESS, 0);
            if (list.equals(MemorySegment.NULL)) return null;
            list = list.reinterpret(Long.MAX_VALUE);
            int count = 0;
            for (long entry = 0; !list.get(ADDRESS, entry + NAME_OFFSET).equals(MemorySegment.NULL); entry += ENTRY_SIZE) {
                if (list.get(JAVA_INT, entry) == MEMBER_KIND_CELL) count++;
            }
            String[] names = new String[count];
            int stored = 0;
            for (long entry = 0; ; entry += ENTRY_SIZE) {
                MemorySegment name = list.get(ADDRESS, entry + NAME_OFFSET);
                if (name.equals(MemorySegment.NULL)) break;
                if (list.get(JAVA_INT, entry) == MEMBER_KIND_CELL) names[stored++] = textAt(name);
            }
            FREE.invokeExact(list);
            return names;
        } catch (Throwable t) {
            throw failed(t);
        }
    }

    static boolean setFileList(long set, String[] names) {
        try (Arena arena = Arena.ofConfined()) {
            MemorySegment table = arena.allocate(ADDRESS, names.length + 1L);
            for (int i = 0; i < names.length; i++) table.setAtIndex(ADDRESS, i, arena.allocateFrom(names[i]));
            table.setAtIndex(ADDRESS, names.length, MemorySegment.NULL);
            return ((int) SET_FILE_LIST.invokeExact(at(set), table) & 0xFF) != 0;
        } catch (Throwable t) {
            throw failed(t);
        }
    }

    /** The record an FFM user fills from Java: the same four public fields. */
    static final class Record {
        String libString;
        String cellString;
        String viewString;
        String fileString;
    }

    static void fill(Record record, long element) {
        try (Arena arena = Arena.ofConfined()) {
            MemorySegment texts = arena.allocate(ADDRESS, 4);
            int unusedStatus = (int) INSPECT_ELEM.invokeExact(at(element), texts, texts.asSlice(NAME_OFFSET),
                                                        texts.asSlice(2 * NAME_OFFSET), texts.asSlice(3 * NAME_OFFSET),
                                                        MemorySegment.NULL);
            String library = textAt(texts.getAtIndex(ADDRESS, 0));
            String cell = textAt(texts.getAtIndex(ADDRESS, 1));
            String view = textAt(texts.getAtIndex(ADDRESS, 2));
            String file = textAt(texts.getAtIndex(ADDRESS, 3));
            if (library != null) record.libString = library;
            if (cell != null) record.cellString = cell;
            if (view != null) record.viewString = view;
            if (file != null) record.fileString = file;
        } catch (Throwable t) {
            throw failed(t);
        }
    }

    @Override
    public Op handleOnly() {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += isModified(SET + i);
            return sink;
        };
    }

    @Override
    public Op stringIn(String name) {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += findCat(SET, SECOND, name);
            return sink;
        };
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
            for (int i = 0; i < calls; i++) sink += subItem(CATEGORY, item) ? 1 : 0;
            return sink;
        };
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
            for (int i = 0; i < calls; i++) sink += setFileList(SET, names) ? 1 : 0;
            return sink;
        };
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
        try (Arena arena = Arena.ofConfined()) {
            MemorySegment name = arena.allocate(ADDRESS);
            int status = (int) INSPECT_CAT.invokeExact(at(category), name, MemorySegment.NULL, MemorySegment.NULL,
                                                       MemorySegment.NULL, MemorySegment.NULL);
            if (status != 0) System.err.print("Java_COM_quorvel_ryl_CategoryNI_kxCatGetCatName failed.\n");
            return textAt(name.get(ADDRESS, 0));
        } catch (Throwable t) {
            throw failed(t);
        }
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
        try (Arena arena = Arena.ofConfined()) {
            if (previous != 0) {
                int unusedStatus = (int) FREE_HANDLE.invokeExact(at(previous));
            }
            MemorySegment set = arena.allocate(ADDRESS);
            int unusedStatus = (int) INIT.invokeExact(MemorySegment.NULL, MemorySegment.NULL, arena.allocateFrom(text),
                                                      at(handle), set);
            return set.get(ADDRESS, 0).address();
        } catch (Throwable t) {
            throw failed(t);
        }
    }

    static void freeHandle(long handle) {
        try {
            int unusedStatus = (int) FREE_HANDLE.invokeExact(at(handle));
        } catch (Throwable t) {
            throw failed(t);
        }
    }

    static long addCatFile(long set, String first) {
        try (Arena arena = Arena.ofConfined()) {
            MemorySegment file = arena.allocate(ADDRESS);
            int unusedStatus = (int) ADD_CAT_FILE.invokeExact(at(set), arena.allocateFrom(first), MemorySegment.NULL, file);
            return file.get(ADDRESS, 0).address();
        } catch (Throwable t) {
            throw failed(t);
        }
    }

    static int save(long set) {
        try {
            return (int) SAVE.invokeExact(at(set), MemorySegment.NULL, MemorySegment.NULL) != 0 ? 1 : 0;
        } catch (Throwable t) {
            throw failed(t);
        }
    }

    static long getIter(long first) {
        try {
            return ((MemorySegment) GET_ITER.invokeExact(at(first), 1, MemorySegment.NULL, MemorySegment.NULL,
                                                         MemorySegment.NULL)).address();
        } catch (Throwable t) {
            throw failed(t);
        }
    }

    static long iterNext(long iterator) {
        try {
            return ((MemorySegment) ITER_NEXT.invokeExact(at(iterator))).address();
        } catch (Throwable t) {
            throw failed(t);
        }
    }

    static int freeIter(long iterator) {
        try {
            return (int) FREE_ITER.invokeExact(at(iterator));
        } catch (Throwable t) {
            throw failed(t);
        }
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
                long iterator = getIter(count);
                for (long element; (element = iterNext(iterator)) != 0; ) sink += element;
                sink += freeIter(iterator);
            }
            return sink;
        };
    }

    static long pass(Record record) {
        long sink = 0;
        long set = init(ROOT, 0, 0);
        sink += setFileList(set, FILES) ? 1 : 0;
        long file = addCatFile(set, "analog.kxcat");
        long amplifiers = findCat(file, 0, "amplifiers");
        sink += findCat(file, amplifiers, "opamps");
        sink += findCat(set, 0, "amplifiers/regulators");
        long iterator = getIter(WALKED);
        for (long element; (element = iterNext(iterator)) != 0; ) sink += Column.fold(categoryName(element));
        sink += freeIter(iterator);
        record.fileString = null;
        fill(record, ELEMENT);
        sink += Column.fold(record.fileString);
        sink += isModified(set);
        sink += save(set);
        long fresh = init(ROOT, 0, set);
        freeHandle(fresh);
        sink += subItem(CELLS, "ldo3v3") ? 1 : 0;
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
