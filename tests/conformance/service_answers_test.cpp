// How each native reads the answer of its service call, over answers chosen so that reading too
// few bits, or turning a truth value passed through into exactly 1, gives a different result: an
// engine status is tested as a whole int (0x100, 0x10000 and 0x80000000 are failures); a value
// passed through reaches Java as all 32 bits (int) or as its low byte (boolean: 0x02, 0x80 and
// 0xFF stay what they are, 0x100 is false); a truth value the bridge tests itself is read at the
// width the service answers in.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "category_natives.h"
#include "cell_library.h"
#include "natives.h"
#include "os.h"
#include "tables.h"

namespace rig {
namespace {

using namespace natives;

enum class Reading {
    Status,    // engine status: 0 success, anything else failure and the native's line
    WholeInt,  // handed to Java unchanged as an int
    LowByte,   // handed to Java unchanged as a boolean: its low byte
    Truth32,   // a 32-bit truth value the bridge tests itself
    Truth8,    // an 8-bit truth value the bridge tests itself
};

struct Reader {
    std::string native;     // class and method, as in the line: CategoryNI_kxCatInit
    std::string operation;  // the operation whose answer it reads
    Reading reading;
    std::vector<Out> outs;  // what the operation stores, whatever it answers
    std::function<std::string(BridgeTest&)> invoke;
    std::string success = "";  // Status and Truth: the result after success and after failure
    std::string failure = "";
    std::function<void()> scriptOthers = [] {};  // answers of the native's other operations
};

// The program path the services start with, set for the call alone.
std::string startServices(BridgeTest& t) {
    const char* saved = std::getenv("ZNT_JAVA_APP_ARG_ZERO");
    const std::string savedValue = saved == nullptr ? "" : saved;
    os::setEnvironmentVariable("ZNT_JAVA_APP_ARG_ZERO", "/opt/app");
    const jboolean started = t.call(hbCatCtx::cHBInitPIWithNamespace(), t.text("ns"));
    os::setEnvironmentVariable("ZNT_JAVA_APP_ARG_ZERO", saved == nullptr ? nullptr : savedValue.c_str());
    return booleanResult(started);
}

std::string getLibObj(BridgeTest& t) {
    jobject record = t.vm.instanceOf(t.vm.catLibObjClass());
    jboolean filled = JNI_FALSE;
    {
        CallScope scope(t.vm);
        filled = kxCatGetLibObj()(t.vm.env(), record, jlong{9});
    }
    return booleanResult(filled);
}

// The handles the readers pass; constants, so the lambdas need no capture.
constexpr jlong kHandle = 7;
constexpr jlong kOtherHandle = 8;

// Made afresh for each row: the texts and lists it scripts live only until the next reset.
std::vector<Reader> readers() {
    // clang-format off
    return {
        // ---- engine statuses ----
        {"CategoryNI_kxCatInit", "kxCatInit", Reading::Status, {Out::handle(0x1234)},
         [](BridgeTest& t) { return longResult(t.call(kxCatInit(), t.vm.string("t"), kHandle, jlong{0})); },
         "4660", "4660"},
        {"CategoryNI_kxCatFreeHandle", "kxCatFreeHandle", Reading::Status, {},
         [](BridgeTest& t) { t.call(kxCatFreeHandle(), kHandle); return std::string("void"); },
         "void", "void"},
        {"CategoryNI_kxCatSave", "kxCatSave", Reading::Status, {},
         [](BridgeTest& t) { return intResult(t.call(kxCatSave(), kHandle, jstring{}, jstring{})); },
         "0", "1"},
        {"CategoryNI_kxCatAddCatFile", "kxCatAddCatFile", Reading::Status, {Out::handle(0x1234)},
         [](BridgeTest& t) { return longResult(t.call(kxCatAddCatFile(), kHandle, jstring{}, jstring{})); },
         "4660", "4660"},
        {"CategoryNI_kxCatGetLibName", "kxCatInspectFile", Reading::Status, {Out::untouched(), Out::text("lib")},
         [](BridgeTest& t) { return stringResult(t.vm, t.call(kxCatGetLibName(), kHandle)); },
         "\"lib\"", "null"},
        {"CategoryNI_kxCatGetFilePath", "kxCatInspectFile", Reading::Status, {Out::text("/a.cat")},
         [](BridgeTest& t) { return stringResult(t.vm, t.call(kxCatGetFilePath(), kHandle)); },
         "\"/a.cat\"", "\"/a.cat\""},
        {"CategoryNI_kxCatGetCatName", "kxCatInspectCat", Reading::Status, {Out::text("n")},
         [](BridgeTest& t) { return stringResult(t.vm, t.call(kxCatGetCatName(), kHandle)); },
         "\"n\"", "\"n\""},
        {"CategoryNI_kxCatGetIncludePath", "kxCatInspectInclude", Reading::Status, {Out::handle(0x55)},
         [](BridgeTest& t) { return stringResult(t.vm, t.call(kxCatGetIncludePath(), kHandle)); },
         "\"/inc.cat\"", "null",
         [] { script("kxCatInspectFile", answer(0, {Out::text("/inc.cat")})); }},
        {"CategoryNI_kxCatGetIncludePath", "kxCatInspectFile", Reading::Status, {Out::text("/inc.cat")},
         [](BridgeTest& t) { return stringResult(t.vm, t.call(kxCatGetIncludePath(), kHandle)); },
         "\"/inc.cat\"", "null",
         [] { script("kxCatInspectInclude", answer(0, {Out::handle(0x55)})); }},
        {"CategoryNI_kxCatGetLinkName", "kxCatInspectLink", Reading::Status, {Out::text("l")},
         [](BridgeTest& t) { return stringResult(t.vm, t.call(kxCatGetLinkName(), kHandle)); },
         "\"l\"", "null"},
        {"CategoryNI_kxCatGetLinkedCat", "kxCatInspectLink", Reading::Status, {Out::untouched(), Out::handle(0x66)},
         [](BridgeTest& t) { return longResult(t.call(kxCatGetLinkedCat(), kHandle)); },
         "102", "0"},
        {"CategoryNI_kxCatGetPropName", "kxCatInspectProp", Reading::Status, {Out::text("n")},
         [](BridgeTest& t) { return stringResult(t.vm, t.call(kxCatGetPropName(), kHandle)); },
         "\"n\"", "null"},
        {"CategoryNI_kxCatGetPropValue", "kxCatInspectProp", Reading::Status, {Out::untouched(), Out::text("v")},
         [](BridgeTest& t) { return stringResult(t.vm, t.call(kxCatGetPropValue(), kHandle)); },
         "\"v\"", "null"},
        {"CategoryNI_kxCatGetPropFile", "kxCatInspectProp", Reading::Status,
         {Out::untouched(), Out::untouched(), Out::handle(0x77)},
         [](BridgeTest& t) { return longResult(t.call(kxCatGetPropFile(), kHandle)); },
         "119", "0"},
        {"CategoryNI_kxCatAddCat", "kxCatAddCat", Reading::Status, {Out::handle(0x88)},
         [](BridgeTest& t) { return longResult(t.call(kxCatAddCat(), kHandle, kOtherHandle, t.vm.string("c"))); },
         "136", "136"},
        {"CategoryNI_kxCatRemoveCat", "kxCatRemoveCat", Reading::Status, {},
         [](BridgeTest& t) { return booleanResult(t.call(kxCatRemoveCat(), kHandle, kOtherHandle, jboolean{1})); },
         "1", "0"},
        {"CategoryNI_kxCatAddLibObj", "kxCatAddElem", Reading::Status, {Out::handle(0x99)},
         [](BridgeTest& t) {
             return longResult(t.call(kxCatAddLibObj(), kHandle, kOtherHandle, jstring{}, jstring{}, jstring{}, jstring{}));
         },
         "153", "153"},
        {"CategoryNI_kxCatRemoveLibObj", "kxCatRemoveElem", Reading::Status, {},
         [](BridgeTest& t) { return booleanResult(t.call(kxCatRemoveLibObj(), kHandle, kOtherHandle)); },
         "1", "0"},
        {"CategoryNI_kxCatAddProp", "kxCatAddProp", Reading::Status, {},
         [](BridgeTest& t) {
             jstring name = t.vm.string("n");
             jstring value = t.vm.string("v");
             return booleanResult(t.call(kxCatAddProp(), kHandle, kOtherHandle, name, value));
         },
         "1", "0"},
        {"CategoryNI_kxCatRemoveProp", "kxCatRemoveProp", Reading::Status, {},
         [](BridgeTest& t) { return booleanResult(t.call(kxCatRemoveProp(), kHandle)); },
         "1", "0"},
        {"CategoryNI_kxCatAddInclude", "kxCatAddInclude", Reading::Status, {},
         [](BridgeTest& t) { return booleanResult(t.call(kxCatAddInclude(), kHandle, t.vm.string("/inc.cat"))); },
         "1", "0"},
        {"CategoryNI_kxCatRemoveInclude", "kxCatRemoveInclude", Reading::Status, {},
         [](BridgeTest& t) { return booleanResult(t.call(kxCatRemoveInclude(), kHandle, kOtherHandle)); },
         "1", "0"},
        {"CategoryNI_kxCatAddLink", "kxCatAddLink", Reading::Status, {},
         [](BridgeTest& t) { return booleanResult(t.call(kxCatAddLink(), kHandle, kOtherHandle, t.vm.string("l"), jlong{9})); },
         "1", "0"},
        {"CategoryNI_kxCatRemoveLink", "kxCatRemoveLink", Reading::Status, {},
         [](BridgeTest& t) { return booleanResult(t.call(kxCatRemoveLink(), kHandle, kOtherHandle)); },
         "1", "0"},
        {"CatLibObj_kxCatGetLibObj", "kxCatInspectElem", Reading::Status,
         {Out::text("l"), Out::text("c"), Out::text("v"), Out::text("f")}, getLibObj,
         "1", "1"},

        // ---- engine and service answers handed to Java as an int ----
        {"CategoryNI_kxCatIsModified", "kxCatIsModified", Reading::WholeInt, {},
         [](BridgeTest& t) { return intResult(t.call(kxCatIsModified(), kHandle)); }},
        {"CategoryNI_kxCatNeedRefresh", "kxCatNeedRefresh", Reading::WholeInt, {},
         [](BridgeTest& t) { return intResult(t.call(kxCatNeedRefresh(), kHandle)); }},
        {"CategoryNI_kxCatIsFileReadOnly", "kxCatIsFileReadOnly", Reading::WholeInt, {},
         [](BridgeTest& t) { return intResult(t.call(kxCatIsFileReadOnly(), kHandle)); }},
        {"CategoryNI_kxCatFreeIter", "kxCatFreeIter", Reading::WholeInt, {},
         [](BridgeTest& t) { return intResult(t.call(kxCatFreeIter(), kHandle)); }},
        {"CategoryNI_kxCatGetSpecType", "kxCatGetSpecType", Reading::WholeInt, {},
         [](BridgeTest& t) { return intResult(t.call(kxCatGetSpecType(), kHandle)); }},
        {"HBCat_cHBCatIsObjInCat", "hbCatIsObjInCat", Reading::WholeInt, {},
         [](BridgeTest& t) { return intResult(t.call(hbCat::cHBCatIsObjInCat(), t.vm.string("o"), kHandle)); }},

        // ---- answers handed to Java as a boolean ----
        {"CategoryNI_kxCatAppendFileList", "kxCatAppendFileList", Reading::LowByte, {},
         [](BridgeTest& t) {
             return booleanResult(t.call(kxCatAppendFileList(), kHandle, t.vm.stringArray({"a"}), jboolean{1}));
         }},
        {"CategoryNI_kxCatSetFileList", "kxCatSetFileList", Reading::LowByte, {},
         [](BridgeTest& t) { return booleanResult(t.call(kxCatSetFileList(), kHandle, t.vm.stringArray({"a"}))); }},
        {"HBCatCtx_cHBInitPIWithNamespace", "hbInitPIWithNamespace", Reading::LowByte, {}, startServices},
        {"HBCatCtx_cHBReleaseObj", "hbReleaseObj", Reading::LowByte, {},
         [](BridgeTest& t) { return booleanResult(t.call(hbCatCtx::cHBReleaseObj(), kHandle)); }},
        {"HBCat_cHBCatSave", "hbCatSave", Reading::LowByte, {},
         [](BridgeTest& t) { return booleanResult(t.call(hbCat::cHBCatSave(), kHandle)); }},
        {"HBCat_cHBCatRemove", "hbCatRemove", Reading::LowByte, {},
         [](BridgeTest& t) { return booleanResult(t.call(hbCat::cHBCatRemove(), kHandle)); }},
        {"HBCat_cHBCatClose", "hbCatClose", Reading::LowByte, {},
         [](BridgeTest& t) { return booleanResult(t.call(hbCat::cHBCatClose(), kHandle)); }},
        {"HBCat_cHBCatAddItem", "hbCatAddItem", Reading::LowByte, {},
         [](BridgeTest& t) { return booleanResult(t.call(hbCat::cHBCatAddItem(), kHandle, t.vm.string("i"), jint{3})); }},
        {"HBCat_cHBCatSubItem", "hbCatSubItem", Reading::LowByte, {},
         [](BridgeTest& t) { return booleanResult(t.call(hbCat::cHBCatSubItem(), kHandle, t.vm.string("i"))); }},

        // ---- truth values the bridge tests before it converts a list ----
        {"HBCatCtx_cHBCatGetRoLibCatList", "hbCatGetRoLibCatList", Reading::Truth32, {Out::names({"x"})},
         [](BridgeTest& t) { return arrayResult(t.vm, t.call(hbCatCtx::cHBCatGetRoLibCatList())); },
         "[\"x\"]", "null"},
        {"HBCatCtx_cHBCatGetLibCats", "hbCatGetLibCats", Reading::Truth8, {Out::names({"x"})},
         [](BridgeTest& t) { return arrayResult(t.vm, t.call(hbCatCtx::cHBCatGetLibCats(), kHandle)); },
         "[\"x\"]", "null"},
        {"HBCatCtx_cHBCatGetCellsNotInCat", "hbCatGetCellsNotInCat", Reading::Truth8, {Out::names({"x"})},
         [](BridgeTest& t) { return arrayResult(t.vm, t.call(hbCatCtx::cHBCatGetCellsNotInCat(), kHandle)); },
         "[\"x\"]", "null"},
        {"HBCat_cHBCatGetCats", "hbCatGetCatMembers", Reading::Truth8, {Out::members({{2, "k"}, {1, "c"}})},
         [](BridgeTest& t) { return arrayResult(t.vm, t.call(hbCat::cHBCatGetCats(), kHandle)); },
         "[\"k\"]", "null"},
        {"HBCat_cHBCatGetCells", "hbCatGetCatMembers", Reading::Truth8, {Out::members({{2, "k"}, {1, "c"}})},
         [](BridgeTest& t) { return arrayResult(t.vm, t.call(hbCat::cHBCatGetCells(), kHandle)); },
         "[\"c\"]", "null"},
    };
    // clang-format on
}

// Every answer a reading of too few bits, a sign slip or a normalised truth value gets wrong.
const std::int32_t kAnswers[] = {0,       1,       0x02,    0x80,    0xFF, 0x100,  0x101,    0x180,
                                 0x10000, 0x10001, INT_MAX, INT_MIN, -1,   -0x100, -0x10000, -0x7F};

struct AnswerRow {
    std::string name;
    std::size_t reader;  // its place in readers()
    std::int32_t answer;
    std::string result;
    std::vector<std::string> lines;
};

std::ostream& operator<<(std::ostream& out, const AnswerRow& row) { return out << row.name; }

std::string hex32(std::int32_t value) { return hexOf(static_cast<std::uint32_t>(value)); }

AnswerRow rowFor(const Reader& reader, std::size_t place, std::int32_t value) {
    const std::string method = reader.native.substr(reader.native.find('_') + 1);
    const std::string heard = reader.operation + " answers " + hex32(value);
    const auto low = static_cast<unsigned>(value) & 0xFFu;
    switch (reader.reading) {
    case Reading::Status: {
        const bool failed = value != 0;
        std::vector<std::string> lines;
        if (failed) lines.push_back(failedLine(reader.native));
        return {method + ": " + heard + (failed ? ", a failure" : ", success"), place, value,
                failed ? reader.failure : reader.success, lines};
    }
    case Reading::WholeInt:
        return {method + ": " + heard + ", all 32 bits reach Java", place, value, intResult(value), {}};
    case Reading::LowByte:
        return {method + ": " + heard + ", its low byte reaches Java", place, value, std::to_string(low), {}};
    case Reading::Truth32:
    case Reading::Truth8: {
        const bool truth = reader.reading == Reading::Truth32 ? value != 0 : low != 0;
        return {method + ": " + heard + (truth ? ", true" : ", false"),
                place,
                value,
                truth ? reader.success : reader.failure,
                {}};
    }
    }
    return {};
}

std::vector<AnswerRow> answerRows() {
    std::vector<AnswerRow> rows;
    const std::vector<Reader> all = readers();
    for (std::size_t place = 0; place < all.size(); ++place) {
        for (std::int32_t value : kAnswers) rows.push_back(rowFor(all[place], place, value));
    }
    return rows;
}

class ServiceAnswers : public BridgeTest, public ::testing::WithParamInterface<AnswerRow> {};

TEST_P(ServiceAnswers, Row) {
    const AnswerRow& row = GetParam();
    const Reader reader = readers()[row.reader];
    reader.scriptOthers();
    script(reader.operation, answer(row.answer, reader.outs));
    const std::string result = reader.invoke(*this);
    std::vector<std::string> lines;
    for (const std::string& event : observed()) {
        if (event.rfind("stderr", 0) == 0) lines.push_back(event);
    }
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(lines, row.lines);
    EXPECT_EQ(vm.pendingException(), "");
    if (!HasFailure()) {
        keepFailedRowLog(nullptr);
        return;
    }
    std::string text = "row: " + row.name + "\nresult: " + result + "\nexpected result: " + row.result + "\n";
    text += "events (DeleteLocalRef included):\n";
    for (const std::string& event : allEvents()) text += "  " + event + "\n";
    keepFailedRowLog(&text);
}

INSTANTIATE_TEST_SUITE_P(Conventions, ServiceAnswers, ::testing::ValuesIn(answerRows()),
                         [](const ::testing::TestParamInfo<AnswerRow>& row) { return gtestName(row.param.name); });

// The readers state again what natives.list says of each native, and must say the same: a status
// reader for exactly each status= operation, and a truth reader, of the width truth= gives, for
// exactly each list= native. So a native given status= or list= is not left without its reader.
TEST(ServiceAnswerReaders, MatchNativesList) {
    std::set<std::string> readersSay;
    for (const Reader& reader : readers()) {
        if (reader.reading == Reading::Status) readersSay.insert(reader.native + " status=" + reader.operation);
        if (reader.reading == Reading::Truth32 || reader.reading == Reading::Truth8) {
            readersSay.insert(reader.native + " list=" + reader.operation +
                              (reader.reading == Reading::Truth32 ? " truth=whole" : " truth=low-byte"));
        }
    }
    std::set<std::string> listSays;
    for (const natives::Entry& native : natives::kAll) {
        const std::string name = std::string(native.javaClass) + "_" + native.method;
        for (const char* operation : native.statusOperations) {
            if (operation != nullptr) listSays.insert(name + " status=" + operation);
        }
        if (native.listOperation != nullptr) {
            listSays.insert(name + " list=" + native.listOperation +
                            (native.wholeTruth ? " truth=whole" : " truth=low-byte"));
        }
    }
    for (const std::string& fact : listSays) {
        if (readersSay.count(fact) == 0) ADD_FAILURE() << "natives.list: " << fact << ", but no reader here says so";
    }
    for (const std::string& fact : readersSay) {
        if (listSays.count(fact) == 0)
            ADD_FAILURE() << "a reader here: " << fact << ", but natives.list does not say so";
    }
}

}  // namespace
}  // namespace rig
