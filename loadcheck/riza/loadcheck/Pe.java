package riza.loadcheck;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/**
 * Reads a PE DLL as the Windows loader maps it: the headers, the section table and every
 * section's data inside the file, the import directory (each DLL and every name it imports),
 * the export directory (looked up by hint, then by binary search, as the loader does) and the
 * base relocations. The version resource is read for the report alone: its damage leaves the
 * version unknown; riza_ra's own export table, which the loader does not need, gives a note.
 */
final class Pe {
    private static final int RT_VERSION = 16;
    private static final long PAGE = 0x1000;
    /** The names C and C++ compilers give what a DLL exports (MSVC's decorations, GCC's mangling). */
    private static final java.util.regex.Pattern SYMBOL = java.util.regex.Pattern.compile("[A-Za-z0-9_?@$.<>]+");
    /** A file name Windows can open: no control character, none of its reserved ones. */
    private static final java.util.regex.Pattern FILE_NAME = java.util.regex.Pattern.compile("[^\\x00-\\x1f<>:\"/\\\\|?*]+");
    /** No table the loader walks is this long in a real DLL: longer is a damaged one. */
    private static final int LONGEST_WALK = 1 << 16;

    private final FileWindow file;
    private final long headersSize;
    private final List<long[]> sections = new ArrayList<>();
    private final List<String> sectionNames = new ArrayList<>();

    private final boolean wide;

    private static final int VIRTUAL_SIZE = 0;
    private static final int ADDRESS = 1;
    private static final int RAW_SIZE = 2;
    private static final int RAW_OFFSET = 3;

    private Pe(FileWindow file, long headersSize, boolean wide) {
        this.file = file;
        this.headersSize = headersSize;
        this.wide = wide;
    }

    static boolean is(FileWindow file) {
        return file.size() >= 2 && file.u16(0) == 0x5a4d;
    }

    static Library read(FileWindow file) {
        if (file.size() < 0x40) {
            throw new Damaged("it ends inside its DOS header (" + file.size() + " bytes, the header is 64)");
        }
        long peHeader = file.u32(0x3c);
        if (!file.holds(peHeader, 24)) {
            throw new Damaged("its PE header (at e_lfanew 0x" + Long.toHexString(peHeader)
                    + ") lies past the end of the file");
        }
        if (file.u32(peHeader) != 0x4550) {
            throw new Damaged("there is no PE signature at e_lfanew (0x" + Long.toHexString(peHeader) + ")");
        }
        long coff = peHeader + 4;
        int machineCode = file.u16(coff);
        int sectionCount = file.u16(coff + 2);
        int optionalSize = file.u16(coff + 16);
        long optional = coff + 20;
        file.require(optional, optionalSize, "its optional header");
        if (optionalSize < 2) {
            throw new Damaged("it has no optional header");
        }
        int magic = file.u16(optional);
        if (magic != 0x10b && magic != 0x20b) {
            throw new Damaged("its optional header's magic is 0x" + Integer.toHexString(magic) + ", neither PE32 nor PE32+");
        }
        boolean wide = magic == 0x20b;
        int fixed = wide ? 112 : 96;
        if (optionalSize < fixed) {
            throw new Damaged("its optional header is " + optionalSize + " bytes, too short for its fields (" + fixed + ")");
        }
        String machine = machine(machineCode);
        if ((machineCode == 0x14c && wide) || ((machineCode == 0x8664 || machineCode == 0xaa64) && !wide)) {
            throw new Damaged("its machine (" + machine + ") and its optional header (" + (wide ? "PE32+" : "PE32")
                    + ") disagree");
        }
        int characteristics = file.u16(coff + 18);
        long imageSize = file.u32(optional + 56);
        long headersSize = file.u32(optional + 60);
        long directoryCount = Math.min(file.u32(optional + (wide ? 108 : 92)), (optionalSize - fixed) / 8);
        long directories = optional + fixed;

        Pe pe = new Pe(file, Math.min(headersSize, file.size()), wide);
        long table = optional + optionalSize;
        file.require(table, 40L * sectionCount, "its section table (" + sectionCount + " sections)");
        long needed = 0;
        long alignment = file.u32(optional + 32);
        if (alignment == 0 || (alignment & (alignment - 1)) != 0) {
            throw new Damaged("its SectionAlignment (0x" + Long.toHexString(alignment) + ") is no power of two");
        }
        long next = -1;
        List<String> cutNotes = new ArrayList<>();
        for (int i = 0; i < sectionCount; i++) {
            long header = table + 40L * i;
            String name = file.cString(header, header + 8);
            if (name == null) {
                name = sectionName(file, header);
            }
            long virtualSize = file.u32(header + 8);
            long address = file.u32(header + 12);
            long rawSize = file.u32(header + 16);
            long rawOffset = file.u32(header + 20);
            String named = "section " + (i + 1) + " of " + sectionCount
                    + (name.isEmpty() || name.startsWith("/") ? "" : " (" + name + ")");
            // As the loader maps it: the section's pages; from the file, its raw data in whole
            // 512-byte sectors, no more than those pages.
            long pages = roundUp(virtualSize != 0 ? virtualSize : rawSize, PAGE);
            long sectors = roundUp(rawSize + (rawOffset & 0x1ff), 0x200);
            long fromFile = Math.min(sectors, pages);
            needed = Math.max(needed, address + pages);
            // Windows lays the sections out one after another, each where the one before ends
            // (an empty section takes no place).
            if (virtualSize == 0 && rawSize == 0) {
                pe.sections.add(new long[] {0, address, 0, rawOffset});
                pe.sectionNames.add(name);
                continue;
            }
            if (next >= 0 && address != next) {
                throw new Damaged("its " + named + " is at 0x" + Long.toHexString(address) + ", not where the section"
                        + " before it ends (0x" + Long.toHexString(next) + ")");
            }
            next = roundUp(address + (virtualSize != 0 ? virtualSize : rawSize), alignment);
            if (rawOffset != 0 && fromFile > 0) {
                if (rawOffset >= file.size()) {
                    throw new Damaged("the data of its " + named + " starts past the end of the file (the file was cut, or"
                            + " the section table is wrong)");
                }
                long end = (rawOffset & ~0x1ffL) + fromFile;
                if (end > roundUp(file.size(), 0x200)) {
                    throw new Damaged("the data of its " + named + " runs past the end of the file (the file was cut, or the"
                            + " section table is wrong)");
                }
                if (rawSize > file.size()) {
                    throw new Damaged("its " + named + " claims more data (0x" + Long.toHexString(rawSize) + " bytes) than"
                            + " the file holds");
                }
                if (rawOffset + Math.min(rawSize, pages) > file.size()) {
                    cutNotes.add("the data of its " + named + " runs past the end of the file, inside its last sector: it"
                            + " loads, with zeros there (the file was cut)");
                }
            }
            pe.sections.add(new long[] {virtualSize, address, Math.min(rawSize, Math.max(0, file.size() - rawOffset)),
                rawOffset});
            pe.sectionNames.add(name);
        }
        if (roundUp(imageSize, PAGE) < needed || imageSize == 0) {
            throw new Damaged("its SizeOfImage (0x" + Long.toHexString(imageSize) + ") is smaller than its sections need"
                    + " (0x" + Long.toHexString(needed) + ")");
        }
        long firstSection = Long.MAX_VALUE;
        for (long[] section : pe.sections) {
            if (section[VIRTUAL_SIZE] != 0 || section[RAW_SIZE] != 0) {
                firstSection = Math.min(firstSection, section[ADDRESS]);
            }
        }
        if (headersSize > imageSize || headersSize > firstSection) {
            throw new Damaged("its SizeOfHeaders (0x" + Long.toHexString(headersSize) + ") runs into its sections or past"
                    + " its image");
        }
        if (imageSize >= 1L << 31) {
            throw new Damaged("its SizeOfImage (0x" + Long.toHexString(imageSize) + ") is more than the 2 GiB an image may"
                    + " take");
        }
        String unbound = null;
        if (directoryCount < 2 && optionalSize >= fixed + 16 * 8) {
            unbound = "its NumberOfRvaAndSizes (" + directoryCount + ") leaves out its import directory: the loader binds"
                    + " none of its imports";
        } else if (pe.directory(directories, directoryCount, 1) == null
                && pe.directory(directories, directoryCount, 12) != null) {
            unbound = "it has an import address table but no import directory: the loader binds none of its imports";
        }

        Library.Exports exports;
        String exportsUnreadable = null;
        try {
            exports = pe.exports(pe.directory(directories, directoryCount, 0));
        } catch (Damaged unreadable) {
            // Only a lookup needs it: a service's is damage then, riza_ra's own a note.
            String why = unreadable.getMessage();
            exportsUnreadable = why;
            exports = wanted -> {
                throw new Damaged(why);
            };
        }
        Library library = new Library(Library.Format.PE, machine, wide ? 64 : 32, file, exports);
        library.notes.addAll(cutNotes);
        library.peCharacteristics = characteristics;
        library.importsUnbound = unbound;
        if (exportsUnreadable != null) {
            library.notes.add("its export table cannot be read (" + exportsUnreadable + "): it loads, but the JVM will not"
                    + " find its native methods in it");
        }
        pe.imports(pe.directory(directories, directoryCount, 1), library);
        long imageBase = wide ? file.u64(optional + 24) : file.u32(optional + 28);
        if ((imageBase & 0xffff) != 0) {
            throw new Damaged("its ImageBase (0x" + Long.toHexString(imageBase) + ") is not a multiple of 64 KiB");
        }
        pe.relocations(pe.directory(directories, directoryCount, 5), imageBase, imageSize);
        try {
            library.version = pe.version(pe.directory(directories, directoryCount, 2));
            library.versionUnknown = library.version == null ? "no version resource" : null;
        } catch (Damaged unreadable) {
            library.versionUnknown = "its version resource cannot be read";
        }
        return library;
    }

    /** A name as the report shows it, each byte outside printable ASCII as \\xNN. */
    static String printable(String name) {
        StringBuilder text = new StringBuilder();
        for (char c : name.toCharArray()) {
            text.append(c >= 0x20 && c < 0x7f ? String.valueOf(c) : String.format("\\x%02x", (int) c));
        }
        return text.toString();
    }

    private static String sectionName(FileWindow file, long header) {
        StringBuilder name = new StringBuilder();
        for (int i = 0; i < 8; i++) {
            name.append((char) file.u8(header + i));
        }
        return name.toString();
    }

    /** "PE 32-bit x86" as far as the headers say it, else "PE". */
    static String kind(FileWindow file) {
        try {
            long peHeader = file.u32(0x3c);
            int magic = file.u16(peHeader + 24);
            String bits = magic == 0x10b ? " 32-bit" : magic == 0x20b ? " 64-bit" : "";
            return file.u32(peHeader) == 0x4550 ? "PE" + bits + " " + machine(file.u16(peHeader + 4)) : "PE";
        } catch (Damaged unreadable) {
            return "PE";
        }
    }

    static String machine(int code) {
        switch (code) {
            case 0x14c:
                return "x86";
            case 0x8664:
                return "x86-64";
            case 0xaa64:
                return "ARM64";
            default:
                return "machine 0x" + Integer.toHexString(code);
        }
    }

    private static long roundUp(long value, long unit) {
        return (value + unit - 1) & -unit;
    }

    /** A data directory: its address and size, or null when the header has none or it is empty. */
    private long[] directory(long directories, long count, int index) {
        if (index >= count) {
            return null;
        }
        long address = file.u32(directories + 8L * index);
        long size = file.u32(directories + 8L * index + 4);
        return address == 0 ? null : new long[] {address, size};
    }

    /**
     * The file offset of [rva, rva + length) as the loader maps the image: the headers, or a
     * section's data; Damaged where it lies in neither.
     */
    private long offset(long rva, long length, String what) {
        // The sections are mapped over the headers: they come first.
        for (long[] section : sections) {
            long mapped = section[VIRTUAL_SIZE] != 0 ? Math.min(section[VIRTUAL_SIZE], section[RAW_SIZE])
                    : section[RAW_SIZE];
            if (rva >= section[ADDRESS] && rva - section[ADDRESS] + length <= mapped) {
                return section[RAW_OFFSET] + (rva - section[ADDRESS]);
            }
        }
        if (rva >= 0 && length >= 0 && rva + length <= headersSize && !inSection(rva)) {
            return rva;
        }
        throw new Damaged(what + " lies outside the data of its sections");
    }

    /** Whether rva lies in a section's pages. */
    private boolean inSection(long rva) {
        for (long[] section : sections) {
            long size = section[VIRTUAL_SIZE] != 0 ? section[VIRTUAL_SIZE] : section[RAW_SIZE];
            if (rva >= section[ADDRESS] && rva < section[ADDRESS] + size) {
                return true;
            }
        }
        return false;
    }

    /** Whether rva lies in a section's pages past the file bytes it has: zeros to the loader. */
    private boolean inZeros(long rva) {
        for (long[] section : sections) {
            long size = section[VIRTUAL_SIZE] != 0 ? section[VIRTUAL_SIZE] : section[RAW_SIZE];
            if (rva >= section[ADDRESS] + section[RAW_SIZE] && rva < section[ADDRESS] + size) {
                return true;
            }
        }
        return false;
    }

    /** The end of the file data that holds the byte at rva, to bound a string there. */
    private long endOf(long rva) {
        if (rva < headersSize && !inSection(rva)) {
            return headersSize;
        }
        for (long[] section : sections) {
            long mapped = section[VIRTUAL_SIZE] != 0 ? Math.min(section[VIRTUAL_SIZE], section[RAW_SIZE])
                    : section[RAW_SIZE];
            if (rva >= section[ADDRESS] && rva - section[ADDRESS] < mapped) {
                return section[RAW_OFFSET] + mapped;
            }
        }
        return 0;
    }

    private String string(long rva, String what) {
        String text = file.cString(offset(rva, 1, what), endOf(rva));
        if (text == null) {
            throw new Damaged(what + " has no end inside its section");
        }
        return text;
    }

    /** The import directory: descriptors up to one with no name or no thunks, as the loader reads it. */
    private void imports(long[] directory, Library library) {
        if (directory == null) {
            return;
        }
        int step = wide ? 8 : 4;
        for (long i = 0; ; i++) {
            if (i > LONGEST_WALK) {
                throw new Damaged("its import directory has no end");
            }
            long descriptor = offset(directory[0] + 20 * i, 20, "its import directory");
            long lookup = file.u32(descriptor);
            long nameRva = file.u32(descriptor + 12);
            long thunks = file.u32(descriptor + 16);
            if (nameRva == 0 || thunks == 0) {
                return;
            }
            String dll = string(nameRva, "the name of a DLL it imports from");
            if (dll.isEmpty()) {
                throw new Damaged("the name of a DLL it imports from is empty");
            }
            if (!FILE_NAME.matcher(dll).matches()) {
                throw new Damaged("it imports from " + printable(dll) + ", a name no DLL has");
            }
            List<Library.Import> names = new ArrayList<>();
            long table = lookup != 0 ? lookup : thunks;
            for (long n = 0; ; n++) {
                if (n > LONGEST_WALK) {
                    throw new Damaged("its imports from " + dll + " have no end");
                }
                long entry = file.word(offset(table + n * step, step, "its imports from " + dll), wide);
                offset(thunks + n * step, step, "its import address table for " + dll);
                if (entry == 0) {
                    break;
                }
                boolean byOrdinal = wide ? entry < 0 : (entry & 0x80000000L) != 0;
                if (byOrdinal) {
                    names.add(new Library.Import("#" + (entry & 0xffff), -1, false));
                    continue;
                }
                // The loader takes the hint/name entry's address as 32 bits, 31 of them in PE32.
                long address = entry & (wide ? 0xffffffffL : 0x7fffffffL);
                long hintName = offset(address, 2, "an import from " + dll);
                String name = string(address + 2, "the name of an import from " + dll);
                if (name.isEmpty()) {
                    throw new Damaged("an import from " + dll + " has an empty name");
                }
                if (!SYMBOL.matcher(name).matches()) {
                    throw new Damaged("it imports " + printable(name) + " from " + dll + ", a name no DLL exports");
                }
                names.add(new Library.Import(name, file.u16(hintName), false));
            }
            List<Library.Import> earlier = library.imports.get(dll);
            if (earlier != null) {
                earlier.addAll(names);
            } else {
                library.imports.put(dll, names);
            }
        }
    }

    /** The export directory, looked up as the loader does; a DLL without one exports nothing. */
    private Library.Exports exports(long[] directory) {
        if (directory == null) {
            return wanted -> false;
        }
        long at = offset(directory[0], 40, "its export directory");
        long base = file.u32(at + 16);
        long functions = file.u32(at + 20);
        long names = file.u32(at + 24);
        // Its tables are read entry by entry, as a lookup reads them.
        long functionTable = file.u32(at + 28);
        long nameTable = file.u32(at + 32);
        long ordinalTable = file.u32(at + 36);
        return wanted -> {
            long index;
            if (wanted.name.startsWith("#")) {
                index = Long.parseLong(wanted.name.substring(1)) - base;
            } else {
                long slot = -1;
                if (wanted.hint >= 0 && wanted.hint < names && wanted.name.equals(exportName(nameTable, wanted.hint))) {
                    slot = wanted.hint;
                } else {
                    for (long low = 0, high = names - 1; low <= high; ) {
                        long middle = (low + high) >>> 1;
                        int order = compare(exportName(nameTable, middle), wanted.name);
                        if (order == 0) {
                            slot = middle;
                            break;
                        }
                        if (order < 0) {
                            low = middle + 1;
                        } else {
                            high = middle - 1;
                        }
                    }
                }
                if (slot < 0) {
                    return false;
                }
                index = file.u16(offset(ordinalTable + 2 * slot, 2, "its export ordinal table"));
            }
            return index >= 0 && index < functions
                    && file.u32(offset(functionTable + 4 * index, 4, "its export address table")) != 0;
        };
    }

    private String exportName(long nameTable, long slot) {
        return string(file.u32(offset(nameTable + 4 * slot, 4, "its export name table")), "an export name");
    }

    /** strcmp's order: bytes compared unsigned. */
    private static int compare(String a, String b) {
        int length = Math.min(a.length(), b.length());
        for (int i = 0; i < length; i++) {
            if (a.charAt(i) != b.charAt(i)) {
                return a.charAt(i) - b.charAt(i);
            }
        }
        return a.length() - b.length();
    }

    /** The base relocation blocks, which the loader applies when it maps the DLL elsewhere. */
    /**
     * The base relocation blocks, which the loader applies when it maps the DLL elsewhere; each
     * address they fix must point into the image at its ImageBase, or the ImageBase is not the
     * one the code was linked for (and the code then runs with wrong addresses).
     */
    private void relocations(long[] directory, long imageBase, long imageSize) {
        if (directory == null) {
            return;
        }
        long inside = 0;
        long outside = 0;
        long end = directory[1];
        for (long at = 0, blocks = 0; at + 8 <= end; blocks++) {
            if (blocks > LONGEST_WALK) {
                throw new Damaged("its base relocations have no end");
            }
            if (inZeros(directory[0] + at)) {
                return; // the zeros of a section cut inside its last sector: no more blocks
            }
            long block = offset(directory[0] + at, 8, "its base relocations");
            long size = file.u32(block + 4);
            if (size == 0) {
                return; // the loader stops at an empty block
            }
            if (size < 8 || size > end - at || size % 2 != 0) {
                throw new Damaged("a block of its base relocations has a wrong size (" + size + ")");
            }
            for (long e = 0; e < (size - 8) / 2; e++) {
                long entry = directory[0] + at + 8 + 2 * e;
                if (inZeros(entry)) {
                    break; // zeros: padding entries, to the end of the block
                }
                int type = file.u16(offset(entry, 2, "its base relocations")) >>> 12;
                if (type != 0 && type != 1 && type != 2 && type != 3 && type != 4 && type != 10) {
                    throw new Damaged("its base relocations hold one of unknown type " + type);
                }
                if (type == 4) {
                    e++;
                }
                if (type == 3 || type == 10) {
                    long target = file.u32(block) + (file.u16(offset(entry, 2, "its base relocations")) & 0xfff);
                    int width = type == 3 ? 4 : 8;
                    if (!inZeros(target)) {
                        try {
                            long at2 = offset(target, width, "an address its base relocations fix");
                            long value = width == 4 ? file.u32(at2) : file.u64(at2);
                            if (value >= imageBase && value - imageBase <= imageSize) {
                                inside++;
                            } else {
                                outside++;
                            }
                        } catch (Damaged unmapped) {
                            outside++;
                        }
                    }
                }
            }
            at += size;
        }
        if (outside > inside) {
            throw new Damaged("the addresses its code holds are not inside its image at its ImageBase (0x"
                    + Long.toHexString(imageBase) + "): its ImageBase or its relocations are wrong");
        }
    }

    /** The FileVersion string of the version resource, or null. */
    private String version(long[] directory) {
        if (directory == null) {
            return null;
        }
        long root = offset(directory[0], 16, "its resources");
        long type = entry(directory[0], root, RT_VERSION);
        if (type < 0) {
            return null;
        }
        long name = entry(directory[0], type, -1);
        long language = name < 0 ? -1 : entry(directory[0], name, -1);
        if (language < 0) {
            return null;
        }
        long data = offset(file.u32(language), file.u32(language + 4), "its version resource");
        long size = file.u32(language + 4);
        byte[] key = "FileVersion\0".getBytes(StandardCharsets.UTF_16LE);
        for (long at = data; at + key.length <= data + size; at += 2) {
            if (matches(at, key)) {
                // The value starts at the next 32-bit boundary after the key.
                long value = data + ((at + key.length - data + 3) & ~3L);
                StringBuilder text = new StringBuilder();
                for (int c; value + 2 <= data + size && (c = file.u16(value)) != 0 && text.length() < 256; value += 2) {
                    text.append((char) c);
                }
                return text.length() == 0 ? null : text.toString();
            }
        }
        return null;
    }

    private boolean matches(long at, byte[] key) {
        for (int i = 0; i < key.length; i++) {
            if (file.u8(at + i) != (key[i] & 0xff)) {
                return false;
            }
        }
        return true;
    }

    /**
     * In the resource directory at directory (a file offset), the entry of that id (or the
     * first, for -1): the file offset of its subdirectory or data entry, or -1.
     */
    private long entry(long rootRva, long directory, int id) {
        int count = file.u16(directory + 12) + file.u16(directory + 14);
        for (int i = 0; i < count && i < LONGEST_WALK; i++) {
            long entry = directory + 16 + 8L * i;
            if (id == -1 || file.u32(entry) == id) {
                long target = rootRva + (file.u32(entry + 4) & 0x7fffffffL);
                return offset(target, 16, "its resources");
            }
        }
        return -1;
    }
}
