// What the curve cutting and replacement share.
#pragma once
#include <cmath>
#include <cstdint>

#include "../curve/curve_internal.h"
#include "shape/cut.h"

namespace kv::shape::cut {

// The length tolerance of the geometry kernel.
using kv::shape::curve::eps;

// Two points coincide when each of their first dim coordinates differs by
// less than eps.
inline bool coincide(const double* a, const double* b, int32_t dim, double eps)
{
    for (int32_t k = 0; k < dim; ++k)
        if (!(std::fabs(a[k] - b[k]) < eps)) return false;
    return true;
}

// a7WriteFigure, unless a test put another writer in.
FigureWriter figureWriter();

}  // namespace kv::shape::cut
