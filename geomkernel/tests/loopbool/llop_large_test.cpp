// Loop Booleans of sets larger than the work memory holds: the same
// results as with ample work memory, and nothing reported on any channel;
// and of stars whose corners lie little more than eps apart, where the
// snapping can leave a loop open: a right area or a failure, never a wrong
// area given as success, and past 50,000 corners the right area.
//
// The digests are of the output words of the union, difference and
// intersection of 3,000 unit squares (seed 17, the density of the
// benchmark's squares), taken with ample work memory before the kernel
// took its large arrays from the heap: the order of the loops and of their
// points is part of what must stay.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "../support/workmem.h"
#include "hlwa6/loopbool.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"

namespace t_loopbool_llop_large_test {

namespace {

using a6test::WorkMemory;
using Doubles = std::vector<double>;

struct Sets {
    std::vector<Doubles> a, b;
};

// n unit squares at random in a field whose side grows with the root of n,
// alternately in A and B.
Sets squaresAtDensity(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    const double side = 60 * std::sqrt(n / 10000.0);
    std::uniform_real_distribution<double> at(0, side);
    Sets s;
    for (int i = 0; i < n; ++i) {
        const double x = at(rng), y = at(rng);
        (i % 2 ? s.b : s.a).push_back({x, y, x + 1, y, x + 1, y + 1, x, y + 1});
    }
    return s;
}

struct Result {
    int32_t status = -1;
    int32_t words = 0;
    uint64_t digest = 0;
};

// FNV-1a over the bytes of the output words.
uint64_t fnv(const uint64_t* words, int32_t n)
{
    uint64_t h = 1469598103934665603ull;
    const auto* b = reinterpret_cast<const unsigned char*>(words);
    for (size_t i = 0; i < sizeof(uint64_t) * static_cast<size_t>(n); ++i) {
        h ^= b[i];
        h *= 1099511628211ull;
    }
    return h;
}

Result operate(int32_t op, const Sets& s)
{
    std::vector<const double*> pa, pb;
    std::vector<int32_t> ca, cb;
    for (const auto& l : s.a) pa.push_back(l.data()), ca.push_back(4);
    for (const auto& l : s.b) pb.push_back(l.data()), cb.push_back(4);
    const int32_t capacity = 40 * 4 * static_cast<int32_t>(s.a.size() + s.b.size()) + 1000;
    std::vector<uint64_t> out(capacity);
    Result r;
    r.status = m_a6llop(op, pa.data(), ca.data(), static_cast<int32_t>(pa.size()), pb.data(),
                        cb.data(), static_cast<int32_t>(pb.size()), out.data(), capacity, &r.words);
    if (r.status == 0) r.digest = fnv(out.data(), r.words);
    return r;
}

struct Case {
    int32_t op;
    int32_t words;
    uint64_t digest;
};
constexpr Case kSquares3000[] = {
    {1, 7416, 120369311564603377ull},
    {2, 51562, 16446493375037795535ull},
    {3, 281438, 1132923264671850316ull},
};

// A star of n corners about (cx, cy) with radii r0 to r1 at jittered even
// steps of angle, counter-clockwise (the benchmark's thin stars).
Doubles star(std::mt19937& rng, double cx, double cy, int n, double r0, double r1)
{
    const double step = 2 * M_PI / n;
    std::uniform_real_distribution<double> jitter(0, 0.9 * step), radius(r0, r1);
    Doubles p;
    for (int k = 0; k < n; ++k) {
        const double a = k * step + jitter(rng), r = radius(rng);
        p.push_back(cx + r * std::cos(a));
        p.push_back(cy + r * std::sin(a));
    }
    return p;
}

double areaOf(const uint64_t* out, int32_t words)
{
    double area = 0;
    for (int32_t w = 0; w < words;) {
        const int32_t c = static_cast<int32_t>(out[w] >> 32) / 2;
        const double* p = reinterpret_cast<const double*>(out + w + 1);
        for (int32_t k = 0; k < c; ++k) {
            const int32_t j = (k + 1) % c;
            area += (p[2 * k] * p[2 * j + 1] - p[2 * j] * p[2 * k + 1]) / 2;
        }
        w += 1 + 2 * c;
    }
    return area;
}

// Holds all of the word stack but `left` words in a level of its own.
class HeldWords {
public:
    explicit HeldWords(int32_t left)
    {
        m_adowbn("held");
        int32_t free = 0;
        m_adlwb(1, &free);
        int32_t* area = nullptr;
        if (free > left) m_adgwbi(free - left, &area);
    }
    ~HeldWords() { m_adcwbn("held"); }
    HeldWords(const HeldWords&) = delete;
    HeldWords& operator=(const HeldWords&) = delete;
};

class LargeLoopBool : public WorkMemory {};

TEST_F(LargeLoopBool, SameResultsWithAmpleWorkMemory)
{
    const Sets s = squaresAtDensity(3000, 17);
    for (const Case& c : kSquares3000) {
        SCOPED_TRACE(c.op);
        const Result r = operate(c.op, s);
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.words, c.words);
        EXPECT_EQ(r.digest, c.digest);
    }
}

// With the work memory all but full the large arrays come from the heap:
// the same words, and no report on the channel (here standard output).
TEST_F(LargeLoopBool, SameResultsPastTheWorkMemory)
{
    const Sets s = squaresAtDensity(3000, 17);
    int32_t selector = 0;
    m_azqoflg(&selector);
    m_azsoflg(3);
    for (const Case& c : kSquares3000) {
        SCOPED_TRACE(c.op);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Result r;
        {
            HeldWords held(500000);
            r = operate(c.op, s);
        }
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.words, c.words);
        EXPECT_EQ(r.digest, c.digest);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, "");
    }
    m_azsoflg(selector);
}

// Two stars of radii 9.9 to 10 about (0, 0) and (1, 0.5), seed 12: their
// corners lie some 0.0012 apart, near the default eps of 0.001. The areas
// are Clipper's (on integers scaled by 1e6). At 50,000 corners the kernel
// finds them; at 52,000 and 55,000 the arrangement loses a piece of a
// loop's boundary, and a result of area 0.005, 311.1 or 310.9 was given as
// success.
TEST_F(LargeLoopBool, ThinStarsNeverAWrongArea)
{
    struct StarCase {
        int corners;
        int32_t op;
        double area;
        bool mustSucceed;
    };
    constexpr StarCase kCases[] = {
        {50000, 3, 288.7666, true},
        {52000, 3, 288.7699, false},
        {55000, 1, 333.2590, false},
    };
    for (const StarCase& c : kCases) {
        SCOPED_TRACE(c.corners);
        std::mt19937 rng(12);
        const Doubles a = star(rng, 0, 0, c.corners, 9.9, 10);
        const Doubles b = star(rng, 1, 0.5, c.corners, 9.9, 10);
        const double* pa = a.data();
        const double* pb = b.data();
        const int32_t na = c.corners, nb = c.corners;
        const int32_t capacity = 80 * c.corners + 100000;
        std::vector<uint64_t> out(capacity);
        int32_t words = 0;
        azerr = 0;
        const int32_t status = m_a6llop(c.op, &pa, &na, 1, &pb, &nb, 1, out.data(), capacity, &words);
        if (c.mustSucceed) {
            ASSERT_EQ(status, 0);
        }
        if (status == 0) {
            EXPECT_NEAR(areaOf(out.data(), words), c.area, 0.01);
        } else {
            EXPECT_EQ(status, 7);
            EXPECT_EQ(azerr, 7);
        }
    }
}

// The same thin stars past 50,000 corners, where the snapping at eps opens
// a loop: the arrangement is traced again at a finer eps and every
// operation gives the area Clipper gives (on integers scaled by 1e6).
TEST_F(LargeLoopBool, ThinStarsPastFiftyThousandCornersGiveTheirArea)
{
    struct StarCase {
        int corners;
        int32_t op;
        double area;
    };
    constexpr StarCase kCases[] = {
        {52000, 1, 333.2571},
        {52000, 2, 22.2451},
        {52000, 3, 288.7699},
        {58000, 3, 288.7656},
    };
    for (const StarCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.corners << " corners, operation " << c.op);
        std::mt19937 rng(12);
        const Doubles a = star(rng, 0, 0, c.corners, 9.9, 10);
        const Doubles b = star(rng, 1, 0.5, c.corners, 9.9, 10);
        const double* pa = a.data();
        const double* pb = b.data();
        const int32_t na = c.corners, nb = c.corners;
        const int32_t capacity = 80 * c.corners + 100000;
        std::vector<uint64_t> out(capacity);
        int32_t words = 0;
        double eps = 0;
        m_a6z7eg(&eps);
        ASSERT_EQ(m_a6llop(c.op, &pa, &na, 1, &pb, &nb, 1, out.data(), capacity, &words), 0);
        EXPECT_NEAR(areaOf(out.data(), words), c.area, 0.01);
        double after = 0;
        m_a6z7eg(&after);
        EXPECT_EQ(after, eps);  // the finer eps of the retrace is not left behind
    }
}

}  // namespace

}  // namespace t_loopbool_llop_large_test
