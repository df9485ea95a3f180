// The fonts of DXF texts and their control sequences: a text style turned
// into a font face name, "%%" codes, carets and backslash-U+ codes in
// single-line texts, and the MTEXT formatting language removed.
//
// Every conversion ends the destination with a terminator (one byte, or one
// UTF-16 unit) not counted in *length; the destination holds capacity bytes
// plus that terminator. No replacement is longer than what it replaces, so a
// capacity of the source length always suffices. The source is read up to
// its length or its first terminator. Lengths and capacities are in bytes.
#pragma once

#include <stdint.h>

#include "hlwaz/export.h"

struct DxfStyleEntry;

KV_BEGIN_C

// The style of the name (case ignored) from the run's STYLE table and its
// font: a vertical style keeps font as the caller set it; with FontMap rows
// the replacement of the style's font file (none: empty); else the file name
// with the TrueType names turned into their faces ("MS Mincho.ttf" to
// "ＭＳ 明朝"...), "txt" empty, shape fonts kept. At most capacity bytes,
// NUL ended, *length. 0; 1 no such style (the run's warning set).
KV_EXPORT int32_t bdStyleFont(const char* style, DxfStyleEntry** entry, char* font, int32_t capacity, int32_t* length);

// A single-line text (TEXT, ATTDEF, ATTRIB value): "%%c" "%%d" "%%p" "%%%"
// and the backslash-U+ codes of the symbols replaced, "^ " a lone caret. 0;
// 1 (nothing written) when capacity is below the source length.
KV_EXPORT int32_t bdTextCodeConv(const char* source, int32_t sourceLength, char* destination, int32_t capacity,
                                 int32_t* length);
// The same over UTF-16 (little-endian) units: other backslash-U+ codes
// become U+FF1F.
KV_EXPORT int32_t bdTextCodeConvW(const char16_t* source, int32_t sourceLength, char16_t* destination, int32_t capacity,
                                  int32_t* length);
// An MTEXT value: the single-line codes, and the formatting codes \f \H \C
// \T \Q \W \A (with their arguments) \L \l \O \o and the braces dropped,
// \P a line break, \~ a blank, \S stacked text flat, \\ \{ \} the character.
// *unknown 1 when a backslash-U+ code was copied unconverted. 0; 1 (nothing
// written, *length untouched) when capacity is below the source length.
KV_EXPORT int32_t bdMTextConv(const char* source, int32_t sourceLength, char* destination, int32_t capacity,
                              int32_t* length, int32_t* unknown);
KV_EXPORT int32_t bdMTextConvW(const char16_t* source, int32_t sourceLength, char16_t* destination, int32_t capacity,
                               int32_t* length);

KV_END_C
