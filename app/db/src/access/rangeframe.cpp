// Range frames of sheet views.
//
// Invariants
//  - The attribute mode and the read frame of the figure store are given
//    back as they were on every way out.
#include <algorithm>

#include "db/figureread.h"
#include "db/rangeframe.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "db/stream.h"
#include "hlwa4/namedset.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "access_internal.h"

namespace {

constexpr int32_t kSheetKind = 1;
constexpr int32_t kClosedPolyline2d = 10008;
constexpr int32_t kRoom = 100;

// The range-frame cell of sheet s, 0 when there is none.
int32_t rangeCell(int32_t s)
{
    int32_t set = 0;
    const int32_t saved = azerr;
    if (m_a5iqsi("ST.範囲枠", 9, &set) != 0 || set == 0) {
        azerr = saved;
        return 0;
    }
    const int32_t cell = kv::db::serviceFindCell(kSheetKind, set, s);
    return kv::db::validRecord(cell) ? cell : 0;
}

// The box of the first closed 2D polyline of member e's figure, its points
// mapped into window w (0: as read); false when there is none.
bool outlineBox(int32_t e, int32_t window, double* box)
{
    const int32_t f = kv::db::validRecord(e) ? m_a4sf1(e, 5) : 0;
    if (!kv::db::validRecord(f)) return false;
    double words[kRoom];
    int32_t mode = 0, length = 0, cursor = 0;
    a7GetAttrMode(&mode);
    a7SetAttrMode(1);
    const int32_t status = a7ReadFigure(f, words, kRoom, &length, &cursor);
    a7SetAttrMode(mode);
    if (status != 0 || length <= 0) return false;
    length = std::min(length, kRoom);
    for (int32_t pos = 0; pos < length;) {
        const int32_t count = kv::db::headerCount(words + pos);
        if (count < 0 || count > length - pos - 1) return false;
        if (kv::db::headerCode32(words + pos) == kClosedPolyline2d) {
            if (count < 2) return false;
            box[0] = box[1] = azrmax;
            box[2] = box[3] = azrmin;
            for (int32_t i = 1; i + 1 <= count; i += 2) {
                double p[3] = {words[pos + i], words[pos + i + 1], 0.0};
                if (window != 0 && kv::db::serviceModelToView(window, p, p) != 0) return false;
                box[0] = std::min(box[0], p[0]);
                box[1] = std::min(box[1], p[1]);
                box[2] = std::max(box[2], p[0]);
                box[3] = std::max(box[3], p[1]);
            }
            return true;
        }
        pos += count + 1;
    }
    return false;
}

double distance(const double* box, const double* rect)
{
    double d = 0.0;
    for (int i = 0; i < 4; ++i) d += (box[i] - rect[i]) * (box[i] - rect[i]);
    return d;
}

// The member of the cell nearest to rect below best.
int32_t nearest(int32_t cell, int32_t window, const double* rect, double best)
{
    int32_t m = 0, e = 0, n = 0, cursor = 0;
    do {
        m_a4sbh(cell, 4, &e, 1, 1, &n, &cursor);
        if (n < 1) break;
        double box[4];
        if (!outlineBox(e, window, box)) continue;
        const double d = distance(box, rect);
        if (d < best) {
            best = d;
            m = e;
        }
    } while (cursor != 0);
    return m;
}

}  // namespace

extern "C" {

void cwSheetRangeFrame(int32_t s, const double* rect, int32_t* m)
{
    *m = 0;
    const int32_t window = kv::db::serviceSheetWindow(s);
    if (window == 0) return;
    const int32_t cell = rangeCell(s);
    if (cell == 0) return;
    int32_t target = 0, attributes = 0;
    a7GetReadFrame(&target, &attributes);
    const int32_t cs = kv::db::groupCsFigure(s);
    if (cs == 0) return;
    if (cs != target) a7SetReadFrame(cs, 0);
    *m = nearest(cell, window, rect, azrmax);
    if (cs != target) a7SetReadFrame(target, attributes);
}

void cwSheetRangeFrame2(int32_t s, const double* rect, int32_t* m)
{
    *m = 0;
    const int32_t cell = rangeCell(s);
    if (cell == 0) return;
    *m = nearest(cell, 0, rect, 0.01);
}

}  // extern "C"
