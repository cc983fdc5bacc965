// Category files far larger than any sample, generated here: a million categories at one level,
// a tree deeper than a call stack per level would hold, a line of nothing but tabs. Each is read,
// walked, saved and freed on a thread with a Java thread's 1 MiB stack, in time and memory in
// proportion to the file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "child.h"
#include "kxcat.h"

using standins_test::onSmallStack;
using standins_test::readFile;
using standins_test::runChild;
using standins_test::ScratchDirectory;
using standins_test::writeFile;

namespace {

constexpr int kOk = 0;
constexpr int kBadFile = 3;
constexpr int kCategories = 3;
constexpr int kDeep = 0x100;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

size_t walkLength(void* container, int kind) {
    void* iterator = kxCatGetIter(container, kind, nullptr, nullptr, nullptr);
    size_t count = 0;
    while (kxCatIterNext(iterator) != nullptr) ++count;
    kxCatFreeIter(iterator);
    return count;
}

// A million siblings, every tenth with a link to the last of them: each line is found by its
// name, never by a search of the level, so the read takes seconds, not hours.
TEST(LargeFiles, AMillionCategoriesAtOneLevelReadAndSaveInSeconds) {
    constexpr int kSiblings = 1000000;
    ScratchDirectory root;
    std::string text = "kxcat 1\n";
    for (int i = 0; i < kSiblings; ++i) {
        text += "category\tc" + std::to_string(i) + "\n";
        if (i % 10 == 0) text += "link\tlast\tc" + std::to_string(kSiblings - 1) + "\n";
    }
    writeFile(root.path() + "/wide.kxc", text);

    onSmallStack([&] {
        void* set = nullptr;
        ASSERT_EQ(kxCatInit(nullptr, nullptr, root.path().c_str(), nullptr, &set), kOk);
        auto start = std::chrono::steady_clock::now();
        void* file = nullptr;
        ASSERT_EQ(kxCatAddCatFile(set, "wide.kxc", nullptr, &file), kOk);
        double readSeconds = secondsSince(start);
        EXPECT_LT(readSeconds, 20.0) << "reading " << text.size() << " bytes";
        EXPECT_EQ(walkLength(file, kCategories), static_cast<size_t>(kSiblings));

        std::filesystem::create_directory(root.path() + "/copy");
        start = std::chrono::steady_clock::now();
        ASSERT_EQ(kxCatSave(set, "copy", nullptr), kOk);
        double saveSeconds = secondsSince(start);
        EXPECT_LT(saveSeconds, 20.0);
        EXPECT_TRUE(readFile(root.path() + "/copy/wide.kxc") == text) << "the copy differs from what was read";
        start = std::chrono::steady_clock::now();
        EXPECT_EQ(kxCatFreeHandle(set), kOk);
        RecordProperty("read_seconds", std::to_string(readSeconds));
        RecordProperty("save_seconds", std::to_string(saveSeconds));
        RecordProperty("free_seconds", std::to_string(secondsSince(start)));
    });
}

// One chain of categories, a/a/a/...: built, walked deep, named, found, removed and freed with
// no call stack per level. Its file holds every level's whole name, so the file grows with the
// square of the depth: the saved and reread chain is the shorter one.
TEST(LargeFiles, ATreeDeeperThanTheStackWalksSavesAndFrees) {
    constexpr int kWalkedDepth = 40000;
    constexpr int kSavedDepth = 12000;
    ScratchDirectory root;
    writeFile(root.path() + "/deep.kxc", "kxcat 1\n");

    onSmallStack([&] {
        void* set = nullptr;
        void* file = nullptr;
        ASSERT_EQ(kxCatInit(nullptr, nullptr, root.path().c_str(), nullptr, &set), kOk);
        ASSERT_EQ(kxCatAddCatFile(set, "deep.kxc", nullptr, &file), kOk);
        auto buildChain = [file](int depth) {
            void* top = nullptr;
            void* parent = nullptr;
            for (int level = 0; level < depth; ++level) {
                void* category = nullptr;
                if (kxCatAddCat(file, parent, "a", &category) != kOk) return std::vector<void*>{};
                parent = category;
                if (top == nullptr) top = category;
            }
            return std::vector<void*>{top, parent};
        };

        std::vector<void*> chain = buildChain(kWalkedDepth);
        ASSERT_EQ(chain.size(), 2u);
        EXPECT_EQ(walkLength(file, kCategories | kDeep), static_cast<size_t>(kWalkedDepth));
        const char* name = kxCatGetHierCatName(chain[1]);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(std::string(name).size(), static_cast<size_t>(2 * kWalkedDepth - 1));
        EXPECT_EQ(kxCatFindCat(file, nullptr, name), chain[1]);
        EXPECT_EQ(kxCatRemoveCat(file, chain[0], 1), kOk);
        EXPECT_EQ(walkLength(file, kCategories | kDeep), 0u);

        chain = buildChain(kSavedDepth);
        ASSERT_EQ(chain.size(), 2u);
        ASSERT_EQ(kxCatSave(set, nullptr, nullptr), kOk);
        ASSERT_EQ(kxCatFreeHandle(set), kOk);

        ASSERT_EQ(kxCatInit(nullptr, nullptr, root.path().c_str(), nullptr, &set), kOk);
        ASSERT_EQ(kxCatAddCatFile(set, "deep.kxc", nullptr, &file), kOk);
        EXPECT_EQ(walkLength(set, kCategories | kDeep), static_cast<size_t>(kSavedDepth));
        EXPECT_EQ(kxCatFreeHandle(set), kOk);
    });
}

// A file whose one long line is refused, read in a process of its own so that its peak memory
// is its own: the line costs about its own size, not a field object per tab.
// Its peak goes to standard error as VmHWM, the high-water mark of this program's own memory
// since it was started: the rusage of a child also counts the parent it was forked from.
int readOnce(const std::vector<std::string>& args) {
    void* set = nullptr;
    void* file = nullptr;
    if (kxCatInit(nullptr, nullptr, args.at(0).c_str(), nullptr, &set) != kOk) return 100;
    int status = kxCatAddCatFile(set, args.at(1).c_str(), nullptr, &file);
    std::ifstream memory("/proc/self/status");
    for (std::string line; std::getline(memory, line);) {
        if (line.rfind("VmHWM:", 0) == 0) std::cerr << line << "\n";
    }
    return status;
}

long peakKilobytes(const std::string& errors) {
    size_t at = errors.find("VmHWM:");
    return at == std::string::npos ? -1 : std::stol(errors.substr(at + 6));
}

[[maybe_unused]] const bool kRegistered = [] {
    standins_test::registerChildCase("read_once", readOnce);
    return true;
}();

TEST(LargeFiles, ALineOfTabsIsRefusedInMemoryNearItsSize) {
    constexpr size_t kTabs = size_t{20} << 20;
    ScratchDirectory root;
    writeFile(root.path() + "/small.kxc", "kxcat 1\ncategory\ta\n");
    writeFile(root.path() + "/tabs.kxc", "kxcat 1\ncategory\ta\nproperty\tk" + std::string(kTabs, '\t') + "v\n");

    standins_test::ChildRun small = runChild({"read_once", root.path(), "small.kxc"}, false);
    standins_test::ChildRun tabs = runChild({"read_once", root.path(), "tabs.kxc"}, false);
    ASSERT_TRUE(small.exited && tabs.exited) << small.errors << tabs.errors;
    EXPECT_EQ(small.status, kOk);
    EXPECT_EQ(tabs.status, kBadFile);
    ASSERT_GT(peakKilobytes(small.errors), 0) << small.errors;
    long extraKilobytes = peakKilobytes(tabs.errors) - peakKilobytes(small.errors);
    RecordProperty("extra_peak_kilobytes", std::to_string(extraKilobytes));
    EXPECT_LT(extraKilobytes, static_cast<long>(4 * kTabs / 1024)) << "for a line of " << kTabs << " tabs";
}

}  // namespace
