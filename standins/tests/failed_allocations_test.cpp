// Every allocation an operation makes may fail: the operation answers failure (status 5 where
// it answers a status) and leaves the set as it was, and no exception leaves it. The program
// replaces operator new, which the stand-ins' allocations reach, so that the n-th allocation of a
// call fails, for each n until the call succeeds.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>

#include "child.h"
#include "hbpi.h"
#include "kxcat.h"

namespace {

// The allocations left before one fails; 0 when none is to fail.
long allocationsBeforeFailure = 0;

void* allocate(std::size_t size) {
    if (allocationsBeforeFailure > 0 && --allocationsBeforeFailure == 0) throw std::bad_alloc();
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

using standins_test::ScratchDirectory;

constexpr int kOk = 0;
constexpr int kOutOfMemory = 5;

// Runs call with its n-th allocation failing, for n = 1, 2, ... until it succeeds; after each
// failure, unchanged() must hold. Returns how many allocations the call made when it succeeded.
long failEachAllocation(const std::function<bool()>& call, const std::function<void()>& unchanged) {
    for (long n = 1; n < 100000; ++n) {
        allocationsBeforeFailure = n;
        bool succeeded = call();
        bool failureHappened = allocationsBeforeFailure == 0;
        allocationsBeforeFailure = 0;
        if (!failureHappened) {
            EXPECT_TRUE(succeeded) << "failed with every allocation granted";
            return n - 1;
        }
        if (succeeded) continue;  // an allocation whose failure the call got over
        SCOPED_TRACE("allocation " + std::to_string(n) + " failed");
        unchanged();
        if (testing::Test::HasFailure()) return n;
    }
    ADD_FAILURE() << "the call never succeeded";
    return 0;
}

// A set whose one file holds one of every record.
struct Fixture {
    ScratchDirectory root;
    void* set = nullptr;
    void* file = nullptr;
    void* category = nullptr;

    explicit Fixture(bool readIt = true) {
        standins_test::writeFile(root.path() + "/f.kxc",
                                 "kxcat 1\nlibrary\tL\ncategory\ta\nobject\tl\tc\tv\tf\nproperty\tk\tv\n"
                                 "include\tx.kxc\nlink\tup\ta/b\ncategory\ta/b\n");
        EXPECT_EQ(kxCatInit(nullptr, nullptr, root.path().c_str(), nullptr, &set), kOk);
        if (!readIt) return;
        EXPECT_EQ(kxCatAddCatFile(set, "f.kxc", nullptr, &file), kOk);
        category = kxCatFindCat(file, nullptr, "a");
    }
    ~Fixture() { kxCatFreeHandle(set); }

    // The set as a save writes it.
    std::string saved() {
        std::filesystem::remove_all(root.path() + "/view");
        std::filesystem::create_directory(root.path() + "/view");
        EXPECT_EQ(kxCatSave(set, "view", nullptr), kOk);
        return standins_test::readFile(root.path() + "/view/f.kxc");
    }
};

int fileCount(void* set) {
    void* iterator = kxCatGetIter(set, 2, nullptr, nullptr, nullptr);
    int count = 0;
    while (kxCatIterNext(iterator) != nullptr) ++count;
    kxCatFreeIter(iterator);
    return count;
}

TEST(FailedAllocations, ReadingAFileFailsWholeWithAStatus) {
    Fixture fixture(false);
    int status = kOk;
    long allocations = failEachAllocation(
        [&] {
            void* file = nullptr;
            status = kxCatAddCatFile(fixture.set, "f.kxc", nullptr, &file);
            return status == kOk;
        },
        [&] {
            EXPECT_EQ(status, kOutOfMemory);
            EXPECT_EQ(fileCount(fixture.set), 0);
        });
    EXPECT_GT(allocations, 10) << "operator new does not reach the stand-in";
}

TEST(FailedAllocations, EditsChangeNothingWhenTheyFail) {
    struct Edit {
        const char* name;
        std::function<int(Fixture&)> apply;
    };
    const Edit edits[] = {
        {"add a category",
         [](Fixture& f) {
             void* out = nullptr;
             return kxCatAddCat(f.file, f.category, "new", &out);
         }},
        {"add an element",
         [](Fixture& f) {
             void* out = nullptr;
             return kxCatAddElem(f.set, f.category, "l2", "c", nullptr, nullptr, &out);
         }},
        {"add a property", [](Fixture& f) { return kxCatAddProp(f.file, f.category, "name", "value"); }},
        {"add an include", [](Fixture& f) { return kxCatAddInclude(f.category, "y.kxc"); }},
        {"add a link", [](Fixture& f) { return kxCatAddLink(f.file, f.category, "self", f.category); }},
        {"remove a subtree", [](Fixture& f) { return kxCatRemoveCat(f.file, f.category, 1); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        Fixture fixture;
        const std::string before = fixture.saved();
        int status = kOk;
        failEachAllocation([&] { return (status = edit.apply(fixture)) == kOk; },
                           [&] {
                               EXPECT_EQ(status, kOutOfMemory);
                               EXPECT_EQ(fixture.saved(), before);
                           });
    }
}

TEST(FailedAllocations, ASaveLeavesNoTemporaryBehind) {
    Fixture fixture;
    ASSERT_EQ(kxCatAddProp(fixture.file, fixture.category, "edited", "yes"), kOk);
    const std::string onDisk = standins_test::readFile(fixture.root.path() + "/f.kxc");
    int status = kOk;
    failEachAllocation([&] { return (status = kxCatSave(fixture.set, nullptr, nullptr)) == kOk; },
                       [&] {
                           EXPECT_EQ(status, kOutOfMemory);
                           EXPECT_EQ(standins_test::readFile(fixture.root.path() + "/f.kxc"), onDisk);
                           for (const auto& entry : std::filesystem::directory_iterator(fixture.root.path())) {
                               EXPECT_EQ(entry.path().filename().string().find(".kxtmp."), std::string::npos)
                                   << entry.path();
                           }
                       });
}

TEST(FailedAllocations, QuestionsAnswerFailureAndWriteNothing) {
    Fixture fixture;
    void* iterator = nullptr;
    failEachAllocation(
        [&] { return (iterator = kxCatGetIter(fixture.set, 3 | 0x100, nullptr, nullptr, nullptr)) != nullptr; }, [] {});
    kxCatFreeIter(iterator);
    void* element = kxCatIterNext(iterator = kxCatGetIter(fixture.category, 4, nullptr, nullptr, nullptr));
    kxCatFreeIter(iterator);
    const char* texts[4] = {"untouched", "untouched", "untouched", "untouched"};
    int status = kOk;
    failEachAllocation(
        [&] {
            return (status = kxCatInspectElem(element, &texts[0], &texts[1], &texts[2], &texts[3], nullptr)) == kOk;
        },
        [&] {
            EXPECT_EQ(status, kOutOfMemory);
            for (const char* text : texts) EXPECT_STREQ(text, "untouched");
        });
    EXPECT_STREQ(texts[1], "c");
    failEachAllocation([&] { return kxCatGetHierCatName(kxCatFindCat(fixture.file, nullptr, "a/b")) != nullptr; },
                       [] {});
}

TEST(FailedAllocations, CellLibraryCallsAnswerFailure) {
    int32_t argc = 1;
    char program[] = "standins-test";
    char* argv[] = {program, nullptr};
    failEachAllocation([&] { return hbInitPIWithNamespace(&argc, argv, "allocations") == 1; }, [] {});
    void* object = nullptr;
    failEachAllocation([&] { return (object = hbGetObj("lib", "cell", "view", nullptr, 1, "w")) != nullptr; }, [] {});
    void* category = nullptr;
    failEachAllocation([&] { return (category = hbCatOpenEx(object, nullptr, "cat", 2)) != nullptr; }, [] {});
    failEachAllocation([&] { return hbCatAddItem(category, "cell", MEMBER_KIND_CELL) == 1; },
                       [&] { EXPECT_EQ(hbCatIsObjInCat("cell", category), 0); });
    failEachAllocation([&] { return hbCatSave(category) == 1; }, [] {});
    const char** list = nullptr;
    failEachAllocation([&] { return hbCatGetLibCats(object, &list) == 1; }, [] {});
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list[0], "cat");
    std::free(list);
    hbCatClose(category);
    hbReleaseObj(object);
}

}  // namespace
