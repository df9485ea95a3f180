// Attribute changes of stored figures and the attribute optimiser, on
// structured and composite figures written by the figure store.
#include "db/attrchange.h"
#include "db/attrdrop.h"
#include "attrtext.h"
#include "figurestore.h"

namespace attrchangetest {

using dbtest::parse;
using dbtest::Words;
using Ints = std::vector<int32_t>;

using namespace attrtext;

// Writes small figures from text streams, runs the attribute changes on them and compares what is
// stored afterwards with parsed expected text. The fixture gives two ways in: structured() puts
// leading attribute records into a record of their own, which attrs() reads back, while
// compositeOf() keeps them inside the stream, which stored() reads back. The tests cover
// replacing, dropping, adding, reading and stripping kinds, and moving a figure from old defaults
// to new ones. Refused calls are checked for their status and for figures that stay as they were.
class AttrChange : public dbtest::FigureStore {
protected:
    // A structured figure from a stream (attribute records before its one
    // element go to its attribute record).
    int32_t structured(const std::string& text)
    {
        // The skip switch is shared state that write() runs under, so it is put to 1 again before
        // returning. compositeOf() sets nothing itself and depends on that.
        a7SetSkipCheck(0);
        const int32_t id = write(parse(text));
        a7SetSkipCheck(1);
        return id;
    }
    static int32_t attrRecord(int32_t figure)
    {
        // Relation 4 leads to the attribute record. A figure with none gives 0 here, while attrs()
        // gives an empty list, which an existing but empty record would give too.
        const std::vector<int32_t> r = related(figure, 4);
        return r.empty() ? 0 : r[0];
    }
    static Ints attrs(int32_t figure) { return relatedData(figure, 4); }
    // The stream starts at int32 word 5, after four leading words, and two int32 words make one
    // double. A figure of 18 words thus holds (18 - 4) / 2 = 7 stream words, one line element.
    static Words stored(int32_t figure) { return storedDoubles(figure, 5, (m_a4gdsz(figure) - 4) / 2); }
    int32_t compositeOf(const std::string& text) { return write(parse(text)); }
};

TEST_F(AttrChange, SettingReplacesTheListedKindsOfAFigure)
{
    struct Case {
        const char* what;
        std::string figure, list, expected;
    };
    const Case cases[] = {
        {"new colour, old line type, kind order", join({kColour, kLineType, kLine}), kColour2,
         join({kLineType, kColour2})},
        {"material filtered out for a line", join({kColour, kLine}), join({kColour2, kMaterial}), kColour2},
        {"a point without attributes gets a record", "(2 1 2 3)", kColour2, kColour2},
    };
    for (const Case& c : cases) {
        const int32_t fig = structured(c.figure);
        const Ints list = ints(c.list);
        // The list length counts int32 words. The text of kColour2 is a header and two payload
        // words of 8 bytes, so its length here is 6.
        ASSERT_EQ(a7zchg(fig, list.data(), static_cast<int32_t>(list.size())), 0) << c.what;
        EXPECT_EQ(attrs(fig), ints(c.expected)) << c.what;
        // The attribute stack is shared by the whole process, so a level left open by the change
        // would leak into the next case.
        EXPECT_EQ(a7AttrDepth(), 0) << c.what;
    }
}

TEST_F(AttrChange, DroppedKindsLeaveTheRestAndAnEmptiedRecordGoes)
{
    // Colour and width dropped from a figure that has a line type too.
    const int32_t fig = structured(join({kColour, kLineType, kWidth, kLine}));
    // Bare codes, not records: 74 is the colour and 76 the width.
    const int32_t dropped[2] = {74, 76};
    ASSERT_EQ(b4DropAttrCodes(fig, dropped, 2), 0);
    EXPECT_EQ(attrs(fig), ints(kLineType));
    EXPECT_EQ(a7AttrDepth(), 0);
    // Dropping what is left empties the record: unlinked and deleted.
    const int32_t record = attrRecord(fig);
    ASSERT_GT(record, 0);
    const int32_t lineType = 73;
    ASSERT_EQ(b4DropAttrCodes(fig, &lineType, 1), 0);
    EXPECT_EQ(attrRecord(fig), 0);
    // Either value at zero counts as deleted, so the check does not depend on which of the two the
    // deletion clears.
    EXPECT_EQ(m_a4gci2(record) > 0 && m_a4gdsz(record) > 0, false);
    // No kinds changes nothing; no figure is refused.
    const int32_t other = structured(join({kColour, kLine}));
    EXPECT_EQ(b4DropAttrCodes(other, nullptr, 0), 0);
    EXPECT_EQ(attrs(other), ints(kColour));
    // The kinds passed here are valid, so status 1 comes from figure number 0 alone.
    EXPECT_EQ(b4DropAttrCodes(0, dropped, 2), 1);
}

TEST_F(AttrChange, LongAttributeRecordsAreRefusedUnchanged)
{
    const int32_t fig = structured(join({kColour, kLine}));
    const int32_t a = attrRecord(fig);
    // Counts in a header are 8-byte words. Code 74 with count 99 takes 2 + 2 * 99 = 200 int32
    // words, which leaves word 201 belonging to no record.
    Ints longData(201, 0);
    longData[0] = 74;
    longData[1] = 99;  // one record of 199 payload words and a word over
    m_a4pdn(a, 1, 201, longData.data());
    // The length has to be 201 as well, since attrs() is compared with the full 201 words below.
    m_a4pdsz(a, 201);
    const Ints list = ints(kColour2);
    EXPECT_EQ(a7zchg(fig, list.data(), 6), 8);
    EXPECT_EQ(azerr, 8);
    EXPECT_EQ(attrs(fig), longData);
    // Width is missing from the record, so this add would have work to do. It is refused with the
    // same status and writes nothing.
    EXPECT_EQ(a7zadd(fig, ints(kWidth).data(), 4), 8);
    EXPECT_EQ(attrs(fig), longData);
}

TEST_F(AttrChange, AddingOnlyWhatIsMissing)
{
    const int32_t fig = structured(join({kColour, kLine}));
    // The figure already has a colour, so another value of that kind is ignored and the call still
    // succeeds. Contrast a7zchg, which replaces it.
    EXPECT_EQ(a7zadd(fig, ints(kColour2).data(), 6), 0);
    EXPECT_EQ(attrs(fig), ints(kColour));
    EXPECT_EQ(a7zadd(fig, ints(kWidth).data(), 4), 0);
    EXPECT_EQ(attrs(fig), ints(join({kColour, kWidth})));
    EXPECT_EQ(a7zadd(fig, nullptr, 0), 1);
}

TEST_F(AttrChange, CompositeSetInsertsIntoOneEnclosingBracket)
{
    // The word after 137 counts the 8-byte words of attribute records that follow the push, here 3
    // for the colour. The two lines behind them are not counted.
    const int32_t one = compositeOf(join({"(137 i:3:0)", kColour, kLine, kLine, "(138 i:0:0)"}));
    ASSERT_EQ(m_a4gci3(one), 2);
    // Width takes 2 words, so the bracket count grows from 3 to 5. No second bracket is opened,
    // which keeps the m_a4gci3 value at 2, one more than the number of pushes.
    ASSERT_EQ(a7zchg(one, ints(kWidth).data(), 4), 0);
    EXPECT_EQ(dbtest::dump(stored(one)),
              dbtest::dump(parse(join({"(137 i:5:0)", kWidth, kColour, kLine, kLine, "(138 i:0:0)"}))));
    EXPECT_EQ(m_a4gci3(one), 2);

    // Two brackets side by side: one holds only a colour, the other only a width.
    const int32_t two =
        compositeOf(join({"(137 i:3:0)", kColour, kLine, "(138 i:0:0)", "(137 i:2:0)", kWidth, kLine, "(138 i:0:0)"}));
    ASSERT_EQ(m_a4gci3(two), 3);
    // The new colour needs a bracket around the whole stream. The old colour goes, its emptied
    // bracket goes with it, and the width bracket ends up nested. One push is gained and one lost,
    // so m_a4gci3 stays 3.
    ASSERT_EQ(a7zchz(two, ints(kColour2).data(), 6), 0);
    EXPECT_EQ(dbtest::dump(stored(two)), dbtest::dump(parse(join({"(137 i:3:0)", kColour2, kLine, "(137 i:2:0)", kWidth,
                                                                  kLine, "(138 i:0:0)", "(138 i:0:0)"}))));
    EXPECT_EQ(m_a4gci3(two), 3);
}

TEST_F(AttrChange, CompositeAdd)
{
    const int32_t fig = compositeOf(join({"(137 i:3:0)", kColour, kLine, "(138 i:0:0)"}));
    const Words before = stored(fig);
    Ints tooLong(97, 0);
    // 97 int32 words are refused with status 1, and the comparison with the words saved before
    // shows that nothing was stored.
    EXPECT_EQ(A7ZADZ(fig, tooLong.data(), 97), 1);
    EXPECT_EQ(dbtest::dump(stored(fig)), dbtest::dump(before));
    // The list is 6 + 4 = 10 int32 words. Colour is present and keeps its old value, so width
    // alone goes in and the count becomes 3 + 2 = 5.
    ASSERT_EQ(a7zadd(fig, ints(join({kColour2, kWidth})).data(), 10), 0);
    EXPECT_EQ(dbtest::dump(stored(fig)),
              dbtest::dump(parse(join({"(137 i:5:0)", kColour, kWidth, kLine, "(138 i:0:0)"}))));

    // Without a bracket to insert into, the add wraps the stream in a new one, which raises
    // m_a4gci3 to 2.
    const int32_t bare = compositeOf(kLine);
    ASSERT_EQ(A7ZADZ(bare, ints(kWidth).data(), 4), 0);
    EXPECT_EQ(dbtest::dump(stored(bare)), dbtest::dump(parse(join({"(137 i:2:0)", kWidth, kLine, "(138 i:0:0)"}))));
    EXPECT_EQ(m_a4gci3(bare), 2);
}

TEST_F(AttrChange, RebasingAFigure)
{
    // The three lists are the new defaults n, the old defaults o and the defaults k that stay. A
    // figure must look the same afterwards: a value equal to what now applies is dropped, and a
    // value it took from an old default is written into it.
    struct Case {
        const char* what;
        std::string figure, n, o, k, expected;
    };
    const Case cases[] = {
        {"equal to a kept default: record deleted", join({kColour, kLine}), "", "", kColour, ""},
        {"relied on an old default: made explicit", kLine, "", kWidth, "", kWidth},
        {"equal to the new default: dropped", join({kColour2, kLine}), kColour2, kColour, "", ""},
        {"relied on the old colour", join({kWidth, kLine}), kColour2, kColour, "", join({kColour, kWidth})},
        {"material is no default of a line", kLine, "", kMaterial, "", ""},
    };
    for (const Case& c : cases) {
        const int32_t fig = structured(c.figure);
        const Words n = parse(c.n), o = parse(c.o), k = parse(c.k);
        // Lengths count 8-byte words here, unlike the int32 counts of a7zchg and a7zadd. A colour
        // is 3 in this call and 6 in those.
        ASSERT_EQ(a7z2OptL(fig, n.data(), int32_t(n.size()), o.data(), int32_t(o.size()), k.data(), int32_t(k.size())),
                  0)
            << c.what;
        EXPECT_EQ(attrs(fig), ints(c.expected)) << c.what;
        // An empty attrs() alone would also accept an empty record left behind, so the record
        // itself must be gone.
        if (c.expected.empty()) { EXPECT_EQ(attrRecord(fig), 0) << c.what; }
    }
    const int32_t fig = structured(kLine);
    // With three empty lists there is nothing to rebase against, and the status is 2. Single lists
    // may be null, as the composite test passes n and o that way.
    EXPECT_EQ(a7z2OptL(fig, nullptr, 0, nullptr, 0, nullptr, 0), 2);
}

TEST_F(AttrChange, RebasingTheHeadOfAComposite)
{
    const Words k = parse(kColour);
    struct Case {
        const char* what;
        std::string stream;
        int32_t status;
        std::string expected;
    };
    // Dropping the kept colour empties the bracket. Around a single element the bracket can go
    // too, but around two it cannot, and the call gives status 2. In the last case the records
    // lead the stream without a bracket, and width stays.
    const Case cases[] = {
        {"bracket emptied around one element", join({"(137 i:3:0)", kColour, kLine, "(138 i:0:0)"}), 0, kLine},
        {"bracket around two elements cannot go", join({"(137 i:3:0)", kColour, kLine, kLine, "(138 i:0:0)"}), 2, ""},
        {"leading run", join({kColour, kWidth, kLine}), 0, join({kWidth, kLine})},
    };
    for (const Case& c : cases) {
        const int32_t fig = compositeOf(c.stream);
        const Words before = stored(fig);
        EXPECT_EQ(a7z2OptL(fig, nullptr, 0, nullptr, 0, k.data(), int32_t(k.size())), c.status) << c.what;
        const Words after = stored(fig);
        // A refused figure is compared with its own earlier words, so the empty expected text of
        // that case is never used.
        EXPECT_EQ(dbtest::dump(after), dbtest::dump(c.status ? before : parse(c.expected))) << c.what;
        if (c.status == 0) {
            // The pushes are counted again from the stored stream, because a removed bracket must
            // also lower the m_a4gci3 value kept beside the stream.
            int32_t pushes = 0;
            ASSERT_EQ(a7ScanLevels(after.data(), int32_t(after.size()), &pushes), 0);
            EXPECT_EQ(m_a4gci3(fig), pushes + 1) << c.what;
        }
    }
}

TEST_F(AttrChange, ReadingAFiguresOwnAttributes)
{
    Words out(8);
    int32_t n = -1;
    const int32_t line = structured(join({kColour, kWidth, kLine}));
    // The count comes back in 8-byte words: 3 for the colour and 2 for the width, 5 in all.
    ASSERT_EQ(A7Z2CHG(line, out.data(), 8, &n), 0);
    out.resize(static_cast<size_t>(n));
    EXPECT_EQ(dbtest::dump(out), dbtest::dump(parse(join({kColour, kWidth}))));
    // Two words cannot hold those 5, which is status 1. A capacity of 0 is told apart from that as
    // status 2.
    EXPECT_EQ(A7Z2CHG(line, out.data(), 2, &n), 1);
    EXPECT_EQ(A7Z2CHG(line, out.data(), 0, &n), 2);
    const int32_t system = figure(1, std::vector<int32_t>(30, 0));  // no attribute slot
    EXPECT_EQ(A7Z2CHG(system, out.data(), 8, &n), 0);
    EXPECT_EQ(n, 0);
    const int32_t comp = compositeOf(join({"(137 i:2:0)", kWidth, kLine, "(138 i:0:0)"}));
    out.assign(8, 0);
    // For a composite the records inside its opening bracket are returned, without the push word
    // itself.
    ASSERT_EQ(A7Z2CHG(comp, out.data(), 8, &n), 0);
    out.resize(static_cast<size_t>(n));
    EXPECT_EQ(dbtest::dump(out), dbtest::dump(parse(kWidth)));
}

TEST_F(AttrChange, StrippingKindsFromAComposite)
{
    const int32_t fig = compositeOf(join({"(137 i:3:0)", kColour, kLine, "(138 i:0:0)", kWidth, kLine}));
    ASSERT_EQ(m_a4gci3(fig), 2);
    // The colour was all the bracket held, so push and pull go with it and m_a4gci3 drops from 2
    // to 1. The width outside the bracket is untouched.
    ASSERT_EQ(a7zdez(fig, ints(kColour).data(), 6), 0);
    EXPECT_EQ(dbtest::dump(stored(fig)), dbtest::dump(parse(join({kLine, kWidth, kLine}))));
    EXPECT_EQ(m_a4gci3(fig), 1);
    const int32_t line = structured(kLine);
    // A structured line is no composite, and the call refuses it with status 1.
    EXPECT_EQ(a7zdez(line, ints(kColour).data(), 6), 1);
}

}  // namespace attrchangetest
