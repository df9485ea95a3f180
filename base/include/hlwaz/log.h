// The process's log file: titled sections, lines and labelled values.
//
// One log per process, closed at load. The writers (m_azLogStart to
// m_azLogOutFig) do nothing unless the log is open and the logging switch is
// on; the open and close lines are written whatever the switch says. Texts
// are the caller's bytes (Shift-JIS), NUL-terminated.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Opens the log at path (a program path): appending when flag is 0, anew
// otherwise, and writes "[yyyy/mm/dd hh:mm:ss]" and 21 '=' in local time.
// 0; -1 when a log is already open (it stays as it is); the system's error
// number when the file cannot be opened. azerr is not touched.
KV_EXPORT int32_t m_azLogFileOpen(const char* path, int32_t flag);
// Writes 21 '=', "[yyyy/mm/dd hh:mm:ss]" and a blank line, and closes the
// log; nothing when none is open.
KV_EXPORT void m_azLogFileClose(void);
// The logging switch (1 at load; non-zero is on) / sets it and returns value.
KV_EXPORT int32_t m_azLogGetFlg(void);
KV_EXPORT int32_t m_azLogSetFlg(int32_t value);
// "--< title >--\n" / 19 '-' and "\n".
KV_EXPORT void m_azLogStart(const char* title);
KV_EXPORT void m_azLogEnd(void);
// The text and "\n" / the text alone; both flushed.
KV_EXPORT void m_azLogOut(const char* text);
KV_EXPORT void m_azLogOutNoCR(const char* text);
// "%s = %10d\n", flushed / "%s[%d] = %10d\n" per element.
KV_EXPORT void m_azLogOutLong(const char* name, int32_t value);
KV_EXPORT void m_azLogOutLongN(const char* name, const int32_t* values, int32_t count);
// "%s = %15.6f\n" / "%s[%d] = %15.6f\n" per element.
KV_EXPORT void m_azLogOutDouble(const char* name, double value);
KV_EXPORT void m_azLogOutDoubleN(const char* name, const double* values, int32_t count);
// "m_azLogOutFig : sz = %10d\n" with size, flushed; name and words are not written.
KV_EXPORT void m_azLogOutFig(const char* name, const void* words, int32_t size);

KV_END_C
