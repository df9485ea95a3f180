// Centres of the value texts of a dimension line, measured on its
// expansion.
//
// Invariants
//  - The caller's record is never changed: the display flags are switched
//    on in a copy.
//  - The expansion option 16 is put back as found on every exit.
//  - *count is the number of centres written.
#include <algorithm>
#include <cstring>

#include "../common/solid_internal.h"
#include "hlwa6/matrix.h"
#include "hlwa6/transform.h"
#include "hlwad/worklevel.h"
#include "solid/dimension.h"
#include "graphics/api.h"

namespace kv::solid::dimension {
namespace {

// Finds where a dimension's texts sit by expanding a copy of the record into primitives and
// picking out the text records among them. Each text is measured with its own matrix reset, then
// the centre of that box is carried back through the inverse of the saved matrix. The exported
// function only forwards to textCentres, which returns 0 or a failure: 1 for too little capacity,
// 2 for an unusable record, 3 for work memory, 4 for the expansion.
constexpr int32_t kPrimitiveWords = 10000;

// Switches on a display flag (the low half of the word) that is 0.
void switchOn(double* w)
{
    if (kv::db::lowInt(w) == 0) *w = kv::db::intPair(1, kv::db::highInt(w));
}

int32_t textCentres(const double* record, double* points, int32_t capacity, int32_t* count)
{
    kv::WorkLevel level("a8SunM");
    int32_t code = codeAt(record);
    // Read before kindOf, after which 2D and 3D codes can no longer be told apart.
    const int dim = is2D(code) ? 2 : 3;
    code = kindOf(code);
    if (code < 140 || code > 143) return kv::fail(2);
    const int32_t words = countAt(record) + 1;
    if (words < 2) return kv::fail(2);
    double* copy = nullptr;
    if (takeDoubles(words, &copy) != 0) return kv::fail(3);
    std::copy(record, record + words, copy);
    int32_t n = 1;
    if (code == 140) {
        const int64_t m = kv::db::highInt(copy + 1);
        const int64_t first = m + (dim == 3 ? 31 : 21), step = dim == 3 ? 9 : 7;
        if (m < 0) return kv::fail(2);
        int32_t entries = 0;
        // Entries that fit only partly are not touched. In 2D with m = 0 and 42 words, flags at
        // 21, 28 and 35 are switched on: three entries, so n = 2.
        for (int64_t at = first; at + step <= words; at += step, ++entries) switchOn(copy + at);
        n = std::max(entries - 1, 0);
    } else {
        if (words < 3) return kv::fail(2);
        switchOn(copy + words - 2);
    }
    // Capacity counts centres, not doubles: points needs dim doubles for each. On this exit *count
    // is still untouched.
    if (n > capacity) return kv::fail(1);
    *count = 0;
    double* prim = nullptr;
    if (takeDoubles(kPrimitiveWords, &prim) != 0) return kv::fail(3);
    int32_t produced = 0;
    {
        IntOptionScope textRecords(16, 1);
        if (quiet([&] { return kv::graphics::api().agExpand(copy, words, prim, kPrimitiveWords, &produced); }) != 0)
            return kv::fail(4);
    }
    const int frameWords = dim == 3 ? 12 : 6;
    int32_t written = 0;
    // Stops at n centres or at the first record that does not fit, so fewer than n may be
    // reported.
    for (int64_t pos = 0; pos < produced && written < n;) {
        if (!fits(prim, produced, pos)) break;
        double* h = prim + pos;
        const int32_t c = codeAt(h);
        if ((c == 47 || c == 10047) && countAt(h) >= 2) {
            const int64_t k = kv::db::highInt(h + 1);
            if (countedFits(2 + frameWords, k, 1, recordWords(h))) {
                double* own = h + 2 + k;
                double f[12];
                // Saved before the reset below overwrites it; f is the only copy left for mapping
                // back.
                std::copy(own, own + frameWords, f);
                if (dim == 3) m_a6tmi3(own);
                else m_a6tmi2(own);
                double box[6];
                if (quiet([&] { return boxOfRecord(h, recordWords(h), box); }) != 0 || box[0] > box[3])
                    std::fill(box, box + 6, 0.0);
                const double w = box[3] - box[0], ht = box[4] - box[1];
                const int a = reinterpret_cast<const unsigned char*>(h + 2)[1];
                // The anchor moves the frame's origin to the text's corner.
                const double y2 = dim == 3 ? f[7] : f[5];
                const double x1 = dim == 3 ? f[3] : f[2];
                // With a = 5, w = 20, ht = 10 and both factors 1, f[1] drops by 10 and f[0] by 5;
                // a = 3 shifts nothing.
                if (a == 1 || a == 4 || a == 7) f[1] -= w * y2;
                if (a == 2 || a == 5 || a == 8) f[1] -= w * y2 / 2;
                if (a == 7 || a == 8 || a == 9) f[0] -= ht * x1;
                if (a == 4 || a == 5 || a == 6) f[0] -= ht * x1 / 2;
                double inv[12];
                const double centre[3] = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
                double* out = points + dim * static_cast<int64_t>(written);
                if (dim == 3) {
                    // If the matrix cannot be inverted, the shifted origin stands in for the
                    // centre.
                    if (quiet([&] { return m_a6tim3(f, inv); }) == 0) m_a6tr3(inv, centre, out);
                    else std::copy(f, f + 3, out);
                } else {
                    if (quiet([&] { return m_a6tim2(f, inv); }) == 0) m_a6tr2(inv, centre, out);
                    else std::copy(f, f + 2, out);
                }
                ++written;
            }
        }
        pos += recordWords(h);
    }
    *count = written;
    return 0;
}

}  // namespace
}  // namespace kv::solid::dimension

extern "C" KV_EXPORT int32_t a8SunM(const double* record, double* points, int32_t capacity, int32_t* count)
{
    return kv::solid::dimension::textCentres(record, points, capacity, count);
}
