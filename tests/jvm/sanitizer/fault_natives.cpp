// Natives with a deliberate fault each, for the sanitizer runs' self-test: each one must end its
// JVM with the sanitizer's report naming this file and line. Never part of the shipped library.
#include <jni.h>

#include <cstdlib>

extern "C" {

// Faults.writePastEnd(int size) -> int: writes one byte past a heap block of size bytes.
JNIEXPORT jint JNICALL Java_riza_sanitizer_Faults_writePastEnd(JNIEnv*, jclass, jint jSize) {
    const auto size = static_cast<std::size_t>(jSize);
    // volatile: the store to a block freed right after must not be optimised away.
    volatile char* block = static_cast<char*>(std::malloc(size));
    block[size] = 1;
    const jint first = block[0];
    std::free(const_cast<char*>(block));
    return first;
}

// Faults.add(int a, int b) -> int: a signed addition that overflows for the arguments given.
JNIEXPORT jint JNICALL Java_riza_sanitizer_Faults_add(JNIEnv*, jclass, jint jA, jint jB) { return jA + jB; }
}
