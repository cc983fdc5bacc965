package bench;

/**
 * The floor's list natives as the bridge once made them: every element's local reference is
 * given up once stored, whatever the list's length. Every other call is the floor's own.
 */
final class DeletingFloor {
    static {
        System.loadLibrary("riza_bench_floor");
    }

    private DeletingFloor() {
    }

    static native String[] cHBCatGetCells(long category);

    static native boolean kxCatSetFileList(long set, String[] names);
}
