// The predefined SXF symbols as figures.
#include "sxf/symbols.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "frame.h"
#include "hlwa6/tolerance.h"
#include "sfc/records.h"

using namespace kv::sxf::frame;

namespace {

// Turns a symbol record into a run of 8-byte words: two exact names give a set of polylines for a
// hatch tile, and other names give a text that shows the name itself. Each branch asks for its
// full room before the first write, so a caller with too small a buffer gets 1, *written at 0 and
// an untouched buffer. A header's count leaves out the header word, so the count of an outer
// record is the sum of its whole parts.
constexpr int32_t kSet = 35 + kPlane;
constexpr int32_t kPolyline = 6 + kPlane;
constexpr int32_t kTextNew = 47 + kPlane;
constexpr int32_t kTextAttr = 46 + kPlane;

// "ＭＳ ゴシック" in Shift-JIS.
constexpr char kNameFont[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
constexpr int32_t kNameFontLength = sizeof kNameFont - 1;
static_assert(kNameFontLength == 13);

// Style 7: a brick of 200 by 100 with the joint above it.
constexpr double kStyle7Bottom[8] = {0, 0, 200, 0, 200, 100, 0, 100};
constexpr double kStyle7Joint[4] = {100, 100, 100, 200};

void polyline(Out& o, const double* xy, int32_t n)
{
    o.header(kPolyline, n);
    for (int32_t i = 0; i < n; ++i) o.value(xy[i]);
}

}  // namespace

extern "C" int32_t bkiSymbolFig(const void* record, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    const auto& r = *static_cast<const SxfSymbolRecord*>(record);
    const size_t b = strnlen(r.name, SXF_TEXT_FIELD - 1);
    Out o(out, capacity);
    // The length test makes the match exact and case-sensitive: a name of 23 or 25 bytes goes to
    // the text branch. The tile figures do not use r.x and r.y.
    if (b == 24 && std::memcmp(r.name, "sxf_hatch_style_7_symbol", 24) == 0) {
        // 1 for the set header, 1 + 8 for the brick and 1 + 4 for the joint make 15.
        if (!o.fits(15)) return 1;
        o.header(kSet, 14);
        polyline(o, kStyle7Bottom, 8);
        polyline(o, kStyle7Joint, 4);
    } else if (b == 24 && std::memcmp(r.name, "sxf_hatch_style_8_symbol", 24) == 0) {
        if (!o.fits(29)) return 1;
        const double t = m_a6fdr(45.0);
        const double c = std::cos(t), s = std::sin(t), q = 100.0 * std::sqrt(2.0);
        const double first[4] = {0, 0, 100 * c, 100 * s};
        const double second[8] = {q, 0, 0, q, 100 * c, q + 100 * s, 2 * q, 0};
        const double third[4] = {q + 100 * c, 100 * s, q + 200 * c, 200 * s};
        const double fourth[8] = {100 * c,     q + 100 * s, 200 * c,     q + 200 * s,
                                  q + 100 * c, q + 100 * s, q + 200 * c, q + 200 * s};
        o.header(kSet, 28);
        polyline(o, first, 4);
        polyline(o, second, 8);
        polyline(o, third, 4);
        polyline(o, fourth, 8);
    } else {
        // The name takes w + 1 words, so at least one zero byte follows it: 24 bytes give w = 3,
        // four name words and 19 words in all.
        const int32_t w = static_cast<int32_t>(b / 8);
        if (!o.fits(static_cast<int64_t>(w) + 16)) return 1;
        o.header(kTextNew, w + 15);
        o.header(kTextAttr, 6);
        // Kind flag, horizontal, centred, upright; 0.3 high and wide.
        const unsigned char flags[4] = {1, 0, 5, 0};
        // putFloats fills the whole word, so the flags must be copied over its first half
        // afterwards.
        putFloats(o.at(), 0, 0.3f);
        std::memcpy(o.at(), flags, sizeof flags);
        o.skip(1);
        putFloats(o.at(), 0.3f, 0.0f);
        o.skip(1);
        putFloats(o.at(), 0.0f, 0.0f);
        o.skip(1);
        o.pair(0, kNameFontLength);
        std::memset(o.at(), 0, 16);
        std::memcpy(o.at(), kNameFont, kNameFontLength);
        o.skip(2);
        o.value(r.x);
        o.value(r.y);
        for (double v : {1.0, 0.0, 0.0, 1.0}) o.value(v);
        o.pair(0, static_cast<int32_t>(b));
        std::memset(o.at(), 0, static_cast<size_t>(w + 1) * 8);
        std::memcpy(o.at(), r.name, b);
        o.skip(w + 1);
    }
    *written = o.used();
    return 0;
}
