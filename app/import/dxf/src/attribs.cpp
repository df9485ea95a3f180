// The TEXT, ATTDEF and ATTRIB converters: one text element each, its text
// attribute carrying the font of the entity's style.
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
#include "hlwa6/transform.h"
#include "hlwaz/codepage.h"
#include "hlwaz/textfield.h"

namespace {

using namespace kv::dxf::convert;
using kv::db::EC;

constexpr int32_t kTextBytes = 8190;
// The character box of a text to its height, and the spacing's share.
constexpr double kBox = 0.75;
constexpr double kSpacing = 0.2;

// The group reader's own conversion of values off while a UTF-8 file's text
// is read as it stands, back on however the converter leaves.
class RawValues {
public:
    explicit RawValues(bool raw) : saved_(bdImportState()->convertValues)
    {
        if (raw) bdImportState()->convertValues = 0;
    }
    ~RawValues() { bdImportState()->convertValues = saved_; }
    RawValues(const RawValues&) = delete;
    RawValues& operator=(const RawValues&) = delete;

private:
    int32_t saved_;
};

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
    const int32_t words = (n + 7) / 8;
    auto* b = reinterpret_cast<unsigned char*>(out);
    for (int32_t i = n; i < words * 8; ++i) b[i] = wide && (i % 2) == 1 ? 0 : ' ';
    std::memcpy(out, bytes, static_cast<size_t>(n));
}

// The placement number of the justifications; vertical texts are 4.
int32_t alignment(int32_t h, int32_t v, bool vertical)
{
    if (vertical) return 4;
    if (h >= 0 && h <= 2) return 3 * h + (v == 3 ? 1 : v == 2 ? 2 : 3);
    if (h == 4) return 5;
    return 3;
}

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

int32_t convertAttribute(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                         int32_t attrCapacity, int32_t* attrCount, int32_t* layer, const TextForm& form)
{
    *written = 0;
    if (capacity < 15 || attrCapacity < 14) return kv::fail(5);
    *attrCount = 0;
    DxfImportState& st = *bdImportState();
    const bool utf8 = st.fileEncoding == AZ_TEXT_UTF8 || st.fileEncoding == AZ_TEXT_UTF8_BOM;
    const double unit = st.unitScale;
    std::vector<char> value(kv::dxf::kValueSize);

    // The style first: it gives the defaults the entity's groups override.
    const int32_t start = m_aiftel(file);
    char style[256] = "Standard";
    for (;;) {
        int32_t code = 0;
        if (bdReadGroup(file, &code, value.data(), kv::dxf::kValueSize) != 0) return kv::fail(10);
        if (code == 0) break;
        if (code == 7) kv::dxf::copyCut(style, value.data(), 255);
    }
    m_aifsek(file, start, SEEK_SET);
    int32_t length = 0;
    bdDecodeUnicodeEscapes(style, sizeof style, &length);
    char font[256] = {};
    int32_t fontLength = 0;
    DxfStyleEntry* entry = nullptr;
    if (bdStyleFont(style, &entry, font, 255, &fontLength) != 0 || !entry) return kv::fail(11);
    Attribute a;
    a.height = entry->height * unit;
    a.width = entry->widthFactor;
    a.mirror = entry->mirrorFlags;
    a.vertical = (entry->flags & 4) != 0;

    RawValues raw(utf8);
    Entity e;
    for (;;) {
        const int32_t at = m_aiftel(file);
        int32_t code = 0;
        if (bdReadGroup(file, &code, value.data(), kv::dxf::kValueSize) != 0) return kv::fail(10);
        if (code == 0) {
            m_aifsek(file, at, SEEK_SET);
            break;
        }
        if (code == 8 && utf8) {
            const auto n = static_cast<int32_t>(std::strlen(value.data()));
            int32_t count = 0;
            if (m_aaConvUTF8toSJIS(value.data(), n, value.data(), kv::dxf::kValueSize - 1, &count) == 0 && count >= 0 &&
                count < kv::dxf::kValueSize)
                value[static_cast<size_t>(count)] = '\0';
        }
        const int32_t r = bdCommonGroup(code, value.data(), attrs, attrCapacity, attrCount, layer, e.extrusion);
        if (r == 10) {
            e.visible = false;
            continue;
        }
        if (r != -1) {
            if (r != 0) return kv::fail(r);
            continue;
        }
        const double v = number(value.data());
        if (code == form.textGroup) {
            a.text.assign(value.data(), std::min<size_t>(std::strlen(value.data()), kTextBytes));
        } else if (code == 10 || code == 20 || code == 30) {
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
            a.mirror = static_cast<int32_t>(v);
        } else if (code == 72) {
            a.h = static_cast<int32_t>(v);
        } else if (code == form.verticalGroup) {
            a.v = static_cast<int32_t>(v);
        }
    }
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
        if ((form.plainText ? bdTextCodeConvW(units.data(), count, out, count, &textLength)
                            : bdMTextConvW(units.data(), count, out, count, &textLength)) != 0)
            return kv::fail(11);
        wide = true;
    } else if (escaped && form.plainText) {
        // The symbols' codes first, then the others into UTF-16.
        std::vector<char> coded(static_cast<size_t>(n) + 1, '\0');
        int32_t codedLength = 0;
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

    const bool mirrorX = form.plainText ? (a.mirror & 2) != 0 : a.mirror == 2;
    const bool mirrorY = form.plainText ? (a.mirror & 4) != 0 : a.mirror == 4;
    const double mirror[3] = {mirrorX ? -1.0 : 1.0, mirrorY ? -1.0 : 1.0, 1.0};
    double placement[12], ocs[12];
    if (bdOcsFrame(e.extrusion, a.rotation, mirror, placement, ocs) != 0) return kv::fail(29);
    const bool atFirst = (a.h == 0 && a.v == 0) || a.h < 0 || a.h == 3 || a.h == 5 || a.h > 5;
    double origin[3];
    m_a6tri3(ocs, atFirst ? a.first : a.second, 1, origin);

    const int32_t fontWords = (fontLength + 7) / 8, textWords = (textLength + 7) / 8;
    const int32_t words = 19 + fontWords + textWords;
    if (words > capacity) return kv::fail(5);
    if (hidden(e.visible)) return 0;
    stream[0] = kv::db::makeHeader(EC::Text, words - 1);
    stream[1] = kv::db::makeHeader(EC::TextAttribute, fontWords + 4);
    const unsigned char head[4] = {
        static_cast<unsigned char>((fontLength > 0 ? 1 : 2) + (wide ? 8 : 0)),
        static_cast<unsigned char>(a.vertical ? 3 : 0),
        static_cast<unsigned char>(alignment(a.h, a.v, a.vertical)),
        0,
    };
    const float charHeight = static_cast<float>(a.height / kBox * 1.0);
    stream[2] = word(head, &charHeight);
    const double x = a.vertical ? a.height : a.height * a.width;
    const double spacing = std::max(0.0, x / kBox * kSpacing - (x / kBox - x));
    stream[3] = floats(static_cast<float>(a.height * a.width / kBox), static_cast<float>(spacing));
    stream[4] = floats(0.0f, 0.0f);
    const float zero = 0.0f;
    stream[5] = word(&zero, &fontLength);
    putPadded(stream + 6, font, fontLength, false);
    double* frame = stream + 6 + fontWords;
    std::memcpy(frame, origin, sizeof origin);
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

KV_END_C
