// HBCatCtx: starting the services under a namespace, cell-library objects, categories opened or
// found through a library, and the three name lists.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cell_library.h"
#include "os.h"
#include "tables.h"

namespace rig {
namespace {

using namespace natives;

// A handle whose high 32 bits must never reach a service.
const jlong kWideHandle = static_cast<jlong>(0x1234567800000009ULL);

// ---- cHBInitPIWithNamespace ---------------------------------------------------------------------

const char* const kProgramPathVariable = "ZNT_JAVA_APP_ARG_ZERO";
const std::string kNoProgramPathLine =
    "stderr unflushed " +
    quoted("Java_COM_quorvel_ryl_HBCatCtx_cHBInitPIWithNamespace: Can't figure out program path\n");

// The program path as the row wants it for its call: set to this value, or not set at all.
std::string initPi(BridgeTest& t, const char* programPath, const char* nameSpace) {
    os::setEnvironmentVariable(kProgramPathVariable, programPath);
    return booleanResult(t.call(hbCatCtx::cHBInitPIWithNamespace(), t.text(nameSpace)));
}

std::vector<std::string> initPiEvents(const std::string& vector, const std::string& nameSpace) {
    return {"GetStringUTFChars s1", "strdup \"ns\"", "ReleaseStringUTFChars s1",
            "hbInitPIWithNamespace(&1, {" + vector + ", null}, " + nameSpace + ")", "free \"ns\""};
}

// clang-format off
const Row kInitPiRows[] = {
    {"cHBInitPIWithNamespace: null namespace is refused before the program path is looked up: no line even when it is unset",
     [](BridgeTest& t) {
         script("hbInitPIWithNamespace", answer(1));
         return initPi(t, nullptr, nullptr);
     },
     {},
     "0"},
    {"cHBInitPIWithNamespace: null namespace is refused with the program path set: no call",
     [](BridgeTest& t) {
         script("hbInitPIWithNamespace", answer(1));
         return initPi(t, "/opt/app", nullptr);
     },
     {},
     "0"},
    {"cHBInitPIWithNamespace: unset program path writes its one line without a flush, reads no namespace and calls nothing",
     [](BridgeTest& t) {
         script("hbInitPIWithNamespace", answer(1));
         return initPi(t, nullptr, "ns");
     },
     {kNoProgramPathLine},
     "0"},
    {"cHBInitPIWithNamespace: program path in a one-entry vector, count 1 by address, namespace copied and freed after the call",
     [](BridgeTest& t) {
         script("hbInitPIWithNamespace", answer(1));
         return initPi(t, "/opt/app", "ns");
     },
     initPiEvents("\"/opt/app\"", "\"ns\""),
     "1"},
    {"cHBInitPIWithNamespace: program path set to the empty string counts as set",
     [](BridgeTest& t) {
         script("hbInitPIWithNamespace", answer(1));
         return initPi(t, "", "ns");
     },
     initPiEvents("\"\"", "\"ns\""),
     "1"},
    {"cHBInitPIWithNamespace: service failure gives false with no line",
     [](BridgeTest& t) { return initPi(t, "/opt/app", "ns"); },
     initPiEvents("\"/opt/app\"", "\"ns\""),
     "0"},
    {"cHBInitPIWithNamespace: one-byte truth value: 0x100 is false",
     [](BridgeTest& t) {
         script("hbInitPIWithNamespace", answer(0x100));
         return initPi(t, "/opt/app", "ns");
     },
     initPiEvents("\"/opt/app\"", "\"ns\""),
     "0"},
    {"cHBInitPIWithNamespace: namespace whose copy fails reaches the service as null, its bytes still given back",
     [](BridgeTest& t) {
         script("hbInitPIWithNamespace", answer(1));
         failStrdupNumber(1);
         return initPi(t, "/opt/app", "ns");
     },
     {"GetStringUTFChars s1", "strdup \"ns\" -> refused", "ReleaseStringUTFChars s1",
      "hbInitPIWithNamespace(&1, {\"/opt/app\", null}, null)"},
     "1"},
    {"cHBInitPIWithNamespace: namespace the VM will not lend reaches the service as null",
     [](BridgeTest& t) {
         t.vm.refuseNthOf(Request::GetStringUTFChars, 1);
         return initPi(t, "/opt/app", "ns");
     },
     {"GetStringUTFChars s1", "GetStringUTFChars s1 -> refused", "hbInitPIWithNamespace(&1, {\"/opt/app\", null}, null)"},
     "0", "OutOfMemoryError"},
};
// clang-format on

// Each row sets the program path its way; the process keeps the value it had.
class InitPiWithNamespace : public RowTest {
protected:
    void SetUp() override {
        RowTest::SetUp();
        const char* value = std::getenv(kProgramPathVariable);
        if (value != nullptr) saved_ = value;
    }
    void TearDown() override {
        os::setEnvironmentVariable(kProgramPathVariable, saved_ ? saved_->c_str() : nullptr);
        RowTest::TearDown();
    }

private:
    std::optional<std::string> saved_;
};
TEST_P(InitPiWithNamespace, Row) { check(); }
INSTANTIATE_TEST_SUITE_P(CellContext, InitPiWithNamespace, ::testing::ValuesIn(kInitPiRows), rowName);

// ---- cHBReleaseObj and cHBGetObj ----------------------------------------------------------------

std::string releaseObj(BridgeTest& t, jlong object) { return booleanResult(t.call(hbCatCtx::cHBReleaseObj(), object)); }

std::string getObj(BridgeTest& t, std::vector<const char*> texts, jlong value) {
    jstring first = t.text(texts[0]);  // made in parameter order, so that labels follow it
    jstring second = t.text(texts[1]);
    jstring third = t.text(texts[2]);
    jstring fourth = t.text(texts[3]);
    jstring sixth = t.text(texts[4]);
    return longResult(t.call(hbCatCtx::cHBGetObj(), first, second, third, fourth, value, sixth));
}

const jlong kOnlyHighBits = jlong{1} << 32;

// clang-format off
const Row kObjectRows[] = {
    {"cHBReleaseObj: object 0 is refused without a call",
     [](BridgeTest& t) {
         script("hbReleaseObj", answer(1));
         return releaseObj(t, 0);
     },
     {},
     "0"},
    {"cHBReleaseObj: an object whose narrowed value is 0 is refused, any other is passed on",
     [](BridgeTest& t) {
         script("hbReleaseObj", answer(1));
         return releaseObj(t, kOnlyHighBits);
     },
     narrowed(kOnlyHighBits) == 0 ? std::vector<std::string>{}
                                  : std::vector<std::string>{"hbReleaseObj(" + handleArg(kOnlyHighBits) + ")"},
     narrowed(kOnlyHighBits) == 0 ? "0" : "1"},
    {"cHBReleaseObj: gives the service's truth value",
     [](BridgeTest& t) {
         script("hbReleaseObj", answer(1));
         return releaseObj(t, kWideHandle);
     },
     {"hbReleaseObj(" + handleArg(kWideHandle) + ")"},
     "1"},
    {"cHBReleaseObj: the truth value is read as its low byte: 0x100 is false",
     [](BridgeTest& t) {
         script("hbReleaseObj", answer(0x100));
         return releaseObj(t, 0x1234);
     },
     {"hbReleaseObj(0x1234)"},
     "0"},
    {"cHBGetObj: holds the bytes across the call, then releases, then frees, first to sixth",
     [](BridgeTest& t) {
         script("hbGetObj", answer(0x80001000));
         return getObj(t, {"a", "b", "c", "d", "f"}, 5);
     },
     {"GetStringUTFChars s1", "strdup \"a\"", "GetStringUTFChars s2", "strdup \"b\"", "GetStringUTFChars s3",
      "strdup \"c\"", "GetStringUTFChars s4", "strdup \"d\"", "GetStringUTFChars s5", "strdup \"f\"",
      "hbGetObj(\"a\", \"b\", \"c\", \"d\", 5, \"f\")", "ReleaseStringUTFChars s1", "ReleaseStringUTFChars s2",
      "ReleaseStringUTFChars s3", "ReleaseStringUTFChars s4", "ReleaseStringUTFChars s5", "free \"a\"",
      "free \"b\"", "free \"c\"", "free \"d\"", "free \"f\""},
     longResult(signExtended(0x80001000))},
    {"cHBGetObj: five null texts: nothing borrowed, released or freed, the value in the fifth place",
     [](BridgeTest& t) { return getObj(t, {nullptr, nullptr, nullptr, nullptr, nullptr}, 5); },
     {"hbGetObj(null, null, null, null, 5, null)"},
     "0"},
    {"cHBGetObj: passes only the low 32 bits of its long",
     [](BridgeTest& t) {
         return getObj(t, {nullptr, nullptr, nullptr, nullptr, nullptr}, static_cast<jlong>(0x7654321080000005ULL));
     },
     {"hbGetObj(null, null, null, null, " + decimalOf(static_cast<std::int32_t>(0x80000005U)) + ", null)"},
     "0"},
    {"cHBGetObj: keeps each text in its place when others are null",
     [](BridgeTest& t) { return getObj(t, {nullptr, "b", nullptr, "d", "f"}, -1); },
     {"GetStringUTFChars s1", "strdup \"b\"", "GetStringUTFChars s2", "strdup \"d\"", "GetStringUTFChars s3",
      "strdup \"f\"", "hbGetObj(null, \"b\", null, \"d\", -1, \"f\")", "ReleaseStringUTFChars s1",
      "ReleaseStringUTFChars s2", "ReleaseStringUTFChars s3", "free \"b\"", "free \"d\"", "free \"f\""},
     "0"},
    {"cHBGetObj: a failed copy passes null there and still gives back those bytes",
     [](BridgeTest& t) {
         failStrdupNumber(2);
         return getObj(t, {"a", "b", "c", "d", "f"}, 5);
     },
     {"GetStringUTFChars s1", "strdup \"a\"", "GetStringUTFChars s2", "strdup \"b\" -> refused",
      "GetStringUTFChars s3", "strdup \"c\"", "GetStringUTFChars s4", "strdup \"d\"", "GetStringUTFChars s5",
      "strdup \"f\"", "hbGetObj(\"a\", null, \"c\", \"d\", 5, \"f\")", "ReleaseStringUTFChars s1",
      "ReleaseStringUTFChars s2", "ReleaseStringUTFChars s3", "ReleaseStringUTFChars s4",
      "ReleaseStringUTFChars s5", "free \"a\"", "free \"c\"", "free \"d\"", "free \"f\""},
     "0"},
    {"cHBGetObj: after a refused text asks the VM for nothing more but gives back what it holds",
     [](BridgeTest& t) {
         t.vm.refuseNthOf(Request::GetStringUTFChars, 2);
         return getObj(t, {"a", "b", "c", "d", "f"}, 5);
     },
     {"GetStringUTFChars s1", "strdup \"a\"", "GetStringUTFChars s2", "GetStringUTFChars s2 -> refused",
      "hbGetObj(\"a\", null, null, null, 5, null)", "ReleaseStringUTFChars s1", "free \"a\""},
     "0", "OutOfMemoryError"},
};
// clang-format on

class Objects : public RowTest {};
TEST_P(Objects, Row) { check(); }
INSTANTIATE_TEST_SUITE_P(CellContext, Objects, ::testing::ValuesIn(kObjectRows), rowName);

// ---- cHBCatOpenEx and cHBCatFindCat -------------------------------------------------------------

std::string openEx(BridgeTest& t, jlong handle, const char* first, const char* second, jint mode) {
    jstring jFirst = t.text(first);
    jstring jSecond = t.text(second);
    return longResult(t.call(hbCatCtx::cHBCatOpenEx(), handle, jFirst, jSecond, mode));
}

std::string findCat(BridgeTest& t, const char* first, const char* second) {
    jstring jFirst = t.text(first);
    jstring jSecond = t.text(second);
    return longResult(t.call(hbCatCtx::cHBCatFindCat(), jlong{7}, jFirst, jSecond));
}

// Two texts copied in parameter order, each given back at once; after the call both copies freed.
std::vector<std::string> twoCopies(const std::string& call) {
    return {"GetStringUTFChars s1",
            "strdup \"a\"",
            "ReleaseStringUTFChars s1",
            "GetStringUTFChars s2",
            "strdup \"b\"",
            "ReleaseStringUTFChars s2",
            call,
            "free \"a\"",
            "free \"b\""};
}

// clang-format off
const Row kCategoryRows[] = {
    {"cHBCatOpenEx: a null second text is refused without touching the first",
     [](BridgeTest& t) {
         script("hbCatOpenEx", answer(0x5000));
         return openEx(t, 7, "a", nullptr, 3);
     },
     {},
     "0"},
    {"cHBCatOpenEx: a null first text is passed as null",
     [](BridgeTest& t) {
         script("hbCatOpenEx", answer(0x5000));
         return openEx(t, 7, nullptr, "b", 3);
     },
     {"GetStringUTFChars s1", "strdup \"b\"", "ReleaseStringUTFChars s1", "hbCatOpenEx(0x7, null, \"b\", 3)",
      "free \"b\""},
     longResult(0x5000)},
    {"cHBCatOpenEx: copies both texts at once, narrows the handle, passes the int and sign-extends the category",
     [](BridgeTest& t) {
         script("hbCatOpenEx", answer(0x80001000));
         return openEx(t, kWideHandle, "a", "b", -5);
     },
     twoCopies("hbCatOpenEx(" + handleArg(kWideHandle) + ", \"a\", \"b\", -5)"),
     longResult(signExtended(0x80001000))},
    {"cHBCatOpenEx: opening nothing gives 0",
     [](BridgeTest& t) { return openEx(t, 7, "a", "b", 0); },
     twoCopies("hbCatOpenEx(0x7, \"a\", \"b\", 0)"),
     "0"},
    {"cHBCatOpenEx: a refused first text asks for no second and passes two nulls",
     [](BridgeTest& t) {
         t.vm.refuseNthOf(Request::GetStringUTFChars, 1);
         return openEx(t, 7, "a", "b", 3);
     },
     {"GetStringUTFChars s1", "GetStringUTFChars s1 -> refused", "hbCatOpenEx(0x7, null, null, 3)"},
     "0", "OutOfMemoryError"},
    {"cHBCatFindCat: a null first text is refused without a call",
     [](BridgeTest& t) {
         script("hbCatFindCat", answer(0x5000));
         return findCat(t, nullptr, "b");
     },
     {},
     "0"},
    {"cHBCatFindCat: a null second text is refused without a call",
     [](BridgeTest& t) {
         script("hbCatFindCat", answer(0x5000));
         return findCat(t, "a", nullptr);
     },
     {},
     "0"},
    {"cHBCatFindCat: copies both texts at once, frees them in order and sign-extends the category",
     [](BridgeTest& t) {
         script("hbCatFindCat", answer(0x80001000));
         return findCat(t, "a", "b");
     },
     twoCopies("hbCatFindCat(0x7, \"a\", \"b\")"),
     longResult(signExtended(0x80001000))},
    {"cHBCatFindCat: a failed copy of the second text passes null there",
     [](BridgeTest& t) {
         failStrdupNumber(2);
         return findCat(t, "a", "b");
     },
     {"GetStringUTFChars s1", "strdup \"a\"", "ReleaseStringUTFChars s1", "GetStringUTFChars s2",
      "strdup \"b\" -> refused", "ReleaseStringUTFChars s2", "hbCatFindCat(0x7, \"a\", null)", "free \"a\""},
     "0"},
};
// clang-format on

class Categories : public RowTest {};
TEST_P(Categories, Row) { check(); }
INSTANTIATE_TEST_SUITE_P(CellContext, Categories, ::testing::ValuesIn(kCategoryRows), rowName);

// ---- The three name lists -------------------------------------------------------------------------

struct ListMethod {
    std::string method;
    std::string operation;
    std::string callEvent;  // as the service sees the call
    bool wideTruth;         // the operation answers in 32 bits, not one byte
    std::function<jobjectArray(BridgeTest&)> call;
};

// clang-format off
const ListMethod kListMethods[] = {
    {"cHBCatGetRoLibCatList", "hbCatGetRoLibCatList", "hbCatGetRoLibCatList(&)", true,
     [](BridgeTest& t) { return t.call(hbCatCtx::cHBCatGetRoLibCatList()); }},
    {"cHBCatGetLibCats", "hbCatGetLibCats", "hbCatGetLibCats(" + handleArg(kWideHandle) + ", &)", false,
     [](BridgeTest& t) { return t.call(hbCatCtx::cHBCatGetLibCats(), kWideHandle); }},
    {"cHBCatGetCellsNotInCat", "hbCatGetCellsNotInCat", "hbCatGetCellsNotInCat(" + handleArg(kWideHandle) + ", &)", false,
     [](BridgeTest& t) { return t.call(hbCatCtx::cHBCatGetCellsNotInCat(), kWideHandle); }},
};
// clang-format on

std::vector<Row> listRows() {
    std::vector<Row> rows;
    for (const ListMethod& m : kListMethods) {
        const std::string& op = m.method;
        // The list is made during the row, as scripted texts live only until the next reset.
        using Names = std::optional<std::vector<std::string>>;
        auto run = [m](std::int64_t truth, Names names) {
            return [m, truth, names](BridgeTest& t) {
                script(m.operation, answer(truth, {names ? Out::names(*names) : Out::nullPointer()}));
                return arrayResult(t.vm, m.call(t));
            };
        };
        rows.push_back({op + ": names become a String in list order, then the array is freed and no name",
                        run(1, Names{{"x", "y", "x"}}),
                        joined({{m.callEvent}, stringArrayEvents({"x", "y", "x"}), {"free <list>"}}),
                        arrayOf({"x", "y", "x"})});
        rows.push_back({op + ": failure gives null and frees nothing", run(0, Names{{"x"}}), {m.callEvent}, "null"});
        rows.push_back({op + ": success with an empty list gives an empty array, not null",
                        run(1, Names{std::vector<std::string>{}}),
                        joined({{m.callEvent}, stringArrayEvents({}), {"free <list>"}}), "[]"});
        rows.push_back({op + ": success with a null list gives null and frees null",
                        run(1, std::nullopt),
                        {m.callEvent, "free null"},
                        "null"});
        rows.push_back(
            {op + (m.wideTruth ? ": 32-bit truth value, 0x100 is success" : ": one-byte truth value, 0x100 is failure"),
             run(0x100, Names{{"x"}}),
             m.wideTruth ? joined({{m.callEvent}, stringArrayEvents({"x"}), {"free <list>"}})
                         : std::vector<std::string>{m.callEvent},
             m.wideTruth ? arrayOf({"x"}) : "null"});
        rows.push_back({op + ": a failed conversion gives null with its line and still frees the list",
                        [run](BridgeTest& t) {
                            t.vm.refuseNthOf(Request::NewObjectArray, 1);
                            return run(1, Names{{"x"}})(t);
                        },
                        joined({{m.callEvent},
                                {"FindClass \"java/lang/String\"", "NewStringUTF \"\"", "NewObjectArray 1 c1 s1",
                                 "NewObjectArray 1 c1 s1 -> refused",
                                 line("sMkJavaStringArray NewObjectArray returns NULL\n"), "free <list>"}}),
                        "null", "OutOfMemoryError"});
    }
    return rows;
}

class NameLists : public RowTest {};
TEST_P(NameLists, Row) { check(); }
INSTANTIATE_TEST_SUITE_P(CellContext, NameLists, ::testing::ValuesIn(listRows()), rowName);

}  // namespace
}  // namespace rig
