/**
 * The Java side of riza_ra: the native methods through which Java code drives the
 * category-file engine {@code kxCat} ({@link COM.quorvel.ryl.CategoryNI} and
 * {@link COM.quorvel.ryl.CatLibObj}) and the cell-library services {@code hbpiServices} and
 * {@code hbpi} ({@link COM.quorvel.ryl.HBCatCtx} and {@link COM.quorvel.ryl.HBCat}).
 *
 * <p>For each method: the service operation it calls, which argument of that operation each Java
 * parameter becomes, what the result is made of, what it refuses, which line it writes on
 * standard error, and who releases a handle it returns. The Java parameter names ({@code first},
 * {@code second}, {@code text}, {@code value}, ...) say only where a value goes: what it means is
 * the service's affair, and the library passes it on unchanged.
 *
 * <h2>Parameters</h2>
 *
 * <p>Each method describes its call with the Java parameters in the places they take:
 * <ul>
 * <li>A {@code long} parameter is a handle, <b>narrowed</b>: cast to pointer width, so on the
 * 32-bit builds only its low 32 bits reach the service. The library never looks into a handle,
 * frees one by itself, or tests one against 0 unless the method says so. The one {@code long}
 * that is no handle is the {@code value} of {@link COM.quorvel.ryl.HBCatCtx#cHBGetObj}, a number
 * passed as a 32-bit {@code int}.</li>
 * <li>A {@code String} parameter is a <b>borrowed</b> text in {@code CategoryNI}: the VM's own
 * modified UTF-8 bytes ({@code GetStringUTFChars}), valid only for the call and given back after
 * it; and a <b>copied</b> text in {@code HBCatCtx} and {@code HBCat}: a {@code strdup} copy of
 * those bytes, which are given back at once (for {@code cHBGetObj} only after the call); the
 * library frees the copy after the call. In both a null {@code String} that is not refused, bytes
 * the VM will not lend and a copy that cannot be made reach the service as a null pointer. No
 * character conversion happens anywhere.</li>
 * <li>{@code &x} is the address of an out-variable {@code x} of the method, null or 0 before the
 * call; {@code 0} is a null pointer the library always passes there.</li>
 * <li>An {@code int} goes through unchanged.</li>
 * </ul>
 *
 * <h2>Results</h2>
 *
 * <ul>
 * <li><b>handle</b>: a pointer sign-extended into the {@code long}, so on the 32-bit builds a
 * pointer at or above 2^31 arrives as a negative {@code long}, and narrowed again it is the same
 * pointer. 0 is none.</li>
 * <li><b>text</b>: a new {@code String} made ({@code NewStringUTF}) from the service's bytes,
 * which stay the service's; a null pointer gives null without a VM call.</li>
 * <li><b>low byte</b>: the low byte of the service's {@code int} becomes the {@code boolean} as
 * it is (the VM takes any non-zero byte as true). <b>byte</b>: the service answers in one byte,
 * which becomes the {@code boolean} as it is. <b>status to boolean</b>: exactly true when the
 * engine's status is 0, else false.</li>
 * <li><b>{@code String[]}</b>: a new array of one new {@code String} per entry of the list the
 * service handed out, in list order; a null list gives null, an empty one an empty array.</li>
 * <li>"even on failure" means that the method has no early return after a failed status: it
 * converts whatever the engine stored in the out-variable.</li>
 * </ul>
 *
 * <p>"Refused" names the inputs for which a method returns its neutral result (0, false or null)
 * at once, silently: no VM call, no service call, no line. "Nothing" means that nothing is
 * refused.
 *
 * <p>"Line" says when the method writes {@code Java_COM_quorvel_ryl_<class>_<method> failed.}
 * and a newline on standard error, flushed at once: when the engine's status is not 0. Only
 * {@code CategoryNI} and {@code CatLibObj} write such lines; the cell-library methods write none
 * for a failed service call. The lines that {@code sMkJavaStringArray} and
 * {@code cHBInitPIWithNamespace} write are listed in the README's "Diagnostic lines".
 *
 * <p>"Release" says who frees a handle the method returns. The library frees none by itself, and
 * a handle must not be used after it was freed.
 *
 * <h2>When the VM refuses</h2>
 *
 * <p>When the VM answers a request with null (no memory for a string or an array, a field that
 * does not exist), it holds an exception, which Java sees when the method returns. From then on
 * the method makes no VM request but giving back bytes still lent: a text it would still borrow
 * reaches the service as null, and the service is still called. A {@code String[]} that cannot
 * be made is null; one whose element strings stop being made keeps the empty string in the
 * remaining elements, but the pending exception is what Java sees. No method raises an exception
 * of its own.
 */
package COM.quorvel.ryl;
