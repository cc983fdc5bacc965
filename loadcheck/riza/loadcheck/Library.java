package riza.loadcheck;

import java.io.Closeable;
import java.io.IOException;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * What the check reads from a shared object or a DLL, the way its loader reads it: headers and
 * tables, nothing it would run. Symbols are looked up in the file when asked, so the file stays
 * open until the library is closed.
 */
final class Library implements Closeable {
    enum Format { ELF, PE }

    /** One name a library imports: by name (with the PE hint, or -1) or, for PE, by ordinal. */
    static final class Import {
        final String name;
        final int hint;
        /** ELF: a weak reference, which may stay unbound. */
        final boolean weak;

        Import(String name, int hint, boolean weak) {
            this.name = name;
            this.hint = hint;
            this.weak = weak;
        }
    }

    /** How the loader finds a name among a library's exports. */
    interface Exports {
        boolean has(Import wanted);
    }

    final Format format;
    /** "x86", "x86-64", "i386", or the machine's number. */
    final String machine;
    final int bits;
    private final FileWindow file;
    private final Exports exports;

    /** The version the library carries, or null; then why it is unknown. */
    String version;
    String versionUnknown;
    /** Parts the loader does not need that could not be read: notes, never faults. */
    final List<String> notes = new ArrayList<>();

    /** ELF: DT_NEEDED, DT_RPATH and DT_RUNPATH entries (null when absent), DF_1_NODEFLIB. */
    final List<String> needed = new ArrayList<>();
    /** PE: why the loader binds none of its imports, or null. */
    String importsUnbound;
    /** PE: the COFF header's Characteristics. */
    int peCharacteristics;
    /** ELF: why a DT_NEEDED name could not be read, or null. */
    String neededUnreadable;
    List<String> rpath;
    List<String> runpath;
    /**
     * ELF: why the DT_RPATH or DT_RUNPATH the loader searches by cannot be read, or null: the
     * loader reads it only when it searches for a library this one needs.
     */
    String rpathUnreadable;
    String runpathUnreadable;
    boolean noDefaultLibraries;
    String soname;
    /** ELF: the program interpreter (PT_INTERP) of an executable, or null. */
    String interpreter;
    /** ELF: the versions each needed library must define (DT_VERNEED), weak ones left out. */
    final Map<String, List<String>> versionsNeeded = new LinkedHashMap<>();
    /** ELF: the versions it defines (DT_VERDEF), or null when it has no version definitions. */
    List<String> versionsDefined;

    /**
     * The names it imports: PE by the DLL it imports them from (in the file's order), ELF under
     * the key "" (an ELF file names no library per symbol), those its relocations bind.
     */
    final Map<String, List<Import>> imports = new LinkedHashMap<>();

    Library(Format format, String machine, int bits, FileWindow file, Exports exports) {
        this.format = format;
        this.machine = machine;
        this.bits = bits;
        this.file = file;
        this.exports = exports;
    }

    /** Reads a regular file the caller has opened; the library keeps it open. */
    static Library read(FileWindow file) {
        if (Elf.is(file)) {
            return Elf.read(file);
        }
        if (Pe.is(file)) {
            return Pe.read(file);
        }
        throw new Damaged("it is neither an ELF shared object nor a PE DLL");
    }

    /**
     * Why the loader cannot bind the library it took, or null: a DLL whose imports it binds
     * none of, an ELF library one of whose needed names is not in the file (the loader reads one
     * from whatever lies there, and seldom finds it).
     */
    String unbindable() {
        return format == Format.PE ? importsUnbound : neededUnreadable;
    }

    /** "ELF 64-bit x86-64", "PE 32-bit x86". */
    String kind() {
        return format + " " + bits + "-bit " + machine;
    }

    /** Whether the loader finds that import among this library's exports. */
    boolean exports(Import wanted) {
        return exports.has(wanted);
    }

    /** The names imported from the DLL of that name (case ignored); for ELF every one. */
    List<Import> importsFrom(String dll) {
        for (Map.Entry<String, List<Import>> entry : imports.entrySet()) {
            if (entry.getKey().equalsIgnoreCase(dll) || format == Format.ELF) {
                return entry.getValue();
            }
        }
        return new ArrayList<>();
    }

    /** The import names alone. */
    static List<String> names(List<Import> imports) {
        List<String> names = new ArrayList<>();
        for (Import wanted : imports) {
            names.add(wanted.name);
        }
        return names;
    }

    @Override
    public void close() throws IOException {
        file.close();
    }
}
