package riza.category;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import COM.quorvel.ryl.CategoryNI;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.HexFormat;
import java.util.List;
import java.util.stream.Stream;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** The stand-in's category files: what it reads, what it refuses, and how it saves. */
class CategoryFileFormatTest {
    @TempDir
    Path root;

    private final Engine.Sets sets = new Engine.Sets();

    @AfterEach
    void freeSets() {
        sets.freeAll();
    }

    private long set() {
        return sets.newSet(root);
    }

    static Stream<Arguments> goodFiles() {
        return Stream.of(
            Arguments.of("only the header", "kxcat 1\n", "file f.kxc library=null\n"),
            Arguments.of("comments and blank lines", "kxcat 1\n# note\n\nlibrary\tL\n\n# more\ncategory\tc\n",
                "file f.kxc library=L\n  category c\n"),
            Arguments.of("every record", "kxcat 1\nlibrary\tL\ncategory\ta\nobject\tl\tc\tv\tf\nproperty\tk\tv\n"
                    + "include\tx.kxc\nlink\tup\ta\ncategory\ta/b\n",
                "file f.kxc library=L\n  category a\n    object l|c|v|f\n    property k=v\n    include x.kxc\n"
                    + "    link up -> a\n  category a/b\n"),
            Arguments.of("a link to a category declared later", "kxcat 1\ncategory\ta\nlink\tfwd\tz\ncategory\tz\n",
                "file f.kxc library=null\n  category a\n    link fwd -> z\n  category z\n"),
            Arguments.of("absent object texts", "kxcat 1\ncategory\ta\nobject\t-\tc\t-\t\n",
                "file f.kxc library=null\n  category a\n    object null|c|null|\n"),
            Arguments.of("escaped bytes", "kxcat 1\ncategory\ta%09b%25\nproperty\tk\tline%0Anext\nobject\t%2D\tc\tv\tf\n",
                "file f.kxc library=null\n  category a\tb%\n    object -|c|v|f\n    property k=line\nnext\n"),
            Arguments.of("an escaped NUL is U+0000", "kxcat 1\ncategory\ta%00b\n",
                "file f.kxc library=null\n  category a\u0000b\n"),
            Arguments.of("a comment is skipped whatever bytes it holds", "kxcat 1\n#\r\u0001\u007F\ncategory\ta\n",
                "file f.kxc library=null\n  category a\n"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("goodFiles")
    void wellFormedFilesRead(String name, String text, String expected) throws IOException {
        Engine.write(root.resolve("f.kxc"), text);
        long set = set();
        assertNotEquals(0, CategoryNI.kxCatAddCatFile(set, "f.kxc", null));
        assertEquals(expected, Engine.describe(set));
    }

    static Stream<Arguments> badFiles() {
        return Stream.of(
            Arguments.of("empty file", ""),
            Arguments.of("no header", "category\ta\n"),
            Arguments.of("another version", "kxcat 2\n"),
            Arguments.of("an unknown record", "kxcat 1\ncategory\ta\nwidget\tx\n"),
            Arguments.of("a record before any category", "kxcat 1\nproperty\tk\tv\n"),
            Arguments.of("a category whose parent is undeclared", "kxcat 1\ncategory\ta/b\n"),
            Arguments.of("a category twice", "kxcat 1\ncategory\ta\ncategory\ta\n"),
            Arguments.of("an empty name in a path", "kxcat 1\ncategory\ta\ncategory\ta//b\n"),
            Arguments.of("a link to nowhere", "kxcat 1\ncategory\ta\nlink\tl\tnowhere\n"),
            Arguments.of("too few fields", "kxcat 1\ncategory\ta\nobject\tl\tc\tv\n"),
            Arguments.of("too many fields", "kxcat 1\ncategory\ta\nproperty\tk\tv\textra\n"),
            Arguments.of("a bad escape", "kxcat 1\ncategory\ta%G1\n"),
            Arguments.of("a cut escape", "kxcat 1\ncategory\ta%4\n"),
            Arguments.of("a library after a category", "kxcat 1\ncategory\ta\nlibrary\tL\n"),
            Arguments.of("a library twice", "kxcat 1\nlibrary\tL\nlibrary\tM\n"),
            Arguments.of("a property without a name", "kxcat 1\ncategory\ta\nproperty\t\tv\n"),
            Arguments.of("a header with a trailing blank", "kxcat 1 \n"),
            Arguments.of("lines ended with CR LF", "kxcat 1\r\ncategory\ta\r\n"),
            Arguments.of("a record line ended with CR LF", "kxcat 1\ncategory\ta\r\n"),
            Arguments.of("a raw CR in a field", "kxcat 1\ncategory\ta\nproperty\tk\tv\rw\n"),
            Arguments.of("a raw NUL in a field", "kxcat 1\ncategory\ta\u0000b\n"),
            Arguments.of("a raw control byte in a field", "kxcat 1\ncategory\ta\nobject\tl\tc\u001B\tv\tf\n"),
            Arguments.of("a raw DEL in a field", "kxcat 1\ncategory\ta\u007F\n"),
            Arguments.of("a line of CR alone", "kxcat 1\n\r\ncategory\ta\n"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("badFiles")
    void malformedFilesAreRefusedWhole(String name, String text) throws IOException {
        Engine.write(root.resolve("bad.kxc"), text);
        Engine.write(root.resolve("good.kxc"), Engine.EMPTY_FILE);
        long set = set();
        assertEquals(0, CategoryNI.kxCatAddCatFile(set, "bad.kxc", null));
        assertTrue(CategoryNI.kxCatSetFileList(set, new String[] {"good.kxc"}));
        assertTrue(!CategoryNI.kxCatAppendFileList(set, new String[] {"bad.kxc"}, true));
        assertEquals(List.of(root.resolve("good.kxc").toString()), Engine.paths(Engine.walk(set, Engine.FILE)));
        assertEquals(0, CategoryNI.kxCatFindCat(set, 0, "a"));
    }

    /** Texts that need every escape the format has, and bytes that need none. */
    private static final String[] AWKWARD = {
        "tab\there", "per%cent", "-", "line\nbreak", "nul\u0000inside", "smile\uD83D\uDE00", "accent é", "",
    };

    @Test
    void whatIsSavedReadsBackTheSame() throws IOException {
        Engine.write(root.resolve("a.kxc"), "kxcat 1\nlibrary\tlibA\n");
        long set = set();
        long file = CategoryNI.kxCatAddCatFile(set, "a.kxc", null);
        long top = CategoryNI.kxCatAddCat(file, 0, "top");
        long previous = top;
        for (String text : AWKWARD) {
            long category = text.isEmpty() ? previous : CategoryNI.kxCatAddCat(file, previous, text);
            assertNotEquals(0, CategoryNI.kxCatAddLibObj(file, category, text, "cell", null, text));
            assertTrue(CategoryNI.kxCatAddProp(file, category, "p" + text, text));
            assertTrue(CategoryNI.kxCatAddInclude(category, "inc" + text));
            assertTrue(CategoryNI.kxCatAddLink(file, category, "l" + text, top));
            previous = category;
        }
        String before = Engine.describe(set);
        assertEquals(0, CategoryNI.kxCatSave(set, null, null));

        long reread = set();
        assertNotEquals(0, CategoryNI.kxCatAddCatFile(reread, "a.kxc", null));
        assertEquals(before, Engine.describe(reread));
    }

    @Test
    void aSavedFileHasTheDocumentedLayout() throws IOException {
        Engine.write(root.resolve("a.kxc"), "kxcat 1\n# this comment is not kept\nlibrary\tlibA\n");
        long set = set();
        long file = CategoryNI.kxCatAddCatFile(set, "a.kxc", null);
        long top = CategoryNI.kxCatAddCat(file, 0, "top");
        long sub = CategoryNI.kxCatAddCat(file, top, "sub");
        CategoryNI.kxCatAddLibObj(file, sub, "lib", null, "view", "-");
        CategoryNI.kxCatAddProp(file, sub, "k", "a\tb");
        CategoryNI.kxCatAddInclude(top, "x.kxc");
        CategoryNI.kxCatAddLink(file, sub, "up", top);
        assertEquals(0, CategoryNI.kxCatSave(set, null, null));
        assertEquals("kxcat 1\nlibrary\tlibA\ncategory\ttop\ninclude\tx.kxc\ncategory\ttop/sub\n"
                + "object\tlib\t-\tview\t%2D\nproperty\tk\ta%09b\nlink\tup\ttop\n",
            Files.readString(root.resolve("a.kxc")));
    }

    /** Names reach the engine in the VM's modified UTF-8 and are saved in standard UTF-8. */
    @Test
    void namesFromJavaAreSavedAsStandardUtf8() throws IOException {
        Engine.write(root.resolve("a.kxc"), Engine.EMPTY_FILE);
        long set = set();
        long file = CategoryNI.kxCatAddCatFile(set, "a.kxc", null);
        String name = "x\u0000y\uD83D\uDE00z";
        long category = CategoryNI.kxCatAddCat(file, 0, name);
        assertEquals(name, CategoryNI.kxCatGetCatName(category));
        assertEquals(name, CategoryNI.kxCatGetHierCatName(category));
        assertEquals(category, CategoryNI.kxCatFindCat(set, 0, name));
        assertEquals(0, CategoryNI.kxCatSave(set, null, null));

        byte[] saved = Files.readAllBytes(root.resolve("a.kxc"));
        // U+0000 as the escape %00; U+1F600 in its four bytes, not as two surrogates.
        byte[] expected = HexFormat.of().parseHex("78" + "253030" + "79" + "F09F9880" + "7A");
        String line = "category\t";
        byte[] prefix = line.getBytes(StandardCharsets.US_ASCII);
        int start = indexOf(saved, prefix) + prefix.length;
        byte[] stored = java.util.Arrays.copyOfRange(saved, start, start + expected.length);
        assertArrayEquals(expected, stored, HexFormat.of().formatHex(saved));
        assertEquals(-1, indexOf(saved, HexFormat.of().parseHex("EDA0BD")), "no surrogate in three bytes");

        long reread = set();
        CategoryNI.kxCatAddCatFile(reread, "a.kxc", null);
        assertEquals(List.of(name), Engine.hierNames(Engine.walk(reread, Engine.CATEGORY)));
    }

    private static int indexOf(byte[] haystack, byte[] needle) {
        outer:
        for (int i = 0; i + needle.length <= haystack.length; i++) {
            for (int j = 0; j < needle.length; j++) {
                if (haystack[i + j] != needle[j]) continue outer;
            }
            return i;
        }
        return -1;
    }

    private long setWithEditedFile(String fileName, String library) throws IOException {
        Engine.write(root.resolve(fileName), "kxcat 1\nlibrary\t" + library + "\n");
        long set = set();
        long file = CategoryNI.kxCatAddCatFile(set, fileName, null);
        assertNotEquals(0, CategoryNI.kxCatAddCat(file, 0, "added"));
        return set;
    }

    private List<String> leftovers(Path directory) throws IOException {
        try (Stream<Path> entries = Files.list(directory)) {
            return entries.map(p -> p.getFileName().toString()).filter(n -> n.contains(".kxtmp.")).toList();
        }
    }

    @Test
    void aSaveInPlaceReplacesTheFileByRenameAndKeepsItsMode() throws IOException {
        long set = setWithEditedFile("a.kxc", "libA");
        Path path = root.resolve("a.kxc");
        Files.setPosixFilePermissions(path, PosixFilePermissions.fromString("rw-r-----"));
        Object inodeBefore = Files.getAttribute(path, "unix:ino");

        assertEquals(0, CategoryNI.kxCatSave(set, null, null));

        assertNotEquals(inodeBefore, Files.getAttribute(path, "unix:ino"), "a new file took the old one's name");
        assertEquals("rw-r-----", PosixFilePermissions.toString(Files.getPosixFilePermissions(path)));
        assertTrue(Files.readString(path).endsWith("category\tadded\n"));
        assertEquals(List.of(), leftovers(root));
        assertEquals(0, CategoryNI.kxCatNeedRefresh(set), "the engine's own save is no outside change");
    }

    @Test
    void aFailedRenameLeavesNeitherATemporaryNorAHalfFile() throws IOException {
        long set = setWithEditedFile("a.kxc", "libA");
        Path copies = Files.createDirectory(root.resolve("copies"));
        Files.createDirectory(copies.resolve("a.kxc"));  // nothing can be renamed over a directory

        assertEquals(1, CategoryNI.kxCatSave(set, copies.toString(), null));

        assertEquals(List.of(), leftovers(copies));
        assertTrue(Files.isDirectory(copies.resolve("a.kxc")));
        assertEquals(1, CategoryNI.kxCatIsModified(set));
    }

    /** A save in place that would overwrite something it must not is refused before it writes. */
    static Stream<Arguments> refusedSaves() {
        return Stream.of(
            Arguments.of("a read-only file", (FileChange) path ->
                Files.setPosixFilePermissions(path, PosixFilePermissions.fromString("r--r--r--"))),
            Arguments.of("a file changed on disk since it was read", (FileChange) path ->
                Files.writeString(path, "# written by someone else\n", StandardOpenOption.APPEND)),
            Arguments.of("a file removed from disk", (FileChange) Files::delete));
    }

    interface FileChange {
        void apply(Path path) throws IOException;
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("refusedSaves")
    void aSaveThatWouldLoseSomethingIsRefused(String name, FileChange change) throws IOException {
        long set = setWithEditedFile("a.kxc", "libA");
        Path path = root.resolve("a.kxc");
        change.apply(path);
        byte[] before = Files.exists(path) ? Files.readAllBytes(path) : null;

        assertEquals(1, CategoryNI.kxCatSave(set, null, null));

        assertArrayEquals(before, Files.exists(path) ? Files.readAllBytes(path) : null);
        assertEquals(1, CategoryNI.kxCatIsModified(set));
        assertEquals(List.of(), leftovers(root));
    }

    @Test
    void aSaveCanBeLimitedToOneLibrary() throws IOException {
        long set = setWithEditedFile("a.kxc", "libA");
        Engine.write(root.resolve("b.kxc"), "kxcat 1\nlibrary\tlibB\n");
        long fileB = CategoryNI.kxCatAddCatFile(set, "b.kxc", null);
        CategoryNI.kxCatAddCat(fileB, 0, "addedToB");

        assertEquals(0, CategoryNI.kxCatSave(set, null, "libA"));
        assertTrue(Files.readString(root.resolve("a.kxc")).contains("added"));
        assertEquals("kxcat 1\nlibrary\tlibB\n", Files.readString(root.resolve("b.kxc")));
        assertEquals(1, CategoryNI.kxCatIsModified(set), "libB is still unsaved");

        assertEquals(0, CategoryNI.kxCatSave(set, null, null));
        assertEquals(0, CategoryNI.kxCatIsModified(set));
    }

    @Test
    void copiesGoIntoADirectoryUnderTheirBaseNames() throws IOException {
        long set = setWithEditedFile("a.kxc", "libA");
        Path copies = Files.createDirectory(root.resolve("copies"));
        assertEquals(0, CategoryNI.kxCatSave(set, "copies", null), "relative to the set's root");
        assertEquals("kxcat 1\nlibrary\tlibA\ncategory\tadded\n", Files.readString(copies.resolve("a.kxc")));
        assertEquals("kxcat 1\nlibrary\tlibA\n", Files.readString(root.resolve("a.kxc")), "the original stays");
    }
}
