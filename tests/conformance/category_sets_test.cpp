// CategoryNI's sets and files: creating, freeing and saving sets, adding files, the file lists
// and the questions about a set or a file.
#include <string>
#include <vector>

#include "category_natives.h"
#include "tables.h"

namespace rig {
namespace {

// Checks the native methods for category sets and files, mostly by table. A row scripts the
// engine's answer where it needs one, makes one call through a small helper that builds the Java
// strings, and states the expected events in order and the result as text. The tables feed
// parameterised suites whose body is check(), while the three questions run in a loop of their
// own. The failure lines are constants shared by the rows, and their place in an expected list
// fixes when a failure is reported relative to the string releases.
const std::string kInitLine = failedLine("CategoryNI_kxCatInit");
const std::string kSaveLine = failedLine("CategoryNI_kxCatSave");
const std::string kAddCatFileLine = failedLine("CategoryNI_kxCatAddCatFile");
const std::string kFreeHandleLine = failedLine("CategoryNI_kxCatFreeHandle");
// Both this method and kxCatGetFilePath call the engine's kxCatInspectFile, but the line is built
// from the native method's own name, so each needs its own constant.
const std::string kLibNameLine = failedLine("CategoryNI_kxCatGetLibName");
const std::string kFilePathLine = failedLine("CategoryNI_kxCatGetFilePath");

// ---- kxCatInit ------------------------------------------------------------------------------------

std::string init(BridgeTest& t, const char* text, jlong handle, jlong previous) {
    // The order is the Java method's: text, handle, previous. The handle turns up as the fourth
    // engine argument, while previous shows only in the kxCatFreeHandle that goes before.
    return longResult(t.call(natives::kxCatInit(), t.text(text), handle, previous));
}

// clang-format off
const Row kInitRows[] = {
    {"kxCatInit: frees the previous set then makes the new one",
     [](BridgeTest& t) {
         // The first argument is the status, the list is what the engine stores through its &
         // parameters. The result must be the stored 0x5000, not the status 0.
         script("kxCatInit", answer(0, {Out::handle(0x5000)}));
         return init(t, "abc", 7, 0x1234);
     },
     {"GetStringUTFChars s1", "kxCatFreeHandle(0x1234)", "kxCatInit(null, null, \"abc\", 0x7, &)",
      "ReleaseStringUTFChars s1"},
     longResult(0x5000)},
    {"kxCatInit: null text frees nothing and calls nothing",
     [](BridgeTest& t) { return init(t, nullptr, 7, 0x1234); },
     {},
     "0"},
    {"kxCatInit: previous 0 frees nothing",
     [](BridgeTest& t) {
         // Zero stands for no previous set. The test is on all 64 bits: the next row passes 1 <<
         // 32, whose low half is 0, and still expects a free.
         script("kxCatInit", answer(0, {Out::handle(0x5000)}));
         return init(t, "abc", 7, 0);
     },
     {"GetStringUTFChars s1", "kxCatInit(null, null, \"abc\", 0x7, &)", "ReleaseStringUTFChars s1"},
     longResult(0x5000)},
    {"kxCatInit: previous with only high bits set is freed as its narrowed value",
     [](BridgeTest& t) { return init(t, "abc", 7, jlong{1} << 32); },
     {"GetStringUTFChars s1", "kxCatFreeHandle(" + handleArg(jlong{1} << 32) + ")",
      "kxCatInit(null, null, \"abc\", 0x7, &)", "ReleaseStringUTFChars s1"},
     "0"},
    {"kxCatInit: failure frees first, writes its line before the give-back and returns what was stored",
     [](BridgeTest& t) {
         // Status and stored handle are scripted together to show what each decides: status 3
         // brings the line, and the handle is returned all the same. The line has to be written
         // while the text is still held.
         script("kxCatInit", answer(3, {Out::handle(0x5000)}));
         return init(t, "abc", 7, 0x1234);
     },
     {"GetStringUTFChars s1", "kxCatFreeHandle(0x1234)", "kxCatInit(null, null, \"abc\", 0x7, &)", kInitLine,
      "ReleaseStringUTFChars s1"},
     longResult(0x5000)},
    {"kxCatInit: failure that stored nothing returns 0",
     [](BridgeTest& t) {
         // No out list, so the engine writes nothing through &. The 0 can then only be the value
         // the variable had before the call, which is why it must start at 0.
         script("kxCatInit", answer(-1));
         return init(t, "abc", 7, 0);
     },
     {"GetStringUTFChars s1", "kxCatInit(null, null, \"abc\", 0x7, &)", kInitLine, "ReleaseStringUTFChars s1"},
     "0"},
    {"kxCatInit: status of freeing the previous set is ignored",
     [](BridgeTest& t) {
         // The same engine status brings kFreeHandleLine when Java calls kxCatFreeHandle itself;
         // inside kxCatInit it brings no line and does not stop the new set from being made.
         script("kxCatFreeHandle", answer(9));
         script("kxCatInit", answer(0, {Out::handle(0x5000)}));
         return init(t, "abc", 7, 0x1234);
     },
     {"GetStringUTFChars s1", "kxCatFreeHandle(0x1234)", "kxCatInit(null, null, \"abc\", 0x7, &)",
      "ReleaseStringUTFChars s1"},
     longResult(0x5000)},
    {"kxCatInit: text the VM will not lend reaches the engine as null, previous still freed",
     [](BridgeTest& t) {
         // The Java string is not null here, so the early exit for null text does not apply. No
         // release is expected, because nothing was lent.
         t.vm.refuseNthOf(Request::GetStringUTFChars, 1);
         return init(t, "abc", 7, 0x1234);
     },
     {"GetStringUTFChars s1", "GetStringUTFChars s1 -> refused", "kxCatFreeHandle(0x1234)",
      "kxCatInit(null, null, null, 0x7, &)"},
     "0", "OutOfMemoryError"},
};
// clang-format on

class KxCatInit : public RowTest {};
// Runs once for each row of the table below, so a new case needs a new row and no new test body.
TEST_P(KxCatInit, Row) { check(); }
INSTANTIATE_TEST_SUITE_P(CategorySets, KxCatInit, ::testing::ValuesIn(kInitRows), rowName);

// ---- kxCatFreeHandle, kxCatSave, kxCatAddCatFile ----------------------------------------------

std::string save(BridgeTest& t, const char* first, const char* second) {
    jstring jFirst = t.text(first);  // made in order, so that the first is s1
    jstring jSecond = t.text(second);
    return intResult(t.call(natives::kxCatSave(), jlong{7}, jFirst, jSecond));
}

std::string addCatFile(BridgeTest& t, const char* first, const char* second) {
    // The strings are made in statements of their own because C++ leaves the order in which call
    // arguments are evaluated open. Made inside the call, either could become s1 and the expected
    // events would depend on the compiler.
    jstring jFirst = t.text(first);
    jstring jSecond = t.text(second);
    return longResult(t.call(natives::kxCatAddCatFile(), jlong{7}, jFirst, jSecond));
}

// Builds a failing save for one status. 1, -1, 2 and 0x100 all expect 1, so Java gets a plain
// failure mark and not the status. 0x100 has a zero low byte and would pass for success if the
// status were cut to a byte. The lambda copies the status, as it runs after this function has
// returned.
Row saveRowWithStatus(int status) {
    return {"kxCatSave: status " + std::to_string(status) + " gives 1 and its line",
            [status](BridgeTest& t) {
                script("kxCatSave", answer(status));
                return save(t, "a", "b");
            },
            {"GetStringUTFChars s1", "GetStringUTFChars s2", "kxCatSave(0x7, \"a\", \"b\")", kSaveLine,
             "ReleaseStringUTFChars s1", "ReleaseStringUTFChars s2"},
            "1"};
}

// clang-format off
const Row kSetRows[] = {
    {"kxCatFreeHandle: success writes nothing",
     [](BridgeTest& t) {
         // The method returns nothing, so a fixed text fills the result column and only the events
         // tell success from failure.
         t.call(natives::kxCatFreeHandle(), jlong{0x1234});
         return std::string("void");
     },
     {"kxCatFreeHandle(0x1234)"},
     "void"},
    {"kxCatFreeHandle: failure writes its line",
     [](BridgeTest& t) {
         // With no return value to carry it, status 5 shows up only as the line.
         script("kxCatFreeHandle", answer(5));
         t.call(natives::kxCatFreeHandle(), jlong{0x1234});
         return std::string("void");
     },
     {"kxCatFreeHandle(0x1234)", kFreeHandleLine},
     "void"},
    {"kxCatSave: success gives 0 and gives back first then second",
     [](BridgeTest& t) { return save(t, "a", "b"); },
     {"GetStringUTFChars s1", "GetStringUTFChars s2", "kxCatSave(0x7, \"a\", \"b\")", "ReleaseStringUTFChars s1",
      "ReleaseStringUTFChars s2"},
     "0"},
    saveRowWithStatus(1),
    saveRowWithStatus(-1),
    saveRowWithStatus(2),
    saveRowWithStatus(0x100),
    {"kxCatSave: two null texts reach the engine as two nulls",
     [](BridgeTest& t) { return save(t, nullptr, nullptr); },
     {"kxCatSave(0x7, null, null)"},
     "0"},
    {"kxCatSave: a refused first text asks nothing more of the VM",
     [](BridgeTest& t) {
         // A refusal leaves OutOfMemoryError pending, and JNI does not allow GetStringUTFChars in
         // that state, so s2 must not be asked for. The engine is still called, with two nulls.
         t.vm.refuseNth(1);
         return save(t, "a", "b");
     },
     {"GetStringUTFChars s1", "GetStringUTFChars s1 -> refused", "kxCatSave(0x7, null, null)"},
     "0", "OutOfMemoryError"},
    {"kxCatSave: a refused second text still gives back the first",
     [](BridgeTest& t) {
         // ReleaseStringUTFChars is one of the calls JNI permits with an exception pending, so s1
         // can still be given back. s2 was never lent and gets no release.
         t.vm.refuseNth(2);
         return save(t, "a", "b");
     },
     {"GetStringUTFChars s1", "GetStringUTFChars s2", "GetStringUTFChars s2 -> refused",
      "kxCatSave(0x7, \"a\", null)", "ReleaseStringUTFChars s1"},
     "0", "OutOfMemoryError"},
    {"kxCatAddCatFile: gives back second before first",
     [](BridgeTest& t) {
         // The releases run s2, s1 here but s1, s2 in kxCatSave. Moving both methods to one shared
         // release order would break the rows of one of them.
         script("kxCatAddCatFile", answer(0, {Out::handle(0x6000)}));
         return addCatFile(t, "a", "b");
     },
     {"GetStringUTFChars s1", "GetStringUTFChars s2", "kxCatAddCatFile(0x7, \"a\", \"b\", &)",
      "ReleaseStringUTFChars s2", "ReleaseStringUTFChars s1"},
     longResult(0x6000)},
    {"kxCatAddCatFile: failure writes its line and returns what was stored",
     [](BridgeTest& t) {
         script("kxCatAddCatFile", answer(4, {Out::handle(0x6000)}));
         return addCatFile(t, "a", nullptr);
     },
     {"GetStringUTFChars s1", "kxCatAddCatFile(0x7, \"a\", null, &)", kAddCatFileLine, "ReleaseStringUTFChars s1"},
     longResult(0x6000)},
    {"kxCatAddCatFile: failure that stored nothing returns 0",
     [](BridgeTest& t) {
         // A null text takes no number, so "b" is s1 here although it is the second argument.
         script("kxCatAddCatFile", answer(4));
         return addCatFile(t, nullptr, "b");
     },
     {"GetStringUTFChars s1", "kxCatAddCatFile(0x7, null, \"b\", &)", kAddCatFileLine, "ReleaseStringUTFChars s1"},
     "0"},
};
// clang-format on

class SetsAndSaving : public RowTest {};
TEST_P(SetsAndSaving, Row) { check(); }
INSTANTIATE_TEST_SUITE_P(CategorySets, SetsAndSaving, ::testing::ValuesIn(kSetRows), rowName);

// ---- The three questions: the engine's int comes back, all 32 bits -----------------------------

struct Question {
    const char* operation;
    // A plain function pointer: the lambdas below convert to it because they capture nothing. It
    // returns the raw jint so that the test compares numbers and not texts.
    jint (*ask)(BridgeTest&, jlong);
};

// clang-format off
const Question kQuestions[] = {
    {"kxCatIsModified", [](BridgeTest& t, jlong h) { return t.call(natives::kxCatIsModified(), h); }},
    {"kxCatNeedRefresh", [](BridgeTest& t, jlong h) { return t.call(natives::kxCatNeedRefresh(), h); }},
    {"kxCatIsFileReadOnly", [](BridgeTest& t, jlong h) { return t.call(natives::kxCatIsFileReadOnly(), h); }},
};
// clang-format on

class Questions : public BridgeTest {};

// Uses one fixture for all turns, so each turn scripts its own answer and must find just its own
// call in observed(). That single event also shows that a non-zero answer is a value here and
// brings no failure line.
TEST_F(Questions, EngineIntComesBackUnchangedAndSilently) {
    for (const Question& question : kQuestions) {
        // Cut to a byte, 0x100 would come back as 0; cut to 16 bits, 0x12345678 would come back as
        // 0x5678. The last value is the smallest int, written as a subtraction because 0x80000000
        // does not fit in an int.
        for (int answerValue : {0, 1, -7, 0x100, 0x12345678, -0x7fffffff - 1}) {
            SCOPED_TRACE(std::string(question.operation) + " answering " + std::to_string(answerValue));
            script(question.operation, answer(answerValue));
            // The literal is above the largest signed 64-bit value, hence ULL and the cast; as a
            // jlong it is negative.
            const jlong handle = static_cast<jlong>(0xABCD000000000009ULL);
            EXPECT_EQ(question.ask(*this, handle), answerValue);
            EXPECT_EQ(observed(),
                      std::vector<std::string>{std::string(question.operation) + "(" + handleArg(handle) + ")"});
        }
    }
}

// ---- kxCatGetLibName and kxCatGetFilePath -------------------------------------------------------

std::string libName(BridgeTest& t) { return stringResult(t.vm, t.call(natives::kxCatGetLibName(), jlong{9})); }

// The returned jstring has to be read back through the VM. Null becomes null without quotes and an
// empty String becomes two quotes, so rows can tell them apart.
std::string filePath(BridgeTest& t) { return stringResult(t.vm, t.call(natives::kxCatGetFilePath(), jlong{9})); }

// clang-format off
const Row kFileRows[] = {
    {"kxCatGetLibName: success converts the library name",
     [](BridgeTest& t) {
         // Out entries go by position: the path comes first, the name second. This method passes
         // null for the path, so the first entry is left untouched.
         script("kxCatInspectFile", answer(0, {Out::untouched(), Out::text("lib")}));
         return libName(t);
     },
     {"kxCatInspectFile(0x9, null, &)", "NewStringUTF \"lib\""},
     "\"lib\""},
    {"kxCatGetLibName: success with no name gives null without a VM call",
     [](BridgeTest& t) { return libName(t); },
     {"kxCatInspectFile(0x9, null, &)"},
     "null"},
    {"kxCatGetLibName: an empty name gives an empty String",
     [](BridgeTest& t) {
         // An empty name is still a stored pointer, so a String is made; only a missing name, as
         // in the row above, gives null.
         script("kxCatInspectFile", answer(0, {Out::untouched(), Out::text("")}));
         return libName(t);
     },
     {"kxCatInspectFile(0x9, null, &)", "NewStringUTF \"\""},
     "\"\""},
    {"kxCatGetLibName: failure writes its line and gives null even when a name was stored",
     [](BridgeTest& t) {
         // Success is required before the name is looked at, so "lib" never reaches NewStringUTF.
         script("kxCatInspectFile", answer(2, {Out::untouched(), Out::text("lib")}));
         return libName(t);
     },
     {"kxCatInspectFile(0x9, null, &)", kLibNameLine},
     "null"},
    {"kxCatGetLibName: a name the VM cannot make gives null",
     [](BridgeTest& t) {
         // The engine call succeeded, so kLibNameLine is not expected; the pending error alone
         // tells Java what went wrong.
         script("kxCatInspectFile", answer(0, {Out::untouched(), Out::text("lib")}));
         t.vm.refuseNthOf(Request::NewStringUTF, 1);
         return libName(t);
     },
     {"kxCatInspectFile(0x9, null, &)", "NewStringUTF \"lib\"", "NewStringUTF \"lib\" -> refused"},
     "null", "OutOfMemoryError"},
    {"kxCatGetFilePath: success converts the path",
     [](BridgeTest& t) {
         script("kxCatInspectFile", answer(0, {Out::text("/p/q.cat")}));
         return filePath(t);
     },
     {"kxCatInspectFile(0x9, &, null)", "NewStringUTF \"/p/q.cat\""},
     "\"/p/q.cat\""},
    {"kxCatGetFilePath: failure writes its line and still converts the stored path",
     [](BridgeTest& t) {
         // Differs from the library name: a path stored by a failed call is still handed to Java.
         // The line is written first, then the String is made.
         script("kxCatInspectFile", answer(-3, {Out::text("/p/q.cat")}));
         return filePath(t);
     },
     {"kxCatInspectFile(0x9, &, null)", kFilePathLine, "NewStringUTF \"/p/q.cat\""},
     "\"/p/q.cat\""},
    {"kxCatGetFilePath: failure with nothing stored writes its line and gives null",
     [](BridgeTest& t) {
         // The line depends on the status and the String on the stored pointer, two separate
         // checks; here only the first one fires.
         script("kxCatInspectFile", answer(1));
         return filePath(t);
     },
     {"kxCatInspectFile(0x9, &, null)", kFilePathLine},
     "null"},
};
// clang-format on

class FileQuestions : public RowTest {};
TEST_P(FileQuestions, Row) { check(); }
INSTANTIATE_TEST_SUITE_P(CategorySets, FileQuestions, ::testing::ValuesIn(kFileRows), rowName);

}  // namespace
}  // namespace rig
