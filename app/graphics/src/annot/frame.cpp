// Text frame: the rectangle a text will fill, from the text and the font
// metrics, as four world corners.
#include <cmath>
#include <cstring>
#include <vector>

#include "annot.h"
#include "graphics/text.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"

using namespace kv::annot;

// Measures a text and returns its rectangle as four world corners. A boxed text whose fit is not 1
// keeps its box; otherwise the text is walked character by character to find the longest line and
// the sum of the line steps. The size is then placed by the reference point and transformed, and
// corners is written only on success.
extern "C" KV_EXPORT int32_t agmojnR(const double* element, double* corners) {
    TextElem t;
    if (textElement(element, t) != 0) return kv::fail(5);
    selectElementFont(t);
    double W = t.boxW, H = t.boxH;
    const int32_t fit = t.boxed ? t.fit : 1;
    if (fit == 1) {
        const double h = std::fabs(t.height), w = std::fabs(t.width), s = t.spacing, L = t.lineSpacing;
        std::vector<int32_t> area;
        const char* text = nullptr;
        int32_t length = 0;
        if (macroText(t, 100, 400, area, &text, &length) != 0) return kv::fail(1);
        bool full = false;
        double run = 0, longest = 0, across = 0;
        for (int32_t i = 0; i < length;) {
            int32_t cls, bytes = 1;
            bool cr = false, lf = false;
            if (t.wide()) {
                // A trailing half character ends the walk instead of being read past the end.
                if (i + 1 >= length) break;
                char16_t u;
                std::memcpy(&u, text + i, 2);
                cls = m_aaachkW(&u);
                bytes = 2;
                cr = u == 0x0D, lf = u == 0x0A;
            } else {
                cls = static_cast<unsigned char>(text[i]) < 0x20 ? 0 : m_aaachk(text + i);
                if (cls == 3) {
                    if (i + 1 >= length) break;
                    bytes = 2;
                }
                cr = text[i] == '\r', lf = text[i] == '\n';
            }
            if (cls == 3) full = true;
            if (cls == 1 || cls == 3) {
                run += t.vertical() ? h + s : agCharAdvance(element, text + i, w, t.wide(), cls) + s;
            } else if (cr) {
                // CR closes a line and LF only adds the step to the next, so a line break needs
                // both.
                longest = std::fmax(longest, run);
                run = 0;
            } else if (lf) {
                across += t.vertical() ? w / 2 + L : h + L;
            }
            i += bytes;
        }
        longest = std::fmax(longest, run);
        if (!t.vertical()) {
            // Each character added its spacing, so the last one is taken off: three advances of 10
            // with spacing 2 run to 36 and give 34.
            W = longest > 0 ? longest - s : (full ? w : w / 2);
            H = across + h;
        } else {
            H = longest > 0 ? longest - s : h;
            if (full) {
                // The steps assumed half-width columns; a full-width character widens each by w /
                // 2. With w 10, L 2 and one LF, across is 7, n is 1 and W is 7 + 5 + 10 = 22.
                const double n = std::trunc(across / (w / 2 + L));
                W = across + n * w / 2 + w;
            } else {
                W = across + w / 2;
            }
        }
    }
    double x0, y0;
    refOffset(t.ref, W, H, &x0, &y0);
    const double local[8] = {x0, y0, x0 + W, y0, x0 + W, y0 + H, x0, y0 + H};
    toWorld(t, t.frame, local, 4, corners);
    return 0;
}
