// In-place edits of stored coordinates: moving a system's origin with its
// subtree, scaling size values, and moving or transforming curve pieces and
// system frames where they are stored.
//
// Invariants
//  - Frames of coordinate-system figures are stored relative to the slot's
//    work frame (data words 7-30: origin, X, Y and Z axis); moving a system
//    moves every system below it by the same offset in that frame.
//  - The subtree walk delivers each system below its start once, even when a
//    damaged database links systems in a cycle; its stack grows as needed.
//  - The curve-piece edits write nothing unless every piece was read and
//    transformed.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "db/coordedit.h"
#include "db/coordsys.h"
#include "db/kindtables.h"
#include "db/stream.h"
#include "hlwa6/pointgroup.h"
#include "hlwaz/status.h"
#include "layoutwalk.h"
#include "records_internal.h"

namespace kv::db {
namespace {

constexpr int32_t kOriginWord = 7;
constexpr int32_t kFrameWords = 24;
// A piece is 12 doubles, which fill 24 data words; the stride of 26 leaves two words between
// pieces that the edits neither read nor write.
constexpr int32_t kPieceWords = 24, kPieceStride = 26, kMaxPieces = 100;

// Keeps an unfinished walk between batch calls. An entry's cursor marks where the listing of that
// system's children resumes, and seen holds the start and each system already delivered.
struct SubtreeWalk {
    struct Entry {
        int32_t id, cursor;
        bool started;
    };
    int32_t start = 0;
    std::vector<Entry> stack;
    std::unordered_set<int32_t> seen;
};
// There is one walk for all callers, so two subtrees cannot be read in alternation: asking for
// another system discards the unfinished walk.
SubtreeWalk gWalk;

int32_t workSystem()
{
    int32_t w = 0;
    a7GetWorkFrame(&w);
    // Without a work frame, system 1 stands in for it.
    return w != 0 ? w : 1;
}

// Adds d times sign to the stored origin; the axes stay as they are, and a record whose origin
// cannot be read is left alone.
void shiftOrigin(int32_t system, const double* d, double sign)
{
    double o[3];
    if (!readDoubles(system, kOriginWord, 3, o)) return;
    for (int i = 0; i < 3; ++i) o[i] += sign * d[i];
    writeDoubles(system, kOriginWord, 3, o);
}

// Every system below `system`, in batches of 100.
template <class Each>
void eachBelow(int32_t system, Each&& each)
{
    // The start system itself is not delivered, so callers treat it separately. The callback must
    // not start a walk of its own, because that would replace the shared state this loop resumes
    // from.
    int32_t ids[100];
    int32_t count = 0, more = 1;
    while (more == 1) {
        a7CoordSubtreeBatch(system, ids, 100, &count, &more);
        for (int32_t i = 0; i < count; ++i) each(ids[i]);
    }
}

// p' = x row1 + y row2 + z row3 (+ t for a point), as the kernel's pieces.
void apply(const double* m, const double* p, bool point, double* out)
{
    // The input is copied first, so out may be the same array as p.
    const double x = p[0], y = p[1], z = p[2];
    // With unit rows and t = (10, 0, 0), the point (1, 2, 3) becomes (11, 2, 3), while the
    // direction (1, 2, 3) is unchanged because t is left out.
    for (int c = 0; c < 3; ++c) out[c] = x * m[c] + y * m[3 + c] + z * m[6 + c] + (point ? m[9 + c] : 0);
}

// The frame of a coordinate-system record moved or transformed in place.
int32_t frameOp(int32_t mode, int32_t system, const double* vector, const double* matrix, int32_t record)
{
    double f[12];
    if (!readDoubles(record, kOriginWord, 12, f)) return 1;
    const int32_t w = workSystem();
    if (mode == 1) {
        double v[3];
        // The vector is given in the caller's system but the origin is stored in the work frame,
        // so it is converted as a direction. A move changes the origin only, not the axes.
        a7NormalsBetween(system, vector, 1, w, v);
        for (int i = 0; i < 3; ++i) f[i] += v[i];
    } else {
        double local[12], moved[12];
        // The matrix applies in the caller's system, so the frame is taken there, transformed and
        // brought back. The origin travels as a point and the three axes as directions, which
        // keeps translations out of the axes.
        a7PointsBetween(w, f, 1, system, local);
        a7NormalsBetween(w, f + 3, 3, system, local + 3);
        apply(matrix, local, true, moved);
        for (int a = 1; a < 4; ++a) apply(matrix, local + 3 * a, false, moved + 3 * a);
        a7PointsBetween(system, moved, 1, w, f);
        a7NormalsBetween(system, moved + 3, 3, w, f + 3);
    }
    writeDoubles(record, kOriginWord, 12, f);
    return 0;
}

// Mode 1 moves by vector and any other mode applies matrix; the unused pointer is null. Status 1
// means an unsuitable or unreadable record, 2 too many pieces and 3 a failed transformation.
int32_t curvePiecesOp(int32_t mode, int32_t system, const double* vector, const double* matrix, int32_t record)
{
    if (!isFigureRecord(record)) return kv::fail(1);
    int32_t cls[3] = {};
    int32_t got = 0;
    m_a4gcn(record, 12, 3, cls, &got);
    if (got < 3) return kv::fail(1);
    const int32_t slot = a7CodeIndex(cls[1]);
    const ElementKindTables& t = *a7KindTables();
    // Slots and real numbers count from 1, hence the - 1 in each table index; slot 0 means that
    // the code is not in the tables.
    if (slot == 0 || t.realRange[slot - 1][0] <= 0) return kv::fail(1);
    const int32_t firstReal = t.realRange[slot - 1][0];
    const int32_t start = t.realPosition[firstReal - 1];
    FigureSchemaMode schema;
    // A coordinate system stores a frame, not curve pieces, so it branches off before the piece
    // layout is assumed.
    if (t.realType[firstReal - 1] == 3 && kindOf(cls[1]) == EC::CoordSystem) {
        const int32_t r = frameOp(mode, system, vector, matrix, record);
        return r ? kv::fail(r) : 0;
    }
    const int32_t own = soleRelated(record, 1, true);
    if (own <= 0) return kv::fail(1);
    const int32_t size = m_a4gdsz(record);
    std::vector<double> pieces;
    std::vector<int32_t> at;
    for (int32_t p = start; p >= 1 && p <= size; p += kPieceStride) {
        // Tested before reading, so exactly 100 pieces are accepted and a 101st ends the call with
        // nothing written.
        if (static_cast<int32_t>(at.size()) == kMaxPieces) return kv::fail(2);
        std::array<double, 12> piece{};
        if (!readDoubles(record, p, 12, piece.data())) return kv::fail(1);
        pieces.insert(pieces.end(), piece.begin(), piece.end());
        at.push_back(p);
    }
    const int32_t n = static_cast<int32_t>(at.size());
    // The constant terms are the pieces' points.
    auto convertConstants = [&](int32_t from, int32_t to) {
        for (int32_t k = 0; k < n; ++k) {
            double* c = pieces.data() + 12 * k;
            // Each coordinate has four coefficients with the constant first, so the constants of
            // x, y and z are at 0, 4 and 8.
            double pt[3] = {c[0], c[4], c[8]};
            a7PointsBetween(from, pt, 1, to, pt);
            c[0] = pt[0];
            c[4] = pt[1];
            c[8] = pt[2];
        }
    };
    // The vector or matrix is given in system, so the points are brought there first and returned
    // to the record's own system before storing.
    if (system != own) convertConstants(own, system);
    if (mode == 1) {
        // For the second piece (k = 1) this changes entries 12, 16 and 20; adding to the constants
        // shifts the curve without changing its shape.
        for (int32_t k = 0; k < n; ++k)
            for (int i = 0; i < 3; ++i) pieces[static_cast<size_t>(12 * k + 4 * i)] += vector[i];
    } else {
        std::vector<double> src(pieces), dst(pieces.size() + 2);
        src.resize(pieces.size() + 2);
        if (m_a6strd(matrix, n, src.data(), dst.data()) != 0) return kv::fail(3);
        std::copy(dst.begin(), dst.begin() + static_cast<std::ptrdiff_t>(pieces.size()), pieces.begin());
    }
    if (system != own) convertConstants(system, own);
    // The first write to the record comes after the last step that can return an error.
    for (int32_t k = 0; k < n; ++k) writeDoubles(record, at[static_cast<size_t>(k)], 12, pieces.data() + 12 * k);
    return 0;
}

// The data word of a dimension line's arrow word, 0 for other kinds.
int32_t arrowWord(int32_t code)
{
    const bool flat = is2DCode(code);
    switch (kindOf(code)) {
    case EC::LinearDim: case EC::AngularDim: return flat ? 23 : 35;
    case EC::DiameterDim: case EC::RadiusDim: return flat ? 21 : 33;
    default: return 0;
    }
}

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

void a7CoordSubtreeBatch(int32_t system, int32_t* ids, int32_t capacity, int32_t* count, int32_t* more)
{
    SubtreeWalk& w = gWalk;
    // An empty stack means that no walk is open, so the call starts one. Repeating the call with
    // the same system continues an open walk.
    if (system != w.start || w.stack.empty()) {
        w = SubtreeWalk{};
        w.start = system;
        w.stack.push_back({system, 0, false});
        w.seen.insert(system);
    }
    FigureSchemaMode schema;
    int32_t n = 0;
    while (n < capacity && !w.stack.empty()) {
        const size_t i = w.stack.size() - 1;
        SubtreeWalk::Entry& e = w.stack[i];
        int32_t got = 0;
        std::vector<int32_t> listed(static_cast<size_t>(capacity - n));
        // At most as many children are requested as ids still has room for, so n cannot pass
        // capacity. The cursor is updated in the stack entry, which lets a long list continue in a
        // later pass or batch.
        m_a4sf(e.id, 2, listed.data(), capacity - n, &got, &e.cursor);
        e.started = true;
        // A finished system must leave the stack before its children are pushed, while it is still
        // the top entry. One with children left stays below them and is resumed once they are
        // done.
        if (e.cursor == 0 || got == 0) {
            w.stack[i] = w.stack.back();
            w.stack.pop_back();
        }
        for (int32_t k = 0; k < got; ++k) {
            const int32_t child = listed[static_cast<size_t>(k)];
            // A child that was already delivered, or the start itself, is neither listed nor
            // entered again; this is what ends the walk on a cycle.
            if (!w.seen.insert(child).second) continue;
            ids[n++] = child;
            if (m_a4sfn(child, 2) > 0) w.stack.push_back({child, 0, false});
        }
    }
    *count = n;
    // The last batch can be empty, when the remaining entries led only to systems already seen, so
    // callers have to go by count as well as more.
    if (w.stack.empty()) {
        *more = 0;
        w = SubtreeWalk{};
    } else {
        *more = 1;
    }
}

void a7MoveCoordOrigin(int32_t system, int32_t pointSystem, const double* point)
{
    if (!isSystemFigure(system)) return;
    int32_t w = 0;
    a7GetWorkFrame(&w);
    // Stored origins have meaning only relative to a work frame, so if there is none, one is
    // adopted from the system before the point is converted.
    if (w == 0) a7AdoptWorkFrame(system, &w);
    double p[3], old[3], d[3];
    a7PointsBetween(pointSystem, point, 1, w, p);
    // The old origin is needed for the offset, so an unreadable one ends the call before anything
    // is written.
    if (!readDoubles(system, kOriginWord, 3, old)) return;
    writeDoubles(system, kOriginWord, 3, p);
    for (int i = 0; i < 3; ++i) d[i] = p[i] - old[i];
    int32_t flag = 0;
    double plane[12] = {};
    a7GetWorkFrameMatrix(&flag, w, plane);
    // The walk does not deliver its start, so the case where the system is itself the work frame
    // is set here.
    bool movedW = system == w, movedPlane = false;
    eachBelow(system, [&](int32_t id) {
        shiftOrigin(id, d, 1);
        if (id == w) movedW = true;
        if (flag != 0 && id == flag) movedPlane = true;
    });
    if (movedPlane)
        for (int i = 0; i < 3; ++i) plane[i] += d[i];
    // Everything is stored relative to w, so w has to stay at zero, and its move appears as the
    // opposite move of the records related to it. With d = (5, 0, 0), a system below gets +5 and
    // then -5 and keeps its numbers, while one outside the subtree ends at -5.
    if (movedW && isSystemFigure(w)) {
        const double zero[3] = {0, 0, 0};
        writeDoubles(w, kOriginWord, 3, zero);
        FigureSchemaMode schema;
        for (const int32_t id : relatedRecords(w, 4))
            if (id != w) shiftOrigin(id, d, -1);
        if (flag != 0)
            for (int i = 0; i < 3; ++i) plane[i] -= d[i];
    }
    if (flag != 0 && (movedPlane || movedW)) a7SetWorkFrame(flag, w, plane);
    // Transforms derived from the old origins no longer hold, so this comes after the last frame
    // has been written.
    a7DropFrameTransforms(0, 0);
}

// Scales the size values found by walking the layout of the record's kind, then the value packed
// into a dimension line's arrow word. Records of an unknown kind are left alone.
void a7ScaleRecordSizes(int32_t record, double factor)
{
    if (!isFigureRecord(record)) return;
    const int32_t code = m_a4gci2(record);
    const int32_t slot = a7CodeIndex(code);
    if (slot == 0) return;
    const int32_t size = m_a4gdsz(record);
    LayoutPositionWalk walk(*a7KindTables(), slot);
    LayoutStep step{};
    while (walk.next(step)) {
        if (step.position < 1 || step.position > size) break;
        // Type 17 is a float held in a single data word. Its bit pattern is copied into an
        // integer, since passing the float itself would convert it to a whole number.
        if (step.type == 17) {
            const float v = m_a4gdr(record, step.position);
            const float scaled = static_cast<float>(v * factor);
            int32_t bits;
            std::memcpy(&bits, &scaled, 4);
            m_a4pd(record, step.position, bits);
        } else if (step.type == 18 && step.position + 1 <= size) {
            double v;
            if (readDoubles(record, step.position, 1, &v)) {
                v *= sizeFactor(code, factor);
                writeDoubles(record, step.position, 1, &v);
            }
        }
    }
    const int32_t arrow = arrowWord(code);
    if (arrow == 0 || arrow > size) return;
    const uint32_t word = static_cast<uint32_t>(m_a4gd(record, arrow));
    // Only the upper 16 bits are scaled, and here they are zero, so there is nothing to do.
    if (word <= 65535u) return;
    const double mark = std::trunc(static_cast<double>(word >> 16) * factor);
    // The result is cut to a whole number and held to 16 bits so that it cannot spill into the
    // lower half. For 0x000A0003 and factor 2.5, 10 becomes 25 and the word 0x00190003.
    const uint32_t upper = static_cast<uint32_t>(std::clamp(mark, 0.0, 65535.0));
    m_a4pd(record, arrow, static_cast<int32_t>(upper << 16 | (word & 0xFFFFu)));
}

void a7ScaleSizes(int32_t record, double factor) { a7ScaleRecordSizes(record, factor); }

int32_t a7MoveCurvePieces(int32_t system, const double* vector, int32_t record)
{
    return curvePiecesOp(1, system, vector, nullptr, record);
}
int32_t a7TransformCurvePieces(int32_t system, const double* matrix, int32_t record)
{
    return curvePiecesOp(2, system, nullptr, matrix, record);
}
// Shares the curve-piece path, which itself recognises a coordinate-system record and moves its
// frame, so both entry points accept either sort of record.
int32_t a7FrameRecMove(int32_t system, const double* vector, int32_t record)
{
    return a7MoveCurvePieces(system, vector, record);
}
int32_t a7FrameRecMatrix(int32_t system, const double* matrix, int32_t record)
{
    return a7TransformCurvePieces(system, matrix, record);
}

KV_END_C
