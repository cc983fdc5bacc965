package riza.category;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import COM.quorvel.ryl.CatLibObj;
import COM.quorvel.ryl.CategoryNI;

import java.io.IOException;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

import riza.jvmtest.ChildJvm;

/** CatLibObj filled from the library objects of a category. */
class LibObjTest {
    @TempDir
    Path root;

    private long set;
    private long file;
    private long category;

    @BeforeEach
    void makeCategory() throws IOException {
        Engine.write(root.resolve("a.kxc"), Engine.EMPTY_FILE);
        set = Engine.newSet(root);
        file = CategoryNI.kxCatAddCatFile(set, "a.kxc", null);
        category = CategoryNI.kxCatAddCat(file, 0, "top");
    }

    @AfterEach
    void freeSet() {
        CategoryNI.kxCatFreeHandle(set);
    }

    private static CatLibObj objectHolding(String value) {
        CatLibObj object = new CatLibObj();
        object.libString = value;
        object.cellString = value;
        object.viewString = value;
        object.fileString = value;
        return object;
    }

    /** A text the element lacks leaves its field as it was; an empty text is a text. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(nullValues = "NULL", value = {
        "all four texts,             lib,  cell,   view, layout",
        "no view,                    lib,  cell,   NULL, layout",
        "only cell and file,         NULL, cell,   NULL, layout",
        "empty texts,                '',   '',     '',   ''",
        "only a library,             lib,  NULL,   NULL, NULL",
        "texts outside ASCII,        bibliothèque, セル, \uD83D\uDE00, a\u0000b",
    })
    void fieldsTakeTheElementsTexts(String name, String library, String cell, String view, String fileName) {
        long element = CategoryNI.kxCatAddLibObj(file, category, library, cell, view, fileName);
        assertNotEquals(0, element);
        CatLibObj object = objectHolding("before");

        assertTrue(object.kxCatGetLibObj(element));

        assertEquals(library == null ? "before" : library, object.libString);
        assertEquals(cell == null ? "before" : cell, object.cellString);
        assertEquals(view == null ? "before" : view, object.viewString);
        assertEquals(fileName == null ? "before" : fileName, object.fileString);
    }

    @Test
    void anUnknownElementChangesNoField() {
        CatLibObj object = objectHolding("before");
        assertTrue(object.kxCatGetLibObj(category), "a category is no element");
        assertEquals(List.of("before", "before", "before", "before"),
            List.of(object.libString, object.cellString, object.viewString, object.fileString));
    }

    private ChildJvm.Outcome runWithoutCellField(String mode) throws IOException, InterruptedException {
        Path childRoot = root.resolve(mode);
        java.nio.file.Files.createDirectory(childRoot);
        ChildJvm.Outcome outcome = ChildJvm.run(List.of(System.getProperty("riza.test.alternateClasses")),
            LibObjWithoutCell.class.getName(), Map.of(), childRoot.toString(), mode);
        assertEquals(0, outcome.exitCode(), outcome::describe);
        assertFalse(outcome.jniCheckReported(), outcome::describe);
        return outcome;
    }

    @Test
    void aClassWithoutCellStringGetsTheErrorAndKeepsItsLaterFields() throws Exception {
        ChildJvm.Outcome outcome = runWithoutCellField("with-cell");
        // The native answers false and leaves the VM's NoSuchFieldError pending, which Java then
        // sees in place of the result; the field before the missing one is set, those after are not.
        assertEquals("cellString field: false\n"
                + "threw NoSuchFieldError naming cellString: true\n"
                + "lib=lib view=old file=old\n", outcome.stdout(), outcome::describe);
        assertEquals("", outcome.stderr(), "the engine succeeded: no line");
    }

    @Test
    void aClassWithoutCellStringIsFineWhileTheCellIsAbsent() throws Exception {
        ChildJvm.Outcome outcome = runWithoutCellField("without-cell");
        assertEquals("cellString field: false\n"
                + "returned true\n"
                + "lib=lib view=view file=file\n", outcome.stdout(), outcome::describe);
    }
}
