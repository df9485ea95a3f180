// Glyph contours: strokes of the stroke-font store and TrueType outlines
// flattened to points, and their fit into the character cell.
//
// Invariants
//  - Outlines are read record by record with every size checked against the
//    bytes the font layer returned; a record longer than the 50-point
//    control polygon is flattened in pieces of at most 16 segments.
//  - A glyph a TrueType font lacks is blank (status 0, no values); one the
//    stroke font lacks is the stroke font's missing-glyph box, or blank in a
//    font without one. An outline larger than the usual buffer is fetched
//    whole, not dropped.
#include <cmath>
#include <cstring>
#include <vector>

#include "annot.h"
#include "glyphs.h"
#include "graphics/text.h"
#include "graphics/textfont.h"
#include "hlwaz/codepage.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "hlwcn/vecfont.h"
#include "kvui/font.h"

// Turns one character into contours of x, y points, then fits those points to a text element.
// agGlyphContours and agGlyphContoursW choose by fontKind: 2 reads a stroke record through
// agStrokeGlyph, any other kind fetches an outline that walkOutline feeds to a ContourWriter,
// which flattens curves with cubicTan or quadraticTan. glyphFit then scales and turns the result
// in place, using the same per-contour counts. Both fetching paths read agTextFontState, so the
// font must be set up first, and agCurveSteps sets how finely curves are cut. Sizes called room,
// cap or values count doubles, two to a point, while counts holds points.
int32_t agCurveSteps = 5;

namespace kv::annot {

namespace {
// The least buffer handed to the font layer, in bytes; a larger outline gets a buffer of its own
// size.
constexpr int32_t kOutlineBytes = 13000;
// Longest stroke record accepted, in 8-byte words including the header word of each stroke.
constexpr int32_t kStrokeWords = 1000;
// The font's slot of the glyph drawn for a character it lacks: code 0.
constexpr char kMissingGlyph[] = "";

// Bytes are joined low byte first, so the outline can be read at any offset without regard to
// alignment.
uint16_t u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
// Takes the whole part of a 16.16 fixed number from its upper two bytes and drops the fraction,
// which rounds downwards: the bytes 00 80 FF FF hold -0.5 and give -1.
double fixedInt(const unsigned char* p) { return static_cast<int16_t>(u16(p + 2)); }
}  // namespace

// Asks the font layer twice, first for the size and then for the bytes. Status 0 with an empty
// buffer means there is nothing to draw, so callers need no separate test for a blank; 6 is the
// only failure.
int32_t fetchOutline(bool wide, const char* ch, std::vector<unsigned char>& buffer, bool* noConversion)
{
    buffer.clear();
    const kvui::HDC dc = agTextFontState.fontDc;
    if (!dc) return 6;
    const auto* b = reinterpret_cast<const unsigned char*>(ch);
    kvui::MAT2 identity{};
    identity.eM11.value = 1;
    identity.eM22.value = 1;
    kvui::GLYPHMETRICS gm;
    unsigned code;
    // A wide unit is stored low byte first, but a double-byte narrow character has its lead byte
    // first and must go into the high byte: 0x81 0x5B becomes 0x815B.
    if (wide) code = b[0] | (b[1] << 8);
    else code = m_aaachk(ch) == 3 ? (b[0] << 8) | b[1] : b[0];
    (void)noConversion;
    auto get = [&](kvui::DWORD size, void* out) {
        return wide ? kvui::GetGlyphOutlineW(dc, code, kvui::GGO_BEZIER, &gm, size, out, &identity)
                    : kvui::GetGlyphOutlineA(dc, code, kvui::GGO_BEZIER, &gm, size, out, &identity);
    };
    const kvui::DWORD need = get(0, nullptr);
    // A zero size is what a blank such as a space gives. The cap of 16 MiB keeps a nonsensical
    // size from turning into a huge allocation.
    if (need == static_cast<kvui::DWORD>(kvui::GDI_ERROR) || need == 0 || need > (1u << 24)) return 0;
    buffer.resize(need < static_cast<kvui::DWORD>(kOutlineBytes) ? kOutlineBytes : need);
    const kvui::DWORD got = get(static_cast<kvui::DWORD>(buffer.size()), buffer.data());
    if (got == static_cast<kvui::DWORD>(kvui::GDI_ERROR) || got == 0 || got > buffer.size()) {
        buffer.clear();
        return 0;
    }
    // Trimmed to the bytes really returned, because walkOutline takes the buffer's size as the end
    // of the data and would otherwise read the padding as contours.
    buffer.resize(got);
    return 0;
}

// Each contour is a 16-byte header, holding its total size and start point, followed by curve
// records of 4 bytes plus 8 for each point. A contour with one three-point record thus has size 16
// + 4 + 24 = 44. The visitor stops the walk by returning false, and since nothing is returned here
// it must keep the reason itself.
void walkOutline(const std::vector<unsigned char>& buf, OutlineVisitor& v)
{
    size_t pos = 0;
    const size_t size = buf.size();
    while (pos + 16 <= size) {
        const uint32_t cb = u32(&buf[pos]);
        // The size counts the header too, so anything under 16 is malformed and could leave the
        // walk on the same spot. Comparing with size - pos avoids a sum that might wrap.
        if (cb < 16 || cb > size - pos) return;
        if (!v.start(fixedInt(&buf[pos + 8]), fixedInt(&buf[pos + 12]))) return;
        size_t r = pos + 16;
        const size_t end = pos + cb;
        while (r + 4 <= end) {
            const uint16_t type = u16(&buf[r]);
            const uint16_t n = u16(&buf[r + 2]);
            // A record running past its contour ends only that contour: end() is still called with
            // the points gathered so far, and the walk goes on at the next header.
            if (r + 4 + 8 * static_cast<size_t>(n) > end) break;
            std::vector<double> p(2 * static_cast<size_t>(n));
            for (uint16_t i = 0; i < n; ++i) {
                p[2 * i] = fixedInt(&buf[r + 4 + 8 * i]);
                p[2 * i + 1] = fixedInt(&buf[r + 4 + 8 * i + 4]);
            }
            if (!v.record(type, p.data(), n)) return;
            r += 4 + 8 * static_cast<size_t>(n);
        }
        if (!v.end()) return;
        pos = end;
    }
}

int32_t fetchGlyph(bool wide, const char* ch, double* pts, int32_t cap, int32_t* values, int32_t* counts,
                   int32_t countCap, int32_t* contours)
{
    // Kept so that a glyph turned into a blank below leaves no trace in the global error value.
    const int32_t saved = azerr;
    const int32_t st = wide ? agGlyphContoursW(ch, pts, cap, values, counts, countCap, contours)
                            : agGlyphContours(ch, pts, cap, values, counts, countCap, contours);
    // A character the stroke store cannot give (not in it, or no store) is
    // left blank as TrueType leaves a missing glyph: failing the text would
    // make the display delete the figure that holds it.
    if (st == 5 && agTextFontState.fontKind == 2) {
        azerr = saved;
        return 0;
    }
    return st;
}

// Picks the characters that glyphFit gives a quarter turn in vertical text. Class 3 is compared as
// a double-byte code, lead byte first; any other class looks at one byte.
bool turnsUpright(const char* ch, int32_t cls)
{
    const auto* b = reinterpret_cast<const unsigned char*>(ch);
    if (cls == 3) {
        const int code = (b[0] << 8) | b[1];
        return code == 0x8181 || code == 0x8160 || code == 0x815B || code == 0x815C || code == 0x817C || code == 0x8151;
    }
    return b[0] == '-' || b[0] == '=' || b[0] == '|' || b[0] == '_';
}

// Works in place and in a fixed order: scale, restore the point order, quarter turn for vertical
// text, then free rotation. Turning after scaling matters, because unequal width and height
// factors applied to a turned glyph would skew it.
void glyphFit(const TextElem& t, const char* ch, int32_t cls, double* p, const int32_t* counts, int32_t contours,
              int32_t values)
{
    const double h = t.height, w = t.width;
    // The em size is a divisor, so 63 stands in when the font reports none.
    const double U = agFontEmSize() != 0 ? agFontEmSize() : 63;
    const double sx = w / U, sy = h / U;
    // A negative size mirrors the glyph, and the offset moves it back into the positive cell. With
    // w = -10 and U = 63 in class 3, x = 0 lands on 10 and x = 63 on 0. Other classes fill half
    // the width, so they shift by w / 2.
    const double ox = w < 0 ? (cls == 3 ? w : w / 2) : 0, oy = h < 0 ? h : 0;
    const int32_t n = values / 2;
    for (int32_t i = 0; i < n; ++i) {
        p[2 * i] = p[2 * i] * sx - ox;
        p[2 * i + 1] = p[2 * i + 1] * sy - oy;
    }
    // One mirrored axis reverses the direction in which contours run, so their points are reversed
    // to restore it. Two mirrored axes amount to a half turn, which keeps the direction.
    if ((h < 0) != (w < 0)) {
        int32_t at = 0;
        for (int32_t c = 0; c < contours; ++c) {
            const int32_t k = counts[c];
            // Counts that do not fit the number of points end the loop before anything outside the
            // array is swapped.
            if (k <= 0 || at + k > n) break;
            reversePoints(p + 2 * at, k);
            at += k;
        }
    }
    if (t.vertical() && turnsUpright(ch, cls)) {
        // A quarter turn about (cx, cy), counter-clockwise for direction 2 and clockwise
        // otherwise, with y upwards. For w = h = 10 in class 3 the centre is (5, 3), and with s =
        // 1 the point (9, 3) moves to (5, 7). Class 1 has its centre at a quarter of the width,
        // the middle of a half-width cell.
        const double s = t.dir == 2 ? 1 : -1;
        const double cx = cls == 1 ? std::fabs(w) / 4 : std::fabs(w) / 2, cy = 0.3 * std::fabs(h);
        for (int32_t i = 0; i < n; ++i) {
            const double x = p[2 * i], y = p[2 * i + 1];
            p[2 * i] = -s * (y - cy) + cx;
            p[2 * i + 1] = s * (x - cx) + cy;
        }
    }
    // Rotation is in degrees about the middle of the glyph's own bounding box, not of its cell, so
    // the glyph turns on the spot. The box is seeded from the first point, hence the test for n >
    // 0.
    if (t.rotation != 0 && n > 0) {
        const double a = static_cast<double>(t.rotation / 180.0f) * M_PI;
        double x0 = p[0], x1 = p[0], y0 = p[1], y1 = p[1];
        for (int32_t i = 1; i < n; ++i) {
            x0 = std::fmin(x0, p[2 * i]), x1 = std::fmax(x1, p[2 * i]);
            y0 = std::fmin(y0, p[2 * i + 1]), y1 = std::fmax(y1, p[2 * i + 1]);
        }
        const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, c = std::cos(a), s = std::sin(a);
        for (int32_t i = 0; i < n; ++i) {
            const double x = p[2 * i] - cx, y = p[2 * i + 1] - cy;
            p[2 * i] = cx + c * x - s * y;
            p[2 * i + 1] = cy + s * x + c * y;
        }
    }
}

void reversePoints(double* p, int32_t n)
{
    // Whole x, y pairs are swapped from both ends inwards; with an odd count the middle point
    // stays, and 0 or 1 points change nothing.
    for (int32_t i = 0, j = n - 1; i < j; ++i, --j) {
        std::swap(p[2 * i], p[2 * j]);
        std::swap(p[2 * i + 1], p[2 * j + 1]);
    }
}

// Flattens a chain of cubic Béziers that share end points, so n must be 3k + 1: 4 points give one
// segment, 7 give two. Each segment is sampled at agCurveSteps values of t including both ends,
// but a shared joint is written once, with the tangent of the segment that starts there. One
// segment at 5 steps gives t = 0, 0.25, 0.5, 0.75, 1, which is 5 points or 10 doubles. *written
// stays 0 on failure even if out was partly filled.
int32_t cubicTan(const double* cp, int32_t n, double* out, double* tan, int32_t room, int32_t* written)
{
    *written = 0;
    if (n < 1 || (n - 1) % 3 != 0) return 2;
    const int32_t k = n / 3, s = agCurveSteps < 2 ? 2 : agCurveSteps;
    // Compared in 64 bits so a long chain cannot overflow. The test counts every joint twice and
    // so asks for slightly more than is written: two segments at 5 steps need 20 doubles of room
    // and write 18.
    if (2LL * k * s > room) return 1;
    const double d = 1.0 / (s - 1);
    int32_t w = 0;
    auto put = [&](double x, double y, double tx, double ty) {
        if (w + 2 > room) return false;
        out[w] = x, out[w + 1] = y;
        if (tan) tan[w] = tx, tan[w + 1] = ty;
        w += 2;
        return true;
    };
    // Declared outside the loop because the closing point takes its tangent from the last
    // segment's coefficients. With a single control point they stay zero.
    double a3[2] = {}, a2[2] = {}, a1[2] = {};
    for (int32_t g = 0; g < k; ++g) {
        const double* P = cp + 6 * g;
        for (int c = 0; c < 2; ++c) {
            // Each segment is rewritten as a3 t³ + a2 t² + a1 t + P0, so a sample costs three
            // multiplications per coordinate and its tangent comes from the derivative of the same
            // coefficients.
            a3[c] = -P[c] + 3 * P[2 + c] - 3 * P[4 + c] + P[6 + c];
            a2[c] = 3 * P[c] - 6 * P[2 + c] + 3 * P[4 + c];
            a1[c] = -3 * P[c] + 3 * P[2 + c];
        }
        if (!put(P[0], P[1], a1[0], a1[1])) return 1;
        for (double t = d; t < 1; t += d) {
            double q[2], v[2];
            for (int c = 0; c < 2; ++c) {
                q[c] = ((a3[c] * t + a2[c]) * t + a1[c]) * t + P[c];
                v[c] = (3 * a3[c] * t + 2 * a2[c]) * t + a1[c];
            }
            if (!put(q[0], q[1], v[0], v[1])) return 1;
        }
    }
    const double* E = cp + 6 * k;
    // The end is copied from the control polygon rather than computed, so it is exact and contours
    // join without a gap.
    if (!put(E[0], E[1], 3 * a3[0] + 2 * a2[0] + a1[0], 3 * a3[1] + 2 * a2[1] + a1[1])) return 1;
    *written = w;
    return 0;
}

// Flattens a quadratic spline in which only the first and last points lie on the curve; between
// neighbouring inner points the curve passes through their midpoint. Points A, B, C, D give two
// segments, A to (B+C)/2 with control B, and from there to D with control C. The control array is
// overwritten along the way.
int32_t quadraticTan(double* cp, int32_t n, double* out, double* tan, int32_t room, int32_t* written)
{
    *written = 0;
    if (n < 3) return 2;
    const int32_t s = agCurveSteps < 2 ? 2 : agCurveSteps;
    const double d = 1.0 / (s - 1);
    int32_t w = 0;
    double a2[2] = {}, a1[2] = {};
    for (int32_t i = 0; i + 2 < n; ++i) {
        if (w + 2 * s > room) return 1;
        double* Q0 = cp + 2 * i;
        const double* Q1 = cp + 2 * (i + 1);
        const double* Q2 = cp + 2 * (i + 2);
        // Overwriting the previous control point with the joint is possible only because its
        // segment is already done. The joint must equal the E computed for that segment, so both
        // use the same two points.
        if (i > 0) Q0[0] = (Q0[0] + Q1[0]) / 2, Q0[1] = (Q0[1] + Q1[1]) / 2;
        double E[2];
        if (i + 2 == n - 1) E[0] = Q2[0], E[1] = Q2[1];
        else E[0] = (Q1[0] + Q2[0]) / 2, E[1] = (Q1[1] + Q2[1]) / 2;
        for (int c = 0; c < 2; ++c) {
            a2[c] = Q0[c] - 2 * Q1[c] + E[c];
            a1[c] = 2 * (Q1[c] - Q0[c]);
        }
        out[w] = Q0[0], out[w + 1] = Q0[1];
        if (tan) tan[w] = a1[0], tan[w + 1] = a1[1];
        w += 2;
        for (double t = d; t < 1; t += d) {
            if (w + 2 > room) return 1;
            out[w] = (a2[0] * t + a1[0]) * t + Q0[0];
            out[w + 1] = (a2[1] * t + a1[1]) * t + Q0[1];
            if (tan) tan[w] = 2 * a2[0] * t + a1[0], tan[w + 1] = 2 * a2[1] * t + a1[1];
            w += 2;
        }
    }
    if (w + 2 > room) return 1;
    out[w] = cp[2 * (n - 1)], out[w + 1] = cp[2 * (n - 1) + 1];
    if (tan) tan[w] = 2 * a2[0] + a1[0], tan[w + 1] = 2 * a2[1] + a1[1];
    w += 2;
    *written = w;
    return 0;
}

namespace {

// Contours of an outline into the caller's buffer.
struct ContourWriter : OutlineVisitor {
    double* pts;
    int32_t cap, *counts, countCap;
    int32_t values = 0, contours = 0, status = 0, first = 0;
    bool start(double x, double y) override
    {
        if (contours >= countCap) return fail(4);
        if (values + 2 > cap) return fail(5);
        // Remembers where the contour begins so that end() can derive its point count. Room for
        // that count was checked on entry, which is why end() writes it unchecked.
        first = values;
        pts[values++] = x, pts[values++] = y;
        return true;
    }
    bool fail(int32_t s)
    {
        status = s;
        return false;
    }
    bool record(uint16_t type, const double* p, int32_t n) override
    {
        if (type == kvui::TT_PRIM_LINE) {
            if (values + 2 * n > cap) return fail(5);
            std::memcpy(pts + values, p, sizeof(double) * 2 * n);
            values += 2 * n;
            return true;
        }
        // Pieces of at most 16 segments, each with the point before it.
        const int32_t per = type == kvui::TT_PRIM_CSPLINE ? 48 : 49;
        for (int32_t at = 0; at < n; at += per) {
            const int32_t m = n - at < per ? n - at : per;
            double poly[100];
            poly[0] = pts[values - 2], poly[1] = pts[values - 1];
            std::memcpy(poly + 2, p + 2 * at, sizeof(double) * 2 * m);
            // The flatteners write their first point again, so the last stored point is dropped
            // and rewritten instead of appearing twice. A cubic record of 51 points runs as 48 and
            // 3, and at 5 steps ends with 17 × 4 + 1 = 69 points, start included.
            values -= 2;
            int32_t w = 0;
            const int32_t s = type == kvui::TT_PRIM_CSPLINE
                                  ? cubicTan(poly, m + 1, pts + values, nullptr, cap - values, &w)
                                  : quadraticTan(poly, m + 1, pts + values, nullptr, cap - values, &w);
            if (s) return fail(s);
            values += w;
        }
        return true;
    }
    bool end() override
    {
        counts[contours++] = (values - first) / 2;
        return true;
    }
};

}  // namespace

}  // namespace kv::annot

using namespace kv::annot;

extern "C" {

// Here and in the three entries below, room counts doubles, written may be null, and a failure
// reports 0 values written.
KV_EXPORT int32_t agCubicToPoints(const double* control, int32_t n, double* out, int32_t room, int32_t* written)
{
    int32_t w = 0;
    const int32_t s = cubicTan(control, n, out, nullptr, room, &w);
    if (written) *written = w;
    return s ? kv::fail(s) : 0;
}
// The control points are changed, so a caller needing them again must keep a copy: inner x values
// 2 and 6 leave 4 in place of the 2.
KV_EXPORT int32_t agQuadraticToPoints(double* control, int32_t n, double* out, int32_t room, int32_t* written)
{
    int32_t w = 0;
    const int32_t s = quadraticTan(control, n, out, nullptr, room, &w);
    if (written) *written = w;
    return s ? kv::fail(s) : 0;
}
KV_EXPORT int32_t agCubicToPointsTan(const double* control, int32_t n, double* out, double* tangents, int32_t room,
                                     int32_t* written)
{
    int32_t w = 0;
    const int32_t s = cubicTan(control, n, out, tangents, room, &w);
    if (written) *written = w;
    return s ? kv::fail(s) : 0;
}
KV_EXPORT int32_t agQuadraticToPointsTan(double* control, int32_t n, double* out, double* tangents, int32_t room,
                                         int32_t* written)
{
    int32_t w = 0;
    const int32_t s = quadraticTan(control, n, out, tangents, room, &w);
    if (written) *written = w;
    return s ? kv::fail(s) : 0;
}

// Copies the strokes of one character from the open stroke store, each stroke becoming one
// contour. *values and *contours are set only on success; the two contour functions below clear
// them beforehand.
KV_EXPORT int32_t agStrokeGlyph(const char* character, double* points, int32_t capacity, int32_t* values,
                                int32_t* counts, int32_t countCapacity, int32_t* contours)
{
    const TextFontState& f = agTextFontState;
    if (f.openMode != 2 || f.handle == 0) return kv::fail(5);
    std::vector<double> record(kStrokeWords);
    int32_t words = 0;
    if (m_bemget(character, record.data(), kStrokeWords, &words) != 0) return kv::fail(5);
    // A character the font lacks takes the font's missing-glyph box, a
    // half-width one in half the width; a font without the box leaves it blank.
    const bool missing = words == 0 && character[0] != '\0';
    if (missing && m_bemget(kMissingGlyph, record.data(), kStrokeWords, &words) != 0) return kv::fail(5);
    // The word count comes from the store and steers every index below, so it is checked against
    // the buffer first.
    if (words < 0 || words > kStrokeWords) return kv::fail(5);
    const double sx = missing && m_aaachk(character) != 3 ? 0.5 : 1;
    int32_t v = 0, c = 0;
    for (int32_t at = 0; at < words;) {
        int32_t n;
        // A stroke is a header word, whose upper four bytes hold the number of doubles that
        // follow, and then x, y pairs. In a 10-word record two strokes with n = 4 start at words 0
        // and 5 and give counts of 2 and 2.
        std::memcpy(&n, reinterpret_cast<const char*>(&record[at]) + 4, 4);
        if (n < 0 || n > words - at - 1) return kv::fail(5);
        if (n == 0) {  // a blank's stroke draws nothing
            ++at;
            continue;
        }
        if (c >= countCapacity) return kv::fail(4);
        if (v + n > capacity) return kv::fail(3);
        counts[c++] = n / 2;
        std::memcpy(points + v, &record[at + 1], sizeof(double) * n);
        for (int32_t i = 0; i + 1 < n; i += 2) points[v + i] *= sx;
        v += n;
        at += 1 + n;
    }
    *values = v;
    *contours = c;
    return 0;
}

// The TrueType outline of one character (wide: a UTF-16 unit) as contours.
static int32_t outlineContours(bool wide, const char* character, double* points, int32_t capacity, int32_t* values,
                               int32_t* counts, int32_t countCapacity, int32_t* contours)
{
    std::vector<unsigned char> outline;
    // A blank arrives as an empty outline with status 0; the walk then visits nothing and both
    // results are 0.
    if (const int32_t s = fetchOutline(wide, character, outline, nullptr)) return kv::fail(s);
    ContourWriter w;
    w.pts = points, w.cap = capacity, w.counts = counts, w.countCap = countCapacity;
    walkOutline(outline, w);
    if (w.status) return kv::fail(w.status);
    *values = w.values;
    *contours = w.contours;
    return 0;
}

KV_EXPORT int32_t agGlyphContours(const char* character, double* points, int32_t capacity, int32_t* values,
                                  int32_t* counts, int32_t countCapacity, int32_t* contours)
{
    *values = *contours = 0;
    if (agTextFontState.fontKind == 2) {
        const int32_t s = agStrokeGlyph(character, points, capacity, values, counts, countCapacity, contours);
        if (s) *values = *contours = 0;
        return s;
    }
    return outlineContours(false, character, points, capacity, values, counts, countCapacity, contours);
}

KV_EXPORT int32_t agGlyphContoursW(const char* unit, double* points, int32_t capacity, int32_t* values, int32_t* counts,
                                   int32_t countCapacity, int32_t* contours)
{
    *values = *contours = 0;
    if (agTextFontState.fontKind == 2) {
        // The conversion may fill two bytes at most, so the zeroed remainder always ends the
        // string.
        char sjis[4] = {};
        int32_t n = 0;
        // A unit that cannot be converted is drawn as a blank, not reported as an error.
        if (m_aaConvUTF16toSJIS(unit, 2, sjis, 2, &n) != 0 || n <= 0) return 0;
        // A unit without a Shift-JIS form comes back as '?': it is a character
        // the font lacks.
        const bool question = unit[0] == '?' && unit[1] == '\0';
        const char* key = n == 1 && sjis[0] == '?' && !question ? kMissingGlyph : sjis;
        const int32_t s = agStrokeGlyph(key, points, capacity, values, counts, countCapacity, contours);
        if (s) *values = *contours = 0;
        return s;
    }
    return outlineContours(true, unit, points, capacity, values, counts, countCapacity, contours);
}

KV_EXPORT void agGlyphFit(const double* element, const char* character, int32_t characterClass, double* points,
                          const int32_t* counts, int32_t contours, int32_t values)
{
    TextElem t;
    // If the element cannot be read, the points are left as they were and the caller gets no sign
    // of it.
    if (textElement(element, t) != 0) return;
    glyphFit(t, character, characterClass, points, counts, contours, values);
}

}  // extern "C"
