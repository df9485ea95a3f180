// Part programs run for the display: the placement's values as the local
// variables of the run, the level closed and the declarations put back on
// every way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cmdlang/varstore.h"
#include "content_fixture.h"
#include "fittings/api.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "parts/decompose.h"
#include "parts_fixture.h"

namespace program_test {

using Words = std::vector<double>;

double header(int32_t code, int32_t count)
{
    const int32_t h[2] = {code, count};
    double w;
    std::memcpy(&w, h, sizeof w);
    return w;
}

std::pair<int32_t, int32_t> headerOf(double word)
{
    int32_t h[2];
    std::memcpy(h, &word, sizeof h);
    return {h[0], h[1]};
}

// 32-bit values packed two an 8-byte word, as a placement stores them.
Words packed(std::vector<int32_t> values)
{
    if (values.size() % 2 != 0) values.push_back(0);
    Words w(values.size() / 2);
    std::memcpy(w.data(), values.data(), values.size() * 4);
    return w;
}

// What the fittings' double saw of its run.
struct Seen {
    int32_t part = 0, view = 0, w = -1, d = -1, localMode = -1, calls = 0;
};
Seen seen;

int32_t intVariable(const char* name)
{
    void* a = nullptr;
    return acVariableAddress(name, &a) == 0 && a != nullptr ? *static_cast<int32_t*>(a) : -1;
}

// A set element of two segments, the first as long as W.
int32_t drawTwoSegments(int32_t part, int32_t view, int32_t* viewUsed, double* out, int32_t capacity, int32_t* count)
{
    ++seen.calls;
    seen.part = part;
    seen.view = view;
    seen.w = intVariable("W");
    seen.d = intVariable("D");
    seen.localMode = acLocalMode();
    const Words made = {
        header(35, 14), header(5, 6), 0, 0, 0, double(seen.w), 0, 0, header(5, 6), 0, 0, 0, 0, double(seen.d), 0};
    if (capacity < int32_t(made.size())) return azerr = 1;
    std::copy(made.begin(), made.end(), out);
    *count = int32_t(made.size());
    *viewUsed = 3;
    return azerr = 0;
}

class PartProgram : public partstest::PartContent {
protected:
    void SetUp() override
    {
        PartContent::SetUp();
        acResetVariables();
        fittings_ = kv::fittings::api();
        seen = Seen{};
        record_ = partstest::intParamRecord(part_, {"D", "W"}, {600, 1200});
        member_ = pointMember(part_);
        // A store that never held a level reports its base a word shorter.
        acDeclareLocal();
        acOpenLocalLevel();
        acCloseLocalLevel();
        acDeclareCommon();
        levels_ = acLocalLevelCount();
        acLocalLevelExtent(extent_);
    }
    void TearDown() override
    {
        kv::lateTable<FittingsApi>().install(&fittings_);
        PartContent::TearDown();
    }
    void useDouble()
    {
        FittingsApi f{};
        f.runPartProgram = drawTwoSegments;
        kv::lateTable<FittingsApi>().install(&f);
    }
    // A point member figure placing the part (its data word 5).
    static int32_t pointMember(int32_t part)
    {
        int32_t f = 0;
        EXPECT_EQ(m_a4cd(&f), 0);
        m_a4pci1(f, 1);
        m_a4pci2(f, 100);
        const int32_t words[5] = {0, 0, 0, 0, part};
        m_a4pdn(f, 1, 5, words);
        m_a4pdsz(f, 5);
        return f;
    }
    // The level and the declarations as they were before the run.
    void expectLevelClosed() const
    {
        int32_t extent[8] = {};
        acLocalLevelExtent(extent);
        EXPECT_EQ(acLocalLevelCount(), levels_);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(extent[i], extent_[i]) << i;
        EXPECT_EQ(acLocalMode(), 0);
    }
    FittingsApi fittings_{};
    int32_t record_ = 0, member_ = 0, levels_ = 0;
    int32_t extent_[8] = {};
};

// The primitive's values replace the stored ones for the run; what the
// program drew comes back as it was written.
TEST_F(PartProgram, ThePlacementsValuesAreTheRunsVariablesAndTheLevelClosesAfter)
{
    useDouble();
    const Words values = packed({70, 900});
    Words out(40, -1.0);
    int32_t written = -1;
    ASSERT_EQ(abProgramPrimitive(values.data(), int32_t(values.size()), member_, 1, out.data(), 40, &written), 0);
    ASSERT_EQ(written, 15);
    EXPECT_EQ(headerOf(out[0]), std::make_pair(35, 14));
    EXPECT_EQ(headerOf(out[1]), std::make_pair(5, 6));
    EXPECT_EQ(out[5], 900.0);
    EXPECT_EQ(out[13], 70.0);
    EXPECT_EQ(out[15], -1.0);
    EXPECT_EQ(seen.part, part_);
    EXPECT_EQ(seen.view, 1);
    EXPECT_EQ(seen.localMode, 1);
    expectLevelClosed();
    EXPECT_EQ(intVariable("W"), -1) << "the run's variables went with its level";
    // The stored values stay the part's.
    EXPECT_EQ(m_a4gd(record_, m_a4gd(record_, 5)), 600);

    // No values: the stored ones; a primitive's stream through the figure
    // it belongs to, the view the program drew for handed back.
    out.assign(40, -1.0);
    int32_t len = -1, reprView = -1;
    const Words stream = {header(131, 0)};
    ASSERT_EQ(abRunPartProgram(stream.data(), 1, member_, 6, &reprView, out.data(), 40, &len), 0);
    EXPECT_EQ(len, 15);
    EXPECT_EQ(reprView, 3);
    EXPECT_EQ(out[5], 1200.0);
    EXPECT_EQ(out[13], 600.0);
    EXPECT_EQ(seen.view, 6);
    // A primitive's payload is the view's text, never values; words
    // without its header are the values placed.
    const Words text = {header(131, 1), packed({50, 500})[0]};
    ASSERT_EQ(abRunPartProgram(text.data(), 2, member_, 1, &reprView, out.data(), 40, &len), 0);
    EXPECT_EQ(out[5], 1200.0);
    EXPECT_EQ(out[13], 600.0);
    const Words placed = packed({50, 500});
    ASSERT_EQ(abRunPartProgram(placed.data(), 1, member_, 1, &reprView, out.data(), 40, &len), 0);
    EXPECT_EQ(out[5], 500.0);
    EXPECT_EQ(out[13], 50.0);
    expectLevelClosed();
}

// Every way out closes what the run opened: a full buffer, the program on
// its default, damaged parameters, no part; declarations local on entry
// stay local.
TEST_F(PartProgram, EveryFailureClosesTheLevelAndWritesNothing)
{
    Words out(40, -1.0);
    int32_t written = -1;
    // The default of the fittings' run draws nothing.
    EXPECT_EQ(abProgramPrimitive(nullptr, 0, member_, 1, out.data(), 40, &written), 14);
    EXPECT_EQ(azerr, 14);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(out[0], -1.0);
    expectLevelClosed();
    int32_t used = -1, len = -1;
    EXPECT_EQ(abRunPartProgramLocal(nullptr, 0, part_, 1, &used, out.data(), 40, &len), 7);
    EXPECT_EQ(azerr, 14);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(used, -1);
    expectLevelClosed();

    useDouble();
    EXPECT_EQ(abProgramPrimitive(nullptr, 0, member_, 1, out.data(), 10, &written), 1);
    EXPECT_EQ(written, 0);
    expectLevelClosed();

    // A figure that places no part.
    int32_t stray = 0;
    ASSERT_EQ(m_a4cd(&stray), 0);
    seen.calls = 0;
    EXPECT_EQ(abProgramPrimitive(nullptr, 0, stray, 1, out.data(), 40, &written), 2);
    EXPECT_EQ(abProgramPrimitive(nullptr, 0, 0, 1, out.data(), 40, &written), 2);
    EXPECT_EQ(seen.calls, 0);

    // Declarations that were local on entry are local afterwards.
    acDeclareLocal();
    EXPECT_EQ(abProgramPrimitive(nullptr, 0, member_, 1, out.data(), 40, &written), 0);
    EXPECT_EQ(acLocalMode(), 1);
    acDeclareCommon();
    expectLevelClosed();

    // A parameter record whose header names more than it holds is not loaded.
    const int32_t broken[8] = {9, 2, 90000, 4, 90010, 2, 90020, 0};
    m_a4pdn(record_, 1, 8, broken);
    seen.calls = 0;
    EXPECT_EQ(abProgramPrimitive(nullptr, 0, member_, 1, out.data(), 40, &written), 6);
    EXPECT_EQ(seen.calls, 0);
    expectLevelClosed();

    // A part without parameters runs with none.
    const int32_t plain = newPart("P2");
    EXPECT_EQ(abProgramPrimitive(nullptr, 0, pointMember(plain), 1, out.data(), 40, &written), 0);
    EXPECT_EQ(seen.part, plain);
    EXPECT_EQ(seen.w, -1);
}

}  // namespace program_test
