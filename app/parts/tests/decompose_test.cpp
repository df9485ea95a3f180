// Decomposing placements: a part made of the layer drawing's elements and
// placed at (1000, 0, 0) comes back as elements at the placement's position,
// scale and mirroring, in the layers of their names and, when the user
// wants it, on the floors their levels match; the command's empty pick
// makes no undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "content_fixture.h"
#include "db/figurewrite.h"
#include "db/stream.h"
#include "forms/guidance.h"
#include "hlwa4/namedset.h"
#include "hlwa6/tolerance.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "parts/command.h"
#include "parts/content.h"
#include "parts/current.h"
#include "parts/decompose.h"
#include "parts/replace.h"
#include "shell/undo.h"
#include "window/events.h"

namespace decompose_test {

// A position followed by three unit axes: the placement is shifted by 1000 along X and not turned.
constexpr double kAtThousand[12] = {1000, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
// Data words are counted in 4-byte units, so each double takes two. The twelve doubles of the
// position and axes fill words 7 to 30, which puts sx at 31, sy at 33 and sz at 35.
constexpr int32_t kScaleWord = 7 + 2 * 12;  // data word of sx; sy, sz two on

// Each test starts with a part made of three elements and one placement of it, which the tests
// decompose, rescale or check for being left alone.
class Decompose : public partstest::PartContent {
protected:
    void SetUp() override
    {
        PartContent::SetUp();
        // A global setting that outlives the test, so TearDown sets it back to 0.
        abMakeIntoPart = 1;
        keys_ = elements(4, 4);
        ASSERT_EQ(keys_.size(), 3u);
        // Read before abycrz runs, because making the part takes the elements out of the drawing.
        for (const int32_t k : keys_) x_.push_back(segmentX(stream(figureOf(k))));
        ASSERT_EQ(abycrz(part_, kv::parts::kEachElement, keys_.data(), 3, kAtThousand), 0);
        int32_t cell = 0;
        // abycrz hands back no id for the placement, so it is searched for in the current cell as
        // the figure with code 100.
        b0CurCell(3, &cell);
        for (const int32_t e : elements(cell))
            if (m_a4gci2(figureOf(e)) == 100) placement_ = figureOf(e);
        ASSERT_NE(placement_, 0);
    }
    void TearDown() override
    {
        abMakeIntoPart = 0;
        kv::parts::setPickHooks(nullptr);
        PartContent::TearDown();
    }
    // Changes the placement record in place, so one placement serves for several scales in turn.
    void setScale(double sx, double sy, double sz)
    {
        m_a4pdd(placement_, kScaleWord, sx);
        m_a4pdd(placement_, kScaleWord + 2, sy);
        m_a4pdd(placement_, kScaleWord + 4, sz);
    }
    // Runs the decomposition for one figure and returns the elements made. The count starts at -1
    // and is cut off at 0, so a call that leaves it unset gives an empty list. There is room for
    // 100 elements.
    std::vector<int32_t> decompose(int32_t figure)
    {
        std::vector<int32_t> made(100);
        int32_t n = -1;
        EXPECT_EQ(abDecompose(&figure, 1, made.data(), 100, &n), 0);
        made.resize(size_t(std::max(n, 0)));
        return made;
    }

    std::vector<int32_t> keys_;
    // The x of each source segment, in the order of keys_; the expected positions are worked out
    // from these.
    std::vector<double> x_;
    int32_t placement_ = 0;
};

TEST_F(Decompose, ElementsComeBackAtThePlacementsScaleAndMirroring)
{
    double eps = 0;
    m_a6z7eg(&eps);
    struct Case {
        double sx, sy, sz;
        // The placement sits at x = 1000, so scaling works from there: an element at 1200 comes
        // back at 1400 with factor 2 and at 800 with factor -1.
        double factor;  // what x - 1000 is multiplied by
    };
    // Besides equal scales there is one with a different sz, one whose sx is off by just
    // eps*eps/2, and a mirroring in X. Each must give the same three elements, with x following
    // sx.
    const Case cases[] = {
        {1, 1, 1, 1}, {2, 2, 2, 2}, {2, 2, 3, 2}, {1 + eps * eps / 2, 1, 1, 1 + eps * eps / 2}, {-1, 1, 1, -1},
    };
    for (const Case& c : cases) {
        setScale(c.sx, c.sy, c.sz);
        const auto made = decompose(placement_);
        ASSERT_EQ(made.size(), 3u) << c.sx << " " << c.sy << " " << c.sz;
        std::vector<double> xs;
        for (const int32_t e : made) {
            EXPECT_EQ(m_a4gcc(e), 2);
            EXPECT_NE(b0EntryCell(e), 0) << "filed in a cell";
            xs.push_back(segmentX(stream(figureOf(e))));
        }
        // Compared index by index, so the elements must also come back in the order in which they
        // went into the part.
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(xs[i], 1000 + c.factor * (x_[i] - 1000), 1e-6) << c.sx << " " << i;
        // Removes this round's elements, so the next scale starts from the same drawing.
        EXPECT_EQ(b0DeleteCellList(made.data(), 3), 0);
    }
    // The placement itself is only read.
    EXPECT_EQ(m_a4vc(placement_), 1);
}

// The part was made from elements of layer L3, so that is the layer they must be filed in when
// they come back.
TEST_F(Decompose, ContainedElementsLandInTheLayerOfTheirName)
{
    const auto made = decompose(placement_);
    ASSERT_EQ(made.size(), 3u);
    int32_t l3 = 0;
    b0FindLayerByName(3, "L3", -1, &l3);
    ASSERT_NE(l3, 0);
    for (const int32_t e : made) {
        int32_t layer = 0;
        ASSERT_EQ(abMoveToNamedLayer(3, e, &layer), 0);
        EXPECT_EQ(layer, l3);
    }
    // Into the sheets the name gains "ST", the layer made when missing.
    int32_t st = 0;
    // Looked up before the move to show that the layer is missing, so finding it afterwards proves
    // that the move made it.
    b0FindLayerByName(1, "STL3", -1, &st);
    EXPECT_EQ(st, 0);
    int32_t layer = 0;
    ASSERT_EQ(abMoveToNamedLayer(1, made[0], &layer), 0);
    b0FindLayerByName(1, "STL3", -1, &st);
    EXPECT_NE(st, 0);
    EXPECT_EQ(layer, st);
}

// The opposite direction of the previous test: a sheet element in STabc goes to the model layer
// abc, which does not exist until the move makes it.
TEST_F(Decompose, ASheetLayersElementGoesToTheModelLayerWithoutST)
{
    int32_t sheetLayer = 0, sheetGroup = 0, cell = 0, entry = 0;
    ASSERT_EQ(b0NewLayer(1, 0, "STabc", -1, &sheetLayer), 0);
    b0ggni(1, "SHEET1", -1, &sheetGroup);
    ASSERT_NE(sheetGroup, 0);
    const int32_t r = b0FindOrNewCell(1, 2, sheetLayer, sheetGroup, &cell);
    // Both 0 and 10 are accepted, as either way there must be a cell to put the entry into, which
    // the next lines check.
    ASSERT_TRUE(r == 0 || r == 10);
    b0NewCellEntry(cell, &entry);
    ASSERT_NE(entry, 0);
    int32_t abc = 0;
    b0FindLayerByName(3, "abc", -1, &abc);
    EXPECT_EQ(abc, 0);
    int32_t layer = 0;
    ASSERT_EQ(abMoveToNamedLayer(3, entry, &layer), 0);
    b0FindLayerByName(3, "abc", -1, &abc);
    EXPECT_NE(abc, 0);
    EXPECT_EQ(layer, abc);
}

// The figure is linked to the part beside the three elements it already contains, so one
// decomposition has to deliver both kinds.
TEST_F(Decompose, ACompositeFigureGivesOneElementATopLevelElement)
{
    namespace db = kv::db;
    // Three top-level elements, the middle one an attribute bracket.
    std::vector<double> s;
    // Appends one segment from (x, 0, 0) to (x + 100, 0, 0); the 6 in the header is the number of
    // words that follow it.
    auto segment = [&](double x) {
        s.push_back(db::makeHeader(db::EC::Segment, 6));
        for (const double w : {x, 0.0, 0.0, x + 100, 0.0, 0.0}) s.push_back(w);
    };
    segment(10);
    // The push, the segment at 20 and the pull form one bracket. It counts as a single top-level
    // element, so the five items of the stream make three elements and not five.
    s.push_back(db::makeHeader(db::EC::AttrPush, 1));
    s.push_back(db::intPair(0, 0));
    segment(20);
    s.push_back(db::makeHeader(db::EC::AttrPull, 0));
    segment(30);
    int32_t figure = 0, position = 0;
    ASSERT_EQ(a7WriteFigure(&figure, s.data(), int32_t(s.size()), &position), 0);
    ASSERT_EQ(m_a4gci2(figure), 48);
    // Linked under relation 5 of the part; the placement refers to the part, so it needs no change
    // itself.
    m_a4l(part_, 5, figure, 0);
    const auto made = decompose(placement_);
    ASSERT_EQ(made.size(), 6u) << "three of the figure, three contained";
    // The segments start at 10, 20 and 30 inside the part, and the placement adds 1000. The
    // figure's elements come first in the list, in stream order, ahead of the contained ones.
    const double xs[3] = {1010, 1020, 1030};
    for (int32_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(segmentX(stream(figureOf(made[size_t(i)]))), xs[i]) << i;
    // The middle element keeps its attribute bracket and is not reduced to the bare segment.
    EXPECT_TRUE(holdsCode(stream(figureOf(made[1])), kv::db::EC::AttrPush));
}

// Static, because the question callback below is a lambda without captures and can reach nothing
// local to the test.
int32_t& floorAnswer()
{
    static int32_t answer = 0;
    return answer;
}
std::vector<int32_t>& asked()
{
    static std::vector<int32_t> numbers;
    return numbers;
}

// The same placement is decomposed three times: with the floors accepted, with them declined, and
// with the option off.
TEST_F(Decompose, ContainedElementsGoToTheFloorsTheirLevelsMatchWhenTheUserSaysSo)
{
    auto keys = elements(2, 2);         // L1 on G1, FL 0
    const auto other = elements(2, 3);  // L1 on G2, FL 3000
    // Taken before the two lists are joined, since keys grows in the next line and its size would
    // then count both floors.
    const size_t onFirst = keys.size(), onSecond = other.size();
    keys.insert(keys.end(), other.begin(), other.end());
    const int32_t p = newPart("P2");
    ASSERT_EQ(abycrz(p, kv::parts::kEachElement, keys.data(), int32_t(keys.size()), kAtThousand), 0);
    ASSERT_EQ(m_a4sfn(p, 30), 2) << "two floor levels";
    // Making the part emptied this cell, so whatever is found there later was put there by the
    // decomposition.
    ASSERT_TRUE(elements(2, 2).empty());
    int32_t cell = 0;
    b0CurCell(3, &cell);
    int32_t placement = 0;
    // The current cell now holds SetUp's placement as well, so the code 100 alone is not enough;
    // data word 5 names the part and picks the one made from p.
    for (const int32_t e : elements(cell))
        if (m_a4gci2(figureOf(e)) == 100 && m_a4gd(figureOf(e), 5) == p) placement = figureOf(e);
    ASSERT_NE(placement, 0);
    kv::parts::setDecomposeQuestions([](int32_t number) {
        asked().push_back(number);
        return floorAnswer();
    });
    // The option is kept outside the fixture, so its former value is saved here and put back at
    // the end of the test.
    int32_t floors = 0;
    abGetPartsOption(7, &floors);
    abSetPartsOption(7, 1);
    int32_t g1 = 0, g2 = 0, current = 0;
    b0ggni(3, "G1", -1, &g1);
    b0ggni(3, "G2", -1, &g2);
    b0GetCurGroupId(3, &current);
    // A precondition of the second run: if G2 were the current group, declining the floors would
    // fill it just as accepting them does.
    ASSERT_NE(current, g2);

    floorAnswer() = 1;
    asked().clear();
    auto made = decompose(placement);
    ASSERT_EQ(made.size(), onFirst + onSecond);
    // One question for the whole decomposition, however many elements and floors it has.
    EXPECT_EQ(asked(), (std::vector<int32_t>{789}));
    EXPECT_EQ(elements(2, 2).size(), onFirst);
    EXPECT_EQ(elements(2, 3).size(), onSecond);
    // The elements go again, so the cells are empty before the next run and its counts are its
    // own.
    EXPECT_EQ(b0DeleteCellList(made.data(), int32_t(made.size())), 0);

    // No: everything into the current group.
    floorAnswer() = 2;
    asked().clear();
    made = decompose(placement);
    EXPECT_EQ(asked(), (std::vector<int32_t>{789}));
    EXPECT_TRUE(elements(2, 3).empty());
    int32_t inCurrent = 0;
    // The cell of the second layer in the current group: every element must land there, those from
    // the 3000 level included.
    b0FindCell(3, b0GetLayerId(3, 2), current, &inCurrent);
    for (const int32_t e : made) EXPECT_EQ(b0EntryCell(e), inCurrent);
    EXPECT_EQ(b0DeleteCellList(made.data(), int32_t(made.size())), 0);

    // Floor mapping off (command 116): nothing asked.
    abSetPartsOption(7, 0);
    asked().clear();
    made = decompose(placement);
    EXPECT_TRUE(asked().empty());
    for (const int32_t e : made) EXPECT_EQ(b0EntryCell(e), inCurrent);
    abSetPartsOption(7, floors);
}

// A figure that is not a placement is no error: the call returns 0, makes nothing and leaves the
// segment in place.
TEST_F(Decompose, OtherFiguresMakeNothing)
{
    const int32_t segment = figureOf(elements(2, 2).front());
    EXPECT_TRUE(decompose(segment).empty());
    EXPECT_EQ(m_a4vc(segment), 1);
}

// Runs the whole command with a scripted pick: a left double click with a count of 0, meaning that
// nothing was chosen.
TEST_F(Decompose, AnEmptyPickShowsItsGuidanceAndMakesNoStep)
{
    static const kv::parts::PickHooks hooks{[](int32_t* window, int32_t* event, int32_t*, int32_t, int32_t* count) {
                                                *window = -401;
                                                *event = kEvLeftDouble;
                                                *count = 0;
                                                return int32_t{0};
                                            },
                                            [] { return int32_t{0}; }, [](int32_t) { return int32_t{3}; }};
    kv::parts::setPickHooks(&hooks);
    // Noted before the command, as the depth at this point depends on what SetUp did.
    const int32_t depth = undo_depth();
    EXPECT_EQ(ABYJIT(), 0);
    EXPECT_EQ(azmGuideLine().number, 779);
    EXPECT_EQ(undo_depth(), depth);
    EXPECT_EQ(m_a4vc(placement_), 1);
}

// A pitch member decomposes one level down: into the placements of its part
// along its path, each a placement of its own to decompose in turn, not
// into the part's drawn elements.
TEST_F(Decompose, APitchMemberComesApartIntoThePlacementsAlongItsPath)
{
    // Packs two 32-bit integers into the eight bytes of one double, the low one first, which is
    // how lowInt reads the part number back below.
    const auto word = [](int32_t low, int32_t high) {
        double w = 0;
        const int32_t pair[2] = {low, high};
        std::memcpy(&w, pair, 8);
        return w;
    };
    // Kind 2 with the start and end copies; the part placed at the path's
    // points; a path of 3000 along X; the pitch 1000.
    int32_t switches = 0;
    // One byte per switch; the first two turn on the copies at the start and at the end of the
    // path.
    const int8_t bytes[4] = {1, 1, 0, 0};
    std::memcpy(&switches, bytes, 4);
    // The first word is a placeholder for the header. The word with 100 and 16 opens the embedded
    // placement, whose 16 words are the part number and the 15 numbers added next: position, axes
    // and three scales.
    std::vector<double> pitch{0, word(2, switches), word(100, 16), word(part_, 0)};
    for (const double v : {0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0})
        pitch.push_back(v);
    // Opens the path with its six numbers, the start and end points (0, 0, 0) and (3000, 0, 0);
    // the pitch of 1000 along X follows.
    pitch.push_back(word(5, 6));
    for (const double v : {0.0, 0.0, 0.0, 3000.0, 0.0, 0.0}) pitch.push_back(v);
    for (const double v : {1000.0, 0.0, 0.0}) pitch.push_back(v);
    // Filled in last, when the length is known: 4 + 15 + 1 + 6 + 3 = 29 words, less the header
    // itself, gives 28.
    pitch[0] = word(132, static_cast<int32_t>(pitch.size()) - 1);
    int32_t figure = 0;
    ASSERT_EQ(b0AddCurCellFigure(pitch.data(), static_cast<int32_t>(pitch.size()), &figure), 0);
    const std::vector<int32_t> made = decompose(figure);
    // A path of 3000 at a pitch of 1000 has three steps, and with both end copies on that makes
    // four placements.
    ASSERT_EQ(made.size(), 4u);
    std::vector<double> xs;
    for (const int32_t e : made) {
        const std::vector<double> w = stream(figureOf(e));
        // A placement has its header and 16 data words, so the reads of w[1] and w[2] below stay
        // inside the stream.
        ASSERT_GE(w.size(), 17u);
        EXPECT_EQ(kv::db::headerCode16(w.data()), 100);
        EXPECT_EQ(kv::db::lowInt(&w[1]), part_);
        // The word after the part number is the x of the placement's position.
        xs.push_back(w[2]);
    }
    // Sorted first, so the test asks where the copies stand and not in which order they were made.
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<double>{0, 1000, 2000, 3000}));
}

}  // namespace decompose_test
