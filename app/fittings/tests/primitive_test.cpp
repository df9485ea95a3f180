// The primitive commands: what each draws, its argument checks and the view
// tables the run walks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "db/stream.h"
#include "fittings/run.h"
#include "fixture.h"
#include "hlwaz/status.h"

namespace {

using fittest::FittingsTest;
using kv::db::headerCode32;

// Arguments of one command as the interpreter hands them: per argument its
// kind and the address of its value.
struct Args {
    std::vector<double> reals;
    std::vector<int32_t> ints;
    std::vector<float> floats;
    std::vector<void*> ptr;
    // Parallel to ptr: 1 for an int32_t value, 2 for a float, 3 for a double, and a negated byte
    // count for a text, so "AB" gets -2.
    std::vector<int32_t> kind;
    // ptr holds addresses into the three value vectors, so these must never reallocate: add at
    // most n values of one type. A copy's ptr would still point into the object it was copied
    // from.
    explicit Args(size_t n) { reals.reserve(n), ints.reserve(n), floats.reserve(n); }
    Args& real(double v)
    {
        reals.push_back(v);
        return add(&reals.back(), 3);
    }
    Args& integer(int32_t v)
    {
        ints.push_back(v);
        return add(&ints.back(), 1);
    }
    Args& single(float v)
    {
        floats.push_back(v);
        return add(&floats.back(), 2);
    }
    // Stores the caller's pointer, not the characters, so the text must outlive the call it is
    // passed to.
    Args& text(const char* t, int32_t n) { return add(const_cast<char*>(t), -n); }
    Args& add(void* p, int32_t k)
    {
        ptr.push_back(p);
        kind.push_back(k);
        return *this;
    }
    int32_t count() const { return static_cast<int32_t>(ptr.size()); }
};

using Primitives = FittingsTest;

TEST_F(Primitives, EachCommandDrawsItsPlanPiece)
{
    struct Row {
        int32_t command;
        // Header word included: 7 is the header and two points of three numbers, 13 the header and
        // four points.
        int32_t words;
        int32_t code;
        double firstX;  // first point's x
    };
    // x 10, y 0, z 0, angle 0, then 4 and 2.
    const Row rows[] = {{1, 7, 5, 10},   {2, 7, 5, 10}, {3, 7, 5, 12},  {4, 7, 5, 10},
                        {5, 15, 11, 12}, {6, 13, 8, 8}, {7, 13, 8, 10}, {12, 7, 5, 10}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.command);
        Args a(6);
        a.real(10).real(0).real(0).real(0).real(4).real(2);
        std::vector<double> out(32, 0.0);
        // Starts at -1 so that a count the call never set can't pass for a result.
        int32_t written = -1;
        ASSERT_EQ(fitDrawPrimitive(r.command, a.count(), a.ptr.data(), a.kind.data(), out.data(), 32, &written), 0);
        EXPECT_EQ(written, r.words);
        EXPECT_EQ(headerCode32(&out[0]), r.code);
        EXPECT_EQ(out[1], r.firstX);
    }
    // Command 12 ends at its second point.
    Args a(6);
    // Here the fourth to sixth numbers are a point, not an angle and sizes: out[1] to out[3] hold
    // the start and out[4] to out[6] the end, 3, 4, 5.
    a.real(0).real(0).real(0).real(3).real(4).real(5);
    std::vector<double> out(8, 0.0);
    int32_t written = 0;
    ASSERT_EQ(fitDrawPrimitive(12, a.count(), a.ptr.data(), a.kind.data(), out.data(), 8, &written), 0);
    EXPECT_EQ(out[4], 3.0);
    EXPECT_EQ(out[6], 5.0);
}

// These numbers lie within 1 to 15, so they succeed with a count of 0, even with no arguments and
// null argument arrays.
TEST_F(Primitives, CommandsWithoutAPieceWriteNothing)
{
    for (int32_t c : {8, 9, 10, 11, 13, 14, 15}) {
        int32_t written = -1;
        double out[4] = {};
        EXPECT_EQ(fitDrawPrimitive(c, 0, nullptr, nullptr, out, 4, &written), 0);
        EXPECT_EQ(written, 0);
    }
}

TEST_F(Primitives, IntAndSingleArgumentsAreConvertedNotReinterpreted)
{
    Args a(6);
    // Mixes kinds 1, 2 and 3 in one call. 1.5 is exact as a float, so the converted value can be
    // compared for equality.
    a.integer(3).single(1.5f).real(0).integer(0).integer(2);
    std::vector<double> out(8, 0.0);
    int32_t written = 0;
    ASSERT_EQ(fitDrawPrimitive(1, a.count(), a.ptr.data(), a.kind.data(), out.data(), 8, &written), 0);
    EXPECT_EQ(out[1], 3.0);
    EXPECT_EQ(out[2], 1.5);
    EXPECT_EQ(out[4], 5.0);  // 3 + 2 along x
}

TEST_F(Primitives, ShortOrTextArgumentsAreRefused)
{
    // The -7.0 fill shows whether a refused call wrote to the buffer.
    std::vector<double> out(32, -7.0);
    int32_t written = -1;
    Args fewer(6);
    fewer.real(0).real(0).real(0).real(0).real(1);  // an arc reads six
    // Cleared so that the 12 found below must come from this call.
    azerr = 0;
    EXPECT_EQ(fitDrawPrimitive(5, fewer.count(), fewer.ptr.data(), fewer.kind.data(), out.data(), 32, &written), 12);
    EXPECT_EQ(azerr, 12);
    Args text(6);
    // The text is third, among the five arguments command 1 reads; further down, the same text as
    // sixth is ignored.
    text.real(0).real(0).text("AB", 2).real(0).real(1);
    EXPECT_EQ(fitDrawPrimitive(1, text.count(), text.ptr.data(), text.kind.data(), out.data(), 32, &written), 12);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(out[0], -7.0);
    // Extra arguments past those read are no harm.
    Args more(8);
    more.real(0).real(0).real(0).real(0).real(1).text("AB", 2);
    EXPECT_EQ(fitDrawPrimitive(1, more.count(), more.ptr.data(), more.kind.data(), out.data(), 32, &written), 0);
    // Outside 1 to 15.
    EXPECT_EQ(fitDrawPrimitive(16, more.count(), more.ptr.data(), more.kind.data(), out.data(), 32, &written), 12);
    // Room is still checked.
    EXPECT_EQ(fitDrawPrimitive(1, more.count(), more.ptr.data(), more.kind.data(), out.data(), 6, &written), 1);
}

TEST(ViewTables, GiveTheRelationsAndFallbacksOfEachView)
{
    using namespace kv::fittings;
    // One entry for each view from -10 to 20, both ends included: 10 + 1 + 20 = 31.
    static_assert(fitViewRelation.size() == 31 && fitViewFallback.size() == 31);
    const std::pair<int32_t, int32_t> relations[] = {{-10, 5}, {-6, 41}, {-5, 40}, {-4, 32}, {-3, 5}, {-2, 13},
                                                     {-1, 14}, {0, 5},   {1, 26},  {3, 28},  {6, 5},  {8, 28},
                                                     {9, 27},  {12, 5},  {13, 29}, {14, 31}, {20, 5}};
    for (auto [view, rel] : relations) EXPECT_EQ(viewRelation(view), rel) << view;
    // The entries are views to try in order, not relations, with 0 filling the unused places. View
    // 13 looks under its own relation 29 first, then turns to view 1, whose relation is 26, then
    // to view 5.
    EXPECT_EQ(viewFallback(13), (std::array<int32_t, 4>{1, 5, 0, 0}));
    EXPECT_EQ(viewFallback(-3), (std::array<int32_t, 4>{5, -1, 1, 0}));
    EXPECT_EQ(viewFallback(-5), (std::array<int32_t, 4>{-4, 1, 5, 0}));
    EXPECT_EQ(viewFallback(14), (std::array<int32_t, 4>{2, 5, 0, 0}));
    // A 0 in first place means the view has no other to fall back on.
    EXPECT_EQ(viewFallback(-6)[0], 0);
    EXPECT_EQ(viewFallback(0)[0], 0);
    EXPECT_EQ(viewFallback(7)[0], 5);
}

}  // namespace
