// Sheet upgrade steps of older drawings, run by the shell's version loop:
// B0SheetVar12 (version 12), cwcnv15 (version 15), B0SheetFrames18
// (version 18). Each works on the current database.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Word 9 of each sheet's data record, when positive, times 4. Always 0.
KV_EXPORT int32_t B0SheetVar12(void);
KV_EXPORT void B0SheetVar12Ex(int32_t* result);
// Each sheet keeps only the paper frame listed last. Always 0.
KV_EXPORT int32_t cwcnv15(void);
KV_EXPORT void cwcnv15Ex(int32_t* result);
// The frame figures of each sheet are re-filed into its coordinate system.
KV_EXPORT void B0SheetFrames18(void);
KV_EXPORT void B0SheetFrames18Ex(void);

KV_END_C
