// The private clipboard format in which figures are copied and pasted: a
// block of exchange records moved as bytes, under the format registered by
// the main frame's class name, so that every running copy of the program
// agrees on its number.
//
// Invariants
//  - The clipboard is held open only for the duration of one operation and
//    is closed again on every path, with the main frame as opener.
//  - Nothing is ever written past the capacity the caller gives.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

inline constexpr const char* kPrivateClipFormatName = "DiZiruveFrame";

extern "C" {
// The number of the private format ("DiZiruveFrame"); 0 when it cannot be registered.
KV_EXPORT void ajwClipboardFormat(int32_t* format);
// Replaces the clipboard's contents with count bytes under the format. 0;
// 1 when the block cannot be made or the clipboard cannot be opened
// (nothing is changed then).
KV_EXPORT int32_t ajwClipboardPut(int32_t format, const void* bytes, int32_t count);
// The size in bytes of the block of that format and 0; 1 with size 0 when
// there is none.
KV_EXPORT int32_t ajwClipboardSize(int32_t format, int32_t* size);
// Copies the block of that format into buffer (capacity bytes): size 0 first;
// 2 with nothing copied when the block does not fit; otherwise the block is
// copied and size set. 0 also when there is no block (size stays 0).
KV_EXPORT int32_t ajwClipboardGet(int32_t format, void* buffer, int32_t capacity, int32_t* size);
}
