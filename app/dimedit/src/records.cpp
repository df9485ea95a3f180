// The dimension records read word by word: every count checked against the
// words present before a position is handed out.
#include "dimedit/records.h"

#include <cmath>
#include <cstring>

#include "hlwa6/distance.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/vector.h"
#include "hlwaz/status.h"

namespace kv::dimedit {

// A word packs two 32-bit integers, in record heads a code first and a word count second. Copying
// the bytes avoids reading a double through an integer pointer.
int32_t wordLow(const double* word)
{
    int32_t v[2];
    std::memcpy(v, word, 8);
    return v[0];
}

int32_t wordHigh(const double* word)
{
    int32_t v[2];
    std::memcpy(v, word, 8);
    return v[1];
}

// Writes four bytes only; the other half of the word, such as the count beside a code, stays as it
// is.
void setWordLow(double* word, int32_t value) { std::memcpy(reinterpret_cast<char*>(word), &value, 4); }

void setWordHigh(double* word, int32_t value) { std::memcpy(reinterpret_cast<char*>(word) + 4, &value, 4); }

namespace {

// Clears the caller's record, so positions from an earlier successful read cannot be used by
// mistake after a refusal.
int32_t refuse(DimRecordInfo* info)
{
    *info = DimRecordInfo{};
    return kv::fail(3);
}

// The radius word of an embedded circle or arc, counted from its head; -1
// for any other element.
int32_t radiusWordOf(int32_t code)
{
    switch (code) {
    case 10: return 7;
    case 11: return 10;
    case 10010: return 5;
    case 10011: return 7;
    default: return -1;
    }
}

// The inner record at word r of the element (base), its words bounded by
// limit (the words of the element from its head): fills every position.
bool readInner(const double* base, int64_t r, int64_t limit, DimRecordInfo* info)
{
    // The head itself must lie within the limit before its code and count are read.
    if (r + 1 > limit) return false;
    const int32_t code = wordLow(base + r);
    const int64_t n = wordHigh(base + r);
    const bool twoD = code >= 10000;
    // Codes 140 to 143 and 10140 to 10143 give kinds 0 to 3. A wrapper code gives 9 and is
    // refused, so wrappers cannot nest. The 64-bit subtraction cannot overflow for extreme codes.
    const int64_t kind64 = int64_t{code} - (twoD ? 10000 : 0) - 140;
    if (kind64 < 0 || kind64 > 3) return false;
    const auto kind = static_cast<int32_t>(kind64);
    if (n < 1 || r + n + 1 > limit) return false;
    const int32_t attr = wordLow(base + r + 1);
    const int64_t a = wordHigh(base + r + 1);
    if (attr != (twoD ? 10046 : 46)) return false;
    // The attribute block, its head included, must fit in the inner record.
    if (a < 4 || a + 1 > n) return false;
    // t is the last word of the attribute block counted from the inner head, so the frame begins
    // at t + 1.
    const int64_t t = a + 1;
    const int32_t d = twoD ? 2 : 3;
    const int32_t fw = twoD ? 6 : 12;  // frame words
    info->dim = d;
    info->kind = kind;
    info->inner = static_cast<int32_t>(r);
    info->innerCount = static_cast<int32_t>(n);
    info->t = static_cast<int32_t>(r + t);
    info->frame = static_cast<int32_t>(r + t + 1);
    auto at = [&](int64_t rel) { return static_cast<int32_t>(r + t + rel); };
    // Positions a kind does not have stay -1.
    info->height = info->textOffset = info->marker = info->marker2 = -1;
    info->basePoint = info->direction = info->extension = info->slots = -1;
    info->sideFlags = info->line1 = info->line2 = -1;
    info->unitDir = info->embedded = info->radius = -1;
    info->modeWord = info->valueWord = -1;
    if (kind == kDimLinear) {
        // The fixed part is the frame, four single words and three vectors: 6 + 4 + 6 = 16 in 2D
        // and 12 + 4 + 9 = 25 in 3D.
        const int64_t head = twoD ? 16 : 25;  // words t+1 .. t+head before the slots
        const int32_t stride = twoD ? 7 : 9;
        const int64_t rest = n - t - head;
        // Whole slots only, and at least two, which the point operations rely on. In 2D with t = 5
        // and n = 42 the rest is 21, giving three points of 7 words.
        if (rest < 2 * stride || rest % stride != 0) return false;
        info->points = static_cast<int32_t>(rest / stride);
        info->stride = stride;
        info->height = at(fw + 1);
        info->textOffset = at(fw + 2);
        info->marker = at(fw + 3);
        info->marker2 = at(fw + 4);
        info->basePoint = at(fw + 5);
        info->direction = at(fw + 5 + d);
        info->extension = at(fw + 5 + 2 * d);
        info->slots = at(head + 1);
        return true;
    }
    info->points = 0;
    info->stride = 0;
    // The kinds other than linear end with this pair, the mode in the last word but one and the
    // value in the last.
    info->modeWord = static_cast<int32_t>(r + n - 1);
    info->valueWord = static_cast<int32_t>(r + n);
    if (kind == kDimAngular) {
        // The exact length is tested first because it keeps the two segment heads below in bounds.
        // In 2D those heads fall at t + 14 and t + 19, the second segment ends at t + 23, and the
        // closing pair takes t + 24 and t + 25.
        if (n != t + (twoD ? 25 : 36)) return false;
        const int32_t segCode = twoD ? 10005 : 5;
        const int32_t segCount = 2 * d;
        const int32_t h1 = at(fw + 6 + d), h2 = h1 + 1 + 2 * d;
        if (wordLow(base + h1) != segCode || wordHigh(base + h1) != segCount) return false;
        if (wordLow(base + h2) != segCode || wordHigh(base + h2) != segCount) return false;
        info->height = at(fw + 1);
        info->textOffset = at(fw + 2);
        info->marker = at(fw + 3);
        info->marker2 = at(fw + 4);
        info->basePoint = at(fw + 5);
        info->sideFlags = at(fw + 5 + d);
        info->line1 = h1 + 1;
        info->line2 = h2 + 1;
        return true;
    }
    // Diameter and radius: the embedded element and the closing pair.
    info->textOffset = at(fw + 1);
    // There is no height word in these kinds, so the markers sit one word earlier than in the
    // others.
    info->marker = at(fw + 2);
    info->marker2 = at(fw + 3);
    info->unitDir = at(fw + 4);
    const int64_t e = r + t + fw + 4 + d;  // embedded head
    if (e + 1 > r + n - 1) return false;
    const int64_t m = static_cast<int64_t>(wordHigh(base + e)) + 1;
    // The embedded element, its head included, must end right before the closing pair, leaving
    // neither a hole nor an overlap.
    if (m < 1 || e + m != r + n - 1) return false;
    info->embedded = static_cast<int32_t>(e);
    info->embeddedCode = wordLow(base + e);
    const int32_t rw = radiusWordOf(info->embeddedCode);
    // An unknown embedded element, or one too short to hold its radius word, is still accepted,
    // with radius -1. Callers must test for that.
    info->radius = rw >= 0 && rw < m ? static_cast<int32_t>(e + rw) : -1;
    return true;
}

}  // namespace
}  // namespace kv::dimedit

using namespace kv::dimedit;

// Every position is filled in a local record and handed over only once all checks have passed.
// Positions count from the element head at index, not from the start of the stream.
int32_t bqsnRecordInfo(const double* stream, int32_t length, int32_t index, DimRecordInfo* info)
{
    if (!info) return kv::fail(3);
    if (!stream || index < 0 || length <= 0 || index >= length) return refuse(info);
    const double* base = stream + index;
    const int64_t room = static_cast<int64_t>(length) - index;
    const int32_t code = wordLow(base);
    const int64_t count = wordHigh(base);
    if (count < 1 || count + 1 > room) return refuse(info);
    DimRecordInfo out{};
    out.words = static_cast<int32_t>(count + 1);
    out.formatWord = out.formatText = -1;
    if (code == 149 || code == 10149) {
        if (!readInner(base, 1, count + 1, &out)) return refuse(info);
        // A wrapper and its inner record must agree on 2D or 3D.
        if ((code == 10149) != (out.dim == 2)) return refuse(info);
        const int64_t w = static_cast<int64_t>(out.innerCount) + 1;
        // w is the last inner word, and the format word after it must exist before its length is
        // read.
        if (w + 1 > count) return refuse(info);
        const int64_t l = wordHigh(base + w + 1);
        // The text is stored in whole words of 8 bytes. With w = 43 and 10 bytes of text, two
        // words follow the format word and the count must be 46.
        if (l < 0 || count != w + 1 + (l + 7) / 8) return refuse(info);
        out.wrapped = 1;
        out.formatWord = static_cast<int32_t>(w + 1);
        // With a text length of 0 this position is one past the element, so formatLength has to be
        // looked at first.
        out.formatText = static_cast<int32_t>(w + 2);
        out.formatLength = static_cast<int32_t>(l);
    } else {
        if (!readInner(base, 0, count + 1, &out)) return refuse(info);
        if (out.innerCount != count) return refuse(info);
    }
    *info = out;
    return 0;
}

// Works the gap out from the first point alone, reversing extensionLength of the point operations.
// A stored length of 0 reads as no extension lines, with gap and mode both 0.
int32_t bqsnGapOf(const double* stream, int32_t length, int32_t index, double* gap, int32_t* mode)
{
    DimRecordView v(stream, length, index);
    if (!v.ok() || v.info().kind != kDimLinear) return kv::fail(3);
    const DimRecordInfo& r = v.info();
    const int32_t d = r.dim;
    const double e0 = *v.at(v.slotLength(0));
    if (e0 == 0) {
        *gap = 0;
        *mode = 0;
        return 0;
    }
    *mode = 3;
    const double* p0 = v.at(v.slot(0));
    double foot[3] = {0, 0, 0}, dist = 0;
    // Without a foot no gap can be measured; it becomes 0 while the mode stays 3.
    if (m_a6bdf1vec(d, p0, v.at(r.basePoint), v.at(r.direction), foot, &dist) != 0) {
        *gap = 0;
        return 0;
    }
    double toLine[3] = {0, 0, 0};
    for (int32_t k = 0; k < d; ++k) toLine[k] = foot[k] - p0[k];
    double a = 0;
    if (m_a6vagl(d, v.at(r.extension), toLine, &a) != 0) {
        *gap = 0;  // the point lies on the line
        return 0;
    }
    // The line lies on the far side when E points away from it.
    const double pi = 3.141592653589793;
    // The 2D angle is treated as running through a full turn, so one just under 2 pi is still the
    // near side. The 3D test needs only the one bound.
    const bool far = d == 3 ? a > pi / 2 : (a > pi / 2 && a < 3 * pi / 2);
    *gap = far ? dist + e0 : dist - e0;
    // At distance 10, a stored 8 on the near side gives 10 - 8 = 2, and a stored -8 on the far
    // side gives 10 + (-8) = 2.
    return 0;
}
