// How service answers become Java results.
#ifndef RIZA_RA_BRIDGE_RESULTS_H
#define RIZA_RA_BRIDGE_RESULTS_H

#include <jni.h>

// A service value handed to a Java boolean unchanged: its low byte.
inline jboolean lowByteOf(int value) { return static_cast<jboolean>(value & 0xFF); }

// A boolean the bridge decides itself: exactly 1 or 0.
inline jboolean truthOf(bool condition) { return condition ? JNI_TRUE : JNI_FALSE; }

#endif
