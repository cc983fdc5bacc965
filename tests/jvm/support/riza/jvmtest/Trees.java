package riza.jvmtest;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Comparator;
import java.util.stream.Stream;

/** A test's scratch directories, removed with what they hold once the test is done. */
public final class Trees {
    private Trees() {
    }

    /** Removes top and everything below it, deepest first. */
    public static void delete(Path top) throws IOException {
        try (Stream<Path> paths = Files.walk(top)) {
            for (Path path : paths.sorted(Comparator.reverseOrder()).toList()) Files.delete(path);
        }
    }
}
