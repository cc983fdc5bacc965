import com.sun.source.doctree.DocCommentTree;
import com.sun.source.doctree.DocTree;
import com.sun.source.doctree.EndElementTree;
import com.sun.source.doctree.EntityTree;
import com.sun.source.doctree.LinkTree;
import com.sun.source.doctree.LiteralTree;
import com.sun.source.doctree.ParamTree;
import com.sun.source.doctree.ReturnTree;
import com.sun.source.doctree.StartElementTree;
import com.sun.source.doctree.TextTree;
import com.sun.source.tree.CompilationUnitTree;
import com.sun.source.util.DocTrees;
import com.sun.source.util.TreePath;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Set;
import javax.lang.model.SourceVersion;
import javax.lang.model.element.Element;
import javax.lang.model.element.ExecutableElement;
import javax.lang.model.element.Modifier;
import javax.lang.model.element.PackageElement;
import javax.lang.model.element.TypeElement;
import javax.lang.model.element.VariableElement;
import javax.lang.model.type.TypeKind;
import javax.lang.model.util.ElementFilter;
import javax.tools.Diagnostic;
import jdk.javadoc.doclet.Doclet;
import jdk.javadoc.doclet.DocletEnvironment;
import jdk.javadoc.doclet.Reporter;

/**
 * Writes docs/methods.md, the reference of the native methods, from their doc comments, so the
 * contract has one source that both the IDE and the shipped Markdown show:
 * javadoc -doclet MethodsMarkdown -docletpath DIR -output FILE -sourcepath java COM.quorvel.ryl
 *
 * <p>A line comment right before a native's doc comment starts a group of methods, with its text
 * as the group's heading.
 *
 * <p>Every native must carry a "Refused:" and a "Line:" paragraph, a @param for each parameter,
 * a @return unless void, and a "Release:" paragraph when it returns a handle (a long); a comment
 * that lacks one, or uses markup this doclet cannot render, fails the build.
 *
 * <p>Two options hold the comments to the lists they describe, for the tests that run with them:
 * with -natives tests/rig/natives.list, every native of the list is declared, and its "Line:"
 * paragraph says when it writes its "failed." line exactly when the list gives it status= (without,
 * it says "none." or quotes a line of its own in {@code {@code ...}}); with -operations FILE (given
 * once per operation list), some native's comment names each listed operation as called,
 * {@code {@code <operation>(...)}}.
 */
public final class MethodsMarkdown implements Doclet {
    private static final List<String> CLASS_ORDER = List.of("CategoryNI", "CatLibObj", "HBCatCtx", "HBCat");
    private static final Map<String, String> ENTITIES = Map.of("amp", "&", "lt", "<", "gt", ">", "quot", "\"");

    private Reporter reporter;
    private DocTrees trees;
    private String output;
    private String nativesList;
    private final List<String> operationLists = new ArrayList<>();
    private boolean failed;
    /** Each native as Class.method, with its element and the text of its "Line:" paragraph. */
    private final Map<String, ExecutableElement> natives = new LinkedHashMap<>();
    private final Map<String, String> lines = new LinkedHashMap<>();
    /** The rendered sections of the natives, where each operation they call is named. */
    private final StringBuilder nativeSections = new StringBuilder();

    @Override
    public void init(Locale locale, Reporter reporter) {
        this.reporter = reporter;
    }

    @Override
    public String getName() {
        return "MethodsMarkdown";
    }

    @Override
    public SourceVersion getSupportedSourceVersion() {
        return SourceVersion.latest();
    }

    @Override
    public Set<? extends Option> getSupportedOptions() {
        return Set.of(
                option("-output", "file", "the Markdown file to write", argument -> output = argument),
                option("-natives", "file", "natives.list, which the Line: paragraphs must agree with",
                        argument -> nativesList = argument),
                option("-operations", "file", "an operation list, whose every operation a native's comment must name",
                        operationLists::add));
    }

    private static Option option(String name, String parameter, String description,
            java.util.function.Consumer<String> take) {
        return new Option() {
            @Override
            public int getArgumentCount() {
                return 1;
            }

            @Override
            public String getDescription() {
                return description;
            }

            @Override
            public Kind getKind() {
                return Kind.STANDARD;
            }

            @Override
            public List<String> getNames() {
                return List.of(name);
            }

            @Override
            public String getParameters() {
                return parameter;
            }

            @Override
            public boolean process(String option, List<String> arguments) {
                take.accept(arguments.get(0));
                return true;
            }
        };
    }

    @Override
    public boolean run(DocletEnvironment environment) {
        trees = environment.getDocTrees();
        if (output == null) {
            reporter.print(Diagnostic.Kind.ERROR, "no -output file given");
            return false;
        }
        PackageElement pkg = null;
        TypeElement[] classes = new TypeElement[CLASS_ORDER.size()];
        for (Element element : environment.getIncludedElements()) {
            if (element instanceof PackageElement) {
                pkg = (PackageElement) element;
            } else if (element instanceof TypeElement) {
                int index = CLASS_ORDER.indexOf(element.getSimpleName().toString());
                if (index < 0) {
                    error(element, "a class this reference does not place");
                } else {
                    classes[index] = (TypeElement) element;
                }
            }
        }
        StringBuilder body = new StringBuilder();
        int total = 0;
        for (TypeElement type : classes) {
            if (type == null) {
                reporter.print(Diagnostic.Kind.ERROR, "a class of " + CLASS_ORDER + " is missing");
                return false;
            }
            List<ExecutableElement> natives = new ArrayList<>();
            for (ExecutableElement method : ElementFilter.methodsIn(type.getEnclosedElements())) {
                if (method.getModifiers().contains(Modifier.NATIVE)) {
                    natives.add(method);
                }
            }
            total += natives.size();
            body.append(classSection(type, natives));
        }
        StringBuilder text = new StringBuilder("# The " + total + " methods\n\n");
        if (pkg == null || trees.getDocCommentTree(pkg) == null) {
            reporter.print(Diagnostic.Kind.ERROR, "the package has no doc comment");
            return false;
        }
        text.append(paragraphs(pkg, trees.getDocCommentTree(pkg).getFullBody())).append(body);
        if (nativesList != null) {
            checkLinesAgainst(nativesList);
        }
        for (String list : operationLists) {
            checkOperationsNamed(list);
        }
        if (failed) {
            return false;
        }
        try {
            Files.write(Paths.get(output), text.toString().getBytes(StandardCharsets.UTF_8));
        } catch (IOException e) {
            reporter.print(Diagnostic.Kind.ERROR, "cannot write " + output + ": " + e.getMessage());
            return false;
        }
        return true;
    }

    private String classSection(TypeElement type, List<ExecutableElement> natives) {
        long statics = natives.stream().filter(m -> m.getModifiers().contains(Modifier.STATIC)).count();
        String kinds = statics == natives.size() ? "all static"
                : statics > 0 ? "static and instance methods"
                : natives.size() == 1 ? "an instance method" : "all instance methods";
        StringBuilder text = new StringBuilder();
        text.append("## ").append(type.getSimpleName())
            .append(" (").append(natives.size()).append(", ").append(kinds).append(")\n\n");
        DocCommentTree comment = trees.getDocCommentTree(type);
        if (comment == null) {
            error(type, "no doc comment");
        } else {
            text.append(paragraphs(type, comment.getFullBody()));
        }
        List<String> groups = new ArrayList<>();
        for (ExecutableElement method : natives) {
            groups.add(groupOf(method));
        }
        boolean grouped = groups.stream().anyMatch(group -> group != null);
        String group = null;
        for (int i = 0; i < natives.size(); i++) {
            if (groups.get(i) != null && !groups.get(i).equals(group)) {
                group = groups.get(i);
                text.append("### ").append(group).append("\n\n");
            }
            text.append(methodSection(natives.get(i), grouped ? "#### " : "### "));
        }
        return text.toString();
    }

    /** The text of a line comment right before the method's doc comment, or null. */
    private String groupOf(ExecutableElement method) {
        TreePath path = trees.getPath(method);
        if (path == null) {
            return null;
        }
        CompilationUnitTree unit = path.getCompilationUnit();
        String source;
        try {
            source = unit.getSourceFile().getCharContent(true).toString();
        } catch (IOException e) {
            error(method, "cannot read its source: " + e.getMessage());
            return null;
        }
        int start = (int) trees.getSourcePositions().getStartPosition(unit, path.getLeaf());
        int doc = source.lastIndexOf("/**", start);
        if (doc < 0) {
            return null;
        }
        String head = source.substring(0, doc).stripTrailing();
        String line = head.substring(head.lastIndexOf('\n') + 1).strip();
        return line.startsWith("//") ? line.substring(2).strip() : null;
    }

    private String methodSection(ExecutableElement method, String heading) {
        String section = methodText(method, heading);
        nativeSections.append(section);
        return section;
    }

    private String methodText(ExecutableElement method, String heading) {
        String nativeName = method.getEnclosingElement().getSimpleName() + "." + method.getSimpleName();
        natives.put(nativeName, method);
        StringBuilder text = new StringBuilder(heading).append('`').append(signature(method)).append("`\n\n");
        DocCommentTree comment = trees.getDocCommentTree(method);
        if (comment == null) {
            error(method, "no doc comment");
            return text.toString();
        }
        String refused = null;
        String line = null;
        String release = null;
        StringBuilder prose = new StringBuilder();
        for (String paragraph : split(method, comment.getFullBody())) {
            if (paragraph.startsWith("Refused:")) {
                refused = lead(paragraph, "Refused:");
            } else if (paragraph.startsWith("Line:")) {
                line = lead(paragraph, "Line:");
            } else if (paragraph.startsWith("Release:")) {
                release = lead(paragraph, "Release:");
            } else {
                prose.append(paragraph).append("\n\n");
            }
        }
        text.append(prose);
        List<String> items = new ArrayList<>();
        for (VariableElement parameter : method.getParameters()) {
            String name = parameter.getSimpleName().toString();
            String description = null;
            for (DocTree tag : comment.getBlockTags()) {
                if (tag instanceof ParamTree && ((ParamTree) tag).getName().getName().contentEquals(name)) {
                    description = inline(method, ((ParamTree) tag).getDescription());
                }
            }
            if (description == null) {
                error(method, "no @param for " + name);
            }
            items.add("`" + name + "`: " + description);
        }
        String result = method.getReturnType().getKind() == TypeKind.VOID ? "none" : null;
        for (DocTree tag : comment.getBlockTags()) {
            if (tag instanceof ReturnTree) {
                result = inline(method, ((ReturnTree) tag).getDescription());
            }
        }
        if (result == null) {
            error(method, "no @return");
        }
        items.add("result: " + result);
        if (refused == null) {
            error(method, "no \"Refused:\" paragraph");
        }
        items.add("refused: " + refused);
        if (line == null) {
            error(method, "no \"Line:\" paragraph");
        } else {
            lines.put(nativeName, line);
        }
        items.add("line: " + line);
        if (method.getReturnType().getKind() == TypeKind.LONG && release == null) {
            error(method, "returns a handle but has no \"Release:\" paragraph");
        }
        if (release != null) {
            items.add("release: " + release);
        }
        for (String item : items) {
            text.append("- ").append(item).append('\n');
        }
        return text.append('\n').toString();
    }

    /**
     * The natives of natives.list against the declared ones and their "Line:" paragraphs: a
     * native with status= writes its "failed." line, so its paragraph says when; one without
     * says "none." or quotes its own line ({@code {@code ...}}, rendered in backquotes).
     */
    private void checkLinesAgainst(String list) {
        for (String listLine : readLines(list)) {
            String[] words = listLine.replaceFirst("#.*", "").strip().split("\\s+");
            if (words.length < 2) {
                continue;
            }
            String name = words[0] + "." + words[1];
            String status = null;
            for (int i = 2; i < words.length; i++) {
                if (words[i].startsWith("status=")) {
                    status = words[i];
                }
            }
            ExecutableElement method = natives.get(name);
            if (method == null) {
                reporter.print(Diagnostic.Kind.ERROR, name + " is in " + list + " but declared native in no class here");
                failed = true;
                continue;
            }
            String line = lines.get(name);
            if (line == null) {
                continue;  // already reported: no "Line:" paragraph
            }
            boolean ownLine = line.equals("none") || line.startsWith("`");
            if (status != null && ownLine) {
                error(method, name + ": the list gives " + status + ", its \"Line:\" paragraph says '" + line + "'");
            } else if (status == null && !ownLine) {
                error(method, name + ": its \"Line:\" paragraph says '" + line + "', the list gives no status=");
            }
        }
    }

    /** Each operation of an operation list, named as called by some native's comment. */
    private void checkOperationsNamed(String list) {
        for (String listLine : readLines(list)) {
            String line = listLine.strip();
            if (line.isEmpty() || line.startsWith("#")) {
                continue;
            }
            String operation = line.split("\\s+")[0];
            if (!nativeSections.toString().contains("`" + operation + "(")) {
                reporter.print(Diagnostic.Kind.ERROR, "no native's doc comment says it calls {@code " + operation
                        + "(...)} (" + list + ")");
                failed = true;
            }
        }
    }

    private List<String> readLines(String file) {
        try {
            return Files.readAllLines(Paths.get(file), StandardCharsets.UTF_8);
        } catch (IOException e) {
            reporter.print(Diagnostic.Kind.ERROR, "cannot read " + file + ": " + e.getMessage());
            failed = true;
            return List.of();
        }
    }

    /** A paragraph's text after its lead word, without the closing full stop. */
    private static String lead(String paragraph, String word) {
        String text = paragraph.substring(word.length()).strip();
        return text.endsWith(".") ? text.substring(0, text.length() - 1) : text;
    }

    private static String signature(ExecutableElement method) {
        StringBuilder text = new StringBuilder(typeName(method.getReturnType().toString()));
        text.append(' ').append(method.getSimpleName()).append('(');
        String separator = "";
        for (VariableElement parameter : method.getParameters()) {
            text.append(separator).append(typeName(parameter.asType().toString()))
                .append(' ').append(parameter.getSimpleName());
            separator = ", ";
        }
        return text.append(')').toString();
    }

    private static String typeName(String qualified) {
        return qualified.replace("java.lang.", "");
    }

    /** The body as Markdown paragraphs, each followed by a blank line. */
    private String paragraphs(Element where, List<? extends DocTree> body) {
        StringBuilder text = new StringBuilder();
        for (String paragraph : split(where, body)) {
            text.append(paragraph).append("\n\n");
        }
        return text.toString();
    }

    /** The body as Markdown, cut at each paragraph, list and heading. */
    private List<String> split(Element where, List<? extends DocTree> body) {
        List<String> result = new ArrayList<>();
        for (String block : render(where, body).split("\n\n")) {
            String trimmed = block.strip();
            if (!trimmed.isEmpty()) {
                result.add(trimmed);
            }
        }
        return result;
    }

    private String inline(Element where, List<? extends DocTree> trees) {
        return render(where, trees).replace("\n", " ").strip();
    }

    private String render(Element where, List<? extends DocTree> body) {
        StringBuilder text = new StringBuilder();
        for (DocTree tree : body) {
            switch (tree.getKind()) {
                case TEXT:
                    text.append(((TextTree) tree).getBody().replaceAll("\\s+", " "));
                    break;
                case CODE:
                case LITERAL:
                    text.append('`').append(((LiteralTree) tree).getBody().getBody().replaceAll("\\s+", " ")).append('`');
                    break;
                case LINK:
                case LINK_PLAIN: {
                    LinkTree link = (LinkTree) tree;
                    String label = render(where, link.getLabel()).strip();
                    if (label.isEmpty()) {
                        String reference = link.getReference().getSignature();
                        int hash = reference.indexOf('#');
                        String type = hash < 0 ? reference : reference.substring(0, hash);
                        String member = hash < 0 ? "" : reference.substring(hash + 1);
                        type = type.substring(type.lastIndexOf('.') + 1);
                        label = type.isEmpty() ? member : member.isEmpty() ? type : type + "." + member;
                    }
                    text.append('`').append(label).append('`');
                    break;
                }
                case ENTITY: {
                    String entity = ENTITIES.get(((EntityTree) tree).getName().toString());
                    if (entity == null) {
                        error(where, "an entity this doclet does not know: " + tree);
                    }
                    text.append(entity);
                    break;
                }
                case START_ELEMENT:
                    switch (((StartElementTree) tree).getName().toString()) {
                        case "p": case "ul": text.append("\n\n"); break;
                        case "li": text.append("\n- "); break;
                        case "b": text.append("**"); break;
                        case "h2": text.append("\n\n## "); break;
                        default: error(where, "markup this doclet does not render: " + tree);
                    }
                    break;
                case END_ELEMENT:
                    switch (((EndElementTree) tree).getName().toString()) {
                        case "p": case "li": break;
                        case "ul": case "h2": text.append("\n\n"); break;
                        case "b": text.append("**"); break;
                        default: error(where, "markup this doclet does not render: " + tree);
                    }
                    break;
                default:
                    error(where, "a doc construct this doclet does not render: " + tree);
            }
        }
        // A list item's text is cut into lines; each line starts with "- " or continues its item.
        return text.toString().replaceAll(" *\n *", "\n").replaceAll("(?<!\n)\n(?!\n|- )", " ");
    }

    private void error(Element where, String message) {
        reporter.print(Diagnostic.Kind.ERROR, where, message);
        failed = true;
    }
}
