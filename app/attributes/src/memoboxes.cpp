// The display boxes of memo figures: made for items, found and laid out
// again.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "attributes/display.h"
#include "attributes/memos.h"
#include "db/stream.h"
#include "edit/refmaint.h"
#include "graphics/text.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "state.h"
#include "window/tables.h"

namespace {

using kv::db::EC;
using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::intPair;
using kv::db::makeHeader;

// Words of a 3D box including the header. Text: header, size, a zero word, 7 of text attribute, 12
// of frame and the record/item pair make 23. Bitmap: header, size, 12 of frame and the pair make
// 15.
constexpr int32_t kTextBox = 23, kBitmapBox = 15;
// This is kWorkWords less the 21 words in front of the text. It counts bytes, so even the longest
// text ends well inside the work area.
constexpr int32_t kTextBytes = 19986;
constexpr int32_t kWorkWords = 20007;
constexpr char kFont[] = "ＭＳ ゴシック";

// Packs two floats into one stream word, the first at the lower address. The bits are copied, so
// the word must not be read as a double.
double floats(float a, float b)
{
    double w = 0;
    std::memcpy(&w, &a, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &b, 4);
    return w;
}

float secondFloat(const double* w)
{
    // The second half of a size word is the height. A value that is not finite counts as 0, so one
    // bad box cannot spoil the positions of those below it.
    float f = 0;
    std::memcpy(&f, reinterpret_cast<const char*>(w) + 4, 4);
    return std::isfinite(f) ? f : 0.0f;
}

// The 7 words of the boxes' text attribute (code 46).
void textAttribute(double* w)
{
    w[0] = makeHeader(EC::TextAttribute, 6);
    const unsigned char flags[4] = {2, 0, 1, 0};
    const float six = 6.0f;
    std::memcpy(&w[1], flags, 4);
    std::memcpy(reinterpret_cast<char*>(&w[1]) + 4, &six, 4);
    w[2] = floats(6.0f, 0.5f);
    w[3] = floats(0.5f, 0.0f);
    const int32_t nameBytes = int32_t(sizeof kFont - 1);
    w[4] = intPair(0, nameBytes);
    char name[16];
    // The name field has a fixed 16 bytes, filled up with spaces.
    std::memset(name, ' ', sizeof name);
    std::memcpy(name, kFont, std::min<size_t>(sizeof kFont - 1, sizeof name));
    std::memcpy(&w[5], name, sizeof name);
}

// Origin then the three unit axes.
void unitFrame(double* w, const double* origin)
{
    static const double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::copy(origin, origin + 3, w);
    std::copy(axes, axes + 9, w + 3);
}

// The width and height of the value's text: a text element of it measured
// by its frame; 100 x 100 when it cannot be measured; false when the value
// shows nothing.
// The width and height of a text: a text element of it measured by its
// frame; 100 x 100 when it cannot be measured. work holds 21 words and the
// text from word 21.
void measureText(double* work, int32_t length, float* width, float* height)
{
    char* text = reinterpret_cast<char*>(work + 21);
    // Rounds up to whole words and clears the rest of the last one: 10 bytes take 2 words, with 6
    // zero bytes behind the text.
    const int32_t textWords = (length + 7) / 8;
    std::memset(text + length, 0, size_t(textWords) * 8 - size_t(length));
    // The count leaves out the header: 7 words of attribute, 12 of frame, one for the length, then
    // the text itself.
    work[0] = makeHeader(EC::Text, 7 + textWords + 13);
    textAttribute(work + 1);
    const double origin[3] = {0, 0, 0};
    unitFrame(work + 8, origin);
    work[20] = intPair(0, length);
    double corners[12] = {};
    *width = *height = 100.0f;
    // Failing to measure is no error for the caller, so azerr is put back and the preset 100 x 100
    // stands.
    const int32_t saved = azerr;
    if (agmojnR(work, corners) == 0) {
        // The width is the distance from the first to the second corner, the height from the
        // second to the third.
        const double w = std::hypot(corners[3] - corners[0], corners[4] - corners[1], corners[5] - corners[2]);
        const double h = std::hypot(corners[6] - corners[3], corners[7] - corners[4], corners[8] - corners[5]);
        if (std::isfinite(w) && std::isfinite(h)) *width = float(w), *height = float(h);
    }
    azerr = saved;
}

// The same for the value's text; false when the value shows nothing.
bool textExtent(int32_t record, int32_t item, double* work, float* width, float* height)
{
    // The value is fetched straight to where measureText expects it, so no copy is needed.
    char* text = reinterpret_cast<char*>(work + 21);
    int32_t length = 0;
    const int32_t saved = azerr;
    if (ARGIDAT(record, item, 1, text, kTextBytes, &length) != 0 || length <= 0) {
        azerr = saved;
        return false;
    }
    measureText(work, length, width, height);
    return true;
}

bool isUnion(int32_t code) { return code == EC::ScreenUnion || code == kv::db::to2DCode(EC::ScreenUnion); }
bool isMemoText(int32_t code) { return code == EC::MemoText || code == kv::db::to2DCode(EC::MemoText); }
bool isMemoBitmap(int32_t code) { return code == EC::MemoBitmap || code == kv::db::to2DCode(EC::MemoBitmap); }
bool isMemoBox(int32_t code) { return isMemoText(code) || isMemoBitmap(code); }

// Where a memo box's origin lies (x, then y, then z unless 2D): -1 when the
// element is too short to hold one.
int64_t originAt(const double* e, int32_t code, int32_t count)
{
    (void)e;
    // A text box is measured from its end, where the frame and the pair have a fixed size: 23 - 13
    // and, in 2D, 17 - 7 both give 10. A longer attribute in front therefore does no harm. In a
    // bitmap box the origin follows header and size.
    const int64_t words = int64_t{count} + 1;
    const bool flat = kv::db::is2DCode(code);
    if (isMemoText(code)) return words >= (flat ? 17 : kTextBox) ? words - (flat ? 7 : 13) : -1;
    if (isMemoBitmap(code)) return words >= (flat ? 9 : kBitmapBox) ? 2 : -1;
    return -1;
}

}  // namespace

extern "C" {

// Indexed by item type less 1; artzcr makes no box for a type whose entry is 0.
const uint8_t arItemDisplayTable[36] = {1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0,
                                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Stacks one box per displayable item downward from position and returns their total length in
// words. Items without a display, and texts with nothing to show, take no room. On an error words
// stays 0, though buffer may already hold some boxes.
int32_t artzcr(int32_t record, const double* position, const int32_t* items, int32_t count, double* buffer,
               int32_t capacity, int32_t* words)
{
    *words = 0;
    kv::attributes::ensureLoaded();
    kv::WorkLevel level("artzcr");
    double* work = nullptr;
    if (m_adgwbd(kWorkWords, &work) != 0) return kv::fail(10);
    double px = 0, py = 0;
    myPixelSize(&px, &py);
    double at[3] = {position[0], position[1], position[2]};
    int32_t used = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t type = 0;
        arItemTypeGet(items[i], &type);
        if (type < 1 || type > 36 || arItemDisplayTable[type - 1] == 0) continue;
        if (type <= 4) {
            // Tested before the value is read, so a full buffer fails even if this item would have
            // shown nothing.
            if (used + kTextBox > capacity) return kv::fail(1);
            float width = 0, height = 0;
            if (!textExtent(record, items[i], work, &width, &height)) continue;
            double* e = buffer + used;
            e[0] = makeHeader(EC::MemoText, kTextBox - 1);
            e[1] = floats(width, height);
            e[2] = 0.0;
            textAttribute(e + 3);
            unitFrame(e + 10, at);
            e[22] = intPair(record, items[i]);
            used += kTextBox;
            // The next box starts at the lower edge of this one: from y 50 with height 12 it
            // starts at 38.
            at[1] -= height;
        } else {
            if (used + kBitmapBox > capacity) return kv::fail(1);
            double* e = buffer + used;
            e[0] = makeHeader(EC::MemoBitmap, kBitmapBox - 1);
            e[1] = floats(float(18.0 * px), float(18.0 * py));
            unitFrame(e + 2, at);
            e[14] = intPair(record, items[i]);
            used += kBitmapBox;
            at[1] -= 18.0 * py;
        }
    }
    *words = used;
    return 0;
}

// Converts in place and returns the new length. The output cannot overtake the input, as each box
// shrinks: 23 words to 17, or 15 to 9. It stops at the first element that is not a complete 3D box
// of the expected size.
int32_t arMemoBoxesTo2D(double* boxes, int32_t words)
{
    int32_t in = 0, out = 0;
    while (in < words) {
        const int32_t code = headerCode16(boxes + in), count = headerCount(boxes + in);
        const bool text = code == EC::MemoText && count == kTextBox - 1;
        if (!text && !(code == EC::MemoBitmap && count == kBitmapBox - 1)) break;
        if (in + count >= words) break;
        const double* e = boxes + in;
        // Origin and the first two axes keep their x and y; z and the third
        // axis go, as a 2D box holds them.
        const int32_t o = text ? 10 : 2;
        // Built aside because the target may overlap the words still being read.
        double flat[kTextBox];
        std::copy(e, e + o, flat);
        if (text) flat[3] = makeHeader(kv::db::to2DCode(headerCode16(e + 3)), headerCount(e + 3));
        // For a text box these are words 10 and 11, 13 and 14, 16 and 17, and the pair in 22.
        const double frame[7] = {e[o], e[o + 1], e[o + 3], e[o + 4], e[o + 6], e[o + 7], e[o + 12]};
        std::copy(frame, frame + 7, flat + o);
        const int32_t n = o + 7;
        flat[0] = makeHeader(kv::db::to2DCode(code), n - 1);
        std::copy(flat, flat + n, boxes + out);
        in += count + 1;
        out += n;
    }
    return out;
}

// Writes one box at the origin and returns its length: 23 or 15 words in 3D, 17 or 9 for d = 2.
// out must have room for that.
int32_t arMemoBox(int32_t d, int32_t bitmap, float width, float height, int32_t record, int32_t item, double* out)
{
    const int32_t t = d == 2 ? 10000 : 0, frame = d == 2 ? 6 : 12;
    const int32_t m = bitmap ? 1 + frame + 1 : 1 + 1 + 7 + frame + 1;
    out[0] = makeHeader((bitmap ? EC::MemoBitmap : EC::MemoText) + t, m);
    out[1] = floats(width, height);
    int32_t k = 2;
    if (!bitmap) {
        out[k++] = 0.0;
        textAttribute(out + k);
        // textAttribute writes the 3D header; this puts the code matching d in its place, with the
        // same 6 words behind it.
        out[k] = makeHeader(EC::TextAttribute + t, 6);
        k += 7;
    }
    if (d == 2) {
        const double f[6] = {0, 0, 1, 0, 0, 1};
        std::copy(f, f + 6, out + k);
    } else {
        const double origin[3] = {0, 0, 0};
        unitFrame(out + k, origin);
    }
    k += frame;
    out[k++] = intPair(record, item);
    return k;
}

int32_t arMemoTextSize(const char* text, int32_t length, float* width, float* height)
{
    *width = *height = 100.0f;
    // No text is not an error: the default size is returned with 0. Longer texts are cut to the
    // work area and measured up to there.
    if (!text || length <= 0) return 0;
    kv::WorkLevel level("arMemoTextSize");
    const int32_t bytes = std::min(length, kTextBytes);
    double* work = nullptr;
    if (m_adgwbd(kWorkWords, &work) != 0) return kv::fail(10);
    std::memcpy(work + 21, text, size_t(bytes));
    measureText(work, bytes, width, height);
    return 0;
}

// Finds where a further box would go: the origin of the last box in the stream, lowered by its
// height. Without a box the position is 0, 0, 0. On a damaged stream the last position found stays
// set and the result is an error.
int32_t arMemoBoxBottom(const double* stream, int32_t words, double* position)
{
    position[0] = position[1] = position[2] = 0.0;
    bool damaged = false;
    for (int64_t p = 0; p < words;) {
        const int32_t code = headerCode16(stream + p), count = headerCount(stream + p);
        if (count < 0 || p + count >= words) {
            damaged = true;
            break;
        }
        if (isUnion(code)) {
            // Steps over the header alone, so the walk goes on with the elements inside the union.
            ++p;
            continue;
        }
        if (isMemoBox(code)) {
            const double* e = stream + p;
            int64_t o = -1;
            if (isMemoText(code)) {
                // Behind the embedded text attribute.
                const int32_t c = count >= 3 ? headerCount(e + 3) : -1;
                // With the usual attribute count of 6 the origin is word 10. The test makes sure
                // that its two or three coordinates lie within the element.
                o = c >= 0 && int64_t{c} + 4 + (kv::db::is2DCode(code) ? 1 : 2) <= count ? int64_t{c} + 4 : -1;
            } else {
                o = originAt(e, code, count);
            }
            if (o >= 0) {
                const bool flat = kv::db::is2DCode(code);
                position[0] = e[o];
                position[1] = e[o + 1] - secondFloat(e + 1);
                position[2] = flat ? 0.0 : e[o + 2];
            }
        }
        p += int64_t{count} + 1;
    }
    return damaged ? kv::fail(2) : 0;
}

// Moves the boxes of each union to x 0 and stacks them from y 0 downward, in stream order. Boxes
// outside a union keep their place. The stream is changed in place, so boxes before a damaged spot
// have already moved when the error returns.
int32_t arMemoBoxRestack(double* stream, int32_t words)
{
    for (int64_t p = 0; p < words;) {
        const int32_t code = headerCode16(stream + p), count = headerCount(stream + p);
        if (count < 0 || p + count >= words) return kv::fail(2);
        if (!isUnion(code)) {
            p += int64_t{count} + 1;
            continue;
        }
        const int64_t end = p + count + 1;
        double y = 0;
        for (int64_t q = p + 1; q < end;) {
            double* e = stream + q;
            const int32_t c = headerCode16(e), n = headerCount(e);
            // An element inside must end within its union, or the loop would run into whatever
            // follows.
            if (n < 0 || q + n >= end) return kv::fail(2);
            const int64_t o = originAt(e, c, n);
            if (o >= 0) {
                e[o] = 0.0;
                e[o + 1] = y;
                if (!kv::db::is2DCode(c)) e[o + 2] = 0.0;
                // Boxes of heights 12, 18 and 10 get y 0, -12 and -30. Other elements in the union
                // take no room.
                y -= secondFloat(e + 1);
            }
            q += int64_t{n} + 1;
        }
        p = end;
    }
    return 0;
}

}  // extern "C"
