package riza.loadcheck;

/**
 * A library whose structures the loader needs are not what they must be; the message says which,
 * in words that complete "damaged: ...".
 */
final class Damaged extends RuntimeException {
    private static final long serialVersionUID = 1L;

    Damaged(String what) {
        super(what);
    }
}
