// The one native of the harness that is not a floor: it pins a threads row's thread.
#include "bench_Processors.h"

#include <pthread.h>
#include <sched.h>

#include <cerrno>
#include <cstddef>

JNIEXPORT jint JNICALL Java_bench_Processors_pinCallingThread(JNIEnv*, jclass, jint jProcessor) {
    if (jProcessor < 0 || jProcessor >= CPU_SETSIZE) return EINVAL;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(static_cast<std::size_t>(jProcessor), &set);
    return pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}
