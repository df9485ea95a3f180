// The TEXT, MTEXT, ATTDEF and ATTRIB converters: one text element each, its
// text attribute carrying the font of the entity's style, and the measure of
// a text's box.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "converters.h"
#include "db/stream.h"
#include "dxf/entities.h"
#include "dxf/groups.h"
#include "dxf/texts.h"
#include "dxf/tables.h"
#include "dxf/textcodes.h"
#include "graphics/agoptions.h"
#include "graphics/text.h"
#include "hlwa6/transform.h"
#include "hlwaz/codepage.h"
#include "hlwaz/textfield.h"

namespace {

using namespace kv::dxf::convert;
using kv::db::EC;

// Longest source text kept, in bytes. The conversion buffers are sized from it at two bytes of
// UTF-16 for each source byte plus a terminator, so raising it needs no other change here.
constexpr int32_t kTextBytes = 8190;
// The character box of a text to its height, and the spacing's share.
constexpr double kBox = 0.75;
// Share of the character box left as spacing, before the blank already inside the box is taken
// off. For an advance of 3 the box is 3 / 0.75 = 4, the share 0.8 and the blank 4 - 3 = 1, so the
// difference is negative and the spacing becomes 0.
constexpr double kSpacing = 0.2;

// The group reader's own conversion of values off while a UTF-8 file's text
// is read as it stands, back on however the converter leaves.
class RawValues {
public:
    // The old switch is saved even when raw is false, so the destructor can restore it without
    // asking which case applied.
    explicit RawValues(bool raw) : saved_(bdImportState()->convertValues)
    {
        if (raw) bdImportState()->convertValues = 0;
    }
    ~RawValues() { bdImportState()->convertValues = saved_; }
    // A copy would write the saved switch back a second time, at a moment its scope does not
    // control.
    RawValues(const RawValues&) = delete;
    RawValues& operator=(const RawValues&) = delete;

private:
    int32_t saved_;
};

// Packs two 32-bit values into one stream word, low at byte 0 and high at byte 4. The bytes are
// copied, not converted, so the double is only a carrier and its numeric value means nothing.
double word(const void* low, const void* high)
{
    double w = 0;
    std::memcpy(&w, low, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, high, 4);
    return w;
}

double floats(float a, float b) { return word(&a, &b); }

// Bytes into whole words padded with blanks (blank units for UTF-16).
void putPadded(double* out, const char* bytes, int32_t n, bool wide)
{
    // Rounds up to whole words: 5 bytes take 1 word, 9 take 2, and 0 takes none, so an empty font
    // name leaves no gap in the element.
    const int32_t words = (n + 7) / 8;
    auto* b = reinterpret_cast<unsigned char*>(out);
    // Blanks go only into the tail of the last word. For UTF-16 a blank is the byte pair 0x20,
    // 0x00, so even offsets get the blank and odd ones 0; with n = 6, bytes 6 and 7 form one blank
    // unit. This relies on n being even for wide text.
    for (int32_t i = n; i < words * 8; ++i) b[i] = wide && (i % 2) == 1 ? 0 : ' ';
    std::memcpy(out, bytes, static_cast<size_t>(n));
}

// The placement number of the justifications; vertical texts are 4.
int32_t alignment(int32_t h, int32_t v, bool vertical)
{
    if (vertical) return 4;
    // Placements run 1 to 9 by column, then from top to bottom: h picks the column and v the row,
    // with v 0 and 1 sharing the bottom row. h = 1, v = 2 gives 3 + 2 = 5, the centre. agmojnRTwin
    // undoes this numbering with a division by 3, so both must change together.
    if (h >= 0 && h <= 2) return 3 * h + (v == 3 ? 1 : v == 2 ? 2 : 3);
    // The justification "middle" (4) is the centre of the box whatever v says; the remaining
    // values fall through to lower left, 3.
    if (h == 4) return 5;
    return 3;
}

// The style of the entity's group 7 (default "Standard") and its font; the
// file left at the entity's first group. false: no such style.
bool entityStyle(FILE* file, std::vector<char>& value, DxfStyleEntry** entry, char* font, int32_t* fontLength,
                 bool* ended)
{
    // The style may be named anywhere in the entity, yet its values are the defaults other groups
    // override. The entity is therefore read twice: once here for group 7, then from the
    // remembered position by the caller.
    const int32_t start = m_aiftel(file);
    char style[256] = "Standard";
    *ended = false;
    for (;;) {
        int32_t code = 0;
        if (kv::dxf::nextGroup(file, &code, value.data(), kv::dxf::kValueSize) != 0) {
            *ended = true;
            return false;
        }
        // A group 0 opens the next entity, so the search stops there.
        if (code == 0) break;
        if (code == 7) kv::dxf::copyCut(style, value.data(), 255);
    }
    m_aifsek(file, start, SEEK_SET);
    int32_t length = 0;
    // Escapes in the name are decoded before the lookup, as the table is searched by the decoded
    // name.
    bdDecodeUnicodeEscapes(style, sizeof style, &length);
    return bdStyleFont(style, entry, font, 255, fontLength) == 0 && *entry != nullptr;
}

// Whether the character at *i is full width; *i moves past it.
bool fullWidth(const unsigned char* t, int32_t n, bool wide, int32_t* i, int32_t* unit)
{
    if (wide) {
        // Little-endian unit. An odd last byte is taken as a unit with a zero high byte; *i may
        // then pass n by one, which the callers' i < n loops accept.
        const int32_t u = t[*i] | (*i + 1 < n ? t[*i + 1] << 8 : 0);
        *i += 2;
        *unit = u;
        // Units from U+0100 count as full width except the half-width katakana U+FF61 to U+FF9F.
        return u >= 0x100 && !(u >= 0xFF61 && u <= 0xFF9F);
    }
    const int32_t b = t[*i];
    *unit = b;
    ++*i;
    // Lead bytes of Shift-JIS double-byte characters; 0xA1 to 0xDF between them are half-width
    // katakana of one byte. *unit holds the lead byte only, so a trail byte is never mistaken for
    // a line break by the caller.
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
        // A lead byte that ends the text has no trail byte to skip, so *i stops at n.
        if (*i < n) ++*i;
        return true;
    }
    return false;
}

// The entity's values, filled first from its style and then from its groups. Lengths and points
// are stored already multiplied by the unit scale; width is a factor and rotation an angle, and
// both stay unscaled.
struct Attribute {
    double first[3] = {}, second[3] = {};
    double height = 0, width = 1, rotation = 0;
    int32_t mirror = 0, h = 0, v = 0;
    bool vertical = false;
    std::string text;
};

// Where the single-line texts differ: the group of the text shown, that of
// the vertical justification, and TEXT's own reading of the mirror flags
// (bits) and of the codes.
struct TextForm {
    int32_t textGroup = 1;
    int32_t verticalGroup = 74;
    bool plainText = false;
};

// Shared body of the three single-line converters: finds the style, reads the groups over its
// defaults, converts the text, builds the frame and then writes the element. *written stays 0
// until the last step, so an early return leaves no element to file.
int32_t convertAttribute(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                         int32_t attrCapacity, int32_t* attrCount, int32_t* layer, const TextForm& form)
{
    *written = 0;
    // A first check before the file is touched; the exact need depends on the font and text
    // lengths and is tested again once they are known.
    if (capacity < 15 || attrCapacity < 14) return kv::fail(5);
    *attrCount = 0;
    DxfImportState& st = *bdImportState();
    const bool utf8 = st.fileEncoding == AZ_TEXT_UTF8 || st.fileEncoding == AZ_TEXT_UTF8_BOM;
    const double unit = st.unitScale;
    std::vector<char> value(kv::dxf::kValueSize);

    // The style first: it gives the defaults the entity's groups override.
    char font[256] = {};
    int32_t fontLength = 0;
    DxfStyleEntry* entry = nullptr;
    bool ended = false;
    // Result 10 and 11 both come back as false, so ended tells a truncated file from an unknown
    // style.
    if (!entityStyle(file, value, &entry, font, &fontLength, &ended)) return kv::fail(ended ? 10 : 11);
    Attribute a;
    a.height = entry->height * unit;
    a.width = entry->widthFactor;
    a.mirror = entry->mirrorFlags;
    a.vertical = (entry->flags & 4) != 0;

    // Set only after the style search, which reads its groups with the switch as the caller left
    // it. Declared at function level so that each later return restores the switch.
    RawValues raw(utf8);
    Entity e;
    const auto take = [&](int32_t code, const char* value) {
        const double v = number(value);
        // Tested before the numeric codes because the text group differs by entity: 2 for ATTDEF,
        // 1 for the others.
        if (code == form.textGroup) {
            a.text.assign(value, std::min<size_t>(std::strlen(value), kTextBytes));
        } else if (code == 10 || code == 20 || code == 30) {
            // The tens digit selects the axis: 10, 20, 30 give indexes 0, 1, 2. The second point
            // works alike, since 21 / 10 - 1 is 1.
            a.first[code / 10 - 1] = v * unit;
        } else if (code == 11 || code == 21 || code == 31) {
            a.second[code / 10 - 1] = v * unit;
        } else if (code == 40) {
            a.height = v * unit;
        } else if (code == 41) {
            a.width = v;
        } else if (code == 50) {
            a.rotation = v;
        } else if (code == 71) {
            a.mirror = integer(v);
        } else if (code == 72) {
            a.h = integer(v);
        } else if (code == form.verticalGroup) {
            a.v = integer(v);
        }
    };
    if (const int32_t r = kv::dxf::convert::readGroups(file, attrs, attrCapacity, attrCount, layer, e.extrusion,
                                                       &e.visible, take, utf8);
        r != 0)
        return r;
    // Checked after the groups are read, as the factor can come from the style or from group 41.
    // Zero, negative and non-finite factors become 1, which keeps the character width usable.
    if (!std::isfinite(a.width) || a.width < 0.01) a.width = 1;

    // The text, Shift-JIS or UTF-16, its codes converted.
    std::vector<char> text(2 * kTextBytes + 4, '\0');
    int32_t textLength = 0;
    bool wide = false;
    const auto n = static_cast<int32_t>(a.text.size());
    int32_t escaped = 0;
    if (!utf8) bdHasUnicodeEscape(a.text.data(), n, &escaped);
    if (utf8) {
        std::vector<char16_t> units(static_cast<size_t>(kTextBytes) + 2, u'\0');
        int32_t count = 0;
        if (n > 0 &&
            m_aaConvUTF8toUTF16(a.text.data(), n, units.data(), static_cast<int32_t>(2 * kTextBytes), &count) != 0)
            return kv::fail(11);
        auto* out = reinterpret_cast<char16_t*>(text.data());
        // The capacity passed is the source length itself; that is enough because no code's
        // replacement is longer than the code.
        if ((form.plainText ? bdTextCodeConvW(units.data(), count, out, count, &textLength)
                            : bdMTextConvW(units.data(), count, out, count, &textLength)) != 0)
            return kv::fail(11);
        wide = true;
    } else if (escaped && form.plainText) {
        // The symbols' codes first, then the others into UTF-16.
        std::vector<char> coded(static_cast<size_t>(n) + 1, '\0');
        int32_t codedLength = 0;
        // The first argument keeps a literal "\P" in a TEXT, where it is no line break. The area
        // is given as two bytes less than the buffer to leave room for the terminator.
        if (bdTextCodeConv(a.text.data(), n, coded.data(), n, &codedLength) != 0 ||
            bdDxfTextToUtf16Ex(1, coded.data(), codedLength, text.data(), static_cast<int32_t>(text.size()) - 2,
                               &textLength) != 0)
            return kv::fail(11);
        wide = true;
    } else if (escaped) {
        if (bdDxfTextToUtf16(a.text.data(), n, text.data(), static_cast<int32_t>(text.size()) - 2, &textLength) != 0)
            return kv::fail(11);
        wide = true;
    } else if (bdTextCodeConv(a.text.data(), n, text.data(), n, &textLength) != 0) {
        return kv::fail(11);
    }
    const bool shows = wide ? m_aaChkYuukouW(reinterpret_cast<const char16_t*>(text.data()), textLength) != 0
                            : m_aaChkYuukou(text.data(), textLength) != 0;
    if (textLength <= 0 || !shows) return kv::fail(11);

    // TEXT reads the flags as bits, the attributes as whole values: a 6 mirrors a TEXT in both
    // directions and an attribute in neither.
    const bool mirrorX = form.plainText ? (a.mirror & 2) != 0 : a.mirror == 2;
    const bool mirrorY = form.plainText ? (a.mirror & 4) != 0 : a.mirror == 4;
    const double mirror[3] = {mirrorX ? -1.0 : 1.0, mirrorY ? -1.0 : 1.0, 1.0};
    double placement[12], ocs[12];
    if (bdOcsFrame(e.extrusion, a.rotation, mirror, placement, ocs) != 0) return kv::fail(29);
    // The first point serves unjustified, aligned (3) and fitted (5) texts and values out of
    // range. The second serves h 1, 2 and 4, and also h = 0 once v is not 0, as for a left text
    // centred vertically.
    const bool atFirst = (a.h == 0 && a.v == 0) || a.h < 0 || a.h == 3 || a.h == 5 || a.h > 5;
    double origin[3];
    m_a6tri3(ocs, atFirst ? a.first : a.second, 1, origin);

    const int32_t fontWords = (fontLength + 7) / 8, textWords = (textLength + 7) / 8;
    // The 19 fixed words are two headers, four attribute words, twelve of frame and one with the
    // text length. A 10-byte font name and a 5-byte text add 2 and 1, giving 22 words.
    const int32_t words = 19 + fontWords + textWords;
    if (words > capacity) return kv::fail(5);
    // A hidden entity succeeds with *written 0, so the caller gets no element and no error.
    if (hidden(e.visible)) return 0;
    // Header counts leave out the header word itself, hence words - 1 here and only the four fixed
    // words plus the font for the attribute.
    stream[0] = kv::db::makeHeader(EC::Text, words - 1);
    stream[1] = kv::db::makeHeader(EC::TextAttribute, fontWords + 4);
    // agmojnRTwin reads these bytes back: 8 in the first marks UTF-16, 3 in the second vertical
    // text, and the third is the placement number.
    const unsigned char head[4] = {
        static_cast<unsigned char>((fontLength > 0 ? 1 : 2) + (wide ? 8 : 0)),
        static_cast<unsigned char>(a.vertical ? 3 : 0),
        static_cast<unsigned char>(alignment(a.h, a.v, a.vertical)),
        0,
    };
    // The stream stores the character box, not the letter height: a height of 3 is written as 4.
    const float charHeight = static_cast<float>(a.height / kBox * 1.0);
    stream[2] = word(head, &charHeight);
    // Spacing follows the writing direction: down the column for vertical text, along the line,
    // and so scaled by the width factor, for horizontal.
    const double x = a.vertical ? a.height : a.height * a.width;
    const double spacing = std::max(0.0, x / kBox * kSpacing - (x / kBox - x));
    stream[3] = floats(static_cast<float>(a.height * a.width / kBox), static_cast<float>(spacing));
    stream[4] = floats(0.0f, 0.0f);
    const float zero = 0.0f;
    stream[5] = word(&zero, &fontLength);
    putPadded(stream + 6, font, fontLength, false);
    double* frame = stream + 6 + fontWords;
    std::memcpy(frame, origin, sizeof origin);
    // Only the three axes come from placement; its first three words are skipped because the
    // origin was worked out from the chosen alignment point.
    std::memcpy(frame + 3, placement + 3, sizeof(double) * 9);
    stream[18 + fontWords] = word(&zero, &textLength);
    putPadded(stream + 19 + fontWords, text.data(), textLength, wide);
    *written = words;
    return 0;
}

}  // namespace

KV_BEGIN_C

KV_EXPORT int32_t bdConvAttdef(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                               int32_t attrCapacity, int32_t* attrCount, int32_t* layer)
{
    // Group 2 of an ATTDEF is its tag, so the tag is the text drawn.
    return convertAttribute(file, stream, capacity, written, attrs, attrCapacity, attrCount, layer, TextForm{2, 74});
}

KV_EXPORT int32_t bdConvAttrib(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                               int32_t attrCapacity, int32_t* attrCount, int32_t* layer)
{
    return convertAttribute(file, stream, capacity, written, attrs, attrCapacity, attrCount, layer, TextForm{1, 74});
}

KV_EXPORT int32_t bdiTEXT(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                          int32_t attrCapacity, int32_t* attrCount, int32_t* layer)
{
    return convertAttribute(file, stream, capacity, written, attrs, attrCapacity, attrCount, layer,
                            TextForm{1, 73, true});
}

// Measures by walking the characters with the sizes stored in the element, then shifts the box by
// the placement and maps it through the element's frame. The element's counts are checked before
// the words they lead to are read.
KV_EXPORT int32_t agmojnRTwin(int32_t boxKind, double width, const double* element, double* corners)
{
    if (!element) return kv::fail(1);
    const int32_t code = kv::db::headerCode16(element);
    const bool flat = code > EC::Plane2D;
    const int32_t kind = flat ? code - EC::Plane2D : code;
    const int32_t count = kv::db::headerCount(element);
    const int32_t attrCount = kv::db::headerCount(element + 1);
    if ((kind != EC::BoxedText && kind != EC::Text) || attrCount < 4 || count < attrCount + 1) return kv::fail(1);
    const auto* head = reinterpret_cast<const unsigned char*>(element + 2);
    const bool wide = (head[0] & 8) != 0, vertical = head[1] == 3;
    const int32_t placement = head[2];
    const double H = std::fabs(kv::db::highFloat(element + 2)), W = std::fabs(kv::db::lowFloat(element + 3));
    const double S = kv::db::highFloat(element + 3), G = kv::db::lowFloat(element + 4);
    // A 2D frame is an origin and two axes of two words each, a 3D one an origin and three axes of
    // three.
    const int32_t frameAt = 2 + attrCount, frameWords = flat ? 6 : 12;
    const bool boxed = kind == EC::BoxedText;
    const int32_t lengthAt = frameAt + frameWords + (boxed ? 2 : 0);
    // The element has count + 1 words with its header, so the length word must lie at index count
    // or below.
    if (lengthAt + 1 > count + 1) return kv::fail(1);
    // A plain text has no box size words; any other kind would read the kept side from words that
    // belong to its length and text.
    if (!boxed) boxKind = 0;
    int32_t n = kv::db::highInt(element + lengthAt);
    // The words after the length word must hold all n bytes, rounded up, or the walk below would
    // run past the element.
    if (n < 0 || (n + 7) / 8 > count - lengthAt) return kv::fail(1);
    const auto* text = reinterpret_cast<const unsigned char*>(element + lengthAt + 1);
    // The text as the expansion shows it: its date and time macros
    // replaced when the expansion replaces them (Shift-JIS texts only).
    std::vector<char> expanded;
    int32_t macros = 0;
    agGetIntOption(24, &macros);
    if (macros == 1 && !wide) {
        expanded.resize(static_cast<size_t>(4 * n + 300));
        int32_t length = 0;
        // Failed macro expansion is not an error here: the text is measured as stored and the
        // caller's azerr is put back.
        const int32_t saved = azerr;
        if (agTextMacros(reinterpret_cast<const char*>(text), n, expanded.data(), static_cast<int32_t>(expanded.size()),
                         &length) == 0 &&
            length >= 0 && length <= static_cast<int32_t>(expanded.size())) {
            text = reinterpret_cast<const unsigned char*>(expanded.data());
            n = length;
        }
        azerr = saved;
    }

    double L = W, C = H;
    if (boxKind == 0 || boxKind == 2) L = width;
    if (boxKind == 0 || boxKind == 1) C = width;
    double boxWidth = 0, boxHeight = 0;
    if (vertical) {
        double column = 0, x = 0;
        bool full = false;
        for (int32_t i = 0; i < n;) {
            int32_t unit = 0;
            full = fullWidth(text, n, wide, &i, &unit) || full;
            // A carriage return closes and measures the column, a line feed moves to the next one,
            // so a break is the pair of them.
            if (unit == '\r') {
                C = std::max(C, std::fabs(column));
                column = 0;
            } else if (unit == '\n') {
                x -= W / 2 + G;
            } else {
                column += H + S;
            }
        }
        // The last column has no return after it, so it is measured here.
        C = std::max(C, std::fabs(column));
        if (full) {
            if (W / 2 + S != 0) x += W / 2 * std::trunc(x / (W / 2 + S));
            boxWidth = W - x;
        } else {
            boxWidth = W / 2 - x;
        }
        boxHeight = C;
    } else {
        double x = 0, y = 0;
        for (int32_t i = 0; i < n;) {
            int32_t unit = 0;
            const bool full = fullWidth(text, n, wide, &i, &unit);
            if (unit == '\r') {
                L = std::max(L, std::fabs(x));
                x = 0;
            } else if (unit == '\n') {
                y -= H + G;
            } else {
                // Half-width characters take half the box width; the spacing is added in full to
                // either.
                const double advance = (full ? W : W / 2) + S;
                // A character wider than the line still starts it.
                const bool starts = x == 0;
                x += advance;
                // The character that crosses the limit moves to the next line whole. With L = 10
                // and advances of 4, x runs 4, 8, 12; the third character wraps and x restarts at
                // 4.
                if (x > L && !starts) {
                    x = advance;
                    y -= H + G;
                }
            }
        }
        L = std::max(L, std::fabs(x));
        boxWidth = L;
        // y is zero or below, so each further line adds H + G: two lines give 2H + G.
        boxHeight = H - y;
    }
    // The fixed side of a box comes from the element, not the measurement; only the other side
    // follows the text.
    if (boxKind == 1) boxHeight = element[frameAt + frameWords + 1];
    if (boxKind == 2) boxWidth = element[frameAt + frameWords];
    // Splits the placement number again: 5 gives column 1 and row 1, so the box is shifted by half
    // its width and half its height.
    const int32_t column = (placement - 1) / 3, row = (placement - 1) % 3;
    const double dx = column == 1 ? -boxWidth / 2 : column == 2 ? -boxWidth : 0;
    const double dy = row == 0 ? -boxHeight : row == 1 ? -boxHeight / 2 : 0;
    const double local[4][2] = {{dx, dy}, {dx + boxWidth, dy}, {dx + boxWidth, dy + boxHeight}, {dx, dy + boxHeight}};
    const double* f = element + frameAt;
    for (int k = 0; k < 4; ++k) {
        if (flat) {
            corners[3 * k] = f[0] + local[k][0] * f[2] + local[k][1] * f[4];
            corners[3 * k + 1] = f[1] + local[k][0] * f[3] + local[k][1] * f[5];
            // Corners are three doubles each for 2D elements too, so callers need not tell the two
            // apart.
            corners[3 * k + 2] = 0;
        } else {
            for (int a = 0; a < 3; ++a) corners[3 * k + a] = f[a] + local[k][0] * f[3 + a] + local[k][1] * f[6 + a];
        }
    }
    return 0;
}

// Works in the steps of the single-line converter, but joins several text groups, takes its x axis
// from a direction or an angle, and measures the finished element to fill in its box size.
KV_EXPORT int32_t bdiMTEXT(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                           int32_t attrCapacity, int32_t* attrCount, int32_t* layer)
{
    *written = 0;
    if (capacity < 15 || attrCapacity < 14) return kv::fail(5);
    *attrCount = 0;
    DxfImportState& st = *bdImportState();
    const bool utf8 = st.fileEncoding == AZ_TEXT_UTF8 || st.fileEncoding == AZ_TEXT_UTF8_BOM;
    const double unit = st.unitScale;
    std::vector<char> value(kv::dxf::kValueSize);
    char font[256] = {};
    int32_t fontLength = 0;
    DxfStyleEntry* entry = nullptr;
    bool ended = false;
    if (!entityStyle(file, value, &entry, font, &fontLength, &ended)) return kv::fail(ended ? 10 : 11);
    double height = entry->height * unit, factor = entry->widthFactor, spacingFactor = 1, rotation = 0;
    double insertion[3] = {}, xDirection[3] = {1, 0, 0}, referenceWidth = 0;
    bool vertical = (entry->flags & 4) != 0, rotated = false, directed = false;
    // Lower left when the entity has no group 71.
    int32_t attachment = 7;
    std::string chunks;

    RawValues raw(utf8);
    Entity e;
    const auto take = [&](int32_t code, const char* value) {
        const double v = number(value);
        if (code == 1 || code == 3) {
            // Chunks are appended in file order until the limit is reached; the inner minimum
            // keeps the unsigned subtraction from wrapping, and further chunks then add nothing.
            const size_t room = kTextBytes - std::min<size_t>(chunks.size(), kTextBytes);
            chunks.append(value, std::min(std::strlen(value), room));
        } else if (code == 10 || code == 20 || code == 30) {
            insertion[code / 10 - 1] = v * unit;
        } else if (code == 11 || code == 21 || code == 31) {
            // A direction, not a position, so the unit scale is not applied.
            xDirection[code / 10 - 1] = v;
            directed = true;
        } else if (code == 40) {
            height = v * unit;
        } else if (code == 41) {
            referenceWidth = v * unit;
        } else if (code == 44) {
            spacingFactor = v;
        } else if (code == 50) {
            rotation = v;
            rotated = true;
        } else if (code == 71) {
            attachment = integer(v);
        } else if (code == 72) {
            const int32_t d = integer(v);
            // Group 72 overrides the style: 3 is vertical, 5 follows the style's own flag, and
            // other values make the text horizontal even under a vertical style.
            vertical = d == 3 || (d == 5 && (entry->flags & 4) != 0);
        }
    };
    if (const int32_t r = kv::dxf::convert::readGroups(file, attrs, attrCapacity, attrCount, layer, e.extrusion,
                                                       &e.visible, take, utf8);
        r != 0)
        return r;
    if (!std::isfinite(factor) || factor < 0.01) factor = 1;
    if (!std::isfinite(height) || !std::isfinite(referenceWidth)) return kv::fail(29);

    // The text, Shift-JIS or UTF-16, its codes and formatting converted.
    std::vector<char> text(2 * kTextBytes + 4, '\0');
    int32_t textLength = 0, unknown = 0;
    bool wide = false;
    const auto n = static_cast<int32_t>(chunks.size());
    if (n == 0) return kv::fail(11);
    int32_t escaped = 0;
    if (!utf8) bdHasUnicodeEscape(chunks.data(), n, &escaped);
    if (utf8) {
        std::vector<char16_t> units(static_cast<size_t>(kTextBytes) + 2, u'\0');
        int32_t count = 0;
        if (m_aaConvUTF8toUTF16(chunks.data(), n, units.data(), static_cast<int32_t>(2 * kTextBytes), &count) != 0 ||
            bdMTextConvW(units.data(), count, reinterpret_cast<char16_t*>(text.data()), count, &textLength) != 0)
            return kv::fail(11);
        wide = true;
    } else if (escaped) {
        std::vector<char> coded(static_cast<size_t>(n) + 1, '\0');
        int32_t codedLength = 0;
        // Formatting codes are removed while the text is still Shift-JIS; the escapes copied
        // through unconverted are then decoded by the second call.
        if (bdMTextConv(chunks.data(), n, coded.data(), n, &codedLength, &unknown) != 0 ||
            bdDxfTextToUtf16(coded.data(), codedLength, text.data(), static_cast<int32_t>(text.size()) - 2,
                             &textLength) != 0)
            return kv::fail(11);
        wide = true;
    } else if (bdMTextConv(chunks.data(), n, text.data(), n, &textLength, &unknown) != 0) {
        return kv::fail(11);
    }
    const bool shows = wide ? m_aaChkYuukouW(reinterpret_cast<const char16_t*>(text.data()), textLength) != 0
                            : m_aaChkYuukou(text.data(), textLength) != 0;
    if (textLength <= 0 || !shows) return kv::fail(11);

    // Attachment: placement number, horizontal and vertical alignment.
    static constexpr unsigned char kAttach[9][3] = {{1, 0, 0}, {4, 2, 0}, {7, 1, 0}, {2, 0, 2}, {5, 2, 2},
                                                    {8, 1, 2}, {3, 0, 1}, {6, 2, 1}, {9, 1, 1}};
    unsigned char place[3] = {static_cast<unsigned char>(attachment), 0, 0};
    if (attachment >= 1 && attachment <= 9) std::memcpy(place, kAttach[attachment - 1], 3);

    double frame[12];
    // The angle counts only when no direction was given, whichever group came first. Its insertion
    // point goes through the extrusion's frame, while the other branch uses the point as it
    // stands.
    if (rotated && !directed) {
        const double mirror[3] = {1, 1, 1};
        double placement[12], ocs[12];
        if (bdOcsFrame(e.extrusion, rotation, mirror, placement, ocs) != 0) return kv::fail(29);
        m_a6tri3(ocs, insertion, 1, frame);
        std::memcpy(frame + 3, placement + 3, sizeof(double) * 9);
    } else {
        const double* z = e.extrusion;
        const double* x = xDirection;
        // Cross product of extrusion and x direction: (0, 0, 1) and (1, 0, 0) give (0, 1, 0).
        const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
        // A direction along the extrusion, or none, spans no plane.
        if (std::hypot(y[0], y[1], y[2]) == 0 || !std::isfinite(y[0] + y[1] + y[2])) return kv::fail(29);
        std::memcpy(frame, insertion, sizeof insertion);
        std::memcpy(frame + 3, x, sizeof(double) * 3);
        std::memcpy(frame + 6, y, sizeof y);
        std::memcpy(frame + 9, z, sizeof(double) * 3);
    }

    const int32_t fontWords = (fontLength + 7) / 8, textWords = (textLength + 7) / 8;
    // Two words more than a single-line text's 19, for the box width and height.
    const int32_t words = 21 + fontWords + textWords;
    if (words > capacity) return kv::fail(5);
    if (hidden(e.visible)) return 0;
    stream[0] = kv::db::makeHeader(EC::BoxedText, words - 1);
    stream[1] = kv::db::makeHeader(EC::TextAttribute, fontWords + 4);
    const unsigned char head[4] = {static_cast<unsigned char>((fontLength > 0 ? 1 : 2) + (wide ? 8 : 0)),
                                   static_cast<unsigned char>(vertical ? 3 : 0), place[0], 0};
    const float charHeight = static_cast<float>(height / kBox * 1.0);
    stream[2] = word(head, &charHeight);
    const double along = vertical ? height : height * factor;
    const double spacing = std::max(0.0, along / kBox * kSpacing - (along / kBox - along));
    const double t = vertical ? height * factor : height;
    // Baselines lie 5/3 of the height apart, 4/3 in vertical text, times the spacing factor; what
    // the box covers is taken off. For horizontal text of height 3 and factor 1 this is 5 - 3 - 1
    // = 1, and the box of 4 plus this gap makes the step of 5. Tighter spacing stops at 0.
    const double gap = std::max(0.0, spacingFactor * ((vertical ? 4 : 5) * height / 3) - height - (t / kBox - t));
    stream[3] = floats(static_cast<float>(height * factor / kBox), static_cast<float>(spacing));
    stream[4] = floats(static_cast<float>(gap), 0.0f);
    const float zero = 0.0f;
    stream[5] = word(&zero, &fontLength);
    putPadded(stream + 6, font, fontLength, false);
    double* f = stream + 6 + fontWords;
    std::memcpy(f, frame, sizeof frame);
    // Provisional: the measurement takes its fixed side from the first word for horizontal text
    // and from the second for vertical, so both hold the reference width until it has run.
    f[12] = referenceWidth;
    f[13] = referenceWidth;
    const unsigned char align[4] = {place[1], place[2], static_cast<unsigned char>(referenceWidth == 0 ? 1 : 0), 0};
    f[14] = word(align, &textLength);
    putPadded(f + 15, text.data(), textLength, wide);

    double corners[12];
    // Runs on the element just written, so the words before it must be complete. A failure leaves
    // *written at 0.
    if (agmojnRTwin(vertical ? 1 : 2, referenceWidth, stream, corners) != 0) return kv::fail(11);
    // Width is the distance from lower left to lower right corner, height from there to upper
    // right; both replace the provisional values.
    f[12] = std::hypot(corners[3] - corners[0], corners[4] - corners[1], corners[5] - corners[2]);
    f[13] = std::hypot(corners[6] - corners[3], corners[7] - corners[4], corners[8] - corners[5]);
    *written = words;
    return 0;
}

KV_END_C
