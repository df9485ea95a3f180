// The hatch element entries: what a hatching becomes by the engine's state
// (its box only, the element kept with its outline as one polyline, its
// lines or tiles, or its region as a face), surface regions turned into
// plane faces hatched one by one (the 3D frame folded from face to face
// about the height direction), line members copied, and the hatching
// command's region check with the start point of a path.
//
// Invariants
//  - Every option an entry changes is put back on every path out; the
//    view-scale fallback of hatch mode is the one lasting change.
//  - Nothing is read outside the element: regions, curves and the data
//    after the region are checked against its count first.
#include <cmath>

#include "db/locate.h"
#include "db/transform.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "graphics/paths.h"
#include "graphics/shapes.h"
#include "hatchshare.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/vector.h"

namespace kv::solidgen {
namespace {

using kv::engine::KeepOption;

// Turns a hatch element into output in two stages. The exported functions pass through entry to
// hatch3, hatch2 or planeFace; a region that is already one plane face goes straight to planeFace,
// which picks box, kept element, hatching or face from the options and agHatchMode. Other regions
// are first split into plane faces, and each is wrapped in a copy of the element and sent through
// agshat or agshatTwin again. Codes of nested calls travel back in azerr. The path walk behind
// agsssp finds start points for the region check.
enum class Entry { Hatch3, Hatch2, User3, User2, Lattice2 };

bool twoD(Entry k) { return k == Entry::Hatch2 || k == Entry::User2 || k == Entry::Lattice2; }

// Keep mode: words 0-2, the outline as one polyline, the rest unchanged,
// counts fixed.
int32_t keep(const double* e, const HatchRegion& r, bool flat, double* out, int64_t room, int32_t* written)
{
    // The outline may change length, so the tail moves and both counts are made anew. A 40-word
    // element whose 13-word outline becomes 10 words has 24 words of tail, now starting at 13: 37
    // words in all, with 36 in the header.
    const int64_t n = int64_t{countOf(e)} + 1;
    if (room < 3) return 1;
    std::copy(e, e + 3, out);
    int32_t pw = 0;
    const int32_t cap = static_cast<int32_t>(std::min<int64_t>(room - 3, INT32_MAX));
    const int32_t st = flat ? agOutlineToPolyline2d(e + 3, r.outlineWords, out + 3, cap, &pw)
                            : agOutlineToPolyline(e + 3, r.outlineWords, out + 3, cap, &pw);
    if (st) return st;
    const int64_t after = 3 + int64_t{r.outlineWords}, rest = n - after;
    const int64_t at = 3 + int64_t{pw};
    if (at + rest > room) return 1;
    std::copy(e + after, e + n, out + at);
    out[0] = header(code32(e), static_cast<int32_t>(at + rest - 1));
    // A region of code 25 has its normal behind the outline. Those 3 words are copied with the
    // tail but still belong to the region's count.
    const bool normal = !flat && r.code == 25;
    kv::db::setHeaderCount(out + 2, pw + (normal ? 3 : 0));
    *written = static_cast<int32_t>(at + rest);
    return 0;
}

// Face mode: the region's outline as a face (26, 10026) or, in outline
// mode, the polyline alone.
int32_t face(const double* e, const HatchRegion& r, bool flat, double* out, int64_t room, int32_t* written)
{
    auto poly = [&](double* to, int64_t cap, int32_t* w) {
        const int32_t c = static_cast<int32_t>(std::min<int64_t>(cap, INT32_MAX));
        return flat ? agOutlineToPolyline2d(e + 3, r.outlineWords, to, c, w)
                    : agOutlineToPolyline(e + 3, r.outlineWords, to, c, w);
    };
    int32_t pw = 0;
    if (outlineMode() != 0) {
        if (const int32_t st = poly(out, room, &pw)) return st;
        *written = pw;
        return 0;
    }
    if (room < 1) return 1;
    if (const int32_t st = poly(out + 1, room - 1, &pw)) return st;
    out[0] = header(flat ? 10026 : 26, pw);
    *written = pw + 1;
    return 0;
}

// The entries' steps for a region taken as one plane face.
int32_t planeFace(Entry kind, const double* e, double* out, int32_t capacity, int32_t* written)
{
    const bool flat = twoD(kind);
    HatchRegion r;
    if (!readHatchRegion(e, flat ? 2 : 3, r)) return 5;
    // Box mode 2 stops here with nothing written; other nonzero modes go on to make the output
    // too.
    if (boxMode() != 0) {
        double box[6];
        kv::engine::setEmptyBox(box);
        const int32_t st = flat ? agBoxElements2(e + 2, r.count + 1, box, 1) : agBoxElements3(e + 2, r.count + 1, box, 1);
        if (st && !flat) return st;
        if (boxMode() == 2) return 0;
    }
    const bool user = kind == Entry::User3 || kind == Entry::User2 || kind == Entry::Lattice2;
    // The 3D kinds keep the element only with option 0 at 1, the 2D kinds with any nonzero value;
    // hatch mode 2 keeps it for all of them.
    const bool keepMode = (kind == Entry::Hatch3 || kind == Entry::User3 ? opt(0) == 1 : opt(0) != 0) ||
                          agHatchMode == 2;
    if (keepMode) return keep(e, r, flat, out, capacity, written);
    const int32_t code = code32(e) % 10000;
    // The user kinds are hatched whatever their code, the other two only for code 130 (10130 in
    // 2D, hence the remainder above). What is not hatched falls through to the plain face.
    if (agHatchMode == 1 && (user || code == 130)) {
        if (kind == Entry::Lattice2) return agdhatu2s(e, out, capacity, written);
        if (user) {
            int32_t cell = 0;
            if (const int32_t st = agdhatu(e, out, capacity, written, &cell)) return st;
            return cell != 0 ? 1 : 0;
        }
        // Set once and not put back, so the first call to find it zero decides: after a 2D hatch
        // it stays 0.01 for a later 3D one as well.
        if (real(111) == 0) real(111) = flat ? 0.01 : 1.0;
        kv::WorkLevel level("agshat");
        WorkArray build;
        if (build.takeRaw(size_t(std::max(capacity, 1)))) return 10;
        int32_t bw = 0;
        if (const int32_t st = keep(e, r, flat, build.data(), capacity, &bw)) return st;
        return ajdhat(build.data(), out, capacity, written) == 0 ? 0 : azerr;
    }
    return face(e, r, flat, out, capacity, written);
}

// The element rebuilt around one region (words, header included) and
// handed to the entry.
int32_t hatchWithRegion(Entry kind, const double* e, const double* region, int32_t regionWords, int64_t restAt,
                        WorkArray& build, double* out, int64_t room, int32_t* written)
{
    const int64_t n = int64_t{countOf(e)} + 1;
    const int64_t rest = n - restAt;
    // Two leading words, the new region, then the element's tail from restAt. A region of 17 words
    // and a tail of 20 make 39, and the header counts 38.
    if (build.takeRaw(size_t(2 + regionWords + rest))) return 10;
    double* b = build.data();
    b[1] = e[1];
    std::copy(region, region + regionWords, b + 2);
    std::copy(e + restAt, e + n, b + 2 + regionWords);
    b[0] = header(code32(e), static_cast<int32_t>(1 + regionWords + rest));
    const int32_t cap = static_cast<int32_t>(std::min<int64_t>(room, INT32_MAX));
    const int32_t st = kind == Entry::Hatch3 ? agshat(b, out, cap, written) : agshatTwin(b, out, cap, written);
    return st ? azerr : 0;
}

// A surface given a height (104): its faces, each hatched with the frame
// turned about the height direction by the turn of the face's normal.
int32_t heightSurface(const double* e, const HatchRegion& r, double* out, int32_t capacity, int32_t* written)
{
    const int32_t count = r.count;
    const double* region = e + 2;
    const int64_t regionWords = int64_t{countOf(region + 1)} + 1;
    // The region is a curve with its own header, then a direction of 3 words and a length, hence
    // the 4 words asked for behind the curve.
    if (regionWords < 1 || regionWords + 4 > count) return 5;
    const int32_t cw = static_cast<int32_t>(regionWords);
    const double* height = region + 1 + cw;
    const int64_t n = int64_t{countOf(e)} + 1;
    if (r.frameAt + 6 > n) return 5;
    int32_t ew = 0;
    {
        // The options are forced for the expansion only. The closing brace puts them back before
        // the faces are hatched, because agshat chooses its output by the caller's option 0. out
        // serves as scratch room here, so the faces are copied away before hatches overwrite it.
        KeepOption o1(1, 1), o6(6, 0), o10(10, 0), o22(22, 0), o0(0, 0), o17(17, 0);
        if (agExpand(region, count + 1, out, capacity, &ew)) return azerr ? azerr : 2;
    }
    kv::WorkLevel level("agshat");
    WorkArray faces, build;
    if (faces.takeRaw(size_t(std::max(ew, 1)))) return 10;
    std::copy(out, out + ew, faces.data());
    double origin[3], xdir[3], last[3] = {0, 0, 0};
    std::copy(e + r.frameAt, e + r.frameAt + 3, origin);
    std::copy(e + r.frameAt + 3, e + r.frameAt + 6, xdir);
    bool first = true;
    int64_t at = 0;
    const double* f = faces.data();
    for (int64_t p = 0; p < ew;) {
        const int32_t c = code32(f + p), k = countOf(f + p);
        // Only the header is stepped over, so the faces inside these elements are visited next.
        if (c == 38 || c == 35) {
            ++p;
            continue;
        }
        if (c != 25 || k < 4 || p + k + 1 > ew) return 2;
        const double* fc = f + p;
        // The normal is the last 3 words of the face: with k = 16 they are words 14 to 16.
        const double* normal = fc + k - 2;
        if (first) {
            std::copy(normal, normal + 3, last);
            first = false;
        } else {
            double angle = 0;
            const int32_t saved = azerr;
            // The frame is turned about an axis along the height through this face's first point,
            // by the angle between the last normal and this one. origin and xdir are changed in
            // place, so the turns add up from face to face. If no angle can be found, frame and
            // last normal stay as they are, the next turn is measured from that older normal, and
            // azerr is restored because this is no error.
            if (m_a6vag3v(last, normal, height, &angle) == 0) {
                const double* p0 = fc + 2;
                const double axis[6] = {p0[0], p0[1], p0[2], p0[0] + height[0], p0[1] + height[1], p0[2] + height[2]};
                double m[12];
                m_a6bgrm(axis, angle, m);
                m_a6bm33(origin, 1, m, origin);
                m_a6bm3v(xdir, 1, m, xdir);
                std::copy(normal, normal + 3, last);
            }
            azerr = saved;
        }
        // The face as the region, this face's frame, then the rest after the element's frame.
        const int64_t rest = n - (r.frameAt + 6);
        // Two words, the face with its header, 6 words of frame and the tail: k = 16 and a tail of
        // 10 give 35 words and a count of 34.
        if (build.takeRaw(size_t(2 + k + 1 + 6 + rest))) return 10;
        double* b = build.data();
        b[1] = e[1];
        std::copy(fc, fc + k + 1, b + 2);
        int64_t q = 3 + k;
        std::copy(origin, origin + 3, b + q);
        std::copy(xdir, xdir + 3, b + q + 3);
        q += 6;
        std::copy(e + r.frameAt + 6, e + n, b + q);
        q += rest;
        b[0] = header(code32(e), static_cast<int32_t>(q - 1));
        int32_t w = 0;
        if (agshat(b, out + at, static_cast<int32_t>(capacity - at), &w)) return azerr;
        at += w;
        p += k + 1;
    }
    *written = static_cast<int32_t>(at);
    return 0;
}

// A region rebuilt as a surface given a height over curve (words) along
// the vector v, then hatched.
int32_t asHeightSurface(const double* e, const HatchRegion& r, const double* curve, int32_t words, const double* v,
                        double* out, int32_t capacity, int32_t* written)
{
    const double len = std::sqrt(dot3(v, v));
    // Written as a negated comparison so that a NaN length is refused along with one that is too
    // short; infinity needs the second test.
    if (!(len > lengthTolerance()) || !std::isfinite(len)) return 2;
    const int64_t n = int64_t{countOf(e)} + 1;
    const int64_t rest = n - r.frameAt;
    kv::WorkLevel level("agshat");
    WorkArray build;
    if (build.takeRaw(size_t(3 + words + 4 + rest))) return 10;
    double* b = build.data();
    b[1] = e[1];
    // The layout that heightSurface reads: a vector (0, 0, 5) is stored as direction (0, 0, 1) and
    // length 5. The nested agshat call then takes the 104 branch.
    b[2] = header(104, words + 4);
    std::copy(curve, curve + words, b + 3);
    int64_t q = 3 + words;
    for (int i = 0; i < 3; ++i) b[q++] = v[i] / len;
    b[q++] = len;
    std::copy(e + r.frameAt, e + n, b + q);
    q += rest;
    b[0] = header(code32(e), static_cast<int32_t>(q - 1));
    return agshat(b, out, capacity, written) ? azerr : 0;
}

int32_t hatch3(const double* e, double* out, int32_t capacity, int32_t* written)
{
    // Lives until the function returns, so option 2 is put back on each path below.
    KeepOption keep2(2);
    HatchRegion r;
    if (!readHatchRegion(e, 3, r)) return 5;
    switch (r.code) {
    case 25:
    case 26: return planeFace(Entry::Hatch3, e, out, capacity, written);
    case 104: return heightSurface(e, r, out, capacity, written);
    case 27: {
        const double* c1 = e + 3;
        const int32_t l = r.outlineWords;
        // The header of the second curve is read only once it is known to lie inside the region;
        // the second test then covers the whole curve.
        if (int64_t{l} + 1 > r.count) return 2;
        const double* c2 = c1 + l;
        if (int64_t{countOf(c2)} + 1 != l || 2 * int64_t{l} > r.count) return 2;
        double s1[3], s2[3], v[3];
        // Only a second curve that is the first one moved can be hatched. The first is shifted by
        // the difference of the start points and compared: starts (0, 0, 0) and (0, 0, 30) give a
        // height of 30. azerr is restored because these calls are only a trial, and differ begins
        // at 1 so that a comparison that sets nothing counts as unequal.
        const int32_t saved = azerr;
        if (agrdGetS(c1, l, s1, nullptr) || agrdGetS(c2, l, s2, nullptr)) {
            azerr = saved;
            return 2;
        }
        sub3(s2, s1, v);
        std::vector<double> moved(static_cast<size_t>(l));
        a7Translate(v, c1, l, moved.data());
        int32_t differ = 1;
        a7StreamEqual(moved.data(), c2, l, &differ);
        azerr = saved;
        if (differ) return 2;
        return asHeightSurface(e, r, c1, l, v, out, capacity, written);
    }
    case 28:
    case 36: {
        const int32_t pw = r.outlineWords;
        if (int64_t{pw} + 1 > r.count) return 2;
        const double* path = e + 3 + pw;
        // A count of 6 is a path of two points, one straight segment. Longer paths cannot be
        // described by a direction and a length, so they answer 2.
        if (countOf(path) != 6 || int64_t{pw} + 7 > r.count) return 2;
        double v[3];
        sub3(path + 4, path + 1, v);
        return asHeightSurface(e, r, e + 3, pw, v, out, capacity, written);
    }
    default: return 2;
    }
}

int32_t hatch2(const double* e, double* out, int32_t capacity, int32_t* written)
{
    HatchRegion r;
    if (!readHatchRegion(e, 2, r)) return 5;
    switch (r.code) {
    case 10026: return planeFace(Entry::Hatch2, e, out, capacity, written);
    case 10027:
    case 10028:
    case 10029:
    case 10035:
    case 10036:
    case 10038:
    case 10048:
    case 10105:
    case 10107: break;
    default: return 2;
    }
    int32_t fw = 0;
    {
        KeepOption o1(1, 1), o6(6, 0), o0(0, 0), o17(17, 0), o10(10, 0);
        if (agGenerators().agpln2(e + 2, r.count + 1, out, capacity, &fw)) return azerr ? azerr : 2;
    }
    kv::WorkLevel level("agshat");
    WorkArray faces, build;
    if (faces.takeRaw(size_t(std::max(fw, 1)))) return 10;
    std::copy(out, out + fw, faces.data());
    const double* f = faces.data();
    int64_t at = 0;
    for (int64_t p = 0; p < fw;) {
        const int32_t c = code32(f + p), k = countOf(f + p);
        if (c == 10038 || c == 10035) {
            ++p;
            continue;
        }
        if (c != 10026 || k < 1 || p + k + 1 > fw) return 2;
        int32_t w = 0;
        // No frame is folded here: each face gets the element's own data from frameAt on. The
        // nesting ends after one step, because a 10026 region goes straight to planeFace.
        if (const int32_t st = hatchWithRegion(Entry::Hatch2, e, f + p, k + 1, r.frameAt, build, out + at,
                                               capacity - at, &w))
            return st;
        at += w;
        p += k + 1;
    }
    *written = static_cast<int32_t>(at);
    return 0;
}

// Gives body a local count, so a null written is allowed and a failure reports 0 words whatever
// body had stored.
template <class F>
int32_t entry(const double* e, double* out, int32_t capacity, int32_t* written, F body)
{
    int32_t w = 0;
    const int32_t s = e && out ? body(e, out, capacity, &w) : 5;
    if (written) *written = s ? 0 : w;
    return s ? kv::fail(s) : 0;
}

// ---- the region check ----

// The start point of one element, or its class's way on.
enum : uint8_t { kNone, kFirst, kLine, kBezier, kContainer, kAttribute, kColumn1, kColumn2, kColumn3, kOutline, kText };

constexpr std::array<uint8_t, 180> makeClasses()
{
    // Codes not named below stay kNone, which startPoint answers with 5.
    std::array<uint8_t, 180> t{};
    for (int c : {2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 124}) t[c] = kFirst;
    t[4] = kLine;
    t[16] = t[17] = kBezier;
    for (int c : {20, 21, 22, 23, 25, 26}) t[c] = kContainer;
    for (int c = 70; c <= 100; ++c) t[c] = kAttribute;
    t[137] = t[138] = kAttribute;
    t[117] = t[118] = kColumn1;
    t[119] = kColumn2;
    t[121] = t[122] = kColumn3;
    for (int c = 162; c <= 179; ++c) t[c] = kOutline;
    t[47] = kText;
    return t;
}

// Walks the stream to the first element that has a start point. Each header is checked against
// words before its payload is read, and the code against 1 to 179 before it indexes the table. A
// stream with no such element, an empty one included, gives 3.
int32_t startPoint(const double* in, int32_t words, double* start)
{
    WorkArray work;
    for (int64_t p = 0; p < words;) {
        const int32_t c = code32(in + p);
        if (c < 1 || c > 179) return 5;
        const int32_t k = countOf(in + p);
        if (k < 0 || p + k + 1 > words) return 5;
        const double* w = in + p;  // w[i]: payload word i
        auto need = [&](int32_t last) { return k >= last; };
        switch (agssspClassTable[size_t(c)]) {
        case kFirst:
            if (!need(3)) return 5;
            std::copy(w + 1, w + 4, start);
            return 0;
        case kLine:
            if (!need(6)) return 5;
            // If the routine finds no point, the line's first point is used and the code it left
            // is cleared.
            if (m_a6bmdp(3, w + 1, 2000000.0, start) != 0) std::copy(w + 1, w + 4, start);
            azerr = 0;
            return 0;
        case kBezier:
            if (!need(5)) return 5;
            std::copy(w + 3, w + 6, start);
            return 0;
        // A container is entered by stepping over its header alone; an attribute is skipped with
        // its payload.
        case kContainer: ++p; continue;
        case kAttribute: p += k + 1; continue;
        case kColumn1:
        case kColumn2:
        case kColumn3: {
            const int32_t cls = agssspClassTable[size_t(c)];
            if (!need(cls == kColumn3 ? 18 : 16)) return 5;
            double x, y;
            // x and y are offsets in the element's own frame, origin at w[1] and axes at w[4] and
            // w[7]. With w[13] = 4, w[14] = 6 and w[15] = w[16] = 10 the start is (8, 7); code 118
            // goes down another half of w[14], to (8, 4).
            if (cls == kColumn1) {
                x = w[15] - w[13] / 2;
                y = w[16] - w[14] / 2;
                if (c == 118) y -= w[14] / 2;
            } else if (cls == kColumn2) {
                x = w[14] + w[13];
                y = w[15];
            } else {
                x = w[17] - w[13] / 2;
                y = w[18] - w[14] / 2;
                if (c == 121) y -= w[14] / 2;
            }
            for (int i = 0; i < 3; ++i) start[i] = w[1 + i] + x * w[4 + i] + y * w[7 + i];
            return 0;
        }
        case kOutline:
        case kText: {
            const bool text = agssspClassTable[size_t(c)] == kText;
            if (work.takeRaw(70000)) return 1;
            int32_t got = 0;
            // Answer 1 asks for more room: the array begins at 70000 doubles and grows by 50000
            // until the conversion fits or kStackDoubles would be passed. Other nonzero answers
            // end the search.
            for (;;) {
                int32_t width = 3;
                const int32_t room = static_cast<int32_t>(work.size());
                const int32_t st = text ? agGenerators().agmojn(w, work.data(), room, &got)
                                        : agstol0(w + 1, static_cast<int32_t>(words - p - 1), &width, work.data(),
                                                  room, &got);
                if (st == 0) break;
                if (st != 1) return st;
                if (work.size() + 50000 > size_t(kStackDoubles) || work.grow(50000)) return 1;
            }
            if (text) {
                // The text result begins with a header, so its first point is at 1 and needs 4
                // words; the outline result is bare points.
                if (got < 4) return 2;
                std::copy(work.data() + 1, work.data() + 4, start);
            } else {
                if (got < 3) return 2;
                std::copy(work.data(), work.data() + 3, start);
            }
            return 0;
        }
        default: return 5;
        }
    }
    return 3;
}

// Tests beforehand what hatch3 demands of regions 27, 28 and 36: a second curve that is the first
// one moved, or a path of one segment. 0 lets the region pass, 1 refuses it and 10 means no room.
// Other codes pass unexamined, as do elements too short to hold a region.
int32_t regionCheck(const double* e)
{
    const int64_t n = int64_t{countOf(e)} + 1;
    if (n < 4) return 0;
    const int32_t code = code32(e + 2), count = countOf(e + 2);
    if (count < 1 || 3 + int64_t{count} > n) return 1;
    switch (code) {
    case 27: {
        const int64_t words = int64_t{countOf(e + 3)} + 1;
        if (words < 1 || 2 * words > count) return 1;
        const int32_t l = static_cast<int32_t>(words);
        if (int64_t{countOf(e + 3 + l)} + 1 != l) return 1;
        double s1[3], s2[3], v[3];
        if (agsssp(e + 3, l, s1) || agsssp(e + 3 + l, l, s2)) return 1;
        kv::WorkLevel level("agshat");
        WorkArray moved;
        if (moved.takeRaw(size_t(l))) return 10;
        sub3(s2, s1, v);
        a7Translate(v, e + 3, l, moved.data());
        int32_t differ = 1;
        a7StreamEqual(moved.data(), e + 3 + l, l, &differ);
        return differ ? 1 : 0;
    }
    case 28:
    case 36: {
        const int64_t pw = int64_t{countOf(e + 3)} + 1;
        if (pw < 1 || pw >= count) return 1;
        return countOf(e + 3 + pw) == 6 ? 0 : 1;
    }
    default: return 0;
    }
}

}  // namespace
}  // namespace kv::solidgen

using namespace kv::solidgen;

// A constexpr function fills the table, so it is ready before any start-up code that calls agsssp.
const std::array<uint8_t, 180> agssspClassTable = makeClasses();

KV_BEGIN_C

KV_EXPORT int32_t agshat(const double* element, double* out, int32_t capacity, int32_t* written)
{
    return entry(element, out, capacity, written, hatch3);
}

KV_EXPORT int32_t agshatTwin(const double* element, double* out, int32_t capacity, int32_t* written)
{
    return entry(element, out, capacity, written, hatch2);
}

KV_EXPORT int32_t agshatUser(const double* element, double* out, int32_t capacity, int32_t* written)
{
    return entry(element, out, capacity, written, [](const double* e, double* o, int32_t c, int32_t* w) {
        // Option 8 is 1 only while planeFace runs; both options return to their former values
        // afterwards.
        KeepOption keep2(2), keep8(8, 1);
        return planeFace(Entry::User3, e, o, c, w);
    });
}

KV_EXPORT int32_t agshatUser2d(const double* element, double* out, int32_t capacity, int32_t* written)
{
    return entry(element, out, capacity, written, [](const double* e, double* o, int32_t c, int32_t* w) {
        return planeFace(Entry::User2, e, o, c, w);
    });
}

KV_EXPORT int32_t agshatUser2s2d(const double* element, double* out, int32_t capacity, int32_t* written)
{
    return entry(element, out, capacity, written, [](const double* e, double* o, int32_t c, int32_t* w) {
        return planeFace(Entry::Lattice2, e, o, c, w);
    });
}

// The ranges must not overlap with out inside the source, as std::copy runs forward. Too little
// room writes nothing and fails with 1 rather than cutting the element short.
KV_EXPORT int32_t agCopyElement(const double* element, int32_t words, double* out, int32_t capacity,
                                int32_t* written)
{
    if (written) *written = 0;
    if (!element || !out || words < 0) return kv::fail(5);
    if (words > capacity) return kv::fail(1);
    std::copy(element, element + words, out);
    if (written) *written = words;
    return 0;
}

KV_EXPORT int32_t agshatTwin2(const double* element)
{
    if (!element) return 0;
    const int32_t saved = azerr;
    const int32_t s = regionCheck(element);
    // The check answers through its return value, so codes left by its trial calls are wiped from
    // azerr; only the lack of room, 10, is left there.
    azerr = s == 10 ? 10 : saved;
    return s;
}

KV_EXPORT int32_t agsssp(const double* path, int32_t words, double* start)
{
    if (!path || !start) return kv::fail(5);
    kv::WorkLevel level("agsssp");
    const int32_t s = startPoint(path, words, start);
    return s ? kv::fail(s) : 0;
}

KV_EXPORT void agStartHatchGenerators(void)
{
    // Starts from the table now in force, so entries set by other start-up code survive when the
    // whole table is installed again.
    AgGenerators g = agGenerators();
    KV_BIND(g, agshat, agshat);
    KV_BIND(g, agshatTwin, agshatTwin);
    KV_BIND(g, agUserHatch3, agshatUser);
    KV_BIND(g, agUserHatch2, agshatUser2d);
    KV_BIND(g, agHatchRegion2, agshatUser2s2d);
    KV_BIND(g, agLineMember, agCopyElement);
    KV_BIND(g, agdhatu2s, agdhatu2s);
    KV_BIND(g, agWorkPlaneGrid, agWorkPlaneGrid);
    KV_BIND(g, agWorkPlaneGrid2d, agWorkPlaneGrid2d);
    agSetGenerators(&g);
}

KV_END_C
