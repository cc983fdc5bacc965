#include "rig.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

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

char gStderrBuffer[1 << 16];
bool gCapturing = false;

std::vector<std::string> gStreamCalls;

std::string streamName(std::FILE* stream) {
    if (stream == stderr) return "stderr";
    if (stream == stdout) return "stdout";
    return reservedOf(stream);
}

void logStderr(const std::string& bytes, bool flushed) {
    if (bytes.empty()) return;
    recordQuietly(std::string(flushed ? "stderr " : "stderr unflushed ") + quoted(bytes));
}

void drainStderr() {
    if (gCapturing) logStderr(os::readRedirectedStderr(), true);
}

}  // namespace

void* libraryHandle() {
    if (gLibrary == nullptr && gLoadError.empty()) {
        gLibrary = os::openLibrary(RIZA_RA_LIBRARY_PATH, gLoadError);
    }
    return gLibrary;
}

void* findNativeOrFail(const std::string& name, int argumentBytes) {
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
    record("strdup " + textOf(source) + " -> refused");
    return false;
}

void notedStrdup(const char* source, void* copy) {
    record("strdup " + textOf(source));
    labelAddress(copy, textOf(source), true);
}

bool permitMalloc(std::size_t size) {
    if (++gHeap.mallocs != gHeap.failMalloc) return true;
    record("malloc " + std::to_string(size) + " -> refused");
    return false;
}

void notedMalloc(std::size_t size, void* block) {
    const std::string name = "<block" + std::to_string(++gHeap.blocks) + ">";
    record("malloc " + std::to_string(size) + " -> " + name);
    labelAddress(block, name, true);
}

bool permitFree(void* block) {
    if (block == nullptr) {
        record("free null");
        return true;
    }
    Label* label = labelOf(block);
    if (label == nullptr) {
        record("VIOLATION free of an address that is no heap block: " + handleOf(block));
        ADD_FAILURE() << "the library freed an address that is no heap block";
        return false;
    }
    if (!label->heapBlock || label->released) {
        record("VIOLATION free " + label->name + (label->released ? " again" : ""));
        ADD_FAILURE() << "the library freed " << label->name << (label->released ? " twice" : "");
        return false;
    }
    record("free " + label->name);
    label->released = true;
    return true;
}

}  // namespace heap

namespace stream {

void notedFprintf(std::FILE* stream, const char* format, std::va_list arguments) {
    std::va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    gStreamCalls.push_back("fprintf " + streamName(stream) + " " + rig::quoted(text));
}

void notedFflush(std::FILE* stream) { gStreamCalls.push_back("fflush " + streamName(stream)); }

}  // namespace stream

CallScope::CallScope(FakeVm& vm) : vm_(vm) {
    libraryHandle();
    clearEvents();
    vm_.beginCall();
    std::fflush(stderr);
    gCapturing = os::redirectStderr();
    if (!gCapturing) ADD_FAILURE() << "cannot redirect the standard error stream";
    // Fully buffered, so that a line the library does not flush stays visible as unflushed.
    std::setvbuf(stderr, gStderrBuffer, _IOFBF, sizeof gStderrBuffer);
    setBeforeEventHook(drainStderr);
    gHeap.strdups = 0;
    gHeap.mallocs = 0;
    gStreamCalls.clear();
    if (gLibrary != nullptr) os::watchHeapOf(gLibrary);
}

CallScope::~CallScope() {
    os::stopWatchingHeap();
    gHeap.failStrdup = 0;
    gHeap.failMalloc = 0;
    drainStderr();
    std::fflush(stderr);
    if (gCapturing) logStderr(os::readRedirectedStderr(), false);
    setBeforeEventHook(nullptr);
    os::restoreStderr();
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    gCapturing = false;
    vm_.endCall();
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
    const std::filesystem::path file =
        std::filesystem::path(directory) / (suite + "." + name.substr(name.rfind('/') + 1) + ".log");
    std::error_code ignored;
    if (text == nullptr) {
        std::filesystem::remove(file, ignored);
        return;
    }
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "test: " << test->test_suite_name() << "." << name << "\n" << *text;
    if (!out) ADD_FAILURE() << "cannot write the row's event log to " << file.string();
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

const std::vector<std::string>& BridgeTest::streamCalls() const { return gStreamCalls; }

std::string BridgeTest::stderrText() const {
    std::string text;
    for (const std::string& event : events()) {
        if (event.rfind("stderr ", 0) == 0) text += event + "\n";
    }
    return text;
}

}  // namespace rig
