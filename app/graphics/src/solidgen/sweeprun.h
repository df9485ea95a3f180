// What the two path-sweep families share: the running values of one piece
// routine call, writing stations, the mitre of a station against the
// previous one with the fold-back walk, and the closing pass's stop.
//
// Invariants
//  - Stations are written only at base + written and only after the
//    capacity test of the piece; the walk back never goes before base.
//  - The written count the caller sees changes only when a piece ends.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "hlwa6/line3.h"
#include "hlwa6/pointgroup.h"
#include "hlwaz/status.h"
#include "solidgen.h"

namespace kv::solidgen::sweep {

// Where the running closing pass began writing (doubles), -1 outside one.
// A piece routine called with the closing flag by itself starts there.
extern int64_t closeStart;

// The words of a path element, header included; 0 when it runs past end.
inline int64_t elementWords(const double* path, int64_t at, int64_t end)
{
    const int32_t n = countOf(path + at);
    if (n < 0 || at + 1 + int64_t{n} > end) return 0;
    return int64_t{n} + 1;
}
inline bool isComposite(int32_t code) { return code == 22 || code == 23; }

// The rules of the fold-back walk of one family and routine.
struct WalkRules {
    double upper;         // accepted t <= upper x |Q - R|^2; 0: no bound
    bool acceptZero;      // t = 0 accepted
    bool strict;          // lines that never meet: 3; else the walk ends at Q
};
constexpr WalkRules kFixedPoly{1.5, false, false};
constexpr WalkRules kFixedTan{0, true, false};
constexpr WalkRules kTurnPoly{2.0, true, true};
constexpr WalkRules kTurnTan{0, true, true};

struct Run {
    int32_t closing;
    double* profile;
    double* tangents;
    int32_t a;
    double* points;
    double* normals;
    int64_t capacity;
    int32_t* writtenOut;
    int32_t* sizes;
    int32_t* kinds;
    int32_t pieceCapacity;
    int32_t* pieces;
    double* prevDir;
    double* prevEnd;
    int64_t w = 0;      // doubles written, running
    int64_t entry = 0;  // written on entry

    void begin()
    {
        w = *writtenOut;
        entry = w;
    }
    int32_t np() const { return a / 3; }
    double* st(int64_t at) { return points + at; }
    double* nr(int64_t at) { return normals + at; }
    bool room(int64_t stations) const { return w + stations * int64_t{a} <= capacity; }
    bool tableFull() const { return sizes && *pieces >= pieceCapacity; }

    // The profile as the next station; normals from src (none: zeros).
    void put(const double* pts, const double* nrm)
    {
        std::memmove(points + w, pts, sizeof(double) * size_t(a));
        if (normals) {
            if (nrm) std::memmove(normals + w, nrm, sizeof(double) * size_t(a));
            else std::fill(normals + w, normals + w + a, 0.0);
        }
        w += a;
    }
    // Normals unit(tangent_k x dir) into out (zeros without tangents).
    void firstNormals(const double* dir, double* out) const
    {
        for (int32_t k = 0; k < np(); ++k) {
            double* n = out + 3 * k;
            if (!tangents) {
                n[0] = n[1] = n[2] = 0;
                continue;
            }
            cross3(tangents + 3 * k, dir, n);
            const double l = std::sqrt(dot3(n, n));
            if (l > 0) n[0] /= l, n[1] /= l, n[2] /= l;
        }
    }
    void piece(int32_t kind)
    {
        *writtenOut = static_cast<int32_t>(w);
        if (!sizes || closing) return;
        sizes[*pieces] = static_cast<int32_t>(3 * ((w - entry) / a));
        kinds[*pieces] = kind;
        ++*pieces;
    }
    // The end of a piece routine: a closing pass takes back its last
    // station (-1), a main pass notes the piece of the kind (0).
    int32_t finish(int32_t kind)
    {
        if (closing) {
            w -= a;
            *writtenOut = static_cast<int32_t>(w);
            return -1;
        }
        piece(kind);
        return 0;
    }
    int64_t closeBase() const { return closeStart >= 0 ? closeStart : entry; }
    // The closing pass has met the main pass: the station just written
    // equals the one as far from the output's start.
    bool met()
    {
        const int64_t m = w - a;
        const int64_t twin = m - closeBase();
        if (!closing || twin < 0 || twin >= closeBase()) return false;
        const double eps = lengthTolerance();
        for (int32_t k = 0; k < np(); ++k)
            if (dist2(st(m) + 3 * k, st(twin) + 3 * k) > eps * eps) return false;
        return true;
    }

    // Mitres point k of the latest station (at w - a) to X, walking back
    // when X lies behind the station before it. line/dir: the new line the
    // walk intersects. 0, 3; *folded set when the walk ran.
    int32_t place(int32_t k, const double* X0, const double* newPoint, const double* dir, const WalkRules& rules,
                  bool* folded)
    {
        const int64_t m = w - a;
        double X[3] = {X0[0], X0[1], X0[2]};
        const int64_t q0 = m - a;
        bool behind = false;
        if (q0 >= 0) {
            double d[3];
            for (int c = 0; c < 3; ++c) d[c] = X[c] - st(q0)[3 * k + c];
            behind = dot3(d, prevDir) < 0;
        }
        int64_t from = m;
        if (behind) {
            *folded = true;
            from = -1;
            for (int64_t q = q0; q - a >= 0; q -= a) {
                const double* R = st(q - a) + 3 * k;
                const double* Q = st(q) + 3 * k;
                double e[3];
                for (int c = 0; c < 3; ++c) e[c] = Q[c] - R[c];
                double Y[3];
                int32_t kind = 0;
                if (m_a63cc1v(R, e, newPoint, dir, Y, &kind) != 0) continue;
                if (kind != 1) {
                    if (rules.strict && kind != 0) return 3;
                    if (!rules.strict) std::copy_n(Q, 3, X);
                    from = q;
                    break;
                }
                double yr[3];
                for (int c = 0; c < 3; ++c) yr[c] = Y[c] - R[c];
                const double t = dot3(e, yr);
                const bool low = rules.acceptZero ? t >= 0 : t > 0;
                const bool high = rules.upper <= 0 || t <= rules.upper * dot3(e, e);
                if (low && high) {
                    std::copy_n(Y, 3, X);
                    from = q;
                    break;
                }
            }
            if (from < 0) from = std::min<int64_t>(a, m);  // the first station keeps its point
        }
        for (int64_t s = from; s <= m; s += a) std::copy_n(X, 3, st(s) + 3 * k);
        return 0;
    }
};

// The run of a piece routine's arguments, begun at *written.
inline Run makeRun(int32_t closing, double* profile, double* tangents, int32_t a, double* points, double* normals,
                   int32_t capacity, int32_t* written, int32_t* sizes, int32_t* kinds, int32_t pieceCapacity,
                   int32_t* pieces, double* prevDir, double* prevEnd)
{
    Run r{closing, profile, tangents,      a,      points,  normals, capacity, written,
          sizes,   kinds,   pieceCapacity, pieces, prevDir, prevEnd};
    r.begin();
    return r;
}

// Restores the closing pass's start when the pass ends.
struct CloseScope {
    int64_t saved = closeStart;
    explicit CloseScope(int64_t start) { closeStart = start; }
    ~CloseScope() { closeStart = saved; }
};

// A rotation of angle about the line through p along unit u, applied to
// n points and n vectors in place.
inline void turn(const double* p, const double* u, double angle, double* pts, double* vecs, int32_t n)
{
    double m[12];
    m_a6bgrmpv(p, u, angle, m);
    if (pts) m_a6bm33(pts, n, m, pts);
    if (vecs) m_a6bm3v(vecs, n, m, vecs);
}

}  // namespace kv::solidgen::sweep
