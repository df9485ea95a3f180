// What the fitting generators share: the writer that places pieces one
// after another, and the reading of a command's numeric arguments.
#pragma once
#include <stdint.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <numbers>

#include "db/attrstack.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "fittings/emit.h"
#include "hlwaz/status.h"

namespace kv::fittings {

// Places each piece at the end of what is written; the first piece that
// does not fit fails the whole generator, and the attribute levels it opened
// are let go so that the stack stays as the caller left it.
class Gen {
public:
    Gen(double* out, int32_t capacity, bool attrs) : out_(out), cap_(capacity), attrs_(attrs), depth_(a7AttrDepth()) {}
    static Gen withMode(double* out, int32_t capacity)
    {
        int32_t mode = 0;
        a7GetAttrMode(&mode);
        return Gen(out, capacity, mode != 1);
    }

    template <class F>
    void put(F emit)
    {
        if (failed_) return;
        int32_t w = 0;
        if (emit(out_ + pos_, cap_ - pos_, &w) != 0) {
            failed_ = true;
            return;
        }
        pos_ += w;
    }
    // A bracket over a colour, a transparency 0, or both (colour first).
    void open(int32_t colour, bool transparency)
    {
        if (!attrs_ || failed_) return;
        double* rec = out_ + pos_ + 2;
        const int32_t room = cap_ - pos_ - 2;
        int32_t n = 0;
        int32_t w = 0;
        if (colour >= 0) {
            if (fitEmitColour(colour, rec, room, &w) != 0) return fail();
            n += w;
        }
        if (transparency) {
            if (fitEmitTransparency(0.0, rec + n, room - n, &w) != 0) return fail();
            n += w;
        }
        put([n](double* o, int32_t c, int32_t* wr) { return fitEmitAttrOpen(n, o, c, wr); });
    }
    // A bracket over a line width.
    void openLineWidth(double width)
    {
        if (!attrs_ || failed_) return;
        int32_t w = 0;
        if (fitEmitLineWidth(width, out_ + pos_ + 2, cap_ - pos_ - 2, &w) != 0) return fail();
        put([w](double* o, int32_t c, int32_t* wr) { return fitEmitAttrOpen(w, o, c, wr); });
    }
    // A bracket over a line type.
    void openLineType(int32_t type)
    {
        if (!attrs_ || failed_) return;
        int32_t w = 0;
        if (fitEmitLineType(type, out_ + pos_ + 2, cap_ - pos_ - 2, &w) != 0) return fail();
        put([w](double* o, int32_t c, int32_t* wr) { return fitEmitAttrOpen(w, o, c, wr); });
    }
    void close()
    {
        if (!attrs_) return;
        put([](double* o, int32_t c, int32_t* w) { return fitEmitAttrClose(o, c, w); });
    }
    // A face (25) of the closed outline an emitter writes, with its normal.
    template <class F>
    void face(F outline, double nx, double ny, double nz)
    {
        if (failed_) return;
        const int32_t start = pos_;
        if (cap_ - pos_ < 1) return fail();
        ++pos_;
        put(outline);
        if (failed_) return;
        if (cap_ - pos_ < 3) return fail();
        out_[pos_++] = nx;
        out_[pos_++] = ny;
        out_[pos_++] = nz;
        out_[start] = kv::db::makeHeader(kv::db::EC::Face, pos_ - start - 1);
    }
    // Raw words of a piece written here directly; false when they do not fit.
    double* reserve(int32_t n)
    {
        if (failed_ || cap_ - pos_ < n) {
            fail();
            return nullptr;
        }
        double* p = out_ + pos_;
        pos_ += n;
        return p;
    }
    int32_t pos() const { return pos_; }
    int32_t room() const { return cap_ - pos_; }
    bool attrs() const { return attrs_; }
    void fail() { failed_ = true; }

    int32_t finish(int32_t* written)
    {
        if (failed_) {
            a7AttrTruncate(depth_);
            *written = 0;
            return kv::fail(1);
        }
        *written = pos_;
        return 0;
    }

private:
    double* out_;
    int32_t cap_;
    int32_t pos_ = 0;
    bool attrs_;
    bool failed_ = false;
    int32_t depth_;
};

// Part texts come from files: every argument read must be a number, and
// each is read at the width its kind declares.
inline bool readNumbers(int32_t argCount, void* const* args, const int32_t* kinds, int32_t need, double* v)
{
    if (argCount < need || args == nullptr || kinds == nullptr) return false;
    for (int32_t i = 0; i < need; ++i) {
        if (args[i] == nullptr) return false;
        switch (kinds[i]) {
        case 1: {
            int32_t n;
            std::memcpy(&n, args[i], sizeof n);
            v[i] = n;
            break;
        }
        case 2: {
            float f;
            std::memcpy(&f, args[i], sizeof f);
            v[i] = f;
            break;
        }
        case 3: std::memcpy(&v[i], args[i], sizeof(double)); break;
        default: return false;
        }
    }
    return true;
}

// The pieces the plan and elevation generators put together.
namespace pieces {

inline constexpr double kPi = std::numbers::pi;

// A line across the wall from (x, D/2) to (x, -D/2).
inline auto cross(double x, double d)
{
    return [=](double* o, int32_t c, int32_t* w) { return fitEmitLineAcrossMid(x, 0, 0, 0, d, o, c, w); };
}
// From (x, y) along x by l (l < 0: towards -x).
inline auto run(double x, double y, double l)
{
    return [=](double* o, int32_t c, int32_t* w) {
        return fitEmitLineAlong(x, y, 0, l < 0 ? kPi : 0, std::fabs(l), o, c, w);
    };
}
// From (x, y) along y by l (l < 0: towards -y).
inline auto rise(double x, double y, double l)
{
    return [=](double* o, int32_t c, int32_t* w) {
        return fitEmitLineAcross(x, y, 0, l < 0 ? kPi : 0, std::fabs(l), o, c, w);
    };
}
// Centred on (x, y), l long along x (turned by a).
inline auto span(double x, double y, double l, double a = 0)
{
    return [=](double* o, int32_t c, int32_t* w) { return fitEmitLineAlongMid(x, y, 0, a, l, o, c, w); };
}
inline auto arc(double x, double y, double a, double b, double r)
{
    return [=](double* o, int32_t c, int32_t* w) { return fitEmitArc(x, y, 0, a, b, r, o, c, w); };
}

// A segment written in place, z 0.
inline void seg(Gen& g, double x1, double y1, double x2, double y2)
{
    double* p = g.reserve(7);
    if (p == nullptr) return;
    p[0] = kv::db::makeHeader(kv::db::EC::Segment, 6);
    const double v[6] = {x1, y1, 0, x2, y2, 0};
    std::copy(v, v + 6, p + 1);
}

}  // namespace pieces

// An elevation point: y is 0.
struct XZ {
    double x, z;
};

namespace pieces {

// An open (code 6) or closed (code 8) polyline written in place.
inline void polyline(Gen& g, std::initializer_list<XZ> points, bool closed, double mirror = 1)
{
    const int32_t n = static_cast<int32_t>(points.size());
    double* p = g.reserve(1 + 3 * n);
    if (p == nullptr) return;
    p[0] = kv::db::makeHeader(closed ? kv::db::EC::ClosedPolyline : kv::db::EC::OpenPolyline, 3 * n);
    int32_t k = 1;
    for (const XZ& q : points) {
        p[k++] = mirror * q.x;
        p[k++] = 0;
        p[k++] = q.z;
    }
}
}  // namespace pieces

}  // namespace kv::fittings
