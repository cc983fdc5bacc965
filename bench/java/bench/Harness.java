package bench;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * One forked JVM of a benchmark run. For each row it warms every column's loop with many short
 * calls, sizes one iteration to a few milliseconds, and then, round after round, times one
 * iteration of each column, each directly followed by one iteration of the plain floor (a long
 * in, an empty service function, a long out). The machine's speed changes over hundreds of
 * milliseconds, so only a cost relative to its neighbouring plain iteration is compared. A row
 * whose bridge/floor ratios have not settled is run again with longer iterations, up to its time
 * bound (settle).
 *
 * The threads rows (threadsIn:N, threadsOut:N) make a row's calls from N threads at once over a
 * fixed window (Threaded), for the bridge and the floor only: the other columns do not run them.
 * The same threads make the plain call's windows that follow each of theirs.
 *
 * Output, for Report: the JVM first, then one line per timed pair and one per row:
 *   jvm leg javaVersion processors
 *   pair leg row column fork round nsPerCall plainNsPerCall
 *   row leg row fork timesLengthened settled|unsettled
 *
 * Arguments: leg fork columns(a,b,..) rows(r1,r2,..) rounds iterationMs rowSeconds
 */
public final class Harness {
    private static final long PLAIN_ITERATION_NS = 1_000_000;
    private static final long WARM_BATCH_NS = 20_000;
    private static final long CHUNK_NS = 20_000;
    private static final long WARM_MIN_NS = 250_000_000;
    private static final long WARM_MAX_NS = 1_500_000_000;
    private static final int WARM_MIN_RUNS = 4000;
    private static final Set<String> THREADED_COLUMNS = Set.of("bridge", "floor");

    /** Every result folds into this, and it is printed at the end, so no call is dead. */
    static long sink;

    private Harness() {
    }

    /**
     * The JVM's stderr goes to /dev/null, as the failure row writes a line per call: a failure of
     * the harness itself is reported on stdout.
     */
    public static void main(String[] args) {
        try {
            run(args);
        } catch (Throwable failure) {
            failure.printStackTrace(System.out);
            System.exit(1);
        }
    }

    static void run(String[] args) throws Exception {
        if (args.length != 7) {
            System.out.println("usage: Harness leg fork columns rows rounds iterationMs rowSeconds");
            System.exit(2);
        }
        String leg = args[0];
        int fork = Integer.parseInt(args[1]);
        Map<String, Column> columns = new LinkedHashMap<>();
        for (String name : args[2].split(",")) columns.put(name, columnNamed(name));
        String[] rows = args[3].split(",");
        int rounds = Integer.parseInt(args[4]);
        long iterationNs = Long.parseLong(args[5]) * 1_000_000L;
        long rowBoundNs = Long.parseLong(args[6]) * 1_000_000_000L;
        System.out.println("jvm " + leg + " " + System.getProperty("java.version") + " "
                           + Runtime.getRuntime().availableProcessors());

        Op plain = calls -> {
            long folded = 0;
            for (int i = 0; i < calls; i++) folded += Floor.plain(Column.SET + i);
            return folded;
        };
        warm(plain);
        int plainCalls = callsFor(plain, PLAIN_ITERATION_NS);

        for (String row : rows) {
            Inputs inputs = Inputs.of(row);
            List<String> names = new ArrayList<>();
            List<Op> ops = new ArrayList<>();
            for (Map.Entry<String, Column> column : columns.entrySet()) {
                if (row.startsWith("threads") && !THREADED_COLUMNS.contains(column.getKey().split("#")[0])) continue;
                names.add(column.getKey());
                ops.add(opFor(column.getValue(), row, inputs));
            }
            if (ops.isEmpty()) continue;
            // A full collection compacts the row's inputs in the order they were made and leaves
            // them where no young collection moves them: a young collection's parallel copying
            // scatters a list's 100,000 names differently in every JVM, and the cost of walking
            // them with it.
            System.gc();
            Threaded threads = row.startsWith("threads") ? new Threaded(Integer.parseInt(row.split(":")[1])) : null;
            List<Timed> timed = new ArrayList<>();
            for (Op op : ops) timed.add(timedFor(op, threads, iterationNs));
            // A threads row's plain iterations run from its own threads on their processors, so
            // that a window is set against one made under the same load: how fast N busy
            // processors run is not how fast the harness's one does.
            Timed plainTimed = threads != null ? timedFor(plain, threads, PLAIN_ITERATION_NS)
                                               : new Single(plain, plainCalls);
            warm(plain);
            // And one more between the warming and the first round. Without it, the first row of
            // a kind that a JVM times could cost a cycle more per call in one column, or both, for
            // all of its rounds, and never again when the JVM timed that row a second time.
            System.gc();
            String lines = settle(leg, row, fork, names, timed, plainTimed, rounds, rowBoundNs);
            System.out.print(lines);
            System.out.flush();
            if (threads != null) threads.close();
        }
        System.out.println("sink " + sink);
    }

    /** A column may be named twice as name#tag, so that a run can compare a column with itself. */
    static Column columnNamed(String name) throws ReflectiveOperationException {
        switch (name.split("#")[0]) {
            case "bridge":
                return new BridgeColumn();
            case "floor":
                return new FloorColumn(false);
            case "deleting":
                return new FloorColumn(true);
            case "jna":
                return new JnaColumn();
            case "ffm":
                // Compiled only where a JDK with the FFM API is installed.
                return (Column) Class.forName("bench.FfmColumn").getDeclaredConstructor().newInstance();
            default:
                throw new IllegalArgumentException("unknown column " + name);
        }
    }

    /** A row's arguments, made once and passed to every column, so that all walk the same objects. */
    record Inputs(String text, String[] names) {
        static Inputs of(String row) {
            String[] parts = row.split(":");
            int size = parts.length > 1 ? Integer.parseInt(parts[1]) : 0;
            switch (parts[0]) {
                case "stringIn":
                    return new Inputs(textOfLength(size), null);
                case "textIn":
                    return new Inputs(textOutsideAscii(size), null);
                case "threadsIn":
                    return new Inputs(textOfLength(16), null);
                case "fileList":
                    return new Inputs(null, fileNames(size));
                default:
                    return new Inputs(null, null);
            }
        }
    }

    /**
     * Rows are named kind or kind:size, as Report prints them. A threads row's loop is the one a
     * single thread runs; timedFor shares it out.
     */
    static Op opFor(Column column, String row, Inputs inputs) {
        String[] parts = row.split(":");
        int size = parts.length > 1 ? Integer.parseInt(parts[1]) : 0;
        switch (parts[0]) {
            case "handle":
                return column.handleOnly();
            case "stringIn":
            case "textIn":
            case "threadsIn":
                return column.stringIn(inputs.text());
            case "stringOut":
                return column.stringOut();
            case "failure":
                return column.failingCall();
            case "copiedText":
                return column.copiedText("cell_a_0001/lay");
            case "cells":
                return column.cells(size);
            case "fileList":
                return column.fileList(inputs.names());
            case "members":
                return column.cells(Column.MIXED_MEMBERS | size);
            case "libObj":
                return column.libraryObject();
            case "initPrevious":
                return column.initWithPrevious();
            case "iterWalk":
                return column.iteratorWalk(size);
            case "workload":
                return column.workload();
            case "threadsOut":
                return column.stringOut();
            default:
                throw new IllegalArgumentException("unknown row " + row);
        }
    }

    /** One column's iteration of a row, which the harness times and may lengthen. */
    interface Timed {
        /** One iteration: its cost per call. */
        double nsPerCall();

        /** Makes every further iteration twice as long. */
        void lengthen();
    }

    /** A loop run on the harness's own thread, for a fixed number of calls. */
    static final class Single implements Timed {
        private final Op op;
        private int calls;

        Single(Op op, int calls) {
            this.op = op;
            this.calls = calls;
        }

        @Override
        public double nsPerCall() {
            return time(op, calls);
        }

        @Override
        public void lengthen() {
            calls = (int) Math.min(Integer.MAX_VALUE / 2, 2L * calls);
        }
    }

    /**
     * Warms a column's loop and sizes its iteration. A threads row's loop is warmed on this thread
     * first and then over a few windows from the row's threads, whose chunk of calls lasts CHUNK_NS.
     */
    static Timed timedFor(Op op, Threaded threads, long iterationNs) {
        warm(op);
        if (threads == null) return new Single(op, callsFor(op, iterationNs));
        Timed windows = threads.timed(op, callsFor(op, CHUNK_NS), iterationNs);
        long start = System.nanoTime();
        while (System.nanoTime() - start < WARM_MIN_NS) windows.nsPerCall();
        return windows;
    }

    /**
     * The rounds of one row: each column's iteration directly followed by the plain one. While the
     * bridge/floor ratios of this JVM's rounds are wider than the settled tolerance, the rounds are
     * run again with iterations twice as long, which averages more of the noise in each, unless
     * that would pass the row's time bound. Only the last rounds are reported, with a line that
     * gives their iteration length and whether they settled.
     */
    static String settle(String leg, String row, int fork, List<String> names, List<Timed> timed, Timed plain,
                         int rounds, long rowBoundNs) {
        int bridge = names.indexOf("bridge");
        int floor = names.indexOf("floor");
        long rowStart = System.nanoTime();
        for (int lengthened = 0; ; lengthened++) {
            long attemptStart = System.nanoTime();
            double[][] ns = new double[rounds][timed.size()];
            double[][] plainNs = new double[rounds][timed.size()];
            for (int round = 0; round < rounds; round++) {
                for (int c = 0; c < timed.size(); c++) {
                    ns[round][c] = timed.get(c).nsPerCall();
                    plainNs[round][c] = plain.nsPerCall();
                }
            }
            boolean settled = true;
            if (bridge >= 0 && floor >= 0) {
                List<Double> ratios = new ArrayList<>();
                for (int round = 0; round < rounds; round++) {
                    ratios.add(ns[round][bridge] / plainNs[round][bridge] / (ns[round][floor] / plainNs[round][floor]));
                }
                settled = Report.Quantiles.of(ratios).settled();
            }
            long now = System.nanoTime();
            if (settled || now - rowStart + 2 * (now - attemptStart) > rowBoundNs) {
                StringBuilder lines = new StringBuilder();
                for (int round = 0; round < rounds; round++) {
                    for (int c = 0; c < timed.size(); c++) {
                        lines.append(String.format("pair %s %s %s %d %d %.4f %.4f%n", leg, row, names.get(c), fork,
                                                   round, ns[round][c], plainNs[round][c]));
                    }
                }
                lines.append(String.format("row %s %s %d %d %s%n", leg, row, fork, lengthened,
                                           settled ? "settled" : "unsettled"));
                return lines.toString();
            }
            for (Timed each : timed) each.lengthen();
            plain.lengthen();
        }
    }

    static String textOfLength(int length) {
        StringBuilder text = new StringBuilder(length);
        for (int i = 0; i < length; i++) text.append((char) ('a' + i % 26));
        return text.toString();
    }

    /** Two- and three-byte characters by turns, as a name in a European or Asian script. */
    static String textOutsideAscii(int length) {
        final String letters = "\u00e4\u00f6\u00fc\u00df\u00e9\u00f1\u03a9\u0436\u20ac\u4e2d\u6587\u540d";
        StringBuilder text = new StringBuilder(length);
        for (int i = 0; i < length; i++) text.append(letters.charAt(i % letters.length()));
        return text.toString();
    }

    static String[] fileNames(int count) {
        String[] names = new String[count];
        for (int i = 0; i < count; i++) names[i] = String.format("/bench/lib%02d/cat_%04d.cat", i % 7, i);
        return names;
    }

    /** Elapsed time of one iteration, per call. */
    static double time(Op op, int calls) {
        long start = System.nanoTime();
        long folded = op.run(calls);
        long elapsed = System.nanoTime() - start;
        sink += folded;
        return (double) elapsed / calls;
    }

    /** Many short runs, so that the loop is compiled as a method and not only on stack. */
    static void warm(Op op) {
        int batch = 1;
        long start = System.nanoTime();
        int runs = 0;
        while (true) {
            long elapsed = System.nanoTime() - start;
            if (elapsed > WARM_MAX_NS) break;
            if (elapsed > WARM_MIN_NS && runs >= WARM_MIN_RUNS) break;
            double perCall = time(op, batch);
            batch = (int) Math.max(1, Math.min(100_000, WARM_BATCH_NS / Math.max(perCall, 1.0)));
            runs++;
        }
    }

    /**
     * The number of calls that makes one iteration last about the given time. The batch first
     * grows until one run lasts a quarter of that, so that a fixed cost per run (the start and
     * finish of the threads rows' threads) is not taken for a cost per call.
     */
    static int callsFor(Op op, long iterationNs) {
        int calls = 1;
        while (calls < 10_000_000) {
            double elapsed = time(op, calls) * calls;
            if (elapsed >= iterationNs / 4.0) break;
            calls = (int) Math.min(10_000_000, Math.max(2.0 * calls, calls * (iterationNs / 4.0) / Math.max(elapsed, 1.0)));
        }
        double[] perCall = new double[5];
        for (int i = 0; i < perCall.length; i++) perCall[i] = time(op, calls);
        Arrays.sort(perCall);
        return (int) Math.max(1, Math.min(10_000_000, iterationNs / Math.max(perCall[perCall.length / 2], 1.0)));
    }
}
