package riza.loadcheck;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * The default directories of glibc's loader, which it has built in: asked of the loader itself
 * ("ld.so --help", glibc 2.33 and later), else those of a Debian-like system.
 */
final class SystemDirectories {
    private static final Pattern SYSTEM_DIRECTORY = Pattern.compile("^\\s+(/\\S*) \\(system search path\\)$");

    private SystemDirectories() {
    }

    static List<String> of(Library riza, Jvm jvm) {
        Jvm.Launcher launcher = jvm.launcherFor(riza);
        String loader = launcher != null && launcher.interpreter != null ? launcher.interpreter : standardLoader(riza);
        if (loader != null && System.getProperty("os.name", "").equals("Linux")
                && FileKind.of(Paths.get(loader)) == FileKind.REGULAR) {
            List<String> asked = ask(loader);
            if (!asked.isEmpty()) {
                return asked;
            }
        }
        return debian(riza);
    }

    private static String standardLoader(Library riza) {
        switch (riza.machine) {
            case "x86-64":
                return "/lib64/ld-linux-x86-64.so.2";
            case "i386":
                return "/lib/ld-linux.so.2";
            case "AArch64":
                return "/lib/ld-linux-aarch64.so.1";
            default:
                return null;
        }
    }

    /** The "(system search path)" lines of the loader's --help, or none. */
    private static List<String> ask(String loader) {
        List<String> dirs = new ArrayList<>();
        try {
            ProcessBuilder builder = new ProcessBuilder(loader, "--help").redirectErrorStream(true);
            builder.environment().put("LC_ALL", "C");
            Process process = builder.start();
            process.getOutputStream().close();
            try (BufferedReader lines = new BufferedReader(
                    new InputStreamReader(process.getInputStream(), StandardCharsets.UTF_8))) {
                for (String line; (line = lines.readLine()) != null; ) {
                    Matcher matcher = SYSTEM_DIRECTORY.matcher(line);
                    if (matcher.matches()) {
                        String dir = matcher.group(1);
                        dirs.add(dir.length() > 1 && dir.endsWith("/") ? dir.substring(0, dir.length() - 1) : dir);
                    }
                }
            }
            if (!process.waitFor(2, TimeUnit.SECONDS)) {
                process.destroyForcibly();
                return new ArrayList<>();
            }
        } catch (IOException failure) {
            return new ArrayList<>();
        } catch (InterruptedException interrupted) {
            Thread.currentThread().interrupt();
            return new ArrayList<>();
        }
        return dirs;
    }

    private static List<String> debian(Library riza) {
        String triplet = riza.machine.equals("x86-64") ? "x86_64-linux-gnu"
                : riza.machine.equals("i386") ? "i386-linux-gnu"
                : riza.machine.equals("AArch64") ? "aarch64-linux-gnu" : null;
        List<String> dirs = new ArrayList<>();
        if (triplet != null) {
            dirs.addAll(Arrays.asList("/lib/" + triplet, "/usr/lib/" + triplet));
        }
        if (riza.bits == 64) {
            dirs.addAll(Arrays.asList("/lib64", "/usr/lib64"));
        }
        dirs.addAll(Arrays.asList("/lib", "/usr/lib"));
        return dirs;
    }
}
