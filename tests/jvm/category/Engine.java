package riza.category;

import static org.junit.jupiter.api.Assertions.assertNotEquals;

import COM.quorvel.ryl.CategoryNI;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/** The stand-in engine's kinds and small steps the category suites share. */
final class Engine {
    // What the stand-in's kxCatGetSpecType reports, and the kinds kxCatGetIter walks.
    static final int SET = 1;
    static final int FILE = 2;
    static final int CATEGORY = 3;
    static final int ELEMENT = 4;
    static final int PROPERTY = 5;
    static final int INCLUDE = 6;
    static final int LINK = 7;
    static final int ITERATOR = 8;
    // Or'ed into the kind: walk the whole subtree below the container.
    static final int DEEP = 0x100;

    static final String EMPTY_FILE = "kxcat 1\n";

    private Engine() {
    }

    static Path write(Path path, String text) throws IOException {
        Files.write(path, text.getBytes(StandardCharsets.UTF_8));
        return path;
    }

    static long newSet(Path root) {
        long set = CategoryNI.kxCatInit(root.toString(), 0, 0);
        assertNotEquals(0, set, "kxCatInit");
        return set;
    }

    /** The category sets one test makes, freed together after it. */
    static final class Sets {
        private final List<Long> made = new ArrayList<>();

        long newSet(Path root) {
            return keep(Engine.newSet(root));
        }

        /** A set made some other way, to be freed with the rest. */
        long keep(long set) {
            made.add(set);
            return set;
        }

        void freeAll() {
            for (long set : made) CategoryNI.kxCatFreeHandle(set);
            made.clear();
        }
    }

    /** Every handle an iterator yields, in order; the iterator is freed. */
    static List<Long> walk(long container, int kind, long second, long third) {
        long iterator = CategoryNI.kxCatGetIter(container, kind, second, third);
        assertNotEquals(0, iterator, "kxCatGetIter");
        List<Long> handles = new ArrayList<>();
        for (long next = CategoryNI.kxCatIterNext(iterator); next != 0; next = CategoryNI.kxCatIterNext(iterator)) {
            handles.add(next);
        }
        CategoryNI.kxCatFreeIter(iterator);
        return handles;
    }

    static List<Long> walk(long container, int kind) {
        return walk(container, kind, 0, 0);
    }

    static List<String> paths(List<Long> files) {
        List<String> paths = new ArrayList<>();
        for (long file : files) paths.add(CategoryNI.kxCatGetFilePath(file));
        return paths;
    }

    static List<String> hierNames(List<Long> categories) {
        List<String> names = new ArrayList<>();
        for (long category : categories) names.add(CategoryNI.kxCatGetHierCatName(category));
        return names;
    }

    /**
     * Everything a set holds, read back through the natives, one line per object: files with
     * their library, categories deep with their objects, properties, includes and links.
     */
    static String describe(long set) {
        StringBuilder out = new StringBuilder();
        for (long file : walk(set, FILE)) {
            out.append("file ").append(Path.of(CategoryNI.kxCatGetFilePath(file)).getFileName())
                .append(" library=").append(CategoryNI.kxCatGetLibName(file)).append('\n');
            for (long category : walk(file, CATEGORY | DEEP)) {
                out.append("  category ").append(CategoryNI.kxCatGetHierCatName(category)).append('\n');
                for (long element : walk(category, ELEMENT)) {
                    COM.quorvel.ryl.CatLibObj object = new COM.quorvel.ryl.CatLibObj();
                    object.kxCatGetLibObj(element);
                    out.append("    object ").append(object.libString).append('|').append(object.cellString)
                        .append('|').append(object.viewString).append('|').append(object.fileString).append('\n');
                }
                for (long property : walk(category, PROPERTY)) {
                    out.append("    property ").append(CategoryNI.kxCatGetPropName(property)).append('=')
                        .append(CategoryNI.kxCatGetPropValue(property)).append('\n');
                }
                for (long include : walk(category, INCLUDE)) {
                    out.append("    include ").append(CategoryNI.kxCatGetIncludePath(include)).append('\n');
                }
                for (long link : walk(category, LINK)) {
                    out.append("    link ").append(CategoryNI.kxCatGetLinkName(link)).append(" -> ")
                        .append(CategoryNI.kxCatGetHierCatName(CategoryNI.kxCatGetLinkedCat(link))).append('\n');
                }
            }
        }
        return out.toString();
    }
}
