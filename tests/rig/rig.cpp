#include "rig.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "os.h"

namespace rig {
namespace {

void* gLibrary = nullptr;
std::string gLoadError;

struct HeapCounters {
    int strdups = 0;
    int mallocs = 0;
    int blocks = 0;
    int failStrdup = 0;
    int failMalloc = 0;
};
HeapCounters gHeap;

// What the library wrote to stderr during the call and has not flushed yet.
std::string gUnflushed;
bool gCapturing = false;
// While an UnwritableStandardError lives, the writes reach the real stream instead.
bool gWritesReachStream = false;

// The library's fprintf and fflush calls of the call: the stream, and the text of an fprintf
// (none for a flush); formatted only when a test asks for them.
struct StreamCall {
    std::FILE* stream;
    bool isFlush;
    std::string text;
};
std::vector<StreamCall> gStreamCalls;
std::vector<std::string> gStreamCallTexts;

std::string streamName(std::FILE* stream) {
    if (stream == stderr) return "stderr";
    if (stream == stdout) return "stdout";
    return reservedOf(stream);
}

void recordStderr(Source source) {
    if (gUnflushed.empty()) return;
    record(source, "stderr", {arg::text(gUnflushed)});
    gUnflushed.clear();
}

}  // namespace

void* libraryHandle() {
    if (gLibrary == nullptr && gLoadError.empty()) {
        gLibrary = os::openLibrary(RIZA_RA_LIBRARY_PATH, gLoadError);
    }
    return gLibrary;
}

namespace {
std::set<std::string>& lookedUp() {
    static auto* const names = new std::set<std::string>;
    return *names;
}
}  // namespace

const std::set<std::string>& nativesLookedUp() { return lookedUp(); }

void* findNativeOrFail(const std::string& name, int argumentBytes) {
    lookedUp().insert(name);
    void* library = libraryHandle();
    if (library == nullptr) {
        ADD_FAILURE() << "cannot load " << RIZA_RA_LIBRARY_PATH << ": " << gLoadError;
        return nullptr;
    }
    void* function = os::findNative(library, name, argumentBytes);
    if (function == nullptr) ADD_FAILURE() << "the library does not export " << name;
    return function;
}

void failStrdupNumber(int k) { gHeap.failStrdup = k; }
void failMallocNumber(int k) { gHeap.failMalloc = k; }

namespace heap {

bool permitStrdup(const char* source) {
    if (++gHeap.strdups != gHeap.failStrdup) return true;
    record(Source::Strdup, "strdup", {arg::text(source)}, true);
    return false;
}

void notedStrdup(const char* source, void* copy) {
    record(Source::Strdup, "strdup", {arg::text(source)});
    labelCopy(copy);
}

bool permitMalloc(std::size_t size) {
    if (++gHeap.mallocs != gHeap.failMalloc) return true;
    record(Source::Malloc, "malloc", {arg::decimal(static_cast<std::int64_t>(size))}, true);
    return false;
}

void notedMalloc(std::size_t size, void* block) {
    const auto number = static_cast<std::uint32_t>(++gHeap.blocks);
    labelBlock(block, number);
    record(Source::Malloc, "malloc", {arg::decimal(static_cast<std::int64_t>(size)), labelArg(*labelOf(block))});
}

bool permitFree(void* block) {
    if (block == nullptr) {
        record(Source::Free, "free", {arg::word("null")});
        return true;
    }
    Label* label = labelOf(block);
    if (label == nullptr) {
        const std::string what = "free of an address that is no heap block: " + handleOf(block);
        record(Source::Violation, "VIOLATION", {arg::raw(what)});
        ADD_FAILURE() << "the library freed an address that is no heap block";
        return false;
    }
    if (!label->heapBlock || label->released) {
        const std::string what = "free " + label->name() + (label->released ? " again" : "");
        record(Source::Violation, "VIOLATION", {arg::raw(what)});
        ADD_FAILURE() << "the library freed " << label->name() << (label->released ? " twice" : "");
        return false;
    }
    record(Source::Free, "free", {labelArg(*label)});
    label->released = true;
    return true;
}

}  // namespace heap

namespace stream {

bool notedFprintf(std::FILE* stream, const char* format, std::va_list arguments, int& written) {
    std::va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    written = length;
    const bool captured = gCapturing && stream == stderr && !gWritesReachStream;
    if (captured) gUnflushed += text;
    gStreamCalls.push_back(StreamCall{stream, false, std::move(text)});
    return captured;
}

bool notedFflush(std::FILE* stream) {
    gStreamCalls.push_back(StreamCall{stream, true, {}});
    const bool captured = gCapturing && stream == stderr && !gWritesReachStream;
    if (captured) recordStderr(Source::Stderr);
    return captured;
}

}  // namespace stream

CallScope::CallScope(FakeVm& vm) : vm_(vm) {
    libraryHandle();
    clearEvents();
    vm_.beginCall();
    // The library's writes to stderr are kept here, not written: a line it does not flush stays
    // visible as unflushed.
    gUnflushed.clear();
    gCapturing = true;
    gHeap.strdups = 0;
    gHeap.mallocs = 0;
    gStreamCalls.clear();
    gStreamCallTexts.clear();
    if (gLibrary != nullptr) os::watchHeapOf(gLibrary);
}

CallScope::~CallScope() {
    os::stopWatchingHeap();
    gHeap.failStrdup = 0;
    gHeap.failMalloc = 0;
    recordStderr(Source::StderrUnflushed);
    gCapturing = false;
    vm_.endCall();
}

UnwritableStandardError::UnwritableStandardError(Kind kind) : saved_(os::makeStandardErrorUnwritable(kind == Full)) {
    gWritesReachStream = true;
}

UnwritableStandardError::~UnwritableStandardError() {
    gWritesReachStream = false;
    os::restoreStandardError(saved_);
}

bool UnwritableStandardError::writeFailed() const {
    // Bytes a line left in the stream's buffer are tried now, while the descriptor still refuses
    // them, instead of reaching the restored one later.
    std::fflush(stderr);
    return std::ferror(stderr) != 0;
}

void keepFailedRowLog(const std::string* text) {
    const char* directory = std::getenv("RIZA_FAILED_ROWS_DIR");
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (directory == nullptr || *directory == '\0' || test == nullptr) return;
    std::string suite = test->test_suite_name();
    for (char& c : suite) {
        if (c == '/') c = '.';
    }
    const std::string name = test->name();
    // Plain strings and C stdio, not std::filesystem and std::ofstream: a libstdc++ built for
    // msvcrt.dll has no codecvt for the UCRT's mbstate_t, and its file streams' locale set-up
    // crashes on the UCRT.
    const std::string file = std::string(directory) + "/" + suite + "." + name.substr(name.rfind('/') + 1) + ".log";
    if (text == nullptr) {
        std::remove(file.c_str());
        return;
    }
    // Each directory of the way, from the top; those that exist already refuse, which is fine.
    for (std::size_t slash = file.find_first_of("/\\", 1); slash != std::string::npos;
         slash = file.find_first_of("/\\", slash + 1)) {
        os::makeDirectory(file.substr(0, slash));
    }
    const std::string log = "test: " + std::string(test->test_suite_name()) + "." + name + "\n" + *text;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    const bool written = out != nullptr && std::fwrite(log.data(), 1, log.size(), out) == log.size();
    if (out == nullptr || std::fclose(out) != 0 || !written) {
        ADD_FAILURE() << "cannot write the row's event log to " << file;
    }
}

void BridgeTest::SetUp() {
    reset();
    gHeap = HeapCounters{};
}

std::vector<std::string> BridgeTest::observed() const {
    std::vector<std::string> kept;
    for (const std::string& event : events()) {
        if (event.rfind("DeleteLocalRef ", 0) != 0) kept.push_back(event);
    }
    return kept;
}

const std::vector<std::string>& BridgeTest::streamCalls() const {
    for (std::size_t i = gStreamCallTexts.size(); i < gStreamCalls.size(); ++i) {
        const StreamCall& call = gStreamCalls[i];
        gStreamCallTexts.push_back(call.isFlush ? "fflush " + streamName(call.stream)
                                                : "fprintf " + streamName(call.stream) + " " + rig::quoted(call.text));
    }
    return gStreamCallTexts;
}

std::string BridgeTest::stderrText() const {
    std::string text;
    for (const std::string& event : events()) {
        if (event.rfind("stderr ", 0) == 0) text += event + "\n";
    }
    return text;
}

}  // namespace rig
