// The point operations of a linear dimension: add, delete and move with the
// extension lengths, counts, value modes and segment values kept right.
#include "dimedit/points.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dimedit/records.h"
#include "figset/settings.h"
#include "graphics/annotation.h"
#include "hlwa6/distance.h"
#include "hlwa6/line3.h"
#include "hlwa6/segment.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "transform/change.h"
#include "transform/state.h"
#include "view/table.h"

namespace {

using kv::dimedit::DimRecordView;
using kv::dimedit::setWordHigh;
using kv::dimedit::setWordLow;
using kv::dimedit::wordHigh;
using kv::dimedit::wordLow;

// Add and delete hand their rebuilt element to this pointer. It is shared by the whole program, so
// a function set with bqsnSetChange serves later calls until a null argument puts bqbchg back.
BqsnChangeFn changeElement = bqbchg;

double lengthTolerance()
{
    double eps = 0;
    m_a6z7eg(&eps);
    return eps;
}

bool linear(const DimRecordView& v) { return v.ok() && v.info().kind == kDimLinear; }

// The perpendicular foot of x on the dimension line; a degenerate direction
// leaves the base point as the foot.
void footOf(const DimRecordView& v, const double* x, double* foot)
{
    // Three words are cleared even in 2D, because bqsnOrderCheck copies feet in blocks of three
    // and the third must hold a set value.
    foot[0] = foot[1] = foot[2] = 0;
    m_a6bf1vec(v.dim(), x, v.at(v.info().basePoint), v.at(v.info().direction), foot);
}

// The result is squared: callers compare it with eps * eps and take a root only where a real
// length is needed.
double distance2(int32_t dim, const double* a, const double* b)
{
    double s = 0;
    for (int32_t k = 0; k < dim; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
    return s;
}

// The signed extension length of a point p: positive when the dimension
// line lies from p in direction E.
double extensionLength(const DimRecordView& v, const double* p)
{
    if (DimSettings.extLines == 0) return 0;
    double foot[3];
    footOf(v, p, foot);
    const double* e = v.at(v.info().extension);
    // sigma only tells the side; its size is not used. A sum of 0 counts as lying along E.
    double sigma = 0;
    for (int32_t k = 0; k < v.dim(); ++k) sigma += (foot[k] - p[k]) * e[k];
    const double d = std::sqrt(distance2(v.dim(), foot, p));
    const double g = DimSettings.extGap;
    // With a distance of 10 and a gap of 2 this gives 8 along E and -8 against it. bqsnGapOf
    // recovers the gap from this very rule, so the two must change together.
    return sigma >= 0 ? d - g : g - d;
}

// Gives the slot before which p belongs, n meaning after the last. Slots 0 and 1 can be read
// untested because the record reader refuses a linear record with fewer than two points. With feet
// at 0, 10 and 20 and that of p at 15, l2 is 225; 0 and 100 do not exceed it, 400 does, so the
// result is 2.
int32_t insertPos(const DimRecordView& v, const double* p)
{
    const int32_t n = v.points(), d = v.dim();
    const double eps = lengthTolerance(), eps2 = eps * eps;
    double q0[3], q1[3], qp[3];
    footOf(v, v.at(v.slot(0)), q0);
    footOf(v, v.at(v.slot(1)), q1);
    footOf(v, p, qp);
    double l2 = 0, dot = 0;
    for (int32_t k = 0; k < d; ++k) {
        l2 += (qp[k] - q0[k]) * (qp[k] - q0[k]);
        dot += (q1[k] - q0[k]) * (qp[k] - q0[k]);
    }
    // A foot on the first point's foot has no direction: the scan decides.
    if (l2 > eps2 && dot < 0) return 0;
    const double g = DimSettings.extGap;
    const double overshoot = *v.at(v.info().height);
    for (int32_t i = 0; i < n; ++i) {
        const double* pi = v.at(v.slot(i));
        if (distance2(d, p, pi) <= eps2) return i;
        double qi[3];
        footOf(v, pi, qi);
        // The sign of the stored length only encodes the side, and w below already points from the
        // point to the line, so the size alone is needed.
        const double ei = std::fabs(*v.at(v.slotLength(i)));
        const double toLine = std::sqrt(distance2(d, qi, pi));
        if (ei > eps && toLine > 0) {
            // The extension line as a segment, from the gap beyond the point to the overshoot
            // beyond the stored length: gap 2, length 8 and overshoot 1 run from 2 to 11. The
            // second end starts at index d, so 2D fills four words.
            double seg[6];
            for (int32_t k = 0; k < d; ++k) {
                const double w = (qi[k] - pi[k]) / toLine;
                seg[k] = pi[k] + g * w;
                seg[d + k] = pi[k] + (g + ei + overshoot) * w;
            }
            // Starts outside the accepted range of -1 to 1, so a value left unset is no hit.
            int32_t pos = 3;
            const int32_t rc = d == 3 ? m_a63cn3(p, seg, &pos) : m_a6bcn3(p, seg, &pos);
            if (rc == 0 && pos >= -1 && pos <= 1) return i;
        }
        // Unsigned distances from the first foot suffice, since a foot before it has already
        // returned 0. The scan relies on the slots being in order along the line. The strict
        // comparison puts p after a point with an equal foot.
        if (distance2(d, qi, q0) > l2) return i;
    }
    return n;
}

// The modes of the n points of the element at index into saved.
void saveModes(const DimRecordView& v, int32_t n, int32_t* saved)
{
    for (int32_t i = 0; i < n; ++i) saved[i] = wordLow(v.at(v.slotModes(i)));
}

// Mode 1 (recompute) on the neighbours in 3D, on every point in 2D.
void forceModes(double* element, const DimRecordView& v, int32_t n, int32_t nb0, int32_t nb1)
{
    // A neighbour index of -1, as passed for the first point or by delete, matches no slot.
    for (int32_t i = 0; i < n; ++i)
        if (v.dim() == 2 || i == nb0 || i == nb1) setWordLow(element + v.slotModes(i), 1);
}

// Both counts grown by delta words.
void addToCounts(double* element, const DimRecordView& v, int32_t delta)
{
    // Without a wrapper the inner head is the element head, so one addition is enough; with one,
    // the reader checks both counts against each other and both must move.
    double* inner = element + v.info().inner;
    setWordHigh(inner, wordHigh(inner) + delta);
    if (v.info().wrapped) setWordHigh(element, wordHigh(element) + delta);
}

// The segment values recomputed on the element in the stream, the modes
// put back from saved (with the neighbours' fixed values measured in 3D and
// the measured values fixed in 2D). 9 when the recompute fails: the saved
// modes back as they were.
int32_t refresh(double* stream, int32_t length, int32_t index, const int32_t* saved, int32_t nb0, int32_t nb1)
{
    // Add and delete have changed the number of points, so the positions are read anew. saved
    // needs one entry for each point of the changed element.
    DimRecordView v(stream, length, index);
    if (!linear(v)) return kv::fail(9);
    double* element = stream + index;
    const int32_t n = v.points();
    const int32_t rc =
        v.dim() == 3 ? agDimSegLengths(element + v.info().inner) : agDimSegLengths2d(element + v.info().inner);
    if (rc != 0) {
        for (int32_t i = 0; i < n; ++i) setWordLow(element + v.slotModes(i), saved[i]);
        return kv::fail(9);
    }
    if (v.dim() == 2) {
        const double m = awGetDrawScale();
        // The scale may be applied to every value because forceModes marked all points for
        // recomputing in 2D, so none still carries an earlier scaling.
        if (m != 1)
            for (int32_t i = 0; i < n; ++i) element[v.slotValue(i)] *= m;
    }
    for (int32_t i = 0; i < n; ++i) {
        int32_t mode = saved[i];
        // In 3D, moving point 1 with saved modes 2, 2, 2 passes neighbours 0 and 1 and leaves 1,
        // 1, 2.
        if (v.dim() == 3 && (i == nb0 || i == nb1) && mode == 2) mode = 1;
        if (v.dim() == 2 && mode == 1) mode = 2;
        setWordLow(element + v.slotModes(i), mode);
    }
    return 0;
}

}  // namespace

void bqsnSetChange(BqsnChangeFn change) { changeElement = change ? change : bqbchg; }

BqsnChangeFn kv::dimedit::currentChange() { return changeElement; }

int32_t bqsnInsertPos(const double* p, const double* stream, int32_t length, int32_t index)
{
    DimRecordView v(stream, length, index);
    if (!linear(v) || !p) {
        kv::fail(3);
        // 0 is a valid position, so a refusal is told by -1.
        return -1;
    }
    return insertPos(v, p);
}

// The grown element is built in a copy, and the stream stays as it was until changeElement runs.
// Meanwhile v keeps reading the old record, which is why old modes and the frame can still be
// taken from it after the copy has been edited.
int32_t bqsnaddp(double* stream, int32_t capacity, int32_t* length, int32_t index, const double* p)
{
    if (!length || !p) return kv::fail(3);
    DimRecordView v(stream, *length, index);
    if (!linear(v)) return kv::fail(3);
    const int32_t n = v.points(), s = v.stride(), d = v.dim();
    const int32_t area = std::min<int32_t>(capacity, kBqStreamCapacity);
    // The sum is formed in 64 bits so that a large length cannot wrap past the test.
    if (static_cast<int64_t>(*length) + s > area) return kv::fail(5);

    kv::WorkLevel level("bqsnaddp");
    double* copy = nullptr;
    int32_t* saved = nullptr;
    if (m_adgwbd(area, &copy) != 0 || m_adgwbi(n + 1, &saved) != 0) return kv::fail(10);
    std::memcpy(copy, stream, static_cast<size_t>(*length) * sizeof(double));
    double* element = copy + index;

    const int32_t k = insertPos(v, p);
    if (k > 0) setWordHigh(element + v.slotModes(k - 1), 0);
    // A point set between two others takes over the mode of the one before it; at either end there
    // is no segment to split and the mode is 1.
    const int32_t mode = k > 0 && k < n ? wordLow(v.at(v.slotModes(k - 1))) : 1;
    const int32_t at = index + v.slot(k);
    // Everything from slot k on moves up by one stride, including what follows the points. With at
    // 50, stride 7 and length 100, words 50 to 99 land on 57 to 106, which the capacity test above
    // has made room for.
    std::memmove(copy + at + s, copy + at, static_cast<size_t>(*length - at) * sizeof(double));
    double* slot = copy + at;
    std::fill(slot, slot + s, 0.0);
    std::copy(p, p + d, slot);
    slot[d] = extensionLength(v, p);
    setWordLow(slot + d + 1, mode);

    // The positions before and including the new slot are those of the
    // view; the grown element only has one slot more.
    for (int32_t i = 0; i <= n; ++i) saved[i] = wordLow(element + v.slotModes(i));
    forceModes(element, v, n + 1, k - 1, k);
    addToCounts(element, v, s);
    // refresh reads *length after this call, so a replacement function has to store the new length
    // there.
    if (changeElement(stream, capacity, length, index, element, v.info().words + s) != 0) return kv::fail(9);
    return refresh(stream, *length, index, saved, k - 1, k);
}

int32_t bqsndelp(double* stream, int32_t* length, int32_t index, int32_t a)
{
    if (!length) return kv::fail(3);
    DimRecordView v(stream, *length, index);
    if (!linear(v)) return kv::fail(3);
    const int32_t n = v.points(), s = v.stride();
    // Two points must remain, or the reader would refuse the shortened record.
    if (a < 0 || a >= n || n <= 2) return kv::fail(3);

    kv::WorkLevel level("bqsndelp");
    double* copy = nullptr;
    int32_t* saved = nullptr;
    if (m_adgwbd(*length, &copy) != 0 || m_adgwbi(n - 1, &saved) != 0) return kv::fail(10);
    std::memcpy(copy, stream, static_cast<size_t>(*length) * sizeof(double));
    double* element = copy + index;
    const int32_t at = index + v.slot(a);
    std::memmove(copy + at, copy + at + s, static_cast<size_t>(*length - at - s) * sizeof(double));
    // Taken after the shift, so the entries already match the new numbering: deleting slot 2 of 5
    // puts the modes of 3 and 4 at 2 and 3.
    for (int32_t i = 0; i < n - 1; ++i) saved[i] = wordLow(element + v.slotModes(i));
    // Only the point before the gap has a new successor, so it is the single neighbour.
    forceModes(element, v, n - 1, a - 1, -1);
    addToCounts(element, v, -s);
    if (changeElement(stream, *length, length, index, element, v.info().words - s) != 0) return kv::fail(9);
    return refresh(stream, *length, index, saved, a - 1, -1);
}

// The record keeps its size, so the move is done directly in the stream without changeElement. The
// point also keeps its slot when it passes a neighbour; bqsnOrderCheck can tell that afterwards.
int32_t bqsnmovp(double* stream, int32_t length, int32_t index, int32_t a, const double* p)
{
    if (!p) return kv::fail(3);
    DimRecordView v(stream, length, index);
    if (!linear(v)) return kv::fail(3);
    const int32_t n = v.points(), d = v.dim();
    if (a < 0 || a >= n) return kv::fail(3);

    kv::WorkLevel level("bqsnmovp");
    int32_t* saved = nullptr;
    if (m_adgwbi(n, &saved) != 0) return kv::fail(10);
    double* element = stream + index;
    const double ext = extensionLength(v, p);
    std::copy(p, p + d, element + v.slot(a));
    element[v.slotLength(a)] = ext;
    // The modes must be saved before forceModes overwrites them, as refresh puts them back from
    // here.
    saveModes(v, n, saved);
    forceModes(element, v, n, a - 1, a);
    return refresh(stream, length, index, saved, a - 1, a);
}

// Gives 0 when the feet advance in the direction from the first to the second, 1 for a step back
// and 2 for a step too small to count. The first such step decides. Feet at 0, 10, 25 and 20 give
// products 150 and -50, hence 1.
int32_t bqsnOrderCheck(const double* stream, int32_t length, int32_t index)
{
    DimRecordView v(stream, length, index);
    if (!linear(v)) return kv::fail(3);
    const int32_t n = v.points(), d = v.dim();
    const double eps = lengthTolerance(), eps2 = eps * eps;
    double q0[3], q1[3], prev[3], next[3];
    footOf(v, v.at(v.slot(0)), q0);
    footOf(v, v.at(v.slot(1)), q1);
    // The step from slot 0 to slot 1 defines the direction, so testing begins with the step from 1
    // to 2; two points alone give 0.
    std::copy(q1, q1 + 3, prev);
    for (int32_t i = 1; i + 1 < n; ++i) {
        footOf(v, v.at(v.slot(i + 1)), next);
        double x = 0;
        for (int32_t k = 0; k < d; ++k) x += (q1[k] - q0[k]) * (next[k] - prev[k]);
        // x is a product of two lengths, so it is held against the squared tolerance.
        if (x < -eps2) return 1;
        if (x < eps2) return 2;
        std::copy(next, next + 3, prev);
    }
    return 0;
}
