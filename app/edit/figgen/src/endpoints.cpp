// The end points of a figure's elements, read and written through the
// composite headers in front of them.
#include "db/stream.h"
#include "figgen/helpers.h"
#include "hlwaz/status.h"

namespace {

using kv::db::headerCode16;
using kv::db::headerCount;

// Finds the first and last point in a run of drawing records and can overwrite the first.
// Composite headers are stepped over one word at a time, since the elements they cover follow
// directly behind them. The element reached is then mapped by its code to word offsets, where the
// coordinates are copied. A failed read goes through m_azerr(2), a failed write through
// m_azerr(1), and nothing is copied then.
bool isComposite(int32_t code) { return code == 22 || code == 23 || code == 10022 || code == 10023; }

// The first element past the composite headers; -1 when none fits.
int64_t firstElement(const double* f, int64_t words)
{
    int64_t pos = 0;
    while (pos < words && isComposite(headerCode16(f + pos))) ++pos;
    return kv::db::elementFits(f, words, pos) ? pos : -1;
}

// Word offsets (from the header) of an element's first and last point; -1
// for a kind without them or too short a record.
struct Points {
    int64_t first = -1, last = -1;
    int dims = 3;
};

// Codes above 10000 are the 2D forms of the same kinds, so 10005 takes the branch of 5 with two
// coordinates per point.
Points pointsOf(const double* h)
{
    const int32_t code = headerCode16(h), n = headerCount(h);
    Points p;
    p.dims = code > 10000 ? 2 : 3;
    const int d = p.dims;
    switch (code > 10000 ? code - 10000 : code) {
    case 5:
    case 6:
    case 8:
        if (n < d) break;
        p.first = 1;
        // The last point fills the final d data words: with n = 6 and d = 3 it starts at word 4.
        p.last = n - d + 1;
        break;
    case 10:
    case 12:
    case 124:
        if (n < d) break;
        p.first = p.last = 1;
        break;
    case 11:
    case 13:
        if (n < 2 * d) break;
        p.first = 1;
        p.last = 1 + d;
        break;
    case 16:
    case 17:
        if (n < d + 2) break;
        p.first = 3;
        p.last = n - d + 1;
        break;
    case 18: {
        if (n < d + 2) break;
        // The last point ends this many words behind word 2: a high integer of 12 gives k = 14
        // and, in 3D, last = 12.
        const int64_t k = int64_t{kv::db::highInt(h + 2)} + 2;
        if (k - d + 1 < 1 || k > n) break;
        p.first = 3;
        p.last = k - d + 1;
        break;
    }
    default: break;
    }
    return p;
}

void read(const double* at, int dims, double* point)
{
    point[0] = at[0];
    point[1] = at[1];
    point[2] = dims == 3 ? at[2] : 0.0;
}

}  // namespace

int32_t apFirstPoint(const double* figure, int32_t words, double* point)
{
    const int64_t pos = firstElement(figure, words);
    if (pos < 0) return m_azerr(2);
    const Points p = pointsOf(figure + pos);
    if (p.first < 0) return m_azerr(2);
    read(figure + pos + p.first, p.dims, point);
    return 0;
}

int32_t apLastPoint(const double* figure, int32_t words, double* point)
{
    int64_t last = -1;
    for (int64_t pos = 0; pos < words;) {
        if (isComposite(headerCode16(figure + pos))) {
            ++pos;
            continue;
        }
        // One record that does not fit fails the whole call, even after elements that did.
        if (!kv::db::elementFits(figure, words, pos)) return m_azerr(2);
        last = pos;
        pos += kv::db::elementWords(figure + pos);
    }
    if (last < 0) return m_azerr(2);
    const Points p = pointsOf(figure + last);
    if (p.last < 0) return m_azerr(2);
    read(figure + last + p.last, p.dims, point);
    return 0;
}

int32_t apSetFirstPoint(double* figure, int32_t words, const double* point)
{
    const int64_t pos = firstElement(figure, words);
    if (pos < 0) return m_azerr(1);
    const int32_t code = headerCode16(figure + pos);
    const Points p = pointsOf(figure + pos);
    // Kind 18 can be read but not written. Where first and last are the same offset, as for kind
    // 10, the write moves both.
    if (p.first < 0 || code == 18 || code == 10018) return m_azerr(1);
    for (int i = 0; i < p.dims; ++i) figure[pos + p.first + i] = point[i];
    return 0;
}

int32_t apCurveStartPt(const double* f, int32_t w, double* p) { return apFirstPoint(f, w, p); }
int32_t apCurveEndPt(const double* f, int32_t w, double* p) { return apLastPoint(f, w, p); }
int32_t apCurveSetStartPt(double* f, int32_t w, const double* p) { return apSetFirstPoint(f, w, p); }
