// Rows of behaviour: one call, the events it must produce in order and the result it must give.
#ifndef RIZA_RIG_TABLES_H
#define RIZA_RIG_TABLES_H

#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "rig.h"

namespace rig {

struct Row {
    std::string name;  // says what broke when the row fails
    // Scripts the doubles and the fake VM, makes the call and renders its result.
    std::function<std::string(BridgeTest&)> run;
    std::vector<std::string> events;  // without DeleteLocalRef
    std::string result;
    std::string pending = "";  // the exception the Java caller must receive, if any
};

inline std::ostream& operator<<(std::ostream& out, const Row& row) { return out << row.name; }

// A row's name as a gtest name, which allows letters, digits and underscores only.
inline std::string gtestName(const std::string& rowName) {
    std::string name;
    for (char c : rowName) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        name += plain ? c : '_';
    }
    return name;
}
inline std::string rowName(const ::testing::TestParamInfo<Row>& info) { return gtestName(info.param.name); }

class RowTest : public BridgeTest, public ::testing::WithParamInterface<Row> {
public:
    void check() {
        const Row& row = GetParam();
        const std::string result = row.run(*this);
        EXPECT_EQ(observed(), row.events);
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(vm.pendingException(), row.pending);
        keepEvidence(row, result);
    }

private:
    // A failed row leaves its whole event log behind (see keepFailedRowLog); a passing one
    // removes what an earlier failing run of it left.
    void keepEvidence(const Row& row, const std::string& result) const {
        if (!HasFailure()) {
            keepFailedRowLog(nullptr);
            return;
        }
        std::string text = "row: " + row.name + "\n";
        text += "result: " + result + "\nexpected result: " + row.result + "\n";
        text += "pending: " + quoted(vm.pendingException()) + "\nexpected pending: " + quoted(row.pending) + "\n";
        text += "events (DeleteLocalRef included):\n";
        for (const std::string& event : allEvents()) text += "  " + event + "\n";
        text += "expected events (DeleteLocalRef left out):\n";
        for (const std::string& event : row.events) text += "  " + event + "\n";
        keepFailedRowLog(&text);
    }
};

// ---- How results and events read ---------------------------------------------------------------

// Event lists one after the other.
inline std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A stderr event: the line written and flushed before the next event.
inline std::string line(const std::string& text) { return "stderr " + quoted(text); }
inline std::string failedLine(const std::string& classAndMethod) {
    return line("Java_COM_quorvel_ryl_" + classAndMethod + " failed.\n");
}

inline std::string longResult(jlong value) { return std::to_string(value); }
inline std::string intResult(jint value) { return std::to_string(value); }
inline std::string booleanResult(jboolean value) { return std::to_string(static_cast<int>(value)); }

inline std::string stringResult(const FakeVm& vm, jstring value) {
    return value == nullptr ? "null" : quoted(vm.bytesOf(value));
}

inline std::string arrayResult(const FakeVm& vm, jobjectArray value) {
    if (value == nullptr) return "null";
    std::string text = "[";
    bool first = true;
    for (const auto& element : vm.elementsOf(value)) {
        if (!first) text += ", ";
        text += element ? quoted(*element) : "null";
        first = false;
    }
    return text + "]";
}

}  // namespace rig

#endif
