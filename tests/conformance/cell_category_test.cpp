// HBCat: one cell-library category opened, saved, removed and closed, its items, its name, the
// membership question, and its member categories and member cells picked out of its member list.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cell_library.h"
#include "tables.h"

namespace rig {
namespace {

using namespace natives;

// A handle whose high 32 bits must never reach a service.
const jlong kWideHandle = static_cast<jlong>(0x1234567800000009ULL);

// ---- cHBCatOpenEx ---------------------------------------------------------------------------------

std::string openEx(BridgeTest& t, const char* first, const char* second) {
    jstring jFirst = t.text(first);  // made in parameter order, so that the first is s1
    jstring jSecond = t.text(second);
    // The int is negative so that a lost sign would show in the expected call, which ends in -5.
    return longResult(t.call(hbCat::cHBCatOpenEx(), kWideHandle, jFirst, jSecond, jint{-5}));
}

// The opening of the expected service call; each row adds its two texts and the closing -5.
const std::string kOpenCall = "hbCatOpenEx(" + handleArg(kWideHandle) + ", ";

// clang-format off
const Row kOpenRows[] = {
    {"cHBCatOpenEx: null first text is refused without a call",
     [](BridgeTest& t) {
         // An answer is scripted although no call is expected: if one slipped through, the result
         // would be 0x5000 and not 0.
         script("hbCatOpenEx", answer(0x5000));
         return openEx(t, nullptr, "b");
     },
     {},
     "0"},
    {"cHBCatOpenEx: null second text is refused without a call or a look at the first",
     [](BridgeTest& t) {
         // Both texts are checked for null before either is borrowed; a check made text by text
         // would leave events for s1 here.
         script("hbCatOpenEx", answer(0x5000));
         return openEx(t, "a", nullptr);
     },
     {},
     "0"},
    {"cHBCatOpenEx: both texts copied and given back at once, freed in order, the int unchanged, the category sign-extended",
     [](BridgeTest& t) {
         // Bit 31 of 0x80001000 is set, so widening with the sign gives 0xFFFFFFFF80001000 and
         // widening without it 0x80001000. A smaller answer such as 0x5000 comes out the same both
         // ways and could not show the difference. The texts are already back with the VM when the
         // service runs, so it works on the copies, which may be freed only after the call.
         script("hbCatOpenEx", answer(0x80001000));
         return openEx(t, "a", "b");
     },
     {"GetStringUTFChars s1", "strdup \"a\"", "ReleaseStringUTFChars s1", "GetStringUTFChars s2", "strdup \"b\"",
      "ReleaseStringUTFChars s2", kOpenCall + "\"a\", \"b\", -5)", "free \"a\"", "free \"b\""},
     longResult(signExtended(0x80001000))},
    {"cHBCatOpenEx: failed copy of the first text reaches the service as null",
     [](BridgeTest& t) {
         script("hbCatOpenEx", answer(0x5000));
         // A failed strdup raises no Java exception, so the method carries on with the second
         // text. There is no copy of "a", hence no free for it.
         failStrdupNumber(1);
         return openEx(t, "a", "b");
     },
     {"GetStringUTFChars s1", "strdup \"a\" -> refused", "ReleaseStringUTFChars s1", "GetStringUTFChars s2",
      "strdup \"b\"", "ReleaseStringUTFChars s2", kOpenCall + "null, \"b\", -5)", "free \"b\""},
     longResult(0x5000)},
    {"cHBCatOpenEx: refused first text: no second asked for, the service gets two nulls",
     [](BridgeTest& t) {
         // Unlike a failed copy, a refusal by the VM leaves an exception pending, so the second
         // text must not be asked for. Nothing was borrowed or copied, so the call is the last
         // event.
         t.vm.refuseNthOf(Request::GetStringUTFChars, 1);
         return openEx(t, "a", "b");
     },
     {"GetStringUTFChars s1", "GetStringUTFChars s1 -> refused", kOpenCall + "null, null, -5)"},
     "0", "OutOfMemoryError"},
};
// clang-format on

class OpenCategory : public RowTest {};
TEST_P(OpenCategory, Row) { check(); }
INSTANTIATE_TEST_SUITE_P(CellCategory, OpenCategory, ::testing::ValuesIn(kOpenRows), rowName);

// ---- cHBCatSave, cHBCatRemove, cHBCatClose: the handle passed on, the answer's low byte ------------

struct SingleCall {
    std::string method;
    // The service's name for the call, used to script the answer and to spell the expected event;
    // method only goes into row titles.
    std::string operation;
    std::function<jboolean(BridgeTest&, jlong)> call;
};

// clang-format off
const SingleCall kSingleCalls[] = {
    {"cHBCatSave", "hbCatSave", [](BridgeTest& t, jlong h) { return t.call(hbCat::cHBCatSave(), h); }},
    {"cHBCatRemove", "hbCatRemove", [](BridgeTest& t, jlong h) { return t.call(hbCat::cHBCatRemove(), h); }},
    {"cHBCatClose", "hbCatClose", [](BridgeTest& t, jlong h) { return t.call(hbCat::cHBCatClose(), h); }},
};
// clang-format on

std::vector<Row> singleCallRows() {
    std::vector<Row> rows;
    for (const SingleCall& c : kSingleCalls) {
        // Makes the body of a row from a handle and an answer. The inner lambda holds copies,
        // because the parameters are gone by the time the row runs.
        auto run = [c](jlong handle, std::int64_t answerValue) {
            return [c, handle, answerValue](BridgeTest& t) {
                // Scripting belongs inside the inner lambda: the rows are built before the tests
                // run, and the answer has to be set in the test that uses it.
                script(c.operation, answer(answerValue));
                return booleanResult(c.call(t, handle));
            };
        };
        const std::string wideCall = c.operation + "(" + handleArg(kWideHandle) + ")";
        // The service answers 1 so that a method which turned handle 0 away would return 0 and
        // fail the row.
        rows.push_back({c.method + ": handle 0 is passed on, not refused", run(0, 1), {c.operation + "(0x0)"}, "1"});
        // A false answer is not reported as a line; the return value is all that Java gets, so the
        // call is the only event.
        rows.push_back({c.method + ": failure gives false with no line", run(kWideHandle, 0), {wideCall}, "0"});
        rows.push_back(
            {c.method + ": the answer's low byte, 0x100 is false", run(kWideHandle, 0x100), {wideCall}, "0"});
        // jboolean is an unsigned byte, so 0x102 is cut to 0x02 and 0x100 to 0x00. Expecting 2
        // also rules out a method that turns every non-zero answer into 1.
        rows.push_back(
            {c.method + ": the answer's low byte unchanged, 0x102 is 2", run(kWideHandle, 0x102), {wideCall}, "2"});
    }
    return rows;
}

// Empty on purpose: GoogleTest uses the class name as the suite name and ties the table to it, so
// each table has a class of its own.
class SaveRemoveClose : public RowTest {};
TEST_P(SaveRemoveClose, Row) { check(); }
INSTANTIATE_TEST_SUITE_P(CellCategory, SaveRemoveClose, ::testing::ValuesIn(singleCallRows()), rowName);

// ---- cHBCatAddItem and cHBCatSubItem --------------------------------------------------------------

struct ItemMethod {
    std::string method;
    std::string operation;
    std::string tail;  // what follows the item in the service call
    std::function<jboolean(BridgeTest&, jstring)> call;
};

// clang-format off
const ItemMethod kItemMethods[] = {
    {"cHBCatAddItem", "hbCatAddItem", ", -3)", [](BridgeTest& t, jstring item) { return t.call(hbCat::cHBCatAddItem(), jlong{7}, item, jint{-3}); }},
    {"cHBCatSubItem", "hbCatSubItem", ")", [](BridgeTest& t, jstring item) { return t.call(hbCat::cHBCatSubItem(), jlong{7}, item); }},
};
// clang-format on

std::vector<Row> itemRows() {
    std::vector<Row> rows;
    for (const ItemMethod& m : kItemMethods) {
        // Same scheme as in singleCallRows, with the item text as the parameter. The Java string
        // is made when the row runs, since it needs that test's VM.
        auto run = [m](const char* item, std::int64_t answerValue) {
            return [m, item, answerValue](BridgeTest& t) {
                script(m.operation, answer(answerValue));
                return booleanResult(m.call(t, t.text(item)));
            };
        };
        // Gives hbCatAddItem(0x7, "it", -3) for one method and hbCatSubItem(0x7, "it") for the
        // other. The tail brings the closing parenthesis, so nothing may follow it.
        const std::string callWith = m.operation + "(0x7, \"it\"" + m.tail;
        // The scripted 1 would show up as the result if the null item reached the service.
        rows.push_back({m.method + ": null item is refused without a call", run(nullptr, 1), {}, "0"});
        rows.push_back({m.method + ": item copied and given back at once, copy freed after the call",
                        run("it", 1),
                        {"GetStringUTFChars s1", "strdup \"it\"", "ReleaseStringUTFChars s1", callWith, "free \"it\""},
                        "1"});
        // The events match the row above: the copy is freed whatever the service answers.
        rows.push_back({m.method + ": one-byte truth value, 0x100 is false",
                        run("it", 0x100),
                        {"GetStringUTFChars s1", "strdup \"it\"", "ReleaseStringUTFChars s1", callWith, "free \"it\""},
                        "0"});
        rows.push_back({m.method + ": failed copy reaches the service as null",
                        [run](BridgeTest& t) {
                            // The failure is armed while the row runs, just before the call. run
                            // only returns a function, which the next line invokes at once with t.
                            failStrdupNumber(1);
                            return run("it", 1)(t);
                        },
                        {"GetStringUTFChars s1", "strdup \"it\" -> refused", "ReleaseStringUTFChars s1",
                         m.operation + "(0x7, null" + m.tail},
                        "1"});
        rows.push_back(
            {m.method + ": item the VM will not lend reaches the service as null",
             [run](BridgeTest& t) {
                 // The item itself is not null, only the borrowed text is, so the refusal for null
                 // items does not apply and the service is called with null. The early exit looks
                 // at the jstring, not at the copy.
                 t.vm.refuseNthOf(Request::GetStringUTFChars, 1);
                 return run("it", 0)(t);
             },
             {"GetStringUTFChars s1", "GetStringUTFChars s1 -> refused", m.operation + "(0x7, null" + m.tail},
             "0",
             "OutOfMemoryError"});
    }
    return rows;
}

class Items : public RowTest {};
TEST_P(Items, Row) { check(); }
INSTANTIATE_TEST_SUITE_P(CellCategory, Items, ::testing::ValuesIn(itemRows()), rowName);

// ---- cHBCatGetCatName and cHBCatIsObjInCat --------------------------------------------------------

// A service text as a result: script-owned bytes, so that freeing them would show.
Reply textAnswer(const std::string& bytes) {
    // The service's text result is scripted as a number, so the pointer goes through uintptr_t to
    // a 64-bit integer. It points at the kept text and not into the argument, which may be a
    // temporary that ends with the calling statement.
    return answer(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(keepText(bytes))));
}

std::string catName(BridgeTest& t, jlong category) {
    return stringResult(t.vm, t.call(hbCat::cHBCatGetCatName(), category));
}

std::string isObjInCat(BridgeTest& t, const char* object) {
    // The object text comes before the category here, the other way round from cHBCatAddItem, and
    // the answer is read as an int.
    return intResult(t.call(hbCat::cHBCatIsObjInCat(), t.text(object), kWideHandle));
}

const std::string kIsObjInCatCall = "hbCatIsObjInCat(\"obj\", " + handleArg(kWideHandle) + ")";
// Shared by the four rows from isObjInCatRow, which differ only in the answer; the copy is made
// and freed the same way for each.
const std::vector<std::string> kIsObjInCatEvents = {"GetStringUTFChars s1", "strdup \"obj\"",
                                                    "ReleaseStringUTFChars s1", kIsObjInCatCall, "free \"obj\""};

// Builds one row for an answer that must come through whole. Cut to a byte like the answer of
// cHBCatSave, 0x100 would be 0; made into a truth value, 7 would be 1.
Row isObjInCatRow(std::int32_t serviceAnswer) {
    return {"cHBCatIsObjInCat: membership answer " + std::to_string(serviceAnswer) + " reaches Java unchanged",
            [serviceAnswer](BridgeTest& t) {
                script("hbCatIsObjInCat", answer(serviceAnswer));
                return isObjInCat(t, "obj");
            },
            kIsObjInCatEvents, std::to_string(serviceAnswer)};
}

// clang-format off
const Row kNameAndMembershipRows[] = {
    {"cHBCatGetCatName: no name from the service gives null with no VM call",
     [](BridgeTest& t) { return catName(t, 0); },
     {"hbCatGetCatName(0x0)"},
     "null"},
    {"cHBCatGetCatName: the service's name becomes a new String, byte for byte",
     [](BridgeTest& t) {
         // C0 80 is how JNI's modified UTF-8 writes the character U+0000, so the name has no zero
         // byte in its middle. The t ends the \x80 escape because it is no hex digit; a letter
         // from a to f would be drawn into it. No free follows the call, as the text stays with
         // the service.
         script("hbCatGetCatName", textAnswer("c\xc0\x80t"));
         return catName(t, kWideHandle);
     },
     {"hbCatGetCatName(" + handleArg(kWideHandle) + ")", "NewStringUTF \"c\\xc0\\x80t\""},
     "\"c\\xc0\\x80t\""},
    {"cHBCatGetCatName: a name the VM will not make gives null",
     [](BridgeTest& t) {
         script("hbCatGetCatName", textAnswer("cat"));
         t.vm.refuseNthOf(Request::NewStringUTF, 1);
         return catName(t, 7);
     },
     {"hbCatGetCatName(0x7)", "NewStringUTF \"cat\"", "NewStringUTF \"cat\" -> refused"},
     "null", "OutOfMemoryError"},
    {"cHBCatIsObjInCat: null object text is refused without a call",
     [](BridgeTest& t) {
         script("hbCatIsObjInCat", answer(7));
         return isObjInCat(t, nullptr);
     },
     {},
     "0"},
    isObjInCatRow(7),
    isObjInCatRow(-1),
    isObjInCatRow(0x100),
    isObjInCatRow(0),
    {"cHBCatIsObjInCat: failed copy of the object text reaches the service as null",
     [](BridgeTest& t) {
         // The method does not treat a failed copy as an error of its own: the service's 1 is
         // returned and no exception is expected.
         script("hbCatIsObjInCat", answer(1));
         failStrdupNumber(1);
         return isObjInCat(t, "obj");
     },
     {"GetStringUTFChars s1", "strdup \"obj\" -> refused", "ReleaseStringUTFChars s1",
      "hbCatIsObjInCat(null, " + handleArg(kWideHandle) + ")"},
     "1"},
};
// clang-format on

class NameAndMembership : public RowTest {};
TEST_P(NameAndMembership, Row) { check(); }
INSTANTIATE_TEST_SUITE_P(CellCategory, NameAndMembership, ::testing::ValuesIn(kNameAndMembershipRows), rowName);

// ---- cHBCatGetCats and cHBCatGetCells: members of one kind picked out of the member list ----------

struct MemberMethod {
    std::string name;
    // The kind the method keeps, 2 for cHBCatGetCats and 1 for cHBCatGetCells. It also selects the
    // expected names through picked.
    std::int32_t kind;
    std::function<jobjectArray(BridgeTest&, jlong)> call;
};

// clang-format off
const MemberMethod kMemberMethods[] = {
    {"cHBCatGetCats", 2, [](BridgeTest& t, jlong h) { return t.call(hbCat::cHBCatGetCats(), h); }},
    {"cHBCatGetCells", 1, [](BridgeTest& t, jlong h) { return t.call(hbCat::cHBCatGetCells(), h); }},
};
// clang-format on

// A mix of kinds: only a whole 32-bit compare picks the right ones, duplicates and order stay,
// and what lies after the first null name must never be read.
std::vector<Member> mixedMembers() {
    // For kind 2, a compare of low bytes would also take 0x102, 0x10002 and 0x7FFFFF02, and one of
    // low halves would take 0x10002. For kind 1, 0x101 plays the same part, and -2 catches a
    // compare that drops the sign. The null name has kind 1, so a matching kind does not save it
    // from ending the list.
    return {{1, "c1"},
            {2, "k1"},
            {3, "three"},
            {0, "zero"},
            {0x102, "k-low-byte"},
            {0x10002, "k-low-half"},
            {0x7FFFFF02, "k-wide"},
            {0x101, "c-low-byte"},
            {-2, "minus-two"},
            {2, "k2"},
            {1, "c2"},
            {2, "k1"},
            {1, "c1"},
            {1, nullptr},
            {2, "after"},
            {1, "after"}};
}

// The expected picks from mixedMembers, to be changed together with it. Both kinds give three
// names, which lets rows for either method use mallocOf(3).
std::vector<std::string> picked(std::int32_t kind) {
    return kind == 2 ? std::vector<std::string>{"k1", "k2", "k1"} : std::vector<std::string>{"c1", "c2", "c1"};
}

// The member list is made during the row, as scripted texts live only until the next reset.
Out membersOut(const std::vector<Member>& members) {
    Out out = Out::members({});
    out.listMembers.clear();
    // A null name is stored as a null pointer, since that is what ends the list; other names go
    // through keepText, so the row does not depend on the caller's strings.
    for (const Member& member : members)
        out.listMembers.push_back({member.kind, member.name ? keepText(member.name) : nullptr});
    return out;
}

// One pointer for each picked name and one extra. With 8-byte pointers, the three picks out of the
// 16 entries of mixedMembers give (3 + 1) * 8 = 32, and no picks still ask for 8. The size shows
// that the method knows its number of matches before it allocates.
std::string mallocOf(std::size_t names) { return "malloc " + std::to_string((names + 1) * sizeof(void*)); }

std::vector<Row> memberRows() {
    std::vector<Row> rows;
    const std::string call = "hbCatGetCatMembers(" + handleArg(kWideHandle) + ", &)";
    for (const MemberMethod& m : kMemberMethods) {
        // Scripts the member list (or a null one), then applies the row's own refusals.
        auto run = [m](std::int64_t truth, std::optional<std::vector<Member>> members,
                       std::function<void(BridgeTest&)> refusals = nullptr) {
            return [m, truth, members, refusals](BridgeTest& t) {
                // No value scripts a null list pointer, while an empty vector scripts a list
                // without members. The two must stay apart, because the first gives null and the
                // second an empty array.
                script("hbCatGetCatMembers", answer(truth, {members ? membersOut(*members) : Out::nullPointer()}));
                // The default nullptr makes an empty std::function, which tests false; calling it
                // would throw.
                if (refusals) refusals(t);
                return arrayResult(t.vm, m.call(t, kWideHandle));
            };
        };
        // The full run of events for a successful conversion. Both frees come last because the
        // names are read from the list while the Strings are made. Taking call by reference is
        // enough here, as this lambda is used only while the rows are built.
        auto converted = [&call](const std::vector<std::string>& names) {
            return joined({{call, mallocOf(names.size()) + " -> <block1>"},
                           stringArrayEvents(names),
                           {"free <block1>", "free <members>"}});
        };
        const std::vector<std::string> mine = picked(m.kind);
        const std::vector<Member> onlyCells = {{1, "a"}, {1, "b"}};
        // A list of cells is a plain success for cHBCatGetCells, but for cHBCatGetCats nothing
        // matches and the result is an empty array.
        const std::vector<std::string> fromOnlyCells =
            m.kind == 1 ? std::vector<std::string>{"a", "b"} : std::vector<std::string>{};
        // Fits rows whose list has one member of the wanted kind, hence mallocOf(1). Such a row
        // needs another size here if it gets more members.
        const std::vector<std::string> conversionStart = {call, mallocOf(1) + " -> <block1>",
                                                          "FindClass \"java/lang/String\""};

        rows.push_back(
            {m.name + ": whole 32-bit kind, duplicates and order kept, nothing read after the first null name",
             run(1, mixedMembers()), converted(mine), arrayOf(mine)});
        rows.push_back({m.name + ": empty member list gives an empty array, not null", run(1, std::vector<Member>{}),
                        converted({}), "[]"});
        rows.push_back(
            {m.name + ": a list of cells only", run(1, onlyCells), converted(fromOnlyCells), arrayOf(fromOnlyCells)});
        // The list is scripted although the call fails, to show that the answer alone decides: the
        // out pointer is neither converted nor freed.
        rows.push_back({m.name + ": failure gives null and frees nothing", run(0, mixedMembers()), {call}, "null"});
        rows.push_back(
            {m.name + ": one-byte truth value, 0x100 is failure", run(0x100, mixedMembers()), {call}, "null"});
        rows.push_back({m.name + ": success with a null member list gives null and frees nothing",
                        run(1, std::nullopt),
                        {call},
                        "null"});
        // A failed malloc is no Java error, so null is returned with no exception pending. The
        // list already belongs to the method at this point and still has to be freed.
        rows.push_back({m.name + ": temporary array not had: null, the member list freed, no line",
                        run(1, mixedMembers(), [](BridgeTest&) { failMallocNumber(1); }),
                        {call, mallocOf(3) + " -> refused", "free <members>"},
                        "null"});
        rows.push_back(
            {m.name + ": refused class lookup: its line, then the temporary array and the member list freed",
             run(1, {{{m.kind, "x"}}}, [](BridgeTest& t) { t.vm.refuseNthOf(Request::FindClass, 1); }),
             joined({conversionStart,
                     {"FindClass \"java/lang/String\" -> refused",
                      line("sMkJavaStringArray FindClass(String) returns NULL\n"), "free <block1>", "free <members>"}}),
             "null", "NoClassDefFoundError"});
        // The first NewStringUTF is the empty string, made ahead of the element Strings because
        // the new array is filled with it.
        rows.push_back(
            {m.name + ": refused empty string: its line, then both freed",
             run(1, {{{m.kind, "x"}}}, [](BridgeTest& t) { t.vm.refuseNthOf(Request::NewStringUTF, 1); }),
             joined({conversionStart,
                     {"NewStringUTF \"\"", "NewStringUTF \"\" -> refused",
                      line("sMkJavaStringArray NewStingUTF(\"\") returns NULL\n"), "free <block1>", "free <members>"}}),
             "null", "OutOfMemoryError"});
        // The event reads as length 1, class c1 and first filling s1, the empty string. It is the
        // last VM request before any element is stored.
        rows.push_back(
            {m.name + ": refused array: its line, then both freed",
             run(1, {{{m.kind, "x"}}}, [](BridgeTest& t) { t.vm.refuseNthOf(Request::NewObjectArray, 1); }),
             joined({conversionStart,
                     {"NewStringUTF \"\"", "NewObjectArray 1 c1 s1", "NewObjectArray 1 c1 s1 -> refused",
                      line("sMkJavaStringArray NewObjectArray returns NULL\n"), "free <block1>", "free <members>"}}),
             "null", "OutOfMemoryError"});
        // The third NewStringUTF is "y", after the empty string and "x". Filling stops there:
        // element 0 is "x", elements 1 and 2 keep the empty string the array was created with, and
        // "z" is never tried. The array is returned and not null, with the error pending.
        rows.push_back({m.name + ": refused element string ends the filling, the rest stay empty, no line",
                        run(1, {{{m.kind, "x"}, {m.kind, "y"}, {m.kind, "z"}}},
                            [](BridgeTest& t) { t.vm.refuseNthOf(Request::NewStringUTF, 3); }),
                        {call, mallocOf(3) + " -> <block1>", "FindClass \"java/lang/String\"", "NewStringUTF \"\"",
                         "NewObjectArray 3 c1 s1", "NewStringUTF \"x\"", "SetObjectArrayElement a1 0 s2",
                         "NewStringUTF \"y\"", "NewStringUTF \"y\" -> refused", "free <block1>", "free <members>"},
                        "[\"x\", \"\", \"\"]",
                        "OutOfMemoryError"});
    }
    return rows;
}

class Members : public RowTest {};
TEST_P(Members, Row) { check(); }
INSTANTIATE_TEST_SUITE_P(CellCategory, Members, ::testing::ValuesIn(memberRows()), rowName);

// Up to 13 names the String of each element is kept until the call returns (with the class, the
// empty string and the array, 16 local references: what every native call may make); past that,
// the empty string and each element's String are given up once stored. The count that decides
// is that of the names picked, not that of the member list.
struct ElementReferences {
    std::string name;
    // The number of names picked. The test puts a member of kind 2 before each cell, so the list
    // is twice as long: 13 cells make 26 members.
    int cells;
    // Whether local references are expected to be given up. 3 + 13 is 16 and still fits; 3 + 14
    // would be 17.
    bool dropped;
};

// clang-format off
const ElementReferences kElementReferences[] = {
    {"13 cells among 26 members: every String is kept", 13, false},
    {"14 cells: each String is given up once stored", 14, true},
};
// clang-format on

class MemberStrings : public BridgeTest {};

// Looks at where DeleteLocalRef stands among the events instead of comparing the whole list. It
// checks the references three ways: by the event right after each store, by the number of
// deletions, and by the peak the VM saw.
TEST_F(MemberStrings, ElementStringsAreKeptWithinTheGuaranteedReferencesAndDroppedPastThem) {
    for (const ElementReferences& row : kElementReferences) {
        SCOPED_TRACE(row.name);
        // Each turn needs events and a reference peak of its own. It must come before membersOut,
        // since a reset also drops the kept texts.
        reset();
        std::vector<Member> members;
        std::vector<std::string> names;
        // All names are in place before the next loop takes their c_str(). Adding one later could
        // move the strings and leave earlier pointers dangling.
        for (int i = 0; i < row.cells; ++i) names.push_back("c" + std::to_string(i));
        for (const std::string& name : names) {
            // The extra member makes the two counts differ: a method that went by the list would
            // see 26 members in the first row and drop references it should keep.
            members.push_back({2, "k"});
            members.push_back({1, name.c_str()});
        }
        script("hbCatGetCatMembers", answer(1, {membersOut(members)}));
        jobjectArray array = call(hbCat::cHBCatGetCells(), jlong{7});
        // Ends the test on null, because the next line reads the array's elements.
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(vm.elementsOf(array).size(), names.size());

        const std::vector<std::string>& all = allEvents();
        int stored = 0;
        int deleted = 0;
        for (std::size_t i = 0; i < all.size(); ++i) {
            // rfind with position 0 can match only at the start, so this is a test for a prefix.
            if (all[i].rfind("DeleteLocalRef ", 0) == 0) ++deleted;
            if (all[i].rfind("NewObjectArray ", 0) == 0 && row.dropped) {
                // The last word of the event is the filling: "NewObjectArray 14 c1 s1" gives s1.
                // The array refers to the string by then, so the local reference is no longer
                // needed.
                const std::string empty = all[i].substr(all[i].rfind(' ') + 1);
                // Guards the read of the next event in case this one is the last.
                ASSERT_LT(i + 1, all.size());
                EXPECT_EQ(all[i + 1], "DeleteLocalRef " + empty) << "the empty string, once the array holds it";
            }
            if (all[i].rfind("SetObjectArrayElement ", 0) != 0) continue;
            ++stored;
            if (!row.dropped) continue;
            // Takes the String's number from the end of the event, so "SetObjectArrayElement a1 0
            // s2" must be followed by "DeleteLocalRef s2".
            const std::string element = all[i].substr(all[i].rfind(' ') + 1);
            ASSERT_LT(i + 1, all.size());
            EXPECT_EQ(all[i + 1], "DeleteLocalRef " + element) << "after " << all[i];
        }
        EXPECT_EQ(stored, row.cells);
        // With 14 cells that makes 15 deletions, one for each element and one for the empty
        // string.
        EXPECT_EQ(deleted, row.dropped ? row.cells + 1 : 0);
        // When dropping, the class, the empty string and the array make 3; the empty string then
        // goes, and each element takes its place for a moment. When keeping, the 13 elements stay
        // on top of those 3, which gives 16.
        EXPECT_EQ(vm.peakLocalRefs(), row.dropped ? 3 : 3 + row.cells);
        EXPECT_LE(vm.peakLocalRefs(), 16);
    }
}

}  // namespace
}  // namespace rig
