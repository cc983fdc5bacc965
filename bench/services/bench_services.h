// What the benchmark services offer besides the operations the bridge calls.
#ifndef RIZA_RA_BENCH_SERVICES_H
#define RIZA_RA_BENCH_SERVICES_H

#ifdef __cplusplus
extern "C" {
#endif

// The category handle whose inspection fails, for the failure path's row.
#define BENCH_FAILING_HANDLE 0x1020

// A category handle with this bit set lists that many members, categories and cells by turns,
// for the member filter's row; without it every member is a cell.
#define BENCH_MIXED_MEMBERS 0x40000000

// The plain floor's service: nothing but a pointer in and the same pointer out.
void* benchEcho(void* handle);

#ifdef __cplusplus
}
#endif

#endif
