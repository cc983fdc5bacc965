#include "fault_rules.h"

#include <map>
#include <set>

#include "recorder.h"

namespace faults {
namespace {

const char* const kRefusableRequests[] = {"GetStringUTFChars ", "NewStringUTF ",          "FindClass ",
                                          "NewObjectArray ",    "GetObjectArrayElement ", "GetObjectClass ",
                                          "GetFieldID "};

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool isRefusableRequest(const std::string& event) {
    if (endsWith(event, " -> refused")) return false;
    for (const char* request : kRefusableRequests) {
        if (startsWith(event, request)) return true;
    }
    return false;
}

// Service calls read "name(arg, ...)"; VM, heap and stderr events start with a word and a blank.
bool isServiceCall(const std::string& event) {
    const auto paren = event.find('(');
    const auto blank = event.find(' ');
    return paren != std::string::npos && (blank == std::string::npos || paren < blank);
}

bool isLibraryCopy(const std::string& event) {
    return startsWith(event, "strdup ") && !endsWith(event, " -> refused");
}
bool isLibraryBlock(const std::string& event) {
    return startsWith(event, "malloc ") && event.find(" -> <block") != std::string::npos;
}
bool isFreeOfLibraryBlock(const std::string& event) {
    return startsWith(event, "free \"") || startsWith(event, "free <block");
}
bool isFreeOfServiceList(const std::string& event) {
    return event == "free <list>" || event == "free <members>";
}

// The end of the quoted text that starts at `open`: the closing quote (quotes and backslashes
// inside are escaped with a backslash).
std::size_t closingQuote(const std::string& event, std::size_t open) {
    std::size_t i = open + 1;
    while (i < event.size() && event[i] != '"') i += event[i] == '\\' ? 2u : 1u;
    return i;
}

// Which texts a fault keeps from the services, quoted as the events show them.
struct Lost {
    std::set<std::string> texts;
};

// The service call as the clean run made it, with every lost text as null, and every file
// table ended before its first lost name.
std::string withoutLost(const std::string& call, const Lost& lost) {
    std::string out;
    bool inTable = false;
    bool tableEnded = false;
    bool tableHasEntry = false;
    for (std::size_t i = 0; i < call.size();) {
        const char c = call[i];
        if (c == '[') {
            inTable = true;
            tableEnded = false;
            tableHasEntry = false;
            out += c;
            ++i;
        } else if (c == ']') {
            inTable = false;
            out += c;
            ++i;
        } else if (c == '"') {
            const auto close = closingQuote(call, i);
            const std::string quotedText = call.substr(i, close - i + 1);
            i = close + 1;
            const bool isLost = lost.texts.count(quotedText) != 0;
            if (!inTable) {
                out += isLost ? "null" : quotedText;
                continue;
            }
            if (isLost) tableEnded = true;
            if (tableEnded) continue;
            if (tableHasEntry) out += ", ";
            out += quotedText;
            tableHasEntry = true;
        } else if (inTable) {
            ++i;  // separators are written with the entries
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::vector<std::string> serviceCalls(const std::vector<std::string>& events) {
    std::vector<std::string> calls;
    for (const std::string& event : events) {
        if (isServiceCall(event)) calls.push_back(event);
    }
    return calls;
}

struct CleanRun {
    std::vector<std::string> events;
    std::map<std::string, std::string> bytesOfString;  // label of a lent String -> its bytes
    Outcome outcome;
};

CleanRun runOnce(const Case& one, const Fault& fault, NativeRun& run) {
    rig::reset();
    switch (fault.kind) {
        case Fault::Kind::None: break;
        case Fault::Kind::Refusal: run.vm.refuseNth(fault.number); break;
        case Fault::Kind::StrdupFailure: rig::failStrdupNumber(fault.number); break;
        case Fault::Kind::MallocFailure: rig::failMallocNumber(fault.number); break;
    }
    CleanRun result;
    result.outcome = one.run(run);
    result.events = rig::events();
    for (const rig::FakeVm::Lend& lend : run.vm.lends_) result.bytesOfString[lend.string->label] = lend.string->bytes;
    return result;
}

Lost lostBy(const Fault& fault, const CleanRun& clean) {
    Lost lost;
    if (fault.kind == Fault::Kind::Refusal) {
        int seen = 0;
        bool refusedYet = false;
        for (const std::string& event : clean.events) {
            if (isRefusableRequest(event) && ++seen == fault.number) refusedYet = true;
            if (refusedYet && startsWith(event, "GetStringUTFChars ")) {
                const std::string label = event.substr(std::string("GetStringUTFChars ").size());
                lost.texts.insert(rig::quoted(clean.bytesOfString.at(label)));
            }
        }
    } else if (fault.kind == Fault::Kind::StrdupFailure) {
        int seen = 0;
        for (const std::string& event : clean.events) {
            if (isLibraryCopy(event) && ++seen == fault.number) {
                lost.texts.insert(event.substr(std::string("strdup ").size()));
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

// The rules every run keeps; the first one broken, or empty.
std::string problemOf(const Case& one, const Fault& fault, const CleanRun& clean, const CleanRun& got,
                      const NativeRun& run) {
    for (const std::string& event : got.events) {
        if (startsWith(event, "VIOLATION ")) return event;
    }
    if (!run.vm.violations().empty()) return "VM rule broken: " + run.vm.violations().front();

    if (fault.kind == Fault::Kind::Refusal) {
        bool refused = false;
        for (const std::string& event : got.events) refused = refused || endsWith(event, " -> refused");
        if (!refused) return "the request to refuse was never made";
    }

    int blocks = 0;
    int freed = 0;
    int listsFreed = 0;
    for (const std::string& event : got.events) {
        if (isLibraryCopy(event) || isLibraryBlock(event)) ++blocks;
        if (isFreeOfLibraryBlock(event)) ++freed;
        if (isFreeOfServiceList(event)) ++listsFreed;
    }
    if (freed != blocks) {
        return std::to_string(blocks) + " blocks taken from the heap, " + std::to_string(freed) + " freed";
    }
    if (listsFreed != one.listsHandedOver) {
        return std::to_string(listsFreed) + " service lists released, " + std::to_string(one.listsHandedOver) +
               " handed over";
    }

    const Lost lost = lostBy(fault, clean);
    std::vector<std::string> expectedCalls;
    for (const std::string& call : serviceCalls(clean.events)) expectedCalls.push_back(withoutLost(call, lost));
    const std::vector<std::string> calls = serviceCalls(got.events);
    if (calls != expectedCalls) {
        std::string text = "service calls differ: got";
        for (const std::string& call : calls) text += " " + call;
        text += "; expected";
        for (const std::string& call : expectedCalls) text += " " + call;
        return text;
    }
    return resultProblem(clean.outcome, got.outcome, fault.kind != Fault::Kind::None);
}

std::string eventsText(const std::vector<std::string>& events) {
    std::string text;
    for (const std::string& event : events) text += "\n    " + event;
    return text;
}

void runAndCheck(const Case& one, const Fault& fault, const CleanRun& clean, SweepTally& tally) {
    NativeRun run;
    const CleanRun got = runOnce(one, fault, run);
    ++tally.scenarios;
    const std::string problem = problemOf(one, fault, clean, got, run);
    if (problem.empty()) {
        ++tally.clean;
        return;
    }
    tally.faults.push_back(one.name + ", " + fault.describe() + ": " + problem + eventsText(got.events));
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

Outcome Outcome::record(const rig::FakeVm& vm, jobject object,
                        const std::vector<std::optional<std::string>>& before) {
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

FaultCounts countsOf(const CleanRun& clean) {
    FaultCounts counts;
    for (const std::string& event : clean.events) {
        if (isRefusableRequest(event)) ++counts.requests;
        if (isLibraryCopy(event)) ++counts.copies;
        if (isLibraryBlock(event)) ++counts.blocks;
    }
    return counts;
}

}  // namespace

void sweep(const Case& one, SweepTally& tally) {
    NativeRun cleanRun;
    const CleanRun clean = runOnce(one, Fault{}, cleanRun);
    tally.natives.insert(cleanRun.entered);
    ++tally.scenarios;
    const std::string problem = problemOf(one, Fault{}, clean, clean, cleanRun);
    if (problem.empty()) {
        ++tally.clean;
    } else {
        tally.faults.push_back(one.name + ", no fault: " + problem + eventsText(clean.events));
    }

    const FaultCounts counts = countsOf(clean);
    for (int n = 1; n <= counts.requests; ++n) runAndCheck(one, Fault{Fault::Kind::Refusal, n}, clean, tally);
    for (int k = 1; k <= counts.copies; ++k) runAndCheck(one, Fault{Fault::Kind::StrdupFailure, k}, clean, tally);
    for (int k = 1; k <= counts.blocks; ++k) runAndCheck(one, Fault{Fault::Kind::MallocFailure, k}, clean, tally);
}

std::string checkOneFault(const Case& one, unsigned choice) {
    NativeRun cleanRun;
    const CleanRun clean = runOnce(one, Fault{}, cleanRun);
    std::string problem = problemOf(one, Fault{}, clean, clean, cleanRun);
    if (!problem.empty()) return "no fault: " + problem + eventsText(clean.events);

    const FaultCounts counts = countsOf(clean);
    const unsigned total = static_cast<unsigned>(counts.requests + counts.copies + counts.blocks);
    const auto pick = static_cast<int>(choice % (total + 1));
    if (pick == 0) return "";
    Fault fault;
    if (pick <= counts.requests) {
        fault = Fault{Fault::Kind::Refusal, pick};
    } else if (pick <= counts.requests + counts.copies) {
        fault = Fault{Fault::Kind::StrdupFailure, pick - counts.requests};
    } else {
        fault = Fault{Fault::Kind::MallocFailure, pick - counts.requests - counts.copies};
    }
    NativeRun run;
    const CleanRun got = runOnce(one, fault, run);
    problem = problemOf(one, fault, clean, got, run);
    return problem.empty() ? "" : fault.describe() + ": " + problem + eventsText(got.events);
}

}  // namespace faults
