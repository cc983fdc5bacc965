package riza.loadcheck;

import java.io.IOException;
import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;

/**
 * The places a platform's loader searches for a library riza_ra needs, in its order, in groups
 * that each say where they come from; and what it makes of each candidate on the way.
 */
abstract class Search {
    /** A group of places of the search path line, and why they are searched. */
    static final class Group {
        /** The directories, as the loader opens them. */
        final List<String> dirs;
        /** The same as the line shows them. */
        final List<String> shown;
        final String why;
        /** The loader cache rather than directories. */
        final boolean cache;

        Group(List<String> dirs, List<String> shown, String why, boolean cache) {
            this.dirs = dirs;
            this.shown = shown;
            this.why = why;
            this.cache = cache;
        }
    }

    /** What the search found for one name. */
    static final class Found {
        final String name;
        /** Candidates the loader passes over, each "path: why". */
        final List<String> passedOver = new ArrayList<>();
        /** Those of them this user cannot read. */
        final List<String> unreadable = new ArrayList<>();
        /** The file the loader takes, or null. */
        String path;
        /** The library read from it, when the loader can use it. */
        Library library;
        /** Why the loader stops at path (damaged, no library, a directory), or null. */
        String stops;
        /** The loader would wait at path forever (a FIFO). */
        boolean blocks;
        /**
         * What is damaged, in words that complete "damaged: ", or null. A damaged path (not only
         * no library the loader can use) is a fault, whatever a load did.
         */
        String damage;

        Found(String name) {
            this.name = name;
        }

        /** The file found is damaged: what completes "damaged: ". */
        void damaged(String what) {
            stops = "damaged: " + what;
            damage = what;
        }
    }

    final List<Group> groups = new ArrayList<>();
    /** Every library opened, closed with the search. */
    private final List<Library> opened = new ArrayList<>();

    String describe() {
        List<String> described = new ArrayList<>();
        for (Group group : groups) {
            described.add(group.cache ? group.why : String.join(", ", group.shown) + " (" + group.why + ")");
        }
        return described.isEmpty() ? "no directory" : String.join(", ", described);
    }

    /** The first directory the JVM could not decode ("dir (why)"), which the check cannot search; or null. */
    String undecodable() {
        for (Group group : groups) {
            for (String dir : group.dirs) {
                if (!Arguments.decodable(dir)) {
                    return dir + " (" + group.why + ")";
                }
            }
        }
        return null;
    }

    void add(List<String> dirs, String why) {
        add(dirs, dirs, why);
    }

    void add(List<String> dirs, List<String> shown, String why) {
        if (!dirs.isEmpty()) {
            groups.add(new Group(dirs, shown, why, false));
        }
    }

    /** Finds a library of that name as the loader would, for riza_ra. */
    abstract Found find(String name, Library riza);

    /** Reads a candidate the caller found to be a readable regular file; the search closes it. */
    Library read(Path path) throws IOException {
        FileWindow file = FileWindow.open(path);
        try {
            Library library = Library.read(file);
            opened.add(library);
            return library;
        } catch (RuntimeException failure) {
            file.close();
            throw failure;
        }
    }

    /** Reads the file the loader takes: found holds the library, or why the loader stops at it. */
    void readTaken(Found found, Path path) {
        try {
            found.library = read(path);
            if (found.library.unbindable() != null) {
                found.damaged(found.library.unbindable());
                found.library = null;
            }
        } catch (Damaged damaged) {
            found.damaged(damaged.getMessage());
        } catch (IOException | FileWindow.Unreadable unreadable) {
            found.stops = "it cannot be read: " + unreadable.getMessage();
        }
    }

    /** Opens a candidate's file for a first look; the caller closes it unless it reads it. */
    static FileWindow look(Path path) throws IOException {
        return FileWindow.open(path);
    }

    void close() {
        for (Library library : opened) {
            try {
                library.close();
            } catch (IOException ignored) {
                // Read only: nothing is lost.
            }
        }
    }

    /** The path of a candidate, or null when this system cannot name it. */
    static Path path(String candidate) {
        try {
            return Paths.get(candidate);
        } catch (InvalidPathException unnamable) {
            return null;
        }
    }

    /** The candidate's path as the loader builds it from a directory and a name. */
    static String join(String dir, String name, String separator) {
        return dir.endsWith(separator) || dir.endsWith("/") ? dir + name : dir + separator + name;
    }
}
