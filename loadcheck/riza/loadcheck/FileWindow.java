package riza.loadcheck;

import java.io.Closeable;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.Arrays;

/**
 * A file read little-endian by offset through a few small windows, never whole: a file of any
 * size costs the same memory. Every read is held to the file's size; one past it is a damaged
 * file.
 */
final class FileWindow implements Closeable {
    private static final int WINDOW = 1 << 16;
    /** Tables that point into each other (headers into their names) each keep a window. */
    private static final int WINDOWS = 4;
    /** The longest name the check reads: a symbol or DLL name longer is a damaged table. */
    static final int LONGEST_NAME = 4096;

    private final FileChannel channel;
    private final long size;
    private final ByteBuffer[] windows = new ByteBuffer[WINDOWS];
    private final long[] starts = new long[WINDOWS];
    private final int[] lengths = new int[WINDOWS];
    private final long[] used = new long[WINDOWS];
    private long clock;
    /** The window of the last read, and where it starts. */
    private ByteBuffer window;
    private long start;

    private FileWindow(FileChannel channel) throws IOException {
        this.channel = channel;
        this.size = channel.size();
        Arrays.fill(starts, -1);
    }

    /** Opens a regular file (the caller has made sure it is one: a FIFO would block here). */
    static FileWindow open(Path path) throws IOException {
        return new FileWindow(FileChannel.open(path, StandardOpenOption.READ));
    }

    long size() {
        return size;
    }

    /** Whether [offset, offset + count) lies inside the file. */
    boolean holds(long offset, long count) {
        return offset >= 0 && count >= 0 && offset <= size && count <= size - offset;
    }

    /** Requires [offset, offset + count) inside the file, else the file is damaged there. */
    void require(long offset, long count, String what) {
        if (!holds(offset, count)) {
            throw new Damaged(what + " runs past the end of the file");
        }
    }

    int u8(long offset) {
        return at(offset, 1).get((int) (offset - start)) & 0xff;
    }

    int u16(long offset) {
        return at(offset, 2).getShort((int) (offset - start)) & 0xffff;
    }

    long u32(long offset) {
        return at(offset, 4).getInt((int) (offset - start)) & 0xffffffffL;
    }

    /** 64 bits as they are: a value past 2^63 comes back negative, which no bound holds. */
    long u64(long offset) {
        return at(offset, 8).getLong((int) (offset - start));
    }

    /** A 32- or 64-bit word, as the file's class has it. */
    long word(long offset, boolean wide) {
        return wide ? u64(offset) : u32(offset);
    }

    /**
     * The NUL-terminated string of single bytes at offset, which must end before end (and before
     * the end of the file); null when it does not.
     */
    String cString(long offset, long end) {
        long limit = Math.min(Math.min(end, size), offset + LONGEST_NAME + 1);
        if (offset < 0 || offset >= limit) {
            return null;
        }
        StringBuilder text = new StringBuilder();
        for (long at = offset; at < limit; at++) {
            int c = u8(at);
            if (c == 0) {
                return text.toString();
            }
            text.append((char) c);
        }
        return null;
    }

    /** Whether the bytes at offset are those of text (ISO-8859-1). */
    boolean startsWith(long offset, String text) {
        byte[] bytes = text.getBytes(StandardCharsets.ISO_8859_1);
        if (!holds(offset, bytes.length)) {
            return false;
        }
        for (int i = 0; i < bytes.length; i++) {
            if (u8(offset + i) != (bytes[i] & 0xff)) {
                return false;
            }
        }
        return true;
    }

    private ByteBuffer at(long offset, int count) {
        if (!holds(offset, count)) {
            throw new Damaged("a table points past the end of the file");
        }
        int oldest = 0;
        for (int i = 0; i < WINDOWS; i++) {
            if (starts[i] >= 0 && offset >= starts[i] && offset + count <= starts[i] + lengths[i]) {
                return use(i);
            }
            if (used[i] < used[oldest]) {
                oldest = i;
            }
        }
        load(oldest, offset & ~0xfffL);
        return use(oldest);
    }

    private ByteBuffer use(int i) {
        used[i] = ++clock;
        window = windows[i];
        start = starts[i];
        return window;
    }

    private void load(int i, long from) {
        if (windows[i] == null) {
            windows[i] = ByteBuffer.allocate(WINDOW).order(ByteOrder.LITTLE_ENDIAN);
        }
        ByteBuffer buffer = windows[i];
        buffer.clear();
        try {
            while (buffer.hasRemaining()) {
                if (channel.read(buffer, from + buffer.position()) < 0) {
                    break;
                }
            }
        } catch (IOException failure) {
            throw new Unreadable(failure);
        }
        starts[i] = from;
        lengths[i] = buffer.position();
    }

    @Override
    public void close() throws IOException {
        channel.close();
    }

    /** The file could not be read at all (an I/O error, not its content). */
    static final class Unreadable extends RuntimeException {
        private static final long serialVersionUID = 1L;

        Unreadable(IOException cause) {
            super(cause.getMessage(), cause);
        }
    }
}
