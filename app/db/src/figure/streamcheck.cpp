// The element stream check and the size-value tests.
//
// Invariants
//  - Streams come from outside: nothing is read beyond the stream, the
//    element holding an item, or the element's own count; the nesting stack
//    holds at most 20 open elements.
//  - The first problem found ends the check; nothing is changed.
//  - The geometric check closes its work level on every exit.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/figureread.h"
#include "db/kindtables.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "db/stream.h"
#include "db/streamcheck.h"
#include "db/transform.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/fatal.h"
#include "hlwaz/status.h"
#include "layoutwalk.h"
#include "records_internal.h"

namespace kv::db {
namespace {

// Bounds the fixed stacks of both stream walks. When it is reached, the structure check returns 3
// and the size-value walk answers true.
constexpr int32_t kMaxOpen = 20;
constexpr int32_t kExpandWords = 300000;
// Added to the expansion area whenever serviceExpand returns 1.
constexpr int32_t kExpandGrowth = 10000;
// Depth 0 is the figure itself, so records down to depth 20 are walked; anything deeper counts as
// having size values.
constexpr int32_t kMaxRecordDepth = 20;

double tolerance()
{
    double t = 0;
    m_a6z7eg(&t);
    return t;
}

// Callers compare this with the squared tolerance, or with 1 for unit vectors, and so need no
// square root.
double squared(const double* v, int32_t n)
{
    double s = 0;
    for (int32_t i = 0; i < n; ++i) s += v[i] * v[i];
    return s;
}

double squaredDistance(const double* a, const double* b, int32_t n)
{
    double s = 0;
    for (int32_t i = 0; i < n; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
    return s;
}

// A check's finding: the condition and the word (from the element's header)
// where it lies.
struct Finding {
    // 0 means nothing was found; a check can run successfully and still set a condition.
    int32_t condition = 0;
    // The structure check uses the same field for a word counted from the start of the stream;
    // closeElement converts between the two.
    int64_t offset = 0;
};

// ---- the geometric check ----

class GeometricCheck {
public:
    // Keeps the pointer and trusts the element's own count, so the caller must have made sure that
    // the header and all counted words are there. Values start at e_ + 1.
    explicit GeometricCheck(const double* e) : e_(e), code_(headerCode32(e)), count_(headerCount(e))
    {
        t_ = tolerance();
        t2_ = t_ * t_;
        dim_ = dimOf(code_);
    }

    // 0 with the finding; 1 no work memory; 3 a face that cannot be measured.
    int32_t run(Finding& f)
    {
        // The 2D and 3D codes of a kind share one case, and dim_ carries the difference. A kind
        // not listed has no geometric rule and passes with no condition.
        switch (kindOf(code_)) {
        case EC::Line: case EC::Segment: return line(f);
        case EC::OpenPolyline: return polyline(f, dim_, 2);
        case EC::OpenPolylineVec: return polyline(f, 2 * dim_, 2);
        case EC::ClosedPolyline: return polyline(f, dim_, 3);
        case EC::ClosedPolylineVec: return polyline(f, 2 * dim_, 3);
        case EC::Circle: return circle(f, false);
        case EC::Arc: return circle(f, true);
        case EC::Face: return face(f, true);
        case EC::FaceNoNormal: return face(f, false);
        default: return 0;
        }
    }

private:
    // Used as "return set(...), 0": a finding is a successful run, so the result stays 0 and the
    // condition travels in f.
    static void set(Finding& f, int32_t condition, int64_t offset)
    {
        f.condition = condition;
        f.offset = offset;
    }

    int32_t line(Finding& f)
    {
        // Exactly two points: 6 words in 3D, 4 in 2D.
        if (count_ != 2 * dim_) return set(f, 2, 0), 0;
        if (squaredDistance(e_ + 1, e_ + 1 + dim_, dim_) < t2_) set(f, 11, 1);
        return 0;
    }

    // stride is the number of words per vertex. The Vec kinds have dim_ further words after each
    // point; they count in the stride but not in the distance.
    int32_t polyline(Finding& f, int32_t stride, int32_t least)
    {
        if (count_ % stride != 0 || count_ / stride < least) return set(f, 2, 0), 0;
        // Compares each vertex with the next and reports the first of a coinciding pair. With
        // stride 3 and 9 words, k takes 1 and 4; at 7 there is no following vertex and the loop
        // ends.
        for (int32_t k = 1; k + stride < count_ + 1; k += stride)
            if (squaredDistance(e_ + k, e_ + k + stride, dim_) < t2_) return set(f, 11, k), 0;
        return 0;
    }

    // The radius test of one point on a circle of centre c and radius r.
    bool onCircle(const double* p, const double* c, double r) const
    {
        // The tolerance is relative to the radius here: with r = 100 and a tolerance of 0.001,
        // distances from 99.9 to 100.1 pass.
        const double d = std::sqrt(squaredDistance(p, c, dim_));
        return d >= r * (1 - t_) && d <= r * (1 + t_);
    }

    // The unit vector from the centre to p is perpendicular to the normal.
    bool perpendicular(const double* p, const double* c, const double* normal) const
    {
        // For unit vectors the squared distance is 2 - 2(u.n), which is exactly 2 when they are
        // perpendicular. Three coordinates are read, so circle() calls this only after the 2D case
        // has returned.
        double u[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
        const double len = std::sqrt(squared(u, 3));
        // A point on the centre has no direction; stopping here also avoids dividing by zero.
        if (len == 0) return false;
        for (double& x : u) x /= len;
        const double d = squaredDistance(u, normal, 3);
        return d >= 2 - t2_ && d <= 2 + t2_;
    }

    int32_t circle(Finding& f, bool arc)
    {
        // The points come first, the centre last among them, then the radius and in 3D the normal.
        // A 3D arc has its start at 1, end at 4, centre at 7, radius at 10 and normal at 11-13, so
        // it needs 13 words; a 2D circle needs 5.
        const int32_t points = arc ? 3 : 2;
        const int32_t radiusAt = 1 + points * dim_;
        const int32_t need = radiusAt + (dim_ == 3 ? 3 : 0);
        // Only a lower bound: further words after the known ones are accepted.
        if (count_ < need) return set(f, 2, 0), 0;
        const double* start = e_ + 1;
        const double* end = arc ? e_ + 1 + dim_ : nullptr;
        const double* centre = e_ + 1 + (points - 1) * dim_;
        // The sign of the radius is ignored; only its size is tested.
        const double r = std::fabs(e_[radiusAt]);
        // The offset tells which part failed under condition 12: the radius, the start point at 1
        // or the end point at 1 + dim_.
        if (r < t_) return set(f, 12, radiusAt), 0;
        if (!onCircle(start, centre, r)) return set(f, 12, 1), 0;
        if (arc && !onCircle(end, centre, r)) return set(f, 12, 1 + dim_), 0;
        if (dim_ == 2) return 0;
        const double* normal = e_ + radiusAt + 1;
        const double n2 = squared(normal, 3);
        // The squared length must lie within the squared tolerance of 1. The length is tested
        // first because perpendicular() holds only for a unit normal.
        if (n2 < 1 - t2_ || n2 > 1 + t2_) return set(f, 13, radiusAt + 1), 0;
        if (!perpendicular(start, centre, normal)) return set(f, 13, radiusAt + 1), 0;
        if (arc && !perpendicular(end, centre, normal)) return set(f, 13, radiusAt + 1), 0;
        return 0;
    }

    int32_t face(Finding& f, bool withNormal)
    {
        if (withNormal && dim_ == 2) return set(f, 1, 0), 0;
        // The boundary's header is the face's first word, so the count must allow it before it is
        // read.
        if (count_ < 1) return set(f, 2, 0), 0;
        const double* boundary = e_ + 1;
        const int32_t m = headerCount(boundary);
        // The count covers the boundary's header and its m words, plus three for a normal. A 3D
        // triangle has m = 9, so a face with normal counts 13 and its normal starts at word 11.
        if (m < 0 || count_ != m + (withNormal ? 4 : 1)) return set(f, 2, 0), 0;
        const double* normal = withNormal ? e_ + 2 + m : nullptr;
        if (withNormal) {
            const double n2 = squared(normal, 3);
            if (n2 < 1 - t2_ || n2 > 1 + t2_) return set(f, 13, 2 + m), 0;
        }
        const int32_t kind = kindOf(headerCode32(boundary));
        // A circular boundary is not expanded and gets no area or plane test.
        if (kind == EC::Circle) return 0;
        // The element measured: the face itself, or the first element of its
        // expansion.
        const double* measured = e_;
        // Opened outside the block below because measured may point into work memory taken there,
        // which must last until the plane check is done.
        kv::WorkLevel level("a7ConsCh");
        if (kind != EC::ClosedPolyline && kind != EC::ClosedPolylineVec && kind != EC::TexturedLoop) {
            double* area = nullptr;
            int32_t cap = kExpandWords, got = 0;
            if (m_adgwbd(cap, &area) != 0) return 1;
            for (;;) {
                // Each attempt starts again from the whole face. Status 1 leads to another try
                // with more room; any other nonzero status gives up with 3.
                const int32_t st = serviceExpand(e_, count_ + 1, area, cap, &got);
                if (st == 0) break;
                if (st != 1) return 3;
                double* more = nullptr;
                if (m_adgwbd(kExpandGrowth, &more) != 0) return 1;
                // The start of the area is kept and only its capacity grows, so the words just
                // obtained have to follow directly on the earlier ones.
                cap += kExpandGrowth;
            }
            // The expansion's headers are used for addressing below, so its first element and that
            // element's boundary must lie within the words delivered. got < 2 is tested first, so
            // that both headers can be read.
            if (got < 2 || headerCount(area) < 1 || headerCount(area) >= got ||
                headerCount(area + 1) < 0 || headerCount(area + 1) + 2 > got)
                return 3;
            measured = area;
        }
        const double* outline = measured + 1;
        const int32_t outlineWords = headerCount(outline) + 1;
        if (dim_ == 2) {
            double a = 0;
            if (serviceOutlineArea2d(outline, outlineWords, &a) != 0) return 3;
            // Written as a negated comparison so that a NaN area is reported too, along with zero
            // and negative ones.
            if (!(a > t2_)) return set(f, 15, 1), 0;
        } else if (kindOf(headerCode32(measured)) == EC::Face) {
            // The area vector is projected on the face's normal, so an outline running against the
            // normal gives a negative value and is reported as well. A 3D face without normal
            // skips this and gets only the plane check.
            double v[3] = {};
            if (serviceOutlineArea3d(outline, outlineWords, v) != 0) return 3;
            const double* n = measured + 2 + headerCount(outline);
            if (!(v[0] * n[0] + v[1] * n[1] + v[2] * n[2] >= t_)) return set(f, 15, 1), 0;
        }
        int32_t notPlanar = 0;
        if (servicePlaneCheck(measured, &notPlanar) != 0) return 3;
        if (notPlanar != 0) set(f, 14, 0);
        return 0;
    }

    const double* e_;
    int32_t code_, count_, dim_;
    double t_ = 0, t2_ = 0;
};

// ---- the structure check ----

struct Open {
    // item, first and last are 1-based positions in layoutType, hence the - 1 at its uses. first
    // is kept for repeat items. start and end are stream words, end being one past the element.
    int32_t code, item, first, last;
    int64_t start, end, lastRepeatAt;
};

// Walks without recursion: run() keeps the open elements on stack_, step() consumes one layout
// item of the innermost, element() opens and closeElement() closes. Findings go into f, while a
// nonzero return means the check itself could not go on.
class StructureCheck {
public:
    // numbersOnly: only whether every value is a finite number; the other
    // conditions are not looked for, and the walk steps over what it cannot
    // read as far as the element counts allow.
    StructureCheck(const double* s, int64_t n, bool numbersOnly = false)
        : s_(s), n_(n), t_(*a7KindTables()), numbersOnly_(numbersOnly)
    {
        tol_ = tolerance();
        tol2_ = tol_ * tol_;
    }

    // 0 with the finding, or a result: 3 a faulty layout, 4 the geometric
    // check failed to run.
    int32_t run(Finding& f)
    {
        // p is the one read position, shared by reference with the helpers. Each turn closes an
        // element, takes one item or opens a top-level element.
        int64_t p = 0;
        for (;;) {
            if (depth_ > 0) {
                Open& o = stack_[depth_ - 1];
                // Either end closes the element: its layout items are used up, or its words are.
                if (o.item > o.last || p >= o.end) {
                    if (const int32_t r = closeElement(o, p, f)) return r;
                    if (f.condition) return 0;
                    continue;
                }
                int32_t opened = 0;
                if (const int32_t r = step(o, p, f, opened)) return r;
                if (f.condition) return 0;
                if (opened) {
                    // step() leaves p on the nested header, and the parent's end is the limit, so
                    // a nested element cannot reach past its parent.
                    if (const int32_t r = element(p, o.end, f)) return r;
                    if (f.condition) return 0;
                }
                continue;
            }
            if (p >= n_) break;
            // Dimensions must agree within one top-level element; the next one may differ.
            dim_ = 0;
            if (const int32_t r = element(p, n_, f)) return r;
            if (f.condition) return 0;
        }
        // Pushes and pulls are summed over the whole stream, nested ones included. A remainder is
        // reported one past the last word.
        if (balance_ != 0 && !numbersOnly_) f = {4, n_};
        return 0;
    }

private:
    // Opens the element at p (inside [p, limit)); elements without a layout
    // to examine are passed whole.
    int32_t element(int64_t& p, int64_t limit, Finding& f)
    {
        const double* h = s_ + p;
        const int32_t code = headerCode32(h);
        const int32_t slot = a7CodeIndex(code);
        const int32_t count = headerCount(h);
        if (numbersOnly_) {
            // Even in numbers mode a bad count ends the walk, because the count is the only way to
            // find the next element.
            if (count < 0 || int64_t{count} + 1 > limit - p) return f = {2, p}, 0;
            if (slot == 0 || (count == 0 && !isAttributeCode(code))) {
                p += int64_t{count} + 1;
                return 0;
            }
        }
        if (slot == 0) return f = {1, p}, 0;
        // Widened before adding 1, so the largest 32-bit count cannot overflow. With p = 10 and
        // limit = 15 a count of 4 still fits.
        if (count < 0 || int64_t{count} + 1 > limit - p) return f = {2, p}, 0;
        const bool attribute = isAttributeCode(code);
        // Attributes alone may be empty.
        if (!attribute && count == 0) return f = {2, p}, 0;
        if (code == EC::AttrPush) ++balance_;
        if (code == EC::AttrPull) --balance_;
        // The first element that is neither attribute nor bracket fixes the dimension, and later
        // ones must match it. Attributes and brackets may stand among either.
        if (!attribute && !isBracketCode(code) && !numbersOnly_) {
            const int32_t dim = dimOf(code);
            if (dim_ == 0) dim_ = dim;
            else if (dim_ != dim) return f = {1, p}, 0;
        }
        const KindLayout k = kindLayout(code);
        const int64_t end = p + count + 1;
        // Attribute records place nothing: their values are not looked at.
        if (k.headForm == 0 || k.first == 0 || k.last < k.first || (numbersOnly_ && attribute)) {
            p = end;
            return 0;
        }
        // Tested before the push, so a twenty-first open element is never written past the array.
        if (depth_ >= kMaxOpen) return 3;
        stack_[depth_++] = Open{code, k.first, k.first, k.last, p, end, -1};
        // Head form 1 has its first item right after the header; the other forms have one more
        // word before it.
        p += k.headForm == 1 ? 1 : 2;
        return 0;
    }

    int32_t closeElement(Open& o, int64_t& p, Finding& f)
    {
        // Words left over after the last layout item are skipped.
        p = o.end;
        if (numbersOnly_) {
            --depth_;
            return 0;
        }
        int32_t condition = 0, offset = 0;
        // Inner elements close first, so a nested boundary has had its own check before the face
        // around it is measured. The values walked were also found finite by then.
        const int32_t r = a7ConsCheck(s_ + o.start, &condition, &offset);
        --depth_;
        if (r != 0) return 4;
        // The offset becomes a stream position: start 40 and offset 4 give 44. o may still be read
        // after the decrement, since its slot is not reused yet.
        if (condition) f = {condition, o.start + offset};
        return 0;
    }

    // The room is tested before the first read. On failure p is left alone and f holds either the
    // place where words are missing or the exact non-finite word.
    bool values(const Open& o, int64_t p, int64_t n, Finding& f)
    {
        if (n > o.end - p) return f = {2, p}, false;
        for (int64_t i = 0; i < n; ++i)
            if (!std::isfinite(s_[p + i])) return f = {5, p + i}, false;
        return true;
    }

    // One layout item of the open element o at p. *opened when the item is a
    // nested element, which the caller opens next.
    int32_t step(Open& o, int64_t& p, Finding& f, int32_t& opened)
    {
        const int32_t type = t_.layoutType[o.item - 1];
        const int32_t dim = dimOf(o.code);
        switch (type) {
        // These items take no words from the stream.
        case 1: case 2: case 12: case 13: ++o.item; return 0;
        // Type 3 is one nested element, so the item is passed at once. Type 15 stays current and
        // takes nested elements until the parent's words are used up.
        case 3: ++o.item; opened = 1; return 0;
        case 15: opened = 1; return 0;
        case 4: case 8: case 7: case 18: case 9: {
            // One word for 7 and 18, twelve for 9, and one per coordinate for 4 and 8.
            const int64_t n = type == 7 || type == 18 ? 1 : type == 9 ? 12 : dim;
            if (values(o, p, n, f)) p += n;
            ++o.item;
            return 0;
        }
        case 5:
            if (values(o, p, dim, f)) {
                // A vector shorter than the tolerance gives no direction and is condition 6.
                if (squared(s_ + p, dim) < tol2_ && !numbersOnly_) f = {6, p};
                p += dim;
            }
            ++o.item;
            return 0;
        case 10:
            if (values(o, p, 2 * dim, f)) {
                // The second group of dim words is the vector whose length is tested; MeshVec is
                // exempt from that test.
                if (kindOf(o.code) != EC::MeshVec && squared(s_ + p + dim, dim) < tol2_ && !numbersOnly_)
                    f = {6, p + dim};
                p += 2 * dim;
            }
            ++o.item;
            return 0;
        case 14:
            if (values(o, p, dim, f)) {
                double sum = 0;
                for (int32_t i = 0; i < dim; ++i) sum += s_[p + i];
                // Only the sum must be positive: (-1, 0, 3) passes and (0, 0, 0) does not.
                if (!(sum > 0) && !numbersOnly_) f = {6, p};
                p += dim;
            }
            ++o.item;
            return 0;
        case 6: case 11: case 17: case 19: case 20: case 21: case 22: case 23:
            return halfWord(o, p, f, type);
        case 16: case 24:
            // The rest of the element is passed without looking at its values.
            p = o.end;
            o.item = o.last + 1;
            return 0;
        case 25:  // not after a half-word item, which takes it with its word
            return 3;
        case 26:
            if (p >= o.end || headerCode32(s_ + p) != EC::LineType) return 3;
            if (!elementFits(s_, o.end, p)) return f = {2, p}, 0;
            // The line type element is stepped over whole; its values are not examined.
            p += elementWords(s_ + p);
            ++o.item;
            return 0;
        default:
            // A negative type is a repeat item; if takeRepeat refuses it, the layout is faulty.
            if (type < 0) return takeRepeat(o.item, o.first, type, p, o.lastRepeatAt) ? 0 : 3;
            return 3;
        }
    }

    static bool finiteFloat(float v) { return std::isfinite(v); }

    // Two neighbouring half-word items share one word, low half first, so this may consume two
    // items for one word. Types 17 and 22 hold floats and are tested; the other halves are not.
    int32_t halfWord(Open& o, int64_t& p, Finding& f, int32_t type)
    {
        if (p >= o.end) return f = {2, p}, 0;
        const double* w = s_ + p;
        if ((type == 17 || type == 22) && !finiteFloat(lowFloat(w))) return f = {5, p}, 0;
        ++o.item;
        ++p;
        if (o.item > o.last) return 0;
        const int32_t next = t_.layoutType[o.item - 1];
        if (!halfWordType(next) && next != 25) return 0;
        // p has already moved on, so the shared word is reported as p - 1.
        if ((next == 17 || next == 22 || next == 25) && !finiteFloat(highFloat(w))) return f = {5, p - 1}, 0;
        ++o.item;
        // Type 25 is three floats: the high half of this word and both halves of the next.
        if (next == 25) {
            if (p >= o.end) return 0;  // a palette colour: the element ends here
            if (!finiteFloat(lowFloat(s_ + p)) || !finiteFloat(highFloat(s_ + p))) return f = {5, p}, 0;
            ++p;
        }
        return 0;
    }

    const double* s_;
    int64_t n_;
    const ElementKindTables& t_;
    Open stack_[kMaxOpen] = {};
    int32_t depth_ = 0;
    int32_t dim_ = 0;
    int32_t balance_ = 0;
    double tol_ = 0, tol2_ = 0;
    bool numbersOnly_ = false;
};

// ---- the size-value tests ----

bool sizeValues(const double* s, int64_t n)
{
    // The same walk as the structure check, but with a yes or no answer. Whatever cannot be read
    // or followed counts as yes; no is given only when the whole stream was walked without meeting
    // a size value.
    const ElementKindTables& t = *a7KindTables();
    Open stack[kMaxOpen];
    int32_t depth = 0;
    int64_t p = 0;
    const bool scalingText = cwGetTextScaling() != 0;
    for (;;) {
        if (depth > 0) {
            Open& o = stack[depth - 1];
            if (o.item > o.last || p >= o.end) {
                p = o.end;
                --depth;
                continue;
            }
            const int32_t type = t.layoutType[o.item - 1];
            const int32_t dim = dimOf(o.code);
            switch (type) {
            case 9: case 17: case 18: return true;
            // Type 14 counts as a size value only while text scaling is on; otherwise its words
            // are stepped over.
            case 14:
                if (scalingText) return true;
                p += dim;
                ++o.item;
                break;
            case 1: case 2: case 12: case 13: ++o.item; break;
            case 3: case 15: {
                if (type == 3) ++o.item;
                if (!elementFits(s, o.end, p)) return true;
                const KindLayout k = kindLayout(headerCode32(s + p));
                // Stricter than the structure check, which passes elements without a layout: here
                // they answer yes.
                if (!k.usable()) return true;
                const int64_t end = p + elementWords(s + p);
                if (depth >= kMaxOpen) return true;
                stack[depth++] = Open{headerCode32(s + p), k.first, k.first, k.last, p, end, -1};
                p += k.headForm == 1 ? 1 : 2;
                break;
            }
            case 4: case 5: case 8: p += dim; ++o.item; break;
            case 7: p += 1; ++o.item; break;
            case 10: p += 2 * dim; ++o.item; break;
            case 6: case 11: case 19: case 20: case 21: case 22: case 23: {
                ++o.item;
                ++p;
                const int32_t next = o.item <= o.last ? t.layoutType[o.item - 1] : 0;
                // The second half of the word may itself be a size value, so it is looked at
                // before being skipped.
                if (next == 17) return true;
                if (halfWordType(next)) ++o.item;
                else if (next == 25) {
                    ++o.item;
                    // May take p past the element when the colour ends in this word; closing sets
                    // p back to the element's end.
                    ++p;
                }
                break;
            }
            // The item is not advanced, because p at the end closes the element on the next turn.
            case 16: case 24: p = o.end; break;
            case 26:
                if (!elementFits(s, o.end, p)) return true;
                p += elementWords(s + p);
                ++o.item;
                break;
            default:
                if (type < 0 && takeRepeat(o.item, o.first, type, p, o.lastRepeatAt)) break;
                return true;
            }
            continue;
        }
        // Reached only with no element open, so the stream ended cleanly between elements.
        if (p >= n) return false;
        if (!elementFits(s, n, p)) return true;
        const KindLayout k = kindLayout(headerCode32(s + p));
        if (!k.usable()) return true;
        const int64_t end = p + elementWords(s + p);
        stack[depth++] = Open{headerCode32(s + p), k.first, k.first, k.last, p, end, -1};
        p += k.headForm == 1 ? 1 : 2;
    }
}

// The walk of a stored structured figure through its records.
bool recordSizeValues(int32_t rec, int32_t depth)
{
    if (depth > kMaxRecordDepth || !isFigureRecord(rec)) return true;
    const int32_t code = m_a4gci2(rec);
    if (isAttributeCode(code)) return false;
    const int32_t slot = a7CodeIndex(code);
    if (slot == 0) return true;
    const ElementKindTables& t = *a7KindTables();
    const KindLayout k = kindLayout(code);
    if (k.first == 0 || k.last < k.first) return true;
    const int32_t dataWords = m_a4gdsz(rec);
    const bool scalingText = cwGetTextScaling() != 0;
    // Layout offsets describe the first pass; shift adds the length of the repeats taken. With the
    // repeat item at offset 13 and its target at 7, the target is read at 7, then 13, then 19.
    int64_t shift = 0;
    for (int32_t i = k.first; i <= k.last;) {
        const int32_t type = t.layoutType[i - 1];
        if (type < 0) {
            const int32_t target = i + type;
            if (target < k.first) return true;
            const int64_t stride = int64_t{t.layoutOffset[i - 1]} - t.layoutOffset[target - 1];
            // Only a positive stride moves the position forward and so lets the loop end at the
            // data size.
            if (stride <= 0) return true;
            shift += stride;
            i = target;
            continue;
        }
        const int64_t pos = t.layoutOffset[i - 1] + shift;
        // Positions are 1-based. Running past the data means that the record ended without a size
        // value.
        if (pos < 1 || pos > dataWords) return false;
        ++i;
        switch (type) {
        case 9: case 17: case 18: return true;
        case 14:
            if (scalingText) return true;
            break;
        case 16: case 24: return false;
        case 15: {
            // The rest of the record holds nested elements as raw words.
            const std::vector<int32_t> raw = recordData(rec, static_cast<int32_t>(pos));
            // Two 32-bit record words make one stream word; an odd last one is dropped.
            std::vector<double> stream(raw.size() / 2);
            if (!stream.empty()) std::memcpy(stream.data(), raw.data(), stream.size() * 8);
            // The nested elements fill the rest of the record, so their answer is final.
            return sizeValues(stream.data(), static_cast<int64_t>(stream.size()));
        }
        case 3: case 19: {
            const std::vector<int32_t> ids = relatedRecords(rec, static_cast<int32_t>(pos), false, 2);
            // Followed only when exactly one figure is named. A no from it does not settle the
            // matter, and the walk goes on with the next item.
            if (ids.size() == 1 && isFigureRecord(ids[0]) && recordSizeValues(ids[0], depth + 1)) return true;
            break;
        }
        default:
            if (type > 26) return true;
            break;
        }
    }
    return false;
}

}  // namespace
}  // namespace kv::db

using namespace kv::db;

// Returns the zero-based word. -1 means none was found, but also that the walk stopped earlier at
// a bad count or a faulty layout.
int64_t kv::db::firstNonFinite(const double* stream, int64_t words)
{
    if (words < 1) return -1;
    StructureCheck check(stream, words, true);
    Finding f;
    if (check.run(f) != 0 || f.condition != 5) return -1;
    return f.offset;
}

KV_BEGIN_C

int32_t a7StreamCheck(const double* stream, int32_t length, int32_t* condition, int32_t* offset)
{
    *condition = 0;
    *offset = 0;
    // 2 is kept for an empty stream; run() itself returns 3 or 4.
    if (length < 1) return kv::fail(2);
    StructureCheck check(stream, length);
    Finding f;
    if (const int32_t r = check.run(f)) return kv::fail(r);
    *condition = f.condition;
    *offset = static_cast<int32_t>(f.offset);
    // Returning 0 says only that the check ran; the caller must look at the condition.
    return 0;
}

// There is no length argument: the element's own count is relied on, so it has to be verified
// before the call.
int32_t a7ConsCheck(const double* element, int32_t* condition, int32_t* offset)
{
    *condition = 0;
    *offset = 0;
    GeometricCheck check(element);
    Finding f;
    if (const int32_t r = check.run(f)) return kv::fail(r);
    *condition = f.condition;
    *offset = static_cast<int32_t>(f.offset);
    return 0;
}

int32_t a7StreamHasNonFinite(const double* stream, int32_t length)
{
    if (!stream || length < 1) return 0;
    StructureCheck check(stream, length, true);
    Finding f;
    // Also 0 when the walk stopped before meeting such a value.
    return check.run(f) == 0 && f.condition == 5 ? 1 : 0;
}

int32_t a7StreamHasSizeValues(const double* stream, int32_t length)
{
    return length > 0 && sizeValues(stream, length) ? 1 : 0;
}

// Answers 1 whenever the figure cannot be examined. A composite is read out as a stream and walked
// there; other figures are walked through their records.
int32_t a7cksi(int32_t figure)
{
    if (!isFigureRecord(figure)) return 1;
    const int32_t code = m_a4gci2(figure);
    if (a7CodeIndex(code) == 0) return 1;
    if (kindOf(code) == EC::Composite) {
        kv::WorkLevel level("a7cksi");
        // At least one word is requested, even for a composite without data.
        const int32_t capacity = std::max(1, m_a4gdsz(figure));
        double* area = nullptr;
        if (m_adgwbd(capacity, &area) != 0) m_azxxx();
        // Stands before the setters so that its scope covers the settings changed for this read.
        ReadSettingsScope scope;
        a7SetAttrMode(1);
        a7SetComposeDirect(1);
        a7SetReadFrame(0, readSettings().attributeRecord);
        int32_t length = 0, cursor = 0;
        // A failed read is answered with 1 rather than an error, so the error status from before
        // is put back.
        const int32_t saved = azerr;
        // A nonzero cursor is treated like a failed read, so only a stream read with cursor 0 is
        // judged.
        if (a7ReadFigure(figure, area, capacity, &length, &cursor) != 0 || cursor != 0) {
            azerr = saved;
            return 1;
        }
        return a7StreamHasSizeValues(area, length);
    }
    // Stays in force for the whole record walk, recursion included.
    FigureSchemaMode schema;
    return recordSizeValues(figure, 0) ? 1 : 0;
}

KV_END_C
