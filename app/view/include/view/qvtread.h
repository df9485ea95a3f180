// The small QVT reader: element records back from the text that the exchange
// writer's m_cdtout makes (blocks "PMT <code>{" ... "}", one labelled line
// per field, nested blocks for containers and attribute brackets), for the
// figures the display ships as QVT files.
//
// It knows the point lists (3D 2-9, 52, 55, 214, 215; 2D 10002-10008,
// 10014, 10055), arcs (10, 11, 128; 10010, 10011), the containers, the
// attribute brackets 137/138 and the plain attribute records (70-82, 85,
// 88-93). Anything else, a number that does not parse or is not finite, a
// label out of place, a line of 4096 bytes or more, nesting past 9 levels or
// a block left open is refused: the text is damaged for this reader. Labels
// may be in Shift-JIS or in UTF-8 (the writer's UTF-8 switch).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "hlwaz/export.h"

extern "C" {

// CETIN's default: reads the next top-level record of file (with the
// records it holds) into out, *words its 8-byte words; *words 0 at the end
// of the file. 0; 1 (azerr 1) the record does not fit capacity; 3 (azerr 3)
// the text is damaged. After a failure the file position is past the
// lines read.
KV_EXPORT int32_t aoQvtRead(FILE* file, double* out, int32_t capacity, int32_t* words);

}  // extern "C"

namespace kvview {

// The same over text in memory: reads from *pos on and moves it past the
// lines used.
int32_t qvtReadText(const char* text, size_t length, size_t* pos, double* out, int32_t capacity,
                    int32_t* words);

}  // namespace kvview
