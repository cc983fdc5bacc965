package riza.loadcheck;

import java.io.File;
import java.io.IOException;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Pattern;

/** The directories a platform's loader searches for riza_ra's services, in its order. */
final class Search {
    /** A directory searched, and why, as the search path line shows it. */
    private final List<String> dirs = new ArrayList<String>();
    private final List<String> described = new ArrayList<String>();
    /** On Linux the loader passes over a library of another machine and searches on. */
    private final boolean passesOver;
    private final boolean cache;

    private Search(boolean passesOver, boolean cache) {
        this.passesOver = passesOver;
        this.cache = cache;
    }

    /** What the search found for one name. */
    static final class Found {
        final List<String> passedOver = new ArrayList<String>();
        String path;
        Library library;
        String unreadable;
    }

    /** LD_LIBRARY_PATH (or the SEARCH_DIRs in its place), the loader cache, the default directories. */
    static Search linux(Library library, List<String> searchDirs) {
        Search search = new Search(true, true);
        if (!searchDirs.isEmpty()) {
            search.add(searchDirs, "SEARCH_DIR, as LD_LIBRARY_PATH");
        } else {
            search.add(split(System.getenv("LD_LIBRARY_PATH"), ":"), "LD_LIBRARY_PATH");
        }
        search.dirs.add(LoaderCache.PATH);
        search.described.add("the loader cache " + LoaderCache.PATH);
        String triplet = library.machine.equals("x86-64") ? "x86_64-linux-gnu"
                : library.machine.equals("i386") ? "i386-linux-gnu"
                : library.machine.equals("AArch64") ? "aarch64-linux-gnu" : null;
        List<String> defaults = new ArrayList<String>();
        if (triplet != null) {
            defaults.add("/lib/" + triplet);
            defaults.add("/usr/lib/" + triplet);
        }
        if (library.bits == 64) {
            defaults.add("/lib64");
            defaults.add("/usr/lib64");
        }
        defaults.add("/lib");
        defaults.add("/usr/lib");
        search.add(defaults, "the default directories");
        return search;
    }

    /**
     * The library's own directory, the system directories (only on Windows itself), PATH or the
     * SEARCH_DIRs in its place.
     */
    static Search windows(Library library, String libraryPath, List<String> searchDirs) {
        Search search = new Search(false, false);
        List<String> own = new ArrayList<String>();
        own.add(new File(libraryPath).getParent());
        search.add(own, "riza_ra's directory");
        String root = System.getenv("SystemRoot");
        if (System.getProperty("os.name", "").startsWith("Windows") && root != null) {
            List<String> system = new ArrayList<String>();
            File wow = new File(root, "SysWOW64");
            system.add(library.bits == 32 && wow.isDirectory() ? wow.getPath() : new File(root, "System32").getPath());
            system.add(new File(root, "System").getPath());
            system.add(root);
            search.add(system, "the system directories");
        }
        if (!searchDirs.isEmpty()) {
            search.add(searchDirs, "SEARCH_DIR, as PATH");
        } else if (System.getProperty("os.name", "").startsWith("Windows")) {
            search.add(split(System.getenv("PATH"), ";"), "PATH");
        }
        return search;
    }

    String describe() {
        return LoadCheck.join(described);
    }

    Found find(String name, Library wanted) {
        Found found = new Found();
        List<String> candidates = new ArrayList<String>();
        for (String dir : dirs) {
            if (cache && dir.equals(LoaderCache.PATH)) {
                candidates.addAll(LoaderCache.lookUp(name));
            } else {
                candidates.add(new File(dir, name).getPath());
            }
        }
        for (String candidate : candidates) {
            File file = new File(candidate);
            if (!file.isFile()) {
                continue;
            }
            Library library = null;
            String unreadable = null;
            try {
                Bytes bytes = Bytes.of(candidate);
                if (Elf.is(bytes)) {
                    library = Elf.read(bytes);
                } else if (Pe.is(bytes)) {
                    library = Pe.read(bytes);
                } else {
                    unreadable = "neither an ELF shared object nor a PE DLL";
                }
            } catch (IOException | Bytes.Malformed failure) {
                unreadable = failure.getMessage();
            }
            if (passesOver && library != null && !library.kind().equals(wanted.kind())) {
                found.passedOver.add(candidate + ": " + library.kind() + ", riza_ra is " + wanted.kind());
                continue;
            }
            found.path = candidate;
            found.library = library;
            found.unreadable = unreadable;
            return found;
        }
        return found;
    }

    private void add(List<String> group, String why) {
        if (group.isEmpty()) {
            return;
        }
        dirs.addAll(group);
        described.add(LoadCheck.join(group) + " (" + why + ")");
    }

    private static List<String> split(String path, String separator) {
        List<String> dirs = new ArrayList<String>();
        if (path != null) {
            for (String dir : path.split(Pattern.quote(separator))) {
                if (!dir.isEmpty()) {
                    dirs.add(dir);
                }
            }
        }
        return dirs;
    }
}
