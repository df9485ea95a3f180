// One element converted for the window of a display-target slot into
// display primitives, piece by piece, and the box of a placed part or any
// other figure for the parts code.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// elem (srcWords >= 0: read by the element conversion into src, which has
// srcWords words of room) or the -srcWords words of src, as display records
// for the window of target slot, turned into primitives in dst (dstCap
// words, *dstWords written); box (min xyz, max xyz) widened by them. *more
// is the continuation (0 first, 0 again when the element is done). 0; 2 a
// given stream without a figure element; 3 no work buffer; 16 no such slot
// or window; else the conversion's status.
KV_EXPORT int32_t aocdp2(int32_t slot, int32_t owner, int32_t elem, double* src, int32_t srcWords, double* dst,
                         int32_t dstCap, int32_t* dstWords, float* box, int32_t* more);
// 1 when the last piece of aocdp2 waits for the member placement frame.
KV_EXPORT int32_t aocdp2Placed(void);
// aocdp2 repeated while it reports more and has produced nothing, each
// produced piece projected into the slot's window (aogp3) in the system the
// figure store reads into. *again 1 when a first empty piece was followed
// by another conversion. 0; 1 the projection ran out of room; e x 1000 + 14
// it failed; else aocdp2's status.
KV_EXPORT int32_t aocdp2Project(int32_t slot, int32_t owner, int32_t elem, double* src, int32_t srcWords,
                                double* dst, int32_t dstCap, double* out, int32_t outMax, int32_t* outWords,
                                int32_t* more, int32_t* again);
// The box (min xyz, max xyz) of figure record rec: a placed part (point
// member, cut structure) from its part's stored box and its placement,
// other figures from their stream. 0; 2 (azerr 2) the figure cannot be
// read; 3 the part's box cannot be made; 4 it still cannot be read; 5 the
// box stayed empty (line, pitch and set members have none); 10 no buffer.
KV_EXPORT int32_t abgbox(int32_t rec, double* box);
// The part whose stored box abgbox takes for figure record rec: the part a
// point member or cut structure places; 0 for other figures, or when the
// figure cannot be read.
KV_EXPORT int32_t abgboxPart(int32_t rec);

}  // extern "C"
