package riza.loadcheck;

import java.io.File;
import java.io.IOException;
import java.util.ArrayList;
import java.util.List;

/** The paths /etc/ld.so.cache gives for a library name; the loader looks there after its path. */
final class LoaderCache {
    static final String PATH = "/etc/ld.so.cache";
    private static final String MAGIC = "glibc-ld.so.cache1.1";
    private static final String OLD_MAGIC = "ld.so-1.7.0";

    private LoaderCache() {
    }

    static List<String> lookUp(String name) {
        List<String> paths = new ArrayList<String>();
        if (!new File(PATH).isFile()) {
            return paths;
        }
        try {
            Bytes cache = Bytes.of(PATH);
            long start = 0;
            if (cache.size() >= 16 && cache.cString(0).startsWith(OLD_MAGIC)) {
                // The old table first, then the new one at the next 8-byte boundary.
                start = (16 + 12 * cache.u32(12) + 7) & ~7L;
            }
            if (!cache.cString(start).startsWith(MAGIC)) {
                return paths;
            }
            long entries = cache.u32(start + 20);
            for (long i = 0; i < entries; i++) {
                long entry = start + 48 + 24 * i;
                // Offsets of the new table are from its own start.
                if (cache.cString(start + cache.u32(entry + 4)).equals(name)) {
                    paths.add(cache.cString(start + cache.u32(entry + 8)));
                }
            }
        } catch (IOException | Bytes.Malformed unreadable) {
            // A cache the check cannot read is one the loader would ignore as well.
        }
        return paths;
    }
}
