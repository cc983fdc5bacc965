#include "recorder.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

namespace rig {

std::string quotedBytes(std::string_view bytes);

namespace {

// The replies of one operation. Slots live for the whole run (reset() empties them), so the
// doubles look an operation up without building anything.
struct Replies {
    std::deque<Reply> queued;
    Reply fallback;
    bool hasFallback = false;
    Reply current;
};

struct State {
    Log log;
    std::vector<std::string> formatted;                     // text forms of log.events[0 .. formatted.size())
    std::unordered_map<std::string_view, Replies> replies;  // keys: the operations' own names
    std::deque<std::string> operationNames;                 // the keys of scripted names
    ReplySource replySource = nullptr;
    std::deque<std::string> texts;  // deque: growing it never moves the strings already kept
    std::unordered_map<const void*, Label> labels;
};

State& state() {
    static State* instance = new State;  // never destroyed: doubles may record during exit
    return *instance;
}

std::uint64_t bitsOf(const void* pointer) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

void* pointerOf(std::uint64_t bits) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(bits)); }

const char* keptName(const std::string& name) {
    state().texts.push_back(name);
    return state().texts.back().c_str();
}

void* allocateNames(const Out& out) {
    const std::size_t count = out.listNames.size() + 1;
    auto* array = static_cast<const char**>(std::malloc(count * sizeof(const char*)));
    if (array == nullptr) std::abort();
    for (std::size_t i = 0; i < out.listNames.size(); ++i) array[i] = out.listNames[i];
    array[out.listNames.size()] = nullptr;
    state().labels[array] = Label{Label::Kind::List, true, false, 0, keptName(out.label)};
    return array;
}

void* allocateMembers(const Out& out) {
    const std::size_t count = out.listMembers.size() + 1;
    auto* array = static_cast<Member*>(std::malloc(count * sizeof(Member)));
    if (array == nullptr) std::abort();
    for (std::size_t i = 0; i < out.listMembers.size(); ++i) array[i] = out.listMembers[i];
    array[out.listMembers.size()] = Member{0, nullptr};
    state().labels[array] = Label{Label::Kind::List, true, false, 0, keptName(out.label)};
    return array;
}

const char* keepIfGiven(const char* text) { return text == nullptr ? nullptr : keepText(text); }

Replies& repliesOf(const std::string& operation) {
    auto found = state().replies.find(operation);
    if (found != state().replies.end()) return found->second;
    state().operationNames.push_back(operation);
    return state().replies[state().operationNames.back()];
}

// Bytes appended to the log's buffer, as an argument of the given kind.
Arg bytesArg(Arg::Kind kind, std::string_view bytes) {
    std::string& buffer = state().log.bytes;
    Arg arg;
    arg.kind = kind;
    arg.offset = static_cast<std::uint32_t>(buffer.size());
    arg.length = static_cast<std::uint32_t>(bytes.size());
    buffer.append(bytes.data(), bytes.size());
    return arg;
}

// Entries of a table or vector: a byte 0 (null) or 1 (text) before each, every text ended by NUL.
void appendEntry(std::string& buffer, const char* entry) {
    if (entry == nullptr) {
        buffer += '\0';
        return;
    }
    buffer += '\1';
    buffer.append(entry);
    buffer += '\0';
}

std::string entriesOf(std::string_view bytes, std::uint64_t count, const char* open, const char* close) {
    std::string text = open;
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (i != 0) text += ", ";
        if (bytes[at++] == '\0') {
            text += "null";
            continue;
        }
        const std::size_t end = bytes.find('\0', at);
        text += quotedBytes(bytes.substr(at, end - at));
        at = end + 1;
    }
    return text + close;
}

std::string argText(const Log& log, const Arg& arg) {
    switch (arg.kind) {
    case Arg::Kind::Handle: return hexOf(arg.value);
    case Arg::Kind::Reserved: return arg.isNull ? "null" : hexOf(arg.value);
    case Arg::Kind::Text: return arg.isNull ? "null" : quotedBytes(log.bytesOf(arg));
    case Arg::Kind::Out:
        if (arg.isNull) return "null";
        return arg.detail == 0 ? "&" : "&=" + hexOf(arg.value);
    case Arg::Kind::Table: return arg.isNull ? "null" : entriesOf(log.bytesOf(arg), arg.value, "[", "]");
    case Arg::Kind::Decimal: return std::to_string(static_cast<std::int64_t>(arg.value));
    case Arg::Kind::Count: return arg.isNull ? "null" : "&" + std::to_string(static_cast<std::int32_t>(arg.value));
    case Arg::Kind::Vector: return arg.isNull ? "null" : entriesOf(log.bytesOf(arg), arg.value, "{", "}");
    case Arg::Kind::Object:
        return arg.value == 0 ? "null" : std::string(1, static_cast<char>(arg.detail)) + std::to_string(arg.value);
    case Arg::Kind::Word: return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(arg.value));
    case Arg::Kind::Raw: return std::string(log.bytesOf(arg));
    case Arg::Kind::Label:
        switch (static_cast<Label::Kind>(arg.detail)) {
        case Label::Kind::Copy: return quotedBytes(log.bytesOf(arg));
        case Label::Kind::Block: return "<block" + std::to_string(arg.value) + ">";
        case Label::Kind::ScriptText: return "script text " + quotedBytes(log.bytesOf(arg));
        case Label::Kind::List:
        case Label::Kind::Named: return std::string(log.bytesOf(arg));
        }
    }
    return "";
}

}  // namespace

void Log::clear() {
    events.clear();
    args.clear();
    bytes.clear();
}

std::string Log::format(const Event& event) const {
    const Arg* first = args.data() + event.firstArg;
    auto argument = [&](std::uint32_t i) { return argText(*this, first[i]); };
    std::string text;
    switch (event.source) {
    case Source::Service: {
        text = std::string(event.name) + "(";
        for (std::uint32_t i = 0; i < event.argCount; ++i) text += (i == 0 ? "" : ", ") + argument(i);
        return text + ")";
    }
    case Source::Vm:
        text = event.name;
        for (std::uint32_t i = 0; i < event.argCount; ++i) text += " " + argument(i);
        return event.refused ? text + " -> refused" : text;
    case Source::Strdup: return "strdup " + argument(0) + (event.refused ? " -> refused" : "");
    case Source::Malloc: return "malloc " + argument(0) + (event.refused ? " -> refused" : " -> " + argument(1));
    case Source::Free: return "free " + argument(0);
    case Source::Stderr: return "stderr " + argument(0);
    case Source::StderrUnflushed: return "stderr unflushed " + argument(0);
    case Source::Violation: return "VIOLATION " + argument(0);
    case Source::Text: return argument(0);
    }
    return text;
}

void record(Source source, const char* name, std::initializer_list<Arg> arguments, bool refused) {
    Log& log = state().log;
    Event event;
    event.source = source;
    event.name = name;
    event.refused = refused;
    event.firstArg = static_cast<std::uint32_t>(log.args.size());
    event.argCount = static_cast<std::uint32_t>(arguments.size());
    log.args.insert(log.args.end(), arguments.begin(), arguments.end());
    log.events.push_back(event);
}

void recordRefusalOfLast() {
    Log& log = state().log;
    Event refusal = log.events.back();
    refusal.refused = true;
    log.events.push_back(refusal);
}

void record(const std::string& event) { record(Source::Text, "", {arg::raw(event)}); }

void recordQuietly(const std::string& event) { record(event); }

const Log& log() { return state().log; }

const std::vector<std::string>& events() {
    State& s = state();
    while (s.formatted.size() < s.log.events.size()) s.formatted.push_back(s.log.format(s.formatted.size()));
    return s.formatted;
}

void clearEvents() {
    state().log.clear();
    state().formatted.clear();
}

void takeLog(Log& into) {
    std::swap(into, state().log);
    clearEvents();
}

namespace arg {

Arg handle(const void* pointer) { return handleBits(bitsOf(pointer)); }

Arg handleBits(std::uint64_t bits) {
    Arg arg;
    arg.kind = Arg::Kind::Handle;
    arg.value = bits;
    return arg;
}

Arg reserved(const void* pointer) {
    Arg arg;
    arg.kind = Arg::Kind::Reserved;
    arg.isNull = pointer == nullptr;
    arg.value = bitsOf(pointer);
    return arg;
}

Arg text(const char* bytes) {
    if (bytes == nullptr) {
        Arg arg;
        arg.kind = Arg::Kind::Text;
        arg.isNull = true;
        return arg;
    }
    return text(std::string_view(bytes));
}

Arg text(std::string_view bytes) { return bytesArg(Arg::Kind::Text, bytes); }

Arg raw(std::string_view bytes) { return bytesArg(Arg::Kind::Raw, bytes); }

Arg out(const void* addressOfPointerVariable) {
    Arg arg;
    arg.kind = Arg::Kind::Out;
    arg.isNull = addressOfPointerVariable == nullptr;
    if (!arg.isNull) {
        void* held = nullptr;
        std::memcpy(&held, addressOfPointerVariable, sizeof held);
        arg.detail = held == nullptr ? 0 : 1;
        arg.value = bitsOf(held);
    }
    return arg;
}

Arg table(const char* const* list) {
    Arg arg;
    arg.kind = Arg::Kind::Table;
    arg.isNull = list == nullptr;
    if (arg.isNull) return arg;
    std::string& buffer = state().log.bytes;
    arg.offset = static_cast<std::uint32_t>(buffer.size());
    for (const char* const* entry = list; *entry != nullptr; ++entry) {
        appendEntry(buffer, *entry);
        ++arg.value;
    }
    arg.length = static_cast<std::uint32_t>(buffer.size() - arg.offset);
    return arg;
}

Arg decimal(std::int64_t value) {
    Arg arg;
    arg.kind = Arg::Kind::Decimal;
    arg.value = static_cast<std::uint64_t>(value);
    return arg;
}

Arg count(const std::int32_t* count) {
    Arg arg;
    arg.kind = Arg::Kind::Count;
    arg.isNull = count == nullptr;
    if (count != nullptr) arg.value = static_cast<std::uint64_t>(static_cast<std::uint32_t>(*count));
    return arg;
}

Arg vector(const std::int32_t* count, char* const* vector) {
    Arg arg;
    arg.kind = Arg::Kind::Vector;
    arg.isNull = vector == nullptr;
    if (arg.isNull) return arg;
    const std::int32_t entries = count == nullptr ? 0 : *count;
    std::string& buffer = state().log.bytes;
    arg.offset = static_cast<std::uint32_t>(buffer.size());
    for (std::int32_t i = 0; i <= entries; ++i) {
        appendEntry(buffer, vector[i]);
        ++arg.value;
    }
    arg.length = static_cast<std::uint32_t>(buffer.size() - arg.offset);
    return arg;
}

Arg object(char letter, std::uint32_t number) {
    Arg arg;
    arg.kind = Arg::Kind::Object;
    arg.isNull = number == 0;
    arg.detail = static_cast<std::uint8_t>(letter);
    arg.value = number;
    return arg;
}

Arg word(const char* word) {
    Arg arg;
    arg.kind = Arg::Kind::Word;
    arg.value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(word));
    return arg;
}

}  // namespace arg

std::string hexOf(std::uint64_t value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%" PRIx64, value);
    return buffer;
}

std::string handleOf(const void* pointer) { return hexOf(bitsOf(pointer)); }

std::string reservedOf(const void* pointer) { return pointer == nullptr ? "null" : handleOf(pointer); }

std::string quotedBytes(std::string_view bytes) {
    std::string text = "\"";
    for (char signedByte : bytes) {
        const auto c = static_cast<unsigned char>(signedByte);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c == '\n') {
            text += "\\n";
        } else if (c < 0x20 || c >= 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(c));
            text += escape;
        } else {
            text += static_cast<char>(c);
        }
    }
    return text + "\"";
}

std::string quoted(const std::string& bytes) { return quotedBytes(bytes); }

std::string textOf(const char* bytes) { return bytes == nullptr ? "null" : quoted(bytes); }

std::string outOf(const void* addressOfPointerVariable) {
    if (addressOfPointerVariable == nullptr) return "null";
    void* held = nullptr;
    std::memcpy(&held, addressOfPointerVariable, sizeof held);
    return held == nullptr ? "&" : "&=" + handleOf(held);
}

std::string listOf(const char* const* list) {
    if (list == nullptr) return "null";
    std::string text = "[";
    for (const char* const* entry = list; *entry != nullptr; ++entry) {
        if (entry != list) text += ", ";
        text += quoted(*entry);
    }
    return text + "]";
}

std::string decimalOf(std::int64_t value) { return std::to_string(value); }

std::string callOf(const std::string& operation, std::initializer_list<std::string> arguments) {
    std::string text = operation + "(";
    bool first = true;
    for (const std::string& argument : arguments) {
        if (!first) text += ", ";
        text += argument;
        first = false;
    }
    return text + ")";
}

Out Out::untouched() { return Out{}; }

Out Out::handle(std::uint64_t bits) {
    Out out;
    out.kind = Kind::Pointer;
    out.pointerBits = bits;
    return out;
}

Out Out::text(const std::string& bytes) { return handle(bitsOf(keepText(bytes))); }

Out Out::nullPointer() { return handle(0); }

Out Out::names(std::initializer_list<const char*> entries, std::string label) {
    Out out;
    out.kind = Kind::Names;
    for (const char* entry : entries) out.listNames.push_back(keepIfGiven(entry));
    out.label = std::move(label);
    return out;
}

Out Out::names(const std::vector<std::string>& entries, std::string label) {
    Out out;
    out.kind = Kind::Names;
    out.listNames.reserve(entries.size());
    for (const std::string& entry : entries) out.listNames.push_back(keepText(entry));
    out.label = std::move(label);
    return out;
}

Out Out::members(std::initializer_list<Member> entries, std::string label) {
    Out out;
    out.kind = Kind::Members;
    for (const Member& entry : entries) out.listMembers.push_back({entry.kind, keepIfGiven(entry.name)});
    out.label = std::move(label);
    return out;
}

Reply answer(std::int64_t value, std::vector<Out> outs) { return Reply{value, std::move(outs)}; }

void script(const std::string& operation, Reply reply) { repliesOf(operation).queued.push_back(std::move(reply)); }

void scriptDefault(const std::string& operation, Reply reply) {
    Replies& replies = repliesOf(operation);
    replies.fallback = std::move(reply);
    replies.hasFallback = true;
}

void setReplySource(ReplySource source) { state().replySource = source; }

const Reply& takeReply(const char* operation) {
    static const Reply kNone;
    State& s = state();
    Replies& replies = s.replies[operation];  // a name of static storage: the double's own
    const Reply* reply = &kNone;
    if (!replies.queued.empty()) {
        replies.current = std::move(replies.queued.front());
        replies.queued.pop_front();
        reply = &replies.current;
    } else {
        if (!replies.hasFallback && s.replySource != nullptr) {
            replies.hasFallback = s.replySource(operation, replies.fallback);
        }
        if (replies.hasFallback) reply = &replies.fallback;
    }
    if (!s.log.events.empty() && s.log.events.back().source == Source::Service) {
        s.log.events.back().answered = true;
        s.log.events.back().answer = reply->value;
    }
    return *reply;
}

void applyOut(const Reply& reply, std::size_t position, void* addressOfPointerVariable) {
    if (addressOfPointerVariable == nullptr || position >= reply.outs.size()) return;
    const Out& out = reply.outs[position];
    void* stored = nullptr;
    switch (out.kind) {
    case Out::Kind::Untouched: return;
    case Out::Kind::Pointer: stored = pointerOf(out.pointerBits); break;
    case Out::Kind::Names: stored = allocateNames(out); break;
    case Out::Kind::Members: stored = allocateMembers(out); break;
    }
    std::memcpy(addressOfPointerVariable, &stored, sizeof stored);
}

int intResultOf(const Reply& reply) {
    return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(reply.value & 0xFFFFFFFF)));
}

void* handleResultOf(const Reply& reply) { return pointerOf(static_cast<std::uint64_t>(reply.value)); }

const char* keepText(const std::string& bytes) {
    const char* kept = keptName(bytes);
    state().labels[kept] = Label{Label::Kind::ScriptText, false, false, 0, kept};
    return kept;
}

std::string Label::name() const {
    switch (kind) {
    case Kind::Copy: return quoted(text);
    case Kind::Block: return "<block" + std::to_string(number) + ">";
    case Kind::ScriptText: return "script text " + quoted(text);
    case Kind::List:
    case Kind::Named: return text;
    }
    return "";
}

void labelAddress(const void* address, const std::string& name, bool heapBlock) {
    state().labels[address] = Label{Label::Kind::Named, heapBlock, false, 0, keptName(name)};
}

void labelCopy(const void* copy) {
    // The bytes are kept, so that a second free of the copy still reads by them.
    state().labels[copy] = Label{Label::Kind::Copy, true, false, 0, keptName(static_cast<const char*>(copy))};
}

void labelBlock(const void* block, std::uint32_t number) {
    state().labels[block] = Label{Label::Kind::Block, true, false, number, nullptr};
}

Arg labelArg(const Label& label) {
    Arg arg;
    switch (label.kind) {
    case Label::Kind::Block: arg.kind = Arg::Kind::Label; break;
    case Label::Kind::Copy:
    case Label::Kind::ScriptText:
    case Label::Kind::List:
    case Label::Kind::Named: arg = bytesArg(Arg::Kind::Label, label.text); break;
    }
    arg.detail = static_cast<std::uint8_t>(label.kind);
    arg.value = label.number;
    return arg;
}

Label* labelOf(const void* address) {
    auto found = state().labels.find(address);
    return found == state().labels.end() ? nullptr : &found->second;
}

void reset() {
    State& s = state();
    for (auto& [address, label] : s.labels) {
        if (label.heapBlock && !label.released) std::free(const_cast<void*>(address));
    }
    s.labels.clear();
    for (auto& [name, replies] : s.replies) {
        replies.queued.clear();
        replies.fallback = Reply{};
        replies.hasFallback = false;
    }
    s.texts.clear();
    clearEvents();
}

}  // namespace rig
