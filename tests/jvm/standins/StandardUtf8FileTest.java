package riza.category;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import COM.quorvel.ryl.CategoryNI;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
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

/**
 * The stand-in's category files are standard UTF-8, as an editor writes them, while Java's texts
 * cross the bridge in modified UTF-8: the stand-in converts between the two.
 */
class StandardUtf8FileTest {
    private static final String SMILE = "\uD83D\uDE00";  // U+1F600, four bytes in standard UTF-8

    /** A file as an editor saves it, in the order and layout the stand-in saves a file. */
    private static final String EDITOR_TEXT = "kxcat 1\n"
        + "library\tbibliothèque\n"
        + "category\tCafé\n"
        + "property\tnote\tnaïve “quoted” €5\n"
        + "category\tCafé/smile" + SMILE + "\n"
        + "object\tlib" + SMILE + "\tcellule\t-\tfichier.txt\n"
        + "link\tback\tCafé\n";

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

    private static byte[] bytes(String hex) {
        return HexFormat.of().parseHex(hex);
    }

    @Test
    void anEditorsFileReadsAsJavaStringsAndSavesBackAsTheEditorWroteIt() throws IOException {
        byte[] editorBytes = EDITOR_TEXT.getBytes(StandardCharsets.UTF_8);
        assertTrue(indexOf(editorBytes, bytes("F09F9880")) >= 0, "the fixture holds U+1F600 in four bytes");
        Path path = root.resolve("f.kxc");
        Files.write(path, editorBytes);
        long set = set();
        long file = CategoryNI.kxCatAddCatFile(set, "f.kxc", null);
        assertNotEquals(0, file);

        assertEquals("file f.kxc library=bibliothèque\n"
                + "  category Café\n"
                + "    property note=naïve “quoted” €5\n"
                + "  category Café/smile" + SMILE + "\n"
                + "    object lib" + SMILE + "|cellule|null|fichier.txt\n"
                + "    link back -> Café\n",
            Engine.describe(set));
        long cafe = CategoryNI.kxCatFindCat(set, 0, "Café");
        long smile = CategoryNI.kxCatFindCat(set, 0, "Café/smile" + SMILE);
        assertNotEquals(0, smile);
        assertEquals(smile, CategoryNI.kxCatFindCat(file, cafe, "smile" + SMILE));
        assertEquals("smile" + SMILE, CategoryNI.kxCatGetCatName(smile));

        assertEquals(0, CategoryNI.kxCatSave(set, null, null));
        assertArrayEquals(editorBytes, Files.readAllBytes(path), "saved unchanged");

        // Texts from Java are saved as the editor would have written them too.
        long omega = CategoryNI.kxCatAddCat(file, cafe, "Ωmega " + SMILE);
        assertTrue(CategoryNI.kxCatAddProp(file, omega, "größe", "½ " + SMILE));
        assertEquals(0, CategoryNI.kxCatSave(set, null, null));
        String edited = EDITOR_TEXT + "category\tCafé/Ωmega " + SMILE + "\nproperty\tgröße\t½ " + SMILE + "\n";
        assertArrayEquals(edited.getBytes(StandardCharsets.UTF_8), Files.readAllBytes(path));
    }

    static Stream<Arguments> notStandardUtf8() {
        return Stream.of(
            Arguments.of("U+1F600 as two three-byte surrogates, as modified UTF-8 writes it", "EDA0BDEDB880"),
            Arguments.of("U+0000 as C0 80", "C080"),
            Arguments.of("a Latin-1 é", "E9"),
            Arguments.of("a continuation byte alone", "80"),
            Arguments.of("a four-byte form cut short", "F09F98"),
            Arguments.of("an escape that makes a bad byte", "254646"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("notStandardUtf8")
    void aFileThatIsNotStandardUtf8IsRefusedWhole(String name, String nameBytes) throws IOException {
        ByteArrayOutputStream text = new ByteArrayOutputStream();
        text.writeBytes("kxcat 1\ncategory\tgood\ncategory\tx".getBytes(StandardCharsets.US_ASCII));
        text.writeBytes(bytes(nameBytes));
        text.write('\n');
        Files.write(root.resolve("bad.kxc"), text.toByteArray());
        long set = set();
        assertEquals(0, CategoryNI.kxCatAddCatFile(set, "bad.kxc", null));
        assertEquals(List.of(), Engine.walk(set, Engine.FILE));
        assertEquals(0, CategoryNI.kxCatFindCat(set, 0, "good"));
    }

    /** A lone surrogate is a Java string that no standard UTF-8 file can hold. */
    @Test
    void aLoneSurrogateFromJavaIsRefused() throws IOException {
        Engine.write(root.resolve("f.kxc"), "kxcat 1\ncategory\ttop\n");
        long set = set();
        long file = CategoryNI.kxCatAddCatFile(set, "f.kxc", null);
        long top = CategoryNI.kxCatFindCat(set, 0, "top");
        String lone = "half\uD83D";

        assertEquals(0, CategoryNI.kxCatAddCat(file, top, lone));
        assertFalse(CategoryNI.kxCatAddProp(file, top, "p", lone));
        assertEquals(0, CategoryNI.kxCatAddLibObj(file, top, "lib", lone, null, null));
        assertEquals(0, CategoryNI.kxCatFindCat(set, 0, "top/" + lone));
        assertEquals(0, CategoryNI.kxCatIsModified(set), "nothing was kept");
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
}
