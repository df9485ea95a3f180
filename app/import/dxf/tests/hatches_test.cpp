// HATCH beyond the case file: the pattern lines in the element's frame, the
// drawing's own pattern named instead, and the passes over an entity of
// several paths, or of fewer paths than it promises.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "db/stream.h"
#include "dxf/entities.h"
#include "dxf/hatches.h"
#include "dxf/state.h"
#include "dxf_fixture.h"
#include "materials/api.h"

namespace {

using kv::db::EC;

// A square path of side 10 at (x, 0).
std::string square(int x)
{
    const std::string a = std::to_string(x), b = std::to_string(x + 10);
    return "92\n7\n72\n0\n73\n1\n93\n4\n10\n" + a + "\n20\n0\n10\n" + b + "\n20\n0\n10\n" + b + "\n20\n10\n10\n" + a +
           "\n20\n10\n97\n0\n";
}

class DxfHatches : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dxftest::figureChecks());
        dxftest::freshState();
    }
    void TearDown() override
    {
        kv::lateTable<MaterialsApi>().install(nullptr);
        dxftest::freshState();
    }
    int32_t convert(const std::string& groups, int32_t* pass)
    {
        dxftest::Stream f(groups + "0\nEOF\n");
        int32_t attrs[200], count = 0, layer = 0;
        written_ = 0;
        return bdiHAT(f, stream_.data(), 2000, &written_, attrs, 200, &count, &layer, pass);
    }
    std::vector<double> stream_ = std::vector<double>(2000, 0.0);
    int32_t written_ = 0;
};

float lowFloat(double w)
{
    float f = 0;
    std::memcpy(&f, &w, 4);
    return f;
}

// One line at 45 degrees whose offset (-0.17678, 0.17678) is a step of 0.25
// across the lines: in the element's frame it is (0, 0.25); a dash pattern
// divided by the scale of 2.
TEST_F(DxfHatches, PatternLinesAreTurnedIntoTheirOwnFrameAndScaled)
{
    const std::string head = "2\nUSER\n70\n0\n91\n1\n" + square(0) + "75\n0\n76\n1\n52\n0\n41\n2\n77\n0\n78\n2\n";
    const std::string lines = "53\n45\n43\n0\n44\n0\n45\n-0.35355339059327373\n46\n0.35355339059327373\n79\n0\n"
                              "53\n0\n43\n4\n44\n2\n45\n0\n46\n1\n79\n2\n49\n1\n49\n-0.5\n";
    int32_t pass = 0;
    ASSERT_EQ(convert(head + lines, &pass), 0);
    EXPECT_EQ(pass, 0);
    const double* w = stream_.data();
    ASSERT_EQ(kv::db::headerCode32(w), 130);
    EXPECT_EQ(kv::db::headerCount(w) + 1, written_);
    EXPECT_EQ(kv::db::headerCode32(w + 2), EC::Face);
    const double* after = w + 3 + kv::db::headerCount(w + 2);
    EXPECT_DOUBLE_EQ(after[3], 1);  // the direction (1, 0, 0)
    EXPECT_FLOAT_EQ(lowFloat(after[6]), 2);
    const double* line = after + 7;
    EXPECT_NEAR(line[0], 0.785398, 1e-6);
    EXPECT_NEAR(line[3], 0, 1e-12);
    EXPECT_NEAR(line[4], 0.25, 1e-12);
    EXPECT_FLOAT_EQ(lowFloat(line[5]), 0.3f);  // no line width of its own
    EXPECT_EQ(kv::db::headerCode32(&line[6]), EC::LineType);
    EXPECT_EQ(kv::db::headerCount(&line[6]), 1);
    EXPECT_EQ(kv::db::lowInt(&line[7]), 1);
    const double* second = line + 8;
    EXPECT_DOUBLE_EQ(second[1], 2);  // the base (4, 2) over the scale
    EXPECT_DOUBLE_EQ(second[2], 1);
    EXPECT_NEAR(second[4], 0.5, 1e-12);
    EXPECT_EQ(kv::db::headerCode32(&second[6]), EC::LineType);
    EXPECT_EQ(kv::db::headerCount(&second[6]), 2);
    EXPECT_EQ(kv::db::lowInt(&second[7]), -1);
    EXPECT_EQ(kv::db::highInt(&second[7]), 2);
    EXPECT_FLOAT_EQ(lowFloat(second[8]), 0.5f);
    EXPECT_EQ(written_, static_cast<int32_t>(second + 9 - w));
}

// A hatching the drawing's pattern list holds is written as the pattern
// hatching of its entry, without its lines.
TEST_F(DxfHatches, APatternOfTheDrawingIsNamedByItsEntry)
{
    MaterialsApi m = kv::materials::api();
    m.bcHatchListIndex = [](const double* element, int32_t* index) {
        *index = kv::db::headerCode32(element) == 130 ? 4 : 0;
        return int32_t{0};
    };
    kv::lateTable<MaterialsApi>().install(&m);
    int32_t pass = 0;
    ASSERT_EQ(convert("70\n0\n91\n1\n" + square(0) + "78\n1\n53\n45\n43\n0\n44\n0\n45\n0\n46\n1\n79\n0\n", &pass), 0);
    ASSERT_EQ(kv::db::headerCode32(stream_.data()), 136);
    EXPECT_EQ(kv::db::lowInt(&stream_[1]), 4);
    // Face, origin, direction and the scale word, nothing after.
    EXPECT_EQ(written_, 2 + kv::db::headerCount(&stream_[2]) + 1 + 7);
}

// Two external paths: two passes, each its face, then the next entity; a
// promise of three paths with one: one pass and the warning.
TEST_F(DxfHatches, EachPathIsAPassOverTheEntityAndAMissingPathEndsIt)
{
    const std::string two = "0\nHATCH\n8\n0\n70\n1\n91\n2\n" + square(0) + square(20) + "0\nPOINT\n10\n1\n";
    dxftest::Stream f(two + "0\nEOF\n");
    int32_t attrs[200], count = 0, layer = 0;
    double firstX[2] = {};
    for (int32_t i = 0; i < 2; ++i) {
        int32_t length = 0;
        ASSERT_EQ(bdReadEntity(f, stream_.data(), 2000, &length, attrs, 200, &count, &layer), 0);
        ASSERT_EQ(kv::db::headerCode32(stream_.data()), EC::Face);
        firstX[i] = stream_[2];
    }
    EXPECT_DOUBLE_EQ(firstX[0], 0);
    EXPECT_DOUBLE_EQ(firstX[1], 20);
    int32_t length = 0;
    ASSERT_EQ(bdReadEntity(f, stream_.data(), 2000, &length, attrs, 200, &count, &layer), 0);
    EXPECT_EQ(kv::db::headerCode32(stream_.data()), EC::Point);
    EXPECT_EQ(bdGetWarning(), 0);

    int32_t pass = 0;
    ASSERT_EQ(convert("70\n1\n91\n3\n" + square(0), &pass), 0);
    EXPECT_EQ(kv::db::headerCode32(stream_.data()), EC::Face);
    EXPECT_EQ(pass, 0);
    EXPECT_EQ(bdGetWarning(), 1);
}

// The outline of edges of a D: the two arcs of one circle become one arc,
// the straight edges across the seam one polyline, in one closed composite.
TEST_F(DxfHatches, TheOutlineIsTidiedIntoOneArcAndOnePolyline)
{
    const std::string edges = "70\n1\n91\n1\n92\n1\n93\n5\n"
                              "72\n1\n10\n0\n20\n0\n11\n10\n21\n0\n"
                              "72\n2\n10\n10\n20\n5\n40\n5\n50\n270\n51\n360\n73\n1\n"
                              "72\n2\n10\n10\n20\n5\n40\n5\n50\n0\n51\n90\n73\n1\n"
                              "72\n1\n10\n10\n20\n10\n11\n0\n21\n10\n"
                              "72\n1\n10\n0\n20\n10\n11\n0\n21\n0\n97\n0\n";
    int32_t pass = 0;
    ASSERT_EQ(convert(edges, &pass), 0);
    ASSERT_GT(written_, 3);
    ASSERT_EQ(kv::db::headerCode32(stream_.data()), EC::Face);
    ASSERT_EQ(kv::db::headerCount(stream_.data()) + 1, written_);
    std::vector<int32_t> members;
    const double* outline = stream_.data() + 1;
    ASSERT_EQ(kv::db::headerCode32(outline), EC::ClosedCompositeCurve);
    for (int32_t at = 1; at <= kv::db::headerCount(outline); at += kv::db::headerCount(outline + at) + 1)
        members.push_back(kv::db::headerCode32(outline + at));
    EXPECT_EQ(members, (std::vector<int32_t>{EC::Arc, EC::OpenPolyline})) << "the arcs and the lines each as one";
    EXPECT_EQ(kv::db::headerCount(outline) + 4, written_ - 1) << "the face's normal after its outline";
}

}  // namespace
