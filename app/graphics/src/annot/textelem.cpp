// The text element reader and the small helpers the text routines share.
//
// Invariants
//  - textElement reads nothing past the element's own count: every field is
//    checked against it before it is used, so a damaged element read from a
//    drawing fails with 5 instead of reading out of bounds.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "annot.h"
#include "graphics/agoptions.h"
#include "graphics/text.h"
#include "hlwaz/status.h"

namespace kv::annot {

namespace {
// The half index counts four-byte steps, so half 1 is the second four bytes of the word at w.
// Copying the bytes avoids reading a double through a float pointer.
float floatAt(const double* w, int32_t half) {
    float f;
    std::memcpy(&f, reinterpret_cast<const char*>(w) + 4 * half, 4);
    return f;
}
int32_t intAt(const double* w, int32_t half) {
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(w) + 4 * half, 4);
    return v;
}
}  // namespace

// Numbers are copied into t, but t.e, t.font, t.frame and t.text point into the element, so it
// must outlive t. After a return of 5, t may be partly filled.
int32_t textElement(const double* e, TextElem& t) {
    t = TextElem{};
    if (!e) return 5;
    t.e = e;
    t.code = kv::db::headerCode16(e);
    const int32_t count = kv::db::headerCount(e);
    if (t.code != 44 && t.code != 47 && t.code != 10044 && t.code != 10047) return 5;
    // The lower bound covers the fixed words up to e[5]. The upper one keeps (a - 4) * 8 within 32
    // bits: with a at 2^28 it is 2^31 - 32.
    if (count < 5 || count > (1 << 28)) return 5;
    t.words = count + 1;
    t.dim = t.code > 10000 ? 2 : 3;
    t.boxed = t.code == 44 || t.code == 10044;
    const int32_t a = intAt(e + 1, 1);
    if (a < 4 || a > count) return 5;
    const char* b = reinterpret_cast<const char*>(e + 2);
    t.flags = static_cast<uint8_t>(b[0]);
    t.dir = static_cast<uint8_t>(b[1]);
    t.ref = static_cast<uint8_t>(b[2]);
    t.italic = static_cast<uint8_t>(b[3]);
    t.height = floatAt(e + 2, 1);
    t.width = floatAt(e + 3, 0);
    t.spacing = floatAt(e + 3, 1);
    t.lineSpacing = floatAt(e + 4, 0);
    t.rotation = floatAt(e + 4, 1);
    t.weight = intAt(e + 5, 0);
    t.fontLength = intAt(e + 5, 1);
    // The font bytes take words 6 to a + 1, which is a - 4 words. With a = 6 that is 16 bytes, the
    // frame starts at word 8, and a boxed 3D element has its text word at 8 + 12 + 2 = 22.
    if (t.fontLength < 0 || t.fontLength > (a - 4) * 8) return 5;
    t.font = reinterpret_cast<const char*>(e + 6);
    t.frameWord = a + 2;
    const int32_t frameWords = t.dim == 3 ? 12 : 6;
    t.textWord = t.frameWord + frameWords + (t.boxed ? 2 : 0);
    // The text word must lie inside: pos + count + 1 <= end.
    if (t.textWord + 1 > t.words) return 5;
    t.frame = e + t.frameWord;
    if (t.boxed) {
        t.boxW = e[t.frameWord + frameWords];
        t.boxH = e[t.frameWord + frameWords + 1];
        const char* tb = reinterpret_cast<const char*>(e + t.textWord);
        t.halign = static_cast<uint8_t>(tb[0]);
        t.valign = static_cast<uint8_t>(tb[1]);
        t.fit = static_cast<uint8_t>(tb[2]);
    }
    t.textLength = intAt(e + t.textWord, 1);
    // A boxed element may carry a negative length. It is accepted with t.text left at its default,
    // and agmojn copies such an element instead of expanding it.
    if (t.textLength < 0) {
        if (!t.boxed) return 5;
        return 0;
    }
    // Rounded up to whole words, so 9 bytes take 2. The sum is 64-bit because a length near the
    // 32-bit limit would overflow at + 7.
    const int64_t textWords = (static_cast<int64_t>(t.textLength) + 7) / 8;
    if (t.textWord + 1 + textWords > t.words) return 5;
    t.text = reinterpret_cast<const char*>(e + t.textWord + 1);
    return 0;
}

// One box shared by all callers: expand clears and widens it, agTextBox reads it afterwards, and a
// further expansion replaces what it held.
TextBox& textBox() {
    static TextBox box;
    return box;
}

// The frame holds the origin, then the x axis, then the y axis, each of t.dim values. The 3D loop
// runs backwards so that it would also work in place: point i is written at 3 * i, past the local
// points still to be read.
void toWorld(const TextElem& t, const double* f, const double* local, int32_t n, double* out) {
    if (t.dim == 3) {
        for (int32_t i = n - 1; i >= 0; --i) {
            const double x = local[2 * i], y = local[2 * i + 1];
            for (int k = 0; k < 3; ++k) out[3 * i + k] = f[k] + x * f[3 + k] + y * f[6 + k];
        }
    } else {
        for (int32_t i = 0; i < n; ++i) {
            const double x = local[2 * i], y = local[2 * i + 1];
            out[2 * i] = f[0] + x * f[2] + y * f[4];
            out[2 * i + 1] = f[1] + x * f[3] + y * f[5];
        }
    }
}

int32_t intOpt(int32_t n) {
    int32_t v = 0;
    // Restoring azerr keeps a failed option read, which counts as 0 here, from changing the error
    // a caller sees.
    const int32_t keep = azerr;
    if (agGetIntOption(n, &v) != 0) v = 0;
    azerr = keep;
    return v;
}
void setIntOpt(int32_t n, int32_t v) { agSetIntOption(n, v); }
double realOpt(int32_t n) {
    double v = 0;
    agGetRealOption(n, &v);
    return v;
}

// Gives the lower left corner of a W by H box relative to its reference point. Codes 1 to 3 lie on
// the left edge, 4 to 6 in the middle, 7 to 9 on the right, each from top to bottom: ref 5 with 10
// by 4 gives (-5, -2).
void refOffset(int32_t ref, double W, double H, double* x0, double* y0) {
    *x0 = ref >= 7 ? -W : ref >= 4 ? -W / 2 : 0;
    *y0 = (ref == 1 || ref == 4 || ref == 7) ? -H : (ref == 2 || ref == 5 || ref == 8) ? -H / 2 : 0;
}

// The sign of the axes' determinant decides; in 3D it is their cross product against the frame's
// normal. Axes (1, 0) and (0, -1) give -1, so they are mirrored.
bool mirrored(const TextElem& t, const double* f) {
    if (t.dim == 2) return f[2] * f[5] - f[3] * f[4] < 0;
    const double c[3] = {f[4] * f[8] - f[5] * f[7], f[5] * f[6] - f[3] * f[8], f[3] * f[7] - f[4] * f[6]};
    return c[0] * f[9] + c[1] * f[10] + c[2] * f[11] < 0;
}

// Writes 31 points, so out needs 62 values. The remainder makes the last point equal the first
// exactly, which closes the ring.
void circlePoints(double cx, double cy, double r, bool startLeft, double* out) {
    const double start = startLeft ? M_PI : 0.0;
    for (int i = 0; i <= 30; ++i) {
        const double a = start + 2 * M_PI * (i % 30) / 30.0;
        out[2 * i] = cx + r * std::cos(a);
        out[2 * i + 1] = cy + r * std::sin(a);
    }
}

namespace {
struct Circle {
    double x, y, r;
};
// The absolute part of the tolerance lets a circle of radius 0 hold a point that coincides with
// its centre.
bool inside(const Circle& c, const double* p) { return std::hypot(p[0] - c.x, p[1] - c.y) <= c.r * (1 + 1e-12) + 1e-12; }
Circle of2(const double* a, const double* b) {
    return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, std::hypot(a[0] - b[0], a[1] - b[1]) / 2};
}
Circle of3(const double* a, const double* b, const double* c) {
    const double bx = b[0] - a[0], by = b[1] - a[1], cx = c[0] - a[0], cy = c[1] - a[1];
    const double d = 2 * (bx * cy - by * cx);
    // Points on one line have no circumcircle, so the widest pair gives the circle: for x = 0, 1
    // and 3 it has radius 1.5 and holds all three.
    if (std::fabs(d) < 1e-300) {
        Circle best = of2(a, b), o = of2(a, c), p = of2(b, c);
        if (o.r > best.r) best = o;
        if (p.r > best.r) best = p;
        return best;
    }
    const double ux = (cy * (bx * bx + by * by) - by * (cx * cx + cy * cy)) / d;
    const double uy = (bx * (cx * cx + cy * cy) - cx * (bx * bx + by * by)) / d;
    return {a[0] + ux, a[1] + uy, std::hypot(ux, uy)};
}
}  // namespace

// Welzl's iterative form; the points come in text order, which is good enough.
// A point without finite coordinates is in no circle: it would make every
// later point start the search again, so such points are left out.
void enclosingCircle(const double* points, int32_t count, double* cx, double* cy, double* r)
{
    std::vector<double> finite;
    finite.reserve(static_cast<size_t>(std::max(count, 0)) * 2);
    for (int32_t i = 0; i < count; ++i)
        if (std::isfinite(points[2 * i]) && std::isfinite(points[2 * i + 1]))
            finite.insert(finite.end(), points + 2 * i, points + 2 * i + 2);
    const double* p = finite.data();
    const int32_t n = static_cast<int32_t>(finite.size() / 2);
    if (n <= 0) { *cx = *cy = *r = 0; return; }
    Circle c{p[0], p[1], 0};
    // A point outside the circle so far must lie on the edge of the new one, so the search
    // restarts over the earlier points with it fixed; the inner loops fix a second and a third
    // point in the same way.
    for (int32_t i = 1; i < n; ++i) {
        if (inside(c, p + 2 * i)) continue;
        c = {p[2 * i], p[2 * i + 1], 0};
        for (int32_t j = 0; j < i; ++j) {
            if (inside(c, p + 2 * j)) continue;
            c = of2(p + 2 * i, p + 2 * j);
            for (int32_t k = 0; k < j; ++k)
                if (!inside(c, p + 2 * k)) c = of3(p + 2 * i, p + 2 * j, p + 2 * k);
        }
    }
    *cx = c.x, *cy = c.y, *r = c.r;
}

}  // namespace kv::annot

extern "C" KV_EXPORT int32_t agTextElementCheck(const double* element) {
    kv::annot::TextElem t;
    return kv::annot::textElement(element, t) ? kv::fail(5) : 0;
}
