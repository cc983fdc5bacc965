package riza.loadcheck;

import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.regex.Pattern;

/**
 * The C runtimes of Windows by the DLL names a library imports them by, and the two lists the
 * build writes from the operation and runtime lists: the operations whose name arrays riza_ra
 * frees, and the RIZA_WINDOWS_CRT values.
 */
final class CRuntimes {
    /** The operations whose name arrays riza_ra frees with its C runtime's free. */
    static final List<String> HANDS_OUT_ARRAYS = Operations.HANDS_OUT_LISTS;
    /** The values of RIZA_WINDOWS_CRT, each a build of riza_ra.dll. */
    static final List<String> CRT_VALUES = RuntimeBuilds.VALUES;

    private static final Pattern CRT_DLL = Pattern.compile(
            "(msvcrt|msvcr[0-9]+d?|ucrtbased?|api-ms-win-crt-[a-z0-9-]+)\\.dll", Pattern.CASE_INSENSITIVE);

    private CRuntimes() {
    }

    static boolean isRuntime(String dll) {
        return CRT_DLL.matcher(dll).matches();
    }

    /** The C runtime DLL a library imports that function from, or null. */
    static String runtimeOf(Library library, String function) {
        for (Map.Entry<String, List<Library.Import>> entry : library.imports.entrySet()) {
            if (isRuntime(entry.getKey()) && Library.names(entry.getValue()).contains(function)) {
                return entry.getKey().toLowerCase(Locale.ROOT);
            }
        }
        return null;
    }

    /** The RIZA_WINDOWS_CRT value of a runtime DLL: its name, or "ucrt" for the UCRT's. */
    static String value(String dll) {
        String base = dll.toLowerCase(Locale.ROOT).replaceFirst("\\.dll$", "");
        return base.startsWith("api-ms-win-crt-") || base.startsWith("ucrtbase") ? "ucrt" : base;
    }

    /** Whether some build of riza_ra.dll frees with that runtime. */
    static boolean isBuilt(String dll) {
        return CRT_VALUES.contains(value(dll));
    }

    static String describe(String dll) {
        if (dll == null) {
            return "no C runtime DLL (a static runtime)";
        }
        return value(dll).equals("ucrt") ? "the UCRT (" + dll + ")" : dll;
    }
}
