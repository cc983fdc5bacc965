package riza.category;

import COM.quorvel.ryl.CatLibObj;
import COM.quorvel.ryl.CategoryNI;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.function.Supplier;

/**
 * Child JVM program: runs every scenario against the stand-in engine and brackets each with a
 * marker line on both streams, so the parent can cut the diagnostic lines that native code wrote
 * to fd 2 into one piece per scenario.
 */
public final class DiagnosticScenarios {
    static final String MARKER = "@@ ";
    private static final long UNKNOWN = 0x7654320L;

    /** One scenario: what it returns (as text) and the one line it writes, "" for none. */
    record Scenario(String result, String line, Supplier<Object> action) {
    }

    private DiagnosticScenarios() {
    }

    private static String failed(String method) {
        return "Java_COM_quorvel_ryl_CategoryNI_" + method + " failed.\n";
    }

    static Map<String, Scenario> scenarios(Path root) {
        long set = CategoryNI.kxCatInit(root.toString(), 0, 0);
        long file = CategoryNI.kxCatAddCatFile(set, "a.kxc", null);
        long other = CategoryNI.kxCatAddCatFile(set, "b.kxc", null);
        long top = CategoryNI.kxCatFindCat(set, 0, "top");
        long sub = CategoryNI.kxCatFindCat(set, 0, "top/sub");
        long elsewhere = CategoryNI.kxCatFindCat(set, 0, "elsewhere");
        CategoryNI.kxCatAddInclude(top, "inc.kxc");

        Map<String, Scenario> all = new LinkedHashMap<>();
        // Failed engine calls: one line each, and the method's neutral or partial result.
        all.put("init with an empty root", new Scenario("0", failed("kxCatInit"), () -> CategoryNI.kxCatInit("", 0, 0)));
        all.put("init under a file as parent", new Scenario("0", failed("kxCatInit"), () -> CategoryNI.kxCatInit("x", file, 0)));
        all.put("free a file handle", new Scenario("null", failed("kxCatFreeHandle"), () -> {
            CategoryNI.kxCatFreeHandle(file);
            return null;
        }));
        all.put("save an unknown set", new Scenario("1", failed("kxCatSave"), () -> CategoryNI.kxCatSave(UNKNOWN, null, null)));
        all.put("add a missing file", new Scenario("0", failed("kxCatAddCatFile"), () -> CategoryNI.kxCatAddCatFile(set, "missing.kxc", null)));
        all.put("add a broken file", new Scenario("0", failed("kxCatAddCatFile"), () -> CategoryNI.kxCatAddCatFile(set, "broken.kxc", "lib")));
        all.put("library name of a set", new Scenario("null", failed("kxCatGetLibName"), () -> CategoryNI.kxCatGetLibName(set)));
        all.put("path of an unknown file", new Scenario("null", failed("kxCatGetFilePath"), () -> CategoryNI.kxCatGetFilePath(UNKNOWN)));
        all.put("name of a file handle", new Scenario("null", failed("kxCatGetCatName"), () -> CategoryNI.kxCatGetCatName(file)));
        all.put("include path of a category", new Scenario("null", failed("kxCatGetIncludePath"), () -> CategoryNI.kxCatGetIncludePath(top)));
        all.put("link name of a category", new Scenario("null", failed("kxCatGetLinkName"), () -> CategoryNI.kxCatGetLinkName(top)));
        all.put("linked category of a category", new Scenario("0", failed("kxCatGetLinkedCat"), () -> CategoryNI.kxCatGetLinkedCat(top)));
        all.put("property name of a category", new Scenario("null", failed("kxCatGetPropName"), () -> CategoryNI.kxCatGetPropName(top)));
        all.put("property value of a category", new Scenario("null", failed("kxCatGetPropValue"), () -> CategoryNI.kxCatGetPropValue(top)));
        all.put("property file of a category", new Scenario("0", failed("kxCatGetPropFile"), () -> CategoryNI.kxCatGetPropFile(top)));
        all.put("add a category twice", new Scenario("0", failed("kxCatAddCat"), () -> CategoryNI.kxCatAddCat(file, 0, "top")));
        all.put("add a category with a slash", new Scenario("0", failed("kxCatAddCat"), () -> CategoryNI.kxCatAddCat(file, 0, "a/b")));
        all.put("remove a category that has subcategories", new Scenario("false", failed("kxCatRemoveCat"), () -> CategoryNI.kxCatRemoveCat(file, top, false)));
        all.put("remove a category through another file", new Scenario("false", failed("kxCatRemoveCat"), () -> CategoryNI.kxCatRemoveCat(other, sub, true)));
        all.put("add a library object without any text", new Scenario("0", failed("kxCatAddLibObj"), () -> CategoryNI.kxCatAddLibObj(file, top, null, null, null, null)));
        all.put("remove a library object the category lacks", new Scenario("false", failed("kxCatRemoveLibObj"), () -> CategoryNI.kxCatRemoveLibObj(top, sub)));
        all.put("add a property to an unknown category", new Scenario("false", failed("kxCatAddProp"), () -> CategoryNI.kxCatAddProp(file, UNKNOWN, "n", "v")));
        all.put("remove an unknown property", new Scenario("false", failed("kxCatRemoveProp"), () -> CategoryNI.kxCatRemoveProp(UNKNOWN)));
        all.put("add an include twice", new Scenario("false", failed("kxCatAddInclude"), () -> CategoryNI.kxCatAddInclude(top, "inc.kxc")));
        all.put("remove an include the category lacks", new Scenario("false", failed("kxCatRemoveInclude"), () -> CategoryNI.kxCatRemoveInclude(sub, UNKNOWN)));
        all.put("link to a category of another file", new Scenario("false", failed("kxCatAddLink"), () -> CategoryNI.kxCatAddLink(file, top, "far", elsewhere)));
        all.put("remove a link the category lacks", new Scenario("false", failed("kxCatRemoveLink"), () -> CategoryNI.kxCatRemoveLink(top, sub)));
        all.put("library object of an unknown element", new Scenario("true", "Java_COM_quorvel_ryl_CatLibObj_kxCatGetLibObj failed.\n",
            () -> new CatLibObj().kxCatGetLibObj(UNKNOWN)));

        // Calls that never write a line, whatever the engine answers.
        all.put("find a category that is not there", new Scenario("0", "", () -> CategoryNI.kxCatFindCat(set, 0, "top/none")));
        all.put("iterator of an unknown kind", new Scenario("0", "", () -> CategoryNI.kxCatGetIter(set, 99, 0, 0)));
        all.put("next of an unknown iterator", new Scenario("0", "", () -> CategoryNI.kxCatIterNext(UNKNOWN)));
        all.put("free an unknown iterator", new Scenario("1", "", () -> CategoryNI.kxCatFreeIter(UNKNOWN)));
        all.put("spec type of an unknown handle", new Scenario("0", "", () -> CategoryNI.kxCatGetSpecType(UNKNOWN)));
        all.put("parent of an unknown handle", new Scenario("0", "", () -> CategoryNI.kxCatGetParent(UNKNOWN)));
        all.put("hierarchical name of a file handle", new Scenario("null", "", () -> CategoryNI.kxCatGetHierCatName(file)));
        all.put("modified of a file handle", new Scenario("-1", "", () -> CategoryNI.kxCatIsModified(file)));
        all.put("refresh of an unknown set", new Scenario("-1", "", () -> CategoryNI.kxCatNeedRefresh(UNKNOWN)));
        all.put("read-only of a set handle", new Scenario("-1", "", () -> CategoryNI.kxCatIsFileReadOnly(set)));
        all.put("file list with a missing file", new Scenario("false", "", () -> CategoryNI.kxCatSetFileList(set, new String[] {"missing.kxc"})));
        all.put("append to an unknown set", new Scenario("false", "", () -> CategoryNI.kxCatAppendFileList(UNKNOWN, new String[] {}, true)));
        // Refused inputs: the neutral result, no engine call, no line.
        all.put("add a category without a name", new Scenario("0", "", () -> CategoryNI.kxCatAddCat(file, 0, null)));
        all.put("add a property without a value", new Scenario("false", "", () -> CategoryNI.kxCatAddProp(file, top, "n", null)));
        all.put("add an include without a path", new Scenario("false", "", () -> CategoryNI.kxCatAddInclude(top, null)));
        all.put("add a link without a name", new Scenario("false", "", () -> CategoryNI.kxCatAddLink(file, top, null, sub)));
        all.put("init without a root", new Scenario("0", "", () -> CategoryNI.kxCatInit(null, 0, set)));
        all.put("file list without an array", new Scenario("false", "", () -> CategoryNI.kxCatSetFileList(set, null)));
        // Successes write nothing.
        all.put("a successful save", new Scenario("0", "", () -> CategoryNI.kxCatSave(set, null, null)));
        all.put("a successful read", new Scenario("sub", "", () -> CategoryNI.kxCatGetCatName(sub)));
        return all;
    }

    static void writeFixture(Path root) throws java.io.IOException {
        Files.write(root.resolve("a.kxc"), "kxcat 1\nlibrary\tlibA\ncategory\ttop\ncategory\ttop/sub\n"
            .getBytes(StandardCharsets.UTF_8));
        Files.write(root.resolve("b.kxc"), "kxcat 1\ncategory\telsewhere\n".getBytes(StandardCharsets.UTF_8));
        Files.write(root.resolve("broken.kxc"), "kxcat 1\ncategory\ttop\nobject\tonly two\n".getBytes(StandardCharsets.UTF_8));
    }

    public static void main(String[] args) throws Exception {
        Path root = Path.of(args[0]);
        for (Map.Entry<String, Scenario> entry : scenarios(root).entrySet()) {
            System.out.print(MARKER + entry.getKey() + "\n");
            System.out.flush();
            System.err.print(MARKER + entry.getKey() + "\n");
            System.err.flush();
            System.out.print(String.valueOf(entry.getValue().action().get()) + "\n");
            System.out.flush();
        }
    }
}
