// Twisted quads of a grid: a quad whose corners leave its plane by three
// base chord tolerances or more would show its diagonal as a crease, so it
// is cut into thin strips along its rows with normals turned gradually;
// every other quad goes out in blocks as large as possible, straight from
// the caller's arrays.
//
// Invariants
//  - Every point of the grid goes out exactly once per quad: row blocks,
//    column runs and strips never overlap.
//  - With flat columns (pairs) a run after a cut quad starts on the next
//    pair, so the writer keeps pairing the right columns.
#include <algorithm>
#include <cmath>

#include "graphics/meshout.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/vector.h"
#include "hlwaz/status.h"
#include "solidgen.h"

namespace kv::solidgen {
namespace {

constexpr int32_t kMaxParts = 99;

class Subdivider {
public:
    Subdivider(const double* points, const double* normals, const double* tex, int32_t rows, int32_t columns,
               int32_t rowFlag, int32_t columnFlag, double* out, int32_t capacity)
        : p_(points), n_(normals), t_(tex), rows_(rows), columns_(columns), rowFlag_(rowFlag),
          columnFlag_(columnFlag), out_(out), capacity_(capacity)
    {
    }

    int32_t run(int32_t* written)
    {
        const int64_t c = std::max(columns_, kMaxParts + 1);
        if (strip_.take(size_t(6 * c)) || stripNormals_.take(size_t(6 * c)) || (t_ && stripTex_.take(size_t(4 * c))))
            return 10;
        const double tol = lengthTolerance();
        const double t2 = tol * tol;
        const double e = real(101);
        bool found = false;
        int32_t r0 = 0;
        for (int32_t i = 0; i + 1 < rows_; ++i) {
            int32_t c0 = 0;
            for (int32_t j = 0; j + 1 < columns_; ++j) {
                const double h = twist(i, j, t2, e);
                if (h <= 0) continue;
                found = true;
                if (r0 < i)
                    if (put(at(p_, r0, 0), at(n_, r0, 0), tex(r0, 0), i - r0 + 1, columns_, rowFlag_, columnFlag_))
                        return 1;
                r0 = i + 1;
                if (c0 < j)
                    if (columnRun(i, c0, j)) return 1;
                if (const int32_t s = cut(i, j, h)) return s;
                c0 = columnFlag_ == 0 ? j + 2 : j + 1;
            }
            if (c0 > 0 && c0 < columns_ - 1)
                if (columnRun(i, c0, columns_ - 1)) return 1;
        }
        if (!found) {
            int32_t w = 0;
            const int32_t s = agMeshOutPaired(p_, n_, t_, rows_, columns_, rowFlag_, columnFlag_, out_, capacity_, &w);
            *written = w;
            return s;
        }
        if (r0 < rows_ - 1)
            if (put(at(p_, r0, 0), at(n_, r0, 0), tex(r0, 0), rows_ - r0, columns_, rowFlag_, columnFlag_)) return 1;
        *written = used_;
        return 0;
    }

private:
    const double* at(const double* base, int32_t i, int32_t j) const
    {
        return base ? base + 3 * (int64_t{i} * columns_ + j) : nullptr;
    }
    const double* tex(int32_t i, int32_t j) const { return t_ ? t_ + 2 * (int64_t{i} * columns_ + j) : nullptr; }

    // h' of quad (i, j) when it is twisted, else 0.
    double twist(int32_t i, int32_t j, double t2, double e) const
    {
        const double* p00 = at(p_, i, j);
        const double* p01 = at(p_, i, j + 1);
        const double* p11 = at(p_, i + 1, j + 1);
        const double* p10 = at(p_, i + 1, j);
        // The diagonals' cross product.
        double n[3];
        double d1[3], d2[3];
        for (int k = 0; k < 3; ++k) d1[k] = p11[k] - p00[k], d2[k] = p10[k] - p01[k];
        cross3(d1, d2, n);
        const double nn = dot3(n, n);
        if (nn <= t2) return 0;
        double h = 0;
        for (const double* x : {p01, p10, p11}) {
            double v[3];
            for (int k = 0; k < 3; ++k) v[k] = x[k] - p00[k];
            const double d = dot3(n, v);
            h = std::max(h, d * d / nn);
        }
        if (h <= t2 || e <= 0) return 0;
        const double hp = h / (4 * e * e);
        return hp < 2.25 ? 0 : hp;
    }

    int32_t put(const double* points, const double* normals, const double* tex, int32_t rows, int32_t columns,
                int32_t rowFlag, int32_t columnFlag)
    {
        int32_t w = 0;
        const int32_t s = agMeshOutPaired(points, normals, tex, rows, columns, rowFlag, columnFlag, out_ + used_,
                                          capacity_ - used_, &w);
        if (s) return 1;
        used_ += w;
        return 0;
    }

    // Columns c0 to c1 of rows i and i + 1 as a grid of two rows.
    int32_t columnRun(int32_t i, int32_t c0, int32_t c1)
    {
        const int32_t m = c1 - c0 + 1;
        for (int32_t r = 0; r < 2; ++r) {
            std::copy_n(at(p_, i + r, c0), 3 * m, strip_.data() + 3 * int64_t{r} * m);
            if (n_) std::copy_n(at(n_, i + r, c0), 3 * m, stripNormals_.data() + 3 * int64_t{r} * m);
            if (t_) std::copy_n(tex(i + r, c0), 2 * m, stripTex_.data() + 2 * int64_t{r} * m);
        }
        return put(strip_.data(), n_ ? stripNormals_.data() : nullptr, t_ ? stripTex_.data() : nullptr, 2, m,
                   rowFlag_, columnFlag_);
    }

    static void divide(const double* a, const double* b, int32_t k, int dim, double* out)
    {
        for (int32_t m = 0; m <= k; ++m)
            for (int d = 0; d < dim; ++d) out[dim * m + d] = m == k ? b[d] : a[d] + (b[d] - a[d]) * m / k;
    }

    // The k + 1 normals turned from n0 to n1 about their common normal.
    static void turn(const double* n0, const double* n1, int32_t k, double* out)
    {
        double axis[6] = {0, 0, 0, 0, 0, 0};
        cross3(n0, n1, axis + 3);
        double w = 0;
        if (dot3(axis + 3, axis + 3) > 1e-24 && m_a6vag3v(n0, n1, axis + 3, &w) == 0) {
            double m[12];
            m_a6bgrm(axis, w / k, m);
            m_a6blrp(n0, m, k + 1, out);
            return;
        }
        divide(n0, n1, k, 3, out);
    }

    int32_t cut(int32_t i, int32_t j, double hp)
    {
        // A measure without a number (or past the int range) takes the most parts.
        const double root = std::sqrt(hp) + 0.5;
        const int32_t k = root < kMaxParts ? std::min(static_cast<int32_t>(root) + 1, kMaxParts) : kMaxParts;
        double* s = strip_.data();
        divide(at(p_, i, j), at(p_, i, j + 1), k, 3, s);
        divide(at(p_, i + 1, j), at(p_, i + 1, j + 1), k, 3, s + 3 * (k + 1));
        const double* normals = nullptr;
        if (n_) {
            turn(at(n_, i, j), at(n_, i, j + 1), k, stripNormals_.data());
            turn(at(n_, i + 1, j), at(n_, i + 1, j + 1), k, stripNormals_.data() + 3 * (k + 1));
            normals = stripNormals_.data();
        } else if (opt(6) != 0) {
            if (agmeshv(s, 2, k + 1, stripNormals_.data()) != 0) return 4;
            normals = stripNormals_.data();
        }
        const double* tx = nullptr;
        if (t_) {
            divide(tex(i, j), tex(i, j + 1), k, 2, stripTex_.data());
            divide(tex(i + 1, j), tex(i + 1, j + 1), k, 2, stripTex_.data() + 2 * (k + 1));
            tx = stripTex_.data();
        }
        return put(s, normals, tx, 2, k + 1, 1, 1);
    }

    const double *p_, *n_, *t_;
    int32_t rows_, columns_, rowFlag_, columnFlag_;
    double* out_;
    int32_t capacity_;
    int32_t used_ = 0;
    WorkArray strip_, stripNormals_, stripTex_;
};

}  // namespace
}  // namespace kv::solidgen

extern "C" KV_EXPORT int32_t agdmeshxxv(const double* points, const double* normals, const double* texCoords,
                                        int32_t rows, int32_t columns, int32_t rowFlag, int32_t columnFlag,
                                        double* out, int32_t capacity, int32_t* written)
{
    using namespace kv::solidgen;
    *written = 0;
    if (rows <= 0 || columns <= 0) return 0;
    if (opt(10) == 1) normals = texCoords = nullptr;
    Subdivider s(points, normals, texCoords, rows, columns, rowFlag, columnFlag, out, capacity);
    const int32_t st = s.run(written);
    return st ? kv::fail(st) : 0;
}
