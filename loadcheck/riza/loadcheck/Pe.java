package riza.loadcheck;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Set;

/** Reads a PE DLL's machine, version resource, export names and import table. */
final class Pe {
    private static final int RT_VERSION = 16;

    private final Bytes file;
    private final long sectionTable;
    private final int sections;

    private Pe(Bytes file, long sectionTable, int sections) {
        this.file = file;
        this.sectionTable = sectionTable;
        this.sections = sections;
    }

    static boolean is(Bytes file) {
        return file.size() >= 0x40 && file.u16(0) == 0x5a4d && file.u32(0x3c) < file.size() - 4
                && file.u32(file.u32(0x3c)) == 0x4550;
    }

    static Library read(Bytes file) {
        long coff = file.u32(0x3c) + 4;
        String machine = machine(file.u16(coff));
        int sections = file.u16(coff + 2);
        int optionalSize = file.u16(coff + 16);
        long optional = coff + 20;
        int magic = file.u16(optional);
        if (magic != 0x10b && magic != 0x20b) {
            throw new Bytes.Malformed("an optional header of magic " + Integer.toHexString(magic));
        }
        boolean wide = magic == 0x20b;
        long directories = optional + (wide ? 112 : 96);
        Pe pe = new Pe(file, optional + optionalSize, sections);

        Set<String> exports = pe.exports(file.u32(directories));
        Map<String, List<String>> imports = pe.imports(file.u32(directories + 8), wide);
        String version = pe.version(file.u32(directories + 16));
        return new Library(Library.Format.PE, machine, wide ? 64 : 32, version, exports, imports);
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

    /** The file offset of a relative virtual address, through the section that holds it. */
    private long offset(long rva) {
        for (int i = 0; i < sections; i++) {
            long header = sectionTable + 40L * i;
            long virtualSize = file.u32(header + 8);
            long address = file.u32(header + 12);
            long rawSize = file.u32(header + 16);
            if (rva >= address && rva < address + Math.max(virtualSize, rawSize)) {
                return file.u32(header + 20) + (rva - address);
            }
        }
        throw new Bytes.Malformed("an address outside every section");
    }

    private Set<String> exports(long rva) {
        Set<String> names = Library.newExports();
        if (rva == 0) {
            return names;
        }
        long directory = offset(rva);
        long count = file.u32(directory + 24);
        long table = offset(file.u32(directory + 32));
        for (long i = 0; i < count; i++) {
            names.add(file.cString(offset(file.u32(table + 4 * i))));
        }
        return names;
    }

    private Map<String, List<String>> imports(long rva, boolean wide) {
        Map<String, List<String>> imports = Library.newImports();
        if (rva == 0) {
            return imports;
        }
        for (long descriptor = offset(rva); ; descriptor += 20) {
            long lookup = file.u32(descriptor);
            long name = file.u32(descriptor + 12);
            long thunks = file.u32(descriptor + 16);
            if (name == 0) {
                return imports;
            }
            List<String> names = new ArrayList<String>();
            int step = wide ? 8 : 4;
            for (long at = offset(lookup != 0 ? lookup : thunks); ; at += step) {
                long entry = wide ? file.bits64(at) : file.u32(at);
                if (entry == 0) {
                    break;
                }
                boolean byOrdinal = wide ? entry < 0 : (entry & 0x80000000L) != 0;
                names.add(byOrdinal ? "#" + (entry & 0xffff) : file.cString(offset(entry & 0x7fffffffL) + 2));
            }
            imports.put(file.cString(offset(name)), names);
        }
    }

    /** The FileVersion string of the version resource, or null. */
    private String version(long rva) {
        if (rva == 0) {
            return null;
        }
        long root = offset(rva);
        long type = entry(root, root, RT_VERSION);
        if (type < 0) {
            return null;
        }
        long name = entry(root, type, -1);
        long language = name < 0 ? -1 : entry(root, name, -1);
        if (language < 0) {
            return null;
        }
        long data = offset(file.u32(language));
        long size = file.u32(language + 4);
        byte[] key = "FileVersion\0".getBytes(StandardCharsets.UTF_16LE);
        for (long at = data; at + key.length <= data + size; at += 2) {
            if (matches(at, key)) {
                // The value starts at the next 32-bit boundary after the key.
                long value = data + ((at + key.length - data + 3) & ~3L);
                StringBuilder text = new StringBuilder();
                for (int c; value + 2 <= data + size && (c = file.u16(value)) != 0; value += 2) {
                    text.append((char) c);
                }
                return text.toString();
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
     * In the resource directory at directory, the entry of that id (or the first, for -1): the
     * file offset of its subdirectory or data entry, or -1.
     */
    private long entry(long root, long directory, int id) {
        int count = file.u16(directory + 12) + file.u16(directory + 14);
        for (int i = 0; i < count; i++) {
            long entry = directory + 16 + 8L * i;
            if (id == -1 || file.u32(entry) == id) {
                return root + (file.u32(entry + 4) & 0x7fffffffL);
            }
        }
        return -1;
    }
}
