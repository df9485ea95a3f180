// Which top-level entries of the display box buffer the element pick tests:
// 0 every entry but -1, 1 and -5; 1 every entry; any other value only -1,
// 1 and -5 (the view movement dialog). The point input raises 0 to 1 around
// its collection.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {
KV_EXPORT extern int32_t PickScope;
}
