// The fixed one-line texts written to the standard error stream.
#ifndef RIZA_RA_BRIDGE_DIAGNOSTICS_H
#define RIZA_RA_BRIDGE_DIAGNOSTICS_H

// Writes the line with one fprintf, so concurrent lines never mix, and flushes stderr at once.
void writeDiagnosticLine(const char* line);

// The same, without the flush.
void writeLineWithoutFlush(const char* line);

#endif
