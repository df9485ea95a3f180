// The curve one profile point traces along a jointed sweep path: the
// sweepers of the two sweep families run with a one-point profile, the
// piece routines add a tangent to every swept position, and the output
// step turns the point area into one path piece a path piece.
//
// Invariants
//  - The point is carried from piece to piece (the sweepers move it), so
//    every joint is the sweepers' own mitre.
//  - Point and vector areas are parallel: the same index is the same
//    swept position. A piece that writes no station adds no list entry
//    and gives no output piece.
//  - Areas that fill up are doubled and the whole sweep runs again; the
//    output is never written past its capacity.
#include <cmath>
#include <new>
#include <vector>

#include "engine.h"
#include "graphics/curves.h"
#include "graphics/paths.h"
#include "graphics/pathsweep.h"
#include "hlwad/worklevel.h"

extern "C" {
// Step storage for the Bezier pieces, one variable a sweep family. Each such piece passes it to
// agSetCurveTol again, so it holds no setting from one piece to the next.
KV_EXPORT double agrdsmnavBzStep = 0;
KV_EXPORT double agrdsm1nbvBzStep = 0;
}

namespace kv::engine {
namespace {

// First size of the point and vector areas, in doubles. Six doublings take it to 6400000, which is
// tried before the sweep gives up.
constexpr int32_t kArea = 100000;
constexpr int32_t kMostDoublings = 6;  // 64 times the first size
constexpr int32_t kTessStep = 100000;
constexpr size_t kTessMost = size_t{64} * kTessStep;

void sub3(const double* a, const double* b, double* o) { o[0] = a[0] - b[0], o[1] = a[1] - b[1], o[2] = a[2] - b[2]; }
double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross3(const double* a, const double* b, double* o)
{
    // The products are held in locals first, so o may be the same array as a or b.
    const double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
    o[0] = x, o[1] = y, o[2] = z;
}
// Pieces that only group others: run() steps over their header word alone, which brings their
// members into the list as ordinary pieces.
bool composite(int32_t code) { return code == 22 || code == 23; }
// Header plus counted words, or 0 when the count is negative or runs past end. An empty piece
// gives 1, so 0 is free to mean failure. The sum is 64-bit because at + 1 + n could overflow 32
// bits.
int64_t pieceWords(const double* path, int64_t at, int64_t end)
{
    const int32_t n = countOf(path + at);
    if (n < 0 || at + 1 + int64_t{n} > end) return 0;
    return int64_t{n} + 1;
}

// A curve piece as a point-and-tangent polyline (7 open, 9 closed) with
// its header, grown while the tessellator reports a full area.
int32_t tessellateTan(const double* piece, double* step, std::vector<double>& buf)
{
    const int32_t code = codeOf(piece);
    const double* rec = piece + 1;
    // The fewest words a record of each code must have, tested before the tessellators read it.
    const int32_t least = code == 10 ? 11 : code == 11 ? 14 : code == 12 ? 15 : code == 13 ? 18 : 2;
    if (countOf(piece) < least) return 5;
    // The area grows by a fixed step, not by doubling, and each try starts again from a zeroed
    // buffer.
    for (size_t size = kTessStep;; size += kTessStep) {
        try {
            buf.assign(size, 0.0);
        } catch (const std::bad_alloc&) {
            return 10;
        }
        // Word 0 is kept back for the header, which is written below once the count is known.
        const int32_t room = static_cast<int32_t>(size - 1);
        int32_t got = 0, s = 0, outCode = 7;
        switch (code) {
            case 10: s = agArc3ToPointsTanCopy(rec, buf.data() + 1, room, &got), outCode = 9; break;
            case 11: s = agArc3ToPointsTan(rec, buf.data() + 1, room, &got); break;
            case 12: s = agodv3vCopy(rec, buf.data() + 1, room, &got), outCode = 9; break;
            case 13: s = agodv3v(rec, buf.data() + 1, room, &got); break;
            case 16: case 17: {
                // Codes 16 and 17 need a step that is not null; the other codes never touch it.
                // This call must precede the record, which copies *step by value.
                agSetCurveTol(piece[1], step);
                const double record[3] = {1.0, 1.0, *step};
                s = agBezToPointsTan(buf.data(), static_cast<int32_t>(size), &got, piece, record);
                if (s == 0) {
                    // This routine is given the buffer from word 0, so got already includes the
                    // header and none is added.
                    buf.resize(size_t(got));
                    return 0;
                }
                break;
            }
            default: return 3;
        }
        if (s == 0) {
            buf[0] = header(outCode, got);
            buf.resize(size_t(got) + 1);
            return 0;
        }
        // Status 1 means a full area and leads to a larger try; other failures go straight back.
        if (s != 1) return s;
        if (size + kTessStep > kTessMost) return 10;
    }
}

// Line pieces: the direction of every segment record, twice.
void segmentDirections(const double* points, double* vectors, int32_t from, int32_t to)
{
    // Each segment is stored as start and end, six doubles, and both ends get end minus start, not
    // normalised: (0, 0, 0) to (10, 0, 0) gives (10, 0, 0) twice.
    for (int32_t k = from; k + 6 <= to; k += 6) {
        double d[3];
        sub3(points + k + 3, points + k, d);
        for (int c = 0; c < 3; ++c) vectors[k + c] = vectors[k + 3 + c] = d[c];
    }
}

// Point-and-tangent pieces: the piece's own vectors, one a swept position.
void storedVectors(const double* piece, double* vectors, int32_t from, int32_t to)
{
    // A record is a point and then its tangent, so six words of the piece yield three of the
    // vector area. The bound on to stops the copy when the sweeper wrote fewer positions than the
    // piece has.
    const int32_t n = countOf(piece) / 6;
    for (int32_t j = 0; j < n && from + 3 * j + 3 <= to; ++j)
        for (int c = 0; c < 3; ++c) vectors[from + 3 * j + c] = piece[1 + 6 * j + 3 + c];
}

}  // namespace
}  // namespace kv::engine

using namespace kv::engine;

// One parameter list for the whole rotating family, so that its routines share a signature and fit
// the TurnRoutine table. The second list adds the axis for the fixed family.
#define KV_TRAJ_ARGS                                                                                        \
    int32_t mode, double *point, const double *piece, double *points, double *vectors, int32_t capacity,   \
        int32_t *used, int32_t *sizes, int32_t *kinds, int32_t listCapacity, int32_t *listCount, double *runDir, \
        double *entryDir
#define KV_TRAJ_ARGS_AXIS                                                                                    \
    int32_t mode, double *point, const double *piece, const double *axis, double *points, double *vectors,  \
        int32_t capacity, int32_t *used, int32_t *sizes, int32_t *kinds, int32_t listCapacity,              \
        int32_t *listCount, double *runDir, double *entryDir

extern "C" KV_EXPORT int32_t agrdsmnavLn(KV_TRAJ_ARGS)
{
    // Taken before the call because the sweeper advances *used; the span from here to the new
    // *used is what this piece wrote, and it gets the vectors.
    const int32_t from = *used;
    // The profile is the single point, three doubles, which the sweeper moves on to the next
    // piece.
    const int32_t s = agsmnavPoly(mode, point, nullptr, 3, piece, points, nullptr, capacity, used, sizes, kinds,
                                  listCapacity, listCount, runDir, entryDir);
    if (s > 0) return s;
    segmentDirections(points, vectors, from, *used);
    return s;
}

extern "C" KV_EXPORT int32_t agrdsmnavVec(KV_TRAJ_ARGS)
{
    const int32_t from = *used;
    const int32_t s = agsmnavTan(mode, point, nullptr, 3, piece, points, nullptr, capacity, used, sizes, kinds,
                                 listCapacity, listCount, runDir, entryDir);
    if (s > 0) return s;
    storedVectors(piece, vectors, from, *used);
    return s;
}

// Arcs are swept directly here, without a polyline. The fixed family tessellates the same codes
// instead.
extern "C" KV_EXPORT int32_t agrdsmnavArc(KV_TRAJ_ARGS)
{
    const int32_t from = *used;
    const int32_t s = agsmnavArc(mode, point, nullptr, 3, piece, points, nullptr, capacity, used, sizes, kinds,
                                 listCapacity, listCount, runDir, entryDir);
    if (s > 0) return s;
    const bool circle = codeOf(piece) == 10;
    // A circle record has no end point, so its centre, radius and normal sit three words earlier
    // than in an arc record.
    const double* centre = piece + 1 + (circle ? 3 : 6);
    const double r = piece[1 + (circle ? 6 : 9)];
    const double* n = piece + 1 + (circle ? 7 : 10);
    for (int32_t k = from; k + 3 <= *used; k += 3) {
        double d[3];
        sub3(points + k, centre, d);
        // The tangent is n x (P - centre) / r, so it grows with the distance from the centre: with
        // n = (0, 0, 1), r = 10 and P at (20, 0, 0) from the centre it is (0, 2, 0). A negative r
        // reverses it.
        cross3(n, d, vectors + k);
        for (int c = 0; c < 3; ++c) vectors[k + c] /= r;
    }
    return s;
}

extern "C" KV_EXPORT int32_t agsmnavElaTwin2(KV_TRAJ_ARGS)
{
    kv::WorkLevel level("agsmnavEla");
    const int32_t code = codeOf(piece);
    if (code != 12 && code != 13) return kv::fail(3);
    std::vector<double> buf;
    // A null step is enough because the code test above keeps 16 and 17 out.
    if (const int32_t s = tessellateTan(piece, nullptr, buf)) return kv::fail(s);
    const int32_t before = *listCount;
    const int32_t s = agrdsmnavVec(mode, point, buf.data(), points, vectors, capacity, used, sizes, kinds,
                                   listCapacity, listCount, runDir, entryDir);
    if (s > 0) return s;
    // The sweep ran on a polyline, so the new list entry is given the piece's own code back.
    // Without a new entry the last one belongs to an earlier piece and must be left alone.
    if (*listCount > before) kinds[*listCount - 1] = code;
    return s;
}

extern "C" KV_EXPORT int32_t agrdsmnavBz(KV_TRAJ_ARGS)
{
    kv::WorkLevel level("agrdsmnavBz");
    std::vector<double> buf;
    // Unlike its neighbour above, this routine neither tests the code itself nor relabels the list
    // entry.
    if (const int32_t s = tessellateTan(piece, &agrdsmnavBzStep, buf)) return kv::fail(s);
    return agrdsmnavVec(mode, point, buf.data(), points, vectors, capacity, used, sizes, kinds, listCapacity,
                        listCount, runDir, entryDir);
}

extern "C" KV_EXPORT int32_t agrdsm1nbvLn(KV_TRAJ_ARGS_AXIS)
{
    // As in the rotating family, the start of this piece's span must be saved before the sweeper
    // moves *used.
    const int32_t from = *used;
    const int32_t s = agsmnbvPoly(mode, point, nullptr, 3, piece, axis, points, nullptr, capacity, used, sizes,
                                  kinds, listCapacity, listCount, runDir, entryDir);
    if (s > 0) return s;
    segmentDirections(points, vectors, from, *used);
    return s;
}

extern "C" KV_EXPORT int32_t agrdsm1nbvVec(KV_TRAJ_ARGS_AXIS)
{
    const int32_t from = *used;
    const int32_t s = agsmnbvTan(mode, point, nullptr, 3, piece, axis, points, nullptr, capacity, used, sizes,
                                 kinds, listCapacity, listCount, runDir, entryDir);
    if (s > 0) return s;
    // The tangents come from the path piece itself, so any component along the axis is already in
    // them. The output step therefore adds heights to points alone.
    storedVectors(piece, vectors, from, *used);
    return s;
}

namespace {

// Common body of the three curve routines below. They differ in the codes they admit, the name of
// the work level and the step, which may be null for codes 10 to 13.
int32_t fixedCurve(const char* name, double* step, KV_TRAJ_ARGS_AXIS)
{
    kv::WorkLevel level(name);
    std::vector<double> buf;
    if (const int32_t s = tessellateTan(piece, step, buf)) return kv::fail(s);
    return agrdsm1nbvVec(mode, point, buf.data(), axis, points, vectors, capacity, used, sizes, kinds,
                         listCapacity, listCount, runDir, entryDir);
}

}  // namespace

extern "C" KV_EXPORT int32_t agrdsm1nbvArc(KV_TRAJ_ARGS_AXIS)
{
    if (codeOf(piece) != 10 && codeOf(piece) != 11) return kv::fail(3);
    return fixedCurve("agrdsm1nbvArc", nullptr, mode, point, piece, axis, points, vectors, capacity, used, sizes,
                      kinds, listCapacity, listCount, runDir, entryDir);
}

extern "C" KV_EXPORT int32_t agrdsm1nbvEla(KV_TRAJ_ARGS_AXIS)
{
    if (codeOf(piece) != 12 && codeOf(piece) != 13) return kv::fail(3);
    return fixedCurve("agrdsm1nbvEla", nullptr, mode, point, piece, axis, points, vectors, capacity, used, sizes,
                      kinds, listCapacity, listCount, runDir, entryDir);
}

// The one fixed-axis curve routine that must pass a step, since tessellateTan reads it for these
// codes.
extern "C" KV_EXPORT int32_t agrdsm1nbvBz(KV_TRAJ_ARGS_AXIS)
{
    if (codeOf(piece) != 16 && codeOf(piece) != 17) return kv::fail(3);
    return fixedCurve("agrdsm1nbvBz", &agrdsm1nbvBzStep, mode, point, piece, axis, points, vectors, capacity, used,
                      sizes, kinds, listCapacity, listCount, runDir, entryDir);
}

namespace {

using TurnRoutine = int32_t (*)(KV_TRAJ_ARGS);
using FixedRoutine = int32_t (*)(KV_TRAJ_ARGS_AXIS);

// A null result makes once() end the sweep with status 3. A code added here also needs an entry in
// fixedRoutine and outCode.
TurnRoutine turnRoutine(int32_t code)
{
    switch (code) {
        case 5: case 6: case 8: return agrdsmnavLn;
        case 7: case 9: return agrdsmnavVec;
        case 10: case 11: return agrdsmnavArc;
        case 12: case 13: return agsmnavElaTwin2;
        case 16: case 17: return agrdsmnavBz;
        default: return nullptr;
    }
}

FixedRoutine fixedRoutine(int32_t code)
{
    switch (code) {
        case 5: case 6: case 8: return agrdsm1nbvLn;
        case 7: case 9: return agrdsm1nbvVec;
        case 10: case 11: return agrdsm1nbvArc;
        case 12: case 13: return agrdsm1nbvEla;
        case 16: case 17: return agrdsm1nbvBz;
        default: return nullptr;
    }
}

// One path piece, with at the index of its header. size is set again on each pass, because a
// repeated sweep must not keep old values.
struct Piece {
    int64_t at;
    int32_t code;
    int32_t size;  // doubles in the point area; -1 no station written
};

// One sweep: areas, lists and the per-piece sizes, for either family.
struct Sweep {
    // path and axis are borrowed, so they must outlive the sweep.
    const double* path;
    int32_t words;
    const double* axis;  // null: rotating
    std::vector<double> points, vectors;
    std::vector<int32_t> sizes, kinds;
    std::vector<Piece> pieces;
    int32_t used = 0, listCount = 0;

    // Splits the path once, then sweeps it with larger areas until it fits. An empty path ends
    // with status 0 and nothing swept.
    int32_t run(const double* point)
    {
        pieces.clear();
        for (int64_t at = 0; at < words;) {
            const int32_t code = codeOf(path + at);
            if (composite(code)) {
                ++at;
                continue;
            }
            const int64_t n = pieceWords(path, at, words);
            if (n == 0) return 5;
            pieces.push_back({at, code, -1});
            at += n;
        }
        // Room for one list entry a piece, with 100 to spare. Only the areas grow on a retry.
        const size_t listCap = pieces.size() + 100;
        size_t area = kArea;
        for (int32_t doubling = 0;; ++doubling) {
            try {
                points.assign(area, 0.0);
                vectors.assign(area, 0.0);
                sizes.assign(listCap, 0);
                kinds.assign(listCap, 0);
            } catch (const std::bad_alloc&) {
                return 10;
            }
            const int32_t s = once(point, static_cast<int32_t>(area), static_cast<int32_t>(listCap));
            // Status 1 alone asks for another pass; success and other failures both leave here.
            if (s != 1) return s;
            if (doubling >= kMostDoublings) return 10;
            area *= 2;
        }
    }

    int32_t once(const double* point, int32_t area, int32_t listCap)
    {
        // A copy, because the sweepers move the point; the next pass has to start from the
        // original one.
        double p[3] = {point[0], point[1], point[2]};
        // These two directions carry state from piece to piece, so they are cleared for each pass
        // and not for each piece.
        double runDir[3] = {0, 0, 0}, entryDir[3] = {0, 0, 0};
        used = 0, listCount = 0;
        for (Piece& pc : pieces) {
            const int32_t before = listCount;
            const double* e = path + pc.at;
            int32_t s = 0;
            if (axis) {
                const FixedRoutine f = fixedRoutine(pc.code);
                if (!f) return 3;
                s = f(0, p, e, axis, points.data(), vectors.data(), area, &used, sizes.data(), kinds.data(), listCap,
                      &listCount, runDir, entryDir);
            } else {
                const TurnRoutine f = turnRoutine(pc.code);
                if (!f) return 3;
                s = f(0, p, e, points.data(), vectors.data(), area, &used, sizes.data(), kinds.data(), listCap,
                      &listCount, runDir, entryDir);
            }
            // Any status but 0 stops the pass here, negative ones included, whereas the closing
            // pass below fails on positive ones alone.
            if (s != 0) return s;
            // The newest list entry gives the doubles this piece added. If the list did not grow,
            // -1 keeps writeOut from taking an earlier piece's size.
            pc.size = listCount > before ? sizes[size_t(listCount - 1)] : -1;
        }
        if (used == 0) return 0;
        double S[3], sd[3], E[3], ed[3];
        int32_t closed = 0;
        if (const int32_t s = agrdGetSE(path, words, S, sd, E, ed, &closed)) return s;
        // An open path is finished here. On a closed one the closing pass gets p as the sweep left
        // it, at the end of the path.
        if (!closed) return 0;
        // The closing pass writes vectors only through the piece routines'
        // areas it does not know: the joint at the start keeps its tangents.
        const int32_t s = axis ? agsmnbClose(p, 3, path, words, axis, points.data(), nullptr, area, &used,
                                             sizes.data(), kinds.data(), listCap, &listCount, runDir, entryDir)
                               : agsmnavClose(p, 3, path, words, points.data(), nullptr, area, &used, sizes.data(),
                                              kinds.data(), listCap, &listCount, runDir, entryDir);
        return s > 0 ? s : 0;
    }
};

// The output kind for each path code: a single segment becomes an open polyline, and curves become
// point-and-tangent records, 7 open or 9 closed. 0 means there is no output form.
int32_t outCode(int32_t code)
{
    switch (code) {
        case 5: case 6: return 6;
        case 8: return 8;
        case 7: case 11: case 13: case 16: return 7;
        case 9: case 10: case 12: case 17: return 9;
        default: return 0;
    }
}

// The output step; q null for the rotating sweep, else the unit axis and
// S the path's start (heights (P - S).q added to the swept positions).
int32_t writeOut(const Sweep& sw, const double* q, const double* S, double* out, int32_t capacity, int32_t* written)
{
    // o counts words written and off walks both areas in step. They are 64-bit so that the
    // capacity sums cannot overflow.
    int64_t o = 0, off = 0;
    const auto height = [&](const double* P) {
        double d[3];
        sub3(P, S, d);
        return dot3(d, q);
    };
    std::vector<double> tess;
    for (const Piece& pc : sw.pieces) {
        // off stays put as well, since a piece without a station took no room in the areas.
        if (pc.size < 0) continue;
        const int32_t L = pc.size;
        const double* e = sw.path + pc.at;
        const double* P = sw.points.data() + off;
        const double* V = sw.vectors.data() + off;
        const int32_t code = outCode(pc.code);
        if (code == 0) return 3;
        if (code == 6 || code == 8) {
            // Six doubles a segment, so L = 18 is three segments: four points, a count of 12 and
            // 13 words with the header.
            const int32_t segs = L / 6;
            if (segs < 1) return 3;
            const int32_t count = 3 * segs + 3;
            if (o + 1 + count > capacity) return 1;
            const int32_t m = countOf(e) / 3;
            // Heights are looked up by vertex number, so the swept segments must match the path's
            // vertices one to one. The rotating sweep reads no heights and skips the test.
            if (q && m != segs + 1) return 3;
            out[o++] = header(code, count);
            for (int32_t k = 0; k <= segs; ++k) {
                // A joint is taken once, as the start of the segment after it; the end point of
                // the last segment completes the line. The vectors of line pieces are not written.
                const double* src = k < segs ? P + 6 * k : P + 6 * (segs - 1) + 3;
                const double h = q ? height(e + 1 + 3 * k) : 0;
                for (int c = 0; c < 3; ++c) out[o++] = src[c] + (q ? h * q[c] : 0);
            }
        } else {
            const int32_t n = L / 3;
            // L doubles of points and L of tangents are interleaved, six words a position.
            const int64_t count = 2 * int64_t{L};
            if (o + 1 + count > capacity) return 1;
            const double* heights = nullptr;
            int32_t stride = 6;
            if (q) {
                // These pieces hold their own points, six words apart, and can serve as the
                // heights directly.
                if (pc.code == 7 || pc.code == 9) {
                    heights = e + 1;
                    if (countOf(e) / 6 != n) return 3;
                } else {
                    // The sweep did not keep its polyline, so the curve is tessellated again. The
                    // local step leaves the exported one alone, and a different number of points
                    // than were swept is refused.
                    double step = 0;
                    if (const int32_t s = tessellateTan(e, &step, tess)) return s;
                    if (countOf(tess.data()) / 6 != n) return 3;
                    heights = tess.data() + 1;
                }
            }
            out[o++] = header(pc.code == 7 || pc.code == 9 ? pc.code : code, static_cast<int32_t>(count));
            for (int32_t k = 0; k < n; ++k) {
                const double h = q ? height(heights + stride * k) : 0;
                for (int c = 0; c < 3; ++c) out[o++] = P[3 * k + c] + (q ? h * q[c] : 0);
                for (int c = 0; c < 3; ++c) out[o++] = V[3 * k + c];
            }
        }
        // Reached for written pieces only, so off stays at the start of the next piece's
        // positions.
        off += L;
    }
    *written = static_cast<int32_t>(o);
    return 0;
}

}  // namespace

extern "C" KV_EXPORT int32_t agrdsmjjunspv(const double* point, const double* path, int32_t pathWords, double* out,
                                           int32_t capacity, int32_t* written)
{
    *written = 0;
    if (pathWords < 0 || capacity < 0) return kv::fail(2);
    kv::WorkLevel level("agrdsmjjunspv");
    Sweep sw{path, pathWords, nullptr, {}, {}, {}, {}, {}};
    if (const int32_t s = sw.run(point)) return kv::fail(s);
    int32_t w = 0;
    // The length goes to a local first, so *written stays 0 on failure even though out may already
    // hold the earlier pieces.
    if (const int32_t s = writeOut(sw, nullptr, nullptr, out, capacity, &w)) return kv::fail(s);
    *written = w;
    return 0;
}

extern "C" KV_EXPORT int32_t agrdsm1junspv0(const double* point, const double* axis, const double* path,
                                            int32_t pathWords, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    if (pathWords < 0 || capacity < 0) return kv::fail(2);
    const double l = std::sqrt(dot3(axis, axis));
    // Written as a negation so that a NaN length is refused along with zero.
    if (!(l > 0)) return kv::fail(9);
    // The output step uses q twice, in the dot product and again as the direction, so an axis left
    // at length 2 would make the heights four times too large.
    const double q[3] = {axis[0] / l, axis[1] / l, axis[2] / l};
    kv::WorkLevel level("agrdsm1junspv0");
    Sweep sw{path, pathWords, q, {}, {}, {}, {}, {}};
    if (const int32_t s = sw.run(point)) return kv::fail(s);
    double S[3] = {0, 0, 0}, sd[3], E[3], ed[3];
    int32_t closed = 0;
    // A path without pieces has no start to ask for; S then stays zero and is not read.
    if (!sw.pieces.empty())
        if (const int32_t s = agrdGetSE(path, pathWords, S, sd, E, ed, &closed)) return kv::fail(s);
    int32_t w = 0;
    // Heights count from the path's start: with q = (0, 0, 1), S at z = 5 and a path vertex at z =
    // 12, the swept position is raised by 7.
    if (const int32_t s = writeOut(sw, q, S, out, capacity, &w)) return kv::fail(s);
    *written = w;
    return 0;
}
