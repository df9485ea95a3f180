// The SXF text, label and dimension features.
#include "sxf/annotations.h"

#include <cstring>

#include "frame.h"
#include "sfc/records.h"
#include "sxf/dimensions.h"
#include "sxf/features.h"
#include "sxf/texts.h"

using namespace kv::sxf::frame;

namespace {

// Turns SXF text, dimension and label records into element streams: attribute words first, then
// the figure, then the ending that close writes. Texts and dimensions share framed, which receives
// the figure builder as a function pointer. Labels build their own opening, because the arrow
// words have to be counted together with the attributes. No state is kept between calls, and both
// framed and bkiLabel leave written at 0 unless the whole stream was completed.
constexpr int32_t kArrow = 87;
constexpr int32_t kScratch = 512;
// 45 degrees, as the labels' angle arrows were always given.
constexpr float kArrowAngle = static_cast<float>(45.0 * 3.1415926535 / 180.0);

// Indexed by arrow code minus one, so code 1 gives kind 6 and code 11 gives kind 17. The range
// test in bkiArrowKind must follow the length of this table.
constexpr int32_t kLabelArrowKinds[11] = {6, 11, 8, 4, 12, 7, 9, 10, 1, 13, 17};

using Builder = int32_t (*)(const void* record, double* out, int32_t capacity, int32_t* written);

// A figure of one builder in the frame of a feature with its head.
int32_t framed(const void* record, int32_t layer, int32_t colour, int32_t lineType, int32_t width, Builder build,
               int32_t* cell, double* stream, int32_t capacity, int32_t* written)
{
    *written = 0;
    Out out(stream, capacity);
    int32_t n = 0;
    if (const int32_t e = open(out, layer, colour, lineType, width, cell, &n)) return e;
    int32_t built = 0;
    // The builder is offered only the room left after the attributes. Its result 1 is passed on as
    // lack of room; any other failure becomes 3.
    if (const int32_t e = build(record, out.at(), capacity - out.used(), &built)) return e == 1 ? 1 : 3;
    // The builder wrote behind the back of out, so its words are counted here; otherwise close
    // would write over the figure.
    out.skip(built);
    if (close(out, n) != 0) return 1;
    *written = out.used();
    return 0;
}

// Copied from the start of a dimension record, so each such record must begin with these four
// 32-bit values in this order.
struct Head {
    int32_t layer, colour, lineType, lineWidth;
};
Head headOf(const void* record)
{
    Head h;
    std::memcpy(&h, record, sizeof h);
    return h;
}

int32_t dimension(const void* record, Builder build, int32_t* cell, double* stream, int32_t capacity, int32_t* written)
{
    const Head h = headOf(record);
    return framed(record, h.layer, h.colour, h.lineType, h.lineWidth, build, cell, stream, capacity, written);
}

}  // namespace

extern "C" {

int32_t bkiText(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written)
{
    const auto& r = *static_cast<const SxfTextRecord*>(record);
    return framed(record, r.layer, r.colour, 0, 0, bkiTextFig, cell, stream, capacity, written);
}

int32_t bkiDimLin(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written)
{
    return dimension(record, bkiDimLinFig, cell, stream, capacity, written);
}
int32_t bkiDimDia(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written)
{
    return dimension(record, bkiDimDiaFig, cell, stream, capacity, written);
}
int32_t bkiDimRad(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written)
{
    return dimension(record, bkiDimRadiusFig, cell, stream, capacity, written);
}
int32_t bkiDimAng(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written)
{
    return dimension(record, bkiDimAngFig, cell, stream, capacity, written);
}

int32_t bkiArrowKind(int32_t code, int32_t* kind)
{
    if (code < 1 || code > 11) {
        *kind = 0;
        return 2;
    }
    *kind = kLabelArrowKinds[code - 1];
    return 0;
}

// Scales the arrow by its class: size 2 in class 1 gives length 15 and second 5. For classes 6 and
// 7, second is an angle in radians instead of a length. An unhandled class returns 3 and leaves
// both outputs untouched.
int32_t bkiArrowSize(int32_t kind, double size, float* length, float* second)
{
    int32_t arrowClass = -1;
    bkiArrowClass(kind, &arrowClass);
    switch (arrowClass) {
    case 0: *length = 0, *second = 0; return 0;
    case 1:
    case 3: *length = static_cast<float>(7.5 * size), *second = static_cast<float>(2.5 * size); return 0;
    case 2: *length = static_cast<float>(2.5 * size), *second = 0; return 0;
    case 4: *length = static_cast<float>(2.5 * size), *second = static_cast<float>(2.5 * size); return 0;
    case 6:
    case 7: *length = static_cast<float>(2.5 * size), *second = kArrowAngle; return 0;
    default: return 3;
    }
}

int32_t bkiLabel(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written)
{
    const auto& r = *static_cast<const SxfLabelRecord*>(record);
    *written = 0;
    *cell = layerCell(r.layer);
    int32_t n = 0;
    // The attributes go in at word 2, keeping words 0 and 1 free for the push header and its
    // count, which is known only after the arrow is added.
    if (bkiAttr(r.colour, r.lineType, r.lineWidth, stream + 2, capacity - 2, &n) != 0) return 2;
    int32_t kind = 0;
    float length = 0, second = 0;
    // An unknown arrow code or class does not fail the label; it is drawn without arrow words.
    if (bkiArrowKind(r.arrowCode, &kind) == 0 && bkiArrowSize(kind, r.arrowSize, &length, &second) == 0) {
        // Two opening words, n attribute words and five arrow words: n = 3 needs a capacity of 10.
        if (static_cast<int64_t>(n) + 7 > capacity) return 1;
        double* at = stream + 2 + n;
        putPair(at, kArrow, 4);
        putIntFloat(at + 1, kind, length);
        putIntFloat(at + 2, 0, 0.0f);
        // Overwrites the first four bytes of the word just zeroed, so the float sits where
        // putIntFloat puts its integer.
        std::memcpy(at + 2, &second, sizeof second);
        putPair(at + 3, 0, 0);
        putPair(at + 4, 0, 0);
        n += 5;
    }
    Out out(stream, capacity);
    if (n > 0) {
        if (!out.fits(2 + static_cast<int64_t>(n))) return 1;
        out.header(kAttrPush, 1);
        out.pair(n, 0);
        out.skip(n);
    }
    int32_t built = 0;
    // A text or polyline that could not be built comes back as 2 and is reported as 3.
    if (const int32_t e = bkiLabelFig(record, out.at(), capacity - out.used(), &built)) return e == 1 ? 1 : 3;
    out.skip(built);
    if (close(out, n) != 0) return 1;
    *written = out.used();
    return 0;
}

int32_t bkiLabelFig(const void* record, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    const auto& r = *static_cast<const SxfLabelRecord*>(record);
    double text[kScratch] = {};
    double polyline[kScratch] = {};
    int32_t textWords = 0;
    // Without the flag textWords stays 0, and the leader is then built with a null text.
    if (r.textFlag == 1) {
        SxfTextRecord t{};
        t.font = r.font;
        std::memcpy(t.text, r.text, sizeof t.text);
        // Ends the copied text even when the source fills the whole field.
        t.text[SXF_TEXT_FIELD - 1] = '\0';
        t.x = r.textX;
        t.y = r.textY;
        t.height = r.height;
        t.width = r.width;
        t.spacing = r.spacing;
        t.angle = r.angle;
        t.slant = r.slant;
        t.basePoint = r.basePoint;
        t.direction = r.direction;
        if (bkiTextFig(&t, text, kScratch, &textWords) != 0) return 2;
    }
    SxfPolylineRecord p{};
    p.count = r.count;
    p.xs = r.xs;
    p.ys = r.ys;
    int32_t polyWords = 0;
    if (bkiPolylineRec(&p, polyline, kScratch, &polyWords) != 0) return 2;
    return bkiLeaderRec(textWords > 0 ? text : nullptr, polyline, out, capacity, written) == 0 ? 0 : 1;
}
}
