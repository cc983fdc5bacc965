// The example category file of the stand-ins' README, taken from the README itself: it reads,
// and saves back as the README says a saved file is written (no comments, escapes undone where
// none is needed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "child.h"
#include "kxcat.h"

namespace {

constexpr int kOk = 0;

// The first code block after the line that introduces the example.
std::string exampleOf(const std::string& readme) {
    size_t intro = readme.find("For instance");
    size_t open = readme.find("```\n", intro);
    size_t close = readme.find("\n```", open + 4);
    if (intro == std::string::npos || open == std::string::npos || close == std::string::npos) return "";
    return readme.substr(open + 4, close - open - 3);
}

TEST(ReadmeExample, ReadsAndSavesAsDocumented) {
    const char* readmePath = std::getenv("RIZA_STANDINS_README");
    ASSERT_NE(readmePath, nullptr) << "RIZA_STANDINS_README names the README";
    const std::string example = exampleOf(standins_test::readFile(readmePath));
    ASSERT_NE(example.find("kxcat 1\n"), std::string::npos) << "no example found in " << readmePath;

    standins_test::ScratchDirectory root;
    standins_test::writeFile(root.path() + "/example.kxc", example);
    std::filesystem::create_directory(root.path() + "/copy");
    void* set = nullptr;
    void* file = nullptr;
    ASSERT_EQ(kxCatInit(nullptr, nullptr, root.path().c_str(), nullptr, &set), kOk);
    ASSERT_EQ(kxCatAddCatFile(set, "example.kxc", nullptr, &file), kOk);
    EXPECT_NE(kxCatFindCat(set, nullptr, "amplifiers/opamps"), nullptr);
    ASSERT_EQ(kxCatSave(set, "copy", nullptr), kOk);
    EXPECT_EQ(kxCatFreeHandle(set), kOk);

    std::string expected;
    size_t start = 0;
    while (start < example.size()) {
        size_t end = example.find('\n', start) + 1;
        std::string line = example.substr(start, end - start);
        if (line[0] != '#') expected += line;
        start = end;
    }
    for (size_t at; (at = expected.find("%20")) != std::string::npos;) expected.replace(at, 3, " ");
    EXPECT_EQ(standins_test::readFile(root.path() + "/copy/example.kxc"), expected);
}

}  // namespace
