package riza.loadcheck;

import java.io.IOException;
import java.nio.file.AccessDeniedException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.attribute.BasicFileAttributes;

/** What a path names, as far as opening it goes: the loader opens a FIFO and waits, a directory and fails. */
enum FileKind {
    MISSING("no such file"),
    REGULAR("a file"),
    UNREADABLE("a file this user cannot read (permission denied)"),
    DIRECTORY("a directory"),
    FIFO("a FIFO (named pipe)"),
    CHARACTER_DEVICE("a character device"),
    BLOCK_DEVICE("a block device"),
    SOCKET("a socket"),
    OTHER("no regular file");

    final String description;

    FileKind(String description) {
        this.description = description;
    }

    /** What path names, links followed, without opening it. */
    static FileKind of(Path path) {
        BasicFileAttributes attributes;
        try {
            attributes = Files.readAttributes(path, BasicFileAttributes.class);
        } catch (NoSuchFileException missing) {
            return MISSING;
        } catch (AccessDeniedException denied) {
            return UNREADABLE;
        } catch (IOException | SecurityException unknown) {
            return MISSING;
        }
        if (attributes.isDirectory()) {
            return DIRECTORY;
        }
        if (attributes.isRegularFile()) {
            return Files.isReadable(path) ? REGULAR : UNREADABLE;
        }
        FileKind kind = OTHER;
        try {
            int mode = ((Number) Files.getAttribute(path, "unix:mode")).intValue() & 0170000;
            kind = mode == 0010000 ? FIFO : mode == 0020000 ? CHARACTER_DEVICE : mode == 0060000 ? BLOCK_DEVICE
                    : mode == 0140000 ? SOCKET : OTHER;
        } catch (IOException | UnsupportedOperationException | IllegalArgumentException | SecurityException
                | ClassCastException unknown) {
            // No unix view (Windows): some other kind of file.
        }
        return kind == FIFO && !Files.isReadable(path) ? UNREADABLE : kind;
    }
}
