// Dimension figures: the terminator (arrow) kind of an imported dimension
// figure and the centres of a dimension's value texts.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Looks at the 2D elements of a figure near the ends of the dimension line
// (line: E1, E2) and decides the terminator kind of the dimension record of
// code kind (140-143) with its two sizes: 0 none recognised, 1 open arrow
// (2 filled), 4 circle (9 filled), 7 filled triangle to a bar (17 open), 12
// filled bar (16 open), 13 one stroke (14 filled), 14 arrow through a bar
// (15 filled). dir is the line's unit direction; dir2, or null, a second
// direction whose strokes never count. The colour (74) and line-width (76)
// records in force for the line, text and terminator parts are written as
// the dimension attribute records 88-93 to attrs (capacity words), *count
// their words; none when the parts share their attributes. 0; 5 when the
// records do not fit (kind and sizes written, *count not).
KV_EXPORT int32_t a8DimTerminator(int32_t kind, const double* figure, int32_t words, const double* line,
                                  const double* dir, const double* dir2, int32_t* kindOut, double* size1,
                                  double* size2, double* attrs, int32_t capacity, int32_t* count);
// 1 when two 2D boxes (xmin, ymin, xmax, ymax), each widened by a fixed
// 1.0 drawing unit, overlap; else 0.
KV_EXPORT int32_t a8BoxesNear(const double* a, const double* b);

// The centres of the value texts of a dimension line (140-143, either
// form), in model coordinates (3 doubles a point, 2 for the 2D form), in the
// order the expansion draws them; texts switched off are counted too. The
// dimension is expanded (texts as text records) and each text's box is
// measured. *count the centres written. 0; 2 not a dimension line; 3 no
// work buffer; 1 more value texts than capacity points (nothing written); 4
// the expansion failed (*count 0).
KV_EXPORT int32_t a8SunM(const double* record, double* points, int32_t capacity, int32_t* count);

// A boundary run tidied: consecutive segments and polylines whose ends meet
// become one polyline (closed when it comes back to its start), consecutive
// arcs of one circle (elliptic arcs of one ellipse) one arc, the last piece
// joined to the first across the seam, and two or more curves wrapped into
// one composite (23 closed, 22 open; 10000 more in 2D). Other records are
// copied and interrupt the joining. out (capacity words, at most words + 1
// needed) may be stream itself. 0 with *written; 1 (azerr 1) out too small;
// 10 (azerr 10) no work buffer. A damaged record ends the run there.
KV_EXPORT int32_t a8AdjustMode0(const double* stream, int32_t words, double* out, int32_t capacity,
                                int32_t* written);

KV_END_C

#ifdef __cplusplus
// The name the dimension builders call the terminator analysis by.
inline int32_t dimTermAnalysis(int32_t k, const double* f, int32_t w, const double* l, const double* d,
                               const double* d2, int32_t* ko, double* s1, double* s2, double* a, int32_t c,
                               int32_t* n) { return a8DimTerminator(k, f, w, l, d, d2, ko, s1, s2, a, c, n); }
#endif
