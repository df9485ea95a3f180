// Projection of 3D element streams into the 2D form of a coordinate system:
// the source layout (3D kind) and the target layout (2D kind) are walked in
// parallel, the source item deciding what happens.
//
// Invariants
//  - Every output word goes through OutStream, which refuses to pass the
//    capacity; every source element must lie inside the element that holds
//    it and inside the stream.
//  - A failed call leaves the destination with as much of the untransformed
//    source as fits.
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

// Nonzero sends a Polyhedron to the 2D form of Polyface instead of its own. It is read as each
// such element is met and is shared by all calls, so set it before the transform starts.
int32_t gPolyfaceProjection = 0;

constexpr int32_t kMaxLevels = 11;

// x, y of M·v.
void turn2(const double* m, const double* v, double* out)
{
    double r[3];
    m_a6tr3v(m, v, 1, r);
    out[0] = r[0];
    out[1] = r[1];
}

// One element being converted. s and t are 1-based places in the shared layoutType table, each
// running up to its Last inclusive; srcStart and srcEnd bound the source words half-open, and
// outStart is where the unfinished header sits in the output.
struct ProjectLevel {
    int32_t srcCode, tgtCode, s, sFirst, sLast, t, tFirst, tLast, tHead;
    int64_t srcStart, srcEnd, outStart, lastRepeatAt;
    NestedLengths nested;
    // Set for a ScreenUnion, whose items 16 and 24 are walked as elements rather than copied as
    // raw words.
    bool union49;
    int32_t pendingType;  // the item a nested element stands for
};

// NestedWalk drives the conversion through these callbacks: element() writes a header with count 0
// and opens a level, step() moves one layout item at a time, nestedDone() tells the holder that a
// child is finished, and close() fills in the count. Dimensions, brackets and attributes are
// written whole and open no level.
class Projector : public NestedWalk<Projector, ProjectLevel, kMaxLevels> {
public:
    Projector(const double* system, const double* src, int64_t n, OutStream& out)
        : m_(system), src_(src), n_(n), out_(out), t_(*a7KindTables())
    {
        m_a6tnrm(system, unit_);
    }

    int32_t run() { return walk(n_); }

private:
    friend class NestedWalk<Projector, ProjectLevel, kMaxLevels>;
    using Level = ProjectLevel;

    int32_t atEnd() { return 0; }
    // Running out of source words ends a level as surely as running out of layout, which is how a
    // repeating layout stops.
    bool levelDone(const Level& l, int64_t p) const { return l.s > l.sLast || p >= l.srcEnd; }

    // Past the end of the target layout the answer is 0, which equals no type that step() handles,
    // so an optional source item is dropped and a required one is refused.
    int32_t targetType(const Level& l) const { return l.t <= l.tLast && l.t >= l.tFirst ? t_.layoutType[l.t - 1] : 0; }

    // Called when a nested element of l is complete.
    void nestedDone(Level& l)
    {
        l.nested.done(out_, l.outStart, l.tHead);
        // Type 3 stands for exactly one element, so both layouts move on. Type 15 stays where it
        // is and takes further elements until the source words run out.
        if (l.pendingType == 3) {
            ++l.s;
            ++l.t;
        }
    }

    // Converts the element at p (inside [p, limit)): whole elements are
    // written at once, layout-driven ones open a level.
    int32_t element(int64_t& p, int64_t limit)
    {
        // Must come before the header is used, since the code and length below are read from it.
        if (!elementFits(src_, limit, p)) return 2;
        const double* h = src_ + p;
        const int32_t code = headerCode16(h);
        const int64_t words = elementWords(h);
        // A source element that is already 2D is refused along with unknown codes.
        if (code < 1 || is2DCode(code) || a7CodeIndex(code) == 0) return 2;
        if (code == EC::LinearDim || code == EC::AngularDim) {
            int32_t written = 0;
            // a7DimTo2d writes straight into the free tail of the output, so the room is clipped
            // to what its 32-bit capacity can hold, and grow() then claims the words written. Lack
            // of room stays status 1; other failures become 5.
            const int64_t room = std::min<int64_t>(out_.room(), INT32_MAX);
            const int32_t r = a7DimTo2d(m_, h, out_.tail(), static_cast<int32_t>(room), &written);
            if (r == 1) return 1;
            if (r != 0) return 5;
            out_.grow(written);
            p += words;
            return afterInline();
        }
        if (isBracketCode(code) || isAttributeCode(code)) {
            if (const int32_t r = copyAttribute(h, words, out_, m_, unit_)) return r;
            p += words;
            return afterInline();
        }
        int32_t target;
        // Both face kinds share one target, and a Bitmap keeps its own code.
        if (code == EC::Face || code == EC::ConvexFace) target = to2DCode(EC::FaceNoNormal);
        else if (code == EC::Polyhedron && gPolyfaceProjection != 0) target = to2DCode(EC::Polyface);
        else if (code == EC::Bitmap) target = EC::Bitmap;
        else target = to2DCode(code);
        if (a7CodeIndex(target) == 0) return 6;
        const KindLayout sk = kindLayout(code), tk = kindLayout(target);
        if (!sk.usable() || !tk.usable()) return 2;
        if (full()) return 3;
        const int64_t outStart = out_.size();
        // The count is unknown until the children are written, so the header goes out with 0 and
        // close() replaces it.
        if (!out_.put(makeHeaderKeepingTag(h, target, 0))) return 1;
        int64_t q = p + 1;
        if ((sk.headForm != 1) != (tk.headForm != 1)) return 2;  // both forms have a head word or neither
        // A head form other than 1 means a word follows the header. It is held open with 0.0 here,
        // and nestedDone() passes the form on with the element's start.
        if (sk.headForm != 1) {
            if (words < 2) return 2;
            if (!out_.put(0.0)) return 1;
            ++q;
        }
        // The level takes p as the element's start, so p may move past the header and head word
        // only afterwards.
        open(Level{code, target, sk.first, sk.first, sk.last, tk.first, tk.first, tk.last, tk.headForm, p, p + words,
                   outStart, -1, NestedLengths{}, code == EC::ScreenUnion, 0});
        p = q;
        return 0;
    }

    // The element of l is complete: sign fixes, count, memo relabel.
    int32_t close(Level& l, int64_t& p)
    {
        // Skips any source words the layout did not reach, so the walk resumes at the next
        // element.
        p = l.srcEnd;
        double* oh = out_.at(l.outStart);
        // The header does not count itself: with the header at 10 and the output 17 words long,
        // the count is 6.
        const int64_t count = out_.size() - l.outStart - 1;
        const double* sh = src_ + l.srcStart;
        const int64_t srcCount = headerCount(sh);
        const int32_t kind = kindOf(l.srcCode);
        if (srcCount >= 2 && count >= 2) {
            // Index srcCount is the last word, so this tests the one before it, as stored in the
            // source and not as transformed. A circle or arc then has its own second-last output
            // word negated, an ellipse or elliptic arc its fourth and fifth from the end. The
            // count of at least 5 keeps the latter off the header.
            const bool negative = sh[srcCount - 1] < 0;
            if ((kind == EC::Circle || kind == EC::Arc) && negative) oh[count - 1] = -oh[count - 1];
            if ((kind == EC::Ellipse || kind == EC::EllipticArc) && negative && count >= 5) {
                oh[count - 3] = -oh[count - 3];
                oh[count - 4] = -oh[count - 4];
            }
        }
        *oh = makeHeaderKeepingTag(oh, l.tgtCode, static_cast<int32_t>(count));
        if (kind == EC::MemoText) relabelMemo(out_, l.outStart, to2DCode(EC::Text));
        return 0;
    }

    // Handles the source item at l.s and moves p by the words it takes. The target place moves
    // when its type matches; otherwise the item is either dropped or refused with 2. Status 1
    // means the output is full.
    int32_t step(Level& l, int64_t& p)
    {
        const int32_t st = t_.layoutType[l.s - 1];
        const int32_t tt = targetType(l);
        const int64_t left = l.srcEnd - p;
        switch (st) {
        // These types take no words, so just the places move.
        case 1: case 2: case 12: case 13:
            ++l.s;
            if (tt == st) ++l.t;
            return 0;
        case 3: case 15:
            if (tt != st) return 2;
            // Set before element() runs, because nestedDone() reads it to decide whether the
            // places move; neither moves here.
            l.pendingType = st;
            if (st == 15 && p >= l.srcEnd) {
                ++l.s;
                ++l.t;
                return 0;
            }
            return element(p, l.srcEnd);
        case 16: case 24:
            if (l.union49) {  // the union's parts are elements of their own
                if (tt != st) return 2;
                // Recorded as 15 so that nestedDone() leaves the places alone and the next step
                // takes the following part.
                l.pendingType = 15;
                return element(p, l.srcEnd);
            }
            if (tt != st) return 2;
            // The rest of the element is copied untransformed, and s is put past the last item to
            // end the level.
            if (!out_.put(src_ + p, left)) return 1;
            p = l.srcEnd;
            l.s = l.sLast + 1;
            return 0;
        case 4: case 8:
            // A point: three words in, two out. Type 4 must have its counterpart in the target,
            // while type 8 may be dropped, its three source words still being passed over.
            if (st == 4 && tt != st) return 2;
            if (left < 3) return endShort(l, p);
            if (tt == st) {
                double xy[2];
                m_a6tr32(m_, src_ + p, 1, xy);
                if (!out_.put(xy, 2)) return 1;
                ++l.t;
            }
            p += 3;
            ++l.s;
            return 0;
        case 5:
            if (left < 3) return endShort(l, p);
            if (tt == st) {
                double xy[2];
                turn2(m_, src_ + p, xy);
                // The projected direction is shorter when it leans out of the plane, so it is
                // normalized again.
                m_a6vnrm2(xy, xy);
                if (!out_.put(xy, 2)) return 1;
                ++l.t;
            }
            p += 3;
            ++l.s;
            return 0;
        case 10:
            // A point followed by a vector: six words become four. The vector keeps its projected
            // length, unlike type 5.
            if (left < 6) return endShort(l, p);
            if (tt == st) {
                double w[4];
                m_a6tr32(m_, src_ + p, 1, w);
                turn2(m_, src_ + p + 3, w + 2);
                if (!out_.put(w, 4)) return 1;
                ++l.t;
            }
            p += 6;
            ++l.s;
            return 0;
        case 6: case 11: case 17: case 19: case 20: case 21: case 22: case 23: case 25: {
            if (left < 1) return endShort(l, p);
            const bool equal = tt == st;
            if (equal && !out_.put(src_[p])) return 1;
            ++p;
            ++l.s;
            // A half-word item shares the word just taken, so it is stepped over without moving p.
            if (l.s <= l.sLast && halfWordType(t_.layoutType[l.s - 1])) ++l.s;
            if (equal) {
                ++l.t;
                if (halfWordType(targetType(l))) ++l.t;
            }
            // When the target now stands at type 25, one more source word is copied unchanged, if
            // there is one, and both places move past it.
            if (targetType(l) == 25 && l.t <= l.tLast) {
                if (p < l.srcEnd) {
                    if (!out_.put(src_[p])) return 1;
                    ++p;
                }
                ++l.s;
                ++l.t;
            }
            return 0;
        }
        case 7: case 18:
            if (left < 1) return endShort(l, p);
            if (tt == st) {
                if (!out_.put(src_[p])) return 1;
                ++l.t;
            }
            ++p;
            ++l.s;
            return 0;
        case 9: return 2;
        case 14:
            if (tt != st) return 2;
            if (left < 3) return endShort(l, p);
            // The first two of three words are kept as they are, with no transform, and the third
            // is dropped.
            if (!out_.put(src_ + p, 2)) return 1;
            p += 3;
            ++l.s;
            ++l.t;
            return 0;
        case 26: {
            if (tt != st) return 2;
            return copyLineType(src_, l.srcEnd, p, out_, l.s, l.t);
        }
        default:
            if (st < 0) {
                // Negative entries are repeats; both layouts must repeat at the same point or they
                // would fall out of step.
                if (tt >= 0) return 2;
                return repeatBoth(l.s, l.sFirst, st, l.t, l.tFirst, tt, p, l.lastRepeatAt);
            }
            return 2;
        }
    }

    // An item cut short by the end of its element: the element ends there.
    int32_t endShort(Level& l, int64_t& p)
    {
        // This is not an error: with two words left for a three-word point, nothing is written for
        // it and close() counts what is already there.
        p = l.srcEnd;
        l.s = l.sLast + 1;
        return 0;
    }

    const double* m_;
    double unit_[12];
    const double* src_;
    int64_t n_;
    OutStream& out_;
    const ElementKindTables& t_;
};

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t a7GetPolyfaceProjection(void) { return gPolyfaceProjection; }
void a7SetPolyfaceProjection(int32_t value) { gPolyfaceProjection = value; }

int32_t a7TransformStream(const double* system, const double* source, int32_t sourceWords, double* destination,
                          int32_t capacity, int32_t* outWords)
{
    *outWords = 0;
    // A negative size cannot bound a copy, so both lengths go in as 0 and nothing is copied out.
    if (sourceWords < 0 || capacity < 0) return failCopy(2, source, 0, destination, 0, outWords);
    RebuildTarget target("a7TransformStream", source, sourceWords, destination, capacity);
    if (!target.ready()) return kv::fail(10);
    OutStream out(target.words(), capacity);
    Projector walk(system, source, sourceWords, out);
    // The source is still whole here, because an overlapping destination has not been touched yet;
    // finish() below is what writes it.
    if (const int32_t r = walk.run()) return failCopy(r, source, sourceWords, destination, capacity, outWords);
    target.finish(out.size());
    *outWords = static_cast<int32_t>(out.size());
    return 0;
}

// Converts one dimension. Word 1 holds the number s of attribute words in its high half, those
// follow, and the fixed part starts at c = e + s + 2.
int32_t a7DimTo2d(const double* m, const double* e, double* d, int32_t capacity, int32_t* outWords)
{
    *outWords = 0;
    const int32_t code = headerCode16(e);
    if (code != EC::LinearDim && code != EC::AngularDim) return kv::fail(2);
    const int64_t count = headerCount(e);
    if (count < 1) return kv::fail(2);
    const int64_t s = highInt(e + 1);
    if (s < 0 || s + 1 > count) return kv::fail(2);
    const bool linear = code == EC::LinearDim;
    if (count < s + 1 + (linear ? 25 : 36)) return kv::fail(2);
    // Covers the whole fixed part, so its puts go unchecked. For a linear dimension that is the
    // header, s + 1 attribute words and 16 more, s + 18 in all.
    if (capacity < s + (linear ? 18 : 27)) return kv::fail(1);
    OutStream out(d, capacity);
    out.put(0.0);
    out.put(e + 1, s + 1);
    {
        double* attr = out.at(1);
        const int32_t ac = lowInt(attr);
        if (ac < EC::Plane2D) setLowInt(attr, ac + EC::Plane2D);
    }
    const double* c = e + s + 2;
    double w[4];
    m_a6tr32(m, c, 1, w);
    out.put(w, 2);
    turn2(m, c + 3, w);
    out.put(w, 2);
    turn2(m, c + 6, w);
    out.put(w, 2);
    if (linear) {
        turn2(m, c + 22, w);
        // The projected length of this direction scales c[12] and the later lengths: if it turns
        // into (0.3, 0.4), a value of 8 becomes 4.
        const double scale = std::hypot(w[0], w[1]);
        out.put(c[12] * scale);
        out.put(c + 13, 3);
        m_a6tr32(m, c + 16, 1, w);
        out.put(w, 2);
        turn2(m, c + 19, w);
        out.put(w, 2);
        turn2(m, c + 22, w);
        out.put(w, 2);
        // Groups of nine words become seven. With 43 words from c on, k takes 25 and 34, giving
        // two groups; a shorter remainder is left out. Their number varies, so room is checked per
        // group.
        for (int64_t k = 25; k + 9 <= count - s - 1 + 0; k += 9) {
            const double* q = c + k;
            if (!out.fits(7)) return kv::fail(1);
            m_a6tr32(m, q, 1, w);
            out.put(w, 2);
            out.put(q[3] * scale);
            out.put(q + 4, 2);
            m_a6tr32(m, q + 6, 1, w);
            out.put(w, 2);
        }
    } else {
        const int32_t flag1 = lowInt(c + 19), flag2 = highInt(c + 19);
        double d1[3], d2[3], sum[3];
        for (int i = 0; i < 3; ++i) {
            // The difference of the two points of each part gives its direction, reversed below
            // when its flag is 1.
            d1[i] = c[21 + i] - c[24 + i];
            d2[i] = c[28 + i] - c[31 + i];
        }
        for (int i = 0; i < 3; ++i) {
            if (flag1 == 1) d1[i] = -d1[i];
            if (flag2 == 1) d2[i] = -d2[i];
            sum[i] = d1[i] + d2[i];
        }
        // Opposed directions can cancel to a zero sum, so whatever normalizing does to azerr is
        // undone.
        const int32_t saved = azerr;
        m_a6vnrm3(sum, sum);
        azerr = saved;
        turn2(m, sum, w);
        const double scale = std::hypot(w[0], w[1]);
        out.put(c[12] * scale);
        out.put(c + 13, 3);
        m_a6tr32(m, c + 16, 1, w);
        out.put(w, 2);
        out.put(c[19]);
        for (int part = 0; part < 2; ++part) {
            const double* q = c + 20 + 7 * part;
            // Seven words become five: a header counting 4 and two projected points.
            out.put(makeHeader(headerCode16(q) + EC::Plane2D, 4));
            m_a6tr32(m, q + 1, 1, w);
            out.put(w, 2);
            m_a6tr32(m, q + 4, 1, w);
            out.put(w, 2);
        }
        out.put(c + 34, 2);
    }
    *out.at(0) = makeHeader(code + EC::Plane2D, static_cast<int32_t>(out.size() - 1));
    *outWords = static_cast<int32_t>(out.size());
    return 0;
}

KV_EXPORT int32_t a7StreamTo2D(const double* system, const double* source, int32_t sourceWords, double* destination,
                               int32_t capacity, int32_t* outWords)
{
    *outWords = 0;
    // Null pointers and negative sizes are refused here before anything is written to the
    // destination.
    if (!system || !source || !destination || sourceWords < 0 || capacity < 0) return kv::fail(2);
    return a7TransformStream(system, source, sourceWords, destination, capacity, outWords);
}

KV_END_C
