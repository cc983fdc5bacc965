// The text format of a category file: see the stand-ins' README, ../README.md.
#include <fstream>
#include <string_view>
#include <unordered_map>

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
bool unescape(std::string_view field, std::string& text) {
    text.clear();
    text.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            text += field[i];
            continue;
        }
        if (i + 2 >= field.size()) return false;
        int high = hexValue(field[i + 1]);
        int low = hexValue(field[i + 2]);
        if (high < 0 || low < 0) return false;
        text += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return isStandardUtf8(text);
}

bool unescapeOptional(std::string_view field, std::optional<std::string>& text) {
    if (field == kNullField) {
        text.reset();
        return true;
    }
    std::string value;
    if (!unescape(field, value)) return false;
    text = std::move(value);
    return true;
}

// No record has more fields than an object's five.
constexpr size_t kMostFields = 5;

// The tab-separated fields of line, as views into it; 0 when it has more than kMostFields, so
// that a line of nothing but tabs costs no memory beyond its own.
size_t splitFields(std::string_view line, std::string_view (&fields)[kMostFields]) {
    size_t count = 0;
    size_t start = 0;
    while (true) {
        if (count == kMostFields) return 0;
        size_t tab = line.find('\t', start);
        fields[count++] = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        if (tab == std::string_view::npos) return count;
        start = tab + 1;
    }
}

// Raw control bytes are never part of a record: the writer escapes them all, and a CR would
// otherwise end up inside the last field of a line that an editor ended with CR LF.
bool holdsRawControlByte(std::string_view line) {
    for (char c : line) {
        auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F) return true;
    }
    return false;
}

// A link may name a category that appears further down, so its target is kept as text for now. The
// raw pointer stays valid when the owning unique_ptr moves into the category.
struct PendingLink {
    Link* link;
    std::string targetHierName;
};

// Reads the records of one file; false at the first fault. Every category is found by its
// hierarchical name in byHierName, so each line costs time in proportion to its own length,
// whatever the number of its siblings.
bool parseLines(std::istream& in, CategoryFile& file, std::vector<PendingLink>& pending,
                std::unordered_map<std::string, Category*>& byHierName) {
    std::string line;
    if (!std::getline(in, line) || line != kHeader) return false;
    Category* current = nullptr;
    bool libraryAllowed = true;
    std::string_view fields[kMostFields];
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (holdsRawControlByte(line)) return false;
        const size_t count = splitFields(line, fields);
        if (count == 0) return false;
        const std::string_view record = fields[0];
        if (record == "library" && count == 2 && libraryAllowed) {
            std::string library;
            if (!unescape(fields[1], library)) return false;
            file.library = std::move(library);
            libraryAllowed = false;
        } else if (record == "category" && count == 2) {
            std::string hierName;
            if (!unescape(fields[1], hierName)) return false;
            size_t slash = hierName.rfind('/');
            std::string name = slash == std::string::npos ? hierName : hierName.substr(slash + 1);
            if (!isValidName(name)) return false;
            Category* parent = nullptr;
            if (slash != std::string::npos) {
                auto found = byHierName.find(hierName.substr(0, slash));
                if (found == byHierName.end()) return false;
                parent = found->second;
            }
            auto& level = parent == nullptr ? file.topLevel : parent->children;
            auto category = std::make_unique<Category>();
            category->file = &file;
            category->parent = parent;
            category->name = std::move(name);
            if (!byHierName.emplace(std::move(hierName), category.get()).second) return false;
            current = category.get();
            level.push_back(std::move(category));
            libraryAllowed = false;
        } else if (current == nullptr) {
            return false;
        } else if (record == "object" && count == 5) {
            auto element = std::make_unique<Element>();
            element->owner = current;
            if (!unescapeOptional(fields[1], element->library) || !unescapeOptional(fields[2], element->cell) ||
                !unescapeOptional(fields[3], element->view) || !unescapeOptional(fields[4], element->file)) {
                return false;
            }
            current->editItems().elements.push_back(std::move(element));
        } else if (record == "property" && count == 3) {
            auto property = std::make_unique<Property>();
            property->owner = current;
            if (!unescape(fields[1], property->name) || property->name.empty() ||
                !unescape(fields[2], property->value)) {
                return false;
            }
            current->editItems().properties.push_back(std::move(property));
        } else if (record == "include" && count == 2) {
            auto include = std::make_unique<Include>();
            include->owner = current;
            include->target = std::make_unique<CategoryFile>();
            include->target->set = file.set;
            include->target->includedBy = include.get();
            if (!unescape(fields[1], include->target->path) || include->target->path.empty()) {
                return false;
            }
            current->editItems().includes.push_back(std::move(include));
        } else if (record == "link" && count == 3) {
            auto link = std::make_unique<Link>();
            link->owner = current;
            std::string target;
            if (!unescape(fields[1], link->name) || link->name.empty() || !unescape(fields[2], target)) {
                return false;
            }
            pending.push_back({link.get(), std::move(target)});
            current->editItems().links.push_back(std::move(link));
        } else {
            return false;
        }
    }
    return in.eof();
}

// One category's own records, under its hierarchical name.
void appendRecords(std::string& out, const Category& category, const std::string& hierName) {
    out += "category\t";
    appendEscaped(out, hierName);
    out += '\n';
    for (const auto& element : category.items().elements) {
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
    for (const auto& property : category.items().properties) {
        out += "property\t";
        appendEscaped(out, property->name);
        out += '\t';
        appendEscaped(out, property->value);
        out += '\n';
    }
    for (const auto& include : category.items().includes) {
        out += "include\t";
        appendEscaped(out, include->target->path);
        out += '\n';
    }
    for (const auto& link : category.items().links) {
        out += "link\t";
        appendEscaped(out, link->name);
        out += '\t';
        appendEscaped(out, hierNameOf(*link->target));
        out += '\n';
    }
}

// Parents before children, in order, walked with a stack of its own so that a deep tree takes no
// call stack per level; hierName grows and shrinks with the walk.
void appendTree(std::string& out, const Category& top) {
    struct Step {
        const Category* category;
        size_t nextChild;
        size_t nameLength;  // of hierName before this category's name was added
    };
    std::string hierName = top.name;
    std::vector<Step> path{{&top, 0, 0}};
    appendRecords(out, top, hierName);
    while (!path.empty()) {
        Step& step = path.back();
        if (step.nextChild == step.category->children.size()) {
            hierName.resize(step.nameLength);
            path.pop_back();
            continue;
        }
        const Category& child = *step.category->children[step.nextChild++];
        size_t before = hierName.size();
        hierName += '/';
        hierName += child.name;
        appendRecords(out, child, hierName);
        path.push_back({&child, 0, before});
    }
}

}  // namespace

std::unique_ptr<CategoryFile> readCategoryFile(CategorySet& set, const std::string& path, int& status) {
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
    std::unordered_map<std::string, Category*> byHierName;
    if (!parseLines(in, *file, pending, byHierName)) {
        status = in.bad() ? kDiskError : kBadFile;
        return nullptr;
    }
    for (const PendingLink& entry : pending) {
        auto found = byHierName.find(entry.targetHierName);
        if (found == byHierName.end()) {
            status = kBadFile;
            return nullptr;
        }
        entry.link->target = found->second;
    }
    file->stamp = before;
    status = kOk;
    return file;
}

std::string formatCategoryFile(const CategoryFile& file) {
    std::string out = kHeader;
    out += '\n';
    if (file.library) {
        out += "library\t";
        appendEscaped(out, *file.library);
        out += '\n';
    }
    for (const auto& category : file.topLevel) appendTree(out, *category);
    return out;
}

}  // namespace kxcat
