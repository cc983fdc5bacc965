// After a whole run of the tables, every native of natives.list has been reached by some row: a
// native added without rows fails the suite. A run filtered to some rows checks nothing.
#include <gtest/gtest.h>

#include <string>

#include "natives.h"
#include "rig.h"

namespace rig {
namespace {

class EveryNativeHasRows : public ::testing::Environment {
public:
    void TearDown() override {
        if (GTEST_FLAG_GET(filter) != "*") return;
        for (const natives::Entry& native : natives::kAll) {
            const std::string exported = std::string("Java_COM_quorvel_ryl_") + native.javaClass + "_" + native.method;
            if (nativesLookedUp().count(exported) == 0) {
                ADD_FAILURE() << "no conformance row calls " << native.javaClass << "." << native.method;
            }
        }
    }
};

[[maybe_unused]] ::testing::Environment* const kEveryNativeHasRows =
    ::testing::AddGlobalTestEnvironment(new EveryNativeHasRows);

}  // namespace
}  // namespace rig
