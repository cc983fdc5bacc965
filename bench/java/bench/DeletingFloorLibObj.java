package bench;

/** The record's floor that gives up each field's String once set. */
final class DeletingFloorLibObj {
    static {
        System.loadLibrary("riza_bench_floor");
    }

    public String libString;
    public String cellString;
    public String viewString;
    public String fileString;

    native boolean kxCatGetLibObj(long element);
}
