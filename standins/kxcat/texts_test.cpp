// The stand-in engine's conversions between the bridge's modified UTF-8 and the standard UTF-8
// of its category files.
#include "texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kxcat::isStandardUtf8;
using kxcat::modifiedFromStandard;
using kxcat::standardFromModified;

struct Pair {
    const char* name;
    std::string modified;
    std::string standard;
};

// clang-format off
const Pair kPairs[] = {
    {"empty", "", ""},
    {"ASCII", "category/sub-1", "category/sub-1"},
    {"two-byte character", "caf\xC3\xA9", "caf\xC3\xA9"},
    {"three-byte character", "\xE2\x82\xAC" "5", "\xE2\x82\xAC" "5"},
    {"U+FFFF, the last of three bytes", "\xEF\xBF\xBF", "\xEF\xBF\xBF"},
    {"U+0000 is C0 80 in modified UTF-8", "a\xC0\x80" "b", std::string("a\0b", 3)},
    {"U+1F600 is a surrogate pair in modified UTF-8", "smile\xED\xA0\xBD\xED\xB8\x80",
     "smile\xF0\x9F\x98\x80"},
    {"U+10000, the first of four bytes", "\xED\xA0\x80\xED\xB0\x80", "\xF0\x90\x80\x80"},
    {"U+10FFFF, the last character", "\xED\xAF\xBF\xED\xBF\xBF", "\xF4\x8F\xBF\xBF"},
    {"every length in a row", "a\xC3\xA9\xE2\x82\xAC\xED\xA0\xBD\xED\xB8\x80\xC0\x80",
     std::string("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\0", 11)},
};
// clang-format on

TEST(KxcatTexts, ConvertBothWays) {
    for (const Pair& pair : kPairs) {
        SCOPED_TRACE(pair.name);
        EXPECT_EQ(standardFromModified(pair.modified), pair.standard);
        EXPECT_EQ(modifiedFromStandard(pair.standard), pair.modified);
        EXPECT_TRUE(isStandardUtf8(pair.standard));
    }
}

struct Bytes {
    const char* name;
    std::string bytes;
};

// Never lent by the VM, or holding what a category file cannot.
// clang-format off
const Bytes kNotModified[] = {
    {"a lone high surrogate", "a\xED\xA0\xBD"},
    {"a lone low surrogate", "\xED\xB8\x80" "a"},
    {"a high surrogate before another character", "\xED\xA0\xBD" "a"},
    {"two high surrogates", "\xED\xA0\xBD\xED\xA0\xBD"},
    {"a high surrogate cut short", "\xED\xA0\xBD\xED\xB8"},
    {"a four-byte form", "\xF0\x9F\x98\x80"},
    {"a 0 byte", std::string("a\0b", 3)},
    {"an overlong form other than C0 80", "\xC0\x81"},
    {"an overlong three-byte form", "\xE0\x81\x81"},
    {"a continuation byte alone", "a\x80"},
    {"a sequence cut short", "\xE2\x82"},
    {"a byte that begins nothing", "\xFF"},
};
// clang-format on

// Not standard UTF-8; the first two are what modified UTF-8 writes.
// clang-format off
const Bytes kNotStandard[] = {
    {"C0 80 for U+0000", "a\xC0\x80"},
    {"a surrogate pair in three-byte forms", "\xED\xA0\xBD\xED\xB8\x80"},
    {"a lone surrogate", "\xED\xB8\x80"},
    {"an overlong two-byte form", "\xC1\xBF"},
    {"an overlong four-byte form", "\xF0\x8F\xBF\xBF"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
    {"a continuation byte alone", "\x80"},
    {"a four-byte form cut short", "smile\xF0\x9F\x98"},
    {"a lead byte before ASCII", "\xC3" "a"},
    {"a byte that begins nothing", "\xF8\x88\x80\x80\x80"},
};
// clang-format on

TEST(KxcatTexts, RefuseWhatIsNotTheirEncoding) {
    for (const Bytes& input : kNotModified) {
        SCOPED_TRACE(input.name);
        EXPECT_EQ(standardFromModified(input.bytes), std::nullopt);
    }
    for (const Bytes& input : kNotStandard) {
        SCOPED_TRACE(input.name);
        EXPECT_EQ(modifiedFromStandard(input.bytes), std::nullopt);
        EXPECT_FALSE(isStandardUtf8(input.bytes));
    }
}

}  // namespace
