package bench;

/**
 * One measured loop: makes the given number of calls and returns a value folded from every
 * result, which the harness keeps, so that no call can be dropped as unused.
 */
interface Op {
    long run(int calls);
}
