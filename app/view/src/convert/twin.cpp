// Value texts and the section-plane test of placed parts.
//
// Invariants
//  - A stored format is never handed to the C library as it stands: only
//    one floating conversion (flags, width, precision) and %% are accepted,
//    and the conversion is rebuilt from the parsed parts.
//  - The attribute mode is as on entry when either routine returns.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "convert_internal.h"
#include "db/altsets.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/transform.h"
#include "graphics/expand.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/matrix.h"
#include "hlwa6/transform.h"
#include "hlwad/worklevel.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "solid/contact.h"
#include "solid/measure.h"
#include "view/boxes.h"
#include "view/convert.h"
#include "view/elembox.h"
#include "view/services.h"
#include "view/table.h"
#include "view/transform.h"

namespace {

using kvview::code32;
using kvview::count32;
using kvview::fold;

// Turns a measured value into a text record and tests where a placed part lies relative to a
// window's section plane. aogpz1Twin finds the text that belongs to a value record, measures the
// referenced figure and writes a copy of the text with the number formatted by aoFormatValue.
// aowbchk narrows its answer in steps, from window function to bounding sphere to the expanded
// figure, so that the costly reads come last. Both read figures through readFigure with AttrMode
// holding the attribute mode, and both report failure by return code.
constexpr int32_t kWorkWords = 1000;
// Ceiling for the growing buffers, 4194304 words or 32 MiB of doubles, so that a read that keeps
// asking for room comes to an end.
constexpr int32_t kMaxFigureWords = 1 << 22;
constexpr int32_t kMaxField = 512;  // width and precision accepted

// Restores the mode on each way out of a scope, early returns included. It has to be a named
// object, since a temporary would restore the mode at once, and it is not copyable because a copy
// would restore it a second time.
class AttrMode {
public:
    explicit AttrMode(int32_t mode)
    {
        a7GetAttrMode(&saved_);
        a7SetAttrMode(mode);
    }
    ~AttrMode() { a7SetAttrMode(saved_); }
    AttrMode(const AttrMode&) = delete;
    AttrMode& operator=(const AttrMode&) = delete;

private:
    int32_t saved_ = 0;
};

// A figure read whole (growing by `step` words); empty on failure.
bool readFigure(int32_t figure, std::vector<double>& out, int32_t step)
{
    int32_t size = step;
    for (;;) {
        out.assign(size_t(size), 0.0);
        int32_t len = 0, cursor = 0;
        const int32_t r = a7ReadFigure(figure, out.data(), size, &len, &cursor);
        // Each try starts again from cursor 0 with a larger buffer. With a step of 1000, a figure
        // of 2500 words is tried at 1000, 2000 and 3000 words and then cut to 2500.
        if (r == 0 && cursor == 0 && len >= 0 && len <= size) {
            out.resize(size_t(len));
            return true;
        }
        // Only status 1 or an unfinished cursor is worth another try. Callers must go by the
        // return value, as the buffer keeps the size of the last try.
        if ((r != 1 && cursor == 0) || size > kMaxFigureWords - step) return false;
        size += step;
    }
}

// One unit of the format (byte or UTF-16 unit).
uint32_t unitAt(const void* format, int32_t wide, int32_t i)
{
    if (wide) {
        uint16_t u = 0;
        // Copied bytewise because the format need not be aligned for 16-bit access; i counts
        // units, so unit 3 is bytes 6 and 7.
        std::memcpy(&u, static_cast<const char*>(format) + 2 * i, 2);
        return u;
    }
    return static_cast<const unsigned char*>(format)[i];
}

}  // namespace

KV_BEGIN_C

int32_t aoFormatValue(const void* format, int32_t length, int32_t wide, double value, void* out, int32_t room)
{
    // The length, the room and the result count units, not bytes, and no terminator is written.
    // For example, "%08.3lf mm" with 2.5 is rebuilt as "%08.3f" and gives "0002.500 mm", 11 units.
    if (!format || !out || length < 0 || room < 0) return -1;
    std::vector<uint32_t> result;
    bool converted = false;
    for (int32_t i = 0; i < length;) {
        const uint32_t u = unitAt(format, wide, i);
        if (u == 0) break;
        if (u != '%') {
            result.push_back(u);
            ++i;
            continue;
        }
        if (++i >= length) return -1;
        if (unitAt(format, wide, i) == '%') {
            result.push_back('%');
            ++i;
            continue;
        }
        // There is one value to print, so a second conversion is refused; %% does not count as
        // one.
        if (converted) return -1;
        std::string conversion = "%";
        while (i < length) {
            const uint32_t f = unitAt(format, wide, i);
            if (f != '-' && f != '+' && f != ' ' && f != '#' && f != '0') break;
            // Lets through at most eight flags, as the string already holds the percent sign.
            if (conversion.size() > 8) return -1;
            conversion += char(f);
            ++i;
        }
        auto number = [&](std::string& into) -> bool {
            int32_t v = 0, digits = 0;
            while (i < length && unitAt(format, wide, i) >= '0' && unitAt(format, wide, i) <= '9') {
                v = v * 10 + int32_t(unitAt(format, wide, i) - '0');
                // Tested at each digit, so v cannot overflow: 512 passes, 513 and any fourth digit
                // are refused. No digits at all is accepted and adds nothing, which after a point
                // means precision 0.
                if (++digits > 3 || v > kMaxField) return false;
                ++i;
            }
            if (digits) into += std::to_string(v);
            return true;
        };
        if (!number(conversion)) return -1;
        if (i < length && unitAt(format, wide, i) == '.') {
            conversion += '.';
            ++i;
            if (!number(conversion)) return -1;
        }
        if (i < length && unitAt(format, wide, i) == 'l') ++i;  // %lf prints as %f
        if (i >= length) return -1;
        const uint32_t c = unitAt(format, wide, i++);
        // Each accepted letter takes a double, which is what snprintf is given below; a star, %s
        // or %n ends here.
        if (c != 'f' && c != 'F' && c != 'e' && c != 'E' && c != 'g' && c != 'G') return -1;
        conversion += char(c);
        // Holds the longest case: a double has up to 309 digits before the point, and the
        // precision adds at most 512.
        std::vector<char> text(size_t(2 * kMaxField) + 400);
        const int n = std::snprintf(text.data(), text.size(), conversion.c_str(), value);
        if (n < 0 || size_t(n) >= text.size()) return -1;
        for (int k = 0; k < n; ++k) result.push_back(static_cast<unsigned char>(text[size_t(k)]));
        converted = true;
    }
    // Nothing has been written to the output yet, so a refusal leaves it untouched.
    if (int64_t(result.size()) > room) return -1;
    for (size_t k = 0; k < result.size(); ++k) {
        if (wide) {
            const uint16_t u = uint16_t(result[k]);
            std::memcpy(static_cast<char*>(out) + 2 * k, &u, 2);
        } else {
            static_cast<char*>(out)[k] = char(result[k]);
        }
    }
    return int32_t(result.size());
}

// Copies the fixed words of the text record to the output, puts the formatted value behind them
// and then corrects both stored lengths. The output size is set only on success.
int32_t aogpz1Twin(const double* v, int32_t nWords, double* out, int32_t capacity, int32_t* nOut)
{
    kv::WorkLevel level("aogpz1");
    if (!v || nWords < 1) return kv::fail(3);
    const int32_t raw = code32(v), count = count32(v);
    if (fold(raw) != 148) return kv::fail(3);
    const int32_t dim = raw >= 10000 ? 2 : 3;
    // The count excludes the header word, hence nWords - 1. The record needs at least the figure
    // reference and one point of dim coordinates.
    if (count < 1 + dim || count > nWords - 1) return kv::fail(8);
    const bool nested = kvview::valueTextNestsItsText(v);
    // The text either sits inside the value record behind the point or follows the record. In 3D
    // with count 30, a nested text starts at word 5 and must end before word 31; a separate one
    // starts at word 31.
    const int32_t at = nested ? 2 + dim : 1 + count;
    const int32_t end = nested ? 1 + count : nWords;
    if (at >= end) return kv::fail(3);
    const double* t = v + at;
    const int32_t tRaw = code32(t), tCount = count32(t), tCode = fold(tRaw);
    if (tCode != 47 && tCode != 44) return kv::fail(3);
    if (tCount < 2 || tCount > end - at - 1) return kv::fail(8);
    const int32_t lead = kvview::ints(t + 1)[1];
    const bool twoD = tRaw >= 10000;
    // Bounding lead first keeps the sum below from overflowing.
    if (lead < 0 || lead > tCount) return kv::fail(8);
    // Words ahead of the characters, header included. A 3D text of code 47 with lead 0 has 15: the
    // byte length is in the second half of word 14 and the characters start at word 15.
    const int32_t fixed = lead + (tCode == 47 ? (twoD ? 9 : 15) : (twoD ? 11 : 17));
    if (fixed > tCount + 1 || fixed < 3) return kv::fail(8);
    const int32_t length = kvview::ints(t + fixed - 1)[1];
    // The length is in bytes, eight to a word: with a count of 20 and 15 fixed words, 6 words
    // remain and 48 bytes is the limit.
    if (length < 0 || int64_t(length) > int64_t(tCount + 1 - fixed) * 8) return kv::fail(8);
    const bool wide = (kvview::ints(t + 2)[0] & 0x8) != 0;

    double value = 0.0;
    {
        // The block ends the changed mode as soon as the value is measured, before any text is
        // formed.
        AttrMode mode(1);
        std::vector<double> figure;
        const int32_t measured = kvview::ints(v + 1)[0];
        if (measured <= 0 || m_a4vc(measured) == 0 || !readFigure(measured, figure, kWorkWords) || figure.empty()) return kv::fail(4);
        if (a8bd1(dim, v + 2, figure.data(), &value) != 0) return kv::fail(5);
    }
    if (capacity < fixed) return kv::fail(1);
    // memmove, since the output may overlap the source record.
    std::memmove(out, t, size_t(fixed) * 8);
    const auto* format = reinterpret_cast<const char*>(t + fixed);
    auto* text = reinterpret_cast<char*>(out + fixed);
    const int64_t roomWords = capacity - fixed;
    int64_t bytes = 0;
    // Without a format the number is converted by m_aaftoa, into at most the 64 bytes of the local
    // field.
    if (length == 0) {
        const int32_t room = int32_t(std::min<int64_t>(roomWords * 8, 64));
        if (room < 1) return kv::fail(1);
        char field[64] = {};
        int32_t written = 0;
        m_aaftoa(value, room, 2, field, &written);
        bytes = std::min<int64_t>(written, room);
        std::memcpy(text, field, size_t(bytes));
    } else if (wide) {
        if (length + 2 > kWorkWords * 4) return kv::fail(2);
        const int64_t room = roomWords * 4;
        // The byte length is halved to units and the room is given in units, four to a word.
        const int32_t r = room > 2 ? aoFormatValue(format, length / 2, 1, value, text, int32_t(room - 2)) : -1;
        if (r > 0) {
            bytes = 2 * int64_t(r);
        } else {
            // A refused format or an empty result shows as a question mark rather than failing the
            // call; here it is one 16-bit unit, low byte first.
            if (roomWords < 1) return kv::fail(1);
            text[0] = '?';
            text[1] = 0;
            bytes = 2;
        }
    } else {
        if (length + 1 > kWorkWords * 8) return kv::fail(2);
        const int64_t room = roomWords * 8;
        const int32_t r = room > 1 ? aoFormatValue(format, length, 0, value, text, int32_t(room - 1)) : -1;
        if (r >= 1) {
            bytes = r;
        } else {
            if (roomWords < 1) return kv::fail(1);
            text[0] = '?';
            bytes = 1;
        }
    }
    const int32_t words = int32_t((bytes + 7) / 8);
    // Clears the rest of the last word so that no old bytes stay in the record: 11 bytes take 2
    // words and 5 bytes are zeroed.
    std::memset(text + bytes, 0, size_t(words) * 8 - size_t(bytes));
    kvview::setSecond(out + fixed - 1, int32_t(bytes));
    *nOut = fixed + words;
    // The header count leaves out the header itself: 15 fixed words and 2 of text give a size of
    // 17 and a count of 16.
    kvview::setSecond(out, *nOut - 1);
    return 0;
}

// The result is 1 when the window's function is neither 9 nor 10, 2 when the part is missing or
// has nothing in relation 27, 3 when the plane misses it and 4 when it touches. It is set only
// when the call returns 0.
int32_t aowbchk(int32_t w, const double* m, int32_t* result)
{
    kv::WorkLevel level("aowbchk");
    if (w < 1 || !m) return kv::fail(2);
    const int32_t code = code32(m), count = count32(m);
    // The code is compared unfolded, so 2D forms are refused.
    if (code != 100 && code != 115) return kv::fail(2);
    int32_t func = awWinFunc(w);
    // Functions above 1000 count as their base function, 1009 as 9.
    if (func > 1000) func -= 1000;
    if (func != 9 && func != 10) {
        *result = 1;
        return 0;
    }
    double frame[12] = {};
    int32_t cs = 0;
    if (awGetViewFrame(w, &cs, frame) != 0) return kv::fail(3);
    // At least 16 words must follow the header, because the scales are read from m[14] to m[16].
    if (code == 115 || count < 16) return kv::fail(2);
    double plane[7] = {};
    kvview::setHeader(plane, 24, 6);
    std::memcpy(plane + 1, frame, 3 * 8);
    // The plane takes its point from the frame's origin and its normal from the third axis.
    std::memcpy(plane + 4, frame + 9, 3 * 8);
    const int32_t f = kvview::ints(m + 1)[0];
    if (f <= 0) return kv::fail(2);
    if (m_a4vc(f) == 0 || m_a4sf1(f, 27) <= 0) {
        *result = 2;
        return 0;
    }
    double box[6] = {};
    if (bggbx0(f, 0, box) != 0) return kv::fail(4);
    double centre[3] = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
    double radius = std::sqrt((box[3] - centre[0]) * (box[3] - centre[0]) + (box[4] - centre[1]) * (box[4] - centre[1]) +
                              (box[5] - centre[2]) * (box[5] - centre[2]));
    // The largest scale keeps the sphere around the part even when the axes are scaled
    // differently.
    radius *= std::max({std::fabs(m[14]), std::fabs(m[15]), std::fabs(m[16])});
    double inverse[12];
    if (aoMemberPlacement(m, inverse) != 0) return kv::fail(4);
    double world[3];
    m_a6tr3(inverse, centre, world);
    const double d = (world[0] - plane[1]) * plane[4] + (world[1] - plane[2]) * plane[5] + (world[2] - plane[3]) * plane[6];
    // Squares avoid caring which side the centre is on: with radius 5, a distance of -6 gives 36
    // against 25 and the part is missed. A sphere that just touches goes on to the exact test.
    if (d * d > radius * radius) {
        *result = 3;
        return 0;
    }
    // The part's figure stands in its relation 5.
    AttrMode mode(1);
    int32_t shape = 0;
    b4FirstRelated(f, 5, &shape);
    std::vector<double> records;
    // A part without a figure in relation 5 is read itself.
    if (!readFigure(shape > 0 ? shape : f, records, 300000)) return kv::fail(5);
    a7TransformMatrix(inverse, records.data(), int32_t(records.size()), records.data());
    std::vector<double> prims;
    for (int32_t size = 300000;; size += 10000) {
        prims.assign(size_t(size), 0.0);
        int32_t n = 0;
        // The expanded size is not known beforehand, so status 1 repeats the expansion with 10000
        // more words.
        const int32_t r = agExpand(records.data(), int32_t(records.size()), prims.data(), size, &n);
        if (r == 0) {
            prims.resize(size_t(std::clamp(n, 0, size)));
            break;
        }
        if (r != 1 || size > kMaxFigureWords) return kv::fail(5);
    }
    int32_t touch = 0;
    // The plane goes in as a record of 7 words, header included. The sphere reaching the plane
    // does not settle it, so 3 is still possible here.
    if (a8ElemTouch(plane, 7, prims.data(), int32_t(prims.size()), &touch) != 0) return kv::fail(6);
    *result = touch ? 4 : 3;
    return 0;
}

KV_END_C
