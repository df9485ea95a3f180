// The GDSII element converters.
#include "sxf/gdsconvert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame.h"
#include "hlwad/stacks.h"
#include "hlwad/takes.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "importfig/gdsii.h"
#include "parts/api.h"
#include "sxf/gdsread.h"

namespace {

using kv::sxf::frame::kPlane;
using kv::sxf::frame::putFloats;
using kv::sxf::frame::putIntFloat;
using kv::sxf::frame::putPair;

// Shared by all converters here: it selects the figure codes, the number of words per point and
// the room needed. It holds 2 or 3, as blDimensionSet admits nothing else.
int32_t g_dimension = 3;
constexpr double kScale = 1.0;  // one database unit is one drawing unit
// Codes of the 3D forms. They are passed through code(), which turns 100 into 10100 when the
// dimension is 2.
constexpr int32_t kPolyline = 8, kText = 47, kTextAttr = 46, kPointMember = 100, kArray = 158;

// Record types as GDSII numbers them, in decimal: ENDEL, 0x11 in the format, is 17 here.
enum : int32_t {
    kHeader = 0,
    kEndLib = 4,
    kBgnStr = 5,
    kEndStr = 7,
    kLayer = 13,
    kDatatype = 14,
    kWidth = 15,
    kXy = 16,
    kEndEl = 17,
    kSname = 18,
    kColRow = 19,
    kTextType = 22,
    kPresentation = 23,
    kString = 25,
    kStrans = 26,
    kMag = 27,
    kAngle = 28,
    kPathType = 33,
    kBoxType = 46,
};

// The element's records one by one into a value array of the routine's
// work level, doubled in place when a record does not fit.
class Records {
public:
    Records(const char* routine, const unsigned char* image, int32_t size, int32_t* pos)
        : routine_(routine), image_(image), size_(size), pos_(pos)
    {
        // The work level opened here is closed by the destructor, so the value array lasts exactly
        // as long as this object. Copying is deleted because a second destructor would close the
        // level again.
        m_adowbn(routine_);
        if (m_adgwbl(1000, &values_) == 0) capacity_ = 1000;
    }
    ~Records() { m_adcwbn(routine_); }
    Records(const Records&) = delete;
    Records& operator=(const Records&) = delete;

    // 0 a record read; 2 no memory; 3 damaged; 4 the structure ends first.
    int32_t next()
    {
        // A failed first allocation leaves the capacity at 0 and surfaces here as "no memory",
        // since a constructor has no result to return.
        if (capacity_ == 0) return 2;
        const int32_t saved = *pos_;
        for (;;) {
            const int32_t r =
                blRecRead(image_, size_, pos_, &type, &kind, values_, capacity_, &count, &text, &textLength);
            if (r == 0) break;
            *pos_ = saved;
            // Code 5 is the one worth retrying: the record needs more room than the array has. Any
            // other failure is passed on as damage.
            if (r != 5) return 3;
            int32_t* more = nullptr;
            // The new block must start exactly where the old one ends, so that both form one array
            // and values_ stays valid. An XY record of 1500 points holds 3000 integers and takes
            // two doublings, from 1000 to 2000 to 4000, before the read succeeds.
            if (m_adgwbl(capacity_, &more) != 0 || more != values_ + capacity_) return 2;
            capacity_ *= 2;
        }
        // One of these inside an element means its ENDEL never came. The position goes back to the
        // start of the record so that the caller can handle it itself.
        if (type == kHeader || type == kEndLib || type == kBgnStr || type == kEndStr) {
            *pos_ = saved;  // left for the structure loop
            return 4;
        }
        return 0;
    }
    void skipped(const char* message) const { m_aziout1(message, type); }
    // A missing value or a record of another kind reads as 0, so callers need no check of their
    // own for optional numbers.
    int32_t integer(int32_t i = 0) const { return kind == kGdsInts && i < count ? values_[i] : 0; }
    double real() const
    {
        double v = 0.0;
        // A real occupies two of the 32-bit words, hence the count of 2. It is copied bytewise
        // because an int32_t array need not be aligned for a double.
        if (kind == kGdsReals && count >= 2) std::memcpy(&v, values_, sizeof v);
        return v;
    }
    const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(values_); }
    const int32_t* ints() const { return values_; }

    int32_t type = 0, kind = 0, count = 0, textLength = 0;
    const char* text = nullptr;

private:
    const char* routine_;
    const unsigned char* image_;
    int32_t size_;
    int32_t* pos_;
    int32_t* values_ = nullptr;
    int32_t capacity_ = 0;
};

// The transform records shared by TEXT and the references.
struct Transform {
    double angle = 0.0, magnification = 1.0;
    bool reflected = false;
    // Returns true when the record belonged to the transform, so the caller can move on. The three
    // records may come in any order, and those that are absent leave the defaults: no rotation,
    // factor 1, no mirroring.
    bool take(const Records& r)
    {
        if (r.type == kStrans) {
            // GDSII numbers bits from the most significant one, so its bit 0, the reflection flag,
            // is 0x80 of the first byte.
            if (r.count >= 1) reflected = (r.bytes()[0] & 0x80) != 0;
        } else if (r.type == kMag) {
            magnification = r.real();
        } else if (r.type == kAngle) {
            // The file gives degrees while cos and sin in frame take radians: 90 becomes about
            // 1.5708.
            angle = r.real() * M_PI / 180.0;
        } else {
            return false;
        }
        return true;
    }
};

// An XY record kept as its own copy: later records reuse the value array.
struct Points {
    // Room for the three points of an AREF; TEXT and SREF use the first pair only.
    int32_t xy[6] = {};
    int32_t n = -1;  // -1 no XY
};

// Writes origin, axes (3D with the z axis) and returns the next word.
double* frame(double* w, double x, double y, double angle, bool reflected)
{
    // Writes 12 words in 3D and 6 in 2D. The word totals in pointMember and blitxt depend on these
    // two numbers.
    const double c = std::cos(angle), s = std::sin(angle);
    const bool three = g_dimension == 3;
    auto put = [&](double a, double b, double z) {
        *w++ = a;
        *w++ = b;
        if (three) *w++ = z;
    };
    put(x, y, 0.0);
    put(c, s, 0.0);
    // Reflection is applied before rotation, as GDSII defines it, by turning the y axis round. At
    // 90 degrees the x axis is (0, 1) and the y axis becomes (1, 0) instead of (-1, 0).
    if (reflected) put(s, -c, 0.0);
    else put(-s, c, 0.0);
    if (three) put(0.0, 0.0, 1.0);
    return w;
}

int32_t code(int32_t base) { return g_dimension == 3 ? base : base + kPlane; }

double* pointMember(double* w, int32_t part, double x, double y, double angle, double m, bool reflected)
{
    const bool three = g_dimension == 3;
    // The count leaves out the header itself: part word 1, frame 12 and factors 3 make 16 in 3D;
    // 1, 6 and 2 make 9 in 2D. Callers therefore need room for 17 or 10 words.
    putPair(w++, code(kPointMember), three ? 16 : 9);
    putPair(w++, part, 0);
    w = frame(w, x, y, angle, reflected);
    *w++ = m;
    *w++ = m;
    if (three) *w++ = m;
    return w;
}

// Gives 0 for a name without a registered part, which the reference converters turn into their
// code 11.
int32_t findPart(const char* name, int32_t length)
{
    int32_t id = 0;
    kv::parts::api().abFindName(name, length, &id);
    return id;
}

// Polygons: BOUNDARY (closed, repeated points dropped) or BOX (five points as they stand).
int32_t polygon(bool box, const unsigned char* image, int32_t size, int32_t* pos, double* out, int32_t capacity,
                int32_t* length, int32_t* layer, int32_t* datatype)
{
    const char* message = box ? "GDS2入力 BOX 未対応プリミティブ" : "GDS2入力 BOUNDARY 未対応プリミティブ";
    *length = 0;
    *layer = 0;
    *datatype = 0;
    Records r("blibou", image, size, pos);
    bool haveXy = false;
    for (;;) {
        if (const int32_t e = r.next(); e != 0) return e;
        if (r.type == kEndEl) break;
        if (r.type == kLayer) {
            *layer = r.integer();
        } else if (r.type == kDatatype) {
            *datatype = r.integer();
        } else if (r.type == kXy) {
            // A record that is not made of integers counts as zero points and is then rejected as
            // damaged by either branch below.
            const int32_t n = r.kind == kGdsInts ? r.count / 2 : 0;
            const int32_t* p = r.ints();
            const int32_t per = g_dimension;
            if (box) {
                // The n < 4 test must come first: with no points, p[2 * n - 2] would lie before
                // the array. A triangle is the smallest boundary, with three corners and the first
                // one repeated.
                if (n != 5) return 3;
            } else if (n < 4 || p[0] != p[2 * n - 2] || p[1] != p[2 * n - 1]) {
                return 3;
            }
            // Checked for the full point count before repeated points are dropped, so the loop can
            // write without further tests. Five points in 3D need 5 * 3 + 1 = 16 words.
            if (static_cast<int64_t>(per) * n + 1 > capacity) return 1;
            double* w = out + 1;
            for (int32_t i = 0; i < n; ++i) {
                // Comparing with the preceding input point is enough, since a run of equal points
                // keeps its first one. The closing point remains, as it differs from its
                // neighbour.
                if (!box && i > 0 && p[2 * i] == p[2 * i - 2] && p[2 * i + 1] == p[2 * i - 1]) continue;
                *w++ = p[2 * i] * kScale;
                *w++ = p[2 * i + 1] * kScale;
                if (per == 3) *w++ = 0.0;
            }
            *length = static_cast<int32_t>(w - out);
            // The header is written last because the count is known only after dropping. Five
            // distinct neighbours in 3D give length 16 and a count of 15; with one repeated point
            // it is 13 and 12.
            putPair(out, code(kPolyline), *length - 1);
            // Guards against an element that reaches ENDEL without coordinates, which ends in code
            // 4.
            haveXy = true;
        } else if (!(box && r.type == kBoxType)) {
            r.skipped(message);
        }
    }
    return haveXy ? 0 : 4;
}

}  // namespace

extern "C" {

// Any value other than 2 selects 3D.
void blDimensionSet(int32_t dimension) { g_dimension = dimension == 2 ? 2 : 3; }
int32_t blDimensionGet(void) { return g_dimension; }

// Bits 0 and 1 hold the horizontal position (left, centre, right) and bits 2 and 3 the vertical
// one (top, middle, bottom). The result is 3 * horizontal + vertical + 1: 6 is right and middle,
// so 3 * 2 + 1 + 1 = 8. The default covers bottom right, which is 10, and the unused combinations.
int32_t blTextPlacement(int32_t lowByte)
{
    switch (lowByte & 0x0F) {
    case 0: return 1;
    case 1: return 4;
    case 2: return 7;
    case 4: return 2;
    case 5: return 5;
    case 6: return 8;
    case 8: return 3;
    case 9: return 6;
    default: return 9;
    }
}

int32_t bliBoundary(const unsigned char* image, int32_t size, int32_t* pos, double* out, int32_t capacity,
                    int32_t* length, int32_t* layer, int32_t* datatype)
{
    return polygon(false, image, size, pos, out, capacity, length, layer, datatype);
}

int32_t bliBox(const unsigned char* image, int32_t size, int32_t* pos, double* out, int32_t capacity, int32_t* length,
               int32_t* layer, int32_t* datatype)
{
    return polygon(true, image, size, pos, out, capacity, length, layer, datatype);
}

int32_t bliPath(const unsigned char* image, int32_t size, int32_t* pos, double* out, int32_t capacity, int32_t* length,
                int32_t* layer, int32_t* datatype)
{
    *length = 0;
    *layer = 0;
    *datatype = 0;
    Records r("blibou", image, size, pos);
    int32_t width = 0, pathType = 0, n = -1;
    double* points = nullptr;
    for (;;) {
        if (const int32_t e = r.next(); e != 0) return e;
        if (r.type == kEndEl) break;
        switch (r.type) {
        case kLayer: *layer = r.integer(); break;
        case kDatatype: *datatype = r.integer(); break;
        case kWidth: width = r.integer(); break;
        case kPathType: pathType = r.integer(); break;
        case kXy: {
            // Rounded down to whole pairs, so a stray last integer is ignored.
            const int32_t values = r.kind == kGdsInts ? r.count / 2 * 2 : 0;
            // Copied out before the next record reuses the value array.
            std::vector<int32_t> xy(r.ints(), r.ints() + values);
            if (values > 0 && m_adgwbd(values, &points) != 0) return 2;
            n = 0;
            for (int32_t i = 0; i < values / 2; ++i) {
                // The outline routine gets no two equal neighbouring points; n counts the points
                // kept, not those read.
                if (n > 0 && xy[2 * i] == xy[2 * i - 2] && xy[2 * i + 1] == xy[2 * i - 1]) continue;
                points[2 * n] = xy[2 * i] * kScale;
                points[2 * n + 1] = xy[2 * i + 1] * kScale;
                ++n;
            }
            break;
        }
        default: r.skipped("GDS2入力 PATH 未対応プリミティブ"); break;
        }
    }
    if (n <= 0) return 4;
    // A path whose points all coincide, such as (5,5) and (5,5), is no error but draws nothing.
    // The caller has to recognise this by the length of 0.
    if (n == 1) return 0;
    int32_t written = 0;
    // Called after ENDEL, so width and path type apply wherever their records stood in the
    // element. The points still exist because r keeps the work level open until the return.
    const int32_t e = a8GdsPa(g_dimension, points, n, pathType, width * kScale, out, capacity, &written);
    // Code 1 keeps its meaning of no room; other failures become 5, apart from the record reader's
    // codes 2 to 4.
    if (e != 0) return e == 1 ? 1 : 5;
    *length = written;
    return 0;
}

int32_t blitxt(const unsigned char* image, int32_t size, int32_t* pos, double* out, int32_t capacity, int32_t* length,
               int32_t* layer, int32_t* datatype)
{
    *length = 0;
    *layer = 0;
    *datatype = 0;
    Records r("blitxt", image, size, pos);
    // The height used when the element has no WIDTH record.
    int32_t height = 2500, placement = 1, textLength = 0;
    const char* text = nullptr;
    Transform t;
    Points origin;
    for (;;) {
        if (const int32_t e = r.next(); e != 0) return e;
        if (r.type == kEndEl) break;
        if (t.take(r)) continue;
        switch (r.type) {
        case kLayer: *layer = r.integer(); break;
        case kDatatype: *datatype = r.integer(); break;
        case kWidth: height = r.integer(); break;
        case kPresentation:
            // The second byte is the low one of the big-endian bit field and holds the alignment
            // bits that blTextPlacement expects.
            if (r.count >= 2) placement = blTextPlacement(r.bytes()[1]);
            break;
        case kString:
            // Only the pointer is kept, so this relies on the text staying in place while later
            // records are read.
            text = r.text;
            textLength = r.textLength;
            break;
        case kXy:
            if (r.kind != kGdsInts || r.count != 2) return 3;
            origin.xy[0] = r.ints()[0];
            origin.xy[1] = r.ints()[1];
            origin.n = 1;
            break;
        case kTextType:
        case kPathType: break;
        default: r.skipped("GDS2入力 TEXT 未対応プリミティブ"); break;
        }
    }
    if (origin.n < 0 || !text || textLength <= 0) return 4;
    double h = height == 0 ? 1000.0 : height;
    // A negative width is an absolute size in GDSII and ignores the magnification: with factor 2,
    // a width of 2000 gives 4000 but -2000 gives 2000. A width of 0 was replaced by 1000 just
    // before.
    h = h < 0 ? -h : h * t.magnification;
    h *= kScale;
    const float H = static_cast<float>(h) / 0.75f;
    const float hf = static_cast<float>(h);
    // Eight bytes go into a word, rounded up: 9 bytes take 2 words.
    const int32_t textWords = (textLength + 7) / 8;
    const bool three = g_dimension == 3;
    // The fixed part in 3D is 2 headers, 4 attribute words, 12 frame words and 1 length word, 19
    // in all; 2D has a frame of 6 and so 13.
    const int32_t total = (three ? 19 : 13) + textWords;
    if (total > capacity) return 1;
    double* w = out;
    putPair(w++, code(kText), total - 1);
    putPair(w++, code(kTextAttr), 4);
    // Assembled as bytes and copied, so placement ends up in the third byte in memory whatever the
    // byte order of the machine.
    const unsigned char flags[4] = {2, 0, static_cast<unsigned char>(placement), 0};
    int32_t flagWord = 0;
    std::memcpy(&flagWord, flags, 4);
    putIntFloat(w++, flagWord, H * 1.0f);
    // For a height of 3000, H is 4000 and the second value is 800 - 1000, which max raises to 0.
    putFloats(w++, H, std::max(0.0f, 0.2f * H - (H - hf)));
    putFloats(w++, 0.0f, 0.0f);
    putPair(w++, 0, 0);
    w = frame(w, origin.xy[0] * kScale, origin.xy[1] * kScale, t.angle, t.reflected);
    float zero = 0.0f;
    std::memcpy(w, &zero, 4);
    std::memcpy(reinterpret_cast<char*>(w) + 4, &textLength, 4);
    ++w;
    char* bytes = reinterpret_cast<char*>(w);
    // Blanks first, so the unused end of the last word is defined; the length written before stays
    // that of the unpadded text.
    std::memset(bytes, ' ', static_cast<size_t>(textWords) * 8);
    std::memcpy(bytes, text, static_cast<size_t>(textLength));
    *length = total;
    return 0;
}

int32_t bliSref(const unsigned char* image, int32_t size, int32_t* pos, double* out, int32_t capacity, int32_t* length,
                int32_t* layer, int32_t* datatype)
{
    *length = 0;
    *layer = 0;
    *datatype = 0;
    Records r("bliaref", image, size, pos);
    Transform t;
    Points at;
    const char* name = nullptr;
    int32_t nameLength = 0;
    for (;;) {
        if (const int32_t e = r.next(); e != 0) return e;
        if (r.type == kEndEl) break;
        if (t.take(r)) continue;
        switch (r.type) {
        case kLayer: *layer = r.integer(); break;
        case kDatatype: *datatype = r.integer(); break;
        case kSname:
            name = r.text;
            nameLength = r.textLength;
            break;
        case kXy:
            if (r.kind != kGdsInts || r.count != 2) return 3;
            at.xy[0] = r.ints()[0];
            at.xy[1] = r.ints()[1];
            at.n = 1;
            break;
        default: r.skipped("GDS2入力 SREF 未対応プリミティブ"); break;
        }
    }
    if (at.n < 0 || !name) return 4;
    const int32_t part = findPart(name, nameLength);
    // ENDEL has been consumed by now, so the position already stands at the next element when an
    // unknown name is reported.
    if (part == 0) return 11;
    if (capacity < (g_dimension == 3 ? 17 : 10)) return 1;
    double* w = pointMember(out, part, at.xy[0] * kScale, at.xy[1] * kScale, t.angle, t.magnification, t.reflected);
    *length = static_cast<int32_t>(w - out);
    return 0;
}

int32_t bliAref(const unsigned char* image, int32_t size, int32_t* pos, double* out, int32_t capacity, int32_t* length,
                int32_t* layer, int32_t* datatype)
{
    *length = 0;
    *layer = 0;
    *datatype = 0;
    Records r("bliaref", image, size, pos);
    Transform t;
    Points at;
    const char* name = nullptr;
    int32_t nameLength = 0, columns = 0, rows = 0;
    for (;;) {
        if (const int32_t e = r.next(); e != 0) return e;
        if (r.type == kEndEl) break;
        if (t.take(r)) continue;
        switch (r.type) {
        case kLayer: *layer = r.integer(); break;
        case kDatatype: *datatype = r.integer(); break;
        case kSname:
            if (r.textLength > 400) return 3;
            name = r.text;
            nameLength = r.textLength;
            break;
        case kColRow:
            columns = r.integer(0);
            rows = r.integer(1);
            break;
        case kXy:
            if (r.kind != kGdsInts || r.count != 6) return 3;
            // The count test above guarantees six integers, exactly the size of xy.
            std::memcpy(at.xy, r.ints(), sizeof at.xy);
            at.n = 3;
            break;
        default: r.skipped("GDS2入力 AREF 未対応プリミティブ"); break;
        }
    }
    // A missing COLROW record leaves both counts at 0 and is caught here together with missing
    // coordinates or a missing name.
    if (at.n < 0 || !name || columns == 0 || rows == 0) return 4;
    const int32_t part = findPart(name, nameLength);
    if (part == 0) return 11;
    return bliArefMake(part, at.xy, columns, rows, t.angle, t.magnification, t.reflected ? 1 : 0, out, capacity,
                       length);
}

int32_t bliArefMake(int32_t part, const int32_t* points, int32_t columns, int32_t rows, double angle,
                    double magnification, int32_t reflected, double* out, int32_t capacity, int32_t* length)
{
    const bool three = g_dimension == 3;
    // Header 1, member 17, base point 3, three points 9 and the counts 1 make 31 words in 3D; in
    // 2D it is 1, 10, 2, 6 and 1, so 20.
    const int32_t total = three ? 31 : 20;
    if (capacity < total) return 1;
    double* w = out;
    putPair(w++, code(kArray), total - 1);
    // The member sits at the origin and carries just rotation, factor and mirroring; where the
    // copies go comes from the points written after it.
    w = pointMember(w, part, 0.0, 0.0, angle, magnification, reflected != 0);
    // The element tables take the three points as directions, which must not
    // be zero; the copies depend only on the points' differences from the
    // base point, so all four move along x together when a point lies on
    // the origin.
    double x[3], y[3], shift = 0.0;
    bool onOrigin = false;
    for (int i = 0; i < 3; ++i) {
        x[i] = points[2 * i] * kScale;
        y[i] = points[2 * i + 1] * kScale;
        onOrigin |= x[i] == 0.0 && y[i] == 0.0;
        shift = std::max(shift, std::fabs(x[i]));
    }
    // The largest |x| plus 1 leaves every shifted x at 1 or more. For (0,0), (-300,0) and (0,200)
    // the shift is 301: the base becomes (301,0) and the points (301,0), (1,0) and (301,200), with
    // their differences unchanged.
    shift = onOrigin ? shift + 1.0 : 0.0;
    *w++ = shift;
    // Completes the base point, whose x is the shift, with one zero in 2D and two in 3D.
    for (int i = 1; i < g_dimension; ++i) *w++ = 0.0;
    for (int i = 0; i < 3; ++i) {
        *w++ = x[i] + shift;
        *w++ = y[i];
        if (three) *w++ = 0.0;
    }
    putPair(w++, columns, rows);
    *length = total;
    return 0;
}

}  // extern "C"
