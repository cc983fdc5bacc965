package riza.loadcheck;

import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Set;

/** Reads an ELF shared object's machine, version string and dynamic symbols. */
final class Elf {
    private static final int SHT_DYNSYM = 11;

    private Elf() {
    }

    static boolean is(Bytes file) {
        return file.size() >= 64 && file.u32(0) == 0x464c457fL;
    }

    static Library read(Bytes file) {
        int elfClass = file.u8(4);
        if (elfClass != 1 && elfClass != 2) {
            throw new Bytes.Malformed("an ELF class of " + elfClass);
        }
        if (file.u8(5) != 1) {
            throw new Bytes.Malformed("a big-endian ELF file, which this check does not read");
        }
        boolean wide = elfClass == 2;
        String machine = machine(file.u16(18));

        long sectionTable = wide ? file.u64(0x28) : file.u32(0x20);
        int sectionSize = file.u16(wide ? 0x3a : 0x2e);
        int sections = file.u16(wide ? 0x3c : 0x30);
        int namesIndex = file.u16(wide ? 0x3e : 0x32);
        List<long[]> headers = new ArrayList<long[]>();
        for (int i = 0; i < sections; i++) {
            headers.add(section(file, wide, sectionTable + (long) i * sectionSize));
        }

        String version = null;
        Set<String> exports = Library.newExports();
        List<String> undefined = new ArrayList<String>();
        long[] names = namesIndex < headers.size() ? headers.get(namesIndex) : null;
        for (long[] header : headers) {
            String name = names == null ? "" : file.cString(names[OFFSET] + header[NAME]);
            if (name.equals(".comment") && version == null) {
                version = versionIn(file, header);
            }
            if (header[TYPE] == SHT_DYNSYM && header[LINK] < headers.size()) {
                long strings = headers.get((int) header[LINK])[OFFSET];
                int entry = wide ? 24 : 16;
                for (long at = header[OFFSET] + entry; at + entry <= header[OFFSET] + header[SIZE]; at += entry) {
                    String symbol = file.cString(strings + file.u32(at));
                    int info = file.u8(at + (wide ? 4 : 12));
                    int index = file.u16(at + (wide ? 6 : 14));
                    int binding = info >> 4;
                    if (symbol.isEmpty() || (binding != 1 && binding != 2)) {
                        continue;
                    }
                    if (index == 0) {
                        undefined.add(symbol);
                    } else {
                        exports.add(symbol);
                    }
                }
            }
        }
        Map<String, List<String>> imports = Library.newImports();
        imports.put("", undefined);
        return new Library(Library.Format.ELF, machine, wide ? 64 : 32, version, exports, imports);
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

    private static final int NAME = 0;
    private static final int TYPE = 1;
    private static final int OFFSET = 2;
    private static final int SIZE = 3;
    private static final int LINK = 4;

    private static long[] section(Bytes file, boolean wide, long at) {
        if (wide) {
            return new long[] {file.u32(at), file.u32(at + 4), file.u64(at + 0x18), file.u64(at + 0x20),
                file.u32(at + 0x28)};
        }
        return new long[] {file.u32(at), file.u32(at + 4), file.u32(at + 0x10), file.u32(at + 0x14),
            file.u32(at + 0x18)};
    }

    /** The library's own ".comment" string, "riza_ra <version>" (the compilers add theirs). */
    private static String versionIn(Bytes file, long[] header) {
        long end = header[OFFSET] + header[SIZE];
        for (long at = header[OFFSET]; at < end; ) {
            String text = file.cString(at);
            if (text.startsWith("riza_ra ")) {
                return text.substring("riza_ra ".length());
            }
            at += text.length() + 1;
        }
        return null;
    }
}
