// Handing out and freeing cells, chains and word access of fixed and chained items.
#include <gtest/gtest.h>

#include "area_fixture.h"
#include "hlwaz/status.h"

using areatest::Pool;
using areatest::iota;
using std::vector;

// Drives the area calls on small pools and compares the descriptor, the links and the words left
// behind with numbers worked out by hand. Cells come from a run of never-used ones and from a list
// of freed ones. A chained item links its cells through word 1 (next) and word 2 (previous), with
// data from word 3 on, whereas a fixed item is a single cell whose words are all data. Each test
// builds its own Pool, takes an item first and passes that item's number to the later calls.
TEST(AreaCells, HandsOutNeverUsedCellsThenLastFreedFirst)
{
    Pool pool(3, 4, areatest::kFixed);
    EXPECT_EQ(pool.take(), 1);
    EXPECT_EQ(pool.take(), 5);
    EXPECT_EQ(pool.take(), 9);
    // desc[1] counts the never-used cells left and desc[5] is the next of them: 1 + 3 * 4 = 13,
    // one past the twelve words.
    EXPECT_EQ(pool.desc[1], 0);
    EXPECT_EQ(pool.desc[5], 13);

    // Exhausted: 1 in the status and in azerr, descriptor untouched.
    auto before = pool.desc;
    azerr = 0;
    int32_t cell = -1;
    EXPECT_EQ(m_a0ga(pool.d(), pool.a(), &cell), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(cell, -1);
    EXPECT_EQ(pool.desc, before);

    EXPECT_EQ(m_a0fa(pool.d(), pool.a(), 5), 0);
    EXPECT_EQ(pool.take(), 5);

    m_a0fa(pool.d(), pool.a(), 1);
    m_a0fa(pool.d(), pool.a(), 9);
    EXPECT_EQ(pool.desc[2], 2);
    EXPECT_EQ(pool.desc[6], -9);
    EXPECT_EQ(pool.freeList(), (vector<int32_t>{9, 1}));
    EXPECT_EQ(pool.take(), 9);
    EXPECT_EQ(pool.take(), 1);
    EXPECT_EQ(pool.desc[2], 0);
    EXPECT_EQ(pool.desc[6], 0);
}

TEST(AreaCells, FirstAllocationTakesNextCellZeroAsOne)
{
    Pool pool(2, 3, areatest::kFixed);
    pool.desc[5] = 0;
    EXPECT_EQ(pool.take(), 1);
    EXPECT_EQ(pool.desc[5], 4);
}

TEST(AreaCells, ClearsHandedOutCellsByFlagAndKind)
{
    struct Case { int32_t kind; int32_t zeroFill; vector<int32_t> reused; };
    const Case cases[] = {
        // A fixed cell keeps its words except the free link in word 1.
        {areatest::kFixed, 0, {0, 7, 7, 7}},
        {areatest::kFixed, 1, {0, 0, 0, 0}},
        // Linked cells always get clear links; trees are always cleared.
        {areatest::kChained, 0, {0, 0, 7, 7}},
        {areatest::kTree, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.zeroFill);
        Pool pool(2, 6, c.kind, c.zeroFill);
        int32_t cell = pool.take();
        for (int32_t k = 1; k <= 6; ++k) pool.cellWord(cell, k) = 7;
        // Words 1 and 2 of a linked cell are its links; in a chain, a 7 left there would be
        // followed as a cell number when the cell is freed.
        if (c.kind != areatest::kFixed) pool.cellWord(cell, 1) = pool.cellWord(cell, 2) = 0;
        m_a0fa(pool.d(), pool.a(), cell);
        EXPECT_EQ(pool.take(), cell);
        vector<int32_t> words(pool.words.begin() + cell - 1, pool.words.begin() + cell + 3);
        EXPECT_EQ(words, c.reused);
    }
}

TEST(AreaChains, WritesPastTheEndGrowTheChainAndReadsStopAtIt)
{
    Pool pool(5, 5, areatest::kChained);   // 3 data words per cell
    int32_t item = pool.take();
    // Position 7 lies in cell (7 - 1) / 3 = 2 counted from 0, the third one, so the write adds two
    // cells before it stores 70.
    EXPECT_EQ(m_a0put(pool.d(), pool.a(), item, 7, 70), 0);
    auto cells = pool.chain(item);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(pool.cellWord(cells[1], 2), cells[0]);
    EXPECT_EQ(pool.cellWord(cells[2], 2), cells[1]);
    EXPECT_EQ(pool.cellWord(cells[2], 3), 70);   // position 7 = first data word of cell 3

    int32_t value = -1;
    int32_t got = -1;
    m_a0get(pool.d(), pool.a(), item, 7, &value, &got);
    EXPECT_EQ(got, 1);
    EXPECT_EQ(value, 70);
    value = -1;
    // Three cells hold positions 1 to 9; a read at 10 reports got 0, leaves value as it was and
    // adds no cell.
    m_a0get(pool.d(), pool.a(), item, 10, &value, &got);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(value, -1);

    EXPECT_EQ(pool.write(item, 1, iota(1, 9)), 0);
    EXPECT_EQ(pool.read(item, 2, 20), iota(2, 8));
    EXPECT_EQ(pool.chain(item).size(), 3u);   // exactly filled: no cell added
}

TEST(AreaChains, FixedCellReadsClipAtTheCellEnd)
{
    // A fixed cell has no links, so its positions 1 to 4 are the cell's words 1 to 4. Reads clip
    // at the end, where a write running past it would stop the process.
    Pool pool(2, 4, areatest::kFixed);
    int32_t item = pool.take();
    EXPECT_EQ(pool.write(item, 1, {1, 2, 3, 4}), 0);
    EXPECT_EQ(pool.read(item, 3, 5), (vector<int32_t>{3, 4}));
    EXPECT_EQ(pool.read(item, 5, 1), vector<int32_t>{});
    EXPECT_EQ(pool.read(item, 1, 0), vector<int32_t>{});
}

TEST(AreaChains, AnExhaustedAreaFailsAWriteAndKeepsWhatWasWritten)
{
    Pool pool(2, 4, areatest::kChained);   // 2 data words per cell, 2 cells
    int32_t item = pool.take();
    azerr = 0;
    // Two cells hold 2 * 2 = 4 words; the fifth needs a third cell, so the write returns 1 with
    // words 1 to 4 already stored.
    EXPECT_EQ(pool.write(item, 1, iota(1, 6)), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(pool.read(item, 1, 6), iota(1, 4));
    EXPECT_EQ(m_a0put(pool.d(), pool.a(), item, 5, 9), 1);
}

TEST(AreaChains, FreeingFromTheSecondCellKeepsTheFirst)
{
    Pool pool(4, 4, areatest::kChained);
    int32_t item = pool.take();
    pool.write(item, 1, iota(1, 6));
    auto cells = pool.chain(item);
    ASSERT_EQ(cells.size(), 3u);
    // The freed part starts at cells[1], whose word 2 names the first cell; that cell's next link
    // must become 0, or the item would run on into the free list.
    m_a0fa(pool.d(), pool.a(), cells[1]);
    EXPECT_EQ(pool.chain(item), vector<int32_t>{item});
    EXPECT_EQ(pool.cellWord(item, 1), 0);
    EXPECT_EQ(pool.desc[2], 2);
    // Freed in chain order: the chain's last cell is the free-list head.
    EXPECT_EQ(pool.freeList(), (vector<int32_t>{cells[2], cells[1]}));
    EXPECT_EQ(pool.read(item, 1, 6), iota(1, 2));
}

TEST(AreaChains, CutFreesTheCellsStartingAtOrAfterThePosition)
{
    // left is the number of cells that stay. With p = 5 the second cell (positions 4 to 6) starts
    // before p and stays, while the third starts at 7 and goes, leaving 2. With p = 1 the item
    // itself is freed.
    struct Case { int32_t p; size_t left; };
    // 3 data words per cell: cells start at positions 1, 4 and 7.
    const Case cases[] = {{1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {7, 2}, {8, 3}, {10, 3}, {40, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        Pool pool(3, 5, areatest::kChained);
        int32_t item = pool.take();
        pool.write(item, 1, iota(1, 9));
        m_a0cut(pool.d(), pool.a(), item, c.p);
        EXPECT_EQ(pool.desc[2], static_cast<int32_t>(3 - c.left));
        if (c.left > 0) {
            auto cells = pool.chain(item);
            EXPECT_EQ(cells.size(), c.left);
            EXPECT_EQ(pool.cellWord(cells.back(), 1), 0);
        }
    }
}

TEST(AreaChains, CellsAreAddedAfterAndTakenOutOfTheMiddle)
{
    Pool pool(4, 3, areatest::kChained);
    int32_t first = pool.take();
    int32_t last = 0;
    int32_t middle = 0;
    ASSERT_EQ(m_a0ea(pool.d(), pool.a(), first, &last), 0);
    // The new cell goes directly behind the one named, so a second call on first lands between
    // first and last.
    ASSERT_EQ(m_a0ea(pool.d(), pool.a(), first, &middle), 0);
    EXPECT_EQ(pool.chain(first), (vector<int32_t>{first, middle, last}));
    EXPECT_EQ(pool.cellWord(last, 2), middle);
    EXPECT_EQ(pool.cellWord(middle, 2), first);

    // m_a0ca takes out this one cell and joins its neighbours, unlike m_a0fa, which frees the rest
    // of the chain too.
    m_a0ca(pool.d(), pool.a(), middle);
    EXPECT_EQ(pool.chain(first), (vector<int32_t>{first, last}));
    EXPECT_EQ(pool.cellWord(last, 2), first);
    EXPECT_EQ(pool.desc[6], -middle);

    int32_t more = 0;
    ASSERT_EQ(m_a0ea(pool.d(), pool.a(), last, &more), 0);   // reuses the freed cell
    EXPECT_EQ(more, middle);
    // Takes the fourth cell, the last never used; the call after it finds neither a freed nor a
    // new one.
    ASSERT_EQ(m_a0ea(pool.d(), pool.a(), last, &more), 0);
    azerr = 0;
    EXPECT_EQ(m_a0ea(pool.d(), pool.a(), last, &more), 1);
    EXPECT_EQ(azerr, 1);
}

TEST(AreaChains, ContinuedReadsAndWritesPickUpWhereTheyStopped)
{
    Pool pool(5, 5, areatest::kChained, 1);   // 3 data words per cell, cleared
    int32_t item = pool.take();
    // cellIndex and pos are the place expected back: pos counts data words within that cell from
    // 1, so 4 means just past the last of three.
    struct Step { int32_t n; int32_t cellIndex; int32_t pos; };
    // Each write goes on from the place the previous one handed back.
    const Step writes[] = {
        {2, 0, 3},   // positions 1-2
        {2, 1, 2},   // position 3, then a new cell
        {2, 1, 4},   // ends on the last word of cell 2, adds nothing
        {1, 2, 2},   // past the end: a cell is added now
    };
    int32_t cell = item;
    int32_t pos = 1;
    int32_t value = 1;
    for (const auto& w : writes) {
        auto words = iota(value, w.n);
        value += w.n;
        ASSERT_EQ(m_a0pn2(pool.d(), pool.a(), cell, pos, w.n, words.data(), &cell, &pos), 0);
        auto cells = pool.chain(item);
        EXPECT_EQ(cell, cells[static_cast<size_t>(w.cellIndex)]);
        EXPECT_EQ(pos, w.pos);
        EXPECT_EQ(cells.size(), static_cast<size_t>(w.cellIndex + 1));
    }
    // The chain holds whole cells: positions 8 and 9 are there, cleared.
    const vector<int32_t> held{1, 2, 3, 4, 5, 6, 7, 0, 0};
    EXPECT_EQ(pool.read(item, 1, 10), held);

    const auto cells = pool.chain(item);
    struct Read { int32_t n; int32_t got; int32_t cell; int32_t pos; };
    // The last read ends with the chain: the place handed back is past its last word.
    const Read reads[] = {{3, 3, cells[1], 1}, {2, 2, cells[1], 3}, {5, 4, cells[2], 4}};
    cell = item;
    pos = 1;
    vector<int32_t> all;
    for (const auto& r : reads) {
        vector<int32_t> out(static_cast<size_t>(r.n));
        int32_t got = 0;
        m_a0gn2(pool.d(), pool.a(), cell, pos, r.n, out.data(), &got, &cell, &pos);
        EXPECT_EQ(got, r.got);
        EXPECT_EQ(cell, r.cell);
        EXPECT_EQ(pos, r.pos);
        all.insert(all.end(), out.begin(), out.begin() + got);
    }
    EXPECT_EQ(all, held);
}

TEST(AreaChains, FixedCellContinuationIsTheNextPosition)
{
    Pool pool(1, 6, areatest::kFixed);
    int32_t item = pool.take();
    int32_t cell = 0;
    int32_t pos = 0;
    auto words = iota(1, 4);
    // Four words from position 2 fill 2 to 5, so the next place is 6; the read from 4 gets 4 to 6
    // and hands back 7, one past the cell.
    m_a0pn2(pool.d(), pool.a(), item, 2, 4, words.data(), &cell, &pos);
    EXPECT_EQ(cell, item);
    EXPECT_EQ(pos, 6);
    vector<int32_t> out(6);
    int32_t got = 0;
    m_a0gn2(pool.d(), pool.a(), item, 4, 6, out.data(), &got, &cell, &pos);
    EXPECT_EQ(got, 3);
    EXPECT_EQ(pos, 7);
}

TEST(AreaMoves, FixedCellMovesClipAtTheCellEnd)
{
    // p is the first position moved, n how many and d how far. {2, 3, 2} copies positions 2 to 4
    // onto 4 to 6; position 4 is source and target, and a plain ascending copy would leave 2 in
    // position 6, where the 4 belongs.
    struct Case { int32_t p; int32_t n; int32_t d; vector<int32_t> after; };
    const Case cases[] = {
        {2, 3, 2, {1, 2, 3, 2, 3, 4}},
        {2, 5, 2, {1, 2, 3, 2, 3, 4}},    // only 3 fit from position 4
        {4, 3, -2, {1, 4, 5, 6, 5, 6}},
        {4, 9, -3, {4, 5, 6, 4, 5, 6}},   // only 3 are held from position 4
        {1, 6, 0, {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p * 100 + c.n * 10 + c.d);
        Pool pool(1, 6, areatest::kFixed);
        int32_t item = pool.take();
        pool.write(item, 1, iota(1, 6));
        m_a0mv(pool.d(), pool.a(), item, c.p, c.n, c.d);
        EXPECT_EQ(pool.read(item, 1, 6), c.after);
    }
}

TEST(AreaMoves, ChainedMovesMatchAPlainArray)
{
    struct Case { int32_t p; int32_t n; int32_t d; };
    // Short and long moves both ways, across cells, growing the chain.
    const Case cases[] = {{5, 10, 7}, {3, 40, -2}, {20, 150, 9}, {2, 101, 1},
                          {30, 100, 33}, {50, 200, -49}, {10, 500, -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p * 1000 + c.n);
        Pool pool(400, 7, areatest::kChained);   // 5 data words per cell
        int32_t item = pool.take();
        const int32_t held = 400;
        pool.write(item, 1, iota(1, held));
        vector<int32_t> model = iota(1, held);
        // Each target gets the value its source had before the move, c.p + k, since position q
        // starts out holding q; an overlap thus cannot spoil the model.
        if (c.d < 0) {
            // Forwards, ending early where the source chain ends.
            for (int32_t k = 0; k < c.n && c.p + k <= held; ++k)
                model[static_cast<size_t>(c.p + c.d + k - 1)] = c.p + k;
        } else {
            model.resize(std::max<size_t>(model.size(), static_cast<size_t>(c.p + c.n - 1 + c.d)));
            for (int32_t k = c.n - 1; k >= 0; --k)
                model[static_cast<size_t>(c.p + c.d + k - 1)] = c.p + k;
        }
        m_a0mv(pool.d(), pool.a(), item, c.p, c.n, c.d);
        auto got = pool.read(item, 1, static_cast<int32_t>(model.size()));
        EXPECT_EQ(got, model);
    }
}

TEST(AreaBlocks, BlockAccessTreatsAnyCellAsFixed)
{
    Pool pool(2, 5, areatest::kChained);
    int32_t item = pool.take();
    auto words = iota(10, 3);
    EXPECT_EQ(m_a0bpn(pool.d(), pool.a(), item, 3, 3, words.data()), 0);
    EXPECT_EQ(pool.read(item, 1, 3), iota(10, 3));   // cell words 3-5 are data positions 1-3
    vector<int32_t> out(9, -1);
    int32_t got = 0;
    // From word 2 of five there are four words: the previous link, still 0, then the three data
    // words.
    m_a0bgn(pool.d(), pool.a(), item, 2, 9, out.data(), &got);
    EXPECT_EQ(got, 4);
    EXPECT_EQ(vector<int32_t>(out.begin(), out.begin() + 4), (vector<int32_t>{0, 10, 11, 12}));
    m_a0bgn(pool.d(), pool.a(), item, 6, 1, out.data(), &got);
    EXPECT_EQ(got, 0);
}
