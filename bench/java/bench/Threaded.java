package bench;

import java.util.concurrent.BrokenBarrierException;
import java.util.concurrent.CyclicBarrier;

/**
 * The threads of one threads row, which make every column's calls from N Java threads at once over
 * a fixed window. The threads are started once per row and wait at a barrier between windows; once
 * through it, each makes the window's calls in short chunks until its own window has elapsed and
 * counts them. A window's cost per call is the inverse of the threads' summed rates (calls over
 * each one's own elapsed time): a thread that starts late or is held up makes fewer calls instead
 * of holding up the whole window, as a fixed share of calls would, where the last thread to finish
 * set the time.
 *
 * The same threads run the bridge's, the floor's and the plain call's windows in turn: what belongs
 * to a thread (its stack, its allocation buffer, its processor) then weighs on every column alike.
 *
 * Each thread keeps to a processor of its own (Processors), the set's first left to the harness's
 * thread and the JVM's; where the set has fewer processors than that, threads share them in turn.
 */
final class Threaded {
    private final Thread[] workers;
    private final CyclicBarrier start;
    private final CyclicBarrier done;
    private final long[] folded;
    private final long[] counted;
    private final long[] elapsed;
    // Set by the harness's thread before the start barrier, which publishes them to the workers.
    private Op op;
    private int chunk;
    private long windowNs;
    private volatile Throwable failure;

    Threaded(int threads) {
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

    /**
     * One column's windows on these threads. chunk: the calls made between two readings of the
     * clock, so that reading it costs little.
     */
    Harness.Timed timed(Op columnOp, int columnChunk, long columnWindowNs) {
        return new Harness.Timed() {
            private long window = columnWindowNs;

            @Override
            public double nsPerCall() {
                return window(columnOp, columnChunk, window);
            }

            @Override
            public void lengthen() {
                window *= 2;
            }
        };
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
                Op calls = op;
                int each = chunk;
                long began = System.nanoTime();
                long deadline = began + windowNs;
                long made = 0;
                long sink = 0;
                long now;
                try {
                    do {
                        sink += calls.run(each);
                        made += each;
                    } while ((now = System.nanoTime()) < deadline);
                    folded[index] = sink;
                    counted[index] = made;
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

    /** One window of op from all the threads: their cost per call together. */
    private double window(Op windowOp, int windowChunk, long length) {
        op = windowOp;
        chunk = windowChunk;
        windowNs = length;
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

    /** Ends the threads, once the row is over. */
    void close() throws InterruptedException {
        for (Thread worker : workers) worker.interrupt();
        for (Thread worker : workers) worker.join();
    }
}
