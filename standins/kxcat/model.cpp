#include "model.h"

#include <sys/stat.h>

#include <deque>
#include <new>
#include <set>
#include <unordered_map>

#include "texts.h"

namespace kxcat {
namespace {

// Keyed by address only: a handle is looked up here before anything reads through it.
std::unordered_map<const void*, EngineObject*>& liveObjects() {
    static std::unordered_map<const void*, EngineObject*> objects;
    return objects;
}

// Freed blocks waiting to be handed back; every delete runs under the engine lock.
constexpr size_t kHeldBackBlocks = 1 << 16;

std::deque<void*>& heldBack() {
    static std::deque<void*> blocks;
    return blocks;
}

// The texts handed out for each object, keyed by its address, which is also the address of its
// memory block: they go when the block is given back for reuse, not when the object goes. Each
// text is kept once however often it is handed out.
std::unordered_map<const void*, std::set<std::string>>& handedOut() {
    static std::unordered_map<const void*, std::set<std::string>> texts;
    return texts;
}

}  // namespace

void* EngineObject::operator new(size_t size) { return ::operator new(size); }

void EngineObject::operator delete(void* memory) {
    if (memory == nullptr) return;
    heldBack().push_back(memory);
    if (heldBack().size() > kHeldBackBlocks) {
        handedOut().erase(heldBack().front());
        ::operator delete(heldBack().front());
        heldBack().pop_front();
    }
}

std::mutex& engineLock() {
    static std::mutex lock;
    return lock;
}

EngineObject::EngineObject(Kind objectKind) : kind(objectKind) {
    liveObjects().emplace(static_cast<const void*>(this), this);
}

EngineObject::~EngineObject() { liveObjects().erase(static_cast<const void*>(this)); }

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
    for (EngineObject* object : liveOfKind(Kind::Set)) {
        auto* other = static_cast<CategorySet*>(object);
        if (other->parent == this) other->parent = nullptr;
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

void setHierName(Category& category) {
    category.hierName = category.parent == nullptr ? category.name : category.parent->hierName + "/" + category.name;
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
