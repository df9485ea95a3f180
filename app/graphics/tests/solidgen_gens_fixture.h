// The generator tests' set-up: the solid generator fixture with the kind
// tables read (caps are moved and turned by the stream transformer), the
// generators installed, and counts of the faces a generator wrote.
#pragma once
#include "db/kindtables.h"
#include "graphics/solids.h"
#include "kvtest/solidcheck.h"
#include "solidgen_fixture.h"

namespace solidgentest {

class Generators : public SolidGen {
protected:
    void SetUp() override
    {
        SolidGen::SetUp();
        static const bool tables = a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
        ASSERT_TRUE(tables);
        agStartSolidGenerators();
        agOptions.reals[0] = 100;  // a factor's chord tolerance stays: every case starts alike
    }
    // gen(e) into out_ with capacity words; the status.
    int32_t gen(AgGen g, const Words& e, int32_t capacity = 20000)
    {
        out_.assign(size_t(capacity), -7.0);
        written_ = -1;
        return g(e.data(), out_.data(), capacity, &written_);
    }
    // Faces 25 and 26 anywhere in the output, and those of 3 vertices.
    int32_t faces(int32_t* triangles = nullptr) const
    {
        int32_t n = 0, t = 0;
        for (int32_t p = 1; p < written_;) {
            const int32_t c = codeAt(&out_[size_t(p)]);
            if (c == 25 || c == 26) {
                ++n;
                if (countAt(&out_[size_t(p) + 1]) == 9) ++t;
                p += countAt(&out_[size_t(p)]) + 1;
            } else if (c == 38 || c == 39 || c == 35) {
                p += 1;
            } else {
                p += countAt(&out_[size_t(p)]) + 1;
            }
        }
        if (triangles) *triangles = t;
        return n;
    }
    kvtest::SolidReport check() const { return kvtest::checkSolid(out_.data(), written_); }
};

}  // namespace solidgentest
