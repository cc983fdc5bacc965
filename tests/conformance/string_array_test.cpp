// Name lists handed out by the services, turned into String[] results: the order of the VM
// calls, the three lines of the conversion and who frees what. Driven through the list methods
// of HBCatCtx.
#include <cstdlib>
#include <string>
#include <vector>

#include "natives.h"
#include "os.h"
#include "tables.h"

namespace rig {
namespace {

using natives::HBCatCtx::cHBCatGetLibCats;
using natives::HBCatCtx::cHBCatGetRoLibCatList;
using natives::HBCatCtx::cHBInitPIWithNamespace;

// Handle 7 is the 0x7 in the expected hbCatGetLibCats event. The service answer has to be scripted
// before this runs, because the call is made here and its result rendered straight away.
std::string libCats(BridgeTest& t) { return arrayResult(t.vm, t.call(cHBCatGetLibCats(), jlong{7})); }

// The string class is c1; the empty initial string is the first String the library makes.
const std::vector<std::string> kArrayStart = {"hbCatGetLibCats(0x7, &)", "FindClass \"java/lang/String\"",
                                              "NewStringUTF \"\""};

// Builds the expected events of a row that gets as far as making the empty string. Since that
// string is s1, the first name in a row is s2 and the second s3. The shared prefix is copied, so
// rows can't affect one another.
std::vector<std::string> startThen(std::initializer_list<std::string> rest) {
    std::vector<std::string> all = kArrayStart;
    all.insert(all.end(), rest);
    return all;
}

// clang-format off
const Row kStringArrayRows[] = {
    {"cHBCatGetLibCats: names become Strings in list order: class, empty string, array, then one string and store each",
     [](BridgeTest& t) {
         script("hbCatGetLibCats", answer(1, {Out::names({"x", "y"})}));
         return libCats(t);
     },
     startThen({"NewObjectArray 2 c1 s1", "NewStringUTF \"x\"", "SetObjectArrayElement a1 0 s2",
                "NewStringUTF \"y\"", "SetObjectArrayElement a1 1 s3", "free <list>"}),
     "[\"x\", \"y\"]"},
    {"cHBCatGetLibCats: empty list gives an empty array, not null",
     [](BridgeTest& t) {
         // A list with no names still goes through the class lookup and the empty string, and it
         // is still freed.
         script("hbCatGetLibCats", answer(1, {Out::names({})}));
         return libCats(t);
     },
     startThen({"NewObjectArray 0 c1 s1", "free <list>"}),
     "[]"},
    {"cHBCatGetLibCats: entries after the terminator are not read",
     [](BridgeTest& t) {
         // The null entry is the terminator: of the three entries scripted only "x" counts, so the
         // array is asked for with length 1 and "after" never reaches NewStringUTF.
         script("hbCatGetLibCats", answer(1, {Out::names({"x", nullptr, "after"})}));
         return libCats(t);
     },
     startThen({"NewObjectArray 1 c1 s1", "NewStringUTF \"x\"", "SetObjectArrayElement a1 0 s2", "free <list>"}),
     "[\"x\"]"},
    {"cHBCatGetLibCats: service text comes back byte for byte",
     [](BridgeTest& t) {
         // Neither the two-byte nor the three-byte sequences are valid standard UTF-8, so a
         // conversion that validated or re-encoded the text would change them and fail the row.
         script("hbCatGetLibCats", answer(1, {Out::names({"\xc0\x80\xed\xa0\xbd\xed\xb8\x80"})}));
         return libCats(t);
     },
     startThen({"NewObjectArray 1 c1 s1", "NewStringUTF \"\\xc0\\x80\\xed\\xa0\\xbd\\xed\\xb8\\x80\"",
                "SetObjectArrayElement a1 0 s2", "free <list>"}),
     "[\"\\xc0\\x80\\xed\\xa0\\xbd\\xed\\xb8\\x80\"]"},
    {"cHBCatGetLibCats: success with a null list gives null and frees null",
     [](BridgeTest& t) {
         // Unlike the empty list, a null pointer makes no VM call at all, yet it is still handed
         // to free.
         script("hbCatGetLibCats", answer(1, {Out::nullPointer()}));
         return libCats(t);
     },
     {"hbCatGetLibCats(0x7, &)", "free null"},
     "null"},
    {"cHBCatGetLibCats: failure gives null and frees nothing",
     [](BridgeTest& t) {
         // A list is supplied despite the 0, so the missing free event shows that the output is
         // left alone on failure.
         script("hbCatGetLibCats", answer(0, {Out::names({"x"})}));
         return libCats(t);
     },
     {"hbCatGetLibCats(0x7, &)"},
     "null"},
    {"cHBCatGetLibCats: one-byte truth 0x100 reads as failure",
     [](BridgeTest& t) {
         // Only the low byte of the answer counts here: 0x100 is nonzero as an int, but its low
         // byte is 0.
         script("hbCatGetLibCats", answer(0x100, {Out::names({"x"})}));
         return libCats(t);
     },
     {"hbCatGetLibCats(0x7, &)"},
     "null"},
    {"cHBCatGetLibCats: one-byte truth 0x101 reads as success",
     [](BridgeTest& t) {
         // The counterpart of the row above: the low byte of 0x101 is 1, so the list is converted
         // and freed.
         script("hbCatGetLibCats", answer(0x101, {Out::names({})}));
         return libCats(t);
     },
     startThen({"NewObjectArray 0 c1 s1", "free <list>"}),
     "[]"},
    {"cHBCatGetRoLibCatList: 32-bit truth of the read-only list, 0x100 is success",
     [](BridgeTest& t) {
         // The same 0x100 that fails for hbCatGetLibCats succeeds here, because all 32 bits are
         // tested. The two methods can't share one narrowed check.
         script("hbCatGetRoLibCatList", answer(0x100, {Out::names({})}));
         return arrayResult(t.vm, t.call(cHBCatGetRoLibCatList()));
     },
     {"hbCatGetRoLibCatList(&)", "FindClass \"java/lang/String\"", "NewStringUTF \"\"", "NewObjectArray 0 c1 s1",
      "free <list>"},
     "[]"},
    {"cHBCatGetLibCats: refused class lookup: its line, flushed before the list is freed, and null",
     [](BridgeTest& t) {
         script("hbCatGetLibCats", answer(1, {Out::names({"x"})}));
         // A refused call leaves two events, the request and its refusal. The list is freed even
         // though an exception is then pending.
         t.vm.refuseNthOf(Request::FindClass, 1);
         return libCats(t);
     },
     {"hbCatGetLibCats(0x7, &)", "FindClass \"java/lang/String\"", "FindClass \"java/lang/String\" -> refused",
      line("sMkJavaStringArray FindClass(String) returns NULL\n"), "free <list>"},
     "null", "NoClassDefFoundError"},
    {"cHBCatGetLibCats: refused empty string: its line and null",
     [](BridgeTest& t) {
         script("hbCatGetLibCats", answer(1, {Out::names({"x"})}));
         // The first NewStringUTF is the one for the empty string, so the refusal comes before any
         // array is requested.
         t.vm.refuseNthOf(Request::NewStringUTF, 1);
         return libCats(t);
     },
     startThen({"NewStringUTF \"\" -> refused", line("sMkJavaStringArray NewStingUTF(\"\") returns NULL\n"),
                "free <list>"}),
     "null", "OutOfMemoryError"},
    {"cHBCatGetLibCats: refused array: its line and null",
     [](BridgeTest& t) {
         script("hbCatGetLibCats", answer(1, {Out::names({"x"})}));
         // With no array to store into, "x" is never turned into a String.
         t.vm.refuseNthOf(Request::NewObjectArray, 1);
         return libCats(t);
     },
     startThen({"NewObjectArray 1 c1 s1", "NewObjectArray 1 c1 s1 -> refused",
                line("sMkJavaStringArray NewObjectArray returns NULL\n"), "free <list>"}),
     "null", "OutOfMemoryError"},
    {"cHBCatGetLibCats: refused element string ends the filling with no further VM call and no line",
     [](BridgeTest& t) {
         script("hbCatGetLibCats", answer(1, {Out::names({"x", "y", "z"})}));
         // Counting the empty string, the third NewStringUTF is the one for "y"; "z" is never
         // tried.
         t.vm.refuseNthOf(Request::NewStringUTF, 3);
         // Only null or not null is reported. The array comes back partly filled: element 0 is
         // stored, while 1 and 2 keep the initial element it was created with.
         return std::string(t.call(cHBCatGetLibCats(), jlong{7}) == nullptr ? "null" : "array");
     },
     startThen({"NewObjectArray 3 c1 s1", "NewStringUTF \"x\"", "SetObjectArrayElement a1 0 s2",
                "NewStringUTF \"y\"", "NewStringUTF \"y\" -> refused", "free <list>"}),
     "array", "OutOfMemoryError"},
};
// clang-format on

class StringArrays : public RowTest {};
TEST_P(StringArrays, Row) { check(); }
INSTANTIATE_TEST_SUITE_P(Bridge, StringArrays, ::testing::ValuesIn(kStringArrayRows), rowName);

class LongNameLists : public BridgeTest {};

TEST_F(LongNameLists, LocalReferencesStayBounded) {
    std::vector<std::string> names;
    // Enough names that keeping one reference per element would push the peak far past the limit
    // checked below.
    for (int i = 0; i < 100000; ++i) names.push_back("n" + std::to_string(i));
    script("hbCatGetLibCats", answer(1, {Out::names(names)}));
    jobjectArray array = call(cHBCatGetLibCats(), jlong{7});
    ASSERT_NE(array, nullptr);
    const auto elements = vm.elementsOf(array);
    // The sizes must match before front() and back() are read, since both are undefined on an
    // empty vector.
    ASSERT_EQ(elements.size(), names.size());
    EXPECT_EQ(elements.front(), names.front());
    EXPECT_EQ(elements.back(), names.back());
    // The array itself stays; each element is given up once stored.
    EXPECT_LE(vm.peakLocalRefs(), 5);
    // The list has to outlive the last name read from it, so its release is the final event.
    EXPECT_EQ(events().back(), "free <list>");
}

// The rig tells a line left in the buffer from a flushed one.
class UnflushedLine : public BridgeTest {};

TEST_F(UnflushedLine, MissingProgramPathLineIsWrittenWithoutFlush) {
    const char* saved = std::getenv("ZNT_JAVA_APP_ARG_ZERO");
    // Copied before the variable is changed, because a change to the environment may invalidate
    // the pointer getenv returned.
    const std::string savedValue = saved == nullptr ? "" : saved;
    os::setEnvironmentVariable("ZNT_JAVA_APP_ARG_ZERO", nullptr);
    // A non-fatal check, so that a wrong result still reaches the line that restores the variable
    // for later tests.
    EXPECT_EQ(call(cHBInitPIWithNamespace(), vm.string("ns")), JNI_FALSE);
    // Passing null again when the variable was unset keeps that case apart from one where it was
    // set but empty.
    os::setEnvironmentVariable("ZNT_JAVA_APP_ARG_ZERO", saved == nullptr ? nullptr : savedValue.c_str());
    EXPECT_EQ(observed(),
              std::vector<std::string>{
                  "stderr unflushed " +
                  quoted("Java_COM_quorvel_ryl_HBCatCtx_cHBInitPIWithNamespace: Can't figure out program path\n")});
}

}  // namespace
}  // namespace rig
