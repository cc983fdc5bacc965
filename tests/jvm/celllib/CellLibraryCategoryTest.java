package riza.celllib;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.params.provider.Arguments.arguments;
import static riza.celllib.CellLibrary.CATEGORY;
import static riza.celllib.CellLibrary.CELL;
import static riza.celllib.CellLibrary.OPEN_CREATE;
import static riza.celllib.CellLibrary.OPEN_EDIT;
import static riza.celllib.CellLibrary.OPEN_READ;
import static riza.celllib.CellLibrary.freeze;
import static riza.celllib.CellLibrary.freshName;
import static riza.celllib.CellLibrary.newLibrary;
import static riza.celllib.CellLibrary.openWith;
import static riza.celllib.CellLibrary.store;

import COM.quorvel.ryl.HBCat;
import COM.quorvel.ryl.HBCatCtx;
import riza.celllib.CellLibrary.Member;

import java.util.List;
import java.util.stream.Stream;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.EnumSource;
import org.junit.jupiter.params.provider.MethodSource;

/** HBCat against the stand-in services: one category's life, its items and its member lists. */
class CellLibraryCategoryTest {
    @BeforeAll
    static void startServices() {
        CellLibrary.start();
    }

    /** A library of the test's own with the category "stored" (one cell member) saved in it. */
    private static final class Library {
        final String name = freshName();
        final long object = newLibrary(name, "inv");

        Library() {
            store(object, "stored", Member.cell("inv"));
        }
    }

    /** The states a category handle can be in, as a test makes them. */
    enum Handle {
        EDITING_STORED, CREATING_NEW, READ_ONLY, OPENED_BEFORE_FREEZE, CLOSED, ZERO, CELL_LIBRARY_OBJECT;

        long make(Library library) {
            switch (this) {
                case EDITING_STORED:
                    return HBCat.cHBCatOpenEx(library.object, library.name, "stored", OPEN_EDIT);
                case CREATING_NEW:
                    return HBCat.cHBCatOpenEx(library.object, library.name, "new", OPEN_CREATE);
                case READ_ONLY:
                    return HBCat.cHBCatOpenEx(library.object, library.name, "stored", OPEN_READ);
                case OPENED_BEFORE_FREEZE: {
                    long handle = HBCat.cHBCatOpenEx(library.object, library.name, "stored", OPEN_EDIT);
                    freeze(library.name);
                    return handle;
                }
                case CLOSED: {
                    long handle = HBCat.cHBCatOpenEx(library.object, library.name, "stored", OPEN_EDIT);
                    assertTrue(HBCat.cHBCatClose(handle));
                    return handle;
                }
                case ZERO:
                    return 0;
                default:
                    return library.object;
            }
        }
    }

    static Stream<Arguments> openings() {
        return Stream.of(
                arguments("object and its library", true, true, "stored", OPEN_READ, true),
                arguments("no object, library by name", false, true, "stored", OPEN_EDIT, true),
                arguments("a new category", true, true, "new", OPEN_CREATE, true),
                arguments("a null library is refused here, though the context passes it on", true, false,
                        "stored", OPEN_READ, false),
                arguments("a null category is refused", true, true, null, OPEN_CREATE, false),
                arguments("a missing category is not read", true, true, "new", OPEN_READ, false));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("openings")
    void opensACategoryOnlyWithBothTexts(String name, boolean throughObject, boolean withLibrary, String category,
                                         int mode, boolean opens) {
        Library library = new Library();

        long handle = HBCat.cHBCatOpenEx(throughObject ? library.object : 0, withLibrary ? library.name : null,
                category, mode);

        if (opens) {
            assertNotEquals(0L, handle);
            assertEquals(category, HBCat.cHBCatGetCatName(handle));
            assertTrue(HBCat.cHBCatClose(handle));
        } else {
            assertEquals(0L, handle);
        }
    }

    static Stream<Arguments> lifeCycles() {
        // Each row: remove, then save, then close the same handle; then the library's categories.
        return Stream.of(
                arguments(Handle.EDITING_STORED, true, true, true, List.of("stored")),
                arguments(Handle.CREATING_NEW, false, true, true, List.of("stored", "new")),
                arguments(Handle.READ_ONLY, false, false, true, List.of("stored")),
                arguments(Handle.OPENED_BEFORE_FREEZE, false, false, true, List.of("stored")),
                arguments(Handle.CLOSED, false, false, false, List.of("stored")),
                arguments(Handle.ZERO, false, false, false, List.of("stored")),
                arguments(Handle.CELL_LIBRARY_OBJECT, false, false, false, List.of("stored")));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("lifeCycles")
    void removesSavesAndClosesWhereTheHandleAllows(Handle kind, boolean removed, boolean saved, boolean closed,
                                                   List<String> categoriesAfter) {
        Library library = new Library();
        long handle = kind.make(library);

        assertEquals(removed, HBCat.cHBCatRemove(handle), "remove");
        assertEquals(saved, HBCat.cHBCatSave(handle), "save");
        assertEquals(closed, HBCat.cHBCatClose(handle), "close");
        assertArrayEquals(categoriesAfter.toArray(new String[0]), HBCatCtx.cHBCatGetLibCats(library.object));
    }

    @Test
    void savedMembersOutliveTheHandleAndUnsavedOnesDoNot() {
        Library library = new Library();
        long editing = HBCat.cHBCatOpenEx(library.object, library.name, "stored", OPEN_EDIT);
        assertTrue(HBCat.cHBCatAddItem(editing, "saved", CELL));
        assertTrue(HBCat.cHBCatSave(editing));
        assertTrue(HBCat.cHBCatAddItem(editing, "dropped", CELL));
        assertTrue(HBCat.cHBCatClose(editing));

        long reading = HBCat.cHBCatOpenEx(library.object, library.name, "stored", OPEN_READ);

        assertArrayEquals(new String[] {"inv", "saved"}, HBCat.cHBCatGetCells(reading));
        assertTrue(HBCat.cHBCatClose(reading));
    }

    static Stream<Arguments> additions() {
        return Stream.of(
                arguments("a cell", Handle.EDITING_STORED, "nand2", CELL, true),
                arguments("a sub-category", Handle.EDITING_STORED, "logic", CATEGORY, true),
                arguments("a kind of no list is kept as given", Handle.CREATING_NEW, "note", 7, true),
                arguments("a negative kind", Handle.CREATING_NEW, "note", -1, true),
                arguments("a null item is refused", Handle.EDITING_STORED, null, CELL, false),
                arguments("an empty item", Handle.EDITING_STORED, "", CELL, false),
                arguments("a read-only handle", Handle.READ_ONLY, "nand2", CELL, false),
                arguments("a closed handle", Handle.CLOSED, "nand2", CELL, false),
                arguments("handle 0", Handle.ZERO, "nand2", CELL, false));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("additions")
    void addsAnItemOnlyToAWritableCategory(String name, Handle kind, String item, int memberKind, boolean added) {
        Library library = new Library();
        long handle = kind.make(library);

        assertEquals(added, HBCat.cHBCatAddItem(handle, item, memberKind));

        if (added) assertEquals(1, HBCat.cHBCatIsObjInCat(item, handle), "the item is a member now");
    }

    static Stream<Arguments> takingsOut() {
        return Stream.of(
                arguments("the first of two of the same name goes",
                        List.of(Member.cell("a"), Member.cell("b"), Member.cell("a")), "a", true,
                        List.of("b", "a"), List.of()),
                arguments("a member of any kind",
                        List.of(Member.category("x"), Member.cell("a")), "x", true, List.of("a"), List.of()),
                arguments("a name that is no member",
                        List.of(Member.cell("a")), "z", false, List.of("a"), List.of()),
                arguments("a null item is refused",
                        List.of(Member.cell("a")), null, false, List.of("a"), List.of()));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("takingsOut")
    void takesOutTheFirstMemberOfThatName(String name, List<Member> members, String item, boolean taken,
                                          List<String> cellsAfter, List<String> categoriesAfter) {
        long handle = openWith(new Library().object, "fresh", members.toArray(new Member[0]));

        assertEquals(taken, HBCat.cHBCatSubItem(handle, item));

        assertArrayEquals(cellsAfter.toArray(new String[0]), HBCat.cHBCatGetCells(handle));
        assertArrayEquals(categoriesAfter.toArray(new String[0]), HBCat.cHBCatGetCats(handle));
        assertTrue(HBCat.cHBCatClose(handle));
    }

    @ParameterizedTest
    @EnumSource(value = Handle.class, names = {"READ_ONLY", "CLOSED", "ZERO"})
    void takesNothingOutWhereTheHandleCannotEdit(Handle kind) {
        Library library = new Library();
        long handle = kind.make(library);

        assertFalse(HBCat.cHBCatSubItem(handle, "inv"));
    }

    static Stream<Arguments> memberships() {
        return Stream.of(
                arguments("one member", List.of(Member.cell("a")), "a", 1),
                arguments("the answer counts every member of that name, of any kind",
                        List.of(Member.cell("a"), Member.category("a"), Member.cell("b")), "a", 2),
                arguments("three of the same reach Java as 3",
                        List.of(Member.cell("a"), Member.cell("a"), Member.cell("a")), "a", 3),
                arguments("no member of that name", List.of(Member.cell("a")), "A", 0),
                arguments("an empty category", List.of(), "a", 0),
                arguments("a null object text is refused", List.of(Member.cell("a")), null, 0));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("memberships")
    void answersHowManyMembersBearTheName(String name, List<Member> members, String object, int expected) {
        long handle = openWith(new Library().object, "fresh", members.toArray(new Member[0]));

        assertEquals(expected, HBCat.cHBCatIsObjInCat(object, handle));
        assertTrue(HBCat.cHBCatClose(handle));
    }

    static Stream<Arguments> names() {
        return Stream.of(
                arguments("a plain name", "logic", true),
                arguments("a name outside ASCII comes back unchanged", "Kategorie-ß-\uD83D\uDE00-\u0000-end", true),
                arguments("a closed handle has no name", "logic", false));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("names")
    void readsTheCategoryNameWhileOpen(String name, String category, boolean open) {
        long handle = openWith(new Library().object, category);
        if (!open) assertTrue(HBCat.cHBCatClose(handle));

        assertEquals(open ? category : null, HBCat.cHBCatGetCatName(handle));
    }

    @ParameterizedTest
    @EnumSource(value = Handle.class, names = {"CLOSED", "ZERO", "CELL_LIBRARY_OBJECT"})
    void aHandleThatNamesNoOpenCategoryHasNoNameNoMembersAndNoMembership(Handle kind) {
        long handle = kind.make(new Library());

        assertNull(HBCat.cHBCatGetCatName(handle), "name");
        assertNull(HBCat.cHBCatGetCats(handle), "member categories");
        assertNull(HBCat.cHBCatGetCells(handle), "member cells");
        assertEquals(0, HBCat.cHBCatIsObjInCat("inv", handle), "membership");
    }

    static Stream<Arguments> memberLists() {
        return Stream.of(
                arguments("an empty category gives two empty arrays", List.of(), List.of(), List.of()),
                arguments("only cells", List.of(Member.cell("b"), Member.cell("a")), List.of(), List.of("b", "a")),
                arguments("only categories", List.of(Member.category("y"), Member.category("x")),
                        List.of("y", "x"), List.of()),
                arguments("order and duplicates kept, other kinds left out",
                        List.of(Member.cell("b"), Member.category("x"), new Member(0, "zero"), Member.cell("a"),
                                new Member(3, "three"), Member.cell("b"), Member.category("x"),
                                new Member(-2, "negative"), new Member(CELL + 0x100, "high-bits")),
                        List.of("x", "x"), List.of("b", "a", "b")),
                arguments("names outside ASCII come back unchanged",
                        List.of(Member.cell("Zelle-é"), Member.category("sub-\uD83D\uDE00"),
                                Member.cell("nul-\u0000-inside")),
                        List.of("sub-\uD83D\uDE00"), List.of("Zelle-é", "nul-\u0000-inside")));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("memberLists")
    void listsMemberCategoriesAndCellsApart(String name, List<Member> members, List<String> categories,
                                            List<String> cells) {
        long handle = openWith(new Library().object, "fresh", members.toArray(new Member[0]));

        assertArrayEquals(categories.toArray(new String[0]), HBCat.cHBCatGetCats(handle), "member categories");
        assertArrayEquals(cells.toArray(new String[0]), HBCat.cHBCatGetCells(handle), "member cells");
        assertTrue(HBCat.cHBCatClose(handle));
    }
}
