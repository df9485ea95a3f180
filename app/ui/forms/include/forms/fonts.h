// Fonts 1-50 of the window database: short text definitions (two digits of
// height, then the face name) kept in memory, stored in records named by
// the font table, and turned into font handles on first use.
//
// Invariants
//  - The cached handle of font n is the one of angle 0 made from the
//    definition in memory; changing or deleting the definition deletes it.
//  - A definition counts as in memory when its first byte is above the blank.
#pragma once
#include <cstdint>
#include <string>

#include "hlwaz/export.h"
#include "kvui/font.h"

// The definition of font n in memory (empty when none); for tests and the script.
std::string bxFontDefinition(int32_t n);
// Deletes every cached handle (no sub-window is open any more); the definitions stay.
void bxFreeFontHandles();
// Whether font n has a cached handle.
bool bxFontCached(int32_t n);
// Forgets definitions and handles (tests).
void bxResetFonts();

extern "C" {
// The cached handle of font n (angle 0), made on first use; null when n is
// outside 1-50 or the font is not defined (in memory or in the window database).
KV_EXPORT void bxFontHandle(int32_t n, kvui::HFONT* handle);
// Angle 0: as bxFontHandle. Another angle (tenths of a degree): a new handle
// the caller deletes.
KV_EXPORT void bxFontHandleRotated(int32_t n, int32_t angle, kvui::HFONT* handle);
// Sets definition n in memory: at most 79 bytes, trailing blanks dropped;
// the cached handle goes. 1 when n is outside 1-50.
KV_EXPORT int32_t bxDefineFont(int32_t n, const char* text, int32_t length);
// Clears definition n, its handle, its stored record and its font-table
// word; 0 (also for n outside 1-50); the status of opening the roots.
KV_EXPORT int32_t bxDeleteFont(int32_t n);
// The definition text of n without trailing blanks (loaded from the window
// database when not in memory): 0; 1 the buffer is too small (the length is
// given); 2 n outside 1-50 or not defined.
KV_EXPORT int32_t bxFontText(int32_t n, char* buffer, int32_t capacity, int32_t* length);
}
