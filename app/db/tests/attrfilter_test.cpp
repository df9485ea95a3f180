// Attribute classes, the class filter, the list merge, the stream filters
// and the stripping walk, on hand-written streams.
#include "db/attrfilter.h"
#include "db/readsettings.h"
#include "attrtext.h"
#include "dbtest.h"

namespace attrfiltertest {

using dbtest::parse;
using dbtest::Words;
using Ints = std::vector<int32_t>;

using namespace attrtext;

// Runs the attribute filters on streams parsed from text and compares the resulting words, without
// storing a figure. The tests first sort streams into classes and filter lists by class, then
// merge two lists, filter whole streams by mode or mask, and strip listed kinds at any depth.
// Where records leave a stream, the counts around them must shrink with them: those of nested
// elements, brackets and pulls. Broken input is checked by status and by what happens to the
// output and its count.
class AttrFilter : public dbtest::ShippedTables {};

TEST_F(AttrFilter, StreamClassFollowsTheKindsItHolds)
{
    struct Case {
        std::string stream;
        int32_t status, cls;
    };
    const Case cases[] = {
        {join({kColour, kLine}), 0, 2},
        {join({kColour, kLine, "(25 0 0 0 0 0 0 0)", "(2 0 0 0)"}), 0, 5},     // a face ends the walk
        {"(146 (2 0 0 0) (4 0 0 0 1 1 1) i:7:0)", 0, 1},                       // only the first nested counts
        {"(35 (2 1 1 1) (4 0 0 0 1 1 1))", 0, 2},                               // a set is walked into
        {"(10004 0 0 1 1)", 0, 2},
        {"(47 (46 i:2:0))", 0, 3},                                              // mode word 2
        {"(47 (46 i:1:0))", 0, 4},
        {"(100 i:0:0) (25 0 0 0 0 0 0 0)", 0, 6},
        {"(137 i:0:0)", 0, 0},
        {"(300)", 5, 0},
        {"(10190)", 5, 0},
    };
    for (const Case& c : cases) {
        const Words w = parse(c.stream);
        // The start value is no class, so a call that returns 0 without setting the class fails
        // the comparison.
        int32_t cls = -1;
        EXPECT_EQ(a7StreamAttrClass(w.data(), static_cast<int32_t>(w.size()), &cls), c.status) << c.stream;
        if (c.status == 0) { EXPECT_EQ(cls, c.cls) << c.stream; }
    }
}

TEST_F(AttrFilter, StreamClassRefusesTooManyOpenFrames)
{
    std::string s;
    // Opens 21 elements of code 102 around one line. Their 12 closing words come after the nested
    // element, so the walk has to keep all 21 open at once, which it refuses with status 2.
    for (int i = 0; i < 21; ++i) s += "(102 ";
    s += "(4 0 0 0 1 1 1)";
    for (int i = 0; i < 21; ++i) s += " 0 0 0 0 0 0 0 0 0 0 0 0)";
    const Words w = parse(s);
    int32_t cls = 0;
    EXPECT_EQ(a7StreamAttrClass(w.data(), static_cast<int32_t>(w.size()), &cls), 2);
}

TEST_F(AttrFilter, ClassFilterKeepsWhatTheClassShows)
{
    struct Case {
        std::string list;
        int32_t cls;
        int32_t status;
        std::string expected;
    };
    // Class 1 loses the width, class 2 loses the material, and class 5 keeps both. Where the
    // bracket keeps its colour, its count falls from 6 words to 3.
    const Case cases[] = {
        {join({"(137 i:2:0)", kMaterial, "(138 i:0:0)"}), 2, 0, ""},  // the bracket goes whole
        {join({kColour, kMaterial, kWidth}), 2, 0, join({kColour, kWidth})},
        {join({kColour, kWidth}), 1, 0, kColour},
        {join({kMaterial, kWidth}), 5, 0, join({kMaterial, kWidth})},
        {join({"(137 i:6:0)", kMaterial, kColour, "(138 i:0:0)"}), 2, 0, join({"(137 i:3:0)", kColour, "(138 i:0:0)"})},
        {join({"(138 i:0:0)", kColour}), 2, 1, ""},                       // pull without a push
        {join({"(137 i:2:0)", "(137 i:2:0)"}), 2, 1, ""},                 // push inside a push
    };
    for (const Case& c : cases) {
        const Ints list = ints(parse(c.list));
        // The call takes no capacity, so the buffer is sized from the input with four words to
        // spare.
        Ints out(list.size() + 4, -1);
        int32_t m = -1;
        ASSERT_EQ(a7FilterAttrs(list.data(), static_cast<int32_t>(list.size()), c.cls, out.data(), &m), c.status)
            << c.list;
        // A refused list is judged by its status alone, as its output and count are not looked at.
        if (c.status != 0) continue;
        out.resize(static_cast<size_t>(m));
        EXPECT_EQ(out, ints(parse(c.expected))) << c.list;
    }
}

TEST_F(AttrFilter, MergeKindByKind)
{
    struct Case {
        int32_t mode;
        std::string first, second, expected;
    };
    // Mode 0 lets the second list replace or add kinds. Mode 1 removes the kinds of the second
    // list whatever their value. Mode 2 removes a record only if both lists hold the same value.
    // Mode 9 also removes equal records, but takes the second value where they differ: colour 5
    // against 6 gives 6, 5 against 5 gives nothing.
    const Case cases[] = {
        {2, join({kColour, kWidth}), kColour, kWidth},
        {2, join({kColour, kWidth}), kColour2, join({kColour, kWidth})},
        {9, join({kColour, kWidth}), kColour2, join({kColour2, kWidth})},
        {9, join({kColour, kWidth}), kColour, kWidth},
        {0, join({kWidth, kColour}), kColour2, join({kColour2, kWidth})},  // kind order out
        {1, join({kColour, kWidth}), kColour2, kWidth},
        {0, "(70 i:1:0)", kColour, kColour},                                // 70 is no kind here
    };
    for (const Case& c : cases) {
        const Words a = parse(c.first), b = parse(c.second);
        Words out(16, 0.0);
        int32_t m = -1;
        ASSERT_EQ(a7z0add(c.mode, a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), out.data(), 16, &m), 0);
        out.resize(static_cast<size_t>(m));
        EXPECT_EQ(dbtest::dump(out), dbtest::dump(parse(c.expected))) << c.mode << " " << c.first;
    }
}

TEST_F(AttrFilter, MergeIntoOneOfItsInputsAndIntoTooLittleRoom)
{
    Words a = parse(join({kColour, kWidth}));
    const Words b = parse(kColour2);
    // The records fill 3 + 2 = 5 words. The vector is enlarged to 8 because it is also the output,
    // and that capacity is passed.
    a.resize(8);
    int32_t m = 0;
    // Output and first input are the same buffer, so the merge must not overwrite records it has
    // yet to read.
    ASSERT_EQ(a7z0add(0, a.data(), 5, b.data(), 3, a.data(), 8, &m), 0);
    a.resize(static_cast<size_t>(m));
    EXPECT_EQ(dbtest::dump(a), dbtest::dump(parse(join({kColour2, kWidth}))));
    Words small(4);
    // The merged list needs 5 words and has room for 4.
    EXPECT_EQ(a7z0add(0, a.data(), 5, b.data(), 3, small.data(), 4, &m), 1);
    // A lone header that announces 9 payload words in a list of one word: the record runs past its
    // list, which is status 2.
    const Words broken = parse("h:74:9");
    EXPECT_EQ(a7z0add(0, broken.data(), 1, b.data(), 3, small.data(), 4, &m), 2);
}

TEST_F(AttrFilter, ModeFilterLeavesRecordsOutAndRecountsElements)
{
    // The set holds 2 + 3 + 7 + 2 + 3 + 7 = 24 words after its header. Mode 1 leaves the two
    // lines, 14 words, and mode 2 leaves 17, so the header of code 35 must be rewritten and not
    // just copied.
    const std::string set = join({"(35", "(137 i:3:0)", kMaterial, kLine, "(138 i:0:0)", kColour, kLine, ")"});
    struct Case {
        int32_t mode;
        std::string stream, expected;
    };
    // Mode 1 takes out every attribute record, mode 2 the material here. A bracket left empty goes
    // with its pull; one that keeps a colour gets the count 3, and its pull, whose material went,
    // the count 0.
    const Case cases[] = {
        {1, join({kColour, set}), join({"(35", kLine, kLine, ")"})},
        {2, join({kColour, set}), join({kColour, "(35", kLine, kColour, kLine, ")"})},
        {2, join({"(137 i:6:0)", kColour, kMaterial, kLine, "(138 i:3:0)", kMaterial}),
         join({"(137 i:3:0)", kColour, kLine, "(138 i:0:0)"})},
    };
    for (const Case& c : cases) {
        const Words w = parse(c.stream);
        Words out(w.size() + 4);
        int32_t m = 0;
        ASSERT_EQ(a7AttrFilter(c.mode, w.data(), int32_t(w.size()), out.data(), int32_t(out.size()), &m), 0) << c.stream;
        out.resize(static_cast<size_t>(m));
        EXPECT_EQ(dbtest::dump(out), dbtest::dump(parse(c.expected))) << c.stream;
    }
}

TEST_F(AttrFilter, ModeThreeFollowsTheMask)
{
    kv::db::ReadSettingsScope keep;
    // Bit 0 of the mask stands for kind 71, so kind 74 is bit 3, the value 8. A set bit removes
    // the kind. The mask is a setting the filter reads for itself, not an argument.
    a7SetAttrMask(1 << (74 - 71));
    const Words w = parse(join({"(137 i:5:0)", kColour, kWidth, "(138 i:0:0)", kLine}));
    Words out(w.size());
    int32_t m = 0;
    ASSERT_EQ(a7AttrFilter(3, w.data(), int32_t(w.size()), out.data(), int32_t(out.size()), &m), 0);
    out.resize(static_cast<size_t>(m));
    EXPECT_EQ(dbtest::dump(out), dbtest::dump(parse(join({"(137 i:2:0)", kWidth, "(138 i:0:0)", kLine}))));
}

TEST_F(AttrFilter, FailedModeFilterCopiesTheStreamUnfiltered)
{
    // The stream has 3 + 7 + 2 = 12 words, and the element of code 300 at its end is what the
    // filter cannot handle.
    const Words w = parse(join({kColour, kLine, "(300 1)"}));
    struct Case {
        int32_t mode, cap, status;
    };
    // Status 3 is for the element, 2 for a mode that does not exist, and 1 for an output of two
    // words.
    for (const Case& c : {Case{1, 20, 3}, Case{4, 20, 2}, Case{1, 2, 1}}) {
        Words out(20, -1.0);
        int32_t m = -1;
        EXPECT_EQ(a7AttrFilter(c.mode, w.data(), int32_t(w.size()), out.data(), c.cap, &m), c.status);
        // On failure the caller still gets the input, cut to the capacity: 12 words with room for
        // 20, and 2 with room for 2.
        const int32_t expect = std::min<int32_t>(c.cap, int32_t(w.size()));
        ASSERT_EQ(m, expect);
        EXPECT_EQ(std::memcmp(out.data(), w.data(), size_t(expect) * 8), 0);
    }
}

TEST_F(AttrFilter, MaskRemovalInPlace)
{
    kv::db::ReadSettingsScope keep;
    Words w = parse(join({kColour, "(35", kWidth, kColour, kLine, ")"}));
    const Words original = w;
    int32_t m = 0;
    a7SetAttrMask(0);
    // An empty mask removes nothing. Input and output are the same buffer, which this routine
    // allows.
    ASSERT_EQ(a7zdsmod2z(w.data(), int32_t(w.size()), w.data(), int32_t(w.size()), &m), 0);
    EXPECT_EQ(m, int32_t(original.size()));
    EXPECT_EQ(dbtest::dump(w), dbtest::dump(original));
    a7SetAttrMask(1 << (74 - 71));
    // The colour goes at the top and inside the set, whose count falls from 12 to 9. The whole
    // stream shrinks from 16 words to 10.
    ASSERT_EQ(a7zdsmod2z(w.data(), int32_t(w.size()), w.data(), int32_t(w.size()), &m), 0);
    w.resize(static_cast<size_t>(m));
    EXPECT_EQ(dbtest::dump(w), dbtest::dump(parse(join({"(35", kWidth, kLine, ")"}))));
    const Words bad = parse("(190)");
    Words out(4);
    // Unlike a7AttrFilter, which copies the input on failure, this routine reports 0 words.
    EXPECT_EQ(a7zdsmod2z(bad.data(), 1, out.data(), 4, &m), 203);
    EXPECT_EQ(m, 0);
}

class StripKinds : public dbtest::ShippedTables {};

TEST_F(StripKinds, ListedKindsGoAtEveryDepth)
{
    // A record header with no payload is enough to name a kind; the value is not part of the list.
    const Ints colour = {74, 0};
    struct Case {
        const char* what;
        std::string stream, expected;
    };
    // In the 213 element the word 216:12 announces 12 vertex words, three vertices of four.
    // Without the colour word they are three of three, so it becomes 214:9, and the 42 behind them
    // stays. Type 215 carries no colour and passes unchanged.
    const Case cases[] = {
        {"nothing to strip", join({kLine, "(35", kLine, ")"}), join({kLine, "(35", kLine, ")"})},
        {"bracket emptied with its pull",
         join({"(137 i:3:0)", kColour, "(4 0 0 0 1 1 1)", "(138 i:3:0)", kColour}), "(4 0 0 0 1 1 1)"},
        {"bracket keeps the rest", join({"(137 i:5:0)", kColour, kWidth, kLine, "(138 i:3:0)", kColour}),
         join({"(137 i:2:0)", kWidth, kLine, "(138 i:0:0)"})},
        {"sweep profile", join({"(31", "(22", kColour, "(5 0 0 0 1 0 0))", "(6 0 0 0 1 1 1))"}),
         join({"(31", "(22 (5 0 0 0 1 0 0))", "(6 0 0 0 1 1 1))"})},
        {"coloured vertices lose their colour",
         "(213 i:216:12 1 2 3 9 4 5 6 9 7 8 9 9 42)", "(213 i:214:9 1 2 3 4 5 6 7 8 9 42)"},
        {"vertices with normals, colour kept", "(213 i:215:6 1 2 3 4 5 6)", "(213 i:215:6 1 2 3 4 5 6)"},
        {"tail words kept", join({"(25", kColour, "(8 0 0 0 1 0 0 1 1 0) 0 0 1)"}),
         "(25 (8 0 0 0 1 0 0 1 1 0) 0 0 1)"},
    };
    for (const Case& c : cases) {
        const Words w = parse(c.stream);
        Words out(w.size() + 2);
        int32_t m = -1;
        ASSERT_EQ(a7StripAttrKinds(w.data(), int32_t(w.size()), out.data(), int32_t(out.size()), &m, colour.data(),
                                   int32_t(colour.size())),
                  0)
            << c.what;
        out.resize(static_cast<size_t>(m));
        EXPECT_EQ(dbtest::dump(out), dbtest::dump(parse(c.expected))) << c.what;
    }
}

TEST_F(StripKinds, DamagedStreamsAreRefused)
{
    const Ints colour = {74, 0};
    std::string deep;
    // 21 sets inside one another make 21 + 7 = 28 words, well within the 64 given, so the depth is
    // what fails and not the room.
    for (int i = 0; i < 21; ++i) deep += "(35 ";
    deep += kLine;
    for (int i = 0; i < 21; ++i) deep += ")";
    struct Case {
        const char* what;
        std::string stream;
        int32_t cap, status;
    };
    // Status 1 is lack of room, 2 a bad code or count, 3 too many open elements and 4 a pull
    // without its push. In the second pull case the push claims 4 words, the 2 of the width and
    // the 2 of the pull, so the pull lies among the push's own records.
    const Case cases[] = {
        {"code 190", "(190)", 8, 2},
        {"code 0", "(0)", 8, 2},
        {"nested count past its element", "(35 h:4:9 0 0 0 1 1 1)", 16, 2},
        {"nested element past the stream", "h:35:9 (4 0 0 0 1 1 1)", 16, 2},
        {"bracket count past the stream", "(137 i:9:0) (74 i:0:0)", 16, 2},
        {"vertex words past the list", "(213 i:216:40 1 2 3 4)", 16, 2},
        {"21 open elements", deep, 64, 3},
        {"pull without push", "(138 i:0:0)", 8, 4},
        {"pull of the push whose words hold it", "(137 i:4:0) (76 i:0:3) (138 i:0:0)", 16, 4},
        {"output too small", join({kLine, kLine}), 10, 1},
    };
    for (const Case& c : cases) {
        const Words w = parse(c.stream);
        Words out(static_cast<size_t>(c.cap));
        // A value the routine would not produce, so the check below shows that a failed call
        // leaves the count unwritten.
        int32_t m = -7;
        EXPECT_EQ(a7StripAttrKinds(w.data(), int32_t(w.size()), out.data(), c.cap, &m, colour.data(), 2), c.status)
            << c.what;
        EXPECT_EQ(m, -7) << c.what;
    }
}

}  // namespace attrfiltertest
