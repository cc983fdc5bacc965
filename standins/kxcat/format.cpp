// The text format of a category file: see README.md beside this file.
#include <fstream>

#include "model.h"
#include "texts.h"

namespace kxcat {
namespace {

// Turns a category file into a tree of categories and back into text. Reading checks the header,
// then handles one tab-separated record per line, attaching each object, property, include or link
// to the category read last. Links are kept aside and resolved once the whole tree exists. Writing
// walks the tree and puts out the same records in an order the reader accepts, with escapes that
// keep tabs and line breaks out of the fields.
constexpr const char* kHeader = "kxcat 1";
// Stands for an optional field with no value, which differs from an empty text.
constexpr const char* kNullField = "-";

// Tab and newline fall below 0x20 and must be escaped, as they separate fields and records. Bytes
// from 0x80 up pass through, so UTF-8 text stays readable.
bool needsEscape(unsigned char byte) { return byte == '%' || byte < 0x20 || byte == 0x7F; }

// A text that is exactly "-" becomes "%2D", so it can't be read back as a missing value; "a-b"
// stays as it is. A percent sign becomes "%25" and a tab "%09".
void appendEscaped(std::string& out, const std::string& text) {
    if (text == kNullField) {
        out += "%2D";
        return;
    }
    static const char digits[] = "0123456789ABCDEF";
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (needsEscape(byte)) {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 0x0F];
        } else {
            out += c;
        }
    }
}

void appendOptional(std::string& out, const std::optional<std::string>& text) {
    if (text) {
        appendEscaped(out, *text);
    } else {
        out += kNullField;
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes appendEscaped; false for a bad escape, or for a text that is not standard UTF-8 once
// its escapes are undone.
bool unescape(const std::string& field, std::string& text) {
    text.clear();
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            text += field[i];
            continue;
        }
        // Both digits must be there: "%4" fails because 0 + 2 reaches its size of 2, while "%41"
        // passes and gives 4 * 16 + 1 = 65, the letter A.
        if (i + 2 >= field.size()) return false;
        int high = hexValue(field[i + 1]);
        int low = hexValue(field[i + 2]);
        if (high < 0 || low < 0) return false;
        text += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return isStandardUtf8(text);
}

bool unescapeOptional(const std::string& field, std::optional<std::string>& text) {
    // Compare the raw field before undoing escapes; otherwise "%2D" would also turn into a missing
    // value.
    if (field == kNullField) {
        text.reset();
        return true;
    }
    std::string value;
    if (!unescape(field, value)) return false;
    text = std::move(value);
    return true;
}

// Keeps empty fields, so two tabs in a row give an empty one between them, and the count tells
// whether a record is complete. There is at least one field even for an empty line.
std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

// A link may name a category that appears further down, so its target is kept as text for now. The
// raw pointer stays valid when the owning unique_ptr moves into the category.
struct PendingLink {
    Link* link;
    std::string targetHierName;
};

// Reads the records of one file; false at the first fault.
bool parseLines(std::istream& in, CategoryFile& file, std::vector<PendingLink>& pending) {
    std::string line;
    // The match is exact, and the stream is opened in binary, so a header ending in a carriage
    // return is refused.
    if (!std::getline(in, line) || line != kHeader) return false;
    Category* current = nullptr;
    bool libraryAllowed = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields = splitFields(line);
        const std::string& record = fields[0];
        // Accepted once at most, and only before the first category. A repeated or late library
        // record fails in a branch below.
        if (record == "library" && fields.size() == 2 && libraryAllowed) {
            std::string library;
            if (!unescape(fields[1], library)) return false;
            file.library = std::move(library);
            libraryAllowed = false;
        } else if (record == "category" && fields.size() == 2) {
            std::string hierName;
            if (!unescape(fields[1], hierName)) return false;
            // "a/b/c" splits into parent "a/b" and name "c". The parent must have been read
            // already, so parents come before their children in the file.
            size_t slash = hierName.rfind('/');
            std::string name = slash == std::string::npos ? hierName : hierName.substr(slash + 1);
            Category* parent = nullptr;
            if (slash != std::string::npos) {
                parent = findByHierName(file.topLevel, hierName.substr(0, slash));
                if (parent == nullptr) return false;
            }
            auto& level = parent == nullptr ? file.topLevel : parent->children;
            // Siblings need distinct names, or a hierarchical name could mean two categories.
            if (!isValidName(name) || findChild(level, name) != nullptr) return false;
            auto category = std::make_unique<Category>();
            category->file = &file;
            category->parent = parent;
            category->name = name;
            setHierName(*category);
            // Take the pointer before the move below empties the unique_ptr. The records that
            // follow attach to this category until the next one starts.
            current = category.get();
            level.push_back(std::move(category));
            libraryAllowed = false;
        } else if (current == nullptr) {
            return false;
        } else if (record == "object" && fields.size() == 5) {
            auto element = std::make_unique<Element>();
            element->owner = current;
            if (!unescapeOptional(fields[1], element->library) || !unescapeOptional(fields[2], element->cell) ||
                !unescapeOptional(fields[3], element->view) || !unescapeOptional(fields[4], element->file)) {
                return false;
            }
            current->elements.push_back(std::move(element));
        } else if (record == "property" && fields.size() == 3) {
            auto property = std::make_unique<Property>();
            property->owner = current;
            if (!unescape(fields[1], property->name) || property->name.empty() ||
                !unescape(fields[2], property->value)) {
                return false;
            }
            current->properties.push_back(std::move(property));
        } else if (record == "include" && fields.size() == 2) {
            auto include = std::make_unique<Include>();
            include->owner = current;
            include->target = std::make_unique<CategoryFile>();
            // Only the path is read here; the included file itself isn't opened. file.set must
            // already be filled in, which readCategoryFile does before parsing.
            include->target->set = file.set;
            include->target->includedBy = include.get();
            if (!unescape(fields[1], include->target->path) || include->target->path.empty()) {
                return false;
            }
            current->includes.push_back(std::move(include));
        } else if (record == "link" && fields.size() == 3) {
            auto link = std::make_unique<Link>();
            link->owner = current;
            std::string target;
            if (!unescape(fields[1], link->name) || link->name.empty() || !unescape(fields[2], target)) {
                return false;
            }
            pending.push_back({link.get(), target});
            current->links.push_back(std::move(link));
        } else {
            return false;
        }
    }
    // getline also stops on a read error, so only a true end of file counts as success.
    return in.eof();
}

// A category's own records must come before its children, because the reader attaches records to
// the latest category. Each link needs a resolved target, as its hierName is written.
void appendCategory(std::string& out, const Category& category) {
    out += "category\t";
    appendEscaped(out, category.hierName);
    out += '\n';
    for (const auto& element : category.elements) {
        out += "object\t";
        appendOptional(out, element->library);
        out += '\t';
        appendOptional(out, element->cell);
        out += '\t';
        appendOptional(out, element->view);
        out += '\t';
        appendOptional(out, element->file);
        out += '\n';
    }
    for (const auto& property : category.properties) {
        out += "property\t";
        appendEscaped(out, property->name);
        out += '\t';
        appendEscaped(out, property->value);
        out += '\n';
    }
    for (const auto& include : category.includes) {
        out += "include\t";
        appendEscaped(out, include->target->path);
        out += '\n';
    }
    for (const auto& link : category.links) {
        out += "link\t";
        appendEscaped(out, link->name);
        out += '\t';
        appendEscaped(out, link->target->hierName);
        out += '\n';
    }
    for (const auto& child : category.children) appendCategory(out, *child);
}

}  // namespace

std::unique_ptr<CategoryFile> readCategoryFile(CategorySet& set, const std::string& path, int& status) {
    // Stamped before the file is opened, so a change made during the read isn't covered by the
    // stored stamp.
    DiskStamp before = stampOf(path);
    if (!before.present) {
        status = kDiskError;
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        status = kDiskError;
        return nullptr;
    }
    auto file = std::make_unique<CategoryFile>();
    file->set = &set;
    file->path = path;
    std::vector<PendingLink> pending;
    if (!parseLines(in, *file, pending)) {
        // A failed read and a malformed file both make parseLines return false; the stream's bad
        // bit tells them apart.
        status = in.bad() ? kDiskError : kBadFile;
        return nullptr;
    }
    for (const PendingLink& entry : pending) {
        // The whole tree is in place now, so forward links resolve too. One unknown target rejects
        // the file, and the partly built tree is freed on return.
        entry.link->target = findByHierName(file->topLevel, entry.targetHierName);
        if (entry.link->target == nullptr) {
            status = kBadFile;
            return nullptr;
        }
    }
    file->stamp = before;
    status = kOk;
    return file;
}

// The library record goes first because the reader refuses it after a category. Blank lines and #
// lines aren't kept in the tree, so they don't come back when a file is read and written again.
std::string formatCategoryFile(const CategoryFile& file) {
    std::string out = kHeader;
    out += '\n';
    if (file.library) {
        out += "library\t";
        appendEscaped(out, *file.library);
        out += '\n';
    }
    for (const auto& category : file.topLevel) appendCategory(out, *category);
    return out;
}

}  // namespace kxcat
