#include "recorder.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

namespace rig {
namespace {

struct State {
    std::vector<std::string> events;
    BeforeEventHook beforeEvent = nullptr;
    std::map<std::string, std::deque<Reply>> queued;
    std::map<std::string, Reply> defaults;
    std::deque<std::string> texts;  // deque: growing it never moves the strings already kept
    std::map<const void*, Label> labels;
};

State& state() {
    static State* instance = new State;  // never destroyed: doubles may record during exit
    return *instance;
}

std::uint64_t bitsOf(const void* pointer) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

void* pointerOf(std::uint64_t bits) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(bits));
}

void* allocateNames(const Out& out) {
    const std::size_t count = out.listNames.size() + 1;
    auto* array = static_cast<const char**>(std::malloc(count * sizeof(const char*)));
    if (array == nullptr) std::abort();
    for (std::size_t i = 0; i < out.listNames.size(); ++i) array[i] = out.listNames[i];
    array[out.listNames.size()] = nullptr;
    labelAddress(array, out.label, true);
    return array;
}

void* allocateMembers(const Out& out) {
    const std::size_t count = out.listMembers.size() + 1;
    auto* array = static_cast<Member*>(std::malloc(count * sizeof(Member)));
    if (array == nullptr) std::abort();
    for (std::size_t i = 0; i < out.listMembers.size(); ++i) array[i] = out.listMembers[i];
    array[out.listMembers.size()] = Member{0, nullptr};
    labelAddress(array, out.label, true);
    return array;
}

const char* keepIfGiven(const char* text) {
    return text == nullptr ? nullptr : keepText(text);
}

}  // namespace

void record(const std::string& event) {
    if (state().beforeEvent != nullptr) state().beforeEvent();
    state().events.push_back(event);
}

void recordQuietly(const std::string& event) { state().events.push_back(event); }

void setBeforeEventHook(BeforeEventHook hook) { state().beforeEvent = hook; }

const std::vector<std::string>& events() { return state().events; }

void clearEvents() { state().events.clear(); }

std::string hexOf(std::uint64_t value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%" PRIx64, value);
    return buffer;
}

std::string handleOf(const void* pointer) { return hexOf(bitsOf(pointer)); }

std::string reservedOf(const void* pointer) {
    return pointer == nullptr ? "null" : handleOf(pointer);
}

std::string quoted(const std::string& bytes) {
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

void script(const std::string& operation, Reply reply) {
    state().queued[operation].push_back(std::move(reply));
}

void scriptDefault(const std::string& operation, Reply reply) {
    state().defaults[operation] = std::move(reply);
}

Reply takeReply(const std::string& operation) {
    auto queue = state().queued.find(operation);
    if (queue != state().queued.end() && !queue->second.empty()) {
        Reply reply = std::move(queue->second.front());
        queue->second.pop_front();
        return reply;
    }
    auto fallback = state().defaults.find(operation);
    return fallback == state().defaults.end() ? Reply{} : fallback->second;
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
    state().texts.push_back(bytes);
    const char* kept = state().texts.back().c_str();
    labelAddress(kept, "script text " + quoted(bytes), false);
    return kept;
}

void labelAddress(const void* address, const std::string& name, bool heapBlock) {
    state().labels[address] = Label{name, heapBlock, false};
}

Label* labelOf(const void* address) {
    auto found = state().labels.find(address);
    return found == state().labels.end() ? nullptr : &found->second;
}

void reset() {
    for (auto& [address, label] : state().labels) {
        if (label.heapBlock && !label.released) std::free(const_cast<void*>(address));
    }
    state().labels.clear();
    state().queued.clear();
    state().defaults.clear();
    state().texts.clear();
    state().events.clear();
}

}  // namespace rig
