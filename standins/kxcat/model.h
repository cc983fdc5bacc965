// The stand-in category-file engine's objects.
//
// Every object handed out as a handle derives from EngineObject, whose constructor enters it in
// the table of live objects and whose destructor takes it out again, so an incoming handle can be
// checked (is it live, is it of the right kind) without ever being dereferenced first.
// The whole engine runs under one mutex (engineLock); nothing here locks by itself.
#ifndef RIZA_STANDIN_KXCAT_MODEL_H
#define RIZA_STANDIN_KXCAT_MODEL_H

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kxcat {

// What kxCatGetSpecType reports for each kind of handle; 0 for anything not live.
enum class Kind : int {
    Set = 1,
    File = 2,
    Category = 3,
    Element = 4,
    Property = 5,
    Include = 6,
    Link = 7,
    Iterator = 8,
};

// Status values; the bridge only tells 0 from the rest.
enum Status : int {
    kOk = 0,
    kBadArgument = 1,  // unknown or wrong-kind handle, null where a value is needed, bad flag
    kDiskError = 2,    // a file could not be read, written or renamed
    kBadFile = 3,      // syntax error, unknown record, dangling reference in a category file
    kConflict = 4,     // duplicate name, category with subcategories, unsaved edits, read-only file
    kOutOfMemory = 5,  // the operation could not get the memory it needed; nothing changed
};

// What a report calls each kind of handle.
const char* kindName(Kind kind);

std::mutex& engineLock();

struct EngineObject {
    explicit EngineObject(Kind objectKind);
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;
    virtual ~EngineObject();

    void* handle() { return this; }

    // A freed object's memory is held back for a while before it is reused, so that a handle
    // kept after its object went away is seen as stale instead of naming a newer object.
    static void* operator new(size_t size);
    static void operator delete(void* memory);

    const Kind kind;
};

// The live object behind a handle, or null when the handle is not live.
EngineObject* findLive(const void* handle);

template <typename T>
T* liveAs(const void* handle, Kind kind) {
    EngineObject* object = findLive(handle);
    return object != nullptr && object->kind == kind ? static_cast<T*>(object) : nullptr;
}

// The kind of object a freed handle named while its memory is still held back; Kind{} (0) for
// any other handle.
Kind freedKindOf(const void* handle);

// Every live object of one kind.
std::vector<EngineObject*> liveOfKind(Kind kind);

// A text of owner handed out in modified UTF-8 (null for none). A caller reads it after the
// engine lock is released, when another thread may already have changed or freed owner, so every
// text handed out stays until owner's memory is reused, as a stale handle stays stale until then.
const char* handOut(const EngineObject& owner, const std::string& text);
const char* handOut(const EngineObject& owner, const std::optional<std::string>& text);

struct CategorySet;
struct CategoryFile;
struct Category;
struct Include;

// What a file looked like on disk when it was read or last saved.
struct DiskStamp {
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long mtimeSeconds = 0;
    long mtimeNanoseconds = 0;

    bool operator==(const DiskStamp& other) const;
    bool operator!=(const DiskStamp& other) const { return !(*this == other); }
};

DiskStamp stampOf(const std::string& path);

struct Element : EngineObject {
    Element() : EngineObject(Kind::Element) {}
    Category* owner = nullptr;
    std::optional<std::string> library, cell, view, file;
};

struct Property : EngineObject {
    Property() : EngineObject(Kind::Property) {}
    Category* owner = nullptr;
    std::string name, value;
};

struct Link : EngineObject {
    Link() : EngineObject(Kind::Link) {}
    Category* owner = nullptr;
    std::string name;
    Category* target = nullptr;
};

// What a category holds besides its subcategories, in the order it is saved.
struct CategoryItems {
    std::vector<std::unique_ptr<Element>> elements;
    std::vector<std::unique_ptr<Property>> properties;
    std::vector<std::unique_ptr<Include>> includes;
    std::vector<std::unique_ptr<Link>> links;
};

struct Category : EngineObject {
    Category() : EngineObject(Kind::Category) {}
    ~Category() override;
    CategoryFile* file = nullptr;
    Category* parent = nullptr;  // null for a top-level category
    std::string name;
    std::vector<std::unique_ptr<Category>> children;

    // Most categories of a large file hold no item, so their items are made at the first one:
    // a category costs half the memory it would with four empty lists of its own.
    const CategoryItems& items() const;
    CategoryItems& editItems();

private:
    std::unique_ptr<CategoryItems> items_;
};

struct CategoryFile : EngineObject {
    CategoryFile() : EngineObject(Kind::File) {}
    CategorySet* set = nullptr;
    Include* includedBy = nullptr;  // set for the file an include names; such a file is not read
    std::string path;
    std::optional<std::string> library;
    std::vector<std::unique_ptr<Category>> topLevel;
    bool modified = false;
    DiskStamp stamp;
};

struct Include : EngineObject {
    Include() : EngineObject(Kind::Include) {}
    Category* owner = nullptr;
    std::unique_ptr<CategoryFile> target;
};

struct CategorySet : EngineObject {
    CategorySet() : EngineObject(Kind::Set) {}
    ~CategorySet() override;
    std::string root;
    CategorySet* parent = nullptr;
    std::vector<std::unique_ptr<CategoryFile>> files;
};

struct Iterator : EngineObject {
    Iterator() : EngineObject(Kind::Iterator) {}
    std::vector<void*> items;  // a snapshot; items no longer live are skipped
    size_t next = 0;
};

// Category files on disk (format.cpp).
// Reads path into a new file of set; null (and nothing left behind) when it cannot be read or
// is not a well-formed category file.
std::unique_ptr<CategoryFile> readCategoryFile(CategorySet& set, const std::string& path, int& status);
// The text a file is saved as.
std::string formatCategoryFile(const CategoryFile& file);

// Names and paths.
bool isValidName(const std::string& name);
// Whether the file system can be asked about path: a text may hold U+0000, and the bytes before
// it would name another file.
bool isDiskPath(const std::string& path);
std::string resolvePath(const std::string& base, const std::string& path);
std::string directoryOf(const std::string& path);
std::string baseNameOf(const std::string& path);
// The path that disk queries about a file use.
std::string diskPathOf(const CategoryFile& file);

// `top/sub/leaf`: made when asked for, as a stored one per category would cost memory that
// grows with the square of a tree's depth.
std::string hierNameOf(const Category& category);
Category* findChild(const std::vector<std::unique_ptr<Category>>& level, const std::string& name);
Category* findByHierName(const std::vector<std::unique_ptr<Category>>& level, const std::string& hierName);

}  // namespace kxcat

#endif
