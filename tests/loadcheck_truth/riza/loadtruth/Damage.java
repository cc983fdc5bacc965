package riza.loadtruth;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import java.util.function.UnaryOperator;

/**
 * One way to damage a library, applied to a copy of its bytes: a truncation, a header field set
 * to a value, a renamed string, or a seeded set of byte flips. The layouts (ElfLayout, PeLayout)
 * aim them at the structures a loader or the check reads.
 */
record Damage(String name, UnaryOperator<byte[]> apply) {
    @Override
    public String toString() {
        return name;
    }

    /** The first at bytes only. */
    static Damage truncate(String where, long at) {
        return new Damage("cut at " + where + " (" + at + " bytes)", bytes -> Arrays.copyOf(bytes, (int) at));
    }

    /** A little-endian field of width bytes at offset set to value. */
    static Damage field(String field, long offset, int width, long value) {
        return new Damage(field + " = 0x" + Long.toHexString(value), bytes -> {
            byte[] copy = bytes.clone();
            for (int i = 0; i < width; i++) {
                copy[(int) offset + i] = (byte) (value >>> (8 * i));
            }
            return copy;
        });
    }

    /** A field set to 0, to all ones, and (when it is an offset or size) to the file's size. */
    static List<Damage> fieldValues(String field, long offset, int width, boolean offsetOrSize, long fileSize) {
        List<Damage> damages = new ArrayList<>();
        damages.add(field(field, offset, width, 0));
        damages.add(field(field, offset, width, width == 8 ? -1L : (1L << (8 * width)) - 1));
        if (offsetOrSize) {
            damages.add(field(field, offset, width, fileSize));
        }
        return damages;
    }

    /** The name starting at offset with its first letter changed: another name of the same length. */
    static Damage rename(String what, long offset) {
        return new Damage(what + " renamed", bytes -> {
            byte[] copy = bytes.clone();
            copy[(int) offset] = (byte) (copy[(int) offset] == 'Q' ? 'R' : 'Q');
            return copy;
        });
    }

    /**
     * Seeded flips: one to four bytes xored with a random non-zero value, three in four of them
     * inside the regions given (the headers and tables a loader reads), the rest anywhere.
     */
    static Damage flips(long seed, List<long[]> regions) {
        return new Damage("flips of seed " + seed, bytes -> {
            byte[] copy = bytes.clone();
            Random random = new Random(seed);
            int count = 1 + random.nextInt(4);
            for (int i = 0; i < count; i++) {
                long at;
                if (random.nextInt(4) < 3 && !regions.isEmpty()) {
                    long[] region = regions.get(random.nextInt(regions.size()));
                    at = region[0] + (long) (random.nextDouble() * (region[1] - region[0]));
                } else {
                    at = (long) (random.nextDouble() * copy.length);
                }
                copy[(int) Math.min(at, copy.length - 1)] ^= (byte) (1 + random.nextInt(255));
            }
            return copy;
        });
    }

    /** The seeds every file is flipped with: fixed, so that a failing row replays. */
    static final int FLIP_SEEDS = 32;
}
