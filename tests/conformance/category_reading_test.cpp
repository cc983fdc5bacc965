// CategoryNI's readers and iterators: the inspection getters, the include path through its file,
// the iterator methods, the lookup by name and the methods that pass the engine's answer through.
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "category_natives.h"
#include "tables.h"

namespace rig {
namespace {

// High bits that must never reach the engine on the 32-bit build.
const jlong kHandle = static_cast<jlong>(0xABCD000000000009ULL);
// A pointer with its top bit set, as both builds return it: negative, high 32 bits all ones.
const std::uint64_t kTopBitPointer = 0xFFFFFFFF80005000ULL;
const jlong kTopBitHandle = static_cast<jlong>(kTopBitPointer);

std::string inspectionOf(const std::string& operation, const std::vector<std::string>& outputs) {
    std::string event = operation + "(" + handleArg(kHandle);
    for (const std::string& output : outputs) event += ", " + output;
    return event + ")";
}

// ---- The inspection getters: one out-variable each, in the engine's position -------------------

struct Getter {
    std::string method;                  // class and method, as in the line
    std::string operation;               // the inspection it calls
    std::vector<std::string> arguments;  // the outputs as the engine must receive them
    std::vector<Out> (*everyOutput)();   // what the engine stores through every output it has
    std::size_t own;                     // the position of the getter's output among them
    bool text;                           // a text output, else a handle output
    bool convertsAfterFailure;           // kxCatGetCatName converts what was stored all the same
    std::function<std::string(BridgeTest&)> invoke;
};

// Script texts live until the next reset, so replies are made when a row runs.
using MakeOut = std::function<Out()>;

MakeOut storedText(std::string bytes) {
    return [bytes] { return Out::text(bytes); };
}
MakeOut storedHandle(std::uint64_t bits) {
    return [bits] { return Out::handle(bits); };
}
MakeOut nothingStored() {
    return [] { return Out::untouched(); };
}

// The getter's own output as given, the others decoys that the getter must not ask for.
Reply replyWith(const Getter& getter, int status, const MakeOut& own) {
    std::vector<Out> outs = getter.everyOutput();
    outs[getter.own] = own();
    return answer(status, outs);
}

std::vector<Out> catOutputs() { return {Out::text("cat")}; }
std::vector<Out> linkOutputs() { return {Out::text("decoy"), Out::handle(0x7000)}; }
std::vector<Out> propOutputs() { return {Out::text("decoy"), Out::text("decoy"), Out::handle(0x7000)}; }

const std::vector<Getter>& getters() {
    // clang-format off
    static const std::vector<Getter> all = {
        {"CategoryNI_kxCatGetCatName", "kxCatInspectCat", {"&", "null", "null", "null", "null"},
         catOutputs, 0, true, true,
         [](BridgeTest& t) { return stringResult(t.vm, t.call(natives::kxCatGetCatName(), kHandle)); }},
        {"CategoryNI_kxCatGetLinkName", "kxCatInspectLink", {"&", "null"},
         linkOutputs, 0, true, false,
         [](BridgeTest& t) { return stringResult(t.vm, t.call(natives::kxCatGetLinkName(), kHandle)); }},
        {"CategoryNI_kxCatGetLinkedCat", "kxCatInspectLink", {"null", "&"},
         linkOutputs, 1, false, false,
         [](BridgeTest& t) { return longResult(t.call(natives::kxCatGetLinkedCat(), kHandle)); }},
        {"CategoryNI_kxCatGetPropName", "kxCatInspectProp", {"&", "null", "null"},
         propOutputs, 0, true, false,
         [](BridgeTest& t) { return stringResult(t.vm, t.call(natives::kxCatGetPropName(), kHandle)); }},
        {"CategoryNI_kxCatGetPropValue", "kxCatInspectProp", {"null", "&", "null"},
         propOutputs, 1, true, false,
         [](BridgeTest& t) { return stringResult(t.vm, t.call(natives::kxCatGetPropValue(), kHandle)); }},
        {"CategoryNI_kxCatGetPropFile", "kxCatInspectProp", {"null", "null", "&"},
         propOutputs, 2, false, false,
         [](BridgeTest& t) { return longResult(t.call(natives::kxCatGetPropFile(), kHandle)); }},
    };
    // clang-format on
    return all;
}

std::vector<Row> getterRows() {
    std::vector<Row> rows;
    for (const Getter& g : getters()) {
        const std::string call = inspectionOf(g.operation, g.arguments);
        const std::string line = failedLine(g.method);
        const std::string neutral = g.text ? "null" : "0";
        const std::string name = g.method.substr(std::string("CategoryNI_").size()) + ": ";
        auto scripted = [g](int status, MakeOut own) {
            return [g, status, own](BridgeTest& t) {
                script(g.operation, replyWith(g, status, own));
                return g.invoke(t);
            };
        };

        if (g.text) {
            rows.push_back({name + "success converts its own output",
                            scripted(0, storedText("own")),
                            {call, "NewStringUTF \"own\""},
                            "\"own\""});
            rows.push_back({name + "empty output gives an empty String, not null",
                            scripted(0, storedText("")),
                            {call, "NewStringUTF \"\""},
                            "\"\""});
            rows.push_back({name + "null output after success gives null with no VM call and no line",
                            scripted(0, nothingStored()),
                            {call},
                            "null"});
            rows.push_back({name + "String the VM cannot make gives null",
                            [g](BridgeTest& t) {
                                script(g.operation, replyWith(g, 0, storedText("own")));
                                t.vm.refuseNthOf(Request::NewStringUTF, 1);
                                return g.invoke(t);
                            },
                            {call, "NewStringUTF \"own\"", "NewStringUTF \"own\" -> refused"},
                            "null",
                            "OutOfMemoryError"});
        } else {
            rows.push_back({name + "success returns its own output",
                            scripted(0, storedHandle(0x5000)),
                            {call},
                            longResult(0x5000)});
            rows.push_back({name + "output with the top bit set comes back negative, high bits all ones",
                            scripted(0, storedHandle(kTopBitPointer)),
                            {call},
                            longResult(kTopBitHandle)});
            rows.push_back(
                {name + "0 output after success gives 0 and no line", scripted(0, nothingStored()), {call}, "0"});
        }

        if (g.convertsAfterFailure) {
            rows.push_back({name + "failure writes its line, then converts what the engine stored",
                            scripted(0x100, storedText("own")),
                            {call, line, "NewStringUTF \"own\""},
                            "\"own\""});
        } else {
            const MakeOut stored = g.text ? storedText("own") : storedHandle(0x5000);
            rows.push_back({name + "failure writes its line and gives " + neutral + " though the engine stored",
                            scripted(0x100, stored),
                            {call, line},
                            neutral});
        }
        rows.push_back({name + "negative status with nothing stored writes its line and gives " + neutral,
                        scripted(-1, nothingStored()),
                        {call, line},
                        neutral});
    }
    return rows;
}

class InspectionGetters : public RowTest {};
TEST_P(InspectionGetters, Row) { check(); }
INSTANTIATE_TEST_SUITE_P(CategoryReading, InspectionGetters, ::testing::ValuesIn(getterRows()), rowName);

// ---- kxCatGetIncludePath and kxCatGetHierCatName -------------------------------------------------

const std::string kIncludePathLine = failedLine("CategoryNI_kxCatGetIncludePath");
const std::string kInspectInclude = "kxCatInspectInclude(" + handleArg(kHandle) + ", &)";

const std::string kHierName = "kxCatGetHierCatName(" + handleArg(kHandle) + ")";

// An engine operation that answers with a text of its own, not through an output.
Reply engineText(const std::string& bytes) { return answer(static_cast<std::int64_t>(Out::text(bytes).pointerBits)); }

std::string includePath(BridgeTest& t) { return stringResult(t.vm, t.call(natives::kxCatGetIncludePath(), kHandle)); }

std::string hierName(BridgeTest& t) { return stringResult(t.vm, t.call(natives::kxCatGetHierCatName(), kHandle)); }

// clang-format off
const Row kPathRows[] = {
    {"kxCatGetIncludePath: reads the path of the include's file",
     [](BridgeTest& t) {
         script("kxCatInspectInclude", answer(0, {Out::handle(0x4000)}));
         script("kxCatInspectFile", answer(0, {Out::text("/p/q.cat"), Out::text("decoy")}));
         return includePath(t);
     },
     {kInspectInclude, "kxCatInspectFile(0x4000, &, null)", "NewStringUTF \"/p/q.cat\""},
     "\"/p/q.cat\""},
    {"kxCatGetIncludePath: passes a file handle with the top bit set on unchanged",
     [](BridgeTest& t) {
         script("kxCatInspectInclude", answer(0, {Out::handle(kTopBitPointer)}));
         script("kxCatInspectFile", answer(0, {Out::text("/p")}));
         return includePath(t);
     },
     {kInspectInclude, "kxCatInspectFile(" + handleArg(kTopBitHandle) + ", &, null)", "NewStringUTF \"/p\""},
     "\"/p\""},
    {"kxCatGetIncludePath: include inspection failing writes one line and never inspects the file",
     [](BridgeTest& t) {
         script("kxCatInspectInclude", answer(3, {Out::handle(0x4000)}));
         script("kxCatInspectFile", answer(0, {Out::text("/p")}));
         return includePath(t);
     },
     {kInspectInclude, kIncludePathLine},
     "null"},
    {"kxCatGetIncludePath: include inspection with a large status is a failure",
     [](BridgeTest& t) {
         script("kxCatInspectInclude", answer(0x100, {Out::handle(0x4000)}));
         return includePath(t);
     },
     {kInspectInclude, kIncludePathLine},
     "null"},
    {"kxCatGetIncludePath: file inspection failing writes the same one line and gives null though a path was stored",
     [](BridgeTest& t) {
         script("kxCatInspectInclude", answer(0, {Out::handle(0x4000)}));
         script("kxCatInspectFile", answer(-2, {Out::text("/p")}));
         return includePath(t);
     },
     {kInspectInclude, "kxCatInspectFile(0x4000, &, null)", kIncludePathLine},
     "null"},
    {"kxCatGetIncludePath: an empty path gives an empty String",
     [](BridgeTest& t) {
         script("kxCatInspectInclude", answer(0, {Out::handle(0x4000)}));
         script("kxCatInspectFile", answer(0, {Out::text("")}));
         return includePath(t);
     },
     {kInspectInclude, "kxCatInspectFile(0x4000, &, null)", "NewStringUTF \"\""},
     "\"\""},
    {"kxCatGetIncludePath: a null path after success gives null, no VM call, no line",
     [](BridgeTest& t) {
         script("kxCatInspectInclude", answer(0, {Out::handle(0x4000)}));
         return includePath(t);
     },
     {kInspectInclude, "kxCatInspectFile(0x4000, &, null)"},
     "null"},
    {"kxCatGetIncludePath: a path the VM cannot make gives null",
     [](BridgeTest& t) {
         script("kxCatInspectInclude", answer(0, {Out::handle(0x4000)}));
         script("kxCatInspectFile", answer(0, {Out::text("/p")}));
         t.vm.refuseNth(1);
         return includePath(t);
     },
     {kInspectInclude, "kxCatInspectFile(0x4000, &, null)", "NewStringUTF \"/p\"", "NewStringUTF \"/p\" -> refused"},
     "null", "OutOfMemoryError"},
    {"kxCatGetHierCatName: converts the engine's text",
     [](BridgeTest& t) {
         script("kxCatGetHierCatName", engineText("top/sub"));
         return hierName(t);
     },
     {kHierName, "NewStringUTF \"top/sub\""},
     "\"top/sub\""},
    {"kxCatGetHierCatName: an empty name gives an empty String",
     [](BridgeTest& t) {
         script("kxCatGetHierCatName", engineText(""));
         return hierName(t);
     },
     {kHierName, "NewStringUTF \"\""},
     "\"\""},
    {"kxCatGetHierCatName: a null name gives null, no VM call, no line",
     [](BridgeTest& t) { return hierName(t); },
     {kHierName},
     "null"},
    {"kxCatGetHierCatName: a name the VM cannot make gives null and no line",
     [](BridgeTest& t) {
         script("kxCatGetHierCatName", engineText("top/sub"));
         t.vm.refuseNth(1);
         return hierName(t);
     },
     {kHierName, "NewStringUTF \"top/sub\"", "NewStringUTF \"top/sub\" -> refused"},
     "null", "OutOfMemoryError"},
};
// clang-format on

class IncludePathAndHierName : public RowTest {};
TEST_P(IncludePathAndHierName, Row) { check(); }
INSTANTIATE_TEST_SUITE_P(CategoryReading, IncludePathAndHierName, ::testing::ValuesIn(kPathRows), rowName);

// ---- kxCatGetIter: five arguments, the int unchanged, the constant 0 last --------------------------

std::string getIter(BridgeTest& t, jlong first, jint value, jlong second, jlong third) {
    return longResult(t.call(natives::kxCatGetIter(), first, value, second, third));
}

std::string getIterCall(jlong first, jint value, jlong second, jlong third) {
    return "kxCatGetIter(" + handleArg(first) + ", " + std::to_string(value) + ", " + handleArg(second) + ", " +
           handleArg(third) + ", null)";
}

const jlong kFirst = static_cast<jlong>(0x1111111100000011ULL);
const jlong kSecond = static_cast<jlong>(0x2222222200000022ULL);
const jlong kThird = static_cast<jlong>(0x8000000000000033ULL);

// clang-format off
const Row kIterRows[] = {
    {"kxCatGetIter: passes first, the int, second, third in order and 0 last",
     [](BridgeTest& t) {
         script("kxCatGetIter", answer(0x5000));
         return getIter(t, 0x11, 5, 0x22, 0x33);
     },
     {"kxCatGetIter(0x11, 5, 0x22, 0x33, null)"},
     longResult(0x5000)},
    {"kxCatGetIter: narrows all three handles",
     [](BridgeTest& t) {
         script("kxCatGetIter", answer(0x5000));
         return getIter(t, kFirst, 5, kSecond, kThird);
     },
     {getIterCall(kFirst, 5, kSecond, kThird)},
     longResult(0x5000)},
    {"kxCatGetIter: passes a negative int unchanged",
     [](BridgeTest& t) { return getIter(t, 0x11, -1, 0x22, 0x33); },
     {"kxCatGetIter(0x11, -1, 0x22, 0x33, null)"},
     "0"},
    {"kxCatGetIter: passes the smallest int unchanged",
     [](BridgeTest& t) { return getIter(t, 0x11, INT_MIN, 0x22, 0x33); },
     {"kxCatGetIter(0x11, -2147483648, 0x22, 0x33, null)"},
     "0"},
    {"kxCatGetIter: passes the largest int unchanged",
     [](BridgeTest& t) { return getIter(t, 0x11, INT_MAX, 0x22, 0x33); },
     {"kxCatGetIter(0x11, 2147483647, 0x22, 0x33, null)"},
     "0"},
    {"kxCatGetIter: passes 0 handles on",
     [](BridgeTest& t) { return getIter(t, 0, 0, 0, 0); },
     {"kxCatGetIter(0x0, 0, 0x0, 0x0, null)"},
     "0"},
    {"kxCatGetIter: a result with the top bit set comes back negative, high bits all ones",
     [](BridgeTest& t) {
         script("kxCatGetIter", answer(static_cast<std::int64_t>(kTopBitPointer)));
         return getIter(t, 0x11, 5, 0x22, 0x33);
     },
     {"kxCatGetIter(0x11, 5, 0x22, 0x33, null)"},
     longResult(kTopBitHandle)},
};
// clang-format on

class GetIter : public RowTest {};
TEST_P(GetIter, Row) { check(); }
INSTANTIATE_TEST_SUITE_P(CategoryReading, GetIter, ::testing::ValuesIn(kIterRows), rowName);

// ---- kxCatFindCat: a null name refused, the name given back whatever the engine found -----------

std::string findCat(BridgeTest& t, const char* name) {
    return longResult(t.call(natives::kxCatFindCat(), kFirst, kSecond, t.text(name)));
}

std::string findCall(const std::string& name) {
    return "kxCatFindCat(" + handleArg(kFirst) + ", " + handleArg(kSecond) + ", " + name + ")";
}

// clang-format off
const Row kFindRows[] = {
    {"kxCatFindCat: a null name is refused: no VM call, no engine call, no line",
     [](BridgeTest& t) {
         script("kxCatFindCat", answer(0x5000));
         return findCat(t, nullptr);
     },
     {},
     "0"},
    {"kxCatFindCat: gives the name back after the engine found a category",
     [](BridgeTest& t) {
         script("kxCatFindCat", answer(0x5000));
         return findCat(t, "sub");
     },
     {"GetStringUTFChars s1", findCall("\"sub\""), "ReleaseStringUTFChars s1"},
     longResult(0x5000)},
    {"kxCatFindCat: finding nothing gives 0, no line, and still gives the name back",
     [](BridgeTest& t) { return findCat(t, "sub"); },
     {"GetStringUTFChars s1", findCall("\"sub\""), "ReleaseStringUTFChars s1"},
     "0"},
    {"kxCatFindCat: an empty name is borrowed and passed",
     [](BridgeTest& t) { return findCat(t, ""); },
     {"GetStringUTFChars s1", findCall("\"\""), "ReleaseStringUTFChars s1"},
     "0"},
    {"kxCatFindCat: a result with the top bit set comes back negative, high bits all ones",
     [](BridgeTest& t) {
         script("kxCatFindCat", answer(static_cast<std::int64_t>(kTopBitPointer)));
         return findCat(t, "sub");
     },
     {"GetStringUTFChars s1", findCall("\"sub\""), "ReleaseStringUTFChars s1"},
     longResult(kTopBitHandle)},
    {"kxCatFindCat: a name the VM will not lend asks the engine with null and gives nothing back",
     [](BridgeTest& t) {
         script("kxCatFindCat", answer(0x5000));
         t.vm.refuseNth(1);
         return findCat(t, "sub");
     },
     {"GetStringUTFChars s1", "GetStringUTFChars s1 -> refused", findCall("null")},
     longResult(0x5000), "OutOfMemoryError"},
};
// clang-format on

class FindCat : public RowTest {};
TEST_P(FindCat, Row) { check(); }
INSTANTIATE_TEST_SUITE_P(CategoryReading, FindCat, ::testing::ValuesIn(kFindRows), rowName);

// ---- The silent pass-throughs: whatever the engine answers comes back, with no line -------------

struct PassThrough {
    const char* operation;
    jlong (*ask)(BridgeTest&, jlong);  // the Java result widened, so one loop serves int and long
    bool handleResult;
};

// clang-format off
const PassThrough kPassThroughs[] = {
    {"kxCatFreeIter", [](BridgeTest& t, jlong h) -> jlong { return t.call(natives::kxCatFreeIter(), h); }, false},
    {"kxCatGetSpecType", [](BridgeTest& t, jlong h) -> jlong { return t.call(natives::kxCatGetSpecType(), h); },
     false},
    {"kxCatIterNext", [](BridgeTest& t, jlong h) { return t.call(natives::kxCatIterNext(), h); }, true},
    {"kxCatGetParent", [](BridgeTest& t, jlong h) { return t.call(natives::kxCatGetParent(), h); }, true},
};
// clang-format on

class SilentPassThrough : public BridgeTest {};

TEST_F(SilentPassThrough, EngineAnswerComesBackWithNoLine) {
    for (const PassThrough& method : kPassThroughs) {
        for (std::int64_t engineAnswer :
             {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, std::int64_t{0x100}, std::int64_t{INT_MIN},
              std::int64_t{INT_MAX}, static_cast<std::int64_t>(kTopBitPointer)}) {
            SCOPED_TRACE(std::string(method.operation) + " answering " + std::to_string(engineAnswer));
            script(method.operation, answer(engineAnswer));
            const jlong expected = method.handleResult
                                       ? signExtended(static_cast<std::uint64_t>(engineAnswer))
                                       : jlong{static_cast<jint>(static_cast<std::uint32_t>(engineAnswer))};
            EXPECT_EQ(method.ask(*this, kHandle), expected);
            EXPECT_EQ(observed(),
                      std::vector<std::string>{std::string(method.operation) + "(" + handleArg(kHandle) + ")"});
        }
    }
}

TEST_F(SilentPassThrough, HandleWithTheTopBitSetIsNegativeWithHighBitsAllOnes) {
    for (const PassThrough& method : kPassThroughs) {
        if (!method.handleResult) continue;
        SCOPED_TRACE(method.operation);
        script(method.operation, answer(static_cast<std::int64_t>(0x80005000)));
        const jlong handle = method.ask(*this, kHandle);
        if (sizeof(void*) == 4) {
            EXPECT_EQ(static_cast<std::uint64_t>(handle) >> 32, 0xFFFFFFFFULL);
            EXPECT_EQ(static_cast<std::uint32_t>(handle), 0x80005000U);
        } else {
            EXPECT_EQ(handle, jlong{0x80005000});
        }
    }
}

}  // namespace
}  // namespace rig
