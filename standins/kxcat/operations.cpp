// The operations of the stand-in category-file engine. Each takes the engine lock, checks
// every handle against the live objects before using it, and fails with a status (or a null or
// 0 result) rather than touching anything it cannot vouch for. What the arguments mean is
// documented in the stand-ins' README, ../README.md.
#include "kxcat.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <set>
#include <unordered_set>

#include "model.h"
#include "report.h"
#include "texts.h"

using namespace kxcat;

namespace {

// This bit is or'ed into the value given to kxCatGetIter beside the Kind number in the low eight
// bits. For example, 0x104 asks for a deep walk of elements, while 0x004 asks for a shallow one.
constexpr int kDeepWalk = 0x100;

using Guard = std::lock_guard<std::mutex>;

// The operation running now, for the reports; there is one at a time, under the engine lock.
const char* currentOperation = "";

// Runs one operation under the engine lock. No exception leaves it: a failed allocation (or
// anything else thrown) answers failure, and each operation changes nothing before the last
// step that can throw.
template <typename Result, typename Body>
Result engineCall(const char* operation, Result failure, Body body) noexcept {
    try {
        Guard guard(engineLock());
        currentOperation = operation;
        return body();
    } catch (...) {
        return failure;
    }
}

void reportNotLive(const void* handle, Kind freedBy) {
    if (!riza_standins::reportingMistakes()) return;
    Kind was = freedKindOf(handle);
    if (was == Kind{}) {
        riza_standins::reportMistake(currentOperation, handle, "unknown handle");
    } else if (was == freedBy) {
        riza_standins::reportMistake(currentOperation, handle, std::string("freed twice (") + kindName(was) + ")");
    } else {
        riza_standins::reportMistake(currentOperation, handle,
                                     std::string("used after it was freed (") + kindName(was) + ")");
    }
}

// The live object behind a handle the caller passed, of one of the kinds given (any kind when
// none is); null otherwise. A freed, unknown or wrong-kind handle is reported. freedBy is the
// kind the operation frees, so that freeing a freed handle again reads as freed twice.
EngineObject* argument(const void* handle, std::initializer_list<Kind> kinds = {}, Kind freedBy = Kind{}) {
    if (handle == nullptr) return nullptr;
    EngineObject* object = findLive(handle);
    if (object == nullptr) {
        reportNotLive(handle, freedBy);
        return nullptr;
    }
    if (kinds.size() == 0 || std::find(kinds.begin(), kinds.end(), object->kind) != kinds.end()) return object;
    if (riza_standins::reportingMistakes()) {
        std::string expected;
        for (Kind kind : kinds) expected += std::string(expected.empty() ? "" : " or ") + kindName(kind);
        riza_standins::reportMistake(currentOperation, handle,
                                     std::string("wrong kind (") + kindName(object->kind) + ", not " + expected + ")");
    }
    return nullptr;
}

template <typename T>
T* argumentAs(const void* handle, Kind kind, Kind freedBy = Kind{}) {
    return static_cast<T*>(argument(handle, {kind}, freedBy));
}

// A file that belongs to a set's file list (not the unread file an include names).
CategoryFile* liveMemberFile(void* handle) {
    auto* file = argumentAs<CategoryFile>(handle, Kind::File);
    return file != nullptr && file->includedBy == nullptr ? file : nullptr;
}

// True when scope (a set or a member file) holds category.
bool scopeHolds(void* scope, const Category& category) {
    EngineObject* object = argument(scope, {Kind::Set, Kind::File});
    if (object == nullptr) return false;
    if (object->kind == Kind::File) return category.file == object;
    return category.file->set == object;
}

// The category a two-handle edit works on: second, which scope must hold.
Category* categoryInScope(void* scope, void* second) {
    auto* category = argumentAs<Category>(second, Kind::Category);
    return category != nullptr && scopeHolds(scope, *category) ? category : nullptr;
}

// The flag sits on the file, not on the category, because files are the unit that is saved.
// Callers that destroy an object fetch its category first, since the object can't be asked
// afterwards.
void markModified(Category& category) { category.file->modified = true; }

// Erasing the entry destroys the object and takes it out of the live table, so item dangles once
// this returns true. Anything still needed from it, such as its owner, has to be read before the
// call.
template <typename T>
bool eraseOwned(std::vector<std::unique_ptr<T>>& owned, const T* item) {
    auto found = std::find_if(owned.begin(), owned.end(),
                              [item](const std::unique_ptr<T>& entry) { return entry.get() == item; });
    if (found == owned.end()) return false;
    owned.erase(found);
    return true;
}

// category and everything below it, parents before children, in order; with a stack of its own,
// as a file may nest categories deeper than any call stack holds.
void collectSubtree(Category& category, std::vector<Category*>& out) {
    std::vector<Category*> pending{&category};
    while (!pending.empty()) {
        Category* next = pending.back();
        pending.pop_back();
        out.push_back(next);
        for (auto child = next->children.rbegin(); child != next->children.rend(); ++child) {
            pending.push_back(child->get());
        }
    }
}

// With top-level categories a (holding b) and d, a shallow call adds a and d, and a deep call adds
// a, b and d. Results are appended, so one vector can gather several files.
void collectLevel(std::vector<std::unique_ptr<Category>>& level, bool deep, std::vector<Category*>& out) {
    for (auto& category : level) {
        if (deep) {
            collectSubtree(*category, out);
        } else {
            out.push_back(category.get());
        }
    }
}

// The categories a walk of elements, properties, includes or links looks into.
bool categoriesInScope(EngineObject& container, bool deep, std::vector<Category*>& out) {
    // A category container counts itself here, because its own elements, properties, includes and
    // links are what a shallow walk is after. For a file or a set, shallow means the top-level
    // categories only, not everything in the file.
    switch (container.kind) {
    case Kind::Category: {
        auto& category = static_cast<Category&>(container);
        if (deep) {
            collectSubtree(category, out);
        } else {
            out.push_back(&category);
        }
        return true;
    }
    case Kind::File: collectLevel(static_cast<CategoryFile&>(container).topLevel, deep, out); return true;
    case Kind::Set:
        for (auto& file : static_cast<CategorySet&>(container).files) collectLevel(file->topLevel, deep, out);
        return true;
    default: return false;
    }
}

// The categories a walk of categories yields.
bool categoriesBelow(EngineObject& container, bool deep, std::vector<Category*>& out) {
    // This differs from categoriesInScope only for a category container: the walk starts at its
    // children, so a category is not listed among the categories below itself. Files and sets
    // behave the same in both.
    if (container.kind == Kind::Category) {
        collectLevel(static_cast<Category&>(container).children, deep, out);
        return true;
    }
    return categoriesInScope(container, deep, out);
}

// Null here marks the kinds that can't be a container for a walk, and kxCatGetIter relies on that
// to refuse elements, properties, includes, links and iterators. An include's unread file does
// have a set, so it passes and yields empty category walks.
CategorySet* setOf(EngineObject& object) {
    switch (object.kind) {
    case Kind::Set: return &static_cast<CategorySet&>(object);
    case Kind::File: return static_cast<CategoryFile&>(object).set;
    case Kind::Category: return static_cast<Category&>(object).file->set;
    default: return nullptr;
    }
}

// This gives the file an object sits in, used to filter a walk by file. An include answers with
// the file that holds it, not the one it names; a file answers with itself. Sets and iterators sit
// in no file and give null.
CategoryFile* fileOf(const EngineObject& object) {
    switch (object.kind) {
    case Kind::File: return const_cast<CategoryFile*>(static_cast<const CategoryFile*>(&object));
    case Kind::Category: return static_cast<const Category&>(object).file;
    case Kind::Element: return static_cast<const Element&>(object).owner->file;
    case Kind::Property: return static_cast<const Property&>(object).owner->file;
    case Kind::Include: return static_cast<const Include&>(object).owner->file;
    case Kind::Link: return static_cast<const Link&>(object).owner->file;
    default: return nullptr;
    }
}

// A text from the bridge in the standard UTF-8 the engine keeps and compares; false when it is
// not modified UTF-8 or holds a lone surrogate, which no category file can hold.
bool textIn(const char* given, std::string& text) {
    // On failure text is left as it was, so callers must test the result before using it. Null
    // counts as a failure here, unlike in the overload for optional texts.
    if (given == nullptr) return false;
    std::optional<std::string> standard = standardFromModified(given);
    if (!standard) return false;
    text = std::move(*standard);
    return true;
}

// The same for a text that may be null, which stays none.
bool textIn(const char* given, std::optional<std::string>& text) {
    // Clearing first means a null argument leaves no value even if the caller's variable held one.
    // That keeps "not given" apart from a text that was given but is empty.
    text.reset();
    if (given == nullptr) return true;
    std::string standard;
    if (!textIn(given, standard)) return false;
    text = std::move(standard);
    return true;
}

// Paths are compared as text, with no normalising: "/a/x" and "/a/./x" count as two different
// files. Lookups work because paths reach the list already resolved against the set's root.
CategoryFile* fileWithPath(CategorySet& set, const std::string& path) {
    for (auto& file : set.files) {
        if (file->path == path) return file.get();
    }
    return nullptr;
}

// The paths of a file list's names, read against the set's root; false for a name that is no
// text the engine can keep.
bool tablePaths(const CategorySet& set, const char* const* table, std::vector<std::string>& paths) {
    // The table has no length argument, so a null entry must end it. A table whose first entry is
    // null is a valid empty list. On failure paths may already hold some entries, and the callers
    // then drop it.
    for (size_t i = 0; table[i] != nullptr; ++i) {
        std::string name;
        if (!textIn(table[i], name)) return false;
        paths.push_back(resolvePath(set.root, name));
    }
    return true;
}

// Reads every path of a file list; all of them or none.
int readFileList(CategorySet& set, const std::vector<std::string>& paths, bool skipKnown,
                 std::vector<std::unique_ptr<CategoryFile>>& read, std::vector<CategoryFile*>& kept) {
    // Duplicates are caught by resolved path, so with root "/r" the names "x" and "/r/x" are the
    // same file. With skipKnown the repeat is passed over; without it the whole list fails.
    std::set<std::string> seen;
    for (const std::string& path : paths) {
        if (!seen.insert(path).second) {
            if (skipKnown) continue;
            return kConflict;
        }
        // A file already in the set is not read again, because that would give it a new object and
        // lose both its handle and its unsaved edits. The pointers in kept do not own anything;
        // the set still does.
        if (CategoryFile* known = fileWithPath(set, path)) {
            kept.push_back(known);
            continue;
        }
        int status = kOk;
        std::unique_ptr<CategoryFile> file = readCategoryFile(set, path, status);
        // Files read so far stay in the caller's vector and are destroyed when it goes out of
        // scope. The set's list has not been touched, which is what makes a failed list leave no
        // trace.
        if (file == nullptr) return status;
        read.push_back(std::move(file));
    }
    return kOk;
}

bool writeAll(int fd, const std::string& text) {
    // One write may take only part of the text, so the loop carries on from the count already
    // done. With 10 bytes and a first write of 4, the next starts at offset 4 and asks for 6.
    size_t done = 0;
    while (done < text.size()) {
        ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            // A signal that arrives before anything was written gives EINTR. Nothing was consumed,
            // so the same range is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

// Writes text next to target under a temporary name; the path of the temporary, or empty.
std::string writeTemporary(const std::string& target, const std::string& text) {
    if (!isDiskPath(target)) return std::string();
    // mkstemp fills in the name in place: nothing is allocated once the temporary exists.
    std::string name = target + ".kxtmp.XXXXXX";
    int fd = mkstemp(name.data());
    if (fd < 0) return std::string();
    struct stat existing {};
    mode_t mode = stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    bool ok = fchmod(fd, mode) == 0 && writeAll(fd, text) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(name.c_str());
        return std::string();
    }
    return name;
}

int readOnlyAnswer(const std::string& path) {
    struct stat info {};
    if (!isDiskPath(path) || stat(path.c_str(), &info) != 0) return -1;
    // The permission bits decide, not access(): root may write anything, yet a file without
    // write permission is meant to stay as it is.
    mode_t writeBit = S_IWOTH;
    // Only one class of bits is looked at, in the order owner, group, others, as the system does.
    // For the owner of a file with mode 0464 the answer is 1, although the group bit would allow
    // writing.
    if (info.st_uid == geteuid()) {
        writeBit = S_IWUSR;
    } else if (info.st_gid == getegid()) {
        writeBit = S_IWGRP;
    }
    return (info.st_mode & writeBit) == 0 ? 1 : 0;
}

}  // namespace

extern "C" {

int kxCatInit(void* reserved1, void* reserved2, const char* text, void* handle, void** set) {
    return engineCall<int>("kxCatInit", kOutOfMemory, [&]() -> int {
        if (reserved1 != nullptr || reserved2 != nullptr || set == nullptr) return kBadArgument;
        std::string root;
        if (text == nullptr || text[0] == '\0' || !textIn(text, root)) return kBadArgument;
        CategorySet* parent = nullptr;
        if (handle != nullptr) {
            parent = argumentAs<CategorySet>(handle, Kind::Set);
            if (parent == nullptr) return kBadArgument;
        }
        std::string resolved = parent == nullptr ? root : resolvePath(parent->root, root);
        auto* created = new CategorySet();
        created->parent = parent;
        created->root = std::move(resolved);
        *set = created->handle();
        return kOk;
    });
}

int kxCatFreeHandle(void* handle) {
    return engineCall<int>("kxCatFreeHandle", kOutOfMemory, [&]() -> int {
        auto* set = argumentAs<CategorySet>(handle, Kind::Set, Kind::Set);
        if (set == nullptr) return kBadArgument;
        delete set;
        return kOk;
    });
}

int kxCatSave(void* handle, const char* first, const char* second) {
    return engineCall<int>("kxCatSave", kOutOfMemory, [&]() -> int {
        auto* set = argumentAs<CategorySet>(handle, Kind::Set);
        std::optional<std::string> directory, library;
        if (set == nullptr || !textIn(first, directory) || !textIn(second, library)) return kBadArgument;
        const bool inPlace = !directory;

        struct Pending {
            CategoryFile* file;
            std::string target;
            std::string temporary;
        };
        std::vector<Pending> pending;
        std::set<std::string> targets;
        for (auto& file : set->files) {
            if (library && file->library != library) continue;
            std::string target =
                inPlace ? file->path : resolvePath(resolvePath(set->root, *directory), baseNameOf(file->path));
            if (!targets.insert(target).second) return kConflict;
            if (inPlace) {
                // Never write over a file that is read-only or that someone changed since it was read.
                if (readOnlyAnswer(target) == 1) return kConflict;
                if (stampOf(target) != file->stamp) return kConflict;
            }
            pending.push_back({file.get(), target, std::string()});
        }

        auto dropTemporaries = [&pending](size_t from) {
            for (size_t i = from; i < pending.size(); ++i) {
                if (!pending[i].temporary.empty()) unlink(pending[i].temporary.c_str());
            }
        };
        try {
            for (auto& entry : pending) {
                entry.temporary = writeTemporary(entry.target, formatCategoryFile(*entry.file));
                if (entry.temporary.empty()) {
                    dropTemporaries(0);
                    return kDiskError;
                }
            }
        } catch (...) {
            dropTemporaries(0);
            throw;
        }
        // Each file is replaced whole by a rename: a reader sees the old file or the new one.
        for (size_t i = 0; i < pending.size(); ++i) {
            Pending& entry = pending[i];
            if (rename(entry.temporary.c_str(), entry.target.c_str()) != 0) {
                dropTemporaries(i);
                return kDiskError;
            }
            if (inPlace) {
                entry.file->modified = false;
                entry.file->stamp = stampOf(entry.target);
            }
        }
        return kOk;
    });
}

int kxCatAddCatFile(void* handle, const char* first, const char* second, void** out) {
    return engineCall<int>("kxCatAddCatFile", kOutOfMemory, [&]() -> int {
        auto* set = argumentAs<CategorySet>(handle, Kind::Set);
        std::string name;
        std::optional<std::string> library;
        if (set == nullptr || first == nullptr || first[0] == '\0' || out == nullptr) return kBadArgument;
        if (!textIn(first, name) || !textIn(second, library)) return kBadArgument;
        std::string path = resolvePath(set->root, name);
        if (fileWithPath(*set, path) != nullptr) return kConflict;
        int status = kOk;
        std::unique_ptr<CategoryFile> file = readCategoryFile(*set, path, status);
        if (file == nullptr) return status;
        if (library) file->library = std::move(library);
        void* fileHandle = file->handle();
        set->files.push_back(std::move(file));
        *out = fileHandle;
        return kOk;
    });
}

int kxCatIsModified(void* handle) {
    return engineCall<int>("kxCatIsModified", -1, [&]() -> int {
        auto* set = argumentAs<CategorySet>(handle, Kind::Set);
        if (set == nullptr) return -1;
        for (auto& file : set->files) {
            if (file->modified) return 1;
        }
        return 0;
    });
}

int kxCatNeedRefresh(void* handle) {
    return engineCall<int>("kxCatNeedRefresh", -1, [&]() -> int {
        auto* set = argumentAs<CategorySet>(handle, Kind::Set);
        if (set == nullptr) return -1;
        for (auto& file : set->files) {
            if (stampOf(file->path) != file->stamp) return 1;
        }
        return 0;
    });
}

int kxCatIsFileReadOnly(void* handle) {
    return engineCall<int>("kxCatIsFileReadOnly", -1, [&]() -> int {
        auto* file = argumentAs<CategoryFile>(handle, Kind::File);
        if (file == nullptr) return -1;
        return readOnlyAnswer(diskPathOf(*file));
    });
}

int kxCatAppendFileList(void* handle, const char* const* table, int flag) {
    return engineCall<int>("kxCatAppendFileList", 0, [&]() -> int {
        auto* set = argumentAs<CategorySet>(handle, Kind::Set);
        if (set == nullptr || table == nullptr || (flag != 0 && flag != 1)) return 0;
        std::vector<std::string> paths;
        if (!tablePaths(*set, table, paths)) return 0;
        std::vector<std::unique_ptr<CategoryFile>> read;
        std::vector<CategoryFile*> kept;
        if (readFileList(*set, paths, flag == 1, read, kept) != kOk) return 0;
        if (!kept.empty() && flag == 0) return 0;
        set->files.reserve(set->files.size() + read.size());
        for (auto& file : read) set->files.push_back(std::move(file));
        return 1;
    });
}

int kxCatSetFileList(void* handle, const char* const* table) {
    return engineCall<int>("kxCatSetFileList", 0, [&]() -> int {
        auto* set = argumentAs<CategorySet>(handle, Kind::Set);
        if (set == nullptr || table == nullptr) return 0;
        std::vector<std::string> paths;
        if (!tablePaths(*set, table, paths)) return 0;
        std::vector<std::unique_ptr<CategoryFile>> read;
        std::vector<CategoryFile*> kept;
        if (readFileList(*set, paths, false, read, kept) != kOk) return 0;
        // Dropping a file with unsaved edits would lose them: such a list is refused.
        for (auto& file : set->files) {
            bool keeps = std::find(kept.begin(), kept.end(), file.get()) != kept.end();
            if (!keeps && file->modified) return 0;
        }
        // The new list in table order: kept files keep their handles, new ones were just read.
        std::vector<std::unique_ptr<CategoryFile>> files;
        files.reserve(paths.size());  // nothing below may throw once files start moving
        size_t nextRead = 0;
        for (const std::string& path : paths) {
            auto known =
                std::find_if(set->files.begin(), set->files.end(),
                             [&path](const std::unique_ptr<CategoryFile>& file) { return file && file->path == path; });
            if (known != set->files.end()) {
                files.push_back(std::move(*known));
            } else {
                files.push_back(std::move(read[nextRead++]));
            }
        }
        set->files = std::move(files);
        return 1;
    });
}

int kxCatInspectFile(void* handle, const char** path, const char** libraryName) {
    return engineCall<int>("kxCatInspectFile", kOutOfMemory, [&]() -> int {
        auto* file = argumentAs<CategoryFile>(handle, Kind::File);
        if (file == nullptr || (path == nullptr && libraryName == nullptr)) return kBadArgument;
        // Both texts are made before either is written: out-parameters are written only on success.
        const char* pathText = path != nullptr ? handOut(*file, file->path) : nullptr;
        const char* libraryText = libraryName != nullptr ? handOut(*file, file->library) : nullptr;
        if (path != nullptr) *path = pathText;
        if (libraryName != nullptr) *libraryName = libraryText;
        return kOk;
    });
}

int kxCatInspectCat(void* handle, const char** name, void* reserved3, void* reserved4, void* reserved5,
                    void* reserved6) {
    return engineCall<int>("kxCatInspectCat", kOutOfMemory, [&]() -> int {
        auto* category = argumentAs<Category>(handle, Kind::Category);
        if (category == nullptr || name == nullptr) return kBadArgument;
        if (reserved3 != nullptr || reserved4 != nullptr || reserved5 != nullptr || reserved6 != nullptr) {
            return kBadArgument;
        }
        *name = handOut(*category, category->name);
        return kOk;
    });
}

const char* kxCatGetHierCatName(void* handle) {
    return engineCall<const char*>("kxCatGetHierCatName", nullptr, [&]() -> const char* {
        auto* category = argumentAs<Category>(handle, Kind::Category);
        return category == nullptr ? nullptr : handOut(*category, hierNameOf(*category));
    });
}

int kxCatInspectInclude(void* handle, void** file) {
    return engineCall<int>("kxCatInspectInclude", kOutOfMemory, [&]() -> int {
        auto* include = argumentAs<Include>(handle, Kind::Include);
        if (include == nullptr || file == nullptr) return kBadArgument;
        *file = include->target->handle();
        return kOk;
    });
}

int kxCatInspectLink(void* handle, const char** name, void** category) {
    return engineCall<int>("kxCatInspectLink", kOutOfMemory, [&]() -> int {
        auto* link = argumentAs<Link>(handle, Kind::Link);
        if (link == nullptr || (name == nullptr && category == nullptr)) return kBadArgument;
        const char* nameText = name != nullptr ? handOut(*link, link->name) : nullptr;
        if (name != nullptr) *name = nameText;
        if (category != nullptr) *category = link->target->handle();
        return kOk;
    });
}

int kxCatInspectProp(void* handle, const char** name, const char** value, void** file) {
    return engineCall<int>("kxCatInspectProp", kOutOfMemory, [&]() -> int {
        auto* property = argumentAs<Property>(handle, Kind::Property);
        if (property == nullptr || (name == nullptr && value == nullptr && file == nullptr)) return kBadArgument;
        const char* nameText = name != nullptr ? handOut(*property, property->name) : nullptr;
        const char* valueText = value != nullptr ? handOut(*property, property->value) : nullptr;
        if (name != nullptr) *name = nameText;
        if (value != nullptr) *value = valueText;
        if (file != nullptr) *file = property->owner->file->handle();
        return kOk;
    });
}

int kxCatInspectElem(void* handle, const char** library, const char** cell, const char** view, const char** file,
                     void* reserved) {
    return engineCall<int>("kxCatInspectElem", kOutOfMemory, [&]() -> int {
        auto* element = argumentAs<Element>(handle, Kind::Element);
        if (element == nullptr || reserved != nullptr) return kBadArgument;
        const std::optional<std::string>* texts[] = {&element->library, &element->cell, &element->view, &element->file};
        const char** outs[] = {library, cell, view, file};
        const char* handed[4] = {};
        for (size_t i = 0; i < 4; ++i) {
            if (outs[i] != nullptr) handed[i] = handOut(*element, *texts[i]);
        }
        for (size_t i = 0; i < 4; ++i) {
            if (outs[i] != nullptr) *outs[i] = handed[i];
        }
        return kOk;
    });
}

void* kxCatGetIter(void* first, int value, void* second, void* third, void* reserved) {
    return engineCall<void*>("kxCatGetIter", nullptr, [&]() -> void* {
        EngineObject* container = argument(first, {Kind::Set, Kind::File, Kind::Category});
        if (container == nullptr || reserved != nullptr || (value & ~(kDeepWalk | 0xFF)) != 0) return nullptr;
        const bool deep = (value & kDeepWalk) != 0;
        const int kind = value & 0xFF;
        CategorySet* set = setOf(*container);
        if (set == nullptr) return nullptr;
        CategoryFile* onlyFile = nullptr;
        if (second != nullptr) {
            onlyFile = liveMemberFile(second);
            if (onlyFile == nullptr || onlyFile->set != set) return nullptr;
        }

        std::vector<void*> items;
        auto keep = [&items, onlyFile](EngineObject& object) {
            if (onlyFile == nullptr || fileOf(object) == onlyFile) items.push_back(object.handle());
        };
        std::vector<Category*> categories;
        switch (static_cast<Kind>(kind)) {
        case Kind::File:
            if (container->kind != Kind::Set || deep) return nullptr;
            for (auto& file : set->files) keep(*file);
            break;
        case Kind::Category:
            if (!categoriesBelow(*container, deep, categories)) return nullptr;
            for (Category* category : categories) keep(*category);
            break;
        case Kind::Element:
        case Kind::Property:
        case Kind::Include:
        case Kind::Link:
            if (!categoriesInScope(*container, deep, categories)) return nullptr;
            for (Category* category : categories) {
                if (kind == static_cast<int>(Kind::Element)) {
                    for (auto& element : category->items().elements) keep(*element);
                } else if (kind == static_cast<int>(Kind::Property)) {
                    for (auto& property : category->items().properties) keep(*property);
                } else if (kind == static_cast<int>(Kind::Include)) {
                    for (auto& include : category->items().includes) keep(*include);
                } else {
                    for (auto& link : category->items().links) keep(*link);
                }
            }
            break;
        default: return nullptr;
        }

        size_t start = 0;
        if (third != nullptr) {
            if (argument(third) == nullptr) return nullptr;
            auto after = std::find(items.begin(), items.end(), third);
            if (after == items.end()) return nullptr;
            start = static_cast<size_t>(after - items.begin()) + 1;
        }
        auto iterator = std::make_unique<Iterator>();
        iterator->items.assign(items.begin() + static_cast<std::ptrdiff_t>(start), items.end());
        return iterator.release()->handle();
    });
}

void* kxCatIterNext(void* handle) {
    return engineCall<void*>("kxCatIterNext", nullptr, [&]() -> void* {
        auto* iterator = argumentAs<Iterator>(handle, Kind::Iterator);
        if (iterator == nullptr) return nullptr;
        // Objects removed since the walk began are passed over, never handed out.
        while (iterator->next < iterator->items.size()) {
            void* item = iterator->items[iterator->next++];
            if (findLive(item) != nullptr) return item;
        }
        return nullptr;
    });
}

int kxCatFreeIter(void* handle) {
    return engineCall<int>("kxCatFreeIter", kOutOfMemory, [&]() -> int {
        auto* iterator = argumentAs<Iterator>(handle, Kind::Iterator, Kind::Iterator);
        if (iterator == nullptr) return kBadArgument;
        delete iterator;
        return kOk;
    });
}

int kxCatGetSpecType(void* handle) {
    return engineCall<int>("kxCatGetSpecType", 0, [&]() -> int {
        EngineObject* object = argument(handle);
        return object == nullptr ? 0 : static_cast<int>(object->kind);
    });
}

void* kxCatGetParent(void* handle) {
    return engineCall<void*>("kxCatGetParent", nullptr, [&]() -> void* {
        EngineObject* object = argument(handle);
        if (object == nullptr) return nullptr;
        switch (object->kind) {
        case Kind::Set: {
            CategorySet* parent = static_cast<CategorySet*>(object)->parent;
            return parent == nullptr ? nullptr : parent->handle();
        }
        case Kind::File: {
            auto* file = static_cast<CategoryFile*>(object);
            return file->includedBy != nullptr ? file->includedBy->handle() : file->set->handle();
        }
        case Kind::Category: {
            auto* category = static_cast<Category*>(object);
            return category->parent != nullptr ? category->parent->handle() : category->file->handle();
        }
        case Kind::Element: return static_cast<Element*>(object)->owner->handle();
        case Kind::Property: return static_cast<Property*>(object)->owner->handle();
        case Kind::Include: return static_cast<Include*>(object)->owner->handle();
        case Kind::Link: return static_cast<Link*>(object)->owner->handle();
        default: return nullptr;
        }
    });
}

void* kxCatFindCat(void* first, void* second, const char* name) {
    return engineCall<void*>("kxCatFindCat", nullptr, [&]() -> void* {
        std::string hierName;
        if (name == nullptr || name[0] == '\0' || !textIn(name, hierName)) return nullptr;
        EngineObject* scope = argument(first, {Kind::Set, Kind::File});
        if (scope == nullptr || (scope->kind != Kind::Set && scope->kind != Kind::File)) return nullptr;
        if (second != nullptr) {
            Category* under = categoryInScope(first, second);
            if (under == nullptr) return nullptr;
            Category* found = findByHierName(under->children, hierName);
            return found == nullptr ? nullptr : found->handle();
        }
        if (scope->kind == Kind::File) {
            Category* found = findByHierName(static_cast<CategoryFile*>(scope)->topLevel, hierName);
            return found == nullptr ? nullptr : found->handle();
        }
        for (auto& file : static_cast<CategorySet*>(scope)->files) {
            if (Category* found = findByHierName(file->topLevel, hierName)) return found->handle();
        }
        return nullptr;
    });
}

int kxCatAddCat(void* first, void* second, const char* name, void** out) {
    return engineCall<int>("kxCatAddCat", kOutOfMemory, [&]() -> int {
        CategoryFile* file = liveMemberFile(first);
        std::string text;
        if (file == nullptr || out == nullptr || name == nullptr || !textIn(name, text)) return kBadArgument;
        if (!isValidName(text)) return kBadArgument;
        Category* parent = nullptr;
        if (second != nullptr) {
            parent = argumentAs<Category>(second, Kind::Category);
            if (parent == nullptr || parent->file != file) return kBadArgument;
        }
        auto& level = parent == nullptr ? file->topLevel : parent->children;
        if (findChild(level, text) != nullptr) return kConflict;
        auto category = std::make_unique<Category>();
        category->file = file;
        category->parent = parent;
        category->name = std::move(text);
        void* handle = category->handle();
        level.push_back(std::move(category));
        *out = handle;
        file->modified = true;
        return kOk;
    });
}

int kxCatRemoveCat(void* first, void* second, int flag) {
    return engineCall<int>("kxCatRemoveCat", kOutOfMemory, [&]() -> int {
        Category* category = categoryInScope(first, second);
        if (category == nullptr || (flag != 0 && flag != 1)) return kBadArgument;
        if (flag == 0 && !category->children.empty()) return kConflict;
        std::vector<Category*> subtree;
        collectSubtree(*category, subtree);
        const std::unordered_set<Category*> going(subtree.begin(), subtree.end());
        // Links from the rest of the file into the removed categories go with them.
        std::vector<Category*> all;
        collectLevel(category->file->topLevel, true, all);
        for (Category* other : all) {
            if (other->items().links.empty()) continue;
            auto& links = other->editItems().links;
            links.erase(
                std::remove_if(links.begin(), links.end(),
                               [&going](const std::unique_ptr<Link>& link) { return going.count(link->target) != 0; }),
                links.end());
        }
        CategoryFile* file = category->file;
        auto& level = category->parent == nullptr ? file->topLevel : category->parent->children;
        eraseOwned(level, category);
        file->modified = true;
        return kOk;
    });
}

int kxCatAddElem(void* first, void* second, const char* library, const char* cell, const char* view, const char* file,
                 void** out) {
    return engineCall<int>("kxCatAddElem", kOutOfMemory, [&]() -> int {
        Category* category = categoryInScope(first, second);
        if (category == nullptr || out == nullptr) return kBadArgument;
        if (library == nullptr && cell == nullptr && view == nullptr && file == nullptr) return kBadArgument;
        std::optional<std::string> texts[4];
        if (!textIn(library, texts[0]) || !textIn(cell, texts[1]) || !textIn(view, texts[2]) ||
            !textIn(file, texts[3])) {
            return kBadArgument;
        }
        for (auto& other : category->items().elements) {
            if (other->library == texts[0] && other->cell == texts[1] && other->view == texts[2] &&
                other->file == texts[3]) {
                return kConflict;
            }
        }
        auto element = std::make_unique<Element>();
        element->owner = category;
        element->library = std::move(texts[0]);
        element->cell = std::move(texts[1]);
        element->view = std::move(texts[2]);
        element->file = std::move(texts[3]);
        void* handle = element->handle();
        category->editItems().elements.push_back(std::move(element));
        *out = handle;
        markModified(*category);
        return kOk;
    });
}

int kxCatRemoveElem(void* first, void* second) {
    return engineCall<int>("kxCatRemoveElem", kOutOfMemory, [&]() -> int {
        auto* category = argumentAs<Category>(first, Kind::Category);
        auto* element = argumentAs<Element>(second, Kind::Element);
        if (category == nullptr || element == nullptr || element->owner != category) return kBadArgument;
        eraseOwned(category->editItems().elements, element);
        markModified(*category);
        return kOk;
    });
}

int kxCatAddProp(void* first, void* second, const char* name, const char* value) {
    return engineCall<int>("kxCatAddProp", kOutOfMemory, [&]() -> int {
        Category* category = categoryInScope(first, second);
        std::string propertyName, propertyValue;
        if (category == nullptr || name == nullptr || name[0] == '\0' || value == nullptr) return kBadArgument;
        if (!textIn(name, propertyName) || !textIn(value, propertyValue)) return kBadArgument;
        for (auto& property : category->items().properties) {
            if (property->name == propertyName) {
                property->value = std::move(propertyValue);
                markModified(*category);
                return kOk;
            }
        }
        auto property = std::make_unique<Property>();
        property->owner = category;
        property->name = std::move(propertyName);
        property->value = std::move(propertyValue);
        category->editItems().properties.push_back(std::move(property));
        markModified(*category);
        return kOk;
    });
}

int kxCatRemoveProp(void* handle) {
    return engineCall<int>("kxCatRemoveProp", kOutOfMemory, [&]() -> int {
        auto* property = argumentAs<Property>(handle, Kind::Property);
        if (property == nullptr) return kBadArgument;
        Category* category = property->owner;
        eraseOwned(category->editItems().properties, property);
        markModified(*category);
        return kOk;
    });
}

int kxCatAddInclude(void* first, const char* path) {
    return engineCall<int>("kxCatAddInclude", kOutOfMemory, [&]() -> int {
        auto* category = argumentAs<Category>(first, Kind::Category);
        std::string included;
        if (category == nullptr || path == nullptr || path[0] == '\0' || !textIn(path, included)) return kBadArgument;
        for (auto& include : category->items().includes) {
            if (include->target->path == included) return kConflict;
        }
        auto include = std::make_unique<Include>();
        include->owner = category;
        include->target = std::make_unique<CategoryFile>();
        include->target->set = category->file->set;
        include->target->includedBy = include.get();
        include->target->path = std::move(included);
        category->editItems().includes.push_back(std::move(include));
        markModified(*category);
        return kOk;
    });
}

int kxCatRemoveInclude(void* first, void* second) {
    return engineCall<int>("kxCatRemoveInclude", kOutOfMemory, [&]() -> int {
        auto* category = argumentAs<Category>(first, Kind::Category);
        auto* include = argumentAs<Include>(second, Kind::Include);
        if (category == nullptr || include == nullptr || include->owner != category) return kBadArgument;
        eraseOwned(category->editItems().includes, include);
        markModified(*category);
        return kOk;
    });
}

int kxCatAddLink(void* first, void* second, const char* name, void* third) {
    return engineCall<int>("kxCatAddLink", kOutOfMemory, [&]() -> int {
        Category* category = categoryInScope(first, second);
        auto* target = argumentAs<Category>(third, Kind::Category);
        std::string linkName;
        if (category == nullptr || target == nullptr || name == nullptr || name[0] == '\0') return kBadArgument;
        if (!textIn(name, linkName)) return kBadArgument;
        // A link is saved as the target's hierarchical name, which only names it within one file.
        if (target->file != category->file) return kBadArgument;
        for (auto& link : category->items().links) {
            if (link->name == linkName) return kConflict;
        }
        auto link = std::make_unique<Link>();
        link->owner = category;
        link->name = std::move(linkName);
        link->target = target;
        category->editItems().links.push_back(std::move(link));
        markModified(*category);
        return kOk;
    });
}

int kxCatRemoveLink(void* first, void* second) {
    return engineCall<int>("kxCatRemoveLink", kOutOfMemory, [&]() -> int {
        auto* category = argumentAs<Category>(first, Kind::Category);
        auto* link = argumentAs<Link>(second, Kind::Link);
        if (category == nullptr || link == nullptr || link->owner != category) return kBadArgument;
        eraseOwned(category->editItems().links, link);
        markModified(*category);
        return kOk;
    });
}

}  // extern "C"

namespace {

// At exit, when mistakes are reported: the sets and iterators the program never freed, in
// order of address.
__attribute__((destructor)) void reportNeverFreedAtExit() {
    if (!riza_standins::reportingMistakes()) return;
    try {
        Guard guard(engineLock());
        std::vector<EngineObject*> sets = liveOfKind(Kind::Set);
        std::vector<EngineObject*> iterators = liveOfKind(Kind::Iterator);
        std::sort(sets.begin(), sets.end());
        std::sort(iterators.begin(), iterators.end());
        for (EngineObject* object : sets) {
            riza_standins::reportNeverFreed(object, "freed", "kxCatFreeHandle",
                                            "category set, root " + static_cast<CategorySet*>(object)->root);
        }
        for (EngineObject* object : iterators) {
            riza_standins::reportNeverFreed(object, "freed", "kxCatFreeIter", "iterator");
        }
    } catch (...) {
        // Nothing more can be said at exit without memory.
    }
}

}  // namespace
