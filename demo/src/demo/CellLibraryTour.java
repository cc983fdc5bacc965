package demo;

import COM.quorvel.ryl.CatLibObj;
import COM.quorvel.ryl.HBCat;
import COM.quorvel.ryl.HBCatCtx;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * The cell-library services: start them under a namespace, make cell-library objects, and keep
 * categories of cells in a library.
 *
 * Handle ownership as a user sees it: every object from cHBGetObj is released with
 * cHBReleaseObj, every category opened (through HBCatCtx or HBCat) is closed with cHBCatClose;
 * a category found with cHBCatFindCat is one that is already open, so it is closed once, by
 * whoever opened it. Name lists come back as fresh String[] arrays that need no releasing.
 */
final class CellLibraryTour {
    // Values the cell-library services behind the demo define: how cHBGetObj treats what is
    // missing, how a category is opened, and what kind of member an item is.
    static final long FIND_ONLY = 0;
    static final long CREATE_MISSING = 1;
    static final long MAKE_READ_ONLY = 2;
    static final int OPEN_READ_ONLY = 0;
    static final int OPEN_FOR_EDIT = 1;
    static final int OPEN_OR_START_EMPTY = 2;
    static final int CELL = 1;
    static final int SUBCATEGORY = 2;

    private final Checks checks;

    CellLibraryTour(Checks checks) {
        this.checks = checks;
    }

    void run(List<CatLibObj> named) {
        CategoryTour.section("4. Cell libraries under the namespace \"demo\"");
        boolean started = HBCatCtx.cHBInitPIWithNamespace("demo");
        System.out.println("  services started (program path taken from ZNT_JAVA_APP_ARG_ZERO): "
                + CategoryTour.yesNo(started));
        if (!checks.that(started, "the cell-library services did not start")) return;

        makeLibraries(named);
        keepAnalogCategories();
        freezeFoundry();
    }

    /** One cell-library object per library object of the saved category files, made and released at once. */
    private void makeLibraries(List<CatLibObj> named) {
        Map<String, List<String>> cellsByLibrary = new LinkedHashMap<>();
        for (CatLibObj object : named) {
            long made = HBCatCtx.cHBGetObj(object.libString, object.cellString, object.viewString,
                    object.fileString, CREATE_MISSING, "w");
            checks.that(made != 0, "could not make " + CategoryTour.describe(object));
            checks.that(HBCatCtx.cHBReleaseObj(made), "could not release " + CategoryTour.describe(object));
            List<String> cells = cellsByLibrary.computeIfAbsent(object.libString, library -> new ArrayList<>());
            if (!cells.contains(object.cellString)) cells.add(object.cellString);
        }
        Tree libraries = new Tree("libraries made from the library objects of the saved files");
        cellsByLibrary.forEach((library, cells) -> libraries.add(library + ": " + String.join(", ", cells)));
        System.out.println();
        libraries.print(System.out, "  ");
    }

    private void keepAnalogCategories() {
        long analog = HBCatCtx.cHBGetObj("analog", null, null, null, FIND_ONLY, "w");
        checks.that(analog != 0, "library analog was not found");
        System.out.println();
        System.out.println("  library analog, opened for writing");

        // Through a library object the library name may be left out.
        long opamps = HBCatCtx.cHBCatOpenEx(analog, null, "opamps", OPEN_OR_START_EMPTY);
        checks.that(HBCat.cHBCatAddItem(opamps, "opa741", CELL), "adding opa741 failed");
        checks.that(HBCat.cHBCatAddItem(opamps, "opa2350", CELL), "adding opa2350 failed");
        checks.that(HBCat.cHBCatSave(opamps), "saving opamps failed");
        checks.that(HBCat.cHBCatClose(opamps), "closing opamps failed");
        System.out.println("  category opamps: opa741 and opa2350 added, saved, closed");

        long amplifiers = HBCatCtx.cHBCatOpenEx(analog, null, "amplifiers", OPEN_OR_START_EMPTY);
        checks.that(amplifiers != 0, "amplifiers could not be opened");
        checks.that(HBCat.cHBCatAddItem(amplifiers, "opamps", SUBCATEGORY), "adding opamps failed");
        checks.that(HBCat.cHBCatAddItem(amplifiers, "lm311", CELL), "adding lm311 failed");
        checks.that(HBCat.cHBCatAddItem(amplifiers, "bandgap", CELL), "adding bandgap failed");
        int before = HBCat.cHBCatIsObjInCat("bandgap", amplifiers);
        checks.that(HBCat.cHBCatSubItem(amplifiers, "bandgap"), "taking out bandgap failed");
        int after = HBCat.cHBCatIsObjInCat("bandgap", amplifiers);
        System.out.println("  category amplifiers: opamps, lm311 and bandgap added; bandgap a member: "
                + CategoryTour.yesNo(before > 0) + "; taken out again, a member: " + CategoryTour.yesNo(after > 0));
        checks.that(before == 1 && after == 0, "membership of bandgap was " + before + " then " + after);
        checks.that(HBCat.cHBCatSave(amplifiers), "saving amplifiers failed");

        long found = HBCatCtx.cHBCatFindCat(analog, "analog", "amplifiers");
        System.out.println("  looking amplifiers up finds the opening above: " + CategoryTour.yesNo(found == amplifiers));
        checks.that(found == amplifiers, "cHBCatFindCat did not find the open category");

        long scratch = HBCat.cHBCatOpenEx(0, "analog", "scratch", OPEN_OR_START_EMPTY);
        checks.that(HBCat.cHBCatAddItem(scratch, "ldo3v3", CELL), "adding ldo3v3 failed");
        checks.that(HBCat.cHBCatSave(scratch), "saving scratch failed");
        List<String> withScratch = names(HBCatCtx.cHBCatGetLibCats(analog));
        checks.that(HBCat.cHBCatRemove(scratch), "removing scratch failed");
        checks.that(HBCat.cHBCatClose(scratch), "closing scratch failed");
        System.out.println("  category scratch: saved (the library's categories were then "
                + String.join(", ", withScratch) + "), removed, closed");
        checks.that(withScratch.contains("scratch"), "the saved scratch is not among the library's categories");

        List<String> categories = names(HBCatCtx.cHBCatGetLibCats(analog));
        checks.that(categories.equals(List.of("opamps", "amplifiers")), "library categories differ: " + categories);
        List<String> loose = names(HBCatCtx.cHBCatGetCellsNotInCat(analog));
        checks.that(loose.equals(List.of("ldo3v3", "bandgap")), "cells in no category differ: " + loose);
        System.out.println();
        Tree library = new Tree("library analog, as stored");
        for (String name : categories) {
            // Without a library object the library is named; read-only sees what is stored.
            long stored = HBCat.cHBCatOpenEx(0, "analog", name, OPEN_READ_ONLY);
            checks.that(stored != 0, "the stored " + name + " could not be opened");
            library.add(categoryTree(stored));
            if (name.equals("amplifiers")) {
                List<String> storedCells = names(HBCat.cHBCatGetCells(stored));
                checks.that(storedCells.equals(List.of("lm311")), "stored cells differ: " + storedCells);
            }
            checks.that(HBCat.cHBCatClose(stored), "closing the read-only " + name + " failed");
        }
        library.add("in no category: " + String.join(", ", loose));
        library.print(System.out, "  ");
        System.out.println();

        checks.that(HBCat.cHBCatClose(amplifiers), "closing amplifiers failed");
        checks.that(HBCatCtx.cHBReleaseObj(analog), "releasing analog failed");
        System.out.println("  amplifiers closed, library object released");
    }

    private void freezeFoundry() {
        long foundry = HBCatCtx.cHBGetObj("foundry", null, null, null, FIND_ONLY, "w");
        long io = HBCatCtx.cHBCatOpenEx(foundry, "foundry", "io", OPEN_OR_START_EMPTY);
        checks.that(HBCat.cHBCatAddItem(io, "pad_in", CELL) && HBCat.cHBCatAddItem(io, "pad_out", CELL),
                "adding the pads failed");
        checks.that(HBCat.cHBCatSave(io) && HBCat.cHBCatClose(io), "saving io failed");
        checks.that(HBCatCtx.cHBReleaseObj(foundry), "releasing foundry failed");

        long frozen = HBCatCtx.cHBGetObj("foundry", null, null, null, MAKE_READ_ONLY, "r");
        checks.that(frozen != 0 && HBCatCtx.cHBReleaseObj(frozen), "freezing foundry failed");
        System.out.println();
        System.out.println("  library foundry: category io saved, then the library made read-only");
        List<String> readOnly = names(HBCatCtx.cHBCatGetRoLibCatList());
        System.out.println("  categories of read-only libraries: " + String.join(", ", readOnly));
        checks.that(readOnly.equals(List.of("foundry/io")), "read-only library categories differ: " + readOnly);

        // A refusal of the cell-library services shows only in the result: no line is written.
        long editing = HBCat.cHBCatOpenEx(0, "foundry", "io", OPEN_FOR_EDIT);
        System.out.println("  opening foundry/io for editing: " + (editing == 0 ? "refused (no handle)" : "opened"));
        checks.that(editing == 0, "a read-only library let a category be edited");
        if (editing != 0) HBCat.cHBCatClose(editing);
    }

    private static Tree categoryTree(long category) {
        Tree node = new Tree(HBCat.cHBCatGetCatName(category) + "/");
        for (String name : names(HBCat.cHBCatGetCats(category))) node.add("category  " + name);
        for (String name : names(HBCat.cHBCatGetCells(category))) node.add("cell      " + name);
        return node;
    }

    /** A name list; null, the answer of a failed call, reads as no names. */
    private static List<String> names(String[] list) {
        return list == null ? List.of() : Arrays.asList(list);
    }
}
