// Free-form surfaces (56-63), faces given a height (104) or a width (107)
// and vertex polyfaces (213), and the start-up of the band generators.
//
// Invariants
//  - Only words inside the element's own count are read: vertex numbers
//    are tested against the vertex list before a vertex is read, face
//    lists against the element's end.
//  - Options and work levels are as on entry on every exit.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "hlwa4/sort.h"
#include "graphics/boxes.h"
#include "graphics/curves.h"
#include "graphics/expand.h"
#include "graphics/paths.h"
#include "graphics/services.h"
#include "graphics/shapes.h"
#include "graphics/solids.h"
#include "hlwa6/box.h"
#include "hlwa6/plane.h"
#include "hlwaz/status.h"
#include "gensupport.h"

namespace kv::solidgen {
namespace {

// Codes 56 and 57 go to amcdsp as they stand; other codes are first converted, then meshed, and
// the mesh takes the element's place. A failed conversion passes its own status on, while a failed
// meshing or display step gives 13.
int32_t freeForm(const double* e, int32_t length, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    // The count leaves out the header word, so a count of 11 needs a length of 12. The sum is made
    // in 64 bits so that the largest count cannot overflow.
    if (length < 1 || countOf(e) < 0 || int64_t{countOf(e)} + 1 > length) return 5;
    const int32_t c = code32(e);
    WorkArray converted, meshed;
    const double* surface = e;
    int32_t words = countOf(e) + 1;
    if (c != 56 && c != 57) {
        // Scratch room follows the caller's capacity, with 16 words as the least, so a small
        // output buffer limits the intermediate forms too.
        const size_t room = size_t(std::max(capacity, 16));
        if (converted.takeRaw(room)) return 10;
        int32_t w = 0;
        if (const int32_t s = amSurfaceCurveConvert(e, length, converted.data(), static_cast<int32_t>(room), &w))
            return s;
        if (meshed.takeRaw(room)) return 10;
        int32_t m = 0;
        if (ammsrf(&amsDefaultParams, converted.data(), w, meshed.data(), static_cast<int32_t>(room), &m) != 0)
            return 13;
        // The mesh header is tested against the words delivered, because its count decides how far
        // amcdsp is told to read.
        if (m < 1 || countOf(meshed.data()) < 0 || countOf(meshed.data()) + 1 > m) return 13;
        surface = meshed.data();
        words = countOf(surface) + 1;
    }
    double step = 0;
    agSetCurveTol(1.0, &step);
    double record[7] = {1.0, 1.0, step, double(opt(6)), 0, 0, 0};
    int32_t w = 0;
    if (amcdsp(record, surface, words, out, capacity, &w) != 0) return 13;
    // The outlines are written back into out, so their source has to be a copy. Box mode 2 skips
    // this because its output is dropped below.
    if (outlineMode() == 1 && boxMode() != 2) {
        WorkArray copy;
        if (copy.takeRaw(size_t(std::max(w, 1)))) return 10;
        std::copy_n(out, w, copy.data());
        int32_t o = 0;
        if (agFacesToOutlines(copy.data(), w, out, capacity, &o) != 0) return 1;
        w = o;
    }
    // The box comes from the finished elements, which is why box mode 2 still runs the whole
    // generation and only then sets the word count to 0.
    if (boxMode() != 0) {
        double box[6];
        if (const int32_t s = agBoxElements3(out, w, box, 1)) return s;
        if (boxMode() == 2) w = 0;
    }
    *written = w;
    return 0;
}

// Face given a height or a width: the path and the words after it.
struct Swept {
    // Points into the caller's element and owns nothing, so the element must outlive this struct.
    const double* path;
    int32_t words;
    // d[0..2] is the direction; d[3] is the height, or d[3] and d[4] are the two widths.
    const double* d;
};
// extra is the number of values after the direction: 1 for a height, 2 for a width. With a path of
// 7 words and a height, the count must be at least 7 + 3 + 1 = 11.
bool sweptParts(const double* e, int32_t extra, Swept* s)
{
    const int32_t words = partWords(e, 1);
    if (words == 0 || int64_t{words} + 3 + extra > countOf(e)) return false;
    *s = {e + 1, words, e + 1 + words};
    return true;
}

void segment(const double* p, const double* q, double* out)
{
    out[0] = header(5, 6);
    std::copy_n(p, 3, out + 1);
    std::copy_n(q, 3, out + 4);
}

// Builds a temporary element 28, the path followed by a straight segment from the path's start,
// and lets agsmv generate the faces from it.
int32_t height(const double* e, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    Swept s;
    if (!sweptParts(e, 1, &s)) return 5;
    const double h = s.d[3];
    double p0[3], dir[3];
    if (const int32_t st = agrdGetS(s.path, s.words, p0, dir)) return st;
    WorkArray t;
    // One header, the path and a 7-word segment: a path of 7 words takes 15, and the header counts
    // 14 of them.
    if (t.takeRaw(size_t(s.words) + 8)) return 10;
    double* w = t.data();
    w[0] = header(28, s.words + 7);
    std::copy_n(s.path, s.words, w + 1);
    double p1[3];
    // The direction is used at its stored length: direction (0, 0, 2) with height 3 rises by 6.
    for (int k = 0; k < 3; ++k) p1[k] = p0[k] + h * s.d[k];
    segment(p0, p1, w + 1 + s.words);
    return agsmv(w, out, capacity, written);
}

// The mirror of height: here the segment comes first and the path after it, under code 36.
int32_t width(const double* e, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    if (code32(e) != 107) return 5;
    Swept s;
    if (!sweptParts(e, 2, &s)) return 5;
    const double w1 = s.d[3], w2 = s.d[4];
    // Opposite widths cancel: w1 = 2 and w2 = -2 put both ends at p0 + 2d. Such a segment has no
    // length, so the result is empty with status 0.
    if (w1 + w2 == 0) return 0;
    double p0[3], dir[3];
    if (const int32_t st = agrdGetS(s.path, s.words, p0, dir)) return st;
    WorkArray t;
    if (t.takeRaw(size_t(s.words) + 8)) return 10;
    double* w = t.data();
    w[0] = header(36, s.words + 7);
    double a[3], b[3];
    // The widths run to opposite sides of the path: w1 = 2 and w2 = 1 give a segment from p0 + 2d
    // to p0 - d.
    for (int k = 0; k < 3; ++k) a[k] = p0[k] + w1 * s.d[k], b[k] = p0[k] - w2 * s.d[k];
    segment(a, b, w + 1);
    std::copy_n(s.path, s.words, w + 8);
    return agGenerators().agsmvj(w, out, capacity, written);
}

// ---- vertex polyfaces ----

struct VertexForm {
    int32_t stride;     // values per stored vertex
    int32_t kind;       // point kind of the faces
    int32_t take[8];    // value indices written per face vertex
    int32_t taken;
};

// normals matters for 215, 217 and 218 alone. A 218 vertex holds 8 values; without normals, values
// 0, 1, 2, 6 and 7 are taken and 3 to 5 skipped. The fourth value of 216 and the seventh of 217
// are not copied to faces.
bool vertexForm(int32_t code, bool normals, VertexForm* f)
{
    switch (code) {
    case 214: *f = {3, 8, {0, 1, 2}, 3}; return true;
    case 215: *f = normals ? VertexForm{6, 9, {0, 1, 2, 3, 4, 5}, 6} : VertexForm{6, 8, {0, 1, 2}, 3}; return true;
    case 216: *f = {4, 8, {0, 1, 2}, 3}; return true;
    case 217: *f = normals ? VertexForm{7, 9, {0, 1, 2, 3, 4, 5}, 6} : VertexForm{7, 8, {0, 1, 2}, 3}; return true;
    case 219: *f = {5, 14, {0, 1, 2, 3, 4}, 5}; return true;
    case 218:
        *f = normals ? VertexForm{8, 15, {0, 1, 2, 3, 4, 5, 6, 7}, 8} : VertexForm{8, 14, {0, 1, 2, 6, 7}, 5};
        return true;
    default: return false;
    }
}

// Handles one element through borrowed pointers. run fills the layout fields first; eachFace,
// edges, picked and faces rely on them.
class Polyface {
public:
    Polyface(const double* e, double* out, int32_t capacity) : e_(e), out_(out), capacity_(capacity) {}

    int32_t run(int32_t* written)
    {
        *written = 0;
        const int64_t count = countOf(e_);
        if (count < 2) return 5;
        if (!vertexForm(code32(e_ + 1), opt(6) == 1, &form_)) return 5;
        const int32_t values = countOf(e_ + 1);
        // The 2 covers the vertex list's header and the word that heads the face list, so faceHead
        // is inside the element even when no vertex numbers follow.
        if (values < 0 || int64_t{values} + 2 > count) return 5;
        vertices_ = e_ + 2;
        nv_ = values / form_.stride;
        const double* faceHead = e_ + 2 + values;
        N_ = lowInt(faceHead);
        S_ = highInt(faceHead);
        ints_ = reinterpret_cast<const int32_t*>(faceHead + 1);
        // Two 32-bit numbers share each double: a count of 20 with 12 vertex values leaves 6
        // doubles, so 12 numbers.
        available_ = 2 * (count - (values + 2));
        // The vertex list is boxed, not the faces, and no face number has been tested yet. In box
        // mode 2 a damaged face list therefore goes unreported.
        if (boxMode() > 0) {
            if (values >= 3) {
                double box[6];
                m_a6boxx(vertices_, values, 3, form_.stride, box, 0);
                agBoxAddPoints3(box, 2);
            }
            if (boxMode() == 2) return 0;
        }
        // The element is passed on whole, header included, without its face numbers being tested.
        if (opt(10) == 1 || opt(0) != 0) {
            if (capacity_ < count + 1) return 1;
            std::copy_n(e_, count + 1, out_);
            *written = static_cast<int32_t>(count + 1);
            return 0;
        }
        if (capacity_ < 1) return 1;
        // Word 0 is held back for the outer header, whose count is known only after the last face
        // or edge. If nothing follows it, written stays 0.
        used_ = 1;
        if (outlineMode() != 0) {
            PrimitiveClassMark = std::max(PrimitiveClassMark, 1);
            if (outlineMode() == 1) {
                if (const int32_t s = edges()) return s;
            } else {
                // x y z of each vertex, from the start of the output.
                const int64_t need = 3 * int64_t{nv_} + 1;
                if (capacity_ < need) return 1;
                // Four vertices give 13 words with a header count of 12. The face list is not read
                // in this mode.
                out_[0] = header(6, 3 * nv_);
                for (int32_t v = 0; v < nv_; ++v) std::copy_n(vertices_ + int64_t{v} * form_.stride, 3, out_ + 1 + 3 * v);
                *written = static_cast<int32_t>(need);
                return 0;
            }
        } else if (const int32_t s = faces()) {
            return s;
        }
        if (used_ < 2) return 0;
        out_[0] = header(outlineMode() == 0 ? 38 : 35, used_ - 1);
        *written = used_;
        return 0;
    }

private:
    // Each face's vertex numbers in turn: f(numbers, count); 5 for a list
    // that runs past the element or a number outside the vertex list.
    template <class F>
    int32_t eachFace(F f)
    {
        // Fixed-size faces of S_ numbers each. A remainder shorter than S_ is ignored: five
        // triangles use 15 of the 16 numbers in 8 doubles.
        if (S_ > 0) {
            for (int64_t i = 0; i + S_ <= available_; i += S_) {
                for (int32_t k = 0; k < S_; ++k)
                    if (ints_[i + k] < 0 || ints_[i + k] >= nv_) return 5;
                if (const int32_t s = f(ints_ + i, S_)) return s;
            }
            return 0;
        }
        // With S_ zero, N_ is the length of a list in which each face is led by its own count. A
        // quad and a triangle take 5 + 4 = 9 numbers.
        if (S_ < 0 || N_ < 0 || N_ > available_) return 5;
        for (int64_t i = 0; i < N_;) {
            // The sign of a count is ignored. Widening before abs keeps the most negative 32-bit
            // value from overflowing.
            const int64_t n = std::abs(int64_t{ints_[i]});
            if (i + 1 + n > N_) return 5;
            for (int64_t k = 0; k < n; ++k)
                if (ints_[i + 1 + k] < 0 || ints_[i + 1 + k] >= nv_) return 5;
            if (n > 0)
                if (const int32_t s = f(ints_ + i + 1, static_cast<int32_t>(n))) return s;
            i += 1 + n;
        }
        return 0;
    }

    // Writes each distinct edge once as a line. Triangles 0 1 2 and 0 2 3 give six pairs; 0-2
    // occurs twice, so five lines of 7 words are written.
    int32_t edges()
    {
        std::vector<int32_t> keys;
        // Every number first, so a damaged list writes nothing.
        const int32_t s = eachFace([&](const int32_t* v, int32_t n) {
            for (int32_t k = 0; k < n; ++k) {
                const int32_t a = v[k], b = v[(k + 1) % n];
                // The smaller number goes first, so an edge matches its twin even when the
                // neighbouring face runs along it the other way.
                keys.push_back(std::min(a, b));
                keys.push_back(std::max(a, b));
            }
            return 0;
        });
        if (s) return s;
        const int32_t pairs = static_cast<int32_t>(keys.size() / 2);
        if (pairs == 0) return 0;
        std::vector<int32_t> stack(size_t(pairs) + 1);
        // Each record is 8 bytes, one pair of numbers. Sorting brings equal pairs together, and
        // the loop below compares neighbours only.
        if (const int32_t st = m_k0qsc(keys.data(), 8, pairs, stack.data(), pairs + 1)) return st;
        for (int32_t p = 0; p < pairs; ++p) {
            if (p > 0 && keys[2 * p] == keys[2 * p - 2] && keys[2 * p + 1] == keys[2 * p - 1]) continue;
            if (capacity_ - used_ < 7) return 1;
            out_[used_] = header(5, 6);
            std::copy_n(vertices_ + int64_t{keys[2 * p]} * form_.stride, 3, out_ + used_ + 1);
            std::copy_n(vertices_ + int64_t{keys[2 * p + 1]} * form_.stride, 3, out_ + used_ + 4);
            used_ += 7;
        }
        return 0;
    }

    // Works in x and y alone. A vertex inside the circle accepts at once; otherwise the face's
    // bounds are tested against the square window. With centre (0, 0) and half size 1, the
    // triangle (0.5, 10), (10, 0.5), (10, 10) is accepted by its bounds although it misses the
    // window.
    bool picked(const int32_t* v, int32_t n) const
    {
        const double cx = PickWindowCentre[0], cy = PickWindowCentre[1], r = PickWindowHalfSize;
        double lo[2] = {1e308, 1e308}, hi[2] = {-1e308, -1e308};
        for (int32_t k = 0; k < n; ++k) {
            const double* p = vertices_ + int64_t{v[k]} * form_.stride;
            const double dx = p[0] - cx, dy = p[1] - cy;
            if (dx * dx + dy * dy <= r * r) return true;
            lo[0] = std::min(lo[0], p[0]), lo[1] = std::min(lo[1], p[1]);
            hi[0] = std::max(hi[0], p[0]), hi[1] = std::max(hi[1], p[1]);
        }
        return lo[0] <= cx + r && hi[0] >= cx - r && lo[1] <= cy + r && hi[1] >= cy - r;
    }

    int32_t faces()
    {
        // Code 25 carries three more words per face, filled by m_a6pnrx after the points; 26 goes
        // without them.
        const int32_t code = PickWindowNumber != 0 || opt(1) == 0 ? 26 : 25;
        const bool filter = PickWindowNumber != 0 && PickWindowFlag > 0;
        const int32_t sp = form_.taken;
        // Every number checked before a word is written.
        if (const int32_t s = eachFace([](const int32_t*, int32_t) { return 0; })) return s;
        // Unfiltered fixed-size faces have a known upper size, so a shortage shows before writing:
        // 12 quads of 3 values under code 25 need 1 + 12 * (12 + 5) = 205 words. Other lists are
        // tested face by face.
        if (S_ > 0 && !filter) {
            const int64_t faces = available_ / S_;
            const int64_t need = 1 + faces * (int64_t{S_} * sp + (code == 25 ? 5 : 2));
            if (need > capacity_) return 1;
        }
        return eachFace([&](const int32_t* v, int32_t n) -> int32_t {
            if (filter && !picked(v, n)) return 0;
            const int64_t values = int64_t{n} * sp;
            const int64_t words = values + (code == 25 ? 5 : 2);
            if (words > capacity_ - used_) return 1;
            double* o = out_ + used_;
            o[0] = header(code, static_cast<int32_t>(words - 1));
            o[1] = header(form_.kind, static_cast<int32_t>(values));
            double* p = o + 2;
            for (int32_t k = 0; k < n; ++k)
                for (int32_t q = 0; q < sp; ++q) p[int64_t{k} * sp + q] = vertices_[int64_t{v[k]} * form_.stride + form_.take[q]];
            // used_ has not moved yet, so a face that fails here is dropped and the next one
            // overwrites its words.
            if (code == 25 && m_a6pnrx(p, n, sp, p + values) != 0) return 0;
            used_ += static_cast<int32_t>(words);
            return 0;
        });
    }

    const double* e_;
    double* out_;
    int32_t capacity_;
    // Counts the reserved header word as well, so it is also the index of the next free word.
    int32_t used_ = 0;
    VertexForm form_{};
    const double* vertices_ = nullptr;
    int32_t nv_ = 0, N_ = 0, S_ = 0;
    const int32_t* ints_ = nullptr;
    int64_t available_ = 0;
};

// Shared exit of the exported generators: a failure clears the word count, whatever was already
// put in out, and goes through kv::fail.
int32_t finish(int32_t s, int32_t* written)
{
    if (s) {
        *written = 0;
        return kv::fail(s);
    }
    return 0;
}

}  // namespace
}  // namespace kv::solidgen

extern "C" {

KV_EXPORT int32_t agsbz(const double* element, int32_t length, double* out, int32_t capacity, int32_t* written)
{
    return kv::solidgen::finish(kv::solidgen::freeForm(element, length, out, capacity, written), written);
}

KV_EXPORT int32_t agshim(const double* element, double* out, int32_t capacity, int32_t* written)
{
    return kv::solidgen::finish(kv::solidgen::height(element, out, capacity, written), written);
}

KV_EXPORT int32_t agswim(const double* element, double* out, int32_t capacity, int32_t* written)
{
    // The guard has to be a named local so that it lasts until width and the generator it calls
    // have returned.
    kv::engine::KeepOption keep8(8, 1);
    return kv::solidgen::finish(kv::solidgen::width(element, out, capacity, written), written);
}

KV_EXPORT int32_t agsgfsv(const double* element, double* out, int32_t capacity, int32_t* written)
{
    kv::solidgen::Polyface p(element, out, capacity);
    return kv::solidgen::finish(p.run(written), written);
}

// Each table is copied, changed and set back, so entries not bound here keep what was installed
// before.
KV_EXPORT void agStartBandGenerators(void)
{
    AgGenerators g = agGenerators();
    KV_BIND(g, agslvn, agslvn);
    KV_BIND(g, agsgsp, agsgsp);
    agSetGenerators(&g);
    ShapeGenerators shapes = agShapeGenerators();
    KV_BIND(shapes, agsbz, agsbz);
    KV_BIND(shapes, agshim, agshim);
    KV_BIND(shapes, agswim, agswim);
    KV_BIND(shapes, agsgfsv, agsgfsv);
    agSetShapeGenerators(&shapes);
}

}  // extern "C"
