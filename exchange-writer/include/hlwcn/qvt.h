// QVT text form of QVF records: one labelled line per field, blocks
// "PMT <code>{" ... "}" with nested blocks one tab deeper, Shift-JIS text
// (or UTF-8 when writer parameter 1 is on, see hlwcn/qvf.h).
//
// Lines end with a carriage return and a line feed, written by the renderer
// itself: open the stream in binary mode.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Switches kept for the process: tab indentation and record-name comments,
// each on for 1 and off for any other value. Both start off.
KV_EXPORT void m_cdtini(int32_t tab, int32_t comment);
// Renders count 8-byte words holding whole records to file. 0; 9 (also in
// azerr) when a line does not fit 4096 bytes, a text does not convert or
// fit, a write fails, nesting passes 9 levels, or the words end inside a
// record (the blocks still open are then closed before returning).
KV_EXPORT int32_t m_cdtout(FILE* file, const void* words, int32_t count);

KV_END_C
