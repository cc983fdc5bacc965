package riza.loadtruth;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Set;

/**
 * Where the structures of an undamaged PE DLL lie, to aim damage at them: the DOS header and
 * e_lfanew, the COFF header, the optional header and its data directories, the section table,
 * each section's raw data, the import directory (riza_ra's services and operations) and the
 * export directory (a service's operations). Only the tests' aim comes from this reading.
 */
final class PeLayout {
    private static final int EXPORTS = 0;
    private static final int IMPORTS = 1;
    private static final int RESOURCES = 2;

    private final ByteBuffer file;
    final long size;
    private final long lfanew;
    private final long coff;
    private final long optional;
    private final boolean plus;
    private final int sectionCount;
    private final long sectionTable;
    /** Sections: {header offset, virtual address, virtual size, raw size, raw offset}, with names. */
    private final List<long[]> sections = new ArrayList<>();
    private final List<String> sectionNames = new ArrayList<>();

    PeLayout(byte[] bytes) {
        file = ByteBuffer.wrap(bytes).order(ByteOrder.LITTLE_ENDIAN);
        size = bytes.length;
        lfanew = u32(0x3c);
        coff = lfanew + 4;
        optional = coff + 20;
        plus = u16(optional) == 0x20b;
        sectionCount = u16(coff + 2);
        sectionTable = optional + u16(coff + 16);
        for (int i = 0; i < sectionCount; i++) {
            long at = sectionTable + 40L * i;
            sections.add(new long[] {at, u32(at + 12), u32(at + 8), u32(at + 16), u32(at + 20)});
            sectionNames.add(new String(bytes, (int) at, 8, StandardCharsets.ISO_8859_1).replace("\0", ""));
        }
    }

    private long u32(long at) {
        return file.getInt((int) at) & 0xffffffffL;
    }

    private int u16(long at) {
        return file.getShort((int) at) & 0xffff;
    }

    private String string(long at) {
        int end = (int) at;
        while (file.get(end) != 0) {
            end++;
        }
        return new String(file.array(), (int) at, end - (int) at, StandardCharsets.ISO_8859_1);
    }

    private long directory(int index) {
        return optional + (plus ? 112 : 96) + 8L * index;
    }

    /** The file offset of an address of the image, or -1. */
    private long offsetOf(long rva) {
        for (long[] section : sections) {
            if (rva >= section[1] && rva < section[1] + Math.max(section[2], section[3])) {
                return rva - section[1] + section[4];
            }
        }
        return -1;
    }

    /** Import descriptors: {descriptor offset, name offset}, with the names. */
    private List<long[]> imports() {
        List<long[]> descriptors = new ArrayList<>();
        long rva = u32(directory(IMPORTS));
        if (rva == 0) {
            return descriptors;
        }
        for (long at = offsetOf(rva); u32(at + 12) != 0; at += 20) {
            descriptors.add(new long[] {at, offsetOf(u32(at + 12))});
        }
        return descriptors;
    }

    private long[] importOf(String dll) {
        return imports().stream().filter(d -> string(d[1]).equalsIgnoreCase(dll)).findFirst().orElseThrow();
    }

    /** The offsets of the names of the operations imported by name from dll. */
    private List<Long> importNames(String dll) {
        long[] descriptor = importOf(dll);
        long thunks = offsetOf(u32(descriptor[0]) != 0 ? u32(descriptor[0]) : u32(descriptor[0] + 16));
        List<Long> names = new ArrayList<>();
        for (long at = thunks; ; at += plus ? 8 : 4) {
            long entry = plus ? file.getLong((int) at) : u32(at);
            if (entry == 0) {
                return names;
            }
            if (entry >>> (plus ? 63 : 31) == 0) {
                names.add(offsetOf(entry) + 2);
            }
        }
    }

    /** The operations imported by name from dll. */
    Set<String> importsFrom(String dll) {
        Set<String> names = new LinkedHashSet<>();
        importNames(dll).forEach(at -> names.add(string(at)));
        return names;
    }

    /** The offset of an exported name among those given. */
    private long exportName(Set<String> among) {
        long directory = offsetOf(u32(directory(EXPORTS)));
        long names = offsetOf(u32(directory + 32));
        for (long i = 0; i < u32(directory + 24); i++) {
            long name = offsetOf(u32(names + 4 * i));
            if (among.contains(string(name))) {
                return name;
            }
        }
        throw new IllegalStateException("no export of " + among);
    }

    /** The names the DLL exports. */
    Set<String> exports() {
        Set<String> names = new LinkedHashSet<>();
        if (u32(directory(EXPORTS)) == 0) {
            return names;
        }
        long directory = offsetOf(u32(directory(EXPORTS)));
        long table = offsetOf(u32(directory + 32));
        for (long i = 0; i < u32(directory + 24); i++) {
            names.add(string(offsetOf(u32(table + 4 * i))));
        }
        return names;
    }

    /** The headers, the section table, the import and export directories, for the flips. */
    List<long[]> regions() {
        List<long[]> regions = new ArrayList<>();
        regions.add(new long[] {0, 0x40});
        regions.add(new long[] {lfanew, sectionTable});
        regions.add(new long[] {sectionTable, sectionTable + 40L * sectionCount});
        for (int index : new int[] {EXPORTS, IMPORTS}) {
            long rva = u32(directory(index));
            long at = offsetOf(rva);
            if (rva != 0 && at >= 0) {
                regions.add(new long[] {at, Math.min(size, at + Math.max(u32(directory(index) + 4), 40))});
            }
        }
        return regions;
    }

    /** Cuts at each header's start and end, and at each section's raw data. */
    List<Damage> truncations() {
        List<Damage> cuts = new ArrayList<>(List.of(Damage.truncate("nothing", 0), Damage.truncate("\"MZ\"", 2),
                Damage.truncate("e_lfanew", 0x3c), Damage.truncate("the end of the DOS header", 0x40),
                Damage.truncate("the PE signature", lfanew), Damage.truncate("the COFF header", coff),
                Damage.truncate("the optional header", optional),
                Damage.truncate("inside the optional header", optional + u16(coff + 16) / 2),
                Damage.truncate("the section table", sectionTable),
                Damage.truncate("inside the section table", sectionTable + 40L * sectionCount / 2),
                Damage.truncate("the end of the section table", sectionTable + 40L * sectionCount),
                Damage.truncate("half the file", size / 2), Damage.truncate("the last byte", size - 1)));
        for (int i = 0; i < sections.size(); i++) {
            long[] section = sections.get(i);
            if (section[3] == 0) {
                continue;
            }
            String name = sectionNames.get(i);
            cuts.add(Damage.truncate("the start of " + name, section[4]));
            cuts.add(Damage.truncate("inside " + name, section[4] + section[3] / 2));
            // The last section's raw data may end the file, already cut at its last byte.
            if (section[4] + section[3] - 1 < size - 1) {
                cuts.add(Damage.truncate("the end of " + name + " less a byte", section[4] + section[3] - 1));
            }
        }
        long imports = offsetOf(u32(directory(IMPORTS)));
        if (u32(directory(IMPORTS)) != 0) {
            cuts.add(Damage.truncate("the import directory", imports));
            cuts.add(Damage.truncate("inside the import directory", imports + u32(directory(IMPORTS) + 4) / 2));
        }
        return cuts;
    }

    /**
     * Each header field the loader or the check reads, one at a time, and, for riza_ra.dll, a
     * service's import name and an operation's; for a service, one of the operations given.
     */
    List<Damage> fields(Set<String> exportsToRename) {
        List<Damage> damages = new ArrayList<>();
        damages.add(Damage.field("e_magic", 0, 2, 0));
        damages.addAll(Damage.fieldValues("e_lfanew", 0x3c, 4, true, size));
        damages.add(Damage.field("e_lfanew", 0x3c, 4, size - 4));
        damages.add(Damage.field("the PE signature", lfanew, 4, 0x4550));
        damages.add(Damage.field("Machine", coff, 2, plus ? 0x14c : 0x8664));
        damages.add(Damage.field("Machine", coff, 2, 0));
        damages.add(Damage.field("NumberOfSections", coff + 2, 2, 0));
        damages.add(Damage.field("NumberOfSections", coff + 2, 2, sectionCount + 1));
        damages.add(Damage.field("NumberOfSections", coff + 2, 2, 0xffff));
        damages.addAll(Damage.fieldValues("SizeOfOptionalHeader", coff + 16, 2, false, size));
        damages.add(Damage.field("Characteristics", coff + 18, 2, 0));
        damages.add(Damage.field("the optional header's Magic", optional, 2, plus ? 0x10b : 0x20b));
        damages.addAll(Damage.fieldValues("SizeOfImage", optional + 56, 4, false, size));
        damages.addAll(Damage.fieldValues("SizeOfHeaders", optional + 60, 4, true, size));
        damages.addAll(Damage.fieldValues("NumberOfRvaAndSizes", optional + (plus ? 108 : 92), 4, false, size));
        damages.add(Damage.field("NumberOfRvaAndSizes", optional + (plus ? 108 : 92), 4, 1));
        for (int index : new int[] {EXPORTS, IMPORTS, RESOURCES}) {
            if (u32(directory(index)) == 0) {
                continue;
            }
            String name = index == EXPORTS ? "export" : index == IMPORTS ? "import" : "resource";
            damages.addAll(Damage.fieldValues("the " + name + " directory's address", directory(index), 4, false,
                    size));
            damages.add(Damage.field("the " + name + " directory's size", directory(index) + 4, 4, 0));
        }
        for (int i = 0; i < sections.size(); i++) {
            long[] section = sections.get(i);
            String name = sectionNames.get(i);
            damages.add(Damage.field(name + " PointerToRawData", section[0] + 20, 4, 0xffffffffL));
            damages.add(Damage.field(name + " SizeOfRawData", section[0] + 16, 4, 0xffffffffL));
            damages.add(Damage.field(name + " VirtualAddress", section[0] + 12, 4, 0xffffff00L));
        }
        for (long[] descriptor : imports()) {
            String dll = string(descriptor[1]);
            damages.add(Damage.rename("the import of " + dll, descriptor[1]));
            if (!Truth.SERVICE_DLLS.contains(dll)) {
                continue;
            }
            damages.addAll(Damage.fieldValues("the import of " + dll + ": Name", descriptor[0] + 12, 4, false, size));
            damages.add(Damage.field("the import of " + dll + ": OriginalFirstThunk", descriptor[0], 4, 0));
            damages.add(Damage.field("the import of " + dll + ": OriginalFirstThunk", descriptor[0], 4,
                    0xfffffff0L));
            damages.add(Damage.field("the import of " + dll + ": FirstThunk", descriptor[0] + 16, 4, 0));
            long operation = importNames(dll).get(0);
            damages.add(Damage.rename("the operation " + string(operation) + " imported from " + dll, operation));
        }
        if (!exportsToRename.isEmpty() && u32(directory(EXPORTS)) != 0) {
            long directory = offsetOf(u32(directory(EXPORTS)));
            damages.addAll(Damage.fieldValues("NumberOfNames", directory + 24, 4, false, size));
            damages.add(Damage.field("AddressOfNames", directory + 32, 4, 0xfffffff0L));
            damages.add(Damage.field("AddressOfNameOrdinals", directory + 36, 4, 0xfffffff0L));
            damages.add(Damage.field("AddressOfFunctions", directory + 28, 4, 0xfffffff0L));
            long name = exportName(exportsToRename);
            damages.add(Damage.rename("the export " + string(name), name));
        }
        return damages;
    }

    /** A copy whose export of one of the names given is renamed: a service lacking an operation. */
    Damage lackingAnOperation(Set<String> among) {
        long name = exportName(among);
        return Damage.rename("the export " + string(name), name);
    }
}
