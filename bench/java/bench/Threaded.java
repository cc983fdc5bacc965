package bench;

import java.util.concurrent.BrokenBarrierException;
import java.util.concurrent.CyclicBarrier;

/**
 * One row's loop run from several Java threads at once. The calls of an iteration are shared out
 * evenly between threads started once, which wait at a barrier between iterations: an iteration
 * lasts until the last of them is done, so its cost per call is the wall time over all the calls,
 * and falls as far as the calls scale.
 */
final class Threaded implements Op {
    private final Op op;
    private final Thread[] workers;
    private final CyclicBarrier start;
    private final CyclicBarrier done;
    private final long[] folded;
    private volatile int calls;
    private volatile Throwable failure;

    Threaded(Op op, int threads) {
        this.op = op;
        workers = new Thread[threads];
        start = new CyclicBarrier(threads + 1);
        done = new CyclicBarrier(threads + 1);
        folded = new long[threads];
        for (int t = 0; t < threads; t++) {
            int index = t;
            workers[t] = new Thread(() -> work(index), "bench-" + t + "-of-" + threads);
            workers[t].setDaemon(true);
            workers[t].start();
        }
    }

    private void work(int index) {
        try {
            while (true) {
                start.await();
                int share = calls / workers.length + (index < calls % workers.length ? 1 : 0);
                try {
                    folded[index] = op.run(share);
                } catch (Throwable thrown) {
                    failure = thrown;
                }
                done.await();
            }
        } catch (InterruptedException | BrokenBarrierException closed) {
            // close(): the row is over.
        }
    }

    @Override
    public long run(int calls) {
        this.calls = calls;
        try {
            start.await();
            done.await();
        } catch (InterruptedException | BrokenBarrierException broken) {
            throw new IllegalStateException("the threads of a row stopped", broken);
        }
        if (failure != null) throw new IllegalStateException("a thread of a row failed", failure);
        long sum = 0;
        for (long value : folded) sum += value;
        return sum;
    }

    /** Ends the threads, once the row is over. */
    void close() throws InterruptedException {
        for (Thread worker : workers) worker.interrupt();
        for (Thread worker : workers) worker.join();
    }
}
