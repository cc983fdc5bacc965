package bench;

/**
 * Keeps a thread to one processor. The threads rows pin each of their threads to a processor of
 * its own from the set the JVM was started on (bench.processors): left to the scheduler, a thread
 * woken at the barrier may land on a processor another of the row's threads holds, and stay there
 * for a whole window.
 */
final class Processors {
    static {
        System.loadLibrary("riza_bench_floor");
    }

    private Processors() {
    }

    /** The processors of the set, in order, from the bench.processors property (a,b,c). */
    static int[] ofSet() {
        String list = System.getProperty("bench.processors", "");
        if (list.isEmpty()) return new int[0];
        String[] parts = list.split(",");
        int[] processors = new int[parts.length];
        for (int i = 0; i < parts.length; i++) processors[i] = Integer.parseInt(parts[i].trim());
        return processors;
    }

    /** Pins the calling thread; 0, or the error number of the failure. */
    static native int pinCallingThread(int processor);
}
