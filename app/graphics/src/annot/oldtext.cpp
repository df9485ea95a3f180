// Old-format texts (42, 10042): one line placed by an origin, a baseline and
// an up direction, drawn as glyph polylines in a text group.
#include <cmath>
#include <cstring>
#include <vector>

#include "annot.h"
#include "graphics/boxes.h"
#include "graphics/text.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"

namespace kv::annot {
namespace {

constexpr char kDefaultFace[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック

// The pen start of the text by reference point (rows 1-9) and direction
// (columns 0-3), as multiples of: Wt, ux H, uy H, ux Ht, uy Ht, q, c.
struct PenStart {
    double wt, uxH, uyH, uxHt, uyHt, q, c;
};
// x = a.wt Wt + a.uxH ux H + a.uxHt ux Ht + a.q q + a.c c; y likewise with uy.
constexpr PenStart kPen[9][4] = {
    {{0, -1, -1, 0, 0, 0, 0}, {1, -1, -1, 0, 0, 0, 0}, {0, 0, 0, -1, -1, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},
    {{0, -0.5, -0.5, 0, 0, 0, 0}, {1, -0.5, -0.5, 0, 0, 0, 0}, {0, 0, 0, -0.5, -0.5, 0, 0}, {0, 0, 0, 0.5, 0.5, 0, 0}},
    {{0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 1, 0, 0}},
    {{-0.5, -1, -1, 0, 0, 0, 0}, {0.5, -1, -1, 0, 0, 0, 0}, {0, 0, 0, -1, -1, -1, 0}, {0, 0, 0, 0, 0, -1, 0}},
    {{-0.5, -0.5, -0.5, 0, 0, 0, 0}, {0.5, -0.5, -0.5, 0, 0, 0, 0}, {0, 0, 0, -0.5, -0.5, -1, 0}, {0, 0, 0, 0.5, 0.5, -1, 0}},
    {{-0.5, 0, 0, 0, 0, 0, 0}, {0.5, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, -1, 0}, {0, 0, 0, 1, 1, -1, 0}},
    {{-1, -1, -1, 0, 0, 0, 0}, {0, -1, -1, 0, 0, 0, 0}, {0, 0, 0, -1, -1, 0, -1}, {0, 0, 0, 0, 0, 0, -1}},
    {{-1, -0.5, -0.5, 0, 0, 0, 0}, {0, -0.5, -0.5, 0, 0, 0, 0}, {0, 0, 0, -0.5, -0.5, 0, -1}, {0, 0, 0, 0.5, 0.5, 0, -1}},
    {{-1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, -1}, {0, 0, 0, 1, 1, 0, -1}},
};

// Byte offsets count from the start of the element, header included; memcpy allows the two 32-bit
// values packed in each double to be read.
int32_t intAt(const double* e, int32_t byte) {
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(e) + byte, 4);
    return v;
}
float floatAt(const double* e, int32_t byte) {
    float v;
    std::memcpy(&v, reinterpret_cast<const char*>(e) + byte, 4);
    return v;
}

// Handles both forms, d = 3 for code 42 and d = 2 for 10042. *written stays 0 unless the call
// completes with output, though out may already hold points when a later glyph fails.
int32_t oldText(const double* e, int32_t words, double* out, int32_t room, int32_t* written, int32_t d) {
    *written = 0;
    if (!e || words < 1) return 5;
    const int32_t code = kv::db::headerCode16(e);
    if (code != (d == 3 ? 42 : 10042)) return 5;
    // The usable length is the smaller of the words given and the header's count plus one, never
    // below 0, so a header claiming too much cannot lead reads past the input.
    const int32_t end =
        std::min<int64_t>(words, static_cast<int64_t>(kv::db::headerCount(e)) + 1) > 0
            ? static_cast<int32_t>(std::min<int64_t>(words, static_cast<int64_t>(kv::db::headerCount(e)) + 1))
            : 0;
    // One header word and three vectors of d doubles come first: 8 * (1 + 9) = 80 or 8 * (1 + 6) =
    // 56.
    const int32_t base = d == 3 ? 80 : 56;  // byte of the font kind
    const int32_t textByte = base + 32;
    if (end * 8 < textByte) return 5;
    double o[3] = {}, up[3] = {}, bl[3] = {};
    for (int k = 0; k < d; ++k) o[k] = e[1 + k], up[k] = e[1 + d + k], bl[k] = e[1 + 2 * d + k];
    const int32_t kind = intAt(e, base), dir = intAt(e, base + 4), ref = intAt(e, base + 8);
    double H = floatAt(e, base + 12), w = floatAt(e, base + 16);
    const double s = floatAt(e, base + 20);
    int32_t len = intAt(e, base + 28);
    if (H == 0) H = 1000;
    if (w == 0) w = 1000;
    if (len < 0) len = 0;
    if (len > 256) len = 256;
    // Tested after len is limited to 0-256, so the sum cannot overflow.
    if (textByte + len > end * 8) return 5;
    const char* text = reinterpret_cast<const char*>(e) + textByte;
    // Characters and whether any is double-byte.
    int32_t N = 0;
    bool D = false;
    for (int32_t i = 0; i < len;) {
        // A lead byte in the last position has no partner and counts as a single character. The
        // drawing loop must split the text by the same test.
        const bool dbl = m_aaachk(text + i) == 3 && i + 1 < len;
        D = D || dbl;
        ++N;
        i += dbl ? 2 : 1;
    }
    // Wt goes by bytes and Ht by characters, both without a gap after the last. Four single-byte
    // characters with w = 10 and s = 2 give (5 + 2) * 4 - 2 = 26.
    const double Wt = (w / 2 + s) * len - s, Ht = (H + s) * N - s;
    const double c = D ? w : w / 2, q = c / 2;
    // The frame: X along the baseline, the up direction in the XY plane.
    double X[3] = {}, Y[3] = {};
    const double bn = std::sqrt(bl[0] * bl[0] + bl[1] * bl[1] + bl[2] * bl[2]);
    if (bn == 0) return 0;
    for (int k = 0; k < 3; ++k) X[k] = bl[k] / bn;
    // Splits up into ux along the baseline and uy across it, so up = ux X + uy Y. Neither is
    // normalised: a slanted up shears the glyphs and a longer one stretches them.
    const double ux = up[0] * X[0] + up[1] * X[1] + up[2] * X[2];
    for (int k = 0; k < 3; ++k) Y[k] = up[k] - ux * X[k];
    const double yn = std::sqrt(Y[0] * Y[0] + Y[1] * Y[1] + Y[2] * Y[2]);
    // An up direction parallel to the baseline spans no plane; like a zero baseline, it succeeds
    // with nothing written.
    if (yn <= 1e-10) return 0;
    for (int k = 0; k < 3; ++k) Y[k] /= yn;
    const double uy = yn;
    const int32_t opt16 = intOpt(16), opt12 = intOpt(12);
    auto world = [&](double x, double y, double* p) {
        for (int k = 0; k < d; ++k) p[k] = o[k] + x * X[k] + y * Y[k];
    };
    if (opt16 > 0) {
        if (end > room) return 1;
        // In this mode the element passes through undrawn. memmove allows out to overlap the
        // input.
        std::memmove(out, e, sizeof(double) * static_cast<size_t>(end));
        *written = end;
        if (opt12 > 0) {
            const bool vert = dir == 2 || dir == 3;
            const double Wp = vert ? c : Wt, Hp = vert ? Ht : H;
            // The 64-bit step keeps ref - 1 from overflowing. Reference 5 gives column 1 and row
            // 1, which shifts the box by half its width and half its height, centring it on the
            // origin.
            const int32_t col = ref >= 7 ? 2 : ref >= 4 ? 1 : 0, row = static_cast<int32_t>((int64_t{ref} - 1) % 3);
            const double sx = -(col == 0 ? 0 : col == 1 ? Wp / 2 : Wp);
            const double f = row == 0 ? -1 : row == 1 ? -0.5 : 0;
            // A parallelogram, since the top edge is displaced by the slant ux Hp.
            const double corners[8] = {0, 0, Wp, 0, Wp + ux * Hp, uy * Hp, ux * Hp, uy * Hp};
            for (int i = 0; i < 4; ++i) {
                double p[3] = {};
                world(corners[2 * i] + sx + f * ux * Hp, corners[2 * i + 1] + f * uy * Hp, p);
                if (d == 3) agBoxAddPoints3(p, 1); else agBox2Widen(p, 1);
            }
        }
        return 0;
    }
    // Leaves space for the group header and two vectors, which are filled in last, when the total
    // length is known.
    const int32_t head = d == 3 ? 7 : 5;
    if (room < head + 1) return 1;
    if (dir < 0 || dir > 3 || ref < 1 || ref > 9) return 2;
    const PenStart& a = kPen[ref - 1][dir];
    double px = a.wt * Wt + a.uxH * ux * H + a.uxHt * ux * Ht + a.q * q + a.c * c;
    double py = a.uyH * uy * H + a.uyHt * uy * Ht;
    // Glyphs rise from the pen, so running downwards the first must start one height lower to hang
    // from the starting point.
    if (dir == 3) px -= ux * H, py -= uy * H;
    agFontSelect(kind);
    if (kind == 1) {
        agTrueTypeFontSet(kDefaultFace, static_cast<int32_t>(sizeof kDefaultFace) - 1, 0, 0);
    }
    // Glyph coordinates are divided by this; 63 stands in when the font reports 0.
    const double em = agFontEmSize() != 0 ? agFontEmSize() : 63;
    const int32_t pointCode = (kind == 2 ? 6 : 8) + (d == 2 ? 10000 : 0);
    std::vector<double> glyph(5000);
    int32_t counts[50];
    int32_t at = head;
    for (int32_t i = 0, n = 0; i < len; ++n) {
        const bool dbl = m_aaachk(text + i) == 3 && i + 1 < len;
        const double cw = (dbl ? w : w / 2) + s;
        // Running backwards, the pen moves before the glyph is drawn, first by the bare character
        // width and then with spacing. In the example above, reference 1 starts at 26 and draws at
        // 21, 14, 7 and 0.
        if (dir == 1) px -= n == 0 ? (dbl ? w : w / 2) : cw;
        char ch[2] = {text[i], dbl ? text[i + 1] : char(0)};
        int32_t values = 0, contours = 0;
        if (const int32_t st = agGlyphContours(ch, glyph.data(), 5000, &values, counts, 50, &contours))
            return d == 3 ? 1 : 3000 + st;
        const double* g = glyph.data();
        for (int32_t k = 0; k < contours; ++k) {
            const int32_t m = counts[k];
            if (at + 1 + m * d > room) return 1;
            putHeader(out + at, pointCode, m * d);
            for (int32_t j = 0; j < m; ++j) {
                const double gx = g[2 * j] / em, gy = g[2 * j + 1] / em;
                // The term with ux shears each point in proportion to its height; width and height
                // scale separately.
                world(gx * w + ux * gy * H + px, uy * gy * H + py, out + at + 1 + d * j);
            }
            if (opt12 > 0) {
                if (d == 3) agBoxAddPoints3(out + at + 1, m); else agBox2Widen(out + at + 1, m);
            }
            at += 1 + m * d;
            g += 2 * m;
        }
        if (dir == 0) px += cw;
        else if (dir == 2) px += ux * (H + s), py += uy * (H + s);
        else if (dir == 3) px -= ux * (H + s), py -= uy * (H + s);
        i += dbl ? 2 : 1;
    }
    // A text without contours, such as an empty one, yields no group at all.
    if (at == head) return 0;
    putHeader(out, d == 3 ? 154 : 10154, at - 1);
    // The vectors go out as the element gave them, not as the normalised frame.
    std::memcpy(out + 1, up, sizeof(double) * d);
    std::memcpy(out + 1 + d, bl, sizeof(double) * d);
    *written = at;
    return 0;
}

}  // namespace
}  // namespace kv::annot

extern "C" {

KV_EXPORT int32_t agOldText3(const double* element, int32_t words, double* out, int32_t room, int32_t* written) {
    const int32_t s = kv::annot::oldText(element, words, out, room, written, 3);
    return s ? kv::fail(s) : 0;
}
// Another entry to the same 3D conversion, with identical results.
KV_EXPORT int32_t agTextTrueType(const double* element, int32_t words, double* out, int32_t room, int32_t* written) {
    return agOldText3(element, words, out, room, written);
}
KV_EXPORT int32_t agfmoj(const double* element, int32_t words, double* out, int32_t room, int32_t* written) {
    const int32_t s = kv::annot::oldText(element, words, out, room, written, 2);
    return s ? kv::fail(s) : 0;
}

}  // extern "C"
