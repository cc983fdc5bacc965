// libFuzzer target: one native, arguments, service answers and one fault, all read from the input.
//
// The input starts with the name of the native, <class>.<method> as natives.list spells it,
// and a NUL byte, so that an input keeps its native when natives are added; an input that names
// no native is rejected. The rest picks the native's handles (0, high-bit and arbitrary values),
// its texts (null or any bytes), a String[] of up to a few thousand entries with null elements,
// what every service answers (status or truth value, texts, handles, name lists and member lists
// of any shape) and one fault among those the call allows (a refused VM request, a failed strdup
// or malloc, or none). The call runs once clean and once with the fault through the conformance
// rig; both runs must keep the rules of the fault sweep (tests/rig/fault_rules.h). A broken rule
// aborts.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "natives.h"
#include "os.h"
#include "fault_rules.h"

namespace {

using faults::NativeRun;
using faults::Outcome;
using rig::Out;
using rig::natives::Entry;

const char* const kProgramPath = "/opt/app";

enum class OutKind { Text, Handle, Names, Members };

// The out-parameters of each service operation, in order.
struct Operation {
    const char* name;
    std::vector<OutKind> outs;
    bool returnsText;  // the result itself is a text pointer
};

const Operation kOperations[] = {
    {"kxCatInit", {OutKind::Handle}, false},
    {"kxCatFreeHandle", {}, false},
    {"kxCatSave", {}, false},
    {"kxCatAddCatFile", {OutKind::Handle}, false},
    {"kxCatIsModified", {}, false},
    {"kxCatNeedRefresh", {}, false},
    {"kxCatIsFileReadOnly", {}, false},
    {"kxCatAppendFileList", {}, false},
    {"kxCatSetFileList", {}, false},
    {"kxCatInspectFile", {OutKind::Text, OutKind::Text}, false},
    {"kxCatInspectCat", {OutKind::Text}, false},
    {"kxCatGetHierCatName", {}, true},
    {"kxCatInspectInclude", {OutKind::Handle}, false},
    {"kxCatInspectLink", {OutKind::Text, OutKind::Handle}, false},
    {"kxCatInspectProp", {OutKind::Text, OutKind::Text, OutKind::Handle}, false},
    {"kxCatInspectElem", {OutKind::Text, OutKind::Text, OutKind::Text, OutKind::Text}, false},
    {"kxCatFreeIter", {}, false},
    {"kxCatGetIter", {}, false},
    {"kxCatIterNext", {}, false},
    {"kxCatGetSpecType", {}, false},
    {"kxCatGetParent", {}, false},
    {"kxCatFindCat", {}, false},
    {"kxCatAddCat", {OutKind::Handle}, false},
    {"kxCatRemoveCat", {}, false},
    {"kxCatAddElem", {OutKind::Handle}, false},
    {"kxCatRemoveElem", {}, false},
    {"kxCatAddProp", {}, false},
    {"kxCatRemoveProp", {}, false},
    {"kxCatAddInclude", {}, false},
    {"kxCatRemoveInclude", {}, false},
    {"kxCatAddLink", {}, false},
    {"kxCatRemoveLink", {}, false},
    {"hbInitPIWithNamespace", {}, false},
    {"hbGetObj", {}, false},
    {"hbReleaseObj", {}, false},
    {"hbCatOpenEx", {}, false},
    {"hbCatFindCat", {}, false},
    {"hbCatGetRoLibCatList", {OutKind::Names}, false},
    {"hbCatGetLibCats", {OutKind::Names}, false},
    {"hbCatGetCellsNotInCat", {OutKind::Names}, false},
    {"hbCatSave", {}, false},
    {"hbCatRemove", {}, false},
    {"hbCatClose", {}, false},
    {"hbCatAddItem", {}, false},
    {"hbCatSubItem", {}, false},
    {"hbCatGetCatName", {}, true},
    {"hbCatIsObjInCat", {}, false},
    {"hbCatGetCatMembers", {OutKind::Members}, false},
};

// One stored out-parameter, kept as plain data so that each run can script it anew.
struct PlannedOut {
    enum class Kind { Untouched, Null, Handle, Text, Names, Members } kind = Kind::Untouched;
    std::uint64_t bits = 0;
    std::string text;
    std::vector<std::optional<std::string>> names;  // nullopt: a null entry inside the list
    std::vector<std::pair<std::int32_t, std::optional<std::string>>> members;
};

struct PlannedReply {
    std::int64_t value = 0;
    bool textResult = false;  // value is then replaced by a kept text, or 0 when text is null
    std::optional<std::string> text;
    std::vector<PlannedOut> outs;
};

constexpr std::size_t kHandles = 4;
constexpr std::size_t kTexts = 6;
constexpr std::size_t kInts = 2;

struct Plan {
    jlong handles[kHandles] = {0, 0, 0, 0};
    jint ints[kInts] = {0, 0};
    jboolean flag = 0;
    std::vector<std::optional<std::string>> texts;  // kTexts, distinct when not null
    std::optional<std::vector<std::optional<std::string>>> array;
    std::vector<PlannedReply> replies;  // one per operation of kOperations
    bool programPathSet = true;
    std::string lackingField;
    std::vector<std::optional<std::string>> fieldsBefore;
    unsigned faultChoice = 0;
};

jlong consumeHandle(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0: return 0;
        case 1: return static_cast<jlong>(in.ConsumeIntegralInRange<std::uint32_t>(1, 0xFFFF));
        case 2: return static_cast<jlong>(0x80000000u | in.ConsumeIntegral<std::uint32_t>());
        case 3: return static_cast<jlong>(0xFFFFFFFF00000000ull | in.ConsumeIntegral<std::uint32_t>());
        default: return in.ConsumeIntegral<jlong>();
    }
}

// Any bytes but NUL, as a Java string's modified UTF-8 never holds one.
std::string consumeBytes(FuzzedDataProvider& in, std::size_t longest) {
    std::string bytes = in.ConsumeRandomLengthString(longest);
    for (char& c : bytes) {
        if (c == '\0') c = static_cast<char>(0xC0);
    }
    return bytes;
}

PlannedOut consumeOut(FuzzedDataProvider& in, OutKind kind) {
    PlannedOut out;
    const int choice = in.ConsumeIntegralInRange(0, 3);
    if (choice == 0) return out;
    if (choice == 1) {
        out.kind = PlannedOut::Kind::Null;
        return out;
    }
    switch (kind) {
        case OutKind::Handle:
            out.kind = PlannedOut::Kind::Handle;
            out.bits = static_cast<std::uint64_t>(consumeHandle(in));
            break;
        case OutKind::Text:
            out.kind = PlannedOut::Kind::Text;
            out.text = consumeBytes(in, 40);
            break;
        case OutKind::Names: {
            out.kind = PlannedOut::Kind::Names;
            const auto count = in.ConsumeIntegralInRange<std::size_t>(0, choice == 3 ? 3000 : 8);
            for (std::size_t i = 0; i < count && in.remaining_bytes() > 0; ++i) {
                if (in.ConsumeIntegralInRange(0, 15) == 0) {
                    out.names.emplace_back(std::nullopt);
                } else {
                    out.names.emplace_back(consumeBytes(in, 12));
                }
            }
            break;
        }
        case OutKind::Members: {
            out.kind = PlannedOut::Kind::Members;
            const auto count = in.ConsumeIntegralInRange<std::size_t>(0, choice == 3 ? 3000 : 8);
            for (std::size_t i = 0; i < count && in.remaining_bytes() > 0; ++i) {
                const std::int32_t memberKind =
                    in.ConsumeBool() ? in.ConsumeIntegralInRange(1, 2) : in.ConsumeIntegral<std::int32_t>();
                std::optional<std::string> name;
                if (in.ConsumeIntegralInRange(0, 15) != 0) name = consumeBytes(in, 12);
                out.members.emplace_back(memberKind, name);
            }
            break;
        }
    }
    return out;
}

Plan consumePlan(FuzzedDataProvider& in) {
    Plan plan;
    for (jlong& handle : plan.handles) handle = consumeHandle(in);
    for (jint& value : plan.ints) value = in.ConsumeIntegral<jint>();
    plan.flag = in.ConsumeIntegral<jboolean>();
    std::set<std::string> seen = {kProgramPath};
    for (std::size_t i = 0; i < kTexts; ++i) {
        if (in.ConsumeIntegralInRange(0, 3) == 0) {
            plan.texts.emplace_back(std::nullopt);
            continue;
        }
        std::string text = consumeBytes(in, 24);
        // A lost text is told by its bytes, so the texts of one call differ.
        while (!seen.insert(text).second) text += "#" + std::to_string(i);
        plan.texts.emplace_back(text);
    }
    if (in.ConsumeIntegralInRange(0, 7) != 0) {
        std::vector<std::optional<std::string>> array;
        const auto count = in.ConsumeIntegralInRange<std::size_t>(0, in.ConsumeBool() ? 6 : 3000);
        std::set<std::string> names;
        for (std::size_t i = 0; i < count; ++i) {
            if (in.remaining_bytes() > 0 && in.ConsumeIntegralInRange(0, 31) == 0) {
                array.emplace_back(std::nullopt);
                continue;
            }
            std::string name = in.remaining_bytes() > 0 ? consumeBytes(in, 10) : std::string();
            while (!names.insert(name).second) name += "#" + std::to_string(i);
            array.emplace_back(name);
        }
        plan.array = array;
    }
    for (const Operation& operation : kOperations) {
        PlannedReply reply;
        switch (in.ConsumeIntegralInRange(0, 3)) {
            case 0: reply.value = 0; break;
            case 1: reply.value = 1; break;
            case 2: reply.value = in.ConsumeIntegralInRange<std::int64_t>(-3, 0x101); break;
            default: reply.value = in.ConsumeIntegral<std::int64_t>(); break;
        }
        if (operation.returnsText) {
            reply.textResult = true;
            if (in.ConsumeBool()) reply.text = consumeBytes(in, 40);
        }
        for (OutKind kind : operation.outs) reply.outs.push_back(consumeOut(in, kind));
        plan.replies.push_back(reply);
    }
    plan.programPathSet = in.ConsumeIntegralInRange(0, 7) != 0;
    const char* const fields[] = {"", "libString", "cellString", "viewString", "fileString"};
    plan.lackingField = fields[in.ConsumeIntegralInRange(0, 4)];
    for (int i = 0; i < 4; ++i) {
        if (in.ConsumeBool()) {
            plan.fieldsBefore.emplace_back("before" + std::to_string(i));
        } else {
            plan.fieldsBefore.emplace_back(std::nullopt);
        }
    }
    plan.faultChoice = in.ConsumeIntegral<unsigned>();
    return plan;
}

Out scriptedOut(const PlannedOut& planned) {
    switch (planned.kind) {
        case PlannedOut::Kind::Untouched: return Out::untouched();
        case PlannedOut::Kind::Null: return Out::nullPointer();
        case PlannedOut::Kind::Handle: return Out::handle(planned.bits);
        case PlannedOut::Kind::Text: return Out::text(planned.text);
        case PlannedOut::Kind::Names: {
            Out out;
            out.kind = Out::Kind::Names;
            out.label = "<list>";
            for (const auto& name : planned.names) out.listNames.push_back(name ? rig::keepText(*name) : nullptr);
            return out;
        }
        case PlannedOut::Kind::Members: {
            Out out;
            out.kind = Out::Kind::Members;
            out.label = "<members>";
            for (const auto& [kind, name] : planned.members) {
                out.listMembers.push_back({kind, name ? rig::keepText(*name) : nullptr});
            }
            return out;
        }
    }
    return Out::untouched();
}

void scriptServices(const Plan& plan) {
    for (std::size_t i = 0; i < plan.replies.size(); ++i) {
        const PlannedReply& planned = plan.replies[i];
        rig::Reply reply;
        reply.value = planned.value;
        if (planned.textResult) {
            reply.value = planned.text ? static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(
                                             rig::keepText(*planned.text)))
                                       : 0;
        }
        for (const PlannedOut& out : planned.outs) reply.outs.push_back(scriptedOut(out));
        rig::scriptDefault(kOperations[i].name, reply);
    }
}

const PlannedReply& replyOf(const Plan& plan, const std::string& operation) {
    for (std::size_t i = 0; i < plan.replies.size(); ++i) {
        if (operation == kOperations[i].name) return plan.replies[i];
    }
    std::abort();
}

// The service list that each String[] native converts, and whether the bridge reads the truth of
// that operation whole or by its low byte.
struct ListSource {
    const char* native;  // <class>.<method>
    const char* operation;
    bool fullTruth;
};

const ListSource kListSources[] = {
    {"HBCatCtx.cHBCatGetRoLibCatList", "hbCatGetRoLibCatList", true},
    {"HBCatCtx.cHBCatGetLibCats", "hbCatGetLibCats", false},
    {"HBCatCtx.cHBCatGetCellsNotInCat", "hbCatGetCellsNotInCat", false},
    {"HBCat.cHBCatGetCats", "hbCatGetCatMembers", false},
    {"HBCat.cHBCatGetCells", "hbCatGetCatMembers", false},
};

std::string nameOf(const Entry& native) { return std::string(native.javaClass) + "." + native.method; }

const ListSource* listSourceOf(const Entry& native) {
    for (const ListSource& source : kListSources) {
        if (nameOf(native) == source.native) return &source;
    }
    return nullptr;
}

// Whether a list operation hands its list over: it reports success (its truth read as the bridge
// reads it) and stores a list.
int listsHandedOver(const Plan& plan, const ListSource& source) {
    const PlannedReply& reply = replyOf(plan, source.operation);
    const auto truth = static_cast<std::uint32_t>(reply.value & 0xFFFFFFFF);
    const bool success = source.fullTruth ? truth != 0 : (truth & 0xFF) != 0;
    const bool stores = reply.outs[0].kind == PlannedOut::Kind::Names || reply.outs[0].kind == PlannedOut::Kind::Members;
    return success && stores ? 1 : 0;
}

// The arguments of one call, taken from the plan in parameter order: each handle, text and int
// parameter the next of its kind, every boolean the flag, every String[] the plan's array.
class Arguments {
public:
    Arguments(NativeRun& run, const Plan& plan) : run_(run), plan_(plan) {}

    template <typename T>
    T next() {
        if constexpr (std::is_same_v<T, jlong>) {
            return plan_.handles[handles_++];
        } else if constexpr (std::is_same_v<T, jint>) {
            return plan_.ints[ints_++];
        } else if constexpr (std::is_same_v<T, jboolean>) {
            return plan_.flag;
        } else if constexpr (std::is_same_v<T, jstring>) {
            const auto& text = plan_.texts[texts_++];
            return text ? run_.vm.string(*text) : jstring{};
        } else if constexpr (std::is_same_v<T, jobjectArray>) {
            return plan_.array ? run_.vm.stringArray(*plan_.array) : jobjectArray{};
        } else {
            static_assert(!std::is_same_v<T, T>, "the fuzz target makes no argument of this type");
        }
    }

private:
    NativeRun& run_;
    const Plan& plan_;
    std::size_t handles_ = 0;
    std::size_t ints_ = 0;
    std::size_t texts_ = 0;
};

template <typename T, typename... P>
constexpr std::size_t countOf() {
    return (std::size_t{0} + ... + (std::is_same_v<T, P> ? 1 : 0));
}

template <typename... P>
std::tuple<P...> argumentsOf(NativeRun& r, const Plan& plan) {
    static_assert(countOf<jlong, P...>() <= kHandles, "a native takes more handles than a plan holds");
    static_assert(countOf<jint, P...>() <= kInts, "a native takes more ints than a plan holds");
    static_assert(countOf<jstring, P...>() <= kTexts, "a native takes more texts than a plan holds");
    Arguments arguments(r, plan);
    return std::tuple<P...>{arguments.next<P>()...};  // braces: made in parameter order
}

Outcome outcomeOf(NativeRun& r, jstring result) { return Outcome::text(r.vm, result); }
Outcome outcomeOf(NativeRun& r, jobjectArray result) { return Outcome::array(r.vm, result); }
Outcome outcomeOf(NativeRun&, long long result) { return Outcome::number(result); }

// A static native: the receiver is its class.
template <typename R, typename... P>
Outcome callWithPlan(NativeRun& r, const Plan& plan, R(JNICALL* native)(JNIEnv*, jclass, P...)) {
    const auto arguments = argumentsOf<P...>(r, plan);
    if constexpr (std::is_void_v<R>) {
        std::apply([&](P... values) { r.call(native, values...); }, arguments);
        return Outcome::number(0);
    } else {
        return outcomeOf(r, std::apply([&](P... values) { return r.call(native, values...); }, arguments));
    }
}

// An instance native, CatLibObj's record filler: the receiver is a record whose fields hold the
// plan's old values, and the outcome is its fields.
template <typename R, typename... P>
Outcome callWithPlan(NativeRun& r, const Plan& plan, R(JNICALL* native)(JNIEnv*, jobject, P...)) {
    jobject record = r.vm.instanceOf(r.vm.catLibObjClass(plan.lackingField));
    const char* const fields[] = {"libString", "cellString", "viewString", "fileString"};
    for (std::size_t i = 0; i < 4; ++i) {
        if (plan.fieldsBefore[i]) r.vm.setField(record, fields[i], r.vm.string(*plan.fieldsBefore[i]));
    }
    const auto arguments = argumentsOf<P...>(r, plan);
    std::apply([&](P... values) { r.callOn(record, native, values...); }, arguments);
    return Outcome::record(r.vm, record, plan.fieldsBefore);
}

template <typename Fn>
constexpr bool returnsArray = false;
template <typename... P>
constexpr bool returnsArray<jobjectArray(JNICALL*)(JNIEnv*, jclass, P...)> = true;

template <typename Bind>
faults::Case caseCalling(const Plan& plan, const Entry& native, Bind bind) {
    faults::Case one;
    one.name = nameOf(native);
    const auto shared = std::make_shared<const Plan>(plan);
    one.run = [shared, bind](NativeRun& r) {
        scriptServices(*shared);
        rig::os::setEnvironmentVariable("ZNT_JAVA_APP_ARG_ZERO", shared->programPathSet ? kProgramPath : nullptr);
        return callWithPlan(r, *shared, bind());
    };
    if constexpr (returnsArray<decltype(bind())>) one.listsHandedOver = listsHandedOver(plan, *listSourceOf(native));
    return one;
}

faults::Case caseOf(const Plan& plan, const Entry& chosen) {
    faults::Case one;
    rig::natives::forEachNative([&](const Entry& native, auto bind) {
        if (&native == &chosen) one = caseCalling(plan, native, bind);
    });
    return one;
}

const Entry* nativeNamed(const std::string& name) {
    for (const Entry& native : rig::natives::kAll) {
        if (nameOf(native) == name) return &native;
    }
    return nullptr;
}

}  // namespace

// Every String[] native must say which service list it converts before any input runs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bool complete = true;
    rig::natives::forEachNative([&](const Entry& native, auto bind) {
        if (returnsArray<decltype(bind())> && listSourceOf(native) == nullptr) {
            std::fprintf(stderr, "fuzz target: %s returns a String[] but kListSources names no service list for it\n",
                         nameOf(native).c_str());
            complete = false;
        }
    });
    if (!complete) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* nul = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    if (nul == nullptr) return -1;
    const std::string name(reinterpret_cast<const char*>(data), static_cast<std::size_t>(nul - data));
    const Entry* native = nativeNamed(name);
    if (native == nullptr) return -1;
    FuzzedDataProvider in(nul + 1, size - static_cast<std::size_t>(nul + 1 - data));
    const Plan plan = consumePlan(in);
    const std::string problem = faults::checkOneFault(caseOf(plan, *native), plan.faultChoice);
    rig::reset();
    if (!problem.empty()) {
        std::fprintf(stderr, "broken rule: %s, %s\n", name.c_str(), problem.c_str());
        std::abort();
    }
    return 0;
}
