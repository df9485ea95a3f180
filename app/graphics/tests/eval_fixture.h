// Shared set-up of the element-evaluation tests: streams written as element
// text, the shipped element-kind tables, view frames, and doubles for the
// planar-loop routines that other subsystems own.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "graphics/api.h"
#include "graphics/evalhooks.h"
#include "graphics/services.h"
#include "graphics/viewexpand.h"
#include "graphics/viewproject.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "hlwaz/status.h"
#include "kvtest/elementtext.h"

namespace evaltest {

using Words = std::vector<double>;
using kv::db::EC;

inline Words parse(const std::string& text) { return kvtest::ElementText::parse(text); }
inline int32_t code(const double* w) { return kv::db::headerCode16(w); }
inline int32_t count(const double* w) { return kv::db::headerCount(w); }
inline int32_t low(const double* w) { return kv::db::lowInt(w); }
inline int32_t high(const double* w) { return kv::db::highInt(w); }

// Plan view: screen x, y are world x, y; the depth is z.
constexpr double kPlan[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

// The codes of the records of a stream, nested ones included when `deep`
// (containers 22, 23, 35, 68 and their 2D forms are entered).
inline std::vector<int32_t> codes(const double* s, int32_t n, bool deep = false)
{
    std::vector<int32_t> out;
    for (int32_t p = 0; p < n;) {
        const int32_t c = code(s + p), k = count(s + p);
        out.push_back(c);
        const int32_t kind = c > 10000 ? c - 10000 : c;
        if (deep && (kind == 22 || kind == 23 || kind == 35)) {
            p += 1;
            continue;
        }
        if (deep && kind == 68) {
            p += 2;
            continue;
        }
        p += k + 1;
    }
    return out;
}
inline std::vector<int32_t> codes(const Words& w, bool deep = false)
{
    return codes(w.data(), static_cast<int32_t>(w.size()), deep);
}

// ---- doubles of the planar-loop routines ----

// Point-list kinds: dimension and doubles a point.
inline int32_t strideOf(int32_t code, int32_t* dimension, int32_t* stride)
{
    *dimension = code > 10000 ? 2 : 3;
    if (code > 10000) {
        const int32_t c = code - 10000;
        if (c == 2 || c == 4 || c == 5 || c == 6 || c == 8) return *stride = 2, 0;
        if (c == 14) return *stride = 4, 0;
        return kv::fail(5);
    }
    switch (code) {
    case 2: case 4: case 5: case 6: case 8: return *stride = 3, 0;
    case 3: case 7: case 9: return *stride = 6, 0;
    case 14: return *stride = 5, 0;
    case 15: return *stride = 8, 0;
    default: return kv::fail(5);
    }
}

// A face in the local coordinates of a frame.
inline int32_t faceToView(const double* f, const double* face, double* out)
{
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    auto point = [&](const double* p, double* o) {
        const double v[3] = {p[0] - f[0], p[1] - f[1], p[2] - f[2]};
        const double r[3] = {dot(f + 3, v), dot(f + 6, v), dot(f + 9, v)};
        std::memcpy(o, r, sizeof r);
    };
    auto vector = [&](const double* v, double* o) {
        const double r[3] = {dot(f + 3, v), dot(f + 6, v), dot(f + 9, v)};
        std::memcpy(o, r, sizeof r);
    };
    const int32_t c = code(face), format = low(face + 1), values = high(face + 1);
    int32_t dim = 0, stride = 0;
    if (strideOf(format, &dim, &stride)) return 5;
    out[0] = face[0];
    out[1] = face[1];
    for (int32_t i = 0; i < values / stride; ++i) {
        const double* p = face + 2 + stride * i;
        double* o = out + 2 + stride * i;
        std::memmove(o, p, sizeof(double) * stride);
        point(p, o);
        if (format == 9 || format == 15) vector(p + 3, o + 3);
    }
    if (c == 25 || c == 65) vector(face + 2 + values, out + 2 + values);
    return 0;
}

// Closed loops chained from 2D segments end to start within the kernel's
// tolerance, each as a counter-clockwise 2D face.
inline int32_t traceLoops(const double* segs, int32_t n, double* out, int32_t capacity, int32_t* written)
{
    double tol = 0;
    m_a6z7eg(&tol);
    std::vector<bool> used(n, false);
    int32_t at = 0;
    auto near = [&](const double* a, const double* b) {
        return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) <= tol * tol;
    };
    for (int32_t s = 0; s < n; ++s) {
        if (used[s]) continue;
        used[s] = true;
        std::vector<double> loop{segs[4 * s], segs[4 * s + 1]};
        double end[2] = {segs[4 * s + 2], segs[4 * s + 3]};
        for (bool grown = true; grown && !near(end, loop.data());) {
            grown = false;
            for (int32_t t = 0; t < n && !grown; ++t) {
                if (used[t]) continue;
                for (int e = 0; e < 2 && !grown; ++e) {
                    if (!near(end, segs + 4 * t + 2 * e)) continue;
                    used[t] = true;
                    loop.push_back(end[0]);
                    loop.push_back(end[1]);
                    end[0] = segs[4 * t + 2 * (1 - e)];
                    end[1] = segs[4 * t + 2 * (1 - e) + 1];
                    grown = true;
                }
            }
        }
        const int32_t m = static_cast<int32_t>(loop.size() / 2);
        if (!near(end, loop.data()) || m < 3) continue;
        double area = 0;
        for (int32_t i = 0; i < m; ++i) {
            const int32_t j = (i + 1) % m;
            area += loop[2 * i] * loop[2 * j + 1] - loop[2 * j] * loop[2 * i + 1];
        }
        if (area < 0)
            for (int32_t i = 0, j = m - 1; i < j; ++i, --j) {
                std::swap(loop[2 * i], loop[2 * j]);
                std::swap(loop[2 * i + 1], loop[2 * j + 1]);
            }
        if (at + 2 * m + 2 > capacity) return kv::fail(1);
        out[at] = kv::db::makeHeader(10026, 2 * m + 1);
        out[at + 1] = kv::db::makeHeader(10008, 2 * m);
        std::memcpy(out + at + 2, loop.data(), sizeof(double) * 2 * m);
        at += 2 * m + 2;
    }
    *written = at;
    return 0;
}

// A polyline through the defining points of a curve: start and centre of a
// circle or ellipse (closed), start, end and centre of an arc (open).
inline int32_t curveAsPolyline(const double* e, int32_t, double* out, int32_t capacity, int32_t* len)
{
    const int32_t c = code(e);
    const bool closed = c == 10 || c == 12;
    const int32_t n = closed ? 2 : 3;
    if (capacity < 3 * n + 1) return kv::fail(1);
    out[0] = kv::db::makeHeader(closed ? 8 : 6, 3 * n);
    std::memcpy(out + 1, e + 1, sizeof(double) * 3 * n);
    *len = 3 * n + 1;
    return 0;
}

// Drops attribute push/pull pairs with nothing between them.
inline void dropEmptyLevels(const double* s, int32_t n, double* out, int32_t* wordsOut)
{
    std::vector<double> w(s, s + n);
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t p = 0; p < w.size();) {
            const int32_t k = count(&w[p]);
            const size_t span = code(&w[p]) == 137 && k == 1 ? low(&w[p + 1]) + 2 : k + 1;
            const size_t next = p + span;
            if (code(&w[p]) == 137 && next < w.size() && code(&w[next]) == 138) {
                const size_t pull = count(&w[next]) == 1 ? low(&w[next + 1]) + 2 : count(&w[next]) + 1;
                w.erase(w.begin() + p, w.begin() + next + pull);
                changed = true;
                continue;
            }
            p = code(&w[p]) == 137 || code(&w[p]) == 138 ? next : p + k + 1;
        }
    }
    std::memmove(out, w.data(), sizeof(double) * w.size());
    *wordsOut = static_cast<int32_t>(w.size());
}

// Fresh work buffers and tables, the planar-loop doubles installed, the
// switches and level stacks at their start values.
class EvalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_adinit();
        azerr = 0;
        static const bool tables = a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
        ASSERT_TRUE(tables);
        setGraphicsServices(nullptr);
        kv::graphics::GraphicsEvalHooks loops{};
        loops.a8StrideOf = strideOf;
        loops.a8FaceToView = faceToView;
        loops.a8lglp2 = traceLoops;
        loops.a8DropEmptyLevels = dropEmptyLevels;
        kv::graphics::setGraphicsEvalHooks(&loops);
        aeExpandTextFlag = aeNestedScaleFlag = aeIgnoreDepthRange = aePieceWrapFlag = 0;
        aeResetLevels();
        aeResetViewLevels();
        m_a6z7es(0.001);
    }
    void TearDown() override
    {
        setGraphicsServices(nullptr);
        kv::graphics::setGraphicsEvalHooks(nullptr);
    }

    static ViewOptions options(int32_t projection = 1, int32_t depthMode = 1, int32_t cull = 0)
    {
        return ViewOptions{projection, 0, depthMode, cull};
    }
    // Sets aeViewOptions as the walkers do for their expanders.
    static void useOptions(int32_t projection, int32_t depthMode, int32_t cull = 0)
    {
        aeViewOptions = options(projection, depthMode, cull);
    }
};

// The same with curves drawn as polylines through their defining points.
class CurveTest : public EvalTest {
protected:
    void SetUp() override
    {
        EvalTest::SetUp();
        kv::setLateEntry(&GraphicsApi::agOutlineToPolyline, curveAsPolyline);
    }
};

}  // namespace evaltest
