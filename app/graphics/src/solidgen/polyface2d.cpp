// The 2D vertex polyface (10213): one shared vertex list (10214, x y; or
// 10216, x y and a third word) and faces given by vertex numbers, written
// as 2D faces, as the edges of the faces, or as the vertex list.
//
// Invariants
//  - A vertex is read only after its number has been tested against the
//    list; a face naming a vertex outside it stops the routine with 5 and
//    nothing more is written.
//  - Faces are read only inside the element's own count.
#include <algorithm>

#include "graphics/boxes.h"
#include "graphics/outline2d.h"
#include "graphics/render.h"
#include "hlwa6/box.h"
#include "hlwaz/status.h"
#include "solidgen.h"

namespace kv::solidgen {
namespace {

class Polyface2d {
public:
    Polyface2d(const double* e, double* out, int32_t capacity) : e_(e), out_(out), cap_(std::max(capacity, 0)) {}

    int32_t run(int32_t* written)
    {
        *written = 0;
        if (codeOf(e_) != 10213) return 5;
        const int64_t count = countOf(e_);
        if (count < 2) return 5;
        const int32_t list = codeOf(e_ + 1);
        if (list != 10214 && list != 10216) return 5;
        stride_ = list == 10214 ? 2 : 3;
        const int32_t values = countOf(e_ + 1);
        if (values < 0 || int64_t{values} + 2 > count) return 5;
        vertices_ = e_ + 2;
        nv_ = values / stride_;
        const double* faceHead = e_ + 2 + values;
        N_ = lowInt(faceHead);
        S_ = highInt(faceHead);
        ints_ = reinterpret_cast<const int32_t*>(faceHead + 1);
        available_ = 2 * (count - (int64_t{values} + 2));
        if (boxMode() > 0) {
            if (values >= 2) {
                double box[6];
                m_a6boxx(vertices_, values, 2, stride_, box, 0);
                const double corners[4] = {box[0], box[1], box[3], box[4]};
                agBox2Widen(corners, 2);
            }
            if (boxMode() == 2) return 0;
        }
        if (opt(0) != 0) {
            if (cap_ < count + 1) return 1;
            std::copy_n(e_, count + 1, out_);
            *written = static_cast<int32_t>(count + 1);
            return 0;
        }
        if (outlineMode() != 0) {
            PrimitiveClassMark = std::max(PrimitiveClassMark, 1);
            if (outlineMode() != 1) {
                // x y of each vertex, from the start of the output.
                const int64_t need = 2 * int64_t{nv_} + 1;
                if (cap_ < need) return 1;
                out_[0] = header(10006, 2 * nv_);
                for (int32_t v = 0; v < nv_; ++v) std::copy_n(vertices_ + int64_t{v} * stride_, 2, out_ + 1 + 2 * v);
                *written = static_cast<int32_t>(need);
                return 0;
            }
        }
        if (cap_ < 1) return 1;
        o_ = 1;
        if (outlineMode() == 0 && S_ > 0 && PickWindowFlag <= 0) {
            const int64_t faces = available_ / S_;
            if (1 + faces * (2 * int64_t{S_} + 2) > cap_) return 1;
        }
        if (const int32_t st = eachFace([&](const int32_t* v, int32_t n) { return outlineMode() ? edges(v, n) : face(v, n); }))
            return st;
        if (o_ < 2) return 0;
        out_[0] = header(outlineMode() == 0 ? 10038 : 10035, static_cast<int32_t>(o_ - 1));
        *written = static_cast<int32_t>(o_);
        return 0;
    }

private:
    const double* e_;
    double* out_;
    int64_t cap_;
    int64_t o_ = 0;
    int32_t stride_ = 2, nv_ = 0, N_ = 0, S_ = 0;
    const double* vertices_ = nullptr;
    const int32_t* ints_ = nullptr;
    int64_t available_ = 0;

    const double* V(int32_t k) const { return vertices_ + int64_t{k} * stride_; }

    // Each face's vertex numbers in turn; 5 for a list running past the
    // element or a number outside the vertex list.
    template <class F>
    int32_t eachFace(F f)
    {
        if (S_ > 0) {
            for (int64_t i = 0; i + S_ <= available_; i += S_) {
                for (int32_t k = 0; k < S_; ++k)
                    if (!valid(ints_[i + k])) return 5;
                if (const int32_t s = f(ints_ + i, S_)) return s;
            }
            return 0;
        }
        if (S_ < 0 || N_ < 0 || N_ > available_) return 5;
        for (int64_t i = 0; i < N_;) {
            const int64_t n = std::abs(int64_t{ints_[i]});
            if (i + 1 + n > N_) return 5;
            for (int64_t k = 0; k < n; ++k)
                if (!valid(ints_[i + 1 + k])) return 5;
            if (n > 0)
                if (const int32_t s = f(ints_ + i + 1, static_cast<int32_t>(n))) return s;
            i += 1 + n;
        }
        return 0;
    }
    // Outline mode 1 passes over negative numbers (they start no line);
    // every other number outside the list is refused.
    bool valid(int32_t number) const { return number < nv_ && (number >= 0 || outlineMode() == 1); }

    bool picked(const int32_t* v, int32_t n) const
    {
        if (PickWindowFlag <= 0) return true;
        const double cx = PickWindowCentre[0], cy = PickWindowCentre[1], h = PickWindowHalfSize;
        double lo[2] = {V(v[0])[0], V(v[0])[1]}, hi[2] = {lo[0], lo[1]};
        for (int32_t k = 0; k < n; ++k) {
            const double* p = V(v[k]);
            const double dx = p[0] - cx, dy = p[1] - cy;
            if (dx * dx + dy * dy <= h * h) return true;
            lo[0] = std::min(lo[0], p[0]), lo[1] = std::min(lo[1], p[1]);
            hi[0] = std::max(hi[0], p[0]), hi[1] = std::max(hi[1], p[1]);
        }
        return !(hi[0] < cx - h || lo[0] > cx + h || hi[1] < cy - h || lo[1] > cy + h);
    }

    int32_t face(const int32_t* v, int32_t n)
    {
        if (!picked(v, n)) return 0;
        const int64_t need = 2 * int64_t{n} + 2;
        if (o_ + need > cap_) return 1;
        out_[o_] = header(10026, 2 * n + 1);
        out_[o_ + 1] = header(10008, 2 * n);
        for (int32_t k = 0; k < n; ++k) std::copy_n(V(v[k]), 2, out_ + o_ + 2 + 2 * k);
        o_ += need;
        return 0;
    }

    int32_t edges(const int32_t* v, int32_t n)
    {
        for (int32_t k = 0; k < n; ++k) {
            if (v[k] < 0) continue;
            const int32_t next = v[(k + 1) % n];
            if (next < 0) continue;
            if (o_ + 5 > cap_) return 1;
            out_[o_] = header(10005, 4);
            std::copy_n(V(v[k]), 2, out_ + o_ + 1);
            std::copy_n(V(next), 2, out_ + o_ + 3);
            o_ += 5;
        }
        return 0;
    }
};

}  // namespace
}  // namespace kv::solidgen

extern "C" KV_EXPORT int32_t agfsgfsv(const double* element, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    if (!element || !out) return kv::fail(5);
    kv::solidgen::Polyface2d p(element, out, capacity);
    if (const int32_t st = p.run(written)) {
        *written = 0;
        return kv::fail(st);
    }
    return 0;
}
