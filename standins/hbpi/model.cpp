// The cell-library model in memory. The stand-ins' README (../README.md) says what each operation means.
#include "model.h"

#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "report.h"

namespace hbpi_model {
namespace {

// Keeps namespaces, libraries, cells and saved categories in one process-wide State, and serves
// the calls declared in the header from it. A call checks its arguments first, then runs its body
// through underLock, which hands it the State. initialise picks the current namespace, getObject
// finds or creates a library path there and returns a token, and openCategory copies a saved
// member list under another token. addItem and subItem change that copy alone, and saveCategory
// writes it back to the library. The listing calls read saved categories, so unsaved edits don't
// show in them.
struct Member {
    std::int32_t kind;
    const char* name;  // interned
};

struct StoredCategory {
    std::string name;
    std::vector<Member> members;
};

struct Cell {
    std::string name;
    std::vector<std::string> views;
};

struct Library {
    std::string name;
    // Set by getObject with kFreezeLibrary and never cleared, so a frozen library stays frozen
    // until the process ends.
    bool readOnly = false;
    std::vector<Cell> cells;                 // in order of creation
    std::vector<StoredCategory> categories;  // in order of first save
};

struct Namespace {
    std::deque<Library> libraries;  // a deque keeps every Library where it is while it grows
};

// Holds a raw Library pointer, which stays good because libraries are never erased and the deque
// doesn't move them.
struct Object {
    Library* library;
    std::string cell;
    std::string view;
    std::string file;
    bool writable;
};

// A working copy, separate from the StoredCategory it came from. Two openings of one category
// don't see each other's edits, and the later save replaces the earlier one whole.
struct OpenCategory {
    Library* library;
    const char* name;  // interned
    std::vector<Member> members;
    bool writable;
};

// What a handle was made for, kept only while mistakes are reported.
enum class HandleKind : unsigned char { None, Object, Category };

struct State {
    std::mutex lock;
    // Every name handed out lives here until the process ends, so a list the caller still
    // converts never points at a freed name, whatever happens to the category meanwhile.
    std::set<std::string> names;
    std::map<std::string, Namespace> namespaces;
    Namespace* current = nullptr;
    std::string programPath;
    std::map<std::uintptr_t, Object> objects;
    std::map<std::uintptr_t, OpenCategory> categories;
    // Handles are tokens, never addresses, so a released handle is never handed out again. They
    // start above 2^31 so that a 32-bit caller sees handles with the top bit set.
    std::uintptr_t nextHandle = kFirstHandle;
    // The kind of every handle made, by its place in the sequence, when mistakes are reported.
    std::vector<HandleKind> madeKinds;
    static constexpr std::uintptr_t kFirstHandle = 0x80001000u;
    static constexpr std::uintptr_t kHandleStep = 8u;
};

// Never destroyed: a thread may still call in while the process exits.
State& state() {
    static State* theState = new State;
    return *theState;
}

// Equal names give the same pointer. Set nodes stay put and nothing erases them, so the c_str()
// result is stable.
const char* intern(State& s, const std::string& name) { return s.names.insert(name).first->c_str(); }

bool isName(const char* text) { return text != nullptr && text[0] != '\0'; }

void* newHandle(State& s, HandleKind kind) {
    std::uintptr_t handle = s.nextHandle;
    if (handle == 0) return nullptr;  // the tokens ran out; never hand out 0 or a reused one
    if (riza_standins::reportingMistakes()) s.madeKinds.push_back(kind);
    s.nextHandle = handle + State::kHandleStep;
    return reinterpret_cast<void*>(handle);
}

std::uintptr_t keyOf(void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }

HandleKind madeKindOf(const State& s, void* handle) {
    std::uintptr_t key = keyOf(handle);
    if (key < State::kFirstHandle || (key - State::kFirstHandle) % State::kHandleStep != 0) return HandleKind::None;
    std::uintptr_t index = (key - State::kFirstHandle) / State::kHandleStep;
    return index < s.madeKinds.size() ? s.madeKinds[index] : HandleKind::None;
}

const char* kindName(HandleKind kind) { return kind == HandleKind::Object ? "cell-library object" : "opened category"; }

const char* endedAs(HandleKind kind) { return kind == HandleKind::Object ? "released" : "closed"; }

// Reports why handle, wanted as expected by operation, is not a live handle of that kind. ending
// is true for the operation that ends such a handle (so that ending it again reads as twice).
void reportNotFound(State& s, const char* operation, void* handle, HandleKind expected, bool ending) {
    if (handle == nullptr || !riza_standins::reportingMistakes()) return;
    HandleKind made = madeKindOf(s, handle);
    std::string mistake;
    if (made == HandleKind::None) {
        mistake = "unknown handle";
    } else if (made == HandleKind::Object ? s.objects.count(keyOf(handle)) != 0
                                          : s.categories.count(keyOf(handle)) != 0) {
        mistake = std::string("wrong kind (") + kindName(made) + ", not " + kindName(expected) + ")";
    } else if (made == expected && ending) {
        mistake = std::string(endedAs(made)) + " twice (" + kindName(made) + ")";
    } else {
        mistake = std::string("used after it was ") + endedAs(made) + " (" + kindName(made) + ")";
    }
    riza_standins::reportMistake(operation, handle, mistake);
}

Object* findObject(State& s, const char* operation, void* handle, bool ending = false) {
    auto found = s.objects.find(keyOf(handle));
    if (found != s.objects.end()) return &found->second;
    reportNotFound(s, operation, handle, HandleKind::Object, ending);
    return nullptr;
}

OpenCategory* findOpen(State& s, const char* operation, void* handle, bool ending = false) {
    auto found = s.categories.find(keyOf(handle));
    if (found != s.categories.end()) return &found->second;
    reportNotFound(s, operation, handle, HandleKind::Category, ending);
    return nullptr;
}

Library* findLibrary(Namespace& space, const char* name) {
    for (Library& library : space.libraries) {
        if (library.name == name) return &library;
    }
    return nullptr;
}

Cell* findCell(Library& library, const char* name) {
    for (Cell& cell : library.cells) {
        if (cell.name == name) return &cell;
    }
    return nullptr;
}

StoredCategory* findStored(Library& library, const char* name) {
    for (StoredCategory& category : library.categories) {
        if (category.name == name) return &category;
    }
    return nullptr;
}

// A category is reached through a live object (its library; a library text, if given, must
// name that same library) or, without an object, by library name in the current namespace.
Library* resolveLibrary(State& s, const char* operation, void* object, const char* library, bool* objectWritable) {
    *objectWritable = true;
    if (object != nullptr) {
        Object* found = findObject(s, operation, object);
        if (found == nullptr) return nullptr;
        if (library != nullptr && found->library->name != library) return nullptr;
        *objectWritable = found->writable;
        return found->library;
    }
    if (s.current == nullptr || !isName(library)) return nullptr;
    return findLibrary(*s.current, library);
}

// Hands out names as a malloc'd array ended by null; the names stay interned.
bool handOutNames(State& s, const std::vector<std::string>& names, const char*** list) {
    // The extra slot holds the closing null, so an empty list is still a real one-entry array and
    // differs from a failure.
    auto* array = static_cast<const char**>(std::malloc((names.size() + 1) * sizeof(const char*)));
    if (array == nullptr) return false;
    for (std::size_t i = 0; i < names.size(); ++i) array[i] = intern(s, names[i]);
    array[names.size()] = nullptr;
    *list = array;
    return true;
}

// Looks at saved categories only, and only at members of the cell kind; a member of another kind
// with the same name doesn't count.
bool isMemberCell(const Library& library, const std::string& cell) {
    for (const StoredCategory& category : library.categories) {
        for (const Member& member : category.members) {
            if (member.kind == MEMBER_KIND_CELL && cell == member.name) return true;
        }
    }
    return false;
}

// Runs one operation under the one lock. An allocation failure inside is a failed call, never
// an exception that leaves the stand-in.
template <typename Result, typename Body>
Result underLock(Result failure, Body body) {
    try {
        State& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        return body(s);
    } catch (...) {
        return failure;
    }
}

}  // namespace

unsigned char initialise(std::int32_t* argc, char** argv, const char* nameSpace) {
    if (argc == nullptr || *argc < 1 || argv == nullptr || argv[0] == nullptr) return 0;
    if (!isName(nameSpace)) return 0;
    return underLock<unsigned char>(0, [&](State& s) -> unsigned char {
        s.programPath = argv[0];
        // Creates the namespace on first use and finds it again later. Calling initialise again
        // switches namespaces and keeps the contents of the earlier one.
        s.current = &s.namespaces[nameSpace];
        return 1;
    });
}

void* getObject(const char* library, const char* cell, const char* view, const char* file, std::int32_t flags,
                const char* mode) {
    if (!isName(library) || std::strchr(library, '/') != nullptr) return nullptr;
    if (cell != nullptr && !isName(cell)) return nullptr;
    if (view != nullptr && (!isName(view) || cell == nullptr)) return nullptr;
    if (file != nullptr && (!isName(file) || view == nullptr)) return nullptr;
    if ((flags & ~(kCreateMissing | kFreezeLibrary)) != 0) return nullptr;
    if (mode == nullptr) mode = "r";
    bool writable = std::strcmp(mode, "w") == 0;
    if (!writable && std::strcmp(mode, "r") != 0) return nullptr;
    bool create = (flags & kCreateMissing) != 0;
    bool freeze = (flags & kFreezeLibrary) != 0;
    if (create && !writable) return nullptr;
    if (freeze && writable) return nullptr;

    return underLock<void*>(nullptr, [&](State& s) -> void* {
        if (s.current == nullptr) return nullptr;
        Library* found = findLibrary(*s.current, library);
        if (found == nullptr) {
            if (!create) return nullptr;
            s.current->libraries.push_back(Library{library, false, {}, {}});
            found = &s.current->libraries.back();
        }
        if (writable && found->readOnly) return nullptr;
        if (cell != nullptr) {
            Cell* foundCell = findCell(*found, cell);
            if (foundCell == nullptr) {
                if (!create) return nullptr;
                found->cells.push_back(Cell{cell, {}});
                foundCell = &found->cells.back();
            }
            if (view != nullptr) {
                bool known = false;
                for (const std::string& name : foundCell->views) known = known || name == view;
                if (!known) {
                    if (!create) return nullptr;
                    foundCell->views.push_back(view);
                }
            }
        }
        void* handle = newHandle(s, HandleKind::Object);
        if (handle == nullptr) return nullptr;
        s.objects.emplace(keyOf(handle), Object{found, cell ? cell : "", view ? view : "", file ? file : "", writable});
        if (freeze) found->readOnly = true;
        return handle;
    });
}

int releaseObject(void* object) {
    return underLock<int>(0, [&](State& s) -> int {
        if (findObject(s, "hbReleaseObj", object, true) == nullptr) return 0;
        s.objects.erase(keyOf(object));
        return 1;
    });
}

void* openCategory(void* object, const char* library, const char* category, std::int32_t mode) {
    if (!isName(category)) return nullptr;
    if (mode != kOpenRead && mode != kOpenEdit && mode != kOpenCreate) return nullptr;
    bool writable = mode != kOpenRead;

    return underLock<void*>(nullptr, [&](State& s) -> void* {
        bool objectWritable = true;
        Library* found = resolveLibrary(s, "hbCatOpenEx", object, library, &objectWritable);
        if (found == nullptr) return nullptr;
        if (writable && (found->readOnly || !objectWritable)) return nullptr;
        StoredCategory* stored = findStored(*found, category);
        if (stored == nullptr && mode != kOpenCreate) return nullptr;
        OpenCategory opened{found, intern(s, category), stored ? stored->members : std::vector<Member>{}, writable};
        void* handle = newHandle(s, HandleKind::Category);
        if (handle == nullptr) return nullptr;
        s.categories.emplace(keyOf(handle), std::move(opened));
        return handle;
    });
}

void* findCategory(void* object, const char* library, const char* category) {
    if (!isName(category)) return nullptr;
    return underLock<void*>(nullptr, [&](State& s) -> void* {
        bool objectWritable = true;
        Library* found = resolveLibrary(s, "hbCatFindCat", object, library, &objectWritable);
        if (found == nullptr) return nullptr;
        // The earliest opening still open; handles are ordered by when they were made.
        for (auto& [handle, opened] : s.categories) {
            if (opened.library == found && std::strcmp(opened.name, category) == 0) {
                return reinterpret_cast<void*>(handle);
            }
        }
        return nullptr;
    });
}

int saveCategory(void* category) {
    return underLock<int>(0, [&](State& s) -> int {
        OpenCategory* opened = findOpen(s, "hbCatSave", category);
        if (opened == nullptr || !opened->writable || opened->library->readOnly) return 0;
        StoredCategory* stored = findStored(*opened->library, opened->name);
        if (stored != nullptr) {
            stored->members = opened->members;
        } else {
            opened->library->categories.push_back(StoredCategory{opened->name, opened->members});
        }
        return 1;
    });
}

int removeCategory(void* category) {
    return underLock<int>(0, [&](State& s) -> int {
        OpenCategory* opened = findOpen(s, "hbCatRemove", category);
        if (opened == nullptr || !opened->writable || opened->library->readOnly) return 0;
        std::vector<StoredCategory>& stored = opened->library->categories;
        for (auto it = stored.begin(); it != stored.end(); ++it) {
            if (it->name == opened->name) {
                stored.erase(it);
                return 1;
            }
        }
        return 0;
    });
}

int closeCategory(void* category) {
    return underLock<int>(0, [&](State& s) -> int {
        if (findOpen(s, "hbCatClose", category, true) == nullptr) return 0;
        s.categories.erase(keyOf(category));
        return 1;
    });
}

unsigned char addItem(void* category, const char* item, std::int32_t kind) {
    if (!isName(item)) return 0;
    return underLock<unsigned char>(0, [&](State& s) -> unsigned char {
        OpenCategory* opened = findOpen(s, "hbCatAddItem", category);
        if (opened == nullptr || !opened->writable) return 0;
        opened->members.push_back(Member{kind, intern(s, item)});
        return 1;
    });
}

unsigned char subItem(void* category, const char* item) {
    if (!isName(item)) return 0;
    return underLock<unsigned char>(0, [&](State& s) -> unsigned char {
        OpenCategory* opened = findOpen(s, "hbCatSubItem", category);
        if (opened == nullptr || !opened->writable) return 0;
        for (auto it = opened->members.begin(); it != opened->members.end(); ++it) {
            if (std::strcmp(it->name, item) == 0) {
                opened->members.erase(it);
                return 1;
            }
        }
        return 0;
    });
}

const char* categoryName(void* category) {
    return underLock<const char*>(nullptr, [&](State& s) -> const char* {
        OpenCategory* opened = findOpen(s, "hbCatGetCatName", category);
        return opened == nullptr ? nullptr : opened->name;
    });
}

std::int32_t countMembersNamed(const char* object, void* category) {
    if (object == nullptr) return 0;
    return underLock<std::int32_t>(0, [&](State& s) -> std::int32_t {
        OpenCategory* opened = findOpen(s, "hbCatIsObjInCat", category);
        if (opened == nullptr) return 0;
        std::int32_t count = 0;
        for (const Member& member : opened->members) {
            if (std::strcmp(member.name, object) == 0) ++count;
        }
        return count;
    });
}

unsigned char listMembers(void* category, MemberEntry** members) {
    if (members == nullptr) return 0;
    return underLock<unsigned char>(0, [&](State& s) -> unsigned char {
        OpenCategory* opened = findOpen(s, "hbCatGetCatMembers", category);
        if (opened == nullptr) return 0;
        std::size_t count = opened->members.size();
        auto* array = static_cast<MemberEntry*>(std::malloc((count + 1) * sizeof(MemberEntry)));
        if (array == nullptr) return 0;
        for (std::size_t i = 0; i < count; ++i) {
            array[i].kind = opened->members[i].kind;
            array[i].name = opened->members[i].name;
        }
        array[count].kind = 0;
        array[count].name = nullptr;
        *members = array;
        return 1;
    });
}

std::int32_t listReadOnlyLibraryCategories(const char*** list) {
    if (list == nullptr) return 0;
    return underLock<std::int32_t>(0, [&](State& s) -> std::int32_t {
        if (s.current == nullptr) return 0;
        std::vector<std::string> names;
        for (const Library& library : s.current->libraries) {
            if (!library.readOnly) continue;
            for (const StoredCategory& category : library.categories) {
                // With x and y saved in frozen library A, and z in writable library B, the list is
                // "A/x", "A/y". If nothing is frozen the call still succeeds, with an empty list.
                names.push_back(library.name + "/" + category.name);
            }
        }
        return handOutNames(s, names, list) ? 1 : 0;
    });
}

unsigned char listLibraryCategories(void* object, const char*** list) {
    if (list == nullptr) return 0;
    return underLock<unsigned char>(0, [&](State& s) -> unsigned char {
        Object* found = findObject(s, "hbCatGetLibCats", object);
        if (found == nullptr) return 0;
        std::vector<std::string> names;
        for (const StoredCategory& category : found->library->categories) {
            names.push_back(category.name);
        }
        return handOutNames(s, names, list) ? 1 : 0;
    });
}

unsigned char listCellsInNoCategory(void* object, const char*** list) {
    if (list == nullptr) return 0;
    return underLock<unsigned char>(0, [&](State& s) -> unsigned char {
        Object* found = findObject(s, "hbCatGetCellsNotInCat", object);
        if (found == nullptr) return 0;
        std::vector<std::string> names;
        for (const Cell& cell : found->library->cells) {
            if (!isMemberCell(*found->library, cell.name)) names.push_back(cell.name);
        }
        return handOutNames(s, names, list) ? 1 : 0;
    });
}

namespace {

// At exit, when mistakes are reported: the objects never released and the categories never
// closed, in the order they were made.
__attribute__((destructor)) void reportNeverEndedAtExit() {
    if (!riza_standins::reportingMistakes()) return;
    try {
        State& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        for (const auto& [handle, object] : s.objects) {
            riza_standins::reportNeverFreed(reinterpret_cast<void*>(handle), "released", "hbReleaseObj",
                                            "cell-library object, library " + object.library->name);
        }
        for (const auto& [handle, opened] : s.categories) {
            riza_standins::reportNeverFreed(reinterpret_cast<void*>(handle), "closed", "hbCatClose",
                                            "opened category " + opened.library->name + "/" + opened.name);
        }
    } catch (...) {
        // Nothing more can be said at exit without memory.
    }
}

}  // namespace

}  // namespace hbpi_model
