package riza.load;

import COM.quorvel.ryl.CatLibObj;
import COM.quorvel.ryl.CategoryNI;
import COM.quorvel.ryl.HBCat;
import COM.quorvel.ryl.HBCatCtx;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Map;

/**
 * One thread's share of mixed calls: the category engine, the cell-library context and
 * cell-library categories, succeeding, failing with a diagnostic line, and refused. Each thread
 * works on a category set and a library of its own, so the answers are known.
 */
final class MixedCalls {
    static final long UNKNOWN = 0x7654320L;
    static final int KINDS = 16;

    // Kinds of call that write one line each time; the line they write.
    static final Map<Integer, String> LINE_OF_KIND = Map.of(
        1, "Java_COM_quorvel_ryl_CategoryNI_kxCatGetCatName failed.\n",
        3, "Java_COM_quorvel_ryl_CategoryNI_kxCatGetLinkName failed.\n",
        11, "Java_COM_quorvel_ryl_CatLibObj_kxCatGetLibObj failed.\n",
        13, "Java_COM_quorvel_ryl_CategoryNI_kxCatSave failed.\n");

    private static final String[] FILE_NAMES = {"x1.kxc", "x2.kxc", "x3.kxc"};

    private final long set;
    private final long file;
    private final long top;
    private final long library;
    private final long category;
    private final String libraryName;
    private long wrong;

    private MixedCalls(long set, long file, long top, long library, long category, String libraryName) {
        this.set = set;
        this.file = file;
        this.top = top;
        this.library = library;
        this.category = category;
        this.libraryName = libraryName;
    }

    /** Writes the category file of one thread under root/name. */
    static Path writeFixture(Path root, String name) throws IOException {
        Path directory = Files.createDirectories(root.resolve(name));
        Files.write(directory.resolve("a.kxc"), "kxcat 1\ncategory\ttop\n".getBytes(StandardCharsets.UTF_8));
        return directory;
    }

    /** Starts the cell-library services once per JVM. */
    static void startServices() {
        if (!HBCatCtx.cHBInitPIWithNamespace("load")) throw new IllegalStateException("the services do not start");
    }

    static MixedCalls open(Path directory, String libraryName) {
        long set = CategoryNI.kxCatInit(directory.toString(), 0, 0);
        long file = CategoryNI.kxCatAddCatFile(set, "a.kxc", null);
        long top = CategoryNI.kxCatFindCat(set, 0, "top");
        long library = HBCatCtx.cHBGetObj(libraryName, null, null, null, 1, "w");
        long cell = HBCatCtx.cHBGetObj(libraryName, "c1", null, null, 1, "w");
        HBCatCtx.cHBReleaseObj(cell);
        long category = HBCatCtx.cHBCatOpenEx(library, null, "k", 2);
        HBCat.cHBCatAddItem(category, "c1", 1);
        if (set == 0 || file == 0 || top == 0 || library == 0 || category == 0) {
            throw new IllegalStateException("fixture of " + libraryName + " not made");
        }
        return new MixedCalls(set, file, top, library, category, libraryName);
    }

    /** Makes call number i (of kind i % KINDS); counts the answers that are not the expected ones. */
    void call(int i) {
        switch (i % KINDS) {
            case 0 -> expect("top".equals(CategoryNI.kxCatGetCatName(top)));
            case 1 -> expect(CategoryNI.kxCatGetCatName(file) == null);
            case 2 -> expect("top".equals(CategoryNI.kxCatGetHierCatName(top)));
            case 3 -> expect(CategoryNI.kxCatGetLinkName(top) == null);
            case 4 -> expect(CategoryNI.kxCatFindCat(set, 0, "top/none") == 0);
            case 5 -> expect(CategoryNI.kxCatAddCat(file, 0, null) == 0);
            case 6 -> {
                String[] categories = HBCatCtx.cHBCatGetLibCats(library);
                expect(categories != null);
            }
            case 7 -> HBCatCtx.cHBCatGetRoLibCatList();
            case 8 -> expect(Arrays.equals(new String[] {"c1"}, HBCat.cHBCatGetCells(category)));
            case 9 -> expect(Arrays.equals(new String[] {}, HBCat.cHBCatGetCats(category)));
            case 10 -> HBCat.cHBCatIsObjInCat("c1", category);
            case 11 -> expect(new CatLibObj().kxCatGetLibObj(UNKNOWN));
            case 12 -> expect(!HBCat.cHBCatSubItem(category, null));
            case 13 -> expect(CategoryNI.kxCatSave(UNKNOWN, null, null) == 1);
            case 14 -> expect(!CategoryNI.kxCatAppendFileList(UNKNOWN, FILE_NAMES, true));
            default -> {
                long object = HBCatCtx.cHBGetObj(libraryName, "c1", null, null, 0, "r");
                expect(object != 0 && HBCatCtx.cHBReleaseObj(object));
            }
        }
    }

    long wrongAnswers() {
        return wrong;
    }

    private void expect(boolean answerAsExpected) {
        if (!answerAsExpected) wrong++;
    }
}
