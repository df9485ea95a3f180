// Stroke-font store: a font kept as a database of the kernel, one work record
// of strokes per glyph and one index record mapping character codes to glyph
// records. One font is open at a time for the whole process.
//
// Glyph data (8-byte words, strokes back to back): a head word whose bytes
// 0-3 are carried unread and whose bytes 4-7 hold m, the number of doubles
// that follow (x, y of each point in drawing order); m is even. A glyph's
// size in words is the sum of 1 + m over its strokes.
//
// Character code of a character given as bytes: a Shift-JIS lead byte and its
// trail byte read as lead + 256 * trail; any other byte as itself.
//
// Every routine returns 0, or a failure code also stored in azerr. Each makes
// the font database current only for its own duration.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Opens the font database on the font file (caller's mode and disposition in
// the file layer's words; the program uses "I", "INTO") and an existing work
// file (opened "IO", "OVER"), and loads its index; an open font is closed
// first without saving. Glyph-like type-10 records no index slot names are
// deleted. kernel code * 1000 + 3 work file, + 4 font file, + 5 control block
// or database open; 1 no memory for the index. After a failure no font is
// open and both files are closed.
KV_EXPORT int32_t m_befopn(const char* fontName, const char* workName, const char* mode,
                           const char* disposition);
// Closes the open font: save 1 writes the index and keeps the changes, any
// other value discards them; free 1 also releases the in-memory index.
// 2 the index record cannot be created, 6 the index cannot be written,
// kernel code * 1000 + 7 the kernel refused the close: in all three cases the
// font stays open and can be closed again, with save or without.
KV_EXPORT int32_t m_befcls(int32_t save, int32_t free);
// Copies the glyph of the character into buffer (capacity in 8-byte words);
// *count receives its size in words, 0 when it has none (buffer untouched).
// 1 the buffer is too small (*count the size needed, buffer untouched);
// 3 no font open.
KV_EXPORT int32_t m_bemget(const char* character, double* buffer, int32_t capacity,
                           int32_t* count);
// Stores n words of glyph data for the character; n 0 empties its record
// (the record and its slot stay). 3 no font open; 4 no new record; 5 the
// record could not take the data (its former contents are then unreliable).
KV_EXPORT int32_t m_bemput(const char* character, const double* data, int32_t n);
// *result receives the number of stroke segments of the glyph data (n words)
// that collinear touching or overlapping segments absorb: 0 means no two
// strokes run over each other. 10 no work memory.
KV_EXPORT int32_t m_beOverlapCheck(const double* data, int32_t n, int32_t* result);

KV_END_C
