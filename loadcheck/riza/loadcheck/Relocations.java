package riza.loadcheck;

import java.util.Arrays;
import java.util.HashSet;
import java.util.Set;

/**
 * The relocation types glibc's loader applies for each machine it runs on; any other type in a
 * library stops the load ("unexpected reloc type"). Machines not listed are not judged.
 */
final class Relocations {
    /** x86-64: NONE, 64, PC32, COPY, GLOB_DAT, JUMP_SLOT, RELATIVE, 32, DTPMOD64, DTPOFF64, TPOFF64, SIZE32, SIZE64, TLSDESC, IRELATIVE, RELATIVE64. */
    private static final Set<Long> X86_64 = new HashSet<>(Arrays.asList(
            0L, 1L, 2L, 5L, 6L, 7L, 8L, 10L, 16L, 17L, 18L, 32L, 33L, 36L, 37L, 38L));
    /** i386: NONE, 32, PC32, COPY, GLOB_DAT, JMP_SLOT, RELATIVE, TLS_TPOFF, TLS_DTPMOD32, TLS_DTPOFF32, TLS_TPOFF32, SIZE32, TLS_DESC, IRELATIVE. */
    private static final Set<Long> I386 = new HashSet<>(Arrays.asList(
            0L, 1L, 2L, 5L, 6L, 7L, 8L, 14L, 35L, 36L, 37L, 38L, 41L, 42L));

    private Relocations() {
    }

    static boolean known(int machine, long type) {
        switch (machine) {
            case 62:
                return X86_64.contains(type);
            case 3:
                return I386.contains(type);
            default:
                return true;
        }
    }
}
