package riza.jvmtest;

import java.io.File;
import java.io.IOException;
import java.lang.management.ManagementFactory;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.regex.Pattern;

/**
 * Starts a child JVM with the flags of the running one (the JNI checks, the same
 * java.library.path, class path and native access) and keeps what it wrote on its standard
 * output and error streams. Lines that native code writes to fd 2 cannot be captured inside
 * the JVM that writes them, so tests that assert such lines run the code in a child. The
 * build hands the JNI checks' option and the regex of their reports to every suite as the
 * system properties riza.test.jniCheckOption and riza.test.jniCheckReport.
 */
public final class ChildJvm {
    /** The option that turns the JNI checks on, for every JVM a test starts. */
    public static final String JNI_CHECK_OPTION = requiredProperty("riza.test.jniCheckOption");
    private static final Pattern JNI_CHECK_REPORT =
            Pattern.compile(requiredProperty("riza.test.jniCheckReport"), Pattern.MULTILINE);

    private static String requiredProperty(String name) {
        String value = System.getProperty(name);
        if (value == null || value.isEmpty()) {
            throw new IllegalStateException("the system property " + name + " is not set");
        }
        return value;
    }

    /** True when the JNI checks reported anything in this output of a JVM. */
    public static boolean jniCheckReported(String output) {
        return JNI_CHECK_REPORT.matcher(output).find();
    }

    /** What a child JVM left behind. */
    public record Outcome(int exitCode, String stdout, String stderr) {
        /** The child's stderr as lines, each with its newline. */
        public List<String> stderrLines() {
            List<String> lines = new ArrayList<>();
            int start = 0;
            while (start < stderr.length()) {
                int end = stderr.indexOf('\n', start);
                end = end < 0 ? stderr.length() : end + 1;
                lines.add(stderr.substring(start, end));
                start = end;
            }
            return lines;
        }

        /** True when the JNI checks reported anything in the child. */
        public boolean jniCheckReported() {
            return ChildJvm.jniCheckReported(stdout) || ChildJvm.jniCheckReported(stderr);
        }

        public String describe() {
            return "exit " + exitCode + "\n--- stdout\n" + stdout + "--- stderr\n" + stderr;
        }
    }

    private ChildJvm() {
    }

    /**
     * The --enable-native-access options the running JVM was started with: a child started
     * without them would warn, from JDK 24 on, when the library loads.
     */
    public static List<String> nativeAccessOptions() {
        List<String> options = new ArrayList<>();
        for (String argument : ManagementFactory.getRuntimeMXBean().getInputArguments()) {
            if (argument.startsWith("--enable-native-access")) options.add(argument);
        }
        return options;
    }

    /** Runs mainClass with the parent's class path. */
    public static Outcome run(Class<?> mainClass, Map<String, String> environment, String... args)
            throws IOException, InterruptedException {
        return run(List.of(), mainClass.getName(), environment, args);
    }

    /**
     * Runs mainClass with classPathFirst in front of the parent's class path, so classes there
     * shadow the real ones of the same name.
     */
    public static Outcome run(List<String> classPathFirst, String mainClass,
                              Map<String, String> environment, String... args)
            throws IOException, InterruptedException {
        return run(classPathFirst, mainClass, null, environment, args);
    }

    /**
     * Runs mainClass with its standard error on stderrTarget (for instance /dev/full, which
     * refuses every write) instead of a file kept for the outcome, whose stderr is then empty.
     */
    public static Outcome runWithStderrOn(File stderrTarget, Class<?> mainClass, Map<String, String> environment,
                                          String... args) throws IOException, InterruptedException {
        return run(List.of(), mainClass.getName(), stderrTarget, environment, args);
    }

    private static Outcome run(List<String> classPathFirst, String mainClass, File stderrTarget,
                               Map<String, String> environment, String... args)
            throws IOException, InterruptedException {
        String java = Path.of(System.getProperty("java.home"), "bin", "java").toString();
        List<String> classPath = new ArrayList<>(classPathFirst);
        classPath.add(System.getProperty("java.class.path"));

        List<String> command = new ArrayList<>();
        command.add(java);
        command.add(JNI_CHECK_OPTION);
        command.addAll(nativeAccessOptions());
        command.add("-Djava.library.path=" + System.getProperty("java.library.path"));
        command.add("-cp");
        command.add(String.join(File.pathSeparator, classPath));
        command.add(mainClass);
        command.addAll(List.of(args));

        Path out = Files.createTempFile("child-jvm", ".out");
        Path err = Files.createTempFile("child-jvm", ".err");
        try {
            ProcessBuilder builder = new ProcessBuilder(command)
                    .redirectOutput(out.toFile())
                    .redirectError(stderrTarget != null ? stderrTarget : err.toFile())
                    .redirectInput(ProcessBuilder.Redirect.from(new File("/dev/null")));
            builder.environment().putAll(environment);
            Process child = builder.start();
            if (!child.waitFor(120, TimeUnit.SECONDS)) {
                child.destroyForcibly();
                child.waitFor();
                throw new IOException("child JVM did not finish in 120 s: " + command);
            }
            return new Outcome(child.exitValue(),
                    new String(Files.readAllBytes(out), StandardCharsets.UTF_8),
                    new String(Files.readAllBytes(err), StandardCharsets.UTF_8));
        } finally {
            Files.deleteIfExists(out);
            Files.deleteIfExists(err);
        }
    }
}
