// The engine of two surfaces or two solids (and a solid divided by a
// surface): both figures expanded into faces, the near faces cut against
// each other, faces and pieces settled, and per operation the kept ones
// written as one wrapper (two for a division).
//
// Invariants
//  - Pieces and the cut store are the heap's and freed on every exit; the
//    rest lives in the level "avtdop", closed on every exit.
//  - *written only on success and with -10.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "booleans/driver.h"
#include "boxgrid.h"
#include "engines_internal.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "solid/measure.h"
#include "solid/outline.h"
#include "solid/streamtools.h"

using namespace kv::booleans::engines;

namespace {

constexpr int32_t kExpansion = 300000;

struct Range {
    int32_t from = 0, to = 0;
    bool empty() const { return to <= from; }
};

// What a pass writes.
struct Selection {
    Range aFaces, aPieces1, aPieces2, bFaces, bPieces1, bPieces2;
    bool withB = false, bContexts = false, reversed = false, merged = false;
};

bool isAttributeOrBracket(int32_t code) { return (code >= 70 && code <= 99) || code == 137 || code == 138; }

// The records of out[from, to) that are neither attributes nor brackets,
// counted up to 2.
int32_t countRecords(const double* out, int64_t from, int64_t to)
{
    int32_t n = 0;
    for (int64_t p = from; p < to && n < 2; p += int64_t{headerCount(out + p)} + 1) {
        if (headerCount(out + p) < 0) break;
        if (!isAttributeOrBracket(headerCode16(out + p))) ++n;
    }
    return n;
}

// Takes out of a closed loop of 3D points (x, y, z in turn) every corner
// that its loop leaves the way it came (a, b, a: a cut that ends inside the
// face, or a face whose edge took its own opposite corner, lying within e
// of it), and repeats of a point; the two edges of such a spike run against
// each other and would pair with the neighbours' edges twice. Whether any
// was taken.
bool dropSpikes(std::vector<double>& loop)
{
    using P = std::array<double, 3>;
    const size_t n = loop.size() / 3;
    const auto at = [&](size_t i) { return P{loop[3 * i], loop[3 * i + 1], loop[3 * i + 2]}; };
    bool any = false;
    for (size_t i = 0; i < n && !any; ++i) {
        const P before = at((i + n - 1) % n);
        any = at(i) == before || (n >= 3 && at((i + 1) % n) == before);
    }
    if (!any) return false;
    // In one pass the loop's run is kept free of them; what is left can only
    // cancel across its start, taken off both ends of the run after it.
    std::vector<P> v;
    v.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const P q = at(i);
        if (!v.empty() && v.back() == q) continue;
        if (v.size() >= 2 && v[v.size() - 2] == q) {
            v.pop_back();
            continue;
        }
        v.push_back(q);
    }
    size_t lo = 0, hi = v.size();
    while (hi - lo >= 2) {
        if (v[lo] == v[hi - 1]) --hi;
        else if (hi - lo >= 3 && v[hi - 2] == v[lo]) --hi;
        else if (hi - lo >= 3 && v[hi - 1] == v[lo + 1]) ++lo;
        else break;
    }
    if (hi - lo == n) return false;
    loop.clear();
    for (size_t i = lo; i < hi; ++i) loop.insert(loop.end(), v[i].begin(), v[i].end());
    return true;
}

// A hash of a point, on from h. Every bit of each coordinate is mixed into
// the low bits the tables index by: round coordinates (a wall's, a door's)
// differ only in their high bits.
uint64_t pointHash(uint64_t h, const std::array<double, 3>& q)
{
    const auto fmix = [](uint64_t k) {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdull;
        k ^= k >> 33;
        k *= 0xc4ceb9fe1a85ec53ull;
        k ^= k >> 33;
        return k;
    };
    for (double c : q) {
        c += 0.0;  // -0 and 0 are one point
        uint64_t bits;
        std::memcpy(&bits, &c, sizeof bits);
        h = fmix(h ^ (bits + 0x9e3779b97f4a7c15ull));
    }
    return h;
}

// The points sorted and each kept once, as std::sort and std::unique leave
// them, and at[i] the place of the i-th given point among them. A hash finds
// the repeats first, so that only distinct points are sorted: a face set's
// corners give each point about four times. Where a coordinate is not
// finite, the plain sort, and no places.
void sortDistinct(std::vector<std::array<double, 3>>& points, std::vector<size_t>& at)
{
    using P = std::array<double, 3>;
    at.clear();
    for (const P& q : points)
        if (!std::isfinite(q[0]) || !std::isfinite(q[1]) || !std::isfinite(q[2])) {
            std::sort(points.begin(), points.end());
            points.erase(std::unique(points.begin(), points.end()), points.end());
            return;
        }
    const size_t n = points.size();
    size_t size = 1;
    while (size < 2 * n) size *= 2;
    const auto hashOf = [](const P& q) { return pointHash(0, q); };
    constexpr size_t kEmpty = std::numeric_limits<size_t>::max();
    std::vector<size_t> slots(size, kEmpty), idOf(n);
    std::vector<std::pair<P, size_t>> distinct;
    for (size_t i = 0; i < n; ++i)
        for (size_t s = hashOf(points[i]) & (size - 1);; s = (s + 1) & (size - 1)) {
            if (slots[s] == kEmpty) {
                slots[s] = idOf[i] = distinct.size();
                distinct.push_back({points[i], distinct.size()});
                break;
            }
            if (distinct[slots[s]].first == points[i]) {
                idOf[i] = slots[s];
                break;
            }
        }
    std::sort(distinct.begin(), distinct.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<size_t> rank(distinct.size());
    points.clear();
    for (size_t r = 0; r < distinct.size(); ++r) {
        rank[distinct[r].second] = r;
        points.push_back(distinct[r].first);
    }
    at.resize(n);
    for (size_t i = 0; i < n; ++i) at[i] = rank[idOf[i]];
}

// The squared distance of v from the line through p and q, the same from
// whichever end it is measured.
double offLine2(const std::array<double, 3>& p, const std::array<double, 3>& q, const std::array<double, 3>& v)
{
    const auto& o = p < q ? p : q;
    const auto& f = p < q ? q : p;
    const double d[3] = {f[0] - o[0], f[1] - o[1], f[2] - o[2]};
    const double w[3] = {v[0] - o[0], v[1] - o[1], v[2] - o[2]};
    const double len2 = dot3(d, d);
    const double t = len2 > 0 ? dot3(w, d) / len2 : 0;
    const double off[3] = {w[0] - t * d[0], w[1] - t * d[1], w[2] - t * d[2]};
    return dot3(off, off);
}

// Candidates for an edge's vertices are taken a rounding beyond e, so that
// the test between neighbours sees every one it could keep.
constexpr double kBorder = 1 + 1e-9;

// Welds the vertices of the plain faces of out[from, *end) that lie within
// sqrt(13) e of each other, and the apex of a notch whose base that closed
// into the base (a face left with fewer than three corners goes), and puts
// into every face the vertices of the others that lie inside one of its
// edges, so that faces meeting along a cut share their edges vertex
// for vertex; spikes go (dropSpikes), and a face left with fewer than three
// corners by them. 0; 1 no room for the grown faces.
int32_t shareEdges(double* out, int64_t from, int64_t* end, int64_t room, double e)
{
    using P = std::array<double, 3>;
    std::vector<P> vertices;
    std::vector<int64_t> faces;
    for (int64_t p = from; p < *end; p += int64_t{headerCount(out + p)} + 1) {
        if (headerCount(out + p) < 0) return 0;
        if (headerCode16(out + p) != 25 || headerCount(out + p) < 1 || kv::db::lowInt(out + p + 1) != 8) continue;
        // A point list that does not fit its face is passed on as it stands.
        const int32_t values = kv::db::highInt(out + p + 1);
        if (values < 0 || values > headerCount(out + p) - 1) continue;
        faces.push_back(p);
        for (int32_t k = 0; k + 3 <= values; k += 3)
            vertices.push_back({out[p + 2 + k], out[p + 3 + k], out[p + 4 + k]});
    }
    if (faces.size() < 2) return 0;
    std::vector<size_t> cornerAt;
    sortDistinct(vertices, cornerAt);
    // Vertices within the weld of an earlier one (in x order) become that
    // one in every face: two faces that each snapped a pair of cut points
    // their own way meet again. Each face puts a cut end within e of the
    // true crossing, so the ends of two faces can lie 2 e apart; and a face
    // joins the ends of its cuts within 3 e in its plane, each within e of
    // it, up to sqrt(13) e apart in space. A weld short of that left two
    // points joined in one face and apart in the faces beside it (a cut of
    // 2 to 3 e across a cap, the two ridge points of a face 2 e apart).
    const double weld = std::sqrt(13.0) * e;
    std::vector<P> reps;
    std::vector<size_t> repOf(vertices.size());
    bool welded = false;
    for (size_t v = 0; v < vertices.size(); ++v) {
        const P& q = vertices[v];
        size_t found = reps.size();
        for (size_t r = reps.size(); r-- > 0 && reps[r][0] >= q[0] - weld;) {
            const double d[3] = {q[0] - reps[r][0], q[1] - reps[r][1], q[2] - reps[r][2]};
            if (dot3(d, d) <= weld * weld) found = r;
        }
        if (found == reps.size()) reps.push_back(q);
        else welded = true;
        repOf[v] = found;
    }
    std::vector<size_t> joined(reps.size());
    for (size_t r = 0; r < joined.size(); ++r) joined[r] = r;
    const auto root = [&](size_t r) {
        while (joined[r] != r) r = joined[r] = joined[joined[r]];
        return r;
    };
    // A point welded away within the weld of a later weld point too (a
    // corner between two cut ends, each 2.3 e from it and 4.6 e from each
    // other) joins them: else the faces through that corner met the one
    // point and the faces through the other cut end the other.
    for (size_t v = 0; welded && v < vertices.size(); ++v) {
        const P& q = vertices[v];
        if (reps[repOf[v]] == q) continue;
        for (size_t r = repOf[v] + 1; r < reps.size() && reps[r][0] <= q[0] + weld; ++r) {
            const double d[3] = {q[0] - reps[r][0], q[1] - reps[r][1], q[2] - reps[r][2]};
            if (dot3(d, d) > weld * weld) continue;
            const size_t x = root(repOf[v]), y = root(r);
            if (x != y) joined[std::max(x, y)] = std::min(x, y);
        }
    }
    // The weld's point of each face's corners in turn, looked up once.
    std::vector<size_t> cornerRep;
    std::vector<size_t> firstCorner;
    std::vector<P> weldedTo;
    if (welded) {
        firstCorner.reserve(faces.size() + 1);
        for (const int64_t p : faces) {
            firstCorner.push_back(cornerRep.size());
            const int32_t values = kv::db::highInt(out + p + 1);
            for (int32_t k = 0; k + 3 <= values; k += 3) {
                const P key{out[p + 2 + k], out[p + 3 + k], out[p + 4 + k]};
                const size_t c = cornerRep.size();
                cornerRep.push_back(
                    repOf[c < cornerAt.size()
                              ? cornerAt[c]
                              : size_t(std::lower_bound(vertices.begin(), vertices.end(), key) - vertices.begin())]);
            }
        }
        firstCorner.push_back(cornerRep.size());
        // Where the weld closes the base of a face's notch (a, c, b with a
        // and b one point now), the notch's apex c is a third crossing of
        // the same faces, a few e from the other two (a face passing a ridge
        // at a shallow angle); the face drops it as a spike, so the faces
        // beside it that met it there must let it go too: c is welded into
        // a, up to two welds away, and again until no face has such a notch.
        const double reach = 2 * weld;
        std::vector<size_t> loop;
        std::vector<P> first;
        std::vector<size_t> runs;
        for (bool more = true; more;) {
            more = false;
            for (size_t face = 0; face < faces.size(); ++face) {
                const int64_t p = faces[face];
                loop.clear();
                first.clear();
                runs.clear();
                for (size_t c = firstCorner[face]; c < firstCorner[face + 1]; ++c) {
                    const double* q = out + p + 2 + 3 * int64_t(c - firstCorner[face]);
                    const size_t r = root(cornerRep[c]);
                    if (!loop.empty() && loop.back() == r) {
                        ++runs.back();
                        continue;
                    }
                    loop.push_back(r);
                    first.push_back({q[0], q[1], q[2]});
                    runs.push_back(1);
                }
                while (loop.size() >= 2 && loop.front() == loop.back()) {
                    runs.front() += runs.back();
                    loop.pop_back(), first.pop_back(), runs.pop_back();
                }
                const size_t n = loop.size();
                // A face the weld folds to two points (a notch cut off as a
                // face of its own) is such a notch too: its apex is the one
                // point that no two of its corners became.
                if (n == 2 && (runs[0] == 1) != (runs[1] == 1)) {
                    const size_t apex = root(loop[runs[0] == 1 ? 0 : 1]), base = root(loop[runs[0] == 1 ? 1 : 0]);
                    const double d[3] = {reps[apex][0] - reps[base][0], reps[apex][1] - reps[base][1],
                                         reps[apex][2] - reps[base][2]};
                    if (apex != base && dot3(d, d) <= reach * reach) {
                        joined[apex] = base;
                        more = true;
                    }
                    continue;
                }
                for (size_t i = 0; n >= 3 && i < n; ++i) {
                    const size_t before = (i + n - 1) % n, after = (i + 1) % n;
                    const size_t a = root(loop[before]), c = root(loop[i]);
                    if (a != root(loop[after]) || a == c || first[before] == first[after]) continue;
                    const double d[3] = {reps[c][0] - reps[a][0], reps[c][1] - reps[a][1], reps[c][2] - reps[a][2]};
                    if (dot3(d, d) > reach * reach) continue;
                    joined[c] = a;
                    more = true;
                }
            }
        }
        // Every vertex as it was stays a candidate for the edges, standing
        // for its weld point: an edge that ran through a cut end the weld
        // took onto a corner more than e off that edge (a cut ending on the
        // other face's outline 3.4 e from its corner) goes through that
        // corner, as the faces that held the cut end do.
        weldedTo.resize(vertices.size());
        for (size_t v = 0; v < vertices.size(); ++v) weldedTo[v] = reps[root(repOf[v])];
    }
    // The vertices near each edge come from a grid of them: a scan of all
    // within the edge's x-range met about the square root of the vertices
    // an edge on a finely faceted surface.
    // Coordinates that compare with nothing keep the scan.
    bool finite = true;
    for (const P& q : vertices) finite = finite && std::isfinite(q[0]) && std::isfinite(q[1]) && std::isfinite(q[2]);
    std::vector<std::array<double, 6>> vertexBoxes(finite ? vertices.size() : 0);
    std::vector<double*> vertexBox(vertexBoxes.size());
    for (size_t v = 0; v < vertexBoxes.size(); ++v) {
        const P& q = vertices[v];
        vertexBoxes[v] = {q[0], q[1], q[2], q[0], q[1], q[2]};
        vertexBox[v] = vertexBoxes[v].data();
    }
    BoxGrid<3> vertexGrid(vertexBox.data(), static_cast<int32_t>(vertexBox.size()));
    std::vector<int32_t> near;
    const auto nearEdge = [&](const double* box) {
        if (finite && std::isfinite(box[0]) && std::isfinite(box[3])) {
            vertexGrid.query(box, e, near);
            return;
        }
        near.clear();
        const double lo = box[0] - e, hi = box[3] + e;
        for (auto it = std::lower_bound(vertices.begin(), vertices.end(), P{lo, -1e300, -1e300});
             it != vertices.end() && (*it)[0] <= hi; ++it)
            near.push_back(static_cast<int32_t>(it - vertices.begin()));
    };
    std::vector<double> result;
    result.reserve(size_t(*end - from));
    size_t next = 0;
    bool grown = false;
    std::vector<double> corners, points;
    std::vector<std::pair<double, P>> inside;
    for (int64_t p = from; p < *end;) {
        const int64_t words = int64_t{headerCount(out + p)} + 1;
        if (next >= faces.size() || faces[next] != p) {
            result.insert(result.end(), out + p, out + p + words);
            p += words;
            continue;
        }
        ++next;
        const double* f = out + p;
        const int32_t values = kv::db::highInt(f + 1);
        corners.assign(f + 2, f + 2 + values);
        if (welded) {
            corners.clear();
            for (int32_t k = 0; k + 3 <= values; k += 3) {
                const P q = reps[root(cornerRep[firstCorner[next - 1] + size_t(k / 3)])];
                if (corners.size() >= 3 && std::equal(q.begin(), q.end(), corners.end() - 3)) continue;
                corners.insert(corners.end(), q.begin(), q.end());
            }
            while (corners.size() >= 6 && std::equal(corners.begin(), corners.begin() + 3, corners.end() - 3))
                corners.resize(corners.size() - 3);
            if (corners.size() < 9) {
                grown = true;
                p += words;
                continue;
            }
        }
        const bool moved = !std::equal(corners.begin(), corners.end(), f + 2, f + 2 + values);
        const int32_t n = static_cast<int32_t>(corners.size() / 3);
        points.clear();
        for (int32_t i = 0; i < n; ++i) {
            const double* a = corners.data() + 3 * i;
            const double* b = corners.data() + 3 * ((i + 1) % n);
            points.insert(points.end(), a, a + 3);
            const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double len2 = dot3(d, d);
            if (len2 <= e * e) continue;
            inside.clear();
            bool border = false;
            const double box[6] = {std::min(a[0], b[0]), std::min(a[1], b[1]), std::min(a[2], b[2]),
                                   std::max(a[0], b[0]), std::max(a[1], b[1]), std::max(a[2], b[2])};
            nearEdge(box);
            for (const int32_t c : near) {
                const auto it = vertices.begin() + c;
                const double* v = it->data();
                const double w[3] = {v[0] - a[0], v[1] - a[1], v[2] - a[2]};
                const double t = dot3(w, d) / len2;
                if (t * t * len2 <= e * e || (1 - t) * (1 - t) * len2 <= e * e || t <= 0 || t >= 1) continue;
                const double off[3] = {w[0] - t * d[0], w[1] - t * d[1], w[2] - t * d[2]};
                if (dot3(off, off) > e * e * kBorder) continue;
                const P& to = welded ? weldedTo[size_t(c)] : *it;
                if (to == *it) {
                    inside.push_back({t, to});
                    border = border || dot3(off, off) > e * e / 4;
                    continue;
                }
                // A point welded away that lay plainly on the edge (within
                // e / 2) brings in its weld point when the test cannot find
                // that one itself; one about e off the edge (its weld point
                // the same corner within rounding) is left to that corner, so
                // that faces beside it decide alike.
                if (dot3(off, off) > e * e / 4 || std::equal(to.begin(), to.end(), a) ||
                    std::equal(to.begin(), to.end(), b))
                    continue;
                const double wt[3] = {to[0] - a[0], to[1] - a[1], to[2] - a[2]};
                const double tt = dot3(wt, d) / len2;
                if (tt * tt * len2 <= e * e || (1 - tt) * (1 - tt) * len2 <= e * e || tt <= 0 || tt >= 1) continue;
                const double offTo[3] = {wt[0] - tt * d[0], wt[1] - tt * d[1], wt[2] - tt * d[2]};
                if (dot3(offTo, offTo) > e * e) inside.push_back({tt, to});
            }
            std::sort(inside.begin(), inside.end());
            inside.erase(std::unique(inside.begin(), inside.end(),
                                     [](const auto& l, const auto& r) { return l.second == r.second; }),
                         inside.end());
            // A vertex about e off the edge is put in or left out by its
            // distance from the line between its neighbours here, measured
            // the same way from either end: the face beside that holds the
            // neighbours as its own edge (a sliver under a ridge 1 e above a
            // corner) decides alike, where the edge's own line, a little
            // off theirs by rounding, could go the other way.
            std::vector<char> keep(inside.size(), 1);
            for (size_t k = 0; border && k < inside.size(); ++k) {
                const P& v = inside[k].second;
                const double w[3] = {v[0] - a[0], v[1] - a[1], v[2] - a[2]};
                const double t = inside[k].first;
                const double off[3] = {w[0] - t * d[0], w[1] - t * d[1], w[2] - t * d[2]};
                if (dot3(off, off) <= e * e / 4) continue;
                const P before = k > 0 ? inside[k - 1].second : P{a[0], a[1], a[2]};
                const P after = k + 1 < inside.size() ? inside[k + 1].second : P{b[0], b[1], b[2]};
                keep[k] = offLine2(before, after, v) <= e * e;
            }
            for (size_t k = 0; k < inside.size(); ++k)
                if (keep[k]) points.insert(points.end(), inside[k].second.begin(), inside[k].second.end());
        }
        const bool spiked = dropSpikes(points);
        if (points.size() < 9) {
            grown = true;
            p += words;
            continue;
        }
        if (int32_t(points.size()) == values && !moved && !spiked) {
            result.insert(result.end(), f, f + words);
        } else {
            grown = true;
            const int32_t tail = static_cast<int32_t>(words - 2 - values);
            const int32_t nv = static_cast<int32_t>(points.size());
            result.push_back(kv::db::makeHeader(EC::Face, nv + 1 + tail));
            result.push_back(kv::db::intPair(8, nv));
            result.insert(result.end(), points.begin(), points.end());
            result.insert(result.end(), f + 2 + values, f + words);
        }
        p += words;
    }
    if (!grown) return 0;
    if (from + int64_t(result.size()) > room) return 1;
    std::memcpy(out + from, result.data(), result.size() * sizeof(double));
    *end = from + int64_t(result.size());
    return 0;
}

// Whether fewer than three directed edges of the faces (each face's points
// in turn, closed) have no edge running back along them, found through a
// hash of the edges: most results pair every edge, and the sort of all
// edges that finds the open ones is then wasted. false where a coordinate
// is not finite (the sort decides).
template <class Faces>
bool fewerThanThreeOpen(const Faces& faces)
{
    using P = std::array<double, 3>;
    // An edge and its way back hash alike from their two points' hashes.
    struct Edge {
        uint64_t forth, back;
        const P *a, *b;
    };
    constexpr uint64_t kOdd = 0x9e3779b97f4a7c15ull;
    std::vector<Edge> edges;
    std::vector<uint64_t> h;
    for (const auto& f : faces) {
        h.clear();
        for (const P& q : f.v) {
            for (const double c : q)
                if (!std::isfinite(c)) return false;
            h.push_back(pointHash(0, q));
        }
        for (size_t i = 0; i < f.v.size(); ++i) {
            const size_t j = (i + 1) % f.v.size();
            edges.push_back({h[i] ^ (h[j] * kOdd), h[j] ^ (h[i] * kOdd), &f.v[i], &f.v[j]});
        }
    }
    const size_t n = edges.size();
    if (n < 3) return true;
    size_t size = 1;
    while (size < 2 * n) size *= 2;
    std::vector<int64_t> slots(size, -1);
    for (size_t k = 0; k < n; ++k) {
        const Edge& x = edges[k];
        for (size_t s = x.forth & (size - 1);; s = (s + 1) & (size - 1)) {
            if (slots[s] < 0) {
                slots[s] = int64_t(k);
                break;
            }
            const Edge& o = edges[size_t(slots[s])];
            if (o.forth == x.forth && *o.a == *x.a && *o.b == *x.b) break;
        }
    }
    size_t open = 0;
    for (size_t k = 0; k < n && open < 3; ++k) {
        const Edge& x = edges[k];
        bool back = false;
        for (size_t s = x.back & (size - 1); slots[s] >= 0 && !back; s = (s + 1) & (size - 1)) {
            const Edge& o = edges[size_t(slots[s])];
            back = o.forth == x.back && *o.a == *x.b && *o.b == *x.a;
        }
        if (!back) ++open;
    }
    return open < 3;
}

// An edge of a plain face of out[from, *end) that no other face runs back
// along, where unpaired edges of other faces lead from its end back to its
// start through vertices within the snap band (3 e) of it, takes those
// vertices: a face cut at a corner its neighbour's cut snapped onto, a
// little more than e off their common edge, and a neighbour left uncut
// along it, meet edge for edge again. Edges already paired are not
// touched. 0; 1 no room for the grown faces.
int32_t pairAlongChains(double* out, int64_t from, int64_t* end, int64_t room, double e)
{
    using P = std::array<double, 3>;
    struct FaceAt {
        int64_t p;
        std::vector<P> v;
    };
    std::vector<FaceAt> faces;
    for (int64_t p = from; p < *end; p += int64_t{headerCount(out + p)} + 1) {
        // Only faces whose records and point lists lie within the stream
        // are paired: the engine's own output, not a face the input lied of.
        const int32_t count = headerCount(out + p);
        if (count < 0 || p + count >= *end) return 0;
        if (headerCode16(out + p) != 25 || count < 1 || kv::db::lowInt(out + p + 1) != 8) continue;
        FaceAt f{p, {}};
        const int32_t values = kv::db::highInt(out + p + 1);
        if (values < 0 || values > count - 1) return 0;
        for (int32_t k = 0; k + 3 <= values; k += 3) f.v.push_back({out[p + 2 + k], out[p + 3 + k], out[p + 4 + k]});
        faces.push_back(std::move(f));
    }
    if (fewerThanThreeOpen(faces)) return 0;
    // Directed edges: (start, end, face, index of the start).
    struct Edge {
        P a, b;
        int32_t face, at;
        bool operator<(const Edge& o) const { return a != o.a ? a < o.a : b < o.b; }
    };
    std::vector<Edge> edges;
    for (int32_t f = 0; f < int32_t(faces.size()); ++f) {
        const auto& v = faces[size_t(f)].v;
        for (size_t i = 0; i < v.size(); ++i) edges.push_back({v[i], v[(i + 1) % v.size()], f, int32_t(i)});
    }
    std::sort(edges.begin(), edges.end());
    const auto has = [&](const P& a, const P& b) {
        const Edge key{a, b, 0, 0};
        return std::binary_search(edges.begin(), edges.end(), key);
    };
    std::vector<Edge> open;
    for (const Edge& x : edges)
        if (!has(x.b, x.a)) open.push_back(x);
    if (open.size() < 3) return 0;
    std::sort(open.begin(), open.end());
    std::vector<char> used(open.size(), 0);
    // Per face, the vertices to put after each corner.
    std::vector<std::vector<std::pair<int32_t, std::vector<P>>>> added(faces.size());
    const double band = 3 * e;
    constexpr int kLongest = 8;
    for (size_t k = 0; k < open.size(); ++k) {
        if (used[k]) continue;
        const Edge& x = open[k];
        const double d[3] = {x.b[0] - x.a[0], x.b[1] - x.a[1], x.b[2] - x.a[2]};
        const double len2 = dot3(d, d);
        if (len2 <= band * band) continue;
        // From x's end back to its start, each step nearer the start.
        std::vector<size_t> path;
        std::vector<P> inner;
        P at = x.b;
        double t = 1;
        while (int(path.size()) < kLongest) {
            auto it = std::lower_bound(open.begin(), open.end(), Edge{at, {-1e300, -1e300, -1e300}, 0, 0});
            size_t next = open.size();
            double nextT = 0;
            for (; it != open.end() && it->a == at; ++it) {
                const size_t j = size_t(it - open.begin());
                if (used[j] || it->face == x.face) continue;
                if (it->b == x.a) {
                    next = j, nextT = 0;
                    break;
                }
                const double w[3] = {it->b[0] - x.a[0], it->b[1] - x.a[1], it->b[2] - x.a[2]};
                const double u = dot3(w, d) / len2;
                const double off[3] = {w[0] - u * d[0], w[1] - u * d[1], w[2] - u * d[2]};
                if (u <= 0 || u >= t || dot3(off, off) > band * band) continue;
                if (next == open.size()) next = j, nextT = u;
            }
            if (next == open.size()) break;
            path.push_back(next);
            if (nextT == 0) break;
            inner.push_back(open[next].b);
            at = open[next].b;
            t = nextT;
        }
        if (path.empty() || open[path.back()].b != x.a || inner.empty()) continue;
        used[k] = 1;
        for (const size_t j : path) used[j] = 1;
        // The chain runs from x's end to its start: its vertices go in the
        // other way round.
        std::reverse(inner.begin(), inner.end());
        added[size_t(x.face)].push_back({x.at, inner});
    }
    bool grown = false;
    for (const auto& a : added) grown = grown || !a.empty();
    if (!grown) return 0;
    std::vector<double> result;
    result.reserve(size_t(*end - from) + 64);
    size_t next = 0;
    for (int64_t p = from; p < *end;) {
        const int64_t words = int64_t{headerCount(out + p)} + 1;
        if (next >= faces.size() || faces[next].p != p || added[next].empty()) {
            if (next < faces.size() && faces[next].p == p) ++next;
            result.insert(result.end(), out + p, out + p + words);
            p += words;
            continue;
        }
        const FaceAt& f = faces[next];
        auto extra = added[next];
        ++next;
        std::sort(extra.begin(), extra.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
        std::vector<double> points;
        size_t q = 0;
        for (int32_t i = 0; i < int32_t(f.v.size()); ++i) {
            points.insert(points.end(), f.v[size_t(i)].begin(), f.v[size_t(i)].end());
            for (; q < extra.size() && extra[q].first == i; ++q)
                for (const P& v : extra[q].second) points.insert(points.end(), v.begin(), v.end());
        }
        const int32_t values = kv::db::highInt(out + p + 1);
        const int32_t tail = static_cast<int32_t>(words - 2 - values);
        const int32_t nv = static_cast<int32_t>(points.size());
        result.push_back(kv::db::makeHeader(EC::Face, nv + 1 + tail));
        result.push_back(kv::db::intPair(8, nv));
        result.insert(result.end(), points.begin(), points.end());
        result.insert(result.end(), out + p + 2 + values, out + p + words);
        p += words;
    }
    if (from + int64_t(result.size()) > room) return 1;
    std::memcpy(out + from, result.data(), result.size() * sizeof(double));
    *end = from + int64_t(result.size());
    return 0;
}

class Engine {
public:
    Engine(int32_t classA, const double* a, int32_t na, int32_t classB, const double* b, int32_t nb, double* out,
           int32_t room)
        : classA_(classA), classB_(classB), a_(a), na_(na), b_(b), nb_(nb), out_(out), room_(room)
    {
    }
    int32_t run(int32_t* written);

private:
    int32_t prepare();
    int32_t holeCheck();
    int32_t containment();
    Selection select(int32_t op) const;
    int32_t pass(int32_t op);
    int32_t switchTo(const double** current, const double* next);
    int32_t writeRecord(const double* r, bool reversed);

    int32_t classA_, classB_;
    const double* a_;
    int32_t na_;
    const double* b_;
    int32_t nb_;
    double* out_;
    int64_t room_;
    int64_t w_ = 0;
    int32_t op_ = avCurrentOp;
    Figure A, B;
    HeapOwner heap;
    int32_t desc_[8] = {};
    int32_t *segChain_ = nullptr, *segCount_ = nullptr, *touchChain_ = nullptr, *touchCount_ = nullptr;
    const double** tableA_ = nullptr;
    const double** tableB_ = nullptr;
    int32_t* marksA_ = nullptr;
    int32_t* marksB_ = nullptr;
    bool oneFace_ = false, noCoincidence_ = false;
};

// The closed shells of a solid's faces in out[from, *end): where two parts
// of a result touch along an edge, that edge has four faces, two running
// each way; around it each face is paired with the one beside it that
// bounds the same solid wedge, so that every shell is closed and each of
// its edges has two faces. The first shell stays at from, its words in
// *firstWords; every further one is appended as a polyhedron of its own,
// each face behind the attribute brackets it was written in; a shell that
// bounds no volume of its own (a cavity, a fin) stays with the largest.
// One shell, or faces that cannot be paired so: nothing changes. 0; 1 no
// room.
int32_t splitShells(double* out, int64_t from, int64_t* end, int64_t room, double e, int64_t* firstWords)
{
    using P = std::array<double, 3>;
    *firstWords = *end - from;
    // The records: faces with the pushes open around them.
    struct Record {
        int64_t at, words;
        int32_t push = -1;  // the innermost push open (an index into pushes)
    };
    struct Push {
        int64_t at, words, pullAt = -1, pullWords = 0;
        int32_t parent;
    };
    std::vector<Record> faces;
    std::vector<Push> pushes;
    int32_t open = -1;
    for (int64_t p = from; p < *end;) {
        const int32_t code = headerCode16(out + p), count = headerCount(out + p);
        if (count < 0) return 0;
        const int64_t words = code == 138 ? 2 + int64_t{kv::db::lowInt(out + p + 1)} : int64_t{count} + 1;
        if (p + words > *end) return 0;
        if (code == 137) {
            pushes.push_back({p, 1, -1, 0, open});
            open = int32_t(pushes.size()) - 1;
            // The push takes its attribute records along: the words it holds.
            pushes.back().words = 1;
            p += 1;
            continue;
        }
        if (code == 138) {
            if (open < 0) return 0;
            pushes[size_t(open)].pullAt = p, pushes[size_t(open)].pullWords = words;
            open = pushes[size_t(open)].parent;
        } else if (!isAttributeOrBracket(code) || open < 0) {
            faces.push_back({p, words, open});
        } else {
            // An attribute record inside a push belongs to it.
            Push& q = pushes[size_t(open)];
            if (q.at + q.words != p) return 0;
            q.words += words;
        }
        p += words;
    }
    if (open >= 0 || faces.size() < 8) return 0;
    // Vertices of the plain faces and their directed edges.
    std::vector<std::vector<P>> v(faces.size());
    for (size_t f = 0; f < faces.size(); ++f) {
        const double* r = out + faces[f].at;
        if (headerCode16(r) != 25 || kv::db::lowInt(r + 1) != 8) return 0;
        const int32_t values = kv::db::highInt(r + 1);
        if (values < 9 || 2 + int64_t{values} > faces[f].words) return 0;
        for (int32_t k = 0; k + 3 <= values; k += 3) v[f].push_back({r[2 + k], r[3 + k], r[4 + k]});
    }
    // Edges meet at points within 1e-9 of each other: the words of welded
    // vertices, rounded alike.
    const auto key = [](const P& q) {
        return std::array<long long, 3>{std::llround(q[0] * 1e9), std::llround(q[1] * 1e9), std::llround(q[2] * 1e9)};
    };
    for (const auto& face : v)
        for (const P& q : face)
            for (const double c : q)
                if (!std::isfinite(c) || std::abs(c) > 1e9) return 0;
    using K = std::array<long long, 3>;
    struct Use {
        K a, b;  // a < b
        P pa, pb;
        int32_t face;
        bool forward;
        bool operator<(const Use& o) const { return a != o.a ? a < o.a : b < o.b; }
    };
    std::vector<Use> uses;
    for (int32_t f = 0; f < int32_t(v.size()); ++f)
        for (size_t i = 0; i < v[size_t(f)].size(); ++i) {
            const P& pa = v[size_t(f)][i];
            const P& pb = v[size_t(f)][(i + 1) % v[size_t(f)].size()];
            const K a = key(pa), b = key(pb);
            if (a == b) continue;
            uses.push_back(a < b ? Use{a, b, pa, pb, f, true} : Use{b, a, pb, pa, f, false});
        }
    std::sort(uses.begin(), uses.end());
    std::vector<int32_t> parent(faces.size());
    for (size_t f = 0; f < parent.size(); ++f) parent[f] = int32_t(f);
    const auto find = [&](int32_t x) {
        while (parent[size_t(x)] != x) x = parent[size_t(x)] = parent[size_t(parent[size_t(x)])];
        return x;
    };
    const auto unite = [&](int32_t x, int32_t y) { parent[size_t(find(x))] = find(y); };
    // A face's unit normal (Newell), outward for a solid's faces.
    const auto normalOf = [&](int32_t f) {
        P n{0, 0, 0};
        const auto& q = v[size_t(f)];
        for (size_t i = 0; i < q.size(); ++i) {
            const P& a = q[i];
            const P& b = q[(i + 1) % q.size()];
            n[0] += (a[1] - b[1]) * (a[2] + b[2]);
            n[1] += (a[2] - b[2]) * (a[0] + b[0]);
            n[2] += (a[0] - b[0]) * (a[1] + b[1]);
        }
        const double l = std::sqrt(dot3(n.data(), n.data()));
        if (l > 0)
            for (double& c : n) c /= l;
        return n;
    };
    bool nonManifold = false;
    for (size_t i = 0; i < uses.size();) {
        size_t j = i;
        while (j < uses.size() && uses[j].a == uses[i].a && uses[j].b == uses[i].b) ++j;
        const size_t m = j - i;
        size_t forward = 0;
        for (size_t k = i; k < j; ++k) forward += uses[k].forward ? 1 : 0;
        if (m == 2 || forward * 2 != m) {
            for (size_t k = i + 1; k < j; ++k) unite(uses[i].face, uses[k].face);
        } else if (m > 2) {
            nonManifold = true;
            // Around the edge: the angle of each face's way into itself.
            const P& a = uses[i].pa;
            const P& b = uses[i].pb;
            double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double dl = std::sqrt(dot3(d, d));
            for (double& c : d) c /= dl;
            double e1[3] = {1, 0, 0};
            if (std::abs(d[0]) > 0.9) e1[0] = 0, e1[1] = 1;
            double e2[3];
            m_a6vep3(d, e1, e2);
            m_a6vep3(e2, d, e1);
            struct Around {
                double angle;
                int32_t face, side;  // side 1: outward towards larger angles
            };
            std::vector<Around> around;
            for (size_t k = i; k < j; ++k) {
                const P n = normalOf(uses[k].face);
                const double run[3] = {uses[k].forward ? d[0] : -d[0], uses[k].forward ? d[1] : -d[1],
                                       uses[k].forward ? d[2] : -d[2]};
                double into[3];
                m_a6vep3(n.data(), run, into);  // left of the edge as the face runs
                double turn[3];
                m_a6vep3(d, into, turn);
                around.push_back(
                    {std::atan2(dot3(into, e2), dot3(into, e1)), uses[k].face, dot3(n.data(), turn) > 0 ? 1 : -1});
            }
            std::sort(around.begin(), around.end(), [](const Around& x, const Around& y) { return x.angle < y.angle; });
            for (size_t k = 0; k < around.size(); ++k) {
                const Around& x = around[k];
                const Around& y = around[(k + 1) % around.size()];
                if (x.side < 0 && y.side > 0) unite(x.face, y.face);
            }
        }
        i = j;
    }
    if (!nonManifold) return 0;
    std::vector<int32_t> shell(faces.size(), -1), roots;
    for (size_t f = 0; f < faces.size(); ++f) {
        const int32_t r = find(int32_t(f));
        auto it = std::find(roots.begin(), roots.end(), r);
        if (it == roots.end()) roots.push_back(r), it = roots.end() - 1;
        shell[f] = int32_t(it - roots.begin());
    }
    if (roots.size() < 2) return 0;
    // A shell that bounds no volume of its own (a cavity, turned inwards, or
    // a fin of faces back to back) stays with the largest shell.
    std::vector<double> volume(roots.size(), 0.0), area(roots.size(), 0.0);
    for (size_t f = 0; f < faces.size(); ++f) {
        const auto& q = v[f];
        for (size_t k = 1; k + 1 < q.size(); ++k) {
            double c[3];
            const double u[3] = {q[k][0] - q[0][0], q[k][1] - q[0][1], q[k][2] - q[0][2]};
            const double w[3] = {q[k + 1][0] - q[0][0], q[k + 1][1] - q[0][1], q[k + 1][2] - q[0][2]};
            m_a6vep3(u, w, c);
            volume[size_t(shell[f])] += dot3(q[0].data(), c) / 6;
            area[size_t(shell[f])] += std::sqrt(dot3(c, c)) / 2;
        }
    }
    const int32_t largest = int32_t(std::max_element(volume.begin(), volume.end()) - volume.begin());
    std::vector<int32_t> kept(roots.size(), -1);
    int32_t shells = 0;
    for (size_t k = 0; k < roots.size(); ++k)
        if (int32_t(k) == largest || volume[k] > e * area[k]) kept[k] = shells++;
    for (size_t k = 0; k < roots.size(); ++k)
        if (kept[k] < 0) kept[k] = kept[size_t(largest)];
    if (shells < 2) return 0;
    for (int32_t& k : shell) k = kept[size_t(k)];
    roots.resize(size_t(shells));
    // The shells rewritten in turn, each face behind its brackets.
    std::vector<double> w;
    std::vector<int64_t> starts;
    for (int32_t k = 0; k < int32_t(roots.size()); ++k) {
        if (k > 0) w.push_back(0);
        starts.push_back(int64_t(w.size()));
        std::vector<int32_t> stack;  // pushes open in this shell's words
        const auto chainOf = [&](int32_t q) {
            std::vector<int32_t> c;
            for (; q >= 0; q = pushes[size_t(q)].parent) c.insert(c.begin(), q);
            return c;
        };
        for (size_t f = 0; f < faces.size(); ++f) {
            if (shell[f] != k) continue;
            const std::vector<int32_t> want = chainOf(faces[f].push);
            size_t same = 0;
            while (same < stack.size() && same < want.size() && stack[same] == want[same]) ++same;
            while (stack.size() > same) {
                const Push& q = pushes[size_t(stack.back())];
                w.insert(w.end(), out + q.pullAt, out + q.pullAt + q.pullWords);
                stack.pop_back();
            }
            for (size_t c = same; c < want.size(); ++c) {
                const Push& q = pushes[size_t(want[c])];
                w.insert(w.end(), out + q.at, out + q.at + q.words);
                stack.push_back(want[c]);
            }
            w.insert(w.end(), out + faces[f].at, out + faces[f].at + faces[f].words);
        }
        while (!stack.empty()) {
            const Push& q = pushes[size_t(stack.back())];
            w.insert(w.end(), out + q.pullAt, out + q.pullAt + q.pullWords);
            stack.pop_back();
        }
        if (k > 0) w[size_t(starts.back()) - 1] = kv::db::makeHeader(EC::Polyhedron, 0);
    }
    for (size_t k = 1; k < starts.size(); ++k) {
        const int64_t next = k + 1 < starts.size() ? starts[k + 1] - 1 : int64_t(w.size());
        w[size_t(starts[k]) - 1] = kv::db::makeHeader(EC::Polyhedron, int32_t(next - starts[k]));
    }
    if (from + int64_t(w.size()) > room) return 1;
    std::copy(w.begin(), w.end(), out + from);
    *end = from + int64_t(w.size());
    *firstWords = (starts.size() > 1 ? starts[1] - 1 : int64_t(w.size()));
    return 0;
}

int32_t Engine::switchTo(const double** current, const double* next)
{
    int32_t step = 0;
    if (avAttrSwitch(current, next, out_ + w_, static_cast<int32_t>(std::max<int64_t>(room_ - w_, 0)), &step) != 0)
        return 1;
    w_ += step;
    return 0;
}

int32_t Engine::writeRecord(const double* r, bool reversed)
{
    const int64_t words = int64_t{headerCount(r)} + 1;
    if (w_ + words > room_) return 1;
    if (reversed) a8RevStream(r, static_cast<int32_t>(words), out_ + w_);
    else std::memcpy(out_ + w_, r, size_t(words) * sizeof(double));
    w_ += words;
    return 0;
}

int32_t Engine::prepare()
{
    if (int32_t st = expandFigure(a_, na_, kExpansion, A); st != 0) return st;
    if (int32_t st = expandFigure(b_, nb_, kExpansion, B); st != 0) return st;
    A.set.figureClass = classA_;
    B.set.figureClass = classB_;
    if (int32_t st = faceTables(A, 6); st != 0) return st;
    if (int32_t st = faceTables(B, 6); st != 0) return st;
    oneFace_ = op_ == 4 && classA_ == 2 && classB_ == 2 && A.set.faceCount == 1;
    if (int32_t st = contextTables(A, op_ == 1 ? 1 : 0, B, op_ == 1 ? 0 : -1); st != 0) return st;
    return nearAndPlain(A, B);
}

int32_t Engine::holeCheck()
{
    kv::WorkLevel level("avtdop.holes");
    const int32_t room = std::max(2 * B.set.expandedLength, 64);
    double* loops = nullptr;
    if (m_adgwbd(room, &loops) != 0) return 2;
    for (int32_t f = 0; f < B.set.faceCount; ++f) {
        int32_t got = 0;
        if (a8gtlGFO(B.plain[f], headerCount(B.plain[f]) + 1, loops, room, &got) != 0)
            return int32_t(std::min<int64_t>(int64_t{azerr} * 1000 + 9, 2147483006));
        std::vector<int64_t> starts;
        for (int64_t p = 0; p < got && headerCount(loops + p) >= 0; p += int64_t{headerCount(loops + p)} + 1)
            starts.push_back(p);
        if (starts.size() < 2) continue;
        size_t outer = 0;
        double best = -1;
        for (size_t k = 0; k < starts.size(); ++k) {
            double v[3] = {0, 0, 0};
            StatusKeeper keep;
            a6lgs3(loops + starts[k], headerCount(loops + starts[k]) + 1, v);
            if (dot3(v, v) > best) best = dot3(v, v), outer = k;
        }
        for (size_t k = 0; k < starts.size(); ++k) {
            if (k == outer) continue;
            const double* loop = loops + starts[k];
            const int32_t points = headerCount(loop) / 3;
            for (int32_t i = 0; i < points; ++i) {
                int32_t cls = 0;
                const double* on = nullptr;
                if (avvcpt(loop + 1 + 3 * i, &A.set, A.plain, A.boxes, A.frames, &cls, &on) != 0)
                    return int32_t(std::min<int64_t>(int64_t{azerr} * 1000 + 9, 2147483006));
                if (cls == 1) return -12;
            }
        }
    }
    return 0;
}

// A piece of B that lies within eps of a face of A is put on it (classes 3
// and 2), and the selections take such regions from A's pieces alone. Where
// the faces lie a fraction of eps apart and nothing crossing A's face ran
// along B's outline, A's face was not divided there, and B's piece would
// leave a hole: it then takes the side of A's face that it lies on.
void regroupUncarried(Figure& A, const avPieceList& la, const double* const* tableA, Figure&, avPieceList& lb,
                      const double** tableB)
{
    const double e = eps();
    std::vector<int32_t> cls(size_t(lb.pieceCount), 0);
    for (int32_t p = 0; p < lb.pieceCount; ++p)
        cls[size_t(p)] = p < lb.insideEnd ? 1 : p < lb.oppositeEnd ? 3 : p < lb.sameEnd ? 2 : 0;
    bool changed = false;
    // A's pieces on a face, boxed, so that each of B's asks only those
    // near its point (every B piece on A's face asked all of them). A piece
    // of no points, or of one that compares with nothing, is asked always.
    constexpr double kHuge = std::numeric_limits<double>::max();
    std::vector<std::array<double, 6>> onBoxes;
    std::vector<int32_t> onPiece, always;
    for (int32_t k = la.insideEnd; k < la.sameEnd; ++k) {
        const Face f = readFace(pieceAt(tableA, k, avPiecePlain));
        std::array<double, 6> b{kHuge, kHuge, kHuge, -kHuge, -kHuge, -kHuge};
        for (int32_t i = 0; i < f.n; ++i)
            for (size_t a = 0; a < 3; ++a) {
                b[a] = std::min(b[a], f.points[3 * i + int32_t(a)]);
                b[a + 3] = std::max(b[a + 3], f.points[3 * i + int32_t(a)]);
            }
        bool finite = f.n > 0;
        for (const double v : b) finite = finite && std::isfinite(v);
        if (!finite) {
            always.push_back(k);
            continue;
        }
        onBoxes.push_back(b);
        onPiece.push_back(k);
    }
    std::vector<double*> onBoxOf;
    for (auto& b : onBoxes) onBoxOf.push_back(b.data());
    BoxGrid<3> onGrid(onBoxOf.data(), static_cast<int32_t>(onBoxOf.size()));
    std::vector<int32_t> near;
    for (int32_t p = lb.insideEnd; p < lb.sameEnd; ++p) {
        const double* plain = pieceAt(tableB, p, avPiecePlain);
        const double* frame = pieceAt(tableB, p, avPieceFrame);
        const Face f = readFace(plain);
        if (f.n < 3 || !frame) continue;
        std::vector<double> flat(size_t(2 * f.n));
        m_a6tr32(frame, f.points, f.n, flat.data());
        double best = -1, q[3] = {flat[0], flat[1], 0};
        for (int32_t i = 1; i + 1 < f.n; ++i) {
            const double *a = flat.data(), *b = a + 2 * i, *c = b + 2;
            const double area = std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
            if (area > best) best = area, q[0] = (a[0] + b[0] + c[0]) / 3, q[1] = (a[1] + b[1] + c[1]) / 3;
        }
        double q3[3];
        m_a6tri23(frame, q, 1, q3);
        int32_t r = -2;
        const double* on = nullptr;
        {
            StatusKeeper keep;
            if (avvcpt(q3, &A.set, A.plain, A.boxes, A.frames, &r, &on) != 0 || r != -1 || !on) continue;
        }
        bool carried = false;
        // On a face means within eps of its plane and its outline: within
        // its box grown by that, and by rounding.
        const double reach = 4 * e + 1e-12 * (std::fabs(q3[0]) + std::fabs(q3[1]) + std::fabs(q3[2]) + 1);
        const double at[6] = {q3[0], q3[1], q3[2], q3[0], q3[1], q3[2]};
        if (std::isfinite(at[0]) && std::isfinite(at[1]) && std::isfinite(at[2]) && std::isfinite(reach)) {
            onGrid.query(at, reach, near);
        } else {
            near.resize(onPiece.size());
            for (size_t i = 0; i < near.size(); ++i) near[i] = int32_t(i);
        }
        for (int32_t& n : near) n = onPiece[size_t(n)];
        near.insert(near.end(), always.begin(), always.end());
        for (size_t q = 0; q < near.size() && !carried; ++q) {
            const int32_t k = near[q];
            const double* face = pieceAt(tableA, k, avPiecePlain);
            int32_t c = 1;
            const double* hit = nullptr;
            StatusKeeper keep;
            if (avPointFaceList(q3, &face, 1, &c, &hit) == 0 && c == -1) carried = true;
        }
        if (carried) continue;
        const Face o = readFace(on);
        bool front = false, behind = false;
        for (int32_t i = 0; i < f.n; ++i) {
            const double v[3] = {f.points[3 * i] - o.points[0], f.points[3 * i + 1] - o.points[1],
                                 f.points[3 * i + 2] - o.points[2]};
            const double d = dot3(o.normal, v);
            if (d > e / 1000) front = true;
            else if (d < -e / 1000) behind = true;
            else front = behind = true;
        }
        if (front == behind) continue;
        cls[size_t(p)] = behind ? 1 : 0;
        changed = true;
    }
    if (!changed) return;
    std::vector<const double*> rows(tableB, tableB + int64_t{avPieceWords} * lb.pieceCount);
    int32_t at = 0;
    int32_t ends[4] = {};
    const int32_t order[4] = {1, 3, 2, 0};
    for (int32_t g = 0; g < 4; ++g) {
        for (int32_t p = 0; p < lb.pieceCount; ++p)
            if (cls[size_t(p)] == order[g]) {
                std::copy(rows.begin() + int64_t{avPieceWords} * p, rows.begin() + int64_t{avPieceWords} * (p + 1),
                          tableB + int64_t{avPieceWords} * at);
                ++at;
            }
        ends[g] = at;
    }
    lb.insideEnd = ends[0];
    lb.oppositeEnd = ends[1];
    lb.sameEnd = ends[2];
}

// The first answer inside or outside among the vertices of the set's first
// plain face against the other.
int32_t firstAnswer(const Figure& f, Figure& other)
{
    if (f.set.faceCount < 1) return -2;
    const Face face = readFace(f.plain[0]);
    for (int32_t i = 0; i < face.n; ++i) {
        int32_t cls = -2;
        const double* on = nullptr;
        StatusKeeper keep;
        if (avvcpt(face.points + 3 * i, &other.set, other.plain, other.boxes, other.frames, &cls, &on) != 0) continue;
        if (cls == 0 || cls == 1) return cls;
    }
    return -2;
}

int32_t Engine::containment()
{
    if (A.set.nearEnd == A.set.faceCount && classB_ == 3 && firstAnswer(A, B) == 1) {
        if (op_ == 1) return put(out_, room_, &w_, b_, nb_) ? 0 : 1;
        if (op_ == 2) return 0;
        return put(out_, room_, &w_, a_, na_) ? 0 : 1;
    }
    if (B.set.nearEnd == B.set.faceCount && classA_ == 3 && firstAnswer(B, A) == 1) {
        if (op_ == 1) return put(out_, room_, &w_, a_, na_) ? 0 : 1;
        if (op_ == 3) return put(out_, room_, &w_, b_, nb_) ? 0 : 1;
        if (op_ == 4 && !put(out_, room_, &w_, b_, nb_)) return 1;
        const int64_t head = w_;
        if (w_ + 1 > room_) return 1;
        ++w_;
        const double* current = nullptr;
        for (int32_t f = 0; f < A.set.faceCount; ++f) {
            if (switchTo(&current, A.contexts[f]) != 0 || writeRecord(A.faces[f], false) != 0) return 1;
        }
        if (current && switchTo(&current, nullptr) != 0) return 1;
        for (int32_t f = 0; f < B.set.faceCount; ++f)
            if (writeRecord(B.faces[f], true) != 0) return 1;
        out_[head] = kv::db::makeHeader(EC::Polyhedron, static_cast<int32_t>(w_ - head - 1));
        return 0;
    }
    return -10;
}

Selection Engine::select(int32_t op) const
{
    const avPieceList &la = heap.a, &lb = heap.b;
    const avFaceSet &sa = A.set, &sb = B.set;
    Selection s;
    if (classA_ == 3) {
        s.withB = true;
        s.bPieces1 = {0, lb.insideEnd};
        s.bFaces = {sb.firstUnsettled, sb.nearEnd};
        if (op == 1) {
            s.aFaces = {sa.nearEnd, sa.faceCount};
            s.aPieces1 = {la.oppositeEnd, la.pieceCount};
            s.bFaces = {sb.nearEnd, sb.faceCount};
            s.bPieces1 = {lb.sameEnd, lb.pieceCount};
            s.bContexts = s.merged = true;
        } else if (op == 2) {
            s.aFaces = {sa.nearEnd, sa.faceCount};
            s.aPieces1 = {la.insideEnd, la.oppositeEnd};
            s.aPieces2 = {la.sameEnd, la.pieceCount};
            s.reversed = true;
        } else {
            s.aFaces = {sa.firstUnsettled, sa.onSurfaceStart};
            s.aPieces1 = {0, la.insideEnd};
            s.aPieces2 = {la.oppositeEnd, la.sameEnd};
        }
        return s;
    }
    if (op == 1) {
        s.aFaces = {sa.firstUnsettled, sa.faceCount};
        s.aPieces1 = {0, la.pieceCount};
        s.withB = s.bContexts = s.merged = true;
        s.bFaces = {sb.nearEnd, sb.faceCount};
        s.bPieces1 = {lb.oppositeEnd, lb.pieceCount};
        s.bPieces2 = {0, lb.insideEnd};
    } else if (op == 2) {
        if (noCoincidence_) {
            s.aFaces = {sa.nearEnd, sa.faceCount};
            s.aPieces1 = {la.sameEnd, la.pieceCount};
        } else {
            s.aFaces = {sa.firstUnsettled, sa.faceCount};
            s.aPieces1 = {0, la.insideEnd};
            s.aPieces2 = {la.oppositeEnd, la.pieceCount};
        }
    } else if (noCoincidence_) {
        s.aFaces = {sa.firstUnsettled, sa.onSurfaceStart};
        s.aPieces1 = {0, la.sameEnd};
    } else {
        s.aPieces1 = {la.insideEnd, la.oppositeEnd};
    }
    return s;
}

int32_t Engine::pass(int32_t op)
{
    const Selection s = select(op);
    const bool relaxed = oneFace_ && avUndecidedFlag;
    if (op_ == 4 && !relaxed && s.aFaces.empty() && s.aPieces1.empty() && s.aPieces2.empty()) return -12;
    const int64_t head = w_;
    if (w_ + 1 > room_) return 1;
    ++w_;
    const double* current = nullptr;
    for (int32_t f = s.aFaces.from; f < s.aFaces.to; ++f)
        if (switchTo(&current, A.contexts[f]) != 0 || writeRecord(A.faces[f], false) != 0) return 1;
    for (const Range r : {s.aPieces1, s.aPieces2})
        for (int32_t p = r.from; p < r.to; ++p) {
            if (marksA_[p] != 0) continue;
            if (switchTo(&current, pieceAt(tableA_, p, avPieceContext)) != 0 ||
                writeRecord(pieceAt(tableA_, p, avPieceRecord), false) != 0)
                return 1;
        }
    if (s.withB) {
        for (int32_t f = s.bFaces.from; f < s.bFaces.to; ++f) {
            if (s.bContexts && switchTo(&current, B.contexts[f]) != 0) return 1;
            if (writeRecord(B.faces[f], s.reversed) != 0) return 1;
        }
        for (const Range r : {s.bPieces1, s.bPieces2})
            for (int32_t p = r.from; p < r.to; ++p) {
                if (marksB_[p] != 0) continue;
                if (s.bContexts && switchTo(&current, pieceAt(tableB_, p, avPieceContext)) != 0) return 1;
                if (writeRecord(pieceAt(tableB_, p, avPieceRecord), s.reversed) != 0) return 1;
            }
        if (s.merged) {
            int32_t got = 0;
            const int32_t st = avspln(classA_, &heap.a, tableA_, marksA_, &heap.b, tableB_, marksB_, &current,
                                      out_ + w_, static_cast<int32_t>(std::max<int64_t>(room_ - w_, 0)), &got);
            if (st != 0) return st;
            w_ += got;
        }
    }
    if (current && switchTo(&current, nullptr) != 0) return 1;
    if (shareEdges(out_, head + 1, &w_, room_, eps()) != 0) return 1;
    if (pairAlongChains(out_, head + 1, &w_, room_, eps()) != 0) return 1;
    const int64_t words = w_ - head - 1;
    if (classA_ == 3) {
        if (op_ == 4 && words == 0) return -12;
        int64_t first = words;
        if (splitShells(out_, head + 1, &w_, room_, eps(), &first) != 0) return 1;
        out_[head] = kv::db::makeHeader(EC::Polyhedron, static_cast<int32_t>(first));
    } else {
        const int32_t records = countRecords(out_, head + 1, w_);
        if ((op_ == 4 && relaxed) || records == 1) {
            std::memmove(out_ + head, out_ + head + 1, size_t(words) * sizeof(double));
            --w_;
        } else {
            if (op_ == 4 && records == 0) return -12;
            out_[head] = kv::db::makeHeader(EC::Polyface, static_cast<int32_t>(words));
        }
    }
    const int64_t partWords = w_ - head;
    if (avSeparateSwitch && (op == 2 || op == 3) && partWords > 0) {
        std::vector<double> copy(out_ + head, out_ + w_);
        int32_t got = 0;
        const int32_t st = avsepax(copy.data(), static_cast<int32_t>(partWords), headerCode16(copy.data()), out_ + head,
                                   static_cast<int32_t>(room_ - head), &got);
        if (st == 1) return 1;
        if (st != 0) return int32_t(std::min<int64_t>(int64_t{azerr} * 1000 + 8, 2147483006));
        w_ = head + got;
    }
    return 0;
}

int32_t Engine::run(int32_t* written)
{
    if (int32_t st = prepare(); st != 0) return st;
    if (A.set.nearEnd == 0 && B.set.nearEnd == 0) {
        *written = 0;
        return -10;
    }
    const int32_t P = std::max({A.set.nearEnd, B.set.nearEnd, 1});
    const int64_t cells64 = int64_t{P} * 6 + 1000;
    if (cells64 > INT32_MAX / 14) return 2;
    if (avCutStoreInit(desc_, &heap.storage, static_cast<int32_t>(cells64)) != 0) return 2;
    if (m_adgwbl(P, &segChain_) != 0 || m_adgwbl(P, &segCount_) != 0 || m_adgwbl(P, &touchChain_) != 0 ||
        m_adgwbl(P, &touchCount_) != 0)
        return 2;
    std::fill(segChain_, segChain_ + P, 0);
    std::fill(segCount_, segCount_ + P, 0);
    std::fill(touchChain_, touchChain_ + P, 0);
    std::fill(touchCount_, touchCount_ + P, 0);
    const int64_t pieces = int64_t{P} * 20;
    if (pieces * avPieceWords > INT32_MAX) return 2;
    if (takeAddresses(static_cast<int32_t>(pieces * avPieceWords), &tableA_) != 0) return 2;
    heap.a.pieceCapacity = static_cast<int32_t>(pieces);
    if (op_ == 4 && classA_ == 3 && classB_ == 2)
        if (int32_t st = holeCheck(); st != 0) return st;
    // B's tables stay as they are until its faces are split, A's from then
    // on: each is gridded once for the point tests of both routines.
    std::optional<FaceBoxIndex> index(std::in_place, &B.set, B.plain, B.boxes);
    if (int32_t st =
            avFaceIntersect(&A.set, A.faces, A.plain, A.boxes, A.contexts, A.frames, &B.set, B.plain, B.boxes, B.frames,
                            desc_, segChain_, segCount_, &heap.storage, touchChain_, touchCount_, &heap.a, tableA_);
        st != 0)
        return st;
    if (heap.a.pieceCount == 0) {
        const int32_t st = containment();
        if (st == -10) {
            *written = 0;
            return -10;
        }
        if (st != 0) return st;
        *written = w_ == 1 ? 0 : static_cast<int32_t>(w_);
        return 0;
    }
    if (classA_ == 2 && op_ == 1) {
        A.set.nearEnd = A.set.firstUnsettled;
        A.set.onSurfaceStart = A.set.nearEnd;
    } else if (classB_ == 3) {
        if (int32_t st = avInOutFaces(&A.set, A.faces, A.plain, A.boxes, A.contexts, A.frames, &B.set, B.plain, B.boxes,
                                      B.frames);
            st != 0)
            return st;
        A.set.onSurfaceStart = A.set.nearEnd;
    } else {
        const int32_t st =
            avsepa(&heap.a, tableA_, &A.set, A.faces, A.plain, A.boxes, A.contexts, A.frames, &B.set, B.plain);
        if (st == 30) return -12;
        if (st != 0) return st;
    }
    index.reset();
    if (op_ == 1 || classA_ == 3) {
        index.emplace(&A.set, A.plain, A.boxes);
        if (takeAddresses(static_cast<int32_t>(pieces * avPieceWords), &tableB_) != 0) return 2;
        heap.b.pieceCapacity = static_cast<int32_t>(pieces);
        if (int32_t st = avSplitFacesB(&B.set, B.faces, B.plain, B.boxes, B.contexts, B.frames, desc_, segChain_,
                                       segCount_, &heap.storage, touchChain_, touchCount_, &A.set, A.plain, A.boxes,
                                       A.frames, &heap.b, tableB_);
            st != 0)
            return st;
        if (classA_ == 3 && classB_ == 3) regroupUncarried(A, heap.a, tableA_, B, heap.b, tableB_);
        if (classA_ == 3) {
            if (int32_t st = avInOutFaces(&B.set, B.faces, B.plain, B.boxes, B.contexts, B.frames, &A.set, A.plain,
                                          A.boxes, A.frames);
                st != 0)
                return st;
        } else if (int32_t st =
                       avCoincidentFaces(&B.set, B.faces, B.plain, B.boxes, B.contexts, B.frames, &A.set, A.plain);
                   st != 0) {
            return st;
        }
        B.set.onSurfaceStart = B.set.nearEnd;
    } else {
        B.set.firstUnsettled = B.set.nearEnd = B.set.onSurfaceStart = B.set.faceCount;
    }
    index.reset();
    if (m_adgwbl(std::max(heap.a.pieceCount, 1), &marksA_) != 0 ||
        m_adgwbl(std::max(heap.b.pieceCount, 1), &marksB_) != 0)
        return 2;
    std::fill(marksA_, marksA_ + std::max(heap.a.pieceCount, 1), 0);
    std::fill(marksB_, marksB_ + std::max(heap.b.pieceCount, 1), 0);
    if (op_ == 1) avMergeGroups(classA_, &heap.a, tableA_, marksA_, &heap.b, tableB_, marksB_);
    noCoincidence_ = op_ == 4 && classA_ == 2 && classB_ == 2 && heap.a.insideEnd == heap.a.sameEnd;
    if (op_ == 4) {
        for (const int32_t op : {2, 3})
            if (int32_t st = pass(op); st != 0) return st;
        if (A.set.onSurfaceStart < A.set.nearEnd) {
            const int64_t head = w_;
            if (w_ + 1 > room_) return 1;
            ++w_;
            for (int32_t f = A.set.onSurfaceStart; f < A.set.nearEnd; ++f)
                if (writeRecord(A.faces[f], false) != 0) return 1;
            out_[head] = kv::db::makeHeader(EC::Set, static_cast<int32_t>(w_ - head - 1));
        }
    } else if (int32_t st = pass(op_); st != 0) {
        return st;
    }
    *written = w_ == 1 ? 0 : static_cast<int32_t>(w_);
    return 0;
}

}  // namespace

extern "C" KV_EXPORT int32_t avtdop(int32_t classA, const double* a, int32_t na, int32_t classB, const double* b,
                                    int32_t nb, double* out, int32_t room, int32_t* written)
{
    kv::WorkLevel level("avtdop");
    int32_t w = 0;
    int32_t st;
    try {
        Engine engine(classA, a, na, classB, b, nb, out, room);
        st = engine.run(&w);
    } catch (const std::bad_alloc&) {
        st = 2;
    }
    if (st == 0 || st == -10) *written = w;
    return st == 0 ? 0 : kv::fail(st);
}
