// The snap search over records put into the snap buffer: the order of the
// kinds, the distance, the winner rules, the candidate list and the kinds of
// points each element gives.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <set>

#include "input/feedback.h"
#include "input_fixture.h"
#include "view/subview.h"
#include "view/table.h"
#include "view/inputsettings.h"

namespace inputsnap_test {

using inputtest::PointInput;

// Each test puts records into the snap buffer at small view offsets from the cursor and runs
// aqSnapSearch with the cursor at the model origin. The found point is turned back into view
// coordinates, so expectations read as offsets from c_. The buffer, the candidate list and
// SnapSettings are shared with the search itself and keep their contents from one search to the
// next within a test.
class SnapSearch : public PointInput {
protected:
    void SetUp() override
    {
        PointInput::SetUp();
        ASSERT_EQ(fake(1, 3, 1), 1);  // plan
        ASSERT_EQ(fake(2, 3, 2), 2);  // elevation
        // Entries 0 and 1 belong to windows 1 and 2. With both scales at 1.0 the offsets in the
        // tests can be compared directly with the aperture of 5.0.
        kv::view::table().viewScale[0] = kv::view::table().viewScale[1] = 1.0;
        bwPickAperture = 5.0;
        gridSnapOn = 0;
        // Taken last, because the conversion needs window 1 and its scale set up. It holds for
        // window 1 only; a test in another window must convert the origin again.
        c_ = view(1, origin_);
    }
    // A view point at offset (dx, dy, dz) from the cursor's.
    std::vector<double> at(double dx, double dy, double dz = 0) const { return {c_[0] + dx, c_[1] + dy, c_[2] + dz}; }
    std::vector<double> model(int32_t n, const std::vector<double>& v) const
    {
        std::vector<double> m(3);
        awViewToModel(n, v.data(), 1, a7CurrentCoordSystem(), m.data());
        return m;
    }
    // A circle (or arc) copy in model coordinates around a view centre.
    std::vector<double> circleCopy(const std::vector<double>& centreView, double r, bool arc = false)
    {
        // The second number of a snapWord header counts the words after it: 11 of the circle's 12,
        // 15 of the arc's 16. r serves both as a view offset and as the stored radius, so view and
        // model lengths must agree.
        const auto c = model(1, centreView);
        const auto s = model(1, {centreView[0] + r, centreView[1], centreView[2]});
        const auto e = model(1, {centreView[0], centreView[1] + r, centreView[2]});
        if (arc) return {snapWord(11, 15), s[0], s[1], s[2], e[0], e[1], e[2], c[0], c[1], c[2], r, 0, 0, 1, 0, 0};
        return {snapWord(10, 11), s[0], s[1], s[2], c[0], c[1], c[2], r, 0, 0, 1, 1.0};
    }
    struct Result {
        int32_t code, id;
        std::vector<double> point;
    };
    Result search(int32_t cycle = 0, int32_t window = 1)
    {
        double p[3];
        // Starting at -7 keeps an id or code that the search never wrote from passing as the 0 of
        // an empty result.
        int32_t id = -7, code = -7;
        aqSnapSearch(0, cycle, window, nullptr, origin_, p, &id, &code);
        return {code, id, view(window, p)};
    }
    // The codes of every candidate the search lists.
    std::set<int32_t> codesOfCandidates()
    {
        std::set<int32_t> codes;
        Result r = search(1);
        // The count is read after the first stepping search, which builds the list. Each pass then
        // stores the code in hand before stepping on, so n candidates take n + 1 searches and the
        // last result is dropped.
        const int32_t n = aqSnapCandidateCount();
        for (int32_t i = 0; i < n; ++i) {
            codes.insert(r.code);
            r = search(1);
        }
        return codes;
    }
    const double origin_[3] = {0, 0, 0};
    std::vector<double> c_;
};

// Compares x and y only; the depth of the snapped point is not checked.
MATCHER_P2(Near2, x, y, "") { return std::abs(arg[0] - x) < 1e-6 && std::abs(arg[1] - y) < 1e-6; }

TEST_F(SnapSearch, TheCentreKindComesFirstAndDistancesAreManhattan)
{
    // The end point lies at distance 2 and the circle's centre at 3, so the centre wins by kind
    // and not by nearness. The other end, at 10, is outside the aperture.
    record(11, 5, segment(at(-10, 0), at(2, 0)));
    // The outline starts at the cursor itself. The second search still expects element 11, so the
    // outline of a kind 10 record must not count as an end point.
    record(12, 10, {snapWord(8, 6), c_[0], c_[1], c_[2], c_[0] + 1, c_[1], c_[2]}, {}, circleCopy(at(0, 3), 1));
    Result r = search();
    EXPECT_EQ(r.code, 7);
    EXPECT_EQ(r.id, 12);
    EXPECT_THAT(r.point, Near2(c_[0], c_[1] + 3));
    // Setting 5 governs the centre kind; with it off, code 7 drops out and the end point is the
    // best left.
    SnapSettings[5] = 0;
    r = search();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.id, 11);
    EXPECT_THAT(r.point, Near2(c_[0] + 2, c_[1]));

    // (3, 0) is nearer than (2, 2) by |dx| + |dy| though not by length.
    aqSnapBuffer()->length = 0;
    record(21, 5, segment(at(3, 0), at(30, 0)));
    // The Manhattan distances are 3 and 4, whereas the lengths are 3 and about 2.83, so the two
    // measures pick different winners.
    record(22, 5, segment(at(2, 2), at(2, 30)));
    r = search();
    EXPECT_EQ(r.id, 21);
    EXPECT_THAT(r.point, Near2(c_[0] + 3, c_[1]));
}

TEST_F(SnapSearch, NothingUnderTheCursorGivesTheCursorBack)
{
    Result r = search();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.id, 0);
    EXPECT_THAT(r.point, Near2(c_[0], c_[1]));
    // The nearer end is 40 away by |dx| + |dy|, so a filled buffer must give the same answer as an
    // empty one.
    record(31, 5, segment(at(20, 20), at(40, 20)));
    r = search();
    EXPECT_EQ(r.code, 0);
    EXPECT_THAT(r.point, Near2(c_[0], c_[1]));
}

TEST_F(SnapSearch, TabStepsThroughTheCandidatesWithTheBestFirst)
{
    for (int i = 1; i < 6; ++i) SnapSettings[i] = 0;  // end points only
    record(41, 5, segment(at(1, 0), at(40, 0)));   // the best
    record(42, 5, segment(at(0, 3), at(0, 40)));
    record(43, 5, segment(at(-2, -2), at(-40, -40)));
    std::vector<int32_t> ids;
    // The distances are 1, 3 and 4, so the order is 41, 42, 43. The first forward step already
    // passes the best and gives 42; the third wraps round to 41.
    for (int i = 0; i < 4; ++i) ids.push_back(search(1).id);
    EXPECT_EQ(aqSnapCandidateCount(), 3);
    EXPECT_EQ(ids, (std::vector<int32_t>{42, 43, 41, 42}));
    aqSnapCandidatesClear();
    EXPECT_EQ(search(2).id, 43);  // back from the first: the last
}

TEST_F(SnapSearch, APriorityAboveZeroWinsWhereverItLies)
{
    record(51, 5, segment(at(1, 0), at(40, 0)));
    // The last argument is the priority. This end is 120 away, far beyond the aperture, yet must
    // beat the one at distance 1.
    record(52, 5, segment(at(60, 60), at(90, 60)), {}, {}, 1.0f);
    const Result r = search();
    EXPECT_EQ(r.id, 52);
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.point, Near2(c_[0] + 60, c_[1] + 60));
}

TEST_F(SnapSearch, CirclesAndArcsGiveTheirOwnKinds)
{
    std::vector<double> ring{snapWord(8, 15)};
    // The first point is repeated to close the ring, giving five points or 15 words. None of them
    // may show up as an end point, code 1.
    for (auto p : {at(1, 0), at(3, 2), at(5, 0), at(3, -2), at(1, 0)}) ring.insert(ring.end(), p.begin(), p.end());
    record(61, 10, ring, {}, circleCopy(at(3, 0), 2));
    EXPECT_EQ(codesOfCandidates(), (std::set<int32_t>{2, 7}));

    // Without this the next stepping search would go on through the circle's candidates.
    aqSnapCandidatesClear();
    aqSnapBuffer()->length = 0;
    std::vector<double> arc{snapWord(6, 9)};
    for (auto p : {at(2, 0), at(1.4, 1.4), at(0, 2)}) arc.insert(arc.end(), p.begin(), p.end());
    record(62, 11, arc, {}, circleCopy(at(0, 0), 2, true));
    const auto codes = codesOfCandidates();
    EXPECT_TRUE(codes.count(1));
    EXPECT_TRUE(codes.count(3));
}

TEST_F(SnapSearch, ACopyLongerThan100WordsGivesNoCentre)
{
    std::vector<double> copy = circleCopy(at(0, 1), 1);
    // Pads the 12 words to 101, one over the limit. The centre at distance 1 would otherwise win
    // with code 7, and the record's only displayed point is 50 away, so nothing else can be found.
    copy.resize(101, 0.0);
    record(71, 10, {snapWord(2, 3), c_[0] + 50, c_[1], c_[2]}, {}, copy);
    EXPECT_EQ(search().code, 0);
}

TEST_F(SnapSearch, CrossingsOnlyInTheProjectionCountInPlanViewsAlone)
{
    for (int32_t n : {1, 2}) {
        aqSnapBuffer()->length = 0;
        aqSnapCandidatesClear();
        const auto cv = view(n, origin_);
        auto v = [&](double dx, double dy, double dz) { return std::vector<double>{cv[0] + dx, cv[1] + dy, cv[2] + dz}; };
        record(81, 5, segment(v(-10, -1, 0), v(10, 1, 0)));
        // Both segments pass through the cursor in the picture but lie 50 apart in depth, so they
        // meet only in the projection.
        record(82, 5, segment(v(-1, -10, -50), v(1, 10, -50)));
        for (int i : {0, 1, 2, 4, 5}) SnapSettings[i] = 0;  // crossings only
        SnapSettings[3] = 1;
        const Result r = search(0, n);
        EXPECT_EQ(r.code, n == 1 ? 4 : 0) << "window " << n;
    }
}

TEST_F(SnapSearch, AFaceSeenFromBehindIsCode8)
{
    for (double nz : {1.0, -1.0}) {
        aqSnapBuffer()->length = 0;
        for (int i = 0; i < 4; ++i) SnapSettings[i] = 0;
        SnapSettings[5] = 0;
        std::vector<double> face{snapWord(25, 16), snapWord(8, 12)};
        for (auto p : {at(-5, -5), at(5, -5), at(5, 5), at(-5, 5)}) face.insert(face.end(), p.begin(), p.end());
        // The last three words give the side the face shows: nz 1 expects code 5, nz -1 code 8.
        // The header's 16 counts the outline's header, its 12 coordinates and these three.
        face.insert(face.end(), {0, 0, nz});
        std::vector<double> r(16, 0.0);
        r[0] = snapWord(kSnapRecordCode, 15);
        r[1] = snapWord(91, 25);
        SnapStream& b = *aqSnapBuffer();
        std::memcpy(b.words, r.data(), 16 * sizeof(double));
        // The face follows its 16-word record head directly, and the length must cover both: 16 +
        // 17 = 33 words.
        std::memcpy(b.words + 16, face.data(), face.size() * sizeof(double));
        b.length = 16 + static_cast<int32_t>(face.size());
        EXPECT_EQ(search().code, nz > 0 ? 5 : 8);
    }
}

// A face around the cursor under a plane or line constraint: its point lies
// on the constraint, within the aperture of the cursor.
TEST_F(SnapSearch, AFaceIsSnappedOnThePlaneOrLineOfTheConstraint)
{
    for (int i = 0; i < 4; ++i) SnapSettings[i] = 0;
    SnapSettings[5] = 0;
    std::vector<double> face{snapWord(26, 13), snapWord(8, 12)};
    for (auto p : {at(-5, -5), at(5, -5), at(5, 5), at(-5, 5)}) face.insert(face.end(), p.begin(), p.end());
    std::vector<double> r(16, 0.0);
    r[0] = snapWord(kSnapRecordCode, 15);
    r[1] = snapWord(91, 26);
    SnapStream& b = *aqSnapBuffer();
    std::memcpy(b.words, r.data(), 16 * sizeof(double));
    std::memcpy(b.words + 16, face.data(), face.size() * sizeof(double));
    b.length = 16 + static_cast<int32_t>(face.size());
    // Model directions of the view's axes.
    auto axis = [&](double dx, double dy, double dz) {
        // Subtracting two converted points cancels the view's offset and leaves a pure direction.
        // The offset must not be zero, since the result is divided by its length.
        const auto a = model(1, at(0, 0)), e = model(1, at(dx, dy, dz));
        std::vector<double> d{e[0] - a[0], e[1] - a[1], e[2] - a[2]};
        const double n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (double& v : d) v /= n;
        return d;
    };
    struct Case {
        const char* what;
        int32_t constraint;
        std::vector<double> through, direction;  // view point, model direction
        int32_t code;
        double x, y;  // the snapped point's view offset from the cursor
    };
    // The plane through (4.9, 4.9) crosses the face, but its nearest point is 9.8 away by |dx| +
    // |dy|. The plane x = 3 gives (3, 0), and the line y = 2 gives (0, 2).
    const Case cases[] = {
        {"plane across the face near the cursor", 1, at(3, 0), axis(1, 0, 0), 5, 3, 0},
        {"plane beyond the aperture", 1, at(4.9, 4.9), axis(1, 1, 0), 0, 0, 0},
        {"plane off the face", 1, at(8, 0), axis(1, 0, 0), 0, 0, 0},
        {"line through the face", 2, at(1, 0), axis(0, 0, 1), 5, 1, 0},
        {"line in the face's plane", 2, at(0, 2), axis(1, 0, 0), 5, 0, 2},
        {"line in the plane beyond the aperture", 2, at(0, 7), axis(1, 0, 0), 0, 0, 0},
    };
    for (const Case& c : cases) {
        aqSnapCandidatesClear();
        const auto m = model(1, c.through);
        // The constraint is passed as a model point followed by a direction: the normal for a
        // plane (1), the run for a line (2).
        const double geometry[6] = {m[0], m[1], m[2], c.direction[0], c.direction[1], c.direction[2]};
        double p[3];
        int32_t id = 0, code = -1;
        aqSnapSearch(c.constraint, 0, 1, geometry, origin_, p, &id, &code);
        EXPECT_EQ(code, c.code) << c.what;
        if (c.code == 0) continue;
        EXPECT_EQ(id, 91) << c.what;
        const auto v = view(1, p);
        EXPECT_NEAR(v[0] - c_[0], c.x, 1e-6) << c.what;
        EXPECT_NEAR(v[1] - c_[1], c.y, 1e-6) << c.what;
    }
}

}  // namespace inputsnap_test
