// Walk-throughs as files of camera records: the path built from two picked
// figures, the reader of the walk-through work file with its frame index,
// and the resampling of a walk-through to a number of frames along splines.
//
// A walk-through file is a headerless run of records of 8-byte little-endian
// words: a header word (int32 code, int32 count of payload words) and its
// payload. A frame is a camera record {52, 6, eye xyz, target xyz} in the
// drawing's work frame; other records belong to the camera record before
// them.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The path command: an eye path and a target path picked in the current
// view window, divided into 250 parts each, appended to the work file as
// camera records. sourceOut and eventOut are the caller's event cells.
// 0 when the command ended (with or without a walk-through written); 1
// (azerr 1) when a figure cannot be read or divided or the file written.
KV_EXPORT int32_t awmvdo(int32_t* sourceOut, int32_t* eventOut);

// Reads the work file (walkWorkFile) into the caller's work level: the
// frame index (int32 word index of each camera record's header, the entry
// after the last one the total word count; room for at least wanted + 1
// entries) and the words (with room for wanted frames when the file has
// fewer camera records). otherOut is 1 when the file holds records other
// than camera records. 0; azerr 1 the file cannot be opened, 2 a damaged
// record (negative count, a count past the end, a camera record of fewer
// than 6 words), 3 the words cannot be read or held, 4 a short read.
KV_EXPORT int32_t awmvReadWalk(int32_t** indexOut, double** wordsOut, int32_t wanted, int32_t* recordsOut,
                               int32_t* wordsCountOut, int32_t* otherOut);

// Resamples the walk-through in index and words (records camera records, as
// awmvReadWalk gave them) to frames camera records written over the start
// of words, index entries 0..frames - 1 rewritten (and entry frames the
// words written). camerasOnly 0 carries the other records of the work file
// along when frames >= records. 0; azerr 1 no work memory, 2 a spline point
// cannot be evaluated or the work file cannot be read again (index and
// words then stay as they were).
KV_EXPORT int32_t awmvsb(int32_t* index, double* words, int32_t records, int32_t frames, int32_t camerasOnly);

}  // extern "C"
