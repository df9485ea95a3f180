// Shared set-up of the solid generator tests: the engine at its load
// values with the generators' test settings, eps 0.001, and the U-square.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "../src/engine/engine.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/generators.h"
#include "graphics/render.h"
#include "graphics/shapes.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"

namespace solidgentest {

using Words = std::vector<double>;

inline int32_t codeAt(const double* w) { return kv::db::lowInt(w); }
inline int32_t countAt(const double* w) { return kv::db::headerCount(w); }
inline double hdr(int32_t c, int32_t n) { return kv::db::makeHeader(c, n); }
inline double ints(int32_t lo, int32_t hi = 0) { return kv::db::intPair(lo, hi); }

// A record: header and values.
inline Words rec(int32_t c, const Words& values)
{
    Words w{hdr(c, static_cast<int32_t>(values.size()))};
    w.insert(w.end(), values.begin(), values.end());
    return w;
}
// A face: header, embedded outline (one record), then the normal if any.
inline Words face(int32_t c, const Words& outline, const Words& normal = {})
{
    Words f{hdr(c, static_cast<int32_t>(outline.size() + normal.size()))};
    f.insert(f.end(), outline.begin(), outline.end());
    f.insert(f.end(), normal.begin(), normal.end());
    return f;
}
inline Words group(int32_t c, const Words& inner) { return rec(c, inner); }
inline Words join(std::initializer_list<Words> parts)
{
    Words w;
    for (const Words& p : parts) w.insert(w.end(), p.begin(), p.end());
    return w;
}

// The codes of a stream's top-level records.
inline std::vector<int32_t> topCodes(const Words& s)
{
    std::vector<int32_t> c;
    for (size_t p = 0; p < s.size(); p += size_t(countAt(&s[p])) + 1) c.push_back(codeAt(&s[p]));
    return c;
}

inline const Words kSquare = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
// Face 26 around the closed polyline of the unit square.
inline Words uSquare() { return face(26, rec(8, kSquare)); }

class SolidGen : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_adinit();
        agResetEngine();
        ajResetState();
        agSetGenerators(nullptr);
        agSetShapeGenerators(nullptr);
        m_a6z7eg(&savedEps_);
        m_a6z7es(0.001);
        for (int n : {0, 6, 10, 12, 17, 18, 22, 26, 27}) agOptions.ints[n] = 0;
        agOptions.ints[1] = 1;
        kv::engine::restoreAttributeDepth(0);
        PickWindowNumber = 0;
        azerr = 0;
    }
    void TearDown() override
    {
        m_a6z7es(savedEps_);
        kv::engine::restoreAttributeDepth(0);
        agSetGenerators(nullptr);
        agSetShapeGenerators(nullptr);
        agResetEngine();
        ajResetState();
    }
    // agpln3 (or agpln2) of s into out_ with capacity words; the status.
    int32_t run(const Words& s, int32_t capacity = 4096, bool twoD = false)
    {
        out_.assign(static_cast<size_t>(capacity), -7.0);
        written_ = -1;
        return (twoD ? agpln2 : agpln3)(s.data(), static_cast<int32_t>(s.size()), out_.data(), capacity, &written_);
    }
    Words result() const { return Words(out_.begin(), out_.begin() + std::max(written_, 0)); }

    Words out_;
    int32_t written_ = 0;
    double savedEps_ = 0;
};

}  // namespace solidgentest
