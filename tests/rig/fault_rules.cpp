#include "fault_rules.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "natives.h"
#include "recorder.h"

namespace faults {
namespace {

using rig::Arg;
using rig::Event;
using rig::Log;
using rig::Source;

const char* const kRefusableRequests[] = {"GetStringUTFChars",     "NewStringUTF",   "FindClass", "NewObjectArray",
                                          "GetObjectArrayElement", "GetObjectClass", "GetFieldID"};

// Names compared by hand: the fuzzer's strcmp hooks would turn every comparison into a trace.
bool sameName(const char* a, const char* b) {
    if (a == b) return true;
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

bool named(const Event& event, const char* name) { return sameName(event.name, name); }

bool isRefusableRequest(const Event& event) {
    if (event.source != Source::Vm || event.refused) return false;
    for (const char* request : kRefusableRequests) {
        if (named(event, request)) return true;
    }
    return false;
}

bool isLibraryCopy(const Event& event) { return event.source == Source::Strdup && !event.refused; }
bool isLibraryBlock(const Event& event) { return event.source == Source::Malloc && !event.refused; }

const Arg& firstArg(const Log& log, const Event& event) { return log.args[event.firstArg]; }

bool isFreeOf(const Log& log, const Event& event, rig::Label::Kind kind) {
    if (event.source != Source::Free) return false;
    const Arg& freed = firstArg(log, event);
    return freed.kind == Arg::Kind::Label && freed.detail == static_cast<std::uint8_t>(kind);
}
bool isFreeOfLibraryBlock(const Log& log, const Event& event) {
    return isFreeOf(log, event, rig::Label::Kind::Copy) || isFreeOf(log, event, rig::Label::Kind::Block);
}
bool isFreeOfServiceList(const Log& log, const Event& event) {
    if (!isFreeOf(log, event, rig::Label::Kind::List)) return false;
    const std::string_view label = log.bytesOf(firstArg(log, event));
    return label == "<list>" || label == "<members>";
}

// What a fault keeps from the services: texts, by their bytes, and the names of a file table past
// the fixed table's 1,023 (a failed malloc of a larger table leaves the library the fixed one).
struct Lost {
    std::vector<std::string> texts;
    std::size_t tableNames = static_cast<std::size_t>(-1);  // the most names a file table may hold
    bool has(std::string_view bytes) const {
        for (const std::string& text : texts) {
            if (text == bytes) return true;
        }
        return false;
    }
};

// The entries of a table or vector argument; nullopt for a null entry.
std::vector<std::optional<std::string_view>> entriesOf(const Log& log, const Arg& arg) {
    std::vector<std::optional<std::string_view>> entries;
    const std::string_view bytes = log.bytesOf(arg);
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < arg.value; ++i) {
        if (bytes[at++] == '\0') {
            entries.emplace_back(std::nullopt);
            continue;
        }
        const std::size_t end = bytes.find('\0', at);
        entries.emplace_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    return entries;
}

// Whether an argument of the faulted run is the clean run's, with every lost text as null and a
// file table ended before its first lost name.
bool sameArgument(const Log& clean, const Arg& expected, const Log& got, const Arg& arg, const Lost& lost) {
    if (arg.kind != expected.kind) return false;
    switch (expected.kind) {
    case Arg::Kind::Text:
        if (!expected.isNull && lost.has(clean.bytesOf(expected))) return arg.isNull;
        return arg.isNull == expected.isNull && (arg.isNull || got.bytesOf(arg) == clean.bytesOf(expected));
    case Arg::Kind::Table:
    case Arg::Kind::Vector: {
        if (arg.isNull || expected.isNull) return arg.isNull == expected.isNull;
        auto wanted = entriesOf(clean, expected);
        if (expected.kind == Arg::Kind::Table && wanted.size() > lost.tableNames) wanted.resize(lost.tableNames);
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            if (!wanted[i] || !lost.has(*wanted[i])) continue;
            if (expected.kind == Arg::Kind::Table) {
                wanted.resize(i);
                break;
            }
            wanted[i] = std::nullopt;
        }
        return entriesOf(got, arg) == wanted;
    }
    case Arg::Kind::Raw:
    case Arg::Kind::Label: return arg.detail == expected.detail && got.bytesOf(arg) == clean.bytesOf(expected);
    default: return arg.isNull == expected.isNull && arg.detail == expected.detail && arg.value == expected.value;
    }
}

bool sameCall(const Log& clean, const Event& expected, const Log& got, const Event& call, const Lost& lost) {
    if (!named(call, expected.name) || call.argCount != expected.argCount) return false;
    for (std::uint32_t i = 0; i < call.argCount; ++i) {
        if (!sameArgument(clean, clean.args[expected.firstArg + i], got, got.args[call.firstArg + i], lost)) {
            return false;
        }
    }
    return true;
}

// An event as a report shows it: a long file table would bury the rest.
std::string shortened(std::string text) {
    constexpr std::size_t kLongest = 600;
    if (text.size() > kLongest) text = text.substr(0, kLongest) + "... (" + std::to_string(text.size()) + " bytes)";
    return text;
}

std::vector<std::size_t> serviceCalls(const Log& log) {
    std::vector<std::size_t> calls;
    for (std::size_t i = 0; i < log.events.size(); ++i) {
        if (log.events[i].source == Source::Service) calls.push_back(i);
    }
    return calls;
}

struct RunLog {
    Log log;
    std::vector<std::string> lentBytes;  // the bytes of each lend, in the order of the lends
    Outcome outcome;
    const rig::natives::Entry* native = nullptr;
    bool programPathSet = false;
    bool nullString = false;
};

// The natives by the address the rig called them at.
const rig::natives::Entry* nativeAt(const void* address) {
    static const auto* const byAddress = [] {
        auto* table = new std::unordered_map<const void*, const rig::natives::Entry*>;
        for (const rig::natives::Entry& native : rig::natives::kAll) (*table)[native.address()] = &native;
        return table;
    }();
    auto found = byAddress->find(address);
    return found == byAddress->end() ? nullptr : found->second;
}

void runOnce(const Case& one, const Fault& fault, NativeRun& run, RunLog& result) {
    rig::reset();
    switch (fault.kind) {
    case Fault::Kind::None: break;
    case Fault::Kind::Refusal: run.vm.refuseNth(fault.number); break;
    case Fault::Kind::StrdupFailure: rig::failStrdupNumber(fault.number); break;
    case Fault::Kind::MallocFailure: rig::failMallocNumber(fault.number); break;
    }
    result.outcome = one.run(run);
    rig::takeLog(result.log);
    result.lentBytes.clear();
    for (const rig::FakeVm::Lend& lend : run.vm.lends_) result.lentBytes.push_back(lend.string->bytes);
    result.native = nativeAt(run.entered);
    result.programPathSet = run.programPathSet;
    result.nullString = run.nullString;
}

Lost lostBy(const Fault& fault, const RunLog& clean) {
    Lost lost;
    if (fault.kind == Fault::Kind::Refusal) {
        int seen = 0;
        std::size_t lends = 0;
        bool refusedYet = false;
        for (const Event& event : clean.log.events) {
            if (isRefusableRequest(event) && ++seen == fault.number) refusedYet = true;
            if (event.source == Source::Vm && named(event, "GetStringUTFChars")) {
                if (refusedYet && lends < clean.lentBytes.size()) lost.texts.push_back(clean.lentBytes[lends]);
                ++lends;
            }
        }
    } else if (fault.kind == Fault::Kind::MallocFailure) {
        lost.tableNames = 1023;
    } else if (fault.kind == Fault::Kind::StrdupFailure) {
        int seen = 0;
        for (const Event& event : clean.log.events) {
            if (isLibraryCopy(event) && ++seen == fault.number) {
                lost.texts.emplace_back(clean.log.bytesOf(firstArg(clean.log, event)));
            }
        }
    }
    return lost;
}

bool slotsConsistent(const Outcome& expected, const Outcome& got) {
    if (got.slots.size() != expected.slots.size() || got.untouched.size() != expected.slots.size()) return false;
    std::size_t i = 0;
    while (i < got.slots.size() && got.slots[i] == expected.slots[i]) ++i;
    for (; i < got.slots.size(); ++i) {
        if (got.slots[i] != got.untouched[i]) return false;
    }
    return true;
}

// Whether a result is the clean one, or what the fault may leave of it.
std::string resultProblem(const Outcome& clean, const Outcome& got, bool faulted) {
    switch (clean.kind) {
    case Outcome::Kind::Value:
        return got.value == clean.value ? "" : "result " + got.value + " instead of " + clean.value;
    case Outcome::Kind::Nullable:
        if (got.value == clean.value || (faulted && got.isNull)) return "";
        return "result " + got.value + " instead of " + clean.value;
    case Outcome::Kind::Slots:
        if (got.isNull) return faulted || clean.isNull ? "" : "null result without a fault";
        if (clean.isNull) return "a result where the clean run gave null";
        return slotsConsistent(clean, got) ? "" : "elements or fields that are neither set nor left as they were";
    }
    return "";
}

// ---- The lines on stderr ------------------------------------------------------------------------

// Whether the native reports a failed call of this operation with its "failed." line: the
// status operations natives.list gives it.
bool testsStatusOf(const rig::natives::Entry& native, const Event& call) {
    for (const char* operation : native.statusOperations) {
        if (operation != nullptr && named(call, operation)) return true;
    }
    return false;
}

struct Line {
    Source source;  // Stderr (written and flushed) or StderrUnflushed
    std::string text;
    std::size_t after;  // the event the line must follow, or kAnywhere
};
constexpr std::size_t kAnywhere = static_cast<std::size_t>(-1);

// The lines a run must have written, in order: a status line after each failed engine call that
// its native tests, the line of the String[] step the VM refused, the program-path line.
std::vector<Line> expectedLines(const RunLog& run) {
    std::vector<Line> lines;
    if (run.native == nullptr) return lines;
    const Event* previousVmCall = nullptr;
    bool emptyString = false;  // the last request was the empty String made right after the class
    for (std::size_t i = 0; i < run.log.events.size(); ++i) {
        const Event& event = run.log.events[i];
        if (event.source == Source::Service && event.answered && testsStatusOf(*run.native, event) &&
            static_cast<std::int32_t>(static_cast<std::uint32_t>(event.answer & 0xFFFFFFFF)) != 0) {
            lines.push_back(
                {Source::Stderr,
                 "Java_COM_quorvel_ryl_" + std::string(run.native->javaClass) + "_" + run.native->method + " failed.\n",
                 i});
        }
        if (event.source != Source::Vm || named(event, "DeleteLocalRef")) continue;
        if (!event.refused) {
            emptyString =
                named(event, "NewStringUTF") && previousVmCall != nullptr && named(*previousVmCall, "FindClass");
            previousVmCall = &event;
            continue;
        }
        if (named(event, "FindClass")) {
            lines.push_back({Source::Stderr, "sMkJavaStringArray FindClass(String) returns NULL\n", i});
        } else if (named(event, "NewObjectArray")) {
            lines.push_back({Source::Stderr, "sMkJavaStringArray NewObjectArray returns NULL\n", i});
        } else if (named(event, "NewStringUTF") && emptyString) {
            lines.push_back({Source::Stderr, "sMkJavaStringArray NewStingUTF(\"\") returns NULL\n", i});
        }
    }
    if (sameName(run.native->javaClass, "HBCatCtx") && sameName(run.native->method, "cHBInitPIWithNamespace") &&
        !run.programPathSet && !run.nullString) {
        lines.push_back({Source::StderrUnflushed,
                         "Java_COM_quorvel_ryl_HBCatCtx_cHBInitPIWithNamespace: Can't figure out program path\n",
                         kAnywhere});
    }
    return lines;
}

std::string linesText(const std::vector<Line>& lines) {
    std::string text;
    for (const Line& line : lines) {
        text += std::string(line.source == Source::Stderr ? " stderr " : " stderr unflushed ") + rig::quoted(line.text);
    }
    return text.empty() ? " none" : text;
}

// Whether what the run wrote on stderr is exactly the lines the rules give, each after its cause.
std::string linesProblem(const RunLog& run) {
    const std::vector<Line> expected = expectedLines(run);
    std::vector<Line> written;
    for (std::size_t i = 0; i < run.log.events.size(); ++i) {
        const Event& event = run.log.events[i];
        if (event.source == Source::Stderr || event.source == Source::StderrUnflushed) {
            written.push_back({event.source, std::string(run.log.bytesOf(firstArg(run.log, event))), i});
        }
    }
    bool same = written.size() == expected.size();
    for (std::size_t i = 0; same && i < written.size(); ++i) {
        same = written[i].source == expected[i].source && written[i].text == expected[i].text &&
               (expected[i].after == kAnywhere || written[i].after > expected[i].after);
    }
    if (same) return "";
    return "lines on stderr:" + linesText(written) + "; the rules give:" + linesText(expected);
}

// The rules every run keeps; the first one broken, or empty.
std::string problemOf(const Case& one, const Fault& fault, const RunLog& clean, const RunLog& got,
                      const NativeRun& run) {
    for (const Event& event : got.log.events) {
        if (event.source == Source::Violation) return got.log.format(event);
    }
    if (!run.vm.violations().empty()) return "VM rule broken: " + run.vm.violations().front();

    if (fault.kind == Fault::Kind::Refusal) {
        bool refused = false;
        for (const Event& event : got.log.events) refused = refused || (event.source == Source::Vm && event.refused);
        if (!refused) return "the request to refuse was never made";
    }

    int blocks = 0;
    int freed = 0;
    int listsFreed = 0;
    for (const Event& event : got.log.events) {
        if (isLibraryCopy(event) || isLibraryBlock(event)) ++blocks;
        if (isFreeOfLibraryBlock(got.log, event)) ++freed;
        if (isFreeOfServiceList(got.log, event)) ++listsFreed;
    }
    if (freed != blocks) {
        return std::to_string(blocks) + " blocks taken from the heap, " + std::to_string(freed) + " freed";
    }
    if (listsFreed != one.listsHandedOver) {
        return std::to_string(listsFreed) + " service lists released, " + std::to_string(one.listsHandedOver) +
               " handed over";
    }

    const Lost lost = lostBy(fault, clean);
    const std::vector<std::size_t> expectedCalls = serviceCalls(clean.log);
    const std::vector<std::size_t> calls = serviceCalls(got.log);
    bool same = calls.size() == expectedCalls.size();
    for (std::size_t i = 0; same && i < calls.size(); ++i) {
        same = sameCall(clean.log, clean.log.events[expectedCalls[i]], got.log, got.log.events[calls[i]], lost);
    }
    if (!same) {
        std::string text = "service calls differ: got";
        for (std::size_t call : calls) text += " " + shortened(got.log.format(call));
        text += "; the clean run made";
        for (std::size_t call : expectedCalls) text += " " + shortened(clean.log.format(call));
        text += "; texts the fault kept from the library:";
        for (const std::string& bytes : lost.texts) text += " " + rig::quoted(bytes);
        return text;
    }
    const std::string lines = linesProblem(got);
    if (!lines.empty()) return lines;
    return resultProblem(clean.outcome, got.outcome, fault.kind != Fault::Kind::None);
}

std::string eventsText(const Log& log) {
    std::string text;
    for (const Event& event : log.events) text += "\n    " + shortened(log.format(event));
    return text;
}

}  // namespace

Outcome Outcome::number(long long result) {
    Outcome outcome;
    outcome.value = std::to_string(result);
    return outcome;
}

Outcome Outcome::text(const rig::FakeVm& vm, jstring result) {
    Outcome outcome;
    outcome.kind = Kind::Nullable;
    outcome.isNull = result == nullptr;
    outcome.value = result == nullptr ? "null" : rig::quoted(vm.bytesOf(result));
    return outcome;
}

Outcome Outcome::array(const rig::FakeVm& vm, jobjectArray result) {
    Outcome outcome;
    outcome.kind = Kind::Slots;
    outcome.isNull = result == nullptr;
    if (result != nullptr) {
        outcome.slots = vm.elementsOf(result);
        outcome.untouched.assign(outcome.slots.size(), std::string());
    }
    return outcome;
}

Outcome Outcome::record(const rig::FakeVm& vm, jobject object, const std::vector<std::optional<std::string>>& before) {
    Outcome outcome;
    outcome.kind = Kind::Slots;
    for (const char* field : {"libString", "cellString", "viewString", "fileString"}) {
        outcome.slots.push_back(vm.fieldOf(object, field));
    }
    outcome.untouched = before;
    return outcome;
}

std::string Fault::describe() const {
    switch (kind) {
    case Kind::None: return "no fault";
    case Kind::Refusal: return "VM request " + std::to_string(number) + " refused";
    case Kind::StrdupFailure: return "strdup " + std::to_string(number) + " failed";
    case Kind::MallocFailure: return "malloc " + std::to_string(number) + " failed";
    }
    return "";
}

namespace {

struct FaultCounts {
    int requests = 0;
    int copies = 0;
    int blocks = 0;
};

FaultCounts countsOf(const RunLog& clean) {
    FaultCounts counts;
    for (const Event& event : clean.log.events) {
        if (isRefusableRequest(event)) ++counts.requests;
        if (isLibraryCopy(event)) ++counts.copies;
        if (isLibraryBlock(event)) ++counts.blocks;
    }
    return counts;
}

void runAndCheck(const Case& one, const Fault& fault, const RunLog& clean, SweepTally& tally) {
    NativeRun run;
    RunLog got;
    runOnce(one, fault, run, got);
    ++tally.scenarios;
    const std::string problem = problemOf(one, fault, clean, got, run);
    if (problem.empty()) {
        ++tally.clean;
        return;
    }
    tally.faults.push_back(one.name + ", " + fault.describe() + ": " + problem + eventsText(got.log));
}

}  // namespace

void sweep(const Case& one, SweepTally& tally) {
    NativeRun cleanRun;
    RunLog clean;
    runOnce(one, Fault{}, cleanRun, clean);
    tally.natives.insert(cleanRun.entered);
    ++tally.scenarios;
    const std::string problem = problemOf(one, Fault{}, clean, clean, cleanRun);
    if (problem.empty()) {
        ++tally.clean;
    } else {
        tally.faults.push_back(one.name + ", no fault: " + problem + eventsText(clean.log));
    }

    const FaultCounts counts = countsOf(clean);
    for (int n = 1; n <= counts.requests; ++n) runAndCheck(one, Fault{Fault::Kind::Refusal, n}, clean, tally);
    for (int k = 1; k <= counts.copies; ++k) runAndCheck(one, Fault{Fault::Kind::StrdupFailure, k}, clean, tally);
    for (int k = 1; k <= counts.blocks; ++k) runAndCheck(one, Fault{Fault::Kind::MallocFailure, k}, clean, tally);
}

Reach reachOf(const Case& one) {
    NativeRun run;
    RunLog clean;
    runOnce(one, Fault{}, run, clean);
    Reach reach;
    reach.native = run.entered;
    for (const Event& event : clean.log.events) {
        if (event.source != Source::Service) continue;
        reach.operations.insert(event.name);
        if (event.answered) reach.answers[event.name] = event.answer;
    }
    rig::reset();
    return reach;
}

std::vector<Fault> faultsOf(const Case& one) {
    NativeRun cleanRun;
    RunLog clean;
    runOnce(one, Fault{}, cleanRun, clean);
    const FaultCounts counts = countsOf(clean);
    std::vector<Fault> faults;
    for (int n = 1; n <= counts.requests; ++n) faults.push_back(Fault{Fault::Kind::Refusal, n});
    for (int k = 1; k <= counts.copies; ++k) faults.push_back(Fault{Fault::Kind::StrdupFailure, k});
    for (int k = 1; k <= counts.blocks; ++k) faults.push_back(Fault{Fault::Kind::MallocFailure, k});
    rig::reset();
    return faults;
}

std::string checkOneFault(const Case& one, unsigned choice) {
    // Kept from input to input, so that their buffers are reused.
    static RunLog clean;
    static RunLog got;
    NativeRun cleanRun;
    runOnce(one, Fault{}, cleanRun, clean);
    std::string problem = problemOf(one, Fault{}, clean, clean, cleanRun);
    if (!problem.empty()) return "no fault: " + problem + eventsText(clean.log);

    const FaultCounts counts = countsOf(clean);
    const unsigned total = static_cast<unsigned>(counts.requests + counts.copies + counts.blocks);
    if (choice == 0 || total == 0) return "";
    const auto pick = static_cast<int>((choice - 1) % total) + 1;
    Fault fault;
    if (pick <= counts.requests) {
        fault = Fault{Fault::Kind::Refusal, pick};
    } else if (pick <= counts.requests + counts.copies) {
        fault = Fault{Fault::Kind::StrdupFailure, pick - counts.requests};
    } else {
        fault = Fault{Fault::Kind::MallocFailure, pick - counts.requests - counts.copies};
    }
    NativeRun run;
    runOnce(one, fault, run, got);
    problem = problemOf(one, fault, clean, got, run);
    return problem.empty() ? "" : fault.describe() + ": " + problem + eventsText(got.log);
}

}  // namespace faults
