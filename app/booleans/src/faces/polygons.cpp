// Polygon services of the 2D engine: the parts of one polygon's edges inside
// another, a face divided into pieces, and a polygon against a face set.
//
// Invariants
//  - The kernel tolerance that the retry of a short boundary part lowers is
//    put back on every exit (a guard holds it).
//  - avpc22's crossing list grows with the need: an edge along many
//    collinear clip edges adds two points for each.
//  - Every piece record avAddPieces makes is held by the list's store.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "booleans/faceset.h"
#include "faces_internal.h"
#include "hlwa6/clip.h"
#include "hlwa6/cut.h"
#include "hlwa6/distance.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/loop.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/segment.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "solid/outline.h"

namespace kv::booleans::faces {
namespace {

// Doubles and loop sizes that avAddPieces starts with, and adds again each time the divider
// reports too little room.
constexpr int32_t kOutputStep = 10000;
constexpr int32_t kSizeStep = 1000;
// The columns of one 2D piece row, as append fills them: the piece's record, its plain polygon and
// the caller's context.
constexpr int32_t kColumns2D = 3;

// Puts the kernel tolerance back as found.
class ToleranceGuard {
public:
    ToleranceGuard() { m_a6z7eg(&saved_); }
    ~ToleranceGuard() { m_a6z7es(saved_); }
    ToleranceGuard(const ToleranceGuard&) = delete;
    ToleranceGuard& operator=(const ToleranceGuard&) = delete;

private:
    double saved_ = 0;
};

// Where a point lies against a polygon: the callers here read 1 as outside, -1 as inside and 2 as
// on the boundary. The result starts at 1, so a kernel call that leaves it unset counts as
// outside, and azerr is left as it was.
int32_t classOf(const double* q, const double* points, int32_t n, const double* box)
{
    int32_t r = 1;
    StatusKeeper keep;
    m_a6lcp2(q, points, n, box, &r);
    return r;
}
// Writes the row behind the last piece without checking the room, so growPieceTable must have made
// space for it first.
void append(avPieceList* list, const double** table, const double* record, const double* plain, const double* context)
{
    const double** row = table + int64_t{kColumns2D} * list->pieceCount;
    row[0] = record;
    row[1] = plain;
    row[2] = context;
    ++list->pieceCount;
}

// The parts of the clip polygon's edges that run there and back, collected
// on first need.
struct BackAndForth {
    // Kept apart from the segments because an empty list is a valid result; without the flag a
    // polygon with no such parts would be searched again for every boundary part.
    bool collected = false;
    std::vector<double> segments;  // 4 doubles each
};

// Decides whether a part lying on the clip polygon's boundary is kept. When the clip has no
// there-and-back stretches, or the search for them fails, every such part is; otherwise only one
// the kernel reports as kind 0, collinear, with a stretch.
bool alongBackAndForth(const double* part, BackAndForth& b, const double* clip, int32_t n)
{
    if (!b.collected) {
        b.collected = true;
        b.segments.assign(size_t(std::max(2 * n, 4)), 0);
        int32_t pairs = 0;
        StatusKeeper keep;
        if (m_a6lgdssNormx(clip, n, b.segments.data(), static_cast<int32_t>(b.segments.size()), &pairs) != 0) pairs = 0;
        // Cuts the buffer to whole segments, whatever pair count came back. With n = 5 the buffer
        // holds 10 doubles; a count of 3 asks for 12, is clamped to 10 and rounded down to 8,
        // which is two segments.
        b.segments.resize(size_t(std::clamp(4 * pairs, 0, static_cast<int32_t>(b.segments.size()))) / 4 * 4);
    }
    if (b.segments.empty()) return true;
    for (size_t i = 0; i + 4 <= b.segments.size(); i += 4) {
        double point[2];
        int32_t kind = -1, sub = 0;
        if (m_a6bcc3(part, b.segments.data() + i, point, &kind, &sub) == 0 && kind == 0) return true;
    }
    return false;
}

}  // namespace
}  // namespace kv::booleans::faces

using namespace kv::booleans::faces;

// Cuts each edge of `other` where it meets the clip polygon's edges and keeps the parts whose
// midpoint is not outside. The count is in doubles, four to a part. When `out` is full the call
// fails with 1, and the count covers the parts already written.
extern "C" KV_EXPORT int32_t avpc22(const double* clip, const double* clipBox, const double* other, double* out,
                                    int32_t capacity, int32_t* count)
{
    const double e = eps();
    *count = 0;
    kv::WorkLevel level("avpc22");
    const int32_t n = valuesOf(clip) / 2;
    const int32_t m = valuesOf(other) / 2;
    const double* cp = clip + 2;
    const double* op = other + 2;
    std::vector<double> crossings;
    try {
        crossings.reserve(size_t(2 * std::max(n, 1)));
    } catch (const std::bad_alloc&) {
        return kv::fail(20);
    }
    const double grown[4] = {clipBox[0] - e, clipBox[1] - e, clipBox[2] + e, clipBox[3] + e};
    // A last point that repeats the first would give an edge of no length, so the edge count drops
    // by one. The clip needs an exact copy; for `other` a gap of up to eps counts as closed.
    const bool clipClosedByCopy = n > 1 && cp[0] == cp[2 * n - 2] && cp[1] == cp[2 * n - 1];
    const int32_t clipEdges = clipClosedByCopy ? n - 1 : n;
    int32_t otherEdges = m;
    if (m > 1) {
        const double dx = op[2 * m - 2] - op[0], dy = op[2 * m - 1] - op[1];
        if (dx * dx + dy * dy <= e * e) otherEdges = m - 1;
    }
    bool touching = false;
    BackAndForth backAndForth;
    int32_t w = 0;
    const auto write = [&](const double* a, const double* b) {
        if (capacity - w < 4) return false;
        out[w] = a[0], out[w + 1] = a[1], out[w + 2] = b[0], out[w + 3] = b[1];
        w += 4;
        return true;
    };
    for (int32_t i = 0; i < otherEdges; ++i) {
        const double edge[4] = {op[2 * i], op[2 * i + 1], op[2 * ((i + 1) % m)], op[2 * ((i + 1) % m) + 1]};
        if (std::max(edge[0], edge[2]) < grown[0] || std::min(edge[0], edge[2]) > grown[2] ||
            std::max(edge[1], edge[3]) < grown[1] || std::min(edge[1], edge[3]) > grown[3])
            continue;
        crossings.clear();
        for (int32_t j = 0; j < clipEdges; ++j) {
            const double side[4] = {cp[2 * j], cp[2 * j + 1], cp[2 * ((j + 1) % n)], cp[2 * ((j + 1) % n) + 1]};
            double point[2];
            int32_t kind = -1, sub = 0;
            {
                StatusKeeper keep;
                if (m_a6bcc3(edge, side, point, &kind, &sub) != 0) continue;
            }
            // Any contact is remembered, even if no part survives, because the final count tells a
            // mere touch from no contact.
            if (kind >= 0) touching = true;
            if (kind == 1 || kind == 2) {
                crossings.insert(crossings.end(), {point[0], point[1]});
            } else if (kind == 0) {
                double common[4];
                int32_t code = 0;
                m_a6bpro(edge, side, common, &code);
                if (code == 2) crossings.insert(crossings.end(), {common[0], common[1], common[2], common[3]});
            }
        }
        // With no cut the whole edge lies on one side of the clip, so its midpoint speaks for all
        // of it.
        if (crossings.empty()) {
            const double mid[2] = {(edge[0] + edge[2]) / 2, (edge[1] + edge[3]) / 2};
            if (classOf(mid, cp, n, grown) == 1) continue;
            if (!write(edge, edge + 2)) return *count = w, kv::fail(1);
            continue;
        }
        const int32_t k = static_cast<int32_t>(crossings.size() / 2);
        // The walk below pairs neighbouring cuts, so they must be in order along the edge; they
        // were collected in the order of the clip's sides.
        if (k > 1) m_a6sort(edge, crossings.data(), k);
        const double* previous = edge;
        // k cuts give k + 1 parts, the last ending at the edge's end. An edge from x = 0 to 10 cut
        // at 2 and 6 gives 0-2, 2-6 and 6-10, tested at 1, 4 and 8. Repeated cuts give parts of no
        // length, which are skipped.
        for (int32_t c = 0; c <= k; ++c) {
            const double* next = c < k ? crossings.data() + 2 * c : edge + 2;
            const double part[4] = {previous[0], previous[1], next[0], next[1]};
            const double* from = previous;
            previous = next;
            if (from[0] == next[0] && from[1] == next[1]) continue;
            const double mid[2] = {(part[0] + part[2]) / 2, (part[1] + part[3]) / 2};
            int32_t r = classOf(mid, cp, n, grown);
            const double dx = part[2] - part[0], dy = part[3] - part[1];
            // The midpoint of a very short part is within about eps of its ends, so it can read as
            // on the boundary though the part runs inside or outside. It is classified again with
            // a tolerance of a tenth of the part's longer extent: with eps 0.01, a part 0.02 long
            // along x is retried at 0.002. The guard ends with the block, so later edges are
            // tested at the usual tolerance.
            if (r == 2 && dx * dx + dy * dy <= 5 * e * e) {
                ToleranceGuard keep;
                m_a6z7es(0.1 * std::sqrt(std::max(dx * dx, dy * dy)));
                r = classOf(mid, cp, n, grown);
            }
            if (r == 1) continue;
            if (r == 2 && !alongBackAndForth(part, backAndForth, cp, n)) continue;
            if (!write(part, part + 2)) return *count = w, kv::fail(1);
        }
    }
    *count = w == 0 && touching ? 2 : w;
    return 0;
}

// Divides the plain polygon along the segments and adds a row for each loop that is not
// degenerate. With less than one whole segment the face itself is added undivided. Pieces added
// before a failure stay in the list.
extern "C" KV_EXPORT int32_t avAddPieces(const double* face, const double* plain, const double* context,
                                         avPieceList* list, const double** table, const double* segments,
                                         int32_t segmentDoubles)
{
    if (segmentDoubles < 4) {
        if (growPieceTable(list, table, int64_t{list->pieceCount} + 1, kColumns2D) != 0) return kv::fail(20);
        append(list, table, face, plain, context);
        return 0;
    }
    const double e = eps();
    const int32_t n = valuesOf(plain) / 2;
    const int32_t s = segmentDoubles / 2;
    std::vector<double> out;
    std::vector<int32_t> sizes;
    try {
        out.resize(kOutputStep);
        sizes.resize(kSizeStep);
    } catch (const std::bad_alloc&) {
        return kv::fail(20);
    }
    int32_t loops = 0;
    for (;;) {
        // Status 1 is taken as too little room: both buffers grow and the division is run again
        // from the start. Any other failure ends the call with its own status.
        const int32_t st = m_a6ldv4(plain + 2, n, segments, s, out.data(), static_cast<int32_t>(out.size()),
                                    sizes.data(), static_cast<int32_t>(sizes.size()), &loops);
        if (st == 0) break;
        if (st != 1) return kv::fail(st);
        try {
            out.resize(out.size() + kOutputStep);
            sizes.resize(sizes.size() + kSizeStep);
        } catch (const std::bad_alloc&) {
            return kv::fail(20);
        }
    }
    // Room for every loop is made before the first append; slivers dropped below only leave rows
    // unused.
    if (growPieceTable(list, table, int64_t{list->pieceCount} + loops, kColumns2D) != 0) return kv::fail(20);
    const bool plainSource = kv::db::lowInt(face + 1) == 10008;
    int64_t at = 0;
    for (int32_t l = 0; l < loops; ++l) {
        int32_t k = sizes[size_t(l)];
        const double* loop = out.data() + 2 * at;
        // Advances by the stored size, before a closing copy is taken off k; otherwise the next
        // loop would be read one point early.
        at += k;
        if (k > 1 && std::fabs(loop[0] - loop[2 * k - 2]) <= e && std::fabs(loop[1] - loop[2 * k - 1]) <= e) --k;
        double area = 0;
        for (int32_t i = 0; i < k; ++i) {
            const double* a = loop + 2 * i;
            const double* b = loop + 2 * ((i + 1) % k);
            // Sums to twice the signed area; the sign is dropped below, so either direction of
            // travel will do. A square of side 2 at the origin gives 0 + 4 + 4 + 0 = 8, hence area
            // 4.
            area += a[0] * b[1] - a[1] * b[0];
        }
        if (k < 3 || std::fabs(area) / 2 < e * e) continue;
        // Two leading words and two doubles a point; the header counts the words after itself.
        // Four points take 10 words with a count of 9.
        double* piece = newPieceRecord(list, 2 * int64_t{k} + 2);
        if (!piece) return kv::fail(8);
        piece[0] = kv::db::makeHeader(kv::db::to2DCode(EC::FaceNoNormal), 2 * k + 1);
        piece[1] = kv::db::intPair(10008, 2 * k);
        std::copy(loop, loop + 2 * k, piece + 2);
        const double* record = piece;
        // A face whose point list is not of the plain kind needs a second record that takes its
        // vertex attributes over to the new points. The row then holds that record beside the
        // plain piece.
        if (!plainSource) {
            const int64_t words = 4 * int64_t{k} + 2;
            double* full = newPieceRecord(list, words);
            if (!full) return kv::fail(20);
            int32_t written = 0;
            bool carried = false;
            {
                StatusKeeper keep;
                carried = a8VertexAttr2D(face, piece, 2 * k + 2, full, static_cast<int32_t>(words), &written) == 0;
            }
            if (!carried || written < 1) return kv::fail(9);
            record = full;
        }
        append(list, table, record, piece, context);
    }
    return 0;
}

// Tests one interior point of the polygon against the faces: 1 when it is inside a face, 0 when it
// is outside all of them, -2 when that cannot be decided. One point stands for the whole polygon,
// so a polygon crossing a face's outline is not detected.
extern "C" KV_EXPORT int32_t avPolyInFaces(const double* polygon, const avFaceSet* other, const double* const* plains,
                                           double* const* boxes, int32_t* result)
{
    const double e = eps();
    int32_t n = valuesOf(polygon) / 2;
    const double* p = polygon + 2;
    if (n > 1 && p[0] == p[2 * n - 2] && p[1] == p[2 * n - 1]) --n;
    if (n < 3) return kv::fail(2);
    // A point on a face's outline decides nothing, so up to five different interior points are
    // tried.
    for (const double ratio : {0.5, 0.6, 0.4, 0.7, 0.3}) {
        double q[3] = {0, 0, 0};
        {
            StatusKeeper keep;
            if (m_a6lgip(p, n, ratio, q) != 0) {
                *result = -2;
                return 0;
            }
        }
        bool onEdge = false;
        // A face that holds the point inside settles the result at once, even if the point was on
        // the outline of a face tested before it.
        for (int32_t i = other->faceCount - 1; i >= 0; --i) {
            const double* b = boxes[i];
            if (q[0] + e < b[0] || q[0] - e > b[2] || q[1] + e < b[1] || q[1] - e > b[3]) continue;
            const int32_t r = classOf(q, plains[i] + 2, valuesOf(plains[i]) / 2, b);
            if (r == 1) continue;
            if (r == -1) {
                *result = 1;
                return 0;
            }
            onEdge = true;
        }
        if (!onEdge) {
            *result = 0;
            return 0;
        }
    }
    *result = -2;
    return 0;
}
