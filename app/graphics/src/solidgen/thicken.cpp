// Solids given a width (106): the surface expanded into plane faces, a top
// copy moved by w1 along the averaged vertex normals, a bottom copy by w2
// against them, and walls along the surface's outline joining the two.
//
// Invariants
//  - Only words inside the element's own count are read; the surface's
//    expansion is walked by its headers, every count checked against the
//    stream before a vertex is read.
//  - Each distinct vertex moves once, by the first face that uses it, so
//    faces sharing it stay joined.
//  - Options, the pick flag, GlDirectDraw and the attribute depth are as
//    on entry on every exit.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/boxes.h"
#include "graphics/curves.h"
#include "graphics/expand.h"
#include "graphics/faces.h"
#include "graphics/meshout.h"
#include "graphics/shapes.h"
#include "graphics/solids.h"
#include "graphics/sweepcore.h"
#include "hlwa6/arc.h"
#include "hlwa6/plane.h"
#include "hlwaz/status.h"
#include "solid/kinds.h"
#include "solid/streamtools.h"
#include "gensupport.h"

namespace kv::solidgen {
namespace {

// The stream walkers step one word past such a header, into its contents, where other elements are
// passed whole by count + 1 words.
bool isContainer(int32_t c) { return c == 35 || c == 38 || c == 48; }
bool isFace(int32_t c) { return c == 25 || c == 65; }

// A face's vertices: kind, stride, count; false when it runs past words.
struct FaceShape {
    int32_t stride = 3, vertices = 0, values = 0;
};
// The face is laid out as its own header, a vertex header, the vertex values, then three words of
// plane normal. That makes values + 5 words in all, so four vertices of stride 3 (12 values) need
// at least 17. On success the normal therefore starts at f + 2 + values, which the callers read or
// write without a further check.
bool faceShape(const double* f, int64_t room, FaceShape* s)
{
    const int64_t n = int64_t{countOf(f)} + 1;
    if (countOf(f) < 4 || n > room) return false;
    int32_t dim = 0, stride = 0;
    if (a8StrideOf(code32(f + 1), &dim, &stride) != 0 || stride < 3) return false;
    const int32_t values = countOf(f + 1);
    if (values < 0 || int64_t{values} + 5 > n) return false;
    s->stride = stride;
    s->values = values;
    s->vertices = values / stride;
    return true;
}

// A control of zero or more scales a base tolerance, which is stored in real(100) before the
// segment count is asked for; exactly zero takes the base unscaled. A negative control is itself
// the number of chords, rounded and capped at 600: -24.4 gives 24. It can round to 0, so the
// caller lifts the result to at least one.
int32_t arcChords(double radius, double angle, double control, int32_t* n)
{
    if (control >= 0) {
        const double base = opt(2) == 1 && real(112) != 0 ? real(112) : real(101);
        real(100) = control > 0 ? base * control : base;
        agArcSegCount(std::fabs(radius), angle, n);
    } else {
        *n = std::min(static_cast<int32_t>(std::lround(-control)), 600);
    }
    return 0;
}

// Estimates how many doubles the path's points will fill, three for each point, and counts its
// elements as pieces. It only sizes arrays: outline() still grows them if the conversion needs
// more. An element kind not listed, or a count that leaves the path, gives 3.
int32_t pointCount(const double* path, int32_t words, int32_t* values, int32_t* pieces)
{
    int64_t v = 0;
    int32_t p = 0;
    constexpr double kTwoPi = 6.283185307179586;
    for (int64_t at = 0; at < words;) {
        const double* e = path + at;
        const int32_t c = code32(e);
        const int32_t count = countOf(e);
        if (count < 0 || at + count + 1 > words) return 3;
        // A word beyond the element's count reads as 0, so optional trailing words may be missing.
        auto word = [&](int32_t w) { return w <= count ? e[w] : 0.0; };
        switch (c) {
        case 5:
        case 6:
        case 8: v += 2 * int64_t{count}; break;
        case 7:
        case 9: v += count / 2; break;
        case 10:
        case 11:
        case 12:
        case 13: {
            // For codes 10 to 13, the word that holds the radius and the word that holds the chord
            // control.
            static const int32_t at10[4][2] = {{7, 11}, {10, 14}, {7, 15}, {10, 18}};
            const int32_t* w = at10[c - 10];
            if (count < w[1]) return 3;
            double angle = kTwoPi;
            // When no angle can be had, the full turn is counted.
            if (c == 11 && m_a6aagl(e + 1, &angle) != 0) angle = kTwoPi;
            int32_t n = 0;
            arcChords(word(w[0]), std::fabs(angle), word(w[1]), &n);
            // n chords have n + 1 points: 24 chords add 75 values.
            v += 3 * (int64_t{std::max(n, 1)} + 1);
            break;
        }
        case 16:
        case 17:
        case 55: {
            double step = 0;
            agSetCurveTol(c == 55 ? 1.0 : word(1), &step);
            // Each segment takes 12 words starting at word 3, so a count of 14 holds one segment
            // and 26 holds two; an incomplete last one is left out.
            for (int32_t s = 0; 3 + 12 * int64_t{s} + 11 <= count; ++s) {
                double speed = 0;
                agBezMidSpeed(&speed, e + 3 + 12 * s);
                // The ratio is capped before the cast so that it cannot overflow. A ratio of 9.7
                // gives 10 points, and a step that is not positive takes the limit of 600.
                int64_t k = step > 0 ? static_cast<int64_t>(std::min(speed / step, 1e6)) + 1 : 600;
                v += 3 * std::clamp<int64_t>(k, 4, 600);
            }
            // The end point of the curve, which the segments' own counts leave out.
            v += 3;
            break;
        }
        default: return 3;
        }
        ++p;
        at += int64_t{count} + 1;
    }
    *values = static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX / 2));
    *pieces = p;
    return 0;
}

// For each point, finds the nearest vertex closer than the length tolerance and stores that
// vertex's offset into faces, not its index; -1 means none, and the number of those is returned.
// With six vertices or more, offsets is left reordered by x, so a caller that needs its order must
// pass a copy.
int32_t matchPoints(const double* faces, int32_t* offsets, int32_t vertices, const double* points, int32_t* match,
                    int32_t values)
{
    const double tol = lengthTolerance();
    const double tol2 = tol * tol;
    const int32_t n = values / 3;
    int32_t missed = 0;
    std::vector<std::pair<double, int32_t>> sorted;
    if (vertices >= 6) {
        try {
            sorted.reserve(size_t(vertices));
            for (int32_t i = 0; i < vertices; ++i) sorted.emplace_back(faces[offsets[i]], offsets[i]);
            std::sort(sorted.begin(), sorted.end());
            for (int32_t i = 0; i < vertices; ++i) offsets[i] = sorted[size_t(i)].second;
        } catch (const std::bad_alloc&) {
            // Without memory for the sorted list the plain scan below gives matches by the same
            // distance test, only slower.
            sorted.clear();
        }
    }
    for (int32_t k = 0; k < n; ++k) {
        const double* p = points + 3 * int64_t{k};
        double best = tol2;
        int32_t found = -1;
        auto consider = [&](int32_t off) {
            const double d = dist2(p, faces + off);
            // The comparison is strict: a vertex exactly at the tolerance does not match, and of
            // two equally near the first one looked at stays.
            if (d < best) {
                best = d;
                found = off;
            }
            // A distance of zero cannot be beaten, so true ends the search.
            return d == 0;
        };
        if (!sorted.empty()) {
            // Finds a starting place by x: an equal key, or else the first larger one, or the last
            // entry if none is larger. Equal keys may lie on both sides of it, which is why the
            // scan then goes both up and down.
            int32_t lo = 0, hi = vertices - 1;
            while (lo < hi) {
                const int32_t mid = (lo + hi) / 2;
                const double key = sorted[size_t(mid)].first;
                if (p[0] > key) lo = mid + 1;
                else if (p[0] < key) hi = mid;
                else {
                    lo = mid;
                    break;
                }
            }
            bool exact = false;
            for (int32_t i = lo; i < vertices && !exact; ++i) {
                const double dx = sorted[size_t(i)].first - p[0];
                // The list is sorted by x, so once the x distance alone exceeds the best, no later
                // vertex this way can be nearer. With a tolerance of 0.01, best starts at 0.0001
                // and a vertex 0.02 away in x (0.0004) ends the pass.
                if (dx * dx > best) break;
                exact = consider(sorted[size_t(i)].second);
            }
            for (int32_t i = lo - 1; i >= 0 && !exact; --i) {
                const double dx = sorted[size_t(i)].first - p[0];
                if (dx * dx > best) break;
                exact = consider(sorted[size_t(i)].second);
            }
        } else {
            for (int32_t i = 0; i < vertices; ++i)
                if (consider(offsets[i])) break;
        }
        match[k] = found;
        if (found < 0) ++missed;
    }
    return missed;
}

// The surface's outline as points, taken before anything moves. used counts doubles, so there are
// used / 3 points; sizes and kinds have an entry per piece. match holds for each point the offset
// of its vertex, valid in both the top and the bottom copy, or -1.
struct Outline {
    WorkArray points, tangents;
    std::vector<int32_t> sizes, kinds;
    int32_t used = 0, pieces = 0;
    std::vector<int32_t> match;
};

class Thicken {
public:
    Thicken(const double* e, double* out, int32_t capacity) : e_(e), out_(out), capacity_(capacity) {}

    // Expands the surface, finds its shared vertices and its outline, moves the two copies, then
    // writes by outline mode: 0 gives faces, 1 outlines, anything else point pairs. *written is
    // set only at the end, so an early return of 0 means success with nothing to draw.
    int32_t run(int32_t* written)
    {
        *written = 0;
        const int64_t count = countOf(e_);
        const int32_t surfaceWords = partWords(e_, 1);
        // The element holds the surface's words followed by at least two more; the last two are
        // the widths.
        if (count < 3 || surfaceWords == 0 || surfaceWords + 2 > count) return 5;
        const double w1 = e_[count - 1], w2 = e_[count];
        const int32_t mode17 = outlineMode();
        // The limit is tested before the push, so a call refused here leaves the attribute depth
        // as it was.
        if (kv::engine::attributeDepth() >= agOptions.attributeDepthLimit) return 2;
        if (!kv::engine::pushAttribute(0)) return 2;
        if (const int32_t s = expandSurface(surfaceWords)) return s;
        if (length_ == 0) return 0;
        double* T = t_.data() + start_;
        const int32_t L = length_;
        if (b_.takeRaw(size_t(L))) return 10;
        double* B = b_.data();
        // The bottom has the same layout as the top, so one offset finds the same vertex in both.
        std::copy_n(T, L, B);
        // Vertex references and their averaged normals.
        const int32_t cap = std::max(L / 3, 1);
        try {
            offsets_.assign(size_t(cap), 0);
            numbers_.assign(size_t(cap), 0);
        } catch (const std::bad_alloc&) {
            return 10;
        }
        if (normals_.takeRaw(size_t(3) * size_t(cap))) return 10;
        if (const int32_t s = agavpc(T, L, normals_.data(), offsets_.data(), numbers_.data(), &distinct_, cap, &refs_))
            return s;
        first_.assign(size_t(std::max(distinct_, 1)), -1);
        // Going backwards lets the earliest reference win: with numbers 0, 1, 2, 0 at offsets 2,
        // 5, 8, 15, first_[0] is set to 15 and then to 2.
        for (int32_t r = refs_ - 1; r >= 0; --r) first_[size_t(numbers_[size_t(r)])] = offsets_[size_t(r)];
        // This must come before offset(): the outline's points are matched by position to vertices
        // that have not moved yet.
        if (mode17 <= 1)
            if (const int32_t s = outline(surfaceWords)) return s;
        double F0[3] = {0, 0, 0}, F1[3] = {0, 0, 0};
        if (const int32_t s = offset(T, L, w1, F0)) return s;
        if (const int32_t s = offset(B, L, -w2, F1)) return s;
        if (boxMode() != 0) {
            double box[6];
            if (const int32_t s = agBoxElements3(T, L, box, 1)) return s;
            if (const int32_t s = agBoxElements3(B, L, box, 1)) return s;
            if (boxMode() == 2) return 0;
        }
        // Word 0 is kept for the enclosing header, whose count is known only once everything is
        // written.
        used_ = 1;
        if (capacity_ < 1) return 1;
        if (mode17 == 0) {
            opt(18) = 2;
            double d[3];
            // F0 and F1 are the same vertex in the two copies, so d points from bottom to top.
            // With widths 3 and 1 and a vertex normal equal to the unit face normal, it is four
            // times that normal.
            sub3(F0, F1, d);
            int32_t sign = 0;
            if (const int32_t s = writeFaces(T, L, d, true, &sign)) return s;
            // sign was settled by the top's first usable face and must be carried over, since the
            // bottom is turned relative to it.
            if (const int32_t s = writeFaces(B, L, d, false, &sign)) return s;
        } else if (mode17 == 1) {
            for (const double* S : {T, B}) {
                int32_t w = 0;
                // Any failure of the conversion is reported as 1, the same as lack of room.
                if (capacity_ - used_ < 0 || agFacesToOutlines(S, L, out_ + used_, capacity_ - used_, &w) != 0) return 1;
                used_ += w;
            }
        } else {
            // Each distinct vertex gives its top point and then its bottom point: four vertices
            // need 24 values and a header, 25 words.
            const int64_t need = 6 * int64_t{distinct_} + 1;
            if (capacity_ - used_ < need) return 1;
            out_[used_] = header(6, 6 * distinct_);
            double* o = out_ + used_ + 1;
            for (int32_t v = 0; v < distinct_; ++v) {
                if (first_[size_t(v)] < 0) return 5;
                std::copy_n(T + first_[size_t(v)], 3, o + 6 * v);
                std::copy_n(B + first_[size_t(v)], 3, o + 6 * v + 3);
            }
            used_ += static_cast<int32_t>(need);
        }
        if (mode17 <= 1 && outline_.used > 0)
            if (const int32_t s = walls(T, B, w1, w2, F0, F1)) return s;
        if (used_ < 2) return 0;
        out_[0] = header(mode17 == 0 ? 39 : 35, used_ - 1);
        *written = used_;
        return 0;
    }

private:
    // Expands the surface into t_ under fixed options, then sets start_ and length_ to the part
    // from the first face on. With no face, length_ is 0 and run() ends without output.
    int32_t expandSurface(int32_t words)
    {
        const int32_t saved1 = opt(1), saved0 = opt(0), saved8 = opt(8), saved10 = opt(10), saved12 = opt(12),
                      saved17 = opt(17), saved18 = opt(18), saved22 = opt(22);
        opt(0) = 0;
        opt(17) = 0;
        opt(12) = 0;
        opt(1) = 1;
        opt(10) = 0;
        opt(22) = 0;
        opt(8) = 1;
        if (opt(18) != 0) opt(18) = 1;
        if (t_.takeRaw(size_t(std::max(capacity_, 16)))) return 10;
        const int32_t pick = PickWindowFlag;
        PickWindowFlag = 0;
        int32_t w = 0;
        const int32_t s = agpln3(e_ + 1, words, t_.data(), static_cast<int32_t>(t_.size()), &w);
        PickWindowFlag = pick;
        // Put back before the status is looked at, so a failed expansion does not leave the fixed
        // values behind.
        opt(0) = saved0, opt(1) = saved1, opt(8) = saved8, opt(10) = saved10, opt(12) = saved12;
        opt(17) = saved17, opt(18) = saved18, opt(22) = saved22;
        if (s) return s;
        // Trim to the first face.
        int64_t at = 0;
        while (at < w) {
            const int32_t c = code32(t_.data() + at);
            const int32_t n = countOf(t_.data() + at);
            if (isFace(c)) break;
            // Only the header is skipped, so a face inside is found and the stream kept from there
            // on lacks that container's header.
            if (c == 38 || c == 48) {
                at += 1;
                continue;
            }
            if (n < 0) return 5;
            at += int64_t{n} + 1;
        }
        start_ = static_cast<int32_t>(std::min<int64_t>(at, w));
        length_ = w - start_;
        return 0;
    }

    // Fills outline_ with the surface's outline and ties its points to vertices. An empty path or
    // no points is not an error: used stays at zero or below and run() leaves out the walls.
    int32_t outline(int32_t surfaceWords)
    {
        (void)surfaceWords;
        // The path array grows while the conversion asks for more: a 1
        // here would send the engine round for ever.
        WorkArray path;
        int32_t pw = 0;
        if (const int32_t s = shapeToPath(e_ + 1, path, &pw)) return s;
        if (pw <= 0) return 0;
        int32_t np = 0, ne = 0;
        if (const int32_t s = agPathPointCount(path.data(), pw, &np, &ne)) return s;
        Outline& o = outline_;
        int32_t values = std::max(np, 3);
        const int32_t pieceCap = std::max({ne, refs_, 1});
        try {
            o.sizes.assign(size_t(pieceCap), 0);
            o.kinds.assign(size_t(pieceCap), 0);
        } catch (const std::bad_alloc&) {
            return 10;
        }
        for (;;) {
            if (o.points.takeRaw(size_t(values)) || o.tangents.takeRaw(size_t(values))) return 10;
            const int32_t s = agPathToPoints(path.data(), pw, o.points.data(), o.tangents.data(), values, &o.used,
                                             o.sizes.data(), o.kinds.data(), pieceCap, &o.pieces);
            if (s == 0) break;
            // The estimate fell short: grow rather than hand the engine a 1
            // it would retry for ever.
            if (s != 1 || int64_t{values} + kPathStep / 2 > kStackDoubles) return s == 1 ? 10 : s;
            values += kPathStep / 2;
        }
        if (o.used <= 0) return 0;
        // used and pieces are passed by address and may change here, so match is sized only
        // afterwards.
        if (boxMode() != 2)
            if (const int32_t s =
                    agrmsrlv(o.points.data(), o.tangents.data(), o.sizes.data(), o.kinds.data(), &o.used, pieceCap,
                             &o.pieces))
                return s;
        try {
            o.match.assign(size_t(o.used / 3 + 100), -1);
        } catch (const std::bad_alloc&) {
            return 10;
        }
        // A copy, because agamip reorders its offsets while first_ must stay indexed by vertex
        // number.
        std::vector<int32_t> offs(first_.begin(), first_.begin() + distinct_);
        agamip(t_.data() + start_, offs.data(), distinct_, o.points.data(), o.match.data(), o.used);
        return 0;
    }

    // Pass over S moving every distinct vertex once by d.
    int32_t offset(double* S, int32_t L, double d, double* first)
    {
        // For each vertex, where its moved position lies in S; null until the first use.
        std::vector<const double*> table(size_t(std::max(distinct_, 1)), nullptr);
        int32_t ref = 0;
        bool haveFirst = false;
        for (int64_t at = 0; at < L;) {
            double* f = S + at;
            const int32_t c = code32(f);
            const int32_t n = countOf(f);
            if (isContainer(c)) {
                at += 1;
                continue;
            }
            if (n < 0 || at + n + 1 > L) return 5;
            if (c == 25) {
                FaceShape fs;
                if (!faceShape(f, L - at, &fs)) return 5;
                const double* normal = f + 2 + fs.values;
                for (int32_t k = 0; k < fs.vertices; ++k) {
                    double* x = f + 2 + int64_t{k} * fs.stride;
                    if (ref >= refs_) return 5;
                    const int32_t v = numbers_[size_t(ref++)];
                    if (v < 0 || v >= distinct_) return 5;
                    if (table[size_t(v)]) {
                        std::copy_n(table[size_t(v)], 3, x);
                    } else {
                        table[size_t(v)] = x;
                        const double* N = normals_.data() + 3 * int64_t{v};
                        const double nn = dot3(N, normal);
                        // A normal lying in the face would move it without
                        // end: it moves along the face normal instead.
                        const double* dir = std::fabs(nn) <= 1e-6 ? normal : N;
                        // Dividing by nn makes the shift measure d along a unit face normal,
                        // however the averaged normal leans: with d = 2 and nn = 0.8, t is 2.5 and
                        // 2.5 * 0.8 = 2.
                        const double t = std::fabs(nn) <= 1e-6 ? d : d / nn;
                        for (int q = 0; q < 3; ++q) x[q] += t * dir[q];
                    }
                    if (!haveFirst) {
                        std::copy_n(x, 3, first);
                        haveFirst = true;
                    }
                }
            }
            at += int64_t{n} + 1;
        }
        return 0;
    }

    // Copies one moved surface to the output with fresh normals, turning faces so that the top
    // looks along d and the bottom against it. Faces may be dropped or change length on the way,
    // so container counts are rebuilt from what was written.
    int32_t writeFaces(const double* S, int32_t L, const double* d, bool top, int32_t* sign)
    {
        if (int64_t{used_} + L > capacity_) return 1;
        struct Open {
            // end is a position in S, while header is an index into out_.
            int64_t end;
            int32_t header;
        };
        std::vector<Open> open;
        auto closeDone = [&](int64_t at) {
            // Several nested containers can end at the same word, so this goes on until one is
            // still open. A header at 10 with used_ at 51 gets a count of 40.
            while (!open.empty() && at >= open.back().end) {
                const int32_t h = open.back().header;
                out_[h] = header(code32(out_ + h), used_ - h - 1);
                open.pop_back();
            }
        };
        for (int64_t at = 0; at < L;) {
            closeDone(at);
            const double* f = S + at;
            const int32_t c = code32(f);
            const int32_t n = countOf(f);
            if (n < 0 || at + n + 1 > L) return 5;
            if (isContainer(c)) {
                if (open.size() >= 10) return 1;
                if (capacity_ - used_ < 1) return 1;
                open.push_back({at + n + 1, used_});
                out_[used_++] = f[0];
                at += 1;
                continue;
            }
            if (isFace(c)) {
                FaceShape fs;
                if (!faceShape(f, L - at, &fs)) return 5;
                if (capacity_ - used_ < n + 1) return 1;
                double* o = out_ + used_;
                std::copy_n(f, n + 1, o);
                double* normal = o + 2 + fs.values;
                // The vertices have moved, so the normal is computed again, in place. A face
                // without one is dropped: used_ has not advanced, and the next element overwrites
                // the copy.
                if (m_a6pnrx(o + 2, fs.vertices, fs.stride, normal) != 0) {
                    at += int64_t{n} + 1;
                    continue;
                }
                // Only the first usable face decides, for both copies. With sign 1 the top is kept
                // and the bottom reversed; with -1 it is the other way round. If d is zero the
                // sign becomes -1.
                if (*sign == 0) *sign = dot3(normal, d) > 0 ? 1 : -1;
                if ((*sign > 0) != top) a8RevStream(o, n + 1, o);
                int32_t length = n + 1;
                if (const int32_t s = agpchkEntry(o, capacity_ - used_, &length)) return s;
                used_ += length;
            } else {
                if (capacity_ - used_ < n + 1) return 1;
                std::copy_n(f, n + 1, out_ + used_);
                used_ += n + 1;
            }
            at += int64_t{n} + 1;
        }
        // The loop ends before containers that reach the end of S are closed, so they are closed
        // here.
        closeDone(INT64_MAX);
        return 0;
    }

    // The normal of the first plane face of the moved top surface.
    void firstNormal(const double* T, int32_t L, double* n) const
    {
        n[0] = n[1] = 0;
        n[2] = 1;
        for (int64_t at = 0; at < L;) {
            const double* f = T + at;
            const int32_t c = code32(f);
            if (isContainer(c)) {
                at += 1;
                continue;
            }
            if (c == 25) {
                FaceShape fs;
                if (faceShape(f, L - at, &fs)) std::copy_n(f + 2 + fs.values, 3, n);
                return;
            }
            // A negative count is taken as 0, so the walk still moves on by a word.
            at += int64_t{std::max(countOf(f), 0)} + 1;
        }
    }

    // Builds the outline's top and bottom loops point for point and has agamsl join them,
    // appending at used_. Both loops share sizes and kinds because they come from the same
    // outline.
    int32_t walls(const double* T, const double* B, double w1, double w2, const double* F0, const double* F1)
    {
        Outline& o = outline_;
        double ns[3];
        firstNormal(T, length_, ns);
        WorkArray top, bottom;
        if (top.takeRaw(size_t(o.used)) || bottom.takeRaw(size_t(o.used))) return 10;
        for (int32_t k = 0; k < o.used / 3; ++k) {
            const double* p = o.points.data() + 3 * int64_t{k};
            const int32_t m = o.match[size_t(k)];
            double* t = top.data() + 3 * int64_t{k};
            double* b = bottom.data() + 3 * int64_t{k};
            if (m >= 0) {
                // Taking the moved vertex itself, rather than moving the point again, makes the
                // wall meet the faces exactly.
                std::copy_n(T + m, 3, t);
                std::copy_n(B + m, 3, b);
            } else {
                // A point with no vertex follows the one normal ns: at z = 5 with ns = (0, 0, 1),
                // w1 = 2 and w2 = 1, it goes to 7 and 4.
                for (int q = 0; q < 3; ++q) t[q] = p[q] + w1 * ns[q], b[q] = p[q] - w2 * ns[q];
            }
        }
        // The walls face out when the loop that runs along the outline's
        // own turning comes first on the side the surface moved away from.
        double area[3] = {0, 0, 0}, d[3];
        m_a6par3(o.points.data(), o.used / 3, area);
        sub3(F0, F1, d);
        const bool bottomFirst = dot3(area, d) > 0;
        const double* A = bottomFirst ? bottom.data() : top.data();
        const double* Bs = bottomFirst ? top.data() : bottom.data();
        int32_t w = 0;
        WorkArray ta, tb;
        if (ta.takeRaw(size_t(o.used)) || tb.takeRaw(size_t(o.used))) return 10;
        // Each loop is given its own copy of the tangents, so the two arguments never share
        // storage.
        std::copy_n(o.tangents.data(), o.used, ta.data());
        std::copy_n(o.tangents.data(), o.used, tb.data());
        if (const int32_t s = agamsl(A, ta.data(), o.used, o.sizes.data(), o.kinds.data(), o.pieces, Bs, tb.data(),
                                     o.used, o.sizes.data(), o.kinds.data(), o.pieces, out_ + used_,
                                     capacity_ - used_, &w))
            return s;
        used_ += w;
        return 0;
    }

    const double* e_;
    double* out_;
    int32_t capacity_;
    int32_t used_ = 1;
    WorkArray t_, b_, normals_;
    // T begins at t_ + start_, but b_ holds only the length_ words from there, so offsets count
    // from start_ in t_ and from 0 in b_.
    int32_t start_ = 0, length_ = 0;
    // offsets_ and numbers_ run by reference, giving its place in the stream and its vertex
    // number; first_ runs by vertex number and gives the place of its first reference.
    std::vector<int32_t> offsets_, numbers_, first_;
    int32_t distinct_ = 0, refs_ = 0;
    Outline outline_;
};

}  // namespace
}  // namespace kv::solidgen

extern "C" {

KV_EXPORT int32_t agsgsp(const double* element, double* out, int32_t capacity, int32_t* written)
{
    using namespace kv::solidgen;
    *written = 0;
    SavedModes modes;
    const int32_t pick = PickWindowFlag;
    int32_t s = 0;
    {
        // The inner block destroys the Thicken and its arrays before the pick flag is put back and
        // a failure is reported.
        Thicken t(element, out, capacity);
        s = t.run(written);
    }
    PickWindowFlag = pick;
    // out may already be partly filled on failure; a *written of 0 tells the caller to use none of
    // it.
    if (s) {
        *written = 0;
        return kv::fail(s);
    }
    return 0;
}

KV_EXPORT int32_t agamip(const double* faces, int32_t* offsets, int32_t vertices, const double* points,
                         int32_t* match, int32_t values)
{
    return kv::solidgen::matchPoints(faces, offsets, vertices, points, match, values);
}

// Both results are zero on failure, since pointCount sets them only when the whole path has been
// read.
KV_EXPORT int32_t agPathPointCount(const double* path, int32_t words, int32_t* values, int32_t* pieces)
{
    *values = *pieces = 0;
    const int32_t s = kv::solidgen::pointCount(path, words, values, pieces);
    return s ? kv::fail(s) : 0;
}

}  // extern "C"
