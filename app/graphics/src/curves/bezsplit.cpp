// Cutting a Bezier element at points on or near it: the nearest parameter
// of each point, sorted, and the element cut there into consecutive open
// pieces, each an exact part of the source curve.
//
// Invariants
//  - While a split runs the element's tolerance-factor word is lent to the
//    evaluator (it holds the header with its count lowered by one, so that
//    element + 1 reads as a code word and a counts record); a guard puts
//    the factor back on every exit.
//  - A piece is written only whole: each segment is checked for room
//    before it is added.
#include <algorithm>
#include <array>

#include "curves.h"
#include "hlwa4/sort.h"

using namespace kv::curves;

namespace {

constexpr int32_t kMaxPoints = 100;

template <int D>
double d2(const double* a, const double* b)
{
    double s = 0;
    for (int c = 0; c < D; ++c) s += (a[c] - b[c]) * (a[c] - b[c]);
    return s;
}

template <int D>
void segPoint(double* out, const double* seg, double t)
{
    if constexpr (D == 3) agBezPoint(out, seg, t);
    else agBezPoint2d(out, seg, t);
}

// Coarse search in steps of 0.01 added up from `from` while within `to`:
// the first parameter of the smallest squared distance; false when no
// distance compares (undefined coordinates).
template <int D, class Eval>
bool coarseNearest(Eval point, double from, double to, const double* q, double* best, double* at)
{
    double p[D];
    bool found = false;
    for (double u = from; u <= to; u += 0.01) {
        point(u, p);
        const double d = d2<D>(p, q);
        if (!found ? d == d : d < *best) {
            found = true;
            *best = d;
            *at = u;
        }
    }
    return found;
}

template <int D>
int32_t segNearest(const double* q, double limit, const double* seg, double* tOut)
{
    double p[D];
    double best = 0, bestT = 0;
    if (!coarseNearest<D>([&](double t, double* at) { segPoint<D>(at, seg, t); }, 0.01, 1.0, q, &best, &bestT))
        return kv::fail(8);
    for (double h = 0.005; h > 1e-26; h /= 2) {
        double t = bestT - h;
        if (t < 0) t = 0;
        // At the end the last sample is the end itself, not a rounding short of it.
        const bool atEnd = t + 2 * h > 1;
        if (atEnd) t = 1 - 2 * h;
        bool tie = false;
        for (int i = 0; i < 3 && !tie; ++i) {
            const double ti = i == 2 && atEnd ? 1.0 : t + i * h;
            segPoint<D>(p, seg, ti);
            const double d = d2<D>(p, q);
            if (d < best) {
                best = d;
                bestT = ti;
            } else if (d == best) {
                tie = true;
            }
        }
        if (tie) break;
    }
    *tOut = bestT;
    return best <= limit * limit ? 0 : -1;
}

// Puts the tolerance factor back on every exit.
class LentFactor {
public:
    explicit LentFactor(double* element) : element_(element), factor_(element[1])
    {
        element[1] = kv::db::intPair(codeOf(element), countOf(element) - 1);
    }
    ~LentFactor() { element_[1] = factor_; }
    LentFactor(const LentFactor&) = delete;
    LentFactor& operator=(const LentFactor&) = delete;
    double factor() const { return factor_; }

private:
    double* element_;
    double factor_;
};

// The nearest global parameter on the whole element (record at e + 1).
template <int D>
int32_t elemNearest(const double* record, int32_t m, const double* q, double* uOut)
{
    double p[D];
    double best = 0, bestU = 0;
    auto eval = [&](double u, double* at) { agBezEvalRec(at, record, u, 0, 0); };
    if (!coarseNearest<D>(eval, 0.0, static_cast<double>(m), q, &best, &bestU)) return kv::fail(8);
    for (double h = 0.005; h > 1e-26; h /= 2) {
        double u = bestU - h;
        if (u < 0) u = 0;
        const bool atEnd = u + 2 * h > m;
        if (atEnd) u = m - 2 * h;
        for (int i = 0; i < 3; ++i) {
            const double ui = i == 2 && atEnd ? static_cast<double>(m) : u + i * h;
            agBezEvalRec(p, record, ui, 0, 0);
            const double d = d2<D>(p, q);
            if (d <= best) {
                best = d;
                bestU = ui;
            }
        }
    }
    // Within the evaluator's zero of a joint or an end the point is that
    // joint or end: a cut there would leave a piece of no length.
    const double joint = std::round(bestU);
    *uOut = std::fabs(bestU - joint) < 1e-10 ? joint : bestU;
    return 0;
}

template <int D>
int32_t splitAt(const double* points, int32_t count, double limit, double* e, int32_t length, double* out,
                int32_t capacity, int32_t* written)
{
    constexpr int32_t kSeg = 4 * D;
    constexpr int32_t kOpen = D == 3 ? 16 : 10016, kClosed = D == 3 ? 17 : 10017;
    const int32_t code = codeOf(e);
    if ((code != kOpen && code != kClosed) || length < 3 || !(limit > 0)) return kv::fail(4);
    const int32_t m = kv::db::lowInt(e + 2);
    if (m < 1 || int64_t{kSeg} * m + 3 > length || int64_t{kSeg} * m + 2 > countOf(e)) return kv::fail(4);
    const int32_t whole = kSeg * m + 3;
    *written = 0;
    if (count <= 0) {
        if (whole > capacity) return kv::fail(1);
        std::memcpy(out, e, sizeof(double) * whole);
        *written = whole;
        return 0;
    }
    if (count > kMaxPoints) return kv::fail(1);

    LentFactor lent(e);
    std::array<double, kMaxPoints> params{};
    std::array<int32_t, kMaxPoints> owner{};
    for (int32_t i = 0; i < count; ++i) {
        if (const int32_t s = elemNearest<D>(e + 1, m, points + D * i, &params[i])) return s;
        owner[i] = i;
    }
    std::array<int32_t, kMaxPoints> stack{};
    if (const int32_t s = m_k0qsd1(params.data(), owner.data(), count, stack.data(), kMaxPoints)) return s;
    if (capacity <= 3) return kv::fail(1);

    int64_t pieceAt = 0;  // the piece under construction starts here
    int32_t l = 0;        // its segments
    auto addSegment = [&](const double* seg) {
        if (pieceAt + 3 + int64_t{kSeg} * (l + 1) > capacity) return false;
        std::memcpy(out + pieceAt + 3 + int64_t{kSeg} * l, seg, sizeof(double) * kSeg);
        ++l;
        return true;
    };
    auto closePiece = [&] {
        out[pieceAt] = header(kOpen, kSeg * l + 2);
        out[pieceAt + 1] = lent.factor();
        out[pieceAt + 2] = kv::db::intPair(l, 0);
        pieceAt += 3 + int64_t{kSeg} * l;
        *written = static_cast<int32_t>(pieceAt);
        l = 0;
    };

    int32_t next = 0;
    double s[kSeg], left[kSeg];
    for (int32_t j = 0; j < m; ++j) {
        std::memcpy(s, e + 3 + int64_t{kSeg} * j, sizeof s);
        while (next < count) {
            const double p = params[next];
            if (p == j) {
                ++next;
                if (l > 0) closePiece();
            } else if (static_cast<int32_t>(p) == j) {
                if constexpr (D == 3) agBezSplitSeg(left, s, s, p - j);
                else agBezSplitSeg2d(left, s, s, p - j);
                if (!addSegment(left)) return kv::fail(1);
                ++next;
                if (next < count && static_cast<int32_t>(params[next]) == j) {
                    double t = 0;
                    const int32_t st = segNearest<D>(points + D * owner[next], limit, s, &t);
                    if (st != 8) params[next] = j + t;
                }
                closePiece();
            } else {
                break;
            }
        }
        if (!addSegment(s)) return kv::fail(1);
    }
    closePiece();
    return 0;
}

}  // namespace

extern "C" KV_EXPORT int32_t agBezSegNearest(const double* point, double limit, const double* segment, double* t)
{
    return segNearest<3>(point, limit, segment, t);
}

extern "C" KV_EXPORT int32_t agBezSegNearest2d(const double* point, double limit, const double* segment, double* t)
{
    return segNearest<2>(point, limit, segment, t);
}

extern "C" KV_EXPORT int32_t agBezSplitAt(const double* points, int32_t count, double limit, double* element,
                                          int32_t length, double* out, int32_t capacity, int32_t* written)
{
    return splitAt<3>(points, count, limit, element, length, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agBezSplitAt2d(const double* points, int32_t count, double limit, double* element,
                                            int32_t length, double* out, int32_t capacity, int32_t* written)
{
    return splitAt<2>(points, count, limit, element, length, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agBezierSplit3(const double* points, int32_t count, double limit, double* element,
                                            int32_t length, double* out, int32_t capacity, int32_t* written)
{
    return agBezSplitAt(points, count, limit, element, length, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agBezierSplit2(const double* points, int32_t count, double limit, double* element,
                                            int32_t length, double* out, int32_t capacity, int32_t* written)
{
    return agBezSplitAt2d(points, count, limit, element, length, out, capacity, written);
}
