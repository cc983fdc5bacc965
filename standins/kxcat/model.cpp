#include "model.h"

#include <sys/stat.h>

#include <new>
#include <set>
#include <unordered_map>

#include "texts.h"

namespace kxcat {
namespace {

// The engine's tables are never destroyed: a thread may still call in while the process exits,
// and the report at exit reads them.

// Keyed by address only: a handle is looked up here before anything reads through it.
std::unordered_map<const void*, EngineObject*>& liveObjects() {
    static auto* objects = new std::unordered_map<const void*, EngineObject*>;
    return *objects;
}

// Freed blocks waiting to be handed back, with the kind of object each held, oldest first from
// heldNext once the ring is full. Fixed arrays, so that freeing never allocates. Every delete
// runs under the engine lock.
constexpr size_t kHeldBackBlocks = 1 << 16;
void* heldBlocks[kHeldBackBlocks];
Kind heldKinds[kHeldBackBlocks];
size_t heldNext = 0;
// The kind of the object whose destructor ran last, for the operator delete that follows it.
Kind kindBeingFreed = Kind{};

// The texts handed out for each object, keyed by its address, which is also the address of its
// memory block: they go when the block is given back for reuse, not when the object goes. Each
// text is kept once however often it is handed out.
std::unordered_map<const void*, std::set<std::string>>& handedOut() {
    static auto* texts = new std::unordered_map<const void*, std::set<std::string>>;
    return *texts;
}

}  // namespace

void* EngineObject::operator new(size_t size) { return ::operator new(size); }

void EngineObject::operator delete(void* memory) {
    if (memory == nullptr) return;
    void* oldest = heldBlocks[heldNext];
    if (oldest != nullptr) {
        handedOut().erase(oldest);
        ::operator delete(oldest);
    }
    heldBlocks[heldNext] = memory;
    heldKinds[heldNext] = kindBeingFreed;
    kindBeingFreed = Kind{};
    heldNext = (heldNext + 1) % kHeldBackBlocks;
}

Kind freedKindOf(const void* handle) {
    if (handle == nullptr) return Kind{};
    for (size_t i = 0; i < kHeldBackBlocks; ++i) {
        if (heldBlocks[i] == handle) return heldKinds[i];
    }
    return Kind{};
}

const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::Set: return "category set";
    case Kind::File: return "file";
    case Kind::Category: return "category";
    case Kind::Element: return "library object";
    case Kind::Property: return "property";
    case Kind::Include: return "include";
    case Kind::Link: return "link";
    case Kind::Iterator: return "iterator";
    }
    return "unknown handle";
}

std::mutex& engineLock() {
    static std::mutex lock;
    return lock;
}

EngineObject::EngineObject(Kind objectKind) : kind(objectKind) {
    liveObjects().emplace(static_cast<const void*>(this), this);
}

EngineObject::~EngineObject() {
    liveObjects().erase(static_cast<const void*>(this));
    kindBeingFreed = kind;
}

EngineObject* findLive(const void* handle) {
    if (handle == nullptr) return nullptr;
    auto found = liveObjects().find(handle);
    return found == liveObjects().end() ? nullptr : found->second;
}

std::vector<EngineObject*> liveOfKind(Kind kind) {
    std::vector<EngineObject*> objects;
    for (const auto& entry : liveObjects()) {
        if (entry.second->kind == kind) objects.push_back(entry.second);
    }
    return objects;
}

const char* handOut(const EngineObject& owner, const std::string& text) {
    // Every text the engine keeps is standard UTF-8, so the conversion does not fail.
    std::optional<std::string> modified = modifiedFromStandard(text);
    if (!modified) return nullptr;
    return handedOut()[static_cast<const void*>(&owner)].insert(std::move(*modified)).first->c_str();
}

const char* handOut(const EngineObject& owner, const std::optional<std::string>& text) {
    return text ? handOut(owner, *text) : nullptr;
}

CategorySet::~CategorySet() {
    // Walked in place: a destructor must not allocate.
    for (const auto& entry : liveObjects()) {
        if (entry.second->kind != Kind::Set) continue;
        auto* other = static_cast<CategorySet*>(entry.second);
        if (other->parent == this) other->parent = nullptr;
    }
}

Category::~Category() {
    // The subtree goes leaf by leaf, climbing back by the parent links, so that freeing a deep
    // tree takes no stack per level and allocates nothing.
    Category* node = this;
    while (true) {
        if (!node->children.empty()) {
            node = node->children.back().get();
            continue;
        }
        if (node == this) return;
        Category* up = node->parent;
        up->children.pop_back();
        node = up;
    }
}

bool DiskStamp::operator==(const DiskStamp& other) const {
    return present == other.present && device == other.device && inode == other.inode && size == other.size &&
           mtimeSeconds == other.mtimeSeconds && mtimeNanoseconds == other.mtimeNanoseconds;
}

DiskStamp stampOf(const std::string& path) {
    DiskStamp stamp;
    struct stat info {};
    if (!isDiskPath(path) || stat(path.c_str(), &info) != 0) return stamp;
    stamp.present = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.mtimeSeconds = static_cast<long long>(info.st_mtim.tv_sec);
    stamp.mtimeNanoseconds = info.st_mtim.tv_nsec;
    return stamp;
}

bool isValidName(const std::string& name) { return !name.empty() && name.find('/') == std::string::npos; }

bool isDiskPath(const std::string& path) { return path.find('\0') == std::string::npos; }

std::string resolvePath(const std::string& base, const std::string& path) {
    if (path.empty() || path[0] == '/' || base.empty()) return path;
    return base.back() == '/' ? base + path : base + "/" + path;
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string diskPathOf(const CategoryFile& file) {
    if (file.includedBy == nullptr) return file.path;
    // An include's path is read relative to the directory of the file that holds it.
    return resolvePath(directoryOf(diskPathOf(*file.includedBy->owner->file)), file.path);
}

const CategoryItems& Category::items() const {
    static const auto* none = new CategoryItems;
    return items_ != nullptr ? *items_ : *none;
}

CategoryItems& Category::editItems() {
    if (items_ == nullptr) items_ = std::make_unique<CategoryItems>();
    return *items_;
}

std::string hierNameOf(const Category& category) {
    size_t length = 0;
    for (const Category* at = &category; at != nullptr; at = at->parent) length += at->name.size() + 1;
    std::string hierName(length - 1, '/');
    size_t end = hierName.size();
    for (const Category* at = &category; at != nullptr; at = at->parent) {
        end -= at->name.size();
        hierName.replace(end, at->name.size(), at->name);
        if (end > 0) --end;
    }
    return hierName;
}

Category* findChild(const std::vector<std::unique_ptr<Category>>& level, const std::string& name) {
    for (const auto& category : level) {
        if (category->name == name) return category.get();
    }
    return nullptr;
}

Category* findByHierName(const std::vector<std::unique_ptr<Category>>& level, const std::string& hierName) {
    const std::vector<std::unique_ptr<Category>>* current = &level;
    Category* found = nullptr;
    size_t start = 0;
    while (true) {
        size_t slash = hierName.find('/', start);
        std::string part = hierName.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty()) return nullptr;
        found = findChild(*current, part);
        if (found == nullptr) return nullptr;
        if (slash == std::string::npos) return found;
        current = &found->children;
        start = slash + 1;
    }
}

}  // namespace kxcat
