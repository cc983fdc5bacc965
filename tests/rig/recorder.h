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
#include <string_view>
#include <vector>

namespace rig {

// ---- The event log -------------------------------------------------------------------------
//
// Events are kept as compact records: what happened and its arguments as plain values, with the
// bytes of any text copied into one buffer. Nothing is formatted while a call runs; events()
// turns the records into their text forms (below) when a test asks for them.

// Where an event comes from, and so how it reads.
enum class Source : std::uint8_t {
    Service,          // name(arg, ...)
    Vm,               // Name arg ... (with " -> refused" when refused)
    Strdup,           // strdup "abc", strdup "abc" -> refused
    Malloc,           // malloc 8200 -> <block1>, malloc 8200 -> refused
    Free,             // free <label>, free null
    Stderr,           // stderr "text\n"
    StderrUnflushed,  // stderr unflushed "text\n"
    Violation,        // VIOLATION what
    Text,             // an event recorded as ready text
};

// One argument of an event.
struct Arg {
    enum class Kind : std::uint8_t {
        Handle,    // hex
        Reserved,  // null, or hex
        Text,      // quoted bytes, or null
        Out,       // null, &, &=hex
        Table,     // ["a", "b"], or null
        Decimal,
        Count,   // &N, or null
        Vector,  // {"a", null}, or null
        Object,  // s1, c2, ..., or null
        Word,    // a fixed word, printed as it is
        Raw,     // bytes printed as they are
        Label,   // how a heap label reads
    };
    Kind kind = Kind::Decimal;
    bool isNull = false;
    std::uint8_t detail = 0;   // Out: 1 when the variable held something; Object: the label's letter; Label: its kind
    std::uint32_t offset = 0;  // Text, Table, Vector, Raw, Label: where its bytes start in the log's buffer
    std::uint32_t length = 0;
    std::uint64_t value = 0;  // Handle, Reserved, Out (what it held), Decimal, Count, Object (the number),
                              // Word (the word's address), Table and Vector (the entry count), Label (a number)
};

struct Event {
    Source source = Source::Text;
    bool refused = false;
    bool answered = false;  // Service: answer holds what the double returned
    const char* name = "";  // the operation or VM function, a string with static storage
    std::uint32_t firstArg = 0;
    std::uint32_t argCount = 0;
    std::int64_t answer = 0;
};

// The records of one stretch of events, and the bytes their arguments point into.
struct Log {
    std::vector<Event> events;
    std::vector<Arg> args;
    std::string bytes;

    void clear();
    std::string_view bytesOf(const Arg& arg) const { return std::string_view(bytes).substr(arg.offset, arg.length); }
    // The text form of one event, as events() gives it.
    std::string format(const Event& event) const;
    std::string format(std::size_t index) const { return format(events[index]); }
};

// Appends one event of ready text.
void record(const std::string& event);
void recordQuietly(const std::string& event);
// Appends one compact event; its arguments are made with the functions of namespace arg, which
// copy the bytes they need into the log as they are made.
void record(Source source, const char* name, std::initializer_list<Arg> arguments, bool refused = false);
// Appends the last event again, as refused.
void recordRefusalOfLast();
// One service call, for the doubles: name(arguments).
inline void recordCall(const char* operation, std::initializer_list<Arg> arguments) {
    record(Source::Service, operation, arguments);
}
// The log as it stands, and its text forms (made on demand, kept until the log changes).
const Log& log();
const std::vector<std::string>& events();
void clearEvents();
// Swaps the log's records with `into`, and empties the log; both keep their buffers.
void takeLog(Log& into);

namespace arg {
Arg handle(const void* pointer);
Arg handleBits(std::uint64_t bits);
Arg reserved(const void* pointer);
Arg text(const char* bytes);
Arg text(std::string_view bytes);
Arg raw(std::string_view bytes);
Arg out(const void* addressOfPointerVariable);
Arg table(const char* const* list);
Arg decimal(std::int64_t value);
Arg count(const std::int32_t* count);
// The entries of a vector up to the count and the one after them.
Arg vector(const std::int32_t* count, char* const* vector);
Arg object(char letter, std::uint32_t number);  // number 0: null
Arg word(const char* word);                     // a string with static storage
}  // namespace arg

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
    std::uint64_t pointerBits = 0;       // Pointer: a handle, or a script-owned text
    std::vector<const char*> listNames;  // Names: the entries, terminator added
    std::vector<Member> listMembers;     // Members: the entries, terminator added
    std::string label;                   // Names, Members: how a free of the list reads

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
// For the doubles: the reply to the current call, valid until the next call of the operation.
// It also notes the reply's value as the answer of the last event, the double's own call.
const Reply& takeReply(const char* operation);
// A source of replies asked for an operation's default when none was scripted (nothing stored
// when it returns false); it lets a caller make only the replies that a call asks for.
using ReplySource = bool (*)(const char* operation, Reply& reply);
void setReplySource(ReplySource source);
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
    enum class Kind : std::uint8_t {
        Copy,        // a copy the library made: named by the bytes it holds
        Block,       // a block the library allocated: <blockN>
        List,        // a list a double handed out: its label
        ScriptText,  // a script-owned text: script text "abc"
        Named,       // any other name
    };
    Kind kind = Kind::Named;
    bool heapBlock = false;  // made with malloc, so releasing it with free is sound
    bool released = false;
    std::uint32_t number = 0;    // Block
    const char* text = nullptr;  // Copy (its bytes), List, ScriptText, Named: kept until reset()

    // How a free of the address reads.
    std::string name() const;
};
void labelAddress(const void* address, const std::string& name, bool heapBlock);
void labelCopy(const void* copy);
void labelBlock(const void* block, std::uint32_t number);
// The label as an event argument.
Arg labelArg(const Label& label);
// The label of an address, or null when it has none.
Label* labelOf(const void* address);

// Empties the log, the scripts, the kept texts and the labels, and frees the lists that the
// doubles handed out and nobody released. Call at the start of every test.
void reset();

}  // namespace rig

#endif
