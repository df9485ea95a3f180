// Captioned colour grids: coloured boxes with captions, column by column,
// framed by grid lines; the key to the colours of a drawing.
#include <cmath>
#include <cstring>
#include <vector>

#include "annot.h"
#include "graphics/agoptions.h"
#include "graphics/annotation.h"
#include "graphics/boxes.h"
#include "graphics/text.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"

namespace kv::annot {
namespace {

// Draws a colour key from one element: rows of filled boxes with captions, arranged in columns and
// enclosed by grid lines. readGrid checks the packed element and fills a Grid with pointers into
// it, so the element must outlive the Grid. draw then lays out columns from the measured captions,
// writes the boxes, lets agmojn expand each caption, and finishes with the lines. aghan_g produces
// a reduced drawing of outer boxes and lines, which aghan can use to update the extents before, or
// instead of, the full drawing.
struct Grid {
    const double* e;
    const double* frame;  // G, X, Y, Z
    const double* attr;   // the attribute record (header and words)
    int32_t attrWords;
    float a, b, c, d, e_;
    int32_t n, m;
    std::vector<const double*> boxes;  // per box: its first word
    float cw = 0, s = 0;
};

// The element packs two 4-byte values into each 8-byte word; half picks the lower (0) or upper (1)
// one, and a larger half runs on into the next word. Copying the bytes avoids reading a double
// through another type.
float floatAt(const double* w, int half) {
    float f;
    std::memcpy(&f, reinterpret_cast<const char*>(w) + 4 * half, 4);
    return f;
}
int32_t intAt(const double* w, int half) {
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(w) + 4 * half, 4);
    return v;
}

// Expects a header word, 12 words of frame, the attribute record, 4 words of sizes and counts,
// then m boxes of varying length. Each length is tested before the words it covers are read, and
// the sums are 64-bit so that a huge stored count cannot wrap past the test.
int32_t readGrid(const double* e, Grid& g) {
    if (!e || kv::db::headerCode16(e) != 187) return 5;
    const int64_t words = int64_t{kv::db::headerCount(e)} + 1;
    if (words < 14) return 5;
    g.e = e;
    g.frame = e + 1;
    g.attr = e + 13;
    const int32_t a = intAt(g.attr, 1);
    // At least two words must follow the attribute header, because the character width and spacing
    // are read from the second of them.
    if (a < 2 || 13 + 1 + int64_t{a} + 4 > words) return 5;
    g.attrWords = a + 1;
    g.cw = floatAt(g.attr + 2, 0);
    g.s = floatAt(g.attr + 2, 1);
    const double* p = g.attr + g.attrWords;
    // As draw uses them, a and b are the box width and height, c the gap between box and caption,
    // d the gap after the caption column, and e_ the gap between rows.
    g.a = floatAt(p, 0), g.b = floatAt(p, 1), g.c = floatAt(p + 1, 0), g.d = floatAt(p + 1, 1), g.e_ = floatAt(p + 2, 0);
    g.n = intAt(p + 3, 0), g.m = intAt(p + 3, 1);
    // Every box takes at least two words, so a count above the element's length is refused before
    // the loop.
    if (g.m < 0 || g.n < 0 || g.m > words) return 5;
    int64_t at = (p + 4) - e;
    for (int32_t i = 0; i < g.m; ++i) {
        if (at + 2 > words) return 5;
        const int64_t t = intAt(e + at + 1, 1);
        if (t < 0 || at + 2 + (t + 7) / 8 > words) return 5;
        g.boxes.push_back(e + at);
        // A box is two words, with the colour and the caption's byte count t, plus the caption
        // rounded up to whole words: t = 5 takes 3 words, t = 0 takes 2.
        at += 2 + (t + 7) / 8;
    }
    return 0;
}

// Double-byte characters count as a full character width and others as half, with spacing only
// between characters. With cw = 4 and s = 1, "AB" is 2 + 2 + 1 = 5 wide. A lead byte at the very
// end has no partner and counts as a single character.
double captionWidth(const Grid& g, const double* box) {
    const int32_t t = intAt(box + 1, 1);
    const char* text = reinterpret_cast<const char*>(box + 2);
    double w = 0;
    int32_t chars = 0;
    for (int32_t i = 0; i < t;) {
        const bool dbl = m_aaachk(text + i) == 3 && i + 1 < t;
        w += dbl ? g.cw : g.cw / 2;
        ++chars;
        i += dbl ? 2 : 1;
    }
    return chars > 1 ? w + g.s * (chars - 1) : w;
}

// out may be the same array as base, as when draw moves the column origin, because each coordinate
// depends only on its own old value.
void point(const double* base, double f1, const double* v1, double f2, const double* v2, double* out) {
    for (int k = 0; k < 3; ++k) out[k] = base[k] + f1 * v1[k] + f2 * v2[k];
}

int32_t draw(const Grid& g, double* out, int32_t room, int32_t* written, bool reduced) {
    *written = 0;
    if (g.n <= 0) return 0;
    // Columns needed for m boxes at n per column, rounded up: 7 boxes at 3 per column make 3
    // columns, the last holding one. n is positive here because of the test above.
    const int32_t K = static_cast<int32_t>((int64_t{g.m} + g.n - 1) / g.n);
    const double *G = g.frame, *X = g.frame + 3, *Y = g.frame + 6, *Z = g.frame + 9;
    std::vector<double> widths(static_cast<size_t>(K) + 1, 0.0);
    for (int32_t k = 0; k < K; ++k) {
        double widest = 0;
        for (int32_t r = 0; r < g.n && k * g.n + r < g.m; ++r) widest = std::fmax(widest, captionWidth(g, g.boxes[k * g.n + r]));
        // The widest caption sets the width of its whole column, so all widths must be known
        // before any line is drawn.
        widths[k] = g.a + g.c + g.d + widest;
    }
    const double pitch = g.b + g.e_;
    int32_t o = 0;
    double O[3] = {G[0], G[1], G[2]};
    std::vector<double> text;
    for (int32_t k = 0; k < K; ++k) {
        for (int32_t r = 0; r < g.n && k * g.n + r < g.m; ++r) {
            const double* box = g.boxes[k * g.n + r];
            double P[4][3];
            // Corners run top left, bottom left, bottom right, top right, seen with X to the right
            // and Y up; rows go down from the column origin O.
            point(O, -r * pitch, Y, 0, X, P[0]);
            point(P[0], -g.b, Y, 0, X, P[1]);
            point(P[1], g.a, X, 0, Y, P[2]);
            point(P[0], g.a, X, 0, Y, P[3]);
            // Reduced, only boxes at the outer corners of the layout and the very last box are
            // kept. The frame lines still use every column's width.
            const bool drawn = !reduced || ((k == 0 || k == K - 1) && (r == 0 || r == g.n - 1 || k * g.n + r == g.m - 1));
            if (!reduced) {
                // 3 words of colour, 17 for the filled box and 3 for the closing colour record
                // make 23. The caption checks its own room inside agmojn.
                if (o + 23 > room) return 1;
                putHeader(out + o, 74, 2);
                float rgb[3] = {floatAt(box, 0), floatAt(box, 1), floatAt(box + 1, 0)};
                putPair(out + o + 1, 0, 0);
                std::memcpy(reinterpret_cast<char*>(out + o + 1) + 4, &rgb[0], 4);
                std::memcpy(out + o + 2, &rgb[1], 8);
                o += 3;
                putHeader(out + o, 25, 16);
                putHeader(out + o + 1, 8, 12);
                for (int i = 0; i < 4; ++i) std::memcpy(out + o + 2 + 3 * i, P[i], 3 * sizeof(double));
                std::memcpy(out + o + 14, Z, 3 * sizeof(double));
                o += 17;
                putHeader(out + o, 74, 2);
                out[o + 1] = 0, out[o + 2] = 0;
                o += 3;
            } else if (drawn) {
                if (o + 13 > room) return 1;
                putHeader(out + o, 8, 12);
                for (int i = 0; i < 4; ++i) std::memcpy(out + o + 1 + 3 * i, P[i], 3 * sizeof(double));
                o += 13;
            }
            if (!drawn) continue;
            // The caption as a text element sized for its text and font name.
            const int32_t t = intAt(box + 1, 1);
            const int32_t tw = (t + 7) / 8;
            // assign clears the buffer on every pass, so the bytes after a short caption are zero
            // and not left over from a longer one.
            text.assign(static_cast<size_t>(1 + g.attrWords + 12 + 1 + tw), 0.0);
            putHeader(text.data(), 47, static_cast<int32_t>(text.size()) - 1);
            std::memcpy(text.data() + 1, g.attr, sizeof(double) * static_cast<size_t>(g.attrWords));
            double* f = text.data() + 1 + g.attrWords;
            point(P[2], g.c, X, 0, Y, f);
            // Copies nine doubles in one go because Y and Z directly follow X in the frame.
            std::memcpy(f + 3, X, 9 * sizeof(double));
            putPair(f + 12, 0, t);
            std::memcpy(f + 13, box + 2, static_cast<size_t>(t));
            int32_t w = 0;
            if (agmojn(text.data(), out + o, room - o, &w) != 0) return 2;
            o += w;
        }
        point(O, widths[k], X, 0, Y, O);
    }
    double W = 0;
    for (int32_t k = 0; k < K; ++k) W += widths[k];
    double S[3];
    // The grid starts half a gap up and to the left, which puts each line midway between boxes:
    // with e_ = 2 and d = 4 that is 1 up and 2 left of G.
    point(G, g.e_ / 2, Y, -g.d / 2, X, S);
    const int64_t hl = reduced ? (g.n > 0 ? 2 : 1) : int64_t{g.n} + 1;
    const int64_t vl = reduced ? (K > 0 ? 2 : 1) : int64_t{K} + 1;
    // A line takes 7 words. With 3 rows and 3 columns there are 4 + 4 lines, so 3 + 56 = 59 words
    // are needed. This count must match what the two loops below write, as they test nothing
    // themselves.
    if (o + (reduced ? 0 : 3) + 7 * (hl + vl) > room) return 1;
    if (!reduced) {
        putHeader(out + o, 74, 2);
        out[o + 1] = 0, out[o + 2] = 0;
        o += 3;
    }
    // Reduced, only the first and the last line: the rows between are not
    // walked (their count comes from the element).
    for (int64_t r = 0; r <= g.n; r = reduced && r == 0 ? g.n : r + 1) {
        putHeader(out + o, 5, 6);
        point(S, -r * pitch, Y, 0, X, out + o + 1);
        point(out + o + 1, W, X, 0, Y, out + o + 4);
        o += 7;
    }
    double along = 0;
    for (int32_t k = 0; k <= K; ++k) {
        if (!reduced || k == 0 || k == K) {
            putHeader(out + o, 5, 6);
            point(S, along, X, 0, Y, out + o + 1);
            point(out + o + 1, -g.n * pitch, Y, 0, X, out + o + 4);
            o += 7;
        }
        // Widths are added even for lines that are skipped, so that the last line lands at the
        // full width.
        if (k < K) along += widths[k];
    }
    *written = o;
    return 0;
}

}  // namespace
}  // namespace kv::annot

using namespace kv::annot;

extern "C" {

KV_EXPORT int32_t aghan_g(const double* element, double* out, int32_t room, int32_t* written) {
    *written = 0;
    Grid g;
    if (readGrid(element, g) != 0) return kv::fail(5);
    const int32_t s = draw(g, out, room, written, true);
    return s ? kv::fail(s) : 0;
}

KV_EXPORT int32_t aghan(const double* element, double* out, int32_t room, int32_t* written) {
    *written = 0;
    Grid g;
    if (readGrid(element, g) != 0) return kv::fail(5);
    int32_t opt12 = intOpt(12);
    if (opt12 != 0) {
        int32_t w = 0;
        // out serves as scratch space here, and the length goes to a local so that *written stays
        // 0 if the function ends early.
        if (const int32_t s = aghan_g(element, out, room, &w)) return kv::fail(s);
        double box[6];
        // Works on a copy, so the call is not handed the running box itself.
        std::memcpy(box, AgRunningBox, sizeof box);
        agBoxElements3(out, w, box, 1);
        // With 2 only the extents were wanted; any other non-zero value goes on and overwrites the
        // reduced drawing.
        if (opt12 == 2) return 0;
    }
    const int32_t s = draw(g, out, room, written, false);
    if (s) *written = 0;
    return s ? kv::fail(s) : 0;
}

}  // extern "C"
