// Displayed elements found by screen rectangle for a partial repaint, the
// box of a temporary-group element, and the release of the display's
// buffers at program end.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The display records of window w whose boxes meet any of the rectangles
// (nRect floats, 4 a rectangle: x0, y0, x1, y1; touching counts), leaving
// out the display keys of excl (nExcl < 1: none). Per match: the 11-word
// record in entries, the window whose context owns its lists in owners,
// the flag word of its index entry in flags. *n the matches. 0; 1 (azerr 1)
// more matches than capacity (those found kept); 2 (azerr 2) no work
// buffer for the exclusion list.
KV_EXPORT int32_t aoqdpr(int32_t w, const float* rects, int32_t nRect, const int32_t* excl, int32_t nExcl,
                         int32_t* entries, int32_t* owners, int32_t* flags, int32_t capacity, int32_t* n);
// Words 1-6 of element's record in the temporary group -6 of w (or of its
// root window): 0; 1 (azerr 1) no group; 2 (azerr 2) no such element.
KV_EXPORT int32_t aoTempGroupBox(int32_t w, int32_t element, float* box);
// Frees the box buffer, the highlight lists and the key-set storage.
KV_EXPORT void aoFreeDisplayBuffers(void);

}

namespace kvview {

// Tests: the exclusion list's work buffer is refused.
void rectQueryRefuseBuffer(bool refuse);
// Tests: a query taking in most of its window's view walks every record
// (the default) or, off, asks the indexes as a smaller one does.
void rectQueryScanWhole(bool on);
// Tests: the queries that walked every record since the process began.
int64_t rectQueryScans();
// Whether a record aoqdpr gave for window w meets rect (x0, y0, x1, y1,
// touching counts) as the query's own test of it does: a query of rect
// gives exactly the records of a wider one that meet it, in their order.
bool rectQueryMeets(int32_t w, const int32_t* rec, const float* rect);

}  // namespace kvview
