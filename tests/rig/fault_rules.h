// Calls of one native under every single fault it can meet.
//
// A case is one native with one shape of arguments and service answers. It runs once with no
// fault; its event log says which refusable VM requests it makes and which strdup and malloc
// calls the library makes. Then it runs again once per request with that request refused, and
// once per library allocation with that allocation failed. Every run, the clean one included,
// must keep the rules that hold whatever goes wrong:
//   - the fake VM saw no broken rule: no VM call with an exception pending except giving back
//     bytes, every lent text given back exactly once with its own String and pointer, no
//     reference used after it was deleted;
//   - every block the library took from the heap was freed before the call returned, and a list
//     the service handed over after success was released;
//   - the services were called exactly as in the clean run, except that a text the fault kept
//     from the library reaches them as null (a file table ends before the first such name, and
//     after a failed malloc holds at most the fixed table's 1,023 names);
//   - a result is the clean run's, or what a fault may leave of it: a null String or array, an
//     array whose elements after the first one not stored keep the empty initial String, a
//     record whose fields after the first one not set keep their old values;
//   - what was written on stderr is exactly the lines the rules give, in order, each after its
//     cause: "Java_COM_quorvel_ryl_<Class>_<method> failed.\n", flushed, after each engine call
//     of an operation natives.list gives the native as status= that answered a status other
//     than 0; the String[] step's line, flushed, when the VM refused FindClass, the empty
//     String made right after it, or NewObjectArray; and the program-path line, left
//     unflushed, from cHBInitPIWithNamespace given a namespace while ZNT_JAVA_APP_ARG_ZERO is
//     not set.
#ifndef RIZA_RIG_FAULT_RULES_H
#define RIZA_RIG_FAULT_RULES_H

#include <jni.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "fake_jni.h"
#include "rig.h"

namespace faults {

// What a call returned, in the form the comparison needs.
struct Outcome {
    enum class Kind { Value, Nullable, Slots };
    Kind kind = Kind::Value;
    std::string value;                                  // Value and Nullable ("null" for a null result)
    bool isNull = false;                                // Nullable and Slots
    std::vector<std::optional<std::string>> slots;      // Slots: array elements or record fields
    std::vector<std::optional<std::string>> untouched;  // Slots: what a slot holds when not set

    static Outcome number(long long result);
    static Outcome text(const rig::FakeVm& vm, jstring result);
    static Outcome array(const rig::FakeVm& vm, jobjectArray result);
    // The four fields of a CatLibObj record, each compared with the value it had before.
    static Outcome record(const rig::FakeVm& vm, jobject object, const std::vector<std::optional<std::string>>& before);
};

// One run: a fresh fake VM, the doubles scripted anew, one native call.
class NativeRun {
public:
    NativeRun() = default;
    NativeRun(const NativeRun&) = delete;
    NativeRun& operator=(const NativeRun&) = delete;

    template <typename Fn, typename... Args>
    auto call(Fn fn, Args... args) {
        noteCall(reinterpret_cast<const void*>(fn), args...);
        jclass receiver = vm.receiverClass();
        rig::CallScope scope(vm);
        return fn(vm.env(), receiver, args...);
    }
    // An instance call (CatLibObj.kxCatGetLibObj): the object is the receiver.
    template <typename Fn, typename... Args>
    auto callOn(jobject receiver, Fn fn, Args... args) {
        noteCall(reinterpret_cast<const void*>(fn), args...);
        rig::CallScope scope(vm);
        return fn(vm.env(), receiver, args...);
    }
    jstring text(const char* bytes) { return bytes == nullptr ? nullptr : vm.string(bytes); }

    rig::FakeVm vm;
    const void* entered = nullptr;  // the native called, to tell which natives a sweep reached
    // What the rules of the lines need to know of the call.
    bool programPathSet = false;  // ZNT_JAVA_APP_ARG_ZERO was set when the call began
    bool nullString = false;      // a String argument was null

private:
    template <typename... Args>
    void noteCall(const void* native, Args... args) {
        entered = native;
        programPathSet = std::getenv("ZNT_JAVA_APP_ARG_ZERO") != nullptr;
        nullString = (false || ... || isNullString(args));
    }
    template <typename T>
    static bool isNullString(T value) {
        if constexpr (std::is_same_v<T, jstring>) {
            return value == nullptr;
        } else {
            return false;
        }
    }
};

struct Case {
    std::string name;
    // Scripts the doubles, makes the arguments, makes the call and renders its result.
    std::function<Outcome(NativeRun&)> run;
    // Service lists the bridge takes over in this case (and must release): 0 or 1.
    int listsHandedOver = 0;
};

// The fault of one run.
struct Fault {
    enum class Kind { None, Refusal, StrdupFailure, MallocFailure };
    Kind kind = Kind::None;
    int number = 0;  // 1-based among the requests, strdup calls or malloc calls of the clean run
    std::string describe() const;
};

struct SweepTally {
    int scenarios = 0;
    int clean = 0;
    std::vector<std::string> faults;  // one line per run that was not clean
    std::set<const void*> natives;    // the natives the cases called
};

// Runs the case clean and under every single fault, and adds what it found to the tally.
void sweep(const Case& one, SweepTally& tally);

// What the clean run of a case reaches: the native it calls, the service operations called and
// what the doubles answered each of them (the last call's answer, where one was scripted).
struct Reach {
    const void* native = nullptr;
    std::set<std::string> operations;
    std::map<std::string, std::int64_t> answers;
};
Reach reachOf(const Case& one);

// The faults the clean run of the case allows, in the order checkOneFault numbers them.
std::vector<Fault> faultsOf(const Case& one);

// Runs the case clean, then under the one fault that `choice` picks among those the clean run
// allows: 0 picks none, n the ((n - 1) modulo their number) + 1-th. The rules broken, or empty.
std::string checkOneFault(const Case& one, unsigned choice);

}  // namespace faults

#endif
