package riza.loadcheck;

import java.io.IOException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * glibc's search for a library riza_ra needs (DT_NEEDED without a slash), as it runs when the JVM
 * loads riza_ra: riza_ra's DT_RPATH and then the JVM launcher's (unless riza_ra has a
 * DT_RUNPATH), LD_LIBRARY_PATH (or the SEARCH_DIRs in its place), riza_ra's DT_RUNPATH, the
 * loader cache and the default directories (neither with DF_1_NODEFLIB). An empty entry of a
 * path is the current directory. Of each candidate the loader passes over one it cannot read
 * and one of another class or machine; it stops at any other file that is no library of its
 * machine, a directory included, and waits forever at a FIFO.
 */
final class LinuxSearch extends Search {
    private final int wantedClass;
    private final int wantedMachine;
    private final int cacheFlags;
    /** The groups of LD_LIBRARY_PATH (or the SEARCH_DIRs in its place). */
    private final List<Group> libraryPath = new ArrayList<>();

    private LinuxSearch(Library riza) {
        this.wantedClass = riza.bits == 64 ? 2 : 1;
        this.wantedMachine = Elf.machineCode(riza.machine);
        this.cacheFlags = LoaderCache.flags(riza.machine, riza.bits);
    }

    /**
     * The search for riza_ra at rizaPath (its real path, which is its $ORIGIN), with the
     * SEARCH_DIRs for LD_LIBRARY_PATH (or, with none, LD_LIBRARY_PATH itself), when the JVM
     * jvm loads it.
     */
    static LinuxSearch of(Library riza, Path rizaPath, List<String> searchDirs, Jvm jvm) {
        LinuxSearch search = new LinuxSearch(riza);
        String origin = rizaPath.getParent().toString();
        String cwd = System.getProperty("user.dir");
        if (riza.runpath == null) {
            if (riza.rpath != null) {
                search.addPath(riza.rpath, origin, cwd, "the RPATH of riza_ra");
            }
            Jvm.Launcher launcher = jvm.launcherFor(riza);
            if (launcher != null && launcher.rpath != null) {
                search.addPath(launcher.rpath, launcher.directory(), cwd, "the RPATH of " + launcher.path);
            }
        }
        int before = search.groups.size();
        if (!searchDirs.isEmpty()) {
            search.add(searchDirs, "SEARCH_DIR, as LD_LIBRARY_PATH");
        } else {
            String variable = System.getenv("LD_LIBRARY_PATH");
            // Set but empty, it names no directory (not even the current one).
            if (variable != null && !variable.isEmpty()) {
                Jvm.Launcher launcher = jvm.launcherFor(riza);
                List<String> entries = new ArrayList<>();
                // The loader splits LD_LIBRARY_PATH at colons and semicolons alike.
                Collections.addAll(entries, variable.split("[:;]", -1));
                search.addPath(entries, launcher != null ? launcher.directory() : null, cwd, "LD_LIBRARY_PATH");
            }
        }
        search.libraryPath.addAll(search.groups.subList(before, search.groups.size()));
        if (riza.runpath != null) {
            search.addPath(riza.runpath, origin, cwd, "the RUNPATH of riza_ra");
        }
        if (!riza.noDefaultLibraries) {
            search.groups.add(new Group(Collections.<String>emptyList(), Collections.<String>emptyList(),
                    "the loader cache " + LoaderCache.PATH, true));
            search.add(SystemDirectories.of(riza, jvm), "the default directories");
        }
        return search;
    }

    /** A path's entries: an empty one is the current directory, $ORIGIN the object's own. */
    private void addPath(List<String> entries, String origin, String cwd, String why) {
        List<String> dirs = new ArrayList<>();
        List<String> shown = new ArrayList<>();
        for (String entry : entries) {
            String dir = entry;
            if (origin != null) {
                dir = dir.replace("${ORIGIN}", origin).replace("$ORIGIN", origin);
            }
            if (dirs.contains(dir.isEmpty() ? cwd : dir)) {
                continue; // the loader keeps each directory of a path once
            }
            if (dir.isEmpty()) {
                dirs.add(cwd);
                shown.add(cwd + " (an empty entry: the current directory)");
            } else {
                dirs.add(dir);
                shown.add(dir);
            }
        }
        add(dirs, shown, why);
    }

    /**
     * Whether the loader takes a file of that name from LD_LIBRARY_PATH (or the SEARCH_DIRs in
     * its place), where it looks before any library's DT_RUNPATH.
     */
    boolean onLibraryPath(String name, Library riza) {
        LinuxSearch only = new LinuxSearch(riza);
        only.groups.addAll(libraryPath);
        try {
            return only.find(name, riza).path != null;
        } finally {
            only.close();
        }
    }

    @Override
    Found find(String name, Library riza) {
        Found found = new Found(name);
        for (Group group : groups) {
            List<String> candidates = new ArrayList<>();
            if (group.cache) {
                List<String> cached = LoaderCache.lookUp(name, cacheFlags);
                if (!cached.isEmpty()) {
                    candidates.add(cached.get(0));
                }
            } else {
                for (String dir : group.dirs) {
                    candidates.add(join(dir, name, "/"));
                }
            }
            for (String candidate : candidates) {
                Path path = path(candidate);
                if (path == null) {
                    continue;
                }
                FileKind kind = FileKind.of(path);
                if (kind == FileKind.MISSING) {
                    continue;
                }
                if (kind == FileKind.UNREADABLE) {
                    found.passedOver.add(candidate + ": this user cannot read it (permission denied)");
                    found.unreadable.add(candidate);
                    continue;
                }
                if (kind == FileKind.SOCKET) {
                    // The loader's open fails with another error than "no such file": it leaves this group.
                    found.passedOver.add(candidate + ": a socket, which the loader cannot open (it searches on"
                            + " after this group)");
                    break;
                }
                found.path = candidate;
                if (kind == FileKind.FIFO) {
                    found.blocks = true;
                    return found;
                }
                if (kind == FileKind.DIRECTORY) {
                    found.stops = "a directory, which the loader cannot read (cannot read file data: Is a directory)";
                    return found;
                }
                if (kind != FileKind.REGULAR) {
                    found.stops = "it is " + kind.description + ", no library";
                    return found;
                }
                Elf.Look look;
                String other;
                try (FileWindow file = look(path)) {
                    look = Elf.look(file, wantedClass, wantedMachine);
                    other = look == Elf.Look.USABLE ? null : kindOf(file);
                } catch (Damaged damaged) {
                    found.stops = "the loader's error: " + damaged.getMessage();
                    return found;
                } catch (IOException | FileWindow.Unreadable unreadable) {
                    found.stops = "it cannot be read: " + unreadable.getMessage();
                    return found;
                }
                if (other != null) {
                    found.path = null;
                    found.passedOver.add(candidate + ": " + other + ", riza_ra is " + riza.kind());
                    continue;
                }
                readTaken(found, path);
                return found;
            }
        }
        return found;
    }

    /** "ELF 32-bit i386" for a candidate passed over. */
    private static String kindOf(FileWindow file) {
        int elfClass = Elf.elfClass(file);
        String bits = elfClass == 1 ? "32-bit " : elfClass == 2 ? "64-bit " : "of class " + elfClass + ", ";
        return "ELF " + bits + Elf.machine(Elf.machineCode(file));
    }
}
