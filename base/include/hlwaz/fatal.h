// Fatal stop after an internal consistency failure.
#pragma once
#include "hlwaz/export.h"

KV_BEGIN_C

// Calls the extension library's "System_Abort" hook when "hlwue.dll" is in
// the program folder, writes the call stack to "klvdebug.dbg" (debug channel
// 1, then 0), tells the user where the details are and ends the process with
// exit code 1. Never returns.
KV_EXPORT __attribute__((noreturn)) void m_azxxx(void);

KV_END_C
