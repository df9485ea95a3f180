// What the 2.5D builders share: the checked view of a point table and a
// writer that checks the room before every record.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "db/stream.h"

namespace kv::importfig {

constexpr double kMatch2 = 0.1;  // squared match distance of the 2.5D points

// A 2.5D point table as the import hands it over, with the start of each
// point's value list. ok is false for a damaged table.
struct PointTable {
    const int32_t* keys = nullptr;
    const double* pos = nullptr;
    const double* values = nullptr;
    const int32_t* counts = nullptr;
    int32_t n = 0;
    std::vector<int64_t> first;
    bool ok = false;

    PointTable(const int32_t* k, const double* p, const double* v, const int32_t* c, int32_t count);
    double d2(int32_t i, double x, double y) const
    {
        const double dx = pos[2 * i] - x, dy = pos[2 * i + 1] - y;
        return dx * dx + dy * dy;
    }
    int32_t count(int32_t i) const { return counts[i]; }
    double value(int32_t i, int32_t j) const { return values[first[size_t(i)] + j]; }
};

// Output words with the room checked before each record.
struct Writer {
    double* out;
    int64_t room;
    int64_t at = 0;

    bool fits(int64_t words) const { return at + words <= room; }
    void put(double v) { out[at++] = v; }
    void header(int32_t code, int32_t count) { put(kv::db::makeHeader(code, count)); }
    void pair(int32_t low, int32_t high) { put(kv::db::intPair(low, high)); }
    void point(const double* p)
    {
        put(p[0]);
        put(p[1]);
        put(p[2]);
    }
    void point(double x, double y, double z)
    {
        put(x);
        put(y);
        put(z);
    }
};

inline bool finite(const double* v, int64_t n)
{
    for (int64_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// The first point of the table in table order with the key within the match
// distance (inclusive) whose value count lies in [least, most]; -1 when none.
int32_t firstMatch(const PointTable& t, int32_t key, double x, double y, int32_t least, int32_t most);

// Kernel eps, read at each call.
double eps();

}  // namespace kv::importfig
