package riza.loadcheck;

import java.io.File;
import java.net.URISyntaxException;
import java.nio.charset.Charset;
import java.nio.file.InvalidPathException;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;

/**
 * The command line: [--java-home DIR] [LIBRARY [SEARCH_DIR ...]], and the jar's name as it
 * was started, for the usage line and every hint.
 */
final class Arguments {
    /** The arguments are wrong: the lines that say why, before the usage line. */
    static final class Wrong extends Exception {
        private static final long serialVersionUID = 1L;
        final List<String> lines = new ArrayList<>();

        Wrong(String... lines) {
            super(lines.length > 0 ? lines[0] : "usage");
            for (String line : lines) {
                this.lines.add(line);
            }
        }
    }

    /** The help was asked for. */
    boolean help;
    String library;
    final List<String> searchDirs = new ArrayList<>();
    String javaHome;

    private Arguments() {
    }

    static Arguments parse(String[] args) throws Wrong {
        Arguments parsed = new Arguments();
        List<String> plain = new ArrayList<>();
        boolean options = true;
        for (int i = 0; i < args.length; i++) {
            String arg = args[i];
            if (options && arg.equals("--")) {
                options = false;
            } else if (options && (arg.equals("-h") || arg.equals("--help"))) {
                parsed.help = true;
            } else if (options && (arg.equals("--java-home") || arg.startsWith("--java-home="))) {
                String dir = arg.equals("--java-home") ? (i + 1 < args.length ? args[++i] : null)
                        : arg.substring("--java-home=".length());
                if (dir == null || dir.isEmpty()) {
                    throw new Wrong("--java-home: it needs the directory of a JVM (its java.home)");
                }
                undecodable(dir);
                if (FileKind.of(Paths.get(dir)) != FileKind.DIRECTORY) {
                    throw new Wrong("--java-home " + dir + ": not a directory");
                }
                parsed.javaHome = new File(dir).getAbsolutePath();
            } else if (options && arg.startsWith("-") && arg.length() > 1) {
                undecodable(arg);
                throw new Wrong("option " + arg + ": the load check has no such option");
            } else {
                plain.add(arg);
            }
        }
        if (parsed.help) {
            return parsed;
        }
        if (!plain.isEmpty()) {
            parsed.library = plain.get(0);
            if (parsed.library.isEmpty()) {
                throw new Wrong("LIBRARY: an empty argument names no file");
            }
        }
        for (String dir : plain.subList(Math.min(1, plain.size()), plain.size())) {
            undecodable(dir);
            if (dir.isEmpty() || FileKind.of(Paths.get(dir)) != FileKind.DIRECTORY) {
                throw new Wrong("SEARCH_DIR " + (dir.isEmpty() ? "(an empty argument)" : dir) + ": not a directory");
            }
            parsed.searchDirs.add(new File(dir).getAbsolutePath());
        }
        return parsed;
    }

    /**
     * An argument the JVM could not decode: it read the command line in sun.jnu.encoding, whose
     * characters do not cover the bytes given, and no file of that name can be opened.
     */
    private static void undecodable(String arg) throws Wrong {
        if (!decodable(arg)) {
            throw new Wrong(undecodableLine(arg));
        }
    }

    static boolean decodable(String text) {
        if (text.indexOf('\ufffd') >= 0) {
            return false;
        }
        try {
            Paths.get(text);
            return true;
        } catch (InvalidPathException unmappable) {
            return false;
        }
    }

    static String encoding() {
        return System.getProperty("sun.jnu.encoding", Charset.defaultCharset().name());
    }

    static String undecodableLine(String arg) {
        return "the argument " + arg + " could not be decoded: this JVM reads arguments and file names in " + encoding()
                + " (sun.jnu.encoding), which lacks some of its characters";
    }

    /** The fix for a name the JVM cannot decode: the same JVM cannot open it either. */
    static String utf8Fix() {
        return "run java in a UTF-8 locale (for instance LC_ALL=C.UTF-8 java -jar " + jar() + " ...): in the "
                + encoding() + " of this one, no JVM can open the file of that name";
    }

    static String usage() {
        return "usage: java -jar " + jar() + " [--java-home DIR] [LIBRARY [SEARCH_DIR ...]]";
    }

    /**
     * The jar as it was started: the path given to java -jar (sun.java.command) when it names this
     * jar, else the jar's own path; the class directory when the check runs from one.
     */
    static String jar() {
        File self;
        try {
            self = new File(LoadCheck.class.getProtectionDomain().getCodeSource().getLocation().toURI());
        } catch (URISyntaxException | RuntimeException unknown) {
            return "riza_ra-<version>.jar";
        }
        if (self.isDirectory()) {
            return "-cp " + self.getPath() + " " + LoadCheck.class.getName();
        }
        String command = System.getProperty("sun.java.command", "");
        for (int end = command.indexOf(' '); ; end = command.indexOf(' ', end + 1)) {
            String given = end < 0 ? command : command.substring(0, end);
            if (!given.isEmpty() && sameFile(new File(given), self)) {
                return given.contains(" ") ? "'" + given + "'" : given;
            }
            if (end < 0) {
                break;
            }
        }
        return self.getPath();
    }

    private static boolean sameFile(File a, File b) {
        try {
            return a.getCanonicalFile().equals(b.getCanonicalFile());
        } catch (java.io.IOException | SecurityException unknown) {
            return a.getAbsoluteFile().equals(b.getAbsoluteFile());
        }
    }
}
