package riza.loadcheck;

/**
 * Run in a child JVM: loads the library by its path, as System.loadLibrary would once it found
 * it, and prints "loaded" or the error. Nothing of the library is called.
 */
public final class ChildLoad {
    private ChildLoad() {
    }

    public static void main(String[] args) {
        try {
            System.load(args[0]);
            System.out.println("loaded");
        } catch (UnsatisfiedLinkError error) {
            System.out.println(error);
            System.exit(1);
        }
    }
}
