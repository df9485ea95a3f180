// The preparation the engines share: expansion, face tables, contexts, near
// faces, plain faces and frame stores.
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "boxgrid.h"
#include "engines_internal.h"
#include "graphics/expand.h"
#include "hlwad/takes.h"
#include "solid/kinds.h"
#include "solid/solidtables.h"
#include "view/repr.h"

namespace kv::booleans::engines {
namespace {

// Never more doubles than the work buffer holds.
constexpr int64_t kMaxArea = 20480000;

void giveBack(int64_t units)
{
    if (units > 0) m_adfwb(static_cast<int32_t>(units));
}

using Key = std::array<double, 3>;
using Moves = std::map<Key, Key>;

// Newell's normal of a face's n points.
Key newell(const double* p, int32_t n)
{
    Key r{0, 0, 0};
    for (int32_t i = 0; i < n; ++i) {
        const double* u = p + 3 * i;
        const double* v = p + 3 * ((i + 1) % n);
        r[0] += (u[1] - v[1]) * (u[2] + v[2]);
        r[1] += (u[2] - v[2]) * (u[0] + v[0]);
        r[2] += (u[0] - v[0]) * (u[1] + v[1]);
    }
    return r;
}

// The pairs of a's and b's near faces whose boxes (grown by eps) meet, each
// visited once. A grid of b's boxes gives the candidates: a sweep over x
// alone keeps a whole ring of a curved solid's faces open at every step.
// The grid is asked with a wider reach so that rounding loses no pair; the
// test itself is the one the pairs are defined by.
template <class Visit>
void meetingPairs(const Figure& a, const Figure& b, double e, Visit visit)
{
    const int32_t na = std::max(a.set.nearEnd, 0), nb = std::max(b.set.nearEnd, 0);
    if (na == 0 || nb == 0) return;
    const double reach = gridReach(e, std::max(boxScale<3>(a.boxes, na), boxScale<3>(b.boxes, nb)));
    BoxGrid<3> grid(b.boxes, nb);
    std::vector<int32_t> near;
    for (int32_t i = 0; i < na; ++i) {
        const double* bi = a.boxes[i];
        grid.query(bi, reach, near);
        for (const int32_t j : near) {
            const double* bj = b.boxes[j];
            bool meets = true;
            for (int k = 0; k < 3 && meets; ++k)
                if (bi[k] > bj[k + 3] + e || bj[k] > bi[k + 3] + e) meets = false;
            if (meets) visit(i, j);
        }
    }
}

// The moves that put into a face of b the edges of a's near faces that lie
// within eps of its plane and end on it. Such an edge is on the face by
// every vertex test, but the faces beside it meet that plane from a fraction
// of eps to many eps away in their own planes, where no choice in one face's
// clip agrees with the others'. Both ends move, so that every face through
// the edge keeps its plane. An end that would move two ways does not move,
// nor do the points of a face that a move would bend.
Moves snapMoves(const Figure& a, const Figure& b)
{
    const double e = eps();
    Moves moves;
    std::set<Key> torn;
    meetingPairs(a, b, e, [&](int32_t i, int32_t j) {
        const Face fb = readFace(b.plain[j]);
        const double nn = std::sqrt(dot3(fb.normal, fb.normal));
        if (fb.n < 3 || nn == 0 || is2D(b.plain[j]) || is2D(a.plain[i])) return;
        const double* o = fb.points;
        const auto dist = [&](const double* p) {
            const double w[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
            return dot3(fb.normal, w) / nn;
        };
        const Face fa = readFace(a.plain[i]);
        for (int32_t v = 0; v < fa.n; ++v) {
            const double* p = fa.points + 3 * v;
            const double* q = fa.points + 3 * ((v + 1) % fa.n);
            const double dp = dist(p), dq = dist(q);
            if (std::fabs(dp) > e || std::fabs(dq) > e || (dp == 0 && dq == 0)) continue;
            bool ends = false;
            for (const double* t : {p, q}) {
                int32_t cls = 1;
                const double* on = nullptr;
                const double* list[1] = {b.plain[j]};
                avPointFaceList(t, list, 1, &cls, &on);
                ends = ends || cls == -1;
            }
            if (!ends) continue;
            for (const auto& [x, d] : {std::pair{p, dp}, std::pair{q, dq}}) {
                const Key from{x[0], x[1], x[2]};
                const Key to{x[0] - d * fb.normal[0] / nn, x[1] - d * fb.normal[1] / nn, x[2] - d * fb.normal[2] / nn};
                const auto [it, fresh] = moves.emplace(from, to);
                if (!fresh && it->second != to) torn.insert(from);
            }
        }
    });
    for (const Key& k : torn) moves.erase(k);
    // A face a move would bend keeps its points where they are: its moves
    // are dropped, and the faces that shared them are looked at again.
    std::vector<double> moved;
    for (bool dropped = true; dropped && !moves.empty();) {
        dropped = false;
        for (int32_t i = 0; i < a.set.faceCount; ++i) {
            if (is2D(a.plain[i])) continue;
            const Face fa = readFace(a.plain[i]);
            if (fa.n < 3) continue;
            moved.assign(fa.points, fa.points + 3 * fa.n);
            bool touched = false;
            for (int32_t v = 0; v < fa.n; ++v) {
                double* m = moved.data() + 3 * v;
                const auto it = moves.find(Key{m[0], m[1], m[2]});
                if (it == moves.end()) continue;
                std::copy(it->second.begin(), it->second.end(), m);
                touched = true;
            }
            if (!touched) continue;
            const Key n = newell(moved.data(), fa.n);
            const double len = std::sqrt(dot3(n.data(), n.data()));
            bool planar = len > 0;
            for (int32_t v = 1; v < fa.n && planar; ++v) {
                const double* m = moved.data() + 3 * v;
                const double w[3] = {m[0] - moved[0], m[1] - moved[1], m[2] - moved[2]};
                planar = std::fabs(dot3(n.data(), w)) / len <= e / 1000;
            }
            if (planar) continue;
            for (int32_t v = 0; v < fa.n; ++v)
                moves.erase(Key{fa.points[3 * v], fa.points[3 * v + 1], fa.points[3 * v + 2]});
            dropped = true;
        }
    }
    return moves;
}

// The moves made in a's plain faces (the working copies), their stored
// normals made anew.
void applyMoves(Figure& a, const Moves& moves)
{
    if (moves.empty()) return;
    for (int32_t i = 0; i < a.set.faceCount; ++i) {
        if (is2D(a.plain[i])) continue;
        const Face fa = readFace(a.plain[i]);
        if (fa.n < 3) continue;
        double* pts = const_cast<double*>(fa.points);
        bool touched = false;
        for (int32_t v = 0; v < fa.n; ++v) {
            const auto it = moves.find(Key{pts[3 * v], pts[3 * v + 1], pts[3 * v + 2]});
            if (it == moves.end()) continue;
            std::copy(it->second.begin(), it->second.end(), pts + 3 * v);
            touched = true;
        }
        const int32_t values = valuesOf(a.plain[i]);
        if (!touched || headerCode16(a.plain[i]) == 26 || values + 3 > headerCount(a.plain[i]) - 1) continue;
        const Key n = newell(pts, fa.n);
        const double len = std::sqrt(dot3(n.data(), n.data()));
        double* normal = pts + 3 * fa.n;
        const double sign = dot3(n.data(), normal) < 0 ? -1 : 1;
        for (size_t k = 0; k < 3; ++k) normal[k] = sign * n[k] / len;
    }
}

}  // namespace

int32_t expandFigure(const double* stream, int32_t words, int32_t room, Figure& f)
{
    for (int64_t size = room;; size *= 2) {
        if (size > kMaxArea) return 2;
        const int32_t n = static_cast<int32_t>(size);
        if (m_adgwbd(n, &f.expanded) != 0) return 2;
        aoTexAngle(stream, words);
        int32_t length = 0;
        const int32_t st = agExpand(stream, words, f.expanded, n, &length);
        if (st == 1) {
            giveBack(2 * int64_t{n});
            continue;
        }
        if (st != 0) return int32_t(std::min<int64_t>(int64_t{azerr} * 1000 + 4, 2147483006));
        length = std::clamp(length, 0, n);
        giveBack(2 * int64_t{n - length});
        f.set.expandedLength = length;
        return 0;
    }
}

int32_t faceTables(Figure& f, int32_t divisor)
{
    const int32_t capacity = std::max(f.set.expandedLength / divisor, 1);
    if (takeAddresses(capacity, &f.faces) != 0) return 2;
    int32_t n = 0;
    if (f.set.expandedLength > 0 && a8FaceTable(f.expanded, f.set.expandedLength, f.faces, capacity, &n) != 0)
        return int32_t(std::min<int64_t>(int64_t{azerr} * 1000 + 5, 2147483006));
    n = std::clamp(n, 0, capacity);
    giveBack(2 * int64_t{capacity - std::max(n, 1)});
    f.set.faceCount = n;
    double* store = nullptr;
    if (takeAddresses(std::max(n, 1), &f.boxes) != 0 || m_adgwbd(6 * std::max(n, 1), &store) != 0) return 2;
    for (int32_t i = 0; i < n; ++i)
        if (!finiteFace(f.faces[i])) return avDamagedFigure;
    if (n > 0) a8ElemBoxes(f.faces, n, store, f.boxes);
    for (int k = 0; k < 3; ++k) f.box[k] = 1e300, f.box[k + 3] = -1e300;
    for (int32_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            f.box[k] = std::min(f.box[k], f.boxes[i][k]);
            f.box[k + 3] = std::max(f.box[k + 3], f.boxes[i][k + 3]);
        }
    return 0;
}

int32_t contextTables(Figure& a, int32_t baseA, Figure& b, int32_t baseB)
{
    const int32_t na = a.set.faceCount, nb = b.set.faceCount;
    if (takeAddresses(std::max(na, 1), &a.contexts) != 0 || takeAddresses(std::max(nb, 1), &b.contexts) != 0) return 2;
    std::fill(a.contexts, a.contexts + na, nullptr);
    std::fill(b.contexts, b.contexts + nb, nullptr);
    const int64_t room64 = (int64_t{na} + nb) * 100;
    const int32_t room = static_cast<int32_t>(std::clamp<int64_t>(room64, 100, kMaxArea));
    double* store = nullptr;
    if (m_adgwbd(room, &store) != 0) return 2;
    int32_t usedA = 0, usedB = 0;
    if (baseA >= 0 && na > 0 &&
        a8FaceContexts(baseA, a.expanded, a.set.expandedLength, a.contexts, na, store, room, &usedA) != 0)
        return int32_t(std::min<int64_t>(int64_t{azerr} * 1000 + 7, 2147483006));
    usedA = std::clamp(usedA, 0, room);
    if (baseB >= 0 && nb > 0 &&
        a8FaceContexts(baseB, b.expanded, b.set.expandedLength, b.contexts, nb, store + usedA, room - usedA, &usedB) !=
            0)
        return int32_t(std::min<int64_t>(int64_t{azerr} * 1000 + 7, 2147483006));
    usedB = std::clamp(usedB, 0, room - usedA);
    giveBack(2 * int64_t{room - usedA - usedB});
    return 0;
}

int32_t nearAndPlain(Figure& a, Figure& b)
{
    a.set.nearEnd = b.set.nearEnd = 0;
    if (a.set.faceCount > 0 && b.set.faceCount > 0) {
        avNearFaces(&a.set, a.faces, a.boxes, a.contexts, b.box);
        avNearFaces(&b.set, b.faces, b.boxes, b.contexts, a.box);
    }
    for (Figure* f : {&a, &b}) {
        const int32_t n = std::max(f->set.faceCount, 1);
        double* buffer = nullptr;
        const int32_t words = std::max(f->set.expandedLength, 1);
        if (takeAddresses(n, &f->plain) != 0 || m_adgwbd(words, &buffer) != 0) return 2;
        int32_t used = 0;
        if (f->set.faceCount > 0) avPlainFaces(f->faces, f->set.faceCount, buffer, f->plain, &used);
        giveBack(2 * int64_t{words - std::clamp(used, 0, words)});
    }
    // Two solids: each one's edges on the other's faces, from both as given.
    if (a.set.figureClass != 2 && b.set.figureClass != 2) {
        const Moves ma = snapMoves(a, b), mb = snapMoves(b, a);
        applyMoves(a, ma);
        applyMoves(b, mb);
    }
    for (Figure* f : {&a, &b}) {
        const int32_t n = std::max(f->set.faceCount, 1);
        if (takeAddresses(n, &f->frames) != 0 || m_adgwbd(12 * n, &f->set.frameStore) != 0) return 2;
        std::fill(f->frames, f->frames + n, nullptr);
        f->set.firstUnsettled = 0;
        f->set.onSurfaceStart = f->set.nearEnd;
    }
    return 0;
}

bool put(double* out, int64_t room, int64_t* w, const double* from, int64_t words)
{
    if (words < 0 || *w + words > room) return false;
    if (words > 0) std::memcpy(out + *w, from, size_t(words) * sizeof(double));
    *w += words;
    return true;
}

}  // namespace kv::booleans::engines
