// The print vector renderer over the page device.
#include "output/printrender.h"
#include "output/printjob.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/projection.h"
#include "db/stream.h"
#include "graphics/annotation.h"
#include "graphics/hatching.h"
#include "graphics/render.h"
#include "hlwa6/tolerance.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "kvui/font.h"
#include "kvui/gdi.h"
#include "materials/api.h"
#include "output/linetypes.h"
#include "output/printsettings.h"
#include "output/printtex.h"
#include "solid/outline.h"
#include "view/outline.h"
#include "view/overlay.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "window/gditext.h"
#include "window/tables.h"

// Walks a stream of drawing elements and draws them on the output device context through GDI
// calls. An element's first word holds its code in the low half and the count of following words
// in the high half. awdcrt is the loop: attribute elements update the shared awAttr, codes above
// 10000 are drawn, and other codes are first turned into 2D form and passed to a nested awdcrt.
// Lines and faces become integer device records before they reach GDI. Nested calls share awAttr
// and the other globals, so code that changes these for a part must put them back, by awAttrLevel
// or by hand.
int32_t awPrintWindow = 0;
double awLineScale = 1.0;
// Used for the edges of faces in display style 4 and for wrapped 25 and 26 elements in that style.
// awResetPrintState leaves it as it is.
int32_t awPaperColour[3] = {255, 255, 255};
int32_t awTexImage = 0;
int32_t awTexBitmapFlag = 0;
// Read in threes, the default is a zero origin and three unit axes. awdcrt copies this default
// back at the start of a call while awTexImage is 0.
double awTexFrame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
// Set to 1 by boxedPart while it draws, and read by sourceText when it picks the text colour.
int32_t awInTextBox = 0;
int32_t ajOutputState[2] = {0, 0};

namespace {

using kv::db::highFloat;
using kv::db::highInt;
using kv::db::lowFloat;
using kv::db::lowInt;
using kv::db::makeHeader;

constexpr double kIdentity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

// The part of awAttr that awAttrLevel saves and restores. Colour, point marker and line end sizes
// are not in it, so callers that change the colour save it themselves.
struct Level {
    int32_t lineType, fill[3], startKind, endKind, widthPx, displayStyle;
};
Level gLevels[5];
// Counts open levels and can pass the five slots of gLevels, so that pushes and pops still pair
// up.
int32_t gDepth = 0;

// The last pen, brush and font created, with the values they were made from. A value of -1 marks
// an empty entry: a real colour lies in 0 to 0xFFFFFF and a real face length is 0 or more, so -1
// matches neither.
struct Caches {
    kvui::HPEN pen = nullptr;
    int32_t penWidth = -1, penColour = -1;
    kvui::HBRUSH brush = nullptr;
    int32_t brushColour = -1;
    kvui::HFONT font = nullptr;
    // Holds up to 255 bytes without a terminator, so comparisons must go by faceLength.
    char face[256] = {};
    int32_t faceLength = -1, escapement = 0, width = 0, height = 0;
    // Counts creations and is not lowered by a deletion or by awResetPrintState.
    int32_t created = 0;
};
Caches gGdi;

PrintAttrState startState()
{
    PrintAttrState s{};
    s.fill[2] = 1;
    s.lineType = 1;
    s.widthPx = 1;
    s.displayStyle = 1;
    return s;
}

// Packs into the COLORREF layout, with red in the lowest byte: {255, 128, 0} gives 0x0080FF.
int32_t gdiColour(const int32_t* rgb) { return (rgb[0] & 0xFF) | (rgb[1] & 0xFF) << 8 | (rgb[2] & 0xFF) << 16; }

// Works out the colour for lines without touching awAttr. Black replaces white when
// ajOutputState[0] is 3, and replaces every colour when brOutputMode is 3.
void lineColour(int32_t* out)
{
    const int32_t* c = awAttr.colour;
    const bool white = c[0] == 255 && c[1] == 255 && c[2] == 255;
    if ((ajOutputState[0] == 3 && white) || brOutputMode == 3) {
        out[0] = out[1] = out[2] = 0;
    } else {
        std::copy(c, c + 3, out);
    }
}

// Callers divide by these sizes, so a zero, negative or NaN result becomes 1. The negated
// comparison is what catches NaN.
void pixelSize(double* px, double* py)
{
    myPixelSize(px, py);
    if (!(*px > 0)) *px = 1;
    if (!(*py > 0)) *py = 1;
}

// Handles colour element 74. The raw record is kept before the output mode is looked at, so
// colourRecord holds the stream's colour even when mode 2 forces black. With fewer than two words
// the current colour stays, except in mode 2.
void colourRule(const double* e, int32_t k)
{
    if (k == 2) std::copy(e + 1, e + 3, awAttr.colourRecord);
    if (brOutputMode == 2) {
        std::fill(awAttr.colour, awAttr.colour + 3, 0);
        return;
    }
    if (k < 2) return;
    const MaterialsApi& m = kv::materials::api();
    int32_t rgb[3] = {0, 0, 0};
    float match = 0.01f;
    int32_t threshold = 30, mode = 0;
    m.bcContrastSettings(&match, &threshold, &mode);
    bool adjustable;
    // A zero in the low half of the first word means the colour is given directly as three floats,
    // which start in the high half of that word. They are clamped to 0..1 and truncated, so 0.5
    // gives 127. Otherwise the high half is a palette entry, and a failed lookup keeps the
    // previous colour.
    if (lowInt(e + 1) == 0) {
        const float f[3] = {highFloat(e + 1), lowFloat(e + 2), highFloat(e + 2)};
        for (int i = 0; i < 3; ++i) {
            const float v = std::clamp(std::isfinite(f[i]) ? f[i] : 0.0f, 0.0f, 1.0f);
            rgb[i] = static_cast<int32_t>(255.0f * v);
        }
        adjustable = (mode & 2) != 0;
    } else {
        const int32_t entry = highInt(e + 1);
        if (m.bcGetPaletteColors("NORIXCOL", entry, 1, rgb) != 0) return;
        // Entry 0 is also the background that the colour is compared with below, so it is left out
        // of the adjustment. Bit 1 of mode switches the adjustment on for palette colours and bit
        // 2 for direct ones.
        adjustable = entry != 0 && (mode & 1) != 0;
    }
    int32_t background[3] = {255, 255, 255};
    m.bcGetPaletteColors("NORIXCOL", 0, 1, background);
    const float d = m.bcColorDifference(background, rgb);
    // A colour no further than match from the background is replaced by the one bcSecondColor
    // derives from it.
    if (adjustable && d <= match) {
        int32_t second[3];
        m.bcSecondColor(threshold, rgb, second);
        std::copy(second, second + 3, awAttr.colour);
    } else {
        std::copy(rgb, rgb + 3, awAttr.colour);
    }
    if (brOutputMode == 3) {
        const int32_t* c = awAttr.colour;
        const int32_t g = static_cast<int32_t>(0.11 * c[0] + 0.59 * c[1] + 0.3 * c[2]) & 0xFF;
        std::fill(awAttr.colour, awAttr.colour + 3, g);
    }
}

// State of one awdcrt call. A nested call gets its own, so its scratch buffers do not overwrite
// those of the caller, and its transparency does not carry over in either direction.
struct Call {
    int32_t window;
    int32_t lastBracket = 0;  // 137 or 138
    double transparency = 0;
    double px = 1, py = 1;
    int32_t viewOption1 = 0, winKind = 0;
    std::vector<double> D;
    std::vector<int32_t> I;
};

// Applies one attribute element. The count k decides which words may be read, so an element that
// is too short leaves its attribute alone, apart from the cases where a missing value has a
// meaning of its own (82 and 87).
void attributeStep(Call& call, int32_t c, const double* e, int32_t k)
{
    switch (c) {
    case 137:
    case 138: call.lastBracket = c; break;
    case 71:
        if (k >= 1) {
            awAttr.pointMarkerKind = lowInt(e + 1);
            awAttr.pointMarkerSize = highFloat(e + 1);
        }
        break;
    case 72:
        // With one word, fill[0] keeps its earlier value.
        if (k >= 2) {
            awAttr.fill[2] = lowInt(e + 1);
            awAttr.fill[1] = highInt(e + 1);
            awAttr.fill[0] = lowInt(e + 2);
        } else if (k == 1) {
            awAttr.fill[2] = lowInt(e + 1);
            awAttr.fill[1] = highInt(e + 1);
        }
        break;
    case 73:
        if (k != 0) awAttr.lineType = lowInt(e + 1);
        break;
    case 74: colourRule(e, k); break;
    case 75:
        if (k == 1) call.transparency = e[1];
        break;
    case 76:
        if (k != 0) {
            float width = lowFloat(e + 1);
            // Inside a dimension wrapper the stream's own width counts only after a 137 bracket;
            // otherwise the default width is used.
            if (awAttr.dimState != 0 && call.lastBracket != 137) width = ajState()->DefaultLineWidth;
            awAttr.widthMm = width;
            const double ratio = brSheetScaleRatio > 0 ? brSheetScaleRatio : 1.0;
            // Width 0.5 at a pixel size of 0.1 gives 5 pixels, and with a sheet ratio of 2 gives
            // 2.5, cut to 2. The clamp keeps the conversion to int32_t in range.
            const double px = width / call.px / ratio;
            awAttr.widthPx = std::isfinite(px) ? static_cast<int32_t>(std::clamp(px, -1e6, 1e6)) : 0;
        }
        // Tells drawableStep to keep this width when it opens the dimension's attribute level.
        if (awAttr.dimState != 0) awAttr.dimWidthFlag = 1;
        break;
    case 82: awTexImage = k >= 1 ? lowInt(e + 1) : 0; break;
    case 83:
        if (k == 15) std::copy(e + 4, e + 16, awTexFrame);
        break;
    case 87:
        // An empty element switches line ends off. Otherwise four words are needed, display style
        // 3 ignores them, and a kind outside 0..13 becomes 0.
        if (k == 0) {
            awAttr.start.kind = awAttr.end.kind = 0;
        } else if (k >= 4 && awAttr.displayStyle != 3) {
            const auto take = [](int32_t kind) { return kind >= 0 && kind <= 13 ? kind : 0; };
            awAttr.start = {take(lowInt(e + 1)), highFloat(e + 1), lowFloat(e + 2)};
            awAttr.end = {take(lowInt(e + 3)), highFloat(e + 3), lowFloat(e + 4)};
        }
        break;
    default: break;
    }
}

void fillRecords(const int32_t* r, int32_t n, const int32_t* colour);

// Device records drawn as polylines (faces filled).
void drawRecords(const int32_t* r, int32_t n, int32_t width, const int32_t* colour)
{
    for (int32_t at = 0; at + 1 < n;) {
        const int32_t code = r[at], count = r[at + 1];
        // Written as a subtraction so that a large count cannot overflow. With n = 10 and at = 0,
        // a count of 9 exceeds the 8 integers left and ends the walk; records before it are
        // already drawn.
        if (count < 0 || count > n - at - 2) return;
        const int32_t* v = r + at + 2;
        if (code == 22 || code == 23 || code == 35 || code == 38) {
            drawRecords(v, count, width, colour);
        } else if (code == 26) {
            fillRecords(r + at, count + 2, colour);
        } else if (code == 14) {
            // Code 14 stores four integers per point. The first two are the position, and the rest
            // are dropped for line drawing.
            std::vector<int32_t> xy;
            for (int32_t q = 0; q + 3 < count; q += 4) {
                xy.push_back(v[q]);
                xy.push_back(v[q + 1]);
            }
            awGdiPolyline(8, xy.data(), static_cast<int32_t>(xy.size() / 2), width, colour);
        } else {
            awGdiPolyline(code, v, count / 2, width, colour);
        }
        at += 2 + count;
    }
}

// Face records filled in the colour (pen width 0).
void fillRecords(const int32_t* r, int32_t n, const int32_t* colour)
{
    for (int32_t at = 0; at + 1 < n;) {
        const int32_t code = r[at], count = r[at + 1];
        if (count < 0 || count > n - at - 2) return;
        const int32_t* v = r + at + 2;
        if (code == 26 && count >= 2) {
            const int32_t inner = v[0], innerCount = v[1];
            if (innerCount >= 0 && innerCount <= count - 2) {
                if (inner == 14) {
                    std::vector<int32_t> xy;
                    for (int32_t q = 0; q + 3 < innerCount; q += 4) {
                        xy.push_back(v[2 + q]);
                        xy.push_back(v[3 + q]);
                    }
                    awGdiPolygon(xy.data(), static_cast<int32_t>(xy.size() / 2), 0, colour, colour);
                } else {
                    awGdiPolygon(v + 2, innerCount / 2, 0, colour, colour);
                }
            }
        } else if (code == 22 || code == 23 || code == 35 || code == 38) {
            fillRecords(v, count, colour);
        }
        at += 2 + count;
    }
}

// A 2D stream through the clip and record conversion, drawn as lines.
void drawLines(Call& call, const double* s, int32_t words, int32_t width, const int32_t* colour)
{
    if (words <= 0) return;
    int32_t n = 0;
    if (awzstop(s, words, call.I.data(), static_cast<int32_t>(call.I.size()), &n) != 0) return;
    drawRecords(call.I.data(), n, width, colour);
}

// Builds the dashes or curve segments in call.D, and drawLines then turns them into records in
// call.I. A conversion that fails draws nothing.
void drawLinesOf(Call& call, const double* e, int32_t k, bool curve)
{
    int32_t words = 0;
    const int32_t r = curve ? awCurveLines(e, call.D.data(), static_cast<int32_t>(call.D.size()), &words)
                            : awLineTypeLines(e, call.D.data(), static_cast<int32_t>(call.D.size()), &words);
    (void)k;
    if (r != 0) return;
    int32_t colour[3];
    lineColour(colour);
    drawLines(call, call.D.data(), words, awAttr.widthPx, colour);
}

// An empty part counts as success and opens no call.
int32_t nested(int32_t window, const double* s, int32_t words) { return words > 0 ? awdcrt(window, s, words) : 0; }

// Draws the loops of a face as lines. Line end kinds are set to 0 during the nested call, since it
// reads the shared awAttr and would otherwise put line ends on the loops.
void outline(Call& call, const double* e, int32_t k)
{
    std::vector<double> loops(3 * static_cast<size_t>(k) + 100);
    int32_t n = 0;
    if (a8gtlGF(e, k + 1, loops.data(), static_cast<int32_t>(loops.size()), &n) != 0) return;
    const int32_t s = awAttr.start.kind, t = awAttr.end.kind;
    awAttr.start.kind = awAttr.end.kind = 0;
    nested(call.window, loops.data(), n);
    awAttr.start.kind = s;
    awAttr.end.kind = t;
}

// Passes the face through the clip into A, through the texture filter into B and, for a bitmap
// fill, through brzrot back into A. Both buffers hold at least 300000 words, or twice the element
// if it is longer than that.
void filled(Call& call, const double* e, int32_t k)
{
    const size_t m = k + 1 <= 300000 ? 300000 : 2 * static_cast<size_t>(k) + 2;
    std::vector<double> A(m), B(m);
    int32_t aw = 0;
    const int32_t clip = awClipStream(e, k + 1, A.data(), static_cast<int32_t>(m), &aw);
    // A negative clip result means going on with the face as it came. A positive result or an
    // empty stream means there is nothing to draw.
    if (clip < 0) {
        std::copy(e, e + k + 1, A.begin());
        aw = k + 1;
    } else if (clip > 0 || aw == 0) {
        return;
    }
    awTexBitmapFlag = 0;
    int32_t bw = 0, flag = 0;
    if (awTexRectFilter(awTexFrame, A.data(), aw, B.data(), static_cast<int32_t>(m), &bw, &flag) != 0) return;
    // Mode 2 draws faces in plain colour, so the bitmap path is switched off.
    if (brOutputMode == 2) flag = 0;
    awTexBitmapFlag = flag;
    const double* draw = B.data();
    int32_t drawWords = bw;
    if (flag == 1) {
        if (brzrot(B.data(), bw, A.data(), static_cast<int32_t>(m), &aw) != 0) return;
        draw = A.data();
        drawWords = aw;
    }
    int32_t n = 0;
    if (awStreamToDeviceRecs(draw, drawWords, call.I.data(), static_cast<int32_t>(call.I.size()), &n) == 0 && n > 0) {
        const int32_t* r = call.I.data();
        for (int32_t at = 0; at + 1 < n;) {
            const int32_t code = r[at], count = r[at + 1];
            if (count < 0 || count > n - at - 2) break;
            const int32_t* v = r + at + 2;
            // Only a face whose inner record is code 14 has the four integers per point that
            // brdtex takes, so 20 integers make 5 points. Other faces fall back to a plain fill.
            if (code == 26 && count >= 2 && v[0] == 14 && v[1] >= 0 && v[1] <= count - 2 && flag == 1) {
                brdtex(awTexImage, v + 2, v[1] / 4);
            } else {
                fillRecords(r + at, count + 2, awAttr.colour);
            }
            at += 2 + count;
        }
    }
    // Style 4 adds the edges over the fill. They come from B, the stream before brzrot, and have
    // pen width 0. Drawing them after the fill keeps them visible.
    if (awAttr.displayStyle == 4 && awAttr.fill[2] != 4) {
        std::vector<double> C(2 * static_cast<size_t>(k) + 1000);
        int32_t cw = 0;
        if (a8gtlGF(B.data(), bw, C.data(), static_cast<int32_t>(C.size()), &cw) == 0)
            drawLines(call, C.data(), cw, 0, brOutputMode < 2 ? awPaperColour : awAttr.colour);
    }
}

// Chooses between filling and outlining from the display style S and fill kind F. Styles 0 and 3
// fill kind 3, skip kind 4 and outline the rest; styles 2 and 4 outline kind 0 and fill the rest;
// other styles fill. So kind 1 is outlined in style 0 but filled in style 2.
void face(Call& call, const double* e, int32_t k)
{
    const int32_t S = awAttr.displayStyle, F = awAttr.fill[2];
    bool fill;
    if (S == 0 || S == 3) {
        if (F == 4) return;
        fill = F == 3;
    } else if (S == 2 || S == 4) {
        fill = F != 0;
    } else {
        fill = true;
    }
    if (fill) filled(call, e, k);
    else outline(call, e, k);
}

// Draws a part in palette entry 0, with white as the starting value, and with display style 1 so
// that faces are filled. Colour is not part of an attribute level, so it is saved and restored
// here.
void boxedPart(Call& call, const double* s, int32_t words)
{
    awAttrLevel(1, 1);
    int32_t saved[3];
    std::copy(awAttr.colour, awAttr.colour + 3, saved);
    const int32_t style = awAttr.displayStyle;
    int32_t bg[3] = {255, 255, 255};
    kv::materials::api().bcGetPaletteColors("NORIXCOL", 0, 1, bg);
    std::copy(bg, bg + 3, awAttr.colour);
    awAttr.displayStyle = 1;
    awInTextBox = 1;
    nested(call.window, s, words);
    awInTextBox = 0;
    awAttr.displayStyle = style;
    std::copy(saved, saved + 3, awAttr.colour);
    awAttrLevel(0, 1);
}

// Returns the words the walk moves on by (the element's extent).
int32_t wrapper(Call& call, const double* e, int32_t k)
{
    if (k < 1) return k + 1;
    int32_t ic = lowInt(e + 1);
    if (ic > 10000) ic -= 10000;
    const double* w = e + 2;
    const int32_t ww = k - 1;
    if (ic >= 140 && ic <= 143) {
        // State 1 means inside a dimension with no level opened yet. drawableStep opens one at the
        // first drawable other than 154 and sets state 2, which is why the pop below depends on
        // the state.
        awAttr.dimState = 1;
        awAttr.dimWidthFlag = 0;
        int32_t saved[3];
        std::copy(awAttr.colour, awAttr.colour + 3, saved);
        if (brOutputMode == 3) std::fill(awAttr.colour, awAttr.colour + 3, 0);
        nested(call.window, w, ww);
        std::copy(saved, saved + 3, awAttr.colour);
        if (awAttr.dimState == 2) awAttrLevel(0, 1);
        awAttr.dimState = 0;
    } else if (ic == 25 || ic == 26) {
        const int32_t S = awAttr.displayStyle, F = awAttr.fill[2];
        // In view option 2 with window kind 3 or 4 the part is drawn whatever the fill kind.
        // Elsewhere styles 0, 3 and 4 skip fill kind 4, style 2 needs fill kind 0, and style 1
        // draws nothing.
        const bool plan2d = call.viewOption1 == 2 && (call.winKind == 3 || call.winKind == 4);
        bool draw;
        if (S == 0 || S == 3 || S == 4) draw = plan2d || F != 4;
        else if (S == 1) draw = plan2d;
        else if (S == 2) draw = F == 0 || plan2d;
        else draw = true;
        if (draw) {
            const int32_t s = awAttr.start.kind, t = awAttr.end.kind;
            int32_t saved[3];
            std::copy(awAttr.colour, awAttr.colour + 3, saved);
            awAttr.start.kind = awAttr.end.kind = 0;
            if (S == 4) std::copy(awPaperColour, awPaperColour + 3, awAttr.colour);
            nested(call.window, w, ww);
            std::copy(saved, saved + 3, awAttr.colour);
            awAttr.start.kind = s;
            awAttr.end.kind = t;
        }
    } else if (ic == 44 || ic == 47) {
        if (ww < 1) return k + 1;
        const int32_t g = highInt(e + 1);
        // The body starts with the box element, whose own count gives its length. It must fit in
        // the wrapper's ww words before it is split off.
        const int32_t boxCount = highInt(w);
        if (boxCount < 0 || boxCount + 1 > ww) return k + 1;
        const int32_t boxWords = boxCount + 1;
        // With bit 0x20 set, the box is drawn with the current attributes and the rest by
        // boxedPart.
        if (g & 0x20) {
            nested(call.window, w, boxWords);
            boxedPart(call, w + boxWords, ww - boxWords);
        } else {
            boxedPart(call, w, boxWords);
            // Steps over the wrapper's two head words and the box only, so the main walk meets the
            // remaining content as ordinary elements. A box count of 9 gives 10 box words and a
            // step of 12.
            return 2 + boxWords;
        }
    } else {
        // Kind 3 keeps the current line width for code 87; other wrapped parts start at one pixel.
        awAttrLevel(ic == 87 ? 3 : 1, 1);
        nested(call.window, w, ww);
        awAttrLevel(0, 1);
    }
    return k + 1;
}

// Draws text that comes as strokes or faces. If the first element after the five head words is not
// 10026, the strokes go through the line type conversion one by one; otherwise the element is
// copied unchanged and drawn with width 0.
void sourceText(Call& call, const double* e, int32_t k)
{
    if (k < 4) return;
    bool pushed = false;
    int32_t width = 0;
    int32_t dw = 0;
    double* D = call.D.data();
    const int32_t cap = static_cast<int32_t>(call.D.size());
    if (k + 1 > cap) return;
    if (k >= 5 && lowInt(e + 5) != 10026) {
        // From here each way out must pop the level and clear textStroke, as the failure branch
        // and the end of the method do.
        awAttrLevel(3, 1);
        awAttr.textStroke = 1;
        pushed = true;
        std::copy(e, e + 5, D);
        dw = 5;
        bool ok = true;
        for (int32_t at = 5; at < k + 1 && ok;) {
            const int32_t c = highInt(e + at);
            if (c < 0 || c > k + 1 - at - 1) break;
            int32_t n = 0;
            ok = awLineTypeLines(e + at, D + dw, cap - dw, &n) == 0;
            dw += n;
            at += c + 1;
        }
        if (!ok) {
            awAttrLevel(0, 1);
            awAttr.textStroke = 0;
            return;
        }
        // The conversion can change the number of words, so the header gets a new count: all words
        // in D less the header itself.
        D[0] = makeHeader(lowInt(e), dw - 1);
        width = awAttr.widthPx;
    } else {
        std::copy(e, e + k + 1, D);
        dw = k + 1;
    }
    int32_t colour[3];
    lineColour(colour);
    // lineColour gives black in mode 3, which would override the colour boxedPart has set, so
    // inside a box the attribute colour is used.
    if (brOutputMode == 3 && awInTextBox != 0) std::copy(awAttr.colour, awAttr.colour + 3, colour);
    int32_t n = 0;
    if (awzstop(D, dw, call.I.data(), static_cast<int32_t>(call.I.size()), &n) == 0) {
        // awzstop skips the head words of a source text; its strokes follow as records.
        const int32_t* r = call.I.data();
        for (int32_t at = 0; at + 1 < n;) {
            const int32_t code = r[at], count = r[at + 1];
            if (count < 0 || count > n - at - 2) break;
            if (code == 26) fillRecords(r + at, count + 2, colour);
            else drawRecords(r + at, count + 2, width, colour);
            at += 2 + count;
        }
    }
    if (pushed) {
        awAttrLevel(0, 1);
        awAttr.textStroke = 0;
    }
}

// Builds the marker figure at the point, turns it into 2D form and draws it through a nested call
// at one pixel width.
void pointMarker(Call& call, const double* e, int32_t k)
{
    if (k < 2) return;
    double record[2];
    record[0] = makeHeader(kv::db::EC::Marker, 1);
    // Dividing by the line scale makes the figure smaller as the scale grows: size 3 at scale 2
    // gives 1.5.
    const float size = static_cast<float>(awAttr.pointMarkerSize / (awLineScale != 0 ? awLineScale : 1.0));
    const int32_t kind = awAttr.pointMarkerKind;
    kv::db::setLowInt(&record[1], kind);
    kv::db::setHighFloat(&record[1], size);
    const double point[3] = {e[1], e[2], 0};
    std::vector<double> figure(4096);
    int32_t n = 0;
    if (agPointMarkFigure(record, point, figure.data(), static_cast<int32_t>(figure.size()), &n) != 0) return;
    std::vector<double> E(static_cast<size_t>(n) * 2 + 16);
    int32_t en = 0;
    if (a7TransformStream(kIdentity, figure.data(), n, E.data(), static_cast<int32_t>(E.size()), &en) != 0) return;
    awAttrLevel(1, 1);
    int32_t saved[3];
    std::copy(awAttr.colour, awAttr.colour + 3, saved);
    lineColour(awAttr.colour);
    nested(call.window, E.data(), en);
    std::copy(saved, saved + 3, awAttr.colour);
    awAttrLevel(0, 1);
}

// Draws a device font text. The face name starts at word 6, and a stored offset leads to a block q
// with the position, the direction, the text length and then the characters. Both lengths and the
// offset are checked against the element's extent before they are used.
void text(Call& call, const double* e, int32_t k)
{
    if (k < 7) return;
    const int32_t alignment = static_cast<int8_t>(reinterpret_cast<const char*>(e)[18]) - 1;
    const float w = lowFloat(e + 3), h = highFloat(e + 2);
    const int32_t nameLength = highInt(e + 5);
    if (nameLength < 0 || nameLength >= 256) return;
    // Characters are packed eight to a word and rounded up: a name of 9 bytes takes 2 words, so
    // the element needs at least 8 words in all.
    if (6 + (nameLength + 7) / 8 > k + 1) return;
    char face[256];
    std::memcpy(face, e + 6, static_cast<size_t>(nameLength));
    face[nameLength] = 0;
    const int32_t offset = highInt(e + 1);
    // The sum is done in 64 bits so that a large offset cannot wrap round and pass the check. The
    // 9 words are the fixed part of q.
    if (offset < 0 || 2 + static_cast<int64_t>(offset) + 9 > k + 1) return;
    const double* q = e + 2 + offset;
    const int32_t textLength = highInt(q + 8);
    if (textLength < 0 || (q - e) + 9 + (static_cast<int64_t>(textLength) + 7) / 8 > k + 1) return;
    int32_t position[2];
    awRecPointsToPixels(call.window, q, 1, position);
    const double angle = m_a6frd(std::atan2(q[3], q[2]));
    // GDI escapement counts tenths of a degree, and negative angles are first brought into the
    // positive range: -90 becomes 270 and then 2700.
    const double tenths = 10.0 * (angle < 0 ? angle + 360.0 : angle);
    const int32_t escapement = std::isfinite(tenths) ? static_cast<int32_t>(tenths) : 0;
    double scale = awGetViewScale(call.window);
    if (!(scale > 0)) scale = 1;
    const auto pixels = [](double v) { return std::isfinite(v) ? static_cast<int32_t>(std::clamp(v, -1e6, 1e6)) : 0; };
    awGdiText(position, pixels(w * scale / call.px), pixels(h * scale / call.py), escapement, alignment, face,
              reinterpret_cast<const char*>(q + 9), textLength, awAttr.colour);
}

void hatching(Call& call, const double* e)
{
    // The switch is global, so it is set just for this call and cleared straight after.
    ajdhatPrintSwitch = 1;
    int32_t n = 0;
    ajdhat(e, call.D.data(), static_cast<int32_t>(call.D.size()), &n);
    ajdhatPrintSwitch = 0;
}

// Draws one element whose code has had 10000 taken off, and returns how many words the walk should
// move on.
int32_t drawableStep(Call& call, int32_t c, const double* e, int32_t k)
{
    if (awAttr.dimState == 1 && c != 154) {
        const int32_t width = awAttr.widthPx;
        awAttrLevel(2, 1);
        // The new level brings the default line width. If the stream set a width inside the
        // dimension, that one is put back.
        if (awAttr.dimWidthFlag) awAttr.widthPx = width;
        awAttr.dimState = 2;
    }
    // Moves past the header word alone, so the contents of these containers are walked as elements
    // of the same stream and share its attributes.
    if (c == 35 || c == 38) return 1;
    // A wrapper's parts are drawn by a nested call, which starts opaque.
    if (call.transparency == 1.0 && c != 68) return k + 1;
    switch (c) {
    case 2:
    case 3: pointMarker(call, e, k); break;
    case 68: return wrapper(call, e, k);
    case 154: sourceText(call, e, k); break;
    case 5:
    case 6:
    case 7:
    case 8: drawLinesOf(call, e, k, false); break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 16:
    case 17:
    case 22:
    case 23: drawLinesOf(call, e, k, true); break;
    case 25:
    case 26: face(call, e, k); break;
    case 44: text(call, e, k); break;
    case 130: hatching(call, e); break;
    default: break;
    }
    return k + 1;
}

bool isAttribute(int32_t c) { return c == 137 || c == 138 || (c >= 70 && c <= 99); }

// Wrappers, sets and plan forms draw through nested calls; a damaged stream
// can nest them far past any drawing's depth, and each call holds a work
// level of a stack that stops the process when full.
constexpr int32_t kMaxNesting = 32;
int32_t gNesting = 0;

}  // namespace

PrintAttrState awAttr = startState();

// Draws a stream and returns 0 or the status of the nested call that stopped it. An element whose
// count runs past the end stops the walk without an error, and what came before stays drawn.
int32_t awdcrt(int32_t window, const double* stream, int32_t words)
{
    if (gNesting >= kMaxNesting) return kv::fail(2);
    // The destructor lowers the count on each return after this point.
    struct Nesting {
        Nesting() { ++gNesting; }
        ~Nesting() { --gNesting; }
    } nesting;
    kv::WorkLevel level("awdcrt");
    // awPrintWindow is 0 until the first call sets it. Only that call takes the display style from
    // the view options; nested calls inherit what their caller has put in awAttr.
    const bool outermost = awPrintWindow == 0;
    if (outermost) {
        awPrintWindow = window;
        int32_t options[9] = {};
        awGetViewOptions(window, options);
        awAttr.displayStyle = options[5];
    }
    if (awTexImage == 0) std::copy(kIdentity, kIdentity + 12, awTexFrame);
    Call call;
    call.window = window;
    pixelSize(&call.px, &call.py);
    const double savedScale = awLineScale;
    const double ratio = brSheetScaleRatio > 0 ? brSheetScaleRatio : 1.0;
    // Replaced for the length of this call and put back at the end. A zero, negative or non-finite
    // product becomes 1, as pointMarker divides by it.
    awLineScale = ajState()->ViewScale * ratio;
    if (!(awLineScale > 0) || !std::isfinite(awLineScale)) awLineScale = 1.0;
    const size_t n = words < 5000 ? 10000 : 2 * static_cast<size_t>(words);
    call.D.resize(n);
    call.I.resize(n);
    {
        int32_t options[9] = {};
        awGetViewOptions(window, options);
        call.viewOption1 = options[1];
        awGetWinKind(window, &call.winKind);
    }
    int32_t status = 0;
    for (int32_t p = 0; p < words && status == 0;) {
        const double* e = stream + p;
        int32_t c = lowInt(e);
        const int32_t k = highInt(e);
        if (k < 0 || k > words - p - 1) break;
        int32_t step = k + 1;
        if (isAttribute(c)) {
            // Attribute codes are accepted with or without the 10000 offset, so 74 and 10074 both
            // set the colour.
            attributeStep(call, c, e, k);
        } else if (c > 10000) {
            c -= 10000;
            if (isAttribute(c)) attributeStep(call, c, e, k);
            else step = drawableStep(call, c, e, k);
        } else {
            std::vector<double> two(static_cast<size_t>(k) + 1 + 64);
            int32_t tw = 0;
            // What has no 2D form (a bitmap, a header whose tag hides an
            // attribute's code) comes back as it went in: drawing it again
            // would only repeat this step.
            if (a7TransformStream(kIdentity, e, k + 1, two.data(), static_cast<int32_t>(two.size()), &tw) == 0 &&
                tw > 0 && lowInt(two.data()) != c)
                status = nested(window, two.data(), tw);
        }
        // The lower bound of 1 guarantees that the walk moves forward.
        p += std::max(step, 1);
    }
    awLineScale = savedScale;
    if (outermost) awPrintWindow = 0;
    return status;
}

void awSetPaperColour(const int32_t* rgb) { std::copy(rgb, rgb + 3, awPaperColour); }

// Opens a level for kind 1, 2 or 3 and closes one for kind 0. Opening saves the current values,
// then sets line type 1 and no line ends; kind 1 also sets one pixel, kind 2 the default width,
// and kind 3 keeps the width. With reset 1, the fill kind and display style become 1 as well.
// Calls must come in pairs.
void awAttrLevel(int32_t kind, int32_t reset)
{
    if (kind == 0) {
        if (gDepth > 0) --gDepth;
        const Level& l = gLevels[std::min(gDepth, 4)];
        awAttr.lineType = l.lineType;
        std::copy(l.fill, l.fill + 3, awAttr.fill);
        awAttr.start.kind = l.startKind;
        awAttr.end.kind = l.endKind;
        awAttr.widthPx = l.widthPx;
        awAttr.displayStyle = l.displayStyle;
        return;
    }
    // Past the fifth level nothing is stored, though the depth still counts.
    if (gDepth < 5) {
        Level& l = gLevels[gDepth];
        l.lineType = awAttr.lineType;
        std::copy(awAttr.fill, awAttr.fill + 3, l.fill);
        l.startKind = awAttr.start.kind;
        l.endKind = awAttr.end.kind;
        l.widthPx = awAttr.widthPx;
        l.displayStyle = awAttr.displayStyle;
    }
    ++gDepth;
    if (kind == 1) awAttr.widthPx = 1;
    if (kind == 2) {
        double px = 1, py = 1;
        pixelSize(&px, &py);
        const double w = ajState()->DefaultLineWidth / px;
        awAttr.widthPx = std::isfinite(w) ? static_cast<int32_t>(w) : 0;
    }
    awAttr.lineType = 1;
    if (reset == 1) {
        awAttr.fill[2] = 1;
        awAttr.displayStyle = 1;
    }
    awAttr.start.kind = awAttr.end.kind = 0;
}

int32_t awAttrDepth(void) { return gDepth; }

// Reads the same word layout as attribute 71 in attributeStep.
void awSetPointMarker(const double* record)
{
    awAttr.pointMarkerKind = lowInt(record + 1);
    awAttr.pointMarkerSize = highFloat(record + 1);
}

// Creates a pen or brush only when its colour or width differs from the last call, so runs of
// faces in one colour share the same objects.
void awGdiPolygon(const int32_t* points, int32_t n, int32_t penWidth, const int32_t* pen, const int32_t* brush)
{
    if (!brOutputDc || n < 1) return;
    const int32_t pc = gdiColour(pen), bc = gdiColour(brush);
    if (!gGdi.pen || gGdi.penWidth != penWidth || gGdi.penColour != pc) {
        if (gGdi.pen) kvui::DeleteObject(reinterpret_cast<kvui::HGDIOBJ>(gGdi.pen));
        gGdi.pen = kvui::CreatePen(kvui::PS_INSIDEFRAME, penWidth, static_cast<kvui::COLORREF>(pc));
        gGdi.penWidth = penWidth;
        gGdi.penColour = pc;
        ++gGdi.created;
    }
    if (!gGdi.brush || gGdi.brushColour != bc) {
        if (gGdi.brush) kvui::DeleteObject(reinterpret_cast<kvui::HGDIOBJ>(gGdi.brush));
        gGdi.brush = kvui::CreateSolidBrush(static_cast<kvui::COLORREF>(bc));
        gGdi.brushColour = bc;
        ++gGdi.created;
    }
    // The polyline drawing keeps its own pen selected; ours is selected
    // for the polygon only and theirs put back.
    kvui::HGDIOBJ oldPen = kvui::SelectObject(brOutputDc, reinterpret_cast<kvui::HGDIOBJ>(gGdi.pen));
    kvui::HGDIOBJ oldBrush = kvui::SelectObject(brOutputDc, reinterpret_cast<kvui::HGDIOBJ>(gGdi.brush));
    kvui::SetBkMode(brOutputDc, kvui::TRANSPARENT);
    std::vector<kvui::POINT> p(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) p[i] = {points[2 * i], points[2 * i + 1]};
    kvui::Polygon(brOutputDc, p.data(), n);
    // Besides serving the polylines, this leaves our pen and brush unselected. GDI cannot delete a
    // pen or brush that is selected in a device context, and a later call or brFreeDirectGdi will
    // delete them.
    if (oldPen) kvui::SelectObject(brOutputDc, oldPen);
    if (oldBrush) kvui::SelectObject(brOutputDc, oldBrush);
}

void awGdiText(const int32_t* position, int32_t width, int32_t height, int32_t escapement, int32_t alignment,
               const char* face, const char* text, int32_t length, const int32_t* rgb)
{
    const int32_t faceLength = face ? static_cast<int32_t>(strnlen(face, 255)) : 0;
    // A change in face, size or angle drops the cached font. The face length is then -1 until a
    // new font exists, so after a failed creation the next call tries again.
    if (gGdi.faceLength != faceLength || std::memcmp(gGdi.face, face, static_cast<size_t>(faceLength)) != 0 ||
        gGdi.width != width || gGdi.height != height || gGdi.escapement != escapement) {
        if (gGdi.font) ajwDeleteObject(reinterpret_cast<kvui::HGDIOBJ>(gGdi.font));
        gGdi.font = nullptr;
        gGdi.faceLength = -1;
        if (faceLength == 0 || length <= 0 || !text) return;
        ajwCreateFont(face, width, height, escapement, &gGdi.font);
        if (!gGdi.font) return;
        ++gGdi.created;
        std::memcpy(gGdi.face, face, static_cast<size_t>(faceLength));
        gGdi.faceLength = faceLength;
        gGdi.width = width;
        gGdi.height = height;
        gGdi.escapement = escapement;
    }
    if (!gGdi.font || faceLength == 0 || length <= 0 || !text || !brOutputDc) return;
    ajwDcTextAlign(brOutputDc, alignment);
    ajwTextOut(0, brOutputDc, position[0], position[1], text, length, rgb, gGdi.font);
}

// Frees the pen and brush and clears their keys so that the next polygon creates new ones. The
// font stays cached.
void brFreeDirectGdi(void)
{
    if (gGdi.pen) kvui::DeleteObject(reinterpret_cast<kvui::HGDIOBJ>(gGdi.pen));
    if (gGdi.brush) kvui::DeleteObject(reinterpret_cast<kvui::HGDIOBJ>(gGdi.brush));
    gGdi.pen = nullptr;
    gGdi.brush = nullptr;
    gGdi.penWidth = gGdi.penColour = gGdi.brushColour = -1;
}

// Returns the attributes, levels, texture state and GDI cache to their starting values. The
// creation count is carried across, while awPaperColour and ajOutputState are not touched.
void awResetPrintState(void)
{
    awAttr = startState();
    gDepth = 0;
    std::fill(std::begin(gLevels), std::end(gLevels), Level{});
    awPrintWindow = 0;
    awLineScale = 1.0;
    awTexImage = 0;
    awTexBitmapFlag = 0;
    std::copy(kIdentity, kIdentity + 12, awTexFrame);
    awInTextBox = 0;
    if (gGdi.pen) kvui::DeleteObject(reinterpret_cast<kvui::HGDIOBJ>(gGdi.pen));
    if (gGdi.brush) kvui::DeleteObject(reinterpret_cast<kvui::HGDIOBJ>(gGdi.brush));
    if (gGdi.font) ajwDeleteObject(reinterpret_cast<kvui::HGDIOBJ>(gGdi.font));
    const int32_t created = gGdi.created;
    gGdi = Caches{};
    gGdi.created = created;
}

// Total of pens, brushes and fonts created, not the number that exist now.
int32_t awGdiCreations(void) { return gGdi.created; }
