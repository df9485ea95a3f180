// Member-by-member delivery and the part-group walk: pieces within the
// caller's capacity, attribute levels balanced per element, no member level
// left open after a failure, and the box of the parts members place.
#include <gtest/gtest.h>

#include <array>

#include "convert_fixture.h"
#include "hlwa4/namedset.h"
#include "parts/api.h"
#include "view/register.h"
#include "view/boxes.h"
#include "view/keyset.h"
#include "view/table.h"
#include "window/tables.h"
#include "view/geometry.h"
#include "view/members.h"

namespace convert_delivery_test {

using namespace convert_fixture;

// Builds small word streams of lines and point members and feeds them to the delivery (aogppzz),
// the walk of one member (aobgp) and the box routine (aoGBox), then compares the returned words,
// depths and flags. A point member is 17 words: a header counting the 16 after it, the figure with
// its flag, an origin, nine axis words and three ones. Delivery and walk are resumable: state or
// cursor starts at 0 and is handed back unchanged with the same stream until it is 0 again. Modes,
// switches and tables are global, so the fixture and some tests put them back.
Words pointMember(int32_t f, double x, double y, double z, int32_t flag = 0)
{
    return {ints(100, 16), ints(f, flag), x, y, z, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
}

// The conversion keeps its settings outside the test object. SetUp therefore clears the member
// view function and temporary records after the base has set up, and TearDown resets region, box
// switch and missing part while the base drawing still exists.
class Delivery : public Drawing {
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        aoSetMemberViewFunc(0);
        aoReleaseTempRecs();
    }
    void TearDown() override
    {
        aoReleaseTempRecs();
        aoRegionSet(0, 0, nullptr, 0);
        aoSetPartBoxSwitch(0);
        aoSetMissingPart(0);
        Drawing::TearDown();
    }
    // A part whose plan representation is a composite holding stream.
    static int32_t part(const Words& stream)
    {
        const int32_t p = figure(48), rep = composite(stream);
        link(p, 26, rep, 0);
        return p;
    }
    // Result of one delivery step. The state goes in as well as out: the next step needs the value
    // left here, while place tells whether the words still wait for the member's placement.
    struct Call {
        int32_t status, written, state, place;
        Words out;
    };
    // Runs a single step, not the whole element: state 0 begins it, and a later step must get the
    // same stream with the state last returned. The default capacity of 400 is well above these
    // streams, so only a test that passes its own value meets the limit.
    static Call deliver(const Words& s, int32_t state, int32_t capacity = 400)
    {
        Call c{};
        c.state = state;
        c.out.assign(size_t(capacity), 0.0);
        int32_t key = 0, rec = 0, vf = 0;
        c.status = aogppzz(0, s.data(), int32_t(s.size()), 1, &c.place, &key, &rec, &vf, c.out.data(), capacity,
                           &c.written, &c.state);
        // Trimmed to the words reported, so a test can compare whole streams. The clamp matters
        // because a negative count cast to size_t would ask for an enormous vector.
        c.out.resize(size_t(std::max(c.written, 0)));
        return c;
    }
};

TEST_F(Delivery, PlainLinesComeInOneCall)
{
    // Two lines of 7 words each make 14, which fit the default 400 in one piece but not the 10
    // offered further down.
    const Words s = cat({line3(0, 0, 1, 1), line3(1, 1, 2, 0)});
    const Call c = deliver(s, 0);
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.state, 0);
    EXPECT_EQ(c.out, s);
    EXPECT_EQ(c.place, 0);
    // A run larger than the capacity is refused, the element abandoned.
    EXPECT_EQ(deliver(s, 0, 10).status, 1);
    EXPECT_EQ(aoMemberDepth(), 0);
}

TEST_F(Delivery, LinesMemberLinesComeInThreeCalls)
{
    const Words shape = line3(5, 5, 6, 6);
    const int32_t p = part(shape);
    // 7 + 17 + 7 words. The member splits the run of lines, so the state goes 0, 2, 1, 0: lines
    // before it, the part's own lines, lines after it.
    const Words s = cat({line3(0, 0, 1, 1), pointMember(p, 10, 0, 0), line3(1, 1, 2, 0)});
    Call c = deliver(s, 0);
    ASSERT_EQ(c.status, 0);
    EXPECT_EQ(c.state, 2);
    EXPECT_EQ(c.out, line3(0, 0, 1, 1));
    c = deliver(s, c.state);
    ASSERT_EQ(c.status, 0);
    EXPECT_EQ(c.state, 1);
    EXPECT_EQ(c.place, 1);
    // The part's words come in its own coordinates, x still 5 and not 15. Placing them is left to
    // the caller, which is what place 1 announces.
    EXPECT_EQ(c.out, shape);
    double frame[12];
    // Read between the steps, while the member is still the current one; the following step moves
    // on and closes its level.
    aoGetMemberPlaceFrame(frame);
    EXPECT_EQ(frame[0], -10);  // the inverse of the member's system places
    c = deliver(s, c.state);
    ASSERT_EQ(c.status, 0);
    EXPECT_EQ(c.state, 0);
    EXPECT_EQ(c.out, line3(1, 1, 2, 0));
    EXPECT_EQ(aoMemberDepth(), 0);
}

TEST_F(Delivery, AttributeLevelsAreBalancedPerElement)
{
    const int32_t p = part(line3(5, 5, 6, 6));
    const Words push = {ints(137, 1), ints(2, 0), ints(72, 1), ints(3, 0)};
    const Words pull = {ints(138, 1), ints(0, 0)};
    // Taken before any delivery, as the level to which both passes of the loop must return.
    const int32_t depth = a7AttrDepth();
    for (const bool balanced : {true, false}) {
        SCOPED_TRACE(balanced);
        // In the second pass nothing in the stream undoes the push, so the end of the element has
        // to take the level off by itself. No line precedes the member, hence state 1 already
        // after the first step.
        Words s = cat({push, pointMember(p, 0, 0, 0)});
        if (balanced) s = cat({s, pull});
        Call c = deliver(s, 0);
        ASSERT_EQ(c.status, 0);
        ASSERT_EQ(c.state, 1);
        EXPECT_EQ(a7AttrDepth(), depth + 1);  // the member is drawn under the push
        EXPECT_EQ(aoAttrPushedLevels(), 1);
        int32_t calls = 0;
        // The count bounds the loop: a state that never came back to 0 would otherwise hang the
        // test instead of failing it.
        while (c.state != 0 && ++calls < 10) {
            c = deliver(s, c.state);
            ASSERT_EQ(c.status, 0);
        }
        EXPECT_EQ(c.state, 0);
        EXPECT_EQ(aoAttrPushedLevels(), 0);
        EXPECT_EQ(a7AttrDepth(), depth);
    }
}

TEST_F(Delivery, ModeOneDeliversPointMembersAsPlainRecords)
{
    const int32_t p = part(line3(5, 5, 6, 6));
    const Words s = cat({line3(0, 0, 1, 1), pointMember(p, 0, 0, 0)});
    aoSetConvMode(1);
    const Call c = deliver(s, 0);
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.state, 0);
    // In this mode the member is not opened: its 17 words follow the line's 7 unchanged, and no
    // further step is needed.
    EXPECT_EQ(c.out, s);
    int32_t mode = -1;
    aoGetConvMode(&mode);
    EXPECT_EQ(mode, 1);
}

TEST_F(Delivery, WalkHandsOutOneFigureThenEnds)
{
    const Words shape = line3(5, 5, 6, 6);
    const int32_t p = part(shape);
    const Words m = pointMember(p, 1, 2, 3);
    Words buf(200);
    // The cursor must survive between the two calls. 0 starts the walk, -1 says a figure was
    // handed out and the walk is still open, and the call made with -1 closes it and returns no
    // words.
    int32_t fig = 0, repr = 0, rv = 0, placement = 0, written = 0, cursor = 0;
    ASSERT_EQ(aobgp(m.data(), int32_t(m.size()), 1, &fig, &repr, &rv, &placement, buf.data(), 200, &written, &cursor), 0);
    EXPECT_EQ(cursor, -1);
    EXPECT_EQ(placement, 1);
    EXPECT_EQ(fig, p);
    EXPECT_EQ(Words(buf.begin(), buf.begin() + written), shape);
    ASSERT_EQ(aobgp(m.data(), int32_t(m.size()), 1, &fig, &repr, &rv, &placement, buf.data(), 200, &written, &cursor), 0);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(placement, 2);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(aoMemberDepth(), 0);
    // A buffer smaller than the stream is refused at the start.
    cursor = 0;
    EXPECT_EQ(aobgp(m.data(), int32_t(m.size()), 1, &fig, &repr, &rv, &placement, buf.data(), 5, &written, &cursor), 1);
    EXPECT_EQ(aoMemberDepth(), 0);
}

TEST_F(Delivery, AFailureInTheWalkLeavesNoLevelOpen)
{
    // The representation is a composite whose stream runs past its record.
    const int32_t p = figure(48), rep = figure(48, {0, 0, 0, 0, 5, 40});
    link(p, 26, rep, 0);
    const Words m = pointMember(p, 0, 0, 0);
    Words buf(200);
    int32_t fig = 0, repr = 0, rv = 0, placement = 0, written = 0, cursor = 0;
    const int32_t st =
        aobgp(m.data(), int32_t(m.size()), 1, &fig, &repr, &rv, &placement, buf.data(), 200, &written, &cursor);
    EXPECT_NE(st, 0);
    // A cursor of 0 after a failure means there is nothing to resume; a caller looping until 0
    // stops here.
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(aoMemberDepth(), 0);
    // Through the delivery the pushed attribute levels go too.
    const Words s = cat({{ints(137, 1), ints(2, 0), ints(72, 1), ints(3, 0)}, m});
    const int32_t depth = a7AttrDepth();
    EXPECT_NE(deliver(s, 0).status, 0);
    EXPECT_EQ(a7AttrDepth(), depth);
    EXPECT_EQ(aoMemberDepth(), 0);
}

TEST_F(Delivery, RegionDisplaySkipsOutsideAndShrinksSubPixelFigures)
{
    // With a pixel of 0.25, the 0.1 by 0.1 part is smaller than a pixel both ways, while the plain
    // part's 10 units cover 40 pixels. The far part starts at 200, beyond the extents' 100.
    mySetPixelSize(0.25, 0.25);
    ASSERT_EQ(fake(1, 3, 1, 400, 300), 1);
    auto& t = kv::view::table();
    t.viewFrame[0] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    t.viewExtents[0] = {0, 0, 100, 100};
    t.viewScale[0] = 1;
    const int32_t tiny = part(line3(1, 1, 1.1, 1.1)), far = part(line3(200, 200, 210, 210)),
                  plain = part(line3(10, 10, 20, 20));
    // The base group's display set holds the parts' records and boxes.
    KeySetNo window = 0, records = 0;
    ASSERT_EQ(alkga(&window), 0);
    ASSERT_EQ(aoIdxCreate(window, 1), 0);
    ASSERT_EQ(alkga(&records), 0);
    ASSERT_EQ(aoIdxCreate(records, 2), 0);
    const std::array<std::array<float, 6>, 3> boxes = {{{1, 1, 0, 1.1f, 1.1f, 0}, {200, 200, 0, 210, 210, 0},
                                                        {10, 10, 0, 20, 20, 0}}};
    const int32_t keys[3] = {tiny, far, plain};
    for (size_t k = 0; k < 3; ++k) {
        int32_t rec[11] = {keys[k]};
        // Key first, then six floats (24 bytes) in words 1 to 6; the last four words stay zero.
        // alkput takes the set's number less one, whereas aoIdxCreate takes the number itself.
        std::memcpy(rec + 1, boxes[k].data(), 24);
        ASSERT_EQ(alkput(records - 1, rec[0], rec, "TO"), 0);
    }
    const int32_t base[5] = {-2, 0, 2, 0, records};
    ASSERT_EQ(alkput(window - 1, -2, base, "TO"), 0);
    aoIdxWinSetPut(1, window);
    aoIdxWinSizePut(1, 10);
    // Set only after pixel size, view table and display sets are in place; the values read back
    // below are the window's extents and that pixel size.
    ASSERT_EQ(aoRegionSet(3, 1, nullptr, 0), 0);
    double rect[4], pixel[2];
    EXPECT_EQ(aoRegionGet(rect, pixel), 3);
    EXPECT_EQ(rect[2], 100);
    EXPECT_EQ(pixel[0], 0.25);
    // The words expected for each part: a single 4-word record at the middle of the tiny one,
    // nothing for the far one, the unchanged line for the plain one.
    struct Case {
        int32_t part;
        Words piece;
    };
    for (const Case& c : {Case{tiny, {ints(2, 3), 1.05, 1.05, 0}}, Case{far, {}},
                          Case{plain, line3(10, 10, 20, 20)}}) {
        SCOPED_TRACE(c.part);
        const Words m = pointMember(c.part, 0, 0, 0);
        Words buf(200);
        int32_t fig = 0, repr = 0, rv = 0, placement = 0, written = 0, cursor = 0;
        ASSERT_EQ(aobgp(m.data(), 17, 10001, &fig, &repr, &rv, &placement, buf.data(), 200, &written, &cursor), 0);
        ASSERT_EQ(written, int32_t(c.piece.size()));
        if (c.part == tiny) {
            EXPECT_EQ(lo(buf[0]), 2);
            // Compared with a tolerance because the stored boxes are single precision: 1.1f is
            // slightly above 1.1, so a middle taken from them is not exactly 1.05.
            EXPECT_NEAR(buf[1], 1.05, 1e-6);
            EXPECT_NEAR(buf[2], 1.05, 1e-6);
        } else {
            EXPECT_EQ(Words(buf.begin(), buf.begin() + written), c.piece);
        }
        // A skipped part ends the walk in its first call, so no closing call follows; the other
        // two leave it open at -1.
        EXPECT_EQ(cursor, c.part == far ? 0 : -1);
        aoReleaseTempRecs();
    }
    // A window that does not exist is refused; mode 0 switches it off.
    EXPECT_EQ(aoRegionSet(3, 7, nullptr, 0), 1);
    EXPECT_EQ(aoRegionSet(0, 0, nullptr, 0), 0);
    EXPECT_EQ(aoRegionGet(rect, pixel), 0);
}

TEST_F(Delivery, TheWalkRegistersPartGroupsAndSkipsPartsOfHiddenGroups)
{
    ASSERT_EQ(fake(1, 3, 1, 400, 300), 1);
    // A part in a named set whose member relation leads to its part group.
    auto partIn = [&](int32_t group, const char* setName) {
        int32_t set = 0, p = 0;
        m_a5cs(setName, -1, 10, &set);
        EXPECT_EQ(m_a4ci(set, &p), 0);
        m_a4pci1(p, 1);
        m_a4pci2(p, 48);
        link(p, 26, composite(line3(5, 5, 6, 6)), 0);
        link(set, 8, group, 0);
        return p;
    };
    const int32_t pg = figure(48), p = partIn(pg, "PARTS1");
    int32_t root = 0;
    m_a5cs("部品ＤＢ群", -1, 10, &root);
    const int32_t q = partIn(root, "PARTS2");
    // Kept so that the last line can restore it; the display set id and the hidden flag go back to
    // 0 there.
    const int32_t kind = aoGetDispBuildKind();
    aoSetDispBuildKind(1);
    aoSetDispSetId(1);
    aoSetHiddenPartFlag(0);
    // Returns the number of words shown: 7 for the part's one line, 0 when its group hides it.
    auto walk = [&](int32_t part) {
        const Words m = pointMember(part, 0, 0, 0);
        Words buf(200);
        int32_t fig = 0, repr = 0, rv = 0, placement = 0, written = 0, cursor = 0;
        EXPECT_EQ(aobgp(m.data(), 17, 10001, &fig, &repr, &rv, &placement, buf.data(), 200, &written, &cursor), 0);
        aoReleaseTempRecs();
        return written;
    };
    // Gives the third word of the group's entry, or -1 when there is no entry, so that an absent
    // group cannot be taken for one with no flags set.
    auto entryFlags = [](int32_t key) {
        int32_t entry[5] = {}, found = 0;
        aoIdxLookup(1, key, entry, &found);
        return found == 1 ? entry[2] : -1;
    };
    // This 7 counts words; the 7 expected of the entry next is a flag word, 1 + 2 + 4, and so
    // includes the 0x2 that lets the part show.
    EXPECT_EQ(walk(p), 7);
    EXPECT_EQ(entryFlags(pg), 7);  // entered as a part group
    EXPECT_EQ(walk(q), 7);
    EXPECT_EQ(entryFlags(root), -1);  // the parts databases' root set never
    EXPECT_EQ(aoGetHiddenPartFlag(), 0);
    // Held without flag 0x2: the part is not shown, the flag is raised.
    const int32_t hidden[4] = {pg, 0, 1, 0};
    int32_t sets[1] = {};
    // The earlier walk entered the group with 0x2 set. The entry put in here has 1 as its third
    // word, so the same part that gave 7 words now gives none.
    ASSERT_EQ(alect2(1, hidden, sets, 1), 0);
    EXPECT_EQ(walk(p), 0);
    EXPECT_EQ(aoGetHiddenPartFlag(), 1);
    aoSetDispSetId(0);
    aoSetHiddenPartFlag(0);
    aoSetDispBuildKind(kind);
}

TEST_F(Delivery, ShapeDisplayShowsThePartByItsBoxAndName)
{
    kindTables();
    PartsApi vs{};
    vs.abGetItemName = [](int32_t, char* name, int32_t cap, int32_t* length) -> int32_t {
        // The name is copied without a terminating zero; the length alone tells where it ends.
        if (cap < 4) return 1;
        std::memcpy(name, "DOOR", 4);
        *length = 4;
        return 0;
    };
    kv::lateTable<PartsApi>().install(&vs);
    std::vector<int32_t> data(30, 0);
    const double box[12] = {0, 0, 0, 12, 6, 0};
    // Twelve doubles take 24 of the 32-bit words, so from word 6 they fill the 30-word record
    // exactly; a shorter record would be overrun.
    std::memcpy(data.data() + 6, box, sizeof box);
    const int32_t p = figure(2);
    link(p, 13, figure(1, data), 0);
    aoSetPartPlace(1);
    const Words m = pointMember(p, 100, 0, 0);
    Words buf(200);
    int32_t fig = 0, repr = 0, rv = 0, placement = 0, written = 0, cursor = 0;
    ASSERT_EQ(aobgp(m.data(), 17, 1, &fig, &repr, &rv, &placement, buf.data(), 200, &written, &cursor), 0);
    // Box and name come complete in one call, unlike the ordinary walk, which stays open at -1
    // after its figure.
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(fig, p);
    // Stops the test before it reads a second header. The outline is a header and 12 words, four
    // corners of three coordinates, so the next record starts at word 13.
    ASSERT_GT(written, 13);
    EXPECT_EQ(lo(buf[0]), 8);  // a flat box: its outline
    EXPECT_EQ(hi(buf[0]), 12);
    EXPECT_DOUBLE_EQ(buf[1], 100);  // placed by the member
    EXPECT_EQ(lo(buf[13]), 44);     // then the name in a boxed text
    // The second record's own count must end exactly at the words written, leaving no gap and
    // nothing after it.
    EXPECT_EQ(13 + hi(buf[13]) + 1, written);
    EXPECT_EQ(aoMemberDepth(), 0);
    aoSetPartPlace(0);
}

// A lambda used as a plain function pointer cannot capture, so the boxes reach it through static
// storage. Slots repeat every 8 part numbers, and contents outlive a test, so set a part's box
// before using it.
struct Boxes {
    static std::array<double, 6>& of(int32_t part)
    {
        static std::array<std::array<double, 6>, 8> b{};
        return b[size_t(part) % 8];
    }
};

TEST_F(Delivery, PartBoxesWidenTheElementBox)
{
    PartsApi s{};
    s.abgboxView = [](int32_t part, int32_t, double* box) -> int32_t {
        std::copy(Boxes::of(part).begin(), Boxes::of(part).end(), box);
        return 0;
    };
    kv::lateTable<PartsApi>().install(&s);
    aoSetPartBoxSwitch(2);
    Boxes::of(1) = {0, 0, 0, 1, 1, 1};
    Boxes::of(2) = {0, 0, 0, 2, 1, 1};
    Boxes::of(3) = {1, 1, 1, 0, 0, 0};  // invalid: min above max
    // A set holding two members: both boxes, each at its member's origin.
    const Words set = cat({{ints(35, 34)}, pointMember(1, 10, 0, 0), pointMember(2, -5, 0, 0)});
    float box[6] = {};
    int32_t flags = 0;
    aoGBox(0, 3, set.data(), int32_t(set.size()), box, &flags);
    EXPECT_FLOAT_EQ(box[0], -5);
    EXPECT_FLOAT_EQ(box[3], 11);
    EXPECT_FLOAT_EQ(box[4], 1);
    EXPECT_EQ(flags, 0x20);
    // dim 2 gives min x, y, max x, y.
    float box2[4] = {};
    aoGBox(0, 2, set.data(), int32_t(set.size()), box2, &flags);
    EXPECT_FLOAT_EQ(box2[0], -5);
    EXPECT_FLOAT_EQ(box2[2], 11);
    // A part without a box stops the walk and is marked.
    const Words missing = cat({pointMember(1, 0, 0, 0), pointMember(3, 0, 0, 0), pointMember(2, 50, 0, 0)});
    // A value other than the expected 3, so the check proves that the walk wrote the number of the
    // failing part.
    aoSetMissingPart(7);
    // The box still holds 11 as its maximum x from the first call; getting 1 shows that each call
    // starts afresh. Part 2 at x = 50 is never reached, or the maximum would be 52.
    aoGBox(0, 3, missing.data(), int32_t(missing.size()), box, &flags);
    EXPECT_EQ(aoGetMissingPart(), 3);
    // Points into the caller's stream, at the second member's header 17 words in, so it is usable
    // only as long as that stream lives.
    EXPECT_EQ(aoGetMissingPartElem(), missing.data() + 17);
    EXPECT_FLOAT_EQ(box[3], 1);  // widened only by the first part
    // A damaged count ends the walk without reading past the stream.
    Words bad = pointMember(1, 0, 0, 0);
    // The header claims 400 words where 16 follow. The 99 put into the box beforehand must
    // survive, since no member was accepted.
    bad[0] = ints(100, 400);
    box[0] = 99;
    aoGBox(0, 3, bad.data(), int32_t(bad.size()), box, &flags);
    EXPECT_FLOAT_EQ(box[0], 99);
}

}  // namespace convert_delivery_test
