// Block transfers: PatBlt, BitBlt, StretchBlt (with the stretch modes), the
// transfers of DIBs onto a DC, TransparentBlt and AlphaBlend.
//
// Invariants
//  - Any of the 256 ternary raster operations is carried out bit for bit
//    from the truth table in bits 16-23 of the code (P = 0xF0, S = 0xCC,
//    D = 0xAA); the customary ones take a direct path.
//  - The source rectangle is read before anything is written, so a transfer
//    within one surface (scrolling) sees the picture as it was.
//  - Destination pixels whose source pixel lies outside the source are left
//    alone.
//  - Monochrome source onto colour: black pixels take the destination DC's
//    text colour, white ones its background colour. Colour source onto
//    monochrome: pixels of the source DC's background colour become white,
//    all others black.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi/blit_internal.h"

namespace kvui {
namespace {

// Each set bit k of the code contributes one minterm: bit 2 of k stands for P, bit 1 for S and bit
// 0 for D. Code 0xB8 has bits 3, 4, 5 and 7 set, which gives D where S is 1 and P where S is 0.
// The final mask clears the top byte, so a pixel computed here carries no alpha.
uint32_t rop3Generic(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    for (int k = 0; k < 8; ++k)
        if ((code >> k) & 1) r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
    return r & 0xFFFFFF;
}

// The truth table is independent of S when the entries with S = 1 (bits 2, 3, 6, 7) equal those
// with S = 0 (bits 0, 1, 4, 5); the shift lays one group over the other. 0xF0 gives 0x30 on both
// sides, so no source is needed, while 0xCC gives 0x33 against 0.
bool usesSource(uint8_t code) { return ((code >> 2) & 0x33) != (code & 0x33); }
// Same test for P, whose two halves are the high and low nibble: 0xCC has equal nibbles and
// ignores the brush, 0xF0 does not.
bool usesPattern(uint8_t code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }

// Column and row look-ups of a transfer: for each destination offset, the
// first source offset and how many source pixels it covers.
struct Axis {
    std::vector<int> first;
    std::vector<int> count;
};

// Offsets u0 <= u < u1 of a destination run of dstLen pixels.
Axis mapAxis(int dstLen, int srcLen, bool flip, bool combine, int u0, int u1) {
    Axis a;
    a.first.resize(static_cast<size_t>(u1 - u0));
    a.count.assign(static_cast<size_t>(u1 - u0), 1);
    for (int u = u0; u < u1; ++u) {
        // Mirroring reverses the destination offset before scaling, so a mirrored transfer uses
        // the same source runs in reverse order. The 64-bit type keeps v * srcLen from
        // overflowing.
        int64_t v = flip ? dstLen - 1 - u : u;
        size_t i = static_cast<size_t>(u - u0);
        if (combine && srcLen > dstLen) {
            // A run ends where the next one begins, so the runs cover the source with no gap or
            // overlap. Shrinking 10 pixels to 4 gives first offsets 0, 2, 5, 7 and counts 2, 3, 2,
            // 3.
            int64_t f = v * srcLen / dstLen, l = (v + 1) * srcLen / dstLen;
            a.first[i] = static_cast<int>(f);
            a.count[i] = static_cast<int>(std::max<int64_t>(1, l - f));
        } else {
            // The first source pixel of the run the destination pixel covers,
            // so that a shrunken picture does not shift against its origin.
            a.first[i] = static_cast<int>(v * srcLen / dstLen);
        }
    }
    return a;
}

}  // namespace

// The direct cases must agree with what rop3Generic would compute for the same code. Every result
// has its top byte cleared, which is why transfer handles SRCCOPY before calling this when alpha
// has to survive.
uint32_t rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
    switch (code) {
        case 0xCC: return s & 0xFFFFFF;
        case 0xEE: return (s | d) & 0xFFFFFF;
        case 0x88: return s & d & 0xFFFFFF;
        case 0x66: return (s ^ d) & 0xFFFFFF;
        case 0xF0: return p & 0xFFFFFF;
        case 0x55: return ~d & 0xFFFFFF;
        case 0x00: return 0;
        case 0xFF: return 0xFFFFFF;
        case 0x5A: return (p ^ d) & 0xFFFFFF;
        case 0x33: return ~s & 0xFFFFFF;
        case 0xAA: return d & 0xFFFFFF;
        default: return rop3Generic(code, p, s, d);
    }
}

// Describes the DC as something to read from, with bounds in the DC's device coordinates. Callers
// must test px.origin before using the result, because a source without pixels is returned as it
// stands.
BlitSource sourceOf(DeviceContext* dc) {
    BlitSource s;
    Target t = targetOf(dc);
    s.px = t.px;
    s.mono = t.mono;
    // This is the source DC's own background colour, the one that decides which pixels turn white
    // on a monochrome destination. The top byte is dropped because the comparisons use 24 bits.
    s.bkPixel = resolvePixel(dc, dc->st.bkColour) & 0xFFFFFF;
    // A source is read within its surface, not its clip.
    if (dc->memory) {
        if (dc->st.bitmap) s.bounds = RECT{0, 0, dc->st.bitmap->width, dc->st.bitmap->height};
        if (t.shadowOf) s.shadowOf = t.shadowOf;
    } else {
        if (!t.px.origin) return s;   // its window is gone
        // The visible part of the surface is found in surface coordinates and then moved by the
        // surface origin, so that callers can compare it directly with device coordinates of the
        // source DC.
        RECT sb = intersect(dc->surfaceBounds, RECT{0, 0, dc->surface->width, dc->surface->height});
        s.bounds = RECT{sb.left - dc->surfaceOrigin.x, sb.top - dc->surfaceOrigin.y, sb.right - dc->surfaceOrigin.x,
                        sb.bottom - dc->surfaceOrigin.y};
    }
    return s;
}

// Takes device coordinates and returns false only for a rectangle it refuses; a transfer that ends
// up touching no pixel still counts as success. Extents are normalised first, then clipped, and
// the work goes to one of three loops: plain rows, pattern only, or the general per-pixel one.
bool transfer(DeviceContext* dst, int x, int y, int w, int h, const BlitSource* src, int sx, int sy, int sw, int sh,
              const TransferOp& op) {
    if (w == 0 || h == 0) return true;
    bool flipX = false, flipY = false;
    // A negative extent runs leftwards from x: x = 50 with w = -10 becomes 40..49, mirrored. The
    // flags are toggled rather than set, so negative extents on both source and destination cancel
    // out.
    if (w < 0) {
        x += w;
        w = -w;
        flipX = !flipX;
    }
    if (h < 0) {
        y += h;
        h = -h;
        flipY = !flipY;
    }
    if (src) {
        if (sw == 0 || sh == 0) return false;
        if (sw < 0) {
            sx += sw;
            sw = -sw;
            flipX = !flipX;
        }
        if (sh < 0) {
            sy += sh;
            sh = -sh;
            flipY = !flipY;
        }
    }
    Target t = targetOf(dst);
    if (!t.ok()) return true;
    // Rectangles far beyond any surface are refused rather than overflowed.
    constexpr int64_t kFar = int64_t{1} << 29;
    if (std::llabs(int64_t{x}) > kFar || std::llabs(int64_t{y}) > kFar || w > kFar || h > kFar) return false;
    if (src && (std::llabs(int64_t{sx}) > kFar || std::llabs(int64_t{sy}) > kFar || sw > kFar || sh > kFar)) return false;
    RECT dr = intersect(RECT{x, y, x + w, y + h}, t.limit);
    if (isEmpty(dr)) return true;

    // Only bits 16-23 survive the cast, so flags in the top byte such as CAPTUREBLT do not
    // influence the operation.
    uint8_t code = static_cast<uint8_t>(op.rop >> 16);
    // Same-size transfers without mirroring or conversion: row by row.
    if (src && op.kind == TransferOp::Rop && w == sw && h == sh && !flipX && !flipY && src->mono == t.mono) {
        // The source bounds are moved into destination coordinates, so one intersection clips
        // against both sides. With bounds 0..100, sx = 20 and x = 50 the readable columns become
        // 30..130.
        RECT sb{src->bounds.left - sx + x, src->bounds.top - sy + y, src->bounds.right - sx + x,
                src->bounds.bottom - sy + y};
        RECT r = intersect(dr, sb);
        if (isEmpty(r)) return true;
        int du = sx - x, dv = sy - y;   // destination -> source
        // The pull has to come before the first row is read, and it takes source coordinates,
        // hence du and dv.
        if (src->shadowOf) src->shadowOf->pull(RECT{r.left + du, r.top + dv, r.right + du, r.bottom + dv});
        BrushPaint pat;
        if (usesPattern(code)) {
            pat = brushPaint(dst, dst->st.brush, R2_COPYPEN);
            pat.opaque = true;
            if (pat.none()) return true;
        }
        auto srcRow = [&](int py) { return src->px.row(py + dv - src->shift.y) + (r.left + du - src->shift.x); };
        // Rows go in the order that reads every source row before it is overwritten.
        bool descending = (t.px.row(r.top) + r.left > srcRow(r.top)) == (t.px.stride > 0);
        int n = r.right - r.left;
        // Row order alone does not help when source and destination overlap within one row, as in
        // horizontal scrolling. Copying the row out first keeps the source values intact while the
        // destination is written.
        std::vector<uint32_t> tmp(static_cast<size_t>(n));
        // Every path that writes brackets its writes with beginTouch and endTouch on the same
        // rectangle. Early returns must stay ahead of beginTouch, or the pair is left open.
        beginTouch(t, r);
        for (int k = 0; k < r.bottom - r.top; ++k) {
            int py = descending ? r.bottom - 1 - k : r.top + k;
            std::memcpy(tmp.data(), srcRow(py), static_cast<size_t>(n) * 4);
            uint32_t* d = t.px.row(py) + r.left;
            if (code == 0xCC) {
                std::memcpy(d, tmp.data(), static_cast<size_t>(n) * 4);   // SRCCOPY keeps alpha
                continue;
            }
            for (int i = 0; i < n; ++i) {
                uint32_t p = 0;
                if (!pat.none() && !brushPixel(pat, r.left + i, py, &p)) continue;
                d[i] = rop3(code, p, tmp[static_cast<size_t>(i)], d[i]);
            }
        }
        endTouch(t, r);
        return true;
    }
    // Only raster operations merge source pixels when shrinking. TransparentBlt and AlphaBlend
    // take the first pixel of each run, so the colour key is compared with real pixels and not
    // with mixtures of key and picture.
    bool combine = op.kind == TransferOp::Rop && (dst->st.stretchMode != COLORONCOLOR);
    Axis ax, ay;
    // Snapshot of the readable part of the source rectangle, already in the
    // destination's terms.
    std::vector<uint32_t> snap;
    RECT sr{};
    int snapW = 0;
    if (src) {
        ax = mapAxis(w, sw, flipX, combine, dr.left - x, dr.right - x);
        ay = mapAxis(h, sh, flipY, combine, dr.top - y, dr.bottom - y);
        // sr holds the readable part as offsets within the source rectangle, the same terms
        // mapAxis uses. With bounds 0..100, sx = 90 and sw = 20 it spans 0..10, and destination
        // pixels mapped to offsets 10..19 stay untouched.
        sr = intersect(RECT{0, 0, sw, sh}, RECT{src->bounds.left - sx, src->bounds.top - sy, src->bounds.right - sx,
                                                 src->bounds.bottom - sy});
        if (isEmpty(sr)) return true;
        if (src->shadowOf) src->shadowOf->pull(RECT{sr.left + sx, sr.top + sy, sr.right + sx, sr.bottom + sy});
        snapW = sr.right - sr.left;
        snap.assign(static_cast<size_t>(snapW) * static_cast<size_t>(sr.bottom - sr.top), 0);
        uint32_t fg = resolvePixel(dst, dst->st.textColour), bg = resolvePixel(dst, dst->st.bkColour);
        for (int v = sr.top; v < sr.bottom; ++v) {
            const uint32_t* row = src->px.row(v + sy - src->shift.y);
            for (int u = sr.left; u < sr.right; ++u) {
                uint32_t p = row[u + sx - src->shift.x];
                // Conversion happens before any merging, so a shrunken monochrome picture is
                // averaged in the DC's text and background colours. Alpha blending takes
                // monochrome pixels unconverted on a colour destination.
                if (src->mono && !t.mono && op.kind != TransferOp::Alpha) p = (p & 0xFFFFFF) ? bg : fg;
                else if (!src->mono && t.mono) p = (p & 0xFFFFFF) == src->bkPixel ? 0xFFFFFF : 0;
                snap[static_cast<size_t>(v - sr.top) * snapW + (u - sr.left)] = p;
            }
        }
    }
    auto present = [&](int u, int v) { return u >= sr.left && u < sr.right && v >= sr.top && v < sr.bottom; };
    // There is no range check here; call it only for offsets that present has accepted, otherwise
    // the index falls outside the snapshot.
    auto sample = [&](int u, int v) { return snap[static_cast<size_t>(v - sr.top) * snapW + (u - sr.left)]; };
    BrushPaint brush;
    if (op.kind == TransferOp::Rop && usesPattern(code)) {
        brush = brushPaint(dst, dst->st.brush, R2_COPYPEN);
        brush.opaque = true;
        if (brush.none()) return true;   // nothing to draw the pattern with
    }
    int mode = dst->st.stretchMode;
    if (!src && op.kind == TransferOp::Rop) {
        // Pattern and destination only: one period of the brush per row.
        beginTouch(t, dr);
        // A brush row repeats every period columns: 8 for a hatch, the pattern's width for a
        // bitmap brush, 1 otherwise. Brush pixels are thus looked up once per period and row
        // instead of once per destination pixel.
        int period = 1;
        if (!brush.none() && brush.brush->style == BS_HATCHED) period = 8;
        if (!brush.none() && brush.brush->style == BS_PATTERN) period = brush.brush->patWidth;
        std::vector<uint32_t> rowPat(static_cast<size_t>(period));
        // Starting with every column on lets operations without a pattern, such as DSTINVERT or
        // BLACKNESS, write all pixels; the brush loop is then skipped.
        std::vector<uint8_t> rowOn(static_cast<size_t>(period), 1);
        for (int py = dr.top; py < dr.bottom; ++py) {
            if (!brush.none())
                for (int k = 0; k < period; ++k) {
                    // Column k of the period is the one device x = dr.left + k falls on.
                    uint32_t c = 0;
                    rowOn[static_cast<size_t>(k)] = brushPixel(brush, dr.left + k, py, &c);
                    rowPat[static_cast<size_t>(k)] = c;
                }
            uint32_t* d = t.px.row(py);
            int k = 0;
            for (int px = dr.left; px < dr.right; ++px, k = (k + 1 == period ? 0 : k + 1)) {
                if (!rowOn[static_cast<size_t>(k)]) continue;
                // The zero source is harmless because PatBlt refuses any code whose result depends
                // on S.
                d[px] = rop3(code, rowPat[static_cast<size_t>(k)], 0, d[px]);
            }
        }
        endTouch(t, dr);
        return true;
    }
    beginTouch(t, dr);
    for (int py = dr.top; py < dr.bottom; ++py) {
        uint32_t* drow = t.px.row(py);
        for (int px = dr.left; px < dr.right; ++px) {
            uint32_t s = 0;
            if (src) {
                size_t ui = static_cast<size_t>(px - dr.left), vi = static_cast<size_t>(py - dr.top);
                int fu = ax.first[ui], fv = ay.first[vi];
                int cu = ax.count[ui], cv = ay.count[vi];
                // The first pixel of the run decides whether the destination pixel is drawn at
                // all. Later pixels of the run that lie outside the source are merely left out of
                // the merge.
                if (!present(fu, fv)) continue;
                s = sample(fu, fv);
                if (cu > 1 || cv > 1) {
                    uint32_t andv = 0xFFFFFFFF, orv = 0;
                    unsigned sr8 = 0, sg = 0, sb = 0, n = 0;
                    for (int j = 0; j < cv; ++j)
                        for (int k = 0; k < cu; ++k) {
                            if (!present(fu + k, fv + j)) continue;
                            uint32_t q = sample(fu + k, fv + j);
                            andv &= q;
                            orv |= q;
                            sr8 += (q >> 16) & 0xFF;
                            sg += (q >> 8) & 0xFF;
                            sb += q & 0xFF;
                            ++n;
                        }
                    // AND lets black win and OR lets white win, while the remaining modes take the
                    // truncated mean of each colour channel. A black and a white pixel give
                    // 0x000000, 0xFFFFFF and 0x7F7F7F respectively. The mean also drops the top
                    // byte.
                    if (mode == BLACKONWHITE) s = andv;
                    else if (mode == WHITEONBLACK) s = orv;
                    else if (n) s = ((sr8 / n) << 16) | ((sg / n) << 8) | (sb / n);
                }
            }
            uint32_t& d = drow[px];
            switch (op.kind) {
                case TransferOp::Rop: {
                    if (code == 0xCC) {   // SRCCOPY keeps alpha
                        d = t.mono ? (s & 0xFFFFFF) : s;
                        break;
                    }
                    uint32_t p = 0;
                    // This continue belongs to the pixel loop, not the switch: where the brush
                    // yields no pixel the destination is kept.
                    if (!brush.none() && !brushPixel(brush, px, py, &p)) continue;
                    d = rop3(code, p, s, d);
                    break;
                }
                case TransferOp::Transparent:
                    // Only the low 24 bits are compared, so alpha in the source cannot defeat the
                    // key. Pixels that are written get a zero top byte.
                    if ((s & 0xFFFFFF) != op.key) d = s & 0xFFFFFF;
                    break;
                case TransferOp::Alpha: {
                    unsigned ca = op.blend.SourceConstantAlpha;
                    auto ch = [](uint32_t v, int sh2) { return (v >> sh2) & 0xFFu; };
                    uint32_t out = 0;
                    if (op.blend.AlphaFormat & AC_SRC_ALPHA) {
                        // Premultiplied source: dst = src * ca + dst * (1 - srcA * ca).
                        unsigned sa = (ch(s, 24) * ca + 127) / 255;
                        for (int k = 0; k < 32; k += 8) {
                            unsigned c = (ch(s, k) * ca + 127) / 255 + (ch(d, k) * (255 - sa) + 127) / 255;
                            // The two terms are rounded separately, and a source channel may
                            // exceed its alpha, so the sum can pass 255. Without the clamp it
                            // would spill into the next channel.
                            out |= std::min(c, 255u) << k;
                        }
                    } else {
                        for (int k = 0; k < 32; k += 8) {
                            // The weights add up to 255, so ca = 0 leaves the destination as it is
                            // and ca = 255 copies the source. All four bytes are blended, the top
                            // one included: source 200 over 100 with ca = 64 gives 125.
                            unsigned c = (ch(s, k) * ca + ch(d, k) * (255 - ca) + 127) / 255;
                            out |= std::min(c, 255u) << k;
                        }
                    }
                    d = out;
                    break;
                }
            }
        }
    }
    endTouch(t, dr);
    return true;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    if (!isLiveDC(hdc)) return 0;
    uint8_t code = static_cast<uint8_t>(rop >> 16);
    // An operation that depends on a source cannot be carried out here and fails, SRCCOPY for
    // example.
    if (usesSource(code)) return 0;
    DeviceContext* dc = hdc;
    TransferOp op;
    op.rop = rop;
    return transfer(dc, devX(dc, x), devY(dc, y), width, height, nullptr, 0, 0, 0, 0, op) ? 1 : 0;
}

BOOL StretchBlt(HDC hdst, int x, int y, int width, int height, HDC hsrc, int sx, int sy, int swidth, int sheight,
                DWORD rop) {
    if (!isLiveDC(hdst)) return 0;
    uint8_t code = static_cast<uint8_t>(rop >> 16);
    // This test comes before the source DC is looked at, so BLACKNESS or PATCOPY works with a null
    // source handle.
    if (!usesSource(code)) return PatBlt(hdst, x, y, width, height, rop);
    if (!isLiveDC(hsrc)) return 0;
    BlitSource s = sourceOf(hsrc);
    if (!s.px.origin) return 0;
    TransferOp op;
    op.rop = rop;
    return transfer(hdst, devX(hdst, x), devY(hdst, y), width, height, &s, devX(hsrc, sx), devY(hsrc, sy), swidth,
                    sheight, op)
               ? 1
               : 0;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop) {
    // Passing the same extents twice makes any mirroring cancel out, so the row-by-row path
    // applies whenever both sides are monochrome or both are colour.
    return StretchBlt(dst, x, y, width, height, src, sx, sy, width, height, rop);
}

BOOL TransparentBlt(HDC hdst, int x, int y, int width, int height, HDC hsrc, int sx, int sy, int swidth,
                    int sheight, unsigned transparent) {
    if (!isLiveDC(hdst) || !isLiveDC(hsrc) || width <= 0 || height <= 0 || swidth <= 0 || sheight <= 0) return 0;
    BlitSource s = sourceOf(hsrc);
    if (!s.px.origin) return 0;
    TransferOp op;
    op.kind = TransferOp::Transparent;
    // The key is converted from COLORREF to the pixel layout because transfer compares it with raw
    // pixels.
    op.key = pixelFromColorRef(transparent & 0xFFFFFF);
    return transfer(hdst, devX(hdst, x), devY(hdst, y), width, height, &s, devX(hsrc, sx), devY(hsrc, sy), swidth,
                    sheight, op)
               ? 1
               : 0;
}

BOOL AlphaBlend(HDC hdst, int x, int y, int width, int height, HDC hsrc, int sx, int sy, int swidth, int sheight,
                BLENDFUNCTION blend) {
    if (!isLiveDC(hdst) || !isLiveDC(hsrc) || width <= 0 || height <= 0 || swidth <= 0 || sheight <= 0) return 0;
    if (blend.BlendOp != AC_SRC_OVER) return 0;
    BlitSource s = sourceOf(hsrc);
    if (!s.px.origin) return 0;
    // The source position is mapped before the check because the bounds are in device coordinates.
    // For bounds 0..100, a start of 90 with width 10 passes and width 11 fails.
    int dsx = devX(hsrc, sx), dsy = devY(hsrc, sy);
    // A source rectangle reaching outside the source is refused, as customary.
    if (dsx < s.bounds.left || dsy < s.bounds.top || dsx + swidth > s.bounds.right || dsy + sheight > s.bounds.bottom)
        return 0;
    TransferOp op;
    op.kind = TransferOp::Alpha;
    op.blend = blend;
    return transfer(hdst, devX(hdst, x), devY(hdst, y), width, height, &s, dsx, dsy, swidth, sheight, op) ? 1 : 0;
}

// Works backwards: each destination pixel in the parallelogram's bounding box is mapped to the
// source pixel it shows, so enlarging or shearing leaves no holes. The three points are the images
// of the source's upper left, upper right and lower left corners.
BOOL PlgBlt(HDC hdst, const POINT* points, HDC hsrc, int sx, int sy, int width, int height, HBITMAP mask, int mx,
            int my) {
    if (!isLiveDC(hdst) || !isLiveDC(hsrc) || !points || width <= 0 || height <= 0) return 0;
    BitmapData* mk = nullptr;
    if (mask && !(mk = live<BitmapData>(mask))) return 0;
    BlitSource s = sourceOf(hsrc);
    if (!s.px.origin) return 0;
    Target t = targetOf(hdst);
    if (!t.ok()) return 1;
    double p0x = devX(hdst, points[0].x), p0y = devY(hdst, points[0].y);
    double ax = devX(hdst, points[1].x) - p0x, ay = devY(hdst, points[1].y) - p0y;   // along the source's rows
    double bx = devX(hdst, points[2].x) - p0x, by = devY(hdst, points[2].y) - p0y;   // down its columns
    double det = ax * by - ay * bx;
    if (det == 0) return 1;   // a flat parallelogram covers no pixel centre
    // The corners relative to the first point are 0, a, b and a + b, so their extremes bound the
    // shape for any orientation. The box may be a little too large; the test on u and v makes the
    // final choice.
    double lo = std::min({0.0, ax, bx, ax + bx}), hi = std::max({0.0, ax, bx, ax + bx});
    double top = std::min({0.0, ay, by, ay + by}), bottom = std::max({0.0, ay, by, ay + by});
    RECT box = intersect(RECT{static_cast<int>(std::floor(p0x + lo)), static_cast<int>(std::floor(p0y + top)),
                              static_cast<int>(std::ceil(p0x + hi)) + 1, static_cast<int>(std::ceil(p0y + bottom)) + 1},
                         t.limit);
    if (isEmpty(box)) return 1;
    int ssx = devX(hsrc, sx), ssy = devY(hsrc, sy);
    if (s.shadowOf) s.shadowOf->pull(RECT{ssx, ssy, ssx + width, ssy + height});
    // The mask must be pulled before its view is read below.
    if (mk && mk->isDib && !mk->direct) mk->pull(RECT{mx, my, mx + width, my + height});
    PixelView mv = mk ? mk->view() : PixelView{};
    uint32_t fg = resolvePixel(hdst, hdst->st.textColour), bg = resolvePixel(hdst, hdst->st.bkColour);
    // Read everything first: the source may be the destination.
    std::vector<uint32_t> out;
    // A separate flag is needed because every value in out, zero included, is a valid pixel.
    std::vector<uint8_t> hit;
    int bw = box.right - box.left;
    out.assign(static_cast<size_t>(bw) * (box.bottom - box.top), 0);
    hit.assign(out.size(), 0);
    for (int py = box.top; py < box.bottom; ++py)
        for (int px = box.left; px < box.right; ++px) {
            double dx = px + 0.5 - p0x, dy = py + 0.5 - p0y;
            // Solves d = u * a + v * b by Cramer's rule. For a = (20, 0), b = (0, 40), a 10 by 10
            // source and d = (3.5, 10.5), det is 800, u = 0.175 and v = 0.2625, which selects
            // source column 1 and row 2.
            double u = (dx * by - dy * bx) / det, v = (ax * dy - ay * dx) / det;
            // The upper ends are excluded, which keeps cu below width and cv below height.
            if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
            int cu = static_cast<int>(u * width), cv = static_cast<int>(v * height);
            int x = ssx + cu, y = ssy + cv;
            if (x < s.bounds.left || x >= s.bounds.right || y < s.bounds.top || y >= s.bounds.bottom) continue;
            if (mk) {
                int qx = mx + cu, qy = my + cv;
                // Mask positions are in the mask's own pixels. Outside the mask, or where its
                // pixel is black, the destination is kept.
                if (qx < 0 || qy < 0 || qx >= mk->width || qy >= mk->height) continue;
                if (!(mv.row(qy)[qx] & 0xFFFFFF)) continue;
            }
            uint32_t p = s.px.row(y - s.shift.y)[x - s.shift.x];
            if (s.mono && !t.mono) p = (p & 0xFFFFFF) ? bg : fg;
            else if (!s.mono && t.mono) p = (p & 0xFFFFFF) == s.bkPixel ? 0xFFFFFF : 0;
            size_t i = static_cast<size_t>(py - box.top) * bw + (px - box.left);
            out[i] = p;
            hit[i] = 1;
        }
    beginTouch(t, box);
    for (int py = box.top; py < box.bottom; ++py)
        for (int px = box.left; px < box.right; ++px) {
            size_t i = static_cast<size_t>(py - box.top) * bw + (px - box.left);
            if (hit[i]) t.px.row(py)[px] = out[i];
        }
    endTouch(t, box);
    return 1;
}

}  // namespace kvui
