// The simple text generator: glyphs placed by their own boxes at a fixed
// line pitch, dash-like characters turned upright in vertical writing.
#include <cmath>
#include <cstring>
#include <vector>

#include "annot.h"
#include "glyphs.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/text.h"
#include "graphics/textfont.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"

namespace kv::annot {
namespace {

// Lays out one text element glyph by glyph and writes it as outline records or as face records. An
// exported entry passes its dimension to entry, which decodes the element and calls simple. There
// a pen moves through text coordinates, each glyph is scaled, boxed and placed at the pen, and
// toWorld carries it into the element's frame. The whole extent is known only at the end, so the
// reference point shift is applied afterwards to coordinates already written, and the leading
// header goes in last.
bool turnsInColumn(const char* ch, int32_t cls) {
    if (cls != 3) return ch[0] == '-' || ch[0] == '=' || ch[0] == '|';
    const int code = (static_cast<unsigned char>(ch[0]) << 8) | static_cast<unsigned char>(ch[1]);
    return code == 0x8160 || code == 0x815B || code == 0x815C || code == 0x817C;
}

// Where a run of coordinates starts in out and how many points it has, so that the later shift and
// the box update touch coordinates and skip the headers between them.
struct Record {
    int32_t at, points;
};

int32_t simple(const TextElem& t, double* out, int32_t room, int32_t* written) {
    *written = 0;
    const int32_t d = t.dim, opt12 = intOpt(12), opt16 = intOpt(16), opt17 = intOpt(17), opt25 = intOpt(25);
    // With option 12 at 0 the element goes out unchanged and no glyph is read. Otherwise the
    // glyphs are still laid out, because the box is taken from their points.
    if (opt16 > 0 && opt12 == 0) {
        if (t.words > room) return 1;
        std::memmove(out, t.e, sizeof(double) * static_cast<size_t>(t.words));
        *written = t.words;
        return 0;
    }
    const int32_t head = opt16 == 0 ? (d == 3 ? 7 : 5) : 0;
    if (head > room) return 1;
    const int32_t kind = t.flags & 3;
    selectElementFont(t);
    std::vector<int32_t> area;
    const char* text = nullptr;
    int32_t length = 0;
    if (macroText(t, 100, 400, area, &text, &length) != 0) return 1;
    const double em = agFontEmSize() != 0 ? agFontEmSize() : 63;
    const double h = t.height, w = t.width, ah = std::fabs(h), aw = std::fabs(w), s = t.spacing;
    const double ang = t.rotation * M_PI / 180.0;
    // Rotation tilts only the width direction; the height direction stays upright. With w = 126,
    // em = 63 and no rotation, a glyph x of 10 lands at 20.
    const double wv[2] = {w / em * std::cos(ang), w / em * std::sin(ang)};
    const double hv[2] = {0, ah / em};
    const bool trueType = kind != 2;
    bool anyDouble = false;
    // A first pass over the text: whether it holds a class 3 character must be known before the
    // first glyph is placed, since that decides the sideways offset of the others in a column.
    for (int32_t i = 0; i < length;) {
        const int32_t c = t.wide() ? (i + 1 < length ? 3 : 0) : m_aaachk(text + i);
        if (c == 3 && !t.wide()) anyDouble = true;
        if (t.wide()) {
            char16_t u;
            std::memcpy(&u, text + i, i + 1 < length ? 2 : 1);
            if (m_aaachkW(&u) == 3) anyDouble = true;
        }
        i += t.wide() || c == 3 ? 2 : 1;
    }
    const bool asLines = kind == 2 || opt12 == 2 || opt17 == 1 || opt16 > 0;
    std::vector<double> glyph(5000), faces;
    std::vector<Record> records;
    int32_t counts[50];
    double x = 0, y = 0, cellMax = 0;
    // For dir 1 and dir 3 the pen steps back by cell plus spacing before a glyph is placed, so
    // starting at s cancels the first gap: with s = 2 and a cell of 10, x goes from 2 to -10 and
    // the glyph fills -10 to 0.
    if (t.dir == 1) x = s;
    if (t.dir == 3) y = s;
    double lastSpacing = s;
    int32_t at = head;
    for (int32_t i = 0; i < length;) {
        if (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n' && !t.wide()) {
            if (t.vertical())
                x -= 1.1 * aw, y = 0;
            else
                x = 0, y -= 1.1 * ah;
            i += 2;
            continue;
        }
        int32_t cls;
        if (t.wide()) {
            char16_t u = 0;
            if (i + 1 < length) std::memcpy(&u, text + i, 2);
            cls = u == 0x0D && i + 3 < length ? 0 : m_aaachkW(&u);
            if (u == 0x0D && i + 3 < length) {
                char16_t v;
                std::memcpy(&v, text + i + 2, 2);
                if (v == 0x0A) {
                    if (t.vertical())
                        x -= 1.1 * aw, y = 0;
                    else
                        x = 0, y -= 1.1 * ah;
                    i += 4;
                    continue;
                }
            }
        } else {
            cls = m_aaachk(text + i);
            if (cls == 3 && i + 1 >= length) cls = 1;
        }
        const int32_t bytes = t.wide() || cls == 3 ? 2 : 1;
        // The glyph reader takes a 16-bit unit or a lead byte with its trail
        // byte: a last byte of the text goes from a copy with a 0 after it.
        const char last[2] = {text[i], 0};
        const char* ch = i + 1 < length ? text + i : last;
        i += bytes;
        int32_t values = 0, contours = 0;
        if (fetchGlyph(t.wide(), ch, glyph.data(), 5000, &values, counts, 50, &contours) != 0) return 1;
        const int32_t n = values / 2;
        for (int32_t p = 0; p < n; ++p) {
            const double gx = glyph[2 * p], gy = glyph[2 * p + 1];
            double px = gx * wv[0] + gy * hv[0], py = gx * wv[1] + gy * hv[1];
            if (h < 0) py = -py;
            glyph[2 * p] = px, glyph[2 * p + 1] = py;
        }
        // One negative size mirrors the glyph and turns its contours the other way round, so their
        // points are reversed one contour at a time. Two negative sizes cancel: -5 * -10 is
        // positive and nothing is reversed.
        if (h * w < 0) {
            double* g = glyph.data();
            for (int32_t c = 0; c < contours; ++c) reversePointsOf(g, counts[c]), g += 2 * counts[c];
        }
        double bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
        auto boxOf = [&]() {
            if (n == 0) return;
            bx0 = bx1 = glyph[0], by0 = by1 = glyph[1];
            for (int32_t p = 1; p < n; ++p) {
                bx0 = std::fmin(bx0, glyph[2 * p]), bx1 = std::fmax(bx1, glyph[2 * p]);
                by0 = std::fmin(by0, glyph[2 * p + 1]), by1 = std::fmax(by1, glyph[2 * p + 1]);
            }
        };
        boxOf();
        if (t.vertical() && n > 0 && turnsInColumn(ch, cls)) {
            // A quarter turn about the middle of the glyph's box, counterclockwise for dir 2 and
            // clockwise otherwise. The box is taken again after it because width and height have
            // swapped.
            const double cx = (bx0 + bx1) / 2, cy = (by0 + by1) / 2, sg = t.dir == 2 ? 1 : -1;
            for (int32_t p = 0; p < n; ++p) {
                const double dx = glyph[2 * p] - cx, dy = glyph[2 * p + 1] - cy;
                glyph[2 * p] = cx - sg * dy, glyph[2 * p + 1] = cy + sg * dx;
            }
            boxOf();
        }
        // Height is measured from the baseline even when the glyph floats above it: by0 = 2 and
        // by1 = 10 give 10, by0 = -3 and by1 = 10 give 13.
        const double gw = bx1 - bx0, gh = by1 + (by0 < 0 ? -by0 : 0);
        const double sp = s == 0 ? gw / 1000 : s;
        lastSpacing = sp;
        double cw, ch_;
        if (cls == 3) {
            if (n == 0) {
                cw = opt25 ? aw : aw / 2, ch_ = opt25 ? ah : ah / 2;
            } else {
                cw = gw, ch_ = gh;
                if (trueType && opt25) cw = std::fmax(cw, aw), ch_ = std::fmax(ch_, ah);
            }
        } else if (n == 0) {
            cw = kind == 2 ? aw / 8 : aw / 2, ch_ = ah;
        } else if (trueType) {
            cw = aw / 2, ch_ = std::fmin(gh, ah);
            if (opt25) ch_ = ah;
        } else {
            cw = gw, ch_ = gh;
        }
        double mx, my;
        if (t.vertical()) {
            if (by0 > 0) by0 = 0;
            cellMax = std::fmax(cellMax, cw);
            if (t.dir == 3) y -= ch_ + sp;
            // In a column of a text with class 3 characters, a half-width cell is moved in by a
            // quarter: 0.25 + 0.5 + 0.25 fills the full width.
            mx = x + (anyDouble && cls != 3 ? 0.25 * aw : 0), my = y - by0;
            if (t.dir == 2) y += ch_ + sp;
        } else {
            if (trueType && opt25) bx0 = 0;
            cellMax = std::fmax(cellMax, ch_);
            if (t.dir == 1) x -= cw + sp;
            mx = x - bx0, my = y;
            if (t.dir != 1) x += cw + sp;
        }
        if (n == 0) continue;
        for (int32_t p = 0; p < n; ++p) glyph[2 * p] += mx, glyph[2 * p + 1] += my;
        if (asLines) {
            const double* g = glyph.data();
            const int32_t code = (kind == 2 ? 6 : 8) + (d == 2 ? 10000 : 0);
            for (int32_t c = 0; c < contours; ++c) {
                const int32_t m = counts[c];
                if (at + 1 + m * d > room) return 1;
                putHeader(out + at, code, m * d);
                toWorld(t, t.frame, g, m, out + at + 1);
                records.push_back({at + 1, m});
                at += 1 + m * d;
                g += 2 * m;
            }
        } else {
            if (faces.empty()) faces.resize(static_cast<size_t>(room));
            int32_t fw = 0;
            if (agsmoj(glyph.data(), counts, contours, faces.data(), room, &fw) != 0) return 1;
            for (int32_t f = 0; f < fw;) {
                const int32_t fn = kv::db::headerCount(faces.data() + f + 1) / 2;
                // Two header words and the points, and in 3D a closing vector from the frame: 4
                // points need 10 words in 2D and 17 in 3D. Each header counts what follows it,
                // hence need - 1 in the outer one.
                const int32_t need = d == 2 ? 2 * fn + 2 : 3 * fn + 5;
                if (at + need > room) return 1;
                putHeader(out + at, d == 2 ? 10026 : 25, d == 2 ? 2 * fn + 1 : 3 * fn + 4);
                putHeader(out + at + 1, d == 2 ? 10008 : 8, d * fn);
                toWorld(t, t.frame, faces.data() + f + 2, fn, out + at + 2);
                records.push_back({at + 2, fn});
                if (d == 3) std::memcpy(out + at + 2 + 3 * fn, t.frame + 9, 3 * sizeof(double));
                at += need;
                f += 2 + 2 * fn;
            }
        }
    }
    if (at == head) return 0;
    double W, H;
    if (t.vertical()) {
        H = std::fabs(y) - (t.dir == 2 ? lastSpacing : 0), W = cellMax;
    } else {
        // Text of dir 0 has one spacing too many after its last glyph: two cells of 10 with
        // spacing 2 leave x at 24, and W is 22.
        W = std::fabs(x) - (t.dir == 0 ? lastSpacing : 0), H = cellMax;
    }
    const int32_t ref = t.ref;
    double ox = 0, oy = 0;
    // ref picks a point of a 3 by 3 grid on the text box. For dir 0 with W = 20 and H = 10, ref 5
    // shifts by (-10, -5) and ref 1 by (0, -10).
    if (ref >= 4 && ref <= 6) ox = -W / 2;
    else if (ref >= 7 && ref <= 9 && t.dir != 1) ox = -W;
    else if (ref >= 1 && ref <= 3 && t.dir == 1) ox = -W;
    if ((ref == 1 || ref == 4 || ref == 7) && t.dir != 3) oy = -H;
    else if (ref == 2 || ref == 5 || ref == 8) oy = -H / 2;
    else if ((ref == 3 || ref == 6 || ref == 9) && t.dir == 3) oy = -H;
    if (ox != 0 || oy != 0) {
        const double* f = t.frame;
        double v[3];
        // The records are already in the element's frame, so the shift is first turned into a
        // vector along the frame's second and third vectors.
        for (int k = 0; k < d; ++k) v[k] = ox * f[d + k] + oy * f[2 * d + k];
        for (const Record& r : records)
            for (int32_t p = 0; p < r.points; ++p)
                for (int k = 0; k < d; ++k) out[r.at + d * p + k] += v[k];
    }
    // Boxes are widened only after the shift, when the coordinates are final.
    if (opt12 > 0)
        for (const Record& r : records) {
            if (d == 3) agBoxAddPoints3(out + r.at, r.points); else agBox2Widen(out + r.at, r.points);
        }
    if (opt16 > 0) {
        if (t.words > room) return 1;
        std::memmove(out, t.e, sizeof(double) * static_cast<size_t>(t.words));
        *written = t.words;
        return 0;
    }
    putHeader(out, d == 3 ? 154 : 10154, at - 1);
    std::memcpy(out + 1, t.frame + 2 * d, sizeof(double) * d);
    std::memcpy(out + 1 + d, t.frame + d, sizeof(double) * d);
    *written = at;
    return 0;
}

int32_t entry(const double* element, int32_t words, double* out, int32_t room, int32_t* written, int32_t dim) {
    *written = 0;
    TextElem t;
    if (textElement(element, t) != 0 || t.dim != dim || words < t.words) return kv::fail(5);
    if (t.textLength < 0) return 0;
    const int32_t s = simple(t, out, room, written);
    if (s) *written = 0;
    return s ? kv::fail(s) : 0;
}

}  // namespace
}  // namespace kv::annot

extern "C" {

KV_EXPORT int32_t agmojnTwin(const double* element, int32_t words, double* out, int32_t room, int32_t* written) {
    return kv::annot::entry(element, words, out, room, written, 3);
}
KV_EXPORT int32_t agfmjn(const double* element, int32_t words, double* out, int32_t room, int32_t* written) {
    return kv::annot::entry(element, words, out, room, written, 2);
}

// The box is the minimum corner then the maximum corner, with z = 0: points (1, 5) and (3, 2) give
// 1, 2, 0, 3, 5, 0. Those six values are also two 3D points in a row, which is how they can go to
// agBoxAddPoints3 as they stand. Without points the box is left untouched.
KV_EXPORT void agBoxOf2dPoints(const double* points, int32_t n, double* box, int32_t flag) {
    if (n <= 0) return;
    box[0] = box[3] = points[0];
    box[1] = box[4] = points[1];
    box[2] = box[5] = 0;
    for (int32_t i = 1; i < n; ++i) {
        box[0] = std::fmin(box[0], points[2 * i]), box[3] = std::fmax(box[3], points[2 * i]);
        box[1] = std::fmin(box[1], points[2 * i + 1]), box[4] = std::fmax(box[4], points[2 * i + 1]);
    }
    if (flag == 1) agBoxAddPoints3(box, 2);
}

}  // extern "C"
