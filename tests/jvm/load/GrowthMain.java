package riza.load;

import java.nio.file.Files;
import java.nio.file.Path;

import riza.jvmtest.Trees;

/**
 * Child JVM program: makes `warmup` calls, reads VmRSS, makes `calls` more, reads VmRSS again,
 * and prints both (in kB) and the number of wrong answers on stdout. The calls are the kinds that
 * make the library take from the native heap: copied texts, file tables, member arrays, service
 * lists and borrowed texts.
 */
public final class GrowthMain {
    private static final int[] ALLOCATING_KINDS = {4, 6, 8, 10, 14, 15};

    private GrowthMain() {
    }

    static long residentKilobytes() throws java.io.IOException {
        for (String line : Files.readAllLines(Path.of("/proc/self/status"))) {
            if (line.startsWith("VmRSS:")) return Long.parseLong(line.replaceAll("[^0-9]", ""));
        }
        throw new IllegalStateException("no VmRSS in /proc/self/status");
    }

    public static void main(String[] args) throws Exception {
        int warmup = Integer.parseInt(args[0]);
        int calls = Integer.parseInt(args[1]);
        MixedCalls.startServices();
        Path root = Files.createTempDirectory("riza-growth");
        MixedCalls worker = MixedCalls.open(MixedCalls.writeFixture(root, "t"), "growth");
        for (int i = 0; i < warmup; i++) worker.call(ALLOCATING_KINDS[i % ALLOCATING_KINDS.length]);
        System.gc();
        long before = residentKilobytes();
        for (int i = 0; i < calls; i++) worker.call(ALLOCATING_KINDS[i % ALLOCATING_KINDS.length]);
        System.gc();
        long after = residentKilobytes();
        Trees.delete(root);
        System.out.println("rss before " + before + " after " + after + " wrong " + worker.wrongAnswers());
    }
}
