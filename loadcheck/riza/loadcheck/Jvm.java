package riza.loadcheck;

import java.io.File;
import java.io.IOException;
import java.lang.reflect.Method;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Optional;

/**
 * The JVM that will load riza_ra, the running one or the one of --java-home: its machine and
 * the program that starts it (whose directory Windows searches first, and whose DT_RPATH glibc
 * searches for riza_ra's dependencies); and the archive of riza_ra for each JVM.
 */
final class Jvm {
    /** The program that starts the JVM, as the loader sees it. */
    static final class Launcher {
        final String path;
        final Library.Format format;
        final String machine;
        final int bits;
        /** Its DT_RPATH, or null when it has none or a DT_RUNPATH (which reaches no library it loads). */
        final java.util.List<String> rpath;
        /** Its PT_INTERP, the loader that runs it. */
        final String interpreter;

        Launcher(String path, Library program) {
            this.path = path;
            this.format = program.format;
            this.machine = program.machine;
            this.bits = program.bits;
            this.rpath = program.runpath == null ? program.rpath : null;
            this.interpreter = program.interpreter;
        }

        String directory() {
            String parent = new File(path).getParent();
            return parent != null ? parent : ".";
        }
    }

    /** --java-home names no JVM. */
    static final class NotAJvm extends Exception {
        private static final long serialVersionUID = 1L;

        NotAJvm(String why) {
            super(why);
        }
    }

    final String home;
    /** Named by --java-home rather than running the check. */
    final boolean named;
    /** The launcher, or null when it cannot be read. */
    final Launcher launcher;
    final boolean windows;
    final int bits;
    /** os.arch of the running JVM, or null for a named one. */
    final String osArch;

    private Jvm(String home, boolean named, Launcher launcher, boolean windows, int bits, String osArch) {
        this.home = home;
        this.named = named;
        this.launcher = launcher;
        this.windows = windows;
        this.bits = bits;
        this.osArch = osArch;
    }

    static boolean onWindows() {
        return System.getProperty("os.name", "").startsWith("Windows");
    }

    static boolean onLinux() {
        return System.getProperty("os.name", "").equals("Linux");
    }

    static Jvm running() {
        String home = System.getProperty("java.home");
        String executable = runningExecutable(home);
        Launcher launcher = executable == null ? null : launcher(executable);
        int bits;
        try {
            bits = Integer.parseInt(System.getProperty("sun.arch.data.model", ""));
        } catch (NumberFormatException unknown) {
            bits = launcher != null ? launcher.bits : 0;
        }
        return new Jvm(home, false, launcher, onWindows(), bits, System.getProperty("os.arch", ""));
    }

    /** The JVM whose home is dir: its bin/java or bin\java.exe says what it is. */
    static Jvm at(String dir) throws NotAJvm {
        for (String name : new String[] {"java", "java.exe"}) {
            Path program = Paths.get(dir, "bin", name);
            FileKind kind = FileKind.of(program);
            if (kind == FileKind.MISSING) {
                continue;
            }
            if (kind != FileKind.REGULAR) {
                throw new NotAJvm(program + " is " + kind.description);
            }
            Launcher launcher = launcher(program.toString());
            if (launcher == null) {
                throw new NotAJvm(program + " is no program of a machine the check reads");
            }
            return new Jvm(dir, true, launcher, launcher.format == Library.Format.PE, launcher.bits, null);
        }
        throw new NotAJvm("it holds no bin/java or bin\\java.exe");
    }

    /** The program that started this JVM: /proc/self/exe, else ProcessHandle (Java 9), else java.home's. */
    private static String runningExecutable(String home) {
        if (onLinux()) {
            try {
                return Files.readSymbolicLink(Paths.get("/proc/self/exe")).toString();
            } catch (IOException | UnsupportedOperationException | SecurityException unknown) {
                // Another way below.
            }
        }
        try {
            Class<?> handles = Class.forName("java.lang.ProcessHandle");
            Object current = handles.getMethod("current").invoke(null);
            Object info = handles.getMethod("info").invoke(current);
            // By the public interface: the class of info is java.base's own.
            Method command = Class.forName("java.lang.ProcessHandle$Info").getMethod("command");
            Optional<?> path = (Optional<?>) command.invoke(info);
            if (path.isPresent()) {
                return path.get().toString();
            }
        } catch (ReflectiveOperationException | RuntimeException java8) {
            // Java 8 has no ProcessHandle.
        }
        File java = new File(new File(home, "bin"), onWindows() ? "java.exe" : "java");
        return java.isFile() ? java.getPath() : null;
    }

    /** The launcher at path, by its real path: its directory is the $ORIGIN the loader uses. */
    private static Launcher launcher(String path) {
        Path program = Paths.get(path);
        if (FileKind.of(program) != FileKind.REGULAR) {
            return null;
        }
        try {
            program = program.toRealPath();
            path = program.toString();
        } catch (IOException | SecurityException unresolved) {
            // As given.
        }
        try (FileWindow file = FileWindow.open(program)) {
            Library read = Elf.is(file) ? Elf.read(file, true) : Pe.is(file) ? Pe.read(file) : null;
            return read == null ? null : new Launcher(path, read);
        } catch (IOException | Damaged | FileWindow.Unreadable unreadable) {
            return null;
        }
    }

    /** The launcher, when it is of riza_ra's format and machine: only then its loader loads riza_ra. */
    Launcher launcherFor(Library riza) {
        if (launcher == null || launcher.format != riza.format || launcher.bits != riza.bits
                || !launcher.machine.equals(riza.machine)) {
            return null;
        }
        return launcher;
    }

    /** Whether this JVM is of the system riza_ra is for. */
    boolean isFor(Library.Format format) {
        return format == Library.Format.PE ? windows : !windows && (named || onLinux());
    }

    /** Whether the check can start this JVM here, for a child load. */
    boolean runsHere() {
        return named ? (windows ? onWindows() : onLinux()) && launcher != null : true;
    }

    /** The machine of this JVM, named as the format names it. */
    String machineFor(Library.Format format) {
        if (osArch != null) {
            return machine(osArch, format);
        }
        String machine = launcher.machine;
        if (launcher.format == format) {
            return machine;
        }
        switch (machine) {
            case "i386":
                return "x86";
            case "x86":
                return "i386";
            case "AArch64":
                return "ARM64";
            case "ARM64":
                return "AArch64";
            default:
                return machine;
        }
    }

    /** "this JVM: 64-bit x86-64 (os.arch amd64)" or "the JVM at DIR: 64-bit x86-64 (DIR/bin/java)". */
    String describe(Library.Format format) {
        if (named) {
            return "the JVM at " + home + ": " + bits + "-bit " + machineFor(format) + " (" + launcher.path + ")";
        }
        return "this JVM: " + bits + "-bit " + machineFor(format) + " (os.arch " + osArch + ")";
    }

    /** The java program a child JVM of this one runs. */
    String javaCommand() {
        if (launcher != null && new File(launcher.path).getName().matches("java(\\.exe)?")) {
            return launcher.path;
        }
        return new File(new File(home, "bin"), onWindows() ? "java.exe" : "java").getPath();
    }

    /** The machine of the JVM's os.arch, named as the format names it. */
    static String machine(String osArch, Library.Format format) {
        if (osArch.equals("amd64") || osArch.equals("x86_64")) {
            return "x86-64";
        }
        if (osArch.matches("i[3-6]86|x86")) {
            return format == Library.Format.ELF ? "i386" : "x86";
        }
        if (osArch.equals("aarch64")) {
            return format == Library.Format.ELF ? "AArch64" : "ARM64";
        }
        return osArch;
    }

    /** The archive whose riza_ra a JVM of that machine loads. */
    static String archiveFor(Library.Format format, String machine) {
        String platform = format == Library.Format.ELF ? "linux-" : "windows-";
        return platform + (machine.equals("x86-64") ? "x86_64" : format == Library.Format.ELF ? "i386" : machine);
    }
}
