// The two file-list methods: the table of copies handed to the engine and freed after it.
#include <optional>
#include <string>
#include <vector>

#include "category_natives.h"
#include "tables.h"

namespace rig {
namespace {

using Names = std::vector<std::optional<std::string>>;

// The events of taking element `index` (String label `string`) into the table.
std::vector<std::string> taken(int index, const std::string& string, const std::string& bytes) {
    return {"GetObjectArrayElement a1 " + std::to_string(index), "GetStringUTFChars " + string,
            "strdup " + quoted(bytes), "ReleaseStringUTFChars " + string};
}

std::string append(BridgeTest& t, const Names& names, jboolean flag) {
    return booleanResult(t.call(natives::kxCatAppendFileList(), jlong{7}, t.vm.stringArray(names), flag));
}

std::string setList(BridgeTest& t, const Names& names) {
    return booleanResult(t.call(natives::kxCatSetFileList(), jlong{7}, t.vm.stringArray(names)));
}

// clang-format off
const Row kFileListRows[] = {
    {"kxCatAppendFileList: copies each name, calls with flag 1 and frees every copy in table order",
     [](BridgeTest& t) {
         script("kxCatAppendFileList", answer(1));
         return append(t, {"a", "b"}, jboolean{1});
     },
     joined({{"GetArrayLength a1"}, taken(0, "s1", "a"), taken(1, "s2", "b"),
             {"kxCatAppendFileList(0x7, [\"a\", \"b\"], 1)", "free \"a\"", "free \"b\""}}),
     "1"},
    {"kxCatAppendFileList: flag false passes 0",
     [](BridgeTest& t) { return append(t, {"a"}, jboolean{0}); },
     joined({{"GetArrayLength a1"}, taken(0, "s1", "a"), {"kxCatAppendFileList(0x7, [\"a\"], 0)", "free \"a\""}}),
     "0"},
    {"kxCatAppendFileList: a flag byte other than 1 passes exactly 1",
     [](BridgeTest& t) { return append(t, {}, jboolean{0x80}); },
     {"GetArrayLength a1", "kxCatAppendFileList(0x7, [], 1)"},
     "0"},
    {"kxCatAppendFileList: a null array is refused silently",
     [](BridgeTest& t) {
         return booleanResult(t.call(natives::kxCatAppendFileList(), jlong{7}, jobjectArray{}, jboolean{1}));
     },
     {},
     "0"},
    {"kxCatSetFileList: a null array is refused silently",
     [](BridgeTest& t) { return booleanResult(t.call(natives::kxCatSetFileList(), jlong{7}, jobjectArray{})); },
     {},
     "0"},
    {"kxCatSetFileList: empty array gives a table holding only the terminator",
     [](BridgeTest& t) {
         script("kxCatSetFileList", answer(1));
         return setList(t, {});
     },
     {"GetArrayLength a1", "kxCatSetFileList(0x7, [])"},
     "1"},
    {"kxCatSetFileList: null element k gives exactly k names and later elements are not taken",
     [](BridgeTest& t) { return setList(t, {"a", "b", std::nullopt, "d"}); },
     joined({{"GetArrayLength a1"}, taken(0, "s1", "a"), taken(1, "s2", "b"),
             {"GetObjectArrayElement a1 2", "kxCatSetFileList(0x7, [\"a\", \"b\"])", "free \"a\"", "free \"b\""}}),
     "0"},
    {"kxCatSetFileList: null first element gives an empty table",
     [](BridgeTest& t) { return setList(t, {std::nullopt, "b"}); },
     {"GetArrayLength a1", "GetObjectArrayElement a1 0", "kxCatSetFileList(0x7, [])"},
     "0"},
    {"kxCatSetFileList: refused element ends the table and nothing more is asked of the VM",
     [](BridgeTest& t) {
         t.vm.refuseNthOf(Request::GetObjectArrayElement, 2);
         return setList(t, {"a", "b", "c"});
     },
     joined({{"GetArrayLength a1"}, taken(0, "s1", "a"),
             {"GetObjectArrayElement a1 1", "GetObjectArrayElement a1 1 -> refused",
              "kxCatSetFileList(0x7, [\"a\"])", "free \"a\""}}),
     "0", "OutOfMemoryError"},
    {"kxCatSetFileList: bytes the VM will not lend end the table",
     [](BridgeTest& t) {
         t.vm.refuseNthOf(Request::GetStringUTFChars, 2);
         return setList(t, {"a", "b", "c"});
     },
     joined({{"GetArrayLength a1"}, taken(0, "s1", "a"),
             {"GetObjectArrayElement a1 1", "GetStringUTFChars s2", "GetStringUTFChars s2 -> refused",
              "kxCatSetFileList(0x7, [\"a\"])", "free \"a\""}}),
     "0", "OutOfMemoryError"},
    {"kxCatSetFileList: failed copy gives its bytes back and ends the table",
     [](BridgeTest& t) {
         failStrdupNumber(2);
         return setList(t, {"a", "b", "c"});
     },
     joined({{"GetArrayLength a1"}, taken(0, "s1", "a"),
             {"GetObjectArrayElement a1 1", "GetStringUTFChars s2", "strdup \"b\" -> refused",
              "ReleaseStringUTFChars s2", "kxCatSetFileList(0x7, [\"a\"])", "free \"a\""}}),
     "0"},
    {"kxCatSetFileList: result is the low byte: 0x100 reads false",
     [](BridgeTest& t) {
         script("kxCatSetFileList", answer(0x100));
         return setList(t, {});
     },
     {"GetArrayLength a1", "kxCatSetFileList(0x7, [])"},
     "0"},
    {"kxCatAppendFileList: result is the low byte: 0x201 reads 1",
     [](BridgeTest& t) {
         script("kxCatAppendFileList", answer(0x201));
         return append(t, {}, jboolean{0});
     },
     {"GetArrayLength a1", "kxCatAppendFileList(0x7, [], 0)"},
     "1"},
    {"kxCatAppendFileList: result is the low byte: 0x1ff passes 255 on",
     [](BridgeTest& t) {
         script("kxCatAppendFileList", answer(0x1ff));
         return append(t, {}, jboolean{0});
     },
     {"GetArrayLength a1", "kxCatAppendFileList(0x7, [], 0)"},
     "255"},
    {"kxCatSetFileList: names go to the engine byte for byte",
     [](BridgeTest& t) { return setList(t, {std::string("x\xc0\x80y")}); },
     joined({{"GetArrayLength a1"}, taken(0, "s1", "x\xc0\x80y"),
             {"kxCatSetFileList(0x7, [\"x\\xc0\\x80y\"])", "free \"x\\xc0\\x80y\""}}),
     "0"},
};
// clang-format on

class FileList : public RowTest {};
TEST_P(FileList, Row) { check(); }
INSTANTIATE_TEST_SUITE_P(CategorySets, FileList, ::testing::ValuesIn(kFileListRows), rowName);

// ---- Long lists ---------------------------------------------------------------------------------

std::vector<std::string> fileNames(int count) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) names.push_back("f" + std::to_string(i));
    return names;
}

std::string tableOf(const std::vector<std::string>& names, std::size_t count) {
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) text += (i == 0 ? "" : ", ") + quoted(names[i]);
    return text + "]";
}

// What the engine call received and what was done with the copies around it.
struct ListCall {
    std::size_t engineCalls = 0;
    std::string table;
    std::size_t copiesMade = 0;
    std::size_t copiesFreedAfterCall = 0;
    std::size_t blocksMade = 0;
    std::size_t blocksFreedAfterCall = 0;
    std::size_t othersAfterCall = 0;
};

ListCall summarise(const std::vector<std::string>& events) {
    ListCall summary;
    bool afterCall = false;
    for (const std::string& event : events) {
        if (event.rfind("kxCatSetFileList(", 0) == 0) {
            ++summary.engineCalls;
            summary.table = event.substr(std::string("kxCatSetFileList(0x7, ").size());
            summary.table.pop_back();
            afterCall = true;
        } else if (event.rfind("strdup ", 0) == 0) {
            ++summary.copiesMade;
        } else if (event.rfind("malloc ", 0) == 0) {
            ++summary.blocksMade;
        } else if (afterCall && event.rfind("free <block", 0) == 0) {
            ++summary.blocksFreedAfterCall;
        } else if (afterCall && event.rfind("free \"", 0) == 0) {
            ++summary.copiesFreedAfterCall;
        } else if (afterCall) {
            ++summary.othersAfterCall;
        }
    }
    return summary;
}

class LongFileLists : public BridgeTest {};

TEST_F(LongFileLists, EveryNameReachesTheEngineAndEveryCopyIsFreed) {
    for (int count : {0, 1, 1023, 1024, 100000}) {
        SCOPED_TRACE(std::to_string(count) + " names");
        reset();
        const std::vector<std::string> names = fileNames(count);
        jobjectArray array = vm.stringArray(Names(names.begin(), names.end()));
        script("kxCatSetFileList", answer(1));
        EXPECT_EQ(call(natives::kxCatSetFileList(), jlong{7}, array), 1);

        const ListCall summary = summarise(events());
        const auto all = static_cast<std::size_t>(count);
        EXPECT_EQ(summary.engineCalls, 1u);
        EXPECT_EQ(summary.table, tableOf(names, all));
        EXPECT_EQ(summary.copiesMade, all);
        EXPECT_EQ(summary.copiesFreedAfterCall, all);
        EXPECT_EQ(summary.blocksFreedAfterCall, summary.blocksMade);
        EXPECT_EQ(summary.othersAfterCall, 0u);
        // Past 16 names each element's local reference is given up once its name is copied.
        EXPECT_EQ(vm.peakLocalRefs(), count <= 16 ? count : 1);
        EXPECT_TRUE(vm.violations().empty());
    }
}

// Both methods, at the threshold: a list of up to 16 names keeps each element's reference until
// the call returns (every native call may make 16); one of 17 gives each up right after the
// bytes of its name go back, before the next element is taken.
TEST_F(LongFileLists, ElementReferencesAreKeptUpTo16NamesAndDroppedPastThem) {
    struct Case {
        const char* method;
        int count;
        bool dropped;
    };
    // clang-format off
    const Case cases[] = {
        {"kxCatSetFileList", 16, false},
        {"kxCatSetFileList", 17, true},
        {"kxCatAppendFileList", 16, false},
        {"kxCatAppendFileList", 17, true},
    };
    // clang-format on
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.method) + ", " + std::to_string(row.count) + " names");
        reset();
        const std::vector<std::string> names = fileNames(row.count);
        jobjectArray array = vm.stringArray(Names(names.begin(), names.end()));
        script(row.method, answer(1));
        const bool append = std::string(row.method) == "kxCatAppendFileList";
        EXPECT_EQ(append ? call(natives::kxCatAppendFileList(), jlong{7}, array, jboolean{1})
                         : call(natives::kxCatSetFileList(), jlong{7}, array),
                  1);

        const std::vector<std::string>& all = allEvents();
        int released = 0;
        int deleted = 0;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].rfind("DeleteLocalRef ", 0) == 0) ++deleted;
            if (all[i].rfind("ReleaseStringUTFChars ", 0) != 0) continue;
            ++released;
            if (!row.dropped) continue;
            const std::string element = all[i].substr(all[i].rfind(' ') + 1);
            ASSERT_LT(i + 1, all.size());
            EXPECT_EQ(all[i + 1], "DeleteLocalRef " + element) << "after " << all[i];
        }
        EXPECT_EQ(released, row.count);
        EXPECT_EQ(deleted, row.dropped ? row.count : 0);
        EXPECT_EQ(vm.peakLocalRefs(), row.dropped ? 1 : row.count);
        EXPECT_TRUE(vm.violations().empty());
    }
}

TEST_F(LongFileLists, WithoutRoomForALongerTableTheFirst1023NamesAreUsed) {
    const std::vector<std::string> names = fileNames(1500);
    jobjectArray array = vm.stringArray(Names(names.begin(), names.end()));
    failMallocNumber(1);
    call(natives::kxCatSetFileList(), jlong{7}, array);

    const ListCall summary = summarise(events());
    EXPECT_EQ(summary.table, tableOf(names, 1023));
    EXPECT_EQ(summary.copiesMade, 1023u);
    EXPECT_EQ(summary.copiesFreedAfterCall, 1023u);
    EXPECT_EQ(summary.othersAfterCall, 0u);
}

}  // namespace
}  // namespace rig
