// The stand-ins' tests run some cases in a child process of their own program: what a process
// reports at exit, and how much memory a read takes, can only be seen from outside it.
#ifndef RIZA_STANDINS_TESTS_CHILD_H
#define RIZA_STANDINS_TESTS_CHILD_H

#include <functional>
#include <string>
#include <vector>

namespace standins_test {

struct ChildRun {
    bool exited = false;  // false when a signal ended it
    int status = -1;      // its exit status, or the signal
    std::string errors;   // everything it wrote on standard error
};

// Runs this test program again as `<program> --child <args>...`, with RIZA_STANDINS_REPORT=1 in
// its environment when reporting, and without the variable otherwise.
ChildRun runChild(const std::vector<std::string>& args, bool reporting);

// A child's work: its arguments after --child and its name; its result is the exit status.
using ChildCase = std::function<int(const std::vector<std::string>&)>;
void registerChildCase(const std::string& name, ChildCase body);

// Runs body on a thread whose stack is 1 MiB, as a Java thread's is by default.
void onSmallStack(const std::function<void()>& body);

// A fresh directory under TMPDIR (or /tmp), removed with everything in it by the destructor.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void writeFile(const std::string& path, const std::string& text);
std::string readFile(const std::string& path);

}  // namespace standins_test

#endif
