// The conformance harness: calls the built library through its exported names, with the fake VM,
// the recording doubles, the captured standard error stream and the heap watch around each call.
#ifndef RIZA_RIG_RIG_H
#define RIZA_RIG_RIG_H

#include <jni.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "fake_jni.h"
#include "recorder.h"

namespace rig {

// ---- Handles as the library's build sees them ---------------------------------------------------

// The pointer a Java long reaches a service as: its low bits up to pointer width.
inline std::uint64_t narrowed(jlong handle) {
    return static_cast<std::uint64_t>(static_cast<std::uintptr_t>(static_cast<std::uint64_t>(handle)));
}
// The Java long a service pointer comes back as: sign-extended from pointer width.
inline jlong signExtended(std::uint64_t pointerBits) {
    return static_cast<jlong>(static_cast<std::intptr_t>(static_cast<std::uintptr_t>(pointerBits)));
}
// How a handle argument reads in a service event.
inline std::string handleArg(jlong handle) { return hexOf(narrowed(handle)); }

// ---- The library ------------------------------------------------------------------------------

void* libraryHandle();  // loaded once; fails the test if it cannot be

template <typename Fn>
struct ArgumentBytes;
template <typename R, typename... P>
struct ArgumentBytes<R(JNICALL*)(P...)> {
    // The stdcall decoration: 8 for every jlong or jdouble, 4 for everything else.
    static constexpr int value = (0 + ... + ((std::is_same_v<P, jlong> || std::is_same_v<P, jdouble>) ? 8 : 4));
};

void* findNativeOrFail(const std::string& name, int argumentBytes);

// The exported names of the natives looked up so far by this program, so that a suite can tell
// which natives its tests reached.
const std::set<std::string>& nativesLookedUp();

// The exported native of that name, typed by the generated JNI header:
//   auto init = native<decltype(&Java_COM_quorvel_ryl_CategoryNI_kxCatInit)>("CategoryNI_kxCatInit");
template <typename Fn>
Fn native(const std::string& classAndMethod) {
    return reinterpret_cast<Fn>(findNativeOrFail("Java_COM_quorvel_ryl_" + classAndMethod, ArgumentBytes<Fn>::value));
}

// ---- Heap watch -------------------------------------------------------------------------------

// Makes the k-th strdup (or malloc) of the library in the next call fail (1-based).
void failStrdupNumber(int k);
void failMallocNumber(int k);

// ---- Standard error -----------------------------------------------------------------------------

// Brackets one native call: stderr into the log, heap watch on, the fake VM's checks.
class CallScope {
public:
    explicit CallScope(FakeVm& vm);
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
    ~CallScope();

private:
    FakeVm& vm_;
};

// While it lives, the library's writes to stderr are not kept by the rig but really made, to a
// standard error that is closed or full, so every one of them fails; they are still noted
// (streamCalls()), and no stderr event is logged.
class UnwritableStandardError {
public:
    enum Kind { Closed, Full };
    explicit UnwritableStandardError(Kind kind);
    UnwritableStandardError(const UnwritableStandardError&) = delete;
    UnwritableStandardError& operator=(const UnwritableStandardError&) = delete;
    ~UnwritableStandardError();

    // Whether writing to stderr failed since it was made (the stream's error flag), after a flush
    // that tries what is still buffered.
    bool writeFailed() const;

private:
    int saved_;
};

// ---- Evidence of a failed row -------------------------------------------------------------------

// With RIZA_FAILED_ROWS_DIR set, writes text to <dir>/<suite>.<row>.log for the running test
// (for TableSuite/Name's Row/row_name: TableSuite.Name.row_name.log), or removes that file when
// text is null. Without the variable it does nothing.
void keepFailedRowLog(const std::string* text);

// ---- The fixture --------------------------------------------------------------------------------

class BridgeTest : public ::testing::Test {
public:
    void SetUp() override;

    // Calls a native with the fake environment and the receiver class, then the arguments.
    template <typename Fn, typename... Args>
    auto call(Fn fn, Args... args) {
        jclass receiver = vm.receiverClass();  // the caller's reference, made before the call
        CallScope scope(vm);
        return fn(vm.env(), receiver, args...);
    }

    // The events of the last call, in order.
    const std::vector<std::string>& allEvents() const { return events(); }
    // The events of the last call, without DeleteLocalRef (whether the library deletes its local
    // references early is its own choice; peakLocalRefs shows the effect).
    std::vector<std::string> observed() const;
    // Lines written to stderr during the last call, flushed or not.
    std::string stderrText() const;
    // The library's fprintf and fflush calls during the last call, in order: what each fprintf
    // wrote, as in `fprintf stderr "text\n"`, and each flush, as in `fflush stderr`.
    const std::vector<std::string>& streamCalls() const;

    // A String argument, or null for nullptr.
    jstring text(const char* bytes) { return bytes == nullptr ? nullptr : vm.string(bytes); }

    FakeVm vm;
};

}  // namespace rig

#endif
