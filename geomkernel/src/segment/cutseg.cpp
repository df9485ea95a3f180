// Crossings and cutting of two segment lists, and shared point ids of two
// collinear point lists.
//
// Invariants
//  - Segments are named by their offsets (0, 4, 8, ...); a list is read
//    only in whole segments.
//  - A crossing counts only when it lies inside the box, bounds included,
//    without tolerance.
//  - The cutting passes write nothing beyond the capacity they were given;
//    each level is closed on every path.
//  - m_a6sill changes only what it has inserted or given an id; a point of
//    one list and its partner in the other end with the same id.
#include <cstring>

#include "hlwa6/box.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/segment.h"
#include "hlwa6/segset.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "kernel.h"

using kv::fail;
using kv::a6::eps2;

namespace {

bool meetsBox(const double* segment, const double* box)
{
    int32_t answer = 0;
    m_a6lc3f(segment, box, &answer);
    return answer == 1;
}

bool insideBox(const double* p, const double* box)
{
    return box[0] <= p[0] && p[0] <= box[2] && box[1] <= p[1] && p[1] <= box[3];
}

// Crossing point of two segments when its kind is 1 to 5.
bool crossingPoint(const double* a, const double* b, double* point)
{
    int32_t kind = -1, sub = 0;
    m_a6bcc3(a, b, point, &kind, &sub);
    return kind >= 1 && kind <= 5;
}

// Whole segments in a list of `length` doubles.
int32_t segmentsIn(int32_t length) { return length > 0 ? length / 4 : 0; }

// Cuts every segment of L at its crossings with M inside the box and writes
// the pieces between consecutive crossings from out[*position] up to
// out[end]; 0, 1 (full) or 10 (no work memory).
int32_t cuttingPass(const double* box, const double* l, int32_t nl, const double* m, int32_t nm,
                    double* out, int32_t end, int32_t* position)
{
    kv::WorkLevel level("a6bcrbl_");
    const int32_t segmentsM = segmentsIn(nm);
    double* points = nullptr;
    int32_t* candidates = nullptr;
    if (m_adgwbd(nm > 0 ? nm : 0, &points) != 0 || m_adgwbl(segmentsM, &candidates) != 0)
        return fail(10);
    int32_t ncandidates = 0;
    for (int32_t k = 0; k < segmentsM; ++k)
        if (meetsBox(m + 4 * k, box)) candidates[ncandidates++] = 4 * k;

    for (int32_t s = 0; s < segmentsIn(nl); ++s) {
        const double* segment = l + 4 * s;
        if (!meetsBox(segment, box)) continue;
        int32_t kept = 0;
        for (int32_t c = 0; c < ncandidates; ++c) {
            double p[2];
            if (!crossingPoint(segment, m + candidates[c], p) || !insideBox(p, box)) continue;
            points[2 * kept] = p[0];
            points[2 * kept + 1] = p[1];
            ++kept;
        }
        if (kept < 2) continue;
        if (int64_t{*position} + 4 * int64_t{kept - 1} > end) return fail(1);
        m_a6sort(segment, points, kept);
        for (int32_t i = 1; i < kept; ++i) {
            std::memcpy(out + *position, points + 2 * (i - 1), sizeof(double) * 4);
            *position += 4;
        }
    }
    return 0;
}

// Copies `n` doubles of segments, reversing those `reverse` selects.
template <class Reverse>
void normalise(const double* from, int32_t length, double* to, Reverse reverse)
{
    for (int32_t s = 0; s < segmentsIn(length); ++s) {
        const double* f = from + 4 * s;
        double* t = to + 4 * s;
        if (reverse(f)) {
            const double x1 = f[0], y1 = f[1];
            t[0] = f[2];
            t[1] = f[3];
            t[2] = x1;
            t[3] = y1;
        } else {
            std::memcpy(t, f, sizeof(double) * 4);
        }
    }
}

bool at(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1];
    return dx * dx + dy * dy <= eps2();
}

// The ids of two partner points: a new id when neither has one, else the
// one that has an id gives it to the other.
void shareIds(int32_t* a, int32_t* b, int32_t* lastId)
{
    if (*a == 0 && *b == 0) {
        *a = *b = ++*lastId;
    } else if (*a == 0) {
        *a = *b;
    } else if (*b == 0) {
        *b = *a;
    }
}

// Puts each point of `from` that lies on `to`'s segment into `to`, sharing
// ids. `fullCode` is returned when `to` has no room. `first` gets the
// smallest index met in `to`, or stays -1.
int32_t mergeInto(const double* from, int32_t* fromIds, const int32_t* fromCount, double* to,
                  int32_t* toIds, int32_t toCapacity, int32_t* toCount, int32_t* lastId,
                  int32_t fullCode, int32_t* first)
{
    *first = -1;
    const double toFirst[2] = {to[0], to[1]};
    const double toLast[2] = {to[2 * (*toCount - 1)], to[2 * (*toCount - 1) + 1]};
    for (int32_t i = 0; i < *fromCount; ++i) {
        const double* x = from + 2 * i;
        int32_t index = 0;
        if (at(x, toFirst)) {
            index = 0;
        } else if (at(x, toLast)) {
            index = *toCount - 1;
        } else if ((toFirst[0] - x[0]) * (toLast[0] - x[0]) +
                       (toFirst[1] - x[1]) * (toLast[1] - x[1]) >
                   0) {
            continue;  // outside the other segment
        } else {
            if (*toCount >= toCapacity) return fail(fullCode);
            const double point[2] = {x[0], x[1]};  // `from` may move when it is `to`
            m_a6isr2(to, toIds, toCount, point, &index);
        }
        shareIds(&fromIds[i], &toIds[index], lastId);
        if (*first < 0 || index < *first) *first = index;
    }
    return 0;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t m_a6bcrb(const double* box, const double* a, int32_t na, const double* b,
                           int32_t nb, double* points, int32_t* offsetsA, int32_t* offsetsB,
                           int32_t capacity, int32_t* count)
{
    *count = 0;
    for (int32_t i = 0; i < segmentsIn(na); ++i) {
        const double* sa = a + 4 * i;
        if (!meetsBox(sa, box)) continue;
        for (int32_t j = 0; j < segmentsIn(nb); ++j) {
            double p[2];
            if (!crossingPoint(sa, b + 4 * j, p) || !insideBox(p, box)) continue;
            if (*count >= capacity) return fail(1);
            points[2 * *count] = p[0];
            points[2 * *count + 1] = p[1];
            offsetsA[*count] = 4 * i;
            offsetsB[*count] = 4 * j;
            ++*count;
        }
    }
    return 0;
}

KV_EXPORT int32_t m_a6bcrbl(const double* box, const double* a, int32_t na, const double* b,
                            int32_t nb, double* pieces, int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("a6bcrbl");
    double* copyA = nullptr;
    double* copyB = nullptr;
    if (m_adgwbd(na > 0 ? na : 0, &copyA) != 0 || m_adgwbd(nb > 0 ? nb : 0, &copyB) != 0)
        return fail(10);
    // A runs left to right, B top to bottom.
    normalise(a, na, copyA, [](const double* s) { return s[0] > s[2]; });
    normalise(b, nb, copyB, [](const double* s) { return s[3] > s[1]; });
    int32_t position = 0;
    if (const int32_t status = cuttingPass(box, copyA, na, copyB, nb, pieces, capacity, &position))
        return status;
    if (const int32_t status = cuttingPass(box, copyB, nb, copyA, na, pieces, capacity, &position))
        return status;
    *written = position;
    return 0;
}

KV_EXPORT int32_t m_a6sill(double* p, int32_t* pIds, int32_t pCapacity, int32_t* pCount,
                           int32_t* pFirst, double* q, int32_t* qIds, int32_t qCapacity,
                           int32_t* qCount, int32_t* qFirst, int32_t* lastId)
{
    int32_t firstQ = -1, firstP = -1;
    if (*pCount <= 0 || *qCount <= 0) {
        *pFirst = *qFirst = -1;
        return 0;
    }
    if (const int32_t status =
            mergeInto(p, pIds, pCount, q, qIds, qCapacity, qCount, lastId, 4, &firstQ))
        return status;
    // Q's points go into P: the ids are shared from P's side.
    if (const int32_t status =
            mergeInto(q, qIds, qCount, p, pIds, pCapacity, pCount, lastId, 3, &firstP))
        return status;
    *pFirst = firstP;
    *qFirst = firstQ;
    return 0;
}

}  // extern "C"
