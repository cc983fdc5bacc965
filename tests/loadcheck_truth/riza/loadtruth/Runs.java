package riza.loadtruth;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;

/** Runs a program with a limit, its output in files (never a pipe that it could block on). */
final class Runs {
    private Runs() {
    }

    /** What a run gave: its status (-1 when it was ended at its limit), output and wall time. */
    record Outcome(int status, String stdout, String stderr, long millis, boolean ended) {
        String lastLine() {
            String text = stdout.strip();
            return text.isEmpty() ? "(nothing on stdout)" : text.substring(text.lastIndexOf('\n') + 1);
        }

        String describe() {
            return (ended ? "ended at its limit" : "exit " + status) + " after " + millis + " ms\n--- stdout\n"
                    + stdout + "--- stderr\n" + stderr;
        }
    }

    /** A run's setting: its environment changes (a null value unsets), directory and user. */
    record Setting(Map<String, String> environment, Path directory, boolean asAnotherUser) {
    }

    /**
     * Whether the tests run as root, who reads every file: an unreadable file is then tried as
     * the user nobody.
     */
    static boolean root() {
        try {
            return ((Integer) Files.getAttribute(Path.of("/proc/self"), "unix:uid")) == 0;
        } catch (IOException | UnsupportedOperationException unknown) {
            return false;
        }
    }

    /** A file's bytes as UTF-8, a damaged name printed as it came included. */
    private static String text(Path file) throws IOException {
        return new String(Files.readAllBytes(file), StandardCharsets.UTF_8);
    }

    static Outcome run(List<String> command, Setting setting, long limitMillis) throws IOException,
            InterruptedException {
        List<String> full = new ArrayList<>();
        if (setting.asAnotherUser() && root()) {
            full.addAll(List.of("setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"));
        }
        full.addAll(command);
        Path out = Files.createTempFile("riza-truth", ".out");
        Path err = Files.createTempFile("riza-truth", ".err");
        try {
            ProcessBuilder builder = new ProcessBuilder(full)
                    .redirectInput(ProcessBuilder.Redirect.from(new File("/dev/null")))
                    .redirectOutput(out.toFile())
                    .redirectError(err.toFile());
            if (setting.directory() != null) {
                builder.directory(setting.directory().toFile());
            }
            setting.environment().forEach((name, value) -> {
                if (value == null) {
                    builder.environment().remove(name);
                } else {
                    builder.environment().put(name, value);
                }
            });
            long start = System.nanoTime();
            Process process = builder.start();
            boolean ended = !process.waitFor(limitMillis, TimeUnit.MILLISECONDS);
            if (ended) {
                process.descendants().forEach(ProcessHandle::destroyForcibly);
                process.destroyForcibly();
                process.waitFor();
            }
            long millis = (System.nanoTime() - start) / 1_000_000;
            return new Outcome(ended ? -1 : process.exitValue(), text(out), text(err), millis, ended);
        } finally {
            Files.deleteIfExists(out);
            Files.deleteIfExists(err);
        }
    }
}
