// Name lists handed out by the services, as Java String[] results.
#ifndef RIZA_RA_BRIDGE_STRING_ARRAY_H
#define RIZA_RA_BRIDGE_STRING_ARRAY_H

#include <jni.h>

#include "vm.h"

// A new String[] holding one new String per entry of a null-terminated list, in list order; a
// null list gives null. The list is read, never changed or freed.
jobjectArray sMkJavaStringArray(Vm& vm, const char* const* list);

#endif
