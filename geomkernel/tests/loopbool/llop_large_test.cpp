// Loop Booleans of sets larger than the work memory holds: the same
// results as with ample work memory, and nothing reported on any channel.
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

}  // namespace

}  // namespace t_loopbool_llop_large_test
