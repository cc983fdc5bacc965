// Java strings in and out.
//
// Borrowed text: the VM's own modified UTF-8 bytes, lent for the length of a service call.
// Copied text: a strdup copy of the lent bytes, for services that are handed text the caller owns.
// Text result: service-owned bytes turned into a new Java String.
// A null String, bytes the VM will not lend and a copy that cannot be made all count as a null
// text, which the services receive as a null pointer.
#ifndef RIZA_RA_BRIDGE_TEXTS_H
#define RIZA_RA_BRIDGE_TEXTS_H

#include <jni.h>

#include <cstdlib>
#include <cstring>

#include "vm.h"

class BorrowedText {
public:
    // Borrows nothing for a null String, or once the VM has refused a request in this call.
    BorrowedText(Vm& vm, jstring text)
        : vm_(vm), text_(text), bytes_(text == nullptr ? nullptr : vm.getStringUTFChars(text)) {}
    BorrowedText(const BorrowedText&) = delete;
    BorrowedText& operator=(const BorrowedText&) = delete;
    // Covers early returns only; where the order of give-backs shows, call release() explicitly.
    ~BorrowedText() { release(); }

    const char* get() const { return bytes_; }
    // Gives the bytes back with their own String; does nothing the second time.
    void release() {
        if (bytes_ == nullptr) return;
        vm_.releaseStringUTFChars(text_, bytes_);
        bytes_ = nullptr;
    }

private:
    Vm& vm_;
    jstring text_;
    const char* bytes_;
};

class CopiedText {
public:
    explicit CopiedText(char* copy) : copy_(copy) {}
    CopiedText(CopiedText&& other) noexcept : copy_(other.copy_) { other.copy_ = nullptr; }
    CopiedText(const CopiedText&) = delete;
    CopiedText& operator=(const CopiedText&) = delete;
    CopiedText& operator=(CopiedText&&) = delete;
    ~CopiedText() { release(); }

    const char* get() const { return copy_; }
    // Frees the copy if there is one; does nothing the second time.
    void release() {
        if (copy_ == nullptr) return;
        std::free(copy_);
        copy_ = nullptr;
    }

private:
    char* copy_;
};

// strdup of the C runtime, under the one name every Windows runtime exports it by (msvcr71.dll
// has no strdup).
inline char* runtimeStrdup(const char* bytes) {
#ifdef _WIN32
    return _strdup(bytes);
#else
    return strdup(bytes);
#endif
}

// A copy of bytes the caller keeps borrowed; null stays null.
inline CopiedText duplicateBytes(const char* bytes) {
    return CopiedText(bytes == nullptr ? nullptr : runtimeStrdup(bytes));
}

// Borrows the bytes, copies them and gives them back at once. A null String makes no VM call.
inline CopiedText copyText(Vm& vm, jstring text) {
    BorrowedText borrowed(vm, text);
    CopiedText copy = duplicateBytes(borrowed.get());
    borrowed.release();
    return copy;
}

// A new Java String of service-owned bytes; null text gives null without a VM call.
inline jstring makeTextResult(Vm& vm, const char* text) {
    if (text == nullptr) return nullptr;
    return vm.newStringUTF(text);
}

#endif
