package riza.load;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicLong;

import riza.jvmtest.Trees;

/**
 * Child JVM program: `threads` threads each make `calls` mixed calls at the same time, then the
 * program prints the number of wrong answers on stdout. Every diagnostic line goes to fd 2.
 */
public final class LoadMain {
    private LoadMain() {
    }

    public static void main(String[] args) throws Exception {
        int threads = Integer.parseInt(args[0]);
        int calls = Integer.parseInt(args[1]);
        Path root = Files.createTempDirectory("riza-load");
        MixedCalls.startServices();
        List<MixedCalls> workers = new ArrayList<>();
        for (int t = 0; t < threads; t++) {
            workers.add(MixedCalls.open(MixedCalls.writeFixture(root, "t" + t), "load" + t));
        }
        AtomicLong wrong = new AtomicLong();
        List<Thread> running = new ArrayList<>();
        for (MixedCalls worker : workers) {
            Thread thread = new Thread(() -> {
                for (int i = 0; i < calls; i++) worker.call(i);
                wrong.addAndGet(worker.wrongAnswers());
            });
            running.add(thread);
            thread.start();
        }
        for (Thread thread : running) thread.join();
        Trees.delete(root);
        System.out.println("wrong answers: " + wrong.get());
    }
}
