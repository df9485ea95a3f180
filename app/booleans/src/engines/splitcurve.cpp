// One curve element cut at its crossings into pieces, from its end
// backward: each cut leaves the head for the crossing before it.
//
// Invariants
//  - Piece records are heap blocks of their own (std::malloc), freed by
//    avCurvePiecesFree; a piece joined into another is freed at once.
//  - The element itself is never written: its head is a working copy.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engines_internal.h"
#include "hlwa6/arc.h"
#include "hlwa6/line3.h"
#include "hlwa6/segment.h"

using namespace kv::booleans::engines;

namespace {

// Room for one more pair: 2000 addresses behind the table in the level.
int32_t roomForOne(avCurvePieceList* list, const double** table)
{
    if (list->pieceCount < list->pieceCapacity) return 0;
    void** more = nullptr;
    if (m_adgwba(avCurvePieceWords * 1000, &more) != 0) return 2;
    // The table grows in place, so the new block must begin exactly where the old one ends. If
    // another allocation lies between them, the block is given back and 2 returned, because the
    // rows could not run on.
    if (static_cast<void*>(more) != static_cast<void*>(table + int64_t{avCurvePieceWords} * list->pieceCapacity)) {
        m_adfwb(2 * avCurvePieceWords * 1000);
        return 2;
    }
    list->pieceCapacity += 1000;
    return 0;
}

int32_t append(avCurvePieceList* list, const double** table, int32_t code, const double* values, int32_t n,
               const double* context)
{
    // Room comes before the record, so a failed growth leaves no block without a row; the count
    // goes up last, once both words of the row are set.
    if (roomForOne(list, table) != 0) return 2;
    double* r = static_cast<double*>(std::malloc(sizeof(double) * size_t(n + 1)));
    if (!r) return 2;
    r[0] = kv::db::makeHeader(code, n);
    std::copy(values, values + n, r + 1);
    table[int64_t{avCurvePieceWords} * list->pieceCount] = r;
    table[int64_t{avCurvePieceWords} * list->pieceCount + 1] = context;
    ++list->pieceCount;
    return 0;
}

// The position of x on the segment from a to the next point.
int32_t positionOn(const double* x, const double* a, int dim)
{
    // A failed test gives 3, which splitLine treats like a point off the segment and moves on to
    // the one before.
    int32_t pos = 3;
    StatusKeeper keep;
    if (dim == 3) {
        if (m_a63cn3(x, a, &pos) != 0) return 3;
    } else if (m_a6bcn3(x, a, &pos) != 0) {
        return 3;
    }
    return pos;
}

// Walks segments and crossings backward together, so the crossings must be ordered from the
// curve's start to its end. seg only goes down: a crossing found on none of the remaining segments
// takes it to -1, and the head is then written uncut.
int32_t splitLine(const double* element, const double* context, avCurvePieceList* list, const double** table,
                  const double* crossings, int32_t doubles)
{
    const int32_t code = headerCode16(element);
    const bool flat = code >= 10000;
    const int dim = flat ? 2 : 3;
    const int32_t kind = flat ? code - 10000 : code;
    const int32_t values = std::max(headerCount(element), 0);
    std::vector<double> pts(element + 1, element + 1 + values - values % dim);
    // Kind 8 leaves its closing segment implied; repeating the first point makes it a segment like
    // the others, unless the ends already agree exactly.
    if (kind == 8 && pts.size() >= size_t(2 * dim) && !std::equal(pts.begin(), pts.begin() + dim, pts.end() - dim))
        pts.insert(pts.end(), element + 1, element + 1 + dim);
    const auto piece = [&](const double* from, int32_t points) -> int32_t {
        // Two points give code 5, more give 6, plus 10000 when flat: a flat piece of three points
        // is 10006.
        const int32_t c = (points == 2 ? 5 : 6) + (flat ? 10000 : 0);
        return append(list, table, c, from, points * dim, context);
    };
    int32_t end = static_cast<int32_t>(pts.size()) / dim;  // points in the head
    int32_t seg = end - 2;
    int32_t cp = doubles / dim - 1;
    std::vector<double> cut;
    while (seg >= 0 && cp >= 0) {
        const double* x = crossings + int64_t{dim} * cp;
        const int32_t r = positionOn(x, pts.data() + int64_t{dim} * seg, dim);
        if (r < -1 || r > 1) {
            --seg;
            continue;
        }
        // Inside the segment, the crossing begins the piece and becomes the head's last point.
        // With P0 to P3 and x on segment 1, the piece is x, P2, P3 and the head P0, P1, x. seg
        // stays, as the next crossing may lie on the same segment.
        if (r == 0) {
            cut.assign(x, x + dim);
            cut.insert(cut.end(), pts.begin() + int64_t{dim} * (seg + 1), pts.begin() + int64_t{dim} * end);
            // A crossing at the head's end cuts off no piece: one point is no curve.
            if (cut.size() >= size_t(2 * dim))
                if (const int32_t st = piece(cut.data(), static_cast<int32_t>(cut.size()) / dim); st != 0) return st;
            std::copy(x, x + dim, pts.begin() + int64_t{dim} * (seg + 1));
            end = seg + 2;
        } else if (r == -1) {
            // At the segment's start the piece runs from point seg and the head ends there; a
            // repeat of the crossing then finds only one point and cuts nothing.
            if (end - seg >= 2) {
                if (const int32_t st = piece(pts.data() + int64_t{dim} * seg, end - seg); st != 0) return st;
            }
            end = std::min(end, seg + 1);
        } else if (end - (seg + 1) >= 2) {
            if (const int32_t st = piece(pts.data() + int64_t{dim} * (seg + 1), end - (seg + 1)); st != 0) return st;
            end = seg + 2;
        }
        --cp;
    }
    // A crossing at the curve's first point leaves a head of one point, which is not written.
    if (end >= 2)
        if (const int32_t st = piece(pts.data(), end); st != 0) return st;
    return 0;
}

int32_t splitArc(const double* element, const double* context, avCurvePieceList* list, const double** table,
                 const double* crossings, int32_t doubles)
{
    const int32_t code = headerCode16(element);
    const bool flat = code >= 10000;
    const int dim = flat ? 2 : 3;
    const int32_t kind = flat ? code - 10000 : code;
    const int32_t arcValues = flat ? 8 : 14;
    const double* v = element + 1;
    // The working arc: start, end, centre, radius, normal, divisionValue.
    std::vector<double> w(size_t(arcValues), 0.0);
    if (kind == 11) {
        std::copy(v, v + std::min(arcValues, headerCount(element)), w.begin());
    } else {
        // A circle gives one point where an arc has two, so it is opened into an arc that starts
        // and ends there.
        std::copy(v, v + dim, w.begin());
        std::copy(v, v + dim, w.begin() + dim);
        std::copy(v + dim, v + std::min(arcValues - dim, headerCount(element)), w.begin() + 2 * dim);
    }
    const int32_t arcCode = flat ? 10011 : 11;
    const int32_t first = list->pieceCount;
    std::vector<double> piece;
    const int32_t n = doubles / dim;
    for (int32_t cp = n - 1; cp >= 0; --cp) {
        const double* x = crossings + int64_t{dim} * cp;
        int32_t r = 3;
        {
            StatusKeeper keep;
            if ((flat ? m_a6acnp(w.data(), x, &r) : m_a63acnp(w.data(), x, &r)) != 0) r = 3;
        }
        // On 0 the working arc's end moves back to the crossing. On -1 the crossing is its start,
        // so the piece takes all that is left and no head follows.
        if (r == 0 || r == -1) {
            piece = w;
            std::copy(x, x + dim, piece.begin());
            if (const int32_t st = append(list, table, arcCode, piece.data(), arcValues, context); st != 0) return st;
            if (r == -1) break;
            std::copy(x, x + dim, w.begin() + dim);
        }
        if (cp == 0)
            if (const int32_t st = append(list, table, arcCode, w.data(), arcValues, context); st != 0) return st;
    }
    // The point P where the circle was opened must not stay as a cut. With crossings x1 and x2 the
    // pieces are x2 to P, x1 to x2 and P to x1; the first and last become x2 to x1. The test can
    // be exact, since both ends are copies of the same values.
    if (kind == 10 && list->pieceCount - first >= 2) {
        const int32_t last = list->pieceCount - 1;
        double* a = const_cast<double*>(table[int64_t{avCurvePieceWords} * first]);
        double* b = const_cast<double*>(table[int64_t{avCurvePieceWords} * last]);
        if (std::equal(a + 1 + dim, a + 1 + 2 * dim, b + 1)) {
            std::copy(b + 1 + dim, b + 1 + 2 * dim, a + 1 + dim);
            std::free(b);
            --list->pieceCount;
        }
    }
    return 0;
}

}  // namespace

// Frees the records alone, not the contexts beside them. The counts go to zero, so a second call
// does nothing.
extern "C" KV_EXPORT void avCurvePiecesFree(avCurvePieceList* list, const double** table)
{
    for (int32_t p = 0; p < list->pieceCount; ++p) {
        std::free(const_cast<double*>(table[int64_t{avCurvePieceWords} * p]));
        table[int64_t{avCurvePieceWords} * p] = nullptr;
    }
    list->pieceCount = list->insideEnd = list->onEnd = 0;
}

extern "C" KV_EXPORT int32_t avSplitCurve(const double* element, const double* context, avCurvePieceList* list,
                                          const double** table, const double* crossings, int32_t doubles)
{
    const int32_t code = headerCode16(element);
    const int32_t kind = code >= 10000 ? code - 10000 : code;
    int32_t st = 0;
    try {
        // Other kinds give no piece and status 0. After a failure the pieces already made stay in
        // the list for avCurvePiecesFree.
        if (kind == 5 || kind == 6 || kind == 8) st = splitLine(element, context, list, table, crossings, doubles);
        else if (kind == 10 || kind == 11) st = splitArc(element, context, list, table, crossings, doubles);
    } catch (const std::bad_alloc&) {
        st = 2;
    }
    return st == 0 ? 0 : kv::fail(st);
}
