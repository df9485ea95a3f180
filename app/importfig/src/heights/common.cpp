/*
 * Checks a point table once, notes where the value list of each point starts, and searches the
 * table in order. A bad count, position or value leaves ok false, and the search relies on a table
 * that passed.
 */
#include "common.h"

#include "hlwa6/tolerance.h"

namespace kv::importfig {

PointTable::PointTable(const int32_t* k, const double* p, const double* v, const int32_t* c, int32_t count)
    : keys(k), pos(p), values(v), counts(c), n(count)
{
    if (n < 0 || (n > 0 && (!keys || !pos || !counts))) return;
    first.resize(size_t(n));
    int64_t sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (counts[i] < 0 || !std::isfinite(pos[2 * i]) || !std::isfinite(pos[2 * i + 1])) return;
        // Counts 2, 0, 3 give the starts 0, 2, 2 and a sum of 5.
        first[size_t(i)] = sum;
        sum += counts[i];
    }
    if (sum > 0 && !values) return;
    if (!finite(values, sum)) return;
    ok = true;
}

int32_t firstMatch(const PointTable& t, int32_t key, double x, double y, int32_t least, int32_t most)
{
    for (int32_t i = 0; i < t.n; ++i)
        if (t.keys[i] == key && t.d2(i, x, y) <= kMatch2 && t.counts[i] >= least && t.counts[i] <= most) return i;
    return -1;
}

double eps()
{
    double e = 0;
    m_a6z7eg(&e);
    return e;
}

}  // namespace kv::importfig
