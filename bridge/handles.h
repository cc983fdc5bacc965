// Handles cross between Java and the services only through these two functions.
//
// In: the long is narrowed to pointer width (on a 32-bit build only its low 32 bits count).
// Out: the pointer is sign-extended, so a 32-bit pointer at or above 2^31 reaches Java as a
// negative long and comes back as the same pointer.
#ifndef RIZA_RA_BRIDGE_HANDLES_H
#define RIZA_RA_BRIDGE_HANDLES_H

#include <jni.h>

#include <cstdint>

inline void* toPointer(jlong handle) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(handle)); }

inline jlong toHandle(const void* pointer) { return static_cast<jlong>(reinterpret_cast<std::intptr_t>(pointer)); }

#endif
