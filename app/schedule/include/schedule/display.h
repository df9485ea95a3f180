// The model shown at a schedule time in every view window: the windows'
// time scopes and the selection keys set, the figure versions valid at the
// time displayed, option elements placed for it, the running tasks labelled
// and highlighted, and the frame counter that flashing counts in.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The frame counter: one more at each shown time, 0 again after the int32
// maximum.
KV_EXPORT int32_t ckFrameCounter(void);
KV_EXPORT void ckSetFrameCounter(int32_t value);
// Every view window shows the model at times[0] (n 1), at the interval
// times[0..1] (n 2) or in its plain form (n 0).
KV_EXPORT void ckwdsp(const int32_t* times, int32_t n);
// The display flags of an element record for the current window time (an
// option element's transparency and flash phase) and its display shown or
// hidden at once where no window defers drawing.
KV_EXPORT void ckShowElementAtTime(int32_t element);
// The element record redisplayed after its task or option data changed.
KV_EXPORT void ckRefreshFigure(int32_t element);
KV_EXPORT void ckRefreshFigures(const int32_t* elements, int32_t n);

// The names of the tasks running at t written near the top of a perspective
// view (on 1, while playing) or taken away again (on 0).
KV_EXPORT void ckShowTaskLabels(int32_t on, int32_t t);
// The figures of the tasks running at t highlighted in their row's colour
// (on 1, while playing); on 0 the highlight removed.
KV_EXPORT void ckpeco(int32_t on, int32_t t);
// The label overlay's stream: a union at anchor of the n names (names[i]
// of lengths[i] bytes, at most 100 taken) in the colours of rows[i]; at most
// capacity words. Its length in words, 0 when no label fits.
KV_EXPORT int32_t ckTaskLabelStream(const double* anchor, const char* const* names, const int32_t* lengths,
                                    const int32_t* rows, int32_t n, float sizeA, float sizeB, double* out,
                                    int32_t capacity);
// The colour of a row index (labels and highlight alike): red, green, blue.
KV_EXPORT void ckRowColour(int32_t row, int32_t* rgb);

KV_END_C

#ifdef __cplusplus
#include <vector>

namespace kv::schedule {

// What the overlays show at t, over the general rows in display order: the
// first running task of each row (labels), and every running task's
// element records with the row index (highlight).
struct RunningTasks {
    std::vector<int32_t> labelTasks, labelRows;
    std::vector<int32_t> figureRows;
    std::vector<std::vector<int32_t>> figures;
};
RunningTasks runningTasks(int32_t t);

}  // namespace kv::schedule
#endif
