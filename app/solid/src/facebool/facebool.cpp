// Booleans and division of planar faces through the kernel's loop
// Booleans and region division.
//
// Invariants
//  - The kernel receives counter-clockwise loops; loops are reversed in
//    work copies, never in the caller's records.
//  - Every exit closes the routine's own work level.
//  - Status 1 speaks only of the caller's output: a work array the kernel
//    finds short is grown, never reported.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "../common/solid_internal.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/cut.h"
#include "hlwa6/loopbool.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/transform.h"
#include "hlwad/worklevel.h"
#include "solid/facebool.h"

namespace kv::solid {
namespace {

constexpr int32_t kFace2 = 10026, kLoop2 = 10008, kFace3 = 25;

// The 2D loop of a 10026 face: its points and their number; false when the
// face is no 10026 holding a 10008 loop as its first member.
bool loopOf2DFace(const double* face, const double** points, int32_t* n)
{
    if (codeAt(face) != kFace2 || countAt(face) < 1 || codeAt(face + 1) != kLoop2) return false;
    const int32_t c = countAt(face + 1);
    if (!countedFits(1, c, 1, countAt(face))) return false;
    *points = face + 2;
    *n = c / 2;
    return true;
}

// A 3D face's vertices: the points (stride 3 or 6 doubles), their number and
// the normal after the values; false when the record cannot hold them.
struct Face3 {
    const double* values = nullptr;
    int32_t stride = 3;
    int32_t n = 0;
    const double* normal = nullptr;
};
bool readFace3(const double* h, int64_t words, Face3& f)
{
    if (words < 2 || countAt(h) < 1 || !countedFits(1, countAt(h), 1, words)) return false;
    const double* vb = h + 1;
    const int32_t values = countAt(vb);
    if (!countedFits(1 + 3, values, 1, countAt(h))) return false;
    f.stride = kindOf(codeAt(vb)) == 9 ? 6 : 3;
    f.values = vb + 1;
    f.n = values / f.stride;
    f.normal = vb + 1 + values;
    return true;
}

// The points of a 3D face in the frame's 2D coordinates.
void flatten(const double* frame, const Face3& f, double* out)
{
    if (f.stride == 3) {
        m_a6tr32(frame, f.values, f.n, out);
        return;
    }
    for (int32_t i = 0; i < f.n; ++i) m_a6tr32(frame, f.values + 6 * i, 1, out + 2 * i);
}

// A 3D face of the pieces' m points (2D, in the frame) with the normal:
// code 25, vertex format 8. 1 when its 3m + 5 words do not fit.
int32_t writeFace3(const double* frame, const double* pts2, int32_t m, const double* normal, double* out,
                   int32_t capacity, int64_t& w)
{
    const int64_t need = 3 * int64_t(m) + 5;
    if (w + need > capacity) return kv::fail(1);
    double* o = out + w;
    o[0] = header(kFace3, 3 * m + 4);
    o[1] = header(8, 3 * m);
    m_a6tri23(frame, pts2, m, o + 2);
    std::memcpy(o + 2 + 3 * m, normal, 3 * sizeof(double));
    w += need;
    return 0;
}

// Squared distance of point p from segment ab (2D).
double pointSegment2(const double* p, const double* a, const double* b)
{
    const double d[2] = {b[0] - a[0], b[1] - a[1]}, w[2] = {p[0] - a[0], p[1] - a[1]};
    const double len2 = d[0] * d[0] + d[1] * d[1];
    double t = len2 > 0 ? (w[0] * d[0] + w[1] * d[1]) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double e[2] = {w[0] - t * d[0], w[1] - t * d[1]};
    return e[0] * e[0] + e[1] * e[1];
}

// Whether segments ab and cd (2D) cross or come within eps of each other.
bool segmentsMeet(const double* a, const double* b, const double* c, const double* d, double eps)
{
    auto side = [](const double* p, const double* q, const double* r) {
        const double v = (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
        return (v > 0) - (v < 0);
    };
    if (side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0) return true;
    const double e2 = eps * eps;
    return pointSegment2(a, c, d) <= e2 || pointSegment2(b, c, d) <= e2 || pointSegment2(c, a, b) <= e2 ||
           pointSegment2(d, a, b) <= e2;
}

// Pairs of segments compared at most before the dividing segments are
// handed over as they are.
constexpr int64_t kMaxTreeTests = 50'000'000;

// Keeps, in order, the dividing segments (count of 4 doubles) of the groups
// that can bound a piece of the face (region, n points): a group of
// segments that meet each other that meets an edge of the face, or that
// holds a closed path (its segments meet in at least as many pairs as they
// are). Any other group is a tree apart from the face's boundary: it
// divides nothing, and the kernel's tracer walks round it as a loop whose
// area is rounding noise, then finds no point inside that "face". Returns
// the segments kept.
int64_t dropFreeTrees(const double* region, int32_t n, double* segs, int64_t count, double eps)
{
    if (count == 0 || count * (count + n) > kMaxTreeTests) return count;
    std::vector<int64_t> group(size_t(count), 0), pairs(size_t(count), 0), members(size_t(count), 0);
    std::vector<char> onFace(size_t(count), 0);
    std::iota(group.begin(), group.end(), 0);
    auto root = [&](int64_t i) {
        while (group[size_t(i)] != i) i = group[size_t(i)] = group[size_t(group[size_t(i)])];
        return i;
    };
    for (int64_t i = 0; i < count; ++i) {
        const double* s = segs + 4 * i;
        for (int32_t k = 0; k < n && !onFace[size_t(i)]; ++k)
            onFace[size_t(i)] = segmentsMeet(s, s + 2, region + 2 * k, region + 2 * ((k + 1) % n), eps);
        for (int64_t j = i + 1; j < count; ++j) {
            if (!segmentsMeet(s, s + 2, segs + 4 * j, segs + 4 * j + 2, eps)) continue;
            ++pairs[size_t(i)];
            group[size_t(root(i))] = root(j);
        }
    }
    std::vector<char> keep(size_t(count), 0);
    for (int64_t i = 0; i < count; ++i) {
        const size_t r = size_t(root(i));
        ++members[r];
        if (onFace[size_t(i)]) keep[r] = 1;
        if (i != int64_t(r)) pairs[r] += pairs[size_t(i)];
    }
    for (int64_t r = 0; r < count; ++r)
        if (root(r) == r && pairs[size_t(r)] >= members[size_t(r)]) keep[size_t(r)] = 1;
    int64_t kept = 0;
    for (int64_t i = 0; i < count; ++i) {
        if (!keep[size_t(root(i))]) continue;
        if (kept != i) std::memmove(segs + 4 * kept, segs + 4 * i, 4 * sizeof(double));
        ++kept;
    }
    return kept;
}

// Two loop sets as the kernel's Booleans take them.
struct LoopSets {
    const double* const* loops[2];
    const int32_t* counts[2];
    int32_t n[2];
};

// The kernel's Boolean of two loop sets into a work array taken here:
// m_a6llop0 when state is given, else m_a6llop, whose 2 for a difference
// of sets lying apart is a result. The kernel writes the kept faces of the
// whole arrangement before it chains and bridges them, which can take far
// more than the result: where loops cross many times, O(n^2) words. So the
// array starts at firstRoom doubles and grows while the kernel reports it
// full, or fails to chain or bridge in it, up to a bound on the
// arrangement's faces; the kernel's 1 never reaches the caller, whose own
// output is another matter. The kernel's status (0, or 2 as above); 10 no
// work memory; or another failure of the kernel.
int32_t runLoopBoolean(int32_t operation, const LoopSets& s, int64_t firstRoom, double** result, int32_t* words,
                       int32_t* state)
{
    int64_t points = 0;
    for (int k = 0; k < 2; ++k)
        for (int32_t i = 0; i < s.n[k]; ++i) points += std::max(s.counts[k][i], 0);
    // Every crossing of two edges (two points where edges overlap) splits
    // both; each arrangement edge bounds at most two kept faces, 2 words a
    // point, a header a face; the chaining needs twice the faces' words.
    constexpr int64_t kMax = INT32_MAX / 2;
    const int64_t edges = points > 20000 ? kMax : points + 4 * points * points;
    const int64_t bound = std::min<int64_t>(2 * (5 * edges + 64), kMax);
    int32_t last = 0;  // the status of the last run, whose array was too small
    for (int64_t room = std::max<int64_t>(firstRoom, 64);; room = std::min(4 * room, bound)) {
        if (room > kMax || takeDoubles(room, result)) return last == 0 || last == 1 ? 10 : last;
        *words = 0;
        auto out = reinterpret_cast<uint64_t*>(*result);
        const auto cap = static_cast<int32_t>(room);
        const int32_t st = quiet([&] {
            return state ? m_a6llop0(operation, s.loops[0], s.counts[0], s.n[0], s.loops[1], s.counts[1], s.n[1], out,
                                     cap, words, state)
                         : m_a6llop(operation, s.loops[0], s.counts[0], s.n[0], s.loops[1], s.counts[1], s.n[1], out,
                                    cap, words);
        });
        if (st == 0 || (!state && operation == 2 && st == 2)) return st;
        const bool roomShort = st == 1 || st == 5 || st == 14;
        if (!roomShort || room >= bound) return st == 1 ? 10 : st;
        last = st;
        m_adfwb(static_cast<int32_t>(2 * room));  // the array, the last take
    }
}

}  // namespace
}  // namespace kv::solid

using namespace kv::solid;

extern "C" KV_EXPORT int32_t a8llopc(int32_t operation, const double* face1, const double* face2, double* out,
                                     int32_t capacity, int32_t* written, int32_t* kernelState)
{
    *written = 0;
    *kernelState = 0;
    kv::WorkLevel level("a8llopc");
    const double* loop[2] = {};
    int32_t n[2] = {};
    if (!loopOf2DFace(face1, &loop[0], &n[0]) || !loopOf2DFace(face2, &loop[1], &n[1])) return kv::fail(2);
    for (int k = 0; k < 2; ++k) {
        if (!saneCoordinates(loop[k], 2 * int64_t(n[k]))) return kv::fail(2);
        double area = 0;
        quiet([&] { return m_a6par(loop[k], n[k], &area); });
        if (area < 0) {
            double* copy = nullptr;
            if (takeDoubles(2 * int64_t(n[k]), &copy)) return kv::fail(10);
            m_a6rvrs(loop[k], 2 * n[k], 2, copy);
            loop[k] = copy;
        }
    }
    double* result = nullptr;
    int32_t resultWords = 0, state = 0;
    const LoopSets sets{{&loop[0], &loop[1]}, {&n[0], &n[1]}, {1, 1}};
    if (const int32_t st = runLoopBoolean(operation, sets, 6 * (int64_t(n[0]) + n[1]), &result, &resultWords, &state);
        st != 0)
        return kv::fail(st);
    *kernelState = state;
    if (state != 0) return 0;
    int64_t w = 0;
    for (int64_t pos = 0; pos < resultWords; pos += recordWords(result + pos)) {
        const int32_t c = countAt(result + pos);
        if (w + c + 2 > capacity) return kv::fail(1);
        out[w] = header(kFace2, c + 1);
        std::memcpy(out + w + 1, result + pos, (size_t(c) + 1) * sizeof(double));
        w += c + 2;
    }
    *written = static_cast<int32_t>(w);
    return 0;
}

extern "C" KV_EXPORT int32_t a8llopcAll(const double* faces, int32_t words, double* out, int32_t capacity,
                                        int32_t* written)
{
    *written = 0;
    kv::WorkLevel level("a8llopcAll");
    std::vector<const double*> loops;
    std::vector<int32_t> counts;
    for (int64_t pos = 0; pos < words; pos += recordWords(faces + pos)) {
        if (!fits(faces, words, pos)) return kv::fail(2);
        const double* points = nullptr;
        int32_t n = 0;
        if (!loopOf2DFace(faces + pos, &points, &n) || !saneCoordinates(points, 2 * int64_t(n))) return kv::fail(2);
        double area = 0;
        quiet([&] { return m_a6par(points, n, &area); });
        if (area < 0) {
            double* copy = nullptr;
            if (takeDoubles(2 * int64_t(n), &copy)) return kv::fail(10);
            m_a6rvrs(points, 2 * n, 2, copy);
            points = copy;
        }
        loops.push_back(points);
        counts.push_back(n);
    }
    if (loops.empty()) return 0;
    int64_t points = 0;
    for (const int32_t n : counts) points += n;
    double* result = nullptr;
    int32_t resultWords = 0;
    // The first loop against all the others: the kernel unites a set of
    // loops that overlap one another as one.
    const LoopSets sets{{loops.data(), loops.data() + 1},
                        {counts.data(), counts.data() + 1},
                        {1, static_cast<int32_t>(loops.size()) - 1}};
    // The arrangement of many overlapping loops keeps several times their
    // words before it is chained: room for that from the start, as every
    // retry runs the whole Boolean again.
    if (const int32_t st = runLoopBoolean(1, sets, 16 * points + 1024, &result, &resultWords, nullptr); st != 0)
        return kv::fail(st);
    int64_t w = 0;
    for (int64_t pos = 0; pos < resultWords; pos += recordWords(result + pos)) {
        const int32_t c = countAt(result + pos);
        if (w + c + 2 > capacity) return kv::fail(1);
        out[w] = header(kFace2, c + 1);
        std::memcpy(out + w + 1, result + pos, (size_t(c) + 1) * sizeof(double));
        w += c + 2;
    }
    *written = static_cast<int32_t>(w);
    return 0;
}

extern "C" KV_EXPORT int32_t a8llop(int32_t operation, const double* face, const double* faces, int32_t words,
                                    double* out, int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("a8llop");
    Face3 first;
    if (!readFace3(face, recordWords(face), first) || first.n < 3) return kv::fail(2);
    // The frame from the first face's points, copied out of format 9.
    double* firstPts = nullptr;
    if (takeDoubles(3 * int64_t(first.n), &firstPts)) return kv::fail(10);
    for (int32_t i = 0; i < first.n; ++i) std::memcpy(firstPts + 3 * i, first.values + first.stride * i, 24);
    double frame[12];
    if (quiet([&] { return m_a6tmlz(firstPts, first.n, first.normal, frame); }) != 0) return kv::fail(2);
    double* loop1 = nullptr;
    if (takeDoubles(2 * int64_t(first.n), &loop1)) return kv::fail(10);
    m_a6tr32(frame, firstPts, first.n, loop1);

    if (words <= 0) {
        if (operation == 3) {
            *written = 0;
            return 0;
        }
        const int64_t fw = recordWords(face);
        if (fw > capacity) return kv::fail(1);
        std::memcpy(out, face, size_t(fw) * sizeof(double));
        *written = static_cast<int32_t>(fw);
        return 0;
    }
    int32_t count = 0;
    for (int64_t pos = 0; pos < words; pos += recordWords(faces + pos)) {
        if (!fits(faces, words, pos)) return kv::fail(2);
        ++count;
    }
    double* flat = nullptr;
    const double** loops = nullptr;
    int32_t* counts = nullptr;
    if (takeDoubles(words, &flat) || takeAddresses(count, &loops) || takeInts(count, &counts)) return kv::fail(10);
    int64_t used = 0;
    int32_t k = 0;
    for (int64_t pos = 0; pos < words; pos += recordWords(faces + pos), ++k) {
        Face3 f;
        if (!readFace3(faces + pos, words - pos, f)) return kv::fail(2);
        double* p = flat + used;
        flatten(frame, f, p);
        double area = 0;
        quiet([&] { return m_a6par(p, f.n, &area); });
        if (area < 0) m_a6rvrs(p, 2 * f.n, 2, p);
        loops[k] = p;
        counts[k] = f.n;
        used += 2 * int64_t(f.n);
    }
    if (!saneCoordinates(loop1, 2 * int64_t(first.n)) || !saneCoordinates(flat, used)) return kv::fail(2);
    double* result = nullptr;
    const double* l1 = loop1;
    int32_t resultWords = 0;
    const LoopSets sets{{&l1, loops}, {&first.n, counts}, {1, count}};
    const int32_t st = runLoopBoolean(operation, sets, capacity, &result, &resultWords, nullptr);
    if (st != 0 && !(operation == 2 && st == 2)) return kv::fail(st);
    int64_t w = 0;
    for (int64_t pos = 0; pos < resultWords; pos += recordWords(result + pos)) {
        const int32_t m = countAt(result + pos) / 2;
        if (writeFace3(frame, result + pos + 1, m, frame + 9, out, capacity, w)) return 1;
    }
    *written = static_cast<int32_t>(w);
    return 0;
}

extern "C" KV_EXPORT int32_t a8ldv4(const double* face, const double* stream, int32_t words, double* out,
                                    int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("a8ldv4");
    const double eps = kernelEps();
    const int32_t fc = countAt(face);
    if (fc < 1) return kv::fail(2);
    const int32_t values = countAt(face + 1);
    if (!countedFits(1, values, 1, fc)) return kv::fail(2);
    const double* verts = face + 2;
    const int32_t n = values / 3;
    double normal[3];
    if (codeAt(face) == kFace3) {
        if (!countedFits(4, values, 1, fc)) return kv::fail(2);
        std::memcpy(normal, face + fc - 2, sizeof normal);
    } else if (n < 3 || quiet([&] { return m_a6pnr3(verts, n, normal); }) != 0) {
        return kv::fail(3);
    }
    double frame[12];
    if (quiet([&] { return m_a6tmlz(verts, n, normal, frame); }) != 0) return kv::fail(3);
    double* region = nullptr;
    int32_t* counts = nullptr;
    const int64_t faceMax = int64_t(std::max(words, 0)) + 100;
    double* segs = nullptr;
    if (takeDoubles(2 * int64_t(n), &region) || takeInts(faceMax, &counts) ||
        takeDoubles(2 * faceMax, &segs))
        return kv::fail(10);
    m_a6tr32(frame, verts, n, region);
    int64_t ns = 0;  // doubles of segments written
    for (int64_t pos = 0; pos < words; pos += recordWords(stream + pos)) {
        if (!fits(stream, words, pos)) return kv::fail(2);
        const double* h = stream + pos;
        const int32_t k = countAt(h) / 3;
        if (k < 1) continue;
        double prev[2], cur[2];
        m_a6tr32(frame, h + 1, 1, prev);
        double start[2] = {prev[0], prev[1]};
        for (int32_t i = 1; i < k; ++i) {
            m_a6tr32(frame, h + 1 + 3 * i, 1, cur);
            segs[ns] = prev[0], segs[ns + 1] = prev[1], segs[ns + 2] = cur[0], segs[ns + 3] = cur[1];
            ns += 4;
            prev[0] = cur[0], prev[1] = cur[1];
        }
        if (codeAt(h) == 8 && k > 1 && dist2(h + 1, h + 1 + 3 * (k - 1), 3) > eps * eps) {
            segs[ns] = prev[0], segs[ns + 1] = prev[1], segs[ns + 2] = start[0], segs[ns + 3] = start[1];
            ns += 4;
        }
    }
    if (!saneCoordinates(region, 2 * int64_t(n)) || !saneCoordinates(segs, ns)) return kv::fail(2);
    int32_t pieces = 0;
    ns = 4 * dropFreeTrees(region, n, segs, ns / 4, eps);
    if (quiet([&] {
            return m_a6ldv4(region, n, segs, static_cast<int32_t>(ns / 2), out, capacity, counts,
                            static_cast<int32_t>(faceMax), &pieces);
        }) != 0)
        return kv::fail(2);
    m_adfwb(static_cast<int32_t>(4 * faceMax));  // the segments, the last take
    int64_t total = 0;
    for (int32_t i = 0; i < pieces; ++i) total += counts[i];
    double* pts = nullptr;
    if (takeDoubles(2 * total, &pts)) return kv::fail(10);
    std::memcpy(pts, out, size_t(2 * total) * sizeof(double));
    int64_t w = 0, at = 0;
    for (int32_t i = 0; i < pieces; ++i) {
        if (writeFace3(frame, pts + at, counts[i], normal, out, capacity, w)) return 1;
        at += 2 * int64_t(counts[i]);
    }
    *written = static_cast<int32_t>(w);
    return 0;
}
