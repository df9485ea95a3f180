// Text backgrounds: the rectangle or circle under a text, for the text
// generator and for the renderer that draws a text itself.
#include "background.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/boxes.h"
#include "graphics/render.h"
#include "graphics/text.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"

namespace kv::annot {

void frameShape(bool circle, bool fixedBox, const LocalBox& box, const std::vector<double>& circlePts,
                bool mirror, std::vector<double>& shape) {
    // Cleared first, so each early return below leaves it empty, which agmojnH takes as nothing to
    // draw.
    shape.clear();
    if (circle) {
        double cx, cy, r;
        bool left = false;
        if (fixedBox) {
            if (!box.has) return;
            // The radius is half the width and the height plays no part: a box from 0,0 to 10,4
            // gives centre 5,2 and radius 5.
            cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2, r = (box.x1 - box.x0) / 2;
            left = true;
        } else {
            if (circlePts.empty()) return;
            enclosingCircle(circlePts.data(), static_cast<int32_t>(circlePts.size() / 2), &cx, &cy, &r);
            // The enclosing circle touches the outermost glyph points, so a tenth is added to the
            // radius to keep the outline off the text: 10 becomes 11.
            r *= 1.1;
        }
        shape.resize(62);
        circlePoints(cx, cy, r, left, shape.data());
        // A mirroring frame reverses the turning sense, so the points are reversed here and the
        // shape keeps its sense in world space.
        if (mirror) reversePointsOf(shape.data(), 31);
        return;
    }
    if (!box.has) return;
    shape = {box.x0, box.y0, box.x1, box.y0, box.x1, box.y1, box.x0, box.y1};
    if (mirror) reversePointsOf(shape.data(), 4);
}

int32_t shapeWords(int32_t points, int32_t dim, bool linesOnly) {
    // Must equal what writeShape puts out, since that routine has no limit of its own: a rectangle
    // takes 4 x 2 + 1 + 1 = 10 words in 2D and 4 x 3 + 1 + 4 = 17 in 3D.
    return points * dim + 1 + (linesOnly ? 0 : (dim == 2 ? 1 : 4));
}

void writeShape(const TextElem& t, const double* frame, const std::vector<double>& shape, bool linesOnly,
                double* out) {
    const int32_t k = static_cast<int32_t>(shape.size() / 2), d = t.dim;
    int32_t w = 0;
    // The face header counts the words behind it: polyline header and points, and in 3D three more
    // for the normal. A rectangle gives 9 or 16.
    if (!linesOnly) putHeader(out + w++, d == 2 ? 10026 : 25, d == 2 ? 2 * k + 1 : 3 * k + 4);
    putHeader(out + w++, d == 2 ? 10008 : 8, d * k);
    toWorld(t, frame, shape.data(), k, out + w);
    if (intOpt(12) > 0) {
        if (d == 3)
            agBoxAddPoints3(out + w, k);
        else
            agBox2Widen(out + w, k);
    }
    w += d * k;
    if (!linesOnly && d == 3) {
        out[w] = frame[9], out[w + 1] = frame[10], out[w + 2] = frame[11];
    }
}

}  // namespace kv::annot

using namespace kv::annot;

extern "C" KV_EXPORT int32_t agmojnH(const double* element, double* out, int32_t room, int32_t* written) {
    *written = 0;
    TextElem t;
    if (textElement(element, t) != 0) return kv::fail(5);
    const double h = std::fabs(t.height), w = std::fabs(t.width);
    const bool circle = (t.flags & 16) != 0;
    const bool fixed = t.boxed && t.fit == 0;
    LocalBox box;
    std::vector<double> circlePts;
    if (fixed) {
        double x0, y0;
        refOffset(t.ref, t.boxW, t.boxH, &x0, &y0);
        // Two opposite corners are enough, and add sorts them, so the stored sizes may have either
        // sign.
        box.add(x0, y0);
        box.add(x0 + t.boxW, y0 + t.boxH);
    } else if (t.textLength > 0) {
        selectElementFont(t);
        std::vector<int32_t> area;
        const char* text = nullptr;
        int32_t length = 0;
        if (macroText(t, 100, 400, area, &text, &length) != 0) return kv::fail(1);
        std::vector<int32_t> classes(static_cast<size_t>(length) + 1);
        std::vector<double> pos(2 * static_cast<size_t>(length) + 2);
        int32_t count = 0;
        if (const int32_t s = layout(t, text, length, classes.data(), pos.data(), length + 1, &count, nullptr))
            return kv::fail(s);
        const int32_t cap = 500 * agCurveSteps;
        std::vector<double> glyph(static_cast<size_t>(cap));
        int32_t counts[100];
        // Option 17 is forced to 1 while glyphs are fetched and is shared state, so a failure in
        // the loop sets status and breaks instead of returning past the restore.
        const int32_t keep17 = intOpt(17);
        setIntOpt(17, 1);
        int32_t status = 0;
        // k counts laid-out characters and i bytes. With one-, two- and one-byte characters, k
        // runs 0, 1, 2 while i runs 0, 1, 3.
        for (int32_t k = 0, i = 0; k < count && i < length; ++k) {
            const int32_t cls = classes[k];
            const int32_t bytes = t.wide() || cls == 3 ? 2 : 1;
            if (cls == 0) { i += bytes; continue; }
            int32_t values = 0, contours = 0;
            if (fetchGlyph(t.wide(), text + i, glyph.data(), cap, &values, counts, 100, &contours) != 0) {
                status = 1;
                break;
            }
            if (values > 0) glyphFit(t, text + i, cls, glyph.data(), counts, contours, values);
            for (int32_t p = 0; p < values / 2; ++p) {
                const double x = glyph[2 * p] + pos[2 * k], y = glyph[2 * p + 1] + pos[2 * k + 1];
                if (circle)
                    circlePts.push_back(x), circlePts.push_back(y);
                else
                    box.add(x, y);
            }
            i += bytes;
        }
        setIntOpt(17, keep17);
        if (status) return kv::fail(status);
        if ((t.flags & 4) && box.has) {
            box.x0 -= realOpt(109) * w, box.x1 += realOpt(109) * w;
            box.y0 -= realOpt(110) * h, box.y1 += realOpt(110) * h;
        }
    }
    // Read after the restore above; earlier it would see the forced 1.
    const bool linesOnly = intOpt(17) == 1;
    const bool mirror = intOpt(17) == 0 && !(t.flags & 2) && mirrored(t, t.frame);
    std::vector<double> shape;
    frameShape(circle, fixed, box, circlePts, mirror, shape);
    if (shape.empty()) return 0;
    const bool group = intOpt(34) == 0 && ajState()->TextBoxOutput == 1;
    const int32_t k = static_cast<int32_t>(shape.size() / 2);
    const int32_t m = shapeWords(k, t.dim, linesOnly);
    const int32_t need = m + (group ? 2 : 0);
    // Checked before the first write, so a failure leaves the output untouched and the count at
    // zero.
    if (need > room) return kv::fail(1);
    int32_t at = 0;
    if (group) {
        putHeader(out, t.dim == 2 ? 10068 : 68, need - 1);
        putPair(out + 1, t.code, 0);
        at = 2;
    }
    writeShape(t, t.frame, shape, linesOnly, out + at);
    *written = need;
    return 0;
}
