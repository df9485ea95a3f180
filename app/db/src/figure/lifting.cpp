// Lifting of 2D element streams into 3D: the target layout (3D kind) is
// walked, each item taking the source item of the same type or a default
// (a zero height, a normal along the system's z, a third size of 1).
//
// Invariants
//  - As for the projection: bounded output, bounded source walk, and a
//    failure hands back the untransformed source as far as it fits.
//  - Once a 2D source element is used up, the 3D items still ahead (up to a
//    repeat) take their defaults, so a lifted element is always whole.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "db/kindtables.h"
#include "db/projection.h"
#include "db/stream.h"
#include "db/transform.h"
#include "hlwa6/matrix.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"
#include "hlwaz/status.h"
#include "layoutwalk.h"
#include "nestedwalk_internal.h"
#include "nested_internal.h"
#include "output_internal.h"
#include "rebuild_internal.h"

namespace kv::db {
namespace {

// Rebuilds an element stream as 3D elements by walking the source kind's layout and the target
// kind's layout side by side. lift sets up the output and runs a Lifter; element opens a level per
// element, step handles one target item at a time, and close fills in the header once the length
// is known. The target layout leads: each of its items either consumes the matching source item or
// writes a default. Within the walk, result 1 means the output is full, 2 a source that cannot be
// lifted, and 3 nesting that is too deep.
constexpr int32_t kMaxLevels = 11;

// The two differ in what they accept and in the axes used for directions: LiftTo3d uses unit axes,
// handles grids, and can take elements that are already 3D.
enum class Member { Transform2d, LiftTo3d };

// State of one open element. s and t are entries of the layout list, counted from 1; srcEnd bounds
// every read, and outStart is the output index of the header that close rewrites. pendingType
// tells nestedDone whether the item that opened a nested element is finished (3) or may take more
// (15).
struct LiftLevel {
    int32_t srcCode, tgtCode, s, sFirst, sLast, t, tFirst, tLast, tHead;
    bool flat;  // the source element is in the 2D form
    int64_t srcStart, srcEnd, outStart, lastRepeatAt;
    NestedLengths nested;
    bool union49;
    int32_t pendingType;
    int32_t previousType;  // the target item written just before
    int64_t previousAt;    // where its words start in the output
};

class Lifter : public NestedWalk<Lifter, LiftLevel, kMaxLevels> {
public:
    // The system and source are kept as pointers, so both must outlive the walk. The system is 12
    // doubles: origin, then the X, Y and Z axes.
    Lifter(Member member, bool accept3d, const double* system, const double* src, int64_t n, OutStream& out)
        : member_(member), accept3d_(accept3d), m_(system), src_(src), n_(n), out_(out), t_(*a7KindTables())
    {
        m_a6tnrm(system, unit_);
        // The 2D part: origin x, y and the x, y of the X and Y axes, of the
        // system itself (a7Transform2d) or of its unit axes (a7LiftTo3d).
        const double* a = member == Member::LiftTo3d ? unit_ : m_;
        // With axes of length 2, a 2D direction (1, 0) along X becomes (2, 0, 0) under Transform2d
        // but (1, 0, 0) under LiftTo3d. This shows in type-10 items, whose direction is not
        // normalised afterwards.
        const double part[6] = {m_[0], m_[1], a[3], a[4], a[6], a[7]};
        std::copy(part, part + 6, part2_);
    }

    int32_t run() { return walk(n_); }

private:
    friend class NestedWalk<Lifter, LiftLevel, kMaxLevels>;
    using Level = LiftLevel;

    int32_t atEnd() { return 0; }
    // The test of l.t must come first, because finished reads the layout entry at l.t.
    bool levelDone(const Level& l, int64_t p) const { return l.t > l.tLast || finished(l, p); }

    // The element ends when its source is used up: for a 3D source at once,
    // for a 2D one when the target reaches a repeat or items that may take
    // no words (the items before them take their defaults).
    bool finished(const Level& l, int64_t p) const
    {
        if (p < l.srcEnd) return false;
        if (!l.flat) return true;
        const int32_t tt = t_.layoutType[l.t - 1];
        return tt < 0 || tt == 15 || tt == 16 || tt == 24;
    }

    int32_t sourceType(const Level& l, int64_t p) const
    {
        // 0 is no layout type, so once the source is used up nothing compares equal in step and
        // every item falls to its default or its refusal.
        if (p >= l.srcEnd || l.s > l.sLast || l.s < l.sFirst) return 0;
        return t_.layoutType[l.s - 1];
    }

    void nestedDone(Level& l)
    {
        l.nested.done(out_, l.outStart, l.tHead);
        // A type-3 item holds one element, so both sides move on. After a 15 they stay put, and
        // the next step takes another element through the same item.
        if (l.pendingType == 3) {
            ++l.s;
            ++l.t;
        }
    }

    int32_t element(int64_t& p, int64_t limit)
    {
        // For a nested element the limit is the end of the enclosing one, so an inner length
        // cannot reach beyond its parent.
        if (!elementFits(src_, limit, p)) return 2;
        const double* h = src_ + p;
        const int32_t code = headerCode32(h);
        const int64_t words = elementWords(h);
        if (code < 1) return 2;
        // Brackets and attributes open no level: they are copied whole and the walk goes on behind
        // them.
        if (isBracketCode(code) || isAttributeCode(code)) {
            if (const int32_t r = copyAttribute(h, words, out_, m_, member_ == Member::LiftTo3d ? unit_ : m_)) return r;
            p += words;
            return afterInline();
        }
        if (member_ == Member::LiftTo3d && code == EC::Grid) {
            // The room is checked before a7TransformGrid writes straight into the tail; grow then
            // counts those words as used. A grid keeps its length.
            if (!out_.fits(words)) return 1;
            a7TransformGrid(m_, h, out_.tail());
            out_.grow(words);
            p += words;
            return afterInline();
        }
        const bool flat = is2DCode(code);
        int32_t target;
        // These two tests come before the general 2D rule: a 2D face without normal becomes a
        // Face, whose normal step can supply, and a bitmap keeps its code. kindOf alone would pick
        // another target for the face.
        if (code == to2DCode(EC::FaceNoNormal)) target = EC::Face;
        else if (code == EC::Bitmap) target = EC::Bitmap;
        else if (flat) target = kindOf(code);
        else if (member_ == Member::LiftTo3d && accept3d_) target = code;
        else return 2;
        // Both kinds must be in the live tables; while those are empty, every element that reaches
        // this point ends with 2.
        if (a7CodeIndex(code) == 0 || a7CodeIndex(target) == 0) return 2;
        const KindLayout sk = kindLayout(code), tk = kindLayout(target);
        if (!sk.usable() || !tk.usable()) return 2;
        if (full()) return 3;
        const int64_t outStart = out_.size();
        // The count is still unknown, as defaults and nested elements change the length, so the
        // header goes out with 0 and close replaces it.
        if (!out_.put(makeHeader(target, 0))) return 1;
        int64_t q = p + 1;
        if ((sk.headForm != 1) != (tk.headForm != 1)) return 2;  // both forms have a head word or neither
        if (sk.headForm != 1) {
            if (words < 2) return 2;
            // The head word starts as zero; the source's own is skipped by ++q and not carried
            // over.
            if (!out_.put(0.0)) return 1;
            ++q;
        }
        // lastRepeatAt starts at -1, which no source position equals, so the first repeat is not
        // mistaken for one without progress. A bitmap is opened as not flat, so its points are
        // read with three coordinates.
        open(Level{code, target, sk.first, sk.first, sk.last, tk.first, tk.first, tk.last, tk.headForm,
                   flat && code != EC::Bitmap, p, p + words, outStart, -1, NestedLengths{},
                   kindOf(code) == EC::ScreenUnion, 0, 0, 0});
        p = q;
        return 0;
    }

    int32_t close(Level& l, int64_t& p)
    {
        // Jumps to the end of the source element, passing over any words the target layout had no
        // item for.
        p = l.srcEnd;
        // The header word is not counted: an element begun at 10 with the output now at 17 has a
        // count of 6.
        const int64_t count = out_.size() - l.outStart - 1;
        *out_.at(l.outStart) = makeHeader(l.tgtCode, static_cast<int32_t>(count));
        if (kindOf(l.srcCode) == EC::MemoText) relabelMemo(out_, l.outStart, EC::Text);
        return 0;
    }

    // A point of the source: 2D lifted, 3D re-expressed.
    void point(const Level& l, const double* s, double* out) const
    {
        if (l.flat) m_a6tr23(m_, s, 1, out);
        else m_a6tr3(m_, s, out);
    }
    // A direction of the source; `unitLength` normalises a 2D one.
    void direction(const Level& l, const double* s, double* out, bool unitLength) const
    {
        if (!l.flat) {
            m_a6tr3v(unit_, s, 1, out);
            return;
        }
        m_a6tr2v(part2_, s, 1, out);
        // Must be set before the normalising, which reads all three components; the direction thus
        // stays in the xy plane.
        out[2] = 0;
        if (unitLength) {
            // Whatever the normalising reports in azerr is dropped, so one odd direction does not
            // show up as an error of the whole lift.
            const int32_t saved = azerr;
            m_a6vnrm3(out, out);
            azerr = saved;
        }
    }
    // The default direction: (0, 0, 1) turned by M.
    void upright(double* out) const
    {
        const double z[3] = {0, 0, 1};
        m_a6tr3v(m_, z, 1, out);
    }

    int32_t step(Level& l, int64_t& p)
    {
        const int32_t tt = t_.layoutType[l.t - 1];
        const int32_t st = sourceType(l, p);
        const bool equal = st == tt;
        const int32_t dim = l.flat ? 2 : 3;
        const int64_t left = l.srcEnd - p;
        const int32_t previous = l.previousType;
        const int64_t previousAt = l.previousAt;
        // Recorded before the switch for every item, while the locals above keep the older values.
        // An item that writes nothing also counts as previous, so only directly neighbouring items
        // can copy from each other.
        l.previousType = tt;
        l.previousAt = out_.size();
        switch (tt) {
        case 1: case 2: case 12: case 13:
            // These items write no words, and the source layout need not have them; its side moves
            // only on a match.
            if (equal) ++l.s;
            ++l.t;
            return 0;
        case 3: case 15:
            // A nested element has no default, so a missing one ends the lift with 2.
            if (!equal) return 2;
            if (tt == 15 && p >= l.srcEnd) {
                ++l.s;
                ++l.t;
                return 0;
            }
            l.pendingType = tt;
            return element(p, l.srcEnd);
        case 4: case 8: {
            double w[3] = {0, 0, 0};
            if (equal && left >= dim) {
                point(l, src_ + p, w);
                p += dim;
                ++l.s;
            } else if (tt == 8 && previous == 8) {
                // A second type-8 point without a source repeats the one before it. It is copied
                // from the output, where it is already in the target system, so it must not go
                // through point again. Otherwise the default is (0, 0, 0).
                std::copy(out_.at(previousAt), out_.at(previousAt) + 3, w);
            }
            if (!out_.put(w, 3)) return 1;
            ++l.t;
            return 0;
        }
        case 5: {
            double w[3];
            if (equal && left >= dim) {
                direction(l, src_ + p, w, true);
                p += dim;
                ++l.s;
            } else {
                upright(w);
            }
            if (!out_.put(w, 3)) return 1;
            ++l.t;
            return 0;
        }
        case 10: {
            double w[6] = {0, 0, 0, 0, 0, 0};
            // Takes a point and a direction together: four source words in 2D, six in 3D, always
            // six written. If it is missing, the point comes from a type-10 item just before and
            // the direction from upright.
            if (equal && left >= 2 * dim) {
                point(l, src_ + p, w);
                direction(l, src_ + p + dim, w + 3, false);
                p += 2 * dim;
                ++l.s;
            } else {
                if (previous == 10) std::copy(out_.at(previousAt), out_.at(previousAt) + 3, w);
                upright(w + 3);
            }
            if (!out_.put(w, 6)) return 1;
            ++l.t;
            return 0;
        }
        case 6: case 11: case 17: case 19: case 20: case 21: case 22: case 23: case 25: {
            double w = 0;
            if (equal && left >= 1) {
                w = src_[p];
                ++p;
                ++l.s;
                // Two half-word items share one word, so the partner is skipped without reading
                // again. Source and target skip separately, since only one of the two layouts may
                // have a partner here.
                if (l.s <= l.sLast && halfWordType(t_.layoutType[l.s - 1])) ++l.s;
            }
            if (!out_.put(w)) return 1;
            ++l.t;
            if (l.t <= l.tLast && halfWordType(t_.layoutType[l.t - 1])) ++l.t;
            // A type-25 partner brings a word of its own: target items 6, 11, 25 are handled in
            // this one step and write two words.
            if (l.t <= l.tLast && t_.layoutType[l.t - 1] == 25) {
                double more = 0;
                if (p < l.srcEnd) {
                    more = src_[p];
                    ++p;
                }
                if (!out_.put(more)) return 1;
                ++l.s;
                ++l.t;
            }
            return 0;
        }
        case 7: case 18: {
            double w = 0;
            if (equal && left >= 1) {
                // Copied as it stands; nothing here scales it by the system. A missing value
                // becomes 0.
                w = src_[p];
                ++p;
                ++l.s;
            }
            if (!out_.put(w)) return 1;
            ++l.t;
            return 0;
        }
        case 9: return 2;
        case 14: {
            // A 2D source fills only the first two sizes, so (2, 3) becomes (2, 3, 1).
            double w[3] = {1, 1, 1};
            if (equal && left >= dim) {
                std::copy(src_ + p, src_ + p + dim, w);
                p += dim;
                ++l.s;
            }
            if (!out_.put(w, 3)) return 1;
            ++l.t;
            return 0;
        }
        case 16: case 24:
            if (!equal) return 2;
            // In a screen union the rest of the element is a run of nested elements. Marking it as
            // 15 keeps both sides on this item until the source is used up.
            if (l.union49) {
                l.pendingType = 15;
                if (p >= l.srcEnd) {
                    ++l.t;
                    return 0;
                }
                return element(p, l.srcEnd);
            }
            if (!out_.put(src_ + p, left)) return 1;
            p = l.srcEnd;
            // The open tail takes everything that is left, so the target is moved past its last
            // item and the level ends.
            l.t = l.tLast + 1;
            return 0;
        case 26: {
            if (!equal) return 2;
            return copyLineType(src_, l.srcEnd, p, out_, l.s, l.t);
        }
        default:
            if (tt < 0) {
                // Both layouts have to repeat at the same moment; if only the target does, the two
                // are out of step and the lift stops with 2.
                if (st >= 0) return 2;
                // Keeps the first item of the next repetition from copying the last item of this
                // one as its default.
                l.previousType = 0;
                return repeatBoth(l.t, l.tFirst, tt, l.s, l.sFirst, st, p, l.lastRepeatAt);
            }
            return 2;
        }
    }

    Member member_;
    bool accept3d_;
    const double* m_;
    double unit_[12];
    double part2_[6];
    const double* src_;
    int64_t n_;
    OutStream& out_;
    const ElementKindTables& t_;
};

int32_t lift(Member member, bool accept3d, const char* routine, const double* system, const double* source,
             int32_t sourceWords, double* destination, int32_t capacity, int32_t* outWords)
{
    *outWords = 0;
    // Negative sizes are passed on as 0, so that failCopy is given no words to copy and no room to
    // write.
    if (sourceWords < 0 || capacity < 0) return failCopy(2, source, 0, destination, 0, outWords);
    RebuildTarget target(routine, source, sourceWords, destination, capacity);
    if (!target.ready()) return kv::fail(10);
    OutStream out(target.words(), capacity);
    Lifter walk(member, accept3d, system, source, sourceWords, out);
    // On failure failCopy gets the original source and the real destination, not what the walk
    // wrote so far; finish is reached only after a complete walk.
    if (const int32_t r = walk.run()) return failCopy(r, source, sourceWords, destination, capacity, outWords);
    target.finish(out.size());
    *outWords = static_cast<int32_t>(out.size());
    return 0;
}

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t a7Transform2d(const double* system, const double* source, int32_t sourceWords, double* destination,
                      int32_t capacity, int32_t* outWords)
{
    // Without 3D input allowed, a 3D element other than a bitmap, bracket or attribute ends the
    // call with 2.
    return lift(Member::Transform2d, false, "a7Transform2d", system, source, sourceWords, destination, capacity,
                outWords);
}

int32_t a7LiftTo3d(int32_t accept3d, const double* system, const double* source, int32_t sourceWords,
                   double* destination, int32_t capacity, int32_t* outWords)
{
    // Any nonzero accept3d lets elements that are already 3D through, re-expressed in the system
    // under their own code.
    return lift(Member::LiftTo3d, accept3d != 0, "a7LiftTo3d", system, source, sourceWords, destination, capacity,
                outWords);
}

KV_END_C
