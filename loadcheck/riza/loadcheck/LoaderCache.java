package riza.loadcheck;

import java.io.IOException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;

/**
 * The path /etc/ld.so.cache gives for a library name and machine, as glibc's loader looks it up
 * after its path: entries of the loader's own flags, for no hardware capability.
 */
final class LoaderCache {
    static final String PATH = "/etc/ld.so.cache";
    private static final String MAGIC = "glibc-ld.so.cache1.1";
    private static final String OLD_MAGIC = "ld.so-1.7.0";

    private LoaderCache() {
    }

    /** The flags of the cache's entries for a library of that machine and class. */
    static int flags(String machine, int bits) {
        switch (machine) {
            case "x86-64":
                return 0x0303;
            case "AArch64":
                return 0x0a03;
            case "i386":
                return 0x0003;
            default:
                return bits == 64 ? -1 : 0x0003;
        }
    }

    static List<String> lookUp(String name, int flags) {
        List<String> paths = new ArrayList<>();
        Path cache = Paths.get(PATH);
        if (FileKind.of(cache) != FileKind.REGULAR) {
            return paths;
        }
        try (FileWindow file = FileWindow.open(cache)) {
            long start = 0;
            if (file.startsWith(0, OLD_MAGIC) && file.holds(0, 16)) {
                // The old table first, then the new one at the next 8-byte boundary.
                start = (16 + 12 * file.u32(12) + 7) & ~7L;
            }
            if (!file.startsWith(start, MAGIC)) {
                return paths;
            }
            long entries = file.u32(start + 20);
            for (long i = 0; i < entries; i++) {
                long entry = start + 48 + 24 * i;
                int entryFlags = (int) file.u32(entry);
                long hardware = file.u64(entry + 16);
                if ((flags != -1 && entryFlags != flags) || hardware != 0) {
                    continue;
                }
                // Offsets of the new table are from its own start.
                if (name.equals(file.cString(start + file.u32(entry + 4), file.size()))) {
                    String path = file.cString(start + file.u32(entry + 8), file.size());
                    if (path != null && !path.isEmpty()) {
                        paths.add(path);
                    }
                }
            }
        } catch (IOException | Damaged | FileWindow.Unreadable unreadable) {
            // A cache the check cannot read is one the loader would ignore as well.
        }
        return paths;
    }
}
