package riza.loadcheck;

import java.io.File;
import java.io.IOException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;

/**
 * The JVM against riza_ra, and a real load in a child JVM of it: its line, the crash or hang it
 * meets and the file to blame, and the files its loader bound against what the search found.
 */
final class JvmCheck {
    private final Report report;
    private final Jvm jvm;
    private final Library riza;
    private final String rizaPath;
    private final List<String> searchDirs;
    /** What each library riza_ra needs was found as, by name. */
    private final Map<String, Search.Found> found;
    /** A file at which the loader would wait forever: no child load then. */
    private final String blocker;
    /** The file to name if the child's loader crashes, or null to find it. */
    private String suspect;

    JvmCheck(Report report, Jvm jvm, Library riza, String rizaPath, List<String> searchDirs,
            Map<String, Search.Found> found, String blocker, String suspect) {
        this.report = report;
        this.jvm = jvm;
        this.riza = riza;
        this.rizaPath = rizaPath;
        this.searchDirs = searchDirs;
        this.found = found;
        this.blocker = blocker;
        this.suspect = suspect;
    }

    /**
     * What a read without a load cannot tell: a DLL's imports from Windows' own DLLs and its C
     * runtime are bound against exports that only a Windows system holds.
     */
    private static String unchecked(Library.Format format) {
        return format == Library.Format.PE
                ? "; what it and its services import from Windows' own DLLs and the C runtime is not checked"
                : "";
    }

    /** Whether the JVM can load the library, and a real load in a child JVM; a status when the check cannot finish. */
    Integer check() {
        Library.Format format = riza.format;
        if (!jvm.isFor(format)) {
            String system = format == Library.Format.PE ? "Windows" : "Linux";
            String on = jvm.named ? (jvm.windows ? "Windows" : "Linux") : System.getProperty("os.name");
            report.line((jvm.named ? "the JVM at " + jvm.home : "this JVM") + ": on " + on + ", not " + system
                    + ": riza_ra was read as a file, not loaded" + unchecked(format));
            if (jvm.named) {
                report.fix(Report.Weight.JVM, "name a " + system + " JVM with --java-home, or take riza_ra from the "
                        + Jvm.archiveFor(jvm.windows ? Library.Format.PE : Library.Format.ELF,
                                jvm.machineFor(jvm.windows ? Library.Format.PE : Library.Format.ELF)) + " archive");
            }
            return null;
        }
        String machine = jvm.machineFor(format);
        String described = jvm.describe(format);
        if (machine.equals(riza.machine) && jvm.bits == riza.bits) {
            report.line(described + ": can load riza_ra");
        } else {
            report.line(described + ": cannot load a " + riza.bits + "-bit " + riza.machine + " library");
            report.fix(Report.Weight.JVM, "run a " + riza.bits + "-bit " + riza.machine + " JVM, or take riza_ra from the "
                    + Jvm.archiveFor(format, machine) + " archive");
        }
        if (!jvm.runsHere()) {
            report.line(described + ": not on this system: riza_ra was read as a file, not loaded" + unchecked(format));
            return null;
        }
        String variable = format == Library.Format.PE ? "PATH" : "LD_LIBRARY_PATH";
        String value = searchDirs.isEmpty() ? null
                : String.join(format == Library.Format.PE ? ";" : ":", searchDirs);
        String shown = value != null ? value : System.getenv(variable);
        String with = "load in a child JVM with " + variable + (shown == null ? " unset" : "=" + shown);
        if (blocker != null) {
            report.line(with + ": not tried: " + blocker + " would block its loader");
            return null;
        }
        // Damage is the answer already; a loader that maps a damaged file can map it over the
        // JVM's own memory, and the child then crashes or hangs until its limit.
        for (Search.Found service : found.values()) {
            if (service.damage != null) {
                report.line(with + ": not tried: " + service.path + " is damaged");
                return null;
            }
        }
        ChildLaunch.Outcome outcome = ChildLaunch.load(jvm, rizaPath, variable, value,
                suspect != null ? suspect : rizaPath);
        if (outcome.unstarted) {
            report.line(with + ": " + outcome.failure);
            return report.unfinished(outcome.failure);
        }
        if (outcome.crashed && outcome.inLoader && suspect == null) {
            suspect = crashedOn(variable, value);
            outcome.failure = outcome.crash(suspect != null ? suspect : rizaPath + " or a library it needs");
        }
        report.line(with + ": " + (outcome.loaded ? "loaded" : outcome.failure));
        if (outcome.crashed && outcome.inLoader) {
            report.fix(Report.Weight.SERVICE, suspect == null
                    ? "the child JVM's loader crashed loading riza_ra and what it needs, though none of them crashed it"
                            + " alone: take riza_ra and its services again (a damaged one reads past its own memory)"
                    : (suspect.equals(rizaPath) ? "take riza_ra again from its archive: " : "replace " + suspect + ": ")
                            + "the child JVM's loader crashed on it (the file is damaged)");
        } else if (!outcome.loaded) {
            report.fix(Report.Weight.SERVICE, "the load failed: " + outcome.failure);
            return null;
        }
        if (!outcome.loaded) {
            return null;
        }
        compareBound(outcome.bound);
        if (report.dropPlacementFixes()) {
            report.line("load in a child JVM: the loader found what it needs, so what the lines above say"
                    + " of where the services are is not what it did");
        }
        return null;
    }

    /**
     * The file the child's loader crashed on: each library found, loaded alone in a child of its
     * own; riza_ra itself when none of them crashes so and it crashes again; null when nothing
     * crashes again (a damaged file whose stray reads land on what lies beside it).
     */
    private String crashedOn(String variable, String value) {
        for (Search.Found result : found.values()) {
            if (result.library == null || result.path == null) {
                continue;
            }
            ChildLaunch.Outcome alone = ChildLaunch.load(jvm, new File(result.path).getAbsolutePath(), variable, value,
                    result.path, false);
            if (alone.crashed && alone.inLoader) {
                return result.path;
            }
        }
        ChildLaunch.Outcome alone = ChildLaunch.load(jvm, rizaPath, variable, value, rizaPath, false);
        return alone.crashed && alone.inLoader ? rizaPath : null;
    }

    /** A static found line that disagrees with the file the child's loader bound is a finding. */
    private void compareBound(List<String> bound) {
        if (bound.isEmpty()) {
            return;
        }
        List<String> real = new ArrayList<>();
        for (String file : bound) {
            real.add(realPath(Paths.get(file)).toString());
        }
        for (Map.Entry<String, Search.Found> entry : found.entrySet()) {
            String name = entry.getKey();
            Search.Found result = entry.getValue();
            String staticPath = result.path == null ? null : realPath(Paths.get(result.path)).toString();
            if (staticPath != null && real.contains(staticPath)) {
                continue;
            }
            String took = boundAs(name, real);
            if (took == null) {
                continue;
            }
            report.line(name + ": the child JVM's loader bound " + took + (result.path == null
                    ? ", which the search above did not find" : ", not " + result.path + " as found above"));
        }
    }

    /** The bound file that is the library of that name: by its file name, else by its DT_SONAME. */
    private static String boundAs(String name, List<String> bound) {
        for (String file : bound) {
            if (new File(file).getName().equals(name)) {
                return file;
            }
        }
        for (String file : bound) {
            Path path = Paths.get(file);
            if (FileKind.of(path) != FileKind.REGULAR) {
                continue;
            }
            try (FileWindow window = FileWindow.open(path)) {
                if (Elf.is(window)) {
                    Library library = Elf.read(window);
                    if (name.equals(library.soname)) {
                        return file;
                    }
                }
            } catch (IOException | RuntimeException unreadable) {
                // Not this one.
            }
        }
        return null;
    }

    private static Path realPath(Path path) {
        try {
            return path.toRealPath();
        } catch (IOException | SecurityException unknown) {
            return path.normalize();
        }
    }
}
