// SXF dimensions into the drawing's dimension records.
#include "sxf/dimensions.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "db/stream.h"
#include "frame.h"
#include "hlwa6/arc.h"
#include "hlwa6/distance.h"
#include "hlwa6/segment.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/vector.h"
#include "hlwaz/status.h"
#include "importfig/dimfigure.h"
#include "sfc/records.h"
#include "sxf/texts.h"

using namespace kv::sxf::frame;

namespace {

// Linear, angular, diameter and radius codes head the element that the record writers build, and
// bkiDimExtension wraps that element under kDimExtension. kCircle and kLine head the smaller
// records nested inside an element.
constexpr int32_t kDimLinear = 140 + kPlane;
constexpr int32_t kDimAngular = 141 + kPlane;
constexpr int32_t kDimDiameter = 142 + kPlane;
constexpr int32_t kDimRadius = 143 + kPlane;
constexpr int32_t kDimExtension = 149 + kPlane;
constexpr int32_t kCircle = 10 + kPlane;
constexpr int32_t kLine = 5 + kPlane;

// The angle unit SXF dimension texts were always converted with.
constexpr double kTextPi = 3.1415926535;
// Size in doubles of the attribute and element buffers. The same number is passed as their
// capacity, so a text attribute that is too long makes a writer report failure instead of running
// past the buffer.
constexpr int32_t kScratch = 512;
constexpr int32_t kMaxFormat = 255;
constexpr int32_t kMaxDigits = 18;
// The ditto mark in Shift-JIS.
constexpr char kDitto[] = "\x81\x56";

// The arrow kinds by SXF arrow type (rows) and column 0, 1, 2, 129, 130.
constexpr int32_t kArrowColumns[5] = {0, 1, 2, 129, 130};
// Column 0 holds 0 in every row, so placement 0 in that column means no arrow. Type 1 shows the
// rest: column 1 gives 6, column 129 gives 142 and column 130 gives 14.
constexpr int32_t kArrowKinds[12][5] = {
    {0, 128, 128, 128, 128}, {0, 6, 134, 142, 14},   {0, 11, 139, 139, 139}, {0, 8, 136, 136, 136},
    {0, 4, 132, 132, 132},   {0, 12, 140, 140, 140}, {0, 7, 135, 143, 15},   {0, 9, 137, 137, 137},
    {0, 10, 138, 138, 138},  {0, 1, 129, 1, 129},    {0, 13, 141, 141, 141}, {0, 17, 145, 142, 14},
};

// The arrow sizes in units of the SXF arrow scale (width 0.7853982 is an
// angle: 45 degrees, whatever the scale).
struct ArrowSizeRule {
    // -1 fills the unused places of a rule; no kind of the table above equals it.
    int32_t kinds[6];
    double length, width;
    bool widthIsAngle;
};
constexpr ArrowSizeRule kArrowSizes[] = {
    {{1, 6, 7, 14, 15, 17}, 7.5, 2.5, false},
    {{4, 8, 9, -1, -1, -1}, 2.5, 0, false},
    {{10, 13, -1, -1, -1, -1}, 2.5, 0.7853982, true},
    {{11, 12, -1, -1, -1, -1}, 2.5, 2.5, false},
};

// The cast is unchecked: the caller must pass a record of exactly type R, and the reference is
// good only as long as that record.
template <typename R>
const R& as(const void* record)
{
    return *static_cast<const R*>(record);
}

// Unit vector from one point to the other. It is false when the points coincide or the result is
// not finite, and u must then not be relied on, as it may already have been overwritten.
bool unit(const double* from, const double* to, double* u)
{
    const double v[2] = {to[0] - from[0], to[1] - from[1]};
    return m_a6vnrm(2, v, u) == 0 && std::isfinite(u[0]) && std::isfinite(u[1]);
}
double distance(const double* a, const double* b)
{
    double d = 0;
    m_a6bdpp(2, a, b, &d);
    return d;
}
// A distance as the kind word's value: the whole units, times 10.
int32_t tenths(double d) { return std::isfinite(d) && std::fabs(d) < 1e8 ? static_cast<int32_t>(d) * 10 : 0; }

// Kinds 14 and 15 and the same two plus 128. For these the figure builders shift the given arrow
// point by 7.5 times the arrow scale along the line or arc before using it.
bool isStepKind(int32_t kind) { return kind == 14 || kind == 15 || kind == 142 || kind == 143; }

// The kind of an arrow whose point lies at position c (a6PointPos) of its line.
int32_t arrowKind(int32_t type, int32_t placement, int32_t c, int32_t* kind)
{
    // Positions 0 and -2 select the columns 128 higher: placement 1 becomes 129 and placement 2
    // becomes 130. With type 1 and placement 1, position -2 therefore gives kind 142, while
    // position 1 gives kind 6.
    const int32_t column = (c == 0 || c == -2) ? placement + 128 : placement;
    return bkiDimArrowKind(type, column, kind) == 0 ? 0 : 3;
}

// The text of a dimension record, read through its shared tail.
struct DimText {
    // The text is borrowed from the record rather than copied, so the record must outlive this
    // view.
    int32_t textFlag, font;
    const char* text;
    double x, y, height, width, spacing, angle, slant;
    int32_t basePoint, direction;
};
// Works for every record type that has these field names. The initialiser is positional, so its
// order must follow the members of DimText.
template <typename R>
DimText textOf(const R& r)
{
    return DimText{r.textFlag, r.font,    r.text,      r.textX, r.textY,     r.height,
                   r.width,    r.spacing, r.textAngle, r.slant, r.basePoint, r.direction};
}

// The common steps: the text attribute into attr and the frame.
int32_t prepare(const DimText& t, double* attr, SxfDimCommon* c)
{
    // Direction 1 becomes code 0 and any other value becomes 3.
    const int32_t directionCode = t.direction == 1 ? 0 : 3;
    int32_t basePoint = 1;
    if (bkiBasePoint(t.basePoint, &basePoint) != 0) return 2;
    // A slant within 0.001 of zero counts as upright; beyond that only the fact of a slant is
    // passed on, not its angle.
    const int32_t slant = (t.slant < -0.001 || t.slant > 0.001) ? 1 : 0;
    char font[SXF_TEXT_FIELD];
    int32_t fontLength = 0;
    if (bkiFontName(t.font, font, sizeof font, &fontLength) != 0) return 3;
    // The record's width does not go into the attribute as it stands: bkiCharSize works out the
    // character width from it together with the text and the spacing.
    float width = 0;
    if (bkiCharSize(t.text, t.width, 0, t.spacing, &width) != 0) return 3;
    int32_t n = 0;
    if (bkiTextAttr(1, directionCode, basePoint, slant, static_cast<float>(t.height), width,
                    static_cast<float>(t.spacing), 0, 0, 0, fontLength, font, attr, kScratch, &n) != 0)
        return 3;
    // The text angle is in degrees. At 90 the direction u comes out near (0, 1), which makes the
    // second axis of the frame near (-1, 0).
    const double a = t.angle * kTextPi / 180.0;
    const double raw[2] = {std::cos(a), std::sin(a)};
    double u[2];
    if (m_a6vnrm(2, raw, u) != 0) return 3;
    *c = SxfDimCommon{};
    // The attribute stays in the caller's buffer, which must live until the element is written.
    // Since c has just been reset, callers set the arrow size and kind word after prepare, never
    // before.
    c->attr = attr;
    // Origin of the text, its direction, and that direction turned a quarter to the left.
    // bkiDimLinFig reads the last pair as the text's upward side.
    const double frame[6] = {t.x, t.y, u[0], u[1], -u[1], u[0]};
    std::memcpy(c->frame, frame, sizeof frame);
    c->textHeight = t.height;
    // Mode 2 for a text flag of 1, otherwise 0; finish replaces it with 3 for a ditto text.
    c->textMode = t.textFlag == 1 ? 2 : 0;
    return 0;
}

// The value text, the element and the extension into the caller's stream.
template <typename Write>
int32_t finish(const DimText& t, SxfDimCommon& c, bool ditto, Write write, double* out, int32_t capacity,
               int32_t* written)
{
    char format[kMaxFormat + 1] = {};
    int32_t formatLength = 0;
    if (ditto) {
        // A ditto has no number to parse, so the value and decimals stay as prepare left them and
        // the format is the bare number place.
        c.textMode = 3;
        std::memcpy(format, "%f", 3);
        formatLength = 2;
    } else {
        // Has to come before write: the callbacks hold c by reference and copy its value, decimals
        // and mode into the element.
        bkiValueFormat(t.text, format, &formatLength, &c.value, &c.decimals);
    }
    double element[kScratch] = {};
    int32_t n = 0;
    // A failure here means the element did not fit the scratch buffer and gives 3, whereas 1 below
    // tells the caller that its own buffer is too small.
    if (write(element, &n) != 0) return 3;
    return bkiDimExtension(element, 0, 0, formatLength, format, out, capacity, written) == 0 ? 0 : 1;
}

// Start, end and centre of an arc about c of radius r (7 doubles).
void arcOf(const double* from, const double* to, const double* centre, double r, double* arc)
{
    // The order matters to onArc, which reads the centre at index 4 and the radius at index 6.
    const double a[7] = {from[0], from[1], to[0], to[1], centre[0], centre[1], r};
    std::memcpy(arc, a, sizeof a);
}

// The point's position against the arc; a point off its circle is taken
// where the ray from the centre meets it.
int32_t onArc(const double* arc, const double* p, int32_t* c)
{
    if (m_a6acnp(arc, p, c) != 0) return 3;
    // For centre (0, 0), radius 10 and a point at (0, 12), the second try uses (0, 10). A point on
    // the centre has no ray and fails with 3. The absolute value lets the radius carry a sign.
    if (*c == 3 || *c == -3) {
        double u[2];
        if (!unit(arc + 4, p, u)) return 3;
        const double r = std::fabs(arc[6]);
        const double q[2] = {arc[4] + r * u[0], arc[5] + r * u[1]};
        if (m_a6acnp(arc, q, c) != 0) return 3;
    }
    return 0;
}

}  // namespace

extern "C" {

// A type outside 0 to 11 or a column that is not in kArrowColumns gives 2 and leaves the kind at
// 0.
int32_t bkiDimArrowKind(int32_t type, int32_t column, int32_t* kind)
{
    *kind = 0;
    if (type < 0 || type > 11) return 2;
    for (int32_t i = 0; i < 5; ++i)
        if (kArrowColumns[i] == column) {
            *kind = kArrowKinds[type][i];
            return 0;
        }
    return 2;
}

int32_t bkiDimArrowSize(int32_t kind, double scale, float* length, float* width)
{
    // Kinds above 128 share the size of their lower twin: 142 is looked up as 14, so at scale 2 it
    // gets length 15 and width 5. Kind 128 itself is not reduced and matches no rule.
    const int32_t k = kind > 128 ? kind - 128 : kind;
    *length = 0;
    *width = 0;
    for (const ArrowSizeRule& rule : kArrowSizes)
        for (int32_t listed : rule.kinds)
            if (listed == k) {
                *length = static_cast<float>(rule.length * scale);
                *width = static_cast<float>(rule.widthIsAngle ? rule.width : rule.width * scale);
                return 0;
            }
    // A kind without a rule, such as 0 for no arrow, is no error; its length and width stay 0.
    return 0;
}

// Packs the distance into the upper 16 bits and the kind into the lower 16. Kinds below 129 lose
// the distance. Kind 142 with distance 30 gives 30 * 65536 + 142 = 1966222.
int32_t bkiDimKindWord(int32_t kind, int32_t distance)
{
    const uint32_t high = kind < 129 ? 0u : static_cast<uint32_t>(distance) & 0xFFFFu;
    return static_cast<int32_t>((high << 16) | (static_cast<uint32_t>(kind) & 0xFFFFu));
}

// Splits a text into its number and a format with %f in the number's place. "R1,250.5mm" gives the
// format "R%fmm", the value 1250.5 and 1 decimal. A text without digits is copied unchanged, with
// value 0 and no %f.
int32_t bkiValueFormat(const char* text, char* format, int32_t* formatLength, double* value, int32_t* decimals)
{
    // Room for 18 digits and one decimal point; later digits are dropped and not counted as
    // decimals.
    char number[kMaxDigits + 2] = {};
    int32_t numberLength = 0, digits = 0, fmt = 0, decimalCount = 0;
    bool begun = false, point = false, placed = false;
    const auto put = [&](char ch) {
        // Characters past the limit are dropped silently, which keeps the last byte of the
        // caller's buffer for the terminator. The format buffer must hold kMaxFormat + 1 bytes.
        if (fmt < kMaxFormat) format[fmt++] = ch;
    };
    // The bound guards against a field filled to its end without a terminator; a null text reads
    // as empty.
    const size_t n = text ? strnlen(text, SXF_TEXT_FIELD) : 0;
    // Runs one step past the text with a zero character, so that a number at the very end, as in
    // "100", still gets its %f.
    for (size_t i = 0; i <= n; ++i) {
        const char ch = i < n ? text[i] : '\0';
        if (ch >= '0' && ch <= '9') {
            begun = true;
            if (digits < kMaxDigits) {
                number[numberLength++] = ch;
                ++digits;
                if (point) ++decimalCount;
            }
            continue;
        }
        // A point counts as decimal only after a digit and only once; otherwise it falls through
        // and is treated as ordinary text.
        if (ch == '.' && begun && !point) {
            point = true;
            number[numberLength++] = ch;
            continue;
        }
        // Commas inside the number are separators and vanish. Once %f has been placed, a comma is
        // text and is kept.
        if (ch == ',' && begun && !placed) continue;
        if (begun && !placed) {
            put('%');
            put('f');
            placed = true;
        }
        if (ch != '\0') put(ch);
    }
    format[fmt] = '\0';
    *formatLength = fmt;
    double v = 0;
    // from_chars takes an explicit end and ignores the locale, so number needs no terminator and
    // the point is read the same everywhere.
    if (numberLength > 0 && std::from_chars(number, number + numberLength, v).ec != std::errc{}) v = 0;
    *value = v;
    *decimals = decimalCount;
    return 0;
}

int32_t bkiCircleRec(double cx, double cy, double rho, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    if (capacity < 7) return 1;
    Out o(out, capacity);
    o.header(kCircle, 6);
    // Start point, centre, radius and a final 1. Centre (5, 2) with radius 3 gives 8, 2, 5, 2, 3,
    // 1.
    for (double v : {cx + rho, cy, cx, cy, rho, 1.0}) o.value(v);
    *written = o.used();
    return 0;
}

}  // extern "C"

namespace {

// The words every dimension-line element begins with, through the
// record view; words is the number the element needs in all.
bool head(const SxfDimCommon* c, int32_t code, int32_t tailWords, double* out, int32_t capacity, apDimLineRecord* rec,
          int32_t* words)
{
    // The attribute takes t + 1 words with its header, and its length varies with the text
    // attribute. The writers address their own words through rec.at from 8 on, so tailWords must
    // be one more than the highest index they fill.
    const int32_t t = kv::db::headerCount(c->attr);
    // The sum is taken in 64 bits so that a large count cannot overflow and slip past the capacity
    // check.
    if (t < 0 || static_cast<int64_t>(t) + tailWords > capacity) return false;
    *words = t + tailWords;
    *rec = apDimLineRecord{out, t};
    // The count in a header leaves out the header word itself.
    putPair(out, code, *words - 1);
    std::memcpy(rec->textAttrBlock(), c->attr, static_cast<size_t>(t + 1) * 8);
    std::memcpy(rec->textFrame(), c->frame, sizeof c->frame);
    return true;
}
// Packs four 4-byte values into two words by copying their bytes, with no conversion to double. A
// member changed to another size would break this layout.
void arrowWords(const SxfDimCommon* c, double* at)
{
    std::memcpy(at, &c->kindWord, 4);
    std::memcpy(reinterpret_cast<char*>(at) + 4, &c->arrowLength, 4);
    std::memcpy(at + 1, &c->arrowWidth, 4);
    std::memcpy(reinterpret_cast<char*>(at + 1) + 4, &c->decimals, 4);
}

// Diameter and radius elements differ only in their code. The words from 8 are text height, two
// arrow words, direction, the 7-word circle, the mode pair and the value.
int32_t circular(const SxfDimCommon* c, int32_t code, const double* direction, const double* circle, double* out,
                 int32_t capacity, int32_t* written)
{
    *written = 0;
    apDimLineRecord rec{};
    int32_t words = 0;
    if (!head(c, code, 22, out, capacity, &rec, &words)) return 1;
    *rec.at(8) = c->textHeight;
    arrowWords(c, rec.at(9));
    *rec.at(11) = direction[0];
    *rec.at(12) = direction[1];
    int32_t n = 0;
    // The result needs no check, because head has already made sure that words 13 to 19 are there.
    bkiCircleRec(circle[0], circle[1], circle[2], rec.at(13), 7, &n);
    putPair(rec.at(20), c->textMode, 1);
    *rec.at(21) = c->value;
    *written = words;
    return 0;
}

}  // namespace

extern "C" {

int32_t bkiDimLinRec(const SxfDimCommon* c, double offset, const double* line, const double* points, double extension1,
                     double extension2, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    apDimLineRecord rec{};
    int32_t words = 0;
    if (!head(c, kDimLinear, 32, out, capacity, &rec, &words)) return 1;
    *rec.at(8) = offset;
    *rec.at(9) = c->textHeight;
    arrowWords(c, rec.at(10));
    // Start point, line direction and projection direction, two doubles each.
    std::memcpy(rec.at(12), line, 6 * sizeof(double));
    // Points arrive as first point, text point, second point. The first entry carries the text's
    // mode, value and position, and the second leaves them zero. Two entries of 7 words from 18
    // fill the 32 words asked of head.
    DimPointEntry first{{points[0], points[1]}, extension1, c->textMode, 1, c->value, {points[2], points[3]}};
    DimPointEntry second{{points[4], points[5]}, extension2, 0, 0, 0, {0, 0}};
    std::memcpy(rec.at(18), &first, sizeof first);
    std::memcpy(rec.at(18 + DimPointEntry::kWords), &second, sizeof second);
    *written = words;
    return 0;
}

int32_t bkiDimDiaRec(const SxfDimCommon* c, const double* direction, const double* circle, double* out,
                     int32_t capacity, int32_t* written)
{
    return circular(c, kDimDiameter, direction, circle, out, capacity, written);
}

int32_t bkiDimRadRec(const SxfDimCommon* c, const double* direction, const double* circle, double* out,
                     int32_t capacity, int32_t* written)
{
    return circular(c, kDimRadius, direction, circle, out, capacity, written);
}

int32_t bkiDimAngRec(const SxfDimCommon* c, double radius, const double* points, double* out, int32_t capacity,
                     int32_t* written)
{
    *written = 0;
    apDimLineRecord rec{};
    int32_t words = 0;
    if (!head(c, kDimAngular, 27, out, capacity, &rec, &words)) return 1;
    *rec.at(8) = radius;
    *rec.at(9) = c->textHeight;
    arrowWords(c, rec.at(10));
    *rec.at(12) = points[0];
    *rec.at(13) = points[1];
    putPair(rec.at(14), 1, 1);
    // Each leg is a complete line record of 5 words running from the centre to its own end point,
    // at 15 and at 20, which is why the mode pair follows at 25.
    for (int32_t leg = 0; leg < 2; ++leg) {
        double* at = rec.at(15 + 5 * leg);
        putPair(at, kLine, 4);
        at[1] = points[2];
        at[2] = points[3];
        at[3] = points[4 + 2 * leg];
        at[4] = points[5 + 2 * leg];
    }
    putPair(rec.at(25), c->textMode, 1);
    *rec.at(26) = c->value;
    *written = words;
    return 0;
}

int32_t bkiDimExtension(const double* dimLine, int32_t flag0, int32_t flag1, int32_t formatLength, const char* format,
                        double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    // A negative length, or a length without a format, is written as an empty format rather than
    // refused.
    if (formatLength < 0 || (formatLength > 0 && !format)) formatLength = 0;
    const int32_t count = kv::db::headerCount(dimLine);
    // Whole 8-byte words for the format, rounded up: 10 characters take 2 words. The 3 added below
    // are the outer header, the element's own header and the word with the flags and length.
    const int32_t f = (formatLength + 7) / 8;
    if (count < 0 || static_cast<int64_t>(count) + f + 3 > capacity) return 1;
    Out o(out, capacity);
    o.header(kDimExtension, count + f + 2);
    std::memcpy(o.at(), dimLine, static_cast<size_t>(count + 1) * 8);
    o.skip(count + 1);
    putPair(o.at(), 0, formatLength);
    // The flags go into bytes 2 and 3 of the word just written, so putPair must come first or it
    // would overwrite them.
    reinterpret_cast<unsigned char*>(o.at())[2] = static_cast<unsigned char>(flag0);
    reinterpret_cast<unsigned char*>(o.at())[3] = static_cast<unsigned char>(flag1);
    o.skip(1);
    if (f > 0) {
        // Clears the padding after the last character. A format that fills its words exactly has
        // no terminator, so a reader must go by the stored length.
        std::memset(o.at(), 0, static_cast<size_t>(f) * 8);
        std::memcpy(o.at(), format, static_cast<size_t>(formatLength));
        o.skip(f);
    }
    *written = o.used();
    return 0;
}

int32_t bkiDimLinFig(const void* record, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    const auto& r = as<SxfLinearDimRecord>(record);
    const DimText t = textOf(r);
    double attr[kScratch] = {};
    SxfDimCommon c{};
    if (const int32_t e = prepare(t, attr, &c)) return e;

    const double S[2] = {r.sx, r.sy}, E[2] = {r.ex, r.ey};
    const double dimLine[4] = {r.sx, r.sy, r.ex, r.ey};
    double d[2];
    // A dimension line of no length has no direction and is refused with 3.
    if (!unit(S, E, d)) return 3;
    struct Projection {
        bool present;
        double base[2], start[2], end[2];
    };
    const Projection p[2] = {{r.proj1 != 0, {r.p1bx, r.p1by}, {r.p1sx, r.p1sy}, {r.p1ex, r.p1ey}},
                             {r.proj2 != 0, {r.p2bx, r.p2by}, {r.p2sx, r.p2sy}, {r.p2ex, r.p2ey}}};
    // The feet: where a projection line meets the dimension line, or the
    // foot of its base point when it has none or runs along it.
    double F[2][2];
    for (int32_t i = 0; i < 2; ++i) {
        // Anything but 1 falls back to the foot of the base point, and -1 makes a missing
        // projection line take that way too.
        int32_t kind = -1;
        if (p[i].present) {
            const double line[4] = {p[i].start[0], p[i].start[1], p[i].end[0], p[i].end[1]};
            m_a6bcc1(dimLine, line, F[i], &kind);
        }
        if (kind != 1) m_a6bf1(2, p[i].base, dimLine, F[i]);
    }

    const double arrow1[2] = {r.arrow1x, r.arrow1y}, arrow2[2] = {r.arrow2x, r.arrow2y};
    const double feet[4] = {F[0][0], F[0][1], F[1][0], F[1][1]};
    double nearest[2], d2 = 0;
    int32_t at = 0, kind = 0;
    // Arrow 1 alone decides the kind and size stored for the whole dimension; arrow 2 contributes
    // only its position, further down.
    if (m_a6bdf4(2, arrow1, feet, nearest, &d2, &at) != 0) return 3;
    if (arrowKind(r.arrow1Type, r.arrow1Place, at, &kind) != 0) return 3;
    bkiDimArrowSize(kind, r.arrow1Scale, &c.arrowLength, &c.arrowWidth);

    // The projection direction comes from the first projection line that has a length. Without one
    // it is the normal of the dimension line, turned to the text's upward side: for d (1, 0) and a
    // text at 180 degrees it becomes (0, -1).
    double n[2] = {-d[1], d[0]};
    if (!(p[0].present && unit(p[0].start, p[0].end, n)) && !(p[1].present && unit(p[1].start, p[1].end, n))) {
        // Set again because a failed unit call may have changed n.
        n[0] = -d[1];
        n[1] = d[0];
        if (n[0] * c.frame[4] + n[1] * c.frame[5] < 0) {
            n[0] = -n[0];
            n[1] = -n[1];
        }
    }

    double extension[2] = {0, 0}, offset = 0;
    for (int32_t i = 0; i < 2; ++i) {
        if (!p[i].present) continue;
        const double* A = p[i].start;
        const double* B = p[i].end;
        const double segment[4] = {A[0], A[1], B[0], B[1]};
        double X[2] = {F[i][0], F[i][1]};
        int32_t pos = 0;
        if (m_a6bcn3(X, segment, &pos) != 0) continue;  // a projection line of no length reaches nowhere
        if (pos == 3 || pos == -3) {
            // A foot off the projection line (one along the dimension line): measured where it faces it.
            m_a6bf1(2, F[i], segment, X);
            m_a6bcn3(X, segment, &pos);
        }
        double length = 0;
        // The sign tells which end of the projection line was measured from. With A (0, 0), B (0,
        // 10) and X (0, 8), case 0 gives length 8 and offset 2. The offset is shared, so when both
        // lines reach case 0 the second one's remains.
        switch (pos) {
        case 0:
            length = distance(A, X);
            offset = distance(B, X);
            break;
        case -1: length = -distance(A, B); break;
        case 1: length = distance(A, B); break;
        case -2: length = -distance(B, X); break;
        case 2: length = distance(A, X); break;
        default: break;
        }
        double ab[2];
        // Lengths are counted along n, so a projection line drawn against it changes sign. This
        // matters for the second line when the first has supplied n.
        if (unit(A, B, ab) && ab[0] * n[0] + ab[1] * n[1] < 0) length = -length;
        extension[i] = length;
    }

    // The measured point is the projection's base if there is one, then the arrow point if an
    // arrow is placed, and last the end of the dimension line.
    const double* point1 = p[0].present ? p[0].base : (r.arrow1Place != 0 ? arrow1 : S);
    const double* point2 = p[1].present ? p[1].base : (r.arrow2Place != 0 ? arrow2 : E);
    // Distance from the line's start to the first foot, with the fraction dropped before scaling:
    // 12.7 is stored as 120.
    c.kindWord = bkiDimKindWord(kind, tenths(distance(S, F[0])));

    const double line[6] = {S[0], S[1], d[0], d[1], n[0], n[1]};
    const double points[6] = {point1[0], point1[1], t.x, t.y, point2[0], point2[1]};
    // The mark must be the entire text; a mark followed by anything else is parsed as an ordinary
    // text.
    const bool ditto = t.textFlag == 1 && std::strncmp(t.text, kDitto, SXF_TEXT_FIELD) == 0;
    return finish(
        t, c, ditto,
        [&](double* element, int32_t* words) {
            return bkiDimLinRec(&c, offset, line, points, extension[0], extension[1], element, kScratch, words);
        },
        out, capacity, written);
}

int32_t bkiDimDiaFig(const void* record, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    const auto& r = as<SxfDiameterDimRecord>(record);
    const DimText t = textOf(r);
    double attr[kScratch] = {};
    SxfDimCommon c{};
    if (const int32_t e = prepare(t, attr, &c)) return e;

    const double S[2] = {r.sx, r.sy}, E[2] = {r.ex, r.ey};
    double A1[2] = {S[0], S[1]}, A2[2] = {E[0], E[1]};
    if (r.arrow1Place != 0) A1[0] = r.arrow1x, A1[1] = r.arrow1y;
    if (r.arrow2Place != 0) A2[0] = r.arrow2x, A2[1] = r.arrow2y;
    int32_t kind = 0;
    double s = 0;
    if (r.arrow1Place != 0 || r.arrow2Place != 0) {
        const bool first = r.arrow1Place != 0;
        // For arrow 2 the line is turned round to begin at that arrow's end, so the position code
        // means the same for either arrow.
        const double segment[4] = {first ? S[0] : E[0], first ? S[1] : E[1], first ? E[0] : S[0], first ? E[1] : S[1]};
        double nearest[2], d2 = 0;
        int32_t at = 0;
        if (m_a6bdf4(2, first ? A1 : A2, segment, nearest, &d2, &at) != 0) return 3;
        if (arrowKind(first ? r.arrow1Type : r.arrow2Type, first ? r.arrow1Place : r.arrow2Place, at, &kind) != 0)
            return 3;
        s = first ? r.arrow1Scale : r.arrow2Scale;
        bkiDimArrowSize(kind, s, &c.arrowLength, &c.arrowWidth);
    }
    double d[2];
    if (!unit(S, E, d)) return 3;
    const double step = 7.5 * s;
    // Kinds 14 and 15 move the two points apart, 142 and 143 move them together. With kind 142,
    // scale 1 and arrows at (-7.5, 0) and (27.5, 0) on a line along x, they become (0, 0) and (20,
    // 0), giving a circle about (10, 0) of radius 10.
    const double sign = (kind == 14 || kind == 15) ? -1.0 : ((kind == 142 || kind == 143) ? 1.0 : 0.0);
    for (int32_t k = 0; k < 2; ++k) {
        A1[k] += sign * step * d[k];
        A2[k] -= sign * step * d[k];
    }
    const double circle[3] = {(A1[0] + A2[0]) / 2, (A1[1] + A2[1]) / 2, distance(A1, A2) / 2};
    // Measured after the shift, from the line's end to its arrow point; without a placed arrow it
    // is 0.
    const double shown = r.arrow1Place != 0 ? distance(S, A1) : (r.arrow2Place != 0 ? distance(E, A2) : 0.0);
    c.kindWord = bkiDimKindWord(kind, tenths(shown));
    return finish(
        t, c, false,
        [&](double* element, int32_t* words) { return bkiDimDiaRec(&c, d, circle, element, kScratch, words); }, out,
        capacity, written);
}

int32_t bkiDimRadiusFig(const void* record, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    const auto& r = as<SxfRadiusDimRecord>(record);
    const DimText t = textOf(r);
    double attr[kScratch] = {};
    SxfDimCommon c{};
    if (const int32_t e = prepare(t, attr, &c)) return e;

    const double S[2] = {r.sx, r.sy}, E[2] = {r.ex, r.ey};
    double A[2] = {E[0], E[1]};
    int32_t kind = 0;
    double s = 0;
    if (r.arrowPlace != 0) {
        A[0] = r.arrowx;
        A[1] = r.arrowy;
        const double segment[4] = {S[0], S[1], E[0], E[1]};
        double nearest[2], d2 = 0;
        int32_t at = 0;
        if (m_a6bdf4(2, A, segment, nearest, &d2, &at) != 0) return 3;
        if (arrowKind(r.arrowType, r.arrowPlace, at, &kind) != 0) return 3;
        s = r.arrowScale;
        bkiDimArrowSize(kind, s, &c.arrowLength, &c.arrowWidth);
    }
    double d[2];
    if (!unit(S, E, d)) return 3;
    // The signs are the reverse of the first arrow's in bkiDimDiaFig, because this arrow sits at
    // the far end E. With S (0, 0), E (10, 0), kind 142, scale 1 and the arrow at (17.5, 0), A
    // moves to (10, 0) and the radius is 10.
    const double sign = (kind == 14 || kind == 15) ? 1.0 : ((kind == 142 || kind == 143) ? -1.0 : 0.0);
    for (int32_t k = 0; k < 2; ++k) A[k] += sign * 7.5 * s * d[k];
    const double circle[3] = {S[0], S[1], distance(S, A)};
    c.kindWord = bkiDimKindWord(kind, tenths(distance(E, A)));
    return finish(
        t, c, false,
        [&](double* element, int32_t* words) { return bkiDimRadRec(&c, d, circle, element, kScratch, words); }, out,
        capacity, written);
}

int32_t bkiDimAngFig(const void* record, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    const auto& r = as<SxfAngularDimRecord>(record);
    const DimText t = textOf(r);
    double attr[kScratch] = {};
    SxfDimCommon c{};
    if (const int32_t e = prepare(t, attr, &c)) return e;

    const double C[2] = {r.cx, r.cy};
    const double a0 = m_a6fdr(r.start), a1 = m_a6fdr(r.end);
    const double P0[2] = {C[0] + r.radius * std::cos(a0), C[1] + r.radius * std::sin(a0)};
    const double P1[2] = {C[0] + r.radius * std::cos(a1), C[1] + r.radius * std::sin(a1)};
    double arc[7];
    arcOf(P0, P1, C, r.radius, arc);

    const double arrow1[2] = {r.arrow1x, r.arrow1y}, arrow2[2] = {r.arrow2x, r.arrow2y};
    int32_t kind = 0, at = 0;
    // Without a type the kind stays 0, and the size lookup below then gives 0 for length and
    // width.
    if (r.arrow1Type != 0) {
        if (onArc(arc, arrow1, &at) != 0) return 3;
        if (arrowKind(r.arrow1Type, r.arrow1Place, at, &kind) != 0) return 3;
    }
    bkiDimArrowSize(kind, r.arrow1Scale, &c.arrowLength, &c.arrowWidth);

    double toText[2];
    const double textPoint[2] = {t.x, t.y};
    // The text point is brought onto the arc along its ray from the centre: for radius 10 about
    // (0, 0), a text at (0, 14) gives (0, 10). A text on the centre has no ray, so the arc's start
    // is used.
    if (!unit(C, textPoint, toText) && !unit(C, P0, toText)) return 3;
    const double T[2] = {C[0] + r.radius * toText[0], C[1] + r.radius * toText[1]};

    double A[2] = {P0[0], P0[1]};
    int32_t k = 0;
    if (r.proj1 == 1) {
        A[0] = r.p1ex;
        A[1] = r.p1ey;
    } else if (r.arrow1Place != 0) {
        if (isStepKind(kind)) {
            double along[7];
            arcOf(arrow1, P1, C, r.radius, along);
            const double step = (kind == 14 || kind == 15 ? -7.5 : 7.5) * r.arrow1Scale;
            m_a6amlp(along, step, A);
            // The position is taken again for the shifted point, as the test of at below must see
            // where A now lies.
            if (onArc(arc, A, &at) != 0) return 3;
        } else {
            A[0] = arrow1[0];
            A[1] = arrow1[1];
        }
        if (at == 0) {
            double toA[7], length = 0;
            arcOf(P0, A, C, r.radius, toA);
            if (m_a6al(toA, &length) != 0) return 3;
            const double tenth = length * 10.0;
            // Arc length from the start to A in tenths, truncated after scaling: 3.27 gives 32,
            // where tenths would give 30. The limit keeps the conversion within int32_t.
            k = std::isfinite(tenth) && std::fabs(tenth) < 2e9 ? static_cast<int32_t>(tenth) : 0;
            // bkiDimKindWord drops the distance of kinds below 129, so 14 and 15 change to 145 and
            // 135 to keep k, and A returns to the unshifted arrow point.
            if (k > 0 && (kind == 14 || kind == 15)) {
                A[0] = arrow1[0];
                A[1] = arrow1[1];
                kind = kind == 14 ? 145 : 135;
            }
        }
    }
    double B[2] = {P1[0], P1[1]};
    if (r.proj2 == 1) {
        B[0] = r.p2ex;
        B[1] = r.p2ey;
    } else if (r.arrow2Place != 0) {
        // Tests the kind as changed above: after a switch to 145 or 135 the second arrow point is
        // used without a shift. Otherwise the step has the opposite sign to the first arrow's.
        if (isStepKind(kind)) {
            double along[7];
            arcOf(arrow2, P1, C, r.radius, along);
            m_a6amlp(along, (kind == 14 || kind == 15 ? 7.5 : -7.5) * r.arrow2Scale, B);
        } else {
            B[0] = arrow2[0];
            B[1] = arrow2[1];
        }
    }
    c.kindWord = bkiDimKindWord(kind, k);
    // Text point, centre and the two leg ends, in the order bkiDimAngRec reads them.
    const double points[8] = {T[0], T[1], C[0], C[1], A[0], A[1], B[0], B[1]};
    return finish(
        t, c, false,
        [&](double* element, int32_t* words) { return bkiDimAngRec(&c, r.radius, points, element, kScratch, words); },
        out, capacity, written);
}
}
