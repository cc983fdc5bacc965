package riza.loadcheck;

import java.util.ArrayList;
import java.util.List;
import java.util.Map;

/**
 * The rest of what glibc's loader binds for riza_ra beyond the three services: the other
 * libraries it needs (the C library), the symbol versions it needs of each (DT_VERNEED against
 * their DT_VERDEF), and every name it imports that is no service's operation, looked up in
 * those libraries and theirs as the loader looks it up. Only what fails is printed.
 */
final class ElfBinding {
    private final Library riza;
    private final String rizaPath;
    private final Report report;
    private final Search search;
    private final Map<String, Search.Found> found;
    /** A needed library at which the loader would wait forever, or null. */
    String blocker;

    ElfBinding(Library riza, String rizaPath, Report report, Search search, Map<String, Search.Found> found) {
        this.riza = riza;
        this.rizaPath = rizaPath;
        this.report = report;
        this.search = search;
        this.found = found;
    }

    void check() {
        List<Library> scope = new ArrayList<>();
        List<Library> others = new ArrayList<>();
        boolean complete = true;
        for (String name : riza.needed) {
            Search.Found result = found.get(name);
            if (result == null) {
                result = search.find(name, riza);
                found.put(name, result);
                if (!usable(name, result)) {
                    complete = false;
                    continue;
                }
                others.add(result.library);
            }
            if (result.library == null) {
                complete = false;
                continue;
            }
            scope.add(result.library);
        }
        checkVersions();
        if (!complete) {
            return;
        }
        // The libraries those need come next in the loader's order (the C library's loader, say).
        for (Library other : others) {
            for (String name : other.needed) {
                Search.Found result = found.containsKey(name) ? found.get(name) : search.find(name, riza);
                if (result.library != null && !scope.contains(result.library)) {
                    scope.add(result.library);
                }
            }
        }
        List<String> unbound = new ArrayList<>();
        List<String> libraries = new ArrayList<>();
        for (Library.Import wanted : riza.importsFrom("")) {
            if (wanted.weak || Operations.isOperation(wanted.name)) {
                continue;
            }
            boolean bound = false;
            try {
                for (Library library : scope) {
                    if (library.exports(wanted)) {
                        bound = true;
                        break;
                    }
                }
            } catch (Damaged damaged) {
                return; // a damaged library of the scope is named where it was found
            }
            if (!bound) {
                unbound.add(wanted.name);
            }
        }
        for (String name : riza.needed) {
            libraries.add(name);
        }
        if (!unbound.isEmpty()) {
            String what = "it imports " + String.join(", ", unbound) + ", which none of " + String.join(", ", libraries)
                    + " exports";
            report.line("riza_ra: " + what);
            report.placementFix("riza_ra at " + rizaPath + " cannot be bound (" + what + "): take it again from the"
                    + " archive of this system");
        }
    }

    /** The found line of a needed library other than a service, only when the loader cannot use it. */
    private boolean usable(String name, Search.Found result) {
        if (result.path == null) {
            for (String passedOver : result.passedOver) {
                report.line(name + ": passed over " + passedOver);
            }
            report.line("riza_ra: needs " + name + ", which is not found on the search path");
            report.placementFix("put " + name + " on the search path: riza_ra needs it");
            return false;
        }
        if (result.blocks) {
            report.fifoOnPath(name, result.path);
            blocker = result.path;
            return false;
        }
        if (result.stops != null) {
            report.line(name + ": found " + result.path);
            report.line(name + ": the loader stops at it: " + result.stops);
            report.placementFix("replace or remove " + result.path + ": the loader takes it for " + name
                    + " and fails (" + result.stops + ")");
            return false;
        }
        return true;
    }

    /** Each version riza_ra needs of a library must be one the library found defines. */
    private void checkVersions() {
        for (Map.Entry<String, List<String>> needs : riza.versionsNeeded.entrySet()) {
            Search.Found result = found.get(needs.getKey());
            if (result == null || result.library == null || result.library.versionsDefined == null) {
                continue; // without version definitions the loader only warns
            }
            List<String> missing = new ArrayList<>();
            for (String version : needs.getValue()) {
                if (!result.library.versionsDefined.contains(version)) {
                    missing.add(version);
                }
            }
            if (!missing.isEmpty()) {
                report.line(needs.getKey() + ": " + result.path + " does not define " + String.join(", ", missing)
                        + ", which riza_ra needs");
                report.placementFix("riza_ra needs " + String.join(", ", missing) + " of " + needs.getKey() + ", which "
                        + result.path + " lacks: run it on a system whose " + needs.getKey()
                        + " is as new as the one it was built on");
            }
        }
    }
}
