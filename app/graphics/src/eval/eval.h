// Shared helpers of the element evaluation: words and headers, the view
// frame's dot products, the tolerance, and a checked output cursor.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "db/stream.h"
#include "graphics/api.h"
#include "graphics/evalhooks.h"
#include "graphics/services.h"
#include "graphics/viewproject.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwa6/transform.h"
#include "hlwaz/status.h"

namespace kv::eval {

using db::EC;
using db::headerCount;
using db::highInt;
using db::lowInt;
using db::makeHeader;

inline const GraphicsServices& G() { return graphicsServices(); }
inline const kv::graphics::GraphicsEvalHooks& evalHooks() { return kv::graphics::graphicsEvalHooks(); }

inline double tolerance()
{
    double t = 0;
    m_a6z7eg(&t);
    return t;
}

// Code as the classifying walkers read it (signed 16 bits).
inline int32_t codeOf(const double* h) { return db::headerCode16(h); }
inline int32_t countOf(const double* h) { return headerCount(h); }
inline void putHeader(double* w, int32_t code, int32_t count) { *w = makeHeader(code, count); }
inline void putInts(double* w, int32_t low, int32_t high) { *w = db::intPair(low, high); }

inline double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double dist2d2(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1];
    return dx * dx + dy * dy;
}
inline double dist3d2(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// The rows of a view frame.
struct View {
    const double* f;
    const double* origin() const { return f; }
    const double* x() const { return f + 3; }
    const double* y() const { return f + 6; }
    const double* depthAxis() const { return f + 9; }
    // (x, y, depth) of a world point, no perspective.
    void point(const double* p, double* out) const
    {
        const double v[3] = {p[0] - f[0], p[1] - f[1], p[2] - f[2]};
        const double a = dot3(x(), v), b = dot3(y(), v), c = dot3(depthAxis(), v);
        out[0] = a;
        out[1] = b;
        out[2] = c;
    }
    // (X·v, Y·v, D·v) of a direction.
    void vector(const double* v, double* out) const
    {
        const double a = dot3(x(), v), b = dot3(y(), v), c = dot3(depthAxis(), v);
        out[0] = a;
        out[1] = b;
        out[2] = c;
    }
};

// The depth range in force for clipping: the caller's, or the unlimited one
// while aeIgnoreDepthRange is set.
inline DepthRange effectiveRange(const DepthRange* range)
{
    if (aeIgnoreDepthRange != 0 || range == nullptr)
        return DepthRange{static_cast<double>(azrmax), static_cast<double>(azrmin)};
    return *range;
}

// A work-buffer level opened on first need and closed with the scope.
class LazyLevel {
public:
    explicit LazyLevel(const char* name) : name_(name) {}
    void open()
    {
        if (!level_) level_.emplace(name_);
    }
    // n doubles from the level; false when they cannot be had.
    bool take(int64_t n, double** out)
    {
        open();
        if (n < 1) n = 1;
        if (n > INT32_MAX / 2) return false;
        return m_adgwbd(static_cast<int32_t>(n), out) == 0;
    }

private:
    const char* name_;
    std::optional<kv::WorkLevel> level_;
};

// n doubles from the innermost open level; false when they cannot be had.
inline bool takeDoubles(int64_t n, double** out)
{
    if (n < 1) n = 1;
    if (n > INT32_MAX / 2) return false;
    return m_adgwbd(static_cast<int32_t>(n), out) == 0;
}

// The element at p spans its count + 1 words inside [p, end).
inline bool fits(const double* p, const double* end)
{
    if (p >= end) return false;
    const int32_t k = countOf(p);
    return k >= 0 && k < end - p;
}

// An output cursor that refuses to pass its capacity.
struct Out {
    double* base;
    int64_t capacity;
    int64_t at = 0;

    double* tail() const { return base + at; }
    int64_t room() const { return capacity - at; }
    bool put(double w)
    {
        if (at >= capacity) return false;
        base[at++] = w;
        return true;
    }
    bool put(const double* w, int64_t n)
    {
        if (n < 0 || n > room()) return false;
        if (n > 0) std::memmove(base + at, w, sizeof(double) * static_cast<size_t>(n));
        at += n;
        return true;
    }
    bool header(int32_t code, int32_t count) { return put(makeHeader(code, count)); }
};

// Stride of a vertex format through the planar loops' table.
inline int32_t strideOf(int32_t format, int32_t* stride)
{
    int32_t dim = 0;
    return evalHooks().a8StrideOf(format, &dim, stride);
}

}  // namespace kv::eval
