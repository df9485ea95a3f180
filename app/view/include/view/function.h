// Changing the function of a view window: in place when the new function
// fits the window (same dimension, no sheet), else by closing and opening
// the window again in the same place. One undoable operation
// "ウィンドウ機能変更".
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Changes window n to function f (sheet: the sheet item shown for f = 12).
// 0, also when nothing needs changing; 2 (azerr 2) for a bad window or
// function; 10 when the displayed elements of a rebuilt model view cannot
// be saved (the window stays as it was); the window opener's status when
// reopening fails.
KV_EXPORT int32_t awcfid(int32_t n, int32_t f, int32_t sheet);
// The command form: back-buffer drawing, the undoable operation (aborted
// when the change fails) and the wait cursor around awcfid.
KV_EXPORT int32_t awChangeWinFunction(int32_t n, int32_t f, int32_t sheet);
// awcfid(n, f, 0) unless f's default kind is 1 (a sheet); else nothing.
KV_EXPORT int32_t awChangeFuncNotSheet(int32_t n, int32_t f);

}  // extern "C"
