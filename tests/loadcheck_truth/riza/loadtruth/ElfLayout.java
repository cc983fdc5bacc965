package riza.loadtruth;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Set;

/**
 * Where the structures of an undamaged ELF shared object lie, to aim damage at them: the
 * header, the program headers, the dynamic segment, the dynamic symbols and strings, the section
 * headers. Only the tests' aim comes from this reading; the verdict comes from the loader.
 */
final class ElfLayout {
    private static final int PT_LOAD = 1;
    private static final int PT_DYNAMIC = 2;
    private static final int SHT_DYNSYM = 11;
    private static final long DT_NEEDED = 1;

    private final ByteBuffer file;
    final boolean wide;
    final long size;
    private final long phoff;
    private final int phentsize;
    private final int phnum;
    private final long shoff;
    private final int shentsize;
    private final int shnum;
    /** Program headers: {header offset, type, p_offset, p_vaddr, p_filesz}. */
    private final List<long[]> segments = new ArrayList<>();
    /** Section headers: {header offset, type, sh_offset, sh_size, sh_link}, with their names. */
    private final List<long[]> sections = new ArrayList<>();
    private final List<String> sectionNames = new ArrayList<>();

    ElfLayout(byte[] bytes) {
        file = ByteBuffer.wrap(bytes).order(ByteOrder.LITTLE_ENDIAN);
        size = bytes.length;
        wide = bytes[4] == 2;
        phoff = word(wide ? 0x20 : 0x1c);
        shoff = word(wide ? 0x28 : 0x20);
        phentsize = u16(wide ? 0x36 : 0x2a);
        phnum = u16(wide ? 0x38 : 0x2c);
        shentsize = u16(wide ? 0x3a : 0x2e);
        shnum = u16(wide ? 0x3c : 0x30);
        int shstrndx = u16(wide ? 0x3e : 0x32);
        for (int i = 0; i < phnum; i++) {
            long at = phoff + (long) i * phentsize;
            segments.add(new long[] {at, u32(at), word(at + (wide ? 8 : 4)), word(at + (wide ? 16 : 8)),
                word(at + (wide ? 32 : 16))});
        }
        for (int i = 0; i < shnum; i++) {
            long at = shoff + (long) i * shentsize;
            sections.add(new long[] {at, u32(at + 4), word(at + (wide ? 24 : 16)), word(at + (wide ? 32 : 20)),
                u32(at + (wide ? 40 : 24))});
        }
        long names = sections.get(shstrndx)[2];
        for (int i = 0; i < shnum; i++) {
            sectionNames.add(string(names + u32(sections.get(i)[0])));
        }
    }

    private long u32(long at) {
        return file.getInt((int) at) & 0xffffffffL;
    }

    private int u16(long at) {
        return file.getShort((int) at) & 0xffff;
    }

    private long word(long at) {
        return wide ? file.getLong((int) at) : u32(at);
    }

    private int wordSize() {
        return wide ? 8 : 4;
    }

    private String string(long at) {
        int end = (int) at;
        while (file.get(end) != 0) {
            end++;
        }
        return new String(file.array(), (int) at, end - (int) at, StandardCharsets.ISO_8859_1);
    }

    private long[] segment(int type) {
        return segments.stream().filter(s -> s[1] == type).findFirst().orElseThrow();
    }

    /** The file offset of an address in a loaded segment, or -1. */
    private long offsetOf(long vaddr) {
        for (long[] segment : segments) {
            if (segment[1] == PT_LOAD && vaddr >= segment[3] && vaddr < segment[3] + segment[4]) {
                return vaddr - segment[3] + segment[2];
            }
        }
        return -1;
    }

    private long[] section(String name) {
        return sections.get(sectionNames.indexOf(name));
    }

    private long[] dynsym() {
        return sections.stream().filter(s -> s[1] == SHT_DYNSYM).findFirst().orElseThrow();
    }

    private long[] dynstr() {
        return sections.get((int) dynsym()[4]);
    }

    /** The dynamic entries: {entry offset, tag, value}. */
    private List<long[]> dynamic() {
        long[] dynamic = segment(PT_DYNAMIC);
        List<long[]> entries = new ArrayList<>();
        for (long at = dynamic[2]; at < dynamic[2] + dynamic[4]; at += 2L * wordSize()) {
            long tag = word(at);
            entries.add(new long[] {at, tag, word(at + wordSize())});
            if (tag == 0) {
                break;
            }
        }
        return entries;
    }

    /** The names of the dynamic symbols, defined ones or undefined ones. */
    Set<String> symbols(boolean defined) {
        long[] dynsym = dynsym();
        int entry = wide ? 24 : 16;
        Set<String> names = new LinkedHashSet<>();
        for (long at = dynsym[2] + entry; at < dynsym[2] + dynsym[3]; at += entry) {
            int shndx = u16(at + (wide ? 6 : 14));
            if ((shndx != 0) == defined) {
                names.add(string(dynstr()[2] + u32(at)));
            }
        }
        return names;
    }

    /** The offset of a dynamic symbol's name among those given, the first in the file's order. */
    private long nameOf(Set<String> among) {
        long[] dynsym = dynsym();
        int entry = wide ? 24 : 16;
        for (long at = dynsym[2] + entry; at < dynsym[2] + dynsym[3]; at += entry) {
            long name = dynstr()[2] + u32(at);
            if (among.contains(string(name))) {
                return name;
            }
        }
        throw new IllegalStateException("no dynamic symbol of " + among);
    }

    /** The regions a loader and the check read, for the seeded flips. */
    List<long[]> regions() {
        long[] dynamic = segment(PT_DYNAMIC);
        long[] dynsym = dynsym();
        long[] dynstr = dynstr();
        return List.of(new long[] {0, wide ? 64 : 52}, new long[] {phoff, phoff + (long) phnum * phentsize},
                new long[] {dynamic[2], dynamic[2] + dynamic[4]}, new long[] {dynsym[2], dynsym[2] + dynsym[3]},
                new long[] {dynstr[2], dynstr[2] + dynstr[3]}, new long[] {shoff, shoff + (long) shnum * shentsize});
    }

    /** Cuts at each structure's start, inside it, and at its end. */
    List<Damage> truncations() {
        long[] dynamic = segment(PT_DYNAMIC);
        long[] dynsym = dynsym();
        long[] dynstr = dynstr();
        long header = wide ? 64 : 52;
        long segmentsEnd = segments.stream().filter(s -> s[1] == PT_LOAD)
                .mapToLong(s -> s[2] + s[4]).max().orElseThrow();
        long table = shoff + (long) shnum * shentsize;
        return List.of(Damage.truncate("nothing", 0), Damage.truncate("the magic", 4),
                Damage.truncate("the identification", 16), Damage.truncate("inside the ELF header", header - 1),
                Damage.truncate("the end of the ELF header", header),
                Damage.truncate("the first program header's end", phoff + phentsize),
                Damage.truncate("inside the program headers", phoff + (long) phnum * phentsize - 1),
                Damage.truncate("the start of the dynamic segment", dynamic[2]),
                Damage.truncate("inside the dynamic segment", dynamic[2] + dynamic[4] / 2),
                Damage.truncate("the start of .dynsym", dynsym[2]),
                Damage.truncate("inside .dynsym", dynsym[2] + dynsym[3] / 2),
                Damage.truncate("the start of .dynstr", dynstr[2]),
                Damage.truncate("inside .dynstr", dynstr[2] + dynstr[3] / 2),
                Damage.truncate("half the file", size / 2),
                Damage.truncate("inside the last loaded segment", segmentsEnd - 1),
                Damage.truncate("the end of the loaded segments", segmentsEnd),
                Damage.truncate("the start of the section headers", shoff),
                Damage.truncate("inside the section headers", shoff + (long) shnum * shentsize / 2),
                Damage.truncate("the last byte", Math.min(table, size) - 1));
    }

    /**
     * Each header field a loader or the check reads, one at a time, and the names it matches:
     * the first needed library's, and one of the symbols given (those riza_ra takes from its
     * services).
     */
    List<Damage> fields(Set<String> symbolsToRename) {
        List<Damage> damages = new ArrayList<>();
        int w = wordSize();
        damages.add(Damage.field("EI_CLASS", 4, 1, wide ? 1 : 2));
        damages.add(Damage.field("EI_CLASS", 4, 1, 0));
        damages.add(Damage.field("EI_DATA", 5, 1, 2));
        damages.add(Damage.field("EI_VERSION", 6, 1, 0));
        damages.add(Damage.field("EI_OSABI", 7, 1, 0x61));
        damages.add(Damage.field("e_type", 16, 2, 2));
        damages.add(Damage.field("e_type", 16, 2, 1));
        damages.add(Damage.field("e_machine", 18, 2, wide ? 3 : 62));
        damages.add(Damage.field("e_machine", 18, 2, 0));
        damages.add(Damage.field("e_version", 20, 4, 0));
        damages.addAll(Damage.fieldValues("e_phoff", wide ? 0x20 : 0x1c, w, true, size));
        damages.addAll(Damage.fieldValues("e_shoff", wide ? 0x28 : 0x20, w, true, size));
        damages.addAll(Damage.fieldValues("e_phentsize", wide ? 0x36 : 0x2a, 2, false, size));
        damages.addAll(Damage.fieldValues("e_phnum", wide ? 0x38 : 0x2c, 2, false, size));
        damages.addAll(Damage.fieldValues("e_shentsize", wide ? 0x3a : 0x2e, 2, false, size));
        damages.addAll(Damage.fieldValues("e_shnum", wide ? 0x3c : 0x30, 2, false, size));
        damages.addAll(Damage.fieldValues("e_shstrndx", wide ? 0x3e : 0x32, 2, false, size));
        damages.add(new Damage("no section headers (e_shoff, e_shnum, e_shstrndx = 0)", bytes -> {
            byte[] none = Damage.field("", wide ? 0x28 : 0x20, w, 0).apply().apply(bytes);
            none = Damage.field("", wide ? 0x3c : 0x30, 2, 0).apply().apply(none);
            return Damage.field("", wide ? 0x3e : 0x32, 2, 0).apply().apply(none);
        }));

        long[] dynamic = segment(PT_DYNAMIC);
        damages.add(Damage.field("PT_DYNAMIC p_type", dynamic[0], 4, 0));
        damages.addAll(Damage.fieldValues("PT_DYNAMIC p_offset", dynamic[0] + (wide ? 8 : 4), w, true, size));
        damages.addAll(Damage.fieldValues("PT_DYNAMIC p_vaddr", dynamic[0] + (wide ? 16 : 8), w, true, size));
        damages.addAll(Damage.fieldValues("PT_DYNAMIC p_filesz", dynamic[0] + (wide ? 32 : 16), w, true, size));
        long[] firstLoad = segment(PT_LOAD);
        damages.addAll(Damage.fieldValues("the first PT_LOAD's p_filesz", firstLoad[0] + (wide ? 32 : 16), w, true,
                size));

        List<long[]> entries = dynamic();
        damages.add(Damage.field("the first dynamic entry's tag (DT_NULL)", entries.get(0)[0], w, 0));
        boolean neededDone = false;
        for (long[] entry : entries) {
            String tag = switch ((int) entry[1]) {
                case 1 -> "DT_NEEDED";
                case 4 -> "DT_HASH";
                case 5 -> "DT_STRTAB";
                case 6 -> "DT_SYMTAB";
                case 10 -> "DT_STRSZ";
                case 11 -> "DT_SYMENT";
                case 14 -> "DT_SONAME";
                case 2 -> "DT_PLTRELSZ";
                case 3 -> "DT_PLTGOT";
                case 12 -> "DT_INIT";
                case 13 -> "DT_FINI";
                case 25 -> "DT_INIT_ARRAY";
                case 26 -> "DT_FINI_ARRAY";
                case 27 -> "DT_INIT_ARRAYSZ";
                case 28 -> "DT_FINI_ARRAYSZ";
                case 29 -> "DT_RUNPATH";
                case 7 -> "DT_RELA";
                case 8 -> "DT_RELASZ";
                case 17 -> "DT_REL";
                case 18 -> "DT_RELSZ";
                case 23 -> "DT_JMPREL";
                case 0x6ffffef5 -> "DT_GNU_HASH";
                case 0x6ffffff0 -> "DT_VERSYM";
                case 0x6ffffffc -> "DT_VERDEF";
                case 0x6ffffffe -> "DT_VERNEED";
                case 0x6fffffff -> "DT_VERNEEDNUM";
                default -> null;
            };
            if (tag == null || entry[1] == DT_NEEDED && neededDone) {
                continue;
            }
            neededDone |= entry[1] == DT_NEEDED;
            damages.addAll(Damage.fieldValues(tag + " value", entry[0] + w, w, true, size));
        }
        for (long[] entry : entries) {
            long table = offsetOf(entry[2]);
            if (entry[1] == 0x6ffffef5 && table >= 0) {
                damages.addAll(Damage.fieldValues("the GNU hash table's nbuckets", table, 4, false, size));
                damages.addAll(Damage.fieldValues("the GNU hash table's symoffset", table + 4, 4, false, size));
                damages.add(Damage.field("the GNU hash table's bloom_size", table + 8, 4, 0));
                damages.add(Damage.field("the GNU hash table's bloom_size", table + 8, 4, 0xffffffffL));
            } else if (entry[1] == 4 && table >= 0) {
                damages.addAll(Damage.fieldValues("the hash table's nbucket", table, 4, false, size));
                damages.addAll(Damage.fieldValues("the hash table's nchain", table + 4, 4, false, size));
            }
        }
        long strtab = dynstr()[2];
        entries.stream().filter(e -> e[1] == DT_NEEDED).findFirst()
                .ifPresent(needed -> damages.add(Damage.rename("the first DT_NEEDED name ("
                        + string(strtab + needed[2]) + ")", strtab + needed[2])));
        long symbol = nameOf(symbolsToRename);
        damages.add(Damage.rename("the dynamic symbol " + string(symbol), symbol));

        long[] dynsym = dynsym();
        damages.addAll(Damage.fieldValues(".dynsym sh_offset", dynsym[0] + (wide ? 24 : 16), w, true, size));
        damages.addAll(Damage.fieldValues(".dynsym sh_size", dynsym[0] + (wide ? 32 : 20), w, true, size));
        damages.add(Damage.field(".dynsym sh_link", dynsym[0] + (wide ? 40 : 24), 4, 0xffff));
        damages.add(Damage.field(".dynsym sh_entsize", dynsym[0] + (wide ? 56 : 36), w, 0));
        long[] dynstr = dynstr();
        damages.addAll(Damage.fieldValues(".dynstr sh_offset", dynstr[0] + (wide ? 24 : 16), w, true, size));
        damages.addAll(Damage.fieldValues(".dynstr sh_size", dynstr[0] + (wide ? 32 : 20), w, true, size));
        if (sectionNames.contains(".comment")) {
            damages.addAll(Damage.fieldValues(".comment sh_offset", section(".comment")[0] + (wide ? 24 : 16), w,
                    true, size));
        }
        return damages;
    }

    /**
     * The library with section headers appended until there are count of them: copies of its
     * own, .dynsym's many times over. The real count goes into the first header's sh_size, as
     * the format says for a count past 0xff00.
     */
    byte[] withSectionHeaders(byte[] bytes, int count) {
        long table = (size + 7) & ~7L;
        byte[] grown = new byte[(int) (table + (long) count * shentsize)];
        System.arraycopy(bytes, 0, grown, 0, bytes.length);
        System.arraycopy(bytes, (int) shoff, grown, (int) table, shnum * shentsize);
        for (int i = shnum; i < count; i++) {
            System.arraycopy(bytes, (int) dynsym()[0], grown, (int) (table + (long) i * shentsize), shentsize);
        }
        ByteBuffer out = ByteBuffer.wrap(grown).order(ByteOrder.LITTLE_ENDIAN);
        if (wide) {
            out.putLong(0x28, table);
            out.putLong((int) table + 32, count);
        } else {
            out.putInt(0x20, (int) table);
            out.putInt((int) table + 20, count);
        }
        out.putShort(wide ? 0x3c : 0x30, (short) 0);
        return grown;
    }
}
