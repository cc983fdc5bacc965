// What the benchmark services offer besides the operations the bridge calls.
#ifndef RIZA_RA_BENCH_SERVICES_H
#define RIZA_RA_BENCH_SERVICES_H

#ifdef __cplusplus
extern "C" {
#endif

// The plain floor's service: nothing but a pointer in and the same pointer out.
void* benchEcho(void* handle);

#ifdef __cplusplus
}
#endif

#endif
