// The dimension settings taken from a dimension element and restored, and
// the first extension-line length recovered from a linear record.
//
// Invariants
//  - A record is read only inside its header count, and a record too short
//    for its layout is refused before anything is changed.
//  - DimSettingsSaved holds one copy; a restore brings back every field but
//    spareValue.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "figset/records.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "graphics/text.h"
#include "hlwa6/distance.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/vector.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "settings_internal.h"
#include "words.h"

using namespace kv::figset;

namespace {

struct Layout {
    int32_t D;
    int32_t k;      // inner code less 10000
    int32_t f;      // font-name words
    int32_t tail;   // first word after the frame, from the inner head
    int32_t total;  // inner words, head included
};

// The layout of an inner record of `words` words at most; false when it is
// not a 140-143 record of the form or too short.
bool innerLayout(const double* r, int64_t words, int32_t D, Layout& l)
{
    if (words < 2) return false;
    int32_t code = kv::db::headerCode32(r);
    const int32_t count = kv::db::headerCount(r);
    if ((D == 2) != (code > 10000)) return false;
    if (code > 10000) code -= 10000;
    if (code < 140 || code > 143 || count < 0 || static_cast<int64_t>(count) + 1 > words) return false;
    const int64_t fontWords = int64_t{kv::db::headerCount(r + 1)} - 4;
    if (fontWords < 0 || fontWords > 8) return false;
    const int32_t f = static_cast<int32_t>(fontWords);
    l = Layout{D, code, f, (D == 3 ? 18 : 12) + f, count + 1};
    // Up to the sizes word, and the first point's extReach for 140.
    int32_t need = l.tail + ((code == 140 || code == 141) ? 4 : 3);
    if (code == 140) need += 4 * D + 1;
    return need <= l.total;
}

void copySettings(DimSettingsRecord& to, const DimSettingsRecord& from)
{
    const float spare = to.spareValue;
    to = from;
    to.spareValue = spare;
}

int32_t extGap(const double* r, const Layout& l, double* gap)
{
    const int32_t D = l.D;
    const double* A = r + l.tail + 4;
    const double* dir = A + D;
    const double* E = dir + D;
    const double* P = E + D;
    const double reach = P[D];
    if (reach == 0.0) {
        *gap = 0.0;
        return 0;
    }
    double line[6] = {};
    for (int32_t i = 0; i < D; ++i) {
        line[i] = A[i];
        line[D + i] = A[i] + dir[i];
    }
    double F[3] = {}, d = 0;
    const int32_t saved = azerr;
    if (m_a6bdf1(D, P, line, F, &d) != 0) {
        azerr = saved;
        *gap = 0.0;
        return 0;
    }
    double v[3] = {}, a = 0;
    for (int32_t i = 0; i < D; ++i) v[i] = F[i] - P[i];
    if (m_a6vagl(D, E, v, &a) != 0) {
        azerr = saved;
        *gap = 0.0;  // P lies on the line
        return 0;
    }
    azerr = saved;
    bool far = false;
    if (D == 3) {
        double eps = 0;
        m_a6z7eg(&eps);
        far = a > eps;
    } else {
        double pi = 0;
        m_a6z7pg(&pi);
        far = a > pi / 2 && a < 3 * pi / 2;
    }
    *gap = far ? d + reach : d - reach;
    return 0;
}

// The value texts of kind k (prefix, suffix) in DimSettings.
ValueText* textsOf(std::array<ValueText, 8>& texts, int32_t k)
{
    static constexpr size_t kPair[4] = {0, 3, 1, 2};
    return &texts[2 * kPair[k - 140]];
}

void takePattern(const double* r, int64_t words, int32_t innerWords)
{
    const int64_t at = 1 + static_cast<int64_t>(innerWords);
    if (at + 1 > words) return;
    const double* w = r + at;
    DimSettings.rounding = signedByte(w, 2);
    DimSettings.valueDisplay = signedByte(w, 3);
    const int32_t L = kv::db::highInt(w);
    if (L <= 0 || L > (words - at - 1) * 8) return;  // an empty or cut pattern: the split fails
    const int32_t k =
        kv::db::headerCode32(r + 1) > 10000 ? kv::db::headerCode32(r + 1) - 10000 : kv::db::headerCode32(r + 1);
    auto texts = valueTexts(DimSettings);
    ValueText* pair = textsOf(texts, k);
    char prefix[256], suffix[256];
    int32_t pl = 0, sl = 0;
    const auto* bytes = reinterpret_cast<const char*>(w + 1);
    int32_t st;
    if (DimSettings.flags & 8) {
        char16_t p16[128], s16[128];
        char16_t text[1024];
        const int32_t n = std::min(L, static_cast<int32_t>(sizeof text)) & ~1;
        std::memcpy(text, bytes, static_cast<size_t>(n));
        st = n > 0 ? apDimValueTextSplit(text, n, p16, 256, &pl, s16, 256, &sl) : 2;
        if (L > static_cast<int32_t>(sizeof text)) st = 1;
        if (st == 0) {
            std::memcpy(prefix, p16, static_cast<size_t>(pl));
            std::memcpy(suffix, s16, static_cast<size_t>(sl));
        }
    } else {
        st = apDimValueTextSplitSjis(bytes, L, prefix, 256, &pl, suffix, 256, &sl);
    }
    if (st != 0) return;  // texts stay as they were
    std::memcpy(pair[0].bytes, prefix, static_cast<size_t>(pl));
    *pair[0].length = pl;
    std::memcpy(pair[1].bytes, suffix, static_cast<size_t>(sl));
    *pair[1].length = sl;
}

int32_t take(const double* record)
{
    if (!record) return kv::fail(2);
    int32_t c = kv::db::headerCode32(record);
    const int32_t count = kv::db::headerCount(record);
    int32_t D = 3;
    if (c > 10000) c -= 10000, D = 2;
    if (c != 149 && (c < 140 || c > 143)) return kv::fail(2);
    if (count < 1) return kv::fail(2);
    const int64_t words = static_cast<int64_t>(count) + 1;
    const double* inner = c == 149 ? record + 1 : record;
    Layout l;
    if (!innerLayout(inner, c == 149 ? words - 1 : words, D, l)) return kv::fail(2);
    const int32_t saved = azerr;

    copySettings(DimSettingsSaved, DimSettings);
    DimSettingsRecord& d = DimSettings;
    d.flags = signedByte(inner + 2, 0);
    d.direction = signedByte(inner + 2, 1);
    d.anchor = signedByte(inner + 2, 2);
    d.italic = signedByte(inner + 2, 3);
    d.charHeight = kv::db::highFloat(inner + 2);
    d.charWidth = kv::db::lowFloat(inner + 3);
    d.charSpacing = kv::db::highFloat(inner + 3);
    d.weight = kv::db::lowInt(inner + 5);
    // The name never runs past its 64 bytes nor into the frame.
    const int32_t length = std::min({kv::db::highInt(inner + 5), 64, 8 * l.f});
    if (length >= 1) {
        std::memset(d.fontName, 0, sizeof d.fontName);
        std::memcpy(d.fontName, inner + 6, static_cast<size_t>(length));
        d.fontNameLength = length;
    } else {
        std::memcpy(d.fontName, TextDefaultFace, 64);
        d.fontNameLength = m_aalen(d.fontName, 64);
    }
    const double* w = inner + l.tail;
    if (l.k == 140 || l.k == 141) d.extLength = *w++;
    d.dimParamLength = *w++;
    const int16_t m = shortAt(w, 0);
    if (m >= 128) {
        d.markerKind = m - 128;
        d.inward = 1;
        d.inwardLength = static_cast<float>(shortAt(w, 2) / 10.0);
    } else {
        d.markerKind = m;
        d.inward = 0;
        d.inwardLength = 0.0f;
    }
    d.markerSize1 = kv::db::highFloat(w);
    ++w;
    d.markerSize2 = kv::db::lowFloat(w);
    d.decimals = kv::db::highInt(w);
    if (l.k == 140) {
        const double reach = inner[l.tail + 4 + 4 * D];
        if (reach == 0.0) {
            d.extLines = 0;
            d.extGap = 0.0;
        } else {
            d.extLines = 3;
            extGap(inner, l, &d.extGap);
        }
    }
    if (c == 149) takePattern(record, words, l.total);
    azerr = saved;
    return 0;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t apDimSettingsFromElement(int32_t mode, const double* record)
{
    if (mode == 0) {
        copySettings(DimSettings, DimSettingsSaved);
        return 0;
    }
    return take(record);
}

KV_EXPORT int32_t apDimSettingsSwap(int32_t mode, const double* record)
{
    return apDimSettingsFromElement(mode, record);
}

KV_EXPORT int32_t apDimExtGapFromRecord(const double* record, double* gap)
{
    if (!record || !gap) return kv::fail(2);
    const int32_t code = kv::db::headerCode32(record);
    const int32_t D = code > 10000 ? 2 : 3;
    if ((code > 10000 ? code - 10000 : code) != 140) return kv::fail(2);
    Layout l;
    if (kv::db::headerCount(record) < 1 ||
        !innerLayout(record, static_cast<int64_t>(kv::db::headerCount(record)) + 1, D, l))
        return kv::fail(2);
    return extGap(record, l, gap);
}

KV_EXPORT int32_t apDimExtGap(const double* record, double* gap) { return apDimExtGapFromRecord(record, gap); }

}  // extern "C"
