// Text layout: a class and a glyph origin per character, in four writing
// directions, wrapped and aligned in a fixed box or measured to fit.
//
// Invariants
//  - The class and position arrays are written only up to the capacity the
//    caller gives; a text with more characters fails with 1.
#include <cmath>
#include <cstring>
#include <vector>

#include "annot.h"
#include "graphics/text.h"
#include "graphics/textfont.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"

namespace kv::annot {

namespace {

// One step of the text: the class that goes into classes, how many bytes to move on, and whether
// it ends a line. Both passes of layout walk the text by bytes, so bytes must be at least 1 or
// their loops would not end.
struct Char {
    int32_t cls;
    int32_t bytes;
    int32_t control;  // '\r', '\n' or 0
};

// Class 0 marks an entry without a glyph: a control byte, or a character cut off at the end of the
// text. Such an entry still takes a slot in the arrays. In narrow text, 'A', a two-byte character,
// '\r' and '\n' are 5 bytes but 4 entries.
Char classify(const char* text, int32_t i, int32_t length, bool wide) {
    if (wide) {
        if (i + 1 >= length) return {0, 1, 0};
        char16_t u;
        // Copied out rather than cast, because text + i need not be aligned for a char16_t.
        std::memcpy(&u, text + i, 2);
        const int32_t c = u == 0x0D ? '\r' : u == 0x0A ? '\n' : 0;
        return {m_aaachkW(&u), 2, c};
    }
    // Control bytes (carriage return, line feed) have no glyph.
    const int32_t cls = static_cast<unsigned char>(text[i]) < 0x20 ? 0 : m_aaachk(text + i);
    if (cls == 3) return i + 1 < length ? Char{3, 2, 0} : Char{0, 1, 0};
    const int32_t c = text[i] == '\r' ? '\r' : text[i] == '\n' ? '\n' : 0;
    return {cls, 1, c};
}

// Gives the room a character takes along a horizontal line, without the spacing. A fixed-pitch
// font of kind 1 needs no outline: W for class 3, W / 2 otherwise. Other fonts are measured from
// the glyph's points, and a glyph that cannot be fetched takes no room.
double advanceOf(const TextElem& t, const char* ch, double W, int32_t cls) {
    if (agTextFontState.fontKind == 1 && !agTextMetrics.proportional) return cls == 3 ? W : W / 2;
    // Asked for every character laid out, in every view that shows the
    // text: the glyph buffer is kept and not cleared, as only the values
    // the fetch writes are read.
    static thread_local std::vector<double> pts(3000);
    int32_t counts[100], values = 0, contours = 0;
    if (fetchGlyph(t.wide(), ch, pts.data(), 3000, &values, counts, 100, &contours) != 0) return 0;
    // A glyph without points, such as a blank, has no extent to measure, so it takes the
    // fixed-pitch width.
    if (values == 0) return cls == 3 ? W : W / 2;
    glyphFit(t, ch, cls, pts.data(), counts, contours, values);
    double x0 = pts[0], x1 = pts[0];
    for (int32_t i = 1; i < values / 2; ++i) x0 = std::fmin(x0, pts[2 * i]), x1 = std::fmax(x1, pts[2 * i]);
    // The advance runs from the origin to the rightmost point, so a gap on the left counts. Points
    // from 1 to 7 give 7. Only ink left of the origin adds to it: -1 to 7 gives 8.
    return x0 < 0 ? x1 - x0 : x1;
}

// The run of entries from lineStart that forms the current line or column. Axis 0 moves x and axis
// 1 moves y. Adjust the run first and call end afterwards, as end moves lineStart on and the old
// run can no longer be reached.
struct Lines {
    int32_t* cls;
    double* pos;
    int32_t lineStart = 0, placed = 0;
    void shift(int32_t upTo, int axis, double d) {
        for (int32_t k = lineStart; k < upTo; ++k) pos[2 * k + axis] += d;
    }
    // Shares the free length f among the placed characters: the first stays and the last moves by
    // f. With f = 6 and four characters the offsets are 0, 2, 4 and 6. A single character moves by
    // f / 2 to the middle, which also avoids dividing by zero. Entries of class 0 keep their
    // place.
    void spread(int32_t upTo, int axis, double f) {
        if (placed > 0) {
            const double step = placed == 1 ? f / 2 : f / (placed - 1);
            double off = placed == 1 ? f / 2 : 0;
            for (int32_t k = lineStart; k < upTo; ++k)
                if (cls[k] == 1 || cls[k] == 3) pos[2 * k + axis] += off, off += step;
        }
    }
    void end(int32_t upTo) {
        lineStart = upTo;
        placed = 0;
    }
};

}  // namespace

// Works in two passes over the same classify calls. The first fills classes, checks the capacity
// and, when fitting, measures the box; the second places characters from a start at 0 and collects
// in dx and dy what moves the whole block. The second pass has no capacity check of its own, so
// both must step through the text alike. On failure count stays 0, though classes may be partly
// filled.
int32_t layout(const TextElem& t, const char* text, int32_t length, int32_t* classes, double* pos, int32_t capacity,
               int32_t* count, double* boxSize) {
    *count = 0;
    const double H = std::fabs(t.height), W = std::fabs(t.width), S = t.spacing, L = t.lineSpacing;
    double BW = t.boxed ? t.boxW : 0, BH = t.boxed ? t.boxH : 0;
    // Text without a box is handled as fitted text with alignment 0 both ways, so its box comes
    // from the measuring below.
    const int32_t fit = t.boxed ? t.fit : 1, halign = t.boxed ? t.halign : 0, valign = t.boxed ? t.valign : 0;
    const int32_t dir = t.dir;
    const bool vertical = dir == 2 || dir == 3;
    const bool wide = t.wide();
    // First pass: classes and, fitting, the box.
    int32_t n = 0;
    bool full = false;
    double mx = 0, x = 0, y = 0;
    for (int32_t i = 0; i < length;) {
        const Char c = classify(text, i, length, wide);
        if (n >= capacity) return kv::fail(1);
        classes[n++] = c.cls;
        if (c.cls == 3) full = true;
        // Measuring treats '\r' and '\n' as two separate moves: '\r' closes the line's length and
        // goes back to its start, '\n' steps to the next line. A '\n' alone therefore goes on at
        // the same x, or the same y in vertical text.
        if (fit == 1) {
            if (c.cls == 1 || c.cls == 3) {
                if (vertical)
                    y += H + S;
                else
                    x += advanceOf(t, text + i, W, c.cls) + S;
            } else if (c.control == '\r') {
                if (vertical)
                    mx = std::fmax(mx, y), y = 0;
                else
                    mx = std::fmax(mx, x), x = 0;
            } else if (c.control == '\n') {
                if (vertical)
                    x += W / 2 + L;
                else
                    y += H + L;
            }
        }
        i += c.bytes;
    }
    if (fit == 1) {
        if (vertical) {
            mx = std::fmax(mx, y);
            // Every character added S after itself, so the last S comes off again. Three advances
            // of 10 with S = 2 add up to 36 and give 34.
            BH = mx > 0 ? mx - S : H;
            if (full) {
                // The steps in x assumed half-width columns, as a class 3 character may come late
                // in the text. k is the number of column breaks, and each adds the missing W / 2.
                // With W = 10, L = 2 and two breaks, x is 14 and BW is 14 + 10 + 10 = 34, which is
                // three columns and two gaps.
                const double k = std::trunc(x / (W / 2 + L));
                BW = x + k * W / 2 + W;
            } else {
                BW = x + W / 2;
            }
        } else {
            mx = std::fmax(mx, x);
            BW = mx > 0 ? mx - S : (full ? W : W / 2);
            BH = y + H;
        }
    }
    *count = n;
    // An empty text succeeds here with boxSize left unwritten.
    if (n == 0) return 0;
    // Second pass: placing.
    Lines ln{classes, pos};
    double dx = 0, dy = 0;
    int32_t lines = 1;
    x = y = 0;
    if (!vertical) {
        auto wraps = [&](double a) {
            switch (halign) {
            case 1: return dir == 1 ? std::fabs(x - a) > BW : x + a > BW;
            case 3: return dir == 1 ? std::fabs(x - a + S) > BW : x + a + S > BW;
            default: return dir == 1 ? std::fabs(x - a - S) > BW : x + a > BW;
            }
        };
        // Aligns the finished line and must run before x is reset, since |x| is the line's length
        // with one trailing S. With BW = 100, S = 2 and three advances of 10, x is 36 and the free
        // length 66, so halign 2 shifts by 33. Fitted text passes here too, which aligns short
        // lines to the widest. The sign follows the running direction.
        auto lineEnd = [&](int32_t k) {
            const double sign = x < 0 ? -1 : 1;
            if (halign == 1 && dir == 0)
                ln.shift(k, 0, sign * (BW - std::fabs(x) + S));
            else if (halign == 2)
                ln.shift(k, 0, sign * (BW - std::fabs(x) + S) / 2);
            else if (halign == 3)
                ln.spread(k, 0, sign * (BW - (std::fabs(x) - S)));
            ln.end(k);
        };
        int32_t k = 0;
        for (int32_t i = 0; i < length; ++k) {
            const Char c = classify(text, i, length, wide);
            if (c.cls == 1 || c.cls == 3) {
                const double a = advanceOf(t, text + i, W, c.cls);
                // Only a fixed box wraps; fitted text breaks at its control characters alone.
                if (fit == 0 && wraps(a)) {
                    lineEnd(k);
                    y -= H + L;
                    ++lines;
                    x = halign != 1 && halign != 2 && halign != 3 && dir == 1 ? S : 0;
                }
                // Direction 1 runs to the left, so x moves before the origin is stored: the origin
                // is the left edge of a character. Otherwise x moves afterwards.
                if (dir == 1) x -= a + S;
                pos[2 * k] = x, pos[2 * k + 1] = y;
                if (dir != 1) x += a + S;
                ++ln.placed;
            } else {
                if (c.control == '\r') {
                    lineEnd(k);
                    x = 0;
                } else if (c.control == '\n') {
                    y -= H + L;
                    ++lines;
                }
                pos[2 * k] = x, pos[2 * k + 1] = y;
            }
            i += c.bytes;
        }
        // The last line has no '\r' to close it. x is 0 when a '\r' has just done so.
        if (x != 0) lineEnd(n);
        if (fit == 0) {
            double f = BH - (std::fabs(y) + H);
            // Lines go down from 0, so y is negative and the free height becomes a downward,
            // negative offset.
            if (y <= 0) f = -f;
            if (valign == 1) {
                dy = f;
            } else if (valign == 2) {
                dy = f / 2;
            } else if (valign == 3) {
                const double step = lines == 1 ? f / 2 : f / (lines - 1);
                double off = lines == 1 ? f / 2 : 0;
                for (int32_t j = 0; j < n; ++j) {
                    // The y before the offset is kept, because the next entry has not been moved
                    // yet. A difference between the two marks a new line and raises the offset, so
                    // the first line stays and the last moves by f.
                    const double own = pos[2 * j + 1];
                    pos[2 * j + 1] += off;
                    if (j + 1 < n && pos[2 * (j + 1) + 1] != own) off += step;
                }
            }
        }
        const int32_t ref = t.ref;
        // Shifts the block so that the reference point lies at 0: ref 4 to 6 take half the width
        // off, 7 and above the whole. For the height, dy -= H first puts the top of the block at
        // 0. With BH = 30, H = 10 and ref 5, the first line lies at 15 - 10 = 5 and the block
        // spans 15 to -15.
        if (ref >= 4 && ref <= 6) dx -= BW / 2;
        if (ref >= 7) dx -= BW;
        // Right-to-left lines were placed at negative x. The first origin is -(a + S), which this
        // moves to BW - a, flush with the right edge.
        if (dir == 1) dx += BW + S;
        if (ref == 2 || ref == 5 || ref == 8)
            dy += BH / 2;
        else if (ref != 1 && ref != 4 && ref != 7)
            dy += BH;
        dy -= H;
    } else {
        // One class 3 character makes every column full width. P is the step from column to
        // column, to the left.
        const double Wc = full ? W : W / 2, P = Wc + L;
        auto wraps = [&]() {
            if (dir == 2) return y + H > BH;
            switch (valign) {
            case 1: return std::fabs(y - H) > BH;
            case 2:
            case 3: return std::fabs(y - H - S) > BH;
            default: return std::fabs(y - H + S) > BH;
            }
        };
        auto columnEnd = [&](int32_t k) {
            const double sign = y < 0 ? -1 : 1;
            if (valign == 0 && dir == 2)
                ln.shift(k, 1, BH - std::fabs(y) + S);
            else if (valign == 1 && dir == 3)
                ln.shift(k, 1, -y);
            else if (valign == 2)
                ln.shift(k, 1, sign * (BH - std::fabs(y) - S) / 2);
            else if (valign == 3)
                ln.spread(k, 1, sign * (BH - (std::fabs(y) - S)));
            ln.end(k);
        };
        int32_t k = 0;
        for (int32_t i = 0; i < length; ++k) {
            const Char c = classify(text, i, length, wide);
            if (c.cls == 1 || c.cls == 3) {
                // A narrow character is W / 2 wide, so W / 4 centres it in a column of width W.
                const double h = full && c.cls != 3 ? W / 4 : 0;
                if (fit == 0 && wraps()) {
                    columnEnd(k);
                    y = 0;
                    x -= P;
                    ++lines;
                }
                if (valign == 3) {
                    pos[2 * k] = x + h, pos[2 * k + 1] = y - H;
                    y += dir == 2 ? H + S : -(H + S);
                } else if (dir == 3) {
                    y -= H + S;
                    pos[2 * k] = x + h, pos[2 * k + 1] = y;
                } else {
                    pos[2 * k] = x + h, pos[2 * k + 1] = y;
                    y += H + S;
                }
                ++ln.placed;
            } else {
                if (c.control == '\r') {
                    columnEnd(k);
                    y = 0;
                } else if (c.control == '\n') {
                    x -= P;
                    ++lines;
                }
                pos[2 * k] = x, pos[2 * k + 1] = y;
            }
            i += c.bytes;
        }
        // In direction 3 with valign 0 each origin is stored after the full step H + S, so the
        // first lies S too low, and dy takes that back. With valign 1, columnEnd brings the last
        // origin to 0 and dy = -BH then lowers the columns to the bottom of the box.
        if (valign == 0) {
            if (dir == 2)
                columnEnd(n);
            else
                dy += S;
        } else if (valign == 1) {
            if (dir == 3) {
                columnEnd(n);
                dy = -BH;
            }
        } else if (y != 0) {
            columnEnd(n);
        }
        if (fit == 0) {
            // The first column sits at the right edge and the others follow to the left. With BW =
            // 50, Wc = 10, L = 2 and three columns, x is -24 and f is -16. For halign 0, f
            // together with BW - Wc = 40 below gives 24, which puts the last column at the left
            // edge, 0.
            double f = BW - (std::fabs(x) + Wc);
            if (x <= 0) f = -f;
            if (halign == 0) {
                dx = f;
            } else if (halign == 2) {
                dx = f / 2;
            } else if (halign == 3) {
                const double step = lines == 1 ? f / 2 : f / (lines - 1);
                double off = lines == 1 ? f / 2 : 0;
                for (int32_t j = 0; j < n; ++j) {
                    const double own = pos[2 * j];
                    pos[2 * j] += off;
                    // A change in x of up to Wc / 4 is the centring of a narrow character and not
                    // a new column, so it must not raise the offset.
                    if (j + 1 < n && std::fabs(pos[2 * (j + 1)] - own) > Wc / 4) off += step;
                }
            }
        }
        const int32_t ref = t.ref;
        if (ref >= 4 && ref <= 6) dx -= BW / 2;
        if (ref >= 7) dx -= BW;
        dx += BW - Wc;
        if (ref == 2 || ref == 5 || ref == 8)
            dy += BH / 2;
        else if (ref != 1 && ref != 4 && ref != 7)
            dy += BH;
        if (dir == 2) dy -= BH;
    }
    const double A = agTextMetrics.ascent, D = agTextMetrics.descent;
    // Moves the origins by the descent's share of the character height. With A = 80, D = -20 and H
    // = 10 they rise by 2. Equal metrics would divide by zero and are left out.
    if (A != D) dy -= H * D / (A - D);
    if (dx != 0 || dy != 0)
        for (int32_t j = 0; j < n; ++j) pos[2 * j] += dx, pos[2 * j + 1] += dy;
    if (boxSize) boxSize[0] = BW, boxSize[1] = BH;
    return 0;
}

}  // namespace kv::annot

using namespace kv::annot;

namespace {
// The font must be selected before layout, which reads the global font state and metrics. area has
// to live until layout returns, because text may point into it.
int32_t entry(const double* element, int32_t* classes, double* box, double* positions, int32_t capacity,
              int32_t* count) {
    *count = 0;
    TextElem t;
    if (textElement(element, t) != 0) return kv::fail(5);
    selectElementFont(t);
    std::vector<int32_t> area;
    const char* text = nullptr;
    int32_t length = 0;
    if (macroText(t, 100, 400, area, &text, &length) != 0) return kv::fail(1);
    if (const int32_t s = layout(t, text, length, classes, positions, capacity, count, box)) return kv::fail(s);
    return 0;
}
}  // namespace

extern "C" {

KV_EXPORT int32_t agmojnP(const double* element, int32_t* classes, double* boxSize, double* positions,
                          int32_t capacity, int32_t* count) {
    return entry(element, classes, boxSize, positions, capacity, count);
}

KV_EXPORT int32_t agmojnPTwin(const double* element, int32_t* classes, double* positions, int32_t capacity,
                              int32_t* count) {
    return entry(element, classes, nullptr, positions, capacity, count);
}

// Measures with the font and metrics in force and, unlike entry, does not select the element's
// font. The fourth argument is ignored, and an element that cannot be read gives 0.
KV_EXPORT double agCharAdvance(const double* element, const char* character, double width, int32_t, int32_t cls) {
    TextElem t;
    if (textElement(element, t) != 0) return 0;
    return advanceOf(t, character, width, cls);
}

}  // extern "C"
