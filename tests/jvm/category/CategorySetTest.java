package riza.category;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import COM.quorvel.ryl.CategoryNI;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.MethodSource;

/** Category sets and their files, through CategoryNI, against the stand-in engine. */
class CategorySetTest {
    @TempDir
    Path root;

    private final Engine.Sets sets = new Engine.Sets();

    @BeforeEach
    void writeFiles() throws IOException {
        Engine.write(root.resolve("a.kxc"), "kxcat 1\nlibrary\tlibA\ncategory\ttop\n");
        Engine.write(root.resolve("b.kxc"), "kxcat 1\nlibrary\tlibB\n");
        Engine.write(root.resolve("plain.kxc"), Engine.EMPTY_FILE);
        Engine.write(root.resolve("broken.kxc"), "kxcat 1\nwidget\tx\n");
    }

    @AfterEach
    void freeSets() {
        sets.freeAll();
    }

    private long set() {
        return sets.newSet(root);
    }

    @Test
    void replacingASetFreesThePreviousOne() {
        long first = CategoryNI.kxCatInit(root.toString(), 0, 0);
        assertEquals(Engine.SET, CategoryNI.kxCatGetSpecType(first));
        long second = CategoryNI.kxCatInit(root.toString(), 0, first);
        sets.keep(second);
        assertNotEquals(0, second);
        assertEquals(0, CategoryNI.kxCatGetSpecType(first), "the previous set is gone");
        assertEquals(Engine.SET, CategoryNI.kxCatGetSpecType(second));
    }

    @Test
    void aNullRootLeavesThePreviousSetAlone() {
        long previous = set();
        assertEquals(0, CategoryNI.kxCatInit(null, 0, previous));
        assertEquals(Engine.SET, CategoryNI.kxCatGetSpecType(previous));
    }

    @Test
    void aChildSetNamesItsParentAndResolvesItsRootBelowIt() throws IOException {
        long parent = set();
        Files.createDirectory(root.resolve("sub"));
        Engine.write(root.resolve("sub/c.kxc"), Engine.EMPTY_FILE);
        long child = CategoryNI.kxCatInit("sub", parent, 0);
        sets.keep(child);
        assertEquals(parent, CategoryNI.kxCatGetParent(child));
        long file = CategoryNI.kxCatAddCatFile(child, "c.kxc", null);
        assertEquals(root.resolve("sub/c.kxc").toString(), CategoryNI.kxCatGetFilePath(file));
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(nullValues = "NULL", value = {
        "library from the file,       a.kxc,     NULL,     libA",
        "library given overrides,     a.kxc,     override, override",
        "file without a library,      plain.kxc, NULL,     NULL",
        "library given to plain file, plain.kxc, given,    given",
    })
    void addedFileKnowsItsPathAndLibrary(String name, String path, String library, String expected) {
        long set = set();
        long file = CategoryNI.kxCatAddCatFile(set, path, library);
        assertNotEquals(0, file);
        assertEquals(Engine.FILE, CategoryNI.kxCatGetSpecType(file));
        assertEquals(set, CategoryNI.kxCatGetParent(file));
        assertEquals(root.resolve(path).toString(), CategoryNI.kxCatGetFilePath(file));
        assertEquals(expected, CategoryNI.kxCatGetLibName(file));
    }

    static Stream<Arguments> filesThatDoNotLoad() {
        return Stream.of(
            Arguments.of("missing file", "nowhere.kxc"),
            Arguments.of("file with an unknown record", "broken.kxc"),
            Arguments.of("a directory", "."),
            Arguments.of("no path at all", null));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("filesThatDoNotLoad")
    void aFileThatDoesNotLoadLeavesTheSetAsItWas(String name, String path) {
        long set = set();
        CategoryNI.kxCatAddCatFile(set, "a.kxc", null);
        assertEquals(0, CategoryNI.kxCatAddCatFile(set, path, null));
        assertEquals(List.of(root.resolve("a.kxc").toString()), Engine.paths(Engine.walk(set, Engine.FILE)));
    }

    @Test
    void theSameFileIsNotAddedTwice() {
        long set = set();
        assertNotEquals(0, CategoryNI.kxCatAddCatFile(set, "a.kxc", null));
        assertEquals(0, CategoryNI.kxCatAddCatFile(set, root.resolve("a.kxc").toString(), null));
    }

    /** Each row: the set's files before, the call, the outcome, the files after. */
    static Stream<Arguments> fileLists() {
        return Stream.of(
            Arguments.of("set replaces the list", List.of("a.kxc"), "set", new String[] {"b.kxc", "plain.kxc"}, false,
                true, List.of("b.kxc", "plain.kxc")),
            Arguments.of("set keeps a known file in the new order", List.of("a.kxc", "b.kxc"), "set",
                new String[] {"b.kxc", "a.kxc"}, false, true, List.of("b.kxc", "a.kxc")),
            Arguments.of("set to an empty list empties the set", List.of("a.kxc"), "set", new String[] {}, false,
                true, List.of()),
            Arguments.of("set with a bad file changes nothing", List.of("a.kxc"), "set",
                new String[] {"b.kxc", "broken.kxc"}, false, false, List.of("a.kxc")),
            Arguments.of("set with a name twice is refused", List.of(), "set", new String[] {"b.kxc", "b.kxc"}, false,
                false, List.of()),
            Arguments.of("append adds at the end", List.of("a.kxc"), "append", new String[] {"b.kxc", "plain.kxc"},
                false, true, List.of("a.kxc", "b.kxc", "plain.kxc")),
            Arguments.of("append of a known file fails without the flag", List.of("a.kxc"), "append",
                new String[] {"b.kxc", "a.kxc"}, false, false, List.of("a.kxc")),
            Arguments.of("append skips known files with the flag", List.of("a.kxc"), "append",
                new String[] {"a.kxc", "b.kxc", "b.kxc"}, true, true, List.of("a.kxc", "b.kxc")),
            Arguments.of("append with a missing file changes nothing", List.of(), "append",
                new String[] {"b.kxc", "nowhere.kxc"}, true, false, List.of()),
            Arguments.of("append stops at a null entry", List.of(), "append", new String[] {"b.kxc", null, "broken.kxc"},
                false, true, List.of("b.kxc")));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("fileLists")
    void fileListsReplaceOrExtendTheSet(String name, List<String> before, String call, String[] table, boolean flag,
                                        boolean expected, List<String> after) {
        long set = set();
        for (String path : before) assertNotEquals(0, CategoryNI.kxCatAddCatFile(set, path, null));
        List<Long> filesBefore = Engine.walk(set, Engine.FILE);
        List<String> namesBefore = new ArrayList<>();
        for (String path : Engine.paths(filesBefore)) namesBefore.add(Path.of(path).getFileName().toString());

        boolean answer = call.equals("set")
            ? CategoryNI.kxCatSetFileList(set, table)
            : CategoryNI.kxCatAppendFileList(set, table, flag);

        assertEquals(expected, answer);
        List<String> expectedPaths = new ArrayList<>();
        for (String path : after) expectedPaths.add(root.resolve(path).toString());
        List<Long> filesAfter = Engine.walk(set, Engine.FILE);
        assertEquals(expectedPaths, Engine.paths(filesAfter));
        // A file that stays in the set stays the same object.
        for (int i = 0; i < filesBefore.size(); i++) {
            boolean stays = after.contains(namesBefore.get(i));
            assertEquals(stays, filesAfter.contains(filesBefore.get(i)), "handle of " + namesBefore.get(i));
            if (!stays) assertEquals(0, CategoryNI.kxCatGetSpecType(filesBefore.get(i)), "dropped file freed");
        }
    }

    @Test
    void aFileListNeverDropsUnsavedEdits() {
        long set = set();
        long file = CategoryNI.kxCatAddCatFile(set, "a.kxc", null);
        assertNotEquals(0, CategoryNI.kxCatAddCat(file, 0, "fresh"));
        assertFalse(CategoryNI.kxCatSetFileList(set, new String[] {"b.kxc"}));
        assertEquals(List.of(file), Engine.walk(set, Engine.FILE));

        assertEquals(0, CategoryNI.kxCatSave(set, null, null));
        assertTrue(CategoryNI.kxCatSetFileList(set, new String[] {"b.kxc"}));
    }

    @Test
    void modifiedFollowsEditsAndSaves() throws IOException {
        long set = set();
        long file = CategoryNI.kxCatAddCatFile(set, "a.kxc", null);
        assertEquals(0, CategoryNI.kxCatIsModified(set), "just read");
        long top = CategoryNI.kxCatFindCat(set, 0, "top");
        assertTrue(CategoryNI.kxCatAddProp(file, top, "colour", "red"));
        assertEquals(1, CategoryNI.kxCatIsModified(set), "edited");
        Files.createDirectory(root.resolve("copy"));
        assertEquals(0, CategoryNI.kxCatSave(set, root.resolve("copy").toString(), null));
        assertEquals(1, CategoryNI.kxCatIsModified(set), "a copy elsewhere leaves the set's own files unsaved");
        assertEquals(0, CategoryNI.kxCatSave(set, null, null));
        assertEquals(0, CategoryNI.kxCatIsModified(set), "saved in place");
    }

    @Test
    void needRefreshSeesAChangeOnDisk() throws IOException {
        long set = set();
        CategoryNI.kxCatAddCatFile(set, "a.kxc", null);
        assertEquals(0, CategoryNI.kxCatNeedRefresh(set));
        Files.writeString(root.resolve("a.kxc"), "# touched\n", java.nio.file.StandardOpenOption.APPEND);
        assertEquals(1, CategoryNI.kxCatNeedRefresh(set));
    }

    @Test
    void needRefreshSeesAFileRemovedFromDisk() throws IOException {
        long set = set();
        CategoryNI.kxCatAddCatFile(set, "a.kxc", null);
        Files.delete(root.resolve("a.kxc"));
        assertEquals(1, CategoryNI.kxCatNeedRefresh(set));
    }

    @ParameterizedTest(name = "mode {0} -> {1}")
    @CsvSource({"rw-r--r--, 0", "r--r--r--, 1", "r--rw-rw-, 1", "-w-------, 0"})
    void readOnlyFollowsTheOwnersWritePermission(String mode, int expected) throws IOException {
        long set = set();
        long file = CategoryNI.kxCatAddCatFile(set, "a.kxc", null);
        Files.setPosixFilePermissions(root.resolve("a.kxc"), PosixFilePermissions.fromString(mode));
        assertEquals(expected, CategoryNI.kxCatIsFileReadOnly(file));
    }

    /** Handles that are not what a call needs: the stand-in refuses them instead of reading them. */
    @Test
    void wrongOrUnknownHandlesFail() {
        long set = set();
        long file = CategoryNI.kxCatAddCatFile(set, "a.kxc", null);
        long bogus = 0x12345678L;
        assertNull(CategoryNI.kxCatGetLibName(set));
        assertNull(CategoryNI.kxCatGetFilePath(bogus));
        assertEquals(-1, CategoryNI.kxCatIsFileReadOnly(set));
        assertEquals(-1, CategoryNI.kxCatIsModified(file));
        assertEquals(-1, CategoryNI.kxCatNeedRefresh(bogus));
        assertEquals(1, CategoryNI.kxCatSave(file, null, null));
        assertEquals(0, CategoryNI.kxCatAddCatFile(file, "b.kxc", null));
        assertFalse(CategoryNI.kxCatSetFileList(file, new String[] {"b.kxc"}));
        assertFalse(CategoryNI.kxCatAppendFileList(bogus, new String[] {"b.kxc"}, false));
        assertEquals(0, CategoryNI.kxCatInit(root.toString(), file, 0), "a file is no parent set");
        assertEquals(0, CategoryNI.kxCatGetSpecType(bogus));
    }
}
