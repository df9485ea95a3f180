// Per-vertex values carried onto faces cut from a face.
//
// Each vertex of a piece takes, by the first rule that applies: the whole
// source vertex it coincides with; values interpolated along the source
// edge it lies on; values interpolated along the line from the source's
// first vertex through it to the opposite edge; or defaults.
#include <algorithm>
#include <cmath>
#include <optional>

#include "hlwa4/keylist.h"
#include "hlwa4/sort.h"
#include "hlwa6/line3.h"
#include "hlwa6/plane.h"
#include "hlwa6/segment.h"
#include "hlwad/worklevel.h"
#include "common/solid_internal.h"
#include "solid/kinds.h"
#include "solid/outline.h"

namespace kv::solid {
namespace {

// Sources of more vertices are searched through an index sorted by x.
constexpr int32_t kDirectScan = 20;
// A container nested deeper than this ends the copy with status 1.
constexpr int kMostOpenContainers = 100;

// Copies a stream of pieces, rewriting the faces that piece() accepts and
// recomputing the counts of the containers it enters.
template <class IsContainer, class Piece>
int32_t rewritePieces(const double* s, int64_t words, double* out, int64_t capacity, int32_t* written,
                      IsContainer isContainer, Piece piece)
{
    // For a container still being copied: where its header stands in the output, and where its
    // records end in the input. The two positions drift apart as faces grow.
    struct Open {
        int64_t outAt, inEnd;
    } open[kMostOpenContainers];
    int depth = 0;
    int64_t w = 0;
    for (int64_t pos = 0; pos < words;) {
        if (!fits(s, words, pos)) return kv::fail(2);
        const double* h = s + pos;
        const int64_t n = recordWords(h);
        if (isContainer(codeAt(h))) {
            if (depth >= kMostOpenContainers) return kv::fail(1);
            if (w + 1 > capacity) return kv::fail(1);
            open[depth++] = {w, pos + n};
            out[w++] = h[0];
            // Only the header is stepped over, so the records inside the container are handled by
            // the same loop as those at the top level.
            pos += 1;
        } else {
            // The callback reports through got how many words it wrote. If it leaves -1, the
            // record is copied as it stands.
            int64_t got = -1;
            if (const int32_t st = piece(h, out + w, capacity - w, got); st != 0) return st;
            if (got < 0) {
                if (w + n > capacity) return kv::fail(1);
                std::memcpy(out + w, h, static_cast<size_t>(n) * sizeof(double));
                got = n;
            }
            w += got;
            pos += n;
        }
        // Several containers can end at the same input word, so this is a loop, and an empty one
        // closes at once with count 0. A set holding one triangle of 11 words whose vertices grow
        // from 3 to 5 values ends with a count of 17.
        while (depth > 0 && pos >= open[depth - 1].inEnd) {
            --depth;
            setCount(out + open[depth].outAt, static_cast<int32_t>(w - open[depth].outAt - 1));
        }
    }
    if (written) *written = static_cast<int32_t>(w);
    return 0;
}

// The input copied as it stands (a source the routines cannot use).
int32_t copyUnchanged(const double* stream, int32_t words, double* out, int32_t* written)
{
    // The capacity is not checked here; both entry points have already made sure that words fits
    // into it.
    if (words > 0) std::memcpy(out, stream, static_cast<size_t>(words) * sizeof(double));
    if (written) *written = words;
    return 0;
}

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// ---- 3D sources ---------------------------------------------------------------------

class Source3 {
public:
    // The values are used in place and must outlive this object. The vertices must come without a
    // repeated closing one, because the edge from the last back to the first is formed here. For
    // more than 20 vertices index() must succeed before fill() is called.
    Source3(const double* values, int32_t vertices, int32_t stride, double eps)
        : v_(values), n_(vertices), s_(stride), eps_(eps), eps2_(eps * eps)
    {
    }
    // The sorted index for sources of more than 20 vertices: 0, 10 or 2.
    int32_t index()
    {
        if (n_ <= kDirectScan) return 0;
        int32_t* stack = nullptr;
        if (takeDoubles(n_, &keys_) != 0 || takeInts(n_, &order_) != 0 || takeInts(n_ + 64, &stack) != 0)
            return kv::fail(10);
        for (int32_t i = 0; i < n_; ++i) keys_[i] = vertex(i)[0], order_[i] = i;
        // The vertex numbers move with the keys, so order_[i] is the vertex whose x is keys_[i].
        if (m_k0qsd1(keys_, order_, n_, stack, n_ + 64) != 0) return kv::fail(2);
        return 0;
    }
    // Writes the values of piece vertex p (s doubles) at o.
    void fill(const double* p, const double* pieceNormal, double* o) const
    {
        // A match copies the whole source vertex, coordinates included, so the piece's corner
        // snaps exactly onto the source's.
        if (const double* m = matching(p)) {
            std::copy(m, m + s_, o);
            return;
        }
        std::copy(p, p + 3, o);
        // Both rules write only from index 3 on and leave the coordinates copied above alone. If
        // neither applies, nothing has been written there yet and the defaults follow.
        if (alongEdge(p, o) || throughFirst(p, o)) return;
        // The defaults depend on how many values follow the coordinates: 2 gives two zeros, 3 the
        // piece's normal, and 5 the normal followed by two zeros.
        const int rest = s_ - 3;
        if (rest == 2) o[3] = o[4] = 0;
        if (rest >= 3) std::copy(pieceNormal, pieceNormal + 3, o + 3);
        if (rest == 5) o[6] = o[7] = 0;
    }

private:
    const double* vertex(int32_t i) const { return v_ + s_ * i; }

    const double* matching(const double* p) const
    {
        if (n_ <= kDirectScan) {
            for (int32_t i = 0; i < n_; ++i) {
                const double* q = vertex(i);
                const double dx = (p[0] - q[0]) * (p[0] - q[0]), dy = (p[1] - q[1]) * (p[1] - q[1]);
                const double dz = (p[2] - q[2]) * (p[2] - q[2]);
                // The partial sums let a distant vertex drop out early. The direct scan returns
                // the lowest-numbered vertex that matches, the indexed search below the first one
                // in x order.
                if (dx < eps2_ && dx + dy < eps2_ && dx + dy + dz < eps2_) return q;
            }
            return nullptr;
        }
        int32_t at = 0;
        m_k0srd1(p[0] - eps_, keys_, n_, &at);
        // Only vertices whose x lies within the tolerance of p's are measured in full. With p at x
        // 5 and a tolerance of 0.01 these are the keys from 4.99 to 5.01.
        for (; at < n_ && keys_[at] - p[0] <= eps_; ++at)
            if (dist2(p, vertex(order_[at]), 3) <= eps2_) return vertex(order_[at]);
        return nullptr;
    }
    void interpolate(const double* a, const double* b, double t, double* o) const
    {
        // Starts at 3, so coordinates are never touched. A value running from 2 to 6 gives 3 at t
        // = 0.25; a t outside 0 to 1 extrapolates.
        for (int32_t i = 3; i < s_; ++i) o[i] = a[i] + t * (b[i] - a[i]);
    }
    bool alongEdge(const double* p, double* o) const
    {
        for (int32_t k = 0; k < n_; ++k) {
            const double* a = vertex(k);
            const double* b = vertex((k + 1) % n_);
            const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double dd = dot3(d, d);
            // An edge of no length has no direction, and the division by dd below would fail on
            // it.
            if (dd == 0) continue;
            const double ap[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
            double t = dot3(d, ap);
            // dd is positive, so the sign of t is already right before the division, and points
            // behind a are rejected first.
            if (t < 0) continue;
            t /= dd;
            if (t > 1) continue;
            int32_t on = 3;
            StatusKeeper keep;
            // This tests p against the whole line through the edge; the limits on t above are what
            // confine it to the edge itself.
            if (m_a63cn1v(p, a, d, &on) != 0 || on != 0) continue;
            interpolate(a, b, t, o);
            return true;
        }
        return false;
    }
    bool throughFirst(const double* p, double* o) const
    {
        const double* s0 = vertex(0);
        const double r[3] = {p[0] - s0[0], p[1] - s0[1], p[2] - s0[2]};
        double at[8];
        // The first pass accepts only crossings within an edge. The second takes any crossing with
        // an edge's line, so a point outside the source still gets extrapolated values instead of
        // defaults.
        for (int pass = 0; pass < 2; ++pass) {
            // Runs over the edges that do not touch vertex 0; those that do pass through the
            // starting point of the line and would yield no second value.
            for (int32_t k = 1; k + 1 < n_; ++k) {
                const double* a = vertex(k);
                const double* b = vertex(k + 1);
                const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                double x[3];
                int32_t kind = 0;
                {
                    StatusKeeper keep;
                    if (m_a63cc1v(s0, r, a, d, x, &kind) != 0 || kind != 1) continue;
                }
                const double ax[3] = {x[0] - a[0], x[1] - a[1], x[2] - a[2]};
                const double along = dot3(d, ax), dd = dot3(d, d);
                if (dd == 0) continue;
                const double t = along / dd;
                if (pass == 0 && (along < 0 || t > 1)) continue;
                // Indexed like a vertex, so at[0..2] stay unset and are not read.
                interpolate(a, b, t, at);
                const double w[3] = {x[0] - s0[0], x[1] - s0[1], x[2] - s0[2]};
                const double ww = dot3(w, w);
                if (ww == 0) continue;
                // The share of the way from the first vertex to the crossing at which p lies. In a
                // square of side 4 with p at (2, 1), the line meets the side x = 4 at (4, 2), so t
                // and sigma are both 0.5. With values 0, 2 and 6 at the first three vertices, the
                // crossing has 4 and p gets 2.
                const double sigma = dot3(w, r) / ww;
                for (int32_t i = 3; i < s_; ++i) o[i] = s0[i] + sigma * (at[i] - s0[i]);
                return true;
            }
        }
        return false;
    }

    const double* v_;
    int32_t n_, s_;
    double eps_, eps2_;
    double* keys_ = nullptr;
    int32_t* order_ = nullptr;
};

bool hasNormal(int32_t code) { return code == EC::Face || code == EC::ConvexFace; }

int32_t carry3(const double* source, const double* stream, int32_t words, double* out, int32_t capacity,
               int32_t* written)
{
    auto unchanged = [&] { return copyUnchanged(stream, words, out, written); };
    const int32_t code = codeAt(source);
    // A source of another kind is no failure: the stream is passed on unchanged with status 0.
    // Only a face whose counts do not fit ends with 2.
    if (code != EC::Face && code != EC::ConvexFace && code != EC::FaceNoNormal) return unchanged();
    if (countAt(source) < 1 || !fits(source + 1, countAt(source), 0)) return kv::fail(2);
    const double* block = source + 1;
    int32_t dim = 0, stride = 0;
    {
        StatusKeeper keep;  // an unsupported vertex kind leaves azerr as found
        if (a8StrideOf(codeAt(block), &dim, &stride) != 0 || dim != 3) return unchanged();
    }
    const double* values = block + 1;
    int32_t n = countAt(block) / stride;
    // A repeated closing vertex would add an edge of no length and a false last edge to the
    // search, so it is left out of the count.
    if (n >= 2 && samePoint(values + stride * (n - 1), values, 3)) --n;
    // Declared out here so that the level stays open while the pieces are rewritten, as fill()
    // reads the index taken from it. Small sources need no work memory and open none.
    std::optional<kv::WorkLevel> level;
    Source3 src(values, n, stride, kernelEps());
    if (n > kDirectScan) {
        level.emplace("a8ampvv");
        if (const int32_t st = src.index(); st != 0) return st;
    }
    auto isContainer = [](int32_t c) {
        return c == EC::Polyface || c == EC::Polyhedron || c == EC::Set || c == EC::Composite;
    };
    return rewritePieces(stream, words, out, capacity, written, isContainer,
                         [&](const double* h, double* o, int64_t room, int64_t& got) {
                             const int32_t pieceCode = codeAt(h);
                             if (pieceCode != EC::Face && pieceCode != EC::ConvexFace && pieceCode != EC::FaceNoNormal)
                                 return 0;
                             if (countAt(h) < 1 || !fits(h + 1, countAt(h), 0)) return kv::fail(2);
                             // Only vertex blocks of bare coordinates are rewritten; a piece whose
                             // vertices have another layout is copied as it is.
                             if (codeAt(h + 1) != EC::ClosedPolyline) return 0;
                             const double* pv = h + 2;
                             const int32_t m = countAt(h + 1) / 3;
                             // The piece's normal: its stored one, else that of its vertices.
                             double normal[3] = {0, 0, 0};
                             if (hasNormal(pieceCode)) {
                                 if (!countedFits(4, countAt(h + 1), 1, countAt(h))) return kv::fail(2);
                                 // The stored normal is the three words right after the vertex
                                 // block: with four vertices, words 14 to 16 of the piece.
                                 std::copy(h + 2 + countAt(h + 1), h + 5 + countAt(h + 1), normal);
                             } else {
                                 StatusKeeper keep;
                                 m_a6pnrx(pv, m, 3, normal);
                             }
                             // A piece with a normal, or cut from a face with one, carries it.
                             const bool carriesNormal = hasNormal(pieceCode) || hasNormal(code);
                             // Two headers, m vertices in the source's layout and perhaps a
                             // normal. Four vertices of 8 values with a normal take 2 + 32 + 3 =
                             // 37 words, and the face's header counts 36.
                             const int64_t need = 2 + int64_t{m} * stride + (carriesNormal ? 3 : 0);
                             if (need > room) return kv::fail(1);
                             // Both headers take the source's codes, so the piece changes to the
                             // source's face kind and vertex layout.
                             o[0] = header(code, static_cast<int32_t>(need - 1));
                             o[1] = header(codeAt(block), m * stride);
                             for (int32_t i = 0; i < m; ++i) src.fill(pv + 3 * i, normal, o + 2 + int64_t{stride} * i);
                             if (carriesNormal) std::copy(normal, normal + 3, o + need - 3);
                             got = need;
                             return 0;
                         });
}

// ---- 2D sources with texture coordinates ----------------------------------------------------

class Source2 {
public:
    // A vertex is four values here, x and y followed by the two that are interpolated. As in 3D,
    // the caller leaves out a repeated closing vertex and keeps the values alive.
    Source2(const double* values, int32_t vertices) : v_(values), n_(vertices) {}

    void fill(const double* p, double* o) const
    {
        // No separate search for a matching vertex is needed, since onEdge() also recognises the
        // ends of an edge.
        if (onEdge(p, o) || throughFirst(p, o)) return;
        o[0] = p[0], o[1] = p[1], o[2] = o[3] = 0;
    }

private:
    const double* vertex(int32_t i) const { return v_ + 4 * i; }

    bool onEdge(const double* p, double* o) const
    {
        for (int32_t k = 0; k < n_; ++k) {
            const double* a = vertex(k);
            const double* b = vertex((k + 1) % n_);
            const double seg[4] = {a[0], a[1], b[0], b[1]};
            // Starts at a value that none of the cases below accepts.
            int32_t at = 9;
            {
                StatusKeeper keep;  // a zero-length edge leaves azerr as found
                if (m_a6bcn3(p, seg, &at) != 0) continue;
            }
            // -1 stands for the edge's start and 1 for its end. The source vertex is then copied
            // whole, coordinates included.
            if (at == -1 || at == 1) {
                std::copy(at == -1 ? a : b, (at == -1 ? a : b) + 4, o);
                return true;
            }
            if (at == 0) {
                const double dx = b[0] - a[0], dy = b[1] - a[1];
                // The projection of p onto the edge. For an edge from (0, 0) to (4, 0) and p at
                // (1, 0) it is 4 / 16 = 0.25. The divisor is not zero, as edges of no length were
                // skipped above.
                const double t = (dx * (p[0] - a[0]) + dy * (p[1] - a[1])) / (dx * dx + dy * dy);
                o[0] = p[0], o[1] = p[1];
                o[2] = a[2] + t * (b[2] - a[2]);
                o[3] = a[3] + t * (b[3] - a[3]);
                return true;
            }
        }
        return false;
    }
    bool throughFirst(const double* p, double* o) const
    {
        const double* s0 = vertex(0);
        // The line is given by two points here, p and the first vertex, while r keeps the
        // direction needed for sigma.
        const double line[4] = {p[0], p[1], s0[0], s0[1]};
        const double r[2] = {p[0] - s0[0], p[1] - s0[1]};
        for (int pass = 0; pass < 2; ++pass) {
            for (int32_t k = 1; k + 1 < n_; ++k) {
                const double* a = vertex(k);
                const double* b = vertex(k + 1);
                const double edge[4] = {a[0], a[1], b[0], b[1]};
                double x[2];
                int32_t kind = 0;
                m_a6bcc1(line, edge, x, &kind);
                if (kind != 1) continue;
                const double dx = b[0] - a[0], dy = b[1] - a[1], dd = dx * dx + dy * dy;
                if (dd == 0) continue;
                const double along = dx * (x[0] - a[0]) + dy * (x[1] - a[1]);
                const double t = along / dd;
                // As in 3D, crossings outside an edge have to wait for the second pass.
                if (pass == 0 && (along < 0 || t > 1)) continue;
                const double w[2] = {x[0] - s0[0], x[1] - s0[1]}, ww = w[0] * w[0] + w[1] * w[1];
                if (ww == 0) continue;
                const double sigma = (w[0] * r[0] + w[1] * r[1]) / ww;
                o[0] = p[0], o[1] = p[1];
                // Interpolates along the edge to the crossing first, then from the first vertex
                // towards it by sigma, in one expression.
                for (int i = 2; i < 4; ++i) o[i] = s0[i] + sigma * (a[i] + t * (b[i] - a[i]) - s0[i]);
                return true;
            }
        }
        return false;
    }

    const double* v_;
    int32_t n_;
};

int32_t carry2(const double* source, const double* stream, int32_t words, double* out, int32_t capacity,
               int32_t* written)
{
    constexpr int32_t kFace = EC::Plane2D + EC::FaceNoNormal;
    constexpr int32_t kTextured = EC::Plane2D + EC::TexturedLoop;
    // The order of the tests matters: the inner header is read only once the outer count has shown
    // that it is there.
    const bool usable = codeAt(source) == kFace && countAt(source) >= 1 && fits(source + 1, countAt(source), 0) &&
                        codeAt(source + 1) == kTextured;
    if (!usable) return copyUnchanged(stream, words, out, written);
    const double* values = source + 2;
    int32_t n = countAt(source + 1) / 4;
    if (n >= 2 && samePoint(values + 4 * (n - 1), values, 2)) --n;
    const Source2 src(values, n);
    auto isContainer = [](int32_t c) {
        return c == EC::Plane2D + EC::Polyface || c == EC::Plane2D + EC::Set || c == EC::Plane2D + EC::Composite;
    };
    return rewritePieces(stream, words, out, capacity, written, isContainer,
                         [&](const double* h, double* o, int64_t room, int64_t& got) {
                             if (codeAt(h) != kFace) return 0;
                             if (countAt(h) < 1 || !fits(h + 1, countAt(h), 0)) return kv::fail(2);
                             if (codeAt(h + 1) != EC::Plane2D + EC::ClosedPolyline) return 0;
                             const int32_t m = countAt(h + 1) / 2;
                             // Each vertex grows from two values to four, so a piece of four
                             // vertices goes from 10 words to 18.
                             const int64_t need = 2 + 4 * int64_t{m};
                             if (need > room) return kv::fail(1);
                             o[0] = header(kFace, static_cast<int32_t>(need - 1));
                             o[1] = header(kTextured, 4 * m);
                             for (int32_t i = 0; i < m; ++i) src.fill(h + 2 + 2 * i, o + 2 + 4 * i);
                             got = need;
                             return 0;
                         });
}

}  // namespace
}  // namespace kv::solid

using namespace kv::solid;

extern "C" KV_EXPORT int32_t a8ampvv(const double* source, const double* stream, int32_t words, double* out,
                                     int32_t capacity, int32_t* written)
{
    // The source alone decides between 2D and 3D, and its header is read before anything is
    // checked, so it must exist even for an empty stream.
    if (codeAt(source) >= EC::Plane2D) return a8VertexAttr2D(source, stream, words, out, capacity, written);
    // Needed for the paths that copy the stream unchanged without a check of their own. It does
    // not promise success, as rewritten faces can outgrow the input and still end with 1.
    if (words > capacity) return kv::fail(1);
    return carry3(source, stream, words, out, capacity, written);
}

extern "C" KV_EXPORT int32_t a8VertexAttr2D(const double* source, const double* stream, int32_t words, double* out,
                                            int32_t capacity, int32_t* written)
{
    if (words > capacity) return kv::fail(1);
    return carry2(source, stream, words, out, capacity, written);
}
