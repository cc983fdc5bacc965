// The fake VM's traps: a VM function the library has no business calling fails the row it is
// called in, answers zero, and leaves the caller's frame as it was, so that the rows after it
// still run. One call of each shape the function table has: arguments on the stack of every
// size, variadic (the caller pops) and va_list (the callee pops), answers in every register.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "rig.h"

namespace rig {
namespace {

// What the calls pass; the traps read none of it.
struct Arguments {
    jobject object;
    jclass cls;
};

template <typename T>
std::string answer(T value) {
    if constexpr (std::is_pointer_v<T>) {
        return value == nullptr ? "null" : "a pointer";
    } else {
        if (value == T()) return "0";
        std::ostringstream text;  // every digit, so that junk near zero does not read as 0
        text << std::setprecision(17) << value;
        return text.str();
    }
}

struct UnexpectedCall {
    const char* slot;
    std::string shape;
    // Makes the call through the fake environment and renders its answer.
    std::string (*call)(JNIEnv* env, const Arguments& with);
    std::string event;   // how the call fails its row
    std::string answer;  // the zero of the slot's return type
};

inline std::ostream& operator<<(std::ostream& out, const UnexpectedCall& row) { return out << row.slot; }

// clang-format off
const UnexpectedCall kUnexpectedCalls[] = {
    {"GetVersion", "the environment alone", [](JNIEnv* env, const Arguments&) {
         return answer(env->functions->GetVersion(env));
     },
     "VIOLATION unexpected VM call: GetVersion (slot 4)", "0"},
    {"SetLongField", "a jlong after three pointers", [](JNIEnv* env, const Arguments& with) {
         env->functions->SetLongField(env, with.object, nullptr, jlong{-2});
         return std::string("void");
     },
     "VIOLATION unexpected VM call: SetLongField (slot 110)", "void"},
    {"SetDoubleField", "a jdouble after three pointers", [](JNIEnv* env, const Arguments& with) {
         env->functions->SetDoubleField(env, with.object, nullptr, 2.5);
         return std::string("void");
     },
     "VIOLATION unexpected VM call: SetDoubleField (slot 112)", "void"},
    {"NewDirectByteBuffer", "a pointer and a jlong, returning an object", [](JNIEnv* env, const Arguments& with) {
         return answer(env->functions->NewDirectByteBuffer(env, with.object, jlong{1} << 40));
     },
     "VIOLATION unexpected VM call: NewDirectByteBuffer (slot 229)", "null"},
    {"GetDoubleField", "returning a jdouble", [](JNIEnv* env, const Arguments& with) {
         return answer(env->functions->GetDoubleField(env, with.object, nullptr));
     },
     "VIOLATION unexpected VM call: GetDoubleField (slot 103)", "0"},
    {"GetLongField", "returning a jlong", [](JNIEnv* env, const Arguments& with) {
         return answer(env->functions->GetLongField(env, with.object, nullptr));
     },
     "VIOLATION unexpected VM call: GetLongField (slot 101)", "0"},
    {"NewObject", "variadic, returning an object", [](JNIEnv* env, const Arguments& with) {
         return answer(env->functions->NewObject(env, with.cls, nullptr, jint{1}, jlong{-2}, 3.5));
     },
     "VIOLATION unexpected VM call: NewObject (slot 28)", "null"},
    {"CallStaticDoubleMethod", "variadic, returning a jdouble", [](JNIEnv* env, const Arguments& with) {
         return answer(env->functions->CallStaticDoubleMethod(env, with.cls, nullptr, 1.5, jlong{-2}, jint{3}));
     },
     "VIOLATION unexpected VM call: CallStaticDoubleMethod (slot 138)", "0"},
    // The header's own variadic members pass a va_list on to these.
    {"CallObjectMethodV", "a va_list", [](JNIEnv* env, const Arguments& with) {
         return answer(env->CallObjectMethod(with.object, nullptr, jint{1}, jlong{-2}, 3.5));
     },
     "VIOLATION unexpected VM call: CallObjectMethodV (slot 35)", "null"},
    {"CallStaticLongMethodV", "a va_list, returning a jlong", [](JNIEnv* env, const Arguments& with) {
         return answer(env->CallStaticLongMethod(with.cls, nullptr, 1.5, jlong{-2}));
     },
     "VIOLATION unexpected VM call: CallStaticLongMethodV (slot 133)", "0"},
};
// clang-format on

struct Outcome {
    std::string answer;
    bool frameIntact;
};

// The frame the call is made from, with values set before it that must read back after it.
// An optimised build reaches them, its saved registers and its return address through the
// stack pointer, which a trap that pops the wrong number of bytes leaves off: they read wrong,
// or the frame returns into junk. Kept out of line so that the frame is its own.
[[gnu::noinline]] Outcome callFromGuardedFrame(const UnexpectedCall& row, JNIEnv* env, const Arguments& with) {
    constexpr std::uint32_t kGuard = 0x5eed0000u;
    volatile std::uint32_t guard[8];
    for (std::uint32_t i = 0; i < 8; ++i) guard[i] = kGuard + i;
    Outcome outcome{row.call(env, with), true};
    for (std::uint32_t i = 0; i < 8; ++i) outcome.frameIntact = outcome.frameIntact && guard[i] == kGuard + i;
    return outcome;
}

class UnexpectedVmCallTest : public BridgeTest, public ::testing::WithParamInterface<UnexpectedCall> {};

TEST_P(UnexpectedVmCallTest, FailsItsRowAnswersZeroAndTheRunGoesOn) {
    const UnexpectedCall& row = GetParam();
    SCOPED_TRACE(row.shape);
    const Arguments with{vm.string("o"), vm.receiverClass()};
    clearEvents();

    // The failure the trap reports is the point here: caught, so that this test passes on it.
    ::testing::TestPartResultArray failures;
    Outcome outcome;
    {
        ::testing::ScopedFakeTestPartResultReporter catcher(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        outcome = callFromGuardedFrame(row, vm.env(), with);
    }
    ASSERT_EQ(failures.size(), 1) << "the row would not fail";
    EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find(row.slot), std::string::npos)
        << failures.GetTestPartResult(0).message();

    EXPECT_TRUE(outcome.frameIntact);
    EXPECT_EQ(outcome.answer, row.answer);

    // The same environment goes on answering.
    jstring after = vm.env()->NewStringUTF("after");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(vm.bytesOf(after), "after");
    EXPECT_EQ(events(), (std::vector<std::string>{row.event, "NewStringUTF \"after\""}));
}

std::string slotName(const ::testing::TestParamInfo<UnexpectedCall>& row) { return row.param.slot; }

INSTANTIATE_TEST_SUITE_P(EveryShape, UnexpectedVmCallTest, ::testing::ValuesIn(kUnexpectedCalls), slotName);

}  // namespace
}  // namespace rig
