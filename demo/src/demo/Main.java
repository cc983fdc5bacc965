package demo;

import COM.quorvel.ryl.CatLibObj;

import java.nio.file.Path;
import java.util.List;

/**
 * What a Java program does with riza_ra: category files through CategoryNI and CatLibObj, then
 * cell libraries through HBCatCtx and HBCat.
 *
 * Usage: java -Djava.library.path=DIR demo.Main SCRATCH_DIRECTORY
 * The directory holds the sample category files and is changed by the run (files are saved,
 * one is appended to), so start every run from a fresh copy. The loader must find the three
 * service libraries (LD_LIBRARY_PATH on Linux), and the cell-library services take the program
 * path from the environment variable ZNT_JAVA_APP_ARG_ZERO.
 */
public final class Main {
    private Main() {
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 1) {
            System.err.println("usage: demo.Main SCRATCH_DIRECTORY");
            System.exit(2);
        }
        Path root = Path.of(args[0]).toAbsolutePath().normalize();
        Checks checks = new Checks();

        System.out.println("riza_ra from Java: category files, then cell libraries");
        List<CatLibObj> named = new CategoryTour(root, checks).run();
        new CellLibraryTour(checks).run(named);

        System.out.println();
        if (checks.allPassed()) {
            System.out.println("Every step did what it should.");
        } else {
            System.out.println("Some steps did not do what they should: see the lines marked \"!!\" above.");
            System.exit(1);
        }
    }
}
