package riza.loadcheck;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeSet;

/** What the check reads from a shared object or a DLL: its headers, nothing it would run. */
final class Library {
    enum Format { ELF, PE }

    final Format format;
    /** "x86", "x86-64", or the machine's number. */
    final String machine;
    final int bits;
    /** The version the library carries, or null. */
    final String version;
    /** Names it exports. */
    final Set<String> exports;
    /**
     * Names it imports, by the DLL it imports them from (PE). An ELF file names no library per
     * symbol: its undefined symbols are all under the key "".
     */
    final Map<String, List<String>> imports;

    Library(Format format, String machine, int bits, String version, Set<String> exports,
            Map<String, List<String>> imports) {
        this.format = format;
        this.machine = machine;
        this.bits = bits;
        this.version = version;
        this.exports = exports;
        this.imports = imports;
    }

    /** "ELF 64-bit x86-64", "PE 32-bit x86". */
    String kind() {
        return format + " " + bits + "-bit " + machine;
    }

    /** The names imported from the DLL of that name (case ignored), or for ELF every undefined one. */
    List<String> importsFrom(String dll) {
        if (format == Format.ELF) {
            List<String> all = imports.get("");
            return all == null ? new ArrayList<String>() : all;
        }
        for (Map.Entry<String, List<String>> entry : imports.entrySet()) {
            if (entry.getKey().equalsIgnoreCase(dll)) {
                return entry.getValue();
            }
        }
        return new ArrayList<String>();
    }

    static Map<String, List<String>> newImports() {
        return new LinkedHashMap<String, List<String>>();
    }

    static Set<String> newExports() {
        return new TreeSet<String>();
    }
}
