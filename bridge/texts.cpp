#include "texts.h"

#include <cstdlib>
#include <cstring>

BorrowedText::BorrowedText(Vm& vm, jstring text)
    : vm_(vm), text_(text), bytes_(text == nullptr ? nullptr : vm.borrowBytes(text)) {}

void BorrowedText::release() {
    if (bytes_ == nullptr) return;
    vm_.giveBackBytes(text_, bytes_);
    bytes_ = nullptr;
}

void CopiedText::release() {
    if (copy_ == nullptr) return;  // a text that is null was never copied, so nothing is freed
    std::free(copy_);
    copy_ = nullptr;
}

CopiedText copyText(Vm& vm, jstring text) {
    BorrowedText borrowed(vm, text);
    CopiedText copy = duplicateBytes(borrowed.get());
    borrowed.release();
    return copy;
}

CopiedText duplicateBytes(const char* bytes) {
    return CopiedText(bytes == nullptr ? nullptr : strdup(bytes));
}

jstring makeTextResult(Vm& vm, const char* text) {
    if (text == nullptr) return nullptr;
    return vm.newString(text);
}
