package riza.category;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import COM.quorvel.ryl.CategoryNI;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Several Java threads in the engine at once: one edits a set while others walk and read it.
 * Readers may meet a category that was removed under them; they must get a null or 0 answer for
 * it, never a crash or a name that was never there. The names are longer than a short-string
 * buffer, so a text read after its category went is read from freed heap memory, not from the
 * category's own held-back bytes.
 */
class ConcurrentUseTest {
    private static final String TOP = "top-level-category-shared-by-threads";
    private static final String CHILD = "child-category-with-a-long-name-";

    @TempDir
    Path root;

    @Test
    void readersAndAWriterShareOneSet() throws Exception {
        Engine.write(root.resolve("a.kxc"), "kxcat 1\ncategory\t" + TOP + "\n");
        long set = Engine.newSet(root);
        long file = CategoryNI.kxCatAddCatFile(set, "a.kxc", null);
        long top = CategoryNI.kxCatFindCat(set, 0, TOP);
        assertNotEquals(0, top);
        Set<String> strange = ConcurrentHashMap.newKeySet();

        ExecutorService pool = Executors.newFixedThreadPool(5);
        List<Future<?>> work = new ArrayList<>();
        work.add(pool.submit(() -> {
            for (int i = 0; i < 2000; i++) {
                long category = CategoryNI.kxCatAddCat(file, top, CHILD + (i % 7));
                if (category != 0) CategoryNI.kxCatAddProp(file, category, "n", Integer.toString(i));
                long going = CategoryNI.kxCatFindCat(set, top, CHILD + ((i + 3) % 7));
                if (going != 0) CategoryNI.kxCatRemoveCat(file, going, true);
            }
        }));
        for (int reader = 0; reader < 4; reader++) {
            work.add(pool.submit(() -> {
                for (int i = 0; i < 2000; i++) {
                    long iterator = CategoryNI.kxCatGetIter(set, Engine.CATEGORY | Engine.DEEP, 0, 0);
                    for (long next = CategoryNI.kxCatIterNext(iterator); next != 0; next = CategoryNI.kxCatIterNext(iterator)) {
                        String hierName = CategoryNI.kxCatGetHierCatName(next);
                        if (hierName != null && !hierName.matches(TOP + "(/" + CHILD + "[0-6])?")) strange.add(hierName);
                        String name = CategoryNI.kxCatGetCatName(next);
                        if (name != null && !name.matches(TOP + "|" + CHILD + "[0-6]")) strange.add(name);
                        int kind = CategoryNI.kxCatGetSpecType(next);
                        if (kind != 0 && kind != Engine.CATEGORY) strange.add("kind " + kind);
                    }
                    CategoryNI.kxCatFreeIter(iterator);
                }
            }));
        }
        pool.shutdown();
        assertTrue(pool.awaitTermination(120, TimeUnit.SECONDS));
        for (Future<?> future : work) future.get();

        assertEquals(Set.of(), strange);
        for (long category : Engine.walk(top, Engine.CATEGORY)) {
            assertEquals(1, Engine.walk(category, Engine.PROPERTY).size(), CategoryNI.kxCatGetHierCatName(category));
        }
        CategoryNI.kxCatFreeHandle(set);
    }
}
