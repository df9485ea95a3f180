/*
 * Hands the caller's value straight back and keeps no state.
 */
#include "hlwdc/hlwdc.h"

KV_BEGIN_C
int32_t m_dcStart(int32_t value) { return value; }
KV_END_C
