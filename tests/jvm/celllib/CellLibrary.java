package riza.celllib;

import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import COM.quorvel.ryl.HBCat;
import COM.quorvel.ryl.HBCatCtx;

import java.util.concurrent.atomic.AtomicInteger;

/**
 * The stand-in services as the suites use them: one namespace for the whole JVM, a fresh library
 * per test so that tests never see each other's categories, and the stand-ins' numbers.
 */
final class CellLibrary {
    static final String NAMESPACE = "junit";

    // hbGetObj's 32-bit value
    static final long FIND_ONLY = 0;
    static final long CREATE_MISSING = 1;
    static final long FREEZE_LIBRARY = 2;

    // hbCatOpenEx's mode
    static final int OPEN_READ = 0;
    static final int OPEN_EDIT = 1;
    static final int OPEN_CREATE = 2;

    // Member kinds
    static final int CELL = 1;
    static final int CATEGORY = 2;

    private static final AtomicInteger LIBRARIES = new AtomicInteger();

    private CellLibrary() {
    }

    static void start() {
        assertTrue(HBCatCtx.cHBInitPIWithNamespace(NAMESPACE), "the services start under " + NAMESPACE);
    }

    static String freshName() {
        return "lib" + LIBRARIES.incrementAndGet();
    }

    /** A new writable library holding the given cells; the result is its library object. */
    static long newLibrary(String library, String... cells) {
        long object = HBCatCtx.cHBGetObj(library, null, null, null, CREATE_MISSING, "w");
        assertNotEquals(0L, object, "library " + library + " is created");
        for (String cell : cells) {
            long cellObject = HBCatCtx.cHBGetObj(library, cell, null, null, CREATE_MISSING, "w");
            assertNotEquals(0L, cellObject, "cell " + cell + " is created");
            assertTrue(HBCatCtx.cHBReleaseObj(cellObject));
        }
        return object;
    }

    /** A member of a category: its kind and name. */
    record Member(int kind, String name) {
        static Member cell(String name) {
            return new Member(CELL, name);
        }

        static Member category(String name) {
            return new Member(CATEGORY, name);
        }

        @Override
        public String toString() {
            return kind + ":" + name;
        }
    }

    /** Opens (creating if need be) a writable category and adds the members, in order. */
    static long openWith(long libraryObject, String category, Member... members) {
        long handle = HBCatCtx.cHBCatOpenEx(libraryObject, null, category, OPEN_CREATE);
        assertNotEquals(0L, handle, "category " + category + " opens");
        for (Member member : members) {
            assertTrue(HBCat.cHBCatAddItem(handle, member.name(), member.kind()), "adds " + member);
        }
        return handle;
    }

    /** Stores a category with the members and closes it. */
    static void store(long libraryObject, String category, Member... members) {
        long handle = openWith(libraryObject, category, members);
        assertTrue(HBCat.cHBCatSave(handle), "category " + category + " is saved");
        assertTrue(HBCat.cHBCatClose(handle));
    }

    /** Makes the library read-only for the rest of the process. */
    static void freeze(String library) {
        long object = HBCatCtx.cHBGetObj(library, null, null, null, FREEZE_LIBRARY, "r");
        assertNotEquals(0L, object, "library " + library + " is frozen");
        assertTrue(HBCatCtx.cHBReleaseObj(object));
    }
}
