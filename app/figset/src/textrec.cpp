// The boxed and plain text records (44, 47) with their nested
// text-attribute record (46), from TextSettings.
//
// Invariants
//  - TextSettings.flags is the same after a call as before it.
//  - The output is written only after the room and the text were checked.
#include <algorithm>
#include <cstring>

#include "figset/records.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "graphics/api.h"
#include "hlwa6/distance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "view/convert.h"
#include "records_internal.h"
#include "words.h"

namespace kv::figset {
namespace {

// Both the totals and putTextAttr take the size of the font name from here, so the room checked
// and the words written agree. Without bit 1 the record carries no name.
int32_t fontWords(const TextSettingsRecord& t)
{
    return (t.flags & 1) ? wordsOf(std::clamp(t.fontNameLength, 0, 64)) : 0;
}

// The text holds something but blanks, tabs, CR LF and full-width spaces.
bool textPresent(const TextSettingsRecord& t)
{
    // The length counts bytes in both text forms; an empty or overlong text counts as not present.
    if (t.textLength < 1 || t.textLength > 2048) return false;
    if (t.flags & 8) return m_aaChkYuukouW(reinterpret_cast<const char16_t*>(t.textBuffer), t.textLength) != 0;
    return m_aaChkYuukou(t.textBuffer, std::min(t.textLength, 2048)) != 0;
}

// The nested text-attribute record (5 + n words) at `at`; flagByte is the
// record's flag byte.
int32_t putTextAttr(double* at, const TextSettingsRecord& t, int32_t flagByte, bool flat)
{
    const int32_t n = fontWords(t);
    // The header counts the words after it, 4 + n, while the return value 5 + n includes the
    // header and moves the caller's write position on.
    putInts(at, flat ? 10046 : 46, 4 + n);
    // These four bytes fill the first half of the word; charHeight goes into its second half.
    unsigned char* b = bytesOf(at + 1);
    b[0] = static_cast<unsigned char>(flagByte);
    b[1] = static_cast<unsigned char>(t.direction);
    b[2] = static_cast<unsigned char>(t.anchor);
    b[3] = static_cast<unsigned char>(t.italic);
    putFloat(at + 1, 1, t.charHeight);
    putFloat(at + 2, 0, t.charWidth);
    putFloat(at + 2, 1, t.charSpacing);
    putFloat(at + 3, 0, t.lineGap);
    putFloat(at + 3, 1, t.textAngle);
    // Must be 0 when no name words were reserved, or the name would be written past the end of
    // this record.
    const int32_t length = n > 0 ? std::clamp(t.fontNameLength, 0, 64) : 0;
    putInts(at + 4, t.weight, length);
    putPadded(at + 5, t.fontName, length);
    return 5 + n;
}

}  // namespace

// A frame is four groups of three values. The flat form keeps the first two values of the first
// three groups, so 12 words shrink to 6; the return value is the number written.
int32_t putFrame(double* at, const double* frame, bool flat)
{
    if (!flat) {
        std::memcpy(at, frame, 12 * sizeof(double));
        return 12;
    }
    const double f[6] = {frame[0], frame[1], frame[3], frame[4], frame[6], frame[7]};
    std::memcpy(at, f, sizeof f);
    return 6;
}

}  // namespace kv::figset

using namespace kv::figset;

namespace {

int32_t boxedText(const double* frame, double* out, int32_t capacity, int32_t* words)
{
    TextSettingsRecord& t = TextSettings;
    const bool flat = bcGetFigMode() == 2;
    // Number of coordinates per corner, used below to step through the measured corners.
    const int32_t D = flat ? 2 : 3;

    double* conversion = nullptr;
    if (m_adgwbd(std::max(capacity, 1), &conversion) != 0 || !conversion) return kv::fail(10);
    // Attribute text needs no entered text, but its count must fit 0..512; entered text must hold
    // something visible.
    if (!t.attrText && !textPresent(t)) return kv::fail(2);
    if (t.attrText && (t.attrCount < 0 || t.attrCount > 512)) return kv::fail(2);

    const int32_t n = fontWords(t);
    int32_t flags = t.flags;
    const int32_t m = t.attrText ? t.attrCount : wordsOf(t.textLength);
    // Cleared in the local copy only, so the record says "not Unicode" while the settings keep
    // their bit.
    if (t.attrText) flags &= ~8;
    // The fixed part is header 1, text attributes 5, frame 12 or 6, box 2 and text head 1: 21
    // words, or 15 when flat. The name adds n and the text or attributes m.
    const int32_t total = n + m + (flat ? 15 : 21);
    if (!out || capacity < total) return kv::fail(1);

    int32_t flagByte = flags & 0xFF;
    // 1 sets bit 4 and 0 clears it; with any other value the bit stays as it is in the settings.
    if (t.frontToggle == 1) flagByte |= 4;
    else if (t.frontToggle == 0) flagByte &= ~4;

    // Built in the work buffer first: the output stays as it was on failure.
    double* r = conversion;
    // Cleared so that bytes no later step writes, such as unused halves, have a fixed value.
    std::memset(r, 0, static_cast<size_t>(total) * sizeof(double));
    putInts(r, flat ? 10044 : 44, total - 1);
    int32_t w = 1;
    w += putTextAttr(r + w, t, flagByte, flat);
    w += putFrame(r + w, frame, flat);
    // Remembered because width and height are replaced once the finished record has been measured.
    const int32_t boxAt = w;
    r[w++] = t.boxWidth;
    r[w++] = t.boxHeight;
    unsigned char* head = bytesOf(r + w);
    head[0] = static_cast<unsigned char>(t.alignH);
    head[1] = static_cast<unsigned char>(t.alignV);
    head[2] = static_cast<unsigned char>(t.autoBox);
    head[3] = 0;
    if (t.attrText) {
        // A length of -1 marks a record with attribute pairs, one word each; entered text has a
        // length of at least 1 here.
        putInt(r + w, 1, -1);
        ++w;
        for (int32_t i = 0; i < m; ++i) putInts(r + w++, t.attrKeys[i], t.attrItems[i]);
    } else {
        putInt(r + w, 1, t.textLength);
        ++w;
        putPadded(r + w, t.textBuffer, t.textLength);
        w += m;
    }

    // Measured on the display form, or on the record itself when there is
    // nothing to convert.
    double* display = nullptr;
    const int32_t room = std::max(capacity, 1);
    if (m_adgwbd(room, &display) != 0 || !display) return kv::fail(10);
    int32_t converted = 0;
    const int32_t st = aoConvert(0, r, total, display, room, &converted);
    const double* measured = r;
    // Status 0 means a display form was made, -1 means the record is measured as it stands, and
    // anything else ends the call.
    if (st == 0) measured = display;
    else if (st != -1) return kv::fail(st);
    double corners[12] = {};
    if (kv::graphics::api().agmojnR(measured, corners) != 0) return kv::fail(2);
    double width = 0, height = 0;
    // Width is the distance from the first to the second corner, height from the second to the
    // third; D steps 2 or 3 values per corner.
    m_a6bdpp(D, corners, corners + D, &width);
    m_a6bdpp(D, corners + D, corners + 2 * D, &height);
    r[boxAt] = width;
    r[boxAt + 1] = height;

    // The first write to the caller's buffer, after every step that can fail.
    std::memcpy(out, r, static_cast<size_t>(total) * sizeof(double));
    *words = total;
    return 0;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t apmjbbf(const double* frame, double* out, int32_t capacity, int32_t* words)
{
    if (words) *words = 0;
    int32_t ignored = 0;
    if (!words) words = &ignored;
    // Saved here and put back whatever the result. The count is likewise set to 0 again on
    // failure, and a null words is replaced by a local.
    const int32_t flags = TextSettings.flags;
    int32_t st;
    {
        kv::WorkLevel level("apmjbbf");
        st = boxedText(frame, out, capacity, words);
    }
    TextSettings.flags = flags;
    if (st != 0) *words = 0;
    return st;
}

// Writes straight into the output, so all checks have to come before the first putInts. The total
// is 19 words, or 13 when flat, plus n and m: the boxed layout without its two box sizes.
KV_EXPORT int32_t apPlainTextRecord(const double* frame, double* out, int32_t capacity, int32_t* words)
{
    if (words) *words = 0;
    const TextSettingsRecord& t = TextSettings;
    if (!out || capacity < 2) return kv::fail(1);
    const bool flat = bcGetFigMode() == 2;
    const int32_t n = fontWords(t);
    // Clamped because the size is computed before textPresent rejects a length outside 1..2048.
    const int32_t m = wordsOf(std::clamp(t.textLength, 0, 2048));
    const int32_t total = n + m + (flat ? 13 : 19);
    if (capacity < total) return kv::fail(1);
    if (!textPresent(t)) return kv::fail(2);

    putInts(out, flat ? 10047 : 47, total - 1);
    int32_t w = 1;
    w += putTextAttr(out + w, t, t.flags & 0xFF, flat);
    w += putFrame(out + w, frame, flat);
    putInts(out + w++, 0, t.textLength);
    putPadded(out + w, t.textBuffer, t.textLength);
    if (words) *words = total;
    return 0;
}

KV_EXPORT int32_t apNewTextRecord(const double* frame, double* out, int32_t capacity, int32_t* words)
{
    return apPlainTextRecord(frame, out, capacity, words);
}

}  // extern "C"
