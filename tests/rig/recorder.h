// The shared event log and reply scripts of the recording doubles.
//
// One instance lives in libriza_recorder, loaded once into the test program, so the fake JNIEnv,
// the heap watch, the captured standard error stream and the three service doubles all append to
// the same log and the order of what happened is one list of strings.
#ifndef RIZA_RIG_RECORDER_H
#define RIZA_RIG_RECORDER_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

namespace rig {

// ---- The event log -------------------------------------------------------------------------

// Appends one event. The before-event hook runs first, so bytes written to the captured
// standard error stream since the last event land in front of this one.
void record(const std::string& event);
// Appends without running the hook (used by the hook itself).
void recordQuietly(const std::string& event);
using BeforeEventHook = void (*)();
void setBeforeEventHook(BeforeEventHook hook);
const std::vector<std::string>& events();
void clearEvents();

// ---- Formatting of recorded values -----------------------------------------------------------

// A handle or any pointer-width value as a hex integer: 0x80001000, 0x0.
std::string hexOf(std::uint64_t value);
std::string handleOf(const void* pointer);
// A pointer that should be null: "null" if it is, its hex value otherwise.
std::string reservedOf(const void* pointer);
// Text as quoted bytes, non-printable bytes escaped (\xc0\x80, \n); a null text is "null".
std::string textOf(const char* bytes);
std::string quoted(const std::string& bytes);
// An out-parameter: "null" when none was passed, "&" when it points at a null or 0 variable,
// "&=0x1234" when the variable held something before the call.
std::string outOf(const void* addressOfPointerVariable);
// A null-terminated list of texts as ["a", "b"], or "null".
std::string listOf(const char* const* list);
std::string decimalOf(std::int64_t value);
// One service call as an event: name(arg, arg, ...).
std::string callOf(const std::string& operation, std::initializer_list<std::string> arguments);

// ---- Replies ----------------------------------------------------------------------------------

struct Member {  // same layout as the cell library's member entry: int32 kind, then name
    std::int32_t kind;
    const char* name;
};

// What a double stores through one out-parameter.
struct Out {
    enum class Kind { Untouched, Pointer, Names, Members };
    Kind kind = Kind::Untouched;
    std::uint64_t pointerBits = 0;                 // Pointer: a handle, or a script-owned text
    std::vector<const char*> listNames;                // Names: the entries, terminator added
    std::vector<Member> listMembers;                   // Members: the entries, terminator added
    std::string label;                             // Names, Members: how a free of the list reads

    static Out untouched();
    static Out handle(std::uint64_t bits);
    // A text owned by the script: a stable pointer that stays valid until reset().
    static Out text(const std::string& bytes);
    static Out nullPointer();
    // A malloc'd array of script-owned names, ended by a null entry that the double adds; a
    // nullptr inside the list ends it early and what follows lies after the terminator.
    static Out names(std::initializer_list<const char*> entries, std::string label = "<list>");
    static Out names(const std::vector<std::string>& entries, std::string label = "<list>");
    // A malloc'd member array, ended by an entry with a null name that the double adds.
    static Out members(std::initializer_list<Member> entries, std::string label = "<members>");
};

// A double's answer to one call: its result and what it stores through each out-parameter, by
// the position of the out-parameter among the operation's out-parameters (0, 1, ...).
struct Reply {
    std::int64_t value = 0;  // int results take the low 32 bits, handles the pointer's width
    std::vector<Out> outs;
};

Reply answer(std::int64_t value, std::vector<Out> outs = {});

// Queues a reply for the next call of an operation; later calls get later replies, and when the
// queue is empty, the operation's default (value 0, outputs untouched unless set).
void script(const std::string& operation, Reply reply);
void scriptDefault(const std::string& operation, Reply reply);
// For the doubles: the reply to the current call.
Reply takeReply(const std::string& operation);
// For the doubles: stores out-parameter number `position` of the reply, if the reply has one
// for it and the caller passed an address.
void applyOut(const Reply& reply, std::size_t position, void* addressOfPointerVariable);

// For the doubles: the reply value as the operation's result type.
int intResultOf(const Reply& reply);
void* handleResultOf(const Reply& reply);

// A script-owned copy of bytes with a stable address, labelled so that a free of it shows.
const char* keepText(const std::string& bytes);

// ---- Labels of addresses, so that frees read as "free <list>" or "free "abc"" -------------------

struct Label {
    std::string name;
    bool heapBlock = false;  // made with malloc, so releasing it with free is sound
    bool released = false;
};
void labelAddress(const void* address, const std::string& name, bool heapBlock);
// The label of an address, or null when it has none.
Label* labelOf(const void* address);

// Empties the log, the scripts, the kept texts and the labels, and frees the lists that the
// doubles handed out and nobody released. Call at the start of every test.
void reset();

}  // namespace rig

#endif
