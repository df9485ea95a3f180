// Crossing marks on point lists: common points inserted and given shared ids.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "../support/workmem.h"
#include "hlwa6/marks.h"

namespace t_segment2_marks_test {

namespace {

// A growing list with room to spare.
struct List {
    // Coordinates lie flat as x, y pairs, so row k is p[2k] and p[2k+1] and shares its index with
    // ids[k]. An arc takes four rows: start, end, centre, and a last pair that begins with the
    // radius, which carries a minus sign in one test.
    std::vector<double> p;
    std::vector<int32_t> ids;
    int32_t count;
    // The calls store the row of the first mark here, or -1 when a point misses the list, so -9
    // shows that nothing was stored.
    int32_t first = -9;
    List(std::initializer_list<double> pts, int32_t room = 16)
        : p(pts), ids(room, 0), count(static_cast<int32_t>(pts.size() / 2))
    {
        // The room must be at least the number of rows given, because resize would otherwise cut
        // the list. The -99 filler makes a read past the used rows stand out against the expected
        // coordinates.
        p.resize(2 * room, -99);
    }
    int32_t cap() const { return static_cast<int32_t>(ids.size()); }
};

// The length of ids sets the expected row count, while pts may be shorter: the arc checks pass
// nine values for five rows, which leaves the second number of the last pair uncompared.
void expectList(const List& l, std::vector<double> pts, std::vector<int32_t> ids)
{
    // A failed ASSERT in a void helper leaves only the helper, so the calling test carries on with
    // its next checks. It stops the loops below from comparing rows of a list that has the wrong
    // length.
    ASSERT_EQ(l.count, static_cast<int32_t>(ids.size()));
    for (size_t i = 0; i < pts.size(); ++i) EXPECT_NEAR(l.p[i], pts[i], 1e-9) << "coordinate " << i;
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(l.ids[i], ids[i]) << "id " << i;
}

class Marks : public a6test::WorkMemory {};

TEST_F(Marks, TwoLines)
{
    {
        SCOPED_TRACE("crossing at an inner point");
        // The two diagonals meet at (1,1), inside both, so each list grows from two rows to three.
        // Both new rows get the same id, and the old ends keep 0, which stands for an unset id.
        List a({0, 0, 2, 2}), b({0, 2, 2, 0});
        int32_t counter = 0;
        ASSERT_EQ(m_a6dil2(a.p.data(), a.ids.data(), a.cap(), &a.count, &a.first, b.p.data(),
                           b.ids.data(), b.cap(), &b.count, &b.first, &counter), 0);
        expectList(a, {0, 0, 1, 1, 2, 2}, {0, 1, 0});
        expectList(b, {0, 2, 1, 1, 2, 0}, {0, 1, 0});
        EXPECT_EQ(counter, 1);
        EXPECT_EQ(a.first, 1);
        EXPECT_EQ(b.first, 1);
    }
    {
        SCOPED_TRACE("a line ending on the other's inside");
        List a({0, 0, 2, 0}), b({1, 0, 1, 1});
        b.ids[0] = 0;
        // The counter holds the last id handed out, so starting at 4 makes the next new id 5. Only
        // a grows here: the contact (1,0) is already b's start, so that row is marked in place and
        // b.first is 0.
        int32_t counter = 4;
        ASSERT_EQ(m_a6dil2(a.p.data(), a.ids.data(), a.cap(), &a.count, &a.first, b.p.data(),
                           b.ids.data(), b.cap(), &b.count, &b.first, &counter), 0);
        expectList(a, {0, 0, 1, 0, 2, 0}, {0, 5, 0});
        expectList(b, {1, 0, 1, 1}, {5, 0});
        EXPECT_EQ(a.first, 1);
        EXPECT_EQ(b.first, 0);
    }
    {
        SCOPED_TRACE("collinear overlap");
        // The overlap runs from (1,0) to (2,0), and each of its ends is an end of one line and an
        // inner point of the other. Each list therefore gains one row, and two ids are used.
        List a({0, 0, 2, 0}), b({1, 0, 3, 0});
        int32_t counter = 0;
        ASSERT_EQ(m_a6dil2(a.p.data(), a.ids.data(), a.cap(), &a.count, &a.first, b.p.data(),
                           b.ids.data(), b.cap(), &b.count, &b.first, &counter), 0);
        ASSERT_EQ(a.count, 3);
        ASSERT_EQ(b.count, 3);
        EXPECT_EQ(a.p[2], 1);  // (1,0) now inside a, (2,0) inside b
        EXPECT_EQ(b.p[2], 2);
        // These checks fix which rows are paired and that the two ids differ, but not which
        // contact is numbered first.
        EXPECT_EQ(a.ids[1], b.ids[0]);
        EXPECT_EQ(a.ids[2], b.ids[1]);
        EXPECT_NE(a.ids[1], a.ids[2]);
        EXPECT_EQ(counter, 2);
    }
    {
        SCOPED_TRACE("list 1 full");
        // Room 2 with two rows used leaves no place for the crossing at (1,1). The call must
        // report this with status 1, and a's count and the counter must stay as they were.
        List a({0, 0, 2, 2}, 2), b({0, 2, 2, 0});
        int32_t counter = 0;
        // azerr lives outside the test, so it is cleared first; the value read afterwards then
        // comes from this call and must equal the returned status.
        azerr = 0;
        EXPECT_EQ(m_a6dil2(a.p.data(), a.ids.data(), a.cap(), &a.count, &a.first, b.p.data(),
                           b.ids.data(), b.cap(), &b.count, &b.first, &counter), 1);
        EXPECT_EQ(azerr, 1);
        EXPECT_EQ(a.count, 2);
        EXPECT_EQ(counter, 0);
    }
}

TEST_F(Marks, PointsOnLinesPolylinesAndArcs)
{
    // pointId and listId0 are the ids before the call, for the point and for the line's first row.
    // The remaining numbers are results: first is the row the point was matched to, or -1, and
    // counter moves only when a new id had to be made.
    struct Case { const char* name; double x, y; int32_t pointId; int32_t listId0; int32_t first; int32_t count; int32_t pointIdAfter; int32_t counter; };
    // Only the inner point adds a row; a point on an end reuses that end's row. An id that is
    // already set wins over an unset one, two unset ids take the next counter value, and two
    // different set ids leave the point's id alone.
    const Case lineCases[] = {
        {"inside: inserted, takes the point's id", 1, 0, 7, 0, 1, 3, 7, 0},
        {"at the start: the point takes the list's id", 0, 0, 0, 5, 0, 2, 5, 0},
        {"both unset: a new id", 2, 0, 0, 0, 1, 2, 1, 1},
        {"beyond the end: nothing", 3, 0, 0, 0, -1, 2, 0, 0},
        {"both set and different: unchanged", 0, 0, 3, 5, 0, 2, 3, 0},
    };
    for (const auto& c : lineCases) {
        SCOPED_TRACE(c.name);
        List l({0, 0, 2, 0});
        l.ids[0] = c.listId0;
        const double pt[2] = {c.x, c.y};
        int32_t id = c.pointId, counter = 0;
        ASSERT_EQ(m_a6dip2(l.p.data(), l.ids.data(), l.cap(), &l.count, &l.first, pt, &id, &counter), 0);
        EXPECT_EQ(l.first, c.first);
        EXPECT_EQ(l.count, c.count);
        EXPECT_EQ(id, c.pointIdAfter);
        EXPECT_EQ(counter, c.counter);
    }
    // A line whose ends coincide gives status 1, even though the point lies right on it. The
    // capacity of 4 leaves two free rows, so the status does not come from a full list.
    List zero({1, 1, 1, 1});
    const double pt[2] = {1, 1};
    int32_t id = 0, counter = 0;
    EXPECT_EQ(m_a6dip2(zero.p.data(), zero.ids.data(), 4, &zero.count, &zero.first, pt, &id, &counter), 1);

    {
        SCOPED_TRACE("point on a polyline vertex and inside a segment");
        // The two calls share the list and the counter. The vertex (1,0) already has a row and
        // only gains id 1; then (1,0.5) goes in as row 2 with id 2 and pushes (1,1) down to row 3.
        List l({0, 0, 1, 0, 1, 1});
        const double v[2] = {1, 0}, inside[2] = {1, 0.5};
        int32_t vid = 0, iid = 0;
        counter = 0;
        ASSERT_EQ(m_a6dps2(l.p.data(), l.ids.data(), l.cap(), &l.count, &l.first, v, &vid, &counter), 0);
        EXPECT_EQ(l.first, 1);
        EXPECT_EQ(vid, 1);
        ASSERT_EQ(m_a6dps2(l.p.data(), l.ids.data(), l.cap(), &l.count, &l.first, inside, &iid, &counter), 0);
        expectList(l, {0, 0, 1, 0, 1, 0.5, 1, 1}, {0, 1, 2, 0});
        EXPECT_EQ(iid, 2);
        EXPECT_EQ(l.first, 2);
    }
    {
        SCOPED_TRACE("points on an arc");
        const double r = std::sqrt(0.5);
        // Quarter circle from (1,0) to (0,1) about the origin.
        List a({1, 0, 0, 1, 0, 0, 1, 0});
        const double mid[2] = {r, r}, off[2] = {2, 0}, start[2] = {1, 0};
        int32_t mid_id = 0, off_id = 0, start_id = 9;
        counter = 0;
        ASSERT_EQ(m_a6diap(a.p.data(), a.ids.data(), a.cap(), &a.count, &a.first, mid, &mid_id, &counter), 0);
        // The new row goes between the arc's start and end, so the centre and radius rows move
        // down by one. Those two rows are data, not points of the outline, and keep id 0.
        expectList(a, {1, 0, r, r, 0, 1, 0, 0, 1}, {0, 1, 0, 0, 0});
        EXPECT_EQ(a.first, 1);
        ASSERT_EQ(m_a6diap(a.p.data(), a.ids.data(), a.cap(), &a.count, &a.first, off, &off_id, &counter), 0);
        EXPECT_EQ(a.first, -1);
        // The start row is still unset, so it takes the point's id 9. Compared with the line table
        // this is the opposite direction, where the point took the id of the list.
        ASSERT_EQ(m_a6diap(a.p.data(), a.ids.data(), a.cap(), &a.count, &a.first, start, &start_id, &counter), 0);
        EXPECT_EQ(a.first, 0);
        EXPECT_EQ(a.ids[0], 9);
        // The centre and radius rows count against the capacity, so an arc of four rows with
        // capacity 4 is already full, and the insertion fails with status 3.
        List full({1, 0, 0, 1, 0, 0, 1, 0}, 4);
        EXPECT_EQ(m_a6diap(full.p.data(), full.ids.data(), 4, &full.count, &full.first, mid, &mid_id, &counter), 3);
    }
}

TEST_F(Marks, LinesAndPolylines)
{
    // A line through both legs of a bracket.
    List line({0, 1, 4, 1}), bracket({1, 0, 1, 2, 3, 2, 3, 0});
    int32_t counter = 0;
    ASSERT_EQ(m_a6dls2(line.p.data(), line.ids.data(), line.cap(), &line.count, &line.first,
                       bracket.p.data(), bracket.ids.data(), bracket.cap(), &bracket.count,
                       &bracket.first, &counter), 0);
    expectList(line, {0, 1, 1, 1, 3, 1, 4, 1}, {0, 1, 2, 0});
    expectList(bracket, {1, 0, 1, 1, 1, 2, 3, 2, 3, 1, 3, 0}, {0, 1, 0, 0, 2, 0});
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(line.first, 1);
    EXPECT_EQ(bracket.first, 1);

    // This is the same picture with an extra vertex at (2,1), so the crossings lie in different
    // segments of p1. That vertex touches nothing and keeps id 0 between the two marked rows.
    List p1({0, 1, 2, 1, 4, 1}), p2({1, 0, 1, 2, 3, 2, 3, 0});
    counter = 0;
    ASSERT_EQ(m_a6dss2(p1.p.data(), p1.ids.data(), p1.cap(), &p1.count, &p1.first, p2.p.data(),
                       p2.ids.data(), p2.cap(), &p2.count, &p2.first, &counter), 0);
    expectList(p1, {0, 1, 1, 1, 2, 1, 3, 1, 4, 1}, {0, 1, 0, 2, 0});
    expectList(p2, {1, 0, 1, 1, 1, 2, 3, 2, 3, 1, 3, 0}, {0, 1, 0, 0, 2, 0});

    // Room 5 gives the four-row bracket one free row, while two crossings need two. The second
    // insertion fails with status 4, so a caller must expect lists that are already partly changed
    // after an error.
    List q1({0, 1, 2, 1, 4, 1}), q2({1, 0, 1, 2, 3, 2, 3, 0}, 5);
    counter = 0;
    azerr = 0;
    EXPECT_EQ(m_a6dss2(q1.p.data(), q1.ids.data(), q1.cap(), &q1.count, &q1.first, q2.p.data(),
                       q2.ids.data(), q2.cap(), &q2.count, &q2.first, &counter), 4);
    EXPECT_EQ(azerr, 4);
    EXPECT_EQ(q2.count, 5);  // the first crossing stays
}

TEST_F(Marks, SelfCrossingAndClosure)
{
    // A figure of eight, closed by a copy of its first point.
    List eight({0, 0, 2, 2, 2, 0, 0, 2, 0, 0});
    int32_t counter = 0;
    ASSERT_EQ(m_a6dslf(eight.p.data(), eight.ids.data(), eight.cap(), &eight.count, &counter), 0);
    expectList(eight, {0, 0, 1, 1, 2, 2, 2, 0, 1, 1, 0, 2, 0, 0}, {2, 1, 0, 0, 1, 0, 2});
    EXPECT_EQ(counter, 2);

    // A single segment has nothing to cross, so the call succeeds and adds no row.
    List small({0, 0, 1, 0});
    EXPECT_EQ(m_a6dslf(small.p.data(), small.ids.data(), small.cap(), &small.count, &counter), 0);
    EXPECT_EQ(small.count, 2);

    // The ends are 0.0005 apart. m_a6darc leaves them unmarked, while m_a6dend takes them as one
    // point and gives both the next id, so the two calls cannot stand in for each other.
    const double nearly[] = {0, 0, 1, 0, 0.0005, 0};
    int32_t ids[3] = {0, 0, 0};
    counter = 0;
    m_a6darc(nearly, ids, 3, &counter);
    EXPECT_EQ(ids[0], 0);
    m_a6dend(nearly, ids, 3, &counter);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[2], 1);
    const double exact[] = {0, 0, 1, 0, 0, 0};
    // With equal ends the id may already sit on the last row; m_a6darc then carries that 4 over to
    // the first.
    int32_t exactIds[3] = {0, 0, 4};
    m_a6darc(exact, exactIds, 3, &counter);
    EXPECT_EQ(exactIds[0], 4);
}

TEST_F(Marks, ClosedOutlinesDividedAtTheirContacts)
{
    // The squares are given open, with four rows each, and come back closed: four corners, two
    // contacts at (2,1) and (1,2), and a repeat of the first corner make seven rows, within the
    // capacity of 8.
    List a({0, 0, 2, 0, 2, 2, 0, 2}, 8), b({1, 1, 3, 1, 3, 3, 1, 3}, 8);
    for (auto& id : a.ids) id = 42;  // cleared first
    int32_t counter = 0;
    ASSERT_EQ(m_a6dill(a.p.data(), a.ids.data(), a.cap(), &a.count, b.p.data(), b.ids.data(),
                       b.cap(), &b.count, &counter), 0);
    expectList(a, {0, 0, 2, 0, 2, 1, 2, 2, 1, 2, 0, 2, 0, 0}, {0, 0, 1, 0, 2, 0, 0});
    expectList(b, {1, 1, 2, 1, 3, 1, 3, 3, 1, 3, 1, 2, 1, 1}, {0, 1, 0, 0, 0, 2, 0});
    // Capacity 4 holds the corners but neither the contacts nor the closing row, hence status 1
    // for the first list.
    List tight({0, 0, 2, 0, 2, 2, 0, 2}, 4), other({1, 1, 3, 1, 3, 3, 1, 3}, 8);
    EXPECT_EQ(m_a6dill(tight.p.data(), tight.ids.data(), 4, &tight.count, other.p.data(),
                       other.ids.data(), 8, &other.count, &counter), 1);

    const double l1[] = {0, 0, 2, 2}, l2[] = {0, 2, 2, 0};
    // This call takes no ids and writes to separate outputs, so the inputs can be const. Three
    // rows is the exact need for a line cut once: two ends and the crossing.
    double o1[6], o2[6];
    int32_t c1 = 0, c2 = 0;
    ASSERT_EQ(m_a6dl(l1, 2, l2, 2, o1, 3, &c1, o2, 3, &c2), 0);
    EXPECT_EQ(c1, 3);
    EXPECT_EQ(c2, 3);
    EXPECT_NEAR(o1[2], 1, 1e-12);
    EXPECT_NEAR(o2[3], 1, 1e-12);
    EXPECT_EQ(m_a6dl(l1, 2, l2, 2, o1, 1, &c1, o2, 3, &c2), 1);
}

TEST_F(Marks, ArcsWithArcsLinesAndPolylines)
{
    const double h = std::sqrt(0.75);
    {
        SCOPED_TRACE("two arcs crossing inside both");
        // The circles about (0,0) and (0,1) meet where y = 0.5, so x is plus or minus sqrt(1 -
        // 0.25), which is h.
        List a1({1, 0, -1, 0, 0, 0, 1, 0});        // upper half of the unit circle
        List a2({-1, 1, 1, 1, 0, 1, 1, 0});        // lower half of the circle about (0,1)
        int32_t counter = 0;
        ASSERT_EQ(m_a6diaa(a1.p.data(), a1.ids.data(), a1.cap(), &a1.count, &a1.first, a2.p.data(),
                           a2.ids.data(), a2.cap(), &a2.count, &a2.first, &counter), 0);
        ASSERT_EQ(a1.count, 6);
        ASSERT_EQ(a2.count, 6);
        EXPECT_NEAR(a1.p[2], h, 1e-9);
        EXPECT_NEAR(a1.p[4], -h, 1e-9);
        EXPECT_NEAR(a2.p[2], -h, 1e-9);
        EXPECT_NEAR(a2.p[4], h, 1e-9);
        // The upper arc runs from right to left and the lower one from left to right, so they meet
        // the crossings in opposite order. Row 1 of one list therefore pairs with row 2 of the
        // other.
        EXPECT_EQ(a1.ids[1], a2.ids[2]);
        EXPECT_EQ(a1.ids[2], a2.ids[1]);
        EXPECT_NE(a1.ids[1], a1.ids[2]);
        EXPECT_EQ(counter, 2);
        EXPECT_EQ(a1.first, 1);
        EXPECT_EQ(a2.first, 1);
    }
    {
        SCOPED_TRACE("arcs meeting at their ends");
        List a1({1, 0, 0, 1, 0, 0, 1, 0});
        // Both arcs run from (1,0) to (0,1) about different centres. The contacts are existing end
        // rows, so both counts stay at 4 and only ids are added.
        List a2({1, 0, 0, 1, 1, 1, -1, 0});
        int32_t counter = 0;
        ASSERT_EQ(m_a6diaa(a1.p.data(), a1.ids.data(), a1.cap(), &a1.count, &a1.first, a2.p.data(),
                           a2.ids.data(), a2.cap(), &a2.count, &a2.first, &counter), 0);
        EXPECT_EQ(a1.count, 4);
        EXPECT_EQ(a2.count, 4);
        EXPECT_NE(a1.ids[0], 0);
        EXPECT_EQ(a1.ids[0], a2.ids[0]);
        EXPECT_NE(a1.ids[1], 0);
        EXPECT_EQ(a1.ids[1], a2.ids[1]);
        EXPECT_EQ(counter, 2);
    }
    {
        SCOPED_TRACE("arc and line");
        const double r = std::sqrt(0.5);
        // The line starts at the arc's centre. That start must stay unmarked, as the centre row is
        // no point of the arc; only the crossing at (r,r) is shared.
        List arc({1, 0, 0, 1, 0, 0, 1, 0}), line({0, 0, 1, 1});
        int32_t counter = 0;
        ASSERT_EQ(m_a6dial(arc.p.data(), arc.ids.data(), arc.cap(), &arc.count, &arc.first,
                           line.p.data(), line.ids.data(), line.cap(), &line.count, &line.first,
                           &counter), 0);
        expectList(arc, {1, 0, r, r, 0, 1, 0, 0, 1}, {0, 1, 0, 0, 0});
        expectList(line, {0, 0, r, r, 1, 1}, {0, 1, 0});
    }
    {
        SCOPED_TRACE("arc and polyline");
        // Only the level first segment y = 0.5 meets the half circle, at x = -h and then x = h.
        // The arc reaches h first, so the ids pair crosswise again.
        List arc({1, 0, -1, 0, 0, 0, 1, 0}), poly({-2, 0.5, 2, 0.5, 2, 3});
        int32_t counter = 0;
        ASSERT_EQ(m_a6dias(arc.p.data(), arc.ids.data(), arc.cap(), &arc.count, &arc.first,
                           poly.p.data(), poly.ids.data(), poly.cap(), &poly.count, &poly.first,
                           &counter), 0);
        ASSERT_EQ(arc.count, 6);
        ASSERT_EQ(poly.count, 5);
        EXPECT_NEAR(poly.p[2], -h, 1e-9);
        EXPECT_NEAR(poly.p[4], h, 1e-9);
        EXPECT_EQ(arc.ids[1], poly.ids[2]);
        EXPECT_EQ(arc.ids[2], poly.ids[1]);
        EXPECT_EQ(counter, 2);
    }
}

TEST_F(Marks, GroupedIndexOfIds)
{
    // Id 1 occurs in rows 1 and 3 of the first list and row 2 of the second; id 2 occurs in row 2
    // of the first and row 0 of the second. Rows with id 0 belong to no group.
    const int32_t ids1[] = {0, 1, 2, 1}, ids2[] = {2, 0, 1};
    int32_t pos1[4], pos2[3], groups[16], used = 0;
    ASSERT_EQ(m_a6dii(ids1, 4, ids2, 3, 2, pos1, pos2, groups, 16, &used), 0);
    EXPECT_EQ(used, 9);
    // A group is a member count, a zero word, then the members as row numbers counted from 1, with
    // a minus sign for the second list. Id 1 gives 3, 0, -3, 2, 4 and id 2 gives 2, 0, -1, 3.
    const int32_t expect[9] = {3, 0, -3, 2, 4, 2, 0, -1, 3};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(groups[i], expect[i]) << i;
    // Each row gets the place of its group counted from 1, leaving 0 free to mean no group. The
    // group of id 2 starts at word 5, so its rows hold 6.
    const int32_t e1[4] = {0, 1, 6, 1}, e2[3] = {6, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pos1[i], e1[i]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pos2[i], e2[i]);

    const int32_t none[3] = {0, 0, 0};
    // The highest id is passed as 3 though none occurs, so three empty groups of two words each
    // are still written.
    ASSERT_EQ(m_a6dii(none, 3, none, 2, 3, pos1, pos2, groups, 16, &used), 0);
    EXPECT_EQ(used, 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(groups[i], 0);
    // The groups need nine words, so eight are one too few.
    EXPECT_EQ(m_a6dii(ids1, 4, ids2, 3, 2, pos1, pos2, groups, 8, &used), 1);
}

}  // namespace

namespace {

class LineSets : public a6test::WorkMemory {};

TEST_F(LineSets, EveryPairCutAndMarked)
{
    // A bar, two posts crossing it, a rail crossing the posts, and a stub
    // touching the bar's end.
    const double points[] = {0, 0, 4, 0, 1, -1, 1, 1, 3, -1, 3, 1, 0, 0.5, 4, 0.5, 4, 0, 5, 1};
    int32_t ids[10] = {};
    const int32_t counts[5] = {2, 2, 2, 2, 2};
    double out[64];
    int32_t outIds[32], outCounts[5], total = -1, counter = 0;
    ASSERT_EQ(m_a6diln(points, ids, counts, 5, out, outIds, 32, outCounts, &total, &counter), 0);
    EXPECT_EQ(total, 18);
    // Four crossings and the end shared by bar and stub make five ids. They follow the order of
    // the pairs: the bar against the posts and stub takes 1 to 3, then the posts against the rail
    // take 4 and 5.
    EXPECT_EQ(counter, 5);
    const int32_t wantCounts[5] = {4, 4, 4, 4, 2};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(outCounts[k], wantCounts[k]) << k;
    const double wantPoints[36] = {0, 0, 1, 0, 3, 0, 4, 0,  1, -1, 1, 0, 1, 0.5, 1, 1,
                                   3, -1, 3, 0, 3, 0.5, 3, 1, 0, 0.5, 1, 0.5, 3, 0.5, 4, 0.5,
                                   4, 0, 5, 1};
    for (int i = 0; i < 36; ++i) EXPECT_NEAR(out[i], wantPoints[i], 1e-12) << i;
    const int32_t wantIds[18] = {0, 1, 2, 3, 0, 1, 4, 0, 0, 2, 5, 0, 0, 4, 5, 0, 3, 0};
    for (int i = 0; i < 18; ++i) EXPECT_EQ(outIds[i], wantIds[i]) << i;
    EXPECT_EQ(ids[8], 3);  // the stub did not grow: its mark went back to the input

    // The first call wrote into its input ids, so the failing run starts from a fresh array. Five
    // rows of output cannot hold the 18 needed.
    int32_t again[10] = {};
    counter = 0;
    azerr = 0;
    EXPECT_EQ(m_a6diln(points, again, counts, 5, out, outIds, 5, outCounts, &total, &counter), 1);
    EXPECT_EQ(azerr, 1);
}

}  // namespace

}  // namespace t_segment2_marks_test
