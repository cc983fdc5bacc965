// Each handle mistake a program can make, made alone in a process of its own: with
// RIZA_STANDINS_REPORT=1 the stand-ins name it on standard error with its operation and handle,
// without the setting they write nothing; either way the call fails as it always has and the
// process goes on.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "child.h"
#include "hbpi.h"
#include "kxcat.h"

using standins_test::ChildRun;
using standins_test::runChild;
using standins_test::ScratchDirectory;

namespace {

constexpr int kBadArgument = 1;

// What a case starts from: a set whose one file holds the category `a`, and the cell-library
// services started with one writable object.
struct Start {
    ScratchDirectory root;
    void* set = nullptr;
    void* file = nullptr;
    void* category = nullptr;

    Start() {
        standins_test::writeFile(root.path() + "/f.kxc", "kxcat 1\ncategory\ta\n");
        kxCatInit(nullptr, nullptr, root.path().c_str(), nullptr, &set);
        kxCatAddCatFile(set, "f.kxc", nullptr, &file);
        category = kxCatFindCat(file, nullptr, "a");
    }
};

void* startCellLibrary() {
    int32_t argc = 1;
    char program[] = "standins-test";
    char* argv[] = {program, nullptr};
    hbInitPIWithNamespace(&argc, argv, "test");
    return hbGetObj("lib", nullptr, nullptr, nullptr, 1, "w");
}

struct Mistake {
    const char* name;
    int (*make)();         // 0 when every call answered as it does without the setting
    const char* reported;  // the whole of standard error with the setting, each handle as H
};

// Where a line names a handle: its value differs from run to run.
#define HANDLE "handle H"

// clang-format off
const Mistake kMistakes[] = {
    {"set_used_after_free", [] {
         Start start;
         kxCatFreeHandle(start.set);
         return kxCatIsModified(start.set) == -1 ? 0 : 1;
     }, "standins: kxCatIsModified: " HANDLE ": used after it was freed (category set)\n"},
    {"category_used_after_its_set_was_freed", [] {
         Start start;
         kxCatFreeHandle(start.set);
         return kxCatGetHierCatName(start.category) == nullptr ? 0 : 1;
     }, "standins: kxCatGetHierCatName: " HANDLE ": used after it was freed (category)\n"},
    {"iterator_used_after_free", [] {
         Start start;
         void* iterator = kxCatGetIter(start.set, 2, nullptr, nullptr, nullptr);
         kxCatFreeIter(iterator);
         int failed = kxCatIterNext(iterator) == nullptr ? 0 : 1;
         kxCatFreeHandle(start.set);
         return failed;
     }, "standins: kxCatIterNext: " HANDLE ": used after it was freed (iterator)\n"},
    {"set_freed_twice", [] {
         Start start;
         kxCatFreeHandle(start.set);
         return kxCatFreeHandle(start.set) == kBadArgument ? 0 : 1;
     }, "standins: kxCatFreeHandle: " HANDLE ": freed twice (category set)\n"},
    {"iterator_freed_twice", [] {
         Start start;
         void* iterator = kxCatGetIter(start.file, 3, nullptr, nullptr, nullptr);
         kxCatFreeIter(iterator);
         int failed = kxCatFreeIter(iterator) == kBadArgument ? 0 : 1;
         kxCatFreeHandle(start.set);
         return failed;
     }, "standins: kxCatFreeIter: " HANDLE ": freed twice (iterator)\n"},
    {"iterator_freed_as_a_set", [] {
         Start start;
         void* iterator = kxCatGetIter(start.set, 2, nullptr, nullptr, nullptr);
         int failed = kxCatFreeHandle(iterator) == kBadArgument ? 0 : 1;
         kxCatFreeIter(iterator);
         kxCatFreeHandle(start.set);
         return failed;
     }, "standins: kxCatFreeHandle: " HANDLE ": wrong kind (iterator, not category set)\n"},
    {"file_given_for_a_category", [] {
         Start start;
         const char* name = nullptr;
         int failed = kxCatInspectCat(start.file, &name, nullptr, nullptr, nullptr, nullptr) == kBadArgument ? 0 : 1;
         kxCatFreeHandle(start.set);
         return failed;
     }, "standins: kxCatInspectCat: " HANDLE ": wrong kind (file, not category)\n"},
    {"category_given_for_a_scope", [] {
         Start start;
         int failed = kxCatAddProp(start.category, start.category, "k", "v") == kBadArgument ? 0 : 1;
         kxCatFreeHandle(start.set);
         return failed;
     }, "standins: kxCatAddProp: " HANDLE ": wrong kind (category, not category set or file)\n"},
    {"handle_the_engine_never_made", [] {
         int notAHandle = 0;
         return kxCatGetSpecType(&notAHandle) == 0 ? 0 : 1;
     }, "standins: kxCatGetSpecType: " HANDLE ": unknown handle\n"},
    {"set_never_freed", [] {
         void* set = nullptr;
         return kxCatInit(nullptr, nullptr, "/nowhere/root", nullptr, &set);
     }, "standins: at exit: " HANDLE ": never freed by kxCatFreeHandle (category set, root /nowhere/root)\n"},
    {"iterator_never_freed", [] {
         Start start;
         kxCatGetIter(start.set, 2, nullptr, nullptr, nullptr);
         return kxCatFreeHandle(start.set);
     }, "standins: at exit: " HANDLE ": never freed by kxCatFreeIter (iterator)\n"},
    {"object_used_after_release", [] {
         void* object = startCellLibrary();
         hbReleaseObj(object);
         const char** list = nullptr;
         return hbCatGetLibCats(object, &list) == 0 ? 0 : 1;
     }, "standins: hbCatGetLibCats: " HANDLE ": used after it was released (cell-library object)\n"},
    {"object_released_twice", [] {
         void* object = startCellLibrary();
         hbReleaseObj(object);
         return hbReleaseObj(object) == 0 ? 0 : 1;
     }, "standins: hbReleaseObj: " HANDLE ": released twice (cell-library object)\n"},
    {"category_used_after_close", [] {
         void* object = startCellLibrary();
         void* category = hbCatOpenEx(object, nullptr, "cat", 2);
         hbCatClose(category);
         int failed = hbCatAddItem(category, "cell", MEMBER_KIND_CELL) == 0 ? 0 : 1;
         hbReleaseObj(object);
         return failed;
     }, "standins: hbCatAddItem: " HANDLE ": used after it was closed (opened category)\n"},
    {"category_closed_twice", [] {
         void* object = startCellLibrary();
         void* category = hbCatOpenEx(object, nullptr, "cat", 2);
         hbCatClose(category);
         int failed = hbCatClose(category) == 0 ? 0 : 1;
         hbReleaseObj(object);
         return failed;
     }, "standins: hbCatClose: " HANDLE ": closed twice (opened category)\n"},
    {"object_closed_as_a_category", [] {
         void* object = startCellLibrary();
         int failed = hbCatClose(object) == 0 ? 0 : 1;
         hbReleaseObj(object);
         return failed;
     }, "standins: hbCatClose: " HANDLE ": wrong kind (cell-library object, not opened category)\n"},
    {"category_given_for_an_object", [] {
         void* object = startCellLibrary();
         void* category = hbCatOpenEx(object, nullptr, "cat", 2);
         int failed = hbCatOpenEx(category, nullptr, "other", 2) == nullptr ? 0 : 1;
         hbCatClose(category);
         hbReleaseObj(object);
         return failed;
     }, "standins: hbCatOpenEx: " HANDLE ": wrong kind (opened category, not cell-library object)\n"},
    {"category_engine_handle_given_to_the_cell_library", [] {
         Start start;
         int failed = hbCatGetCatName(start.category) == nullptr ? 0 : 1;
         kxCatFreeHandle(start.set);
         return failed;
     }, "standins: hbCatGetCatName: " HANDLE ": unknown handle\n"},
    {"object_and_category_never_ended", [] {
         void* object = startCellLibrary();
         return hbCatOpenEx(object, nullptr, "cat", 2) == nullptr ? 1 : 0;
     }, "standins: at exit: " HANDLE ": never released by hbReleaseObj (cell-library object, library lib)\n"
        "standins: at exit: " HANDLE ": never closed by hbCatClose (opened category lib/cat)\n"},
    {"no_mistake", [] {
         Start start;
         void* iterator = kxCatGetIter(start.file, 3 | 0x100, nullptr, nullptr, nullptr);
         int failed = kxCatIterNext(iterator) == start.category ? 0 : 1;
         kxCatFreeIter(iterator);
         kxCatFreeHandle(start.set);
         void* object = startCellLibrary();
         void* category = hbCatOpenEx(object, nullptr, "cat", 2);
         hbCatAddItem(category, "cell", MEMBER_KIND_CELL);
         hbCatSave(category);
         hbCatClose(category);
         hbReleaseObj(object);
         return failed;
     }, ""},
};
// clang-format on

[[maybe_unused]] const bool kRegistered = [] {
    for (const Mistake& mistake : kMistakes) {
        standins_test::registerChildCase(mistake.name,
                                         [&mistake](const std::vector<std::string>&) { return mistake.make(); });
    }
    return true;
}();

// errors with each "handle 0x<hex digits>" as "handle H".
std::string withHandlesAsH(const std::string& errors) {
    const std::string mark = "handle 0x";
    std::string out;
    size_t at = 0;
    while (true) {
        size_t found = errors.find(mark, at);
        if (found == std::string::npos) return out + errors.substr(at);
        size_t end = found + mark.size();
        while (end < errors.size() && std::isxdigit(static_cast<unsigned char>(errors[end]))) ++end;
        out += errors.substr(at, found - at) + "handle H";
        at = end;
    }
}

class HandleMistakes : public testing::TestWithParam<Mistake> {};

TEST_P(HandleMistakes, AreReportedOnlyWhenAskedAndFailTheCallAlike) {
    const Mistake& mistake = GetParam();
    ChildRun reported = runChild({mistake.name}, true);
    EXPECT_TRUE(reported.exited) << "ended by signal " << reported.status;
    EXPECT_EQ(reported.status, 0) << "a call answered otherwise with the reports on";
    EXPECT_EQ(withHandlesAsH(reported.errors), mistake.reported) << reported.errors;

    ChildRun silent = runChild({mistake.name}, false);
    EXPECT_TRUE(silent.exited) << "ended by signal " << silent.status;
    EXPECT_EQ(silent.status, 0) << "a call answered otherwise without the setting";
    EXPECT_EQ(silent.errors, "");
}

INSTANTIATE_TEST_SUITE_P(Each, HandleMistakes, testing::ValuesIn(kMistakes),
                         [](const testing::TestParamInfo<Mistake>& param) { return std::string(param.param.name); });

}  // namespace
