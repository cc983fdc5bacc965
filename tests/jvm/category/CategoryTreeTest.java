package riza.category;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import COM.quorvel.ryl.CategoryNI;

import java.io.IOException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.function.Function;
import java.util.function.ToLongFunction;
import java.util.stream.Stream;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * A small category tree built through the natives, walked with iterators and read back kind by
 * kind, then edited and taken apart.
 */
class CategoryTreeTest {
    @TempDir
    Path root;

    /** The handles of the tree every test starts from. */
    record Tree(long set, long fileA, long fileB, long top, long sub, long leaf, long second, long other,
                long element, long emptyElement, long colour, long size, long include, long toLeaf, long toTop) {
    }

    private Tree tree;

    @BeforeEach
    void buildTree() throws IOException {
        Engine.write(root.resolve("a.kxc"), "kxcat 1\nlibrary\tlibA\n");
        Engine.write(root.resolve("b.kxc"), Engine.EMPTY_FILE);
        long set = Engine.newSet(root);
        long fileA = CategoryNI.kxCatAddCatFile(set, "a.kxc", null);
        long fileB = CategoryNI.kxCatAddCatFile(set, "b.kxc", null);
        long top = CategoryNI.kxCatAddCat(fileA, 0, "top");
        long sub = CategoryNI.kxCatAddCat(fileA, top, "sub");
        long leaf = CategoryNI.kxCatAddCat(fileA, sub, "leaf");
        long second = CategoryNI.kxCatAddCat(fileA, 0, "second");
        long other = CategoryNI.kxCatAddCat(fileB, 0, "other");
        long element = CategoryNI.kxCatAddLibObj(fileA, top, "lib", "cell", "view", "layout.oa");
        long emptyElement = CategoryNI.kxCatAddLibObj(set, top, null, "cell2", null, "");
        assertTrue(CategoryNI.kxCatAddProp(fileA, top, "colour", "red"));
        assertTrue(CategoryNI.kxCatAddProp(set, top, "size", ""));
        assertTrue(CategoryNI.kxCatAddProp(fileB, other, "owner", "b"));
        assertTrue(CategoryNI.kxCatAddInclude(top, "inc/one.kxc"));
        assertTrue(CategoryNI.kxCatAddLink(fileA, sub, "toLeaf", leaf));
        assertTrue(CategoryNI.kxCatAddLink(set, second, "toTop", top));
        List<Long> properties = Engine.walk(top, Engine.PROPERTY);
        List<Long> links = Engine.walk(fileA, Engine.LINK | Engine.DEEP);
        tree = new Tree(set, fileA, fileB, top, sub, leaf, second, other, element, emptyElement,
            properties.get(0), properties.get(1), Engine.walk(top, Engine.INCLUDE).get(0), links.get(0), links.get(1));
        for (long handle : new long[] {fileA, fileB, top, sub, leaf, second, other, element, emptyElement}) {
            assertNotEquals(0, handle);
        }
    }

    @AfterEach
    void freeSet() {
        CategoryNI.kxCatFreeHandle(tree.set());
    }

    private static Arguments text(String name, Function<Tree, String> actual, String expected) {
        return Arguments.of(name, actual, expected);
    }

    static Stream<Arguments> texts() {
        return Stream.of(
            text("name of a nested category", t -> CategoryNI.kxCatGetCatName(t.leaf()), "leaf"),
            text("hierarchical name, three deep", t -> CategoryNI.kxCatGetHierCatName(t.leaf()), "top/sub/leaf"),
            text("hierarchical name, top level", t -> CategoryNI.kxCatGetHierCatName(t.other()), "other"),
            text("include path", t -> CategoryNI.kxCatGetIncludePath(t.include()), "inc/one.kxc"),
            text("link name", t -> CategoryNI.kxCatGetLinkName(t.toLeaf()), "toLeaf"),
            text("property name", t -> CategoryNI.kxCatGetPropName(t.colour()), "colour"),
            text("property value", t -> CategoryNI.kxCatGetPropValue(t.colour()), "red"),
            text("empty property value is empty, not null", t -> CategoryNI.kxCatGetPropValue(t.size()), ""),
            text("library of the file a property lives in",
                t -> CategoryNI.kxCatGetLibName(CategoryNI.kxCatGetPropFile(t.colour())), "libA"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("texts")
    void textsReadBack(String name, Function<Tree, String> actual, String expected) {
        assertEquals(expected, actual.apply(tree));
    }

    private static Arguments handle(String name, ToLongFunction<Tree> actual, ToLongFunction<Tree> expected) {
        return Arguments.of(name, actual, expected);
    }

    static Stream<Arguments> handles() {
        return Stream.of(
            handle("linked category", t -> CategoryNI.kxCatGetLinkedCat(t.toLeaf()), Tree::leaf),
            handle("file of a property", t -> CategoryNI.kxCatGetPropFile(t.colour()), Tree::fileA),
            handle("parent of a nested category", t -> CategoryNI.kxCatGetParent(t.leaf()), Tree::sub),
            handle("parent of a top-level category is its file", t -> CategoryNI.kxCatGetParent(t.top()), Tree::fileA),
            handle("parent of a file is its set", t -> CategoryNI.kxCatGetParent(t.fileB()), Tree::set),
            handle("parent of a library object", t -> CategoryNI.kxCatGetParent(t.element()), Tree::top),
            handle("parent of a property", t -> CategoryNI.kxCatGetParent(t.colour()), Tree::top),
            handle("parent of an include", t -> CategoryNI.kxCatGetParent(t.include()), Tree::top),
            handle("parent of a link", t -> CategoryNI.kxCatGetParent(t.toLeaf()), Tree::sub),
            handle("parent of a set without one", t -> CategoryNI.kxCatGetParent(t.set()), t -> 0),
            handle("find from the set", t -> CategoryNI.kxCatFindCat(t.set(), 0, "top/sub/leaf"), Tree::leaf),
            handle("find in the second file of the set", t -> CategoryNI.kxCatFindCat(t.set(), 0, "other"), Tree::other),
            handle("find within one file", t -> CategoryNI.kxCatFindCat(t.fileA(), 0, "second"), Tree::second),
            handle("find under a category", t -> CategoryNI.kxCatFindCat(t.set(), t.top(), "sub/leaf"), Tree::leaf),
            handle("find in the wrong file", t -> CategoryNI.kxCatFindCat(t.fileB(), 0, "top"), t -> 0),
            handle("find a partial path", t -> CategoryNI.kxCatFindCat(t.set(), 0, "sub/leaf"), t -> 0),
            handle("find under a category of another file", t -> CategoryNI.kxCatFindCat(t.fileA(), t.other(), "x"), t -> 0),
            handle("find an empty name", t -> CategoryNI.kxCatFindCat(t.set(), 0, ""), t -> 0),
            handle("find with a null name", t -> CategoryNI.kxCatFindCat(t.set(), 0, null), t -> 0));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("handles")
    void handlesReadBack(String name, ToLongFunction<Tree> actual, ToLongFunction<Tree> expected) {
        assertEquals(expected.applyAsLong(tree), actual.applyAsLong(tree));
    }

    @Test
    void specTypesNameEveryKind() {
        long iterator = CategoryNI.kxCatGetIter(tree.set(), Engine.FILE, 0, 0);
        long[][] expected = {
            {tree.set(), Engine.SET}, {tree.fileA(), Engine.FILE}, {tree.leaf(), Engine.CATEGORY},
            {tree.element(), Engine.ELEMENT}, {tree.colour(), Engine.PROPERTY}, {tree.include(), Engine.INCLUDE},
            {tree.toLeaf(), Engine.LINK}, {iterator, Engine.ITERATOR}, {0, 0},
        };
        for (long[] row : expected) assertEquals(row[1], CategoryNI.kxCatGetSpecType(row[0]), "handle " + row[0]);
        assertEquals(0, CategoryNI.kxCatFreeIter(iterator));
        assertEquals(0, CategoryNI.kxCatGetSpecType(iterator), "a freed iterator is gone");
    }

    private static Arguments walk(String name, ToLongFunction<Tree> container, int kind, ToLongFunction<Tree> second,
                                  ToLongFunction<Tree> third, Function<Long, String> reader, List<String> expected) {
        return Arguments.of(name, container, kind, second, third, reader, expected);
    }

    private static final Function<Long, String> HIER = CategoryNI::kxCatGetHierCatName;
    private static final Function<Long, String> PROP = CategoryNI::kxCatGetPropName;
    private static final Function<Long, String> LINK = CategoryNI::kxCatGetLinkName;
    private static final Function<Long, String> INCLUDE = CategoryNI::kxCatGetIncludePath;
    private static final Function<Long, String> FILE_NAME =
        file -> Path.of(CategoryNI.kxCatGetFilePath(file)).getFileName().toString();
    private static final Function<Long, String> CELL = element -> {
        COM.quorvel.ryl.CatLibObj object = new COM.quorvel.ryl.CatLibObj();
        object.kxCatGetLibObj(element);
        return object.cellString;
    };

    static Stream<Arguments> walks() {
        ToLongFunction<Tree> none = t -> 0;
        return Stream.of(
            walk("files of the set", Tree::set, Engine.FILE, none, none, FILE_NAME, List.of("a.kxc", "b.kxc")),
            walk("top-level categories of the set", Tree::set, Engine.CATEGORY, none, none, HIER,
                List.of("top", "second", "other")),
            walk("every category of the set, parents first", Tree::set, Engine.CATEGORY | Engine.DEEP, none, none, HIER,
                List.of("top", "top/sub", "top/sub/leaf", "second", "other")),
            walk("top-level categories of one file", Tree::fileA, Engine.CATEGORY, none, none, HIER,
                List.of("top", "second")),
            walk("subcategories of a category", Tree::top, Engine.CATEGORY, none, none, HIER, List.of("top/sub")),
            walk("subtree of a category", Tree::top, Engine.CATEGORY | Engine.DEEP, none, none, HIER,
                List.of("top/sub", "top/sub/leaf")),
            walk("a leaf has no subcategories", Tree::leaf, Engine.CATEGORY, none, none, HIER, List.of()),
            walk("only what lives in one file", Tree::set, Engine.CATEGORY | Engine.DEEP, Tree::fileB, none, HIER,
                List.of("other")),
            walk("starting after a handle", Tree::set, Engine.CATEGORY, none, Tree::top, HIER, List.of("second", "other")),
            walk("starting after the last", Tree::set, Engine.CATEGORY, none, Tree::other, HIER, List.of()),
            walk("library objects of a category", Tree::top, Engine.ELEMENT, none, none, CELL, List.of("cell", "cell2")),
            walk("properties of a category", Tree::top, Engine.PROPERTY, none, none, PROP, List.of("colour", "size")),
            walk("properties of every category of the set", Tree::set, Engine.PROPERTY | Engine.DEEP, none, none, PROP,
                List.of("colour", "size", "owner")),
            walk("properties of one file's top level", Tree::fileB, Engine.PROPERTY, none, none, PROP, List.of("owner")),
            walk("includes of a category", Tree::top, Engine.INCLUDE, none, none, INCLUDE, List.of("inc/one.kxc")),
            walk("links of a category's own, not deep", Tree::top, Engine.LINK, none, none, LINK, List.of()),
            walk("links below a category", Tree::top, Engine.LINK | Engine.DEEP, none, none, LINK, List.of("toLeaf")),
            walk("links of a whole file", Tree::fileA, Engine.LINK | Engine.DEEP, none, none, LINK,
                List.of("toLeaf", "toTop")));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("walks")
    void iteratorsWalkWhatTheEngineHolds(String name, ToLongFunction<Tree> container, int kind, ToLongFunction<Tree> second,
                                         ToLongFunction<Tree> third, Function<Long, String> reader, List<String> expected) {
        List<String> seen = new ArrayList<>();
        for (long handle : Engine.walk(container.applyAsLong(tree), kind, second.applyAsLong(tree), third.applyAsLong(tree))) {
            seen.add(reader.apply(handle));
        }
        assertEquals(expected, seen);
    }

    private static Arguments badIterator(String name, ToLongFunction<Tree> container, int kind, ToLongFunction<Tree> second,
                                         ToLongFunction<Tree> third) {
        return Arguments.of(name, container, kind, second, third);
    }

    static Stream<Arguments> badIterators() {
        ToLongFunction<Tree> none = t -> 0;
        return Stream.of(
            badIterator("files of a file", Tree::fileA, Engine.FILE, none, none),
            badIterator("files, deep", Tree::set, Engine.FILE | Engine.DEEP, none, none),
            badIterator("an unknown kind", Tree::set, 0, none, none),
            badIterator("iterators are not walked", Tree::set, Engine.ITERATOR, none, none),
            badIterator("a negative kind", Tree::set, -Engine.CATEGORY, none, none),
            badIterator("a property as container", Tree::colour, Engine.CATEGORY, none, none),
            badIterator("a filter that is no file", Tree::set, Engine.CATEGORY, Tree::top, none),
            badIterator("a start the walk does not yield", Tree::fileA, Engine.CATEGORY, none, Tree::other),
            badIterator("no container", t -> 0, Engine.CATEGORY, none, none));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("badIterators")
    void iteratorsThatMakeNoSenseAreNotMade(String name, ToLongFunction<Tree> container, int kind,
                                            ToLongFunction<Tree> second, ToLongFunction<Tree> third) {
        assertEquals(0, CategoryNI.kxCatGetIter(container.applyAsLong(tree), kind, second.applyAsLong(tree),
            third.applyAsLong(tree)));
    }

    @Test
    void anIteratorPassesOverWhatWasRemovedAndStaysAtTheEnd() {
        long iterator = CategoryNI.kxCatGetIter(tree.top(), Engine.PROPERTY, 0, 0);
        assertTrue(CategoryNI.kxCatRemoveProp(tree.colour()));
        assertEquals(tree.size(), CategoryNI.kxCatIterNext(iterator));
        assertEquals(0, CategoryNI.kxCatIterNext(iterator));
        assertEquals(0, CategoryNI.kxCatIterNext(iterator));
        assertEquals(0, CategoryNI.kxCatFreeIter(iterator));
        assertEquals(1, CategoryNI.kxCatFreeIter(iterator), "freed twice");
    }

    @Test
    void removingACategoryTakesItsSubtreeAndTheLinksIntoIt() {
        assertFalse(CategoryNI.kxCatRemoveCat(tree.fileA(), tree.top(), false), "has a subcategory");
        assertEquals(Engine.CATEGORY, CategoryNI.kxCatGetSpecType(tree.sub()));

        assertTrue(CategoryNI.kxCatRemoveCat(tree.fileA(), tree.top(), true));
        for (long gone : new long[] {tree.top(), tree.sub(), tree.leaf(), tree.element(), tree.colour(), tree.include(),
                                     tree.toLeaf(), tree.toTop()}) {
            assertEquals(0, CategoryNI.kxCatGetSpecType(gone), "handle " + gone);
        }
        assertEquals(List.of("second", "other"), Engine.hierNames(Engine.walk(tree.set(), Engine.CATEGORY | Engine.DEEP)));
        assertEquals(List.of(), Engine.walk(tree.second(), Engine.LINK), "the link into the removed subtree");
    }

    @Test
    void aLeafGoesWithoutTheFlag() {
        assertTrue(CategoryNI.kxCatRemoveCat(tree.set(), tree.leaf(), false));
        assertEquals(List.of("top", "top/sub", "second", "other"),
            Engine.hierNames(Engine.walk(tree.set(), Engine.CATEGORY | Engine.DEEP)));
    }

    /** Each row removes one thing and names what the walk then still finds. */
    static Stream<Arguments> removals() {
        return Stream.of(
            Arguments.of("library object", (ToLongFunction<Tree>) t -> CategoryNI.kxCatRemoveLibObj(t.top(), t.element()) ? 1 : 0,
                (ToLongFunction<Tree>) Tree::element, (ToLongFunction<Tree>) Tree::top, Engine.ELEMENT, 1),
            Arguments.of("property", (ToLongFunction<Tree>) t -> CategoryNI.kxCatRemoveProp(t.size()) ? 1 : 0,
                (ToLongFunction<Tree>) Tree::size, (ToLongFunction<Tree>) Tree::top, Engine.PROPERTY, 1),
            Arguments.of("include", (ToLongFunction<Tree>) t -> CategoryNI.kxCatRemoveInclude(t.top(), t.include()) ? 1 : 0,
                (ToLongFunction<Tree>) Tree::include, (ToLongFunction<Tree>) Tree::top, Engine.INCLUDE, 0),
            Arguments.of("link", (ToLongFunction<Tree>) t -> CategoryNI.kxCatRemoveLink(t.sub(), t.toLeaf()) ? 1 : 0,
                (ToLongFunction<Tree>) Tree::toLeaf, (ToLongFunction<Tree>) Tree::sub, Engine.LINK, 0));
    }

    @ParameterizedTest(name = "remove a {0}")
    @MethodSource("removals")
    void removedItemsAreGone(String name, ToLongFunction<Tree> remove, ToLongFunction<Tree> item,
                             ToLongFunction<Tree> owner, int kind, int left) {
        long handle = item.applyAsLong(tree);
        assertEquals(1, remove.applyAsLong(tree));
        assertEquals(0, CategoryNI.kxCatGetSpecType(handle));
        List<Long> remaining = Engine.walk(owner.applyAsLong(tree), kind);
        assertEquals(left, remaining.size());
        assertFalse(remaining.contains(handle));
        assertEquals(0, remove.applyAsLong(tree), "a second removal fails");
    }

    @Test
    void aPropertyOfTheSameNameTakesTheNewValue() {
        assertTrue(CategoryNI.kxCatAddProp(tree.fileA(), tree.top(), "colour", "blue"));
        assertEquals(List.of(tree.colour(), tree.size()), Engine.walk(tree.top(), Engine.PROPERTY));
        assertEquals("blue", CategoryNI.kxCatGetPropValue(tree.colour()));
    }

    @Test
    void editsAreRefusedOutsideTheirScope() {
        assertEquals(0, CategoryNI.kxCatAddCat(tree.fileB(), tree.top(), "x"), "parent in another file");
        assertEquals(0, CategoryNI.kxCatAddCat(tree.set(), 0, "x"), "a set is no file");
        assertEquals(0, CategoryNI.kxCatAddLibObj(tree.fileB(), tree.top(), "l", "c", "v", "f"), "category not in that file");
        assertEquals(0, CategoryNI.kxCatAddLibObj(tree.fileA(), tree.top(), "lib", "cell", "view", "layout.oa"), "a duplicate");
        assertFalse(CategoryNI.kxCatAddProp(tree.fileB(), tree.top(), "n", "v"));
        assertFalse(CategoryNI.kxCatAddLink(tree.fileA(), tree.sub(), "toLeaf", tree.top()), "link name taken");
        assertFalse(CategoryNI.kxCatRemoveLink(tree.second(), tree.toLeaf()), "not the owner's link");
        assertEquals(Engine.LINK, CategoryNI.kxCatGetSpecType(tree.toLeaf()));
    }
}
