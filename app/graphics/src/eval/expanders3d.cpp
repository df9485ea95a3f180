// Per-kind expanders of the 3D view expansion: each writes one element in
// view coordinates, keeping its 3D code. Points (P) become view triples of
// the view's projection, vectors (V) their three view components, frames
// (F) the frame composed with the inverse view frame; other words (C) are
// copied.
//
// Invariants
//  - An element is read only within its own count: a record too short for
//    the fixed words its kind reads is refused with 2; trailing words that
//    a record lacks are simply not written.
//  - Nothing is written at or past out + capacity (1).
//  - The old radius dimension (153) holds its measured curve first and its
//    13 trailing words after it, unlike the old diameter dimension (152).
#include "eval.h"
#include "expand_internal.h"
#include "hlwa6/transform.h"

using namespace kv::eval;

namespace {

// Writes an element's view form word by word from a read position.
class Rewrite {
public:
    Rewrite(const double* frame, double d, const double* element, double* out, int32_t capacity)
        : frame_(frame), d_(d), end_(element + countOf(element) + 1), o_{out, capacity}
    {
        // Writing starts behind the header, which finish fills in once the length is known.
        o_.at = 1;
        p_ = element + 1;
    }

    // The status that ends the record: 2 the record lacks fixed words, 1
    // the output is full, or a projection's status.
    int32_t status() const { return status_; }
    bool ok() const { return status_ == 0; }
    int64_t left() const { return end_ - p_; }
    const double* at() const { return p_; }

    // A negative n counts as missing words and gives 2, so a length computed from a damaged count
    // cannot move the position backwards.
    Rewrite& C(int64_t n)
    {
        if (!need(n)) return *this;
        if (!o_.put(p_, n)) status_ = 1;
        p_ += n;
        return *this;
    }
    Rewrite& P()
    {
        // Missing words are tested before room, so a record that fails both tests is refused with
        // 2. The room must be tested here because the projection writes directly to the output.
        if (!need(3) || !room(3)) return *this;
        if (const int32_t s = aeProjectPoints3(3, aeViewOptions.projection, frame_, d_, p_, 1, o_.tail())) status_ = s;
        o_.at += 3;
        p_ += 3;
        return *this;
    }
    Rewrite& V()
    {
        if (!need(3) || !room(3)) return *this;
        View{frame_}.vector(p_, o_.tail());
        o_.at += 3;
        p_ += 3;
        return *this;
    }
    // Twelve words in and twelve out: the origin and axes of an embedded frame are turned as one
    // unit.
    Rewrite& F()
    {
        if (!need(12) || !room(12)) return *this;
        frameToView(frame_, p_, o_.tail());
        o_.at += 12;
        p_ += 12;
        return *this;
    }
    // A member record through an expander (ae3l or ae3arc).
    template <class Expander>
    Rewrite& member(Expander expand)
    {
        if (!ok()) return *this;
        // The member's own count must end inside the record, or its expander would read words that
        // belong to something else.
        if (!fits(p_, end_)) {
            status_ = 2;
            return *this;
        }
        int32_t len = 0;
        const int32_t room = static_cast<int32_t>(std::min<int64_t>(o_.room(), INT32_MAX));
        if (const int32_t s = expand(p_, o_.tail(), room, &len)) status_ = s;
        // The two positions move by different amounts, since an expander may shorten, cut or
        // lengthen the member. One that is not visible returns length 0 and is left out, while the
        // words around it are still written.
        o_.at += len;
        p_ += countOf(p_) + 1;
        return *this;
    }
    // Trailing words: as many of n as the record holds.
    Rewrite& trailingC(int64_t n) { return C(std::min(n, left())); }
    // With one or two words left nothing is read, and a following trailingC copies them unchanged.
    Rewrite& trailingP() { return left() >= 3 ? P() : *this; }
    // Groups of nine to the end: P, three C, P.
    Rewrite& groups()
    {
        while (ok() && left() >= 9) P().C(3).P();
        return *this;
    }
    // 0 with the header (code, written − 1) and the length.
    int32_t finish(int32_t code, int32_t* outLength)
    {
        // On failure the length is not touched. It is 0 because the callers clear it before they
        // start.
        if (!ok()) return kv::fail(status_);
        putHeader(o_.base, code, static_cast<int32_t>(o_.at - 1));
        *outLength = static_cast<int32_t>(o_.at);
        return 0;
    }

private:
    // Also the gate for an earlier failure: it returns false without changing the status, so the
    // first cause is the one reported.
    bool need(int64_t n)
    {
        if (!ok()) return false;
        if (n < 0 || left() < n) {
            status_ = 2;
            return false;
        }
        return true;
    }
    bool room(int64_t n)
    {
        if (o_.room() < n) {
            status_ = 1;
            return false;
        }
        return true;
    }

    const double* frame_;
    double d_;
    const double* end_;
    const double* p_;
    Out o_;
    int32_t status_ = 0;
};

// The words a record must have and the room it needs before it is read.
int32_t precheck(const double* element, int32_t words, int32_t capacity, int32_t room)
{
    if (countOf(element) < words) return kv::fail(2);
    if (capacity < room) return kv::fail(1);
    return 0;
}

// The count t of a new dimension's text attribute (word 1), with the words
// and room its fixed part needs beyond it. 0 or the status.
int32_t dimensionHead(const double* element, int32_t fixed, int32_t capacity, int32_t* t)
{
    // The count is tested first, so word 1 is not read from an empty record.
    if (countOf(element) < 1 || (*t = highInt(element + 1)) < 0) return kv::fail(2);
    // A count past the element's own words passes no check below.
    if (*t > countOf(element) - fixed) return kv::fail(2);
    return precheck(element, *t + fixed, capacity, *t + fixed);
}

// The box is a face of 17 words: two headers, four corners and the normal. The corners run as in
// memoBox2 and all share the depth of p, so the box faces the screen whatever the memo's own axes
// are. The normal is copied as given.
int32_t memoBox3(const double* p, const double* element, double displayScale, const double* normal, double* out,
                 int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    if (capacity < 17) return kv::fail(1);
    const double w = kv::db::lowFloat(element + 1) / displayScale, h = kv::db::highFloat(element + 1) / displayScale;
    putHeader(out, EC::Face, 16);
    putInts(out + 1, EC::ClosedPolyline, 12);
    const double corners[12] = {p[0], p[1],     p[2], p[0],     p[1] - h, p[2],
                                p[0] + w, p[1] - h, p[2], p[0] + w, p[1],     p[2]};
    std::memcpy(out + 2, corners, sizeof corners);
    std::memcpy(out + 14, normal, 3 * sizeof(double));
    *outLength = 17;
    return 0;
}

}  // namespace

extern "C" {

// In a parallel view the record keeps its code and length, with its points and vectors turned into
// the view. In the other projections it becomes a polyline and leaves through ae3l, so the caller
// may get a line's code for a curve.
KV_EXPORT int32_t ae3arc(const double* frame, double d, const DepthRange* range, const double* element, double* out,
                         int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    const int32_t code = codeOf(element), k = countOf(element);
    if (code < EC::Circle || code > EC::EllipticArc) return 0;
    // Both tables are indexed by the distance from Circle and depend on the four codes following
    // one another as circle, arc, ellipse, elliptic arc. These sizes include the header.
    static constexpr int32_t kRoom[4] = {12, 15, 16, 19};
    const int32_t room = kRoom[code - EC::Circle];
    if (k + 1 < room) return kv::fail(2);
    if (aeViewOptions.projection == kViewParallel) {
        if (capacity < k + 1) return kv::fail(1);
        const bool arc = code == EC::Arc || code == EC::EllipticArc;
        const int32_t points = arc ? 3 : 2;
        // The whole record is copied first, and points and vectors are then overwritten in place.
        // The scalars between them and the words after the fixed part keep their values without
        // being listed.
        std::memcpy(out, element, sizeof(double) * static_cast<size_t>(k + 1));
        m_a6tr3n(frame, element + 1, points, out + 1);
        // The centre is the last of the points, so its depth is word 6 for two points and word 9
        // for three.
        const double centreDepth = out[3 * points];
        const double lowest = aeViewOptions.depthMode == kDepthOnUpper ? range->upper : range->lower;
        const double tol = tolerance();
        // The centre alone decides, and the curve is not cut at the range. The output has been
        // written by then, but with the length still 0 it counts as empty.
        if (centreDepth > range->upper + tol || centreDepth < lowest - tol) return 0;
        static constexpr int32_t kVectorWord[4] = {8, 11, 9, 12};
        // Ellipses have two vectors side by side. For the elliptic arc they fill the words 12 to
        // 17.
        const int32_t vectors = code >= EC::Ellipse ? 2 : 1;
        m_a6tr3v(frame, element + kVectorWord[code - EC::Circle], vectors, out + kVectorWord[code - EC::Circle]);
        *outLength = k + 1;
        return 0;
    }
    kv::WorkLevel level("ae3arc");
    constexpr int32_t kWords = 6000;
    double* polyline = nullptr;
    if (!takeDoubles(kWords, &polyline)) return kv::fail(10);
    int32_t len = 0;
    if (const int32_t s = kv::graphics::api().agOutlineToPolyline(element, k + 1, polyline, kWords, &len))
        return kv::fail(s);
    if (len <= 0) return 0;
    // The polyline lies in this function's level, which stays open until ae3l has returned.
    return ae3l(frame, d, range, polyline, out, capacity, outLength);
}

KV_EXPORT int32_t ae3InfinitePlane(const double* frame, double d, const double* element, double* out,
                                   int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    if (countOf(element) < 6) return kv::fail(2);
    const View view{frame};
    const double* n = element + 4;
    // The limit is a thousand times tighter than in aeInfinitePlane, so a plane slightly off
    // edge-on may be drawn there and not here.
    if (std::fabs(dot3(view.depthAxis(), n)) * 1000 > tolerance()) return 0;  // not seen edge-on
    if (capacity < 7) return kv::fail(1);
    double P[3];
    if (const int32_t s = aeProjectPoints3(3, aeViewOptions.projection, frame, d, element + 1, 1, P)) return s;
    const double a = dot3(view.x(), n), b = dot3(view.y(), n);
    putHeader(out, EC::Segment, 6);
    // The ends lie 1e6 from the point, at right angles to the normal's direction in the view.
    // Their depth is set to 0 instead of the depth of the projected point.
    const double ends[6] = {P[0] - 1e6 * b, P[1] + 1e6 * a, 0, P[0] + 1e6 * b, P[1] - 1e6 * a, 0};
    std::memcpy(out + 1, ends, sizeof ends);
    *outLength = 7;
    return 0;
}

KV_EXPORT int32_t ae3Text(const double* frame, double d, const double* element, double* out, int32_t capacity,
                          int32_t* outLength)
{
    *outLength = 0;
    const int32_t k = countOf(element);
    if (const int32_t s = precheck(element, 9, capacity, k + 1)) return s;
    // Points and vectors keep their three words each, so the result is as long as the input, and k
    // + 1 is the exact room needed.
    return Rewrite(frame, d, element, out, capacity).P().V().V().C(k - 9).finish(codeOf(element), outLength);
}

KV_EXPORT int32_t ae3FramedText(const double* frame, const double* element, double* out, int32_t capacity,
                                int32_t* outLength)
{
    *outLength = 0;
    const int32_t k = countOf(element);
    if (const int32_t s = precheck(element, 1, capacity, k + 1)) return s;
    const int32_t t = highInt(element + 1);
    // Makes both copies in the chain valid: t + 1 cannot wrap and k - t - 13 is not negative.
    if (t < 0 || int64_t{t} + 13 > k) return kv::fail(2);
    // The distance is passed as 0 because the chain has no point step, the one step that uses it.
    return Rewrite(frame, 0, element, out, capacity).C(t + 1).F().C(k - t - 13).finish(codeOf(element), outLength);
}

KV_EXPORT int32_t ae3DimLinear(const double* frame, double d, const double* element, double* out, int32_t capacity,
                               int32_t* outLength)
{
    *outLength = 0;
    const int32_t k = countOf(element);
    if (const int32_t s = precheck(element, 1, capacity, k + 1)) return s;
    const int32_t t = highInt(element + 1);
    if (t < 0) return kv::fail(2);
    Rewrite r(frame, d, element, out, capacity);
    // The count t is not compared with the record's length beforehand. The 64-bit sum cannot wrap,
    // and the rewriter answers 2 as soon as a step lacks words. No step changes the number of
    // words, so the k + 1 tested above is enough.
    r.C(int64_t{t} + 1).F().C(4).P().V().V().groups().trailingC(r.left());
    return r.finish(codeOf(element), outLength);
}

KV_EXPORT int32_t ae3OldDimLinear(const double* frame, double d, const double* element, double* out,
                                  int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    const int32_t k = countOf(element);
    // The fixed words of the chain below: 3 + 3 + 7 + 3 + 3 + 3 = 22, with 7 for the plain words
    // and 3 for each vector or point.
    if (const int32_t s = precheck(element, 22, capacity, k + 1)) return s;
    Rewrite r(frame, d, element, out, capacity);
    r.V().V().C(7).V().P().V().groups().trailingC(r.left());
    return r.finish(codeOf(element), outLength);
}

// The two members go through ae3l and can come out shorter or longer than they were. The room for
// them cannot be known beforehand, so the first test covers the fixed part and the rewriter
// watches the rest.
KV_EXPORT int32_t ae3DimAngle(const double* frame, double d, const DepthRange* range, const double* element,
                              double* out, int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    int32_t t = 0;
    if (const int32_t s = dimensionHead(element, 21, capacity, &t)) return s;
    auto line = [&](const double* m, double* o, int32_t c, int32_t* n) { return ae3l(frame, d, range, m, o, c, n); };
    Rewrite r(frame, d, element, out, capacity);
    r.C(t + 1).F().C(4).P().C(1).member(line).member(line).trailingC(2).trailingC(r.left());
    return r.finish(codeOf(element), outLength);
}

KV_EXPORT int32_t ae3DimRadial(const double* frame, double d, const DepthRange* range, const double* element,
                               double* out, int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    int32_t t = 0;
    // The chain reads t + 1 + 12 + 3 + 3 = t + 19 words before its member. The 20 adds the
    // member's header, whose count is read next.
    if (const int32_t s = dimensionHead(element, 20, capacity, &t)) return s;
    // The measured curve goes through ae3arc, so depending on the projection it stays a curve or
    // turns into a polyline inside the dimension.
    auto curve = [&](const double* m, double* o, int32_t c, int32_t* n) { return ae3arc(frame, d, range, m, o, c, n); };
    Rewrite r(frame, d, element, out, capacity);
    r.C(t + 1).F().C(3).V().member(curve).trailingC(2).trailingC(r.left());
    return r.finish(codeOf(element), outLength);
}

KV_EXPORT int32_t ae3OldDimAngle(const double* frame, double d, const DepthRange* range, const double* element,
                                 double* out, int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    // Before the first member come 3 + 3 + 7 + 3 + 1 = 17 words; the room of 18 adds the header.
    if (const int32_t s = precheck(element, 17, capacity, 18)) return s;
    auto line = [&](const double* m, double* o, int32_t c, int32_t* n) { return ae3l(frame, d, range, m, o, c, n); };
    Rewrite r(frame, d, element, out, capacity);
    r.V().V().C(7).P().C(1).member(line).member(line).trailingC(2).trailingP().trailingC(r.left());
    return r.finish(codeOf(element), outLength);
}

KV_EXPORT int32_t ae3OldDimRadial(const double* frame, double d, const DepthRange* range, const double* element,
                                  double* out, int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    auto curve = [&](const double* m, double* o, int32_t c, int32_t* n) { return ae3arc(frame, d, range, m, o, c, n); };
    // Building the rewriter reads the element's count and writes nothing, so it can come before
    // the length checks of the two branches.
    Rewrite r(frame, d, element, out, capacity);
    if (codeOf(element) == EC::OldRadiusDim) {
        // The 10 words are the member's header and the point and two vectors after it. How long
        // the member really is gets tested when it is read.
        if (const int32_t s = precheck(element, 10, capacity, 16)) return s;
        r.member(curve).P().V().V().trailingC(r.left());
    } else {
        if (const int32_t s = precheck(element, 15, capacity, 16)) return s;
        // Behind the curve come up to two plain words, then a point if three more words exist,
        // then whatever is left. Records that end early at one of these places are accepted.
        r.V().V().C(6).V().member(curve).trailingC(2).trailingP().trailingC(r.left());
    }
    return r.finish(codeOf(element), outLength);
}

KV_EXPORT int32_t ae3MemoText(const double* frame, double d, const double* element, double* out, int32_t capacity,
                              int32_t* outLength)
{
    *outLength = 0;
    const int32_t at = memoOriginWord(element), k = countOf(element);
    if (at < 0 || int64_t{at} + 11 > k) return kv::fail(2);
    if (capacity < k + 1) return kv::fail(1);
    Rewrite r(frame, d, element, out, capacity);
    // The origin and all three axes keep their three words, so an embedded text element needs no
    // new count, unlike in the 2D form.
    r.C(at - 1).P().V().V().V().trailingC(r.left());
    return r.finish(codeOf(element), outLength);
}

// The exception among these expanders: the result has the 2D code and layout, with the origin and
// two axes as pairs and the third axis dropped.
KV_EXPORT int32_t ae3MemoImage(const double* frame, double d, const double* element, double* out, int32_t capacity,
                               int32_t* outLength)
{
    *outLength = 0;
    const int32_t k = countOf(element);
    // Word 1, the origin and three axes make 1 + 3 + 9 = 13 words.
    if (k < 13) return kv::fail(2);
    if (capacity < k - 5) return kv::fail(1);
    double xy[2], z;
    if (const int32_t s = aeProjectPoints(3, aeViewOptions.projection, frame, d, element + 2, 1, xy, &z)) return s;
    const View view{frame};
    out[1] = element[1];
    out[2] = xy[0];
    out[3] = xy[1];
    out[4] = dot3(view.x(), element + 5);
    out[5] = dot3(view.y(), element + 5);
    out[6] = dot3(view.x(), element + 8);
    out[7] = dot3(view.y(), element + 8);
    // The words after the axes move from 14 to 8. With k = 15 these are two words, the count
    // becomes 9 and the length 10.
    std::memmove(out + 8, element + 14, sizeof(double) * static_cast<size_t>(k - 13));
    putHeader(out, EC::Plane2D + EC::MemoBitmap, k - 6);
    *outLength = k - 5;
    return 0;
}

KV_EXPORT int32_t ae3MemoBox(const double* frame, double d, double displayScale, const double* element, double* out,
                             int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    const int32_t at = memoOriginWord(element);
    if (at < 0) return kv::fail(2);
    double p[3];
    if (const int32_t s = aeProjectPoints3(3, aeViewOptions.projection, frame, d, element + at, 1, p)) return s;
    // The normal is the third axis of the view frame, its words 9 to 11.
    return memoBox3(p, element, displayScale, frame + 9, out, capacity, outLength);
}

KV_EXPORT int32_t ae3MemoBoxFlat(double displayScale, const double* element, double* out, int32_t capacity,
                                 int32_t* outLength)
{
    *outLength = 0;
    const int32_t at = memoOriginWord(element);
    if (at < 0) return kv::fail(2);
    constexpr double kUp[3] = {0, 0, 1};
    // Without a frame the stored origin is used with all three coordinates, and the normal is the
    // z axis.
    return memoBox3(element + at, element, displayScale, kUp, out, capacity, outLength);
}

}  // extern "C"

namespace kv::eval {

// The flat memo box at a given position (inside a screen-dependent union).
int32_t memoBoxFlatAt(const double* p, const double* element, double displayScale, double* out, int32_t capacity,
                      int32_t* outLength)
{
    constexpr double kUp[3] = {0, 0, 1};
    return memoBox3(p, element, displayScale, kUp, out, capacity, outLength);
}

}  // namespace kv::eval

namespace {

// Returns plain statuses without kv::fail, as ae3hatc maps them before it reports. Like aehatc it
// writes one hatching for each face that the expander returns, each with its own copy of the tail.
int32_t hatching3d(const double* frame, double d, const DepthRange* range, const double* element, double* out,
                   int32_t capacity, int32_t* outLength)
{
    const int32_t code = codeOf(element), k = countOf(element);
    HatchParts parts;
    if (!hatchParts(element, &parts)) return 2;
    kv::WorkLevel level("ae3hatc");
    const double* face = parts.boundary;
    if (!parts.isFace) {
        if (!parts.wrappable) return 0;
        double* wrapped = nullptr;
        if (!takeDoubles(parts.boundaryWords + 1, &wrapped)) return 10;
        wrapBoundary(parts, wrapped);
        face = wrapped;
    }
    // The faces go two words into the output, leaving a place for the first hatching's header and
    // word 1.
    if (capacity < 2) return 1;
    int32_t len = 0, used = 0;
    if (const int32_t s = ae3m(0, frame, d, range, face, out + 2, capacity - 2, &len, nullptr, 0, &used, 0)) return s;
    if (len == 0) return 0;
    // A point and a vector of three words each, then the rest of the record. With restWord 20 and
    // k 25 the tail has 6 + 6 = 12 words, two more than in the 2D form.
    const int32_t tailWords = 6 + (k - parts.restWord + 1);
    double *faces = nullptr, *tail = nullptr;
    if (!takeDoubles(len, &faces) || !takeDoubles(tailWords, &tail)) return 10;
    // The copy is needed because the first hatching's tail is written where the second face was.
    std::memcpy(faces, out + 2, sizeof(double) * static_cast<size_t>(len));
    if (const int32_t s =
            aeProjectPoints3(3, aeViewOptions.projection, frame, d, element + parts.restWord - 6, 1, tail))
        return s;
    View{frame}.vector(element + parts.restWord - 3, tail + 3);
    std::memcpy(tail + 6, element + parts.restWord, sizeof(double) * static_cast<size_t>(tailWords - 6));
    Out o{out, capacity};
    for (int32_t p = 0; p < len; p += countOf(faces + p) + 1) {
        const double* f = faces + p;
        const int32_t c = codeOf(f);
        // Records with another code are stepped over by their count and get no hatching.
        if (c != EC::Face && c != EC::FaceNoNormal && c != EC::ConvexFace) continue;
        const int64_t words = countOf(f) + 1;
        if (!o.header(code, static_cast<int32_t>(1 + words + tailWords)) || !o.put(element[1]) || !o.put(f, words) ||
            !o.put(tail, tailWords))
            return 1;
    }
    *outLength = static_cast<int32_t>(o.at);
    return 0;
}

}  // namespace

extern "C" KV_EXPORT int32_t ae3hatc(const double* frame, double d, const DepthRange* range, const double* element,
                                     double* out, int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    // Every failure is 9 but want of room, which stays 1 so that the caller
    // can retry with more.
    if (const int32_t s = hatching3d(frame, d, range, element, out, capacity, outLength)) {
        *outLength = 0;
        return kv::fail(s == 1 ? 1 : 9);
    }
    return 0;
}
