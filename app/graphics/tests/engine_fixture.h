// Shared set-up of the expansion-engine tests: the engine reset to its load
// values, recording fakes in the generator table, streams from the stream
// builder, and word helpers.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "db/attrstack.h"
#include "db/kindtables.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "graphics/generators.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/streambuilder.h"

namespace enginetest {

using Words = std::vector<double>;
using SB = kvtest::StreamBuilder;

inline int32_t code(const double* w) { return kv::db::headerCode16(w); }
inline int32_t count(const double* w) { return kv::db::headerCount(w); }
inline int32_t low(const double* w) { return kv::db::lowInt(w); }
inline int32_t high(const double* w) { return kv::db::highInt(w); }
inline float lowF(const double* w) { return kv::db::lowFloat(w); }
inline double hdr(int32_t c, int32_t n) { return kv::db::makeHeader(c, n); }
inline double ints(int32_t lo, int32_t hi = 0) { return kv::db::intPair(lo, hi); }

// A face record: header, point-kind word, values, the stored normal if any.
inline Words faceElement(int32_t c, int32_t kind, const Words& values, const Words& normal = {})
{
    Words f{hdr(c, static_cast<int32_t>(1 + values.size() + normal.size())),
            ints(kind, static_cast<int32_t>(values.size()))};
    f.insert(f.end(), values.begin(), values.end());
    f.insert(f.end(), normal.begin(), normal.end());
    return f;
}
// A container record (set, polyface, ...) around inner.
inline Words groupOf(int32_t c, const Words& inner)
{
    Words w{hdr(c, static_cast<int32_t>(inner.size()))};
    w.insert(w.end(), inner.begin(), inner.end());
    return w;
}

// Every generator call the fakes saw: its name and the element's code.
struct Calls {
    std::vector<std::pair<const char*, int32_t>> seen;
    static Calls& get()
    {
        static Calls c;
        return c;
    }
};

// A fake that records the call and writes one point element (2) of the
// element's code as x.
template <const char* Name>
int32_t fakeGen(const double* e, double* out, int32_t room, int32_t* written)
{
    Calls::get().seen.push_back({Name, code(e)});
    if (room < 4) return kv::fail(1);
    out[0] = hdr(2, 3), out[1] = code(e), out[2] = 0, out[3] = 0;
    *written = 4;
    return 0;
}
template <const char* Name>
int32_t fakeGenN(const double* e, int32_t, double* out, int32_t room, int32_t* written)
{
    return fakeGen<Name>(e, out, room, written);
}

// The elements of a stream, top level only: (code, count) each.
inline std::vector<std::pair<int32_t, int32_t>> elements(const double* s, int32_t n)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t p = 0; p < n && count(s + p) >= 0; p += count(s + p) + 1) out.push_back({code(s + p), count(s + p)});
    return out;
}

class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_adinit();
        static const bool tables = a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
        ASSERT_TRUE(tables);
        a7AttrReset();
        agResetEngine();
        agSetGenerators(nullptr);
        Calls::get().seen.clear();
        azerr = 0;
    }
    void TearDown() override
    {
        agSetGenerators(nullptr);
        agResetEngine();
    }
    // Expands s through agpg0 into out_ (capacity words), the status returned.
    int32_t expand(const Words& s, int32_t capacity = 4096)
    {
        out_.assign(static_cast<size_t>(capacity) + 16, -7.0);
        written_ = -1;
        box_[0] = 0;
        return agpg0(s.data(), static_cast<int32_t>(s.size()), out_.data(), capacity, &written_, box_);
    }
    Words result() const { return Words(out_.begin(), out_.begin() + std::max(written_, 0)); }

    Words out_;
    int32_t written_ = 0;
    double box_[7] = {};
};

}  // namespace enginetest
