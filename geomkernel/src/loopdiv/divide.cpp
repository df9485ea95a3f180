// Polygons divided by one infinite line into its two sides, or by several
// lines into faces.
//
// Invariants
//  - m_a6ldv1 writes the left pieces straight into the caller's arrays and
//    appends the right ones only when both together fit.
//  - m_a6ldv3 collects the inside parts of every line in one array that
//    grows by 100 doubles at a time; a line touching the polygon in a
//    single point adds nothing.
#include <cstring>

#include "hlwa6/box.h"
#include "hlwa6/clip.h"
#include "hlwa6/cut.h"
#include "hlwa6/loopdiv.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "kernel.h"

using kv::fail;

extern "C" {

KV_EXPORT int32_t m_a6ldv1(const double* points, int32_t n, const double* line, double* out,
                           int32_t capacity, int32_t* counts, int32_t pieceCapacity,
                           int32_t* pieces)
{
    kv::WorkLevel level("a6ldv1");
    const int32_t rightRoom = capacity + n + 2;
    const int32_t pieceRoom = pieceCapacity + 1;
    double* right = nullptr;
    int32_t* rightCounts = nullptr;
    double* cuts = nullptr;
    int32_t* cutFlags = nullptr;
    if (m_adgwbd(2 * rightRoom, &right) != 0 || m_adgwbd(4 * (n + pieceRoom), &cuts) != 0 ||
        m_adgwbl(pieceRoom, &rightCounts) != 0 || m_adgwbl(n + pieceRoom, &cutFlags) != 0)
        return fail(10);
    int32_t nLeft = 0, nRight = 0, nCuts = 0;
    if (const int32_t s = m_a6ldv2(points, n, line, out, capacity, counts, pieceCapacity, &nLeft,
                                   right, rightRoom, rightCounts, pieceRoom, &nRight, cuts,
                                   4 * (n + pieceRoom), cutFlags, n + pieceRoom, &nCuts))
        return fail(s);
    int32_t leftPoints = 0, rightPoints = 0;
    for (int32_t i = 0; i < nLeft; ++i) leftPoints += counts[i];
    for (int32_t i = 0; i < nRight; ++i) rightPoints += rightCounts[i];
    if (nLeft + nRight > pieceCapacity || leftPoints + rightPoints > capacity) return fail(1);
    std::memcpy(out + 2 * leftPoints, right, sizeof(double) * 2 * static_cast<size_t>(rightPoints));
    std::memcpy(counts + nLeft, rightCounts, sizeof(int32_t) * static_cast<size_t>(nRight));
    *pieces = nLeft + nRight;
    return 0;
}

KV_EXPORT int32_t m_a6ldv3(const double* points, int32_t n, const double* lines,
                           int32_t nLinePoints, double* out, int32_t capacity, int32_t* counts,
                           int32_t faceCapacity, int32_t* faces)
{
    kv::WorkLevel level("a6ldv3");
    double* parts = nullptr;
    int32_t room = 100;
    if (m_adgwbd(room, &parts) != 0) return fail(20);
    double box[4];
    m_a6lsq(points, n, box);
    int32_t used = 0;
    for (int32_t l = 0; l + 1 < nLinePoints; l += 2) {
        for (;;) {
            int32_t count = 0;
            const int32_t s = m_a6lcr2(points, n, box, lines + 2 * l, parts + used, room - used,
                                       &count);
            if (s == 0) {
                if (count >= 4) used += count;
                break;
            }
            if (s != 1) return fail(s);
            // The next block of the same level lies right after the array;
            // should anything have come between, the parts move over.
            double* more = nullptr;
            if (m_adgwbd(100, &more) != 0) return fail(20);
            if (more != parts + room) {
                double* fresh = nullptr;
                if (m_adgwbd(room + 100, &fresh) != 0) return fail(20);
                std::memcpy(fresh, parts, sizeof(double) * static_cast<size_t>(used));
                parts = fresh;
            }
            room += 100;
        }
    }
    const int32_t s = m_a6ldv4(points, n, parts, used / 2, out, capacity, counts, faceCapacity,
                               faces);
    return s == 0 ? 0 : fail(s);
}

}  // extern "C"
