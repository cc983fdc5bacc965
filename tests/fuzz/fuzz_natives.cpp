// libFuzzer target: one native, its fault, its arguments and the service answers, all read from
// the input.
//
// An input is a header and a body:
//   <class>.<method> NUL   the native, as natives.list spells it (an input naming none is rejected)
//   fault                  two bytes, low first: 0 none; n the ((n - 1) modulo their number) + 1-th
//                          fault the clean run allows (refused VM requests, then failed strdup,
//                          then failed malloc)
//   flags                  bit 0: ZNT_JAVA_APP_ARG_ZERO unset; bit 1: the services answer failure
//                          unless the body says otherwise; exactly 0xF8: every String[] and list
//                          gets more than the file table's 1,023 entries
//   lacking                the CatLibObj field the record's class lacks: 0 none, 1-4 one of them
// A missing header byte reads as the interesting case: the first fault, the program path set,
// answers of success, every field there. The body then picks the handles, texts, String[], the
// old fields of a record and each service answer; once it runs out, every value takes a default
// that gets the native past its refusals and its service calls (handles not 0, texts not null,
// names and members in every list).
//
// The call runs once clean and once with the fault through the rig; both runs must keep the rules
// of the fault sweep (tests/rig/fault_rules.h), the lines on stderr included. A broken rule aborts.
//
// With RIZA_FUZZ_WRITE_SEEDS=<dir> the target writes the seed corpus instead of fuzzing: for every
// native, with answers of success and of failure, one input per fault its clean run allows and
// one without a fault, and the program-path and lacking-field variants. The test fuzz.seeds does
// so into the build before the replay, so the seeds always match this tree.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "fault_rules.h"
#include "natives.h"
#include "os.h"

namespace {

using faults::NativeRun;
using faults::Outcome;
using rig::Out;
using rig::natives::Entry;

const char* const kProgramPath = "/opt/app";
const char* const kFields[] = {"libString", "cellString", "viewString", "fileString"};

enum class OutKind { Text, Handle, Names, Members };
// How an operation reports: an engine status (0 is success), a cell-library truth value (non-zero
// is success), or a value passed through (a handle or a number: non-zero by default).
enum class Answer { Status, Truth, Value, Text };

// The out-parameters of each service operation, in order, and its answer.
struct Operation {
    const char* name;
    Answer answer;
    std::vector<OutKind> outs;
};

// clang-format off
const Operation kOperations[] = {
    {"kxCatInit", Answer::Status, {OutKind::Handle}},
    {"kxCatFreeHandle", Answer::Status, {}},
    {"kxCatSave", Answer::Status, {}},
    {"kxCatAddCatFile", Answer::Status, {OutKind::Handle}},
    {"kxCatIsModified", Answer::Value, {}},
    {"kxCatNeedRefresh", Answer::Value, {}},
    {"kxCatIsFileReadOnly", Answer::Value, {}},
    {"kxCatAppendFileList", Answer::Status, {}},
    {"kxCatSetFileList", Answer::Status, {}},
    {"kxCatInspectFile", Answer::Status, {OutKind::Text, OutKind::Text}},
    {"kxCatInspectCat", Answer::Status, {OutKind::Text}},
    {"kxCatGetHierCatName", Answer::Text, {}},
    {"kxCatInspectInclude", Answer::Status, {OutKind::Handle}},
    {"kxCatInspectLink", Answer::Status, {OutKind::Text, OutKind::Handle}},
    {"kxCatInspectProp", Answer::Status, {OutKind::Text, OutKind::Text, OutKind::Handle}},
    {"kxCatInspectElem", Answer::Status, {OutKind::Text, OutKind::Text, OutKind::Text, OutKind::Text}},
    {"kxCatFreeIter", Answer::Value, {}},
    {"kxCatGetIter", Answer::Value, {}},
    {"kxCatIterNext", Answer::Value, {}},
    {"kxCatGetSpecType", Answer::Value, {}},
    {"kxCatGetParent", Answer::Value, {}},
    {"kxCatFindCat", Answer::Value, {}},
    {"kxCatAddCat", Answer::Status, {OutKind::Handle}},
    {"kxCatRemoveCat", Answer::Status, {}},
    {"kxCatAddElem", Answer::Status, {OutKind::Handle}},
    {"kxCatRemoveElem", Answer::Status, {}},
    {"kxCatAddProp", Answer::Status, {}},
    {"kxCatRemoveProp", Answer::Status, {}},
    {"kxCatAddInclude", Answer::Status, {}},
    {"kxCatRemoveInclude", Answer::Status, {}},
    {"kxCatAddLink", Answer::Status, {}},
    {"kxCatRemoveLink", Answer::Status, {}},
    {"hbInitPIWithNamespace", Answer::Truth, {}},
    {"hbGetObj", Answer::Value, {}},
    {"hbReleaseObj", Answer::Truth, {}},
    {"hbCatOpenEx", Answer::Value, {}},
    {"hbCatFindCat", Answer::Value, {}},
    {"hbCatGetRoLibCatList", Answer::Truth, {OutKind::Names}},
    {"hbCatGetLibCats", Answer::Truth, {OutKind::Names}},
    {"hbCatGetCellsNotInCat", Answer::Truth, {OutKind::Names}},
    {"hbCatSave", Answer::Truth, {}},
    {"hbCatRemove", Answer::Truth, {}},
    {"hbCatClose", Answer::Truth, {}},
    {"hbCatAddItem", Answer::Truth, {}},
    {"hbCatSubItem", Answer::Truth, {}},
    {"hbCatGetCatName", Answer::Text, {}},
    {"hbCatIsObjInCat", Answer::Truth, {}},
    {"hbCatGetCatMembers", Answer::Truth, {OutKind::Members}},
};
// clang-format on
constexpr std::size_t kOperationCount = std::size(kOperations);

// Bytes read front to back; every read names the value to take once they have run out.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    std::optional<std::uint8_t> next() {
        if (empty()) return std::nullopt;
        return data_[at_++];
    }
    std::uint8_t byte(std::uint8_t fallback) { return next().value_or(fallback); }
    std::uint64_t word(int bytes, std::uint64_t fallback) {
        if (empty()) return fallback;
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value |= std::uint64_t{byte(0)} << (8 * i);
        return value;
    }
    // Up to `longest` bytes, none of them NUL (a Java string's modified UTF-8 holds none).
    std::string text(std::size_t longest, const std::string& fallback) {
        if (empty()) return fallback;
        const std::size_t length = byte(0) % (longest + 1);
        std::string bytes;
        for (std::size_t i = 0; i < length && !empty(); ++i) {
            const auto c = static_cast<char>(byte(0));
            bytes += c == '\0' ? static_cast<char>(0xC0) : c;
        }
        return bytes;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Whether the input asks for long lists (a header flag), and how many entries a list gets: a few,
// or with that flag more than the file table's 1,023.
bool gLongLists = false;

std::size_t listLength(Reader& in, std::size_t fallback) {
    if (gLongLists) return 1024 + in.byte(0) % 8;
    if (in.empty()) return fallback;
    return in.byte(0) % 9;
}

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
    std::optional<std::string> text;  // Answer::Text: the text answered, or null
    std::vector<PlannedOut> outs;
};

// The flags that ask for long lists: one value of 256, as a long list costs a hundred short calls.
constexpr std::uint8_t kLongLists = 0xF8;

constexpr std::size_t kHandles = 4;
constexpr std::size_t kTexts = 6;
constexpr std::size_t kInts = 2;

struct Plan {
    unsigned faultChoice = 1;
    bool programPathSet = true;
    bool servicesFail = false;
    std::string lackingField;
    jlong handles[kHandles] = {};
    jint ints[kInts] = {};
    jboolean flag = 1;
    std::vector<std::optional<std::string>> texts;  // kTexts, distinct when not null
    std::optional<std::vector<std::optional<std::string>>> array;
    std::vector<std::optional<std::string>> fieldsBefore;
    // Each operation's answer, read from the body when the clean run first asks for it.
    std::optional<PlannedReply> replies[kOperationCount];
};

jlong readHandle(Reader& in, std::size_t position) {
    const auto fallback = static_cast<jlong>(0x1000 * (position + 1));
    if (in.empty()) return fallback;
    switch (in.byte(0) % 5) {
    case 0: return 0;
    case 1: return static_cast<jlong>(in.word(2, 0) + 1);
    case 2: return static_cast<jlong>(0x80000000u | in.word(4, 0));
    case 3: return static_cast<jlong>(0xFFFFFFFF00000000ull | in.word(4, 0));
    default: return static_cast<jlong>(in.word(8, 0));
    }
}

std::optional<std::string> readName(Reader& in, std::size_t position, const char* stem) {
    const std::string fallback = stem + std::to_string(position);
    if (!in.empty() && in.byte(0) % 16 == 0) return std::nullopt;
    return in.text(12, fallback);
}

PlannedOut readOut(Reader& in, OutKind kind, std::size_t position) {
    PlannedOut out;
    const std::uint8_t choice = in.byte(2);
    if (choice % 4 == 0) return out;
    if (choice % 4 == 1) {
        out.kind = PlannedOut::Kind::Null;
        return out;
    }
    switch (kind) {
    case OutKind::Handle:
        out.kind = PlannedOut::Kind::Handle;
        out.bits = static_cast<std::uint64_t>(readHandle(in, position + 8));
        break;
    case OutKind::Text:
        out.kind = PlannedOut::Kind::Text;
        out.text = in.text(40, "out" + std::to_string(position));
        break;
    case OutKind::Names: {
        out.kind = PlannedOut::Kind::Names;
        const std::size_t count = listLength(in, 2);
        for (std::size_t i = 0; i < count; ++i) out.names.push_back(readName(in, i, "name"));
        break;
    }
    case OutKind::Members: {
        out.kind = PlannedOut::Kind::Members;
        const std::size_t count = listLength(in, 2);
        for (std::size_t i = 0; i < count; ++i) {
            std::int32_t memberKind = static_cast<std::int32_t>(i % 2 + 1);
            if (!in.empty()) {
                const std::uint8_t kindChoice = in.byte(0);
                memberKind = kindChoice < 0xF0 ? kindChoice % 2 + 1 : static_cast<std::int32_t>(in.word(4, 0));
            }
            out.members.emplace_back(memberKind, readName(in, i, "member"));
        }
        break;
    }
    }
    return out;
}

PlannedReply readReply(Reader& in, const Operation& operation, bool servicesFail) {
    PlannedReply reply;
    const std::int64_t success = operation.answer == Answer::Status ? 0 : 1;
    const std::int64_t failure = operation.answer == Answer::Status ? 1 : 0;
    const std::int64_t usual = operation.answer == Answer::Value ? 0x5000 : (servicesFail ? failure : success);
    switch (in.byte(0xFE) % 4) {
    case 0: reply.value = success; break;
    case 1: reply.value = failure; break;
    case 2: {
        // Near 0 and near 0x100, where a truth read by its low byte differs from one read whole.
        const std::int64_t low = static_cast<std::int64_t>(in.byte(0)) - 3;
        reply.value = low + ((in.byte(0) & 1) != 0 ? 0x100 : 0);
        break;
    }
    default: reply.value = in.empty() ? usual : static_cast<std::int64_t>(in.word(8, 0)); break;
    }
    if (operation.answer == Answer::Text) {
        if (in.empty() || in.byte(0) % 4 != 0) reply.text = in.text(40, "answer");
    }
    for (std::size_t i = 0; i < operation.outs.size(); ++i) reply.outs.push_back(readOut(in, operation.outs[i], i));
    return reply;
}

// The header and the arguments; the answers are read later, as the services are asked.
void readPlan(Reader& in, Plan& plan) {
    plan.faultChoice = static_cast<unsigned>(in.word(2, 1));
    const std::uint8_t flags = in.byte(0);
    plan.programPathSet = (flags & 1) == 0;
    plan.servicesFail = (flags & 2) != 0;
    gLongLists = flags == kLongLists;
    const std::uint8_t lacking = in.byte(0) % 5;
    plan.lackingField = lacking == 0 ? "" : kFields[lacking - 1];

    for (std::size_t i = 0; i < kHandles; ++i) plan.handles[i] = readHandle(in, i);
    for (std::size_t i = 0; i < kInts; ++i) plan.ints[i] = static_cast<jint>(in.word(4, i + 1));
    plan.flag = in.byte(1);
    std::vector<std::string> seen = {kProgramPath};
    plan.texts.clear();
    for (std::size_t i = 0; i < kTexts; ++i) {
        if (!in.empty() && in.byte(0) % 8 == 0) {
            plan.texts.emplace_back(std::nullopt);
            continue;
        }
        std::string text = in.text(24, "text" + std::to_string(i));
        // A lost text is told by its bytes, so the texts of one call differ.
        for (const std::string& other : seen) {
            if (other == text) text += "#" + std::to_string(i);
        }
        seen.push_back(text);
        plan.texts.emplace_back(text);
    }
    plan.array.reset();
    if (in.empty() || in.byte(0) % 8 != 0) {
        std::vector<std::optional<std::string>> array;
        const std::size_t count = listLength(in, 2);
        for (std::size_t i = 0; i < count; ++i) {
            if (!in.empty() && in.byte(0) % 32 == 0) {
                array.emplace_back(std::nullopt);
                continue;
            }
            // Distinct, so that a lost element is told by its bytes.
            array.emplace_back(in.text(10, "") + "@" + std::to_string(i));
        }
        plan.array = std::move(array);
    }
    const std::uint8_t unset = in.byte(0);
    plan.fieldsBefore.clear();
    for (std::size_t i = 0; i < 4; ++i) {
        if ((unset >> i) & 1) {
            plan.fieldsBefore.emplace_back(std::nullopt);
        } else {
            plan.fieldsBefore.emplace_back("before" + std::to_string(i));
        }
    }
    for (auto& reply : plan.replies) reply.reset();
}

// The input being run, and the rest of its body, which the answers are read from.
Plan gPlan;
std::optional<Reader> gBody;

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

std::size_t operationIndex(std::string_view name) {
    for (std::size_t i = 0; i < kOperationCount; ++i) {
        if (name == kOperations[i].name) return i;
    }
    return kOperationCount;
}

// The reply source of the doubles: the planned answer of the operation asked for, read from the
// body the first time the input asks.
bool replyOf(const char* operation, rig::Reply& reply) {
    const std::size_t index = operationIndex(operation);
    if (index == kOperationCount) return false;
    std::optional<PlannedReply>& planned = gPlan.replies[index];
    if (!planned) planned = readReply(*gBody, kOperations[index], gPlan.servicesFail);
    reply.value = planned->value;
    if (kOperations[index].answer == Answer::Text) {
        reply.value = planned->text
                          ? static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(rig::keepText(*planned->text)))
                          : 0;
    }
    reply.outs.clear();
    for (const PlannedOut& out : planned->outs) reply.outs.push_back(scriptedOut(out));
    return true;
}

std::string nameOf(const Entry& native) { return std::string(native.javaClass) + "." + native.method; }

// Whether a String[] native's list operation hands its list over: it reports success (its truth
// read as the native reads it, natives.list's truth=) and stores a list.
int listsHandedOver(const Entry& native) {
    const std::optional<PlannedReply>& reply = gPlan.replies[operationIndex(native.listOperation)];
    if (!reply) return 0;
    const auto truth = static_cast<std::uint32_t>(reply->value & 0xFFFFFFFF);
    const bool success = native.wholeTruth ? truth != 0 : (truth & 0xFF) != 0;
    const bool stores =
        reply->outs[0].kind == PlannedOut::Kind::Names || reply->outs[0].kind == PlannedOut::Kind::Members;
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
    for (std::size_t i = 0; i < 4; ++i) {
        if (plan.fieldsBefore[i]) r.vm.setField(record, kFields[i], r.vm.string(*plan.fieldsBefore[i]));
    }
    const auto arguments = argumentsOf<P...>(r, plan);
    std::apply([&](P... values) { r.callOn(record, native, values...); }, arguments);
    return Outcome::record(r.vm, record, plan.fieldsBefore);
}

// One native, bound once: the case that calls it with the plan of the input being run.
struct Target {
    const Entry* native = nullptr;
    std::string name;
    faults::Case one;
};

std::vector<Target> gTargets;

template <typename Fn>
faults::Case caseCalling(const Entry& native, Fn fn) {
    faults::Case one;
    one.name = nameOf(native);
    one.run = [fn](NativeRun& r) {
        rig::setReplySource(replyOf);
        rig::os::setEnvironmentVariable("ZNT_JAVA_APP_ARG_ZERO", gPlan.programPathSet ? kProgramPath : nullptr);
        return callWithPlan(r, gPlan, fn);
    };
    return one;
}

const Target* targetNamed(std::string_view name) {
    for (const Target& target : gTargets) {
        if (target.name == name) return &target;
    }
    return nullptr;
}

// Runs one input: the rules broken, or empty.
std::string runInput(const std::uint8_t* data, std::size_t size, const Target*& target) {
    const auto* nul = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    target = nullptr;
    if (nul == nullptr) return "";
    target = targetNamed(std::string_view(reinterpret_cast<const char*>(data), static_cast<std::size_t>(nul - data)));
    if (target == nullptr) return "";
    gBody.emplace(nul + 1, size - static_cast<std::size_t>(nul + 1 - data));
    readPlan(*gBody, gPlan);
    faults::Case one = target->one;
    if (target->native->listOperation != nullptr) {
        // The list's answer is read first, so that the list handed over is known before the runs.
        const std::size_t index = operationIndex(target->native->listOperation);
        gPlan.replies[index] = readReply(*gBody, kOperations[index], gPlan.servicesFail);
        one.listsHandedOver = listsHandedOver(*target->native);
    }
    const std::string problem = faults::checkOneFault(one, gPlan.faultChoice);
    rig::reset();
    return problem;
}

// Writes the seeds: for every native and variant of the header, one input per fault its clean run
// allows and one without a fault, named <class>.<method>.<variant>.<fault>.
void writeSeeds(const char* directory) {
    struct Variant {
        const char* name;
        std::uint8_t flags;
        std::uint8_t lacking;
    };
    int written = 0;
    for (const Target& target : gTargets) {
        std::vector<Variant> variants = {{"success", 0, 0}, {"failure", 2, 0}};
        if (target.name == "HBCatCtx.cHBInitPIWithNamespace") variants.push_back({"no-program-path", 1, 0});
        if (target.name == "CatLibObj.kxCatGetLibObj") {
            for (std::uint8_t lacking = 1; lacking <= 4; ++lacking)
                variants.push_back({kFields[lacking - 1], 0, lacking});
        }
        // Long lists only where a list is made: the file lists and the String[] results.
        if (target.native->listOperation != nullptr || target.name.find("FileList") != std::string::npos) {
            variants.push_back({"long-lists", kLongLists, 0});
        }
        for (const Variant& variant : variants) {
            const std::string head = target.name + '\0';
            const std::string tail = {static_cast<char>(variant.flags), static_cast<char>(variant.lacking)};
            // The faults of this variant: its clean run, with the header and an empty body.
            const std::string probe = std::string(2, '\0') + tail;
            gBody.emplace(reinterpret_cast<const std::uint8_t*>(probe.data()), probe.size());
            readPlan(*gBody, gPlan);
            const std::vector<faults::Fault> faults = faults::faultsOf(target.one);
            for (std::size_t choice = 0; choice <= faults.size(); ++choice) {
                // Of a long list's many faults, only the last (an allocation, where there is one).
                if (variant.flags == kLongLists && choice != 0 && choice != faults.size()) continue;
                std::string fault = "no-fault";
                if (choice > 0) {
                    const faults::Fault& one = faults[choice - 1];
                    const char* kind = one.kind == faults::Fault::Kind::Refusal         ? "refusal-"
                                       : one.kind == faults::Fault::Kind::StrdupFailure ? "strdup-"
                                                                                        : "malloc-";
                    fault = kind + std::to_string(one.number);
                }
                const std::string input =
                    head + static_cast<char>(choice & 0xFF) + static_cast<char>(choice >> 8) + tail;
                const std::string path = std::string(directory) + "/" + target.name + "." + variant.name + "." + fault;
                std::ofstream(path, std::ios::binary) << input;
                ++written;
            }
        }
    }
    std::printf("fuzz target: %d seeds written to %s\n", written, directory);
}

// Whether the target answers this operation: every operation natives.list names must be one of
// kOperations, or its answers would never be read from an input.
bool answered(const Entry& native, const char* operation) {
    if (operationIndex(operation) < kOperationCount) return true;
    std::fprintf(stderr, "fuzz target: natives.list gives %s the operation %s, which kOperations lacks\n",
                 nameOf(native).c_str(), operation);
    return false;
}

// Whether kOperations holds exactly the operations of the services' operation lists: an
// operation it lacks would answer every input alike, one it has beyond them is none.
bool everyOperationAnswered() {
    bool same = true;
    const std::string_view listed = RIZA_SERVICE_OPERATIONS;
    std::vector<std::string_view> names;
    for (std::size_t at = 0; at < listed.size();) {
        const std::size_t end = std::min(listed.find(' ', at), listed.size());
        names.push_back(listed.substr(at, end - at));
        at = end + 1;
    }
    for (std::string_view name : names) {
        if (operationIndex(name) == kOperationCount) {
            std::fprintf(stderr, "fuzz target: kOperations lacks the service operation %.*s\n",
                         static_cast<int>(name.size()), name.data());
            same = false;
        }
    }
    for (const Operation& operation : kOperations) {
        if (std::find(names.begin(), names.end(), operation.name) == names.end()) {
            std::fprintf(stderr, "fuzz target: kOperations has %s, which no operation list names\n", operation.name);
            same = false;
        }
    }
    return same;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bool complete = everyOperationAnswered();
    rig::natives::forEachNative([&](const Entry& native, auto bind) {
        Target target;
        target.native = &native;
        target.name = nameOf(native);
        target.one = caseCalling(native, bind());
        for (const char* operation : native.statusOperations) {
            if (operation != nullptr) complete = answered(native, operation) && complete;
        }
        if (native.listOperation != nullptr) complete = answered(native, native.listOperation) && complete;
        gTargets.push_back(std::move(target));
    });
    if (!complete) std::abort();
    if (const char* directory = std::getenv("RIZA_FUZZ_WRITE_SEEDS")) {
        writeSeeds(directory);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Target* target = nullptr;
    const std::string problem = runInput(data, size, target);
    if (target == nullptr) return -1;
    if (!problem.empty()) {
        std::fprintf(stderr, "broken rule: %s, %s\n", target->name.c_str(), problem.c_str());
        std::abort();
    }
    return 0;
}
