// The stand-ins' reports of a program's handle mistakes, on standard error, when the
// environment sets RIZA_STANDINS_REPORT=1. On the real services such a mistake crashes the
// process; here it fails the call as before and, when asked for, is named with its operation and
// handle. Only the stand-ins read the setting.
#ifndef RIZA_STANDINS_REPORT_H
#define RIZA_STANDINS_REPORT_H

#include <string>

namespace riza_standins {

// Whether RIZA_STANDINS_REPORT is 1; read once.
bool reportingMistakes();

// "standins: <operation>: handle 0x<hex>: <mistake>", one line.
void reportMistake(const char* operation, const void* handle, const std::string& mistake);

// "standins: at exit: handle 0x<hex>: never <freed> by <operation> (<what>)", one line.
void reportNeverFreed(const void* handle, const char* freed, const char* operation, const std::string& what);

}  // namespace riza_standins

#endif
