package riza.loadcheck;

import java.io.IOException;
import java.io.RandomAccessFile;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;

/** A whole file, read little-endian by offset; reading past its end is a malformed file. */
final class Bytes {
    final ByteBuffer buffer;

    private Bytes(byte[] data) {
        buffer = ByteBuffer.wrap(data).order(ByteOrder.LITTLE_ENDIAN);
    }

    static Bytes of(String path) throws IOException {
        RandomAccessFile file = new RandomAccessFile(path, "r");
        try {
            if (file.length() > Integer.MAX_VALUE) {
                throw new Malformed("larger than 2 GiB");
            }
            byte[] data = new byte[(int) file.length()];
            file.readFully(data);
            return new Bytes(data);
        } finally {
            file.close();
        }
    }

    int size() {
        return buffer.capacity();
    }

    int u8(long offset) {
        return buffer.get(at(offset, 1)) & 0xff;
    }

    int u16(long offset) {
        return buffer.getShort(at(offset, 2)) & 0xffff;
    }

    long u32(long offset) {
        return buffer.getInt(at(offset, 4)) & 0xffffffffL;
    }

    long u64(long offset) {
        long value = buffer.getLong(at(offset, 8));
        if (value < 0) {
            throw new Malformed("an offset past 2^63");
        }
        return value;
    }

    /** 64 bits as they are, the top one included (a flag in some tables). */
    long bits64(long offset) {
        return buffer.getLong(at(offset, 8));
    }

    /** A NUL-terminated string of single bytes. */
    String cString(long offset) {
        int start = at(offset, 1);
        int end = start;
        while (end < size() && buffer.get(end) != 0) {
            end++;
        }
        byte[] text = new byte[end - start];
        for (int i = 0; i < text.length; i++) {
            text[i] = buffer.get(start + i);
        }
        return new String(text, StandardCharsets.ISO_8859_1);
    }

    private int at(long offset, int length) {
        if (offset < 0 || offset > size() - length) {
            throw new Malformed("a header points past the end of the file");
        }
        return (int) offset;
    }

    /** The file is not the ELF or PE file its first bytes claim. */
    static final class Malformed extends RuntimeException {
        private static final long serialVersionUID = 1L;

        Malformed(String why) {
            super(why);
        }
    }
}
