// Cells and chains: positions over a chain, allocation order, freeing,
// moving and truncating, block access and the fatal stops.
#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include "store/smallcopy.h"
#include "store_fixture.h"

namespace storetest {
namespace {

class CellTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        files = openFiles("cells");
        id = openDb(files);
    }
    static int32_t cellWord(int32_t cell, int32_t k) { return pageWord(a1vp(cell))[k - 1]; }
    static std::vector<int32_t> chain(int32_t cell) {
        std::vector<int32_t> cells;
        for (int32_t c = cell; c >= 1; c = cellWord(c, 1)) cells.push_back(c);
        return cells;
    }
    // A record whose chain holds n cells (S = 32: 30 positions each).
    static int32_t recordOfCells(int32_t n) {
        int32_t r = 0;
        EXPECT_EQ(m_a2ga(&r), 0);
        EXPECT_EQ(m_a2put(r, 30 * (n - 1) + 1, 1), 0);
        return r;
    }
    Files files;
    int32_t id = 0;
};

TEST_F(CellTest, PositionsMapOntoCellWordsAcrossTheChain) {
    int32_t r = 0;
    ASSERT_EQ(m_a2ga(&r), 0);
    EXPECT_EQ(cellWord(r, 2), kMarkNew);
    int32_t value = -1, got = -1;
    m_a2get(r, 31, &value, &got);   // beyond a one-cell record
    EXPECT_EQ(got, 0);
    EXPECT_EQ(value, -1);
    ASSERT_EQ(m_a2put(r, 30, 300), 0);
    ASSERT_EQ(m_a2put(r, 31, 310), 0);
    EXPECT_EQ(cellWord(r, 32), 300);   // position 30 is word 32 of the first cell
    const int32_t second = cellWord(r, 1);
    EXPECT_EQ(cellWord(second, 3), 310);   // position 31 is word 3 of the second
    EXPECT_EQ(cellWord(second, 2), r);
    EXPECT_EQ(cellWord(second, 1), 0);
    m_a2get(r, 31, &value, &got);
    EXPECT_EQ(got, 1);
    EXPECT_EQ(value, 310);

    int32_t one = 0;
    ASSERT_EQ(m_a2ga(&one), 0);
    std::vector<int32_t> words(10, -1);
    m_a2getn(one, 25, 10, words.data(), &got);
    EXPECT_EQ(got, 6);   // positions 25 to 30
}

TEST_F(CellTest, CursorsContinueWhereTheLastCallStopped) {
    int32_t r = 0;
    ASSERT_EQ(m_a2ga(&r), 0);
    std::vector<int32_t> in(75);
    for (int32_t i = 0; i < 75; ++i) in[size_t(i)] = 500 + i;
    int32_t cell = 0, pos = 0;
    ASSERT_EQ(m_a2pn2(r, 1, 30, in.data(), &cell, &pos), 0);
    EXPECT_EQ(cell, r);
    EXPECT_EQ(pos, 31);   // just past the cell's last position
    ASSERT_EQ(m_a2pn2(cell, pos, 45, in.data() + 30, &cell, &pos), 0);
    EXPECT_EQ(pos, 16);   // 45 words: a whole cell and 15 more
    EXPECT_EQ(chain(r).size(), 3u);
    std::vector<int32_t> out(80, 0);
    int32_t got = 0;
    m_a2gn2(r, 1, 40, out.data(), &got, &cell, &pos);
    EXPECT_EQ(got, 40);
    EXPECT_EQ(pos, 11);
    m_a2gn2(cell, pos, 40, out.data() + 40, &got, &cell, &pos);
    EXPECT_EQ(got, 40);   // the chain holds 90 positions; 76 to 80 were never written
    EXPECT_EQ(out[79], 0);
    out.resize(75);
    EXPECT_EQ(out, in);
    // A start beyond the chain: nothing read, the cursor at the last cell.
    m_a2gn2(r, 200, 5, out.data(), &got, &cell, &pos);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(cell, chain(r).back());
    EXPECT_EQ(pos, 200 - 60);
    // Backward reads fill from the end and stop at the first cell.
    std::vector<int32_t> back(5, -1);
    int32_t ignored = -1;
    a2gn2b(chain(r)[1], 3, 5, back.data(), &ignored, &cell, &pos);
    // Positions 29 to 33: two words of the first cell, three of the second.
    EXPECT_EQ(back, (std::vector<int32_t>{528, 529, 530, 531, 532}));
    EXPECT_EQ(cell, r);
    EXPECT_EQ(pos, 28);
    EXPECT_EQ(ignored, 0);
    back.assign(5, -1);
    a2gn2b(chain(r)[1], -28, 5, back.data(), &ignored, &cell, &pos);   // walks back to position 2 first
    EXPECT_EQ(back, (std::vector<int32_t>{-1, -1, -1, 500, 501}));
    EXPECT_EQ(cell, r);
    EXPECT_EQ(pos, 0);
}

TEST_F(CellTest, FreedCellsAreReusedLastFreedFirst) {
    int32_t a = 0, b = 0, c = 0;
    ASSERT_EQ(m_a2ga(&a), 0);
    ASSERT_EQ(m_a2ga(&b), 0);
    ASSERT_EQ(m_a2put(a, 1, 5), 0);
    m_a2fa(a);
    EXPECT_EQ(cellWord(a, 2), 0);
    EXPECT_EQ(cellWord(a, 3), 0);
    EXPECT_EQ(pool(1, 7), -a);
    EXPECT_EQ(pool(1, 3), 1);
    m_a2fa(b);
    EXPECT_EQ(cellWord(b, 1), -a);
    ASSERT_EQ(m_a2ga(&c), 0);
    EXPECT_EQ(c, b);
    EXPECT_EQ(cellWord(c, 1), 0);
    ASSERT_EQ(m_a2ga(&c), 0);
    EXPECT_EQ(c, a);
    EXPECT_EQ(pool(1, 3), 0);
    ASSERT_EQ(m_a2ga(&c), 0);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(a2qdsz(), 3 * 32 * 4);
}

// Many cells freed in no order come back in cell order, as a fresh file
// hands them out; the list stays sound. Fewer stay last freed first.
TEST_F(CellTest, ManyCellsFreedOutOfOrderAreTakenBackInCellOrder)
{
    constexpr int32_t kCells = 6000;
    std::vector<int32_t> cells(kCells);
    for (int32_t& c : cells) ASSERT_EQ(m_a2ga(&c), 0);
    std::vector<int32_t> shuffled = cells;
    std::mt19937 rng(241);
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    for (const int32_t c : shuffled) m_a2fa(c);
    EXPECT_EQ(pool(1, 3), kCells);
    std::vector<int32_t> again(kCells);
    for (int32_t& c : again) ASSERT_EQ(m_a2ga(&c), 0);
    std::vector<int32_t> sorted = cells;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(again, sorted);
    EXPECT_EQ(pool(1, 3), 0);
    EXPECT_EQ(pool(1, 7), 0);
    // Freed again out of order, then half taken and freed: the list still
    // reads as one, and nothing is handed out twice.
    for (const int32_t c : shuffled) m_a2fa(c);
    std::set<int32_t> taken;
    for (int32_t k = 0; k < kCells / 2; ++k) {
        int32_t c = 0;
        ASSERT_EQ(m_a2ga(&c), 0);
        EXPECT_TRUE(taken.insert(c).second);
    }
    EXPECT_EQ(a2FreeListCheck(), 0);
    EXPECT_EQ(pool(1, 3), kCells - kCells / 2);
}

// A few thousand cells freed out of order on a long list (fewer than half
// of it) come back in cell order before the cells the list held; a run
// whose cell reads as in use is damage and stays as it was.
TEST_F(CellTest, ARunFreedOnALongListIsTakenBackInCellOrder)
{
    constexpr int32_t kLong = 20000, kRun = 3000;
    std::vector<int32_t> cells(kLong + kRun);
    for (int32_t& c : cells) ASSERT_EQ(m_a2ga(&c), 0);
    // The long list: freed in order, so it reads in cell order already.
    for (int32_t k = kLong - 1; k >= 0; --k) m_a2fa(cells[static_cast<size_t>(k)]);
    int32_t first = 0;
    ASSERT_EQ(m_a2ga(&first), 0);
    EXPECT_EQ(first, cells[0]);
    std::vector<int32_t> run(cells.begin() + kLong, cells.end());
    std::mt19937 rng(2411);
    std::shuffle(run.begin(), run.end(), rng);
    for (const int32_t c : run) m_a2fa(c);
    std::vector<int32_t> again(kRun + 2);
    for (int32_t& c : again) ASSERT_EQ(m_a2ga(&c), 0);
    std::vector<int32_t> expected(cells.begin() + kLong, cells.end());
    expected.push_back(cells[1]);
    expected.push_back(cells[2]);
    EXPECT_EQ(again, expected);
    EXPECT_EQ(a2FreeListCheck(), 0);

    // Damage: a cell of the run that reads as in use.
    for (const int32_t c : run) m_a2fa(c);
    const int32_t head = -pool(1, 7);
    const int32_t second = -cellWord(head, 1);
    pageWord(a1vw(second))[1] = 7;
    int32_t taken = 0;
    ASSERT_EQ(m_a2ga(&taken), 0);
    EXPECT_EQ(taken, head);
    EXPECT_EQ(pool(1, 7), -second);
}

TEST_F(CellTest, FreeingAChainTailEndsTheRemainingChain) {
    const int32_t r = recordOfCells(3);
    const std::vector<int32_t> cells = chain(r);
    m_a2fa(cells[1]);
    EXPECT_EQ(chain(r), std::vector<int32_t>{r});
    EXPECT_EQ(cellWord(r, 1), 0);
    EXPECT_EQ(pool(1, 3), 2);
    EXPECT_EQ(a2FreeListCheck(), 0);
}

TEST_F(CellTest, ARunBeyondTheChainAddsCellsFreedFirstAndKeepsWhatItWroteWhenNoneIsLeft) {
    int32_t r = 0, a = 0, b = 0, cell = 0, pos = 0;
    ASSERT_EQ(m_a2ga(&r), 0);
    ASSERT_EQ(m_a2ga(&a), 0);
    ASSERT_EQ(m_a2ga(&b), 0);
    m_a2fa(a);
    m_a2fa(b);
    std::vector<int32_t> in(100);
    for (int32_t i = 0; i < 100; ++i) in[size_t(i)] = 700 + i;
    // 100 positions take four cells: the two freed (last freed first), then
    // the next one of the pool.
    ASSERT_EQ(m_a2pn2(r, 1, 100, in.data(), &cell, &pos), 0);
    const std::vector<int32_t> cells = chain(r);
    ASSERT_EQ(cells, (std::vector<int32_t>{r, b, a, 4}));
    for (size_t i = 1; i < cells.size(); ++i) EXPECT_EQ(cellWord(cells[i], 2), cells[i - 1]);
    EXPECT_EQ(cellWord(4, 1), 0);
    EXPECT_EQ(cell, 4);
    EXPECT_EQ(pos, 11);
    EXPECT_EQ(pool(1, 3), 0);
    std::vector<int32_t> out(100, 0);
    int32_t got = 0;
    m_a2getn(r, 1, 100, out.data(), &got);
    EXPECT_EQ(out, in);

    // No page can be added and one cell is free: the run takes it, writes
    // its 30 positions and fails on the third cell.
    int32_t s = 0, spare = 0;
    ASSERT_EQ(m_a2ga(&s), 0);
    ASSERT_EQ(m_a2ga(&spare), 0);
    m_a2fa(spare);
    for (int32_t block : {1, 2, 3, 4}) pool(block, 2) = 0;
    azerr = 0;
    EXPECT_EQ(m_a2pn2(s, 1, 70, in.data(), &cell, &pos), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(chain(s), (std::vector<int32_t>{s, spare}));
    EXPECT_EQ(cellWord(spare, 2), s);
    EXPECT_EQ(cellWord(spare, 1), 0);
    out.assign(60, 0);
    m_a2getn(s, 1, 60, out.data(), &got);
    EXPECT_EQ(got, 60);
    EXPECT_EQ(out, std::vector<int32_t>(in.begin(), in.begin() + 60));
    EXPECT_EQ(a2FreeListCheck(), 0);
}

TEST_F(CellTest, WritesToACellNotInUseAreDamageAndChangeNothing) {
    int32_t keep = 0, freed = 0;
    ASSERT_EQ(m_a2ga(&keep), 0);
    ASSERT_EQ(m_a2ga(&freed), 0);
    m_a2fa(freed);
    const int32_t three[3] = {7, 8, 9};
    struct Case {
        const char* what;
        std::function<int32_t()> write;
    };
    const Case cases[] = {
        {"one word in the first cell", [&] { return m_a2put(freed, 2, 7); }},
        {"words in the first cell", [&] { return m_a2putn(freed, 1, 3, three); }},
        {"a word beyond the first cell", [&] { return m_a2put(freed, 31, 7); }},
        {"an id beyond the pool", [&] { return m_a2put(pool(1, 6) + 5, 1, 7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        azerr = 0;
        EXPECT_EQ(c.write(), 1);
        EXPECT_EQ(azerr, 1);
        for (int32_t k = 2; k <= 32; ++k) EXPECT_EQ(cellWord(freed, k), 0) << k;
        EXPECT_EQ(cellWord(freed, 1), 0) << "the free list still ends at the freed cell";
    }
    EXPECT_EQ(m_a2qdmg(id), 3);   // the first damage: a cell not in use
    EXPECT_EQ(a2FreeListCheck(), 0);
}

// Two cells that name each other forwards and back, as a damaged file can
// leave them: a read far along the chain goes round the loop no more than
// the database's cell count and reports damage.
TEST_F(CellTest, AReadAlongALoopOfCellsIsDamage)
{
    const int32_t r = recordOfCells(2);
    const int32_t second = chain(r)[1];
    pageWord(a1vp(second))[0] = r;
    pageWord(a1vp(r))[1] = second;
    int32_t value = -1, got = -1;
    m_a2get(r, 30 * 2000000 + 1, &value, &got);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(m_a2qdmg(id), 3);
}

TEST_F(CellTest, InsertingAndRemovingCellsKeepsBothLinks) {
    const int32_t r = recordOfCells(2);
    const int32_t second = chain(r)[1];
    int32_t added = 0;
    ASSERT_EQ(a2ea(r, &added), 0);
    EXPECT_EQ(chain(r), (std::vector<int32_t>{r, added, second}));
    EXPECT_EQ(cellWord(added, 2), r);
    EXPECT_EQ(cellWord(second, 2), added);
    a2ca(added);
    EXPECT_EQ(chain(r), (std::vector<int32_t>{r, second}));
    EXPECT_EQ(cellWord(second, 2), r);
    EXPECT_EQ(cellWord(added, 2), 0);
    azerr = 0;
    a2ca(r);   // a record's first cell stays
    EXPECT_EQ(azerr, 4);
    EXPECT_EQ(chain(r), (std::vector<int32_t>{r, second}));
}

TEST_F(CellTest, CutKeepsOnlyCellsBeforeThePosition) {
    struct Case {
        int32_t pos;
        size_t kept;
    };
    const Case cases[] = {{31, 1}, {32, 2}, {61, 2}, {62, 3}, {200, 3}, {2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        const int32_t r = recordOfCells(3);
        m_a2cut(r, c.pos);
        EXPECT_EQ(chain(r).size(), c.kept);
        EXPECT_EQ(a2FreeListCheck(), 0);
    }
    EXPECT_EXIT(m_a2cut(1, 1), ::testing::ExitedWithCode(1), "\\* a2cut   5");
}

TEST_F(CellTest, MovesHandleOverlapInBothDirections) {
    struct Case {
        int32_t pos, count, distance;
    };
    const Case cases[] = {
        {5, 0, 3}, {1, 10, 40}, {3, 20, 5}, {30, 150, 7}, {40, 150, -25}, {10, 60, -9}, {1, 120, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos << " " << c.count << " " << c.distance);
        int32_t r = 0;
        ASSERT_EQ(m_a2ga(&r), 0);
        std::vector<int32_t> model(200);
        for (int32_t i = 0; i < 200; ++i) model[size_t(i)] = i + 1;
        ASSERT_EQ(m_a2putn(r, 1, 200, model.data()), 0);
        model.resize(400, 0);
        std::vector<int32_t> moved(model.begin() + c.pos - 1, model.begin() + c.pos - 1 + c.count);
        std::copy(moved.begin(), moved.end(), model.begin() + c.pos - 1 + c.distance);
        m_a2mv(r, c.pos, c.count, c.distance);
        const int32_t held = std::max(200, c.pos - 1 + c.count + c.distance);
        std::vector<int32_t> out = readRecord(r, held);
        model.resize(out.size());
        EXPECT_EQ(out, model);
    }
    // A one-cell record grows to hold positions 41 to 50.
    int32_t one = 0;
    ASSERT_EQ(m_a2ga(&one), 0);
    m_a2mv(one, 1, 10, 40);
    EXPECT_EQ(chain(one).size(), 2u);
    azerr = 0;
    m_a2mv(one, 1, 200, 10);   // more words than the chain holds: nothing moves
    EXPECT_EQ(azerr, 9);
    EXPECT_EQ(chain(one).size(), 2u);
}

TEST_F(CellTest, BlockAccessReadsAndWritesOneCell) {
    int32_t c = 0;
    ASSERT_EQ(m_a2ga(&c), 0);
    const int32_t words[3] = {7, 8, 9};
    a2bpn(c, 30, 3, words);
    std::vector<int32_t> out(5, -1);
    int32_t got = 0;
    m_a2bgn(c, 30, 5, out.data(), &got);
    EXPECT_EQ(got, 3);
    EXPECT_EQ(out, (std::vector<int32_t>{7, 8, 9, -1, -1}));
    m_a2bgn(c, 1, 2, out.data(), &got);
    EXPECT_EQ(got, 2);
    EXPECT_EQ(out[1], kMarkNew);
    // A page added since opening has no master copy.
    m_a2bgnf(c, 1, 4, out.data(), &got);
    EXPECT_EQ(got, 0);
    m_a2fa(c);
    a2bgnu(c, 1, 3, out.data(), &got);   // reads a free cell
    EXPECT_EQ(got, 3);
    // Positions and counts outside a cell are the caller's misuse and stop.
    struct Death {
        std::function<void()> call;
        const char* report;
    };
    const Death deaths[] = {
        {[&] { m_a2bgn(1, 33, 1, out.data(), &got); }, "\\* a2bgn   5"},
        {[&] { a2bpn(1, 31, 3, words); }, "\\* a2bpn   5"},
        {[&] { m_a2getn(1, 0, 1, out.data(), &got); }, "\\* a2getn   5"},
    };
    for (const Death& d : deaths) EXPECT_EXIT(d.call(), ::testing::ExitedWithCode(1), d.report);
    // Cell ids that name no cell of a record may come from a damaged file:
    // reported, nothing read or changed.
    struct Refusal {
        std::function<void()> call;
        int32_t status;
    };
    const Refusal refusals[] = {
        {[&] { m_a2bgn(c, 1, 1, out.data(), &got); }, 3},
        {[&] { a2bpn(0, 1, 1, words); }, 1},
        {[&] { m_a2get(c, 1, &got, &got); }, 3},
        {[&] { m_a2fa(0); }, 1},
        {[&] { m_a2fa(c); }, 3},
        {[&] { EXPECT_EQ(m_a2put(-1, 1, 1), 1); }, 1},
    };
    for (const Refusal& r : refusals) {
        azerr = 0;
        got = 5;
        r.call();
        EXPECT_EQ(azerr, r.status);
    }
    m_a2bgn(c, 1, 1, out.data(), &got);
    EXPECT_EQ(got, 0);
    a2bgnu(c, 1, 3, out.data(), &got);
    EXPECT_EQ(out, (std::vector<int32_t>{0, 0, 0, -1, -1}));   // still one free cell, ending the list
}

TEST_F(CellTest, MasterCopyOfACellIsReadFromTheMasterFile) {
    int32_t c = makeRecord(4, 3);
    int32_t g = 0;
    ASSERT_EQ(m_a2clos(id, "TO", nullptr, 0, &g), 0);
    ASSERT_EQ(m_a2open(id, "M", 0), 0);
    select(id);
    ASSERT_EQ(m_a2put(c, 1, 42), 0);
    std::vector<int32_t> out(4, -1);
    int32_t got = 0;
    m_a2bgnf(c, 2, 4, out.data(), &got);
    EXPECT_EQ(got, 4);
    EXPECT_EQ(out, (std::vector<int32_t>{-1, 3000, 3001, 3002}));   // generation 1's mark
    m_a2bgn(c, 3, 1, out.data(), &got);
    EXPECT_EQ(out[0], 42);
}

TEST_F(CellTest, AllocationFailsWhenNoPageCanBeAdded) {
    int32_t c = 0;
    ASSERT_EQ(m_a2ga(&c), 0);
    // Every number pool used up: no cell page, level-1 or level-2 page can be added.
    for (int32_t block : {1, 2, 3, 4}) pool(block, 2) = 0;
    const int32_t slotsBefore = [] {
        int32_t n = 0;
        for (int32_t s = 1; s <= slots().n; ++s) n += slots().pmv[s] != 0;
        return n;
    }();
    azerr = 0;
    EXPECT_EQ(m_a2ga(&c), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(pool(1, 8), 0);
    EXPECT_EQ(m_a2put(1, 31, 5), 1);   // a second cell is needed
    int32_t n = 0;
    for (int32_t s = 1; s <= slots().n; ++s) n += slots().pmv[s] != 0;
    EXPECT_EQ(n, slotsBefore);   // the slots taken for the failed pages went back
    m_a2fa(1);
    ASSERT_EQ(m_a2ga(&c), 0);    // freed cells are still handed out
    EXPECT_EQ(c, 1);
}

TEST_F(CellTest, TreeRecordsGrowByLevelsAndReadMissingSubtreesAsZero) {
    Files f = openFiles("tree");
    int32_t tree = makeDb(f);
    ASSERT_EQ(m_a2ccsz(tree, 3, 8), 0);   // 3 positions in the first cell, 6 per leaf
    ASSERT_EQ(m_a2open(tree, "M", 0), 0);
    select(tree);
    int32_t first = 0;
    ASSERT_EQ(m_a2ga(&first), 0);
    const int32_t in[3] = {11, 12, 13};
    ASSERT_EQ(m_a2putn(first, 1, 3, in), 0);
    EXPECT_EQ(cellWord(first, 4), 0);   // depth 0: positions in words 6 to 8
    EXPECT_EQ(cellWord(first, 6), 11);
    ASSERT_EQ(m_a2put(first, 4, 14), 0);    // capacity 3 * 6: one level
    EXPECT_EQ(cellWord(first, 4), 1);
    const int32_t leaf = cellWord(first, 6);
    EXPECT_EQ(leaf, 2);
    EXPECT_EQ(cellWord(leaf, 3), 11);       // the old content moved into the first child
    EXPECT_EQ(cellWord(leaf, 6), 14);
    ASSERT_EQ(m_a2put(first, 100, 99), 0);  // capacity 3 * 36: two levels
    EXPECT_EQ(cellWord(first, 4), 2);
    // Position 100: child 2 of the first cell (cell 4), its child 4 (cell 5), word 6.
    EXPECT_EQ(cellWord(first, 6), 3);
    EXPECT_EQ(cellWord(first, 8), 4);
    EXPECT_EQ(cellWord(4, 7), 5);
    EXPECT_EQ(cellWord(5, 6), 99);
    EXPECT_EQ(cellWord(first, 5), 5);       // the chain's last cell
    EXPECT_EQ(chain(first), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    std::vector<int32_t> out(110, -1);
    int32_t got = 0;
    m_a2getn(first, 1, 110, out.data(), &got);
    EXPECT_EQ(got, 108);
    std::vector<int32_t> expected(108, 0);
    expected[0] = 11, expected[1] = 12, expected[2] = 13, expected[3] = 14, expected[99] = 99;
    out.resize(108);
    EXPECT_EQ(out, expected);
    int32_t value = -1;
    m_a2get(first, 109, &value, &got);
    EXPECT_EQ(got, 0);
    int32_t cell = 0, pos = 0;
    EXPECT_EXIT(m_a2gn2(first, 1, 1, &value, &got, &cell, &pos), ::testing::ExitedWithCode(1), "\\* a2gn2   2");
    m_a2fa(first);   // one chain: every cell of the tree is freed
    EXPECT_EQ(pool(1, 3), 5);
    EXPECT_EQ(a2FreeListCheck(), 0);
}

TEST_F(CellTest, KindsOtherThanChainsStopThePositionRoutines) {
    Files f = openFiles("kind1");
    int32_t single = makeDb(f);
    ASSERT_EQ(m_a2ccsz(single, 1, 8), 0);
    ASSERT_EQ(m_a2open(single, "M", 0), 0);
    select(single);
    int32_t c = 0;
    ASSERT_EQ(m_a2ga(&c), 0);
    int32_t value = 0, got = 0;
    EXPECT_EXIT(m_a2get(c, 1, &value, &got), ::testing::ExitedWithCode(1), "\\* a2get   2");
    const int32_t w = 5;
    a2bpn(c, 3, 1, &w);
    m_a2bgn(c, 3, 1, &value, &got);
    EXPECT_EQ(value, 5);
    int32_t none = 0;
    m_a2xvcb(0, &none);
    select(single);
    m_a2term(single);
    EXPECT_EXIT(m_a2ga(&c), ::testing::ExitedWithCode(1), "\\* a2ga   6");
}

// The inline word copy against memmove: every count of its four size
// classes and past them, apart and overlapping either way.
TEST(SmallCopy, MovesAsMemmoveDoesForEveryCountAndOverlap) {
    for (int32_t n = 0; n <= 20; ++n) {
        for (const int32_t shift : {-5, -3, -1, 1, 2, 3, 7, 40}) {
            std::vector<int32_t> want(80), got(80);
            for (size_t i = 0; i < want.size(); ++i) want[i] = got[i] = int32_t(1000 + i);
            const int32_t from = 20, to = from + shift;
            std::memmove(want.data() + to, want.data() + from, size_t(n) * sizeof(int32_t));
            kv::store::copyWords(got.data() + from, n, got.data() + to);
            EXPECT_EQ(got, want) << "n " << n << " shift " << shift;
        }
    }
    int32_t one = 7;
    kv::store::copyWords(nullptr, 0, &one);
    kv::store::copyWords(nullptr, -3, &one);
    EXPECT_EQ(one, 7);
}

}  // namespace
}  // namespace storetest
