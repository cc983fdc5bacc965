// How each line reaches the stream: the whole line in one fprintf, so that lines of concurrent
// calls never mix, then a flush of stderr, except for the program-path line, which is left in
// the stream's buffer.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "category_natives.h"
#include "cell_library.h"
#include "os.h"
#include "tables.h"

namespace rig {
namespace {

using namespace natives;

struct LineRow {
    std::string name;
    std::function<void(BridgeTest&)> run;
    std::vector<std::string> streamCalls;
};

std::ostream& operator<<(std::ostream& out, const LineRow& row) { return out << row.name; }

std::string fprintfOf(const std::string& text) { return "fprintf stderr " + quoted(text); }
const std::string kFlush = "fflush stderr";

void save(BridgeTest& t) {
    jstring first = t.text("a");
    jstring second = t.text("b");
    t.call(kxCatSave(), jlong{7}, first, second);
}

// The call's result, so that a table of results can use it as well.
std::string startWithoutProgramPath(BridgeTest& t) {
    const char* saved = std::getenv("ZNT_JAVA_APP_ARG_ZERO");
    const std::string savedValue = saved == nullptr ? "" : saved;
    os::setEnvironmentVariable("ZNT_JAVA_APP_ARG_ZERO", nullptr);
    const jboolean started = t.call(hbCatCtx::cHBInitPIWithNamespace(), t.text("ns"));
    os::setEnvironmentVariable("ZNT_JAVA_APP_ARG_ZERO", saved == nullptr ? nullptr : savedValue.c_str());
    return booleanResult(started);
}

// clang-format off
const LineRow kLineRows[] = {
    {"failed engine call: the whole line in one fprintf, then the flush",
     [](BridgeTest& t) {
         script("kxCatSave", answer(1));
         save(t);
     },
     {fprintfOf("Java_COM_quorvel_ryl_CategoryNI_kxCatSave failed.\n"), kFlush}},
    {"failed inspection of a library object: one fprintf, then the flush",
     [](BridgeTest& t) {
         script("kxCatInspectElem", answer(1));
         jobject record = t.vm.instanceOf(t.vm.catLibObjClass());
         CallScope scope(t.vm);
         kxCatGetLibObj()(t.vm.env(), record, jlong{9});
     },
     {fprintfOf("Java_COM_quorvel_ryl_CatLibObj_kxCatGetLibObj failed.\n"), kFlush}},
    {"refused step of a String[] result: one fprintf, then the flush",
     [](BridgeTest& t) {
         script("hbCatGetLibCats", answer(1, {Out::names({"x"})}));
         t.vm.refuseNthOf(Request::FindClass, 1);
         t.call(hbCatCtx::cHBCatGetLibCats(), jlong{7});
     },
     {fprintfOf("sMkJavaStringArray FindClass(String) returns NULL\n"), kFlush}},
    {"missing program path: one fprintf and no flush",
     startWithoutProgramPath,
     {fprintfOf("Java_COM_quorvel_ryl_HBCatCtx_cHBInitPIWithNamespace: Can't figure out program path\n")}},
    {"engine call that succeeds: no write and no flush",
     [](BridgeTest& t) {
         script("kxCatSave", answer(0));
         save(t);
     },
     {}},
};
// clang-format on

class LineWrites : public BridgeTest, public ::testing::WithParamInterface<LineRow> {};

TEST_P(LineWrites, Row) {
    GetParam().run(*this);
    EXPECT_EQ(streamCalls(), GetParam().streamCalls);
}

INSTANTIATE_TEST_SUITE_P(Bridge, LineWrites, ::testing::ValuesIn(kLineRows),
                         [](const ::testing::TestParamInfo<LineRow>& row) { return gtestName(row.param.name); });

// ---- A failing call with standard error closed or full -------------------------------------------

// The library does not look at what fprintf and fflush answer: with the line unwritable, the call
// makes the same calls, gives back and frees the same, and returns the same as with it written.
struct UnwritableRow {
    std::string name;
    std::function<std::string(BridgeTest&)> run;
    std::vector<std::string> events;  // all but the stderr line, without DeleteLocalRef
    std::string result;
    std::string line;  // the stderr event when the line can be written
    std::vector<std::string> streamCalls;
};

std::string libraryObjectOf(BridgeTest& t) {
    jobject record = t.vm.instanceOf(t.vm.catLibObjClass());
    jboolean filled = JNI_FALSE;
    {
        CallScope scope(t.vm);
        filled = kxCatGetLibObj()(t.vm.env(), record, jlong{9});
    }
    const auto library = t.vm.fieldOf(record, "libString");
    return booleanResult(filled) + " libString=" + (library ? quoted(*library) : "null");
}

const std::string kSaveLine = "Java_COM_quorvel_ryl_CategoryNI_kxCatSave failed.\n";
const std::string kAddCatLine = "Java_COM_quorvel_ryl_CategoryNI_kxCatAddCat failed.\n";
const std::string kLibObjLine = "Java_COM_quorvel_ryl_CatLibObj_kxCatGetLibObj failed.\n";
const std::string kIncludeLine = "Java_COM_quorvel_ryl_CategoryNI_kxCatGetIncludePath failed.\n";
const std::string kArrayLine = "sMkJavaStringArray NewObjectArray returns NULL\n";
const std::string kProgramPathLine =
    "Java_COM_quorvel_ryl_HBCatCtx_cHBInitPIWithNamespace: Can't figure out program path\n";

// clang-format off
const UnwritableRow kUnwritableRows[] = {
    {"kxCatSave fails: 1, both texts given back after the line",
     [](BridgeTest& t) {
         script("kxCatSave", answer(1));
         jstring first = t.text("a");
         jstring second = t.text("b");
         return intResult(t.call(kxCatSave(), jlong{7}, first, second));
     },
     {"GetStringUTFChars s1", "GetStringUTFChars s2", "kxCatSave(0x7, \"a\", \"b\")", "ReleaseStringUTFChars s1",
      "ReleaseStringUTFChars s2"},
     "1", line(kSaveLine), {fprintfOf(kSaveLine), kFlush}},
    {"kxCatAddCat fails storing a category: that handle, the name given back",
     [](BridgeTest& t) {
         script("kxCatAddCat", answer(-1, {Out::handle(0x88)}));
         return longResult(t.call(kxCatAddCat(), jlong{7}, jlong{8}, t.text("c")));
     },
     {"GetStringUTFChars s1", "kxCatAddCat(0x7, 0x8, \"c\", &)", "ReleaseStringUTFChars s1"},
     "136", line(kAddCatLine), {fprintfOf(kAddCatLine), kFlush}},
    {"kxCatGetLibObj fails: the record still filled from what the engine stored",
     [](BridgeTest& t) {
         script("kxCatInspectElem", answer(1, {Out::text("l")}));
         return libraryObjectOf(t);
     },
     {"GetObjectClass o1", "kxCatInspectElem(0x9, &, &, &, &, null)", "NewStringUTF \"l\"",
      "GetFieldID c3 \"libString\" \"Ljava/lang/String;\"", "SetObjectField o1 libString s1"},
     "1 libString=\"l\"", line(kLibObjLine), {fprintfOf(kLibObjLine), kFlush}},
    {"kxCatGetIncludePath fails its first inspection: null, the file never inspected",
     [](BridgeTest& t) {
         script("kxCatInspectInclude", answer(1));
         return stringResult(t.vm, t.call(kxCatGetIncludePath(), jlong{9}));
     },
     {"kxCatInspectInclude(0x9, &)"},
     "null", line(kIncludeLine), {fprintfOf(kIncludeLine), kFlush}},
    {"cHBCatGetLibCats without an array: null, the list still freed",
     [](BridgeTest& t) {
         script("hbCatGetLibCats", answer(1, {Out::names({"x"})}));
         t.vm.refuseNthOf(Request::NewObjectArray, 1);
         return arrayResult(t.vm, t.call(hbCatCtx::cHBCatGetLibCats(), jlong{7}));
     },
     {"hbCatGetLibCats(0x7, &)", "FindClass \"java/lang/String\"", "NewStringUTF \"\"", "NewObjectArray 1 c1 s1",
      "NewObjectArray 1 c1 s1 -> refused", "free <list>"},
     "null", line(kArrayLine), {fprintfOf(kArrayLine), kFlush}},
    {"cHBInitPIWithNamespace without a program path: false, nothing copied or called",
     startWithoutProgramPath,
     {},
     "0", "stderr unflushed " + quoted(kProgramPathLine), {fprintfOf(kProgramPathLine)}},
};
// clang-format on

enum class StandardError { Writable, Closed, Full };

struct UnwritableCase {
    std::string name;
    const UnwritableRow* row;
    StandardError stream;
};

std::ostream& operator<<(std::ostream& out, const UnwritableCase& c) { return out << c.name; }

std::vector<UnwritableCase> unwritableCases() {
    std::vector<UnwritableCase> cases;
    for (const UnwritableRow& row : kUnwritableRows) {
        cases.push_back({row.name + ", stderr writable", &row, StandardError::Writable});
        cases.push_back({row.name + ", stderr closed", &row, StandardError::Closed});
        cases.push_back({row.name + ", stderr full", &row, StandardError::Full});
    }
    return cases;
}

class UnwritableLines : public BridgeTest, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableLines, Row) {
    const UnwritableCase& c = GetParam();
    std::string result;
    bool writeFailed = false;
    if (c.stream == StandardError::Writable) {
        result = c.row->run(*this);
    } else {
        UnwritableStandardError unwritable(c.stream == StandardError::Closed ? UnwritableStandardError::Closed
                                                                             : UnwritableStandardError::Full);
        result = c.row->run(*this);
        writeFailed = unwritable.writeFailed();
    }
    std::vector<std::string> events;
    std::vector<std::string> lines;
    for (const std::string& event : observed()) (event.rfind("stderr", 0) == 0 ? lines : events).push_back(event);
    EXPECT_EQ(result, c.row->result);
    EXPECT_EQ(events, c.row->events);
    EXPECT_EQ(streamCalls(), c.row->streamCalls);
    if (c.stream == StandardError::Writable) {
        EXPECT_EQ(lines, std::vector<std::string>{c.row->line});
    } else {
        EXPECT_EQ(lines, std::vector<std::string>{});
        EXPECT_TRUE(writeFailed) << "the line was written after all";
    }
}

INSTANTIATE_TEST_SUITE_P(Bridge, UnwritableLines, ::testing::ValuesIn(unwritableCases()),
                         [](const ::testing::TestParamInfo<UnwritableCase>& c) { return gtestName(c.param.name); });

}  // namespace
}  // namespace rig
