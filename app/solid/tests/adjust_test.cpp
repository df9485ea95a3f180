// Boundary tidying of runs of segments, polylines and arcs, eps 0.001.
#include <cmath>

#include "solid/dimension.h"
#include "solidtest.h"

namespace soltest {
namespace adjust_tests {

// Feeds short record streams to a8AdjustMode0 and checks the stream that comes back. Each case
// builds its input with StreamBuilder and mostly goes through tidy, which keeps the call's status
// and word count in the fixture; the case checks the status before it reads the words. Segments
// that meet end to start merge into polylines, and arcs of one circle or ellipse into one arc.
// What still takes several records comes back behind a composite header, 10022 for an open run and
// 10023 for a closed one.
class Adjust : public SolidTest {
protected:
    Words tidy(const Words& in, int32_t room = -1)
    {
        // One word more than the input leaves space for a composite header in front of records
        // that could not be merged. The -7.0 marks words the call never wrote.
        Words out(size_t(room < 0 ? size32(in) + 1 : room), -7.0);
        written_ = -1;
        status_ = a8AdjustMode0(in.data(), size32(in), out.data(), size32(out), &written_);
        // Cut only on success: after a refusal written_ may still be -1, which as a size_t would
        // be a huge length. The caller then gets the whole buffer back.
        if (status_ == 0) out.resize(size_t(written_));
        return out;
    }
    int32_t written_ = -1;
    int32_t status_ = -1;
};

TEST_F(Adjust, SegmentsMeetingEndToStartBecomeOnePolyline)
{
    const Words out = tidy(StreamBuilder().seg(0, 0, 10, 0).seg(10, 0, 10, 5).build());
    ASSERT_EQ(status_, 0);
    const std::vector<Record> r = records(out);
    ASSERT_EQ(r.size(), 1u) << "no composite record for one curve";
    EXPECT_EQ(r[0].code, 10006);
    // The shared point (10, 0) is stored once, so four segment ends become three points.
    EXPECT_EQ(r[0].payload, (std::vector<double>{0, 0, 10, 0, 10, 5}));

    const Words one = tidy(StreamBuilder().seg(0, 0, 10, 0).build());
    ASSERT_EQ(status_, 0);
    EXPECT_EQ(one, StreamBuilder().seg(0, 0, 10, 0).build()) << "a chain of one segment stays a segment";
}

TEST_F(Adjust, AClosedRunOfSegmentsIsOneClosedPolylineWithExactEnds)
{
    // The last end lies within the tolerance of the first start.
    const Words out = tidy(StreamBuilder()
                               .seg(100, 50, 0, 50)
                               .seg(0, 50, 0, 0)
                               .seg(0, 0, 100, 0)
                               .seg(100, 0, 100.0004, 50)
                               .build());
    ASSERT_EQ(status_, 0);
    const std::vector<Record> r = records(out);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, 10008);
    // The last end replaces the first start: the gap of 0.0004 is below the tolerance of 0.001, so
    // the loop opens with 100.0004 instead of 100 and its first and last points are equal to the
    // bit.
    EXPECT_EQ(r[0].payload, (std::vector<double>{100.0004, 50, 0, 50, 0, 0, 100, 0, 100.0004, 50}));

    // The same closing with three coordinates a point gives code 8 in place of 10008.
    const Words three = tidy(StreamBuilder().seg({0, 0, 0}, {1, 0, 0}).seg({1, 0, 0}, {0, 1, 0}).seg({0, 1, 0}, {0, 0, 0}).build());
    ASSERT_EQ(status_, 0);
    ASSERT_EQ(records(three).size(), 1u);
    EXPECT_EQ(records(three)[0].code, 8);
}

TEST_F(Adjust, ARunOfSegmentsAndAnArcIsWrappedClosedAndJoinedAcrossTheSeam)
{
    // Starts in the middle of the bottom side: the last segment meets the
    // first across the seam.
    const Words out = tidy(StreamBuilder()
                               .seg(5, 0, 10, 0)
                               .arc(10, 0, 10, 10, 10, 5, 5)
                               .seg(10, 10, 0, 10)
                               .seg(0, 10, 0, 0)
                               .seg(0, 0, 5, 0)
                               .build());
    ASSERT_EQ(status_, 0);
    ASSERT_GE(out.size(), 1u);
    EXPECT_EQ(codeOf(out.data()), 10023);
    // The header counts the words after itself, so the composite must span the whole output.
    EXPECT_EQ(countOf(out.data()), int32_t(out.size()) - 1);
    // Step over the composite header to read the records it wraps.
    const std::vector<Record> r = records(out.data() + 1, int32_t(out.size()) - 1);
    ASSERT_EQ(r.size(), 2u);
    // The arc leads now, because the segment that stood before it has moved to the end of the run.
    EXPECT_EQ(r[0].code, 10011);
    // The run's first segment was joined to the end of the last chain, and
    // the chain now runs on to the arc's start.
    EXPECT_EQ(r[1].code, 10006);
    // The point (5, 0) stays although it lies on the straight line from (0, 0) to (10, 0): joining
    // does not drop collinear points.
    EXPECT_EQ(r[1].payload, (std::vector<double>{10, 10, 0, 10, 0, 0, 5, 0, 10, 0}));
}

TEST_F(Adjust, ArcsOfOneCircleBecomeOneArc)
{
    const Words out = tidy(StreamBuilder().arc(10, 0, 0, 10, 0, 0, 10).arc(0, 10, -10, 0, 0, 0, 10).build());
    ASSERT_EQ(status_, 0);
    const std::vector<Record> r = records(out);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, 10011);
    // Start of the first arc, end of the second: two quarter turns about (0, 0) become the half
    // circle from (10, 0) to (-10, 0), with centre and radius unchanged.
    EXPECT_EQ(r[0].payload, (std::vector<double>{10, 0, -10, 0, 0, 0, 10, 0.01}));

    // The ends still meet at (0, 10) and the centres agree, so the radius alone keeps these two
    // apart.
    const Words other = tidy(StreamBuilder().arc(10, 0, 0, 10, 0, 0, 10).arc(0, 10, -10, 0, 0, 0, 10.5).build());
    ASSERT_EQ(status_, 0);
    EXPECT_EQ(codeOf(other.data()), 10022) << "another radius: two arcs in an open composite";
}

TEST_F(Adjust, ACompositeMarkedClosedStaysClosedAndOtherRecordsInterrupt)
{
    // The count of 10 covers two segments of five words each, a header and four coordinates.
    const Words in = StreamBuilder()
                         .raw({kv::db::makeHeader(kv::db::to2DCode(kv::db::EC::ClosedCompositeCurve), 10)})
                         .seg(0, 0, 10, 0)
                         .seg(20, 0, 20, 10)
                         .build();
    const Words out = tidy(in);
    ASSERT_EQ(status_, 0);
    EXPECT_EQ(codeOf(out.data()), 10023) << "the pieces do not meet at the seam";
    // Neither segment was merged or dropped, so the length inside the header is the same as
    // before.
    EXPECT_EQ(countOf(out.data()), 10);

    // Without the colour record these two segments would merge at (10, 0), as in the first test.
    const Words cut = tidy(StreamBuilder().seg(0, 0, 10, 0).colourNo(3).seg(10, 0, 10, 5).build());
    ASSERT_EQ(status_, 0);
    const std::vector<Record> r = records(cut.data() + 1, int32_t(cut.size()) - 1);
    ASSERT_EQ(r.size(), 3u) << "the colour record keeps the segments apart";
    EXPECT_EQ(r[1].code, 74);
}

TEST_F(Adjust, TooLittleRoomIsRefusedWithoutWritingPastIt)
{
    // The segments do not meet, so the result needs their ten words and a header, eleven in all:
    // one more than the room of 10 given below.
    const Words in = StreamBuilder().seg(0, 0, 10, 0).seg(20, 0, 20, 10).build();
    // Two words more than the call is told about, to show a write past its room.
    Words out(12, -7.0);
    int32_t written = -1;
    EXPECT_EQ(a8AdjustMode0(in.data(), size32(in), out.data(), 10, &written), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(out[10], -7.0);
    EXPECT_EQ(out[11], -7.0);
}

TEST_F(Adjust, EllipticArcsOfOneEllipseBecomeOneArcInEitherForm)
{
    const Words flat =
        tidy(StreamBuilder().ellarc(10, 0, 0, 5, 0, 0, 10, 5, 1, 0).ellarc(0, 5, -10, 0, 0, 0, 10, 5, 1, 0).build());
    ASSERT_EQ(status_, 0);
    std::vector<Record> r = records(flat);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, 10013);
    // Just the start and end are compared, the part that merging changes.
    EXPECT_EQ(std::vector<double>(r[0].payload.begin(), r[0].payload.begin() + 4),
              (std::vector<double>{10, 0, -10, 0}));

    // The 3D form of the same arcs: start and end carry a z of 0, so the ends fill the first six
    // values instead of four.
    const auto arc3 = [](double sx, double sy, double ex, double ey) {
        return std::vector<double>{sx, sy, 0, ex, ey, 0, 0, 0, 0, 10, 5, 1, 0, 0, 0, 0, 1, 0.01};
    };
    const Words solid = tidy(StreamBuilder().record(13, arc3(10, 0, 0, 5)).record(13, arc3(0, 5, -10, 0)).build());
    ASSERT_EQ(status_, 0);
    r = records(solid);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, 13);
    EXPECT_EQ(std::vector<double>(r[0].payload.begin(), r[0].payload.begin() + 6),
              (std::vector<double>{10, 0, 0, -10, 0, 0}));
}

TEST_F(Adjust, InPlaceTheOutputIsTheInputsOwnArea)
{
    // Apart from its ends this run has nothing to merge, and (0, 10) does not meet (5, 0), so it
    // stays open.
    const Words in = StreamBuilder().seg(5, 0, 10, 0).arc(10, 0, 10, 10, 10, 5, 5).seg(10, 10, 0, 10).build();
    const Words apart = tidy(in);
    ASSERT_EQ(status_, 0);
    Words same = in;
    // The area grows by the word a composite header takes. The input length below must therefore
    // come from in, not from same.
    same.resize(in.size() + 1);
    int32_t written = -1;
    ASSERT_EQ(a8AdjustMode0(same.data(), size32(in), same.data(), size32(same), &written), 0);
    same.resize(size_t(written));
    EXPECT_EQ(same, apart);
}

TEST_F(Adjust, ARunEndingInAFullCircleIsClosedOnlyWhenTheInputSaidSo)
{
    // The circle starts and ends at (20, 0), away from both ends of the segment, so the geometry
    // gives no reason to call the run closed.
    const StreamBuilder run = StreamBuilder().seg(0, 0, 10, 0).circle(20, 0, 15, 0, 5);
    const Words open = tidy(run.build());
    ASSERT_EQ(status_, 0);
    EXPECT_EQ(codeOf(open.data()), 10022);
    const Words marked =
        tidy(StreamBuilder()
                 .raw({kv::db::makeHeader(kv::db::to2DCode(kv::db::EC::ClosedCompositeCurve), run.size())})
                 .append(run)
                 .build());
    ASSERT_EQ(status_, 0);
    EXPECT_EQ(codeOf(marked.data()), 10023);
}

TEST_F(Adjust, APolylineOfTheInputAbsorbsNothingAfterIt)
{
    // The segment starts exactly where the polyline ends, yet both are kept: chains grow from
    // segments, not from a polyline that was already in the input.
    const Words out = tidy(StreamBuilder().poly(10006, {0, 0, 10, 0}).seg(10, 0, 10, 5).build());
    ASSERT_EQ(status_, 0);
    EXPECT_EQ(codeOf(out.data()), 10022);
    const std::vector<Record> r = records(out.data() + 1, int32_t(out.size()) - 1);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].code, 10006);
    EXPECT_EQ(r[0].payload, (std::vector<double>{0, 0, 10, 0}));
    EXPECT_EQ(r[1].code, 10005);
}

}  // namespace adjust_tests
}  // namespace soltest
