// A DLL linked like riza_ra.dll around a function that does nothing: what it imports is what
// the statically linked compiler runtime needs by itself (check_pe_tables.cmake).
extern "C" int riza_runtime_probe() { return 0; }
