// Shared set-up of the curve tests: the engine options back at their load
// values and the kernel tolerance at its default around every test.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/curves.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwad/takes.h"
#include "hlwaz/status.h"

namespace curvetest {

using Words = std::vector<double>;

class CurveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_adinit();
        agResetEngine();
        m_a6z7es(0.001);
        azerr = 0;
    }
    void TearDown() override
    {
        char names[256];
        int32_t used = 0;
        m_adchek(names, sizeof names, &used);
        EXPECT_EQ(used, 0) << "a routine left a work level open";
        m_adterm();
        agResetEngine();
        m_a6z7es(0.001);
    }
};

// Holds all but a few words of the word stack, so that a routine can open
// its level but its takes fail.
class ExhaustedWords {
public:
    ExhaustedWords()
    {
        m_adowbn("exhaust");
        int32_t free = 0;
        m_adlwb(1, &free);
        int32_t* area = nullptr;
        m_adgwbi(free - 2, &area);
    }
    ~ExhaustedWords() { m_adcwbn("exhaust"); }
    ExhaustedWords(const ExhaustedWords&) = delete;
    ExhaustedWords& operator=(const ExhaustedWords&) = delete;
};

inline bool bitEqual(const double* a, const double* b, int n) { return std::memcmp(a, b, sizeof(double) * n) == 0; }
inline double hdr(int32_t c, int32_t n) { return kv::db::makeHeader(c, n); }
inline int32_t code(const double* w) { return kv::db::headerCode16(w); }
inline int32_t count(const double* w) { return kv::db::headerCount(w); }
inline double ints(int32_t lo, int32_t hi) { return kv::db::intPair(lo, hi); }

inline double dist(const double* a, const double* b, int dims)
{
    double s = 0;
    for (int i = 0; i < dims; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(s);
}

}  // namespace curvetest
