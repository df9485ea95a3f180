// Comparing computed coordinates with the wanted ones.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>

namespace a6test {

// got[0], got[1], ... against the wanted values, each within tol.
inline void expectNear(const double* got, std::initializer_list<double> want, double tol = 1e-9)
{
    int i = 0;
    for (double w : want) {
        EXPECT_NEAR(got[i], w, tol) << "at " << i;
        ++i;
    }
}

// The first n values of got against those of want, each within tol.
inline void expectNear(const double* got, const double* want, int n, double tol = 1e-12)
{
    for (int i = 0; i < n; ++i) EXPECT_NEAR(got[i], want[i], tol) << "at " << i;
}

}  // namespace a6test
