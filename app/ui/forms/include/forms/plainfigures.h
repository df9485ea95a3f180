// Picture records kept plain: the element stream of a picture stored as the
// data words of a record (two words per 8-byte word), read back the same
// way. The build of the window database and the checks that draw its
// pictures store them so; the program reads a picture through the figure
// store first and, finding no figure there, plainly (forms/figurehooks).
#pragma once
#include <cstdint>

// Puts the plain records' read, store and replace on the toolkit's figure
// seam (forms/figurehooks.h); the library's reset takes them off.
void bxUsePlainPictureRecords();

// A plain picture record's stream (8-byte words, at most capacity); 0, or
// 1 when record is no plain picture record or does not fit.
int32_t bxReadPlainPicture(int32_t record, double* stream, int32_t capacity, int32_t* length, int32_t* status);
