package bench;

/** The library object record's floor: the same four fields and the same instance native. */
final class FloorLibObj {
    static {
        System.loadLibrary("riza_bench_floor");
    }

    public String libString;
    public String cellString;
    public String viewString;
    public String fileString;

    native boolean kxCatGetLibObj(long element);
}
