// The corner join: two straight-edged figures picked near the corner they
// should make; each is cut back or lengthened to the other's picked
// segment, both in one undo step.
#include <algorithm>
#include <vector>

#include "db/stream.h"
#include "edit/selection.h"
#include "edits_internal.h"
#include "hlwad/worklevel.h"
#include "shape/curve.h"
#include "shape/edits.h"
#include "shell/undo.h"

namespace kv::shape::edits {
namespace {

using kv::db::EC;

// Takes two picks, keeps the straight segment found under each, and trims each figure against the
// other's segment. segmentOf copies the segment's end points out of the record, so a Picked holds
// no pointer into a stream and stays usable after its figure is rewritten. pickFigure holds the
// second pick to another figure of the same dimension. B0CNER then makes both trims in one undo
// step and starts again with a new first pick.
constexpr int32_t kPicked = 10;

struct Picked {
    int32_t key = 0, window = 0, dim = 3;
    double pick[3] = {};
    double segment[6] = {};
};

bool straight(int32_t kind)
{
    return kind == EC::Segment || kind == EC::OpenPolyline || kind == EC::OpenPolylineVec ||
           kind == EC::ClosedPolyline || kind == EC::ClosedPolylineVec || kind == EC::TexturedLoop;
}

// The figure's segment under the pick; false when it has none.
bool segmentOf(int32_t key, const double* pick, int32_t wantDim, Picked& out)
{
    std::vector<double> stream;
    if (key <= 0 || !readFigure(key, stream)) return false;
    const Members m = locate(stream, 3);
    if (m.curve < 0) return false;
    const double* curve = stream.data() + m.curve;
    int32_t element = 0, vertex = 0, kind = 0;
    double point[3] = {}, measure = 0;
    b0CurveNearestPoint(curve, pick, &element, &vertex, point, &measure, &kind);
    if (kind == 0 || element < 1) return false;
    const int32_t curveWords = elementWordsAt(stream, m.curve);
    if (element > curveWords) return false;
    const double* el = curve + (element - 1);
    if (!kv::db::elementFits(curve, curveWords, element - 1)) return false;
    const int32_t code = kv::db::headerCode16(el);
    const int32_t k = kv::db::kindOf(code), d = kv::db::dimOf(code);
    if (!straight(k) || (wantDim != 0 && d != wantDim)) return false;
    // A textured loop stores two more words per point after the coordinates; stepping by the
    // dimension alone would read those as points.
    const int32_t stride = k == EC::TexturedLoop ? d + 2 : d;
    const int32_t points = kv::db::headerCount(el) / stride;
    if (points < 2) return false;
    // Vertex and element are word positions counted from 1, and the points start one word after
    // the element's header. In 2D with element 1 and vertex 6, i is (6 - 1 - 1) / 2 = 2, the third
    // point, whose coordinates are el[5] and el[6].
    int32_t i = (vertex - element - 1) / stride;
    if (i < 0 || i >= points) return false;
    // For kind 2 at the last point, the segment leading to it is used. For other kinds the last
    // point pairs with the first, giving the closing segment.
    if (kind == 2 && i == points - 1) --i;
    const int32_t j = i + 1 < points ? i + 1 : 0;
    for (int32_t c = 0; c < 3; ++c) {
        // A 2D segment gets zero for its third coordinate, as the array has room for 3D points.
        out.segment[c] = c < d ? el[1 + i * stride + c] : 0.0;
        out.segment[3 + c] = c < d ? el[1 + j * stride + c] : 0.0;
    }
    out.key = key;
    out.dim = d;
    std::copy(pick, pick + 3, out.pick);
    return true;
}

enum class Got { Accepted, Retry, Cancel, End };

// One pick of a figure; the keys but `skip` are tried in order.
Got pickFigure(int32_t* window, int32_t* event, int32_t skip, int32_t dim, Picked& out, int32_t* status)
{
    for (;;) {
        guide(400);
        int32_t picked[kPicked] = {}, n = 0;
        double point[3] = {};
        if (const int32_t st = pick(window, event, point, picked, kPicked, &n); st != 0) {
            *status = st;
            return Got::End;
        }
        const int32_t e = *event;
        if (e == -1 || e == 30 || e == 31) continue;
        if (e == 999) return Got::End;
        if (e == 3) return Got::Cancel;
        if (*window >= 0) {
            if (e == 10) continue;
            return Got::End;
        }
        if (e != 1 || n < 1) continue;
        for (int32_t i = 0; i < n; ++i) {
            if (picked[i] == skip) continue;
            if (segmentOf(picked[i], point, dim, out)) {
                // Drawing views arrive as negative window numbers; the positive number is kept for
                // B0TRMX.
                out.window = -*window;
                return Got::Accepted;
            }
        }
        show("B0CNER", 8, 2);
    }
}

}  // namespace
}  // namespace kv::shape::edits

extern "C" int32_t B0CNER(int32_t* window, int32_t* event)
{
    using namespace kv::shape::edits;
    kv::WorkLevel level("B0CNER");
    struct GuideOff {
        ~GuideOff() { guideClear(); }
    } guideOff;
    int32_t status = 0;
    for (;;) {
        Picked first;
        const Got a = pickFigure(window, event, 0, 0, first, &status);
        if (a != Got::Accepted) return status;
        b0SelAddKeys(&first.key, 1);
        for (;;) {
            Picked second;
            const Got b = pickFigure(window, event, first.key, first.dim, second, &status);
            if (b == Got::End) {
                b0SelRemove(first.key);
                return status;
            }
            if (b == Got::Cancel) {
                b0SelRemove(first.key);
                break;
            }
            b0SelRemove(first.key);
            undo_begin("角合わせ");
            // Both segments were copied at pick time, so the second trim works against the first
            // figure's segment as picked, not as already cut.
            int32_t r = B0TRMX(1, first.window, -1, second.segment, first.pick, 1, &first.key, 1);
            if (r == 0) r = B0TRMX(1, second.window, -1, first.segment, second.pick, 1, &second.key, 1);
            // The second trim is skipped when the first fails, and a failure of either aborts the
            // step, so one figure is not left changed alone.
            if (r != 0) undo_abort();
            else undo_end_plain();
            break;
        }
    }
}
