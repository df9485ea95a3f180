// Ruled surfaces and solids (27, 31, 160): section shapes joined section to
// section by bands; a solid (31) turns its sections one way and is closed
// by its first and last shapes as caps facing out.
//
// Invariants
//  - Only words inside the element's own count are read; the element is
//    never written.
//  - GlDirectDraw and options 9 and 18 are as on entry on every exit.
//  - A later section larger than the first grows the arrays as the first
//    did: status 1 is left for the output alone, so the engine's retry
//    always ends.
#include <vector>

#include "graphics/boxes.h"
#include "graphics/meshout.h"
#include "graphics/shapes.h"
#include "graphics/solids.h"
#include "graphics/sweepcore.h"
#include "hlwa6/plane.h"
#include "hlwaz/status.h"
#include "solid/streamtools.h"
#include "gensupport.h"

namespace kv::solidgen {
namespace {

// Turns a ruled element into one output element: the section shapes are read one after another,
// flattened to points, and neighbours joined by a band. agslvn saves the options and direct
// drawing, then Ruled::run drives the work with two Section buffers that swap roles after a band,
// so no more than two sections are held at once. load makes the points, clean and reverse change
// them before the band is written, and widen adds them to the box. Box mode 2 writes no words; for
// a solid the caps follow the last band.
constexpr int32_t kSectionPieces = 10000;

struct Section {
    WorkArray points, tangents;
    std::vector<int32_t> sizes = std::vector<int32_t>(kSectionPieces), kinds = std::vector<int32_t>(kSectionPieces);
    // used counts doubles, not points: four points give 12. An empty section has both at 0, and
    // the clean, polyline and band steps pass it over.
    int32_t used = 0, pieces = 0;
    // Points into the caller's element, so that after the loop the last section can be capped from
    // its stored shape.
    const double* shape = nullptr;
    int32_t words = 0;
};

// The section's points (tangents when kept) from its path, the arrays
// grown by 50000 doubles (25000 each with tangents) while they are full.
int32_t sectionPoints(const double* path, int32_t words, bool tangents, Section& s, size_t& capacity)
{
    // A piece a record at most: a longer table than the usual one is taken
    // at once, so that only the points can run short below.
    const size_t records = size_t(recordCount(path, words)) + 1;
    if (records > s.sizes.size()) {
        try {
            s.sizes.resize(records);
            s.kinds.resize(records);
        } catch (const std::bad_alloc&) {
            return 10;
        }
    }
    const int32_t pieceCapacity = static_cast<int32_t>(s.sizes.size());
    for (;;) {
        if (s.points.size() < capacity && s.points.takeRaw(capacity)) return 10;
        if (tangents && s.tangents.size() < capacity && s.tangents.takeRaw(capacity)) return 10;
        const int32_t st = agPathToPoints(path, words, s.points.data(), tangents ? s.tangents.data() : nullptr,
                                          static_cast<int32_t>(capacity), &s.used, s.sizes.data(), s.kinds.data(),
                                          pieceCapacity, &s.pieces);
        // Status 1 means the arrays were full, and the whole path is flattened again into larger
        // ones, so old contents need not survive the growth. Starting from kPathStep, capacity
        // goes to 1.5 and 2 times that, or 1.25 and 1.5 times with tangents. Past kStackDoubles
        // the answer is 10, because the caller reads 1 as a short output.
        if (st != 1) return st;
        capacity += tangents ? kPathStep / 4 : kPathStep / 2;
        if (capacity > size_t(kStackDoubles)) return 10;
    }
}

// Positive when the section's winding faces along d, negative when it faces against it. Fewer than
// two points give 0, which causes no reversal.
double areaDot(Section& s, const double* d)
{
    if (s.used < 6) return 0;
    double a[3] = {0, 0, 0};
    m_a6par3(s.points.data(), s.used / 3, a);
    return dot3(d, a);
}

class Ruled {
public:
    Ruled(const double* e, double* out, int32_t capacity) : e_(e), out_(out, capacity) {}

    int32_t run(int32_t* written)
    {
        *written = 0;
        if (!out_.reserve()) return 1;
        solid_ = code32(e_) == 31;
        // Tangents are made for shaded bands, not for outlines, a box alone or picking. When this
        // is false the tangent arrays are not taken, so the calls below must pass null for them.
        tangents_ = outlineMode() == 0 && boxMode() != 2 && PickWindowNumber == 0;
        const int64_t count = countOf(e_);
        int64_t at = 1;
        const int32_t firstWords = partWords(e_, at);
        // An element without words is an empty result; one with words but no readable first
        // section is status 5.
        if (firstWords == 0) return count < 1 ? 0 : 5;
        Section* cur = &a_;
        Section* next = &b_;
        cur->shape = e_ + at;
        cur->words = firstWords;
        if (const int32_t s = load(*cur)) return s == -1 ? 6 : s;
        if (boxMode() != 2)
            if (const int32_t s = clean(*cur)) return s;
        if (boxMode() != 0)
            if (const int32_t s = widen(*cur)) return s;
        at += firstWords;
        int32_t k = 0, shapes = 1;
        double dFirst = 0, dLast = 0, d[3] = {0, 0, 0};
        bool haveFirst = false, haveLast = false;
        while (at <= count) {
            const int32_t words = partWords(e_, at);
            if (words == 0) return 5;
            next->shape = e_ + at;
            next->words = words;
            at += words;
            ++shapes;
            if (const int32_t s = load(*next)) return s == -1 ? 6 : s;
            if (boxMode() == 2) {
                if (const int32_t s = widen(*next)) return s;
                std::swap(cur, next);
                continue;
            }
            if (const int32_t s = clean(*next)) return s;
            if (solid_ && cur->used >= 3 && next->used >= 3) {
                // d runs from the first point of cur to the first point of next, and both windings
                // are measured against it. cur is turned here in the first band alone, since in
                // later bands it was already turned as next.
                sub3(next->points.data(), cur->points.data(), d);
                if (k == 0 && cur->used >= 6) {
                    // Taken before the reversal: the cap is built from the stored shape, which
                    // keeps its old winding.
                    dFirst = areaDot(*cur, d);
                    if (dFirst < 0) reverse(*cur);
                    haveFirst = true;
                }
                if (next->used >= 6) {
                    dLast = areaDot(*next, d);
                    if (dLast < 0) reverse(*next);
                    haveLast = true;
                }
            }
            // A section is drawn as a loop when it leaves the cur role. A solid's first section is
            // left to its cap, and the last one is handled after the loop. Outline mode 1 gives
            // loops and bands, higher modes loops without bands.
            if (outlineMode() >= 1 && !(solid_ && k == 0))
                if (const int32_t s = polyline(*cur)) return s;
            if (outlineMode() <= 1 && cur->used > 0 && next->used > 0) {
                int32_t w = 0;
                const int32_t s = agamsl(cur->points.data(), tangents_ ? cur->tangents.data() : nullptr, cur->used,
                                         cur->sizes.data(), cur->kinds.data(), cur->pieces, next->points.data(),
                                         tangents_ ? next->tangents.data() : nullptr, next->used,
                                         next->sizes.data(), next->kinds.data(), next->pieces, out_.at(),
                                         out_.left(), &w);
                if (s) return s;
                out_.advance(w);
            }
            std::swap(cur, next);
            if (boxMode() == 1)
                if (const int32_t s = widen(*cur)) return s;
            ++k;
        }
        if (shapes < 2) return 0;
        if (solid_) {
            // In box mode 2 the caps still run, so that agpln3 can add their extent to the box.
            if (const int32_t s = cap(e_ + 1, firstWords, haveFirst ? dFirst : 0, d, true)) return s;
            if (const int32_t s = cap(cur->shape, cur->words, haveLast ? dLast : 0, d, false)) return s;
        } else if (outlineMode() > 0 && boxMode() != 2) {
            if (const int32_t s = polyline(*cur)) return s;
        }
        if (boxMode() == 2) return 0;
        return out_.finish(solid_ ? 39 : 38, written);
    }

private:
    // -1 for an empty first path.
    int32_t load(Section& s)
    {
        int32_t words = 0;
        if (const int32_t st = shapeToPath(s.shape, path_, &words)) return st;
        if (words <= 0) {
            // The buffers swap, so a_ is filled again later; loaded_ tells an empty first section,
            // an error, from an empty later one, which merely yields no band.
            if (&s == &a_ && !loaded_) return -1;
            s.used = s.pieces = 0;
            return 0;
        }
        const bool first = !loaded_;
        loaded_ = true;
        if (const int32_t st = sectionPoints(path_.data(), words, tangents_, s, capacity_)) return st;
        return first && s.used == 0 ? -1 : 0;
    }
    int32_t clean(Section& s)
    {
        if (s.used == 0) return 0;
        return agrmsrlv(s.points.data(), tangents_ ? s.tangents.data() : nullptr, s.sizes.data(), s.kinds.data(),
                        &s.used, static_cast<int32_t>(s.sizes.size()), &s.pieces);
    }
    static int32_t widen(Section& s)
    {
        if (s.used < 3) return 0;
        double box[6];
        return agBoxOfPoints(s.points.data(), s.used / 3, box, 1);
    }
    void reverse(Section& s)
    {
        reversePoints(s.points.data(), tangents_ ? s.tangents.data() : nullptr, s.used, s.sizes.data(),
                      s.kinds.data(), s.pieces);
    }
    int32_t polyline(Section& s)
    {
        if (s.used == 0) return 0;
        // A header word and the points: four points need 13 words.
        if (out_.left() < s.used + 1) return 1;
        double* o = out_.at();
        o[0] = header(6, s.used);
        std::copy_n(s.points.data(), s.used, o + 1);
        out_.advance(s.used + 1);
        return 0;
    }

    // A cap: its shape's d . A as it was stored (before any reversal of its
    // section) says which way it faces; a text cap by its own normal.
    int32_t cap(const double* shape, int32_t words, double value, const double* d, bool first)
    {
        const int32_t saved = directDraw();
        double normal[3];
        if (outlineMode() == 0 && isText(shape) && textNormal(shape, normal)) {
            value = dot3(normal, d);
            directDraw() = 0;
        }
        // d points from the first section towards the last, so the first cap must face against it
        // and the last along it. With d = (0, 0, 5) and A = (0, 0, 2) the value is 10: the first
        // cap is reversed, the last is kept. A value of 0 reverses neither.
        const bool reversed = outlineMode() == 0 && (first ? value > 0 : value < 0);
        int32_t w = 0;
        double* at = out_.at();
        if (reversed) {
            // With direct drawing off, agpln3 leaves words that can be reversed in place; if
            // drawing was on, they are played afterwards instead of being added to the output.
            directDraw() = 0;
            const int32_t s = agpln3(shape, words, at, out_.left(), &w);
            directDraw() = saved;
            if (s) return s;
            a8RevStream(at, w, at);
            if (directDraw() > 0) return play(at, w);
        } else {
            const int32_t s = agpln3(shape, words, at, out_.left(), &w);
            // Read before the next line restores the setting: it is true just when the text branch
            // above switched drawing off.
            const bool text = directDraw() == 0 && saved > 0;
            directDraw() = saved;
            if (s) return s;
            if (text) return play(at, w);
        }
        if (boxMode() != 2) out_.advance(w);
        return 0;
    }
    static int32_t play(const double* at, int32_t w)
    {
        if (w > 0) {
            int32_t flags = 0;
            ajdcrt(at, w, &flags);
            ajdReapplyTexture();
        }
        return 0;
    }

    const double* e_;
    OneElement out_;
    bool solid_ = false, tangents_ = false, loaded_ = false;
    Section a_, b_;
    WorkArray path_;
    // Shared by both sections and kept between them, so a later section starts at the size an
    // earlier one needed.
    size_t capacity_ = kPathStep;
};

}  // namespace
}  // namespace kv::solidgen

extern "C" KV_EXPORT int32_t agslvn(const double* element, double* out, int32_t capacity, int32_t* written)
{
    using namespace kv::solidgen;
    *written = 0;
    if (!finiteElement(element)) return kv::fail(2);
    const int32_t direct = directDraw();
    kv::engine::KeepOption keep18(18);
    kv::engine::KeepOption keep9(9, 2);
    int32_t s = 0;
    {
        Ruled r(element, out, capacity);
        s = r.run(written);
    }
    // Put back before the status is looked at, so a failed run restores it too.
    directDraw() = direct;
    if (s) {
        *written = 0;
        return kv::fail(s);
    }
    return 0;
}
