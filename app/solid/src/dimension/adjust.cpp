// Boundary tidying: runs of segments, polylines and arcs joined into the
// fewest records, wrapped into one composite curve when more than one stays.
//
// Invariants
//  - The output never holds more than the input's words plus the composite
//    header; nothing is written past the caller's capacity.
//  - Only a segment copied to the output (a chain) absorbs later pieces; a
//    polyline taken from the input keeps its points.
//  - Distances are compared squared against the kernel tolerance squared.
#include <algorithm>
#include <new>
#include <vector>

#include "../common/solid_internal.h"
#include "hlwad/worklevel.h"
#include "solid/dimension.h"

namespace kv::solid {
namespace {

struct Adjust {
    std::vector<double> out;
    int64_t last = -1;  // position of the last output record
    double eps2 = 0;

    double* rec(int64_t at) { return out.data() + at; }
    int32_t code(int64_t at) const { return codeAt(out.data() + at); }
    int32_t count(int64_t at) const { return countAt(out.data() + at); }
};

bool isCurve(int32_t code)
{
    const int32_t k = kindOf(code);
    return k == 5 || k == 6 || k == 8 || (k >= 10 && k <= 13);
}

// Payload words compared between pieces of one circle or ellipse, after the
// two end points.
int32_t comparedWords(int32_t code)
{
    switch (code) {
    case 11: return 7;
    case 13: return 11;
    case 10011: return 3;
    case 10013: return 6;
    default: return -1;
    }
}

int32_t payloadNeeded(int32_t code)
{
    const int32_t d = kv::db::dimOf(code);
    return 2 * d + comparedWords(code);
}

bool fullArc(const double* h)
{
    const int d = kv::db::dimOf(codeAt(h));
    return samePoint(h + 1, h + 1 + d, d);
}

bool sameWords(const double* a, const double* b, int32_t n)
{
    return std::memcmp(a, b, sizeof(double) * static_cast<size_t>(n)) == 0;
}

bool pointRun(int32_t code, int32_t count)
{
    const int32_t k = kindOf(code);
    const int d = kv::db::dimOf(code);
    return (k == 5 || k == 6 || k == 8) && count >= d && count % d == 0;
}

// Step 3: the current record joined into the last output record.
bool absorb(Adjust& a, const double* cur)
{
    if (a.last < 0) return false;
    const int32_t c = codeAt(cur), n = countAt(cur);
    const int32_t lc = a.code(a.last);
    const int d = kv::db::dimOf(c);
    if (pointRun(c, n) && lc == (d == 3 ? 5 : 10005) && kv::db::dimOf(lc) == d) {
        const int32_t ln = a.count(a.last);
        const double* chainEnd = a.rec(a.last) + ln - d + 1;
        if (dist2(cur + 1, chainEnd, d) > a.eps2) return false;
        const int64_t at = a.last + ln - d + 1;
        a.out.resize(size_t(at));
        a.out.insert(a.out.end(), cur + 1, cur + 1 + n);
        if (kindOf(c) == 8 && dist2(cur + 1, a.out.data() + a.out.size() - d, d) > a.eps2)
            a.out.insert(a.out.end(), cur + 1, cur + 1 + d);
        setCount(a.rec(a.last), static_cast<int32_t>(int64_t(a.out.size()) - a.last - 1));
        return true;
    }
    const int32_t cw = comparedWords(c);
    if (cw < 0 || lc != c || n < payloadNeeded(c) || a.count(a.last) < payloadNeeded(c)) return false;
    double* l = a.rec(a.last);
    if (fullArc(cur)) return false;
    // A 3D arc already joined must still have distinct ends; the other kinds
    // ask that it is not full.
    if (c == 11 ? dist2(l + 1, l + 4, 3) < a.eps2 : fullArc(l)) return false;
    if (dist2(cur + 1, l + 1 + d, d) > a.eps2) return false;
    if (!sameWords(cur + 1 + 2 * d, l + 1 + 2 * d, cw)) return false;
    std::copy(cur + 1 + d, cur + 1 + 2 * d, l + 1 + d);
    return true;
}

// Step 4: a chain gets its final code.
void finish(Adjust& a)
{
    if (a.last < 0) return;
    const int32_t c = a.code(a.last);
    if (c != 5 && c != 10005) return;
    const int d = kv::db::dimOf(c);
    double* h = a.rec(a.last);
    const int32_t n = countAt(h);
    if (n < 2 * d) return;
    double* first = h + 1;
    double* lastPoint = h + 1 + n - d;
    if (dist2(first, lastPoint, d) > a.eps2) {
        if (n > 2 * d) *h = header(d == 3 ? 6 : 10006, n);
    } else {
        *h = header(d == 3 ? 8 : 10008, n);
        std::copy(lastPoint, lastPoint + d, first);
    }
}

// Record positions of the output.
std::vector<int64_t> records(const Adjust& a)
{
    std::vector<int64_t> at;
    for (int64_t pos = 0; pos < int64_t(a.out.size()); pos += recordWords(a.out.data() + pos)) at.push_back(pos);
    return at;
}

void removeRecord(Adjust& a, int64_t at)
{
    const int64_t w = recordWords(a.rec(at));
    a.out.erase(a.out.begin() + at, a.out.begin() + at + w);
}

// Step 6: the last record joined to the first across the seam.
void closeSeam(Adjust& a)
{
    const std::vector<int64_t> at = records(a);
    if (at.size() < 2) return;
    const int64_t f = at.front(), l = at.back();
    const int32_t fc = a.code(f), lc = a.code(l);
    const int d = kv::db::dimOf(lc);
    auto line = [&](int32_t c) { return d == 3 ? (c == 5 || c == 6) : (c == 10005 || c == 10006); };
    if (line(lc) && line(fc) && kv::db::dimOf(fc) == d && pointRun(lc, a.count(l)) && pointRun(fc, a.count(f))) {
        const int32_t ln = a.count(l), fn = a.count(f);
        if (dist2(a.rec(l) + 1 + ln - d, a.rec(f) + 1, d) > a.eps2) return;
        const std::vector<double> points(a.rec(f) + 1, a.rec(f) + 1 + fn);
        // Overwrite L's last point with F's points, then drop F.
        a.out.resize(size_t(l + 1 + ln - d));
        a.out.insert(a.out.end(), points.begin(), points.end());
        const int64_t newCount = ln - d + fn;
        setCount(a.rec(l), static_cast<int32_t>(newCount));
        const double* h = a.rec(l);
        const bool closed = samePoint(h + 1, h + 1 + newCount - d, d);
        a.out[size_t(l)] = header(closed ? (d == 3 ? 8 : 10008) : (d == 3 ? 6 : 10006), static_cast<int32_t>(newCount));
        removeRecord(a, f);
        return;
    }
    const int32_t cw = comparedWords(lc);
    if (cw < 0 || fc != lc || a.count(l) < payloadNeeded(lc) || a.count(f) < payloadNeeded(fc)) return;
    const double* L = a.rec(l);
    double* F = a.rec(f);
    if (fullArc(L)) return;
    if (!sameWords(F + 1 + 2 * d, L + 1 + 2 * d, cw)) return;
    if (dist2(F + 1, L + 1 + d, d) > a.eps2) return;
    std::copy(L + 1, L + 1 + d, F + 1);
    removeRecord(a, l);
}

// Step 8: whether the last curve ends at the start of the first.
bool endsAtStart(const Adjust& a, const std::vector<int64_t>& curves)
{
    const double* first = a.out.data() + curves.front();
    const double* last = a.out.data() + curves.back();
    const int32_t c = codeAt(last), n = countAt(last);
    const int d = kv::db::dimOf(c);
    if (countAt(first) < d || kv::db::dimOf(codeAt(first)) != d) return false;
    const int32_t k = kindOf(c);
    if (k == 5 || k == 6 || k == 8) return n >= d && dist2(last + 1 + n - d, first + 1, d) < a.eps2;
    if (k == 11 || k == 13) return n >= 2 * d && dist2(last + 1 + d, first + 1, d) <= a.eps2;
    return false;
}

int32_t adjust(const double* in, int64_t words, Adjust& a, bool& closed)
{
    for (int64_t pos = 0; pos < words;) {
        const double* h = in + pos;
        const int32_t c = codeAt(h);
        if (c == 22 || c == 23 || c == 10022 || c == 10023) {
            if (c == 23 || c == 10023) closed = true;
            pos += 1;
            continue;
        }
        if (!fits(in, words, pos)) break;
        if (absorb(a, h)) {
            pos += recordWords(h);
            continue;
        }
        finish(a);
        a.last = int64_t(a.out.size());
        a.out.insert(a.out.end(), h, h + recordWords(h));
        pos += recordWords(h);
    }
    finish(a);
    return 0;
}

}  // namespace
}  // namespace kv::solid

using namespace kv::solid;

extern "C" KV_EXPORT int32_t a8AdjustMode0(const double* stream, int32_t words, double* out, int32_t capacity,
                                           int32_t* written)
{
    kv::WorkLevel level("a8Adjust");
    *written = 0;
    Adjust a;
    const double eps = kernelEps();
    a.eps2 = eps * eps;
    bool closed = false;
    try {
        a.out.reserve(size_t(std::max(words, 0)) + 1);
        adjust(stream, std::max(words, 0), a, closed);
        closeSeam(a);
        std::vector<int64_t> curves;
        for (const int64_t at : records(a))
            if (isCurve(a.code(at))) curves.push_back(at);
        if (curves.size() >= 2) {
            if (!closed) closed = endsAtStart(a, curves);
            const std::vector<int64_t> all = records(a);
            const bool twoD = is2D(a.code(all.back()));
            const int32_t n = static_cast<int32_t>(a.out.size());
            a.out.insert(a.out.begin(), header((closed ? 23 : 22) + (twoD ? 10000 : 0), n));
        }
    } catch (const std::bad_alloc&) {
        return kv::fail(10);
    }
    if (int64_t(a.out.size()) > capacity) return kv::fail(1);
    std::copy(a.out.begin(), a.out.end(), out);
    *written = static_cast<int32_t>(a.out.size());
    return 0;
}
