// What encloses an edited element and how it follows the edit.
#include "transform/context.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "db/transform.h"
#include "drawgen/api.h"
#include "graphics/agoptions.h"
#include "graphics/curves.h"
#include "graphics/expand.h"
#include "graphics/faces.h"
#include "graphics/paths.h"
#include "graphics/picking.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "shape/edits.h"
#include "solid/kinds.h"
#include "transform/change.h"
#include "words.h"

using namespace kv::transform;

namespace {

// Lower bound for lengths before they are divided by, and for the 2D turn angle in bqhswp; frameX
// there uses its square, 0.000001.
constexpr double kTolerance = 0.001;
// Words of the work buffer in bqGetZVec, passed as well to agExpand as its limit.
constexpr int32_t kExpansion = 300000;

struct V3 {
    double x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(double k, V3 a) { return {k * a.x, k * a.y, k * a.z}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double norm(V3 a) { return std::sqrt(dot(a, a)); }
// With two axes z reads as 0, so the same vector code serves flat and spatial elements.
V3 read(const double* w, int32_t axes) { return {w[0], w[1], axes == 3 ? w[2] : 0.0}; }
// With two axes w[2] stays untouched, because in a packed 2D element that word already belongs to
// the next value.
void write(double* w, V3 v, int32_t axes)
{
    w[0] = v.x, w[1] = v.y;
    if (axes == 3) w[2] = v.z;
}
// v turned by angle about the unit axis n.
V3 turned(V3 v, V3 n, double angle)
{
    // Rodrigues' formula, right-handed; n must have length 1. The x axis turned by 90 degrees
    // about z gives c = 0, s = 1 and cross(z, x) = y.
    const double c = std::cos(angle), s = std::sin(angle);
    return c * v + s * cross(n, v) + ((1 - c) * dot(n, v)) * n;
}
// The rows (3x3, then translation; p' = p·M + T) of the turn about the line
// through p0 along the unit axis n.
void turnRows(V3 p0, V3 n, double angle, double* rows)
{
    // Points are row vectors here, so the rows of the matrix are the images of the three unit
    // axes.
    const V3 ex = turned({1, 0, 0}, n, angle), ey = turned({0, 1, 0}, n, angle), ez = turned({0, 0, 1}, n, angle);
    const double m[9] = {ex.x, ex.y, ex.z, ey.x, ey.y, ey.z, ez.x, ez.y, ez.z};
    std::memcpy(rows, m, sizeof m);
    // Chosen so that p0 maps to itself. For p0 = (1,0,0) and 90 degrees about z, ex is (0,1,0) and
    // t is (1,-1,0), which brings p0 back to (1,0,0).
    const V3 t = p0 - (p0.x * ex + p0.y * ey + p0.z * ez);
    rows[9] = t.x, rows[10] = t.y, rows[11] = t.z;
}
// A stored code above 10000 marks two coordinates per point: 11 gives 3 axes, 10011 gives 2.
int32_t axesOf(const double* e) { return lowInt(e) > 10000 ? 2 : 3; }
// The high half of a header counts the words after it, so the header itself is added.
int32_t wordsOf(const double* e) { return highInt(e) + 1; }

// Kind 107 is left out on purpose of the listing: bqhctx and bqhswp treat it apart, since its path
// comes first.
bool isSweep(int32_t code)
{
    switch (code) {
    case 28:
    case 30:
    case 32:
    case 34:
    case 36:
    case 37:
    case 40:
    case 41:
    case 125:
    case 126:
    case 127: return true;
    default: return false;
    }
}

// The newest option 18 is put back on every path.
class Option18 {
public:
    // Saving in the constructor and restoring in the destructor covers the several returns bqhmen
    // has after it sets the option to 2.
    Option18() { agGetIntOption(18, &saved_); }
    ~Option18() { agSetIntOption(18, saved_); }

private:
    int32_t saved_ = 0;
};

// The vertices of a face record: its stride and the word of its first
// value; false when it is no face that fits its words.
bool faceVertices(const double* f, int32_t* stride, int32_t* values)
{
    const int32_t n = highInt(f);
    if (n < 1) return false;
    int32_t dim = 0;
    *stride = 3;
    // Without a stride from a8StrideOf, each vertex is taken to be just its coordinates.
    if (a8StrideOf(lowInt(f + 1), &dim, stride) != 0) *stride = axesOf(f);
    *values = highInt(f + 1);
    // The count n includes the word at f[1], hence the + 1: four vertices of stride 3 make 12
    // values and need n of at least 13.
    return *values >= 0 && *values + 1 <= n && *stride > 0;
}

// The area vector of the face's vertices (Newell).
V3 areaVector(const double* f, int32_t stride, int32_t values, int32_t axes)
{
    // Half the cross products of neighbouring vertices are summed, the modulo closing the loop.
    // The result points along the normal and its length is the area: the unit square (0,0), (1,0),
    // (1,1), (0,1) adds 0, 0.5, 0.5 and 0 to give (0,0,1).
    V3 a;
    const int32_t points = values / stride;
    for (int32_t i = 0; i < points; ++i) {
        const V3 p = read(f + 2 + i * stride, axes), q = read(f + 2 + ((i + 1) % points) * stride, axes);
        a = a + 0.5 * cross(p, q);
    }
    return a;
}

}  // namespace

extern "C" {

// Searches bqClassTable backwards from the element's row, first for a hatching, then level by
// level for enclosing curves, sweeps and faces. Returns 0 when at least one was found. The table
// must describe the same stream, since its word positions are used to read headers.
int32_t bqhctx(const double* stream, int32_t wordIndex, int32_t* entry, BqContext* c)
{
    const BqClassTable& t = bqClassTable;
    *c = BqContext{0, 0, 0, 0, -1, -1, -1, -1};
    const int32_t i = rowAt(t, wordIndex);
    // Written before the checks, so the caller has the row even when the call fails.
    if (entry != nullptr) *entry = i;
    if (stream == nullptr || i < 0 || std::abs(t.levels[i]) <= 1) return kv::fail(1);
    // The nearest hatching before the element that encloses it.
    for (int32_t j = i - 1; j >= 0; --j) {
        // The first 130 or 136 met going backwards decides; the search stops there whether or not
        // it reaches the element.
        const int32_t code = bareCode(t.kinds[j]);
        if (code != 130 && code != 136) continue;
        // Compares with the hatching's last word: one at word 10 with count 20 ends at word 30, so
        // an element at 30 is inside and one at 31 is not.
        if (static_cast<int64_t>(t.words[j]) + highInt(stream + t.words[j]) >= wordIndex)
            c->inHatch = 1, c->hatchEntry = j;
        break;
    }
    int32_t below = i;
    // Each turn climbs one level: the nearest earlier row whose level has the magnitude depth is
    // taken as the parent of the row found before.
    for (int32_t depth = std::abs(t.levels[i]) - 1; depth >= 1; --depth) {
        int32_t a = below - 1;
        while (a >= 0 && std::abs(t.levels[a]) != depth) --a;
        if (a < 0) break;
        below = a;
        const int32_t code = bareCode(t.kinds[a]);
        // A curve does not end the climb, because it may itself be the path of a sweep or the
        // outline of a face. With nested curves the innermost one is kept.
        if (code == 22 || code == 23) {
            if (c->curveEntry < 0) c->inCurve = code == 22 ? 1 : 2, c->curveEntry = a;
            continue;
        }
        // The row straight after a sweep is its profile, so that row does not count as path; for
        // 107 the path comes first, so there the same row is the one that counts. This matches the
        // offsets in bqhswp.
        if ((isSweep(code) && a + 1 != i) || (code == 107 && a + 1 == i)) c->inSweep = 1, c->sweepEntry = a;
        const int32_t own = lowInt(stream + wordIndex);
        // Elements of kinds 10, 12 and 124 get no face context, so bqhcont does not recheck the
        // face for them.
        if ((code == 25 || code == 26 || code == 65) && own != 10 && own != 12 && own != 124)
            c->inFace = 1, c->faceEntry = a;
        // Whatever encloses the element other than a curve ends the climb, so a sweep and a face
        // are not both reported.
        break;
    }
    if (c->inCurve || c->inSweep || c->inFace || c->inHatch) return 0;
    return kv::fail(1);
}

// Takes the first control point of each four-point segment, then the last point of the last one.
// With d = 3 and s = 2 the knots are read at words 3, 15 and 24. The capacity counts doubles, not
// knots.
int32_t bqhbzkn(const double* e, int32_t words, double* knots, int32_t capacity, int32_t* count)
{
    if (e == nullptr || words <= 0 || words < 3) return kv::fail(1);
    const int32_t d = axesOf(e), s = lowInt(e + 2);
    // The products are formed in 64 bits, so a huge segment count in the stream cannot wrap around
    // and pass the test.
    if (s < 1 || (int64_t{s} + 1) * d > capacity || 3 + int64_t{4} * s * d > words) return kv::fail(1);
    for (int32_t j = 0; j < s; ++j) std::memcpy(knots + j * d, e + 3 + 4 * j * d, sizeof(double) * size_t(d));
    std::memcpy(knots + s * d, e + 3 + (4 * s - 1) * d, sizeof(double) * size_t(d));
    *count = s + 1;
    return 0;
}

// Moves the start (which = 1) or the end of a curve to point, in place. The element keeps its word
// count, as its neighbours in the stream must stay where they are.
void bqhfkl2(double* e, int32_t which, const double* point)
{
    kv::WorkLevel level("bqhfkl2");
    const int32_t code = bareCode(lowInt(e)), n = highInt(e), d = axesOf(e);
    switch (code) {
    case 5:
    case 6:
    case 7: {
        // Kind 7 holds two vectors per vertex; the first is replaced and the second stays.
        const int32_t stride = code == 7 ? 2 * d : d;
        if (n < 2 * stride) return;
        // With d = 3 and n = 12, the last vertex starts at word 10 for kinds 5 and 6, and at word
        // 7 for kind 7.
        double* p = e + (which == 1 ? 1 : n - stride + 1);
        p[0] = point[0], p[1] = point[1];
        if (d == 3) p[2] = point[2];
        return;
    }
    case 11: {
        // A refusal by either arc rule does not fail the edit, so the status is put back
        // afterwards.
        const int32_t saved = azerr;
        // Until the drawing generation rebuilds the arc (or when it cannot),
        // the shape rule moves its end.
        if (kv::drawgen::api().bhArcMoveEnd(which, e, point) != 0) bqArcMoveEnd(which, e, point);
        azerr = saved;
        return;
    }
    case 16: {
        double *knots = nullptr, *out = nullptr;
        int32_t count = 0, written = 0;
        // The knots of a curve cannot need more words than the curve itself; the rebuilt curve
        // gets 100 spare words so that a larger result can be seen and turned down.
        if (m_adgwbd(n + 1, &knots) != 0 || m_adgwbd(n + 101, &out) != 0) return;
        if (bqhbzkn(e, n + 1, knots, n + 1, &count) != 0) return;
        double* k = knots + (which == 1 ? 0 : (count - 1) * d);
        k[0] = point[0], k[1] = point[1];
        if (d == 3) k[2] = point[2];
        const int32_t saved = azerr;
        // A rebuilt curve of another size keeps the old shape.
        if (amcOpenSpline(d, knots, count, out, n + 101, &written) == 0 && written == n + 1)
            std::memcpy(e, out, sizeof(double) * size_t(n + 1));
        azerr = saved;
        return;
    }
    case 22: {
        // The first member for the start, the last for the end.
        double* member = e + 1;
        // Walks from header to header and stops at the end of the list or at a negative count,
        // keeping the last member reached.
        if (which == 2)
            for (double* m = e + 1; m < e + n + 1 && highInt(m) >= 0; m += wordsOf(m)) member = m;
        // An empty list has no member to move. The recursion also handles a member that is itself
        // a list.
        if (n >= 1) bqhfkl2(member, which, point);
        return;
    }
    default: return;
    }
}

// Makes a sweep follow its path's new start direction. Most kinds get their profile turned about
// the old start point; kind 107 gets the vector behind its path carried over instead. Nothing is
// written until both versions pass the size checks.
int32_t bqhswp(const double* before, double* sweep)
{
    const int32_t code = bareCode(lowInt(sweep)), d = axesOf(sweep);
    // The path follows the profile, so a profile of 6 words puts it at word 7. The offset is
    // worked out for both versions, as their profiles may differ in size.
    const int32_t pathBefore = code == 107 ? 1 : wordsOf(before + 1) + 1;
    const int32_t pathAfter = code == 107 ? 1 : wordsOf(sweep + 1) + 1;
    // Profile, path (and the vector after it) must lie inside the sweep.
    auto inside = [&](const double* sw, int32_t path) {
        const int64_t end = int64_t{highInt(sw)} + 1;
        if (highInt(sw) < 1 || highInt(sw + 1) < 0 || wordsOf(sw + 1) + int64_t{1} > end) return false;
        if (path >= end || highInt(sw + path) < 0) return false;
        // For 107 the d words of the vector must fit behind the path as well.
        return path + int64_t{wordsOf(sw + path)} + (code == 107 ? d : 0) <= end;
    };
    if (!inside(before, pathBefore) || !inside(sweep, pathAfter)) return kv::fail(2);
    double p0[3] = {}, d0[3] = {}, p1[3] = {}, d1[3] = {};
    // The results of agrdGetS are not tested. A direction still at its initial zero leads to no
    // turn below, or to failure 3 for kind 107.
    const int32_t saved = azerr;
    agrdGetS(before + pathBefore, wordsOf(before + pathBefore), p0, d0);
    agrdGetS(sweep + pathAfter, wordsOf(sweep + pathAfter), p1, d1);
    azerr = saved;
    const V3 P0 = read(p0, d), D0 = read(d0, d), D1 = read(d1, d);
    if (code == 107) {
        const double* vBefore = before + pathBefore + wordsOf(before + pathBefore);
        double* vAfter = sweep + pathAfter + wordsOf(sweep + pathAfter);
        V3 N{0, 0, 1};
        if (d == 3) {
            kv::WorkLevel level("bqhswp");
            double* x = nullptr;
            int32_t len = 0;
            if (m_adgwbd(10000, &x) != 0 || agExpand(before, wordsOf(before), x, 10000, &len) != 0) return kv::fail(3);
            const double* f = nullptr;
            // Looks at no more than the first two elements of the expansion for a face, whose last
            // three words are then read as the normal.
            for (int32_t at = 0, k = 0; at < len && k < 2 && f == nullptr; at += wordsOf(x + at), ++k)
                if (bareCode(lowInt(x + at)) == 25 || bareCode(lowInt(x + at)) == 26) f = x + at;
            if (f == nullptr || wordsOf(f) < 4) return kv::fail(3);
            N = read(f + wordsOf(f) - 3, 3);
            if (norm(N) < kTolerance) return kv::fail(3);
            N = (1 / norm(N)) * N;
        }
        auto frameX = [&](V3 D, V3* x) {
            // Drops the part of D along N. A path that starts along the normal leaves nothing to
            // build an axis from.
            const V3 in = D - dot(D, N) * N;
            if (norm(in) < kTolerance * kTolerance) return false;
            *x = (1 / norm(in)) * in;
            return true;
        };
        V3 x0, x1;
        if (!frameX(D0, &x0) || !frameX(D1, &x1)) return kv::fail(3);
        const V3 y0 = cross(N, x0), y1 = cross(N, x1), v = read(vBefore, d);
        // The vector keeps its components while the frame changes. With N = z, D0 = x and D1 = y,
        // the old vector (0,2,5) has components 0, 2 and 5, and becomes (-2,0,5).
        const V3 moved = dot(v, x0) * x1 + dot(v, y0) * y1 + dot(v, N) * N;
        write(vAfter, moved, d);
        return 0;
    }
    V3 axis{0, 0, 1};
    double angle = 0;
    if (d == 3) {
        axis = cross(D0, D1);
        // Parallel directions give no axis to turn about, so the profile stays as it is.
        if (norm(axis) < kTolerance) return 0;
        angle = std::atan2(norm(axis), dot(D0, D1));
        axis = (1 / norm(axis)) * axis;
    } else {
        // Signed angle from the old to the new direction, brought into the range from 0 to a full
        // turn: -90 degrees becomes 270.
        angle = std::atan2(D0.x * D1.y - D0.y * D1.x, D0.x * D1.x + D0.y * D1.y);
        if (angle < 0) angle += 2 * M_PI;
        if (angle < kTolerance) return 0;
    }
    double rows[12];
    // P0 is the path's start before the edit; a shift of that start is added later by bqhcont.
    turnRows(P0, axis, angle, rows);
    a7TransformRows(rows, sweep + 1, wordsOf(sweep + 1), sweep + 1);
    return 0;
}

// Builds a frame on the first face of the expanded element: its first vertex, the unit direction
// of its first edge, and its normal. bqhhat compares such frames from before and after an edit.
int32_t bqGetZVec(const double* e, double* origin, double* xAxis, double* normal)
{
    kv::WorkLevel level("bqGetZVec");
    double* x = nullptr;
    int32_t len = 0;
    if (m_adgwbd(kExpansion, &x) != 0) return kv::fail(1);
    const int32_t saved = azerr;
    if (agExpand(e, wordsOf(e), x, kExpansion, &len) != 0) return kv::fail(1);
    azerr = saved;
    const double* f = nullptr;
    for (int32_t at = 0; at < len && f == nullptr;) {
        const int32_t code = bareCode(lowInt(x + at));
        if (highInt(x + at) < 0 || at + highInt(x + at) >= len) break;
        if (code == 25 || code == 26) f = x + at;
        else at += code == 38 ? 1 : wordsOf(x + at);
    }
    int32_t stride = 0, values = 0;
    // Two vertices are the least that give an edge for the x axis.
    if (f == nullptr || !faceVertices(f, &stride, &values) || values < 2 * stride) return kv::fail(2);
    const int32_t d = axesOf(f);
    const V3 o = read(f + 2, d), next = read(f + 2 + stride, d);
    V3 dx = next - o;
    dx = norm(dx) > 0 ? (1 / norm(dx)) * dx : V3{1, 0, 0};
    V3 n{0, 0, 1};
    if (d == 3) {
        // A face without a stored normal takes the normal of its vertices.
        n = bareCode(lowInt(f)) == 25 ? read(f + wordsOf(f) - 3, 3) : areaVector(f, stride, values, 3);
        // A stored normal is passed on at its own length, which may be 0; bqhhat therefore tests
        // the length before it divides.
        if (bareCode(lowInt(f)) != 25 && norm(n) > 0) n = (1 / norm(n)) * n;
    }
    write(origin, o, 3), write(xAxis, dx, 3), write(normal, n, 3);
    return 0;
}

// Checks a face whose outline was edited. If the check passes, the stored normal is renewed and 0
// returned. Otherwise the face is replaced by a polyface where agpchkEntry can make one, and the
// result is nonzero even then, so bqhcont stops there.
int32_t bqhmen(double* stream, int32_t capacity, int32_t* length, int32_t faceWord)
{
    kv::WorkLevel level("bqhmen");
    const Option18 option;
    double* face = stream + faceWord;
    double* x = nullptr;
    int32_t len = 0;
    if (m_adgwbd(capacity, &x) != 0) return kv::fail(1);
    const int32_t saved = azerr;
    if (agExpand(face, wordsOf(face), x, capacity, &len) != 0) return kv::fail(1);
    // Works on the expanded copy; the face in the stream keeps its vertices.
    agFaceWeldVertices(x, len);
    const int32_t check = agchek(x, len);
    azerr = saved;
    if (check == 0 || check == 26) {
        int32_t stride = 0, values = 0;
        // Only a spatial face of kind 25 has its last three words rewritten.
        if (lowInt(face) == 25 && highInt(face) >= 4 && lowInt(x) == 25 && faceVertices(x, &stride, &values)) {
            const V3 a = areaVector(x, stride, values, 3);
            if (norm(a) > 0) write(face + wordsOf(face) - 3, (1 / norm(a)) * a, 3);
        }
        return 0;
    }
    double* polyface = nullptr;
    if (m_adgwbd(capacity, &polyface) != 0 || len + 1 > capacity) return kv::fail(1);
    // Word 0 is left free for the header, which can be written only once the final word count is
    // known.
    std::memcpy(polyface + 1, x, sizeof(double) * size_t(len));
    agSetIntOption(18, 2);
    // Goes in as the word count of the expansion and comes back as that of the result, which the
    // header then takes.
    int32_t faces = len;
    if (agpchkEntry(polyface + 1, capacity - 1, &faces) != 0) {
        azerr = saved;
        return kv::fail(1);
    }
    polyface[0] = makeHeader(lowInt(face) > 10000 ? 10038 : 38, faces);
    bqbchg(stream, capacity, length, faceWord, polyface, faces + 1);
    return kv::fail(1);
}

// Keeps the pattern fixed to its boundary: origin and direction are measured in the old boundary's
// frame and laid out again in the new one.
int32_t bqhhat(const double* before, double* stream, int32_t hatchWord)
{
    kv::WorkLevel level("bqhhat");
    const double* h0 = before + hatchWord;
    double* h1 = stream + hatchWord;
    const int32_t d0 = axesOf(h0), d1 = axesOf(h1);
    // Boundary, origin and direction inside the hatching.
    auto inside = [](const double* h, int32_t d) {
        return highInt(h) >= 2 && highInt(h + 2) >= 0 && 2 + int64_t{wordsOf(h + 2)} + 2 * d <= int64_t{highInt(h)} + 1;
    };
    if (!inside(h0, d0) || !inside(h1, d1)) return kv::fail(1);
    double o0[3], x0[3], n0[3], o1[3], x1[3], n1[3];
    const int32_t saved = azerr;
    if (bqGetZVec(h0 + 2, o0, x0, n0) != 0 || bqGetZVec(h1 + 2, o1, x1, n1) != 0) {
        azerr = saved;
        return kv::fail(1);
    }
    const double* pattern0 = h0 + 2 + wordsOf(h0 + 2);
    double* pattern1 = h1 + 2 + wordsOf(h1 + 2);
    const V3 O0 = read(o0, 3), X0 = read(x0, 3), N0 = read(n0, 3), O1 = read(o1, 3), X1 = read(x1, 3), N1 = read(n1, 3);
    const V3 offset = read(pattern0, d0) - O0, dir = read(pattern0 + d0, d0);
    const V3 Y0 = cross(N0, X0), Y1 = cross(N1, X1);
    double angle = std::atan2(dot(cross(X0, dir), N0), dot(X0, dir));
    if (angle < 0) angle += 2 * M_PI;
    // With both normals along z, X0 = x, X1 = y, an offset of (2,1,0) and O1 = (5,0,0), the new
    // origin is (4,2,0).
    const V3 origin = O1 + dot(offset, X0) * X1 + dot(offset, Y0) * Y1 + dot(offset, N0) * N1;
    // The direction starts from the unit vector X1, so the angle is carried over but the length of
    // the old direction is not.
    const V3 direction = norm(N1) > 0 ? turned(X1, (1 / norm(N1)) * N1, angle) : X1;
    write(pattern1, origin, d1);
    write(pattern1 + d1, direction, d1);
    return 0;
}

// Bit 1 of movedEnds says the start moved, bit 2 the end. Neighbours in a curve are joined up
// first, then the sweep, face or hatching is refitted from the result. An element that nothing
// encloses returns 0 unchanged.
int32_t bqhcont(const double* before, double* stream, int32_t capacity, int32_t* length, int32_t wordIndex,
                const double* displacement, int32_t movedEnds)
{
    const BqClassTable& t = bqClassTable;
    BqContext c;
    int32_t i = -1;
    const int32_t saved = azerr;
    if (bqhctx(stream, wordIndex, &i, &c) != 0) {
        azerr = saved;
        return 0;
    }
    bool turnProfile = true, shiftProfile = (movedEnds & 1) != 0;
    // The path starts with the curve's first member, so an edit to a later one leaves the profile
    // alone, save for the closed case below.
    if (c.inCurve && i != c.curveEntry + 1) turnProfile = shiftProfile = false;
    if (c.inCurve) {
        const int32_t L = std::abs(t.levels[i]);
        const int32_t curveWord = t.words[c.curveEntry];
        const int32_t curveEnd = curveWord + 1 + highInt(stream + curveWord);
        const bool closed = c.inCurve == 2;
        auto member = [&](int32_t from, int32_t step) {
            // Finds the nearest row on the element's own level within the curve, passing over
            // deeper rows; a negative level there counts as no neighbour.
            for (int32_t j = from; j > c.curveEntry && j < t.count && t.words[j] < curveEnd; j += step)
                if (std::abs(t.levels[j]) == L) return t.levels[j] >= 0 ? j : -1;
            return -1;
        };
        const int32_t previous = member(i - 1, -1), next = member(i + 1, 1);
        const double* e = stream + wordIndex;
        double p[3] = {};
        if ((movedEnds & 1) != 0 && aegstn(e, wordsOf(e), p) == 0) {
            int32_t target = previous;
            if (previous < 0 && closed) {
                // The last member, found by walking the member headers.
                int32_t w = curveWord + 1, last = -1;
                while (w < curveEnd && highInt(stream + w) >= 0) last = w, w += wordsOf(stream + w);
                // A lone member is not its own neighbour.
                if (last >= 0 && last != wordIndex) bqhfkl2(stream + last, 2, p);
            } else if (target >= 0) {
                bqhfkl2(stream + t.words[target], 2, p);
            }
        }
        if ((movedEnds & 2) != 0 && aegetn(e, wordsOf(e), p) == 0) {
            if (next >= 0) {
                bqhfkl2(stream + t.words[next], 1, p);
            } else if (closed && curveWord + 1 != wordIndex) {
                bqhfkl2(stream + curveWord + 1, 1, p);
                // The start of the first member has just moved, and with it the start of the path,
                // so the profile must follow after all.
                turnProfile = shiftProfile = true;
            }
        }
        azerr = saved;
    }
    if (c.inSweep) {
        const int32_t sweepWord = t.words[c.sweepEntry];
        if (turnProfile) {
            bqhswp(before + sweepWord, stream + sweepWord);
            azerr = saved;
        }
        // Must come after the turn, which goes about the old start; a profile shifted beforehand
        // would be swung away from the new one.
        if (shiftProfile) {
            double* profile = stream + sweepWord + 1;
            a7Translate(displacement, profile, wordsOf(profile), profile);
        }
        return 0;
    }
    // The face goes before the hatching, whose table position would no longer hold once a replaced
    // face has changed the length of the stream.
    if (c.inFace && bqhmen(stream, capacity, length, t.words[c.faceEntry]) != 0) return kv::fail(1);
    if (c.inHatch && bqhhat(before, stream, t.words[c.hatchEntry]) != 0) return kv::fail(1);
    return 0;
}

}  // extern "C"
