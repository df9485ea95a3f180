// Debug channel and dumps.
//
// Every dump formats its lines and writes each through the debug channel:
// selector 0 the debugger output (kvsys::debugOutput), 1 the debug file
// "klvdebug.dbg" in the current folder (created anew when it has to be
// opened), 2 the same file (appended to when it has to be opened), any other
// value standard output. Indices in dump lines count from 0; a count of 0 or
// less writes nothing. Names and texts are NUL-terminated Shift-JIS. None of
// these routines fails or touches azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// "* <name>   <code>\n" to the debugger output, whatever the selector says.
KV_EXPORT void m_azext3(const char* name, int32_t code);

// Sets the channel selector and returns mode. Switching from 1 to 0 closes
// the debug file; any other switch leaves an open file open.
KV_EXPORT int32_t m_azsoflg(int32_t mode);
// Writes the channel selector to *out.
KV_EXPORT void m_azqoflg(int32_t* out);

// "<name> = <text>\n".
KV_EXPORT void m_azcout(const char* name, const char* text);
// The same with the first length bytes of text (clipped to 0-255; an earlier
// NUL ends the text).
KV_EXPORT void m_azcout1(const char* name, const char* text, int32_t length);
// "<name>[i] = <text i>\n" for count texts of length bytes each, laid end to
// end; at most 255 bytes of each are shown (a negative length shows nothing).
KV_EXPORT void m_azcoutn(const char* name, const char* texts, int32_t length, int32_t count);
// "%s = %10d\n" / "%s[%d] = %10d\n" per element.
KV_EXPORT void m_aziout1(const char* name, int32_t value);
KV_EXPORT void m_aziout(const char* name, const int32_t* values, int32_t count);
// "%s = 0x%x\n".
KV_EXPORT void m_azxout1(const char* name, int32_t value);
// "%s = %lld\n" / "%s[%d] = %lld\n" per element.
KV_EXPORT void m_azllout1(const char* name, int64_t value);
KV_EXPORT void m_azllout(const char* name, const int64_t* values, int32_t count);
// "%s = 0x%llx\n" (an address or any 64-bit word).
KV_EXPORT void m_azxxout1(const char* name, uint64_t value);
// "%s = %10.6f\n" / "%s[%d] = %10.6f\n" per element.
KV_EXPORT void m_azrout1(const char* name, float value);
KV_EXPORT void m_azrout(const char* name, const float* values, int32_t count);
// "%s = %15.6f\n" / "%s[%d] = %15.6f\n" per element.
KV_EXPORT void m_azdout1(const char* name, double value);
KV_EXPORT void m_azdout(const char* name, const double* values, int32_t count);
// Points of 2 / 3 doubles: "%s[%d] = %15.6f, %15.6f[, %15.6f]\n" per point.
KV_EXPORT void m_az2out(const char* name, const double* points, int32_t count);
KV_EXPORT void m_az3out(const char* name, const double* points, int32_t count);
// count 4-byte words: each as an integer, even-indexed pairs also as a
// double, and words that start with a Shift-JIS character also as text.
KV_EXPORT void m_azaout(const char* name, const void* words, int32_t count);
// count 8-byte words as a table (integers, double, floats, hex bytes, text),
// element-stream headers marked with '#'. The header line is always written.
KV_EXPORT void m_azzout(const char* name, const void* words, int32_t count);

KV_END_C
