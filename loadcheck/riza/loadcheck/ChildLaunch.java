package riza.loadcheck;

import java.io.BufferedReader;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.RandomAccessFile;
import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.net.URISyntaxException;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Deque;
import java.util.Iterator;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Loads riza_ra in a child JVM (ChildLoad) so that whatever the load does, the report goes on:
 * the child's output is read on threads of their own, its time limit holds (then the child and
 * what it started are ended, and the report says what it was loading), and a crash of it is
 * named, its crash report written to a temporary directory, never into the current one.
 */
final class ChildLaunch {
    /** The default time limit of the child's load, in seconds (riza.loadcheck.timeout changes it). */
    static final int LIMIT = 120;
    private static final int KEPT_LINES = 200;
    private static final Pattern FRAME = Pattern.compile("^#\\s+[CJVjv]\\s+\\[([^\\]+]+)(?:\\+0x[0-9a-f]+)?\\]\\s*(.*)$");
    private static final Pattern SIGNAL = Pattern.compile("^#\\s+(SIG[A-Z0-9]+|EXCEPTION_[A-Z_]+)");

    /** What the child's load came to. */
    static final class Outcome {
        /** The load succeeded. */
        boolean loaded;
        /** Else its line for the report: the UnsatisfiedLinkError, a crash, a time-out. */
        String failure;
        /** The files the load mapped (Linux). */
        final List<String> bound = new ArrayList<>();
        /** The child's own load error rather than a crash or time-out. */
        boolean linkError;
        /** No child JVM could be started at all: the check could not do its part. */
        boolean unstarted;
        /** The child JVM crashed: where, and its crash report. */
        boolean crashed;
        boolean inLoader;
        /** It crashed as it exited, the load done. */
        boolean atExit;
        String where = "";
        Path crashReport;

        /** "the child JVM crashed in the dynamic loader (SIGSEGV in ld.so) while loading FILE: ...". */
        String crash(String file) {
            return (atExit ? "the child JVM loaded it, then crashed" : "the child JVM crashed")
                    + (inLoader ? " in the dynamic loader" : "") + where
                    + (atExit ? " as it exited, in the finalizers of " : " while loading ") + file
                    + (inLoader ? ": the file is damaged" : "") + "; its crash report: " + crashReport;
        }
    }

    private ChildLaunch() {
    }

    static int limit() {
        try {
            int seconds = Integer.parseInt(System.getProperty("riza.loadcheck.timeout", String.valueOf(LIMIT)));
            return seconds > 0 ? seconds : LIMIT;
        } catch (NumberFormatException wrong) {
            return LIMIT;
        }
    }

    /**
     * Loads library in a child of jvm, with variable set to value (or inherited, for null);
     * suspect is the file to name if the loader crashes (the one the static read found damaged,
     * else the library).
     */
    static Outcome load(Jvm jvm, String library, String variable, String value, String suspect) {
        return load(jvm, library, variable, value, suspect, true);
    }

    /** The same, keeping a crash report only when asked (a probe of one file keeps none). */
    static Outcome load(Jvm jvm, String library, String variable, String value, String suspect, boolean keepReport) {
        Outcome outcome = new Outcome();
        Path scratch;
        try {
            scratch = Files.createTempDirectory("riza_ra-load-check-");
        } catch (IOException failure) {
            outcome.failure = "no child JVM could be started: no temporary directory: " + failure.getMessage();
            outcome.unstarted = true;
            return outcome;
        }
        boolean keep = false;
        Process child = null;
        Thread hook = null;
        try {
            String classPath = new File(LoadCheck.class.getProtectionDomain().getCodeSource().getLocation().toURI())
                    .getPath();
            List<String> command = new ArrayList<>();
            command.add(jvm.javaCommand());
            command.add("-XX:+IgnoreUnrecognizedVMOptions");
            command.add("-XX:ErrorFile=" + scratch.resolve("hs_err_pid%p.log"));
            command.add("-XX:-CreateCoredumpOnCrash");
            // No other option: the child's memory laid out as a plain java's, where a damaged
            // library's stray reads land alike.
            command.add("-cp");
            command.add(classPath);
            command.add(ChildLoad.class.getName());
            command.add(library);
            ProcessBuilder builder = new ProcessBuilder(command);
            if (value != null) {
                builder.environment().put(variable, value);
            }
            child = builder.start();
            final Process started = child;
            hook = new Thread(() -> end(started), "riza_ra-child-end");
            Runtime.getRuntime().addShutdownHook(hook);
            // Its standard input stays open: the child ends itself when it ends.
            Lines out = Lines.read(child.getInputStream(), "riza_ra-child-out");
            Lines err = Lines.read(child.getErrorStream(), "riza_ra-child-err");
            int seconds = limit();
            if (!child.waitFor(seconds, TimeUnit.SECONDS)) {
                String doing = whatItDoes(child, out);
                end(child);
                outcome.failure = "the child JVM did not finish loading " + library + " in " + seconds + " s"
                        + doing + ": it was ended";
                return outcome;
            }
            out.await();
            err.await();
            for (String line : out.lines()) {
                if (!line.startsWith(ChildLoad.PREFIX)) {
                    continue;
                }
                String said = line.substring(ChildLoad.PREFIX.length());
                if (said.equals("loaded")) {
                    outcome.loaded = true;
                } else if (said.startsWith("bound ")) {
                    outcome.bound.add(said.substring("bound ".length()));
                } else if (said.startsWith("error ")) {
                    outcome.failure = said.substring("error ".length());
                    outcome.linkError = true;
                }
            }
            Path report = crashReport(scratch);
            if (report != null) {
                // A crash after the load: in a library's finalizers, as any program that loads it exits.
                outcome.atExit = outcome.loaded;
                outcome.loaded = false;
                keep = keepReport;
                crash(report, outcome);
                outcome.failure = outcome.crash(suspect);
                return outcome;
            }
            if (outcome.loaded && child.exitValue() != 0) {
                outcome.loaded = false;
                outcome.failure = "the child JVM loaded it, then exited with status " + child.exitValue();
                return outcome;
            }
            if (outcome.loaded || outcome.failure != null) {
                return outcome;
            }
            int status = child.exitValue();
            List<String> stderr = err.lines();
            String last = stderr.isEmpty() ? "" : stderr.get(stderr.size() - 1).trim();
            outcome.failure = "the child JVM exited with status " + status
                    + (status > 128 && status < 160 ? " (killed by signal " + (status - 128) + ")" : "")
                    + (out.lines().contains(ChildLoad.PREFIX + "loading " + library) ? " while loading " + library : "")
                    + (last.isEmpty() ? "" : ": " + last);
            return outcome;
        } catch (IOException | URISyntaxException | SecurityException failure) {
            outcome.failure = "no child JVM could be started: " + failure;
            outcome.unstarted = true;
            return outcome;
        } catch (InterruptedException interrupted) {
            Thread.currentThread().interrupt();
            end(child);
            outcome.failure = "the check was interrupted while the child JVM was loading " + library;
            return outcome;
        } finally {
            if (hook != null) {
                try {
                    Runtime.getRuntime().removeShutdownHook(hook);
                } catch (IllegalStateException shuttingDown) {
                    // The hook runs then.
                }
            }
            if (!keep) {
                remove(scratch);
            }
        }
    }

    /** The lines of one of the child's streams, read to its end on a thread of their own, the last ones kept. */
    private static final class Lines {
        private final Deque<String> kept = new ArrayDeque<>();
        private final Thread thread;

        private Lines(InputStream in, String name) {
            thread = new Thread(() -> {
                try (BufferedReader reader = new BufferedReader(new InputStreamReader(in, StandardCharsets.UTF_8))) {
                    for (String line; (line = reader.readLine()) != null; ) {
                        synchronized (kept) {
                            // The protocol's lines stay, however much else the child prints.
                            if (kept.size() >= KEPT_LINES) {
                                Iterator<String> oldest = kept.iterator();
                                while (oldest.hasNext()) {
                                    if (!oldest.next().startsWith(ChildLoad.PREFIX)) {
                                        oldest.remove();
                                        break;
                                    }
                                }
                            }
                            if (kept.size() < 2 * KEPT_LINES) {
                                kept.add(line.length() > 4096 ? line.substring(0, 4096) : line);
                            }
                        }
                    }
                } catch (IOException closed) {
                    // The child is gone.
                }
            }, name);
            thread.setDaemon(true);
        }

        static Lines read(InputStream in, String name) {
            Lines lines = new Lines(in, name);
            lines.thread.start();
            return lines;
        }

        /** Waits a little for the rest: a process the child started may hold the stream open. */
        void await() throws InterruptedException {
            thread.join(2000);
        }

        List<String> lines() {
            synchronized (kept) {
                return new ArrayList<>(kept);
            }
        }
    }

    /** Ends the child and, where the JVM can see them (Java 9 and later), what it started. */
    private static void end(Process child) {
        if (child == null) {
            return;
        }
        List<Object> descendants = new ArrayList<>();
        try {
            Method all = Process.class.getMethod("descendants");
            Object stream = all.invoke(child);
            Iterator<?> each = ((java.util.stream.BaseStream<?, ?>) stream).iterator();
            while (each.hasNext()) {
                descendants.add(each.next());
            }
        } catch (ReflectiveOperationException | RuntimeException java8) {
            // Java 8 cannot see them.
        }
        child.destroyForcibly();
        for (Object descendant : descendants) {
            try {
                Class.forName("java.lang.ProcessHandle").getMethod("destroyForcibly").invoke(descendant);
            } catch (ReflectiveOperationException | RuntimeException gone) {
                // Ended already.
            }
        }
        try {
            child.waitFor(5, TimeUnit.SECONDS);
        } catch (InterruptedException interrupted) {
            Thread.currentThread().interrupt();
        }
    }

    /** What a child that ran out of time was doing, as far as /proc tells: ", opening FILE". */
    private static String whatItDoes(Process child, Lines out) {
        long pid = pid(child);
        if (pid <= 0 || !Jvm.onLinux()) {
            return out.lines().isEmpty() ? " (it printed nothing)" : "";
        }
        for (Path task : list(Paths.get("/proc", String.valueOf(pid), "task"))) {
            String opening = opening(pid, task);
            if (opening != null) {
                String wait = firstLine(task.resolve("wchan"));
                return ", opening " + opening + (wait != null && wait.contains("fifo") ? " (a FIFO: the loader waits"
                        + " for a writer)" : "");
            }
        }
        return "";
    }

    /** The path a thread of the child waits to open, read from /proc, or null. */
    private static String opening(long pid, Path task) {
        String syscall = firstLine(task.resolve("syscall"));
        if (syscall == null) {
            return null;
        }
        String[] fields = syscall.trim().split("\\s+");
        if (fields.length < 3) {
            return null;
        }
        int argument;
        // x86-64 open and openat, i386 open and openat.
        switch (fields[0]) {
            case "2":
            case "5":
                argument = 1;
                break;
            case "257":
            case "295":
                argument = 2;
                break;
            default:
                return null;
        }
        try (RandomAccessFile memory = new RandomAccessFile("/proc/" + pid + "/mem", "r")) {
            long address = Long.parseUnsignedLong(fields[argument].replaceFirst("^0x", ""), 16);
            memory.seek(address);
            byte[] path = new byte[4096];
            int length = 0;
            for (int b; length < path.length && (b = memory.read()) > 0; ) {
                path[length++] = (byte) b;
            }
            return length == 0 ? null : new String(path, 0, length, StandardCharsets.UTF_8);
        } catch (IOException | NumberFormatException | SecurityException unreadable) {
            return null;
        }
    }

    private static long pid(Process child) {
        try {
            return (Long) Process.class.getMethod("pid").invoke(child);
        } catch (ReflectiveOperationException | RuntimeException java8) {
            try {
                Field field = child.getClass().getDeclaredField("pid");
                field.setAccessible(true);
                return field.getInt(child);
            } catch (ReflectiveOperationException | RuntimeException unknown) {
                return -1;
            }
        }
    }

    private static List<Path> list(Path dir) {
        List<Path> entries = new ArrayList<>();
        try (DirectoryStream<Path> stream = Files.newDirectoryStream(dir)) {
            for (Path entry : stream) {
                entries.add(entry);
            }
        } catch (IOException | SecurityException unreadable) {
            // Nothing to tell.
        }
        return entries;
    }

    private static String firstLine(Path file) {
        try (BufferedReader reader = Files.newBufferedReader(file, StandardCharsets.UTF_8)) {
            return reader.readLine();
        } catch (IOException | SecurityException unreadable) {
            return null;
        }
    }

    /** The JVM's crash report in the scratch directory, or null. */
    private static Path crashReport(Path scratch) {
        for (Path entry : list(scratch)) {
            if (entry.getFileName().toString().startsWith("hs_err_pid")) {
                return entry;
            }
        }
        return null;
    }

    /** Reads where the child crashed from its crash report. */
    private static void crash(Path report, Outcome outcome) {
        String library = null;
        String function = "";
        String signal = null;
        try (BufferedReader reader = Files.newBufferedReader(report, StandardCharsets.ISO_8859_1)) {
            boolean frameNext = false;
            for (String line; (line = reader.readLine()) != null; ) {
                Matcher matcher = SIGNAL.matcher(line);
                if (signal == null && matcher.find()) {
                    signal = matcher.group(1);
                }
                if (frameNext) {
                    Matcher frame = FRAME.matcher(line);
                    if (frame.matches()) {
                        library = frame.group(1);
                        function = frame.group(2);
                    }
                    frameNext = false;
                }
                if (line.startsWith("# Problematic frame:")) {
                    frameNext = true;
                }
                if (line.startsWith("---------------")) {
                    break;
                }
            }
        } catch (IOException unreadable) {
            // Named all the same.
        }
        outcome.crashed = true;
        outcome.crashReport = report;
        outcome.inLoader = library != null && (library.startsWith("ld-linux") || library.startsWith("ld.so")
                || library.startsWith("ld-") || function.startsWith("_dl_") || library.equalsIgnoreCase("ntdll.dll"));
        outcome.where = signal != null || library != null
                ? " (" + (signal != null ? signal : "a crash") + (library != null ? " in " + library : "") + ")" : "";
    }

    private static void remove(Path dir) {
        for (Path entry : list(dir)) {
            try {
                Files.deleteIfExists(entry);
            } catch (IOException ignored) {
                // A temporary file left behind.
            }
        }
        try {
            Files.deleteIfExists(dir);
        } catch (IOException ignored) {
            // A temporary directory left behind.
        }
    }
}
