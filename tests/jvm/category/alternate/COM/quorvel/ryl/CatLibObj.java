package COM.quorvel.ryl;

/**
 * A CatLibObj as an older or foreign class path may carry it: the same native method, but no
 * cellString field. Compiled on its own and put first on a child JVM's class path.
 */
public class CatLibObj {
    static {
        System.loadLibrary("riza_ra");
    }

    public String libString;
    public String viewString;
    public String fileString;

    public native boolean kxCatGetLibObj(long element);
}
