package demo;

import COM.quorvel.ryl.CatLibObj;
import COM.quorvel.ryl.CategoryNI;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.List;

/**
 * Category files through the category-file engine: build a set from files on disk, walk it,
 * edit it, save it and read it back into a fresh set.
 *
 * Handle ownership as a user sees it: a set is freed with kxCatFreeHandle or by handing it to
 * kxCatInit as the previous set; an iterator with kxCatFreeIter; everything found, walked or
 * linked to (files, categories, library objects, properties, includes, links, parents) belongs
 * to its set and is never freed by the caller.
 */
final class CategoryTour {
    // The kinds of object, as the engine behind the demo numbers them: what a walk asks for and
    // what kxCatGetSpecType reports.
    static final int FILES = 2;
    static final int CATEGORIES = 3;
    static final int LIBRARY_OBJECTS = 4;
    static final int PROPERTIES = 5;
    static final int INCLUDES = 6;
    static final int LINKS = 7;
    static final int DEEP = 0x100;

    private final Path root;
    private final Checks checks;

    CategoryTour(Path root, Checks checks) {
        this.root = root;
        this.checks = checks;
    }

    /** Runs the whole tour and returns the library objects the saved files name. */
    List<CatLibObj> run() throws IOException {
        section("1. A category set built from the category files in the scratch directory");
        long set = CategoryNI.kxCatInit(root.toString(), 0, 0);
        checks.that(set != 0, "kxCatInit made no set");

        long analog = CategoryNI.kxCatAddCatFile(set, "analog.kxcat", null);
        report(analog != 0, "added analog.kxcat");
        // With the flag set, names the set already holds are skipped instead of failing the call.
        report(CategoryNI.kxCatAppendFileList(set, new String[] {"analog.kxcat", "digital.kxcat"}, true),
                "appended analog.kxcat and digital.kxcat, skipping analog.kxcat: the set has it already");
        // The complete list in the wanted order: files already in the set stay as they are.
        String[] wanted = {"analog.kxcat", "digital.kxcat", "vendor.kxcat"};
        report(CategoryNI.kxCatSetFileList(set, wanted), "file list set to " + String.join(", ", wanted));
        List<Long> files = walk(set, FILES);
        checks.that(files.size() == 3 && files.get(0) == analog, "the set's files are not the list just set");
        System.out.println();

        for (long file : files) {
            fileTree(file).print(System.out, "  ");
            System.out.println();
        }
        int objects = walk(set, LIBRARY_OBJECTS | DEEP).size();
        System.out.println("  library objects in the whole set (a deep walk): " + objects);
        checks.that(objects == 15, "expected 15 library objects in the sample files, saw " + objects);
        System.out.println();

        showLookups(set, analog);

        section("2. Editing analog.kxcat");
        edit(analog);
        System.out.println();
        fileTree(analog).print(System.out, "  ");
        System.out.println();
        System.out.println("  modified since read: " + yesNo(CategoryNI.kxCatIsModified(set) == 1)
                + "   changed on disk by someone else: " + yesNo(CategoryNI.kxCatNeedRefresh(set) == 1));
        checks.that(CategoryNI.kxCatIsModified(set) == 1, "the edits left the set unmodified");

        section("3. Saving, then reading the saved files into a fresh set");
        System.out.println("  save every file in place (vendor.kxcat is read-only, so the engine refuses;");
        System.out.println("  the bridge reports that on standard error):");
        int status = CategoryNI.kxCatSave(set, null, null);
        System.out.println("    -> " + (status == 0 ? "saved" : "not saved"));
        checks.that(status == 1, "saving over a read-only file should fail");
        status = CategoryNI.kxCatSave(set, null, "analog");
        System.out.println("  save only the files of library analog in place -> " + (status == 0 ? "saved" : "not saved"));
        checks.that(status == 0, "saving library analog failed");
        System.out.println("  modified since saved: " + yesNo(CategoryNI.kxCatIsModified(set) == 1));
        checks.that(CategoryNI.kxCatIsModified(set) == 0, "the save left the set modified");
        System.out.println();

        // Handing the first set over as the previous one frees it; its handles die with it.
        long fresh = CategoryNI.kxCatInit(root.toString(), 0, set);
        checks.that(fresh != 0, "kxCatInit made no fresh set");
        checks.that(CategoryNI.kxCatSetFileList(fresh, wanted), "reading the saved files failed");
        long reread = CategoryNI.kxCatFindCat(fresh, 0, "amplifiers");
        long analogAgain = CategoryNI.kxCatGetParent(reread);
        System.out.println("  a fresh set over the same directory (the first set was freed by kxCatInit):");
        System.out.println();
        fileTree(analogAgain).print(System.out, "  ");
        System.out.println();
        boolean added = CategoryNI.kxCatFindCat(fresh, 0, "amplifiers/regulators") != 0;
        boolean removed = CategoryNI.kxCatFindCat(fresh, 0, "obsolete") == 0;
        System.out.println("  amplifiers/regulators is there: " + yesNo(added)
                + "   obsolete is gone: " + yesNo(removed));
        checks.that(added && removed, "the saved file did not keep the edits");

        // Another program touches a file of the set behind its back.
        Files.writeString(root.resolve("digital.kxcat"), "# touched by another program\n",
                StandardCharsets.UTF_8, StandardOpenOption.APPEND);
        boolean stale = CategoryNI.kxCatNeedRefresh(fresh) == 1;
        System.out.println("  after another program appends to digital.kxcat, the set needs a refresh: " + yesNo(stale));
        checks.that(stale, "a file changed on disk went unnoticed");

        List<CatLibObj> named = new ArrayList<>();
        for (long element : walk(fresh, LIBRARY_OBJECTS | DEEP)) named.add(libraryObject(element));
        CategoryNI.kxCatFreeHandle(fresh);
        return named;
    }

    private void showLookups(long set, long analog) {
        long comparators = CategoryNI.kxCatFindCat(set, 0, "amplifiers/comparators");
        long references = CategoryNI.kxCatFindCat(analog, 0, "references");
        long amplifiers = CategoryNI.kxCatFindCat(analog, 0, "amplifiers");
        // The second handle narrows the search to a subtree; the name is then relative to it.
        long opamps = CategoryNI.kxCatFindCat(analog, amplifiers, "opamps");
        checks.that(comparators != 0 && references != 0 && opamps != 0, "a lookup found nothing");
        checks.that(CategoryNI.kxCatFindCat(set, 0, "amplifiers/filters") == 0, "found a category that is not there");
        System.out.println("  looked up by name:");
        System.out.println("    " + CategoryNI.kxCatGetHierCatName(comparators) + "   parent: " + describeParent(comparators));
        System.out.println("    " + CategoryNI.kxCatGetHierCatName(references) + "   parent: " + describeParent(references));
        System.out.println("    opamps under amplifiers: " + CategoryNI.kxCatGetHierCatName(opamps));
        for (long property : walk(opamps, PROPERTIES)) {
            System.out.println("      property " + CategoryNI.kxCatGetPropName(property) + " is kept in "
                    + fileName(CategoryNI.kxCatGetPropFile(property)));
        }
        System.out.println("    amplifiers/filters: " + (CategoryNI.kxCatFindCat(set, 0, "amplifiers/filters") == 0 ? "not found" : "found"));
    }

    private void edit(long analog) {
        long amplifiers = CategoryNI.kxCatFindCat(analog, 0, "amplifiers");
        long opamps = CategoryNI.kxCatFindCat(analog, 0, "amplifiers/opamps");
        long comparators = CategoryNI.kxCatFindCat(analog, 0, "amplifiers/comparators");
        long references = CategoryNI.kxCatFindCat(analog, 0, "references");
        long obsolete = CategoryNI.kxCatFindCat(analog, 0, "obsolete");

        long regulators = CategoryNI.kxCatAddCat(analog, amplifiers, "regulators");
        report(regulators != 0, "+ category  amplifiers/regulators");
        long ldo = CategoryNI.kxCatAddLibObj(analog, regulators, "analog", "ldo3v3", "symbol", "ldo3v3.sym");
        report(ldo != 0, "+ object    analog/ldo3v3/symbol  (ldo3v3.sym) in amplifiers/regulators");
        report(CategoryNI.kxCatAddProp(analog, regulators, "owner", "power team"),
                "+ property  owner = power team on amplifiers/regulators");
        report(CategoryNI.kxCatAddInclude(regulators, "common.kxcat"), "+ include   common.kxcat in amplifiers/regulators");
        report(CategoryNI.kxCatAddLink(analog, regulators, "reference", references),
                "+ link      reference -> references from amplifiers/regulators");

        long schematic = elementOf(opamps, "opa741", "schematic");
        report(CategoryNI.kxCatRemoveLibObj(opamps, schematic), "- object    analog/opa741/schematic from amplifiers/opamps");
        report(CategoryNI.kxCatRemoveProp(propertyOf(opamps, "status")), "- property  status from amplifiers/opamps");
        report(CategoryNI.kxCatRemoveInclude(opamps, includeOf(opamps, "legacy.kxcat")),
                "- include   legacy.kxcat from amplifiers/opamps");
        report(CategoryNI.kxCatRemoveLink(comparators, linkOf(comparators, "see-also")),
                "- link      see-also from amplifiers/comparators");
        // true takes the subcategories along; false would refuse a category that has any.
        report(CategoryNI.kxCatRemoveCat(analog, obsolete, true), "- category  obsolete, with obsolete/tubes");
    }

    private void report(boolean ok, String what) {
        System.out.println("  " + what + (ok ? "" : "   FAILED"));
        checks.that(ok, what);
    }

    // Reading ------------------------------------------------------------------------------

    /** The handles of one kind in a container, in the engine's order; the iterator is freed here. */
    static List<Long> walk(long container, int kind) {
        List<Long> handles = new ArrayList<>();
        long iterator = CategoryNI.kxCatGetIter(container, kind, 0, 0);
        if (iterator == 0) return handles;
        for (long handle = CategoryNI.kxCatIterNext(iterator); handle != 0; handle = CategoryNI.kxCatIterNext(iterator)) {
            handles.add(handle);
        }
        CategoryNI.kxCatFreeIter(iterator);
        return handles;
    }

    private Tree fileTree(long file) {
        String library = CategoryNI.kxCatGetLibName(file);
        boolean readOnly = CategoryNI.kxCatIsFileReadOnly(file) == 1;
        Tree node = new Tree(fileName(file) + "   library " + (library == null ? "(none)" : library)
                + (readOnly ? ", read-only" : ""));
        for (long category : walk(file, CATEGORIES)) node.add(categoryTree(category));
        return node;
    }

    private static Tree categoryTree(long category) {
        Tree node = new Tree(CategoryNI.kxCatGetCatName(category) + "/");
        for (long element : walk(category, LIBRARY_OBJECTS)) {
            node.add("object    " + describe(libraryObject(element)));
        }
        for (long property : walk(category, PROPERTIES)) {
            node.add("property  " + CategoryNI.kxCatGetPropName(property) + " = " + CategoryNI.kxCatGetPropValue(property));
        }
        for (long include : walk(category, INCLUDES)) {
            node.add("include   " + CategoryNI.kxCatGetIncludePath(include));
        }
        for (long link : walk(category, LINKS)) {
            node.add("link      " + CategoryNI.kxCatGetLinkName(link) + " -> "
                    + CategoryNI.kxCatGetHierCatName(CategoryNI.kxCatGetLinkedCat(link)));
        }
        for (long subcategory : walk(category, CATEGORIES)) node.add(categoryTree(subcategory));
        return node;
    }

    private String describeParent(long category) {
        long parent = CategoryNI.kxCatGetParent(category);
        return switch (CategoryNI.kxCatGetSpecType(parent)) {
            case FILES -> fileName(parent) + " (a file: it is a top-level category)";
            case CATEGORIES -> CategoryNI.kxCatGetHierCatName(parent) + " (a category)";
            default -> "none";
        };
    }

    /** A file's path as the engine reports it, relative to the set's directory. */
    private String fileName(long file) {
        String path = CategoryNI.kxCatGetFilePath(file);
        return path == null ? "(no path)" : root.relativize(Path.of(path)).toString();
    }

    static CatLibObj libraryObject(long element) {
        CatLibObj object = new CatLibObj();
        object.kxCatGetLibObj(element);
        return object;
    }

    static String describe(CatLibObj object) {
        String names = orDash(object.libString) + "/" + orDash(object.cellString) + "/" + orDash(object.viewString);
        return object.fileString == null ? names : names + "  (" + object.fileString + ")";
    }

    private long elementOf(long category, String cell, String view) {
        for (long element : walk(category, LIBRARY_OBJECTS)) {
            CatLibObj object = libraryObject(element);
            if (cell.equals(object.cellString) && view.equals(object.viewString)) return element;
        }
        return 0;
    }

    private long propertyOf(long category, String name) {
        for (long property : walk(category, PROPERTIES)) {
            if (name.equals(CategoryNI.kxCatGetPropName(property))) return property;
        }
        return 0;
    }

    private long includeOf(long category, String path) {
        for (long include : walk(category, INCLUDES)) {
            if (path.equals(CategoryNI.kxCatGetIncludePath(include))) return include;
        }
        return 0;
    }

    private long linkOf(long category, String name) {
        for (long link : walk(category, LINKS)) {
            if (name.equals(CategoryNI.kxCatGetLinkName(link))) return link;
        }
        return 0;
    }

    static void section(String title) {
        System.out.println();
        System.out.println(title);
        System.out.println("-".repeat(title.length()));
    }

    static String yesNo(boolean value) {
        return value ? "yes" : "no";
    }

    private static String orDash(String text) {
        return text == null ? "-" : text;
    }
}
