// What every solid generator shares: the engine's word accessors, the one
// output element whose header is filled last, the guard that puts the
// engine's modes back, and work arrays that grow on a callee's 1.
//
// Invariants
//  - A generator leaves options, box mode, GlDirectDraw and the attribute
//    depth as it found them on every path out (SavedModes), except what its
//    contract names (option 2 after the dispatcher's generators).
//  - A failure is stored in azerr by the routine that returns it.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <algorithm>
#include <new>
#include <stdexcept>
#include <vector>

#include "../engine/engine.h"
#include "db/streamcheck.h"
#include "graphics/render.h"
#include "hlwa6/tolerance.h"
#include "hlwad/worklevel.h"

namespace kv::solidgen {

using kv::engine::codeOf;
using kv::engine::countOf;
using kv::engine::fits;
using kv::engine::header;
using kv::engine::highInt;
using kv::engine::lowInt;
using kv::engine::opt;
using kv::engine::real;

inline int32_t boxMode() { return opt(12); }
inline int32_t outlineMode() { return opt(17); }
inline int32_t& directDraw() { return *GlDirectDraw(); }

// The full 32-bit code of a header word.
inline int32_t code32(const double* h) { return lowInt(h); }

// Saves the options, GlDirectDraw and the attribute depth; the destructor
// puts them back.
class SavedModes {
public:
    SavedModes() : options_(agOptions), direct_(directDraw()), depth_(kv::engine::attributeDepth()) {}
    ~SavedModes()
    {
        agOptions = options_;
        directDraw() = direct_;
        kv::engine::restoreAttributeDepth(depth_);
    }
    SavedModes(const SavedModes&) = delete;
    SavedModes& operator=(const SavedModes&) = delete;

private:
    AgOptions options_;
    int32_t direct_;
    int32_t depth_;
};

// One output element: word 0 reserved for the header, filled by finish.
class OneElement {
public:
    OneElement(double* out, int32_t room) : out_(out), room_(room) {}
    bool reserve() { return room_ >= 1; }
    double* at() const { return out_ + used_; }
    int32_t left() const { return room_ - used_; }
    void advance(int32_t words) { used_ += words; }
    // 38 / 39 by the caller, 35 in outline mode; under 2 words nothing.
    int32_t finish(int32_t code, int32_t* written)
    {
        if (used_ < 2) {
            *written = 0;
            return 0;
        }
        out_[0] = header(outlineMode() > 0 ? 35 : code, used_ - 1);
        *written = used_;
        return 0;
    }

private:
    double* out_;
    int32_t room_;
    int32_t used_ = 1;
};

// Leaves new doubles unset: a grid filled whole need not be zeroed first.
template <class T>
struct UnsetAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <class U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};

// A growable array of doubles; 10 when it cannot be had. take zeroes what
// it adds; takeRaw leaves it for the caller to fill.
class WorkArray {
public:
    int32_t take(size_t n)
    {
        const size_t old = data_.size();
        if (const int32_t s = takeRaw(n)) return s;
        if (n > old) std::fill(data_.begin() + static_cast<std::ptrdiff_t>(old), data_.end(), 0.0);
        return 0;
    }
    int32_t takeRaw(size_t n)
    {
        try {
            data_.resize(n);
        } catch (const std::bad_alloc&) {
            return 10;
        } catch (const std::length_error&) {
            return 10;
        }
        return 0;
    }
    int32_t grow(size_t step) { return take(data_.size() + step); }
    double* data() { return data_.data(); }
    size_t size() const { return data_.size(); }

private:
    std::vector<double, UnsetAllocator<double>> data_;
};

inline double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline void cross3(const double* a, const double* b, double* c)
{
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    c[0] = x;
    c[1] = y;
    c[2] = z;
}
inline double dist2(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}
inline double lengthTolerance()
{
    double eps = 0;
    m_a6z7eg(&eps);
    return eps;
}
// An element with a NaN or infinite coordinate (or length, angle, factor),
// its nested elements included, has no geometry to build: the generators
// refuse it (status 2) before anything is written.
inline bool finiteElement(const double* e) { return kv::db::firstNonFinite(e, int64_t{countOf(e)} + 1) < 0; }

// A texture scale within 1e-12 of 0 counts as 1.
inline double scaleOrOne(double s) { return std::fabs(s) <= 1e-12 ? 1.0 : s; }

}  // namespace kv::solidgen
