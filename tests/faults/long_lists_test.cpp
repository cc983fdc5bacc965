// Long lists in both directions: every name arrives, in order, and the most local references
// alive at once within the call never passes the 16 every native call may make: a short list
// keeps its references until the call returns, a longer one holds the same few for any length.
#include <functional>
#include <string>
#include <vector>

#include "fault_rules.h"
#include "natives.h"

namespace faults {
namespace {

namespace natives = rig::natives;
using rig::answer;
using rig::Out;
using rig::script;

// Member kinds as the cell library marks them.
constexpr std::int32_t kCell = 1;
constexpr std::int32_t kCategory = 2;

std::vector<std::string> namesOf(int count) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) names.push_back("name" + std::to_string(i));
    return names;
}

// A member list holding each name as a member of the wanted kind, with a member of another kind
// before each one, so that the filter has to skip every other entry.
Out membersOf(const std::vector<std::string>& names, std::int32_t wanted) {
    Out out;
    out.kind = Out::Kind::Members;
    out.label = "<members>";
    out.listMembers.reserve(names.size() * 2);
    const std::int32_t other = wanted == kCell ? kCategory : kCell;
    for (const std::string& name : names) {
        out.listMembers.push_back({other, rig::keepText("other")});
        out.listMembers.push_back({wanted, rig::keepText(name)});
    }
    return out;
}

struct ResultPath {
    std::string name;
    int longest;
    std::function<jobjectArray(NativeRun&, const std::vector<std::string>&)> call;
};

struct Measured {
    int peak = 0;
    bool sameNames = false;
    bool listReleased = false;
};

Measured measure(const ResultPath& path, int count) {
    rig::reset();
    const std::vector<std::string> names = namesOf(count);
    NativeRun run;
    jobjectArray array = path.call(run, names);
    Measured measured;
    measured.peak = run.vm.peakLocalRefs();
    if (array != nullptr) {
        const auto elements = run.vm.elementsOf(array);
        measured.sameNames = elements.size() == names.size();
        for (std::size_t i = 0; measured.sameNames && i < names.size(); ++i) {
            measured.sameNames = elements[i] == names[i];
        }
    }
    const auto& events = rig::events();
    measured.listReleased = !events.empty() && (events.back() == "free <list>" || events.back() == "free <members>");
    EXPECT_TRUE(run.vm.violations().empty());
    rig::reset();
    return measured;
}

TEST(LongLists, StringArrayResultsHoldABoundedNumberOfLocalReferences) {
    auto libCats = natives::HBCatCtx::cHBCatGetLibCats();
    auto roList = natives::HBCatCtx::cHBCatGetRoLibCatList();
    auto notInCat = natives::HBCatCtx::cHBCatGetCellsNotInCat();
    auto getCells = natives::HBCat::cHBCatGetCells();
    auto getCats = natives::HBCat::cHBCatGetCats();

    // clang-format off
    const ResultPath paths[] = {
        {"cHBCatGetLibCats", 1000000,
         [=](NativeRun& r, const std::vector<std::string>& names) {
             script("hbCatGetLibCats", answer(1, {Out::names(names)}));
             return r.call(libCats, jlong{7});
         }},
        {"cHBCatGetCells", 1000000,
         [=](NativeRun& r, const std::vector<std::string>& names) {
             script("hbCatGetCatMembers", answer(1, {membersOf(names, kCell)}));
             return r.call(getCells, jlong{7});
         }},
        {"cHBCatGetCats", 100000,
         [=](NativeRun& r, const std::vector<std::string>& names) {
             script("hbCatGetCatMembers", answer(1, {membersOf(names, kCategory)}));
             return r.call(getCats, jlong{7});
         }},
        {"cHBCatGetRoLibCatList", 100000,
         [=](NativeRun& r, const std::vector<std::string>& names) {
             script("hbCatGetRoLibCatList", answer(1, {Out::names(names)}));
             return r.call(roList);
         }},
        {"cHBCatGetCellsNotInCat", 100000,
         [=](NativeRun& r, const std::vector<std::string>& names) {
             script("hbCatGetCellsNotInCat", answer(1, {Out::names(names)}));
             return r.call(notInCat, jlong{7});
         }},
    };
    // clang-format on
    for (const ResultPath& path : paths) {
        SCOPED_TRACE(path.name);
        // Up to 13 names the class, the empty initial string, the array and every element are
        // kept: 16 at most. Past them the empty string and each element go once stored.
        for (int count : {3, 13, 14, 17, path.longest}) {
            SCOPED_TRACE(std::to_string(count) + " names");
            const Measured list = measure(path, count);
            EXPECT_TRUE(list.sameNames);
            EXPECT_TRUE(list.listReleased);
            EXPECT_LE(list.peak, 16);
            EXPECT_EQ(list.peak, count <= 13 ? 3 + count : 3) << "local references alive at once";
        }
    }
}

TEST(LongLists, FileListsHoldABoundedNumberOfLocalReferences) {
    auto setList = natives::CategoryNI::kxCatSetFileList();
    auto append = natives::CategoryNI::kxCatAppendFileList();

    struct FileListPath {
        std::string operation;
        std::function<jboolean(NativeRun&, jobjectArray)> call;
    };
    // clang-format off
    const FileListPath paths[] = {
        {"kxCatSetFileList", [=](NativeRun& r, jobjectArray names) { return r.call(setList, jlong{7}, names); }},
        {"kxCatAppendFileList",
         [=](NativeRun& r, jobjectArray names) { return r.call(append, jlong{7}, names, jboolean{1}); }},
    };
    // clang-format on
    for (const FileListPath& path : paths) {
        SCOPED_TRACE(path.operation);
        int peaks[4] = {0, 0, 0, 0};
        const int counts[4] = {3, 16, 17, 100000};
        for (int which = 0; which < 4; ++which) {
            rig::reset();
            const std::vector<std::string> names = namesOf(counts[which]);
            NativeRun run;
            jobjectArray array =
                run.vm.stringArray(std::vector<std::optional<std::string>>(names.begin(), names.end()));
            script(path.operation, answer(1));
            EXPECT_EQ(path.call(run, array), 1);
            peaks[which] = run.vm.peakLocalRefs();

            std::size_t copies = 0;
            std::size_t blocks = 0;
            std::size_t freed = 0;
            std::string table;
            for (const std::string& event : rig::events()) {
                if (event.rfind("strdup ", 0) == 0) ++copies;
                if (event.rfind("malloc ", 0) == 0) ++blocks;  // the table of a list too long for the fixed one
                if (event.rfind("free \"", 0) == 0 || event.rfind("free <block", 0) == 0) ++freed;
                if (event.rfind(path.operation + "(", 0) == 0) table = event;
            }
            std::string expected = "[";
            for (std::size_t i = 0; i < names.size(); ++i) expected += (i == 0 ? "\"" : ", \"") + names[i] + "\"";
            expected += "]";
            EXPECT_NE(table.find(expected), std::string::npos) << counts[which] << " names";
            EXPECT_EQ(copies, names.size());
            EXPECT_EQ(freed, copies + blocks);
            EXPECT_TRUE(run.vm.violations().empty());
            rig::reset();
        }
        // Up to 16 names every element's reference is kept; past them one is held at a time.
        EXPECT_EQ(peaks[0], 3);
        EXPECT_EQ(peaks[1], 16);
        EXPECT_EQ(peaks[2], 1);
        EXPECT_EQ(peaks[3], peaks[2]) << "local references alive at once grow with the list";
    }
}

}  // namespace
}  // namespace faults
