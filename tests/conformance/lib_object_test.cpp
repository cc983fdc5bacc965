// CatLibObj.kxCatGetLibObj: the record's class first, one inspection, then each output the engine
// handed out stored in its field, in the order library, cell, view, file, a field looked up only
// for an output that is there.
#include <string>
#include <vector>

#include "category_natives.h"
#include "tables.h"

namespace rig {
namespace {

const jlong kElement = static_cast<jlong>(0xABCD000000000009ULL);
const std::string kInspect = "kxCatInspectElem(" + handleArg(kElement) + ", &, &, &, &, null)";
const std::string kLine = failedLine("CatLibObj_kxCatGetLibObj");

const char* const kFields[] = {"libString", "cellString", "viewString", "fileString"};

// The record the method is called on, an instance o1 of class c3 (c1 and c2 are the VM's own).
// Each field named in `preset` holds "old-<field>" before the call; those Strings come first.
jobject makeRecord(BridgeTest& t, const std::vector<std::string>& preset, const std::string& lacking = "") {
    jobject record = t.vm.instanceOf(t.vm.catLibObjClass(lacking));
    for (const std::string& field : preset) t.vm.setField(record, field, t.vm.string("old-" + field));
    return record;
}

const std::vector<std::string> kAllPreset = {"libString", "cellString", "viewString", "fileString"};

std::string fieldsOf(const BridgeTest& t, jobject record) {
    std::string text;
    for (const char* field : kFields) {
        const auto value = t.vm.fieldOf(record, field);
        text += std::string(" ") + field + "=" + (value ? quoted(*value) : "null");
    }
    return text;
}

// Calls the instance method on `record`; renders the result and the four fields after it.
std::string getLibObj(BridgeTest& t, jobject record) {
    auto method = natives::kxCatGetLibObj();
    jboolean filled = JNI_FALSE;
    {
        CallScope scope(t.vm);
        filled = method(t.vm.env(), record, kElement);
    }
    return booleanResult(filled) + fieldsOf(t, record);
}

// The events of one output stored: the String, then its field, then the store.
std::vector<std::string> stored(const std::string& field, const std::string& bytes, const std::string& label) {
    return {"NewStringUTF " + quoted(bytes), "GetFieldID c3 " + quoted(field) + " \"Ljava/lang/String;\"",
            "SetObjectField o1 " + field + " " + label};
}

Reply elementTexts(int status, Out library, Out cell, Out view, Out file) {
    return answer(status, {library, cell, view, file});
}

Reply allFour(int status) {
    return elementTexts(status, Out::text("l"), Out::text("c"), Out::text("v"), Out::text("f"));
}

// clang-format off
const Row kLibObjRows[] = {
    {"kxCatGetLibObj: all four outputs fill all four fields in order, true and no line",
     [](BridgeTest& t) {
         jobject record = makeRecord(t, kAllPreset);
         script("kxCatInspectElem", allFour(0));
         return getLibObj(t, record);
     },
     joined({{"GetObjectClass o1", kInspect}, stored("libString", "l", "s5"), stored("cellString", "c", "s6"),
             stored("viewString", "v", "s7"), stored("fileString", "f", "s8")}),
     "1 libString=\"l\" cellString=\"c\" viewString=\"v\" fileString=\"f\""},
    {"kxCatGetLibObj: null view output leaves viewString as it was and looks up no field for it",
     [](BridgeTest& t) {
         jobject record = makeRecord(t, kAllPreset);
         script("kxCatInspectElem",
                elementTexts(0, Out::text("l"), Out::text("c"), Out::untouched(), Out::text("f")));
         return getLibObj(t, record);
     },
     joined({{"GetObjectClass o1", kInspect}, stored("libString", "l", "s5"), stored("cellString", "c", "s6"),
             stored("fileString", "f", "s7")}),
     "1 libString=\"l\" cellString=\"c\" viewString=\"old-viewString\" fileString=\"f\""},
    {"kxCatGetLibObj: failed inspection with all outputs null writes its line, changes nothing and answers true",
     [](BridgeTest& t) {
         jobject record = makeRecord(t, kAllPreset);
         script("kxCatInspectElem", answer(5));
         return getLibObj(t, record);
     },
     {"GetObjectClass o1", kInspect, kLine},
     "1 libString=\"old-libString\" cellString=\"old-cellString\" viewString=\"old-viewString\" "
     "fileString=\"old-fileString\""},
    {"kxCatGetLibObj: failed inspection that filled some outputs writes its line first, then sets those fields",
     [](BridgeTest& t) {
         jobject record = makeRecord(t, kAllPreset);
         script("kxCatInspectElem",
                elementTexts(-1, Out::text("l"), Out::untouched(), Out::untouched(), Out::text("f")));
         return getLibObj(t, record);
     },
     joined({{"GetObjectClass o1", kInspect, kLine}, stored("libString", "l", "s5"),
             stored("fileString", "f", "s6")}),
     "1 libString=\"l\" cellString=\"old-cellString\" viewString=\"old-viewString\" fileString=\"f\""},
    {"kxCatGetLibObj: inspection with a large status is a failure and writes its line",
     [](BridgeTest& t) {
         jobject record = makeRecord(t, {});
         script("kxCatInspectElem", answer(0x100));
         return getLibObj(t, record);
     },
     {"GetObjectClass o1", kInspect, kLine},
     "1 libString=null cellString=null viewString=null fileString=null"},
    {"kxCatGetLibObj: empty output sets an empty String, not null",
     [](BridgeTest& t) {
         jobject record = makeRecord(t, {});
         script("kxCatInspectElem",
                elementTexts(0, Out::text(""), Out::untouched(), Out::untouched(), Out::untouched()));
         return getLibObj(t, record);
     },
     joined({{"GetObjectClass o1", kInspect}, stored("libString", "", "s1")}),
     "1 libString=\"\" cellString=null viewString=null fileString=null"},
    {"kxCatGetLibObj: class lacking cellString: library set, false at once, later fields untouched and never looked up",
     [](BridgeTest& t) {
         jobject record = makeRecord(t, {"libString", "viewString", "fileString"}, "cellString");
         script("kxCatInspectElem", allFour(0));
         return getLibObj(t, record);
     },
     joined({{"GetObjectClass o1", kInspect}, stored("libString", "l", "s4"),
             {"NewStringUTF \"c\"", "GetFieldID c3 \"cellString\" \"Ljava/lang/String;\"",
              "GetFieldID c3 \"cellString\" \"Ljava/lang/String;\" -> refused"}}),
     "0 libString=\"l\" cellString=null viewString=\"old-viewString\" fileString=\"old-fileString\"",
     "NoSuchFieldError"},
    {"kxCatGetLibObj: class lacking cellString goes unnoticed when the cell output is null",
     [](BridgeTest& t) {
         jobject record = makeRecord(t, {}, "cellString");
         script("kxCatInspectElem",
                elementTexts(0, Out::text("l"), Out::untouched(), Out::text("v"), Out::text("f")));
         return getLibObj(t, record);
     },
     joined({{"GetObjectClass o1", kInspect}, stored("libString", "l", "s1"), stored("viewString", "v", "s2"),
             stored("fileString", "f", "s3")}),
     "1 libString=\"l\" cellString=null viewString=\"v\" fileString=\"f\""},

    // The VM refuses: false, and no VM call after the refusal.
    {"kxCatGetLibObj: refused class lookup still asks the engine, then answers false with no further VM call",
     [](BridgeTest& t) {
         jobject record = makeRecord(t, kAllPreset);
         script("kxCatInspectElem", allFour(0));
         t.vm.refuseNthOf(Request::GetObjectClass, 1);
         return getLibObj(t, record);
     },
     {"GetObjectClass o1", "GetObjectClass o1 -> refused", kInspect},
     "0 libString=\"old-libString\" cellString=\"old-cellString\" viewString=\"old-viewString\" "
     "fileString=\"old-fileString\"",
     "OutOfMemoryError"},
    {"kxCatGetLibObj: refused library String answers false with no field looked up",
     [](BridgeTest& t) {
         jobject record = makeRecord(t, kAllPreset);
         script("kxCatInspectElem", allFour(0));
         t.vm.refuseNthOf(Request::NewStringUTF, 1);
         return getLibObj(t, record);
     },
     {"GetObjectClass o1", kInspect, "NewStringUTF \"l\"", "NewStringUTF \"l\" -> refused"},
     "0 libString=\"old-libString\" cellString=\"old-cellString\" viewString=\"old-viewString\" "
     "fileString=\"old-fileString\"",
     "OutOfMemoryError"},
    {"kxCatGetLibObj: refused view String keeps library and cell set and stops there",
     [](BridgeTest& t) {
         jobject record = makeRecord(t, kAllPreset);
         script("kxCatInspectElem", allFour(0));
         t.vm.refuseNthOf(Request::NewStringUTF, 3);
         return getLibObj(t, record);
     },
     joined({{"GetObjectClass o1", kInspect}, stored("libString", "l", "s5"), stored("cellString", "c", "s6"),
             {"NewStringUTF \"v\"", "NewStringUTF \"v\" -> refused"}}),
     "0 libString=\"l\" cellString=\"c\" viewString=\"old-viewString\" fileString=\"old-fileString\"",
     "OutOfMemoryError"},
    {"kxCatGetLibObj: refused field lookup answers false and stores nothing for it",
     [](BridgeTest& t) {
         jobject record = makeRecord(t, kAllPreset);
         script("kxCatInspectElem", allFour(0));
         t.vm.refuseNthOf(Request::GetFieldID, 1);
         return getLibObj(t, record);
     },
     {"GetObjectClass o1", kInspect, "NewStringUTF \"l\"", "GetFieldID c3 \"libString\" \"Ljava/lang/String;\"",
      "GetFieldID c3 \"libString\" \"Ljava/lang/String;\" -> refused"},
     "0 libString=\"old-libString\" cellString=\"old-cellString\" viewString=\"old-viewString\" "
     "fileString=\"old-fileString\"",
     "OutOfMemoryError"},
};
// clang-format on

class GetLibObj : public RowTest {};
TEST_P(GetLibObj, Row) { check(); }
INSTANTIATE_TEST_SUITE_P(LibraryObject, GetLibObj, ::testing::ValuesIn(kLibObjRows), rowName);

// The class and the four Strings fit the 16 local references every native call may make, so
// none is deleted: the call makes exactly the VM calls of its rows.
class LibObjReferences : public BridgeTest {};

TEST_F(LibObjReferences, TheFourStringsAreKeptUntilTheCallReturns) {
    jobject record = makeRecord(*this, {});
    script("kxCatInspectElem", allFour(0));
    EXPECT_EQ(getLibObj(*this, record), "1 libString=\"l\" cellString=\"c\" viewString=\"v\" fileString=\"f\"");
    for (const std::string& event : allEvents()) EXPECT_NE(event.rfind("DeleteLocalRef ", 0), 0u) << event;
    EXPECT_EQ(vm.peakLocalRefs(), 5);
}

}  // namespace
}  // namespace rig
