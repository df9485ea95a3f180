// The grouped-output switch of the 2D projection: while it is 1, the
// projection of a drawing wraps the faces and segments it converts in code-68
// groups, so the display and print preparations can still tell them apart.
// 0 at start; the print preparation sets it around its work.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

KV_EXPORT int32_t aeGetGroupOutput(void);
KV_EXPORT void aeSetGroupOutput(int32_t value);

KV_END_C

#ifdef __cplusplus
// Sets the switch for a scope and puts the previous value back at its end.
class AeGroupOutputScope {
public:
    explicit AeGroupOutputScope(int32_t value) : saved_(aeGetGroupOutput()) { aeSetGroupOutput(value); }
    ~AeGroupOutputScope() { aeSetGroupOutput(saved_); }
    AeGroupOutputScope(const AeGroupOutputScope&) = delete;
    AeGroupOutputScope& operator=(const AeGroupOutputScope&) = delete;

private:
    int32_t saved_;
};
#endif
