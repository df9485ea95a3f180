// Point elements from outline streams: one polyline, one element per curve
// or curve records kept by the curve-keeping level (the low signed byte of
// integer option 8: callers pack other flags above it), and the merging of
// consecutive pieces into as few elements as possible.
//
// Invariants
//  - Nothing is read past an element's stream or written past capacity;
//    an element running past its stream gives 5.
//  - Options an entry clears (6, 26) are put back on every path.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "db/transform.h"
#include "engine.h"
#include "graphics/outlines.h"
#include "hlwa6/matrix.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"

namespace kv::engine {
namespace {

// Depth starts at 0 in the exported entries and grows by one per nested element, so depths 0 to 32
// are worked through and depth 33 gives status 2. This bounds the recursion on deeply nested
// input.
constexpr int kMaxNesting = 32;
// Parameter at which infinite lines are cut, used with both signs, so such a line leaves as an
// ordinary two-point element.
constexpr double kFar = 2000000.0;

// The cast makes the byte signed: an option value of 0x0103 gives level 3, while 0x00FF gives -1.
// Negative levels therefore reach the callers' comparisons.
int32_t keepLevel() { return static_cast<int8_t>(opt(8) & 0xff); }

// Squared tolerance, so callers can compare it with squared lengths and need no square root.
double eps2()
{
    double eps = 0;
    m_a6z7eg(&eps);
    return eps * eps;
}

// The upper end depends on the dimension: 100 is an attribute in 3D but not in 2D, where
// elements2d() then rejects it with 5.
bool isAttribute(int32_t code, bool twoD)
{
    return (code >= 70 && code <= (twoD ? 99 : 100)) || code == 137 || code == 138;
}

// Raises option 2 from 0 to 1 and touches no other value, so a setting already made stays. A
// negative factor leaves the option as it is.
void factorSeen(double factor)
{
    if (opt(2) == 0 && factor >= 0) opt(2) = 1;
}

// Exact comparison without tolerance: points that differ in the last bit are different, and a NaN
// coordinate equals nothing, itself included.
bool samePoint(const double* a, const double* b, int dim)
{
    for (int i = 0; i < dim; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Writes a bare point list through agstol0 / agstol2d one word after o and
// the header in front when something was written.
struct Writer {
    double* out;
    // o is both the number of doubles written and the index of the next free one; it moves only
    // after a write has succeeded.
    int64_t cap, o = 0;
    int64_t room() const { return cap - o; }
    // All or nothing: when the room is short it returns 1 with out and o unchanged. Callers that
    // have checked the room for several copies beforehand ignore the result.
    int32_t copy(const double* e, int64_t n)
    {
        if (room() < n) return 1;
        std::memmove(out + o, e, sizeof(double) * static_cast<size_t>(n));
        o += n;
        return 0;
    }
    // A bare point list that flat writes one word after o (flat(at, room,
    // &got)), with the header of codeFor() put in front when it wrote anything.
    template <typename F, typename C>
    int32_t headed(F flat, C codeFor)
    {
        if (room() < 1) return 1;
        int32_t got = 0;
        // One word is held back for the header. The clamp is done in 64 bits before narrowing, so
        // a huge capacity doesn't turn negative.
        const int32_t r = static_cast<int32_t>(std::clamp<int64_t>(room() - 1, 0, INT32_MAX));
        if (const int32_t st = flat(out + o + 1, r, &got)) return st;
        // With no points no header is written either, so the element leaves no trace. With got = 6
        // at o = 10 the header goes to 10, the points fill 11 to 16 and o becomes 17.
        if (got > 0) {
            // codeFor() must run after flat(): in 3D the code depends on the width, which flat()
            // may only just have set.
            out[o] = header(codeFor(), got);
            o += int64_t{got} + 1;
        }
        return 0;
    }
};

int32_t clampRoom(int64_t room) { return static_cast<int32_t>(std::clamp<int64_t>(room, 0, INT32_MAX)); }

// ---- agPolygonToPoints ----

enum P : uint8_t {
    // PNone has to stay 0, because the class table is zero-filled and codes without an entry are
    // rejected by that value.
    PNone, PList, PVector7, PClosedList, PArc, PEllipse, PBezier, PSpline, PFlatOpen, POpenComp, PClosedComp,
    PInfinite, PAttr, PPolygon, PProfile, PFrame, PProjection,
};

// Class of each element code, indexed by the code itself; 179 is the highest valid index, and the
// caller checks the range before the lookup.
constexpr auto kPClasses = [] {
    std::array<uint8_t, 180> t{};
    t[2] = t[5] = t[6] = t[8] = PList;
    t[7] = PVector7;
    t[9] = t[14] = t[15] = PClosedList;
    t[10] = t[11] = PArc;
    t[12] = t[13] = PEllipse;
    t[16] = t[17] = t[55] = PBezier;
    t[18] = t[19] = PSpline;
    t[20] = t[21] = PFlatOpen;
    t[22] = POpenComp;
    t[23] = PClosedComp;
    t[4] = PInfinite;
    for (int c = 70; c <= 100; ++c) t[c] = PAttr;
    t[137] = t[138] = PAttr;
    t[124] = PPolygon;
    for (int c = 163; c <= 179; ++c) t[c] = PProfile;
    t[162] = PFrame;
    // Has to come after the loop over 163 to 179, which also covers 176 and would otherwise
    // overwrite this class.
    t[176] = PProjection;
    return t;
}();

// Walks the stream element by element and copies, flattens or recurses by class. *width is shared
// by the whole walk, nested calls included: 0 means not chosen yet, and the first element that
// settles it binds the later ones. *written is set only on success.
int32_t polygonToPoints(const double* s, int64_t words, int32_t* width, double* out, int64_t cap, int64_t* written,
                        int depth)
{
    if (depth > kMaxNesting) return 2;
    // Bound for a squared cross product, which means a cross product no longer than a thousandth
    // of the tolerance.
    const double parallel = eps2() * 1e-6;
    const int32_t level = keepLevel();
    Writer w{out, cap};
    // Guards elements copied with three doubles per point: it claims width 3 if none is chosen and
    // gives 3 if an earlier element settled on another width.
    auto plain = [&]() -> int32_t {
        if (*width == 0) *width = 3;
        return *width == 3 ? 0 : 3;
    };
    // agstol0 on the element; header code chosen from the width and points.
    auto flatten = [&](const double* e, int64_t n, auto headerOf) -> int32_t {
        return w.headed(
            [&](double* at, int32_t r, int32_t* got) { return agstol0(e, static_cast<int32_t>(n), width, at, r, got); },
            [&] { return headerOf(*width); });
    };
    int64_t pos = 0;
    while (pos < words) {
        const double* e = s + pos;
        const int32_t count = countOf(e);
        // An empty element is skipped before its code is looked at, so an unknown code with count
        // 0 is no error.
        if (count == 0) {
            ++pos;
            continue;
        }
        const int32_t code = lowInt(e);
        // The range test must come first, since code indexes the table.
        if (code < 1 || code > 179 || kPClasses[code] == PNone) return 5;
        // The sum is taken in 64 bits, so a count near the 32-bit limit can't wrap round and pass
        // the test.
        if (count < 0 || pos + int64_t{count} + 1 > words) return 5;
        const int64_t n = int64_t{count} + 1;
        const double* d = e + 1;
        int64_t next = pos + n;
        int32_t st = 0;
        switch (kPClasses[code]) {
        case PList: {
            if ((st = plain())) return st;
            // A code 8 list that doesn't end on its first point gets that point appended. A
            // triangle with count 9 has its last point at d + 6; if that differs from d, three
            // words are added and the count becomes 12.
            const bool open8 = code == 8 && count >= 3 && !samePoint(d, d + (count / 3 - 1) * 3, 3);
            // Checks the element and the closing point together, so neither copy below can fail
            // halfway.
            if (w.room() < n + (open8 ? 3 : 0)) return 1;
            const int64_t at = w.o;
            w.copy(e, n);
            if (open8) {
                w.copy(d, 3);
                // The header copied with the element still holds the old count.
                w.out[at] = header(8, count + 3);
            }
            break;
        }
        case PVector7:
            if (level == 0) {
                int32_t got = 0;
                // The polyline entry writes its own header, so got already includes it and o moves
                // by got alone.
                if ((st = agOutlineToPolyline(e, static_cast<int32_t>(n), w.out + w.o, clampRoom(w.room()), &got)))
                    return st;
                w.o += got;
            } else {
                st = flatten(e, n, [](int32_t wd) { return wd == 6 ? 7 : 6; });
            }
            break;
        case PClosedList:
            if (level == 0) {
                int32_t got = 0;
                if ((st = agOutlineToPolyline(e, static_cast<int32_t>(n), w.out + w.o, clampRoom(w.room()), &got)))
                    return st;
                w.o += got;
            } else {
                // The code follows the width the flattening produced: 3 gives 8, 5 gives 14, 6
                // gives 9 and anything else 15.
                st = flatten(e, n, [](int32_t wd) { return wd == 3 ? 8 : wd == 5 ? 14 : wd == 6 ? 9 : 15; });
            }
            break;
        case PArc:
        case PEllipse: {
            const bool arc = kPClasses[code] == PArc;
            // Smallest count for each of the codes 10 to 13. It covers the fixed offsets read
            // below, so they stay inside the element.
            const int32_t need = code == 10 ? 11 : code == 11 ? 14 : code == 12 ? 15 : 18;
            if (count < need) return 5;
            if ((st = plain())) return st;
            bool keep = level >= (arc ? 2 : 3);
            // With option 33 set, an arc is kept only if its vector at word 7 (code 10) or 10
            // (code 11) is parallel to vector200. The cross product is squared, so the opposite
            // direction passes as well. Other arcs are flattened.
            if (keep && arc && opt(33) != 0) {
                const double* nv = d + (code == 10 ? 7 : 10);
                const double* v = agOptions.vector200;
                const double x[3] = {v[1] * nv[2] - v[2] * nv[1], v[2] * nv[0] - v[0] * nv[2],
                                     v[0] * nv[1] - v[1] * nv[0]};
                keep = x[0] * x[0] + x[1] * x[1] + x[2] * x[2] <= parallel;
            }
            if (keep) {
                if ((st = w.copy(e, n))) return st;
                factorSeen(d[count - 1]);
                break;
            }
            // Codes 10 and 12 count as closed by their kind; 11 and 13 only when their first two
            // points are identical.
            const bool closed = code == 10 || code == 12 || samePoint(d, d + 3, 3);
            st = flatten(e, n, [closed](int32_t) { return closed ? 8 : 6; });
            break;
        }
        case PBezier:
        case PSpline:
            if (level >= 4) {
                if ((st = w.copy(e, n))) return st;
                // No factor is read from codes 18 and 19: keeping one raises option 2 outright.
                // Code 55 gets the same effect below by passing 1.0.
                if (code == 18 || code == 19) {
                    if (opt(2) == 0) opt(2) = 1;
                } else {
                    factorSeen(code == 55 ? 1.0 : d[0]);
                }
                break;
            }
            st = flatten(e, n, [code](int32_t) { return code == 16 || code == 18 ? 6 : 8; });
            break;
        case PFlatOpen:
            st = flatten(e, n, [](int32_t) { return 6; });
            break;
        case POpenComp:
            // Steps over the header word only, so this same loop handles the elements inside. With
            // the header at 0 and count 20, the walk goes on at 1, not 21.
            next = pos + 1;
            break;
        case PClosedComp: {
            int64_t got = 0;
            // Recurses on exactly count words, which holds the inner elements to this composite.
            // The composite's own header isn't written.
            if ((st = polygonToPoints(d, count, width, w.out + w.o, w.room(), &got, depth + 1))) return st;
            w.o += got;
            break;
        }
        case PInfinite:
            // Six words are read, a point and a direction. The result is seven words: a header and
            // the two far points.
            if (count < 6) return 5;
            if ((st = plain())) return st;
            if (w.room() < 7) return 1;
            w.out[w.o] = header(6, 6);
            if (m_a6bmdp(3, d, kFar, w.out + w.o + 1) != 0 || m_a6bmdp(3, d, -kFar, w.out + w.o + 4) != 0) return 9;
            w.o += 7;
            break;
        case PAttr:
            // Attributes that aren't in force are dropped without an error.
            if (attributesInForce())
                if ((st = w.copy(e, n))) return st;
            break;
        case PPolygon:
        case PProfile:
            st = flatten(e, n, [](int32_t) { return 8; });
            break;
        case PFrame:
        case PProjection: {
            const bool frame = kPClasses[code] == PFrame;
            // The first data word is itself the header of an embedded element, followed by 12
            // words for a frame or 9 for a projection. A frame around an element with count 9 thus
            // needs a count of at least 1 + 9 + 12 = 22.
            const int32_t inner = count >= 1 ? countOf(d) : -1;
            if (inner < 0 || int64_t{inner} + 1 + (frame ? 12 : 9) > count) return 5;
            int64_t got = 0;
            const int64_t at = w.o;
            // Writes the embedded element at its final place but leaves w.o alone, so the
            // transformation can run in place over got words before they are counted as output.
            if ((st = polygonToPoints(d, int64_t{inner} + 1, width, w.out + at, w.room(), &got, depth + 1))) return st;
            const double* data = d + inner + 1;
            if (got > 0) {
                if (frame) {
                    // Local coordinates of the inverse system are the frame's placement.
                    double inverse[12];
                    if (m_a6tim3(data, inverse) != 0) return 9;
                    a7TransformMatrix(inverse, w.out + at, static_cast<int32_t>(got), w.out + at);
                } else if ((st = agProjectToPlane(data, w.out + at, static_cast<int32_t>(got), w.out + at))) {
                    return st;
                }
            }
            w.o += got;
            break;
        }
        default:
            return 5;
        }
        if (st) return st;
        pos = next;
    }
    *written = w.o;
    return 0;
}

// ---- agAdjust ----

// Doubles a point of a point-list kind (codes without 10000).
int32_t strideOf(int32_t kind, int dim)
{
    // Kinds 7 and 9 carry a second vector per point, 14 two extra doubles and 15 both. In 3D that
    // gives 6, 5 and 8, the widths codeForWidth() maps back.
    switch (kind) {
    case 7: case 9: return 2 * dim;
    case 14: return dim + 2;
    case 15: return 2 * dim + 2;
    default: return dim;
    }
}

// First point and end point of a curve element (kinds 1-17).
const double* firstPoint(const double* e, int32_t kind)
{
    // Kinds 16 and 17 hold two words between the header and the first point.
    return kind == 16 || kind == 17 ? e + 3 : e + 1;
}
const double* endPoint(const double* e, int32_t kind, int dim)
{
    // Kinds 11 and 13 store the end point second; 10 and 12 return the start of their data. For
    // the others it is the start of the last point: kind 6 in 3D with count 9 gives e + 1 + 6. The
    // max keeps a count below one point from reaching back before the data.
    const int32_t count = countOf(e);
    switch (kind) {
    case 11: case 13: return e + 1 + dim;
    case 10: case 12: return e + 1;
    default: return e + 1 + std::max(count - strideOf(kind, dim), 0);
    }
}

// Builds the result in out, where the last element is the current one that following pieces are
// merged into. in is still read while out is written, so the two must not overlap; agAdjust() sees
// to that.
int32_t adjust(const double* in, int64_t words, double* out, int64_t cap, int64_t* written)
{
    // Leading 23 headers are stepped over, several in a row too, so the elements inside them are
    // merged directly.
    int64_t pos = 0;
    while (pos < words && (codeOf(in + pos) == 23 || codeOf(in + pos) == 10023)) ++pos;
    if (pos >= words) {
        *written = 0;
        return 0;
    }
    int64_t o = 0, cur = 0;  // cur: the current element's position in out
    int elements = 0;
    // Appends the element as it stands and makes it the current one. It checks the count against
    // the stream, so the line after the first call can use that count to advance pos.
    auto copyNew = [&](const double* e) -> int32_t {
        const int32_t count = countOf(e);
        if (count < 0 || pos + int64_t{count} + 1 > words) return 5;
        if (cap - o < int64_t{count} + 1) return 1;
        std::copy(e, e + count + 1, out + o);
        cur = o;
        o += int64_t{count} + 1;
        ++elements;
        return 0;
    };
    if (const int32_t st = copyNew(in + pos)) return st;
    pos += countOf(in + pos) + 1;
    while (pos < words) {
        const double* e = in + pos;
        const int32_t count = countOf(e);
        if (count < 0 || pos + int64_t{count} + 1 > words) return 5;
        // Read from out, not from in, so it includes everything merged so far.
        double* c = out + cur;
        const int32_t ck = codeOf(c) > 10000 ? codeOf(c) - 10000 : codeOf(c);
        const int32_t ek = codeOf(e) > 10000 ? codeOf(e) - 10000 : codeOf(e);
        const int dim = codeOf(e) > 10000 ? 2 : 3;
        const bool sameDim = (codeOf(c) > 10000) == (codeOf(e) > 10000);
        const int32_t cc = countOf(c);
        bool merged = false;
        // Point lists are joined by kind and dimension alone; their ends need not meet. A single
        // point (kind 2) can be appended to a list but doesn't start one.
        if (sameDim && (ek == 2 || ek == 5 || ek == 6 || ek == 8) && (ck == 5 || ck == 6 || ck == 8) &&
            count >= dim && cc >= dim) {
            // A shared joint is stored once. Segment A B followed by segment B C in 3D has skip 3
            // and add 3, giving count 9. The division drops words that don't fill a whole point.
            const int32_t skip = samePoint(e + 1, c + 1 + cc - dim, dim) ? dim : 0;
            const int32_t add = count / dim * dim - skip;
            if (cap - o < add) return 1;
            // Appending at o extends the current element, because that element is always the last
            // one in out.
            std::copy(e + 1 + skip, e + 1 + skip + add, out + o);
            o += add;
            int32_t code = codeOf(c);
            // The step of 1 works in both dimensions: 5 becomes 6 and 10005 becomes 10006.
            if (ck == 5 && cc + add > 2 * dim) code += 1;  // a segment grown into an open polyline
            c[0] = header(code, cc + add);
            merged = true;
        } else if (sameDim && ek == ck && (ek == 11 || ek == 13)) {
            // Arcs of one circle (ellipse) meeting end to start become one.
            const int from = 2 * dim, to = ek == 11 ? (dim == 3 ? 10 : 7) : (dim == 3 ? 14 : 10);
            // Both the joint and the words after the two end points must match exactly, for
            // example words 6 to 9 of a 3D arc.
            if (count >= to && cc >= to && samePoint(c + 1 + dim, e + 1, dim) &&
                std::equal(c + 1 + from, c + 1 + to, e + 1 + from)) {
                // Only the end point moves on to that of the second arc. Nothing is appended, so o
                // stays.
                std::copy(e + 1 + dim, e + 1 + 2 * dim, c + 1 + dim);
                merged = true;
            }
        }
        if (!merged)
            if (const int32_t st = copyNew(e)) return st;
        pos += int64_t{count} + 1;
    }
    // A lone element needs no composite header. A point list gets its code anew from its number of
    // points: one gives 2, two give 5, more give 6 or 8.
    if (elements == 1) {
        const int32_t kind = codeOf(out) > 10000 ? codeOf(out) - 10000 : codeOf(out);
        const int dim = codeOf(out) > 10000 ? 2 : 3;
        const int32_t count = countOf(out);
        if (kind == 2 || kind == 5 || kind == 6 || kind == 8) {
            const int32_t points = count / dim;
            int32_t code = points <= 1 ? 2 : points == 2 ? 5 : 6;
            if (points > 2) {
                double d2 = 0;
                for (int i = 0; i < dim; ++i) {
                    const double dd = out[1 + i] - out[1 + (points - 1) * dim + i];
                    d2 += dd * dd;
                }
                // Closing is judged within the tolerance here, unlike the exact tests elsewhere.
                // Four 3D points (count 12) whose last lies that near the first become code 8,
                // with no point changed.
                if (d2 <= eps2()) code = 8;
            }
            out[0] = header(code + (dim == 2 ? 10000 : 0), count);
        }
        *written = o;
        return 0;
    }
    // Several: a composite header in front, closed when the first curve's
    // first point is the last curve's end point.
    if (cap - o < 1) return 1;
    // Moves everything up one word for the header; source and target overlap, so std::copy to the
    // right wouldn't do.
    std::memmove(out + 1, out, sizeof(double) * static_cast<size_t>(o));
    const double* firstCurve = nullptr;
    const double* lastCurve = nullptr;
    int dim = 3;
    // Starts at 1 because of that move. Elements outside kinds 1 to 17, such as attributes, don't
    // take part in the closing test.
    for (int64_t p = 1; p < o + 1; p += countOf(out + p) + 1) {
        const int32_t kind = codeOf(out + p) > 10000 ? codeOf(out + p) - 10000 : codeOf(out + p);
        if (kind >= 1 && kind <= 17) {
            if (!firstCurve) firstCurve = out + p;
            lastCurve = out + p;
            dim = codeOf(out + p) > 10000 ? 2 : 3;
        }
    }
    if (!firstCurve) return 3;
    const int32_t fk = codeOf(firstCurve) % 10000, lk = codeOf(lastCurve) % 10000;
    // The counts are tested first so that a full point can be read from both elements. The points
    // must then be identical.
    const bool closed = countOf(firstCurve) >= dim && countOf(lastCurve) >= dim &&
                        samePoint(firstPoint(firstCurve, fk), endPoint(lastCurve, lk, dim), dim);
    out[0] = header((closed ? 23 : 22) + (dim == 2 ? 10000 : 0), static_cast<int32_t>(o));
    *written = o + 1;
    return 0;
}

// ---- agOutlineToElements2d ----

int32_t elements2d(const double* s, int64_t words, double* out, int64_t cap, int64_t* written, int depth)
{
    // The 2D counterpart of polygonToPoints(): the same walk and status values, but two doubles
    // per point and no width to carry along.
    if (depth > kMaxNesting) return 2;
    const int32_t level = keepLevel();
    Writer w{out, cap};
    // The element flattened into a new element of code; none when no point results.
    auto flatten = [&](const double* e, int64_t n, int32_t code) -> int32_t {
        return w.headed([&](double* at, int32_t r, int32_t* got) { return agstol2d(e, static_cast<int32_t>(n), at, r, got); },
                        [code] { return code; });
    };
    int64_t pos = 0;
    while (pos < words) {
        const double* e = s + pos;
        const int32_t count = countOf(e);
        if (count == 0) {
            ++pos;
            continue;
        }
        if (count < 0 || pos + int64_t{count} + 1 > words) return 5;
        const int32_t code = codeOf(e);
        const double* d = e + 1;
        const int64_t n = int64_t{count} + 1;
        int64_t next = pos + n;
        int32_t st = 0;
        // Attribute codes carry no 10000 in 2D streams either, so they are taken out before the
        // switch.
        if (isAttribute(code, true)) {
            if (attributesInForce()) st = w.copy(e, n);
            if (st) return st;
            pos = next;
            continue;
        }
        switch (code) {
        case 10002: case 10005: case 10006: case 10008: {
            // Closes an open 10008 list as in 3D, with one more point: a triangle grows from count
            // 6 to 8.
            const bool open8 = code == 10008 && count >= 2 && !samePoint(d, d + (count / 2 - 1) * 2, 2);
            if (w.room() < n + (open8 ? 2 : 0)) return 1;
            const int64_t at = w.o;
            w.copy(e, n);
            if (open8) {
                w.copy(d, 2);
                w.out[at] = header(10008, count + 2);
            }
            break;
        }
        case 10004:
            if (count < 4) return 5;
            if (w.room() < 5) return 1;
            w.out[w.o] = header(10006, 4);
            if (m_a6bmdp(2, d, kFar, w.out + w.o + 1) != 0 || m_a6bmdp(2, d, -kFar, w.out + w.o + 3) != 0) return 9;
            w.o += 5;
            break;
        case 10010: case 10011: case 10012: case 10013: {
            const bool arc = code <= 10011;
            // Smallest counts for 10010 to 10013: 6, 8, 9 and 11. They also make sure that the
            // last word, read as the factor, exists.
            if (count < (code == 10010 ? 6 : code == 10011 ? 8 : code == 10012 ? 9 : 11)) return 5;
            if (level >= (arc ? 2 : 3)) {
                if ((st = w.copy(e, n))) return st;
                factorSeen(d[count - 1]);
                break;
            }
            const bool closed = code == 10010 || code == 10012 || samePoint(d, d + 2, 2);
            st = flatten(e, n, closed ? 10008 : 10006);
            break;
        }
        case 10016: case 10017:
            if (level >= 4) {
                if ((st = w.copy(e, n))) return st;
                factorSeen(d[0]);
                break;
            }
            st = flatten(e, n, code == 10016 ? 10006 : 10008);
            break;
        case 10018: case 10019:
            // Unlike 10016 and 10017, these are flattened at every level.
            st = flatten(e, n, code == 10018 ? 10006 : 10008);
            break;
        case 10124:
            st = flatten(e, n, 10008);
            break;
        case 10014:
            if (level <= 0) {
                int32_t got = 0;
                if ((st = agOutlineToPolyline2d(e, static_cast<int32_t>(n), w.out + w.o, clampRoom(w.room()), &got)))
                    return st;
                w.o += got;
            } else {
                // Option 26 decides the layout of the points, so the code has to follow it: 10014
                // when it is set, otherwise 10008.
                st = flatten(e, n, opt(26) != 0 ? 10014 : 10008);
            }
            break;
        case 10022:
            next = pos + 1;
            break;
        case 10023: {
            int64_t got = 0;
            if ((st = elements2d(d, count, w.out + w.o, w.room(), &got, depth + 1))) return st;
            w.o += got;
            break;
        }
        default:
            return 5;
        }
        if (st) return st;
        pos = next;
    }
    *written = w.o;
    return 0;
}

// Writes the result count or fails with the status.
int32_t finish(int32_t status, int64_t got, int32_t* written)
{
    // On failure *written keeps its old value, so callers must look at the status first.
    if (status) return kv::fail(status);
    *written = static_cast<int32_t>(got);
    return 0;
}

// The single element of a 3D flattening: its code from the width and
// whether its first point is its last; 0 for a width without a code.
int32_t codeForWidth(int32_t width, bool closed)
{
    // Widths 5 and 8 have a code for closed lists only; an open one gives 0, which the caller
    // turns into status 5.
    switch (width) {
    case 3: return closed ? 8 : 6;
    case 6: return closed ? 9 : 7;
    case 5: return closed ? 14 : 0;
    case 8: return closed ? 15 : 0;
    default: return 0;
    }
}

}  // namespace
}  // namespace kv::engine

using namespace kv::engine;

extern "C" KV_EXPORT int32_t agPolygonToPoints(const double* stream, int32_t words, int32_t* width, double* out,
                                               int32_t capacity, int32_t* written)
{
    int64_t got = 0;
    // The width is optional. Without one the walk starts undecided at 0; with one, the caller's
    // value binds the stream, and the final value is handed back even after a failure.
    int32_t local = width ? *width : 0;
    const int32_t st = polygonToPoints(stream, words, &local, out, std::max(capacity, 0), &got, 0);
    if (width) *width = local;
    return finish(st, got, written);
}

extern "C" KV_EXPORT int32_t agAdjust(const double* in, int32_t words, double* out, int32_t capacity,
                                      int32_t* written)
{
    if (words <= 0) return finish(0, 0, written);
    // Half-open ranges, so buffers that merely touch don't count as overlapping.
    const bool overlap = in < out + std::max(capacity, 0) && out < in + words;
    // Declared outside the block so that the work level lasts until adjust() has finished reading
    // the copy.
    std::optional<kv::WorkLevel> level;
    if (overlap) {
        level.emplace("agAdjust");
        double* copy = nullptr;
        if (m_adgwbd(words, &copy) != 0) return kv::fail(10);
        std::copy(in, in + words, copy);
        in = copy;
    }
    int64_t got = 0;
    const int32_t st = adjust(in, words, out, std::max(capacity, 0), &got);
    return finish(st, got, written);
}

extern "C" KV_EXPORT int32_t agOutlineToPolyline(const double* stream, int32_t words, double* out, int32_t capacity,
                                                 int32_t* written)
{
    // Must be in place before the flattening: the closing test and the code below rely on three
    // doubles per point.
    KeepOption k6(6, 0), k26(26, 0);
    if (capacity < 1) return kv::fail(1);
    int32_t width = 3, got = 0;
    // Leaves out[0] free for the header, which needs the number of words and so is written last.
    if (const int32_t st = agstol0(stream, words, &width, out + 1, capacity - 1, &got)) return kv::fail(st);
    if (got == 0) return finish(0, 0, written);
    out[0] = header(samePoint(out + 1, out + 1 + got - 3, 3) ? 8 : 6, got);
    return finish(0, int64_t{got} + 1, written);
}

extern "C" KV_EXPORT int32_t agOutlineToPolyline2d(const double* stream, int32_t words, double* out,
                                                   int32_t capacity, int32_t* written)
{
    KeepOption k26(26, 0);
    if (capacity < 1) return kv::fail(1);
    int32_t got = 0;
    if (const int32_t st = agstol2d(stream, words, out + 1, capacity - 1, &got)) return kv::fail(st);
    if (got == 0) return finish(0, 0, written);
    out[0] = header(samePoint(out + 1, out + 1 + got - 2, 2) ? 10008 : 10006, got);
    return finish(0, int64_t{got} + 1, written);
}

extern "C" KV_EXPORT int32_t agOutlineToElements2d(const double* stream, int32_t words, double* out,
                                                   int32_t capacity, int32_t* written)
{
    int64_t got = 0;
    const int32_t st = elements2d(stream, words, out, std::max(capacity, 0), &got, 0);
    return finish(st, got, written);
}

extern "C" KV_EXPORT int32_t agOutlineToPointElement(const double* stream, int32_t words, double* out,
                                                     int32_t capacity, int32_t* written)
{
    // The level picks one of three ways: converted elements as they are (0 and below), a single
    // flattened list (1 with no attributes in force), or elements converted and then merged.
    const int32_t level = keepLevel();
    const int32_t first = words > 0 ? lowInt(stream) : 0;
    int32_t got = 0, width = 0;
    if (level <= 0) {
        if (first == 22 || first == 23) {
            if (capacity < 1) return kv::fail(1);
            if (const int32_t st = agPolygonToPoints(stream, words, &width, out + 1, capacity - 1, &got)) return st;
            // The conversion drops composite headers, so the outer one is put back with the new
            // count. If nothing came out, it still stands alone with count 0.
            out[0] = header(first, got);
            return finish(0, int64_t{got} + 1, written);
        }
        return agPolygonToPoints(stream, words, &width, out, capacity, written);
    }
    if (level == 1 && !attributesInForce()) {
        if (capacity < 1) return kv::fail(1);
        if (const int32_t st = agstol0(stream, words, &width, out + 1, capacity - 1, &got)) return st;
        if (got == 0) return finish(0, 0, written);
        // The last point starts width words before the end: with width 5 and got = 20, at 15. Only
        // its three coordinates are compared, not the extra values.
        const int32_t code = codeForWidth(width, samePoint(out + 1, out + 1 + got - width, 3));
        if (code == 0) return kv::fail(5);
        out[0] = header(code, got);
        return finish(0, int64_t{got} + 1, written);
    }
    if (const int32_t st = agPolygonToPoints(stream, words, &width, out, capacity, &got)) return st;
    if (got == 0) return finish(0, 0, written);
    // Input and output are the same buffer here, which makes agAdjust() work from a copy.
    return agAdjust(out, got, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agOutlineToPointElement2d(const double* stream, int32_t words, double* out,
                                                       int32_t capacity, int32_t* written)
{
    const int32_t level = keepLevel();
    const int32_t first = words > 0 ? codeOf(stream) : 0;
    int32_t got = 0;
    if (level <= 0) {
        if (first == 10022 || first == 10023) {
            if (capacity < 1) return kv::fail(1);
            if (const int32_t st = agOutlineToElements2d(stream, words, out + 1, capacity - 1, &got)) return st;
            out[0] = header(first, got);
            return finish(0, int64_t{got} + 1, written);
        }
        return agOutlineToElements2d(stream, words, out, capacity, written);
    }
    if (level == 1 && !attributesInForce()) {
        if (capacity < 1) return kv::fail(1);
        if (const int32_t st = agstol2d(stream, words, out + 1, capacity - 1, &got)) return st;
        if (got == 0) return finish(0, 0, written);
        int32_t code = samePoint(out + 1, out + 1 + got - 2, 2) ? 10008 : 10006;
        // For a stream starting with 10014 the code depends on option 26 alone, whether or not the
        // ends meet.
        if (first == 10014) code = opt(26) != 0 ? 10014 : 10008;
        out[0] = header(code, got);
        return finish(0, int64_t{got} + 1, written);
    }
    if (const int32_t st = agOutlineToElements2d(stream, words, out, capacity, &got)) return st;
    if (got == 0) return finish(0, 0, written);
    return agAdjust(out, got, out, capacity, written);
}
