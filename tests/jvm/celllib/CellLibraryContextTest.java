package riza.celllib;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.params.provider.Arguments.arguments;
import static riza.celllib.CellLibrary.CREATE_MISSING;
import static riza.celllib.CellLibrary.FIND_ONLY;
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

import java.util.Arrays;
import java.util.List;
import java.util.stream.Stream;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.EnumSource;
import org.junit.jupiter.params.provider.MethodSource;

/** HBCatCtx against the stand-in services: objects, opening and finding categories, name lists. */
class CellLibraryContextTest {
    private static final String EXISTING = "@existing";  // a library made for the row
    private static final String MISSING = "@missing";    // a library name never made

    @BeforeAll
    static void startServices() {
        CellLibrary.start();
    }

    private static String resolve(String library, String existing, String missing) {
        if (EXISTING.equals(library)) return existing;
        if (MISSING.equals(library)) return missing;
        return library;
    }

    static Stream<Arguments> objectRequests() {
        return Stream.of(
                arguments("the library alone, created", MISSING, null, null, null, CREATE_MISSING, "w", true),
                arguments("library, cell, view and file, created", MISSING, "nand2", "schematic", "nand2.sch",
                        CREATE_MISSING, "w", true),
                arguments("an existing cell and view, read", EXISTING, "inv", "layout", null, FIND_ONLY, "r", true),
                arguments("a null mode reads", EXISTING, "inv", null, null, FIND_ONLY, null, true),
                arguments("only the low 32 bits of the value count: 2^32 + 1 creates", MISSING, null, null, null,
                        0x1_0000_0001L, "w", true),
                arguments("2^32 asks for nothing, so a missing library stays missing", MISSING, null, null, null,
                        0x1_0000_0000L, "w", false),
                arguments("a missing library is not created when only finding", MISSING, null, null, null,
                        FIND_ONLY, "w", false),
                arguments("a missing cell", EXISTING, "nor3", null, null, FIND_ONLY, "r", false),
                arguments("a missing view", EXISTING, "inv", "symbol", null, FIND_ONLY, "r", false),
                arguments("all five texts null", null, null, null, null, CREATE_MISSING, null, false),
                arguments("a view needs a cell", EXISTING, null, "layout", null, CREATE_MISSING, "w", false),
                arguments("creating needs mode w", MISSING, null, null, null, CREATE_MISSING, "r", false),
                arguments("unknown bits in the value", EXISTING, null, null, null, -1L, "w", false),
                arguments("an unknown mode", EXISTING, null, null, null, FIND_ONLY, "x", false),
                arguments("an empty library name", "", null, null, null, CREATE_MISSING, "w", false));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("objectRequests")
    void getsAnObjectOnlyWhereTheServicesHaveOne(String name, String library, String cell, String view,
                                                 String file, long value, String mode, boolean expected) {
        String existing = freshName();
        long made = newLibrary(existing);
        long view0 = HBCatCtx.cHBGetObj(existing, "inv", "layout", null, CREATE_MISSING, "w");
        assertNotEquals(0L, view0);

        long object = HBCatCtx.cHBGetObj(resolve(library, existing, freshName()), cell, view, file, value, mode);

        if (expected) {
            assertNotEquals(0L, object);
            assertTrue(HBCatCtx.cHBReleaseObj(object), "a live object is released");
            assertFalse(HBCatCtx.cHBReleaseObj(object), "a released object is gone");
        } else {
            assertEquals(0L, object);
        }
        assertTrue(HBCatCtx.cHBReleaseObj(view0));
        assertTrue(HBCatCtx.cHBReleaseObj(made));
    }

    /** Handles that name no live cell-library object. */
    enum DeadHandle {
        ZERO, RELEASED_OBJECT, CATEGORY;

        long make(String library) {
            long object = newLibrary(library);
            switch (this) {
                case ZERO:
                    return 0;
                case RELEASED_OBJECT:
                    assertTrue(HBCatCtx.cHBReleaseObj(object));
                    return object;
                default:
                    return openWith(object, "some");
            }
        }
    }

    @ParameterizedTest
    @EnumSource(DeadHandle.class)
    void aHandleThatNamesNoObjectIsRefusedEverywhere(DeadHandle dead) {
        long handle = dead.make(freshName());

        assertFalse(HBCatCtx.cHBReleaseObj(handle), "release");
        assertNull(HBCatCtx.cHBCatGetLibCats(handle), "library categories");
        assertNull(HBCatCtx.cHBCatGetCellsNotInCat(handle), "cells in no category");
        assertEquals(0L, HBCatCtx.cHBCatOpenEx(handle, null, "some", OPEN_CREATE), "open");
        assertEquals(0L, HBCatCtx.cHBCatFindCat(handle, "x", "some"), "find");
    }

    @Test
    void handlesAboveTwoToThe31ComeBackNegativeOnA32BitVmAndStillWork() {
        // The stand-ins hand out handles from 0x80001000 up.
        long object = newLibrary(freshName());
        if ("32".equals(System.getProperty("sun.arch.data.model"))) {
            assertTrue(object < 0, "sign-extended: " + Long.toHexString(object));
        } else {
            assertTrue(object >= 0x8000_1000L, "as made: " + Long.toHexString(object));
        }
        assertArrayEquals(new String[0], HBCatCtx.cHBCatGetLibCats(object));
        assertTrue(HBCatCtx.cHBReleaseObj(object));
    }

    /** How a category is reached: through which object, if any. */
    enum Via { WRITING_OBJECT, READING_OBJECT, NO_OBJECT }

    private static final String OWN = "@own";      // the object's own library
    private static final String OTHER = "@other";  // another library that exists

    static Stream<Arguments> contextOpenings() {
        return Stream.of(
                arguments("object, null library, stored category, read", Via.WRITING_OBJECT, null, "stored", OPEN_READ, true),
                arguments("object and its own library, edit", Via.WRITING_OBJECT, OWN, "stored", OPEN_EDIT, true),
                arguments("no object, library by name", Via.NO_OBJECT, OWN, "stored", OPEN_READ, true),
                arguments("a missing category, created", Via.WRITING_OBJECT, null, "fresh", OPEN_CREATE, true),
                arguments("reading through an object got for reading", Via.READING_OBJECT, null, "stored", OPEN_READ, true),
                arguments("a null category is refused", Via.WRITING_OBJECT, OWN, null, OPEN_CREATE, false),
                arguments("another library than the object's", Via.WRITING_OBJECT, OTHER, "stored", OPEN_READ, false),
                arguments("no object and no library", Via.NO_OBJECT, null, "stored", OPEN_READ, false),
                arguments("an empty category name", Via.WRITING_OBJECT, null, "", OPEN_CREATE, false),
                arguments("a missing category is not read", Via.WRITING_OBJECT, null, "fresh", OPEN_READ, false),
                arguments("a missing category is not edited", Via.WRITING_OBJECT, null, "fresh", OPEN_EDIT, false),
                arguments("an unknown mode", Via.WRITING_OBJECT, null, "stored", 3, false),
                arguments("editing through an object got for reading", Via.READING_OBJECT, null, "stored", OPEN_EDIT, false));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("contextOpenings")
    void opensACategoryThroughTheContext(String name, Via via, String library, String category, int mode,
                                         boolean opens) {
        String own = freshName();
        String other = freshName();
        long writing = newLibrary(own, "inv");
        newLibrary(other);
        store(writing, "stored", Member.cell("inv"));
        long reading = HBCatCtx.cHBGetObj(own, null, null, null, FIND_ONLY, "r");
        long object = via == Via.WRITING_OBJECT ? writing : via == Via.READING_OBJECT ? reading : 0;
        String text = OWN.equals(library) ? own : OTHER.equals(library) ? other : library;

        long handle = HBCatCtx.cHBCatOpenEx(object, text, category, mode);

        if (opens) {
            assertNotEquals(0L, handle);
            assertEquals(category, HBCat.cHBCatGetCatName(handle));
            assertEquals("stored".equals(category) ? 1 : 0, HBCat.cHBCatIsObjInCat("inv", handle),
                    "the stored members come with the opening");
            assertTrue(HBCat.cHBCatClose(handle));
        } else {
            assertEquals(0L, handle);
        }
    }

    private static final String FIRST_OPENING = "first";
    private static final String SECOND_OPENING = "second";

    static Stream<Arguments> findings() {
        return Stream.of(
                arguments("through the object", true, OWN, "open", FIRST_OPENING),
                arguments("by library name alone", false, OWN, "open", FIRST_OPENING),
                arguments("a null library is refused, though the services would take it", true, null, "open", null),
                arguments("a null category is refused", true, OWN, null, null),
                arguments("a stored category that is not open", true, OWN, "closed", null),
                arguments("another library than the object's", true, OTHER, "open", null));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("findings")
    void findsTheEarliestOpeningStillOpen(String name, boolean throughObject, String library, String category,
                                          String expected) {
        String own = freshName();
        String other = freshName();
        long object = newLibrary(own);
        newLibrary(other);
        store(object, "open");
        store(object, "closed");
        long first = HBCatCtx.cHBCatOpenEx(object, null, "open", OPEN_READ);
        long second = HBCatCtx.cHBCatOpenEx(object, null, "open", OPEN_EDIT);
        String text = OWN.equals(library) ? own : OTHER.equals(library) ? other : library;

        long found = HBCatCtx.cHBCatFindCat(throughObject ? object : 0, text, category);

        long wanted = FIRST_OPENING.equals(expected) ? first : SECOND_OPENING.equals(expected) ? second : 0;
        assertEquals(wanted, found);
        if (wanted != 0) {
            assertTrue(HBCat.cHBCatClose(first));
            assertEquals(second, HBCatCtx.cHBCatFindCat(throughObject ? object : 0, text, category),
                    "once the first is closed the second is found");
            assertTrue(HBCat.cHBCatClose(second));
            assertEquals(0L, HBCatCtx.cHBCatFindCat(throughObject ? object : 0, text, category),
                    "nothing is found once all are closed");
        }
    }

    static Stream<Arguments> libraryCategories() {
        return Stream.of(
                arguments("none stored gives an empty array", List.of(), List.of(), List.of()),
                arguments("in order of first save; saving again keeps the place",
                        List.of("b", "a", "b"), List.of(), List.of("b", "a")),
                arguments("a removed category leaves the list", List.of("x", "y", "z"), List.of("y"),
                        List.of("x", "z")),
                arguments("names outside ASCII come back unchanged",
                        List.of("Zelle-é", "ok-\uD83D\uDE00", "nul-\u0000-inside"), List.of(),
                        List.of("Zelle-é", "ok-\uD83D\uDE00", "nul-\u0000-inside")));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("libraryCategories")
    void listsALibrarysStoredCategories(String name, List<String> saved, List<String> removed,
                                        List<String> expected) {
        long object = newLibrary(freshName());
        for (String category : saved) store(object, category);
        for (String category : removed) {
            long handle = HBCatCtx.cHBCatOpenEx(object, null, category, OPEN_EDIT);
            assertTrue(HBCat.cHBCatRemove(handle));
            assertTrue(HBCat.cHBCatClose(handle));
        }
        openWith(object, "opened-never-saved");

        assertArrayEquals(expected.toArray(new String[0]), HBCatCtx.cHBCatGetLibCats(object));
    }

    static Stream<Arguments> cellsInNoCategory() {
        return Stream.of(
                arguments("no category: every cell, in order of creation", List.of("c", "a", "b"),
                        List.of(), List.of(), List.of("c", "a", "b")),
                arguments("a cell member of a stored category is left out", List.of("a", "b", "c"),
                        List.of(Member.cell("b")), List.of(), List.of("a", "c")),
                arguments("a category member of the same name is not a cell", List.of("a", "b"),
                        List.of(Member.category("a")), List.of(), List.of("a", "b")),
                arguments("an unsaved category does not count", List.of("a", "b"),
                        List.of(), List.of(Member.cell("a")), List.of("a", "b")),
                arguments("no cells gives an empty array", List.of(), List.of(Member.cell("a")), List.of(),
                        List.of()));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("cellsInNoCategory")
    void listsTheCellsInNoCategory(String name, List<String> cells, List<Member> stored, List<Member> unsaved,
                                   List<String> expected) {
        long object = newLibrary(freshName(), cells.toArray(new String[0]));
        store(object, "kept", stored.toArray(new Member[0]));
        openWith(object, "pending", unsaved.toArray(new Member[0]));

        assertArrayEquals(expected.toArray(new String[0]), HBCatCtx.cHBCatGetCellsNotInCat(object));
    }

    @Test
    void listsTheCategoriesOfReadOnlyLibrariesOnly() {
        String frozen = freshName();
        String writable = freshName();
        String frozenEmpty = freshName();
        long frozenObject = newLibrary(frozen);
        store(frozenObject, "p");
        store(frozenObject, "q");
        store(newLibrary(writable), "r");
        newLibrary(frozenEmpty);
        freeze(frozen);
        freeze(frozenEmpty);

        String[] all = HBCatCtx.cHBCatGetRoLibCatList();

        assertNotNull(all);
        List<String> ours = Arrays.stream(all)
                .filter(entry -> entry.startsWith(frozen + "/") || entry.startsWith(writable + "/")
                        || entry.startsWith(frozenEmpty + "/"))
                .toList();
        assertEquals(List.of(frozen + "/p", frozen + "/q"), ours);
    }
}
