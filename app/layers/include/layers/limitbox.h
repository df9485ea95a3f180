// Display-limit boxes of sheet views, kept in the box block of the view
// record: user boxes (kind 1) and one automatic box (kind 2) of what the
// view's frame shows.
//
// Boxes are 7 int32: the kind, then float32 x1, y1, z1, x2, y2, z2 (model
// coordinates, x1 <= x2 ...). Statuses: 1 the record is unreadable, too
// short or not written (the undo step is aborted); 2 (readers) the record
// cannot be read; 3 nothing to delete; 10 no work memory.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

struct LimitBox {
    int32_t kind;
    float box[6];
};

// While 0, no automatic box is made or refreshed (1 at start).
KV_EXPORT extern int32_t AutoLimitBoxOn;

// Adds one box; a user box first removes the automatic one, an automatic
// box goes only into a record without boxes (else 1). A record whose count
// is below 92 takes none (0, unchanged). Undo step "表示限定BOX追加".
KV_EXPORT int32_t cwsbox(int32_t view, int32_t kind, const float* box);
KV_EXPORT int32_t cwsboxD(int32_t view, int32_t kind, const double* box);
// Boxes into out (7 int32 each, at most max boxes): type 0 all with kind 2
// reported as 1, 1 all as stored, 2 only kind 2, 3 only the others; 1 when
// more qualify than max.
KV_EXPORT int32_t cwgboxRead(int32_t type, int32_t view, int32_t* out, int32_t max, int32_t* n);
KV_EXPORT int32_t cwgboxAll(int32_t view, int32_t* out, int32_t max, int32_t* n);
// The automatic boxes as kinds and six doubles each.
KV_EXPORT int32_t cwgbox0(int32_t view, int32_t* kinds, double* boxes, int32_t max, int32_t* n);
// Deletes boxes: mode 0 those lying wholly inside box (the automatic boxes
// left come back as user boxes), mode 1 the automatic ones. Undo step
// "表示限定BOX削除".
KV_EXPORT int32_t cwdboxx(int32_t mode, int32_t view, const float* box);
KV_EXPORT int32_t cwdboxIn(int32_t view, const float* box);
KV_EXPORT int32_t cwdboxInD(int32_t view, const double* box);
// Mode 1 without an undo step of its own.
KV_EXPORT int32_t cwdboxAuto(int32_t view);
// Removes the whole box block.
KV_EXPORT int32_t cwcbox(int32_t view);
// Replaces the automatic box with the box of what the view shows.
KV_EXPORT int32_t cwAutoLimitBox(int32_t view);
// Each view of the sheet (not perspectives) without any box gets its
// automatic box; 0.
KV_EXPORT int32_t cwAutoLimitBoxes(int32_t sheet);
// The views of the sheet (not perspectives) lose their automatic box; the
// number of views.
KV_EXPORT int32_t cwDropAutoLimitBoxes(int32_t sheet);

KV_END_C
