// What the print renderers share inside the output folder.
#pragma once
#include "hlwa6/tolerance.h"

namespace kv::output::detail {

// The kernel's length tolerance, or 1e-6 while it holds nothing positive.
inline double lengthTolerance()
{
    double e = 1e-6;
    m_a6z7eg(&e);
    return e > 0 ? e : 1e-6;
}

}  // namespace kv::output::detail
