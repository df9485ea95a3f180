// Writing figures: the structure scan, new composites and their system,
// appends, push counting, tag carry-over, refused streams, failing writes,
// the structured store's attribute records and rewrites, and the check
// before a stream from outside is stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "db/streamcheck.h"
#include "hlwa4/record.h"
#include "figurestore.h"

namespace kvdb_figurewrite_test {

using dbtest::parse;
using dbtest::Words;
using kv::db::EC;

// Each case builds an element stream, a run of doubles in which a header word gives an element's
// code, tag and word count, hands it to a write call and then inspects the resulting records. With
// the fixture's start switch the stream is kept whole in one composite record. After
// a7SetSkipCheck(0) it is taken apart into a record of the element's own kind, with its attributes
// in a separate record. The two ways have their own limits and status codes. The switch, the
// target system and the word writer are global, so a case sets them before it writes and the
// fixture restores them afterwards.
constexpr double kTurned[12] = {1, 2, 3, 0, 1, 0, -1, 0, 0, 0, 0, 1};
// Both arrays give an origin and then nine direction values. This one is unturned at the origin,
// while kTurned sits at (1, 2, 3) with a quarter turn about z.
constexpr double kIdentity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

// A composite's data starts with four integer fields, and after them each double takes two words.
// That is why stored() reads from position 5: a data size of 18 gives (18 - 4) / 2 = 7 doubles.
class FigureWrite : public dbtest::FigureStore {
protected:
    // The words of a stored composite's stream.
    static Words stored(int32_t id) { return storedDoubles(id, 5, (m_a4gdsz(id) - 4) / 2); }
    // Field 2 of the cell is the record's size in bytes. Divided by 4 it is in the same unit as
    // the position that a7WriteFigure hands back.
    static int32_t recordWords(int32_t id) { return m_a4gc(id, 2) / 4; }
    static int32_t scan(const Words& s, int32_t* pushes = nullptr)
    {
        int32_t p = -1;
        const int32_t r = a7ScanLevels(s.data(), static_cast<int32_t>(s.size()), &p);
        if (pushes) *pushes = p;
        return r;
    }
};

// n nested sets around a point.
Words nestedSets(int32_t n)
{
    // Each round wraps the text once more, so n = 2 gives ( 35 ( 35 ( 2 1 1 1 ) ) ). The point is
    // not counted in n.
    std::string text = "( 2 1 1 1 )";
    for (int32_t i = 0; i < n; ++i) text = "( 35 " + text + " )";
    return parse(text);
}

TEST_F(FigureWrite, ScanCountsPushesAndRefusesWhatItCannotStep)
{
    int32_t pushes = 0;
    // The first integer of a 137 says how many words of attribute records follow it: 2 covers the
    // one colour record, 0 covers none. Both forms count as a push.
    EXPECT_EQ(scan(parse("( 137 i:2:0 ) ( 74 i:1:3 ) ( 4 0 0 0 1 1 0 ) ( 138 i:0:0 ) ( 137 i:0:0 ) ( 138 i:0:0 )"),
                   &pushes),
              0);
    EXPECT_EQ(pushes, 2);
    struct Case {
        const char* what;
        Words stream;
        int32_t status;
    };
    // The status gives the reason: -2 for a code or bracket form that is not accepted, -3 for too
    // many open elements, -4 for lengths that do not fit. In the container case the 35 holds four
    // words, while the header inside it claims six more after itself, seven in all.
    const Case cases[] = {
        {"20 open elements", nestedSets(20), 0},
        {"21 open elements", nestedSets(21), -3},
        {"a code that may not be stored", parse("( 180 1 )"), -2},
        {"a negative code", parse("( -4 1 )"), -2},
        {"a 2D code without a kind", parse("( 10020 1 )"), -2},
        {"a bracket counted twice", parse("( 137 i:0:0 1 )"), -2},
        {"the stream ends inside an element", parse("( 4 0 0 0 1 1 0 ) h:4:6 0 0"), -4},
        {"a part runs past its container", parse("( 35 h:4:6 0 0 0 )"), -4},
        {"a bracket's words run past the stream", parse("( 137 i:5:0 ) ( 74 i:1:3 )"), -4},
        {"a tail longer than the element", parse("( 25 1 )"), -4},
    };
    for (const Case& c : cases) EXPECT_EQ(scan(c.stream), c.status) << c.what;
}

TEST_F(FigureWrite, NothingIsWrittenForARefusedStream)
{
    // The first line of this stream is complete and the second has two of its six words. An
    // unchanged count therefore shows that the whole stream is judged before a record is made.
    const int32_t before = m_a2qpcn();
    int32_t status = 0;
    EXPECT_EQ(write(parse("( 4 0 0 0 1 1 0 ) h:4:6 0 0"), &status), 0);
    EXPECT_EQ(status, -4);
    EXPECT_EQ(azerr, -4);
    EXPECT_EQ(m_a2qpcn(), before);
    Words empty;
    int32_t id = 0, position = 0;
    EXPECT_EQ(a7WriteFigure(&id, empty.data(), 0, &position), 2);
}

TEST_F(FigureWrite, NewCompositeLandsInTheTargetSystem)
{
    int32_t w = 0, cs = 0;
    ASSERT_EQ(a7NewCoordSystem(0, kIdentity, &w), 0);
    ASSERT_EQ(a7NewCoordSystem(w, kTurned, &cs), 0);
    // The first argument names the system that will own new figures. It does not convert a
    // composite's coordinates, even though this system is turned.
    a7SetReadFrame(cs, 0);
    const Words line = dbtest::sample(4);
    const int32_t id = write(line);
    EXPECT_EQ(m_a4gci1(id), 1);
    EXPECT_EQ(m_a4gci2(id), EC::Composite);
    EXPECT_EQ(m_a4gci3(id), 1);
    EXPECT_EQ(owner(id), cs);
    EXPECT_EQ(stored(id), line);  // a new figure is stored as given
    // 18 words stand before the stream, the four integer fields among them, so a line of seven
    // doubles needs 18 + 14 = 32.
    EXPECT_EQ(recordWords(id), 18 + 2 * static_cast<int32_t>(line.size()));

    // With -1 the figure gets no owner. A record that is no coordinate system is not treated as
    // none but refused with 7.
    a7SetReadFrame(-1, 0);
    const int32_t free = write(line);
    EXPECT_EQ(owner(free), 0);
    a7SetReadFrame(figure(4), 0);  // no coordinate system
    int32_t status = 0;
    write(line, &status);
    EXPECT_EQ(status, 7);
}

// The 2D form of a kind adds 10000 to its code. One 2D line at the top level turns 48 into 10048
// even beside a 3D element, but inside a set it leaves the figure at 48.
TEST_F(FigureWrite, OnlyTopLevel2dElementsMarkTheFigure2d)
{
    EXPECT_EQ(m_a4gci2(write(parse("( 4 0 0 0 1 1 0 ) ( 10004 0 0 1 1 )"))), 10048);
    EXPECT_EQ(m_a4gci2(write(parse("( 35 ( 10004 0 0 1 1 ) ( 4 0 0 0 1 1 0 ) )"))), 48);
}

TEST_F(FigureWrite, AppendsContinueAtTheStoredPosition)
{
    const Words line = dbtest::sample(4);
    const int32_t n = static_cast<int32_t>(line.size());
    Words copy = line;
    int32_t id = 0, position = 0;
    // Position 0 writes the stream as a whole. The position handed back is the record's end in
    // words, and passing it in again with the same id appends there.
    ASSERT_EQ(a7WriteFigure(&id, copy.data(), n, &position), 0);
    EXPECT_EQ(position, 18 + 2 * n);
    Words expected = line;
    for (int32_t k = 1; k <= 3; ++k) {
        // A write of another figure in between: the append finds its place
        // through the record's own positions.
        if (k == 2) write(line);
        copy = line;
        ASSERT_EQ(a7WriteFigure(&id, copy.data(), n, &position), 0);
        // After round k the record holds k + 1 lines. With seven doubles per line, round 1 would
        // end at 18 + 28 = 46.
        EXPECT_EQ(position, 18 + 2 * n * (k + 1));
        expected.insert(expected.end(), line.begin(), line.end());
    }
    EXPECT_EQ(stored(id), expected);
    EXPECT_EQ(recordWords(id), position);
    // Pushes appended raise integer field 3.
    Words bracket = parse("( 137 i:2:0 ) ( 74 i:1:3 ) ( 4 0 0 0 1 1 0 ) ( 138 i:0:0 )");
    ASSERT_EQ(a7WriteFigure(&id, bracket.data(), static_cast<int32_t>(bracket.size()), &position), 0);
    // A figure without pushes has 1 in this field, so it holds the number of pushes plus one.
    EXPECT_EQ(m_a4gci3(id), 2);
    // A position outside the figure is refused.
    int32_t wrong = position + 2;
    EXPECT_EQ(a7WriteFigure(&id, copy.data(), n, &wrong), 2);
}

TEST_F(FigureWrite, WholeRewriteCountsPushesAndCarriesTagsOver)
{
    const Words two = parse("( 4 0 0 0 1 1 0 ) ( 137 i:2:0 ) ( 74 i:1:3 ) ( 2 1 1 1 ) ( 138 i:0:0 )");
    const int32_t id = write(two);
    EXPECT_EQ(m_a4gci3(id), 2);
    // Tag the stored elements as an older writer left them.
    Words tagged = stored(id);
    tagged[0] = kv::db::ElementHeader{4, 7, 6}.word();
    // The point's header is at index 11, after seven words of line, two of bracket and two of
    // colour record.
    tagged[11] = kv::db::ElementHeader{2, 9, 3}.word();
    ASSERT_EQ(a7PutStreamWords(id, tagged.data(), static_cast<int32_t>(tagged.size()), 0), 0);

    Words same = parse("( 4 5 5 5 6 6 6 ) ( 2 3 3 3 )");
    int32_t fig = id, position = 0;
    // An existing id with position 0 replaces the whole stream. The point now starts at 7 instead
    // of 11 and still gets tag 9, because elements are matched by their order, with the brackets
    // and attribute records left out.
    ASSERT_EQ(a7WriteFigure(&fig, same.data(), static_cast<int32_t>(same.size()), &position), 0);
    EXPECT_EQ(m_a4gci3(id), 1);
    const Words after = stored(id);
    ASSERT_EQ(after.size(), same.size());
    EXPECT_EQ(kv::db::headerTag(&after[0]), 7);
    EXPECT_EQ(kv::db::headerTag(&after[7]), 9);
    EXPECT_EQ(after[1], 5);

    // A different number of elements: no tag carries over.
    Words three = parse("( 4 5 5 5 6 6 6 ) ( 2 3 3 3 ) ( 2 4 4 4 )");
    // The previous call moved position to the end of the record. Without this reset the stream
    // would be appended instead of replacing the old one.
    position = 0;
    ASSERT_EQ(a7WriteFigure(&fig, three.data(), static_cast<int32_t>(three.size()), &position), 0);
    for (const size_t at : {0u, 7u, 11u}) EXPECT_EQ(kv::db::headerTag(&stored(id)[at]), 0) << at;
}

// Takes the place of the routine that puts stream words into the database. It stores nothing and
// leaves its outputs untouched, and its 1 comes out of a7WriteFigure as 8.
int32_t failingWriter(int32_t, int32_t, int32_t, const int32_t*, int32_t*, int32_t*) { return 1; }

// Words of a stored composite rewritten in place, and runs that leave it refused.
TEST_F(FigureWrite, FigureWordsAreOverwrittenInPlace)
{
    a7SetReadFrame(-1, 0);
    const Words line = dbtest::sample(4);
    const int32_t id = write(line);
    const double patch[2] = {123.0, -4.5};
    // The last argument is a zero-based offset in doubles, so 1 keeps the header and replaces the
    // first two coordinates.
    ASSERT_EQ(a7PutFigureWords(id, patch, 2, 1), 0);
    Words expected = line;
    expected[1] = 123.0;
    expected[2] = -4.5;
    EXPECT_EQ(stored(id), expected);
    // Two words from the last index would end one past the stream. The run is refused whole,
    // without writing the word that would fit.
    EXPECT_EQ(a7PutFigureWords(id, patch, 2, static_cast<int32_t>(line.size()) - 1), 2);
    EXPECT_EQ(a7PutFigureWords(id, patch, 0, 0), 2);
    EXPECT_EQ(a7PutFigureWords(id, patch, 1, -1), 2);
    EXPECT_EQ(a7PutFigureWords(0, patch, 1, 0), 2);
    EXPECT_EQ(stored(id), expected);
}

TEST_F(FigureWrite, FailingDatabaseWriteIsReported)
{
    const int32_t before = m_a2qpcn();
    kv::db::setStreamWordWriter(failingWriter);
    int32_t status = 0;
    write(dbtest::sample(4), &status);
    EXPECT_EQ(status, 8);
    EXPECT_EQ(azerr, 8);
    kv::db::setStreamWordWriter(nullptr);
    EXPECT_LE(m_a2qpcn(), before + 1);  // the new record's cell is freed again

    const int32_t id = write(dbtest::sample(4));
    // The writer is swapped only once the figure exists, so this failure hits a rewrite and not
    // the creation of a record.
    kv::db::setStreamWordWriter(failingWriter);
    Words line = dbtest::sample(4);
    int32_t fig = id, position = 0;
    EXPECT_EQ(a7WriteFigure(&fig, line.data(), static_cast<int32_t>(line.size()), &position), 8);
}

TEST_F(FigureWrite, StructuredStoreKeepsAttributesInARecordOfTheirOwn)
{
    a7SetSkipCheck(0);
    // One colour record before a line: one attribute record, one figure; a
    // second top-level line is not stored.
    const Words s = parse("( 74 i:1:3 ) ( 4 0 0 0 1 1 0 ) ( 4 0 0 0 2 2 0 )");
    const int32_t id = write(s);
    ASSERT_NE(id, 0);
    EXPECT_EQ(m_a4gci2(id), EC::Line);
    // Slot 4 of a structured figure leads to its attribute record, which keeps the records in
    // stream form, two doubles each.
    const int32_t attr = m_a4sf1(id, 4);
    ASSERT_NE(attr, 0);
    EXPECT_EQ(m_a4gci2(attr), EC::Colour);
    EXPECT_EQ(storedDoubles(attr, 1, 2), parse("( 74 i:1:3 )"));
    // A push, an element and the matching pull: the push's records are the
    // attribute record, nothing of the pull is kept.
    const int32_t pushed = write(parse("( 137 i:2:0 ) ( 74 i:1:3 ) ( 2 1 1 1 ) ( 138 i:2:0 ) ( 74 h:0:0 0 )"));
    EXPECT_EQ(storedDoubles(m_a4sf1(pushed, 4), 1, 2), parse("( 74 i:1:3 )"));
    EXPECT_EQ(a7AttrDepth(), 0);
}

TEST_F(FigureWrite, NewFigureAttributeRecordIsAttachedOrMerged)
{
    a7SetSkipCheck(0);
    int32_t shared = 0;
    const Words colourAndWidth = parse("( 74 i:0:9 ) ( 76 fi:0.5:0 )");
    ASSERT_EQ(a7StoreAttrRecord(&shared, colourAndWidth.data(), 4), 0);
    // The second argument names an attribute record for new figures. A figure without attributes
    // of its own points to that very record, so several figures can share it.
    a7SetReadFrame(0, shared);
    const int32_t bare = write(dbtest::sample(4));
    EXPECT_EQ(m_a4sf1(bare, 4), shared);
    const int32_t own = write(parse("( 74 i:1:3 ) ( 73 i:1:0 ) ( 4 0 0 0 1 1 0 )"));
    const int32_t attr = m_a4sf1(own, 4);
    EXPECT_NE(attr, shared);
    // The shared records first, then the figure's own kinds not among them.
    EXPECT_EQ(storedDoubles(attr, 1, 6), parse("( 74 i:0:9 ) ( 76 fi:0.5:0 ) ( 73 i:1:0 )"));
}

TEST_F(FigureWrite, StoreRefusesWhatItCannotPlace)
{
    a7SetSkipCheck(0);
    struct Case {
        const char* what;
        Words stream;
        int32_t status;
    };
    // Refusals of the structured store are positive, unlike those of the scan, and its nesting
    // limit is 40 where the scan stops at 20.
    const Case cases[] = {
        {"an element running past the stream", Words{kv::db::makeHeader(4, 9), 0, 0}, 7},
        {"nothing but attribute records", parse("( 74 i:1:3 )"), 7},
        {"a type-26 word that is no line type", parse("( 130 i:0:1 ( 8 0 0 0 1 0 0 1 1 0 ) 0 0 0 1 0 0 f:1:1 0.7 0 0 0 0.2 fi:0.18:0 ( 74 i:1:0 ) )"), 7},
        {"a kind without layout", parse("( 180 1 )"), 5},
        {"elements nested deeper than 40", nestedSets(41), 6},
    };
    for (const Case& c : cases) {
        int32_t status = 0;
        write(c.stream, &status);
        EXPECT_EQ(status, c.status) << c.what;
        // A refused stream must leave the attribute stack empty too, so that none of its records
        // stay on it for the next write.
        EXPECT_EQ(a7AttrDepth(), 0) << c.what;
    }
}

TEST_F(FigureWrite, RewriteReplacesAFiguresRecords)
{
    a7SetSkipCheck(0);
    // Collects the live record numbers from 1 to 3999 in rising order, which std::set_difference
    // requires of both its inputs.
    const auto live = [] {
        std::vector<int32_t> ids;
        for (int32_t r = 1; r < 4000; ++r)
            if (m_a4vc(r) != 0) ids.push_back(r);
        return ids;
    };
    const int32_t id = write(dbtest::sample(4));
    const std::vector<int32_t> before = live();
    const Words longer = parse("( 4 0 0 0 5 5 5 )");
    ASSERT_EQ(A7CPU(id, longer.data(), static_cast<int32_t>(longer.size())), 0);
    const std::vector<int32_t> after = live();
    std::vector<int32_t> gone;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
    // The new points must have other numbers than the old ones. A reused number would be in both
    // lists and lower this count.
    EXPECT_EQ(gone.size(), 2u);  // the two old point records
    a7SetAttrMode(1);
    EXPECT_EQ(read(id).words, longer);
    // With no target set the stream is taken in the figure's own system.
    int32_t w = 0, cs = 0;
    ASSERT_EQ(a7NewCoordSystem(0, kIdentity, &w), 0);
    ASSERT_EQ(a7NewCoordSystem(w, kTurned, &cs), 0);
    a7SetReadFrame(cs, 0);
    const int32_t placed = write(dbtest::sample(4));
    a7SetReadFrame(0, 0);
    ASSERT_EQ(A7CPU(placed, longer.data(), static_cast<int32_t>(longer.size())), 0);
    EXPECT_EQ(read(placed).words, longer);
    // An existing structured figure written through a7WriteFigure is rewritten.
    Words again = dbtest::sample(4);
    int32_t fig = placed, position = 0;
    ASSERT_EQ(a7WriteFigure(&fig, again.data(), static_cast<int32_t>(again.size()), &position), 0);
    EXPECT_EQ(read(placed).words, dbtest::sample(4));
    // A composite given to A7CPU keeps every element.
    a7SetSkipCheck(1);
    // With the switch back at 1 this figure is a composite, so its rewrite keeps the point behind
    // the line as well.
    const int32_t whole = write(dbtest::sample(4));
    const Words two = parse("( 4 0 0 0 5 5 5 ) ( 2 1 1 1 )");
    ASSERT_EQ(A7CPU(whole, two.data(), static_cast<int32_t>(two.size())), 0);
    EXPECT_EQ(read(whole).words, two);
    int32_t none = 0;
    EXPECT_EQ(a7RewriteStructured(nullptr, again.data(), 1), 1);
    EXPECT_EQ(a7RewriteStructured(&none, again.data(), 1), 1);
}

TEST_F(FigureWrite, KindRecordShapes)
{
    struct Case {
        int32_t code, status, ints, dbls;
    };
    // The status says which list may grow beyond the fixed fields: 0 none, 2 the integers, 3 the
    // reals, 4 both. The counts are then the least a record must have. A code without a layout
    // gives 1 and zero counts.
    const Case cases[] = {
        {EC::Line, 0, 4, 0},        // four integer fields, no real fields
        {EC::Circle, 0, 4, 5},      // fixed on both lists
        {EC::OpenPolyline, 2, 3, 0},  // the integers run on
        {EC::Point, 3, 2, 3},       // the reals run on
        {EC::Hatching, 4, 10, 11},  // both run on
        {EC::Transparency, 0, 0, 1},
        {180, 1, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t ints = -1, dbls = -1;
        EXPECT_EQ(a7KindRecordShape(c.code, &ints, &dbls), c.status) << c.code;
        EXPECT_EQ(ints, c.ints) << c.code;
        EXPECT_EQ(dbls, c.dbls) << c.code;
    }
    int32_t id = 0;
    const int32_t values[4] = {0, 0, 0, 0};
    EXPECT_EQ(a7NewKindRecord(&id, EC::Line, values, 3, nullptr, 0), 1);  // fewer than the fixed fields
    const double one = 1;
    EXPECT_EQ(a7NewKindRecord(&id, EC::Line, values, 4, &one, 1), 1);  // doubles the kind has not
    // The counts match this kind's shape of 0 and 1, yet a record without integer fields is
    // refused.
    EXPECT_EQ(a7NewKindRecord(&id, EC::Transparency, values, 0, &one, 1), 1);  // no integer fields
    ASSERT_EQ(a7NewKindRecord(&id, EC::Line, values, 4, nullptr, 0), 0);
    EXPECT_EQ(m_a4gci2(id), EC::Line);
    EXPECT_EQ(a7RewriteKindRecord(0, EC::Line, values, 4, nullptr, 0), 2);
}

TEST_F(FigureWrite, CheckBeforeStoringAStreamFromOutside)
{
    const int32_t before = m_a2qpcn();
    // This line starts and ends at the same point. It fails the check with 111, so no record is
    // made and id stays 0.
    Words bad = parse("( 4 0 0 0 0 0 0 )");
    int32_t id = 0;
    EXPECT_EQ(a7CheckStream(&id, bad.data(), static_cast<int32_t>(bad.size())), 111);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(m_a2qpcn(), before);
    Words empty;
    EXPECT_EQ(a7CheckStream(&id, empty.data(), 0), 2);
    Words good = dbtest::sample(4);
    ASSERT_EQ(a7CheckStream(&id, good.data(), static_cast<int32_t>(good.size())), 0);
    EXPECT_EQ(m_a4gci2(id), EC::Composite);
}

TEST_F(FigureWrite, StreamsPlacingOtherFiguresAreToldAndStoredAsRecords)
{
    const std::string member = "( 10100 i:0:0 1 2 1 0 0 1 2 2 )";
    struct Case {
        std::string stream;
        int32_t members;
    };
    // In these streams the first element after any attribute records and brackets decides: 10100,
    // 150 or 115 there gives 1. A point in front of the member or a set around it gives 0, and so
    // does a stream without such an element.
    const Case cases[] = {
        {member, 1},
        {"( 137 i:2:0 ) ( 74 i:1:3 ) " + member + " ( 138 i:0:0 )", 1},
        {"( 74 i:1:3 ) ( 76 i:0:0 ) ( 150 i:0:0 )", 1},
        {"( 115 i:0:0 )", 1},
        {"( 2 1 1 1 ) " + member, 0},
        {"( 35 " + member + " )", 0},
        {"( 74 i:1:3 )", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        const Words s = parse(c.stream);
        EXPECT_EQ(a7StreamHasMembers(s.data(), static_cast<int32_t>(s.size())), c.members) << c.stream;
    }
    Words placing = parse(member);
    int32_t id = 0;
    ASSERT_EQ(a7WriteMemberFigure(&id, placing.data(), static_cast<int32_t>(placing.size())), 0);
    ASSERT_GT(id, 0);
    // The record is of the member's own kind and not a composite, although the switch is at 1.
    EXPECT_EQ(m_a4gci2(id), 10100);
    // A second write rewrites the same figure.
    int32_t again = id;
    ASSERT_EQ(a7WriteMemberFigure(&again, placing.data(), static_cast<int32_t>(placing.size())), 0);
    EXPECT_EQ(again, id);
}

}  // namespace kvdb_figurewrite_test
