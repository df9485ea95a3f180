// Built-in statements of the interpreter: PRINT, MOV, RUN, ACDEC, ACCXMD,
// AZEMSG, ACLVLC and PRINTX. They are recognised by their 8-byte blank-padded
// name before any program's command table is asked, and run at once; a host
// never sees them.
//
// Arguments are as acExecCode delivers them: 1-based slots and kinds 1 INT,
// 2 REAL4, 3 REAL8, -n text of n bytes (interp.h).
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// 1 when name8 is one of the built-in names.
KV_EXPORT int32_t acIsBuiltin(const char* name8);
// Runs the built-in. *handled is 1 when name8 was a built-in (else nothing
// ran). Result 0; 4 (also in azerr) when MOV cannot copy between the kinds.
// Every other failure is written to the diagnostic channel and the text runs on.
KV_EXPORT int32_t acRunBuiltin(const char* name8, int32_t count, const int32_t* slots, const int32_t* kinds,
                     int32_t* handled);

KV_END_C
