package riza.loadcheck;

import java.io.BufferedReader;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.LinkedHashSet;
import java.util.Set;

/**
 * Run in a child JVM: loads the library by its path, as System.loadLibrary would once it found
 * it, and says so in lines that start with PREFIX: "loading PATH", then "bound FILE" for each
 * file the load mapped (Linux: from /proc/self/maps) and "loaded", or "error" and the error.
 * Nothing of the library is called. When the check that started it goes away (its standard
 * input ends), the child ends itself, even while the loader is stuck.
 */
public final class ChildLoad {
    static final String PREFIX = "riza_ra-child: ";

    private ChildLoad() {
    }

    public static void main(String[] args) {
        watchTheCheck();
        Set<String> before = mapped();
        System.out.println(PREFIX + "loading " + args[0]);
        System.out.flush();
        try {
            System.load(args[0]);
        } catch (UnsatisfiedLinkError error) {
            System.out.println(PREFIX + "error " + error);
            System.out.flush();
            System.exit(1);
        }
        Set<String> after = mapped();
        after.removeAll(before);
        for (String file : after) {
            System.out.println(PREFIX + "bound " + file);
        }
        System.out.println(PREFIX + "loaded");
        System.out.flush();
        System.exit(0);
    }

    /** The files mapped into this process, by path (Linux; none elsewhere). */
    private static Set<String> mapped() {
        Set<String> files = new LinkedHashSet<>();
        try (BufferedReader maps = new BufferedReader(new InputStreamReader(
                new FileInputStream("/proc/self/maps"), StandardCharsets.UTF_8))) {
            for (String line; (line = maps.readLine()) != null; ) {
                int slash = line.indexOf(" /");
                if (slash > 0 && !line.endsWith(" (deleted)")) {
                    files.add(line.substring(slash + 1));
                }
            }
        } catch (IOException notLinux) {
            // No maps: the check compares nothing.
        }
        return files;
    }

    /**
     * A thread that ends this JVM once standard input ends, the check having exited or been
     * killed. The loader may hold its lock forever (a FIFO), and exit() would wait for that
     * lock: on Linux the JVM is killed with kill -9, whose start is tried first, so that nothing
     * it needs is looked up while the loader's lock is held.
     */
    private static void watchTheCheck() {
        String pid = null;
        try {
            pid = Files.readSymbolicLink(Paths.get("/proc/self")).toString();
            new ProcessBuilder("kill", "-0", pid).start().waitFor();
        } catch (IOException | UnsupportedOperationException | SecurityException noKill) {
            pid = null;
        } catch (InterruptedException interrupted) {
            Thread.currentThread().interrupt();
        }
        final String self = pid;
        Thread watch = new Thread(() -> {
            try {
                InputStream in = System.in;
                byte[] ignored = new byte[256];
                while (in.read(ignored) >= 0) {
                    continue;
                }
            } catch (IOException gone) {
                // The same as its end.
            }
            if (self != null) {
                try {
                    new ProcessBuilder("kill", "-9", self).start();
                    Thread.sleep(5000);
                } catch (IOException | InterruptedException failed) {
                    // Halt below.
                }
            }
            Runtime.getRuntime().halt(3);
        }, "riza_ra-check-watch");
        watch.setDaemon(true);
        watch.start();
    }
}
