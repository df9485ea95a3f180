// The raise pass of the JWC import: the layers marked by guide figures
// stood up on their raise lines and tilted along their oblique lines, the
// guide figures deleted afterwards.
//
// Invariants
//  - One guide of each kind per layer counts: the one made last.
//  - Every guide figure listed is deleted, raised or not.
#include <algorithm>
#include <cmath>
#include <vector>

#include "db/altsets.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "hlwaz/status.h"
#include "jww/jwcconvert.h"
#include "jww/raise.h"
#include "layers/model.h"

namespace {

// The values index the counts and ids of JwcRaiseLists, so their order must match the one in which
// the lists are filled.
enum List : int32_t { kRaise = 0, kOblique = 1, kBase = 2, kReference = 3 };

// The first points of the figure of an element: a line's two (6 doubles)
// or a point's coordinates (3); false when it has neither.
bool pointsOf(int32_t entry, double* out, int32_t wanted)
{
    int32_t figure = 0;
    const int32_t saved = azerr;
    b4FirstRelated(entry, 5, &figure);
    std::vector<double> s(65536);
    int32_t length = 0, at = 0;
    const bool read = figure != 0 && a7ReadFigure(figure, s.data(), int32_t(s.size()), &length, &at) == 0;
    azerr = saved;
    if (!read) return false;
    // The figure is a run of records, each a header double followed by n values, hence the step of
    // 1 + n. A count that is negative or runs past the end stops the search, since the next header
    // could not be found.
    for (int32_t k = 0; k < length;) {
        const int32_t code = kv::db::headerCode16(&s[size_t(k)]), n = kv::db::headerCount(&s[size_t(k)]);
        if (n < 0 || k + 1 + n > length) return false;
        const bool line = code == 5 || code == 6;
        if ((wanted == 6 && line && n >= 6) || (wanted == 3 && code == 2 && n >= 3)) {
            std::copy(s.begin() + k + 1, s.begin() + k + 1 + wanted, out);
            return true;
        }
        k += 1 + n;
    }
    return false;
}

double d2(const double* a, const double* b)
{
    return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
}

// The squared distance of p from the segment a-b.
double segment2(const double* a, const double* b, const double* p)
{
    // The projection of p is clamped to the ends of the segment. With a = (0,0,0), b = (10,0,0)
    // and p = (13,4,0), t is 1.3, becomes 1, and the result is 9 + 16 = 25. A segment of no length
    // gives t = 0, the distance from a.
    double ab[3], ap[3];
    for (int32_t k = 0; k < 3; ++k) ab[k] = b[k] - a[k], ap[k] = p[k] - a[k];
    const double l2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
    double t = l2 > 0 ? (ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double q[3] = {a[0] + t * ab[0], a[1] + t * ab[1], a[2] + t * ab[2]};
    return d2(q, p);
}

}  // namespace

extern "C" {

// Orders by x, then by y: 1 when a comes first, 2 when b does, 0 when both agree. z plays no part.
int32_t bjcComparePoints(const double* a, const double* b, int32_t* out)
{
    *out = a[0] < b[0] ? 1 : a[0] > b[0] ? 2 : a[1] < b[1] ? 1 : a[1] > b[1] ? 2 : 0;
    return 0;
}

// Returns 1 and leaves out untouched when the cell has no usable point. Of points equally near,
// the first in the list wins. Ids that bjcRaise has negated are passed over.
int32_t bjcNearestPoint(int32_t cell, const double* line, const int32_t* points, int32_t count, double* out)
{
    bool found = false;
    double best = 0;
    for (int32_t i = 0; i < count; ++i) {
        double p[3];
        if (points[i] <= 0 || b0EntryCell(points[i]) != cell || !pointsOf(points[i], p, 3)) continue;
        const double d = segment2(line, line + 3, p);
        if (!found || d < best) {
            best = d;
            std::copy(p, p + 3, out);
            found = true;
        }
    }
    return found ? 0 : 1;
}

int32_t bjcRaise(JwcRaiseLists* lists)
{
    int32_t counts[4];
    // Gathered before any id is negated below, so that guides replaced by later ones are deleted
    // as well.
    std::vector<int32_t> guides;
    for (int32_t l = 0; l < 4; ++l) {
        counts[l] = std::clamp(lists->counts[l], 0, kJwcRaiseRoom);
        for (int32_t i = 0; i < counts[l]; ++i)
            if (lists->ids[l][i] > 0) guides.push_back(lists->ids[l][i]);
    }
    // One entry per layer and list: the last.
    std::vector<int32_t> cells[4];
    for (int32_t l = 0; l < 4; ++l) {
        int32_t* ids = lists->ids[l];
        cells[l].resize(size_t(counts[l]));
        // Looked up while the ids are still positive; cells[l][i] belongs to ids[i] throughout the
        // pass.
        for (int32_t i = 0; i < counts[l]; ++i) cells[l][size_t(i)] = ids[i] > 0 ? b0EntryCell(ids[i]) : 0;
        // An earlier guide in the same cell is switched off by negating its id. Ids 7, 8, 9 in
        // cells A, B, A become -7, 8, 9. The caller's lists are changed by this.
        for (int32_t i = counts[l] - 1; i >= 1; --i)
            for (int32_t j = 0; j < i; ++j)
                if (ids[i] > 0 && ids[j] > 0 && cells[l][size_t(j)] == cells[l][size_t(i)]) ids[j] = -ids[j];
    }
    for (int32_t r = 0; r < counts[kRaise]; ++r) {
        const int32_t id = lists->ids[kRaise][r], cell = cells[kRaise][size_t(r)];
        double line[6];
        if (id <= 0 || cell == 0 || !pointsOf(id, line, 6)) continue;
        int32_t order = 0;
        bjcComparePoints(line, line + 3, &order);
        // Puts the end with the smaller x, then y, first, so the direction in which the line was
        // drawn does not matter. A base point may still turn it round.
        if (order == 2) std::swap_ranges(line, line + 3, line + 3);
        double base[3];
        if (bjcNearestPoint(cell, line, lists->ids[kBase], counts[kBase], base) == 0) {
            // The end nearer to the base point becomes the start of the line.
            if (d2(base, line + 3) < d2(base, line)) std::swap_ranges(line, line + 3, line + 3);
        } else {
            std::copy(line, line + 3, base);
        }
        double ref[3];
        bool haveRef = false;
        for (int32_t i = 0; i < counts[kReference]; ++i) {
            double p[3];
            const int32_t e = lists->ids[kReference][i];
            if (e <= 0 || cells[kReference][size_t(i)] != cell || !pointsOf(e, p, 3)) continue;
            int32_t o = 0;
            if (haveRef) bjcComparePoints(p, ref, &o);
            if (!haveRef || o == 1) std::copy(p, p + 3, ref), haveRef = true;
        }
        if (!haveRef) {
            double box[6];
            // Without a reference point the first corner of the layer's box stands in. The guides
            // are left out of the box, as they would shift it; a layer with no box is not raised.
            if (b0LayerBoxExcept(cell, box, guides.data(), int32_t(guides.size())) != 0) continue;
            std::copy(box, box + 3, ref);
        }
        int32_t system = 0, from = 0, attributes = 0;
        const int32_t saved = azerr;
        b0LayerCoordSystem(cell, &system);
        a7GetReadFrame(&from, &attributes);
        a7SetReadFrame(system, attributes);
        const int32_t stood = bjltrt(line, base, ref, cell);
        azerr = saved;
        // A layer that did not stand up is not tilted either.
        if (stood != 0) continue;
        for (int32_t i = 0; i < counts[kOblique]; ++i) {
            const int32_t e = lists->ids[kOblique][i];
            double axis[6];
            if (e <= 0 || cells[kOblique][size_t(i)] != cell || !pointsOf(e, axis, 6)) continue;
            // The axis runs from its lower end to its higher one, however it was drawn.
            if (axis[2] > axis[5]) std::swap_ranges(axis, axis + 3, axis + 3);
            bjltrt2(line, axis, cell);
            azerr = saved;
            break;
        }
    }
    // Must follow the loop, which still reads the lines and points of these figures.
    if (!guides.empty()) b0DeleteCellList(guides.data(), int32_t(guides.size()));
    return 0;
}

}  // extern "C"
