// Status word and sentinel limits shared by every library.
//
// A failing routine stores its code in azerr and returns it; success returns 0
// and leaves azerr alone. A callee's failure is passed up as code * 1000 + step.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

KV_EXPORT extern int32_t azerr;     // the shared status word, 0 at load
KV_EXPORT extern const int32_t azimax;   // 0x7FFFFFFF: absent integer
KV_EXPORT extern const int32_t azimin;   // 0x80000000
KV_EXPORT extern const float azrmax;     // bits 0x7F7FFFFD: absent single
KV_EXPORT extern const float azrmin;     // bits 0xFF7FFFFD
KV_EXPORT extern const double azdmax;    // bits 0x7FEFFFFFD7B9609A: absent double
KV_EXPORT extern const double azdmin;    // bits 0xFFEFFFFFD7B9609A
KV_EXPORT extern int32_t azeof;     // -1
KV_EXPORT extern int32_t azenew;    // 10
KV_EXPORT extern int32_t azeold;    // 29
KV_EXPORT extern int32_t azpmod;    // 2
KV_EXPORT extern int32_t azsun;     // -1
KV_EXPORT extern int32_t azvax;     // 1
KV_EXPORT extern int32_t azwin;     // 2
KV_EXPORT extern int64_t azhp;      // 8-byte word, 0
KV_EXPORT extern int64_t azfid;     // 8-byte word, 0
KV_EXPORT extern int32_t azvjob;    // 0

// Stores code in azerr and returns it.
KV_EXPORT int32_t m_azerr(int32_t code);
// Return the current azerr (the two are identical).
KV_EXPORT int32_t m_azqerr(void);
KV_EXPORT int32_t m_azgecod(void);

KV_END_C

#ifdef __cplusplus
namespace kv {
// Records a failure: stores code in azerr and returns it.
inline int32_t fail(int32_t code) { azerr = code; return code; }
// Passes a callee's failure up as callee * 1000 + step.
inline int32_t failFrom(int32_t calleeCode, int32_t step) { return fail(calleeCode * 1000 + step); }
}  // namespace kv
#endif
