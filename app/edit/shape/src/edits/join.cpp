// Joining curves that touch end to end: the pair join, the chain join with
// its touch test, and curve reversal.
//
// Invariants
//  - The source figures are never changed; a join writes a new figure under
//    a copy of the first figure's entry, or nothing at all.
//  - A joined element holds at most 10000 words.
//  - A chain never tries a candidate again once its join was refused, so
//    every chain ends.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <set>
#include <unordered_map>
#include <vector>

#include "db/delete.h"
#include "db/figurewrite.h"
#include "db/stream.h"
#include "edits_internal.h"
#include "hlwa4/record.h"
#include "hlwa6/vector.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "shape/cut.h"
#include "shape/edits.h"

namespace kv::shape::edits {
namespace {

using kv::db::EC;

// Counted in words, header included, so a joined element carries at most 9999 words after its
// header.
constexpr int32_t kJoinedMax = 10000;
// Refusals are positive because B0LNK1 uses 0 and -1 for its two kinds of success; b0JoinChains
// relies on that sign.
constexpr int32_t kNotJoinable = 1, kNotStored = 2;

int32_t codeAt(const double* h) { return kv::db::headerCode16(h); }

// Where a joinable element starts and ends (0-based word offsets inside
// the element, header at 0).
struct Ends {
    // For a 3D segment of 7 words, s is 1 and e is 4. For a 2D composite of two segments (1 + 5 +
    // 5 = 11 words), s is 2, past both headers, and e is 9.
    int32_t dim = 3, kind = 0, words = 0;
    int32_t s = 0, e = 0;
};

// The offset counts from the member's own header, so a caller working in composite offsets must
// add the member's position. Closed kinds and nested composites are turned down.
bool memberStart(const double* m, int32_t* at)
{
    const int32_t k = kv::db::kindOf(codeAt(m));
    // A Bezier keeps two words between its header and its first point, hence 3 instead of 1.
    if (k == EC::Segment || k == EC::OpenPolyline || k == EC::Arc || k == EC::EllipticArc) *at = 1;
    else if (k == EC::OpenBezier) *at = 3;
    else return false;
    return true;
}

// Works from the word count and the kind alone and reads no coordinates. *out is written only on
// success, and the stated length must match the header exactly.
bool endsOf(const double* el, int32_t words, Ends* out)
{
    if (words < 1 || kv::db::elementWords(el) != words) return false;
    Ends r;
    const int32_t code = codeAt(el);
    r.kind = kv::db::kindOf(code);
    r.dim = kv::db::dimOf(code);
    r.words = words;
    const int32_t d = r.dim;
    switch (r.kind) {
    case EC::Segment:
    case EC::OpenPolyline:
        if (words < 1 + 2 * d) return false;
        r.s = 1;
        // The last point fills the last d words, however many points lie between.
        r.e = words - d;
        break;
    case EC::Arc:
    case EC::EllipticArc:
        if (words < 1 + 2 * d) return false;
        r.s = 1;
        // An arc stores its end point straight after its start point, with further words behind,
        // so the end can't be counted back from the element's last word as it is for a polyline.
        r.e = 1 + d;
        break;
    case EC::OpenBezier:
        if (words < 3 + 2 * d) return false;
        r.s = 3;
        r.e = words - d;
        break;
    case EC::CompositeCurve: {
        int64_t pos = 1, last = -1;
        // Members have different lengths, so the last one is found only by stepping through them
        // all. An empty composite leaves last at -1 and is refused below.
        while (pos < words) {
            last = pos;
            if (!kv::db::stepElement(el, words, pos)) return false;
        }
        if (last < 1) return false;
        int32_t s = 0;
        if (!memberStart(el + 1, &s)) return false;
        const double* m = el + last;
        const int32_t lk = kv::db::kindOf(codeAt(m));
        const int32_t mw = static_cast<int32_t>(kv::db::elementWords(m));
        if (kv::db::dimOf(codeAt(m)) != d || kv::db::dimOf(codeAt(el + 1)) != d) return false;
        // Where the last member ends in a point, that point also closes the composite, so words -
        // d finds it. An arc as last member needs its own position: with last = 6 and d = 2 the
        // end point is at 9.
        if (lk == EC::Segment || lk == EC::OpenPolyline || lk == EC::OpenBezier) r.e = words - d;
        else if (lk == EC::Arc || lk == EC::EllipticArc) r.e = static_cast<int32_t>(last) + 1 + d;
        else return false;
        if (mw < 1 + 2 * d || s + 1 + d > words) return false;
        r.s = 1 + s;
        break;
    }
    default: return false;
    }
    *out = r;
    return true;
}

// Compares axis by axis, so two points may lie eps apart on every axis and still coincide. The
// negated <= makes a NaN coordinate fail the test, where a plain > would let it pass.
bool coincide(const double* a, const double* b, int32_t dim)
{
    const double e = eps();
    for (int32_t k = 0; k < dim; ++k)
        if (!(std::fabs(a[k] - b[k]) <= e)) return false;
    return true;
}

// A figure's joinable curve: its stream, the curve's offset and ends, and
// its enclosing kind.
struct JoinCurve {
    // The pointers handed out below point into this vector, so they go stale when it is resized,
    // as reverseInFigure does.
    std::vector<double> stream;
    Members m;
    // Offsets are relative to the curve's header, not to the stream. They describe the curve as
    // loaded and aren't refreshed when it is reversed.
    Ends ends;
    int32_t enclosing = 0;

    double* curve() { return stream.data() + m.curve; }
    const double* start() const { return stream.data() + m.curve + ends.s; }
    const double* end() const { return stream.data() + m.curve + ends.e; }
};

// On false, c may be partly filled and must not be used. An enclosing kind of 0 means the curve
// has no container; both join paths demand equal values, so a bare curve joins only another bare
// one.
bool loadCurve(int32_t figure, JoinCurve& c)
{
    if (figure <= 0 || !readFigure(figure, c.stream)) return false;
    c.m = locate(c.stream, 1);
    if (c.m.curve < 0) return false;
    const int32_t words = elementWordsAt(c.stream, c.m.curve);
    if (!endsOf(c.stream.data() + c.m.curve, words, &c.ends)) return false;
    c.enclosing = c.m.container >= 0 ? kv::db::kindOf(codeAt(c.stream.data() + c.m.container)) : 0;
    return true;
}

// Swaps whole points and keeps the coordinate order within each: x1 y1 x2 y2 x3 y3 becomes x3 y3
// x2 y2 x1 y1. With an odd number the middle point stays put.
void reversePoints(double* first, int32_t points, int32_t dim)
{
    for (int32_t i = 0, j = points - 1; i < j; ++i, --j)
        for (int32_t k = 0; k < dim; ++k) std::swap(first[i * dim + k], first[j * dim + k]);
}

// Reverses one non-composite element in place without changing its length or header. An
// unsupported kind returns false before anything is touched.
bool reverseSimple(double* el, int32_t words)
{
    const int32_t code = codeAt(el), kind = kv::db::kindOf(code), d = kv::db::dimOf(code);
    const int32_t count = words - 1;
    switch (kind) {
    case EC::Segment:
    case EC::OpenPolyline: reversePoints(el + 1, count / d, d); return true;
    case EC::Arc:
        if (count < 2 * d + 1) return false;
        // The ends change places and the sign of the words negated below flips with them. Both
        // steps undo themselves, so a second reversal gives the arc back.
        for (int32_t k = 0; k < d; ++k) std::swap(el[1 + k], el[1 + d + k]);
        if (d == 2) el[7] = -el[7];
        else if (count >= 13)
            for (int32_t k = 11; k <= 13; ++k) el[k] = -el[k];
        return true;
    case EC::EllipticArc:
        if (count < 2 * d + 1) return false;
        for (int32_t k = 0; k < d; ++k) std::swap(el[1 + k], el[1 + d + k]);
        if (d == 2) el[7] = -el[7];
        else if (count >= 17)
            for (int32_t k = 15; k <= 17; ++k) el[k] = -el[k];
        return true;
    case EC::OpenBezier:
        if (count < 2) return false;
        // The two words after the header stay where they are; only the points turn round. In 3D a
        // count of 14 gives (14 - 2) / 3 = 4 points.
        reversePoints(el + 3, (count - 2) / d, d);
        return true;
    default: return false;
    }
}

// A composite is turned in two passes: first the members are put in opposite order, then each is
// reversed by itself. Either pass alone would leave neighbours that no longer meet.
void reverseOne(double* el, int32_t words)
{
    const int32_t kind = kv::db::kindOf(codeAt(el));
    if (kind != EC::CompositeCurve && kind != EC::ClosedCompositeCurve) {
        reverseSimple(el, words);
        return;
    }
    std::vector<std::pair<int64_t, int64_t>> members;
    for (int64_t pos = 1; pos < words;) {
        const int64_t start = pos;
        // Leaves before anything has been written, so a composite that can't be walked stays as it
        // was.
        if (!kv::db::stepElement(el, words, pos)) return;
        members.emplace_back(start, pos - start);
    }
    std::vector<double> copy(el + 1, el + words);
    int64_t at = 1;
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        // The copy lacks the composite's header, so a member at offset 1 in the element is at 0 in
        // the copy.
        std::memcpy(el + at, copy.data() + (it->first - 1), static_cast<size_t>(it->second) * sizeof(double));
        at += it->second;
    }
    at = 1;
    for (const auto& m : members) {
        (void)m;
        // The collected offsets belong to the old order, so the list serves only as a counter here
        // and each length is read from the header now in place.
        const int32_t w = static_cast<int32_t>(kv::db::elementWords(el + at));
        if (!reverseSimple(el + at, w)) return;
        at += w;
    }
}

// The figure's curve reversed; a sweep's leading member is carried along.
void reverseInFigure(JoinCurve& c)
{
    // Reversal keeps the word count, so ends.words stays valid afterwards, while ends.s and ends.e
    // may not: a composite's first and last members can differ in kind.
    const int32_t words = c.ends.words;
    if (c.m.leading < 0) {
        reverseOne(c.curve(), words);
        return;
    }
    std::vector<double> copy(c.curve(), c.curve() + words);
    reverseOne(copy.data(), words);
    int32_t length = static_cast<int32_t>(c.stream.size());
    // The replacement works inside the buffer it is given, so room is added beforehand and the
    // vector is cut back to the returned length afterwards.
    c.stream.resize(c.stream.size() + static_cast<size_t>(words));
    b0ReplaceFigureCurve(c.stream.data(), static_cast<int32_t>(c.stream.size()), &length, copy.data(), words, 1);
    c.stream.resize(static_cast<size_t>(length));
}

// Closes an element whose ends meet; true when it is closed.
bool closeUp(std::vector<double>& el)
{
    // Expects a single element filling the whole vector. A segment or an elliptic arc returns
    // false even when its ends meet, and stays open.
    Ends e;
    if (!endsOf(el.data(), static_cast<int32_t>(el.size()), &e)) return false;
    const int32_t d = e.dim;
    if (!coincide(el.data() + e.s, el.data() + e.e, d)) return false;
    const int32_t form = d == 2 ? EC::Plane2D : 0;
    switch (e.kind) {
    case EC::OpenPolyline:
        // The ends agree only within eps; copying the start over the end makes them equal to the
        // last bit. The point stays in the list, so the header count is unchanged.
        std::copy(el.begin() + e.s, el.begin() + e.s + d, el.begin() + e.e);
        el[0] = kv::db::makeHeaderKeepingTag(el.data(), EC::ClosedPolyline + form, kv::db::headerCount(el.data()));
        return true;
    case EC::Arc: {
        std::vector<double> circle;
        circle.push_back(0);
        circle.insert(circle.end(), el.begin() + 1, el.begin() + 1 + d);
        // A circle has no end point, so those d words are left out: a 2D arc of 8 words becomes a
        // circle of 6. The header must therefore be built from the new size.
        circle.insert(circle.end(), el.begin() + 1 + 2 * d, el.end());
        circle[0] = kv::db::makeHeaderKeepingTag(el.data(), EC::Circle + form, static_cast<int32_t>(circle.size()) - 1);
        el = std::move(circle);
        return true;
    }
    case EC::CompositeCurve:
        std::copy(el.begin() + e.s, el.begin() + e.s + d, el.begin() + e.e);
        el[0] = kv::db::makeHeaderKeepingTag(el.data(), EC::ClosedCompositeCurve + form,
                                             kv::db::headerCount(el.data()));
        return true;
    default: return false;
    }
}

// The members of a composite, or the element itself.
void appendPart(std::vector<double>& out, const double* el, int32_t words)
{
    // Dropping a composite's header splices its members in directly, so composites don't nest: a
    // composite of two segments joined to a third segment gives three members side by side.
    if (kv::db::kindOf(codeAt(el)) == EC::CompositeCurve) out.insert(out.end(), el + 1, el + words);
    else out.insert(out.end(), el, el + words);
}


// What the touch test needs of a figure's curve.
struct EndsInfo {
    // False when the figure has no joinable curve; touchOf then reports no touch, so such a figure
    // simply stays out of every chain.
    bool ok = false;
    int32_t dim = 3, enclosing = 0;
    double s[3] = {}, e[3] = {};
};

EndsInfo endsInfo(int32_t figure)
{
    EndsInfo info;
    JoinCurve c;
    if (!loadCurve(figure, c)) return info;
    info.ok = true;
    info.dim = c.ends.dim;
    info.enclosing = c.enclosing;
    std::copy(c.start(), c.start() + info.dim, info.s);
    std::copy(c.end(), c.end() + info.dim, info.e);
    return info;
}

// *touch is 0 for none, 1 for c's start, 2 for c's end and 3 for both. Each angle is measured at
// the touching point, between the direction to the reference and the direction to k's other end,
// in degrees. With the reference along x and the far end along y it is 90.
void touchOf(const EndsInfo& c, const EndsInfo& k, const double* reference, int32_t* touch, double* startAngle,
             double* endAngle)
{
    *touch = 0;
    *startAngle = *endAngle = 0;
    if (!c.ok || !k.ok || c.enclosing != k.enclosing || c.dim != k.dim) return;
    const int32_t d = c.dim;
    const auto angle = [&](const double* t, const double* far) {
        double u[3] = {}, v[3] = {};
        for (int32_t i = 0; i < d; ++i) {
            u[i] = reference[i] - t[i];
            v[i] = far[i] - t[i];
        }
        double a = 0;
        // When no angle can be had the result is 0, which b0JoinChains ranks ahead of any positive
        // angle.
        if (m_a6vagl(d, u, v, &a) != 0) return 0.0;
        double deg = std::fabs(a * 180.0 / std::numbers::pi);
        if (deg > 180.0) deg -= 180.0;
        return deg;
    };
    if (coincide(c.s, k.s, d)) {
        *touch = 1;
        *startAngle = angle(c.s, k.e);
    } else if (coincide(c.s, k.e, d)) {
        *touch = 1;
        *startAngle = angle(c.s, k.s);
    }
    const double* far = nullptr;
    if (coincide(c.e, k.s, d)) far = k.e;
    else if (coincide(c.e, k.e, d)) far = k.s;
    if (far) {
        *touch = *touch == 1 ? 3 : 2;
        *endAngle = angle(c.e, far);
    }
}

// Returns the status it records, so a caller can clear its output, set azerr and leave in one
// statement.
int32_t fail(int32_t status, int32_t* made)
{
    if (made) *made = 0;
    azerr = status;
    return status;
}

}  // namespace
}  // namespace kv::shape::edits

extern "C" {

void B0LNRV(double* element, int32_t words)
{
    // The element may be shorter than the buffer; only its own words are turned and whatever
    // follows is left alone.
    if (!element || words < 1 || kv::db::elementWords(element) > words) return;
    kv::WorkLevel level("B0LNRV");
    kv::shape::edits::reverseOne(element, static_cast<int32_t>(kv::db::elementWords(element)));
}

// Returns -1 for a joined and closed curve, 0 for a joined and open one, and a positive status on
// refusal. Passing the same figure twice asks for that one curve to be closed on itself.
int32_t B0LNK1(int32_t a, int32_t b, int32_t* made)
{
    using namespace kv::shape::edits;
    if (made) *made = 0;
    kv::WorkLevel level("B0LNK1");
    kv::shape::CopyFlagsOff flags;
    if (a <= 0 || m_a4gokk(a) <= 0) return fail(kNotJoinable, made);
    JoinCurve first;
    if (!loadCurve(a, first)) return fail(kNotJoinable, made);
    const int32_t d = first.ends.dim;

    std::vector<double> joined;
    if (a == b) {
        if (!coincide(first.start(), first.end(), d)) return fail(kNotJoinable, made);
        joined.assign(first.curve(), first.curve() + first.ends.words);
    } else {
        JoinCurve second;
        if (!loadCurve(b, second) || second.enclosing != first.enclosing || second.ends.dim != d)
            return fail(kNotJoinable, made);
        bool revFirst = false, revSecond = false;
        double* firstEnd = nullptr;
        const double* secondEnd = nullptr;
        // The four pairings are tried from no reversal to two, and the first match wins. In the
        // last one first.start meets second.end: turned round, the first curve ends where the
        // turned second begins.
        if (coincide(first.end(), second.start(), d)) {
            firstEnd = first.curve() + first.ends.e;
            secondEnd = second.start();
        } else if (coincide(first.end(), second.end(), d)) {
            firstEnd = first.curve() + first.ends.e;
            secondEnd = second.end();
            revSecond = true;
        } else if (coincide(first.start(), second.start(), d)) {
            firstEnd = first.curve() + first.ends.s;
            secondEnd = second.start();
            revFirst = true;
        } else if (coincide(first.start(), second.end(), d)) {
            firstEnd = first.curve() + first.ends.s;
            secondEnd = second.end();
            revFirst = revSecond = true;
        } else {
            return fail(kNotJoinable, made);
        }
        // Must come before the reversals: both pointers were taken from the curves as loaded, and
        // reversing moves the points and may reallocate the first stream. The copy closes a gap of
        // up to eps between the two curves.
        std::copy(secondEnd, secondEnd + d, firstEnd);
        if (revSecond) reverseOne(second.curve(), second.ends.words);
        if (revFirst) reverseInFigure(first);
        // Holds the header's place until the size is known.
        joined.push_back(0);
        appendPart(joined, first.curve(), first.ends.words);
        appendPart(joined, second.curve(), second.ends.words);
        if (joined.size() > static_cast<size_t>(kJoinedMax)) return fail(kNotJoinable, made);
        joined[0] = kv::db::makeHeader(EC::CompositeCurve + (d == 2 ? EC::Plane2D : 0),
                                       static_cast<int32_t>(joined.size()) - 1);
    }
    if (joined.size() > static_cast<size_t>(kJoinedMax)) return fail(kNotJoinable, made);
    // Closing comes before the word count is taken, since turning an arc into a circle shortens
    // the element.
    const bool closed = closeUp(joined);

    const int32_t words = static_cast<int32_t>(joined.size());
    const int32_t old = first.ends.words;
    int32_t length = static_cast<int32_t>(first.stream.size());
    // The length after replacement serves as the success check. A stream of 40 words whose 7-word
    // segment becomes a 15-word composite must come out at 48; any other length is treated as not
    // stored.
    const int32_t expected = length + words - old;
    first.stream.resize(static_cast<size_t>(std::max(length, expected)) + 1);
    b0ReplaceFigureCurve(first.stream.data(), static_cast<int32_t>(first.stream.size()), &length, joined.data(),
                         words, 0);
    if (length != expected) return fail(kNotStored, made);
    int32_t id = 0, position = 0, entry = 0;
    if (a7WriteFigure(&id, first.stream.data(), length, &position) != 0 || id <= 0)
        return fail(kNotStored, made);
    if (b0ReownNewFigure(a, id, &entry) != 0) return fail(kNotStored, made);
    if (made) *made = id;
    return closed ? -1 : 0;
}

void B0LNCH(int32_t current, int32_t candidate, const double* reference, int32_t* touch, double* startAngle,
            double* endAngle)
{
    using namespace kv::shape::edits;
    kv::WorkLevel level("B0LNCH");
    // Reads both figures afresh on each call, unlike the chain join, which keeps the ends it has
    // read.
    touchOf(endsInfo(current), endsInfo(candidate), reference, touch, startAngle, endAngle);
}

// The sign in ids tracks each slot: positive for an input, negative for a figure made here, 0 once
// absorbed. With {5, 8, 9}, joining 5 and 8 into 20 gives {-20, 0, 9}; adding 9 as 21 gives {-21,
// 0, 0}, deletes 20, consumes 5, 8 and 9 and reports only 21. Both output arrays need room for n
// entries.
int32_t b0JoinChains(const double* reference, int32_t* ids, int32_t n, int32_t* created, int32_t* createdCount,
                     int32_t* consumed, int32_t* consumedCount)
{
    using namespace kv::shape::edits;
    int32_t result = 0;
    *createdCount = *consumedCount = 0;
    // A figure's ends do not change while the chains are joined: each is
    // read once.
    std::unordered_map<int32_t, EndsInfo> ends;
    // touchOf receives two of these references at once. That works because inserting into an
    // unordered_map never moves existing elements, even when it rehashes.
    const auto info = [&](int32_t figure) -> const EndsInfo& {
        auto it = ends.find(figure);
        if (it == ends.end()) it = ends.emplace(figure, endsInfo(figure)).first;
        return it->second;
    };
    // An input figure is consumed; one made earlier in this call goes at once.
    const auto retire = [&](int32_t slot) {
        if (slot > 0) {
            consumed[(*consumedCount)++] = slot;
            return;
        }
        int32_t entry = m_a4gokk(-slot);
        // A failed delete is remembered for the return value but doesn't stop the chains.
        if (entry <= 0 || b4DeleteTree(&entry, 1) != 0) result = 1;
    };
    for (int32_t i = 0; i < n; ++i) {
        if (ids[i] == 0) continue;
        // Holds slot numbers, not figure ids, and starts empty for each chain. Every pass below
        // empties a slot or adds one here, which bounds the loop.
        std::set<int32_t> refused;
        for (;;) {
            const int32_t current = std::abs(ids[i]);
            int32_t bestS = -1, bestE = -1;
            // Above the 180 degrees an angle can reach, so the first touching candidate always
            // counts. The strict comparison leaves ties with the lower slot.
            double angS = 360, angE = 360;
            for (int32_t j = i + 1; j < n; ++j) {
                if (ids[j] == 0 || refused.count(j)) continue;
                int32_t t = 0;
                double as = 0, ae = 0;
                touchOf(info(current), info(std::abs(ids[j])), reference, &t, &as, &ae);
                if ((t == 1 || t == 3) && as < angS) {
                    angS = as;
                    bestS = j;
                }
                if ((t == 2 || t == 3) && ae < angE) {
                    angE = ae;
                    bestE = j;
                }
            }
            if (bestS < 0 && bestE < 0) break;
            // 1 joined and open, -1 joined and closed, 0 refused.
            const auto join = [&](int32_t j) {
                int32_t made = 0;
                const int32_t r = B0LNK1(std::abs(ids[i]), std::abs(ids[j]), &made);
                if (r > 0 || made <= 0) {
                    refused.insert(j);
                    return 0;
                }
                // Both slots are retired before they are overwritten, because their sign decides
                // between listing an input and deleting an intermediate figure.
                retire(ids[i]);
                retire(ids[j]);
                // Record ids of deleted figures come back for new ones.
                ends.erase(std::abs(ids[i]));
                ends.erase(std::abs(ids[j]));
                ends.erase(made);
                ids[i] = -made;
                ids[j] = 0;
                return r < 0 ? -1 : 1;
            };
            // A closed curve has no free end left, so the chain is finished.
            if (bestS >= 0 && join(bestS) < 0) break;
            if (bestE >= 0) {
                // One candidate may be the best at both ends; the start join has then already
                // absorbed it.
                if (ids[bestE] == 0) break;
                // The start join may have turned the chain round, yet bestE remains usable because
                // B0LNK1 works out afresh which ends meet.
                if (join(bestE) < 0) break;
            }
        }
    }
    // Collected only now, so figures that were made and then absorbed on the way are not reported.
    for (int32_t i = 0; i < n; ++i)
        if (ids[i] < 0) created[(*createdCount)++] = -ids[i];
    if (result != 0) azerr = result;
    return result;
}

}  // extern "C"
