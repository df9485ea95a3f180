// Representation lookup of window functions and the per-element helpers of
// the display conversion, over records of a scratch drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "convert_fixture.h"
#include "graphics/agoptions.h"
#include "graphics/texcoords.h"
#include "hlwa4/namedset.h"
#include "materials/api.h"
#include "view/displayhooks.h"
#include "view/members.h"
#include "view/repr.h"

namespace convert_repr_test {

using namespace convert_fixture;

class Repr : public Drawing {};

// aoReprRecord answers 0 when the record hangs from the function's own relation, 1 when a fallback
// or a member record supplied it, and 2 when nothing was found. The used output names the function
// whose relation matched, and stays 0 when the member was reached without one, as function 21
// shows.
TEST_F(Repr, FunctionsFallBackThroughTheirListThenToMemberRecords)
{
    // The number given to figure is the kind of the record, and the second argument of link is the
    // relation. Kind 10100 is a 2D point member, which the lookup treats apart from plain records
    // such as the line of kind 5.
    const int32_t plan = figure(1), section = figure(1), line = figure(5), member = figure(10100);
    const int32_t withPlan = figure(48), withLine = figure(48), withMember = figure(48), withSection = figure(48);
    link(withPlan, 26, plan, 0);
    link(withLine, 5, line, 0);
    link(withMember, 5, member, 0);
    link(withSection, 27, section, 0);
    struct Case {
        int32_t elem, function;
        int32_t result, used, rec;
    };
    const Case cases[] = {
        {withPlan, 13, 1, 1, plan},      // no relation 29: function 1's relation 26
        {withPlan, 1, 0, 1, plan},       // its own relation
        {withSection, 9, 0, 9, section},
        {withSection, 14, 2, 0, 0},      // 31, then 28, then 5: nothing
        {withLine, 13, 1, 5, line},      // the list ends with function 5
        {withMember, 2, 1, 5, member},   // relation 5 through function 5
        {withPlan, 0, 2, 0, 0},          // no such function, no member
        {withMember, 21, 1, 0, member},  // past the table: the member through relation 5
    };
    for (const Case& c : cases) {
        // Both outputs start at -7, a value no case expects, so a lookup that returns without
        // writing them fails even where 0 is expected.
        int32_t used = -7, rec = -7;
        // Without this reset, a case expecting 0 could not tell a lookup that sets azerr from one
        // that leaves it alone.
        azerr = 0;
        EXPECT_EQ(aoReprRecord(c.elem, c.function, &used, &rec), c.result) << c.elem << " f" << c.function;
        EXPECT_EQ(used, c.used) << c.elem << " f" << c.function;
        EXPECT_EQ(rec, c.rec) << c.elem << " f" << c.function;
        // azerr carries the result code itself, so a successful fallback leaves 1 there. A caller
        // cannot take a nonzero azerr as proof that no record was found.
        EXPECT_EQ(azerr, c.result);
    }
}

// A part's opening element (-1) and product element (-6) hang from their
// own relations, 14 and 41, and fall back to no other view, only to a
// member through relation 5 as every function does.
TEST_F(Repr, TheCutViewsTakeTheirOwnRelationsOnly)
{
    const int32_t plan = figure(1), body = figure(105), product = figure(39), member = figure(10100);
    const int32_t withCuts = figure(48), withPlan = figure(48), withMember = figure(48);
    // This element carries both cut relations and the plan, so a lookup that mixed them up would
    // return the wrong one of three different records.
    link(withCuts, 14, body, 0);
    link(withCuts, 41, product, 0);
    link(withCuts, 26, plan, 0);
    link(withPlan, 26, plan, 0);
    link(withMember, 5, member, 0);
    // Relations 5 and 14 are both present here, which pins the order: -1 gets the body with result
    // 0, while -6 finds no relation 41 and ends at the member with result 1.
    link(withMember, 14, body, 0);
    struct Case {
        int32_t elem, function;
        int32_t result, used, rec;
    };
    const Case cases[] = {
        {withCuts, -1, 0, -1, body},     // the opening element
        {withCuts, -6, 0, -6, product},  // the product element
        {withPlan, -1, 2, 0, 0},         // no relation 14: not the plan either
        {withMember, -1, 0, -1, body},   // its own before the member
        {withMember, -6, 1, 0, member},  // none of its own: the member
        {withCuts, -2, 2, 0, 0},         // the box is no cut view
    };
    for (const Case& c : cases) {
        int32_t used = -7, rec = -7;
        azerr = 0;
        EXPECT_EQ(aoReprRecord(c.elem, c.function, &used, &rec), c.result) << c.elem << " f" << c.function;
        EXPECT_EQ(used, c.used) << c.elem << " f" << c.function;
        EXPECT_EQ(rec, c.rec) << c.elem << " f" << c.function;
    }
}

TEST_F(Repr, NoRepresentationAndAPlainDefaultRecordGivesTwo)
{
    // Relation 5 serves two functions. Asked for directly as function 4 it gives result 0, while
    // function 13 in the first test reaches it at the end of its list and gets 1.
    const int32_t elem = figure(48), line = figure(5);
    link(elem, 5, line, 0);
    int32_t used = 0, rec = 0;
    // Relation 5 is function 4's own: a plain record there is found.
    EXPECT_EQ(aoReprRecord(elem, 4, &used, &rec), 0);
    EXPECT_EQ(rec, line);
    const int32_t bare = figure(48), other = figure(5);
    // Relation 6 is not in the list of function 1, so its record must not be picked up just
    // because the element has nothing else.
    link(bare, 6, other, 0);
    EXPECT_EQ(aoReprRecord(bare, 1, &used, &rec), 2);
    // rec still holds the line from the lookup above, so this 0 shows that a failed lookup clears
    // the output instead of leaving a stale record number.
    EXPECT_EQ(rec, 0);
    EXPECT_EQ(used, 0);
}

TEST(ReprTable, FunctionOfRelation)
{
    // The reverse lookup gives one function per relation. Relation 5 answers 4, although a
    // fallback through the same relation reports function 5, so the two directions are not inverse
    // there. Relations without a function, such as 30 and 0, answer 0.
    const std::pair<int32_t, int32_t> cases[] = {{26, 1}, {28, 2}, {5, 4}, {27, 9}, {29, 13}, {31, 14}, {30, 0}, {0, 0}};
    for (auto [relation, function] : cases) EXPECT_EQ(aoViewFuncOfCode(relation), function) << relation;
    EXPECT_EQ(kvview::ViewReprTable.size(), 20u);
    EXPECT_EQ(kvview::ViewReprTable[19].relation, 5);
}

// The codes of aoViewRepr differ from those of aoReprRecord: 2 means that a member record was
// found and is returned in repr, and 3 that there is no record at all. A caller that treats every
// nonzero code as a failure would lose the members.
TEST_F(Repr, ViewReprReportsMembersAndMissingRecords)
{
    const int32_t member = figure(10100), plain = figure(1);
    const int32_t a = figure(48), b = figure(48), c = figure(48);
    link(a, 26, member, 0);
    link(b, 26, plain, 0);
    int32_t used = 0, repr = -1;
    EXPECT_EQ(aoViewRepr(a, 1, &used, &repr), 2);
    EXPECT_EQ(repr, member);
    EXPECT_EQ(aoViewRepr(b, 1, &used, &repr), 0);
    EXPECT_EQ(repr, plain);
    EXPECT_EQ(aoViewRepr(c, 1, &used, &repr), 3);
    EXPECT_EQ(repr, 0);
    EXPECT_EQ(azerr, 3);
}

// State shared between the test and its dispGetZukei stub. The stub has to convert to a plain
// function pointer, so it cannot capture locals and reaches this through hook(). The test sets
// figure and status, and the stub notes the element and record it was asked for.
struct Hook {
    Words figure;
    int32_t status = 0;
    int32_t element = 0, record = 0;
};
Hook& hook()
{
    static Hook h;
    return h;
}

TEST_F(Repr, PartBuildAsksTheHookAndReducesAttributes)
{
    kindTables();
    // The nonzero start value makes the later check for 0.0f meaningful: the build has to write
    // this output itself.
    float out = 5;
    Words buf(64);
    int32_t n = -1, extra = -1;
    // The absent hook: -1 and no words.
    EXPECT_EQ(aoPartBuild(0, 9, 1, &out, buf.data(), 64, &n, &extra), -1);
    // n and extra started at -1, so the call clears both counts even though it fails with -1.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(extra, 0);

    hook() = Hook{};
    // Ten words: the 74 record takes three, a header and the two words it counts, and the line
    // takes seven.
    hook().figure = cat({{ints(74, 2), ints(1, 3), ints(0)}, line3(0, 0, 1, 1)});
    ViewServices s{};
    s.dispGetZukei = [](int32_t, int32_t element, int32_t record, double* b, int32_t cap, int32_t* w,
                        int32_t* x) -> int32_t {
        hook().element = element;
        hook().record = record;
        // The capacity counts 8-byte words, not bytes, and a figure that does not fit gives 1
        // before anything is copied.
        if (static_cast<int32_t>(hook().figure.size()) > cap) return 1;
        std::memcpy(b, hook().figure.data(), hook().figure.size() * 8);
        *w = static_cast<int32_t>(hook().figure.size());
        *x = 0;
        return hook().status;
    };
    awSetViewServices(&s);
    // Attribute mode 1 makes the build drop the three words of the 74 record, so 10 words become 7
    // and the line moves to word 0. With mode 0 further down the same figure keeps its 10 words.
    a7SetAttrMode(1);
    ASSERT_EQ(aoPartBuild(4, 9, 1, &out, buf.data(), 64, &n, &extra), 0);
    EXPECT_EQ(hook().element, 4);
    EXPECT_EQ(hook().record, 9);
    EXPECT_EQ(out, 0.0f);
    ASSERT_EQ(n, 7);  // the colour record is gone
    EXPECT_EQ(lo(buf[0]), 5);
    a7SetAttrMode(0);
    ASSERT_EQ(aoPartBuild(4, 9, 1, &out, buf.data(), 64, &n, &extra), 0);
    EXPECT_EQ(n, 10);
    // Seeded with 1 so that the 0 expected below must have been written by the call.
    int32_t found = 1;
    EXPECT_EQ(aoExtraRecords(1, 1, buf.data(), 64, &found), 0);
    EXPECT_EQ(found, 0);
}

// Holds the group that has an override and the attribute records the override supplies. The hooks
// set up in Bracket are captureless lambdas and read it through overrides().
struct Overrides {
    int32_t group = 0;
    Words records;
};
Overrides& overrides()
{
    static Overrides o;
    return o;
}

// Fixture for the attribute bracket around an element of a set. The set refers to a group through
// relation 8, and the hooks map window 2 and that group to attribute set 7, whose records the
// bracket pushes. The options 35 and 36 are kept aside because opening a bracket changes them.
class Bracket : public Drawing {
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        m_a5cs("G", 1, 10, &set_);
        ASSERT_NE(set_, 0);
        ASSERT_EQ(m_a4ci(set_, &elem_), 0);
        m_a4pci1(elem_, 1);
        m_a4pci2(elem_, 1);
        group_ = figure(2);
        link(set_, 8, group_, 0);
        // Five words of override: the 74 record with a header and two words, then the 76 record
        // with a header and one.
        overrides() = Overrides{group_, cat({{ints(74, 2), ints(0, 0), floats(1, 0)}, {ints(76, 1), floats(0.5f)}})};
        ViewServices s{};
        kv::view::OverrideHooks sets{};
        sets.aoAttrSetGet = [](int32_t w, int32_t group) -> int32_t {
            // Any window other than 2 gets 0, meaning no attribute set. The test with window 3
            // relies on this.
            return w == 2 && group == overrides().group ? 7 : 0;
        };
        sets.attrSetRead = [](int32_t number, double* out, int32_t cap, int32_t* words) -> int32_t {
            // An unknown set number gives 2 and a buffer that is too small gives 1, so the two
            // failures stay distinct.
            if (number != 7) return 2;
            const Words& r = overrides().records;
            if (static_cast<int32_t>(r.size()) > cap) return 1;
            std::memcpy(out, r.data(), r.size() * 8);
            *words = static_cast<int32_t>(r.size());
            return 0;
        };
        kv::view::setOverrideHooks(&sets);
        awSetViewServices(&s);
        // The options outlive a single test, so the values found here are put back in TearDown.
        // Starting from 0 lets the tests see the change to 2.
        agGetIntOption(35, &o35_);
        agGetIntOption(36, &o36_);
        agSetIntOption(35, 0);
        agSetIntOption(36, 0);
    }
    void TearDown() override
    {
        Words b(64);
        int32_t n = 0;
        // A test may end with its bracket open, as the masked case does. The close has to come
        // before the options are restored, because it sets option 35 itself and would overwrite
        // the restored value. With nothing open it returns 0 and writes no words.
        aoMemberAttrClose(b.data(), 64, &n);
        agSetIntOption(35, o35_);
        agSetIntOption(36, o36_);
        Drawing::TearDown();
    }
    int32_t set_ = 0, elem_ = 0, group_ = 0, o35_ = 0, o36_ = 0;
};

TEST_F(Bracket, OverrideWithColourAndWidthOpensTheOptionsAndClosesBack)
{
    Words b(64);
    int32_t n = -1;
    ASSERT_EQ(aoMemberAttrOpen(2, elem_, 0, b.data(), 64, &n), 0);
    // Two words of push header and the five override words. The count in b[1] covers the records
    // alone, which is why it is 5, and the second record starts at word 2 + 3 = 5.
    ASSERT_EQ(n, 7);
    // Code 137 opens the bracket, and the close below writes 138 in the same layout.
    EXPECT_EQ(lo(b[0]), 137);
    EXPECT_EQ(hi(b[0]), 1);
    EXPECT_EQ(lo(b[1]), 5);
    EXPECT_EQ(lo(b[2]), 74);
    EXPECT_EQ(lo(b[5]), 76);
    int32_t v = 0, mode = 0, mask = 0;
    agGetIntOption(35, &v);
    EXPECT_EQ(v, 2);
    agGetIntOption(36, &v);
    EXPECT_EQ(v, 2);
    a7GetAttrMode(&mode);
    a7GetAttrMask(&mask);
    EXPECT_EQ(mode, 3);
    // Opening also extends the attribute mask. Bit 0x8 belongs to the 74 records, as the masked
    // case of the next test shows: with that bit set beforehand, only the 76 record is pushed.
    EXPECT_EQ(mask, 0x8 | 0x20 | 0x40 | 0x80);
    // A second open while one is open writes nothing.
    int32_t again = -1;
    EXPECT_EQ(aoMemberAttrOpen(2, elem_, 0, b.data(), 64, &again), 0);
    EXPECT_EQ(again, 0);

    ASSERT_EQ(aoMemberAttrClose(b.data(), 64, &n), 0);
    EXPECT_EQ(lo(b[0]), 138);
    // The closing record again has two header words followed by the counted ones. Its contents
    // depend on the attributes being restored, so the test checks the relation between the counts
    // and not a fixed length.
    EXPECT_EQ(n, lo(b[1]) + 2);
    EXPECT_GT(lo(b[1]), 0);
    agGetIntOption(35, &v);
    EXPECT_EQ(v, 0);
    agGetIntOption(36, &v);
    EXPECT_EQ(v, 2);  // left alone
    a7GetAttrMode(&mode);
    EXPECT_EQ(mode, 0);
    // A second close is harmless: it reports 0 and writes nothing, so callers need not track
    // whether a bracket is open.
    EXPECT_EQ(aoMemberAttrClose(b.data(), 64, &n), 0);
    EXPECT_EQ(n, 0);
}

TEST_F(Bracket, NothingOpensForMembersOtherWindowsOrMaskedRecords)
{
    Words b(64);
    int32_t n = -1;
    const int32_t member = figure(100);
    // Window and element are those that open a bracket in the test above. The member record given
    // as third argument is what prevents it here.
    EXPECT_EQ(aoMemberAttrOpen(2, elem_, member, b.data(), 64, &n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(aoMemberAttrOpen(3, elem_, 0, b.data(), 64, &n), 0);
    EXPECT_EQ(n, 0);
    // Checked before the masked open, since a bracket left open would make that call write nothing
    // and hide what the mask does.
    EXPECT_EQ(aoMemberAttrIsOpen(), 0);
    // Kinds the mask already suppresses are left out of the push.
    a7SetAttrMask(0x8);
    ASSERT_EQ(aoMemberAttrOpen(2, elem_, 0, b.data(), 64, &n), 0);
    // Two header words and the two words of the 76 record. The 74 record is missing because bit
    // 0x8 was already set.
    EXPECT_EQ(n, 4);
    EXPECT_EQ(lo(b[2]), 76);
}

TEST(ReadIdxData, NumberBelowOneFailsWithoutReading)
{
    // Both hook tables are cleared first, so that no stub of an earlier test can answer the reads
    // below.
    awSetViewServices(nullptr);
    kv::view::setOverrideHooks(nullptr);
    double b[4];
    int32_t n = -1;
    // Code 2 stands both for a number below 1 and for a valid number with nothing stored, so the
    // result alone does not tell them apart.
    EXPECT_EQ(aoReadIdxData(0, b, 4, &n), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(aoReadIdxData(3, b, 4, &n), 2);  // none stored
}

TEST(TexAngle, DirectionOfTheFigureAboutTheNormal)
{
    // The angle is kept between calls. 11.0 is a marker that none of the computed cases produces,
    // so finding it again proves that the stream left the angle alone.
    aoSetTexAngle(11.0);
    const Words none = line3(0, 0, 1, 1);
    aoTexAngle(none.data(), static_cast<int32_t>(none.size()));
    EXPECT_EQ(aoGetTexAngle(), 11.0);
    // Mapping kind 0 on a wall: D = (its words 5+k..7+k) x N, angle from U to D.
    Words map(16, 0.0);
    map[0] = ints(83, 15);
    map[1] = ints(0, 0);
    map[7] = 1, map[8] = 0, map[9] = 0;     // U
    map[13] = 0, map[14] = 0, map[15] = 1;  // N
    Words wall(9, 0.0);
    wall[0] = ints(105, 8);
    wall[1] = ints(0, 0);
    wall[5] = 1, wall[6] = 0, wall[7] = 0;  // x N = (0, -1, 0)
    // The 74 record between the mapping and the wall shows that the figure need not follow the
    // mapping directly.
    const Words s = cat({map, {ints(74, 2), ints(1, 3), ints(0)}, wall});
    aoTexAngle(s.data(), static_cast<int32_t>(s.size()));
    // (1, 0, 0) x (0, 0, 1) = (0, -1, 0). Seen about the normal +z, it lies -90 degrees from U =
    // (1, 0, 0), and a negative angle is raised by 360, which gives 270.
    EXPECT_NEAR(aoGetTexAngle(), 270.0, 1e-9);
    // The generators read the same word.
    EXPECT_NEAR(AgTexAngle, 270.0, 1e-9);
}

// What the texture mapping is handed and what it writes: the placement frame
// of the record (origin, X, Y and Z axis rows from word 4).
struct MappingSpy {
    // Written by the stub: how often it ran, and the code and word count of the mapping record and
    // of the figure it was given.
    int32_t calls = 0, recordCode = 0, recordWords = 0, figureCode = 0, figureWords = 0;
    // Set by the test: the U axis and normal that the stub writes into the record, and below them
    // the status it returns.
    double u[3] = {}, normal[3] = {};
    int32_t result = 0;
};
MappingSpy& spy()
{
    static MappingSpy s;
    return s;
}

// For figures other than walls, aoTexAngle lets bcTexMapCoords fill the frame in the mapping
// record and then measures the angle from a reference direction to the U axis about the normal.
// The stub supplies chosen frames, so every expected angle can be worked by hand.
TEST(TexAngle, OtherFiguresTakeTheFrameTheTextureMappingComputes)
{
    // A copy of the real table with one entry replaced, so the other material functions stay
    // available.
    MaterialsApi m = kv::materials::api();
    m.bcTexMapCoords = [](int32_t* attrs, int32_t attrWords, const double* figure, int32_t figureWords) -> int32_t {
        MappingSpy& s = spy();
        ++s.calls;
        // The record arrives as 32-bit integers, and element 0 is the low half of the header word,
        // which holds the code. The word count is still in 8-byte words.
        s.recordCode = attrs[0], s.recordWords = attrWords;
        s.figureCode = static_cast<int32_t>(reinterpret_cast<const int32_t*>(figure)[0]), s.figureWords = figureWords;
        // A failing mapping returns before it touches the record. The angle must then stay at the
        // marker and not be computed from the stored frame.
        if (s.result != 0) return s.result;
        double* record = reinterpret_cast<double*>(attrs);
        // The same words the wall test fills by hand: U from word 7 and the normal from word 13.
        for (int k = 0; k < 3; ++k) record[7 + k] = s.u[k], record[13 + k] = s.normal[k];
        return 0;
    };
    kv::lateTable<MaterialsApi>().install(&m);
    struct Case {
        int32_t kind;
        double u[3], normal[3];
        int32_t result;
        double angle;
    };
    // In the third case the reference (-1, 0, 0) crossed with U = (0, 0, -1) gives (0, -1, 0),
    // which is the normal itself, so the turn is +90. Kind 0 takes the first case's frame with the
    // sign reversed: -90 becomes 270.
    const Case cases[] = {
        {1, {0, 1, 0}, {0, 0, 1}, 0, 90.0},    // reference (1, 0, 0)
        {1, {0, 0, 1}, {1, 0, 0}, 0, 90.0},    // normal along x: reference (0, 1, 0)
        {1, {0, 0, -1}, {0, -1, 0}, 0, 90.0},  // normal along y: reference (-1, 0, 0)
        {0, {0, 1, 0}, {0, 0, 1}, 0, 270.0},   // kind 0: negated, made non-negative
        {1, {0, 1, 0}, {0, 0, 1}, 3, 11.0},    // the mapping failed: the angle stays
    };
    for (const Case& c : cases) {
        // The spy is replaced for every case, so the call count below must be exactly 1 and no
        // frame carries over from the case before.
        spy() = MappingSpy{};
        std::copy_n(c.u, 3, spy().u);
        std::copy_n(c.normal, 3, spy().normal);
        spy().result = c.result;
        aoSetTexAngle(11.0);
        Words map(16, 0.0);
        map[0] = ints(83, 15);
        map[1] = ints(0, c.kind);
        map[7] = 1, map[15] = 1;  // a stored frame the mapping replaces
        const Words s = cat({map, line3(0, 0, 2, 0)});
        aoTexAngle(s.data(), static_cast<int32_t>(s.size()));
        EXPECT_EQ(spy().calls, 1);
        EXPECT_EQ(spy().recordCode, 83);
        // Both counts include the header word: 15 + 1 for the mapping record and 6 + 1 for the
        // line.
        EXPECT_EQ(spy().recordWords, 16);
        EXPECT_EQ(spy().figureCode, 5);
        EXPECT_EQ(spy().figureWords, 7);
        EXPECT_NEAR(aoGetTexAngle(), c.angle, 1e-9) << "kind " << c.kind << " result " << c.result;
    }
    // Takes the stub table out again, which also leaves the mapping unbound for the last check.
    kv::lateTable<MaterialsApi>().install(nullptr);
    // With the materials' table unbound (no mapping) the angle stays.
    aoSetTexAngle(11.0);
    Words map(16, 0.0);
    map[0] = ints(83, 15);
    map[1] = ints(0, 1);
    const Words s = cat({map, line3(0, 0, 2, 0)});
    aoTexAngle(s.data(), static_cast<int32_t>(s.size()));
    EXPECT_EQ(aoGetTexAngle(), 11.0);
}

}  // namespace convert_repr_test
