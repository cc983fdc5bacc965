// The conversions every native shares: handles in and out, text bytes in and out.
#include <string>
#include <vector>

#include "category_natives.h"
#include "tables.h"

namespace rig {
namespace {

// U+0000 in modified UTF-8, and U+1F600 as its two surrogates, three bytes each.
const std::string kModifiedUtf8 = std::string(
    "a\xc0\x80"
    "b\xed\xa0\xbd\xed\xb8\x80");

// clang-format off
const Row kConventionRows[] = {
    {"kxCatIsModified: the handle is narrowed, high bits never reach the engine",
     [](BridgeTest& t) {
         return intResult(t.call(natives::kxCatIsModified(), static_cast<jlong>(0x7654321000000005ULL)));
     },
     {"kxCatIsModified(" + handleArg(static_cast<jlong>(0x7654321000000005ULL)) + ")"},
     "0"},
    {"kxCatAddCatFile: a handle with the pointer's top bit set comes back sign-extended",
     [](BridgeTest& t) {
         script("kxCatAddCatFile", answer(0, {Out::handle(0x80001000)}));
         return longResult(t.call(natives::kxCatAddCatFile(), jlong{7}, jstring{}, jstring{}));
     },
     {"kxCatAddCatFile(0x7, null, null, &)"},
     longResult(signExtended(0x80001000))},
    {"kxCatAddCatFile: an all-ones pointer comes back as -1",
     [](BridgeTest& t) {
         script("kxCatAddCatFile", answer(0, {Out::handle(~std::uint64_t{0})}));
         return longResult(t.call(natives::kxCatAddCatFile(), jlong{7}, jstring{}, jstring{}));
     },
     {"kxCatAddCatFile(0x7, null, null, &)"},
     "-1"},
    {"kxCatInit: modified UTF-8 reaches the engine byte for byte",
     [](BridgeTest& t) {
         return longResult(t.call(natives::kxCatInit(), t.vm.string(kModifiedUtf8), jlong{7}, jlong{0}));
     },
     {"GetStringUTFChars s1", "kxCatInit(null, null, " + quoted(kModifiedUtf8) + ", 0x7, &)",
      "ReleaseStringUTFChars s1"},
     "0"},
    {"kxCatGetFilePath: engine text comes back byte for byte",
     [](BridgeTest& t) {
         script("kxCatInspectFile", answer(0, {Out::text(kModifiedUtf8)}));
         return stringResult(t.vm, t.call(natives::kxCatGetFilePath(), jlong{9}));
     },
     {"kxCatInspectFile(0x9, &, null)", "NewStringUTF " + quoted(kModifiedUtf8)},
     quoted(kModifiedUtf8)},
};
// clang-format on

class Conventions : public RowTest {};
TEST_P(Conventions, Row) { check(); }
INSTANTIATE_TEST_SUITE_P(Bridge, Conventions, ::testing::ValuesIn(kConventionRows), rowName);

class HandleRoundTrip : public BridgeTest {};

TEST_F(HandleRoundTrip, HandleFromTheEngineReachesItAgainUnchanged) {
    for (std::uint64_t pointer : {std::uint64_t{0x1000}, std::uint64_t{0x7fffffff}, std::uint64_t{0x80000000},
                                  std::uint64_t{0xfffff000}, ~std::uint64_t{0xfff}}) {
        SCOPED_TRACE(hexOf(pointer));
        script("kxCatInit", answer(0, {Out::handle(pointer)}));
        const jlong set = call(natives::kxCatInit(), vm.string("x"), jlong{0}, jlong{0});
        call(natives::kxCatFreeHandle(), set);
        EXPECT_EQ(observed(),
                  std::vector<std::string>{"kxCatFreeHandle(" + hexOf(narrowed(signExtended(pointer))) + ")"});
        EXPECT_EQ(narrowed(set), narrowed(signExtended(pointer)));
    }
}

}  // namespace
}  // namespace rig
