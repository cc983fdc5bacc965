package bench;

import java.io.IOException;
import java.io.PrintWriter;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;

/**
 * Reads the pair lines of the forked JVMs and prints the table, or writes the plot's data.
 *
 * Every figure is built from pairs: a column's iteration divided by the plain floor iteration
 * that followed it in the same JVM. Ratios between columns compare such relative costs of the
 * same fork and round (JNA runs in JVMs of its own: its ratio pairs a round with the same round of
 * the other columns' JVM of the same number); ns per call are relative costs times the leg's
 * median plain cost. A row is judged only once its bridge/floor quartiles have settled.
 *
 * The newest JDK's leg also holds the FFM column; the threads rows give their own section too.
 *
 * The table's run also writes each row's bridge/floor ratio to a file, one line per row
 * (leg row median lower upper settled|unsettled), which compare holds against another run's.
 *
 *   Report table ratiosFile mainLeg newestLeg i386Leg file...
 *   Report plot dataFile leg file...
 *   Report compare ratiosFile ratiosFile
 */
public final class Report {
    /** One timed pair: a column's cost per call and the plain cost per call right after it. */
    record Pair(double ns, double plainNs) {
        double relative() {
            return ns / plainNs;
        }
    }

    /** leg -> row -> column -> "fork/round" -> pair, all in the order first seen. */
    private final Map<String, Map<String, Map<String, Map<String, Pair>>>> pairs = new LinkedHashMap<>();
    /** leg -> "Java <version>, <n> processors", from the JVMs' own lines. */
    private final Map<String, String> jvms = new LinkedHashMap<>();

    private Report() {
    }

    public static void main(String[] args) throws IOException {
        Locale.setDefault(Locale.ROOT);
        Report report = new Report();
        if (args.length >= 5 && args[0].equals("table")) {
            for (int i = 5; i < args.length; i++) report.read(Path.of(args[i]));
            report.printTable(args[2], args[3], args[4]);
            report.writeRatios(Path.of(args[1]), args[2], args[3], args[4]);
        } else if (args.length >= 3 && args[0].equals("plot")) {
            for (int i = 3; i < args.length; i++) report.read(Path.of(args[i]));
            report.writePlotData(Path.of(args[1]), args[2]);
        } else if (args.length == 3 && args[0].equals("compare")) {
            compare(Path.of(args[1]), Path.of(args[2]));
        } else {
            System.err.println("usage: Report table ratiosFile mainLeg newestLeg i386Leg file... | plot dataFile leg "
                               + "file... | compare ratiosFile ratiosFile");
            System.exit(2);
        }
    }

    private void read(Path file) throws IOException {
        for (String line : Files.readAllLines(file)) {
            String[] f = line.trim().split("\\s+");
            if (f.length == 4 && f[0].equals("jvm")) jvms.put(f[1], "Java " + f[2] + ", " + f[3] + " processors");
            if (f.length != 8 || !f[0].equals("pair")) continue;
            pairs.computeIfAbsent(f[1], k -> new LinkedHashMap<>())
                 .computeIfAbsent(f[2], k -> new LinkedHashMap<>())
                 .computeIfAbsent(f[3], k -> new LinkedHashMap<>())
                 .put(f[4] + "/" + f[5], new Pair(Double.parseDouble(f[6]), Double.parseDouble(f[7])));
        }
    }

    private Map<String, Pair> pairsOf(String leg, String row, String column) {
        return pairs.getOrDefault(leg, Map.of()).getOrDefault(row, Map.of()).getOrDefault(column, Map.of());
    }

    /**
     * The scale that a row's relative costs are shown in: the median plain cost of the leg's rows,
     * or for a threads row that of its own, whose plain calls are made from its threads at once.
     */
    private double plainScale(String leg, String row) {
        List<Double> plain = new ArrayList<>();
        for (Map.Entry<String, Map<String, Map<String, Pair>>> byRow : pairs.getOrDefault(leg, Map.of()).entrySet()) {
            boolean sameScale = row.startsWith("threads") ? byRow.getKey().equals(row)
                                                          : !byRow.getKey().startsWith("threads");
            if (!sameScale) continue;
            for (Map<String, Pair> byRound : byRow.getValue().values()) {
                for (Pair pair : byRound.values()) plain.add(pair.plainNs());
            }
        }
        return Quantiles.of(plain).median;
    }

    /** A column's cost per call at the leg's typical speed. */
    private Quantiles cost(String leg, String row, String column) {
        double scale = plainScale(leg, row);
        List<Double> costs = new ArrayList<>();
        for (Pair pair : pairsOf(leg, row, column).values()) costs.add(pair.relative() * scale);
        return Quantiles.of(costs);
    }

    /** Round by round, the relative cost of one column over that of another. */
    private Quantiles ratio(String leg, String row, String over, String under) {
        Map<String, Pair> above = pairsOf(leg, row, over);
        Map<String, Pair> below = pairsOf(leg, row, under);
        List<Double> ratios = new ArrayList<>();
        for (Map.Entry<String, Pair> entry : above.entrySet()) {
            Pair other = below.get(entry.getKey());
            if (other != null) ratios.add(entry.getValue().relative() / other.relative());
        }
        return Quantiles.of(ratios);
    }

    /** How near the median a row's bridge/floor quartiles must lie for the row to be judged. */
    static final double SETTLED_WITHIN = 0.03;

    static final class Quantiles {
        final int count;
        final double median;
        final double lower;
        final double upper;

        private Quantiles(int count, double median, double lower, double upper) {
            this.count = count;
            this.median = median;
            this.lower = lower;
            this.upper = upper;
        }

        static Quantiles of(List<Double> values) {
            if (values.isEmpty()) return new Quantiles(0, Double.NaN, Double.NaN, Double.NaN);
            double[] sorted = values.stream().mapToDouble(Double::doubleValue).toArray();
            Arrays.sort(sorted);
            return new Quantiles(sorted.length, at(sorted, 0.5), at(sorted, 0.25), at(sorted, 0.75));
        }

        private static double at(double[] sorted, double quantile) {
            double position = quantile * (sorted.length - 1);
            int below = (int) Math.floor(position);
            int above = Math.min(sorted.length - 1, below + 1);
            return sorted[below] + (sorted[above] - sorted[below]) * (position - below);
        }

        boolean present() {
            return count > 0;
        }

        /** Half the interquartile range, relative to the median. */
        double spread() {
            return (upper - lower) / 2 / median;
        }

        /** The farther quartile's distance from the median, relative to it. */
        double reach() {
            return Math.max(median - lower, upper - median) / median;
        }

        /** Whether both quartiles lie within SETTLED_WITHIN of the median. */
        boolean settled() {
            return present() && reach() <= SETTLED_WITHIN;
        }
    }

    static String label(String row) {
        String[] parts = row.split(":");
        String size = parts.length > 1 ? String.format("%,d", Long.parseLong(parts[1])) : "";
        switch (parts[0]) {
            case "handle":
                return "handle only (kxCatIsModified)";
            case "stringIn":
                return parts[1].equals("1024") ? "String in, 1 KiB (kxCatFindCat)"
                                               : "String in, " + size + " bytes (kxCatFindCat)";
            case "textIn":
                return "String in, " + size + " chars outside ASCII (kxCatFindCat)";
            case "stringOut":
                return "String out (kxCatGetCatName)";
            case "failure":
                return "failing call and its line (kxCatGetCatName)";
            case "copiedText":
                return "copied text (cHBCatSubItem)";
            case "cells":
                return "String[] out, " + size + " names (cHBCatGetCells)";
            case "fileList":
                return "file list, " + size + " names (kxCatSetFileList)";
            case "members":
                return "member filter, " + size + " members (cHBCatGetCells)";
            case "libObj":
                return "four fields (kxCatGetLibObj)";
            case "initPrevious":
                return "set over a previous one (kxCatInit)";
            case "iterWalk":
                return "iterator walk, " + size + " elements (kxCatIterNext)";
            case "workload":
                return "workload: one pass of the sequence";
            case "threadsIn":
                return "String in, 16 bytes, " + size + (size.equals("1") ? " thread" : " threads") + " at once";
            case "threadsOut":
                return "String out, " + size + (size.equals("1") ? " thread" : " threads") + " at once";
            default:
                return row;
        }
    }

    static String formatNs(Quantiles cost) {
        if (!cost.present()) return "-";
        double ns = cost.median;
        String value = ns >= 100_000 ? String.format("%,.0f", ns) : ns >= 100 ? String.format("%.0f", ns)
                                                                            : String.format("%.1f", ns);
        return String.format("%s ±%.0f%%", value, cost.spread() * 100);
    }

    static String formatRatio(Quantiles ratio) {
        if (!ratio.present()) return "-";
        return String.format("%.2f [%.2f-%.2f]", ratio.median, ratio.lower, ratio.upper);
    }

    /** Whether 1.00 lies within the quartiles: "=" it does, "+" they lie above it, "-" below. */
    static String side(Quantiles ratio) {
        if (!ratio.present()) return " ";
        return ratio.lower > 1 ? "+" : ratio.upper < 1 ? "-" : "=";
    }

    static String formatFloorRatio(Quantiles ratio) {
        return ratio.present() ? formatRatio(ratio) + " " + side(ratio) : "-";
    }

    /** A bridge/floor ratio, or the spread of one that has not settled: such a ratio is not judged. */
    static String formatJudged(Quantiles ratio) {
        if (ratio.present() && !ratio.settled()) return String.format("unsettled ±%.1f%%", ratio.reach() * 100);
        return formatFloorRatio(ratio);
    }

    private static final String ROW_FORMAT = "%-50s %11s %11s %11s %11s %11s %21s %21s %19s %19s%n";

    /**
     * The worst bridge/floor ratio of the settled rows, by median and among those whose quartiles
     * exclude 1.00, and the number of rows that did not settle.
     */
    static final class Worst {
        double median;
        double outside;
        String outsideRow = "";
        int unsettled;

        void take(Quantiles ratio, String row, String leg) {
            if (!ratio.present()) return;
            if (!ratio.settled()) {
                unsettled++;
                return;
            }
            median = Math.max(median, ratio.median);
            if (side(ratio).equals("+") && ratio.median > outside) {
                outside = ratio.median;
                outsideRow = label(row) + " on " + leg;
            }
        }

        void take(Worst other) {
            median = Math.max(median, other.median);
            unsettled += other.unsettled;
            if (other.outside > outside) {
                outside = other.outside;
                outsideRow = other.outsideRow;
            }
        }
    }

    /** The rows of one leg; the FFM figures where its JVMs have the FFM API. */
    private Worst printLeg(String title, String leg) {
        System.out.println(title);
        System.out.printf(ROW_FORMAT, "row", "bridge ns", "floor ns", "del. ns", "JNA ns", "FFM ns",
                          "bridge/floor", "bridge/deleting", "JNA/bridge", "FFM/bridge");
        Worst worst = new Worst();
        for (String row : pairs.getOrDefault(leg, Map.of()).keySet()) {
            Quantiles bridgeOverFloor = ratio(leg, row, "bridge", "floor");
            worst.take(bridgeOverFloor, row, leg);
            System.out.printf(ROW_FORMAT, label(row), formatNs(cost(leg, row, "bridge")),
                              formatNs(cost(leg, row, "floor")), formatNs(cost(leg, row, "deleting")),
                              formatNs(cost(leg, row, "jna")), formatNs(cost(leg, row, "ffm")),
                              formatJudged(bridgeOverFloor), formatFloorRatio(ratio(leg, row, "bridge", "deleting")),
                              formatRatio(ratio(leg, row, "jna", "bridge")),
                              formatRatio(ratio(leg, row, "ffm", "bridge")));
        }
        System.out.println();
        return worst;
    }

    static String formatMicros(Quantiles cost) {
        return cost.present() ? String.format("%.2f µs ±%.0f%%", cost.median / 1000, cost.spread() * 100) : "-";
    }

    /** The headline: one pass of the workload through each way, on each leg. */
    private void printWorkload(String[] legs) {
        System.out.println("workload: one pass of the demo-like sequence (32 calls: a set made, a file list of 3, a "
                           + "file, 3 lookups, an iterator of 8 with each name, 4 fields, a save, a set over the "
                           + "first, an item removed, 12 cells)");
        for (String leg : legs) {
            if (!pairsOf(leg, "workload", "bridge").isEmpty()) {
                System.out.printf("  %-12s bridge %s   bridge/floor %s   bridge/deleting floor %s   JNA/bridge %s"
                                  + "   FFM/bridge %s%n", leg, formatMicros(cost(leg, "workload", "bridge")),
                                  formatJudged(ratio(leg, "workload", "bridge", "floor")),
                                  formatFloorRatio(ratio(leg, "workload", "bridge", "deleting")),
                                  formatRatio(ratio(leg, "workload", "jna", "bridge")),
                                  formatRatio(ratio(leg, "workload", "ffm", "bridge")));
            }
        }
        System.out.println();
    }

    private static String verdict(boolean met) {
        return met ? "met" : "MISSED";
    }

    /**
     * How the calls scale with threads: the cost per call of one thread over that of N threads at
     * once, for the bridge and the floor, and the bridge's cost over the floor's at each N.
     */
    private void printThreads(String[] legs) {
        System.out.println("threads: the same calls from 1, 2, 4 and 8 Java threads at once; speed-up = cost per "
                           + "call from 1 thread over that from N (N would be perfect)");
        for (String leg : legs) {
            for (String kind : new String[] {"threadsIn", "threadsOut"}) {
                if (pairsOf(leg, kind + ":1", "bridge").isEmpty()) continue;
                double bridgeOne = cost(leg, kind + ":1", "bridge").median;
                double floorOne = cost(leg, kind + ":1", "floor").median;
                StringBuilder line = new StringBuilder(String.format("  %-12s %-22s", leg,
                        kind.equals("threadsIn") ? "String in, 16 bytes" : "String out"));
                for (int threads : new int[] {1, 2, 4, 8}) {
                    String row = kind + ":" + threads;
                    if (pairsOf(leg, row, "bridge").isEmpty()) continue;
                    Quantiles overFloor = ratio(leg, row, "bridge", "floor");
                    line.append(String.format("  %d: bridge %.1f× floor %.1f× (bridge/floor %s)", threads,
                            bridgeOne / cost(leg, row, "bridge").median, floorOne / cost(leg, row, "floor").median,
                            overFloor.settled() ? String.format("%.2f", overFloor.median) : "unsettled"));
                }
                System.out.println(line);
            }
        }
        System.out.println();
    }

    private String title(String leg, String what) {
        return leg + ": " + what + (jvms.containsKey(leg) ? ", " + jvms.get(leg) : "")
               + " (ns per call at the median speed)";
    }

    private void printTable(String mainLeg, String newestLeg, String i386Leg) {
        String[] legs = {mainLeg, newestLeg, i386Leg};
        System.out.println("floor: the least JNI work a correct native may do (a list keeps its local references while "
                           + "they fit the guaranteed 16); deleting floor: the same, giving up every list element's "
                           + "reference.");
        System.out.println("ratios: median [quartiles] of pairs; after a floor ratio, '=' when 1.00 lies within the "
                           + "quartiles (within noise), '+' or '-' when they lie above or below it.");
        System.out.printf("settled: a row's bridge/floor quartiles lie within ±%.0f%% of its median; an unsettled one "
                          + "gives the farther quartile's distance instead and is not judged.%n", SETTLED_WITHIN * 100);
        System.out.println();
        Worst worst = printLeg(title(mainLeg, "64-bit JVM and library"), mainLeg);
        if (pairs.containsKey(newestLeg)) {
            worst.take(printLeg(title(newestLeg, "64-bit JVM and library on the newest JDK"), newestLeg));
        }
        if (pairs.containsKey(i386Leg)) worst.take(printLeg(title(i386Leg, "32-bit JVM and library"), i386Leg));
        printWorkload(legs);
        printThreads(legs);

        System.out.println("targets");
        for (String leg : legs) {
            for (String row : pairs.getOrDefault(leg, Map.of()).keySet()) {
                Quantiles r = ratio(leg, row, "bridge", "floor");
                // Judged as printed, to two decimals, and only once settled.
                if (r.settled() && Math.round(r.median * 100) > 110) {
                    System.out.printf("  bridge/floor <= 1.10: %s on %s: %.2f MISSED%n", label(row), leg, r.median);
                }
            }
        }
        String[][] jnaTargets = {{"handle", "12"}, {"stringIn:16", "10"}, {"stringOut", "5"}};
        for (String[] target : jnaTargets) {
            Quantiles r = ratio(mainLeg, target[0], "jna", "bridge");
            if (!r.present()) continue;
            double wanted = Double.parseDouble(target[1]);
            System.out.printf("  JNA/bridge >= %s on %s: %.1f %s%n", target[1], label(target[0]), r.median,
                              verdict(r.median >= wanted));
        }
        for (String leg : legs) {
            for (String column : new String[] {"bridge", "floor"}) {
                Quantiles small = cost(leg, "cells:1000", column);
                Quantiles large = cost(leg, "cells:100000", column);
                if (!small.present() || !large.present()) continue;
                double growth = (large.median / 100_000) / (small.median / 1_000);
                System.out.printf("  String[] cost per name, 100,000 vs 1,000 names (%s, %s): %.3f %s%n", column,
                                  leg, growth, column.equals("bridge") ? verdict(Math.abs(growth - 1) <= 0.10)
                                                                       : "(reference)");
            }
        }
        if (worst.outside > 0) {
            System.out.printf("worst bridge/floor ratio whose quartiles exclude 1.00: %.2f (%s)%n", worst.outside,
                              worst.outsideRow);
        } else {
            System.out.println("worst bridge/floor ratio whose quartiles exclude 1.00: none (every settled row "
                               + "within noise or below 1.00)");
        }
        System.out.printf("worst bridge/floor ratio: %.2f%n", worst.median);
        System.out.printf("unsettled rows: %d%n", worst.unsettled);
    }

    /** Every row's bridge/floor ratio, for compare. */
    private void writeRatios(Path file, String... legs) throws IOException {
        try (PrintWriter out = new PrintWriter(Files.newBufferedWriter(file))) {
            for (String leg : legs) {
                for (String row : pairs.getOrDefault(leg, Map.of()).keySet()) {
                    Quantiles r = ratio(leg, row, "bridge", "floor");
                    if (!r.present()) continue;
                    out.printf("%s %s %.4f %.4f %.4f %s%n", leg, row, r.median, r.lower, r.upper,
                               r.settled() ? "settled" : "unsettled");
                }
            }
        }
    }

    /**
     * Two runs' bridge/floor ratios, row by row: whether the medians of the rows settled in both lie
     * within SETTLED_WITHIN of each other (relative to the first run's).
     */
    static void compare(Path first, Path second) throws IOException {
        Map<String, String[]> before = new LinkedHashMap<>();
        for (String line : Files.readAllLines(first)) {
            String[] f = line.trim().split("\\s+");
            if (f.length == 6) before.put(f[0] + " " + f[1], f);
        }
        int agree = 0;
        int differ = 0;
        int unsettled = 0;
        for (String line : Files.readAllLines(second)) {
            String[] after = line.trim().split("\\s+");
            if (after.length != 6) continue;
            String[] was = before.remove(after[0] + " " + after[1]);
            String where = String.format("%-14s %-52s", after[0], label(after[1]));
            if (was == null) {
                System.out.printf("%s only in the second run%n", where);
                differ++;
            } else if (!was[5].equals("settled") || !after[5].equals("settled")) {
                System.out.printf("%s %s / %s%n", where, was[5], after[5]);
                unsettled++;
            } else {
                double a = Double.parseDouble(was[2]);
                double b = Double.parseDouble(after[2]);
                boolean within = Math.abs(b - a) / a <= SETTLED_WITHIN;
                System.out.printf("%s %.2f %.2f %+.1f%% %s%n", where, a, b, (b - a) / a * 100,
                                  within ? "agree" : "DIFFER");
                if (within) agree++;
                else differ++;
            }
        }
        for (String[] was : before.values()) {
            System.out.printf("%-14s %-52s only in the first run%n", was[0], label(was[1]));
            differ++;
        }
        System.out.printf("rows agreeing within %.0f%%: %d; differing or in one run only: %d; unsettled in either: %d%n",
                          SETTLED_WITHIN * 100, agree, differ, unsettled);
    }

    private void writePlotData(Path file, String leg) throws IOException {
        try (PrintWriter out = new PrintWriter(Files.newBufferedWriter(file))) {
            out.println("# names  bridge_ns  floor_ns  deleting_ns  bridge_ns_per_name  floor_ns_per_name  "
                        + "deleting_ns_per_name  bridge_over_floor");
            for (String row : pairs.getOrDefault(leg, Map.of()).keySet()) {
                if (!row.startsWith("cells:")) continue;
                long names = Long.parseLong(row.substring("cells:".length()));
                double bridge = cost(leg, row, "bridge").median;
                double floor = cost(leg, row, "floor").median;
                double deleting = cost(leg, row, "deleting").median;
                out.printf("%d %.1f %.1f %.1f %.3f %.3f %.3f %.3f%n", names, bridge, floor, deleting, bridge / names,
                           floor / names, deleting / names, ratio(leg, row, "bridge", "floor").median);
            }
        }
    }
}
