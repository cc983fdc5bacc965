package bench;

import java.util.concurrent.BrokenBarrierException;
import java.util.concurrent.CyclicBarrier;

/**
 * One row's loop run from several Java threads at once, over a fixed window. The threads are
 * started once and wait at a barrier between windows; once through it, each makes calls in short
 * chunks until its own window has elapsed and counts them. A window's cost per call is the inverse
 * of the threads' summed rates (calls over each one's own elapsed time): a thread that starts late
 * or is held up makes fewer calls instead of holding up the whole window, as a fixed share of calls
 * would, where the last thread to finish set the time.
 *
 * Each thread keeps to a processor of its own (Processors), the set's first left to the harness's
 * thread and the JVM's; where the set has fewer processors than that, threads share them in turn.
 */
final class Threaded implements Harness.Timed {
    private final Op op;
    private final int chunk;
    private final Thread[] workers;
    private final CyclicBarrier start;
    private final CyclicBarrier done;
    private final long[] folded;
    private final long[] counted;
    private final long[] elapsed;
    private volatile long windowNs;
    private volatile Throwable failure;

    /** chunk: the calls made between two readings of the clock, so that reading it costs little. */
    Threaded(Op op, int threads, int chunk, long windowNs) {
        this.op = op;
        this.chunk = chunk;
        this.windowNs = windowNs;
        workers = new Thread[threads];
        start = new CyclicBarrier(threads + 1);
        done = new CyclicBarrier(threads + 1);
        folded = new long[threads];
        counted = new long[threads];
        elapsed = new long[threads];
        for (int t = 0; t < threads; t++) {
            int index = t;
            workers[t] = new Thread(() -> work(index), "bench-" + t + "-of-" + threads);
            workers[t].setDaemon(true);
            workers[t].start();
        }
    }

    private void work(int index) {
        int[] processors = Processors.ofSet();
        if (processors.length > 0) {
            int processor = processors[(index + 1) % processors.length];
            int error = Processors.pinCallingThread(processor);
            if (error != 0) failure = new IllegalStateException("pinning a thread to processor " + processor
                                                                 + " failed: error " + error);
        }
        try {
            while (true) {
                start.await();
                long began = System.nanoTime();
                long deadline = began + windowNs;
                long calls = 0;
                long sink = 0;
                long now;
                try {
                    do {
                        sink += op.run(chunk);
                        calls += chunk;
                    } while ((now = System.nanoTime()) < deadline);
                    folded[index] = sink;
                    counted[index] = calls;
                    elapsed[index] = now - began;
                } catch (Throwable thrown) {
                    failure = thrown;
                }
                done.await();
            }
        } catch (InterruptedException | BrokenBarrierException closed) {
            // close(): the row is over.
        }
    }

    /** One window: the cost per call of all the threads together. */
    @Override
    public double nsPerCall() {
        try {
            start.await();
            done.await();
        } catch (InterruptedException | BrokenBarrierException broken) {
            throw new IllegalStateException("the threads of a row stopped", broken);
        }
        if (failure != null) throw new IllegalStateException("a thread of a row failed", failure);
        double callsPerNs = 0;
        for (int t = 0; t < workers.length; t++) {
            Harness.sink += folded[t];
            callsPerNs += (double) counted[t] / elapsed[t];
        }
        return 1 / callsPerNs;
    }

    @Override
    public void lengthen() {
        windowNs *= 2;
    }

    /** Ends the threads, once the row is over. */
    @Override
    public void close() throws InterruptedException {
        for (Thread worker : workers) worker.interrupt();
        for (Thread worker : workers) worker.join();
    }
}
