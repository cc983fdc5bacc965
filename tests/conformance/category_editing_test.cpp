// CategoryNI's editing methods: refusals before anything, texts borrowed and given back in
// parameter order around the one engine call, the line before the give-backs, and results that
// are true exactly on status 0 or the handle the engine stored whatever its status.
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "category_natives.h"
#include "tables.h"

namespace rig {
namespace {

const jlong kFirst = static_cast<jlong>(0x1111111100000011ULL);
const jlong kSecond = static_cast<jlong>(0x2222222200000022ULL);
const jlong kThird = static_cast<jlong>(0x8000000080000033ULL);
const std::string kFirstArg = handleArg(kFirst);
const std::string kSecondArg = handleArg(kSecond);

// A pointer with its top bit set, as both builds return it: negative, high 32 bits all ones.
const std::uint64_t kTopBitPointer = 0xFFFFFFFF80005000ULL;

std::vector<std::string> lineIf(int status, const std::string& classAndMethod) {
    if (status == 0) return {};
    return {failedLine(classAndMethod)};
}

// ---- The eight truth methods: true exactly on status 0, the line between call and give-backs -----

struct TruthMethod {
    std::string method;                 // CategoryNI_kxCatAddProp
    std::string operation;              // the engine operation it calls
    std::vector<std::string> borrows;   // events before the call
    std::string call;                   // the engine call as recorded
    std::vector<std::string> releases;  // events after the call (and the line)
    std::function<jboolean(BridgeTest&)> invoke;
};

const std::vector<TruthMethod>& truthMethods() {
    // clang-format off
    static const std::vector<TruthMethod> all = {
        {"CategoryNI_kxCatRemoveCat", "kxCatRemoveCat", {},
         "kxCatRemoveCat(" + kFirstArg + ", " + kSecondArg + ", 1)", {},
         [](BridgeTest& t) { return t.call(natives::kxCatRemoveCat(), kFirst, kSecond, jboolean{1}); }},
        {"CategoryNI_kxCatRemoveLibObj", "kxCatRemoveElem", {},
         "kxCatRemoveElem(" + kFirstArg + ", " + kSecondArg + ")", {},
         [](BridgeTest& t) { return t.call(natives::kxCatRemoveLibObj(), kFirst, kSecond); }},
        {"CategoryNI_kxCatAddProp", "kxCatAddProp", {"GetStringUTFChars s1", "GetStringUTFChars s2"},
         "kxCatAddProp(" + kFirstArg + ", " + kSecondArg + ", \"n\", \"v\")",
         {"ReleaseStringUTFChars s1", "ReleaseStringUTFChars s2"},
         [](BridgeTest& t) {
             jstring name = t.vm.string("n");
             jstring value = t.vm.string("v");
             return t.call(natives::kxCatAddProp(), kFirst, kSecond, name, value);
         }},
        {"CategoryNI_kxCatRemoveProp", "kxCatRemoveProp", {}, "kxCatRemoveProp(" + kFirstArg + ")", {},
         [](BridgeTest& t) { return t.call(natives::kxCatRemoveProp(), kFirst); }},
        {"CategoryNI_kxCatAddInclude", "kxCatAddInclude", {"GetStringUTFChars s1"},
         "kxCatAddInclude(" + kFirstArg + ", \"/inc.cat\")", {"ReleaseStringUTFChars s1"},
         [](BridgeTest& t) { return t.call(natives::kxCatAddInclude(), kFirst, t.vm.string("/inc.cat")); }},
        {"CategoryNI_kxCatRemoveInclude", "kxCatRemoveInclude", {},
         "kxCatRemoveInclude(" + kFirstArg + ", " + kSecondArg + ")", {},
         [](BridgeTest& t) { return t.call(natives::kxCatRemoveInclude(), kFirst, kSecond); }},
        {"CategoryNI_kxCatAddLink", "kxCatAddLink", {"GetStringUTFChars s1"},
         "kxCatAddLink(" + kFirstArg + ", " + kSecondArg + ", \"l\", " + handleArg(kThird) + ")",
         {"ReleaseStringUTFChars s1"},
         [](BridgeTest& t) { return t.call(natives::kxCatAddLink(), kFirst, kSecond, t.vm.string("l"), kThird); }},
        {"CategoryNI_kxCatRemoveLink", "kxCatRemoveLink", {},
         "kxCatRemoveLink(" + kFirstArg + ", " + kSecondArg + ")", {},
         [](BridgeTest& t) { return t.call(natives::kxCatRemoveLink(), kFirst, kSecond); }},
    };
    // clang-format on
    return all;
}

std::vector<Row> truthRows() {
    std::vector<Row> rows;
    for (const TruthMethod& m : truthMethods()) {
        const std::string name = m.method.substr(std::string("CategoryNI_").size());
        for (int status : {0, 1, -1, 0x100, INT_MIN}) {
            rows.push_back(
                {name + (status == 0
                             ? ": status 0 gives true and no line"
                             : ": status " + std::to_string(status) + " gives false, its line before the give-backs"),
                 [m, status](BridgeTest& t) {
                     script(m.operation, answer(status));
                     return booleanResult(m.invoke(t));
                 },
                 joined({m.borrows, {m.call}, lineIf(status, m.method), m.releases}), status == 0 ? "1" : "0"});
        }
    }
    return rows;
}

class TruthResults : public RowTest {};
TEST_P(TruthResults, Row) { check(); }
INSTANTIATE_TEST_SUITE_P(CategoryEditing, TruthResults, ::testing::ValuesIn(truthRows()), rowName);

// ---- Refusals, borrowing and the values each method passes ---------------------------------------

std::string addProp(BridgeTest& t, const char* name, const char* value) {
    jstring jName = t.text(name);  // made in order, so that the name is s1
    jstring jValue = t.text(value);
    return booleanResult(t.call(natives::kxCatAddProp(), kFirst, kSecond, jName, jValue));
}

std::string removeCat(BridgeTest& t, jboolean flag) {
    return booleanResult(t.call(natives::kxCatRemoveCat(), kFirst, kSecond, flag));
}

std::string removeCatCall(int flag) {
    return "kxCatRemoveCat(" + kFirstArg + ", " + kSecondArg + ", " + std::to_string(flag) + ")";
}

// clang-format off
const Row kEditRows[] = {
    {"kxCatAddProp: a null name is refused: nothing borrowed, no engine call, no line",
     [](BridgeTest& t) { return addProp(t, nullptr, "v"); },
     {},
     "0"},
    {"kxCatAddProp: a null value is refused and the name never borrowed",
     [](BridgeTest& t) { return addProp(t, "n", nullptr); },
     {},
     "0"},
    {"kxCatAddProp: both texts null are refused",
     [](BridgeTest& t) { return addProp(t, nullptr, nullptr); },
     {},
     "0"},
    {"kxCatAddProp: a name the VM will not lend passes nulls and asks nothing more",
     [](BridgeTest& t) {
         t.vm.refuseNth(1);
         return addProp(t, "n", "v");
     },
     {"GetStringUTFChars s1", "GetStringUTFChars s1 -> refused",
      "kxCatAddProp(" + kFirstArg + ", " + kSecondArg + ", null, null)"},
     "1", "OutOfMemoryError"},
    {"kxCatAddProp: a value the VM will not lend still gives the name back",
     [](BridgeTest& t) {
         t.vm.refuseNth(2);
         return addProp(t, "n", "v");
     },
     {"GetStringUTFChars s1", "GetStringUTFChars s2", "GetStringUTFChars s2 -> refused",
      "kxCatAddProp(" + kFirstArg + ", " + kSecondArg + ", \"n\", null)", "ReleaseStringUTFChars s1"},
     "1", "OutOfMemoryError"},
    {"kxCatAddInclude: a null path is refused",
     [](BridgeTest& t) { return booleanResult(t.call(natives::kxCatAddInclude(), kFirst, jstring{})); },
     {},
     "0"},
    {"kxCatAddInclude: a path the VM will not lend passes null and gives nothing back",
     [](BridgeTest& t) {
         script("kxCatAddInclude", answer(2));
         t.vm.refuseNth(1);
         return booleanResult(t.call(natives::kxCatAddInclude(), kFirst, t.vm.string("/inc.cat")));
     },
     {"GetStringUTFChars s1", "GetStringUTFChars s1 -> refused", "kxCatAddInclude(" + kFirstArg + ", null)",
      failedLine("CategoryNI_kxCatAddInclude")},
     "0", "OutOfMemoryError"},
    {"kxCatAddLink: a null name is refused",
     [](BridgeTest& t) {
         return booleanResult(t.call(natives::kxCatAddLink(), kFirst, kSecond, jstring{}, kThird));
     },
     {},
     "0"},
    {"kxCatAddLink: passes only the low 32 bits of its last handle on the 32-bit build",
     [](BridgeTest& t) {
         const jlong third = static_cast<jlong>(0x7FFFFFFF00000044ULL);
         return booleanResult(t.call(natives::kxCatAddLink(), jlong{1}, jlong{2}, t.vm.string("l"), third));
     },
     {"GetStringUTFChars s1",
      "kxCatAddLink(0x1, 0x2, \"l\", " + handleArg(static_cast<jlong>(0x7FFFFFFF00000044ULL)) + ")",
      "ReleaseStringUTFChars s1"},
     "1"},
    {"kxCatAddLink: a last handle of only high bits is passed as its narrowed value",
     [](BridgeTest& t) {
         return booleanResult(t.call(natives::kxCatAddLink(), jlong{1}, jlong{2}, t.vm.string("l"), jlong{1} << 32));
     },
     {"GetStringUTFChars s1", "kxCatAddLink(0x1, 0x2, \"l\", " + handleArg(jlong{1} << 32) + ")",
      "ReleaseStringUTFChars s1"},
     "1"},
    {"kxCatRemoveCat: passes true as 1",
     [](BridgeTest& t) { return removeCat(t, jboolean{1}); },
     {removeCatCall(1)},
     "1"},
    {"kxCatRemoveCat: passes false as 0",
     [](BridgeTest& t) { return removeCat(t, jboolean{0}); },
     {removeCatCall(0)},
     "1"},
    {"kxCatRemoveCat: passes the flag's byte 2 as 2, not normalised",
     [](BridgeTest& t) { return removeCat(t, jboolean{2}); },
     {removeCatCall(2)},
     "1"},
    {"kxCatRemoveCat: zero-extends the flag's byte 0xff to 255, not -1",
     [](BridgeTest& t) { return removeCat(t, jboolean{0xff}); },
     {removeCatCall(255)},
     "1"},
    {"kxCatRemoveLink: handles of 0 reach the engine, removes refuse nothing",
     [](BridgeTest& t) {
         return booleanResult(t.call(natives::kxCatRemoveLink(), jlong{0}, jlong{0}));
     },
     {"kxCatRemoveLink(0x0, 0x0)"},
     "1"},
    {"kxCatRemoveProp: a handle of 0 reaches the engine, nothing is refused",
     [](BridgeTest& t) { return booleanResult(t.call(natives::kxCatRemoveProp(), jlong{0})); },
     {"kxCatRemoveProp(0x0)"},
     "1"},
    {"kxCatAddProp: handles of 0 reach the engine, only null texts are refused",
     [](BridgeTest& t) {
         jstring name = t.vm.string("n");
         jstring value = t.vm.string("v");
         return booleanResult(t.call(natives::kxCatAddProp(), jlong{0}, jlong{0}, name, value));
     },
     {"GetStringUTFChars s1", "GetStringUTFChars s2", "kxCatAddProp(0x0, 0x0, \"n\", \"v\")",
      "ReleaseStringUTFChars s1", "ReleaseStringUTFChars s2"},
     "1"},
};
// clang-format on

class EditArguments : public RowTest {};
TEST_P(EditArguments, Row) { check(); }
INSTANTIATE_TEST_SUITE_P(CategoryEditing, EditArguments, ::testing::ValuesIn(kEditRows), rowName);

// ---- kxCatAddCat and kxCatAddLibObj: the handle the engine stored, whatever its status -----------

const std::string kAddCatLine = failedLine("CategoryNI_kxCatAddCat");
const std::string kAddLibObjLine = failedLine("CategoryNI_kxCatAddLibObj");

std::string addCat(BridgeTest& t, jlong first, jlong second, const char* name) {
    return longResult(t.call(natives::kxCatAddCat(), first, second, t.text(name)));
}

std::string addCatCall(const std::string& name) {
    return "kxCatAddCat(" + kFirstArg + ", " + kSecondArg + ", " + name + ", &)";
}

struct LibObjTexts {
    const char* library;
    const char* cell;
    const char* view;
    const char* file;
};

std::string addLibObj(BridgeTest& t, const LibObjTexts& texts) {
    jstring library = t.text(texts.library);  // made in parameter order: labels follow it
    jstring cell = t.text(texts.cell);
    jstring view = t.text(texts.view);
    jstring file = t.text(texts.file);
    return longResult(t.call(natives::kxCatAddLibObj(), kFirst, kSecond, library, cell, view, file));
}

std::string addElemCall(const std::string& library, const std::string& cell, const std::string& view,
                        const std::string& file) {
    return "kxCatAddElem(" + kFirstArg + ", " + kSecondArg + ", " + library + ", " + cell + ", " + view + ", " + file +
           ", &)";
}

const std::vector<std::string> kFourBorrowed = {"GetStringUTFChars s1", "GetStringUTFChars s2", "GetStringUTFChars s3",
                                                "GetStringUTFChars s4"};
const std::vector<std::string> kFourGivenBack = {"ReleaseStringUTFChars s1", "ReleaseStringUTFChars s2",
                                                 "ReleaseStringUTFChars s3", "ReleaseStringUTFChars s4"};

// clang-format off
const Row kAddRows[] = {
    {"kxCatAddCat: a null name is refused: no VM call, no engine call, no line",
     [](BridgeTest& t) {
         script("kxCatAddCat", answer(0, {Out::handle(0x5000)}));
         return addCat(t, kFirst, kSecond, nullptr);
     },
     {},
     "0"},
    {"kxCatAddCat: returns the new category and gives the name back after the call",
     [](BridgeTest& t) {
         script("kxCatAddCat", answer(0, {Out::handle(0x5000)}));
         return addCat(t, kFirst, kSecond, "sub");
     },
     {"GetStringUTFChars s1", addCatCall("\"sub\""), "ReleaseStringUTFChars s1"},
     longResult(0x5000)},
    {"kxCatAddCat: failure that stores a handle returns it, its line before the give-back",
     [](BridgeTest& t) {
         script("kxCatAddCat", answer(4, {Out::handle(0x5000)}));
         return addCat(t, kFirst, kSecond, "sub");
     },
     {"GetStringUTFChars s1", addCatCall("\"sub\""), kAddCatLine, "ReleaseStringUTFChars s1"},
     longResult(0x5000)},
    {"kxCatAddCat: failure with a large status storing nothing returns 0 and its line",
     [](BridgeTest& t) {
         script("kxCatAddCat", answer(0x100));
         return addCat(t, kFirst, kSecond, "sub");
     },
     {"GetStringUTFChars s1", addCatCall("\"sub\""), kAddCatLine, "ReleaseStringUTFChars s1"},
     "0"},
    {"kxCatAddCat: a handle with the top bit set comes back negative, high bits all ones",
     [](BridgeTest& t) {
         script("kxCatAddCat", answer(0, {Out::handle(kTopBitPointer)}));
         return addCat(t, kFirst, kSecond, "sub");
     },
     {"GetStringUTFChars s1", addCatCall("\"sub\""), "ReleaseStringUTFChars s1"},
     longResult(static_cast<jlong>(kTopBitPointer))},
    {"kxCatAddCat: passes handles of 0 on",
     [](BridgeTest& t) { return addCat(t, 0, 0, "sub"); },
     {"GetStringUTFChars s1", "kxCatAddCat(0x0, 0x0, \"sub\", &)", "ReleaseStringUTFChars s1"},
     "0"},
    {"kxCatAddCat: a name the VM will not lend passes null and gives nothing back",
     [](BridgeTest& t) {
         script("kxCatAddCat", answer(-1));
         t.vm.refuseNth(1);
         return addCat(t, kFirst, kSecond, "sub");
     },
     {"GetStringUTFChars s1", "GetStringUTFChars s1 -> refused", addCatCall("null"), kAddCatLine},
     "0", "OutOfMemoryError"},

    {"kxCatAddLibObj: borrows the four texts in order and gives them back in the same order",
     [](BridgeTest& t) {
         script("kxCatAddElem", answer(0, {Out::handle(0x6000)}));
         return addLibObj(t, {"l", "c", "v", "f"});
     },
     joined({kFourBorrowed, {addElemCall("\"l\"", "\"c\"", "\"v\"", "\"f\"")}, kFourGivenBack}),
     longResult(0x6000)},
    {"kxCatAddLibObj: four null texts reach the engine as four nulls, nothing borrowed",
     [](BridgeTest& t) { return addLibObj(t, {nullptr, nullptr, nullptr, nullptr}); },
     {addElemCall("null", "null", "null", "null")},
     "0"},
    {"kxCatAddLibObj: with only cell and file, borrows and gives back only those two",
     [](BridgeTest& t) {
         script("kxCatAddElem", answer(0, {Out::handle(0x6000)}));
         return addLibObj(t, {nullptr, "c", nullptr, "f"});
     },
     {"GetStringUTFChars s1", "GetStringUTFChars s2", addElemCall("null", "\"c\"", "null", "\"f\""),
      "ReleaseStringUTFChars s1", "ReleaseStringUTFChars s2"},
     longResult(0x6000)},
    {"kxCatAddLibObj: failure that stores a handle returns it, its line before the give-backs",
     [](BridgeTest& t) {
         script("kxCatAddElem", answer(-7, {Out::handle(0x6000)}));
         return addLibObj(t, {"l", "c", "v", "f"});
     },
     joined({kFourBorrowed, {addElemCall("\"l\"", "\"c\"", "\"v\"", "\"f\""), kAddLibObjLine}, kFourGivenBack}),
     longResult(0x6000)},
    {"kxCatAddLibObj: failure storing nothing returns 0 and its line",
     [](BridgeTest& t) {
         script("kxCatAddElem", answer(0x100));
         return addLibObj(t, {"l", nullptr, nullptr, nullptr});
     },
     {"GetStringUTFChars s1", addElemCall("\"l\"", "null", "null", "null"), kAddLibObjLine,
      "ReleaseStringUTFChars s1"},
     "0"},
    {"kxCatAddLibObj: a handle with the top bit set comes back negative, high bits all ones",
     [](BridgeTest& t) {
         script("kxCatAddElem", answer(0, {Out::handle(kTopBitPointer)}));
         return addLibObj(t, {nullptr, nullptr, nullptr, nullptr});
     },
     {addElemCall("null", "null", "null", "null")},
     longResult(static_cast<jlong>(kTopBitPointer))},
    {"kxCatAddLibObj: a cell the VM will not lend skips view and file, only the library given back",
     [](BridgeTest& t) {
         script("kxCatAddElem", answer(0, {Out::handle(0x6000)}));
         t.vm.refuseNth(2);
         return addLibObj(t, {"l", "c", "v", "f"});
     },
     {"GetStringUTFChars s1", "GetStringUTFChars s2", "GetStringUTFChars s2 -> refused",
      addElemCall("\"l\"", "null", "null", "null"), "ReleaseStringUTFChars s1"},
     longResult(0x6000), "OutOfMemoryError"},
};
// clang-format on

class AddWithHandleOutput : public RowTest {};
TEST_P(AddWithHandleOutput, Row) { check(); }
INSTANTIATE_TEST_SUITE_P(CategoryEditing, AddWithHandleOutput, ::testing::ValuesIn(kAddRows), rowName);

}  // namespace
}  // namespace rig
