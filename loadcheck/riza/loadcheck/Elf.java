package riza.loadcheck;

import java.util.ArrayList;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Set;

/**
 * Reads an ELF shared object as glibc's loader does: the ELF header and the program headers, the
 * dynamic segment they point to (DT_NEEDED, DT_STRTAB, DT_SYMTAB, the hash tables, the
 * relocations), all through the loadable segments. Section headers are read for the version
 * string alone: the loader never reads them, so their damage is no fault.
 */
final class Elf {
    static final long MAGIC = 0x464c457fL;
    private static final int PT_LOAD = 1;
    private static final int PT_DYNAMIC = 2;
    private static final int PT_INTERP = 3;
    private static final long PAGE = 4096;

    private static final int DT_NULL = 0;
    private static final int DT_NEEDED = 1;
    private static final int DT_PLTRELSZ = 2;
    private static final int DT_HASH = 4;
    private static final int DT_STRTAB = 5;
    private static final int DT_SYMTAB = 6;
    private static final int DT_RELA = 7;
    private static final int DT_RELASZ = 8;
    private static final int DT_RELAENT = 9;
    private static final int DT_STRSZ = 10;
    private static final int DT_SONAME = 14;
    private static final int DT_RPATH = 15;
    private static final int DT_REL = 17;
    private static final int DT_RELSZ = 18;
    private static final int DT_RELENT = 19;
    private static final int DT_PLTREL = 20;
    private static final int DT_JMPREL = 23;
    private static final int DT_BIND_NOW = 24;
    private static final int DT_PLTGOT = 3;
    private static final int DT_TEXTREL = 22;
    private static final int DT_FLAGS = 30;
    private static final int DT_RUNPATH = 29;
    private static final long DT_GNU_HASH = 0x6ffffef5L;
    private static final long DT_VERSYM = 0x6ffffff0L;
    private static final long DT_FLAGS_1 = 0x6ffffffbL;
    private static final long DT_VERDEF = 0x6ffffffcL;
    private static final long DT_VERNEED = 0x6ffffffeL;
    private static final long DF_1_NODEFLIB = 0x800;

    /** No table the loader walks is this long in a real library: longer is a loop in a damaged one. */
    private static final int LONGEST_WALK = 1 << 20;

    private Elf() {
    }

    static boolean is(FileWindow file) {
        return file.size() >= 4 && file.u32(0) == MAGIC;
    }

    /** The ELF class (1 for 32-bit, 2 for 64-bit) and machine of a file, as far as it has them. */
    static int elfClass(FileWindow file) {
        return file.size() > 4 ? file.u8(4) : 0;
    }

    static int machineCode(FileWindow file) {
        return file.size() >= 20 ? file.u16(18) : -1;
    }

    /** How the loader's first look at a candidate for a needed library ends (open_verify). */
    enum Look { USABLE, OTHER_CLASS, OTHER_MACHINE }

    /**
     * Looks at a candidate the way glibc's open_verify does for a loader of that class and
     * machine: one of another class or machine is passed over; a file the loader stops at
     * throws Damaged with the loader's reason.
     */
    static Look look(FileWindow file, int wantedClass, int wantedMachine) {
        int headerSize = wantedClass == 2 ? 64 : 52;
        if (file.size() < headerSize) {
            throw new Damaged("file too short (" + file.size() + " bytes, an ELF header is " + headerSize + ")");
        }
        if (file.u32(0) != MAGIC) {
            throw new Damaged("invalid ELF header");
        }
        if (file.u8(4) != wantedClass) {
            return Look.OTHER_CLASS;
        }
        checkIdent(file);
        if (machineCode(file) != wantedMachine) {
            return Look.OTHER_MACHINE;
        }
        return Look.USABLE;
    }

    /** The rest of e_ident and e_version, which the loader requires exactly. */
    private static void checkIdent(FileWindow file) {
        if (file.u8(5) != 1) {
            throw new Damaged("ELF file data encoding not little-endian");
        }
        if (file.u8(6) != 1) {
            throw new Damaged("ELF file version ident does not match current one");
        }
        int osAbi = file.u8(7);
        int abiVersion = file.u8(8);
        if (osAbi != 0 && osAbi != 3) {
            throw new Damaged("ELF file OS ABI invalid (" + osAbi + ")");
        }
        if (abiVersion != 0 && !(osAbi == 3 && abiVersion < 4)) {
            throw new Damaged("ELF file ABI version invalid (" + abiVersion + ")");
        }
        for (int i = 9; i < 16; i++) {
            if (file.u8(i) != 0) {
                throw new Damaged("nonzero padding in e_ident");
            }
        }
        if (file.u32(20) != 1) {
            throw new Damaged("ELF file version does not match current one");
        }
    }

    /** Whether the file is a debug file as objcopy --only-keep-debug writes: a dynamic segment with no bytes. */
    static boolean isDebugFile(FileWindow file) {
        try {
            Segments segments = Segments.of(file);
            return segments.dynamic != null && segments.dynamic.fileSize == 0;
        } catch (Damaged damaged) {
            return false;
        }
    }

    static Library read(FileWindow file) {
        return read(file, false);
    }

    /**
     * Reads a library, or with executable a program (the JVM's launcher, whose DT_RPATH and
     * PT_INTERP the loader uses).
     */
    static Library read(FileWindow file, boolean executable) {
        int elfClass = elfClass(file);
        if (elfClass != 1 && elfClass != 2) {
            throw new Damaged(file.size() <= 4 ? "file too short (" + file.size() + " bytes)"
                    : "its ELF class is " + elfClass + ", neither 32- nor 64-bit");
        }
        boolean wide = elfClass == 2;
        int headerSize = wide ? 64 : 52;
        if (file.size() < headerSize) {
            throw new Damaged("file too short (" + file.size() + " bytes, an ELF header is " + headerSize + ")");
        }
        checkIdent(file);
        String machine = machine(machineCode(file));
        int type = file.u16(16);
        if (type == 2 && !executable) {
            throw new Damaged("it is an executable, which cannot be loaded as a library");
        }
        if (type != 3 && type != 2) {
            throw new Damaged("only ET_DYN and ET_EXEC can be loaded (its type is " + type + ")");
        }
        Segments segments = Segments.of(file);
        if (segments.dynamic == null || segments.dynamic.fileSize == 0) {
            throw new Damaged("object file has no dynamic section");
        }
        Dynamic dynamic = new Dynamic(file, wide, segments);
        Library library = new Library(Library.Format.ELF, machine, wide ? 64 : 32, file, dynamic);
        library.notes.addAll(segments.notes);
        dynamic.fill(library);
        if (dynamic.hashProblem() != null) {
            library.notes.add(dynamic.hashProblem() + ": it loads, but the JVM will not find its native methods in it");
        }
        if (segments.interpreter != null) {
            library.interpreter = file.cString(segments.interpreter.offset,
                    segments.interpreter.offset + segments.interpreter.fileSize);
        }
        if (!executable) {
            readVersion(file, wide, library);
        }
        return library;
    }

    static String machine(int code) {
        switch (code) {
            case 3:
                return "i386";
            case 62:
                return "x86-64";
            case 40:
                return "ARM";
            case 183:
                return "AArch64";
            default:
                return "machine " + code;
        }
    }

    /** The e_machine code of a machine name, the inverse of machine(). */
    static int machineCode(String machine) {
        switch (machine) {
            case "i386":
                return 3;
            case "x86-64":
                return 62;
            case "ARM":
                return 40;
            case "AArch64":
                return 183;
            default:
                return machine.startsWith("machine ") ? Integer.parseInt(machine.substring(8)) : -1;
        }
    }

    /** A program header's fields the loader uses. */
    static final class Segment {
        final long offset;
        final long address;
        final long fileSize;
        final long memorySize;
        /** p_flags: PF_X 1, PF_W 2, PF_R 4. */
        final long flags;

        Segment(long offset, long address, long fileSize, long memorySize, long flags) {
            this.offset = offset;
            this.address = address;
            this.fileSize = fileSize;
            this.memorySize = memorySize;
            this.flags = flags;
        }
    }

    /** The loadable segments and the dynamic one: how the loader maps addresses to the file. */
    static final class Segments {
        final List<Segment> loads = new ArrayList<>();
        Segment dynamic;
        Segment interpreter;
        /** What the loader tolerates but the file lacks. */
        final List<String> notes = new ArrayList<>();
        private FileWindow file;

        static Segments of(FileWindow file) {
            boolean wide = elfClass(file) == 2;
            long tableOffset = file.word(wide ? 32 : 28, wide);
            int entrySize = file.u16(wide ? 54 : 42);
            int count = file.u16(wide ? 56 : 44);
            if (entrySize != (wide ? 56 : 32)) {
                throw new Damaged("ELF file's phentsize not the expected size (" + entrySize + ")");
            }
            file.require(tableOffset, (long) count * entrySize, "its program header table");
            Segments segments = new Segments();
            segments.file = file;
            for (int i = 0; i < count; i++) {
                long at = tableOffset + (long) i * entrySize;
                long type = file.u32(at);
                Segment segment = wide
                        ? new Segment(file.u64(at + 8), file.u64(at + 16), file.u64(at + 32), file.u64(at + 40),
                                file.u32(at + 4))
                        : new Segment(file.u32(at + 4), file.u32(at + 8), file.u32(at + 16), file.u32(at + 20),
                                file.u32(at + 24));
                if (type == PT_LOAD) {
                    long most = wide ? 1L << 46 : 1L << 32;
                    if (segment.memorySize < 0 || segment.memorySize > most || segment.fileSize > most
                            || segment.address < 0 || segment.address > most) {
                        throw new Damaged("its loadable segment " + i + " is larger than any memory the loader can map"
                                + " for it");
                    }
                    if (((segment.address - segment.offset) & (PAGE - 1)) != 0) {
                        throw new Damaged("ELF load command address/offset not page-aligned (segment " + i + ")");
                    }
                    if (!file.holds(segment.offset, segment.fileSize)) {
                        // The kernel maps the page that holds the end of the file whole, zeros after it;
                        // a page wholly past it faults when the loader touches it.
                        long end = segment.offset + segment.fileSize;
                        if (segment.offset < 0 || segment.fileSize < 0 || end < 0
                                || end > ((file.size() + PAGE - 1) & -PAGE)) {
                            throw new Damaged("its loadable segment " + i + " runs past the end of the file (the file was"
                                    + " cut, or the segment's offset or size is wrong)");
                        }
                        long missing = end - file.size();
                        segments.notes.add("its loadable segment " + i + " runs " + missing + (missing == 1 ? " byte" : " bytes")
                                + " past the end of the file, inside its last page: it loads, with zeros there (the file"
                                + " was cut)");
                        segment = new Segment(segment.offset, segment.address, file.size() - segment.offset,
                                segment.memorySize, segment.flags);
                    }
                    segments.loads.add(segment);
                } else if (type == PT_DYNAMIC) {
                    segments.dynamic = segment;
                } else if (type == PT_INTERP && file.holds(segment.offset, segment.fileSize)) {
                    segments.interpreter = segment;
                }
            }
            if (segments.loads.isEmpty()) {
                throw new Damaged("object file has no loadable segments");
            }
            return segments;
        }

        /**
         * The file offset of [address, address + length) in the memory the loader maps: each
         * loadable segment's pages, from the file up to its file size (the rest of its page
         * too when it has no bss), zeros after it (-1). Damaged where no segment's pages lie,
         * or in a page past the end of the file, where a read faults.
         */
        long offset(long address, long length, String what) {
            if (length >= 0 && address >= 0) {
                for (Segment load : loads) {
                    long pageStart = load.address & -PAGE;
                    long fileEnd = load.memorySize > load.fileSize ? load.address + load.fileSize
                            : roundUp(load.address + load.fileSize);
                    long mapEnd = roundUp(load.address + Math.max(load.memorySize, load.fileSize));
                    if (address < pageStart || address >= mapEnd || length > mapEnd - address) {
                        continue;
                    }
                    if (address >= fileEnd) {
                        return -1;
                    }
                    long at = (load.offset & -PAGE) + (address - pageStart);
                    if (at >= roundUp(file.size())) {
                        throw new Damaged(what + " lies in a page past the end of the file");
                    }
                    return at < file.size() ? at : -1;
                }
            }
            throw new Damaged(what + " lies outside the memory the loader maps for it");
        }

        /**
         * Requires [address, address + length) in memory the loader may write as it relocates: a
         * writable loadable segment's pages (the last segment mapped over a page owns it), or any
         * segment's with text relocations, which the loader makes writable while it applies them.
         */
        void requireWritable(long address, long length, boolean textRelocations, String what) {
            Segment owner = null;
            if (length >= 0 && address >= 0) {
                for (Segment load : loads) {
                    long pageStart = load.address & -PAGE;
                    long mapEnd = roundUp(load.address + Math.max(load.memorySize, load.fileSize));
                    if (address >= pageStart && address < mapEnd && length <= mapEnd - address) {
                        owner = load;
                    }
                }
            }
            if (owner == null) {
                throw new Damaged(what + " lies outside the memory the loader maps for it");
            }
            if ((owner.flags & 2) == 0 && !textRelocations) {
                throw new Damaged(what + " lies in memory the loader maps read-only");
            }
        }

        /** The file bytes the loader maps from address on, within its segment. */
        long bytesFrom(long address) {
            for (Segment load : loads) {
                long pageStart = load.address & -PAGE;
                long fileEnd = load.memorySize > load.fileSize ? load.address + load.fileSize
                        : roundUp(load.address + load.fileSize);
                if (address >= pageStart && address < fileEnd) {
                    long at = (load.offset & -PAGE) + (address - pageStart);
                    return Math.max(0, Math.min(fileEnd - address, file.size() - at));
                }
            }
            return 0;
        }

        private static long roundUp(long value) {
            return (value + PAGE - 1) & -PAGE;
        }
    }

    /** The dynamic segment, read entry by entry to DT_NULL, and the symbol lookups it allows. */
    private static final class Dynamic implements Library.Exports {
        private final FileWindow file;
        private final boolean wide;
        private final Segments segments;
        private final int word;
        private final List<Long> neededOffsets = new ArrayList<>();
        private final long[] values = new long[36];
        private final boolean[] present = new boolean[36];
        private long gnuHash = -1;
        /** DT_VERSYM's address, or -1 (an all-ones value of a 64-bit file is present too). */
        private long versym = -1;
        private boolean hasVersym;
        private long flags1;
        private long verdef = -1;
        private long verneed = -1;

        /** DT_STRTAB's address, or -1: the loader reads its strings wherever they lie, DT_STRSZ unread. */
        private long strings = -1;
        /** Why the hash table cannot be read, or null: only a lookup needs it. */
        private String hashProblem;
        private long symbols = -1;
        private final int symbolSize;
        /** The hash table the loader uses: GNU's when the object has one, else the SysV one. */
        private long[] gnu;
        private long sysvBuckets = -1;
        private long sysvCount;

        Dynamic(FileWindow file, boolean wide, Segments segments) {
            this.file = file;
            this.wide = wide;
            this.segments = segments;
            this.word = wide ? 8 : 4;
            this.symbolSize = wide ? 24 : 16;
            Segment segment = segments.dynamic;
            long at = segments.offset(segment.address, 2L * word, "its dynamic segment");
            long available = at < 0 ? 0 : segments.bytesFrom(segment.address);
            for (long i = 0; ; i++) {
                if ((i + 1) * 2 * word > available) {
                    if (at >= 0 && i * 2 * word < available) {
                        throw new Damaged("its dynamic segment has no DT_NULL before its end");
                    }
                    break; // zeros beyond the file's bytes end it
                }
                if (i > LONGEST_WALK) {
                    throw new Damaged("its dynamic segment has no DT_NULL");
                }
                long entry = at + i * 2 * word;
                long tag = file.word(entry, wide);
                long value = file.word(entry + word, wide);
                if (tag == DT_NULL) {
                    break;
                }
                if (tag == DT_NEEDED) {
                    neededOffsets.add(value);
                } else if (tag >= 0 && tag < values.length) {
                    values[(int) tag] = value;
                    present[(int) tag] = true;
                } else if (tag == DT_GNU_HASH) {
                    gnuHash = value;
                } else if (tag == DT_VERSYM) {
                    versym = value;
                    hasVersym = true;
                } else if (tag == DT_FLAGS_1) {
                    flags1 = value;
                } else if (tag == DT_VERDEF) {
                    verdef = value;
                } else if (tag == DT_VERNEED) {
                    verneed = value;
                }
            }
            if (present[DT_STRTAB]) {
                strings = values[DT_STRTAB];
            }
            if (present[DT_SYMTAB]) {
                symbols = values[DT_SYMTAB];
            }
            hashTable();
        }

        /**
         * The hash table the loader sets up at load (its header: a damaged one stops the load)
         * and looks symbols up by (the rest: only a lookup needs it).
         */
        private void hashTable() {
            if (gnuHash != -1) {
                long at = segments.offset(gnuHash, 16, "its GNU hash table (DT_GNU_HASH)");
                long buckets = at < 0 ? 0 : file.u32(at);
                long symbolOffset = at < 0 ? 0 : file.u32(at + 4);
                long bloomWords = at < 0 ? 0 : file.u32(at + 8);
                long bloomShift = at < 0 ? 0 : file.u32(at + 12);
                long bloom = gnuHash + 16;
                long bucketTable = bloom + bloomWords * word;
                try {
                    segments.offset(bloom, bloomWords * word + buckets * 4, "its GNU hash table (DT_GNU_HASH)");
                } catch (Damaged unreadable) {
                    hashProblem = unreadable.getMessage();
                }
                gnu = new long[] {buckets, symbolOffset, bloomWords, bloomShift, bloom, bucketTable,
                    bucketTable + buckets * 4};
            } else if (present[DT_HASH]) {
                long at = segments.offset(values[DT_HASH], 8, "its hash table (DT_HASH)");
                long buckets = at < 0 ? 0 : file.u32(at);
                sysvCount = at < 0 ? 0 : file.u32(at + 4);
                try {
                    segments.offset(values[DT_HASH] + 8, (buckets + sysvCount) * 4, "its hash table (DT_HASH)");
                } catch (Damaged unreadable) {
                    hashProblem = unreadable.getMessage();
                }
                sysvBuckets = buckets;
            }
        }

        /** Why no symbol of it can be looked up, or null. */
        String hashProblem() {
            return hashProblem;
        }

        /**
         * The string at offset of the string table, read where the loader reads it: at that
         * address, which must lie in a loadable segment. DT_STRSZ, which the loader does not read,
         * is no bound; a name outside the memory is said to lie past it too when it does.
         */
        private String string(long offset, String what) {
            if (strings < 0) {
                throw new Damaged("it has no string table (DT_STRTAB) for " + what);
            }
            long address = strings + offset;
            if (!wide) {
                address &= 0xffffffffL;
            }
            long at;
            try {
                at = segments.offset(address, 1, what);
            } catch (Damaged outside) {
                if (!present[DT_STRSZ] || Long.compareUnsigned(offset, values[DT_STRSZ]) < 0) {
                    throw outside;
                }
                // "<what> lies outside its string table (N bytes) and outside the memory ...".
                throw new Damaged(what + " lies outside its string table (" + Long.toUnsignedString(values[DT_STRSZ])
                        + " bytes) and" + outside.getMessage().substring(what.length() + " lies".length()));
            }
            if (at < 0) {
                return ""; // zeros beyond the file's bytes
            }
            String text = file.cString(at, at + segments.bytesFrom(address));
            if (text == null) {
                throw new Damaged(what + " has no end inside its loadable segments");
            }
            return text;
        }

        void fill(Library library) {
            for (long offset : neededOffsets) {
                String name;
                try {
                    name = string(offset, "a DT_NEEDED name");
                } catch (Damaged outside) {
                    // Read anyway by the loader, from whatever lies there: damage, named by the caller.
                    library.neededUnreadable = outside.getMessage();
                    continue;
                }
                // An empty name is the program's own, which the loader finds loaded.
                if (!name.isEmpty()) {
                    library.needed.add(name);
                }
            }
            // The loader searches by DT_RUNPATH when there is one, else by DT_RPATH, and reads it
            // only when it searches for a library this one needs: the caller judges a bad one.
            if (present[DT_RUNPATH]) {
                try {
                    library.runpath = split(string(values[DT_RUNPATH], "its DT_RUNPATH"));
                } catch (Damaged outside) {
                    library.runpathUnreadable = outside.getMessage();
                }
            } else if (present[DT_RPATH]) {
                try {
                    library.rpath = split(string(values[DT_RPATH], "its DT_RPATH"));
                } catch (Damaged outside) {
                    library.rpathUnreadable = outside.getMessage();
                }
            }
            if (present[DT_SONAME]) {
                // The loader compares every name it looks for with it, from wherever it points,
                // as long as the process runs: outside the library, that is a read of whatever
                // lies beside it, which crashes or not by the process's layout.
                library.soname = string(values[DT_SONAME], "its DT_SONAME");
            }
            library.noDefaultLibraries = (flags1 & DF_1_NODEFLIB) != 0;
            library.imports.put("", imports());
            readVersions(library);
        }

        private static List<String> split(String path) {
            List<String> entries = new ArrayList<>();
            for (String entry : path.split(":", -1)) {
                entries.add(entry);
            }
            return entries;
        }

        /** The undefined symbols the relocations bind, each once, in their order. */
        private List<Library.Import> imports() {
            Set<Long> indices = new LinkedHashSet<>();
            boolean plt = present[DT_PLTREL] && values[DT_PLTREL] == DT_RELA;
            relocations(DT_RELA, DT_RELASZ, DT_RELAENT, true, indices);
            relocations(DT_REL, DT_RELSZ, DT_RELENT, false, indices);
            // PLT relocations bind their symbols at load only with immediate binding; else at
            // the first call, and the load reads their types alone.
            Set<Long> lazy = new LinkedHashSet<>();
            if (present[DT_JMPREL]) {
                if (present[DT_PLTREL] && values[DT_PLTREL] != DT_RELA && values[DT_PLTREL] != DT_REL) {
                    throw new Damaged("its DT_PLTREL is " + values[DT_PLTREL] + ", neither DT_REL nor DT_RELA");
                }
                table(values[DT_JMPREL], values[DT_PLTRELSZ], plt || (!present[DT_PLTREL] && wide), "its PLT relocations",
                        bindsNow() ? indices : lazy);
                // Binding lazily, the loader reads and writes the second and third words of the
                // PLT's GOT at load, for its resolver to find.
                if (!bindsNow()) {
                    if (!present[DT_PLTGOT]) {
                        throw new Damaged("it has no DT_PLTGOT for its PLT relocations");
                    }
                    segments.requireWritable(address(values[DT_PLTGOT], word), 2L * word, textRelocations(),
                            "the GOT of its PLT (DT_PLTGOT)");
                }
            }
            // Relocating, the loader reads the version of each symbol it binds from DT_VERSYM.
            if (hasVersym) {
                for (long index : indices) {
                    segments.offset(address(versym, index * 2), 2, "its symbol versions (DT_VERSYM)");
                }
            }
            List<Library.Import> imports = new ArrayList<>();
            for (long index : indices) {
                Library.Import wanted = imported(index);
                if (wanted != null) {
                    imports.add(wanted);
                }
            }
            for (long index : lazy) {
                if (indices.contains(index)) {
                    continue;
                }
                try {
                    Library.Import wanted = imported(index);
                    if (wanted != null) {
                        imports.add(wanted);
                    }
                } catch (Damaged unreadAtLoad) {
                    // Read at the first call, not at load.
                }
            }
            return imports;
        }

        /** Whether the loader makes its read-only segments writable while it relocates: DT_TEXTREL, DF_TEXTREL. */
        private boolean textRelocations() {
            return present[DT_TEXTREL] || (present[DT_FLAGS] && (values[DT_FLAGS] & 0x4) != 0);
        }

        /** Whether the loader binds every symbol at load: DF_BIND_NOW, DT_BIND_NOW, DF_1_NOW or LD_BIND_NOW. */
        private boolean bindsNow() {
            String variable = System.getenv("LD_BIND_NOW");
            return (present[DT_FLAGS] && (values[DT_FLAGS] & 0x8) != 0) || present[DT_BIND_NOW] || (flags1 & 1) != 0
                    || (variable != null && !variable.isEmpty());
        }

        /** The symbol of that index when it is undefined: an import; null for a defined one. */
        private Library.Import imported(long index) {
            long at = symbol(index, "a symbol its relocations bind");
            long nameOffset = file.u32(at);
            int info = file.u8(at + (wide ? 4 : 12));
            int section = file.u16(at + (wide ? 6 : 14));
            if (section != 0) {
                return null;
            }
            boolean weak = info >> 4 == 2;
            // The loader looks a weak one up by its name too, read from wherever it points.
            String name = string(nameOffset, "the name of a symbol it imports");
            if (name.isEmpty()) {
                if (weak) {
                    return null;
                }
                throw new Damaged("a symbol it imports has an empty name");
            }
            return new Library.Import(name, -1, weak);
        }

        private void relocations(int tableTag, int sizeTag, int entryTag, boolean rela, Set<Long> indices) {
            if (!present[tableTag]) {
                return;
            }
            int expected = rela ? 3 * word : 2 * word;
            if (present[entryTag] && values[entryTag] != expected) {
                throw new Damaged("its relocation entries are " + values[entryTag] + " bytes, not " + expected);
            }
            table(values[tableTag], present[sizeTag] ? values[sizeTag] : 0, rela, "its relocations", indices);
        }

        private void table(long address, long size, boolean rela, String what, Set<Long> indices) {
            int entry = rela ? 3 * word : 2 * word;
            if (size < 0 || size % entry != 0) {
                throw new Damaged(what + " are not a whole number of entries");
            }
            if (size / entry > LONGEST_WALK) {
                throw new Damaged(what + " are too many to be real");
            }
            long at = segments.offset(address, size, what);
            if (at < 0) {
                throw new Damaged(what + " lie in no bytes of the file");
            }
            boolean textRelocations = textRelocations();
            for (long offset = at; offset < at + size; offset += entry) {
                long info = file.word(offset + word, wide);
                long type = wide ? info & 0xffffffffL : info & 0xff;
                long index = wide ? info >>> 32 : info >>> 8;
                if (!Relocations.known(machineCode(file), type)) {
                    throw new Damaged(what + " hold a relocation of unknown type " + type + " (unexpected reloc type)");
                }
                // Each one the loader applies writes at its r_offset, 4 bytes at least.
                if (type != 0) {
                    segments.requireWritable(file.word(offset, wide), 4, textRelocations, "a place " + what + " write");
                }
                if (index != 0) {
                    indices.add(index);
                }
            }
        }

        /** An address past another, as the loader's pointer arithmetic wraps it in a 32-bit process. */
        private long address(long base, long delta) {
            return wide ? base + delta : (base + delta) & 0xffffffffL;
        }

        /** The file offset of symbol index of the symbol table. */
        private long symbol(long index, String what) {
            if (symbols < 0) {
                throw new Damaged("it has no symbol table (DT_SYMTAB) for " + what);
            }
            long at = segments.offset(symbols + index * symbolSize, symbolSize, what);
            if (at < 0) {
                throw new Damaged(what + " lies in no bytes of the file");
            }
            return at;
        }

        @Override
        public boolean has(Library.Import wanted) {
            if (hashProblem != null) {
                throw new Damaged(hashProblem);
            }
            if (gnu != null) {
                return gnuLookUp(wanted.name);
            }
            if (sysvBuckets >= 0) {
                return sysvLookUp(wanted.name);
            }
            return false; // without a hash table the loader finds no symbol in it
        }

        private boolean gnuLookUp(String name) {
            long buckets = gnu[0];
            long symbolOffset = gnu[1];
            long bloomWords = gnu[2];
            long bloomShift = gnu[3];
            if (buckets == 0) {
                return false;
            }
            if (bloomWords == 0) {
                throw new Damaged("its GNU hash table has no Bloom filter");
            }
            long hash = 5381;
            for (int i = 0; i < name.length(); i++) {
                hash = (hash * 33 + name.charAt(i)) & 0xffffffffL;
            }
            int bits = word * 8;
            long bloomAt = segments.offset(gnu[4] + ((hash / bits) & (bloomWords - 1)) * word, word, "its Bloom filter");
            long bloom = file.word(bloomAt, wide);
            if (((bloom >>> (hash % bits)) & (bloom >>> ((hash >>> (bloomShift & 31)) % bits)) & 1) == 0) {
                return false;
            }
            long bucket = file.u32(segments.offset(gnu[5] + (hash % buckets) * 4, 4, "its hash buckets"));
            if (bucket == 0) {
                return false;
            }
            for (long index = bucket, walked = 0; walked < LONGEST_WALK; index++, walked++) {
                long chainAt = segments.offset(gnu[6] + (index - symbolOffset) * 4, 4, "its hash chains");
                long chainHash = chainAt < 0 ? 0 : file.u32(chainAt);
                if (((chainHash ^ hash) >>> 1) == 0 && matches(index, name)) {
                    return true;
                }
                if ((chainHash & 1) != 0) {
                    return false;
                }
            }
            throw new Damaged("a chain of its GNU hash table has no end");
        }

        private boolean sysvLookUp(String name) {
            long hash = 0;
            for (int i = 0; i < name.length(); i++) {
                hash = ((hash << 4) + name.charAt(i)) & 0xffffffffL;
                long high = hash & 0xf0000000L;
                if (high != 0) {
                    hash ^= high >>> 24;
                }
                hash &= ~high & 0xffffffffL;
            }
            if (sysvBuckets == 0) {
                return false;
            }
            long base = values[DT_HASH] + 8;
            long index = file.u32(segments.offset(base + (hash % sysvBuckets) * 4, 4, "its hash buckets"));
            for (long walked = 0; index != 0 && walked < LONGEST_WALK; walked++) {
                if (matches(index, name)) {
                    return true;
                }
                if (index >= sysvCount) {
                    throw new Damaged("its hash chains point past their table");
                }
                index = file.u32(segments.offset(base + (sysvBuckets + index) * 4, 4, "its hash chains"));
            }
            if (index != 0) {
                throw new Damaged("a chain of its hash table has no end");
            }
            return false;
        }

        /** glibc's check_match for an unversioned reference: a defined, visible symbol of that name. */
        private boolean matches(long index, String name) {
            long at = symbol(index, "a symbol of its hash table");
            long nameOffset = file.u32(at);
            int info = file.u8(at + (wide ? 4 : 12));
            int section = file.u16(at + (wide ? 6 : 14));
            long value = wide ? file.u64(at + 8) : file.u32(at + 4);
            int type = info & 0xf;
            int binding = info >> 4;
            if ((value == 0 && section != 0xfff1 && type != 6) || section == 0) {
                return false;
            }
            if (type != 0 && type != 1 && type != 2 && type != 5 && type != 6 && type != 10) {
                return false;
            }
            // The loader compares the name before it looks at the binding, from wherever it points.
            if (!name.equals(string(nameOffset, "the name of a symbol of its hash table"))) {
                return false;
            }
            if (binding != 1 && binding != 2 && binding != 10) {
                return false;
            }
            // The loader reads DT_VERSYM in a lookup only when the library has versions of its own.
            if (hasVersym && (verneed != -1 || verdef != -1)) {
                long versionAt = segments.offset(address(versym, index * 2), 2, "its symbol versions (DT_VERSYM)");
                int version = versionAt < 0 ? 0 : file.u16(versionAt);
                if ((version & 0x7fff) >= 2 && (version & 0x8000) != 0) {
                    return false; // a hidden version, never bound to an unversioned reference
                }
            }
            return true;
        }

        /**
         * DT_VERNEED (what it needs of each library) and DT_VERDEF (what it defines), walked as
         * the loader walks them: by their next fields to a zero one, whatever DT_VERNEEDNUM,
         * DT_VERDEFNUM and each entry's count say.
         */
        private void readVersions(Library library) {
            if (verneed != -1) {
                long entry = verneed;
                for (long i = 0; ; i++) {
                    if (i >= LONGEST_WALK) {
                        throw new Damaged("its version needs (DT_VERNEED) have no end");
                    }
                    long at = segments.offset(entry, 16, "its version needs (DT_VERNEED)");
                    if (at < 0) {
                        throw new Damaged("its version needs (DT_VERNEED) lie in no bytes of the file");
                    }
                    int structure = file.u16(at);
                    if (i == 0 && structure != 1) {
                        throw new Damaged("its version needs (DT_VERNEED) are of version " + structure
                                + ", not 1 (unsupported version " + structure + " of Verneed record)");
                    }
                    String needed = string(file.u32(at + 4), "a library name of its version needs");
                    List<String> versions = new ArrayList<>();
                    long aux = entry + file.u32(at + 8);
                    for (long j = 0; ; j++) {
                        if (j >= LONGEST_WALK) {
                            throw new Damaged("its version needs (DT_VERNEED) have no end");
                        }
                        long auxAt = segments.offset(aux, 16, "its version needs (DT_VERNEED)");
                        if (auxAt < 0) {
                            throw new Damaged("its version needs (DT_VERNEED) lie in no bytes of the file");
                        }
                        boolean weak = (file.u16(auxAt + 4) & 2) != 0;
                        String version = string(file.u32(auxAt + 8), "a version name of its version needs");
                        if (!weak) {
                            versions.add(version);
                        }
                        long nextAux = file.u32(auxAt + 12);
                        if (nextAux == 0) {
                            break;
                        }
                        aux += nextAux;
                    }
                    library.versionsNeeded.put(needed, versions);
                    long next = file.u32(at + 12);
                    if (next == 0) {
                        break;
                    }
                    entry += next;
                }
            }
            if (verdef != -1) {
                List<String> defined = new ArrayList<>();
                long entry = verdef;
                for (long i = 0; i < LONGEST_WALK; i++) {
                    long at = segments.offset(entry, 20, "its version definitions (DT_VERDEF)");
                    if (at < 0) {
                        break;
                    }
                    long auxAt = segments.offset(entry + file.u32(at + 12), 8, "its version definitions (DT_VERDEF)");
                    if (auxAt >= 0) {
                        defined.add(string(file.u32(auxAt), "a version name of its version definitions"));
                    }
                    long next = file.u32(at + 16);
                    if (next == 0) {
                        break;
                    }
                    entry += next;
                }
                library.versionsDefined = defined;
            }
        }
    }

    /**
     * The version riza_ra carries in its ".comment" section, "riza_ra <version>" (the compilers
     * add theirs): read through the section headers, whose damage leaves it unknown and no more.
     */
    private static void readVersion(FileWindow file, boolean wide, Library library) {
        library.versionUnknown = "no riza_ra string in .comment";
        try {
            long table = file.word(wide ? 0x28 : 0x20, wide);
            int entrySize = file.u16(wide ? 0x3a : 0x2e);
            long count = file.u16(wide ? 0x3c : 0x30);
            long namesIndex = file.u16(wide ? 0x3e : 0x32);
            if (table == 0) {
                library.versionUnknown = "it has no section headers";
                return;
            }
            if (entrySize != (wide ? 64 : 40) || !file.holds(table, entrySize)) {
                library.versionUnknown = "its section headers cannot be read";
                return;
            }
            // Past 0xff00 sections, the count and the names' index live in the first header.
            if (count == 0) {
                count = wide ? file.u64(table + 0x20) : file.u32(table + 0x14);
            }
            if (namesIndex == 0xffff) {
                namesIndex = file.u32(table + (wide ? 0x28 : 0x18));
            }
            if (count <= 0 || count > LONGEST_WALK || !file.holds(table, count * entrySize) || namesIndex >= count) {
                library.versionUnknown = "its section headers cannot be read";
                return;
            }
            long namesHeader = table + namesIndex * entrySize;
            long names = wide ? file.u64(namesHeader + 0x18) : file.u32(namesHeader + 0x10);
            long namesSize = wide ? file.u64(namesHeader + 0x20) : file.u32(namesHeader + 0x14);
            if (!file.holds(names, namesSize)) {
                library.versionUnknown = "its section names cannot be read";
                return;
            }
            for (long i = 0; i < count; i++) {
                long header = table + i * entrySize;
                long name = file.u32(header);
                if (name >= namesSize || !file.startsWith(names + name, ".comment\0")) {
                    continue;
                }
                long offset = wide ? file.u64(header + 0x18) : file.u32(header + 0x10);
                long size = wide ? file.u64(header + 0x20) : file.u32(header + 0x14);
                if (!file.holds(offset, size)) {
                    library.versionUnknown = "its .comment section runs past the end of the file";
                    return;
                }
                for (long at = offset; at < offset + size; ) {
                    String text = file.cString(at, offset + size);
                    if (text == null) {
                        break;
                    }
                    if (text.startsWith("riza_ra ") && text.length() > "riza_ra ".length()) {
                        library.version = text.substring("riza_ra ".length());
                        library.versionUnknown = null;
                        return;
                    }
                    at += text.length() + 1;
                }
                return;
            }
        } catch (Damaged unreadable) {
            library.versionUnknown = "its section headers cannot be read";
        }
    }
}
