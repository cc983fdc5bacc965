package demo;

import java.io.PrintStream;
import java.util.ArrayList;
import java.util.List;

/** A labelled tree, printed with ASCII branches so that it reads the same on every terminal. */
final class Tree {
    private final String label;
    private final List<Tree> children = new ArrayList<>();

    Tree(String label) {
        this.label = label;
    }

    Tree add(Tree child) {
        children.add(child);
        return child;
    }

    Tree add(String childLabel) {
        return add(new Tree(childLabel));
    }

    void print(PrintStream out, String indent) {
        out.println(indent + label);
        printChildren(out, indent);
    }

    private void printChildren(PrintStream out, String prefix) {
        for (int i = 0; i < children.size(); i++) {
            boolean last = i == children.size() - 1;
            Tree child = children.get(i);
            out.println(prefix + (last ? "`-- " : "+-- ") + child.label);
            child.printChildren(out, prefix + (last ? "    " : "|   "));
        }
    }
}
