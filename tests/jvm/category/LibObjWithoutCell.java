package riza.category;

import COM.quorvel.ryl.CatLibObj;
import COM.quorvel.ryl.CategoryNI;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * Child JVM program, run with a CatLibObj that lacks cellString first on its class path: fills
 * one from an element with or without a cell text and prints what the fields and the call became.
 * Touches no field the shadowing class lacks.
 */
public final class LibObjWithoutCell {
    private LibObjWithoutCell() {
    }

    public static void main(String[] args) throws Exception {
        Path root = Path.of(args[0]);
        String cell = args[1].equals("with-cell") ? "cell" : null;
        Files.write(root.resolve("a.kxc"), "kxcat 1\n".getBytes(StandardCharsets.UTF_8));
        long set = CategoryNI.kxCatInit(root.toString(), 0, 0);
        long file = CategoryNI.kxCatAddCatFile(set, "a.kxc", null);
        long category = CategoryNI.kxCatAddCat(file, 0, "top");
        long element = CategoryNI.kxCatAddLibObj(file, category, "lib", cell, "view", "file");

        CatLibObj object = new CatLibObj();
        boolean hasCellField = true;
        try {
            CatLibObj.class.getField("cellString");
        } catch (NoSuchFieldException e) {
            hasCellField = false;
        }
        object.libString = "old";
        object.viewString = "old";
        object.fileString = "old";
        String outcome;
        try {
            outcome = "returned " + object.kxCatGetLibObj(element);
        } catch (NoSuchFieldError e) {
            outcome = "threw NoSuchFieldError naming cellString: " + String.valueOf(e.getMessage()).contains("cellString");
        }
        System.out.println("cellString field: " + hasCellField);
        System.out.println(outcome);
        System.out.println("lib=" + object.libString + " view=" + object.viewString + " file=" + object.fileString);
        CategoryNI.kxCatFreeHandle(set);
    }
}
