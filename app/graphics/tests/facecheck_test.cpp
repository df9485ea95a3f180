// The face check and repair (option 18), repeated-vertex removal and vertex
// welding, on small streams checked word by word.
#include <cmath>

#include "engine_fixture.h"
#include "graphics/faces.h"

namespace facechecktest {
using enginetest::code;
using enginetest::count;
using enginetest::elements;
using enginetest::Engine;
using enginetest::hdr;
using enginetest::high;
using enginetest::ints;
using enginetest::low;
using enginetest::groupOf;
using enginetest::Words;

Words face(int32_t c, int32_t kind, const Words& values, const Words& normal = {})
{
    return enginetest::faceElement(c, kind, values, normal);
}
using Shape = std::vector<std::pair<int32_t, int32_t>>;

const Words kUp{0, 0, 1};
const Words kWarped{0, 0, 0, 1000, 0, 0, 1000, 1000, 0, 0, 1000, 0.002};
const Words kBowTie{0, 0, 0, 2, 2, 0, 2, 0, 0, 0, 2, 0};

class FaceCheck : public Engine {
protected:
    // Runs f on a copy of s in a buffer of capacity words.
    template <class F> int32_t run(F f, const Words& s, int32_t capacity = 400)
    {
        buf_ = s;
        buf_.resize(static_cast<size_t>(capacity), -9.0);
        length_ = static_cast<int32_t>(s.size());
        return f(buf_.data(), capacity, &length_);
    }
    static int32_t twin(double* s, int32_t c, int32_t* n) { return agpchkTwin(0, s, c, n); }
    Shape shape() const { return elements(buf_.data(), length_); }
    Words stream() const { return Words(buf_.begin(), buf_.begin() + length_); }
    Words buf_;
    int32_t length_ = 0;
};

TEST_F(FaceCheck, WarpedFaceIsReportedOrSplitIntoTriangles)
{
    agOptions.ints[18] = 2;
    ASSERT_EQ(run(twin, face(25, 8, kWarped, kUp)), 0);
    EXPECT_EQ(shape(), (Shape{{25, 13}, {25, 13}}));
    for (int32_t at : {0, 14}) EXPECT_NEAR(buf_[at + 13], 1.0, 1e-6);  // own normals, near +z
    agOptions.ints[18] = 1;
    EXPECT_EQ(run(twin, face(25, 8, kWarped, kUp)), 4);
}

TEST_F(FaceCheck, BowTieBecomesTwoSimpleFacesWithTheStoredNormal)
{
    agOptions.ints[18] = 2;
    ASSERT_EQ(run(twin, face(25, 8, kBowTie, kUp)), 0);
    const Shape got = shape();
    ASSERT_EQ(got.size(), 2u);
    for (int32_t at = 0; at < length_; at += count(&buf_[at]) + 1) {
        EXPECT_EQ(code(&buf_[at]), 25);
        EXPECT_EQ(low(&buf_[at + 1]), 8);
        const int32_t v = high(&buf_[at + 1]);
        EXPECT_EQ(Words(buf_.begin() + at + 2 + v, buf_.begin() + at + 5 + v), kUp);
        for (int32_t k = 0; k < v; k += 3) EXPECT_EQ(buf_[at + 2 + k + 2], 0.0);
    }
    agOptions.ints[18] = 1;
    EXPECT_EQ(run(twin, face(25, 8, kBowTie, kUp)), 5);
    // The 2D form keeps its own codes.
    agOptions.ints[18] = 2;
    ASSERT_EQ(run(twin, face(10026, 10008, {0, 0, 2, 2, 2, 0, 0, 2})), 0);
    for (const auto& [c, n] : shape()) EXPECT_EQ(c, 10026);
    EXPECT_EQ(shape().size(), 2u);
}

TEST_F(FaceCheck, SoundFacesStayAndDegenerateOnesFollowTheDropSwitch)
{
    agOptions.ints[18] = 2;
    const Words closedTriangle = face(25, 8, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}, kUp);
    ASSERT_EQ(run(twin, closedTriangle), 0);
    EXPECT_EQ(stream(), closedTriangle);
    const Words square = groupOf(35, face(26, 8, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
    ASSERT_EQ(run(twin, square), 0);
    EXPECT_EQ(stream(), square);

    const Words lonely = groupOf(38, face(25, 8, {0, 0, 0, 1, 0, 0}, kUp));
    ASSERT_EQ(run(agpchkDrop, lonely), 0);
    EXPECT_EQ(length_, 0);
    EXPECT_EQ(run(agpchkEntry, lonely), 3);
}

TEST_F(FaceCheck, OptionZeroSkipsTheCheckButNotTheRepeats)
{
    agOptions.ints[18] = 0;
    const Words repeats = face(25, 8, {0, 0, 0, 0, 0, 0.0001, 1, 0, 0, 0, 1, 0}, kUp);
    ASSERT_EQ(run(twin, repeats), 0);
    EXPECT_EQ(stream(), repeats);
    ASSERT_EQ(run(agpchkEntry, repeats), 0);
    EXPECT_EQ(stream(), face(25, 8, {0, 0, 0, 1, 0, 0, 0, 1, 0}, kUp));
}

TEST_F(FaceCheck, FailureLeavesStreamAndLengthAsOnEntry)
{
    // Repeats ahead of a warped face: the repeats are dropped in the copy only.
    Words in = face(26, 8, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0});
    const Words warped = face(25, 8, kWarped, kUp);
    in.insert(in.end(), warped.begin(), warped.end());
    agOptions.ints[18] = 1;
    ASSERT_EQ(run(agpchkEntry, in), 4);
    EXPECT_EQ(length_, static_cast<int32_t>(in.size()));
    EXPECT_EQ(0, std::memcmp(buf_.data(), in.data(), sizeof(double) * in.size()));
    // Too little room for the triangles.
    agOptions.ints[18] = 2;
    ASSERT_EQ(run(twin, warped, static_cast<int32_t>(warped.size()) + 2), 1);
    EXPECT_EQ(stream(), warped);
    // Damaged records.
    EXPECT_EQ(run(twin, face(25, 77, kWarped, kUp)), 3);
    Words cut = warped;
    cut.pop_back();
    EXPECT_EQ(run(twin, groupOf(38, cut)), 3);
}

TEST_F(FaceCheck, WeldingJoinsPointsWithinTheTolerance)
{
    Words pts;
    for (int i = 0; i < 12; ++i) pts.insert(pts.end(), {std::cos(i * 0.5) * 100, std::sin(i * 0.5) * 100, 0});
    pts[9 * 3] = pts[2 * 3] + 0.0005;  // point 9 half a tolerance from point 2
    pts[9 * 3 + 1] = pts[2 * 3 + 1];
    pts[5 * 3] = pts[1 * 3] + 0.001;  // point 5 one tolerance off in x and y
    pts[5 * 3 + 1] = pts[1 * 3 + 1] + 0.001;
    for (int32_t kind : {8, 9}) {
        Words values;
        for (int i = 0; i < 12; ++i) {
            values.insert(values.end(), pts.begin() + 3 * i, pts.begin() + 3 * i + 3);
            if (kind == 9) values.insert(values.end(), {0, 0, double(i)});
        }
        const int32_t stride = kind == 9 ? 6 : 3;
        Words s = groupOf(35, face(26, kind, values));
        agFaceWeldVertices(s.data(), static_cast<int32_t>(s.size()));
        const double* v = s.data() + 3;
        EXPECT_EQ(Words(v + 9 * stride, v + 9 * stride + 3), Words(v + 2 * stride, v + 2 * stride + 3));
        EXPECT_NE(v[5 * stride], v[1 * stride]);
        if (kind == 9) {
            EXPECT_EQ(v[9 * stride + 5], 9.0);  // other values stay
        }
        // The small-face path welds the same way.
        Words small = face(26, 8, {0, 0, 0, 0.0005, 0, 0, 5, 0, 0});
        agFaceWeldVertices(small.data(), static_cast<int32_t>(small.size()));
        EXPECT_EQ(small[5], 0.0);
    }
}

// The 2D check of the plan projections: which loops of a crossing face stay.
TEST_F(FaceCheck, PlanCheckKeepsTheLoopsRunningAlongTheFace)
{
    // A clockwise-heavy bow tie: the large right lobe (clockwise, as the
    // whole face) stays, the small left lobe (counter-clockwise) goes.
    ASSERT_EQ(run(agpchk, face(10026, 10008, {0, 0, 4, 4, 4, 0, 0, 2})), 0);
    ASSERT_EQ(shape(), (Shape{{10026, 9}}));
    EXPECT_EQ(low(&buf_[1]), 10008);
    double area = 0;
    for (int i = 0; i < 3; ++i) {
        const double* a = &buf_[2 + 2 * i];
        const double* b = &buf_[2 + 2 * (i + 1)];
        EXPECT_GE(a[0], 4.0 / 3 - 1e-9);  // every corner in the right lobe
        area += a[0] * b[1] - b[0] * a[1];
    }
    EXPECT_NEAR(std::fabs(area) / 2, 16.0 / 3, 1e-9);
    // A counter-clockwise pentagram: its five tips and the pentagon inside.
    Words star;
    for (int i = 0; i < 5; ++i) star.insert(star.end(), {std::cos(i * 4 * M_PI / 5) * 10, std::sin(i * 4 * M_PI / 5) * 10});
    ASSERT_EQ(run(agpchk, face(10026, 10008, star)), 0);
    EXPECT_EQ(shape().size(), 6u);
    // Texture coordinates (u, v) = (x, y) / 4 carried onto the kept lobe.
    ASSERT_EQ(run(agpchk, face(10026, 10014, {0, 0, 0, 0, 4, 4, 1, 1, 4, 0, 1, 0, 0, 2, 0, 0.5})), 0);
    ASSERT_EQ(shape().size(), 1u);
    EXPECT_EQ(low(&buf_[1]), 10014);
    for (int32_t k = 2; k + 3 < length_; k += 4) {
        EXPECT_NEAR(buf_[k + 2], buf_[k] / 4, 1e-9);
        EXPECT_NEAR(buf_[k + 3], buf_[k + 1] / 4, 1e-9);
    }
    // A plain bow tie encloses no area overall: nothing of it stays.
    ASSERT_EQ(run(agpchk, groupOf(10035, face(10026, 10008, {0, 0, 2, 2, 2, 0, 0, 2}))), 0);
    EXPECT_EQ(shape(), (Shape{{10035, 0}}));
}

TEST_F(FaceCheck, PlanCheckPassesSoundFacesAndRefusesOthers)
{
    const Words square = face(10026, 10008, {0, 0, 1, 0, 1, 1, 0, 1, 0, 0});
    const Words other = face(10025, 10008, {0, 0, 1, 1, 1, 0, 0, 1}, kUp);
    Words in = groupOf(10035, square);
    in.insert(in.end(), other.begin(), other.end());
    agOptions.ints[18] = 0;  // the plan check runs whatever the option says
    ASSERT_EQ(run(agpchk, in), 0);
    EXPECT_EQ(stream(), in);
    ASSERT_EQ(run(agpchk, groupOf(10038, face(10026, 10008, {0, 0, 1, 1}))), 0);
    EXPECT_EQ(length_, 0);
    // A 3D record, a damaged kind, too little room: status, stream as on entry.
    const Words warped = face(25, 8, kWarped, kUp);
    EXPECT_EQ(run(agpchk, warped), 3);
    EXPECT_EQ(stream(), warped);
    EXPECT_EQ(run(agpchk, face(10026, 77, {0, 0, 1, 0, 1, 1, 0, 1})), 3);
    Words star;
    for (int i = 0; i < 5; ++i) star.insert(star.end(), {std::cos(i * 4 * M_PI / 5) * 10, std::sin(i * 4 * M_PI / 5) * 10});
    const Words pentagram = face(10026, 10008, star);
    ASSERT_EQ(run(agpchk, pentagram, static_cast<int32_t>(pentagram.size())), 1);  // six faces need more
    EXPECT_EQ(stream(), pentagram);
}

}  // namespace facechecktest
