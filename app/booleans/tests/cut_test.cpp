// The opening cut on a scratch drawing: its picks scripted, the real
// driver, store and change notices behind them.
#include <algorithm>
#include <deque>
#include <vector>

#include "booleans/commands.h"
#include "booleans/start.h"
#include "cmdlang/programs.h"
#include "db/attrstack.h"
#include "db/kindtables.h"
#include "db/readsettings.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "graphics/shapes.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "cell_fixture.h"
#include "kvtest/booleanfixtures.h"
#include "kvtest/layerfixture.h"
#include "kvtest/solidcheck.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "solid/services.h"

namespace booleans_tests {
namespace {

using kvtest::BOX;
using kvtest::Words;

// One scripted answer of a pick: the event, the window word and the keys.
struct Answer {
    int32_t event;
    std::vector<int32_t> keys;
    int32_t window = -1;
};

std::deque<Answer> picks, selections;
int32_t pickCalls = 0;

int32_t answer(std::deque<Answer>& q, int32_t* window, int32_t* event, int32_t* keys, int32_t capacity, int32_t* count)
{
    *count = 0;
    if (q.empty()) {
        *event = 999;
        return 0;
    }
    const Answer a = q.front();
    q.pop_front();
    *event = a.event;
    *window = a.window;
    for (int32_t k : a.keys)
        if (*count < capacity) keys[(*count)++] = k;
    return 0;
}

int32_t scriptedPick(int32_t* w, int32_t* e, int32_t* k, int32_t c, int32_t* n)
{
    ++pickCalls;
    return answer(picks, w, e, k, c, n);
}
int32_t scriptedSelect(int32_t* w, int32_t* e, int32_t* k, int32_t c, int32_t* n)
{
    return answer(selections, w, e, k, c, n);
}

class Cut : public CellDrawing {
protected:
    void SetUp() override
    {
        CellDrawing::SetUp();
        ASSERT_EQ(acLoadProgramStore(KV_CMDLANG_STORE, -1), 0);
        static const avCutInput scripted = {scriptedPick, scriptedSelect};
        avSetCutInput(&scripted);
        picks.clear();
        selections.clear();
        pickCalls = 0;
    }
    void TearDown() override
    {
        avSetCutInput(nullptr);
        CellDrawing::TearDown();
    }
    static double volume(int32_t figure)
    {
        std::vector<double> buf(400000);
        int32_t context = 0, bareWords = 0, runWords = 0;
        double* bare = nullptr;
        if (avReadCellFigure(figure, buf.data(), int32_t(buf.size()), &context, &bare, &bareWords, &runWords) != 0)
            return -1;
        return kvtest::checkSolid(bare, bareWords).volume;
    }
    // Runs the command on the selection; its status.
    int32_t cut(std::vector<int32_t> selection = {}, int32_t capacity = 100000)
    {
        selection_ = selection;
        selection_.resize(size_t(std::max<int32_t>(capacity, 1)));
        count_ = int32_t(selection.size());
        window_ = -1;
        event_ = 0;
        return AV1CUT(&window_, &event_, selection_.data(), capacity, &count_);
    }
    // The figures of every entry of the cell.
    std::vector<int32_t> figures() const
    {
        std::vector<int32_t> out;
        int32_t ids[64] = {}, n = 0, cursor = 0;
        do {
            m_a4sfh(cell_, 4, ids, 64, 1, &n, &cursor);
            for (int32_t i = 0; i < n; ++i)
                if (const int32_t f = m_a4sf1(ids[i], 5); f > 0) out.push_back(f);
        } while (cursor != 0 && n > 0);
        return out;
    }
    // The options and switches the command must leave as it found them.
    struct Switches {
        int32_t six = 0, twentySix = 0, attrMode = 0, depth = 0;
        bool operator==(const Switches&) const = default;
    };
    static Switches switches()
    {
        Switches s;
        agGetIntOption(6, &s.six);
        agGetIntOption(26, &s.twentySix);
        a7GetAttrMode(&s.attrMode);
        s.depth = a7AttrDepth();
        return s;
    }

    std::vector<int32_t> selection_;
    int32_t count_ = 0, window_ = 0, event_ = 0;
};

TEST_F(Cut, ASelectionLongerThanItsListIsRefusedAtOnce)
{
    const int32_t wall = fileFigure(BOX(0, 0, 0, 10, 10, 10));
    std::vector<int32_t> keys(3, wall);
    EXPECT_EQ(cut(keys, 2), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(pickCalls, 0);
}

TEST_F(Cut, ASlotCutsTheTargetsOfAPassAndLeavesTheRestAlone)
{
    const Switches before = switches();
    // A wall the slot cuts in two, a block inside the slot, one it misses.
    const int32_t wall = fileFigure(BOX(0, 0, 0, 40, 2, 30));
    const int32_t inside = fileFigure(BOX(17, 4, 1, 19, 5, 2));
    const int32_t apart = fileFigure(BOX(100, 0, 0, 110, 10, 10));
    const int32_t slot = fileFigure(BOX(16, -1, -1, 24, 6, 31));
    const int32_t wallEntry = m_a4gokk(wall);
    const std::vector<int32_t> filed = figures();
    picks = {{-1, {slot}}};
    // The cutter among its own targets is passed over.
    selections = {{-1, {wall, inside, apart, slot}}};
    ASSERT_EQ(cut(), 0);
    EXPECT_EQ(pickCalls, 1);
    EXPECT_NEAR(volume(wall), 16 * 2 * 30, 1e-6);
    EXPECT_EQ(m_a4gokk(wall), wallEntry);
    EXPECT_NEAR(volume(apart), 1000, 1e-9);
    EXPECT_NEAR(volume(slot), 8 * 7 * 32, 1e-6);
    // The second piece of the wall in an entry of its own in the wall's cell.
    const std::vector<int32_t> all = figures();
    EXPECT_EQ(std::count(all.begin(), all.end(), inside), 0) << "a target inside the cutter is deleted";
    std::vector<int32_t> fresh;
    for (int32_t f : all)
        if (std::count(filed.begin(), filed.end(), f) == 0) fresh.push_back(f);
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_NEAR(volume(fresh[0]), 16 * 2 * 30, 1e-6);
    EXPECT_NE(m_a4gokk(fresh[0]), wallEntry);
    EXPECT_EQ(b0EntryCell(m_a4gokk(fresh[0])), cell_);
    EXPECT_EQ(m_a4sf1(m_a4gokk(fresh[0]), 14), 0) << "relation 14 only in a cell of the openings";
    EXPECT_TRUE(switches() == before);
}

TEST_F(Cut, TheSelectionIsTheFirstPassAndEscDropsTheCutter)
{
    const int32_t a = fileFigure(BOX(0, 0, 0, 10, 10, 10));
    const int32_t b = fileFigure(BOX(20, 0, 0, 30, 10, 10));
    const int32_t cutter = fileFigure(BOX(5, -1, -1, 25, 11, 5));
    // The first pass takes the selection; Esc on the target pick asks for a
    // cutter again, which a cancel ends.
    picks = {{-1, {cutter}}, {3, {}}};
    selections = {{3, {}}};
    ASSERT_EQ(cut({a}), 0);
    EXPECT_EQ(count_, 0) << "the caller's selection is used up";
    EXPECT_EQ(pickCalls, 2);
    EXPECT_NEAR(volume(a), 1000 - 5 * 10 * 5, 1e-6);
    EXPECT_NEAR(volume(b), 1000, 1e-9);
    // A pick of two figures is asked again; a cutter that misses every
    // target leaves them untouched.
    const int32_t far = fileFigure(BOX(200, 0, 0, 210, 10, 10));
    picks = {{-1, {far, b}}, {-1, {far}}};
    selections = {{-1, {a, b}}};
    ASSERT_EQ(cut(), 0);
    EXPECT_EQ(pickCalls, 2 + 2);
    EXPECT_NEAR(volume(a), 750, 1e-6);
    EXPECT_NEAR(volume(b), 1000, 1e-9);
}

TEST_F(Cut, AFailedPassIsUndoneAndTheCutterAskedAgain)
{
    const Switches before = switches();
    const int32_t wall = fileFigure(BOX(0, 0, 0, 40, 2, 30));
    const int32_t slot = fileFigure(BOX(16, -1, -1, 24, 6, 31));
    // The cell's entry is a record but no figure: its read fails, the pass
    // is given up and a cutter is asked for again.
    picks = {{-1, {m_a4gokk(slot)}}, {-1, {slot}}};
    selections = {{-1, {wall}}, {-1, {wall}}};
    ASSERT_EQ(cut(), 0);
    EXPECT_EQ(pickCalls, 2);
    EXPECT_NEAR(volume(wall), 16 * 2 * 30, 1e-6) << "the second pass cut";
    EXPECT_TRUE(switches() == before);
}

TEST_F(Cut, ATargetLargerThanTheFirstBufferIsCut)
{
    // 2,000 boxes in one figure: its stream runs past 200,000 words.
    Words big;
    for (int i = 0; i < 2000; ++i) {
        const Words b = BOX(20.0 * i, 0, 0, 20.0 * i + 10, 10, 10);
        big.insert(big.end(), b.begin(), b.end());
    }
    ASSERT_GT(big.size(), 200000u);
    const int32_t target = fileFigure(big);
    const int32_t cutter = fileFigure(BOX(-1, -1, 5, 11, 11, 11));
    picks = {{-1, {cutter}}};
    selections = {{-1, {target}}};
    const size_t before = figures().size();
    ASSERT_EQ(cut(), 0);
    // The first box cut to its lower half in the target, each other box a
    // figure of its own beside it.
    EXPECT_NEAR(volume(target), 500, 1e-6);
    const std::vector<int32_t> after = figures();
    EXPECT_EQ(after.size(), before + 1999);
    double rest = 0;
    for (int32_t f : after)
        if (f != target && f != cutter) rest += volume(f);
    EXPECT_NEAR(rest, 1999 * 1000.0, 1e-3);
}

TEST_F(Cut, TheRedPreviewsComeOnePerFigure)
{
    const int32_t a = fileFigure(BOX(0, 0, 0, 10, 10, 10));
    const int32_t b = fileFigure(BOX(20, 0, 0, 30, 10, 10));
    const int32_t keys[2] = {a, b};
    int32_t ids[2] = {}, made = -1;
    // Too little room: nothing shown.
    EXPECT_EQ(av1cutDT(keys, 2, ids, 1, &made), 0);
    EXPECT_EQ(made, 0);
    int32_t mode = 0;
    a7GetAttrMode(&mode);
    EXPECT_EQ(av1cutDT(keys, 2, ids, 2, &made), 0);
    int32_t after = 0;
    a7GetAttrMode(&after);
    EXPECT_EQ(after, mode);
    // A key that names no figure ends the loop.
    const int32_t bad[2] = {999999, a};
    EXPECT_EQ(av1cutDT(bad, 2, ids, 2, &made), 0);
    EXPECT_EQ(made, 0);
}

TEST_F(Cut, APieceInACellOfTheOpeningsIsLinkedToItAndAHigherClassIsPassedOver)
{
    // The cell on the layer "開口": the wall's second piece is linked from
    // its new entry under relation 14.
    int32_t openings = 0;
    ASSERT_EQ(b0NewLayer(3, 0, "開口", -1, &openings), 0);
    ASSERT_GT(openings, 0);
    const int32_t r = b0FindOrNewCell(3, 2, openings, b0GetGroupId(3, 2), &cell_);
    ASSERT_TRUE(r == 0 || r == 10);
    int32_t owner = 0;
    m_a4ss(cell_, &owner);
    ASSERT_EQ(owner, openings);
    const int32_t wall = fileFigure(BOX(0, 0, 0, 40, 2, 30));
    const int32_t slot = fileFigure(BOX(16, -1, -1, 24, 6, 31));
    // A target whose entry has a greater class word 1 than the cutter's is
    // left alone.
    const int32_t kept = fileFigure(BOX(10, 0, 0, 30, 10, 10));
    m_a4pci1(m_a4gokk(kept), m_a4gci1(m_a4gokk(slot)) + 1);
    const std::vector<int32_t> filed = figures();
    int32_t schema = 0, link = 0;
    m_a4qmod(&schema, &link);
    picks = {{-1, {slot}}};
    selections = {{-1, {wall, kept}}};
    ASSERT_EQ(cut(), 0);
    EXPECT_NEAR(volume(kept), 2000, 1e-9);
    EXPECT_NEAR(volume(wall), 16 * 2 * 30, 1e-6);
    std::vector<int32_t> fresh;
    for (int32_t f : figures())
        if (std::count(filed.begin(), filed.end(), f) == 0) fresh.push_back(f);
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(m_a4sf1(m_a4gokk(fresh[0]), 14), fresh[0]);
    EXPECT_EQ(m_a4sf1(m_a4gokk(wall), 14), 0) << "the cut target keeps its entry as it was";
    int32_t schemaAfter = -1, linkAfter = -1;
    m_a4qmod(&schemaAfter, &linkAfter);
    EXPECT_EQ(schemaAfter, schema);
    EXPECT_EQ(linkAfter, link);
}

}  // namespace
}  // namespace booleans_tests
